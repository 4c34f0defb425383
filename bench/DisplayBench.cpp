// Showing frames: a full 640 x 480 8-bit back buffer copied to a window's pixels and turned into
// 32-bit colours through the system palette, and a WinG copy of one dirty box. Each reports its time
// as a multiple of a memcpy of the same bytes measured in the same run ("x memcpy"); the aim for the
// full frame is within 10.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/display/screen.h"
#include "platform/display/wing.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Nanoseconds of one memcpy of `bytes` bytes, in rows of `row` bytes as a blit moves them.
double MemcpyNanoseconds(std::size_t bytes, std::size_t row) {
    std::vector<unsigned char> from(bytes, 7), to(bytes);
    constexpr int kRounds = 200;
    std::memcpy(to.data(), from.data(), bytes);  // the pages are touched before the clock starts
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        for (std::size_t offset = 0; offset < bytes; offset += row)
            std::memcpy(to.data() + offset, from.data() + offset, row);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRounds;
}

struct Frame {
    Frame() : window(static_cast<std::size_t>(kWidth * kHeight)), rgb(window.size()) {
        BITMAPINFO info{};
        WinGRecommendDIBFormat(&info);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight *= kHeight;
        wing = WinGCreateDC();
        void* bits = nullptr;
        buffer = WinGCreateBitmap(wing, &info, &bits);
        previous = SelectObject(wing, buffer);
        auto* pixels = static_cast<BYTE*>(bits);
        for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<BYTE>(i * 7);
        view = platform::SurfaceView{window.data(), kWidth, kWidth,
                                     kHeight,       {0, 0}, RECT{0, 0, kWidth, kHeight}};
        windowDc = platform::CreateSurfaceDC(view);
    }
    ~Frame() {
        DeleteDC(windowDc);
        SelectObject(wing, previous);
        DeleteObject(buffer);
        DeleteDC(wing);
    }
    std::vector<BYTE> window;
    std::vector<uint32_t> rgb;
    platform::SurfaceView view;
    HDC wing = nullptr;
    HDC windowDc = nullptr;
    HBITMAP buffer = nullptr;
    HGDIOBJ previous = nullptr;
};

void ComposeAndShowFullFrame(benchmark::State& state) {
    Frame frame;
    double baseline = MemcpyNanoseconds(frame.window.size(), kWidth);
    for (auto _ : state) {
        WinGBitBlt(frame.windowDc, 0, 0, kWidth, kHeight, frame.wing, 0, 0);
        platform::ComposeRgb(frame.view, platform::SystemPalette(), frame.rgb.data());
        benchmark::DoNotOptimize(frame.rgb.data());
    }
    state.counters["x memcpy"] =
        benchmark::Counter(baseline * static_cast<double>(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}

void WinGBitBltDirtyBox(benchmark::State& state) {
    Frame frame;
    const int side = static_cast<int>(state.range(0));
    double baseline =
        MemcpyNanoseconds(static_cast<std::size_t>(side * side), static_cast<std::size_t>(side));
    for (auto _ : state) {
        WinGBitBlt(frame.windowDc, 100, 50, side, side, frame.wing, 100, 50);
        benchmark::DoNotOptimize(frame.window.data());
    }
    state.counters["x memcpy"] =
        benchmark::Counter(baseline * static_cast<double>(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ComposeAndShowFullFrame);
BENCHMARK(WinGBitBltDirtyBox)->Arg(32)->Arg(128);

}  // namespace
