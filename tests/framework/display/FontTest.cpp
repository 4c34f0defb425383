// Bitmap fonts: glyph lookup, pen moves, ascent and descent, measuring, shadow glyphs drawn over
// themselves, and the dialog font's mnemonic underline and word wrap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/display/DialogFont.h"
#include "framework/display/Font.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

class FontTest : public ::testing::Test {
  protected:
    FontTest() {
        std::ofstream(folder + "plain.vxs", std::ios::binary)
            << fixtures::Container(fixtures::PlainFont()).file;
        std::ofstream(folder + "dialog.vxs", std::ios::binary)
            << fixtures::Container(fixtures::DialogGlyphs(255)).file;
        std::ofstream(folder + "signed.vxs", std::ios::binary)
            << fixtures::Container(fixtures::SignedFont()).file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary) << fixtures::IndexFile(
            {{"plain.vxs", "Plain"}, {"dialog.vxs", "Dialog"}, {"signed.vxs", "Signed"}});
        fixture.app.SetPalette(&palette);
        target.Fill(0);
    }
    ~FontTest() override { fixture.app.SetPalette(nullptr); }

    uint8_t At(int x, int y) const { return fixtures::PixelAt(target, x, y); }
    Point Where(uint8_t colour) const { return fixtures::WhereColour(target, colour); }
    // The pixels of row y from x, `count` of them.
    std::vector<uint8_t> Row(int x, int y, int count) const {
        std::vector<uint8_t> row;
        for (int k = 0; k < count; ++k) row.push_back(At(x + k, y));
        return row;
    }

    const std::string folder = fixtures::TestFolder("vx-font");
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    Bitmap target{Dim(64, 40), kPixelsOpaque};
};

TEST_F(FontTest, AscentAndDescentComeFromMAndJ) {
    Font plain("Plain");
    AllCapsFont caps("Plain");
    EXPECT_EQ(plain.Ascent(), 4);
    EXPECT_EQ(plain.Descent(), 3);
    EXPECT_EQ(caps.Ascent(), 4);
    EXPECT_EQ(caps.Descent(), 0);
    EXPECT_EQ(plain.MeasureText("x").height, 7);
    EXPECT_EQ(plain.MeasureText("").height, 7);
    EXPECT_EQ(caps.MeasureText("jj").height, 4);
}

// "a" is item 32 (3 wide) when drawn by a plain font, item 0 (1 wide) when measured or drawn in capitals.
TEST_F(FontTest, LettersDigitsAndGapsMoveThePen) {
    Font plain("Plain");
    AllCapsFont caps("Plain");
    Point pen(2, 10);
    plain.DrawChar(&target, &pen, 'a', 1);
    EXPECT_EQ(pen, Point(5, 10));
    EXPECT_EQ(Where(33), Point(2, 6));
    plain.DrawChar(&target, &pen, ' ', 1);
    plain.DrawChar(&target, &pen, '7', 1);
    EXPECT_EQ(pen, Point(10, 10));
    EXPECT_EQ(Where(107), Point(8, 6));
    caps.DrawChar(&target, &pen, 'a', 1);
    EXPECT_EQ(pen, Point(11, 10));
    EXPECT_EQ(Where(1), Point(10, 6));
    plain.DrawChar(&target, &pen, '\xE9', 1);  // no glyph above 127
    EXPECT_EQ(pen, Point(14, 10));

    EXPECT_EQ(plain.TextWidth("a"), 1);
    EXPECT_EQ(plain.TextWidth("A b-9"), 1 + 3 + 2 + 3 + 2);
    EXPECT_EQ(caps.TextWidth("a"), 1);
    plain.DrawText(&target, Point(20, 30), "Ca 1", 1);
    EXPECT_EQ(Where(3), Point(20, 26));
    EXPECT_EQ(Where(33), Point(2, 6));
    EXPECT_EQ(At(23, 26), 33);
    EXPECT_EQ(Where(101), Point(29, 26));
}

// With "Signs" every other character of the page has its glyph, the space too; in capitals an accented
// letter of the page is its capital, so that a title in capitals keeps its spaces.
TEST_F(FontTest, SignsAndTheSpaceHaveTheirGlyphsInSigns) {
    Font plain("Signed");
    AllCapsFont caps("Signed");
    Point pen(2, 10);
    plain.DrawChar(&target, &pen, ' ', 1);
    EXPECT_EQ(pen, Point(2 + 4, 10));
    plain.DrawChar(&target, &pen, '-', 1);
    EXPECT_EQ(Where(150 + '-' % 100), Point(6, 6));
    caps.DrawText(&target, Point(2, 20), "\xE9\xFF", 1);
    EXPECT_EQ(Where(150 + 0xC9 % 100), Point(2, 16));
    EXPECT_EQ(Where(150 + 0x9F % 100), Point(2 + 2 + 0xC9 % 3, 16));
    EXPECT_EQ(Where(150 + 0xE9 % 100), Point(-1, -1));
    EXPECT_EQ(plain.TextWidth("A -\xE9"), 1 + 4 + 2 + 2);
    EXPECT_EQ(caps.TextWidth("\x9C"), 2 + 0x8C % 3);
    EXPECT_EQ(plain.TextWidth("\t"), 3) << "a code below the space has no glyph";
}

