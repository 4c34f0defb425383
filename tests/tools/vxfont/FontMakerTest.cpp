// The bitmap-font maker: the font list and its errors, glyphs rendered from a DejaVu face with their hot
// spots on the baseline, and every glyph of the game's fonts with its parts apart, as in the face's outline.
#include <ft2build.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "tests/fixtures/CaseNames.h"
#include "tools/common/WholeFile.h"
#include "tools/vxfont/FontMaker.h"
#include FT_FREETYPE_H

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
    ASSERT_EQ(manifest.groups[0].items.size(), 223u);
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
        // The no-break space draws nothing; so do the codes the page leaves empty, 3 pixels wide.
        const int code = static_cast<int>(k) + 33;
        const bool sign =
            code != 127 && code != 0xA0 && platform::PageCharacter(static_cast<uint8_t>(code)) != 0;
        EXPECT_EQ(solid, sign) << "code " << items[k].name;
        if (!sign && code != 0xA0) EXPECT_EQ(pictures[0][k].width, 3) << "code " << items[k].name;
    }
    // Wider letters are wider.
    EXPECT_GT(pictures[0][glyph('W')].width, pictures[0][glyph('i')].width);
}

// The pieces of a picture `width` x `rows` whose pixels `drawn` tells: drawn pixels side by side or corner to
// corner make one piece.
int Pieces(int width, int rows, const std::function<bool(int, int)>& drawn) {
    std::vector<bool> seen(static_cast<size_t>(width * rows), false);
    int pieces = 0;
    for (int y0 = 0; y0 < rows; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            if (seen[static_cast<size_t>(y0 * width + x0)] || !drawn(x0, y0)) continue;
            ++pieces;
            std::vector<std::pair<int, int>> open{{x0, y0}};
            seen[static_cast<size_t>(y0 * width + x0)] = true;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= rows) continue;
                        const size_t at = static_cast<size_t>(ny * width + nx);
                        if (seen[at] || !drawn(nx, ny)) continue;
                        seen[at] = true;
                        open.emplace_back(nx, ny);
                    }
            }
        }
    return pieces;
}

// The parts of the character in the face's outline drawn large: the pieces of its pixels of half coverage.
int OutlineParts(FT_Face face, char32_t character) {
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return -1;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    return Pieces(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                  [&](int x, int y) { return bitmap.buffer[y * bitmap.pitch + x] >= 128; });
}

// Every glyph of every font the game is given (the dialogs' with its soft edges, the titles' with their
// shadows) keeps its parts apart as the face's outline at 96 pixels has them: the dot of i and j, the parts
// of ! ? : ; % and the quotes, the accents over every accented letter of the page. A soft edge pixel that
// filled the row between the dot and the stem of i would make it read as l, all the more as text is drawn
// over itself, darkening its edges.
TEST(FontMaker, EveryGlyphOfEveryFontKeepsItsPartsApart) {
    std::string list, error;
    ASSERT_TRUE(tools::ReadWholeFile(VX_FONT_LIST, list));
    std::vector<vxfont::FontSpec> fonts;
    ASSERT_TRUE(vxfont::ReadFontList(list, fonts, error)) << error;
    ASSERT_GE(fonts.size(), 2u);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::vector<std::string> faults;
    int glyphs = 0;
    for (const vxfont::FontSpec& font : fonts) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        ASSERT_TRUE(vxfont::RenderFont(font, VX_FONT_DIR, manifest, pictures, error)) << error;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, (std::string(VX_FONT_DIR) + "/" + font.face).c_str(), 0, &face), 0);
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 96), 0);
        for (size_t g = 0; g < manifest.groups.size(); ++g)
            for (size_t k = 0; k < manifest.groups[g].items.size(); ++k) {
                const int code = std::stoi(manifest.groups[g].items[k].name);
                const char32_t character = platform::PageCharacter(static_cast<uint8_t>(code));
                if (character == 0 || code == 127) continue;
                const vximageset::Picture& picture = pictures[g][k];
                const int made = Pieces(picture.width, picture.height, [&](int x, int y) {
                    return picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + 3)] != 0;
                });
                const int outline = OutlineParts(face, character);
                ++glyphs;
                if (made != outline)
                    faults.push_back(font.name + " code " + std::to_string(code) + ": " +
                                     std::to_string(made) + " pieces, the outline " +
                                     std::to_string(outline));
            }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    EXPECT_GT(glyphs, 400);
    EXPECT_THAT(faults, ::testing::IsEmpty());
}

// Each font holds every printable sign of the dialogs' page: the dialogs' font each from code 33 (it draws
// a space as a gap of its own), a font drawn through its letters, digits and signs the space too. The
// titles' font held letters and digits alone, so a title lost its spaces.
TEST(FontMaker, EveryFontHoldsThePagesPrintableSigns) {
    std::string list, error;
    ASSERT_TRUE(tools::ReadWholeFile(VX_FONT_LIST, list));
    std::vector<vxfont::FontSpec> fonts;
    ASSERT_TRUE(vxfont::ReadFontList(list, fonts, error)) << error;
    for (const vxfont::FontSpec& font : fonts) {
        vximageset::Manifest manifest;
        std::vector<std::vector<vximageset::Picture>> pictures;
        ASSERT_TRUE(vxfont::RenderFont(font, VX_FONT_DIR, manifest, pictures, error)) << error;
        const bool dialogs = std::ranges::count(font.groups, "Alphanumeric") > 0;
        for (int code = dialogs ? 33 : 32; code <= 255; ++code) {
            if (code == 127 || platform::PageCharacter(static_cast<uint8_t>(code)) == 0) continue;
            int width = 0;
            for (size_t g = 0; g < manifest.groups.size(); ++g)
                for (size_t k = 0; k < manifest.groups[g].items.size(); ++k)
                    if (manifest.groups[g].items[k].name == std::to_string(code))
                        width = pictures[g][k].width;
            EXPECT_GT(width, 0) << font.name << " lacks code " << code;
            if (code == 32) EXPECT_GE(width, font.size / 4) << font.name << "'s space";
        }
    }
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
