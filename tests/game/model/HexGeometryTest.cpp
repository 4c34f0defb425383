// Tests of the hex map's geometry: neighbour directions, distances, the 24 bearing sectors, facings and arcs,
// and straight lines, on maps written by the map-file fixture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/model/VXLogicalLandscape.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// The six neighbour directions clockwise from north: north 1, north-east 2, south-east 4, south 5,
// south-west 6 and north-west 8. The numbers 3 and 7 are the east and west facings, which point
// between two hexes and so lead to no neighbour.
constexpr int16_t kHexsides[6] = {1, 2, 4, 5, 6, 8};

using fixtures::Values;

class HexGeometryTest : public testing::Test {
  protected:
    // Loads `file` into `map`; the test fails when the map is refused.
    void Load(const fixtures::MapFile& file, const std::string& name) {
        // `onDisk` has to stay alive until LoadMap has read its path.
        const fixtures::ScopedMapFile onDisk(file, name);
        // A failed ASSERT leaves only this helper, so the test body still runs on, with the map
        // not loaded.
        ASSERT_EQ(map.LoadMap(onDisk.Path()), 1);
    }

    // Every hex inside the map (half hexes left out).
    std::vector<int16_t> InsideHexes() const {
        std::vector<int16_t> hexes;
        // Indices run without gaps, while hex numbers jump from one column to the next. That is
        // why the loop counts indices and converts each one.
        for (int16_t index = 0; index < map.GetRegionCount(); ++index) {
            const int16_t hex = map.IndexToHex(index);
            if (map.IsInsideMap(hex)) hexes.push_back(hex);
        }
        return hexes;
    }

    // Steps from `start` to every hex reached over the neighbour entries.
    std::map<int16_t, int> WalkFrom(int16_t start) const {
        // A breadth-first walk in which `steps` also marks the hexes already seen. Hexes leave the
        // queue in order of distance, so the first count entered for a hex is its shortest.
        std::map<int16_t, int> steps{{start, 0}};
        std::deque<int16_t> queue{start};
        while (!queue.empty()) {
            const int16_t hex = queue.front();
            queue.pop_front();
            for (int16_t direction : kHexsides) {
                const int16_t next = map.GetNeighbourHex(hex, direction);
                // A neighbour of -1 lies off the map. A hex already counted must be skipped as
                // well, or the walk would never end and would overwrite shorter counts.
                if (next == -1 || steps.count(next)) continue;
                steps[next] = steps[hex] + 1;
                queue.push_back(next);
            }
        }
        return steps;
    }

    platform::TestPlatform platform;
    VXLogicalLandscape map;
};

TEST_F(HexGeometryTest, DistancesCountSteps) {
    Load(fixtures::OpenGround(9, 7), "distance");
    EXPECT_EQ(map.GetHexDistance(0, 200), 2);
    // Hex 100 is the south-east neighbour of 0, and 101 and 102 follow below it: three steps.
    EXPECT_EQ(map.GetHexDistance(0, 102), 3);
    EXPECT_EQ(map.GetHexDistance(304, 304), 0);
    for (int16_t direction : kHexsides)
        EXPECT_EQ(map.GetHexDistance(304, map.GetNeighbourHex(304, direction)), 1);

    // The shortest walk over the grid agrees with the formula for every pair of hexes.
    for (int16_t from : InsideHexes()) {
        // The walk uses nothing but the neighbour table, so it checks the distance formula
        // independently. If a hex could not be reached, `at` would throw.
        const std::map<int16_t, int> steps = WalkFrom(from);
        for (int16_t to : InsideHexes()) {
            ASSERT_EQ(map.GetHexDistance(from, to), steps.at(to)) << from << " to " << to;
        }
    }
}

// The sectors run clockwise from north, 15 degrees apart. Every fourth one points at a neighbour:
// sector 0 is 1009, sector 4 is 1109 and sector 8 is 1110.
TEST_F(HexGeometryTest, AllTwentyFourBearingsFromACentralHex) {
    Load(fixtures::OpenGround(20, 20), "bearings");
    // Sector k is the bearing from 1010 to targets[k].
    const int16_t targets[24] = {1009, 1107, 1108, 1208, 1109, 1309, 1210, 1310, 1110, 1212, 1111, 1112,
                                 1011, 912,  911,  812,  910,  710,  810,  709,  909,  808,  908,  907};
    const DIRECTION facings[6] = {DIRECTION_NORTH_EAST, DIRECTION_EAST, DIRECTION_SOUTH_EAST,
                                  DIRECTION_SOUTH_WEST, DIRECTION_WEST, DIRECTION_NORTH_WEST};
    for (int16_t sector = 0; sector < 24; ++sector) {
        SCOPED_TRACE(targets[sector]);
        EXPECT_EQ(map.GetBearing(1010, targets[sector]), sector);
        // Looking back turns the bearing by half a circle, wrapping at 24: sector 20 becomes 32 %
        // 24 = 8.
        EXPECT_EQ(map.GetBearing(targets[sector], 1010), (sector + 12) % 24);
        // Four sectors go to each facing, starting at its first hexside. Sector 5 gives 5 / 4 = 1,
        // which is east.
        EXPECT_EQ(map.GetFacingTowards(1010, targets[sector]), facings[sector / 4]);
    }
    EXPECT_EQ(map.GetBearing(1010, 1010), -1);
    // A hex has no bearing to itself, but the facing is still north-east, the same answer sector 0
    // gives. A caller who needs to tell the two apart has to look at the bearing.
    EXPECT_EQ(map.GetFacingTowards(1010, 1010), DIRECTION_NORTH_EAST);
}

