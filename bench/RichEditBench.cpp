// The rich-edit control under the game's load: a character typed at the end of a full chat box that
// follows the caret (as the chat types each character of a message), rich text streamed in whose every run
// has a colour of its own (as a hostile stream may have), and the battle's running commentary taking one
// message with bold and coloured names in a fresh window and in one filled to its limit, where every
// message drops the oldest lines (the aim: under 2 ms a message at any length, drawing included).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "framework/bus/Application.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/VXApp.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/DialogDriver.h"
#include "tests/platform/display/StreamSource.h"

namespace {

HWND ChatBox() {
    // The controls come with the dialog manager, which the game's chat box is made under.
    benchmark::DoNotOptimize(GetDialogBaseUnits());
    return CreateWindow(RICHEDIT_CLASS, "", WS_POPUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 311,
                        244, nullptr, nullptr, nullptr, nullptr);
}

// A box holding state.range(0) characters of lines; each run types one more at the end.
void TypeAtTheEndOfAFullBox(benchmark::State& state) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    HWND box = ChatBox();
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += " Hannibal: the elephants charge\r\n";
    SetWindowText(box, text.c_str());
    for (auto _ : state) {
        SendMessage(box, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        SendMessage(box, EM_SCROLLCARET, 0, 0);
        SendMessage(box, WM_CHAR, 'x', 0);
    }
    DestroyWindow(box);
}
BENCHMARK(TypeAtTheEndOfAFullBox)->Arg(2000)->Arg(30000)->Unit(benchmark::kMillisecond);

// state.range(0) runs, each in a colour of its own, streamed into a fresh box.
void StreamInRunsOfDistinctColours(benchmark::State& state) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    std::string rtf = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < state.range(0); ++i)
        rtf += "\\red" + std::to_string(i % 256) + "\\green" + std::to_string(i / 256) + "\\blue7;";
    rtf += "}";
    for (int i = 1; i <= state.range(0); ++i) rtf += "\\cf" + std::to_string(i) + " x";
    rtf += "}";
    for (auto _ : state) {
        HWND box = ChatBox();
        platform::testing::StreamSource source{rtf};
        EDITSTREAM stream{reinterpret_cast<UINT_PTR>(&source), 0, platform::testing::ReadSource};
        SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        DestroyWindow(box);
    }
}
BENCHMARK(StreamInRunsOfDistinctColours)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The game's application on the build's data with its commentary window open.
class RunningCommentary {
  public:
    RunningCommentary() {
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", VX_GAME_DATA);
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
        fixtures::SetInstallationValue("Kestrow", "VXLR", "CDDataPath", "vxlr");
        AppInstance = GameResources;
        MainWindowHandle = driver.owner;
        app.emplace();
        commentary.AttachToBus(&*app);
        commentary.Toggle();
        Settle();
    }
    ~RunningCommentary() {
        commentary.OnCloseGame();
        Settle();
        commentary.DetachFromBus();
        app.reset();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }
    // One message as the battle says it, and the window drawn.
    void Say(int number) {
        commentary.AddText(
            "\\B\\N" + std::string(1, static_cast<char>('0' + number % 12)) + "Legio " +
            std::to_string(number) +
            "\\n\\b takes 2 cohesion hits from the missile fire of \\B\\N6Balearic slingers\\n\\b.");
        platform.DispatchPending();
    }
    std::size_t Length() const { return static_cast<std::size_t>(GetWindowTextLength(commentary.TextBox())); }
    std::size_t Limit() const {
        return static_cast<std::size_t>(SendMessage(commentary.TextBox(), EM_GETLIMITTEXT, 0, 0));
    }
    void Clear() {
        SetWindowText(commentary.TextBox(), "");
        Settle();
    }
    void Settle() {
        app->RunAllTasks();
        platform.DispatchPending();
    }

  private:
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    std::optional<VXApp> app;
    CommentaryDlg commentary;
};

// One message into a window that state.range(0) says is fresh (0: emptied again every 100 messages, out of
// the timing) or full to its limit (1: each message drops the oldest lines).
void CommentaryMessage(benchmark::State& state) {
    RunningCommentary running;
    const bool full = state.range(0) != 0;
    int number = 0;
    while (full && running.Length() + 200 < running.Limit()) running.Say(number++);
    for (auto _ : state) {
        if (!full && number % 100 == 0) {
            state.PauseTiming();
            running.Clear();
            state.ResumeTiming();
        }
        running.Say(number++);
    }
    state.counters["characters"] = static_cast<double>(running.Length());
}
BENCHMARK(CommentaryMessage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
