// Tests of the hex grid: numbering, grid points, neighbours and their laws, the half hexes of odd columns,
// the map edges and the checks of hex numbers that are not on the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"

namespace {

using fixtures::MapFile;

void Load(VXLogicalLandscape& landscape, const MapFile& map) {
    fixtures::ScopedMapFile file(map, "grid");
    ASSERT_EQ(landscape.LoadMap(file.Path()), 1);
}

using fixtures::Values;

std::vector<int16_t> Neighbours(const VXLogicalLandscape& landscape, int16_t hex) {
    const LogicalRegion* region = landscape.GetRegionOfHex(hex);
    return std::vector<int16_t>(region->neighbours, region->neighbours + 10);
}

// Several shapes: one hex, one row, one column, an odd column with a single row, odd and even widths.
const std::vector<std::pair<int, int>> kShapes = {{1, 1}, {2, 3}, {5, 1}, {1, 4}, {8, 6}, {7, 5}, {2, 1}};

TEST(HexGridTest, IndexAndHexNumbersMapBothWays) {
    for (auto [columns, rows] : kShapes) {
        VXLogicalLandscape landscape;
        Load(landscape, MapFile(columns, rows));
        for (int16_t index = 0; index < columns * rows; ++index) {
            const int16_t hex = landscape.IndexToHex(index);
            EXPECT_EQ(hex, (index % columns) * 100 + index / columns);
            EXPECT_EQ(landscape.HexToIndex(hex), index);
            EXPECT_EQ(landscape.GetRegionOfHex(hex), landscape.GetRegionAt(index));
            EXPECT_EQ(landscape.GetRegionOfHex(hex)->hex, hex);
        }
    }
}

TEST(HexGridTest, NumbersOffTheMapAreRefused) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::TwoByThree());
    for (int16_t hex : {-1, -100, 3, 200, 203, 99, 32767}) {
        EXPECT_EQ(landscape.IsMapHex(hex), 0) << hex;
        EXPECT_EQ(landscape.IsInsideMap(hex), 0) << hex;
        EXPECT_EQ(landscape.HexToIndex(hex), -1) << hex;
        EXPECT_EQ(landscape.GetRegionOfHex(hex), nullptr) << hex;
        EXPECT_EQ(landscape.HasMissingNeighbour(hex), 0) << hex;
        EXPECT_EQ(landscape.GetGridPoint(hex), Point(0, 0)) << hex;
    }
    for (int16_t index : {-1, 6, 100}) EXPECT_EQ(landscape.IndexToHex(index), -1);

    VXLogicalLandscape empty;
    EXPECT_EQ(empty.IsMapHex(0), 0);
    EXPECT_EQ(empty.IndexToHex(0), -1);
    List<short> edge;
    edge.Append(5);
    empty.GetEdgeHexes(1, edge);
    EXPECT_TRUE(edge.IsEmpty());
}

TEST(HexGridTest, NeighboursOfEvenAndOddColumns) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler());
    // Entries 0..9: self, N, NE, E, SE, S, SW, W, NW, unused.
    // Even column: the north-east neighbour is one row up in the next column.
    EXPECT_EQ(Neighbours(landscape, 202),
              (std::vector<int16_t>{202, 201, 301, -1, 302, 203, 102, -1, 101, -1}));
    // Odd column: half a hex lower, so the north-east neighbour is the same row of the next column.
    EXPECT_EQ(Neighbours(landscape, 302),
              (std::vector<int16_t>{302, 301, 402, -1, 403, 303, 203, -1, 202, -1}));
    // Top of an even column: no N, NE, NW; the first column has no NW, SW.
    EXPECT_EQ(Neighbours(landscape, 0), (std::vector<int16_t>{0, -1, -1, -1, 100, 1, -1, -1, -1, -1}));
    // Top of an odd column keeps NE and NW; the last column has no NE, SE.
    EXPECT_EQ(Neighbours(landscape, 700), (std::vector<int16_t>{700, -1, -1, -1, -1, 701, 601, -1, 600, -1}));
    // Bottom of an even column: no S, SE, SW.
    EXPECT_EQ(Neighbours(landscape, 205), (std::vector<int16_t>{205, 204, 304, -1, -1, -1, -1, -1, 104, -1}));
}

TEST(HexGridTest, HalfHexOfAnOddColumnIsOutsideAndUnlinked) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::TwoByThree());
    EXPECT_EQ(landscape.IsMapHex(102), 1);
    EXPECT_EQ(landscape.IsInsideMap(102), 0);
    EXPECT_EQ(landscape.IsInsideMap(101), 1);
    EXPECT_EQ(landscape.IsInsideMap(2), 1);
    EXPECT_EQ(landscape.GetNeighbourHex(101, DIRECTION_SOUTH), -1);
    EXPECT_EQ(landscape.GetNeighbourHex(2, DIRECTION_SOUTH_EAST), -1);
    // Its own links: up and to the north-west, nothing below.
    EXPECT_EQ(Neighbours(landscape, 102), (std::vector<int16_t>{102, 101, -1, -1, -1, -1, -1, -1, 2, -1}));
    List<short> bottom;
    landscape.GetEdgeHexes(5, bottom);
    EXPECT_EQ(Values(bottom), (std::vector<short>{2, 101}));
}

