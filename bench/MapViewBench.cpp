// The map view composed: a 640 x 480 map view tile at each zoom over a battlefield of 24 hexes across and 20
// rows down in the game's own art, with 120 soldiers standing in view, composed whole (the landscape's image
// copied and every soldier drawn cell by cell with the hills in front over it), reported ("x_memcpy") as a
// multiple of a memcpy of the view's bytes (the aim: within 10); and the redraw of one animation tick's dirty
// boxes, twenty soldiers having taken a step, reported the same way.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/MemcpyRatio.h"
#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/presentation/VXLandscapeTile.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/MapViewWorld.h"

namespace {

constexpr int16_t kDown = 20;
constexpr int16_t kAcross = 24;
constexpr Dim kView{640, 480};
constexpr int kSoldiers = 120;
constexpr int kWalkers = 20;

struct World {
    explicit World(int16_t zoom) : view(field, zoom, kView) {
        // Six men a hex on twenty hexes about the middle of the map.
        for (int k = 0; k < kSoldiers; ++k)
            field.Stand(
                static_cast<int16_t>((8 + k / 6 / 5) * 100 + 9 + k / 6 % 5),
                Point(static_cast<int16_t>(41 + 24 * (k % 3)), static_cast<int16_t>(30 + 14 * (k % 6 / 3))),
                art, 7);
        view.tile->CenterOnPoint(field.sprites[kSoldiers / 2]->GetZoomPosition(zoom));
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    fixtures::Artwork art{"Cohort"};
    fixtures::FeatureBattlefield field{kDown, kAcross};
    fixtures::FeatureBattlefield::View view;
    VXLandscapeTile* tile = view.tile.get();
    VXPhysicalLayer& layer = field.layer;
    std::vector<std::unique_ptr<VXSprite>>& soldiers = field.sprites;
};

void BM_ComposeMapView(benchmark::State& state) {
    World world(static_cast<int16_t>(state.range(0)));
    bench::ReportAgainstMemcpy(state, kView.width * kView.height, kView.width,
                               [&] { world.tile->InvalidateAll(); });
}
BENCHMARK(BM_ComposeMapView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One tick's dirty redraw: twenty soldiers took a step (each filed anew in the grid); the boxes they dirtied
// are redrawn on the view, the landscape's image copied there and the soldiers of those cells drawn again.
void BM_AnimationTick(benchmark::State& state) {
    const auto zoom = static_cast<int16_t>(state.range(0));
    const auto z = static_cast<size_t>(zoom);
    World world(zoom);
    // The layer files its moved sprites anew without asking the views to redraw their old boxes (the dirty
    // boxes cover them); taking them out here the same way keeps that request from the view.
    world.tile->BlockOnBus(INVALIDATE_VIEW, 1);
    world.tile->InvalidateAll();
    List<FrameInfo> walk;
    for (int16_t k = 0; k < 4; ++k) walk.Append(FrameInfo("N", k));
    ZoomBoxes dirty;
    for (int k = 0; k < kWalkers; ++k) {
        VXSprite& soldier = *world.soldiers[static_cast<size_t>(k * kSoldiers / kWalkers)];
        soldier.AddFramesEvent(-1, Point4D(static_cast<int16_t>(45 + 40 * (k % 2)), 40, 0, 800), walk, -1,
                               kEventMove, 0);
        soldier.UpdateAtZooms(1000);
        const ZoomBoxes boxes = soldier.UpdateAtZooms(1100);
        world.layer.RemoveSprite(&soldier);
        world.layer.AddSprite(&soldier);
        for (const Box& box : boxes[z]) dirty[z].Append(box);
    }
    ZoomLandscape& landscape = *world.layer.GetLandscape(zoom);
    bench::ReportAgainstMemcpy(state, kView.width * kView.height, kView.width,
                               [&] { landscape.RedrawBoxes(dirty[z]); });
}
BENCHMARK(BM_AnimationTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
