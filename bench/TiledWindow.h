// A window of 640 x 480 covered by 200 tiles of 32 x 48, each redrawing its dirty boxes from its own art,
// for the benchmarks of the display tree.
#pragma once

#include <memory>
#include <vector>

#include "framework/display/Display.h"
#include "framework/display/Tile.h"
#include "platform/core/testing.h"

namespace bench {

// The tile sizes divide the window exactly, 640 / 32 = 20 columns by 480 / 48 = 10 rows, so no
// tile hangs over an edge.
constexpr int16_t kWidth = 640;
constexpr int16_t kHeight = 480;
constexpr int16_t kTileWidth = 32;
constexpr int16_t kTileHeight = 48;

struct Window : Display {
    Window() : Display(Dim(kWidth, kHeight), "Window") {}
    Point GetCursorPos() override { return Point(0, 0); }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
};

struct ArtTile : Tile {
    ArtTile(Box box, Bitmap& art) : Tile(box, "Art"), art(art) {}
    void OnAttached() override {}
    void Redraw() override {
        // The art is as large as a tile, so one box names both the place drawn to and the part of
        // the art it comes from.
        for (const Box& box : DirtyBoxes()) DrawPart(box.Origin(), art, box, 1);
        Tile::Redraw();
    }
    Bitmap& art;
};

struct TiledWindow {
    TiledWindow() : art(Dim(kTileWidth, kTileHeight), kPixelsOpaque) {
        art.Fill(17);
        for (int16_t y = 0; y < kHeight; y = static_cast<int16_t>(y + kTileHeight))
            for (int16_t x = 0; x < kWidth; x = static_cast<int16_t>(x + kTileWidth)) {
                // The window is attached to the tile itself, which stays put when the vector grows
                // and moves its pointers.
                tiles.push_back(std::make_unique<ArtTile>(Box(x, y, kTileWidth, kTileHeight), art));
                tiles.back()->AttachTo(&window, LayoutMetrics());
            }
        window.Resize(window.GetSize());
    }
    // Members are destroyed in reverse order: the tiles go first, while the art they refer to and
    // their window still exist, and the platform goes last.
    platform::TestPlatform platform;
    Window window;
    Bitmap art;
    std::vector<std::unique_ptr<ArtTile>> tiles;
};

}  // namespace bench
