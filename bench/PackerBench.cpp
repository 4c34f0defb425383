// The image-set packer: a thousand 32 by 32 pictures of each kind of pixel type quantised to the palette,
// row-encoded where the type says so, and written as one container.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ShadedPalette.h"
#include "tools/vximageset/ImageSet.h"

namespace {

constexpr int kItems = 1000;
constexpr int kSide = 32;

// A disc of shaded colour with a see-through surround and a half-transparent shadow edge.
vximageset::Picture Figure(int seed) {
    vximageset::Picture picture{kSide, kSide, {}};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - 16, dy = y - 16, distance = dx * dx + dy * dy;
            const uint8_t alpha = distance < 12 * 12 ? 255 : distance < 14 * 14 ? 128 : 0;
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<uint8_t>(x * 8 + seed), static_cast<uint8_t>(y * 8),
                                 static_cast<uint8_t>(seed * 3), alpha});
        }
    return picture;
}

void BM_PackThousandItems(benchmark::State& state) {
    vximageset::Manifest manifest{"Figures", {}};
    std::vector<std::vector<vximageset::Picture>> pictures;
    for (int g = 0; g < 10; ++g) {
        manifest.groups.push_back({"Group" + std::to_string(g), {}});
        pictures.emplace_back();
        for (int k = 0; k < kItems / 10; ++k) {
            const int16_t type = static_cast<int16_t>(1 + (g * kItems / 10 + k) % 6);
            manifest.groups.back().items.push_back({"item" + std::to_string(k), "", type, 16, 16});
            pictures.back().push_back(Figure(k));
        }
    }
    const vximageset::PaletteColours colours = bench::ShadedPalette();
    for (auto _ : state) {
        std::string bytes, error;
        if (!vximageset::PackPictures(manifest, pictures, colours, bytes, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PackThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace
