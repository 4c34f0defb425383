// Tests of the map file: the fixture builder's bytes, what the reader puts in the regions, the refusal of
// missing and damaged files, and towers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/model/VXLogicalLandscape.h"
#include "platform/core/testing.h"
#include "tests/fixtures/MapFile.h"

namespace {

using fixtures::MapFile;
using fixtures::ScopedMapFile;

// Loads `map` into a fresh hex map; fails the test when the reader refuses it.
void Load(VXLogicalLandscape& landscape, const MapFile& map, const std::string& name) {
    // The file must exist while LoadMap reads it, so both belong in one scope.
    ScopedMapFile file(map, name);
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with
    // whatever the landscape holds.
    ASSERT_EQ(landscape.LoadMap(file.Path()), 1);
}

// Lists the codes up to terrainCount. A code stored beyond the count does not appear, and an
// unknown hex gives the same empty list as a hex without terrain.
std::vector<int16_t> Terrain(const VXLogicalLandscape& landscape, int16_t hex) {
    const LogicalRegion* region = landscape.GetRegionOfHex(hex);
    std::vector<int16_t> codes;
    for (int16_t k = 0; region && k < region->terrainCount; ++k) codes.push_back(region->terrain[k]);
    return codes;
}

TEST(MapFileTest, BuilderWritesTheExactLayout) {
    // Numbers are stored low byte first: E8 03 is 0x03E8, or 1000. A cell is a two-byte count
    // followed by that many two-byte codes, so an empty cell takes 2 bytes and the one at (2, 2)
    // takes 4.
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x00,                                      // version
        0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,              // GUID
        0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,              //
        0x00, 0x00,                                                  // name length, no name
        0x01, 0x01,                                                  // columns, rows
        0xE8, 0x03,                                                  // label offset 1000
        0x00, 0x00,                                                  // art value
        0x01,                                                        // elevation of hex 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // cell row y = 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // y = 1
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00,  // y = 2: (2, 2) holds [1]
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // y = 3
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // y = 4
    };
    // 29 bytes come before the grid: 4 + 16 + 2 + 2 + 2 + 2 + 1. The grid has four rows of 8 bytes
    // and one of 10, which adds 42.
    EXPECT_EQ(expected.size(), 71u);
    EXPECT_EQ(fixtures::OneByOne().Bytes(), expected);
}

TEST(MapFileTest, OneByOneMapHasOneRegionWithoutNeighbours) {
    VXLogicalLandscape landscape;
    // The negative art value shows that the field is read as a signed number.
    Load(landscape, fixtures::OneByOne().Name("Plain").LabelOffset(500).ArtValue(-2), "one");
    ASSERT_EQ(landscape.GetRegionCount(), 1);
    EXPECT_EQ(landscape.GetSize(), Point(1, 1));
    EXPECT_EQ(landscape.GetHexLabelOffset(), 500);
    EXPECT_EQ(landscape.GetArtValue(), -2);
    const LogicalRegion* region = landscape.GetRegionAt(0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->hex, 0);
    // The neighbours are indexed by direction, so the count is 10 even on a map of one hex. Slot 0
    // holds the region itself, and -1 marks a direction without a neighbour.
    EXPECT_EQ(region->neighbourCount, 10);
    EXPECT_EQ(region->neighbours[0], 0);
    for (int direction = 1; direction < 10; ++direction)
        EXPECT_EQ(region->neighbours[direction], -1) << direction;
    EXPECT_EQ(Terrain(landscape, 0), std::vector<int16_t>{1});
    // The third coordinate is the elevation, 1 in the builder's plain map.
    EXPECT_EQ(region->position, Point3D(0, 0, 1));
}

