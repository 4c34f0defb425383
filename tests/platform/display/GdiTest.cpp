// Device contexts over surfaces: objects and their lifetimes, lines, rectangles, pixels and blits,
// clipping and origins, colours, device capabilities.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "tests/platform/display/Canvas.h"

namespace {

using platform::testing::Canvas;

// Each test built on this fixture gets a fresh test platform and test display. The platform is
// declared first, so it is constructed before the display and destroyed after it. The tests
// compare whole pictures, one character a pixel and one line a row, so a stray pixel outside the
// expected shape fails as well as a missing one.
class GdiTest : public ::testing::Test {
  protected:
    platform::TestPlatform platform;
    platform::TestDisplay display;
};

TEST_F(GdiTest, ShapesCoverTheirBoxRightAndBottomExclusive) {
    Canvas canvas(8, 6);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    // The box from 1,1 to 5,5 covers columns and rows 1 to 4: the white pen takes its outermost
    // ring and the red brush the 2 by 2 pixels left inside.
    EXPECT_TRUE(Rectangle(canvas.dc, 1, 1, 5, 5));
    RECT box{6, 0, 8, 2};
    EXPECT_EQ(1, FillRect(canvas.dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    MoveToEx(canvas.dc, 0, 5, nullptr);
    LineTo(canvas.dc, 7, 5);  // the end point stays undrawn
    EXPECT_EQ(
        "......##\n"
        ".####.##\n"
        ".#rr#...\n"
        ".#rr#...\n"
        ".####...\n"
        "#######.\n",
        canvas.Picture());

    // Without an outline the inside stops one pixel short on the right and at the bottom.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    // With the null pen, the box 0,0 to 4,3 fills only columns 0 to 2 of rows 0 and 1. A picture
    // row is 8 characters and a newline, so rows 1 and 2 start at 9 and 18. Column 3 of row 1
    // still shows the outline of the first rectangle, and row 2 is unchanged.
    Rectangle(canvas.dc, 0, 0, 4, 3);
    EXPECT_EQ("rrr.", canvas.Picture().substr(0, 4));
    EXPECT_EQ("rrr#", canvas.Picture().substr(9, 4));
    EXPECT_EQ(".#rr", canvas.Picture().substr(18, 4));

    // The old brush goes back first because a selected object cannot be deleted. The return value
    // also shows that red was still the selected brush.
    EXPECT_EQ(red, SelectObject(canvas.dc, oldBrush));
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(GdiTest, DrawingKeepsToTheClipAndStartsAtTheOrigin) {
    Canvas canvas(6, 4);
    // Starting from the canvas's own view keeps its pixels and dimensions, so only the origin and
    // the clip differ.
    platform::SurfaceView view = canvas.view;
    view.origin = POINT{2, 1};
    // The clip is in surface coordinates, not moved by the origin: it leaves columns 1 to 4 of
    // rows 1 and 2.
    view.clip = RECT{1, 1, 5, 3};
    ASSERT_TRUE(platform::SetSurfaceView(canvas.dc, view));
    RECT everything{-10, -10, 10, 10};
    FillRect(canvas.dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The origin 2,1 puts logical 0,0 at surface column 2, row 1. The returned colour is the one
    // the palette could give, not the one asked for.
    EXPECT_EQ(RGB(255, 0, 0), SetPixel(canvas.dc, 0, 0, RGB(250, 10, 10)));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(canvas.dc, 0, 0));
    // Logical 3,0 is surface column 5, just past the clip's exclusive right edge. The next check
    // reads surface 0,0, which is on the surface but outside the clip.
    EXPECT_EQ(CLR_INVALID, SetPixel(canvas.dc, 3, 0, RGB(0, 0, 0)));
    EXPECT_EQ(CLR_INVALID, GetPixel(canvas.dc, -2, -1));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    // The pen handed back is the stock black one the context started with, and deleting a stock
    // object does no harm.
    DeleteObject(SelectObject(canvas.dc, green));
    MoveToEx(canvas.dc, -2, 1, nullptr);
    LineTo(canvas.dc, 9, 1);
    EXPECT_EQ(
        "......\n"
        ".#r##.\n"
        ".gggg.\n"
        "......\n",
        canvas.Picture());
    // Green must leave the context before it can be deleted.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(green);
}

TEST_F(GdiTest, LinesRunBothWaysAndDiagonally) {
    Canvas canvas(5, 5);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    MoveToEx(canvas.dc, 4, 4, nullptr);
    // Going up the diagonal draws 4,4 to 1,1 and leaves 0,0 to the next line, which starts there
    // and stops short of 0,4.
    LineTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 0, 4);
    POINT at{};
    // MoveToEx hands back the position before the move. It is 0,4, so a line's end point becomes
    // the current position although it is not drawn.
    MoveToEx(canvas.dc, 0, 0, &at);
    EXPECT_EQ(0, at.x);
    EXPECT_EQ(4, at.y);
    EXPECT_EQ(
        "#....\n"
        "##...\n"
        "#.#..\n"
        "#..#.\n"
        "....#\n",
        canvas.Picture());
}

TEST_F(GdiTest, BlitsCopyPixelValuesClippedToBothSurfaces) {
    Canvas from(4, 3, 0, true);
    // Every source pixel gets its own value, x + 4y, so the letters a to l in the picture tell
    // exactly which pixel was copied.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) from.view.top[y * from.view.stride + x] = static_cast<BYTE>(x + 4 * y);
    Canvas to(5, 4, 255);
    // The 9 by 9 request shrinks to what both sides have: three columns on either surface, but
    // only two source rows from row 1 down. Values 5, 6, 7 and 9, 10, 11 arrive, shown as fgh and
    // jkl.
    EXPECT_TRUE(BitBlt(to.dc, 2, 1, 9, 9, from.dc, 1, 1, SRCCOPY));
    std::map<BYTE, char> legend{{255, '.'}};
    for (BYTE i = 0; i < 12; ++i) legend[i] = static_cast<char>('a' + i);
    EXPECT_EQ(
        ".....\n"
        "..fgh\n"
        "..jkl\n"
        ".....\n",
        to.Picture(legend));

    // Within one surface an overlapping copy reads the pixels as they were before it.
    EXPECT_TRUE(BitBlt(to.dc, 1, 1, 3, 2, to.dc, 2, 1, SRCCOPY));
    // Row 1 was "..fgh"; moving three pixels one to the left gives ".fghh", the last h being the
    // pixel the copy did not write.
    EXPECT_EQ(".fghh", to.Picture(legend).substr(6, 5));
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, 5, 1, nullptr, 0, 0, BLACKNESS));
    // Inverting works on the pixel value itself: 255 becomes 0 in the two columns covered, and
    // column 2 keeps 255.
    EXPECT_TRUE(PatBlt(to.dc, 0, 3, 2, 1, DSTINVERT));
    EXPECT_EQ(0, to.At(4, 0));
    EXPECT_EQ(0, to.At(1, 3));
    EXPECT_EQ(255, to.At(2, 3));
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, 0x00EE0086u));  // another raster operation
}

