// A window's paint of one dirty box the size of a toolbar button, and of its whole surface, from its WinG
// back buffer to a 640 x 480 window on the headless display, reported ("x_memcpy") as a multiple of memcpy
// moving the window's bytes, timed in turns with it in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

#include "bench/MemcpyRatio.h"
#include "framework/display/Window.h"
#include "platform/display/screen.h"
#include "tests/fixtures/TestApp.h"
#include "tools/vxart/ButtonArt.h"

namespace {

constexpr int16_t kWidth = 640, kHeight = 480;

struct ShownWindow {
    ShownWindow() {
        if (window.Create(Dim(kWidth, kHeight), "GenericWindow", WS_POPUP | WS_VISIBLE, nullptr) == 0)
            std::abort();
        window.Fill(9);
        window.Paint();
    }
    fixtures::AppFixture fixture;
    platform::TestDisplay display;
    WindowsWindow window{Point(0, 0), Dim(kWidth, kHeight), "Bench", nullptr, nullptr, nullptr};
};

void BM_PaintDirty(benchmark::State& state, bool whole) {
    ShownWindow shown;
    WindowsWindow& window = shown.window;
    const Box box =
        whole ? Box(0, 0, kWidth, kHeight) : Box(300, 220, vxart::kButtonSize, vxart::kButtonSize);
    state.counters["box_bytes"] = static_cast<double>(box.width * box.height);
    bench::ReportAgainstMemcpy(state, std::size_t(kWidth) * std::size_t(kHeight), std::size_t(kWidth), [&] {
        window.AddDirtyBox(box);
        window.PaintDirty(window.GetHwnd());
    });
}

}  // namespace

BENCHMARK_CAPTURE(BM_PaintDirty, ToolbarButton, false);
BENCHMARK_CAPTURE(BM_PaintDirty, WholeWindow, true);
