// WinG back buffers: either row order gives the same picture, the pixel pointer is the bitmap's memory,
// and bad formats are refused.
#include <gtest/gtest.h>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/wing.h"
#include "tests/platform/display/Canvas.h"

namespace {

using platform::testing::Canvas;

class WinGTest : public ::testing::TestWithParam<bool> {
  protected:
    platform::TestPlatform platform;
    platform::TestDisplay display;
};

// A 6 x 4 back buffer in the recommended order: a white frame drawn through the device context, and the
// second row written straight through the pixel pointer.
TEST_P(WinGTest, EitherRowOrderBlitsTheSamePicture) {
    bool bottomUp = GetParam();
    platform::SetRecommendedBottomUp(bottomUp);
    BITMAPINFO info{};
    ASSERT_TRUE(WinGRecommendDIBFormat(&info));
    EXPECT_EQ(bottomUp ? 1 : -1, info.bmiHeader.biHeight);
    info.bmiHeader.biWidth = 6;
    info.bmiHeader.biHeight *= 4;
    for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), 0, 0, 0};
    HDC wing = WinGCreateDC();
    void* bits = nullptr;
    HBITMAP buffer = WinGCreateBitmap(wing, &info, &bits);
    ASSERT_NE(nullptr, buffer);
    HGDIOBJ previous = SelectObject(wing, buffer);
    ASSERT_NE(nullptr, previous);

    RECT all{0, 0, 6, 4};
    FrameRect(wing, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));  // nearest in the table: 255
    const std::ptrdiff_t stride = 8;                                          // rows are 4-byte aligned
    BYTE* second = static_cast<BYTE*>(bits) + (bottomUp ? 2 : 1) * stride;
    for (int x = 1; x < 5; ++x) second[x] = 249;
    EXPECT_EQ(RGB(0, 0, 249), GetPixel(wing, 2, 1));  // through the bitmap's own colour table

    Canvas screen(8, 6);
    EXPECT_TRUE(WinGBitBlt(screen.dc, 1, 1, 6, 4, wing, 0, 0));
    EXPECT_EQ(
        "........\n"
        ".######.\n"
        ".#rrrr#.\n"
        ".#....#.\n"
        ".######.\n"
        "........\n",
        screen.Picture());

    // A new colour table changes what the pixels stand for, not the pixels.
    const RGBQUAD green[2] = {{0, 200, 0, 0}, {0, 100, 0, 0}};
    EXPECT_EQ(2u, WinGSetDIBColorTable(wing, 249, 2, green));
    EXPECT_EQ(RGB(0, 200, 0), GetPixel(wing, 2, 1));
    EXPECT_EQ(1u, WinGSetDIBColorTable(wing, 255, 4, green));
    EXPECT_EQ(0u, WinGSetDIBColorTable(wing, 256, 1, green));
    EXPECT_EQ(249, second[2]);

    EXPECT_FALSE(DeleteObject(buffer));  // selected
    SelectObject(wing, previous);
    EXPECT_TRUE(DeleteObject(buffer));
    EXPECT_EQ(0u, WinGSetDIBColorTable(wing, 0, 1, green));  // holds no WinG bitmap now
    EXPECT_TRUE(DeleteDC(wing));
}

INSTANTIATE_TEST_SUITE_P(RowOrders, WinGTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BottomUp" : "TopDown";
                         });

TEST(WinGBitmaps, BadFormatsAndSharingAreRefused) {
    platform::TestDisplay display;
    HDC wing = WinGCreateDC();
    BITMAPINFO good{};
    WinGRecommendDIBFormat(&good);
    good.bmiHeader.biWidth = 3;
    good.bmiHeader.biHeight = -2;
    struct Case {
        const char* name;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    for (Case c : {Case{"4 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 4; }},
                   Case{"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
                   Case{"no width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
                   Case{"no height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
                   Case{"too wide", [](BITMAPINFOHEADER& h) { h.biWidth = 8193; }},
                   Case{"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
                   Case{"too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 257; }}}) {
        BITMAPINFO bad = good;
        c.spoil(bad.bmiHeader);
        void* bits = &good;
        EXPECT_EQ(nullptr, WinGCreateBitmap(wing, &bad, &bits)) << c.name;
        EXPECT_EQ(nullptr, bits) << c.name;
    }
    EXPECT_EQ(nullptr, WinGCreateBitmap(wing, nullptr, nullptr));
    EXPECT_EQ(nullptr, WinGCreateBitmap(nullptr, &good, nullptr));

    // A bitmap is selected into one device context at a time.
    HBITMAP bitmap = WinGCreateBitmap(wing, &good, nullptr);
    HDC other = WinGCreateDC();
    HGDIOBJ first = SelectObject(wing, bitmap);
    EXPECT_EQ(nullptr, SelectObject(other, bitmap));
    SelectObject(wing, first);
    EXPECT_NE(nullptr, SelectObject(other, bitmap));
    EXPECT_FALSE(SelectObject(platform::ScreenDC(), bitmap));
    DeleteDC(other);
    DeleteDC(wing);
    EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
