// Block-art windows: the frame tiles its client with blocks row by row, skipping the tiles under the logo,
// draws the logo whole and keeps no back buffer; without blocks it draws the logo alone; the child tiles
// its cleared surface with its group's items.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "framework/display/MerovinWindow.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/framework/display/WindowFixture.h"

namespace {

using fixtures::At;
using fixtures::Glyph;

// An opaque item of one colour, its hot spot at its top left.
fixtures::ItemSketch Block(const std::string& name, int width, int height, uint8_t colour) {
    return Glyph(name, width, 0, height, colour, 1);
}

constexpr uint8_t kLogo = 20;

class MerovinWindowTest : public fixtures::WindowFixture {
  protected:
    MerovinWindowTest() {
        // Two blocks of a tile's size and a third smaller one, and a 16 x 8 logo.
        std::ofstream(folder + "blocks.vxs", std::ios::binary)
            << fixtures::Container(
                   {{"Blocks", {Block("a", 8, 4, 10), Block("b", 8, 4, 11), Block("c", 6, 3, 12)}},
                    {"Logo", {Block("logo", 16, 8, kLogo)}}})
                   .file;
        std::ofstream(folder + "bare.vxs", std::ios::binary)
            << fixtures::Container({{"Logo", {Block("logo", 16, 8, kLogo)}}}).file;
        std::ofstream(folder + "tiles.vxs", std::ios::binary)
            << fixtures::Container({{"Tiles", {Block("t0", 5, 5, 30), Block("t1", 5, 5, 31)}}}).file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary) << fixtures::IndexFile(
            {{"blocks.vxs", "Test Blocks"}, {"bare.vxs", "Bare"}, {"tiles.vxs", "Tiles"}});
    }

    // The frame's client painted from black at a surface of `size`.
    platform::SurfaceView Painted(MerovinMainWindow& frame, Dim size) {
        frame.Resize(size);
        HDC dc = GetDC(frame.GetClient());
        PatBlt(dc, 0, 0, 400, 300, BLACKNESS);
        ReleaseDC(frame.GetClient(), dc);
        frame.PaintDirty(frame.GetClient());
        std::optional<platform::SurfaceView> view = platform::WindowSurface(frame.GetClient());
        EXPECT_TRUE(view.has_value());
        return *view;
    }

    const std::string folder = fixtures::TestFolder("vx-merovin");
    fixtures::AppFixture fixture{folder};
};

