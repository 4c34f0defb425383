// Cost of the editor's map file and picture on a 50 x 50 map where every hex carries terrain and sides:
// reading the file (which redraws the picture), writing it, and redrawing the whole picture. Reading and
// writing report their time as a multiple of one plain copy of the file's bytes ("x_bytes"), the redraw as
// a multiple of one plain copy of the picture's pixels ("x_pixels"), both measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Median.h"
#include "editor/model/CGameMap.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 50;

std::string MapPath() {
    return (std::filesystem::temp_directory_path() /
            ("vx_editor_bench_" + std::to_string(::getpid()) + ".map"))
        .string();
}

// Woods, rocky ground and roads in turn on every hex, with a minor river on side 2 and an impassable side 5;
// the map is written once to its file.
CGameMap& Map() {
    static CGameMap* map = [] {
        InstallPath = VX_BUILD_DATA;
        auto* painted = new CGameMap;
        painted->Resize(kSide, kSide);
        const uint8_t terrain[3] = {editor::kWoods, editor::kRocky, editor::kRoad};
        for (int index = 0; index < kSide * kSide; ++index) {
            const int hex = painted->IndexToHex(index);
            CHex record = painted->GetHex(hex);
            record.SetAltitude(static_cast<int8_t>(index % 11));
            record.AddAttribute(terrain[index % 3]);
            record.AddSideCode(2, editor::kMinorRiver);
            record.AddSideCode(5, editor::kImpassable);
            painted->SetHex(hex, record);
        }
        painted->RedrawAll();
        painted->SetFileName(MapPath());
        if (!painted->Write()) std::abort();
        return painted;
    }();
    return *map;
}

std::size_t FileSize() {
    return static_cast<std::size_t>(std::filesystem::file_size(Map().GetFileName()));
}

double PlainBytesNanoseconds() {
    static const double baseline = [] {
        std::vector<char> from(FileSize(), 1), to(FileSize());
        return bench::MedianNanoseconds([&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    }();
    return baseline;
}

double PlainPixelsNanoseconds() {
    static const double baseline = [] {
        const auto pixels =
            static_cast<std::size_t>(Map().GetPicture().GetStride() * Map().GetPicture().GetHeight());
        std::vector<uint16_t> from(pixels, 1), to(pixels);
        return bench::MedianNanoseconds([&] {
            std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    }();
    return baseline;
}

template <class Body>
void Measure(benchmark::State& state, const char* counter, double baseline, Body body) {
    body();
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters[counter] = elapsed / static_cast<double>(state.iterations()) / baseline;
}

void BM_ReadMap(benchmark::State& state) {
    const std::string path = Map().GetFileName();  // sets InstallPath, so this map finds its sheets too
    CGameMap map;
    map.SetFileName(path);
    Measure(state, "x_bytes", PlainBytesNanoseconds(), [&] {
        if (!map.Read()) std::abort();
    });
    state.counters["bytes"] = static_cast<double>(FileSize());
}
BENCHMARK(BM_ReadMap)->Unit(benchmark::kMicrosecond);

void BM_WriteMap(benchmark::State& state) {
    Measure(state, "x_bytes", PlainBytesNanoseconds(), [] {
        if (!Map().Write()) std::abort();
    });
}
BENCHMARK(BM_WriteMap)->Unit(benchmark::kMicrosecond);

void BM_RedrawAll(benchmark::State& state) {
    Measure(state, "x_pixels", PlainPixelsNanoseconds(), [] { Map().RedrawAll(); });
    state.counters["pixels"] = Map().GetPicture().GetWidth() * Map().GetPicture().GetHeight();
}
BENCHMARK(BM_RedrawAll)->Unit(benchmark::kMicrosecond);

}  // namespace
