// The map painter's pictures, as rows of letters naming their colours, and the Hex Properties dialog's,
// drawn from their shapes.
#include "tools/vxeditdata/PainterPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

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

// A 24-bit bitmap file of `width` x `height` pixels, each the colour `at` gives its column and row (row 0
// at the top).
template <class At>
std::string BitmapBytes(int width, int height, At at) {
    const int rowBytes = (3 * width + 3) & ~3;
    std::string out =
        platform::BitmapFileHeaders(width, height, 24, static_cast<uint32_t>(rowBytes * height));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Colour colour = at(x, y);
            out += static_cast<char>(colour.blue);
            out += static_cast<char>(colour.green);
            out += static_cast<char>(colour.red);
        }
        out.append(static_cast<std::size_t>(rowBytes - 3 * width), '\0');
    }
    return out;
}

}  // namespace

std::string PainterPictureBytes(int index) {
    static const Picture* const pictures[] = {&kWater, &kWoods, &kRocks, &kRoad};
    const Picture& picture = *pictures[index];
    return BitmapBytes(kPainterPictureSide, kPainterPictureSide, [&picture](int x, int y) {
        return ColourOf(picture[static_cast<std::size_t>(y)][x]);
    });
}

std::string HexPictureBytes() {
    // A regular hex of circumradius 22 with its sides facing right, left and the four diagonals, green
    // within a black outline two pixels wide.
    constexpr int kWidth = 41, kHeight = 47;
    constexpr double kRadius = 22.0, kCentreX = kWidth / 2.0, kCentreY = kHeight / 2.0;
    const double apothem = kRadius * std::numbers::sqrt3 / 2.0;
    return BitmapBytes(kWidth, kHeight, [&](int x, int y) {
        const double dx = x + 0.5 - kCentreX, dy = y + 0.5 - kCentreY;
        double inside = apothem;
        for (int side = 0; side < 6; ++side) {
            const double angle = side * std::numbers::pi / 3.0;
            inside = std::min(inside, apothem - (dx * std::cos(angle) + dy * std::sin(angle)));
        }
        return ColourOf(inside < 0.0 ? '.' : inside < 2.0 ? 'k' : 'g');
    });
}

std::string NorthArrowBytes() {
    // A shaft three pixels thick and a head five pixels long, black.
    constexpr int kWidth = 20, kHeight = 9, kMiddle = kHeight / 2, kHead = 12;
    return BitmapBytes(kWidth, kHeight, [](int x, int y) {
        const int off = std::abs(y - kMiddle);
        const bool shaft = x < kHead && off <= 1;
        const bool head = x >= kHead - 2 && off <= (kWidth - 1 - x) / 2;
        return ColourOf(shaft || head ? 'k' : '.');
    });
}

}  // namespace vxeditdata
