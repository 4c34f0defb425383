// A toolbar button among the 200 tiles of a 640 x 480 window, drawn from the game's own art: the redraw of
// the button when it alone is dirty, by itself (as a press or a command message has it redraw) and through
// the window's redraw, reported ("x_memcpy") as a multiple of memcpy moving the button's bytes, timed in
// turns with it in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

#include "bench/MemcpyRatio.h"
#include "bench/TiledWindow.h"
#include "framework/display/Button.h"
#include "tests/fixtures/TestApp.h"

namespace {

struct ButtonInWindow {
    ButtonInWindow() {
        const Dim size = button.GetArtSize();
        if (size.width == 0 || size.height == 0) std::abort();  // the build's art is missing
        button.AttachTo(&tiled.window, LayoutMetrics());
        button.SetBounds(Box(304, 226, size.width, size.height));
        tiled.window.Redraw();
    }
    fixtures::AppFixture fixture{VX_GAME_DATA};
    bench::TiledWindow tiled;
    Button button{"Buttons 1", "CloseBattle", 211, "Close the current battle", "Close Battle"};
};

void BM_ButtonRedrawOneDirtyButton(benchmark::State& state, bool throughWindow) {
    ButtonInWindow scene;
    Button& button = scene.button;
    Display& redrawn = throughWindow ? static_cast<Display&>(scene.tiled.window) : button;
    const Dim size = button.GetArtSize();
    const Box whole = Box::FromDim(size);
    state.counters["tiles"] = static_cast<double>(scene.tiled.tiles.size() + 1);
    bench::ReportAgainstMemcpy(state, std::size_t(size.width) * std::size_t(size.height),
                               std::size_t(size.width), [&] {
                                   button.Invalidate(whole);
                                   redrawn.Redraw();
                               });
}

}  // namespace

BENCHMARK_CAPTURE(BM_ButtonRedrawOneDirtyButton, ByItself, false);
BENCHMARK_CAPTURE(BM_ButtonRedrawOneDirtyButton, ThroughWindow, true);
