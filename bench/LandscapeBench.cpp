// The battlefield drawn: a full redraw of a 640 x 480 landscape tile at each zoom over a map of 40 columns
// and 30 rows holding every feature, in the game's own art, reported ("x_memcpy") as a multiple of a memcpy
// of the tile's bytes (the aim: within 8), as it is redrawn unchanged and as it is redrawn after each change
// of a highlight (nothing kept composed can serve); and the whole-map pass that chooses every block's art at
// the end of the map's announcement, reported ("x_pass") as a multiple of one pass over the map's blocks.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Median.h"
#include "bench/MemcpyRatio.h"
#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "game/presentation/VXLandscape.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/FeatureMap.h"

namespace {

constexpr int16_t kColumns = 40;
constexpr int16_t kRows = 30;

struct World {
    explicit World(int16_t zoom) : landscape(VXLandscape::Create(zoom)) {
        landscape->AttachToBus(&bus);
        landscape->BeginLandscape(LandscapeDefinition{5, kColumns, kRows, kColumns * kRows, 0});
        landscape->CreateRegions(fixtures::FeatureMap(kColumns, kRows));
        landscape->EndLandscape();
    }
    ~World() { landscape->DetachFromBus(); }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    Bus bus{"layer"};
    std::unique_ptr<VXLandscape> landscape;
};

void BM_RedrawTile(benchmark::State& state) {
    const auto zoom = static_cast<int16_t>(state.range(0));
    World world(zoom);
    Bitmap tile(Dim(640, 480), kPixelsOpaque);
    // The middle of the map, so that the whole tile shows blocks.
    const Point origin(static_cast<int16_t>(400 >> zoom), static_cast<int16_t>(300 >> zoom));
    bench::ReportAgainstMemcpy(state, 640 * 480, 640, [&] { world.landscape->Draw(tile, origin); });
}
BENCHMARK(BM_RedrawTile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RedrawTileAfterChange(benchmark::State& state) {
    const auto zoom = static_cast<int16_t>(state.range(0));
    World world(zoom);
    Bitmap tile(Dim(640, 480), kPixelsOpaque);
    const Point origin(static_cast<int16_t>(400 >> zoom), static_cast<int16_t>(300 >> zoom));
    int16_t on = 0;
    bench::ReportAgainstMemcpy(state, 640 * 480, 640, [&] {
        on = static_cast<int16_t>(1 - on);
        world.landscape->HighlightRegion(1010, on);
        world.landscape->Draw(tile, origin);
    });
}
BENCHMARK(BM_RedrawTileAfterChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_BuildOverlays(benchmark::State& state) {
    World world(0);
    VXLandscape& landscape = *world.landscape;
    const auto pass = [&] { landscape.BuildOverlays(); };
    const auto walk = [&] {
        int32_t sum = 0;
        for (int16_t i = 0; i < landscape.GetBlockCount(); ++i)
            if (const PhysicalBlock* block = landscape.BlockAt(i)) sum += block->GetElevation();
        benchmark::DoNotOptimize(sum);
    };
    for (auto _ : state) pass();
    state.counters["x_pass"] = bench::MedianRatio(pass, walk);
}
BENCHMARK(BM_BuildOverlays)->Unit(benchmark::kMicrosecond);

}  // namespace
