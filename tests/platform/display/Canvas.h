// A small 8-bit surface with a device context over it, and a way to read its pixels as text, for the
// drawing tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/display/screen.h"

namespace platform::testing {

// Pixels start at `fill`. A bottom-up canvas keeps its rows in memory last row first.
struct Canvas {
    Canvas(int width, int height, BYTE fill = 0, bool bottomUp = false)
        : pixels(static_cast<std::size_t>(width * height), fill) {
        view.width = width;
        view.height = height;
        view.stride = bottomUp ? -width : width;
        view.top = bottomUp ? pixels.data() + (height - 1) * width : pixels.data();
        view.clip = RECT{0, 0, width, height};
        dc = CreateSurfaceDC(view);
    }
    ~Canvas() { DeleteDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BYTE At(int x, int y) const { return view.top[y * view.stride + x]; }
    // One line a row, each pixel as the character `legend` gives it; '?' for a pixel it does not name.
    // By default the static colours black '.', white '#', red 'r', green 'g', yellow 'y', blue 'b'.
    std::string Picture(const std::map<BYTE, char>& legend = {
                            {0, '.'}, {255, '#'}, {249, 'r'}, {250, 'g'}, {251, 'y'}, {252, 'b'}}) const {
        std::string text;
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x) {
                auto found = legend.find(At(x, y));
                text += found != legend.end() ? found->second : '?';
            }
            text += '\n';
        }
        return text;
    }

    std::vector<BYTE> pixels;
    SurfaceView view;
    HDC dc = nullptr;
};

}  // namespace platform::testing