TEST_F(GdiTest, ADeviceBitmapTakesRowsPaddedToEvenBytesAndShowsTheScreensColours) {
    // The two padding bytes hold 7, a value absent from the expected picture, so reading padding
    // as pixels would show.
    const BYTE rows[] = {249, 250, 251, 252, 255, 7, 255, 0, 255, 0, 255, 7};  // 5 wide, padded to 6
    HBITMAP bitmap = CreateBitmap(5, 2, 1, 8, rows);
    ASSERT_NE(nullptr, bitmap);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(memory, 0, 0));
    Canvas to(6, 3);
    EXPECT_TRUE(BitBlt(to.dc, 1, 1, 5, 2, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(
        "......\n"
        ".rgyb#\n"
        ".#.#.#\n",
        to.Picture());
    SelectObject(memory, previous);
    DeleteObject(bitmap);

    // Without initial bits the bitmap is expected to start as zeros, which read back as black.
    HBITMAP blank = CreateBitmap(3, 1, 1, 8, nullptr);
    SelectObject(memory, blank);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory, 2, 0));
    SelectObject(memory, previous);
    DeleteObject(blank);
    DeleteDC(memory);

    struct Case {
        int width, height;
        UINT planes, bits;
    };
    // Two planes, four bits, no width and too great a height are each refused. The array holds 12
    // bytes where 4 by 8193 pixels would need 32772, so the size has to be checked before the bits
    // are read.
    for (Case c : {Case{4, 4, 2, 8}, Case{4, 4, 1, 4}, Case{0, 4, 1, 8}, Case{4, 8193, 1, 8}})
        EXPECT_EQ(nullptr, CreateBitmap(c.width, c.height, c.planes, c.bits, rows)) << c.planes << c.bits;
}

