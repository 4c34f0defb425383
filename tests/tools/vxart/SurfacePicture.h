// An 8-bit surface as the 0x00RRGGBB values of a golden picture, row 0 first, through a palette's colours.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/display/Bitmap.h"
#include "platform/core/win32.h"

namespace fixtures {

inline std::vector<uint32_t> SurfaceColours(const Bitmap& surface, const RGBQUAD* colours) {
    std::vector<uint32_t> rgb;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        const int row = Bitmap::BottomUp() ? surface.GetHeight() - 1 - y : y;
        for (int x = 0; x < surface.GetWidth(); ++x) {
            const RGBQUAD& c = colours[surface.GetPixels()[row * surface.GetStride() + x]];
            rgb.push_back(static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbGreen) << 8 |
                          c.rgbBlue);
        }
    }
    return rgb;
}

}  // namespace fixtures
