// The standard controls as windows of their own: a control made top-level keeps its state beside the
// pixels every top-level window holds.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    // The colours a window shows in its client area.
    static std::set<BYTE> ColoursOf(HWND window) {
        std::set<BYTE> colours;
        std::optional<platform::SurfaceView> view = platform::WindowSurface(window);
        if (!view) return colours;
        for (int y = view->clip.top; y < view->clip.bottom; ++y)
            for (int x = view->clip.left; x < view->clip.right; ++x)
                colours.insert(view->top[y * view->stride + x]);
        return colours;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
};

TEST_F(ControlsTest, ATopLevelLabelKeepsItsFontAndShowsItsTextAfterRepaints) {
    HWND label = CreateWindowEx(WS_EX_TOPMOST, WC_STATIC, "", WS_POPUP | WS_BORDER | SS_LEFT, 10, 10, 80, 20,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, label);
    auto font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(label, SW_SHOWNOACTIVATE);
    test.DispatchPending();
    EXPECT_EQ(1u, ColoursOf(label).size()) << "an empty label is all background";

    SetWindowText(label, "Save");
    test.DispatchPending();
    EXPECT_LT(1u, ColoursOf(label).size()) << "the text shows";
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(label, WM_GETFONT, 0, 0));

    // Resizing makes the pixels anew; the label's state stays.
    MoveWindow(label, 10, 10, 120, 24, TRUE);
    test.DispatchPending();
    EXPECT_LT(1u, ColoursOf(label).size());
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(label, WM_GETFONT, 0, 0));
    EXPECT_TRUE(DestroyWindow(label));
}

TEST_F(ControlsTest, TopLevelButtonsEditsAndListsKeepTheirStateWhilePainting) {
    HWND check = CreateWindow(WC_BUTTON, "Check", WS_POPUP | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80, 20,
                              nullptr, nullptr, nullptr, nullptr);
    HWND edit =
        CreateWindow(WC_EDIT, "", WS_POPUP | WS_VISIBLE, 0, 30, 80, 20, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindow(WC_LISTBOX, "", WS_POPUP | WS_VISIBLE, 0, 60, 80, 60, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(check != nullptr && edit != nullptr && list != nullptr);
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    SetWindowText(edit, "typed");
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    for (HWND window : {check, edit, list}) InvalidateRect(window, nullptr, TRUE);
    test.DispatchPending();

    EXPECT_EQ(BST_CHECKED, SendMessage(check, BM_GETCHECK, 0, 0));
    char text[16] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("typed", text);
    EXPECT_EQ(1, SendMessage(list, LB_GETCOUNT, 0, 0));
    for (HWND window : {check, edit, list}) EXPECT_LT(1u, ColoursOf(window).size());
}

}  // namespace
