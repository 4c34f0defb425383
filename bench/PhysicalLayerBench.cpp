// One animation tick of a physical layer holding 2,000 sprites, 200 of which (ten figures of twenty) walk
// up and down the map without pause: the figures step their sprites and the layer puts each moved sprite
// back in draw order. Reported ("x_sort2000") as a multiple of std::sort of 2,000 keys, the two timed in
// turns in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/Median.h"
#include "bench/Walker.h"
#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalLayer.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kFigures = 10;
constexpr int kSpritesPerFigure = 20;
constexpr int32_t kTick = 1000 / PhysicalLayer::kTicksPerSecond;

// A figure whose sprites walk 200 pixels down and back, two seconds each way, command after command.
std::unique_ptr<bench::Walker> Figure(Bitmap& image, std::mt19937& random) {
    auto walker = std::make_unique<bench::Walker>(Dim(0, 200), 2000);
    for (int i = 0; i < kSpritesPerFigure; ++i) {
        const auto y = static_cast<int16_t>(random() % 800);
        walker->AddWalking(image, Point3D(static_cast<int16_t>(random() % 1000), y, 0), Point3D(0, y, 0));
    }
    return walker;
}

void BM_AnimateFrame(benchmark::State& state) {
    fixtures::AppFixture fixture;
    Bus root("root");
    PhysicalLayer layer;
    layer.AttachToBus(&root);
    fixtures::Sender sender;
    sender.AttachToBus(&layer);
    Bitmap image(Dim(16, 24), kPixelsOpaque);
    std::mt19937 random(7);

    std::vector<std::unique_ptr<Sprite>> still;
    for (int i = 0; i < kSprites - kFigures * kSpritesPerFigure; ++i) {
        still.push_back(std::make_unique<Sprite>(
            0, Point3D(static_cast<int16_t>(random() % 1000), static_cast<int16_t>(random() % 1000), 0),
            &image, -1, nullptr, 1));
        sender.Post(msg::SpriteCreated, still.back().get());
    }
    std::vector<std::unique_ptr<bench::Walker>> walkers;
    for (int f = 0; f < kFigures; ++f) {
        walkers.push_back(Figure(image, random));
        walkers.back()->AttachToBus(&layer);
        for (int16_t i = 0; i < kSpritesPerFigure; ++i)
            sender.Post(msg::SpriteCreated, walkers.back()->GetSprite(i));
        walkers.back()->QueueCommand(LogicalCommandInfo(0, nullptr, 0, LOGICAL_OBJECT_MOVED));
    }

    long time = 0;
    const auto tick = [&] {
        layer.AnimateFrame(time);
        time += kTick;
    };
    for (auto _ : state) tick();

    std::vector<int16_t> keys(kSprites);
    for (int16_t& key : keys) key = static_cast<int16_t>(random() % 1000);
    std::vector<int16_t> sorted;
    state.counters["x_sort2000"] = bench::MedianRatio(tick, [&] {
        sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    });
    state.counters["sprites"] = static_cast<double>(layer.Sprites().Count());
    for (const auto& sprite : still) sender.Post(msg::SpriteDestroyed, sprite.get());
    layer.CloseGame();
}

}  // namespace

BENCHMARK(BM_AnimateFrame);
