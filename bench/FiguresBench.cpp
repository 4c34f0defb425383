// The figure tool: drawing and packing all the figures' art on one core (every container at its three
// sizes, the cache left out), and one artwork's full-size container alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Sets.h"

namespace {

vximageset::PaletteColours Colours() {
    vximageset::PaletteColours colours;
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>(i * 7)};
    return colours;
}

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
    const vximageset::PaletteColours colours = Colours();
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
    const vximageset::PaletteColours colours = Colours();
    for (const vxfigures::Container& c : vxfigures::Containers())
        if (c.name == "Heavy Infantry")
            for (auto _ : state) benchmark::DoNotOptimize(DrawAndPack(c, colours));
}
BENCHMARK(BM_DrawAndPackHeavyInfantry)->Unit(benchmark::kMillisecond);

}  // namespace