TEST(MapFileTest, RegionsArePlacedAndCarryTheirElevation) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler(), "placed");
    ASSERT_EQ(landscape.GetRegionCount(), 48);
    for (int16_t index = 0; index < 48; ++index) {
        const LogicalRegion* region = landscape.GetRegionAt(index);
        // Regions are stored row by row, eight to a row, while hex numbers lead with the column.
        // Index 13 is column 5, row 1: hex 501, at x = 10 and y = 4 + 2 = 6.
        const int column = index % 8, row = index / 8;
        EXPECT_EQ(region->hex, column * 100 + row);
        EXPECT_EQ(region->position.x, 2 * column);
        // Odd columns sit half a hex lower: a hex is 4 units high, and they are shifted by 2.
        EXPECT_EQ(region->position.y, 4 * row + 2 * (column % 2));
    }
    const struct {
        int16_t hex;
        int16_t elevation;
    } elevations[] = {{500, 0}, {501, 0}, {100, 1}, {101, 2}, {502, 3}, {503, 4}};
    for (const auto& e : elevations)
        EXPECT_EQ(landscape.GetRegionOfHex(e.hex)->position.z, e.elevation) << e.hex;
}

TEST(MapFileTest, ElevationZeroAddsRiverCodeUnlessTheCellListsCodes) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler(), "river");
    // 500: elevation 0, empty cell. The count drops to 0, but the hidden 10 is still found.
    EXPECT_EQ(landscape.HexHasTerrain(500, 10), 1);
    // HexHasTerrain and terrainCount disagree here by design of the format, so code that walks the
    // list by its count will not meet the 10.
    EXPECT_EQ(landscape.GetRegionOfHex(500)->terrainCount, 0);
    // 501: elevation 0 with a major river in its cell, which replaces the 10.
    EXPECT_EQ(landscape.HexHasTerrain(501, 10), 0);
    EXPECT_EQ(Terrain(landscape, 501), std::vector<int16_t>{5});
    // Elevation 1 gives no code.
    EXPECT_EQ(landscape.HexHasTerrain(100, 10), 0);
    EXPECT_EQ(Terrain(landscape, 100), std::vector<int16_t>{});

    VXLogicalLandscape woods;
    // Any listed code has the same effect as the river above: woods in the cell take the place of
    // the 10 that elevation 0 had put there.
    Load(woods, MapFile(1, 1).Elevation(0, 0).Terrain(0, {1}), "woods");
    EXPECT_EQ(woods.HexHasTerrain(0, 10), 0);
    EXPECT_EQ(woods.HexHasTerrain(0, 1), 1);
}

TEST(MapFileTest, TerrainCodesOfTheSampler) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler(), "terrain");
    // Hex 601 lists the code 0, which is a real entry and not a sign of emptiness; 702 shows that
    // a cell can hold more than one code.
    const struct {
        int16_t hex;
        std::vector<int16_t> codes;
    } cases[] = {{101, {1}}, {201, {2}},  {301, {3}},  {402, {4}},  {501, {5}},
                 {601, {0}}, {303, {12}}, {304, {12}}, {104, {20}}, {702, {1, 14}}};
    for (const auto& c : cases) {
        EXPECT_EQ(Terrain(landscape, c.hex), c.codes) << c.hex;
        for (int16_t code : c.codes) EXPECT_EQ(landscape.HexHasTerrain(c.hex, code), 1) << c.hex;
    }
    // Hex 100 has no codes at all, and must not be taken for one that holds code 0.
    EXPECT_EQ(landscape.HexHasTerrain(100, 0), 0);
    // Numbers that name no region answer 0: -1 here, and 800 below, since the sampler's columns
    // end at 7.
    EXPECT_EQ(landscape.HexHasTerrain(-1, 1), 0);
    EXPECT_EQ(landscape.HexHasTerrain(800, 1), 0);
}