// Three passes of a shadow glyph darken the destination three times through table 1.
TEST_F(FontTest, AShadowGlyphDrawnThreeTimesDarkensThreeTimes) {
    Font plain("Plain");
    target.Fill(50);
    plain.DrawText(&target, Point(0, 4), "B", 3);
    EXPECT_THAT(Row(0, 0, 3), ::testing::ElementsAre(53, 53, 50));
}

TEST_F(FontTest, TheDialogFontUnderlinesTheMnemonicInTheColourOfItsPasses) {
    DialogFont font("Dialog");
    EXPECT_EQ(font.Ascent(), 4);
    EXPECT_EQ(font.Descent(), 3);
    EXPECT_EQ(font.MeasureText("&Help").width, 16);
    EXPECT_EQ(font.MeasureText("a b\xE9").width, 4 + 3 + 4 + 4) << "a glyph above 127 is measured as drawn";

    font.DrawText(&target, Point(2, 10), "&Help", 3);
    EXPECT_EQ(Where('H'), Point(2, 6));
    EXPECT_EQ(Where('p'), Point(14, 6));
    // From one past the glyph's left edge to its right edge, two rows below the baseline.
    EXPECT_THAT(Row(2, 12, 7), ::testing::ElementsAre(0, 10, 10, 10, 10, 0, 0));
    font.DrawText(&target, Point(2, 30), "He&lp", 1);
    EXPECT_THAT(Row(10, 32, 6), ::testing::ElementsAre(0, 150, 150, 150, 150, 0));
    font.DrawText(&target, Point(30, 20), "Help", 3);
    EXPECT_THAT(Row(30, 22, 16), ::testing::Each(0));
}

// A container without "Alphanumeric" gives no glyphs, whatever group it holds instead.
TEST_F(FontTest, TheDialogFontOverAContainerWithoutItsGroupDrawsOnlyGaps) {
    DialogFont font("Plain");
    EXPECT_EQ(font.Ascent(), 0);
    EXPECT_EQ(font.Descent(), 0);
    EXPECT_EQ(font.MeasureText("ab").width, 6);
    font.DrawText(&target, Point(2, 10), "AB", 3);
    EXPECT_THAT(Row(0, 6, 20), ::testing::Each(0));
}

struct WrapCase {
    std::string what;
    Box box;
    std::string text;
    std::vector<std::pair<char, Point>> drawn;  // the top left of each glyph drawn
    std::vector<char> notDrawn;
    int16_t answer;
};

class DialogFontWrapTest : public FontTest, public ::testing::WithParamInterface<WrapCase> {};

// Glyphs are 4 wide and lines 9 apart (ascent 4, descent 3, gap 2); the first baseline is the box's top.
TEST_P(DialogFontWrapTest, WordsWrapAtTheRightEdgeAndStopBelowTheBox) {
    DialogFont font("Dialog");
    EXPECT_EQ(font.DrawTextInBox(&target, GetParam().box, GetParam().text, 1), GetParam().answer);
    for (const auto& [glyph, at] : GetParam().drawn)
        EXPECT_EQ(Where(static_cast<uint8_t>(glyph)), at) << glyph;
    for (char glyph : GetParam().notDrawn)
        EXPECT_EQ(Where(static_cast<uint8_t>(glyph)), Point(-1, -1)) << glyph;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DialogFontWrapTest,
    ::testing::Values(WrapCase{"spaces and a new line",
                               Box(0, 4, 20, 20),
                               "ab cd\nef",
                               {{'a', {0, 0}}, {'c', {11, 0}}, {'e', {0, 9}}},
                               {},
                               16},
                      WrapCase{"a first word wider than the box",
                               Box(0, 4, 6, 20),
                               "abc d",
                               {{'a', {0, 9}}, {'d', {0, 18}}},
                               {},
                               25},
                      WrapCase{"a line below the box", Box(0, 4, 6, 10), "abc d", {{'a', {0, 9}}}, {'d'}, 25},
                      WrapCase{
                          "two spaces", Box(0, 4, 40, 20), "a  b", {{'a', {0, 0}}, {'b', {10, 0}}}, {}, 7},
                      // Text in a box is no control's label: its '&' is drawn and takes its width.
                      WrapCase{"an ampersand",
                               Box(0, 4, 12, 20),
                               "a & b&c",
                               {{'a', {0, 0}}, {'&', {7, 0}}, {'b', {0, 9}}, {'c', {8, 9}}},
                               {},
                               16}),
    fixtures::NameFromWhat());

TEST_F(FontTest, WordsRunOnIntoTheNextBoxAndStopAfterTheLast) {
    DialogFont font("Dialog");
    List<Box> boxes;
    boxes.Append(Box(0, 4, 6, 10));
    boxes.Append(Box(30, 0, 20, 30));
    EXPECT_EQ(font.DrawTextInBoxes(&target, boxes, "abc d\n\n\n\ne", 1), 34);
    EXPECT_EQ(Where('a'), Point(0, 9));
    EXPECT_EQ(Where('d'), Point(30, 18));
    EXPECT_EQ(Where('e'), Point(-1, -1));
    List<Box> none;
    EXPECT_EQ(font.DrawTextInBoxes(&target, none, "e", 1), 3);
}

}  // namespace
