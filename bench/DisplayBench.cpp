// Showing frames: a full 640 x 480 8-bit back buffer copied to a window's pixels with WinGBitBlt and
// turned into 32-bit colours through the system palette, alone and as the SDL2 backend shows the window
// (on SDL's dummy video driver, so that no display server is timed), and a WinGBitBlt of one dirty box.
// Each reports "x_memcpy": its time as a multiple of a memcpy of the same bytes, in the same rows, timed
// in turns with it in the same run. The aim for the full frame is within 10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/MemcpyRatio.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"
#include "platform/display/wing.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A WinG back buffer of the recommended orientation holding a busy picture, selected into its device
// context.
struct BackBuffer {
    BackBuffer() {
        BITMAPINFO info{};
        WinGRecommendDIBFormat(&info);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight *= kHeight;
        dc = WinGCreateDC();
        void* bits = nullptr;
        bitmap = WinGCreateBitmap(dc, &info, &bits);
        previous = SelectObject(dc, bitmap);
        auto* pixels = static_cast<BYTE*>(bits);
        for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<BYTE>(i * 7);
    }
    ~BackBuffer() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

// A window's pixels as a plain surface, with the 32-bit picture composed from them.
struct Frame {
    Frame() : window(static_cast<std::size_t>(kWidth * kHeight)), rgb(window.size()) {
        view = platform::SurfaceView{window.data(), kWidth, kWidth,
                                     kHeight,       {0, 0}, RECT{0, 0, kWidth, kHeight}};
        windowDc = platform::CreateSurfaceDC(view);
    }
    ~Frame() { DeleteDC(windowDc); }
    BackBuffer buffer;
    std::vector<BYTE> window;
    std::vector<uint32_t> rgb;
    platform::SurfaceView view;
    HDC windowDc = nullptr;
};

constexpr auto kFrameBytes = static_cast<std::size_t>(kWidth * kHeight);

void ComposeFullFrame(benchmark::State& state) {
    Frame frame;
    bench::ReportAgainstMemcpy(state, kFrameBytes, kWidth, [&] {
        WinGBitBlt(frame.windowDc, 0, 0, kWidth, kHeight, frame.buffer.dc, 0, 0);
        platform::ComposeRgb(frame.view, platform::SystemPalette(), frame.rgb.data());
        benchmark::DoNotOptimize(frame.rgb.data());
    });
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}

void ComposeAndShowFullFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open();
    if (screen == nullptr) {
        state.SkipWithError("SDL's dummy video driver did not open");
        return;
    }
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "BenchFrame";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("BenchFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    BackBuffer buffer;
    HDC windowDc = GetDC(window);
    bench::ReportAgainstMemcpy(state, kFrameBytes, kWidth, [&] {
        WinGBitBlt(windowDc, 0, 0, kWidth, kHeight, buffer.dc, 0, 0);
        screen->Present();
    });
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    screen->Present();
}

void WinGBitBltDirtyBox(benchmark::State& state) {
    Frame frame;
    const int side = static_cast<int>(state.range(0));
    const auto bytes = static_cast<std::size_t>(side);
    bench::ReportAgainstMemcpy(state, bytes * bytes, bytes, [&] {
        WinGBitBlt(frame.windowDc, 100, 50, side, side, frame.buffer.dc, 100, 50);
        benchmark::DoNotOptimize(frame.window.data());
    });
}

BENCHMARK(ComposeFullFrame);
BENCHMARK(ComposeAndShowFullFrame);
BENCHMARK(WinGBitBltDirtyBox)->Arg(32)->Arg(128);

}  // namespace
