// Fonts and text: metrics of the sizes the game asks for, extents, drawing in both background modes,
// clipping, and formatting with DrawText.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/platform/display/Canvas.h"

namespace {

using platform::testing::Canvas;

// Each test gets a fresh platform and display. Members are built in the order written and
// destroyed in reverse, so the display exists only while the platform does.
class TextTest : public ::testing::Test {
  protected:
    // The member shares the namespace's name, yet platform:: still works below it and in the
    // tests: a name before :: is looked up among namespaces and types only.
    platform::TestPlatform platform;
    platform::TestDisplay display;
};

// The minus sign asks for a character height rather than a cell height. At 96 pixels per inch, 8
// points are 8 * 96 / 72 = 10.67, which MulDiv rounds to 11. The caller owns the font and must
// select it out before deleting it.
HFONT SansSerif(int points, int weight) {
    return CreateFont(-MulDiv(points, GetDeviceCaps(platform::ScreenDC(), LOGPIXELSY), 72), 0, 0, 0, weight,
                      0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
}

SIZE Extent(HDC dc, const std::string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size));
    return size;
}

TEST_F(TextTest, FontsHaveTheMetricsOfTheirSize) {
    Canvas canvas(1, 1);
    struct Case {
        const char* name;
        HGDIOBJ font;
        LONG height, ascent, averageWidth, weight;
    };
    HFONT small = SansSerif(8, FW_NORMAL);
    HFONT bold = SansSerif(8, FW_BOLD);
    // A positive height is that of the whole cell, so 20 must come back as tmHeight unchanged. The
    // weight of 0 leaves the choice open and is expected to give a normal one.
    HFONT cell = CreateFont(20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    for (Case c :
         {Case{"system", GetStockObject(SYSTEM_FONT), 16, 13, 7, FW_NORMAL},
          Case{"8 point", small, 13, 10, 6, FW_NORMAL}, Case{"8 point bold", bold, 13, 10, 6, FW_BOLD},
          Case{"20 pixel cell", cell, 20, 16, 9, FW_NORMAL}}) {
        SelectObject(canvas.dc, c.font);
        TEXTMETRIC metrics{};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &metrics)) << c.name;
        EXPECT_EQ(c.height, metrics.tmHeight) << c.name;
        EXPECT_EQ(c.ascent, metrics.tmAscent) << c.name;
        // Ascent and descent share out the cell with nothing left over: 16 - 13 = 3 for the system
        // font.
        EXPECT_EQ(c.height - c.ascent, metrics.tmDescent) << c.name;
        EXPECT_EQ(c.averageWidth, metrics.tmAveCharWidth) << c.name;
        EXPECT_EQ(c.weight, metrics.tmWeight) << c.name;
        EXPECT_EQ(c.height, Extent(canvas.dc, "A").cy) << c.name;
    }
    // The loop leaves the last font selected, and a selected font cannot be relied on to be
    // deleted, so a stock font takes its place.
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    // Widths simply add up: no kerning, and no extra pixels per call. Code that measures a line in
    // pieces can depend on this.
    EXPECT_EQ(Extent(canvas.dc, "W").cx + Extent(canvas.dc, "i").cx, Extent(canvas.dc, "Wi").cx);
    EXPECT_EQ(0, Extent(canvas.dc, "").cx);
    for (HFONT font : {small, bold, cell}) EXPECT_TRUE(DeleteObject(font));
}

TEST_F(TextTest, TextInSeveralFontsAndModesLooksAsPinned) {
    Canvas canvas(220, 120, 7);
    HDC dc = canvas.dc;
    // Drawn before any mode is set, so it shows the device context's default, which is opaque.
    TextOut(dc, 2, 2, "System font, opaque", 19);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(128, 0, 0));
    HFONT small = SansSerif(8, FW_NORMAL);
    HFONT bold = SansSerif(8, FW_BOLD);
    HFONT mono = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New");
    HGDIOBJ old = SelectObject(dc, small);
    TextOut(dc, 2, 20, "MS Sans Serif 8, transparent", 28);
    SelectObject(dc, bold);
    SetTextColor(dc, RGB(0, 0, 255));
    // Accented letters are single bytes here, so the count is 21 + 3 = 24; saving them as UTF-8
    // would change both text and count.
    TextOut(dc, 2, 34, "Bold 8 with accents: \xE9\xE8\xFC", 24);
    SelectObject(dc, mono);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 2, 48, "Mono 12px", 9);
    SelectObject(dc, small);
    RECT clipped{120, 48, 170, 60};
    // The text starts 10 pixels left of the rectangle and one row above it, so both edges cut into
    // it, while ETO_OPAQUE fills the rectangle with the yellow background still set.
    ExtTextOut(dc, 110, 47, ETO_CLIPPED | ETO_OPAQUE, &clipped, "Clipped text", 12, nullptr);
    SetBkMode(dc, TRANSPARENT);
    RECT box{2, 66, 218, 118};
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A length of -1 means up to the terminating zero. The first & underlines the C, and && draws
    // a single &.
    DrawText(dc, "&Centred, wrapped across the box with a mnemonic && an ampersand", -1, &box,
             DT_CENTER | DT_WORDBREAK);
    // Takes the last font out of the device context so that all three can be deleted at the end.
    SelectObject(dc, old);

    std::vector<uint32_t> rgb(220 * 120);
    // The comparison is made on colours, after the palette is applied. The buffer must have the
    // canvas's full 220 x 120 pixels.
    platform::ComposeRgb(canvas.view, platform::SystemPalette(), rgb.data());
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("text_fonts_and_modes", 220, 120, rgb));
    for (HFONT font : {small, bold, mono}) EXPECT_TRUE(DeleteObject(font));
}