TEST(MapFileTest, HexsideCodesSetTheirFeatureBits) {
    // One side cell per case, between hex 101 and its south neighbour 102 (side 5 of 101, side 1 of 102).
    const struct {
        std::vector<uint16_t> codes;
        // The code in the file and the code in the query are not the same set. 20, 6 and 11 answer
        // to themselves, but 9 is found by asking for 11, and 10 by asking for 4. Asking for 9 or
        // 10 gives 0 in every case, and codes 14 and 7 set nothing.
        std::vector<int16_t> setQueries;  // query codes answered 1; 20, 6, 11, 4, 9, 10 are asked
    } cases[] = {
        {{20}, {20}}, {{6}, {6}}, {{11}, {11}}, {{9}, {11}}, {{10}, {4}}, {{14, 7}, {}}, {{6, 10}, {6, 4}},
    };
    for (const auto& c : cases) {
        VXLogicalLandscape landscape;
        Load(landscape, MapFile(3, 4).Side(101, 5, c.codes), "side");
        for (int16_t query : {20, 6, 11, 4, 9, 10}) {
            const int16_t expected = std::count(c.setQueries.begin(), c.setQueries.end(), query) ? 1 : 0;
            // The side is asked for in four ways, from either hex by direction and between the two
            // hexes in both orders, and the answers must agree.
            EXPECT_EQ(landscape.HexsideHasFeature(101, 5, query), expected) << "query " << query;
            EXPECT_EQ(landscape.HexsideHasFeature(102, 1, query), expected) << "query " << query;
            EXPECT_EQ(landscape.HexsideBetweenHasFeature(101, 102, query), expected) << "query " << query;
            EXPECT_EQ(landscape.HexsideBetweenHasFeature(102, 101, query), expected) << "query " << query;
        }
        // The other five sides of hex 101 stay clear, so the cell marked its own side and no
        // other.
        for (int16_t other : {1, 2, 4, 6, 8})
            EXPECT_EQ(landscape.GetRegionOfHex(101)->hexsides.Test(other, 0), 0);
    }
}

TEST(MapFileTest, SideFeaturesAreSeenFromBothHexes) {
    VXLogicalLandscape landscape;
    Load(landscape, fixtures::Sampler(), "both");
    // The minor river south of 204 is north of 205.
    EXPECT_EQ(landscape.HexsideHasFeature(204, 5, 6), 1);
    EXPECT_EQ(landscape.HexsideHasFeature(205, 1, 6), 1);
    // The odd column's sides reach the even columns: 404's north-west side is 303's south-east side.
    EXPECT_EQ(landscape.HexsideHasFeature(404, 8, 20), 1);
    EXPECT_EQ(landscape.HexsideHasFeature(303, 4, 20), 1);
    EXPECT_EQ(landscape.AllHexsidesHaveFeature(404, 20), 1);
    EXPECT_EQ(landscape.AllHexsidesHaveFeature(404, 6), 0);
    EXPECT_EQ(landscape.AllHexsidesHaveFeature(404, 9), 0);
    // 403 shares its south side with 404, so it has the feature on one side but not on all six.
    EXPECT_EQ(landscape.AllHexsidesHaveFeature(403, 20), 0);
    // Not neighbours, or a direction that is no hexside.
    EXPECT_EQ(landscape.HexsideBetweenHasFeature(204, 206, 6), 0);
    // The six hexsides use directions 1, 2, 4, 5, 6 and 8; 3 points at a corner.
    EXPECT_EQ(landscape.HexsideHasFeature(404, 3, 20), 0);
    EXPECT_EQ(landscape.HexsideHasFeature(-5, 1, 20), 0);
}

TEST(MapFileTest, HalfHexReadsTerrainButNoSides) {
    // 2 x 3: hex 102 is the half hex; its grid point is the bottom cell row, its would-be sides leave the
    // grid.
    VXLogicalLandscape landscape;
    // The marked side lies between 101 and the half hex 102. On a full hex it would be seen from
    // both, as the earlier tests show.
    Load(landscape, fixtures::TwoByThree().Terrain(102, {3}).Side(101, 5, {20}), "half");
    EXPECT_EQ(Terrain(landscape, 102), std::vector<int16_t>{3});
    // The half hex records no side, not even the one it shares with 101, so the answer depends on
    // which hex is asked.
    EXPECT_EQ(landscape.GetRegionOfHex(102)->hexsides.Bits(), 0u);
    EXPECT_EQ(landscape.HexsideHasFeature(101, 5, 20), 1);
}

