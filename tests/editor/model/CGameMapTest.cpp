// The editor's map: numbering and neighbours at the map's edges, points of the picture, hexes stored in the
// shared grid, units, size changes, and the drawing of terrain, roads and rivers from the sheets.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "editor/model/CGameMap.h"
#include "editor/model/EditorFiles.h"
#include "platform/core/testing.h"
#include "tests/editor/model/MapSheets.h"
#include "tools/vxeditdata/DibBytes.h"
#include "tools/vxeditdata/Sheets.h"

namespace {

using editortest::HexTile;
using editortest::RoadTile;

class GameMap : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so the platform and the scratch install
    // are ready before the map is made and sized here.
    GameMap() { map_->Resize(3, 2); }

    // The pixel in the middle of the hex's box.
    uint16_t MiddleOf(int hex) {
        // Takes a number from 1000 up apart into column and row: 1201 gives column 2, row 1.
        const int c = (hex - 1000) / 100, r = (hex - 1000) % 100;
        // Rows run from right to left and odd columns sit 20 pixels further left. With two rows,
        // 1000 has its box at 40 and 1100 at 40 - 20 = 20, so the pixel read for 1100 is (41, 94).
        const int x0 = 40 * (map_->GetWidth() - 1 - r) - (c % 2 == 1 ? 20 : 0);
        return map_->GetPicture().GetPixel(x0 + 21, 56 * c + 38);
    }

    platform::TestPlatform platform_;
    editortest::ScratchInstall install_;
    std::unique_ptr<CGameMap> map_ = std::make_unique<CGameMap>();
};

TEST_F(GameMap, AThreeByTwoMapHasFiveHexesAndItsPicture) {
    // Indexes run over the columns first and then go to the next row: index 4 is column 1, row 1,
    // which is 1101.
    int indexHexes[6];
    for (int i = 0; i < 6; ++i) indexHexes[i] = map_->IndexToHex(i);
    EXPECT_EQ(std::vector<int>(indexHexes, indexHexes + 6),
              (std::vector<int>{1000, 1100, 1200, 1001, 1101, 1201}));
    EXPECT_TRUE(map_->IsOnMap(1101));
    // One step past each edge: a fourth column, a third row, and a number below the first hex.
    EXPECT_FALSE(map_->IsOnMap(1300));
    EXPECT_FALSE(map_->IsOnMap(1002));
    EXPECT_FALSE(map_->IsOnMap(999));
    map_->RedrawAll();
    EXPECT_EQ(map_->GetPicture().GetWidth(), 80);
    // The width is 40 for each of the two rows. The height is 56 for each of the three columns and
    // 21 more.
    EXPECT_EQ(map_->GetPicture().GetHeight(), 189);
}

TEST_F(GameMap, FindsNeighboursOnlyOnTheMap) {
    // An odd column has one hex less, so 1100 has no neighbour in direction 5 and 1001 none in
    // direction 4: both would be 1101. Directions 3 and 7 name no neighbour at all.
    const struct {
        int hex, direction, expected;
    } cases[] = {
        {1000, 4, 1100}, {1000, 5, 1001}, {1100, 5, -1},   {1000, 8, -1},   {1000, 1, -1},   {1001, 4, -1},
        {1001, 1, 1000}, {1001, 2, 1100}, {1100, 2, 1200}, {1100, 4, 1201}, {1100, 6, 1001}, {1100, 8, 1000},
        {1201, 8, 1100}, {1201, 6, -1},   {1200, 2, -1},   {1001, 3, -1},   {1001, 7, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_->GetHexNum(c.hex, c.direction), c.expected)
            << c.hex << " in direction " << c.direction;

    platform_.ScriptMessageBox(IDOK);
    // A direction outside the range is reported, and the hex asked about is given back instead of
    // -1.
    EXPECT_EQ(map_->GetHexNum(1100, 9), 1100);
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "Invalid direction in CGameMap::GetHexNum");
}

