// The map painter's pictures, as rows of letters naming their colours.
#include "tools/vxeditdata/PainterPictures.h"

#include <array>
#include <cstdint>

#include "platform/core/bitmapfile.h"

namespace vxeditdata {

namespace {

using Picture = std::array<const char*, kPainterPictureSide>;

constexpr Picture kWater = {
    "....................", ".........kk.........", ".......kkbbkk.......", ".....kkbbbbbbkk.....",
    "...kkbbbbbbbbbbkk...", ".kkbbbbbbbbbbbbbbkk.", ".kbbbbbbbbbbbbbbbbk.", ".kbbccbbbbbbccbbbbk.",
    ".kbcbbcbbbbcbbcbbbk.", ".kbbbbbccbbbbbbccbk.", ".kbbbbcbbcbbbbcbbck.", ".kbbbbbbbbbbbbbbbbk.",
    ".kbbccbbbbbbccbbbbk.", ".kbcbbcbbbbcbbcbbbk.", ".kkbbbbbbbbbbbbbbkk.", "...kkbbbbbbbbbbkk...",
    ".....kkbbbbbbkk.....", ".......kkbbkk.......", ".........kk.........", "....................",
};
constexpr Picture kWoods = {
    "....................", "........kkkk........", "......kkGGGgkk......", ".....kGGGGgggk......",
    "....kGGGgggggk......", "..kkkGGggggggkkkk...", ".kGGGkggggggkGGGgk..", ".kGGGGkgggggkGGggk..",
    "kGGGgggkkkkkGGggggk.", "kGGggggggk.kGgggggk.", "kGgggggggk.kggggggk.", ".kggggggk...kggggk..",
    "..kkkkkk.....kkkk...", "....kYk.......kYk...", "....kYk..kkk..kYk...", "....kYk.kGGgk.kYk...",
    "....kYk.kGggk.kYk...", "..kkkYkkkkYkkkkYkk..", "..kYYYYYYYYYYYYYYk..", "..kkkkkkkkkkkkkkkk..",
};
constexpr Picture kRocks = {
    "....................", "....................", "......kkkk..........", ".....kwwddk.........",
    "....kwwdddk.........", "...kwwddddkkkk......", "...kwdddddkwwdkk....", "..kwwddddkwwdddk....",
    "..kwdddddkwdddddk...", "..kwddddkwwddddddk..", ".kwdddddkwdddddddk..", ".kwddddkkkkkkkkdddk.",
    ".kwdddkwwwddk..kddk.", "kwddddkwwdddk...kdk.", "kwdddkwddddddk..kdk.", "kdddkwdddddddk.kkddk",
    "kdddkwddddddddkkdddk", "kkkkkkkkkkkkkkkkkkkk", "....................", "....................",
};
constexpr Picture kRoad = {
    "ggggggggkykggggggggg", "ggggggggkyykgggggggg", "ggggggggkyykgggggggg", "gggggggkywwykggggggg",
    "gggggggkywwykggggggg", "ggggggkyywwyykgggggg", "ggggggkyyyyyykgggggg", "gggggkyyyyyyyykggggg",
    "gggggkyyyyyyyykggggg", "ggggkyyyywwyyyykgggg", "ggggkyyyywwyyyykgggg", "ggggkyyyywwyyyykgggg",
    "gggkyyyyyyyyyyyykggg", "gggkyyyyyyyyyyyykggg", "ggkyyyyyyyyyyyyyykgg", "ggkyyyyyywwyyyyyykgg",
    "gkyyyyyyywwyyyyyyykg", "gkyyyyyyywwyyyyyyykg", "kyyyyyyyyyyyyyyyyyyk", "kyyyyyyyyyyyyyyyyyyk",
};

struct Colour {
    uint8_t red, green, blue;
};

// The colour a letter names: black, white, blue, cyan, the greens, olive, yellow and the greys; the
// buttons' face for any other.
Colour ColourOf(char letter) {
    switch (letter) {
        case 'k':
            return {0, 0, 0};
        case 'w':
            return {255, 255, 255};
        case 'b':
            return {0, 0, 255};
        case 'c':
            return {0, 255, 255};
        case 'g':
            return {0, 128, 0};
        case 'G':
            return {0, 255, 0};
        case 'Y':
            return {128, 128, 0};
        case 'y':
            return {255, 255, 0};
        case 'd':
            return {128, 128, 128};
        default:
            return {192, 192, 192};
    }
}

}  // namespace

std::string PainterPictureBytes(int index) {
    static const Picture* const pictures[] = {&kWater, &kWoods, &kRocks, &kRoad};
    const Picture& picture = *pictures[index];
    // Rows of 60 bytes need no padding.
    constexpr uint32_t kRowBytes = 3 * kPainterPictureSide;
    std::string out = platform::BitmapFileHeaders(kPainterPictureSide, kPainterPictureSide, 24,
                                                  kRowBytes * kPainterPictureSide);
    for (int y = kPainterPictureSide - 1; y >= 0; --y)
        for (int x = 0; x < kPainterPictureSide; ++x) {
            Colour colour = ColourOf(picture[static_cast<std::size_t>(y)][x]);
            out += static_cast<char>(colour.blue);
            out += static_cast<char>(colour.green);
            out += static_cast<char>(colour.red);
        }
    return out;
}

}  // namespace vxeditdata