TEST(MapFileTest, GridCutShortLeavesTheRestEmpty) {
    // Cells are 6 a row; hex 0's cell is number 14 (one code), hex 101's number 52 (two codes).
    const MapFile map = fixtures::TwoByThree().Terrain(0, {1}).Terrain(101, {2, 3});
    // 52 cells of 2 bytes come before this one, and 2 more bytes for the single code in hex 0's
    // cell, so it starts 106 bytes into the grid.
    const std::size_t cell101 = map.GridOffset() + 52 * 2 + 2;
    // The cell takes 6 bytes, a count and two codes. After 4 the second code is missing and the
    // first is dropped with it: a cell counts as a whole or not at all.
    const struct {
        std::size_t cut;
        std::vector<int16_t> hex101;
    } cases[] = {
        {cell101, {}},          // the cell is not reached
        {cell101 + 4, {}},      // cut inside its codes
        {cell101 + 6, {2, 3}},  // the cell is whole, the rest missing
    };
    for (const auto& c : cases) {
        VXLogicalLandscape landscape;
        // Cutting a copy keeps the map itself whole for the next case.
        Load(landscape, MapFile(map).CutAt(c.cut), "cut");
        // A short grid is no reason to refuse the file: all six regions exist, and the cells read
        // before the cut keep their codes.
        EXPECT_EQ(landscape.GetRegionCount(), 6);
        EXPECT_EQ(Terrain(landscape, 0), std::vector<int16_t>{1});
        EXPECT_EQ(Terrain(landscape, 101), c.hex101) << c.cut;
    }
}

TEST(MapFileTest, LargestMapIsAccepted) {
    VXLogicalLandscape landscape;
    // 50 is the upper limit in both directions; 51 is among the refused headers below. Hex 4949 is
    // the last column and last row.
    Load(landscape, MapFile(50, 50).Terrain(4949, {1}), "largest");
    EXPECT_EQ(landscape.GetRegionCount(), 2500);
    EXPECT_EQ(landscape.HexHasTerrain(4949, 1), 1);
    EXPECT_EQ(landscape.IsInsideMap(4948), 1);
    // Column 49 is odd, so its bottom hex is a half hex. It has a region and terrain but does not
    // count as inside the map, while 4948 above it does.
    EXPECT_EQ(landscape.IsInsideMap(4949), 0);
}

