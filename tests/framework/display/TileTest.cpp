// Tiles: the pixel view their box gives them in the parent's pixels, cut at the parent's edges, and the
// text tile's one line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/BoxPrinter.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"

namespace {

using fixtures::PixelAt;
using fixtures::Probe;
using fixtures::Root;

class TileTest : public ::testing::Test {
  protected:
    TileTest() { tile.AttachTo(&root, LayoutMetrics()); }

    // Destroyed in reverse order: the tile goes before its parent, and both before the
    // application.
    fixtures::AppFixture fixture;
    Root root{Dim(40, 30)};
    Probe tile{Box(0, 0, 1, 1)};
};

TEST_F(TileTest, BoundsAreCutAtTheParentsEdgesAndThePixelsFollow) {
    struct Case {
        Box asked;
        Box given;
    };
    // The parent is 40 by 30. From x = -4 a width of 10 leaves 6; from x = 30 a width of 20 leaves
    // 10. From y = -12 a height of 10 ends above the top, so the height is 0 at y = 0. A tile
    // starting at x = 45 keeps that x with no width.
    for (const auto& [asked, given] :
         {Case{{-4, 3, 10, 10}, {0, 3, 6, 10}}, Case{{30, 25, 20, 20}, {30, 25, 10, 5}},
          Case{{2, -12, 5, 10}, {2, 0, 0, 0}}, Case{{45, 0, 5, 5}, {45, 0, 0, 5}}}) {
        tile.SetBounds(asked);
        EXPECT_EQ(tile.GetBox(), given) << "asked " << testing::PrintToString(asked);
        root.Fill(0);
        // Drops whatever the layout and the root's own fill marked, so the box checked below comes
        // from the tile's fill.
        root.ClearDirtyBoxes();
        const Box filled = tile.Fill(5);
        if (given.width == 0 || given.height == 0) {
            EXPECT_EQ(filled, Box());
            EXPECT_EQ(tile.GetPixels(), nullptr);
            continue;
        }
        // The filled box is in the tile's own coordinates, so it starts at 0, 0 wherever the tile
        // stands.
        EXPECT_EQ(filled, Box::FromDim(given.Size()));
        EXPECT_EQ(fixtures::WhereColour(root, 5), given.Origin());
        EXPECT_EQ(PixelAt(root, given.x + given.width - 1, given.y + given.height - 1), 5);
        // The old box and the new one were both reported to the parent, the fill within the new one.
        EXPECT_TRUE(root.DirtyBoxes().Contains(given));
    }
}

TEST_F(TileTest, ATileLaidOutAgainMarksItsOldAndNewBoxesInTheParent) {
    tile.SetBounds(Box(0, 0, 5, 5));
    // Cleared after the first layout, so the mark on the old box can only come from the second.
    root.ClearDirtyBoxes();
    tile.SetBounds(Box(20, 20, 5, 5));
    EXPECT_TRUE(root.DirtyBoxes().Contains(Box(0, 0, 5, 5)));
    EXPECT_TRUE(root.DirtyBoxes().Contains(Box(20, 20, 5, 5)));
    EXPECT_EQ(tile.DirtyBoxes().Count(), 1);
}

TEST(TextTileTest, RedrawWritesItsTextOnTheFontsAscent) {
    const std::string folder = fixtures::TestFolder("vx-text-tile");
    std::ofstream(folder + "glyphs.vxs", std::ios::binary)
        << fixtures::Container(fixtures::DialogGlyphs()).file;
    std::ofstream(folder + "tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"glyphs.vxs", "MS Sans Serif 2"}});
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    fixture.app.SetPalette(&palette);
    {
        // The inner block destroys the tile and its root before the palette is taken back.
        Root root(Dim(40, 20));
        TextTile text(12, "ab", Point(7, 8), Dim(30, 10));
        text.AttachTo(&root, LayoutMetrics());
        text.SetBounds(Box(5, 2, 30, 10));
        EXPECT_EQ(text.GetId(), 12);
        EXPECT_EQ(text.GetPlacement(), Point(7, 8));
        text.SetText("b");
        // A position of (-1, -1) means the colour is nowhere in the root. Each glyph is drawn in
        // its character's code, which tells the letters apart.
        EXPECT_EQ(fixtures::WhereColour(root, 'b'), Point(-1, -1));  // not redrawn yet
        text.InvalidateDeep(Box(0, 0, 30, 10));
        text.Redraw();
        // Glyphs are 4 wide with an ascent of 4: "b" stands on the baseline at the ascent.
        EXPECT_EQ(fixtures::WhereColour(root, 'b'), Point(5, 2));
        // The first text was replaced before any redraw, so it never reaches the pixels.
        EXPECT_EQ(fixtures::WhereColour(root, 'a'), Point(-1, -1));
        EXPECT_TRUE(text.DirtyBoxes().IsEmpty());
    }
    // The palette is declared after the fixture and destroyed before it, so the application must
    // let go of it here.
    fixture.app.SetPalette(nullptr);
}

}  // namespace
