// The palette maker: the palette text with its entries and ramps, refused texts, and the game's palette,
// whose file gives the same tables as a palette that computes them from the same colours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/display/WindowsPalette.h"
#include "platform/display/window.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"
#include "tools/common/WholeFile.h"
#include "tools/vxpalette/PaletteText.h"

namespace {

using ::testing::HasSubstr;

// Every index once: 0 to 9 and 246 to 255 grey, the rest one ramp.
std::string TextWithMiddle(const std::string& middle) {
    return "ramp 0 9  1 1 1  9 9 9\n" + middle + "\nramp 246 255  2 2 2  9 9 9  # the top\n";
}

TEST(PaletteTextTest, RampsRunEvenlyFromOneColourToTheOther) {
    vxpalette::Colours colours{};
    std::string error;
    ASSERT_TRUE(vxpalette::ReadPaletteText(TextWithMiddle("colour 10  7 8 9\nramp 11 245  0 0 0  234 117 0"),
                                           colours, error))
        << error;
    EXPECT_EQ(colours[10].rgbRed, 7);
    EXPECT_EQ(colours[10].rgbBlue, 9);
    EXPECT_EQ(colours[11].rgbRed, 0);
    EXPECT_EQ(colours[12].rgbRed, 1);
    EXPECT_EQ(colours[12].rgbGreen, 1);  // 0.5 rounds up
    EXPECT_EQ(colours[245].rgbRed, 234);
    EXPECT_EQ(colours[245].rgbGreen, 117);
    EXPECT_EQ(colours[0].rgbRed, 1);
    EXPECT_EQ(colours[255].rgbRed, 9);
}

struct BadText {
    std::string what;
    std::string text;
    std::string error;
};

class BadPaletteTextTest : public ::testing::TestWithParam<BadText> {};

TEST_P(BadPaletteTextTest, IsRefusedWithItsLine) {
    vxpalette::Colours colours{};
    std::string error;
    EXPECT_FALSE(vxpalette::ReadPaletteText(GetParam().text, colours, error));
    EXPECT_THAT(error, HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadPaletteTextTest,
    ::testing::Values(
        BadText{"unknown word", TextWithMiddle("shade 10 0 0 0"), "line 2: unknown: shade"},
        BadText{"component above 255", TextWithMiddle("colour 10 256 0 0\nramp 11 245 0 0 0 1 1 1"),
                "line 2"},
        BadText{"index above 255", "colour 256 0 0 0", "line 1"},
        BadText{"missing blue", TextWithMiddle("colour 10 1 2"), "line 2"},
        BadText{"extra word", TextWithMiddle("colour 10 1 2 3 4\nramp 11 245 0 0 0 1 1 1"), "line 2"},
        BadText{"ramp backwards", TextWithMiddle("ramp 245 10 0 0 0 1 1 1"), "greater last"},
        BadText{"index twice", TextWithMiddle("ramp 10 245 0 0 0 1 1 1\ncolour 9 0 0 0"),
                "line 3: index 9 was given on line 1"},
        BadText{"index missing", TextWithMiddle("ramp 10 244 0 0 0 1 1 1"), "index 245 has no colour"}),
    fixtures::NameFromWhat());

// The game's palette, made by the build from the text under version control.
class GamePaletteTest : public ::testing::Test {
  protected:
    GamePaletteTest() {
        std::string text, error;
        EXPECT_TRUE(tools::ReadWholeFile(VX_PALETTE_TEXT, text));
        EXPECT_TRUE(vxpalette::ReadPaletteText(text, colours, error)) << error;
    }
    const std::string folder = fixtures::TestFolder("vx-vxpalette");
    fixtures::AppFixture fixture{folder};
    vxpalette::Colours colours{};
};

TEST_F(GamePaletteTest, HoldsTheSystemColoursInTheirPlaces) {
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(GetDC(nullptr), 0, 256, system);
    for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
        EXPECT_EQ(colours[i].rgbRed, system[i].peRed) << i;
        EXPECT_EQ(colours[i].rgbGreen, system[i].peGreen) << i;
        EXPECT_EQ(colours[i].rgbBlue, system[i].peBlue) << i;
    }
}

// The maker's tables are those the game would compute itself from a bitmap of the same colours.
TEST_F(GamePaletteTest, ItsFileHoldsTheTablesTheGameComputesFromItsColours) {
    const std::string file = vxpalette::MakePaletteFile(colours);
    ASSERT_EQ(file.size(), 2319u);
    std::string bitmap = "BM" + std::string(52, '\0') + file.substr(15, 1024);
    ASSERT_TRUE(tools::WriteWholeFile(folder + "made.pal", file));
    ASSERT_TRUE(tools::WriteWholeFile(folder + "colours.bmp", bitmap));
    WindowsPalette made("made.pal");
    WindowsPalette computed("colours.bmp");
    const RemapTable* (LogicalPalette::*tables[])()
        const = {&LogicalPalette::RemapTable1, &LogicalPalette::RemapTable2, &LogicalPalette::RemapTable3,
                 &LogicalPalette::RemapTable4, &LogicalPalette::RemapTable5};
    for (auto table : tables) {
        ASSERT_NE((made.*table)(), nullptr);
        ASSERT_NE((computed.*table)(), nullptr);
        EXPECT_EQ(*(made.*table)(), *(computed.*table)());
    }
    // Darkening never lightens: the shadow of white is a grey.
    EXPECT_LT(made.ColourTable()[(*made.RemapTable1())[255]].rgbRed, 200);
}

}  // namespace
