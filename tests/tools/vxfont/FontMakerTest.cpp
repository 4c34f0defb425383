// The bitmap-font maker: the font list and its errors, and glyphs rendered from a DejaVu face with their
// hot spots on the baseline, read back through the fonts the game draws with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fixtures/CaseNames.h"
#include "tools/vxfont/FontMaker.h"

namespace {

using ::testing::HasSubstr;

const std::string kBlock =
    "font MS Sans Serif 2  # the dialogs'\n"
    "file sans2.vxs\nface DejaVuSans.ttf\nsize 11\ngroups Alphanumeric\ncolour 0 0 0\nstyle edged\nend\n";

TEST(FontList, ReadsEachBlock) {
    std::vector<vxfont::FontSpec> fonts;
    std::string error;
    ASSERT_TRUE(vxfont::ReadFontList(kBlock + "\nfont Chiseled Text\nfile c.vxs\nface F.ttf\nsize 18\n"
                                              "groups Alpha Numeric\ncolour 1 2 3\nstyle chiseled\nend\n",
                                     fonts, error))
        << error;
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, "MS Sans Serif 2");
    EXPECT_EQ(fonts[0].size, 11);
    EXPECT_THAT(fonts[1].groups, ::testing::ElementsAre("Alpha", "Numeric"));
    EXPECT_EQ(fonts[1].colour.blue, 3);
    EXPECT_EQ(fonts[1].style, "chiseled");
}

struct BadList {
    std::string what;
    std::string text;
    std::string error;
};

class BadFontListTest : public ::testing::TestWithParam<BadList> {};

TEST_P(BadFontListTest, IsRefusedWithItsLine) {
    std::vector<vxfont::FontSpec> fonts;
    std::string error;
    EXPECT_FALSE(vxfont::ReadFontList(GetParam().text, fonts, error));
    EXPECT_THAT(error, HasSubstr(GetParam().error));
}

std::string Replace(const std::string& from, const std::string& to) {
    std::string text = kBlock;
    text.replace(text.find(from), from.size(), to);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadFontListTest,
    ::testing::Values(BadList{"no end", Replace("end\n", ""), "has no end"},
                      BadList{"a line outside a block", "size 11\n", "line 1: size outside"},
                      BadList{"a file outside the folder", Replace("sans2.vxs", "../x.vxs"), "line 2"},
                      BadList{"a file name too long for the index", Replace("sans2.vxs", "sansserif2.vxs"),
                              "line 2"},
                      BadList{"a size too small", Replace("size 11", "size 2"), "line 4"},
                      BadList{"an unknown group", Replace("Alphanumeric", "Greek"), "line 5"},
                      BadList{"a colour above 255", Replace("0 0 0", "0 0 256"), "line 6"},
                      BadList{"an unknown style", Replace("edged", "bold"), "line 7"},
                      BadList{"a missing face", Replace("face DejaVuSans.ttf\n", ""), "lacks"},
                      BadList{"an unknown line", Replace("size 11", "weight 700"), "unknown: weight"}),
    fixtures::NameFromWhat());

TEST(FontMaker, RendersEveryCodeWithItsHotSpotOnTheBaseline) {
    std::vector<vxfont::FontSpec> fonts;
    std::string error;
    ASSERT_TRUE(vxfont::ReadFontList(kBlock, fonts, error)) << error;
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    ASSERT_TRUE(vxfont::RenderFont(fonts[0], VX_FONT_DIR, manifest, pictures, error)) << error;
    EXPECT_EQ(manifest.container, "MS Sans Serif 2");
    ASSERT_EQ(manifest.groups.size(), 1u);
    ASSERT_EQ(manifest.groups[0].items.size(), 94u);
    const auto& items = manifest.groups[0].items;
    auto glyph = [&](char c) { return static_cast<size_t>(c - 33); };
    EXPECT_EQ(items[glyph('M')].name, "77");
    // Capitals stand on the baseline; "j" and "g" reach below it; "-" floats above it.
    const vximageset::Picture& m = pictures[0][glyph('M')];
    EXPECT_EQ(items[glyph('M')].hotY, m.height);
    EXPECT_GE(m.height, 7);
    EXPECT_LE(m.height, 10);
    for (char c : {'j', 'g'}) EXPECT_GT(pictures[0][glyph(c)].height, items[glyph(c)].hotY) << c;
    EXPECT_GT(items[glyph('-')].hotY, pictures[0][glyph('-')].height);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k].type, 3);
        EXPECT_EQ(items[k].hotX, 0);
        const auto& rgba = pictures[0][k].rgba;
        bool solid = false;
        for (size_t at = 3; at < rgba.size(); at += 4) solid = solid || rgba[at] == 255;
        EXPECT_TRUE(solid) << "code " << items[k].name << " has no solid pixel";
    }
    // Wider letters are wider.
    EXPECT_GT(pictures[0][glyph('W')].width, pictures[0][glyph('i')].width);
}

TEST(FontMaker, RefusesAFaceItCannotRender) {
    vxfont::FontSpec font{"Nothing", "n.vxs", "absent.ttf", 11, {"Alpha"}, {}, "edged"};
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    std::string error;
    EXPECT_FALSE(vxfont::RenderFont(font, VX_FONT_DIR, manifest, pictures, error));
    EXPECT_THAT(error, HasSubstr("absent.ttf"));
}

}  // namespace
