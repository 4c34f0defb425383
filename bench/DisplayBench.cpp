// Showing frames: a full 640 x 480 8-bit back buffer copied to a window's pixels with WinGBitBlt and
// turned into 32-bit colours through the system palette, alone and as the SDL2 backend shows the window
// (on SDL's dummy video driver, so that no display server is timed), the backend showing one box painted
// and nothing painted, and a WinGBitBlt of one dirty box.
// Each but the idle screen reports "x_memcpy": its time as a multiple of a memcpy of the same bytes, in the
// same rows, timed in turns with it in the same run. The aim for the full frame is within 10.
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
        view = platform::SurfaceView{
            window.data(), kWidth, kWidth, kHeight, {0, 0}, RECT{0, 0, kWidth, kHeight}, nullptr};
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

// The SDL2 backend on SDL's dummy video driver; null, the benchmark skipped, when it does not open.
std::unique_ptr<platform::SdlScreen> OpenDummyScreen(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open();
    if (screen == nullptr) state.SkipWithError("SDL's dummy video driver did not open");
    return screen;
}

void ComposeAndShowFullFrame(benchmark::State& state) {
    std::unique_ptr<platform::SdlScreen> screen = OpenDummyScreen(state);
    if (screen == nullptr) return;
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

// The back buffer the painted window shows.
BackBuffer* painted = nullptr;

LRESULT PaintFromBackBuffer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT || painted == nullptr) return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    WinGBitBlt(dc, 0, 0, kWidth, kHeight, painted->dc, 0, 0);
    EndPaint(window, &paint);
    return 0;
}

// The SDL2 backend showing a window of which one box of `side` pixels was painted since it was last shown,
// none for 0: what a small change and an idle screen cost. The box is measured against a memcpy of its
// pixels.
void ShowDirtyBox(benchmark::State& state) {
    std::unique_ptr<platform::SdlScreen> screen = OpenDummyScreen(state);
    if (screen == nullptr) return;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = PaintFromBackBuffer;
    windowClass.lpszClassName = "BenchPainted";
    RegisterClass(&windowClass);
    BackBuffer buffer;
    painted = &buffer;
    HWND window = CreateWindow("BenchPainted", "frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    UpdateWindow(window);
    screen->Present();
    const int side = static_cast<int>(state.range(0));
    const RECT box{100, 50, 100 + side, 50 + side};
    const auto show = [&] {
        if (side > 0) {
            InvalidateRect(window, &box, FALSE);
            UpdateWindow(window);
        }
        screen->Present();
    };
    if (side > 0) {
        const auto bytes = static_cast<std::size_t>(side);
        bench::ReportAgainstMemcpy(state, bytes * bytes, bytes, show);
    } else {
        for (auto _ : state) show();
    }
    DestroyWindow(window);
    painted = nullptr;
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
BENCHMARK(ShowDirtyBox)->Arg(0)->Arg(32)->Arg(128);
BENCHMARK(WinGBitBltDirtyBox)->Arg(32)->Arg(128);

}  // namespace