// Every damaged file is refused, leaving the map loaded before untouched; the loader's caller names it to the
// player, so no failure box shows.
TEST(MapFileTest, DamagedAndMissingFilesAreRefused) {
    const MapFile sample = fixtures::TwoByThree();
    // One code more than a cell may hold; a cell of ten is accepted in the tower test.
    const std::vector<uint16_t> eleven = {1, 2, 3, 5, 12, 14, 20, 1, 2, 3, 5};
    // The cuts follow the header layout. The name starts at byte 22, so 25 falls inside it;
    // without a name the art value starts at 26. There are six elevations of one byte each, so 5
    // leaves the last one out. Unlike a cut in the grid, each of these is refused.
    const struct {
        const char* what;
        MapFile map;
    } cases[] = {
        {"hex cell of eleven codes", MapFile(sample).Terrain(101, eleven)},
        {"side cell of eleven codes", MapFile(sample).Side(0, 4, eleven)},
        {"unused cell of eleven codes", MapFile(sample).Cell(0, 0, eleven)},
        {"no columns", MapFile(sample).HeaderColumns(0)},
        {"no rows", MapFile(sample).HeaderRows(0)},
        {"51 columns", MapFile(sample).HeaderColumns(51)},
        {"51 rows", MapFile(sample).HeaderRows(51)},
        {"cut inside the version", MapFile(sample).CutAt(3)},
        {"cut inside the name", MapFile(sample).Name("Pharsalus").CutAt(25)},
        {"cut before the art value", MapFile(sample).CutAt(26)},
        {"cut inside the elevations", MapFile(sample).CutAt(sample.ElevationOffset() + 5)},
        {"empty file", MapFile(sample).CutAt(0)},
    };
    for (const auto& c : cases) {
        // Records the message boxes, so the test can show that the loader opened none.
        platform::TestPlatform platform;
        VXLogicalLandscape landscape;
        // A good map is loaded first. It has one region against the sample's six, so a partial
        // overwrite would show in the checks below.
        Load(landscape, fixtures::OneByOne(), "before");
        ScopedMapFile file(c.map, "damaged");
        EXPECT_EQ(landscape.LoadMap(file.Path()), 0) << c.what;
        EXPECT_TRUE(platform.MessageBoxes().empty()) << c.what;
        EXPECT_EQ(landscape.GetRegionCount(), 1) << c.what;
        EXPECT_EQ(Terrain(landscape, 0), std::vector<int16_t>{1}) << c.what;
    }
}

TEST(MapFileTest, AMissingFileFailsWithoutAFailureBox) {
    platform::TestPlatform platform;
    VXLogicalLandscape landscape;
    EXPECT_EQ(landscape.LoadMap(fixtures::TempMapPath("never_written")), 0);
    EXPECT_TRUE(platform.MessageBoxes().empty());
    // Nothing was loaded before, so a failed load leaves the landscape empty, with no regions and
    // size 0 by 0.
    EXPECT_EQ(landscape.GetRegionCount(), 0);
    EXPECT_EQ(landscape.GetSize(), Point(0, 0));
}

TEST(MapFileTest, TowerIsAddedButNeverAsAnEleventhCode) {
    VXLogicalLandscape landscape;
    // Exactly ten codes, the most a cell may hold, and 14 is not among them.
    const std::vector<uint16_t> ten = {1, 2, 3, 5, 12, 0, 20, 1, 2, 3};
    Load(landscape, fixtures::TwoByThree().Terrain(0, {1}).Terrain(1, ten), "towers");

    landscape.AddTower(0);
    // The tower is added as code 14 behind the codes already there.
    EXPECT_EQ(Terrain(landscape, 0), (std::vector<int16_t>{1, 14}));
    EXPECT_EQ(landscape.HexHasTerrain(0, 14), 1);

    landscape.AddTower(1);
    // The full hex keeps its ten codes and gets no tower; the call gives no sign of this, so a
    // caller has to ask HexHasTerrain.
    EXPECT_EQ(landscape.GetRegionOfHex(1)->terrainCount, 10);
    EXPECT_EQ(landscape.HexHasTerrain(1, 14), 0);

    // Neither -1 nor 300 is a hex of this map of two columns, and both calls are ignored.
    landscape.AddTower(-1);
    landscape.AddTower(300);
    EXPECT_EQ(landscape.HexHasTerrain(300, 14), 0);
}

TEST(MapFileTest, TowerOnAnEmptySeaLevelHexTakesTheHiddenRiverPlace) {
    VXLogicalLandscape landscape;
    // Elevation 0 with an empty cell leaves a 10 in the first place and a count of 0.
    Load(landscape, MapFile(1, 1).Elevation(0, 0), "sea");
    landscape.AddTower(0);
    // The tower goes to the place given by the count, which is 0, and so overwrites the hidden 10.
    // From then on the hex no longer answers to the river code.
    EXPECT_EQ(Terrain(landscape, 0), std::vector<int16_t>{14});
    EXPECT_EQ(landscape.HexHasTerrain(0, 10), 0);
}

}  // namespace
