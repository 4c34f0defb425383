// A window of 640 x 480 covered by 200 tiles of 32 x 48, each redrawing its dirty boxes from its own art:
// the redraw of the whole window, and of one dirty tile on its own and through the window, each reported
// ("x_memcpy") as a multiple of memcpy moving the bytes the redraw draws, timed in turns with it in the same
// run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "bench/MemcpyRatio.h"
#include "framework/display/Display.h"
#include "framework/display/Tile.h"
#include "platform/core/testing.h"

namespace {

constexpr int16_t kWidth = 640;
constexpr int16_t kHeight = 480;
constexpr int16_t kTileWidth = 32;
constexpr int16_t kTileHeight = 48;

struct Window : Display {
    Window() : Display(Dim(kWidth, kHeight), "Window") {}
    Point GetCursorPos() override { return Point(0, 0); }
    void Paint() override {}
};

struct ArtTile : Tile {
    ArtTile(Box box, Bitmap& art) : Tile(box, "Art"), art(art) {}
    void OnAttached() override {}
    void Redraw() override {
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
                tiles.push_back(std::make_unique<ArtTile>(Box(x, y, kTileWidth, kTileHeight), art));
                tiles.back()->AttachTo(&window, LayoutMetrics());
            }
        window.Resize(window.GetSize());
    }
    platform::TestPlatform platform;
    Window window;
    Bitmap art;
    std::vector<std::unique_ptr<ArtTile>> tiles;
};

void BM_TileRedrawWholeWindow(benchmark::State& state) {
    TiledWindow tiled;
    state.counters["tiles"] = static_cast<double>(tiled.tiles.size());
    const Box whole = Box::FromDim(tiled.window.GetSize());
    bench::ReportAgainstMemcpy(state, std::size_t{kWidth} * kHeight, kWidth, [&] {
        tiled.window.InvalidateDeep(whole);
        tiled.window.Redraw();
    });
}

// One tile made dirty and redrawn: by itself, as a drawn control does when its state changes, or by the
// window's redraw, which finds it among the 200.
void BM_TileRedrawOneDirtyTile(benchmark::State& state, bool throughWindow) {
    TiledWindow tiled;
    ArtTile& dirty = *tiled.tiles[tiled.tiles.size() / 2];
    Display& redrawn = throughWindow ? static_cast<Display&>(tiled.window) : dirty;
    const Box whole = Box::FromDim(dirty.GetSize());
    bench::ReportAgainstMemcpy(state, std::size_t{kTileWidth} * kTileHeight, kTileWidth, [&] {
        dirty.Invalidate(whole);
        redrawn.Redraw();
    });
}

}  // namespace

BENCHMARK(BM_TileRedrawWholeWindow);
BENCHMARK_CAPTURE(BM_TileRedrawOneDirtyTile, ByItself, false);
BENCHMARK_CAPTURE(BM_TileRedrawOneDirtyTile, ThroughWindow, true);
