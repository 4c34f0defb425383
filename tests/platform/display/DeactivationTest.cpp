// The program deactivated, as when the desktop gives the keyboard to another program: what floats over the
// other programs' windows ends (a menu, a context menu, a dropped list, a tool tip) and no window of the
// program is active until one is activated again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"

namespace {

// Run once when the frame's menu loop waits for input.
std::function<void()> whenIdle;

LRESULT DeactivatedFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && whenIdle) {
        std::function<void()> step = std::move(whenIdle);
        whenIdle = nullptr;
        step();
        PostMessage(window, WM_NULL, 0, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class Deactivation : public ::testing::Test {
  protected:
    Deactivation() {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DeactivatedFrameProc;
        windowClass.lpszClassName = "DeactivatedFrame";
        RegisterClass(&windowClass);
        frame = CreateWindow("DeactivatedFrame", "Vexillor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400,
                             300, nullptr, nullptr, nullptr, nullptr);
        combo = CreateWindow(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 10,
                             120, 100, frame, nullptr, nullptr, nullptr);
        for (const char* entry : {"Infantry", "Cavalry", "Elephants"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        tip = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "DeactivatedFrame", "", WS_POPUP | WS_BORDER,
                             200, 200, 80, 18, frame, nullptr, nullptr, nullptr);
        test.DispatchPending();
    }
    ~Deactivation() override {
        whenIdle = nullptr;
        DestroyWindow(frame);
    }

    // The program's shown pop-ups: caption-less tool windows, as menus, dropped lists and tips are.
    static int ShownPopups() {
        int shown = 0;
        for (HWND window : platform::TopLevelWindows())
            if (IsWindowVisible(window) && (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0)
                ++shown;
        return shown;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND frame = nullptr;
    HWND combo = nullptr;
    HWND tip = nullptr;
};

TEST_F(Deactivation, EndsTheOpenMenuTheDroppedListAndTheTipAndLeavesNoWindowActive) {
    ASSERT_EQ(frame, GetActiveWindow());
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    SetFocus(combo);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_NE(0, SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 9, "&Details");
    int shownUnderMenu = 0;
    whenIdle = [&] {
        shownUnderMenu = ShownPopups();
        platform::DeactivateProgram();
    };
    EXPECT_EQ(0, TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr)) << "the menu chose";
    DestroyMenu(popup);
    EXPECT_EQ(3, shownUnderMenu) << "the menu, the dropped list and the tip were not all shown";
    EXPECT_EQ(0, ShownPopups());
    EXPECT_EQ(0, SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(nullptr, GetActiveWindow());
    EXPECT_EQ(nullptr, GetFocus());
    // Activated again (the person comes back to it), the program goes on as before.
    SetActiveWindow(frame);
    EXPECT_EQ(frame, GetActiveWindow());
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_NE(0, SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// A display shows what a window draws with the keyboard given to the active window: whatever the menu loop
// draws as it ends (the bar's last redraw) must be shown with no window active, or the program takes the
// keyboard back from the program the person turned to. The bar's loop is deactivated with its pop-up open
// and in its keyboard mode, after Escape closed the pop-up.
TEST_F(Deactivation, EndsTheMenuBarLoopWithoutShowingAnyWindowActive) {
    for (const bool escaped : {false, true}) {
        SCOPED_TRACE(escaped ? "the bar after Escape" : "the pop-up open");
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 9, "&Open");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        SetMenu(frame, bar);
        SetActiveWindow(frame);
        ASSERT_EQ(frame, GetActiveWindow());
        std::vector<HWND> activeWhenShown;
        bool deactivating = false;
        platform::SetWindowDrawnHook([&](bool) {
            if (deactivating) activeWhenShown.push_back(GetActiveWindow());
        });
        bool stillRunning = false;
        auto deactivate = [&] {
            deactivating = true;
            platform::DeactivateProgram();
            // Ends a loop the deactivation left running, so that the test goes on to say so.
            whenIdle = [&] {
                stillRunning = true;
                for (int key : {VK_ESCAPE, VK_ESCAPE, VK_ESCAPE}) {
                    platform::SendKeyInput(key, true);
                    platform::SendKeyInput(key, false);
                }
            };
        };
        whenIdle = escaped ? std::function<void()>([&] {
            platform::SendKeyInput(VK_ESCAPE, true);
            platform::SendKeyInput(VK_ESCAPE, false);
            whenIdle = deactivate;
        })
                           : std::function<void()>(deactivate);
        platform::TrackMenuBar(frame, 0, 0);
        platform::SetWindowDrawnHook(nullptr);
        whenIdle = nullptr;
        EXPECT_FALSE(stillRunning) << "the menu loop went on after the deactivation";
        EXPECT_FALSE(activeWhenShown.empty()) << "the loop drew nothing as it ended";
        for (HWND active : activeWhenShown) EXPECT_EQ(nullptr, active);
        EXPECT_EQ(nullptr, GetActiveWindow());
        EXPECT_EQ(-1, platform::TrackedMenuBarItem(frame));
        SetMenu(frame, nullptr);
        DestroyMenu(bar);
    }
}

}  // namespace
