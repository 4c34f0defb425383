// Always-on-top windows in the z-order: whatever is made, shown, activated, raised, lowered or destroyed
// afterwards, the top-level windows that are always on top (and the windows they own) stand above every
// other top-level window, in the order they were last raised among themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

// The top-level windows from the top of the z-order down.
std::vector<HWND> TopmostOrderStack() {
    std::vector<HWND> stack;
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT))
        stack.push_back(window);
    return stack;
}

// Always on top itself, or owned (at any depth) by a window that is.
bool TopmostOrderOnTop(HWND window) {
    for (; window != nullptr; window = GetWindow(window, GW_OWNER))
        if ((GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) return true;
    return false;
}

HWND TopmostOrderMake(DWORD exStyle, HWND owner) {
    return CreateWindowEx(exStyle, "Recorder", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, owner, nullptr,
                          nullptr, nullptr);
}

TEST(TopmostOrder, AnAlwaysOnTopWindowStaysAboveWindowsMadeOrActivatedAfterIt) {
    platform::TestPlatform test;
    Recorder recorder;
    HWND frame = TopmostOrderMake(0, nullptr);
    HWND popup = TopmostOrderMake(WS_EX_TOPMOST, frame);
    HWND other = TopmostOrderMake(0, nullptr);
    const auto raise = [](HWND window, HWND after) {
        SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    };
    EXPECT_EQ((std::vector<HWND>{popup, other, frame}), TopmostOrderStack()) << "made after it";
    SetActiveWindow(frame);
    EXPECT_EQ((std::vector<HWND>{popup, frame, other}), TopmostOrderStack()) << "its owner activated";
    raise(other, HWND_TOP);
    EXPECT_EQ((std::vector<HWND>{popup, other, frame}), TopmostOrderStack()) << "raised after it";
    // Put on top by its place in the z-order, a window stays there until it is put back.
    raise(other, HWND_TOPMOST);
    raise(frame, HWND_TOP);
    EXPECT_EQ((std::vector<HWND>{popup, other, frame}), TopmostOrderStack());
    raise(other, HWND_NOTOPMOST);
    EXPECT_EQ((std::vector<HWND>{popup, other, frame}), TopmostOrderStack()) << "first under those on top";
    raise(frame, HWND_TOP);
    EXPECT_EQ((std::vector<HWND>{popup, frame, other}), TopmostOrderStack());
}

// Any sequence of the steps that change the order keeps every window that is on top above every other
// one, and the window raised last highest of its kind.
TEST(TopmostOrder, EverySequenceKeepsTheWindowsOnTopAboveTheOthers) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        platform::TestPlatform test;
        Recorder recorder;
        std::mt19937 random(seed);
        std::vector<HWND> windows;
        const auto any = [&] { return windows[random() % windows.size()]; };
        for (int step = 0; step < 120; ++step) {
            const unsigned choice = windows.size() < 2 ? 0 : random() % 8;
            HWND raised = nullptr;
            switch (choice) {
                case 0: {
                    const DWORD exStyle = random() % 3 == 0 ? WS_EX_TOPMOST : 0;
                    HWND owner = !windows.empty() && random() % 2 == 0 ? any() : nullptr;
                    windows.push_back(TopmostOrderMake(exStyle, owner));
                    break;
                }
                case 1: {
                    HWND window = any();
                    // Activating the active window leaves the order as it is.
                    if (GetActiveWindow() != window) raised = window;
                    SetActiveWindow(window);
                    break;
                }
                case 2:
                    SetWindowPos(raised = any(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                    break;
                case 3:
                    SetWindowPos(any(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                    break;
                case 4:
                    SetWindowPos(raised = any(), random() % 2 == 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0,
                                 0, SWP_NOMOVE | SWP_NOSIZE);
                    break;
                case 5: {
                    HWND window = any(), after = any();
                    if (window != after) SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                    break;
                }
                case 6:
                    ShowWindow(any(), random() % 2 == 0 ? SW_HIDE : SW_SHOW);
                    break;
                default: {
                    HWND gone = any();
                    DestroyWindow(gone);
                    std::erase_if(windows, [](HWND window) { return !IsWindow(window); });
                    break;
                }
            }
            const std::vector<HWND> stack = TopmostOrderStack();
            const auto firstOther = std::find_if_not(stack.begin(), stack.end(), TopmostOrderOnTop);
            ASSERT_TRUE(std::none_of(firstOther, stack.end(), TopmostOrderOnTop))
                << "seed " << seed << " step " << step << ": a window on top lies under another";
            // The window raised is first of its kind, unless windows it owns stand above it.
            if (raised != nullptr && IsWindow(raised)) {
                const bool onTop = TopmostOrderOnTop(raised);
                const auto first = std::find_if(stack.begin(), stack.end(), [&](HWND window) {
                    return TopmostOrderOnTop(window) == onTop;
                });
                for (HWND at = *first; at != raised; at = GetWindow(at, GW_OWNER))
                    ASSERT_NE(nullptr, at) << "seed " << seed << " step " << step << ": the window raised ("
                                           << choice << ") is not the highest of its kind";
            }
        }
    }
}

}  // namespace