TEST_F(GameMap, FindsTheHexUnderAPoint) {
    map_->RedrawAll();
    // Row 1 of column 0 spans x from 0 to 39 and row 0 from 40 to 79. The one hex of column 1
    // spans 20 to 59, which leaves a gap at either end. 112 is the top of column 2, two bands of
    // 56 down.
    const struct {
        const char* what;
        int x, y, expected;
    } cases[] = {
        {"row 1 of column 0", 10, 30, 1001},
        {"row 0 of column 0", 50, 30, 1000},
        {"the tip atop row 0 of column 0", 60, 10, 1000},
        {"beside the tips atop column 0", 45, 3, -1},
        {"column 1, whose one hex sits half a row left", 30, 80, 1100},
        {"left of column 1's hex", 10, 80, -1},
        {"the right edge of column 1", 70, 80, -1},
        {"the tip atop row 1 of column 2", 20, 112 + 5, 1201},
        {"column 1's hex reaching down between the tips of column 2", 40, 112 + 5, 1100},
        {"row 1 of column 2", 10, 112 + 20, 1201},
        {"below the last band", 10, 56 * 3 + 18, -1},
        {"left of the picture", -5, 30, -1},
        {"right of the picture", 85, 30, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(map_->HexAtPoint(c.x, c.y), c.expected) << c.what;
    // Below the first band's tips every point of a full line of hexes names one: a click between two rows of
    // hexes is a click on one of them.
    for (int y = 15; y < 56 * 3; ++y)
        for (int x = 20; x < 60; ++x) EXPECT_NE(map_->HexAtPoint(x, y), -1) << x << ", " << y;
    // A map that was never given a size has no hexes, so any point misses.
    CGameMap empty;
    EXPECT_EQ(empty.HexAtPoint(10, 30), -1);
}

TEST_F(GameMap, SidesAreSharedWithTheNeighbour) {
    CHex hex = map_->GetHex(1000);
    hex.AddSideCode(4, editor::kMinorRiver);
    hex.AddSideCode(5, editor::kImpassable);
    hex.AddAttribute(editor::kWoods);
    map_->SetHex(1000, hex);
    EXPECT_TRUE(map_->GetHex(1100).HasSideCode(8, editor::kMinorRiver));
    EXPECT_TRUE(map_->GetHex(1001).HasSideCode(1, editor::kImpassable));
    EXPECT_FALSE(map_->GetHex(1001).HasAttribute(editor::kWoods));

    // Clearing 1100 empties its sides, and the river goes from 1000 as well because the two share
    // that side. What 1000 has on its other sides and inside stays.
    EXPECT_TRUE(map_->ClearHexProperties(1100));
    EXPECT_FALSE(map_->GetHex(1000).HasSideCode(4, editor::kMinorRiver));
    EXPECT_TRUE(map_->GetHex(1000).HasSideCode(5, editor::kImpassable));
    EXPECT_TRUE(map_->GetHex(1000).HasAttribute(editor::kWoods));
}

TEST_F(GameMap, ABadHexIsReportedAndAnsweredWithTheFirst) {
    // GetHex hands out the map's own hex here, so the altitude is changed in place without SetHex.
    // The 7 marks the first hex for the check below.
    map_->GetHex(1000).SetAltitude(7);
    platform_.ScriptMessageBox(IDOK);
    EXPECT_EQ(map_->GetHex(1300).GetAltitude(), 7);
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "Bad hex number");
    EXPECT_EQ(platform_.MessageBoxes()[0].caption, "CGameMap Editor");
}

TEST_F(GameMap, KeepsTrackOfUnitsAndTheirSecondHexes) {
    CHeavyInfantry pikes;
    pikes.facing = 8;  // its second hex lies in direction 2
    pikes.doubleSize = 1;
    map_->MoveUnit(&pikes, 1001);
    EXPECT_EQ(pikes.hex, 1001);
    EXPECT_EQ(map_->GetUnitAt(1001, false), &pikes);
    EXPECT_EQ(map_->GetUnitAt(1100, false), nullptr);
    // With true, the second hex of a double-sized unit counts too. From 1001, direction 2 leads to
    // 1100, so the unit is found there; with false it is not.
    EXPECT_EQ(map_->GetUnitAt(1100, true), &pikes);
    EXPECT_EQ(map_->GetUnitAt(1000, true), nullptr);

    // Direction 2 from 1200 leads off the map. The unit may still stand there, and its old hex is
    // given up.
    map_->MoveUnit(&pikes, 1200);
    EXPECT_EQ(map_->GetUnitAt(1001, false), nullptr);
    platform_.ScriptMessageBox(IDOK);
    // 1500 is not on the map. The move is reported and dropped, and the unit keeps its place on
    // 1200.
    map_->MoveUnit(&pikes, 1500);
    EXPECT_EQ(pikes.hex, 1200);
    map_->RemoveUnit(&pikes);
    EXPECT_EQ(pikes.hex, -1);
    EXPECT_EQ(map_->GetUnitAt(1200, true), nullptr);

    CLeader leader;
    map_->PlaceUnit(&leader, 1201);
    EXPECT_EQ(map_->GetUnitAt(1201, false), &leader);
    // PlaceUnit enters the unit in the grid and leaves its own number at -1, whereas MoveUnit sets
    // both.
    EXPECT_EQ(leader.hex, -1);
}

TEST_F(GameMap, ResizingKeepsWhatBothSizesHold) {
    CHex hex = map_->GetHex(1100);
    hex.SetAltitude(4);
    hex.AddAttribute(editor::kRocky);
    hex.AddSideCode(5, editor::kMinorRiver);
    map_->SetHex(1100, hex);
    map_->Resize(5, 3);
    EXPECT_EQ(map_->GetHex(1100).GetAltitude(), 4);
    EXPECT_TRUE(map_->GetHex(1100).HasSideCode(5, editor::kMinorRiver));
    // At two rows, 1100 had no neighbour in direction 5. The side painted then is found on 1101
    // once the third row makes it a neighbour.
    EXPECT_TRUE(map_->GetHex(1101).HasSideCode(1, editor::kMinorRiver));
    // Hexes added by growing start at altitude 1.
    EXPECT_EQ(map_->GetHex(1402).GetAltitude(), 1);

    CPtrList units;
    CLancer lancer;
    lancer.hex = 1402;
    // The list holds the address of a local unit, so changing its hex below changes what the next
    // check sees.
    units.AddTail(&lancer);
    EXPECT_TRUE(map_->CanResize(7, 3, units));
    EXPECT_FALSE(map_->CanResize(3, 3, units));
    EXPECT_TRUE(map_->CanResize(5, 3, units));
    lancer.hex = 1302;
    EXPECT_FALSE(map_->CanResize(5, 2, units));
    lancer.hex = 1201;
    EXPECT_TRUE(map_->CanResize(3, 2, units));
    lancer.hex = 1101;
    // Two rows hold 1201 but not 1101, since an odd column has one hex less. The check must go by
    // column and not by the row number alone.
    EXPECT_FALSE(map_->CanResize(3, 2, units));
}

TEST_F(GameMap, DrawsTerrainFromTheHexSheet) {
    // The sheet's column is the altitude less one, with water in column 10. The sheet's row
    // follows the terrain, and woods win over rocky ground even when rocky comes first in the
    // list. An altitude past the sheet draws black.
    const struct {
        const char* what;
        int8_t altitude;
        std::vector<uint8_t> codes;
        uint16_t tile;
    } cases[] = {
        {"open ground at altitude 3", 3, {}, HexTile(2, 0)},
        {"water", 0, {}, HexTile(10, 0)},
        {"woods at altitude 10", 10, {editor::kWoods}, HexTile(9, 1)},
        {"rocky ground", 1, {editor::kRocky}, HexTile(0, 2)},
        {"woods before rocky ground", 2, {editor::kRocky, editor::kWoods}, HexTile(1, 1)},
        {"an altitude past the sheet", 12, {}, 0},
    };
    for (const auto& c : cases) {
        CHex hex = map_->GetHex(1100);
        hex.SetAltitude(c.altitude);
        // Replaces the whole set of codes, so terrain from the case before does not linger.
        hex.SetAttributes(static_cast<int>(c.codes.size()), c.codes.data());
        map_->SetHex(1100, hex);
        map_->RedrawAll();
        EXPECT_EQ(MiddleOf(1100), c.tile) << c.what;
    }
}

TEST_F(GameMap, DrawsRoadsByTheirNeighboursAndRiversOverTheTerrain) {
    map_->RedrawAll();
    CHex road = map_->GetHex(1000);
    road.AddAttribute(editor::kRoad);
    // Storing the hex also draws it, so the pixel can be checked without a redraw.
    map_->SetHex(1000, road);
    EXPECT_EQ(MiddleOf(1000), RoadTile(2, 4)) << "no road neighbour: entry 1, exit 5";

    map_->SetHex(1001, road);
    // Storing 1001 drew 1001 alone. 1000 has a new road neighbour and needs drawing again to show
    // it.
    map_->drawHex(1000);
    EXPECT_EQ(MiddleOf(1000), RoadTile(4, 4)) << "one neighbour in direction 5: entry 4, exit 5";
    EXPECT_EQ(MiddleOf(1001), RoadTile(2, 2)) << "one neighbour in direction 1: entry 1, exit 2";

    map_->SetHex(1100, road);
    map_->drawHex(1000);
    // A second neighbour in direction 4 leaves the tile as it was with direction 5 alone.
    EXPECT_EQ(MiddleOf(1000), RoadTile(4, 4)) << "neighbours in directions 4 and 5";
    map_->drawHex(1100);
    EXPECT_EQ(MiddleOf(1100), RoadTile(0, 0)) << "neighbours in directions 6 and 8";

    CHex river = map_->GetHex(1201);
    // Without attributes the middle of the hex would show plain ground, so the tile found below
    // must come from the river.
    river.ClearAttributes();
    river.AddSideCode(2, editor::kMinorRiver);
    map_->SetHex(1201, river);
    EXPECT_EQ(MiddleOf(1201), HexTile(1, 3));
}

// A hex painted and drawn alone leaves the picture as a drawing of the whole map shows it: the hex's
// neighbours keep their borders where its box overlaps theirs.
TEST(GameMapPicture, AHexDrawnAloneLooksAsInTheWholeMapsDrawing) {
    platform::TestPlatform platform;
    // The sheet is written into this install, so the install has to exist first, and the sheet has
    // to be there before either map draws.
    editortest::ScratchInstall install(false);
    std::ofstream(InstallPath + "/vxedit/hexes.dib", std::ios::binary)
        << vxeditdata::DibBytes(vxeditdata::DrawHexSheet());
    const struct {
        const char* what;
        int8_t altitude;
        std::vector<uint8_t> codes;
    } cases[] = {
        {"rocky ground", 1, {editor::kRocky}},
        {"woods", 1, {editor::kWoods}},
        {"a hill", 2, {}},
        {"water", 0, {}},
    };
    // One hex in an even column and one in an odd, both with neighbours all round, so each border
    // that could be painted over is covered.
    for (const auto& c : cases)
        for (const int hex : {1202, 1101}) {
            CGameMap painted;
            painted.Resize(5, 5);
            // The order is what the test is about: this map is drawn first and then gets one hex
            // drawn alone, while the other is set first and then drawn whole.
            painted.RedrawAll();
            CHex record = painted.GetHex(hex);
            record.SetAltitude(c.altitude);
            record.SetAttributes(static_cast<int>(c.codes.size()), c.codes.data());
            painted.SetHex(hex, record);  // draws the hex
            CGameMap whole;
            whole.Resize(5, 5);
            whole.SetHex(hex, record);
            whole.RedrawAll();
            int differing = 0;
            for (int y = 0; y < whole.GetPicture().GetHeight(); ++y)
                for (int x = 0; x < whole.GetPicture().GetWidth(); ++x)
                    differing += painted.GetPicture().GetPixel(x, y) != whole.GetPicture().GetPixel(x, y);
            EXPECT_EQ(differing, 0) << c.what << " on hex " << hex;
        }
}

}  // namespace
