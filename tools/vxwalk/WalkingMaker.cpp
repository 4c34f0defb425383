// The walking data maker: the formation tables, the step paths and the container file.
#include "tools/vxwalk/WalkingMaker.h"

#include "game/figures/Formations.h"
#include "tools/common/LittleEndian.h"

namespace vxwalk {

namespace {

using formations::Every;

template <size_t N>
std::vector<Rests> Slots(const std::array<Rests, N>& table) {
    return {table.begin(), table.end()};
}

Point Plus(Point a, Point b) {
    return Point(static_cast<int16_t>(a.x + b.x), static_cast<int16_t>(a.y + b.y));
}

Point Minus(Point a, Point b) {
    return Point(static_cast<int16_t>(a.x - b.x), static_cast<int16_t>(a.y - b.y));
}

// `from` plus the part `numerator` / `denominator` of the way to `to`.
Point Along(Point from, Point to, int numerator, int denominator) {
    return Point(static_cast<int16_t>(from.x + (to.x - from.x) * numerator / denominator),
                 static_cast<int16_t>(from.y + (to.y - from.y) * numerator / denominator));
}

int32_t Duration(Point from, Point to) {
    return Point3D::Distance(Point3D::FromPoint(from), Point3D::FromPoint(to)) * kMillisecondsPerPixel;
}

// A leg from a hex A to the hex B at `v` from it, starting at `start` (relative to A) and ending at `end`
// (relative to B). A waypoint is relative to the hex the figure stands in when its leg of the path begins:
// A for the level path's first, the uphill path's first two and the downhill path's first waypoint; B after.
HillOffsets Leg(Point start, Point end, Point v) {
    const Point endFromA = Plus(end, v);
    HillOffsets hill;
    const Point half = Along(start, endFromA, 1, 2);
    hill.level.points = {Point3D::FromPoint(half), Point3D::FromPoint(end), Point3D::FromPoint(end)};
    hill.level.times = {Duration(start, half), Duration(half, endFromA), 0};
    const Point third = Along(start, endFromA, 1, 3);
    const Point twoThirds = Along(start, endFromA, 2, 3);
    const std::array<int32_t, 3> times = {Duration(start, third), Duration(third, twoThirds),
                                          Duration(twoThirds, endFromA)};
    hill.uphill.points = {Point3D::FromPoint(third), Point3D::FromPoint(twoThirds), Point3D::FromPoint(end)};
    hill.uphill.times = times;
    hill.downhill.points = {Point3D::FromPoint(third), Point3D::FromPoint(Minus(twoThirds, v)),
                            Point3D::FromPoint(end)};
    hill.downhill.times = times;
    return hill;
}

void PutName(std::string& out, const std::string& name) {
    std::string field = name;
    field.resize(128, '\0');
    out += field;
}

}  // namespace

std::vector<Family> Families() {
    const Point leader = formations::kLeaderRest;
    return {
        {"Foot", Slots(formations::kFoot)},
        {"Mounted", Slots(formations::kMounted)},
        {"Companion", Slots(formations::kMounted)},
        {"Thessalian", Slots(formations::kMounted)},
        {"Elephant", Slots(formations::kElephants)},
        {"Chariot", Slots(formations::kChariots)},
        {"Phalanx", Slots(formations::kPhalanx)},
        {"Leader", {Every(leader, leader, leader, leader, leader, leader, leader, leader)}},
        {"Oxybeles", {formations::kEngine}},
    };
}

Point NeighbourVector(int direction) {
    switch (direction) {
        case 1:
            return Point(0, -96);
        case 2:
            return Point(65, -48);
        case 3:
            return Point(130, 0);
        case 4:
            return Point(65, 48);
        case 5:
            return Point(0, 96);
        case 6:
            return Point(-65, 48);
        case 7:
            return Point(-130, 0);
        case 8:
            return Point(-65, -48);
        default:
            return Point();
    }
}

int PassedDirection(int direction, Point rest) {
    if (direction == 1) return rest.x < 0 ? 8 : 2;
    return rest.x >= 0 ? 4 : 6;
}

DirectionOffsets StepsFor(Point rest) {
    DirectionOffsets offsets;
    offsets.rest = Point3D::FromPoint(rest);
    for (int d : {2, 3, 4, 6, 7, 8})
        offsets.steps[static_cast<size_t>(d)] = Leg(rest, rest, NeighbourVector(d));
    // A straight move across two hexes passes the neighbour on its rest point's side, halfway along the
    // straight line between its two rest points; the second leg leads on from there.
    for (const auto& [d, second] : {std::pair{1, 9}, std::pair{5, 10}}) {
        const Point toPassed = NeighbourVector(PassedDirection(d, rest));
        const Point halfway =
            Minus(Plus(rest, Point(0, static_cast<int16_t>(NeighbourVector(d).y / 2))), toPassed);
        offsets.steps[static_cast<size_t>(d)] = Leg(rest, halfway, toPassed);
        offsets.steps[static_cast<size_t>(second)] = Leg(halfway, rest, Minus(NeighbourVector(d), toPassed));
    }
    return offsets;
}

std::string MakeContainer(const std::vector<Family>& families) {
    size_t items = 0;
    for (const Family& family : families) items += family.slots.size();
    std::string out;
    PutName(out, "Walking Animation Data");
    tools::Put16(out, static_cast<uint32_t>(families.size()));
    tools::Put16(out, static_cast<uint32_t>(items));
    for (const Family& family : families) {
        std::string records;
        for (size_t s = 0; s < family.slots.size(); ++s) {
            FacingOffsets item;
            for (size_t f = 1; f < item.facings.size(); ++f) item.facings[f] = StepsFor(family.slots[s][f]);
            PutName(records, family.name + " " + std::to_string(s));
            item.Write(records);
        }
        const size_t next = out.size() + 138 + records.size();
        PutName(out, family.name);
        tools::Put16(out, static_cast<uint32_t>(family.slots.size()));
        tools::Put32(out, 0);
        tools::Put32(out, static_cast<uint32_t>(next));
        out += records;
    }
    return out;
}

}  // namespace vxwalk