TEST_F(GdiTest, ObjectsInUseAndStaleHandlesAreRefused) {
    Canvas canvas(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    ASSERT_NE(nullptr, pen);
    EXPECT_EQ(nullptr, CreatePen(2, 1, 0));
    HGDIOBJ stockPen = SelectObject(canvas.dc, pen);
    EXPECT_EQ(GetStockObject(BLACK_PEN), stockPen);
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    SelectObject(canvas.dc, stockPen);
    EXPECT_TRUE(DeleteObject(pen));
    // The first deletion killed the handle, so deleting, selecting or asking its type now fails,
    // each with its own failure value.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(nullptr, SelectObject(canvas.dc, pen));
    EXPECT_EQ(0u, GetObjectType(pen));
    // Deleting a stock object reports success but leaves it alive, as the type query after it
    // shows.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(nullptr, GetStockObject(9));

    // A device context deleted lets go of its objects; its handle is dead.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HDC memory = CreateCompatibleDC(canvas.dc);
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(memory));
    SelectObject(memory, brush);
    // Being selected into a memory context protects the brush just as the canvas's context
    // protected the pen. Deleting that context releases it.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteDC(platform::ScreenDC()));
    RECT box{0, 0, 1, 1};
    EXPECT_EQ(0, FillRect(memory, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    // Here the context is alive and the brush is dead, the reverse of the call before. Either one
    // makes the fill return 0.
    EXPECT_EQ(0, FillRect(canvas.dc, &box, brush));
}

TEST_F(GdiTest, ABadSurfaceGetsNoDeviceContext) {
    std::vector<BYTE> pixels(16);
    // Each bad view below differs from this one in a single field, so the refusal can be put down
    // to that field.
    platform::SurfaceView good{pixels.data(), 4, 4, 4, {0, 0}, RECT{0, 0, 4, 4}};
    platform::SurfaceView noPixels = good;
    noPixels.top = nullptr;
    platform::SurfaceView narrowStride = good;
    narrowStride.stride = 3;
    platform::SurfaceView clipOutside = good;
    clipOutside.clip = RECT{0, 0, 5, 4};
    for (const platform::SurfaceView& bad : {noPixels, narrowStride, clipOutside})
        EXPECT_EQ(nullptr, platform::CreateSurfaceDC(bad));
    HDC dc = platform::CreateSurfaceDC(good);
    // Changing the view of a living context is held to the same check as creating one.
    EXPECT_FALSE(platform::SetSurfaceView(dc, clipOutside));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, PlainColoursOnTheScreenAreTheNearestStaticColour) {
    Canvas canvas(1, 1);
    struct Case {
        COLORREF asked;
        BYTE pixel;
    };
    // The static colours sit at both ends of the 256 entries, 0 to 9 and 246 to 255, so plain
    // colours land there. RGB(190, 190, 190), for example, is two steps a channel from the light
    // grey at 7.
    for (Case c : {Case{RGB(250, 250, 100), 251}, Case{RGB(1, 2, 3), 0}, Case{RGB(190, 190, 190), 7},
                   Case{RGB(100, 100, 100), 248}, Case{RGB(255, 255, 255), 255}}) {
        SetPixel(canvas.dc, 0, 0, c.asked);
        EXPECT_EQ(c.pixel, canvas.At(0, 0)) << std::hex << c.asked;
    }
    SetPixel(canvas.dc, 0, 0, PALETTEINDEX(12));  // the default palette's entry 12: static 248
    EXPECT_EQ(248, canvas.At(0, 0));
}

TEST_F(GdiTest, TheScreenIsAnEightBitPaletteDevice) {
    HDC screen = platform::ScreenDC();
    struct Case {
        int index;
        int value;
    };
    for (Case c : {Case{BITSPIXEL, 8}, Case{PLANES, 1}, Case{SIZEPALETTE, 256}, Case{NUMRESERVED, 20},
                   Case{HORZRES, 640}, Case{VERTRES, 480}, Case{LOGPIXELSY, 96}})
        EXPECT_EQ(c.value, GetDeviceCaps(screen, c.index)) << c.index;
    // RASTERCAPS is a set of flags, so only the palette bit is compared.
    EXPECT_EQ(RC_PALETTE, GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(0, GetDeviceCaps(nullptr, BITSPIXEL));
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesZero) {
    struct Case {
        int number, numerator, denominator, result;
    };
    // 8 * 96 / 72 is 10.67 and gives 11, 8 * 120 / 72 is 13.33 and gives 13, and 1.5 gives 2 with
    // either sign kept. A zero divisor and a result too large for an int both give -1.
    for (Case c : {Case{8, 96, 72, 11}, Case{8, 120, 72, 13}, Case{-8, 96, 72, -11}, Case{3, 1, 2, 2},
                   Case{-3, 1, 2, -2}, Case{1, 1, 0, -1}, Case{0x7FFFFFFF, 2, 1, -1}})
        EXPECT_EQ(c.result, MulDiv(c.number, c.numerator, c.denominator))
            << c.number << " " << c.numerator << " " << c.denominator;
}

}  // namespace