// Every entry is a map hex or -1, and a neighbour links back in the opposite direction; only the links
// out of a half hex have no way back.
TEST(HexGridTest, NeighbourLawsHoldOnEveryShape) {
    for (auto [columns, rows] : kShapes) {
        VXLogicalLandscape landscape;
        Load(landscape, MapFile(columns, rows));
        for (int16_t index = 0; index < landscape.GetRegionCount(); ++index) {
            const int16_t hex = landscape.IndexToHex(index);
            const LogicalRegion* region = landscape.GetRegionOfHex(hex);
            EXPECT_EQ(region->neighbours[0], hex);
            for (int direction : {3, 7, 9}) EXPECT_EQ(region->neighbours[direction], -1);
            for (int direction : {1, 2, 4, 5, 6, 8}) {
                const int16_t n = region->neighbours[direction];
                if (n == -1) continue;
                ASSERT_EQ(landscape.IsMapHex(n), 1) << hex << " d" << direction;
                const int16_t back = landscape.GetNeighbourHex(n, RotateClockwise(DIRECTION(direction), 4));
                if (landscape.IsInsideMap(hex))
                    EXPECT_EQ(back, hex) << columns << "x" << rows << " " << hex << " d" << direction;
                else
                    EXPECT_EQ(back, -1) << "a half hex is linked from " << n;
            }
        }
    }
}

TEST(HexGridTest, GridPointsAndTheirInverse) {
    for (auto [columns, rows] : kShapes) {
        VXLogicalLandscape landscape;
        Load(landscape, MapFile(columns, rows));
        for (int16_t index = 0; index < landscape.GetRegionCount(); ++index) {
            const int16_t hex = landscape.IndexToHex(index);
            const Point grid = landscape.GetGridPoint(hex);
            EXPECT_EQ(landscape.HexAtGridPoint(grid), hex);
            EXPECT_EQ(landscape.HexAtGridPoint(grid.x, grid.y), hex);
            const LogicalRegion* region = landscape.GetRegionOfHex(hex);
            EXPECT_EQ(grid, Point(region->position.x + 2, region->position.y + 2));
        }
    }
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler());
    EXPECT_EQ(landscape.GetGridPoint(305), Point(8, 24));
    EXPECT_EQ(landscape.GetGridPoint(204), Point(6, 18));
    // Cells around a grid point belong to its hex; truncation toward zero near the origin.
    EXPECT_EQ(landscape.HexAtGridPoint(7, 21), 204);
    EXPECT_EQ(landscape.HexAtGridPoint(1, 1), 0);
}

TEST(HexGridTest, MissingNeighboursMarkTheRim) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler());
    for (int16_t hex : {0, 5, 300, 700, 703, 205, 304, 100})
        EXPECT_EQ(landscape.HasMissingNeighbour(hex), 1) << hex;
    for (int16_t hex : {101, 202, 303, 603, 604}) EXPECT_EQ(landscape.HasMissingNeighbour(hex), 0) << hex;
}

TEST(HexGridTest, EdgesPerDirection) {
    const struct {
        int columns, rows;
        int16_t edge;
        std::vector<short> hexes;
    } cases[] = {
        {2, 3, 1, {100}},
        {2, 3, 3, {100, 101, 102}},  // the last column is odd: its half hex is listed too
        {2, 3, 5, {2, 101}},
        {2, 3, 7, {0, 1, 2}},
        {4, 2, 1, {100, 200, 300}},  // hex 0 is left out
        {4, 2, 3, {300, 301}},
        {4, 2, 5, {1, 100, 201, 300}},
        {3, 1, 5, {0, 200}},  // an odd column of one row has no bottom hex inside the map
        {1, 1, 1, {}},
        {1, 1, 5, {0}},
        {3, 3, 0, {}},
        {3, 3, 2, {}},
        {3, 3, 9, {}},
        {3, 3, -1, {}},
    };
    for (const auto& c : cases) {
        VXLogicalLandscape landscape;
        Load(landscape, MapFile(c.columns, c.rows));
        List<short> list;
        list.Append(999);
        landscape.GetEdgeHexes(c.edge, list);
        EXPECT_EQ(Values(list), c.hexes) << c.columns << "x" << c.rows << " edge " << c.edge;
    }
}

}  // namespace