TEST_F(HexGeometryTest, NeighboursLieOnTheHexsideSectorsAndBearingsTurnAround) {
    Load(fixtures::OpenGround(7, 6), "neighbours");
    const std::map<int16_t, int16_t> sectorOfSide = {{1, 0}, {2, 4}, {4, 8}, {5, 12}, {6, 16}, {8, 20}};
    for (int16_t hex : InsideHexes()) {
        for (int16_t direction : kHexsides) {
            const int16_t next = map.GetNeighbourHex(hex, direction);
            // Half hexes at the rim appear as neighbours too, but the bearing is checked only
            // between hexes inside the map.
            if (next == -1 || !map.IsInsideMap(next)) continue;
            SCOPED_TRACE(std::to_string(hex) + " toward " + std::to_string(direction));
            EXPECT_EQ(map.GetDirectionToNeighbour(hex, next), direction);
            EXPECT_EQ(map.GetBearing(hex, next), sectorOfSide.at(direction));
        }
        for (int16_t other : InsideHexes()) {
            const int16_t there = map.GetBearing(hex, other);
            if (other == hex) {
                EXPECT_EQ(there, -1);
            } else {
                ASSERT_EQ(map.GetBearing(other, hex), (there + 12) % 24) << hex << " and " << other;
            }
        }
    }
    EXPECT_EQ(map.GetDirectionToNeighbour(304, 304), 0);
    // Hex 306 is two steps south. It lies exactly on a hexside direction, but only adjacent hexes
    // have a direction to each other.
    EXPECT_EQ(map.GetDirectionToNeighbour(304, 306), 0);
    // Hex 0 has no north neighbour: a missing entry is no neighbour of anything.
    EXPECT_EQ(map.GetDirectionToNeighbour(0, -1), 0);
}

// An arc covers five sectors, both bounding hexsides included, so neighbouring arcs overlap in one
// sector. Sector 4 lies in the arcs of both facing 2 and facing 3, although GetFacingTowards
// settles on east for it. Numbers that are no facing have an empty arc.
TEST_F(HexGeometryTest, FacingArcsShareTheirHexsideSectors) {
    Load(fixtures::OpenGround(20, 20), "arcs");
    const int16_t targets[24] = {1009, 1107, 1108, 1208, 1109, 1309, 1210, 1310, 1110, 1212, 1111, 1112,
                                 1011, 912,  911,  812,  910,  710,  810,  709,  909,  808,  908,  907};
    const std::map<int32_t, std::vector<int16_t>> arcs = {
        {2, {0, 1, 2, 3, 4}},
        {3, {4, 5, 6, 7, 8}},
        {4, {8, 9, 10, 11, 12}},
        {6, {12, 13, 14, 15, 16}},
        {7, {16, 17, 18, 19, 20}},
        {8, {20, 21, 22, 23, 0}},
        {0, {}},
        {1, {}},
        {5, {}},
        {-1, {}},
        {9, {}},
    };
    for (const auto& [facing, sectors] : arcs) {
        std::vector<int16_t> inArc;
        for (int16_t sector = 0; sector < 24; ++sector) {
            if (map.IsInFacingArc(1010, targets[sector], facing)) inArc.push_back(sector);
        }
        std::vector<int16_t> expected = sectors;
        // The arc of facing 8 wraps past north and is written 20 to 23 and then 0, while the loop
        // above collects its sectors in rising order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(inArc, expected) << "facing " << facing;
        EXPECT_EQ(map.IsInFacingArc(1010, 1010, facing), 0);
    }
}

