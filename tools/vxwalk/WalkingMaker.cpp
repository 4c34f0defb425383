// The walking data maker: the formation tables, the step paths and the container file.
#include "tools/vxwalk/WalkingMaker.h"

#include "game/figures/Formations.h"
#include "tools/common/LittleEndian.h"

namespace vxwalk {

namespace {

using formations::Standing;

Rests Every(Point f1, Point f2, Point f3, Point f4, Point f5, Point f6, Point f7, Point f8) {
    return {Point(), f1, f2, f3, f4, f5, f6, f7, f8};
}

std::vector<Rests> Foot() {
    return {formations::kFoot.begin(), formations::kFoot.end()};
}

std::vector<Rests> Mounted() {
    return {formations::kMounted.begin(), formations::kMounted.end()};
}

// Chariots, and elephants, which stand as the chariots do.
std::vector<Rests> Wheeled() {
    return {
        Standing({27, 16}, {24, 20}, {-32, 18}, {-49, 10}, {-13, -9}, {20, -12}),
        Standing({-49, 16}, {-23, -9}, {15, -12}, {27, 10}, {34, 20}, {-27, 16}),
        Standing({-11, 3}, {13, -2}, {4, 8}, {-11, 23}, {-3, 11}, {-17, -3}),
    };
}

// Twenty slots over the phalanx's two hexes, each relative to its own hex.
std::vector<Rests> Phalanx() {
    return {
        Every({-43, -2}, {-43, -7}, {10, -11}, {52, 3}, {39, 17}, {18, 27}, {-10, 11}, {-27, 17}),
        Every({-20, -2}, {-28, 1}, {10, -11}, {37, 11}, {16, 17}, {3, 19}, {-10, 11}, {-12, 9}),
        Every({3, -2}, {-13, 9}, {10, -4}, {22, 19}, {-7, 17}, {-12, 11}, {-10, 4}, {3, 1}),
        Every({26, -2}, {2, 17}, {10, 3}, {7, 27}, {-30, 17}, {-27, 3}, {-10, -3}, {18, -7}),
        Every({49, -2}, {17, 25}, {10, 10}, {-8, 35}, {-53, 17}, {-42, -5}, {-10, -10}, {33, -15}),
        Every({-58, -2}, {-33, -15}, {10, -17}, {42, -5}, {54, 17}, {8, 35}, {-10, 17}, {-17, 25}),
        Every({-35, -2}, {-18, -7}, {10, -10}, {27, 3}, {31, 17}, {-7, 27}, {-10, 10}, {-2, 17}),
        Every({-12, -2}, {-3, 1}, {10, -3}, {12, 11}, {8, 17}, {-22, 19}, {-10, 3}, {13, 9}),
        Every({11, -2}, {12, 9}, {10, 4}, {-3, 19}, {-15, 17}, {-37, 11}, {-10, -4}, {28, 1}),
        Every({34, -2}, {27, 17}, {10, 11}, {-18, 27}, {-38, 17}, {-52, 3}, {-10, -11}, {43, -7}),
        Every({-38, 19}, {-52, 3}, {-10, -15}, {43, -7}, {34, -4}, {27, 17}, {10, 8}, {-18, 27}),
        Every({-15, 19}, {-37, 11}, {-10, -15}, {28, 1}, {11, -4}, {12, 9}, {10, 8}, {-3, 19}),
        Every({8, 19}, {-22, 19}, {-10, -8}, {13, 9}, {-12, -4}, {-3, 1}, {10, 1}, {12, 11}),
        Every({31, 19}, {-7, 27}, {-10, -1}, {-2, 17}, {-35, -4}, {-18, -7}, {10, -6}, {27, 3}),
        Every({54, 19}, {8, 35}, {-10, 6}, {-17, 25}, {-58, -4}, {-33, -15}, {10, -13}, {42, -5}),
        Every({-53, 19}, {-42, -5}, {-10, -21}, {33, -15}, {49, -4}, {17, 25}, {10, 14}, {-8, 35}),
        Every({-30, 19}, {-27, 3}, {-10, -14}, {18, -7}, {27, -4}, {2, 17}, {10, 7}, {7, 27}),
        Every({-7, 19}, {-12, 11}, {-10, -7}, {3, 1}, {4, -4}, {-13, 9}, {10, 0}, {22, 19}),
        Every({16, 19}, {3, 19}, {-10, 0}, {-12, 9}, {-19, -4}, {-28, 1}, {10, -7}, {37, 11}),
        Every({39, 19}, {18, 27}, {-10, 7}, {-27, 17}, {-42, -4}, {-43, -7}, {10, -14}, {52, 3}),
    };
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
    const Rests engine = Every({0, 45}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20});
    return {
        {"Foot", Foot()},
        {"Mounted", Mounted()},
        {"Companion", Mounted()},
        {"Thessalian", Mounted()},
        {"Elephant", Wheeled()},
        {"Chariot", Wheeled()},
        {"Phalanx", Phalanx()},
        {"Leader", {Every(leader, leader, leader, leader, leader, leader, leader, leader)}},
        {"Oxybeles", {engine}},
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
