// A drawn bitmap as the player sees it: each palette index turned into its colour from the palette file the
// build made, for golden pictures.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"

namespace fixtures {

// The palette's colours as 0x00RRGGBB, from the file the build made.
inline std::vector<uint32_t> PaletteColours() {
    std::ifstream file(std::string(VX_GAME_DATA) + "/palette.pal", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> colours(256, 0);
    for (size_t k = 0; k < 256 && 15 + 4 * k + 3 < bytes.size(); ++k) {
        const auto at = [&](size_t n) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[15 + 4 * k + n]));
        };
        colours[k] = at(2) << 16 | at(1) << 8 | at(0);
    }
    return colours;
}

// Row 0 first, whatever the row order in memory.
inline std::vector<uint32_t> Rgb(const Bitmap& image) {
    const std::vector<uint32_t> colours = PaletteColours();
    std::vector<uint32_t> rgb;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const int row = Bitmap::BottomUp() ? image.GetHeight() - 1 - y : y;
        for (int x = 0; x < image.GetWidth(); ++x)
            rgb.push_back(colours[image.GetPixels()[row * image.GetStride() + x]]);
    }
    return rgb;
}

}  // namespace fixtures
