// The rich-edit control under the game's load: a character typed at the end of a full chat box that
// follows the caret (as the chat types each character of a message), and rich text streamed in whose
// every run has a colour of its own (as a hostile stream may have).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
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

}  // namespace
