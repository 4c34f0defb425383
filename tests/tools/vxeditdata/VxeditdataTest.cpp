// The editor's data generator: the unit table and its errors, the drawn sheets, and the data folder the
// build made, read back through the editor.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/CGameMap.h"
#include "editor/model/CUnitList.h"
#include "platform/core/testing.h"
#include "tools/vxeditdata/Sheets.h"
#include "tools/vxeditdata/UnitTable.h"

namespace {

using Units = std::vector<std::unique_ptr<CBaseUnit>>;

TEST(UnitTable, MakesOneTemplateALineNamedAfterItsArtwork) {
    Units units;
    std::string error;
    ASSERT_TRUE(
        vxeditdata::ReadUnitTable("# a comment\n"
                                  " 47 HeavyInfantry nation=Greek move=4 tq=8 size=12\n"
                                  "\n"
                                  "105 Legionnaire nation=Roman missile=Javelin range=1 max=2 class=Hastati\n"
                                  "  3 Leader initiative=5 command=6 elite=1\n",
                                  units, error))
        << error;
    ASSERT_EQ(units.size(), 3u);
    // A cast to a reference throws when the unit is of another class, so each of these casts also
    // checks the class that the line named.
    const auto& hoplites = dynamic_cast<const CHeavyInfantry&>(*units[0]);
    // The name does not occur in the table; it follows from artwork number 47.
    EXPECT_EQ(hoplites.name, "Spartan Hoplite");
    EXPECT_EQ(hoplites.artwork, 47);
    EXPECT_EQ(hoplites.nation, 0);
    EXPECT_EQ(hoplites.troopQuality, 8);
    EXPECT_EQ(hoplites.templateId, 0);
    const auto& hastati = dynamic_cast<const CLegionnaire&>(*units[1]);
    EXPECT_EQ(hastati.cohortClass, 0);
    EXPECT_EQ(hastati.missile, 3);
    EXPECT_EQ(hastati.templateId, 1);
    const auto& leader = dynamic_cast<const CLeader&>(*units[2]);
    EXPECT_EQ(leader.elite, 1);
    // The leader's line gives no nation. That reads as -1, which keeps it apart from Greek, whose
    // number is 0.
    EXPECT_EQ(leader.nation, -1);
}

TEST(UnitTable, NamesTheLineOfAnError) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"120 Leader\n", "line 1: no artwork number 120"},
        {"# x\n5 Knight\n", "line 2: no unit class Knight"},
        {"5 Leader tq=4\n", "line 1: no rating tq=4 for a Leader"},
        {"40 Chariot missile=Rock\n", "line 1: no rating missile=Rock for a Chariot"},
        {"40 Chariot nation=Atlantis\n", "line 1: no rating nation=Atlantis for a Chariot"},
        {"40 Chariot size=big\n", "line 1: no rating size=big for a Chariot"},
    };
    for (const auto& c : cases) {
        Units units;
        std::string error;
        EXPECT_FALSE(vxeditdata::ReadUnitTable(c.text, units, error)) << c.text;
        EXPECT_EQ(error, c.error);
        // A failed read must leave no unit behind, not even the one whose class and artwork were
        // good.
        EXPECT_TRUE(units.empty());
    }
}

// The sheet is a grid of cells 43 wide and 77 high, 11 across and 4 down. Rows 0 to 2 hold the
// hexes and row 3, from y = 231, the river overlays. Pixel value 0 is the transparent one.
TEST(Sheets, DrawHexesWithTransparentCornersAndRiversOnTheirSides) {
    const CDIB hexes = vxeditdata::DrawHexSheet();
    EXPECT_EQ(hexes.GetWidth(), 11 * 43);
    EXPECT_EQ(hexes.GetHeight(), 4 * 77);
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 3; ++row) {
            // A cell's first pixel lies outside the hex and must be clear, while (21, 38), the
            // middle of the cell, must be drawn.
            EXPECT_EQ(hexes.GetPixel(43 * column, 77 * row), 0) << column << ", " << row;
            EXPECT_NE(hexes.GetPixel(43 * column + 21, 77 * row + 38), 0) << column << ", " << row;
        }
    // Each river overlay: on its side, nowhere near the opposite one.
    const int onSide[6][2] = {{41, 38}, {30, 64}, {12, 64}, {1, 38}, {12, 12}, {30, 12}};
    for (int side = 0; side < 6; ++side) {
        // Sides are numbered around the hex, so the opposite one is three further on. For side 4
        // that is (4 + 3) % 6 = 1: its cell starts at x = 172, so (184, 243) must be drawn and
        // (202, 295) clear.
        const int opposite = (side + 3) % 6;
        EXPECT_NE(hexes.GetPixel(43 * side + onSide[side][0], 231 + onSide[side][1]), 0) << side;
        EXPECT_EQ(hexes.GetPixel(43 * side + onSide[opposite][0], 231 + onSide[opposite][1]), 0) << side;
    }
    const CDIB roads = vxeditdata::DrawRoadSheet();
    EXPECT_EQ(roads.GetWidth(), 5 * 43);
    EXPECT_EQ(roads.GetHeight(), 5 * 77);
    // The cell in column 4 and row 4 starts at (172, 308), so the two points tested are (173, 346)
    // at its left edge and (213, 346) at its right.
    EXPECT_NE(roads.GetPixel(4 * 43 + 1, 4 * 77 + 38), 0) << "entry 4, exit 5 reaches the left side";
    EXPECT_EQ(roads.GetPixel(4 * 43 + 41, 4 * 77 + 38), 0) << "and not the right";
}

TEST(EditorData, TheBuildsDataFolderLoadsIntoTheEditor) {
    platform::TestPlatform platform;
    // InstallPath is global, so the old value is kept and put back at the end. The checks in
    // between are all EXPECT, as a failing ASSERT would leave the function early with the path
    // still changed.
    const std::string previous = InstallPath;
    InstallPath = VX_BUILD_DATA;
    CUnitList units;
    units.SetFilesAndLoad(InstallPath + "\\vxedit\\OriginalUnits.unt",
                          InstallPath + "\\vxedit\\MainUnits.unt");
    EXPECT_EQ(units.GetMasterTemplates().GetCount(), 120);
    EXPECT_EQ(units.GetMainTemplates().GetCount(), 120);
    const auto* last = static_cast<const CBaseUnit*>(units.GetMainTemplates().GetTail());
    EXPECT_EQ(last->name, "Drevanian Conscript");
    EXPECT_EQ(last->unitType, UNIT_COHORT);

    CGameMap map;
    // The map needs a size and a full redraw before its picture is read. The path is already set
    // by then, so the sheet comes from the built folder.
    map.Resize(3, 2);
    map.RedrawAll();
    EXPECT_NE(map.GetPicture().GetPixel(61, 38), 0) << "the hex sheet was found and drawn from";
    // The view's sprites and every artwork the unit editor shows.
    const std::pair<const char*, SIZE> sprites[] = {
        {"outline.dib", {41, 77}},   {"nation.dib", {396, 164}}, {"units.dib", {231, 1188}},
        {"facing-ne.dib", {43, 77}}, {"facing-e.dib", {43, 77}}, {"facing-se.dib", {43, 77}},
        {"facing-sw.dib", {43, 77}}, {"facing-w.dib", {43, 77}}, {"facing-nw.dib", {43, 77}}};
    for (const auto& [file, size] : sprites) {
        CDIB sprite;
        EXPECT_TRUE(sprite.Load(InstallPath + "\\vxedit\\" + file, false)) << file;
        EXPECT_EQ(size.cx, sprite.GetWidth()) << file;
        EXPECT_EQ(size.cy, sprite.GetHeight()) << file;
    }
    // Every name in ArtworkFiles must have a picture in the built folder, so adding a name there
    // calls for a file here too.
    for (const char* file : ArtworkFiles) {
        CDIB artwork;
        EXPECT_TRUE(artwork.Load(InstallPath + "\\vxedit\\" + file, false)) << file;
    }
    InstallPath = previous;
    // Loads that return no result could still complain through a message box, so none may have
    // been shown during the whole test.
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

}  // namespace