TEST_F(HexGeometryTest, TriangleMeasureIsTwiceTheArea) {
    Load(fixtures::OpenGround(5, 5), "triangle");
    EXPECT_EQ(map.GetTriangleMeasure(0, 200, 100), 8);
    // Swapping two corners leaves the value at 8, so the measure carries no sign for the turning
    // direction.
    EXPECT_EQ(map.GetTriangleMeasure(200, 0, 100), 8);
    // Three hexes of one column lie on a straight line and enclose nothing. A corner given twice
    // has the same result.
    EXPECT_EQ(map.GetTriangleMeasure(101, 104, 102), 0);
    EXPECT_EQ(map.GetTriangleMeasure(0, 0, 404), 0);
}

TEST_F(HexGeometryTest, LinesRunStraightBetweenTheirEnds) {
    Load(fixtures::OpenGround(20, 20), "lines");
    EXPECT_THAT(Values(map.GetHexLine(1003, 1008)), ElementsAre(1003, 1004, 1005, 1006, 1007, 1008));
    // The list starts at the first argument, so a line drawn upward comes out in falling order.
    EXPECT_THAT(Values(map.GetHexLine(1108, 1103)), ElementsAre(1108, 1107, 1106, 1105, 1104, 1103));
    EXPECT_THAT(Values(map.GetHexLine(1010, 1010)), ElementsAre(1010));
    for (int16_t direction : kHexsides) {
        const int16_t next = map.GetNeighbourHex(1010, direction);
        EXPECT_THAT(Values(map.GetHexLine(1010, next)), ElementsAre(1010, next));
    }
    // Odd columns lie half a hex lower than even ones, so a level line has to step down or up
    // between them. Going by 1109 and 1309 would be just as short; the line takes the lower hexes
    // 1110 and 1310.
    EXPECT_THAT(Values(map.GetHexLine(1010, 1410)), ElementsAre(1010, 1110, 1210, 1310, 1410));
}

TEST_F(HexGeometryTest, EveryLineIsAShortestWalk) {
    Load(fixtures::OpenGround(9, 7), "walks");
    for (int16_t from : InsideHexes()) {
        for (int16_t to : InsideHexes()) {
            const std::vector<short> line = Values(map.GetHexLine(from, to));
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            // Distance plus one hexes, the right ends and a neighbour at each step together prove
            // the line a shortest walk, whichever of several equal ones it takes.
            ASSERT_EQ(static_cast<int>(line.size()), map.GetHexDistance(from, to) + 1);
            EXPECT_EQ(line.front(), from);
            EXPECT_EQ(line.back(), to);
            for (size_t i = 1; i < line.size(); ++i)
                ASSERT_NE(map.GetDirectionToNeighbour(line[i - 1], line[i]), 0);
        }
    }
}

TEST_F(HexGeometryTest, ALineTowardAHalfHexEndsAtTheRim) {
    Load(fixtures::TwoByThree(), "halfhex");
    // The case depends on 102 being a half hex, so that is made sure of before any line is drawn.
    ASSERT_EQ(map.IsInsideMap(102), 0);
    // The line never enters 102. It stops in 2, the hex inside the map next to it, and from 1 that
    // leaves just two hexes.
    EXPECT_THAT(Values(map.GetHexLine(100, 102)), ElementsAre(100, 101, 2));
    EXPECT_THAT(Values(map.GetHexLine(1, 102)), ElementsAre(1, 2));
}

TEST_F(HexGeometryTest, HexesOffTheMapAnswerNothing) {
    // No map is loaded yet, so even hex 0 does not exist. The line is empty, where on a loaded map
    // it would hold the hex itself.
    EXPECT_THAT(Values(map.GetHexLine(0, 0)), IsEmpty());
    EXPECT_EQ(map.GetHexDistance(0, 0), -1);

    Load(fixtures::OpenGround(5, 5), "offmap");
    // On a map of 5 by 5, 5 is one row below column 0, and 500 and 1000 lie in columns past 4. The
    // last value is the largest an int16_t can hold.
    for (int16_t bad : {-1, 5, 500, 1000, 32767}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(map.GetDirectionToNeighbour(100, bad), 0);
        EXPECT_EQ(map.GetDirectionToNeighbour(bad, 100), 0);
        EXPECT_EQ(map.GetHexDistance(100, bad), -1);
        EXPECT_EQ(map.GetBearing(bad, 100), -1);
        EXPECT_EQ(map.GetTriangleMeasure(0, 200, bad), 0);
        // The facing has no value of its own for a bad hex and falls back to north-east, whereas
        // the distance and the bearing answer -1.
        EXPECT_EQ(map.GetFacingTowards(100, bad), DIRECTION_NORTH_EAST);
        EXPECT_EQ(map.IsInFacingArc(100, bad, 2), 0);
        EXPECT_THAT(Values(map.GetHexLine(100, bad)), IsEmpty());
        // Both ends are checked, so a bad start gives an empty line just as a bad target does.
        EXPECT_THAT(Values(map.GetHexLine(bad, 100)), IsEmpty());
    }
}

}  // namespace