TEST_F(MerovinWindowTest, WithoutALogoEveryTileTakesTheNextBlockRowByRowAtTheFirstBlocksGrid) {
    MerovinMainWindow frame(Point(0, 0), Dim(300, 200), "Frame", "Test Blocks", SW_SHOWNORMAL, nullptr);
    ASSERT_EQ(3, frame.BlockCount());
    EXPECT_EQ(nullptr, frame.GetLogo());
    const platform::SurfaceView view = Painted(frame, Dim(20, 10));
    // Three columns (at 0, 8, 16) and three rows (at 0, 4, 8); the third block is 6 x 3 and leaves the rest
    // of its cell alone. The last row and column are drawn whole, and no tile starts past the surface.
    const int expected[3][3] = {{10, 11, 12}, {10, 11, 12}, {10, 11, 12}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(expected[row][column], At(view, column * 8, row * 4)) << row << "," << column;
    EXPECT_EQ(0, At(view, 8 * 2 + 7, 0));
    EXPECT_EQ(10, At(view, 2, 11));
    EXPECT_EQ(0, At(view, 2, 12));
    EXPECT_EQ(12, At(view, 20, 1));
    EXPECT_EQ(0, At(view, 24, 1));
}

TEST_F(MerovinWindowTest, TilesUnderTheLogoTakeNoBlockAndTheLogoIsDrawnWhole) {
    MerovinMainWindow frame(Point(0, 0), Dim(300, 200), "Frame", "Test Blocks", SW_SHOWNORMAL, "Logo");
    ASSERT_NE(nullptr, frame.GetLogo());
    // The logo's box is (16, 8, 16, 8): the two tiles of the middle row under it take no block.
    platform::SurfaceView view = Painted(frame, Dim(48, 24));
    const int middle[6] = {10, 11, kLogo, kLogo, 12, 10};
    for (int column = 0; column < 6; ++column) EXPECT_EQ(middle[column], At(view, column * 8, 8)) << column;
    for (int y = 8; y < 16; ++y)
        for (int x = 16; x < 32; ++x) ASSERT_EQ(kLogo, At(view, x, y)) << x << "," << y;
    // Off the grid, a tile of which only the lower part lies below the logo shows that part.
    view = Painted(frame, Dim(48, 26));  // the logo's box is (16, 9, 16, 8)
    EXPECT_EQ(kLogo, At(view, 16, 16));
    EXPECT_EQ(10, At(view, 17, 17));  // the tile at (16, 16) takes the 25th block
    EXPECT_EQ(12, At(view, 17, 8));   // the part above the logo of the tile at (16, 8)
    // A surface smaller than the logo puts it at the top left, still whole.
    view = Painted(frame, Dim(10, 6));
    EXPECT_EQ(kLogo, At(view, 15, 7));
}

TEST_F(MerovinWindowTest, AFrameWithoutBlocksDrawsItsLogoAlone) {
    MerovinMainWindow frame(Point(0, 0), Dim(300, 200), "Frame", "Bare", SW_SHOWNORMAL, "Logo");
    EXPECT_EQ(0, frame.BlockCount());
    const platform::SurfaceView view = Painted(frame, Dim(48, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(x >= 16 && x < 32 && y >= 8 && y < 16 ? kLogo : 0, At(view, x, y)) << x << "," << y;
    // A logo group the container lacks leaves the frame without a logo.
    MerovinMainWindow plain(Point(0, 0), Dim(300, 200), "Frame", "Bare", SW_SHOWNORMAL, "Crest");
    EXPECT_EQ(nullptr, plain.GetLogo());
}

TEST_F(MerovinWindowTest, TheFrameKeepsNoBackBufferAndDropsItsDirtyBoxes) {
    MerovinMainWindow frame(Point(0, 0), Dim(300, 200), "Frame", "Test Blocks", SW_SHOWNORMAL, "Logo");
    fixture.platform.DispatchPending();
    EXPECT_EQ(nullptr, frame.GetBackBuffer());
    EXPECT_EQ(nullptr, frame.GetPixels());
    HWND hwnd = frame.GetHwnd();
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const Dim before = frame.GetSize();
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left + 20, rect.bottom - rect.top + 10,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Dim(static_cast<int16_t>(before.width + 20), static_cast<int16_t>(before.height + 10)),
              frame.GetSize());
    EXPECT_EQ(nullptr, frame.GetBackBuffer());
    EXPECT_EQ(nullptr, frame.GetPixels());
    frame.AddDirtyBox(Box(0, 0, 5, 5));
    frame.Paint();
    EXPECT_TRUE(frame.DirtyBoxes().IsEmpty());
}

TEST_F(MerovinWindowTest, AChildIsClearedToItsGroupsItemsInTurnAndItsGroupStartsAgain) {
    MerovinChildWindow child(Point(0, 0), Dim(12, 7), "Tiles", "Child", nullptr, nullptr, nullptr);
    child.GetArt().SelectGroup("Tiles");
    child.Clear();
    const int expected[2][3] = {{30, 31, 30}, {31, 30, 31}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(expected[row][column], fixtures::PixelAt(child, column * 5, row * 5))
                << row << "," << column;
    EXPECT_EQ(0, child.GetArt().CurrentFrame());
    ASSERT_EQ(1, child.DirtyBoxes().Count());
    EXPECT_EQ(Box(0, 0, 12, 7), *child.DirtyBoxes().begin());
    // Without items the child is cleared to colour 0.
    MerovinChildWindow bare(Point(0, 0), Dim(4, 4), "", "Bare", nullptr, nullptr, nullptr);
    bare.Fill(9);
    bare.Clear();
    EXPECT_EQ(0, fixtures::PixelAt(bare, 3, 3));
}

}  // namespace
