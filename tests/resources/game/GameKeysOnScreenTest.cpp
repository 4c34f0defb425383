// The game's accelerators by real keys: each key of the frame's table, pressed through a real X server
// (Xvfb, started here) with its Ctrl, Shift and Alt after a dialog over the frame closed, reaches the
// program's loop through the SDL2 backend and gives the command its entry names.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/ScreenTest.h"

namespace {

std::vector<UINT> acceleratedCommands;

LRESULT AcceleratedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) acceleratedCommands.push_back(LOWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

class GameKeysOnScreen : public fixtures::ScreenTest {};

TEST_F(GameKeysOnScreen, EachAcceleratorOfTheFrameGivesItsCommandByRealKeys) {
    const HACCEL table = LoadAccelerators(GameResources, "Main");
    ASSERT_NE(nullptr, table);
    ASSERT_GT(table->count, 0u);
    ASSERT_TRUE(OpenScreen());
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = AcceleratedWindowProc;
    windowClass.lpszClassName = "AcceleratedFrame";
    RegisterClass(&windowClass);
    HWND frame = CreateWindow("AcceleratedFrame", "frame", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 30,
                              300, 200, nullptr, nullptr, nullptr, nullptr);
    // The program's loop: an accelerator is taken before the key is translated.
    const auto run = [&](std::chrono::milliseconds most, UINT awaited) {
        for (auto until = std::chrono::steady_clock::now() + most;
             std::chrono::steady_clock::now() < until;) {
            screen->PumpEvents();
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (TranslateAccelerator(frame, table, &msg) != 0) continue;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            screen->Present();
            if (awaited != 0 && !acceleratedCommands.empty() && acceleratedCommands.back() == awaited) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    // A dialog of the battle shown over the frame and closed, as the first turn's is: the keys come back.
    HWND dialog = CreateWindow("AcceleratedFrame", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 80, 150,
                               100, frame, nullptr, nullptr, nullptr);
    run(std::chrono::milliseconds(300), 0);
    DestroyWindow(dialog);
    SetActiveWindow(frame);
    run(std::chrono::milliseconds(300), 0);
    for (std::size_t i = 0; i < table->count; ++i) {
        const ACCEL& entry = table->entries[i];
        const std::vector<std::string> keys = fixtures::XAcceleratorKeys(entry);
        ASSERT_FALSE(keys.empty()) << "no keys named for entry " << i;
        acceleratedCommands.clear();
        fixtures::XPressKeys(server.Connection(), keys);
        run(std::chrono::seconds(5), entry.cmd);
        EXPECT_EQ((std::vector<UINT>{entry.cmd}), acceleratedCommands) << "the keys of entry " << i;
    }
    DestroyWindow(frame);
    screen->Present();
}

}  // namespace
