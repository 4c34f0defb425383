// 16-bit DIB sections blitted onto 8-bit surfaces, and the viewport origin a scrolling view sets.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/testing.h"
#include "platform/display/dibsection.h"
#include "platform/display/screen.h"
#include "platform/display/viewport.h"
#include "tests/platform/display/Canvas.h"

namespace {

using platform::testing::Canvas;

// Checks 16-bit DIB sections through the GDI-style calls a program makes: create a section, write
// its pixels through the returned pointer, blit it to an 8-bit canvas and compare the canvas as
// text. Format builds the header for each section and Show performs the blit through a temporary
// memory DC. Further tests cover the requests that creation refuses and how the viewport origin
// moves drawing. The fixture's platform and display objects live for the length of each test.
class DibSection : public ::testing::Test {
  protected:
    static BITMAPINFO Format(LONG width, LONG height, WORD bits = 16) {
        // Zeroing leaves biSizeImage at 0, which BI_RGB allows.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = bits;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }
    // Blits the whole section to (x, y) of the canvas.
    static void Show(HBITMAP section, int width, int height, Canvas& canvas, int x = 0, int y = 0) {
        HDC memory = CreateCompatibleDC(canvas.dc);
        HGDIOBJ old = SelectObject(memory, section);
        ASSERT_NE(nullptr, old);
        EXPECT_TRUE(BitBlt(canvas.dc, x, y, width, height, memory, 0, 0, SRCCOPY));
        // GDI will not delete a bitmap that is still selected into a DC, so the old one goes back
        // before the caller deletes the section.
        SelectObject(memory, old);
        DeleteDC(memory);
    }

    platform::TestPlatform platform;
    platform::TestDisplay display;
};

TEST_F(DibSection, PixelsWrittenByTheProgramShowAsTheNearestColoursInTheirRowOrder) {
    // Three pixels wide: rows of four, top first for a negative height.
    BITMAPINFO info = Format(3, -2);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, section);
    ASSERT_NE(nullptr, bits);
    auto* pixels = static_cast<uint16_t*>(bits);
    // Five bits a channel, red highest: 0x7BC2 is red 30, green 30, blue 2 out of 31, so yellow is
    // the nearest match.
    const uint16_t red = 0x7C00, blue = 0x001F, white = 0x7FFF, nearYellow = 0x7BC2;
    // Three pixels take 6 bytes, rounded up to 8, so the second row starts at index 4.
    pixels[0] = red, pixels[1] = white, pixels[2] = blue, pixels[3] = red;  // pixels[3]: the row's padding
    pixels[4] = nearYellow, pixels[5] = 0, pixels[6] = 0x8000 | blue;       // bit 15 is not a colour
    Canvas canvas(4, 3, 255);
    Show(section, 3, 2, canvas);
    EXPECT_EQ(
        "r#b#\n"
        "y.b#\n"
        "####\n",
        canvas.Picture());

    // A second blit shows what the program wrote since; positive heights keep the bottom row first.
    pixels[0] = blue;
    Show(section, 3, 2, canvas, 1, 1);
    EXPECT_EQ(
        "r#b#\n"
        "yb#b\n"
        "#y.b\n",
        canvas.Picture());
    // The pixel memory goes with the section, so `pixels` must not be used after this.
    EXPECT_TRUE(DeleteObject(section));

    BITMAPINFO upward = Format(2, 2);
    HBITMAP bottomUp = CreateDIBSection(nullptr, &upward, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bottomUp);
    static_cast<uint16_t*>(bits)[0] = red;  // the bottom left pixel
    // The fill of 255 makes the section's unwritten pixels visible as dots, showing that they
    // start at zero.
    Canvas small(2, 2, 255);
    Show(bottomUp, 2, 2, small);
    EXPECT_EQ("..\nr.\n", small.Picture());
    EXPECT_TRUE(DeleteObject(bottomUp));
}

TEST_F(DibSection, OnlySixteenBitUncompressedSectionsOfASensibleSizeAreMade) {
    struct Case {
        BITMAPINFO info;
        UINT usage;
        const char* what;
    };
    BITMAPINFO compressed = Format(4, 4);
    compressed.bmiHeader.biCompression = 3;
    // Each case spoils one property; 8193 by 1 needs only about 16 KB, so its width alone is
    // refused.
    const Case cases[] = {
        {Format(4, 4, 8), DIB_RGB_COLORS, "8 bits"},      {Format(4, 4, 24), DIB_RGB_COLORS, "24 bits"},
        {compressed, DIB_RGB_COLORS, "bit fields"},       {Format(0, 4), DIB_RGB_COLORS, "no width"},
        {Format(4, 0), DIB_RGB_COLORS, "no height"},      {Format(8193, 1), DIB_RGB_COLORS, "too wide"},
        {Format(4, 4), DIB_PAL_COLORS, "palette indices"}};
    for (const Case& c : cases) {
        // A non-null start value proves that the failing call itself clears the pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &c.info, c.usage, &bits, nullptr, 0)) << c.what;
        EXPECT_EQ(nullptr, bits) << c.what;
    }
    BITMAPINFO fine = Format(4, 4);
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &fine, DIB_RGB_COLORS, nullptr, nullptr, 0));
}

TEST_F(DibSection, TheViewportOriginShiftsDrawingFromTheSurfacesOwnOrigin) {
    Canvas canvas(4, 3);
    POINT previous{9, 9};
    ASSERT_TRUE(SetViewportOrgEx(canvas.dc, -1, 1, &previous));
    EXPECT_EQ(0, previous.x);
    EXPECT_EQ(0, previous.y);
    // Logical (2, 0) plus the origin (-1, 1) lands on surface pixel (1, 1).
    SetPixel(canvas.dc, 2, 0, RGB(255, 255, 255));
    ASSERT_TRUE(SetViewportOrgEx(canvas.dc, 0, 0, &previous));
    EXPECT_EQ(-1, previous.x);
    EXPECT_EQ(1, previous.y);
    SetPixel(canvas.dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(
        "r...\n"
        ".#..\n"
        "....\n",
        canvas.Picture());
    EXPECT_FALSE(SetViewportOrgEx(nullptr, 0, 0, nullptr));
}

}  // namespace
