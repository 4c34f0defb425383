// The figure tool: drawing and packing all the figures' art on one core (every container at its three
// sizes, the cache left out), and one artwork's full-size container alone. The figure groups: one animation
// tick of a layer with 120 foot units walking from hex to hex, on the art and walking data the build makes,
// as a multiple ("x_idle") of a layer's tick over 120 such units standing idle, the two timed in turns in the
// same run, in microseconds a tick ("us_tick"), and the microseconds of the groups' own part of it
// ("us_groups").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/Median.h"
#include "bench/ShadedPalette.h"
#include "framework/bus/Bus.h"
#include "game/figures/PInfantry.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "tests/fixtures/TestApp.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Sets.h"

namespace {

size_t DrawAndPack(const vxfigures::Container& container, const vximageset::PaletteColours& colours) {
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    vxfigures::DrawContainer(container, manifest, pictures);
    std::string bytes, error;
    if (!vximageset::PackPictures(manifest, pictures, colours, bytes, error)) return 0;
    return bytes.size();
}

void BM_DrawAndPackAllTheArt(benchmark::State& state) {
    const std::vector<vxfigures::Container> containers = vxfigures::Containers();
    const vximageset::PaletteColours colours = bench::ShadedPalette();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const vxfigures::Container& c : containers) bytes += DrawAndPack(c, colours);
        benchmark::DoNotOptimize(bytes);
        state.counters["bytes"] = static_cast<double>(bytes);
    }
    state.counters["containers"] = static_cast<double>(containers.size());
}
BENCHMARK(BM_DrawAndPackAllTheArt)->Unit(benchmark::kSecond)->Iterations(1);

void BM_DrawAndPackHeavyInfantry(benchmark::State& state) {
    const vximageset::PaletteColours colours = bench::ShadedPalette();
    for (const vxfigures::Container& c : vxfigures::Containers())
        if (c.name == "Heavy Infantry")
            for (auto _ : state) benchmark::DoNotOptimize(DrawAndPack(c, colours));
}
BENCHMARK(BM_DrawAndPackHeavyInfantry)->Unit(benchmark::kMillisecond);

constexpr int kUnits = 120;
constexpr int32_t kTick = 1000 / VXPhysicalLayer::kViewedTicksPerSecond;

// Hexes in staggered columns, 98 pixels apart, each column half a row lower than the one before, halved
// and quartered for the smaller zooms.
class StaggeredMap : public ZoomLandscape {
  public:
    explicit StaggeredMap(int16_t zoom) : shift(zoom) {}
    Point3D GetRegionLocation(int16_t region) const override {
        const int column = region / 100;
        const int row = region % 100;
        return Point3D(static_cast<int16_t>((column * 98) >> shift),
                       static_cast<int16_t>((row * 48 + (column % 2) * 24) >> shift), 0);
    }
    void RedrawBoxes(const List<Box>&) override {}

  private:
    int shift;
};

// A foot unit that walks to the hex beside its own and back, move after move.
class Marcher : public PInfantry {
  public:
    Marcher(int16_t home) : PInfantry("Heavy Infantry", 0, 3, home, 4), home(home) {}
    void CommandFinished(const LogicalCommandInfo& command) override {
        PInfantry::CommandFinished(command);
        March();
    }
    void March() {
        const auto away = static_cast<short>(HexInDirection(home, 4));
        List<short> path;
        path.Append(region == home ? home : away);
        path.Append(region == home ? away : home);
        QueueCommand(LogicalCommandInfo(1, new Container<List<short>>(path), region, LOGICAL_OBJECT_MOVED));
    }

  private:
    int16_t home;
};

void BM_WalkingUnitsTick(benchmark::State& state) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    if (!VXPhysicalObject::LoadSharedBitmaps()) {
        state.SkipWithError("The build's flag art is refused.");
        return;
    }
    Bus root("root");
    VXPhysicalLayer walking(0);
    VXPhysicalLayer standing(4);
    for (VXPhysicalLayer* layer : {&walking, &standing}) {
        for (int16_t z = 0; z < 3; ++z) layer->SetLandscape(z, std::make_unique<StaggeredMap>(z));
        layer->AttachToBus(&root);
        layer->BeginLandscape(LandscapeDefinition{0, 30, 24, 720, 0});
    }
    std::vector<Marcher*> marchers;
    for (int u = 0; u < kUnits; ++u) {
        const auto home = static_cast<int16_t>((2 + (u % 12) * 2) * 100 + 2 + (u / 12) * 2);
        auto* marcher = new Marcher(home);
        marcher->SetLayer(&walking);
        walking.AdoptFigure(marcher);
        marchers.push_back(marcher);
        auto* idle = new PInfantry("Heavy Infantry", 0, 3, home, 4);
        idle->SetReversed(1);
        idle->SetLayer(&standing);
        standing.AdoptFigure(idle);
    }
    for (Marcher* marcher : marchers) marcher->March();

    long time = 1000;
    const auto walk = [&] {
        walking.AnimateFrame(time);
        time += kTick;
    };
    const auto stand = [&] { standing.AnimateFrame(time); };
    for (auto _ : state) walk();
    state.counters["x_idle"] = bench::MedianRatio(walk, stand);
    state.counters["us_tick"] = bench::MedianNanoseconds(walk) / 1000.0;
    // The figure groups' own share: their sprites stepped and their commands played, without the layer's
    // filing of the moved sprites in draw order.
    state.counters["us_groups"] = bench::MedianNanoseconds([&] {
                                      for (Marcher* marcher : marchers) delete marcher->Update(time);
                                      time += kTick;
                                  }) /
                                  1000.0;
    state.counters["moving"] = static_cast<double>(walking.ActiveObjects().Count());
    walking.CloseGame();
    standing.CloseGame();
    VXPhysicalObject::FreeSharedBitmaps();
}
BENCHMARK(BM_WalkingUnitsTick);

}  // namespace
