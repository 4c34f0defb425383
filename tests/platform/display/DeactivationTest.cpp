// The program deactivated, as when the desktop gives the keyboard to another program: what floats over the
// other programs' windows ends (a menu, a context menu, a dropped list, a tool tip) and no window of the
// program is active until one is activated again.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
