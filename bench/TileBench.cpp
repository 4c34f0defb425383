// A window of 640 x 480 covered by 200 tiles of 32 x 48, each redrawing its dirty boxes from its own art:
// the redraw of the whole window, and of one dirty tile on its own and through the window, each reported
// ("x_memcpy") as a multiple of memcpy moving the bytes the redraw draws, timed in turns with it in the same
// run.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/MemcpyRatio.h"
#include "bench/TiledWindow.h"

namespace {

using bench::ArtTile;
using bench::kHeight;
using bench::kTileHeight;
using bench::kTileWidth;
using bench::kWidth;
using bench::TiledWindow;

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