TEST_F(TextTest, ClippedTextStaysInsideItsRectangle) {
    Canvas canvas(60, 20);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT rect{10, 4, 30, 12};
    // The text begins left of and above the rectangle and is longer and taller than it, so all
    // four edges have something to cut.
    ASSERT_TRUE(ExtTextOut(canvas.dc, 5, 0, ETO_CLIPPED, &rect, "MMMMMMMM", 8, nullptr));
    int inside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // Right and bottom edges are exclusive: columns 10 to 29 and rows 4 to 11 are inside.
            bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            if (canvas.At(x, y) == 255) {
                EXPECT_TRUE(in) << x << "," << y;
                inside += in;
            }
        }
    // Without a minimum, drawing nothing at all would pass the loop above.
    EXPECT_GT(inside, 20);
    // Clipping needs a rectangle. Unlike DrawText, TextOut does not take -1 as a request to
    // measure the string.
    EXPECT_FALSE(ExtTextOut(canvas.dc, 0, 0, ETO_CLIPPED, nullptr, "M", 1, nullptr));
    EXPECT_FALSE(TextOut(canvas.dc, 0, 0, "M", -1));
    EXPECT_FALSE(TextOut(nullptr, 0, 0, "M", 1));
}

TEST_F(TextTest, DrawTextMeasuresWhatItWouldDraw) {
    Canvas canvas(1, 1);
    HFONT small = SansSerif(8, FW_NORMAL);
    SelectObject(canvas.dc, small);
    // The cell height of the 8 point font, as the metrics test has it.
    const LONG line = 13;
    struct Case {
        const char* text;
        UINT format;
        LONG width;  // of the rectangle given
        const char* widestLine;
        LONG lines;
    };
    // Spaces at the ends count, a lone & takes no width unless DT_NOPREFIX is given, and \r\n is
    // one break. A wrapped line loses the space it breaks at. A word wider than the rectangle
    // stays whole and widens it, and an empty text still takes one line.
    for (Case c :
         {Case{" a tip ", DT_SINGLELINE, 0, " a tip ", 1}, Case{"&File", DT_SINGLELINE, 0, "File", 1},
          Case{"&File", DT_SINGLELINE | DT_NOPREFIX, 0, "&File", 1}, Case{"R&&D", 0, 0, "R&D", 1},
          Case{"one\ntwo lines\r\nthree", 0, 0, "two lines", 3},
          Case{"alpha beta gamma", DT_WORDBREAK, 60, "alpha beta", 2},
          Case{"unbreakable", DT_WORDBREAK, 5, "unbreakable", 1}, Case{"", 0, 0, "", 1}}) {
        // Starts with no height and, in most cases, no width: DT_CALCRECT has to set right and
        // bottom from the text, keeping the corner at 10, 20.
        RECT rect{10, 20, 10 + c.width, 20};
        EXPECT_EQ(c.lines * line, DrawText(canvas.dc, c.text, -1, &rect, c.format | DT_CALCRECT)) << c.text;
        EXPECT_EQ(10 + Extent(canvas.dc, c.widestLine).cx, rect.right) << c.text;
        EXPECT_EQ(20 + c.lines * line, rect.bottom) << c.text;
    }
    RECT rect{0, 0, 10, 10};
    EXPECT_EQ(0, DrawText(canvas.dc, "x", 1, nullptr, 0));
    EXPECT_EQ(0, DrawText(nullptr, "x", 1, &rect, 0));
    // Centred vertically in a single line: the answer runs from the top to the text's bottom.
    rect = RECT{0, 0, 50, 33};
    // The 13-pixel line in 33 pixels leaves 20, half of it above: 10 + 13 = 23.
    EXPECT_EQ(10 + line, DrawText(canvas.dc, "x", 1, &rect, DT_SINGLELINE | DT_VCENTER));
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(small);
}

}  // namespace
