// One animation tick of a game physical layer over a whole battle: 120 figures of 16 sprites each, every
// sprite walking from hex to hex and back without pause on a map of 30 columns and 20 rows. The figures step
// their sprites and the layer files each moved sprite anew in every grid cell it touches. Reported
// ("x_flat") as a multiple of filing the same sprites' boxes into one flat array, the two timed in turns in
// the same run, and as microseconds a tick ("us_tick"; the aim is under 1,000).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/Median.h"
#include "bench/Walker.h"
#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/Sprite.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "tests/fixtures/TestApp.h"

namespace {

constexpr int kFigures = 120;
constexpr int kSpritesPerFigure = 16;
constexpr int32_t kTick = 1000 / VXPhysicalLayer::kViewedTicksPerSecond;

// A unit's figures in a hex, walking one hex across and back, a second each way, command after command.
std::unique_ptr<bench::Walker> UnitIn(Bitmap& image, Point3D hex) {
    auto walker = std::make_unique<bench::Walker>(Dim(65, 48), 1000);
    for (int i = 0; i < kSpritesPerFigure; ++i) {
        const Point3D at(static_cast<int16_t>(hex.x + (i % 4) * 20 - 30),
                         static_cast<int16_t>(hex.y + (i / 4) * 10 - 15), 0);
        walker->AddWalking(image, at, at);
    }
    return walker;
}

void BM_AnimateFrame(benchmark::State& state) {
    fixtures::AppFixture fixture;
    Bus root("root");
    VXPhysicalLayer layer(0);
    layer.AttachToBus(&root);
    layer.BeginLandscape(LandscapeDefinition{0, 30, 20, 600, 0});
    Bitmap image(Dim(24, 40), kPixelsOpaque);
    std::mt19937 random(7);

    std::vector<std::unique_ptr<bench::Walker>> walkers;
    std::vector<Sprite*> sprites;
    for (int f = 0; f < kFigures; ++f) {
        const Point3D hex(static_cast<int16_t>(100 + random() % 2400),
                          static_cast<int16_t>(100 + random() % 1300), 0);
        walkers.push_back(UnitIn(image, hex));
        walkers.back()->AttachToBus(&layer);
        for (int16_t i = 0; i < kSpritesPerFigure; ++i) {
            layer.AddSprite(walkers.back()->GetSprite(i));
            sprites.push_back(walkers.back()->GetSprite(i));
        }
        walkers.back()->QueueCommand(LogicalCommandInfo(0, nullptr, 0, LOGICAL_OBJECT_MOVED));
    }

    long time = 0;
    const auto tick = [&] {
        layer.AnimateFrame(time);
        time += kTick;
    };
    for (auto _ : state) tick();

    std::vector<std::pair<Box, Sprite*>> flat;
    flat.reserve(sprites.size());
    state.counters["x_flat"] = bench::MedianRatio(tick, [&] {
        flat.clear();
        for (Sprite* sprite : sprites) flat.emplace_back(sprite->GetBox(), sprite);
        benchmark::DoNotOptimize(flat.data());
    });
    state.counters["us_tick"] = bench::MedianNanoseconds(tick) / 1000.0;
    state.counters["sprites"] = static_cast<double>(sprites.size());
    layer.CloseGame();
}

}  // namespace

BENCHMARK(BM_AnimateFrame);
