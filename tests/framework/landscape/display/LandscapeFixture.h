// A small world for landscape tests: a layer bus, a root window, and a landscape whose drawing is a pattern
// that differs at every landscape pixel, counting the pixels it draws.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "framework/landscape/display/BlockLandscape.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"

namespace fixtures {

// The pixel at image row y (top first), whatever the row order in memory.
inline uint8_t PixelOf(const Bitmap& bitmap, int x, int y) {
    const int row = Bitmap::BottomUp() ? bitmap.GetHeight() - 1 - y : y;
    return bitmap.GetPixels()[row * bitmap.GetStride() + x];
}

inline std::vector<uint8_t> PixelsOf(const Bitmap& bitmap) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) pixels.push_back(PixelOf(bitmap, x, y));
    return pixels;
}

// A block landscape that draws, at every landscape pixel, a colour of its own (never 0).
class PatternLandscape : public BlockLandscape {
  public:
    PatternLandscape() : BlockLandscape(Dim(10, 10), Dim(10, 10), "Pattern") {}

    static uint8_t Colour(int x, int y) {
        return static_cast<uint8_t>(((x * 7 + y * 13) % 240 + 240) % 240 + 1);
    }

    void Draw(Bitmap& target, Point p) override {
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x) {
                BitmapReference dot(target, Box(static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1));
                dot.Fill(Colour(p.x + x, p.y + y));
            }
        drawn += static_cast<long>(target.GetWidth()) * target.GetHeight();
    }

    long drawn = 0;
};

}  // namespace fixtures
