// The walking data maker: the container loads by name with every family and slot, and every step, walked
// from a figure's resting slot in one hex, ends on the same slot in the next, its legs timed by distance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/display/Tessel.h"
#include "game/presentation/WalkingData.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"
#include "tools/vxwalk/WalkingMaker.h"

namespace {

Point Plus(Point a, Point b) {
    return Point(static_cast<int16_t>(a.x + b.x), static_cast<int16_t>(a.y + b.y));
}

// A figure's way along the first `waypoints` points of one path of a leg from hex A at the origin to hex B at
// `v`: every waypoint placed by the hex the figure stands in when its part of the leg begins (A until the
// leg's first region change), checked to be timed by its distance; the answer is where the leg ends, in map
// pixels.
Point WalkLeg(const HexOffsets& path, int relativeToA, int waypoints, Point start, Point v,
              const std::string& what) {
    Point at = start;
    for (int k = 0; k < waypoints; ++k) {
        const Point3D& point = path.points[static_cast<size_t>(k)];
        EXPECT_EQ(point.z, 0);
        const Point next = Plus(Point(point.x, point.y), k < relativeToA ? Point() : v);
        const int32_t distance = Point3D::Distance(Point3D::FromPoint(at), Point3D::FromPoint(next));
        EXPECT_EQ(path.times[static_cast<size_t>(k)], distance * vxwalk::kMillisecondsPerPixel)
            << what << " leg " << k;
        at = next;
    }
    return at;
}

// Each path of a leg from A (origin) to B (at v), starting at `start`, ends at `end` (map pixels).
void ExpectLeg(const HillOffsets& hill, Point start, Point v, Point end, const std::string& what) {
    EXPECT_EQ(WalkLeg(hill.level, 1, 2, start, v, what + " level"), end) << what << " level";
    EXPECT_EQ(WalkLeg(hill.uphill, 2, 3, start, v, what + " uphill"), end) << what << " uphill";
    EXPECT_EQ(WalkLeg(hill.downhill, 1, 3, start, v, what + " downhill"), end) << what << " downhill";
}

TEST(WalkingMaker, EveryStepOfEveryFigureEndsOnItsRestingSlotInTheNextHex) {
    for (const vxwalk::Family& family : vxwalk::Families()) {
        for (size_t s = 0; s < family.slots.size(); ++s) {
            for (int f = 1; f <= 8; ++f) {
                const Point rest = family.slots[s][static_cast<size_t>(f)];
                const DirectionOffsets steps = vxwalk::StepsFor(rest);
                const std::string what =
                    family.name + " " + std::to_string(s) + " facing " + std::to_string(f);
                ASSERT_EQ(steps.rest, Point3D::FromPoint(rest)) << what;
                for (int d : {2, 3, 4, 6, 7, 8}) {
                    const Point v = vxwalk::NeighbourVector(d);
                    ExpectLeg(steps.steps[static_cast<size_t>(d)], rest, v, Plus(rest, v),
                              what + " step " + std::to_string(d));
                }
                // Straight up or down: through the neighbour on the rest point's side, halfway along the
                // line between the two rest points, then on to the second hex.
                for (const auto& [d, second] : {std::pair{1, 9}, std::pair{5, 10}}) {
                    const Point passed = vxwalk::NeighbourVector(vxwalk::PassedDirection(d, rest));
                    const Point whole = vxwalk::NeighbourVector(d);
                    const Point halfway = Plus(rest, Point(0, static_cast<int16_t>(whole.y / 2)));
                    ExpectLeg(steps.steps[static_cast<size_t>(d)], rest, passed, halfway,
                              what + " step " + std::to_string(d));
                    const Point fromPassed(static_cast<int16_t>(halfway.x - passed.x),
                                           static_cast<int16_t>(halfway.y - passed.y));
                    const Point rest2(static_cast<int16_t>(whole.x - passed.x),
                                      static_cast<int16_t>(whole.y - passed.y));
                    ExpectLeg(steps.steps[static_cast<size_t>(second)], fromPassed, rest2, Plus(rest, rest2),
                              what + " second leg " + std::to_string(second));
                }
            }
        }
    }
}

TEST(WalkingMaker, TheContainerLoadsByNameWithEveryFamilyAndSlot) {
    const std::string folder = fixtures::TestFolder("vx-vxwalk");
    std::ofstream(folder + "walking.vxs", std::ios::binary) << vxwalk::MakeContainer(vxwalk::Families());
    std::ofstream(folder + "tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"walking.vxs", "Walking Animation Data"}});
    {
        fixtures::AppFixture fixture{folder};
        Tessel<FacingOffsets> walking("Walking Animation Data");
        EXPECT_TRUE(fixture.platform.MessageBoxes().empty()) << walking.Problem();
        const std::vector<std::pair<std::string, int16_t>> groups = {
            {"Foot", 8},    {"Mounted", 6},  {"Companion", 6}, {"Thessalian", 6}, {"Elephant", 3},
            {"Chariot", 3}, {"Phalanx", 20}, {"Leader", 1},    {"Oxybeles", 1}};
        ASSERT_EQ(walking.GroupCount(), static_cast<int16_t>(groups.size()));
        for (const auto& [name, slots] : groups)
            EXPECT_EQ(walking.GetGroupSize(walking.FindGroup(name)), slots) << name;
        FacingOffsets* phalanx19 = walking.GetItemAt(19, walking.FindGroup("Phalanx"));
        ASSERT_NE(phalanx19, nullptr);
        EXPECT_EQ(phalanx19->facings[8].rest, Point3D(52, 3, 0));
        EXPECT_TRUE(phalanx19->facings[8] == vxwalk::StepsFor(Point(52, 3)));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
