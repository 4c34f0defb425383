// Glyph containers for the font and control tests: small fonts whose every glyph has a size and a colour
// of its own, so that a test finds where each one was drawn.
#pragma once

#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "tests/framework/display/ImageFiles.h"

namespace fixtures {

// A glyph `width` wide of `colour`, `above` rows above the baseline and `below` rows from it down, its hot
// spot on the baseline at its left edge.
inline ItemSketch Glyph(const std::string& name, int width, int above, int below, uint8_t colour,
                        int type = 2) {
    return {name,
            width,
            above + below,
            0,
            above,
            type,
            std::vector<std::vector<uint8_t>>(static_cast<size_t>(above + below),
                                              std::vector<uint8_t>(static_cast<size_t>(width), colour))};
}

// "Alpha": codes 65 to 122, item k 1 + k % 5 wide in colour k + 1, 4 rows above the baseline; "j" reaches
// 3 rows below it; "B" is a shadow glyph. "Numeric": 2 wide in colour 100 + digit.
inline std::vector<GroupSketch> PlainFont() {
    GroupSketch alpha{"Alpha", {}}, numeric{"Numeric", {}};
    for (int k = 0; k < 58; ++k)
        alpha.items.push_back(Glyph(std::string(1, static_cast<char>(65 + k)), 1 + k % 5, 4, k == 41 ? 3 : 0,
                                    static_cast<uint8_t>(k + 1)));
    alpha.items[1].type = 3;
    alpha.items[1].rows = {{255, 255}, {255, 255}, {255, 255}, {255, 255}};
    for (int d = 0; d < 10; ++d)
        numeric.items.push_back(
            Glyph(std::string(1, static_cast<char>('0' + d)), 2, 4, 0, static_cast<uint8_t>(100 + d)));
    return {alpha, numeric};
}

// PlainFont with "Signs": codes 32 to 255, code c 2 + c % 3 wide in colour 150 + c % 100, 4 rows above the
// baseline.
inline std::vector<GroupSketch> SignedFont() {
    std::vector<GroupSketch> groups = PlainFont();
    GroupSketch signs{"Signs", {}};
    for (int c = 32; c <= 255; ++c)
        signs.items.push_back(Glyph(std::to_string(c), 2 + c % 3, 4, 0, static_cast<uint8_t>(150 + c % 100)));
    groups.push_back(signs);
    return groups;
}

// "Alphanumeric": codes 33 to `last`, each 4 wide in the colour of its code, 4 rows above the baseline; "j"
// reaches 3 rows below it.
inline std::vector<GroupSketch> DialogGlyphs(int last = 126) {
    GroupSketch glyphs{"Alphanumeric", {}};
    for (int c = 33; c <= last; ++c)
        glyphs.items.push_back(
            Glyph(std::string(1, static_cast<char>(c)), 4, 4, c == 'j' ? 3 : 0, static_cast<uint8_t>(c)));
    return {glyphs};
}

// Art of one colour per item: the push button 10 x 6, the boxes 6 x 6 with a pressed box 6 x 8 and a
// 4 x 4 check mark.
inline std::vector<GroupSketch> DialogButtonArt() {
    auto item = [](const std::string& name, int width, int height, uint8_t colour) {
        return Glyph(name, width, 0, height, colour);
    };
    return {{"Pushbutton", {item("Up", 10, 6, 20), item("Down", 10, 6, 21)}},
            {"CheckBox", {item("Up", 6, 6, 30), item("Down", 6, 8, 31), item("Check", 4, 4, 32)}},
            {"Radio", {item("Up", 6, 6, 40), item("Down", 6, 8, 41), item("Check", 4, 4, 42)}}};
}

// The bar's art: the group "Toolbar" of two mirror tiles 3 wide and `height` high in `colour`.
inline std::vector<GroupSketch> MirrorTiles(int height, uint8_t colour) {
    return {{"Toolbar",
             {Glyph("Mirror #1", 3, 0, height, colour, 1), Glyph("Mirror #2", 3, 0, height, colour, 1)}}};
}

// The pixel at image row y (top first), whatever the row order in memory.
inline uint8_t PixelAt(const Bitmap& bitmap, int x, int y) {
    const int row = Bitmap::BottomUp() ? bitmap.GetHeight() - 1 - y : y;
    return bitmap.GetPixels()[row * bitmap.GetStride() + x];
}

// The top-left pixel of `colour`, scanning rows from the top, or (-1, -1).
inline Point WhereColour(const Bitmap& bitmap, uint8_t colour) {
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            if (PixelAt(bitmap, x, y) == colour)
                return Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
    return Point(-1, -1);
}

}  // namespace fixtures
