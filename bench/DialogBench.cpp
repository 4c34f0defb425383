// Opening and closing a dialog of 20 controls drawn with the game's art, reported ("x_memcpy") as a
// multiple of memcpy moving the dialog window's bytes, timed in turns with it in the same run. Opening
// builds the window and its controls from the template, tiles the background, wraps the controls, places
// the text tiles and handles what the window has queued; closing deletes the controls and the window.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/MemcpyRatio.h"
#include "framework/display/Dialog.h"
#include "framework/display/WindowsPalette.h"
#include "platform/display/screen.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/TemplateModule.h"

namespace {

const char* const kTwenty = R"(
Twenty DIALOG 10, 10, 220, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE
CLASS "MerovinDialog"
CAPTION "Twenty"
FONT 8, "MS Sans Serif"
{
  LTEXT "Orders for the left wing:", -1, 8, 6, 110, 9
  LTEXT "Leader", -1, 8, 100, 40, 9
  LTEXT "Turn 3 of 12", 15, 8, 112, 80, 9
  LTEXT "Morale", 16, 110, 100, 40, 9
  LTEXT "Steady", 17, 150, 100, 40, 9
  RADIOBUTTON "Advance", 11, 10, 20, 70, 11, WS_GROUP
  RADIOBUTTON "Hold the ford", 12, 10, 33, 70, 11
  RADIOBUTTON "Withdraw", 13, 10, 46, 70, 11
  RADIOBUTTON "Cavalry", 21, 90, 20, 60, 11, WS_GROUP
  RADIOBUTTON "Infantry", 22, 90, 33, 60, 11
  RADIOBUTTON "Skirmishers", 23, 90, 46, 60, 11
  AUTOCHECKBOX "Skirmishers first", 14, 10, 64, 90, 11, WS_GROUP
  AUTOCHECKBOX "Keep formation", 18, 10, 76, 90, 11
  AUTOCHECKBOX "Pursue", 19, 10, 88, 90, 11
  DEFPUSHBUTTON "OK", 1, 160, 20, 50, 15
  PUSHBUTTON "Cancel", 2, 160, 40, 50, 15
  PUSHBUTTON "Help", 3, 160, 60, 50, 15
  PUSHBUTTON "Map", 4, 160, 80, 50, 15
  LISTBOX 41, 110, 64, 40, 30
  EDITTEXT 42, 60, 126, 100, 12
}
)";

// Kept for the whole run: the platform remembers every module whose resources were asked for.
HINSTANCE Templates() {
    static fixtures::TemplateModule templates(kTwenty);
    return templates.Instance();
}

struct OpenDialog {
    OpenDialog() {
        fixture.app.SetPalette(&palette);
        AppInstance = Templates();
    }
    ~OpenDialog() {
        AppInstance = nullptr;
        fixture.app.SetPalette(nullptr);
    }
    void OpenAndClose() {
        dialog.Run("Twenty", Dialog::kModeless, 0, nullptr);
        fixture.platform.DispatchPending();
        dialog.End(0);
        fixture.platform.DispatchPending();
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    platform::TestDisplay display;
    WindowsPalette palette{"palette.pal"};
    Dialog dialog{"Dialog Bitmaps", "Intro"};
};

void Measure(benchmark::State& state, OpenDialog& open) {
    open.OpenAndClose();
    const std::size_t bytes = static_cast<std::size_t>(open.dialog.GetStride()) * open.dialog.GetHeight();
    state.counters["bytes"] = static_cast<double>(bytes);
    bench::ReportAgainstMemcpy(state, bytes, static_cast<std::size_t>(open.dialog.GetStride()),
                               [&] { open.OpenAndClose(); });
}
// Every open loads the font and the buttons' art again, as when no other window holds them.
void BM_DialogOpenAndCloseTwentyControls(benchmark::State& state) {
    OpenDialog open;
    Measure(state, open);
}
BENCHMARK(BM_DialogOpenAndCloseTwentyControls)->Unit(benchmark::kMicrosecond);

// The font and the buttons' art stay loaded between the opens, as while the game's windows hold them.
void BM_DialogOpenAndCloseTwentyControlsArtLoaded(benchmark::State& state) {
    OpenDialog open;
    Tessel<Bitmap> font("MS Sans Serif 2");
    Tessel<Bitmap> buttons("DialogButtons");
    Measure(state, open);
}
BENCHMARK(BM_DialogOpenAndCloseTwentyControlsArtLoaded)->Unit(benchmark::kMicrosecond);

}  // namespace
