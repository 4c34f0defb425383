// Menus on the screen: the menu bar opened with the mouse and the keyboard, pop-ups and their choices,
// TrackPopupMenu, and a golden picture of a menu bar with its pop-up open.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/dialogs.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "platform/display/wing.h"
#include "tests/fixtures/GoldenPicture.h"

extern const HINSTANCE DisplayTestResources;

namespace {

// The frame's procedure records commands and, whenever a menu loop waits, runs the test's next step
// with the topmost open pop-up (null while only the bar is selected).
std::deque<std::function<void(HWND popup)>> steps;
std::vector<UINT> commands;
std::vector<HMENU> initialised;
// What WM_MENUSELECT said: the item, its flags and whether a menu came with it.
struct Selection {
    UINT item;
    UINT flags;
    bool menu;
    bool operator==(const Selection&) const = default;
};
std::vector<Selection> selections;

LRESULT MenuFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ENTERIDLE: {
            if (steps.empty()) throw platform::TestError("the menu waits for a step the test did not give");
            auto step = std::move(steps.front());
            steps.pop_front();
            step(reinterpret_cast<HWND>(lParam));
            PostMessage(window, WM_NULL, 0, 0);
            return 0;
        }
        case WM_COMMAND:
            commands.push_back(LOWORD(wParam));
            return 0;
        case WM_INITMENUPOPUP:
            initialised.push_back(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_MENUSELECT:
            selections.push_back(Selection{LOWORD(wParam), HIWORD(wParam), lParam != 0});
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

void Key(int key) {
    platform::SendKeyInput(key, true);
    platform::SendKeyInput(key, false);
}

// The screen as its top-level windows show it, bottom of the z-order first, cut to `area`.
std::vector<uint32_t> ScreenPixels(const RECT& area) {
    std::vector<HWND> order;
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        order.insert(order.begin(), w);
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width * height), 0);
    for (HWND w : order) {
        if (!IsWindowVisible(w)) continue;
        std::optional<platform::SurfaceView> view = platform::WindowSurface(w, true);
        RECT rect{};
        GetWindowRect(w, &rect);
        for (int y = 0; y < view->height; ++y)
            for (int x = 0; x < view->width; ++x) {
                int sx = rect.left + x - area.left;
                int sy = rect.top + y - area.top;
                if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                    pixels[static_cast<std::size_t>(sy * width + sx)] = view->top[y * view->stride + x];
            }
    }
    platform::SurfaceView whole;
    whole.top = pixels.data();
    whole.stride = width;
    whole.width = width;
    whole.height = height;
    whole.clip = RECT{0, 0, width, height};
    std::vector<uint32_t> rgb(pixels.size());
    platform::ComposeRgb(whole, platform::SystemPalette(), rgb.data());
    return rgb;
}

class MenuTest : public ::testing::Test {
  protected:
    MenuTest() {
        steps.clear();
        commands.clear();
        initialised.clear();
        selections.clear();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = MenuFrameProc;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
        windowClass.lpszClassName = "MenuFrame";
        RegisterClass(&windowClass);
        menu = LoadMenu(DisplayTestResources, "Main");
        frame = CreateWindow("MenuFrame", "Battle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 260, 150, nullptr,
                             menu, nullptr, nullptr);
        test.DispatchPending();
    }

    ~MenuTest() override { DestroyWindow(frame); }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HMENU menu = nullptr;
    HWND frame = nullptr;
};

TEST_F(MenuTest, AClickOnTheBarOpensThePopupAndAClickOnAnItemSendsItsCommand) {
    RECT rect{};
    GetWindowRect(frame, &rect);
    steps.push_back([&](HWND popup) {
        ASSERT_NE(nullptr, popup);
        RECT box{};
        GetWindowRect(popup, &box);
        // The second row, "&Save".
        POINT point{box.left + 20, box.top + 2 + 18 + 9};
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, point, 0);
    });
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{rect.left + 10, rect.top + 4 + 19 + 8}, MK_LBUTTON);
    test.DispatchPending();
    EXPECT_EQ(std::vector<UINT>{226}, commands);
    EXPECT_EQ(std::vector<HMENU>{GetSubMenu(menu, 0)}, initialised);
    EXPECT_TRUE(steps.empty());
}

TEST_F(MenuTest, TheKeyboardWalksTheBarAndThePopupsAndMnemonicsChoose) {
    steps.push_back([](HWND) {
        Key(VK_RIGHT);
        Key(VK_DOWN);
    });
    steps.push_back([](HWND) { Key(VK_RETURN); });
    Key(VK_MENU);
    test.DispatchPending();
    EXPECT_EQ(std::vector<UINT>{212}, commands);
    // Alt+G opens "&Game", where x chooses "E&xit"; a grayed item cannot be chosen.
    steps.push_back([](HWND) { Key('X'); });
    platform::SendKeyInput(VK_MENU, true);
    Key('G');
    platform::SendKeyInput(VK_MENU, false);
    test.DispatchPending();
    EXPECT_EQ((std::vector<UINT>{212, 101}), commands);
}

TEST_F(MenuTest, TheOwnerHearsOfEachItemTheLoopStandsOnAndOfItsEnd) {
    steps.push_back([](HWND) { Key(VK_DOWN); });
    steps.push_back([](HWND) { Key(VK_DOWN); });
    steps.push_back([](HWND) {
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    });
    Key(VK_MENU);
    test.DispatchPending();
    ASSERT_LE(4u, selections.size());
    EXPECT_EQ((Selection{0, MF_POPUP | MF_HILITE, true}), selections[0]) << "the bar's Game";
    EXPECT_EQ((Selection{201, MF_HILITE, true}), selections[1]);
    EXPECT_EQ((Selection{226, MF_CHECKED | MF_HILITE, true}), selections[2]);
    EXPECT_EQ((Selection{0, 0xFFFF, false}), selections.back());
    EXPECT_TRUE(commands.empty());
}

INT_PTR CancelledProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return FALSE;
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}

bool PopupShown() {
    for (HWND window : platform::TopLevelWindows()) {
        const platform::WindowRecord* record = platform::FindWindowRecord(window);
        if (record != nullptr && record->className == "#32768" && IsWindowVisible(window)) return true;
    }
    return false;
}

// A dialog box of the frame that opens while a menu is open, as one that the end of a turn brings, ends
// the menu first: the dialog is the only thing open, and Escape closes it and nothing else.
TEST_F(MenuTest, ADialogBoxThatOpensWhileAMenuIsOpenEndsTheMenuAndTakesEscape) {
    INT_PTR answer = 0;
    bool popupUnderDialog = true;
    int barItemUnderDialog = -2;
    HWND captureUnderDialog = frame;
    bool menuAfterDialog = false;
    steps.push_back([](HWND) { Key(VK_DOWN); });
    steps.push_back([&](HWND popup) {
        ASSERT_NE(nullptr, popup);
        answer = DialogBoxParam(DisplayTestResources, "Every", frame, CancelledProc, 0);
    });
    steps.push_back([&](HWND) {
        popupUnderDialog = PopupShown();
        barItemUnderDialog = platform::TrackedMenuBarItem(frame);
        captureUnderDialog = GetCapture();
        Key(VK_ESCAPE);
    });
    // Only a menu still open after the dialog waits again.
    steps.push_back([&](HWND) {
        menuAfterDialog = true;
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    });
    Key(VK_MENU);
    test.DispatchPending();
    EXPECT_EQ(IDCANCEL, answer);
    EXPECT_FALSE(popupUnderDialog);
    EXPECT_EQ(-1, barItemUnderDialog);
    EXPECT_EQ(nullptr, captureUnderDialog);
    EXPECT_FALSE(menuAfterDialog) << "the menu was still open when the dialog closed";
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ((Selection{0, 0xFFFF, false}), selections.back());
}

TEST_F(MenuTest, TrackPopupMenuAnswersTheChoiceOrNothing) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 7, "&First");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 8, "&Grayed");
    AppendMenu(popup, MF_STRING, 9, "&Last");
    // The arrows pass over the separator and stop on the grayed item, which Enter cannot choose.
    steps.push_back([](HWND) {
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RETURN);
    });
    steps.push_back([](HWND) {
        Key(VK_DOWN);
        Key(VK_RETURN);
    });
    EXPECT_EQ(9, TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr));
    steps.push_back([](HWND) { Key(VK_ESCAPE); });
    EXPECT_EQ(0, TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr));
    steps.push_back([&](HWND) {
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, POINT{5, 5}, MK_LBUTTON);
    });
    EXPECT_FALSE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, frame, nullptr));
    steps.push_back([](HWND) { Key('F'); });
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, frame, nullptr));
    test.DispatchPending();
    EXPECT_EQ(std::vector<UINT>{7}, commands);
    DestroyMenu(popup);
}

// A context menu opened at the corner of the part of the screen windows may use (above a panel along the
// screen's foot): it lies wholly on that part, and its submenu, with no room to the right, opens to the
// left of it, also wholly on it.
TEST_F(MenuTest, AMenuOpenedAtTheScreensCornerAndItsSubmenuStayOnTheScreen) {
    const RECT usable{0, 0, 640, 440};
    platform::SetScreenArea(platform::kHeadlessScreen, usable);
    HMENU submenu = CreatePopupMenu();
    AppendMenu(submenu, MF_STRING, 21, "&Alpha of the longer names");
    AppendMenu(submenu, MF_STRING, 22, "&Beta");
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), "&Open");
    AppendMenu(popup, MF_STRING, 23, "&Close");
    RECT parent{}, child{};
    steps.push_back([&](HWND shown) {
        GetWindowRect(shown, &parent);
        Key(VK_DOWN);
        Key(VK_RIGHT);
    });
    steps.push_back([&](HWND shown) {
        GetWindowRect(shown, &child);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    });
    steps.push_back([](HWND) { Key(VK_ESCAPE); });
    EXPECT_EQ(0, TrackPopupMenu(popup, TPM_RETURNCMD, 636, 436, 0, frame, nullptr));
    platform::SetScreenArea(platform::kHeadlessScreen, platform::kHeadlessScreen);
    DestroyMenu(popup);
    for (const RECT& box : {parent, child}) {
        EXPECT_GT(box.right, box.left);
        EXPECT_GE(box.left, usable.left);
        EXPECT_GE(box.top, usable.top);
        EXPECT_LE(box.right, usable.right);
        EXPECT_LE(box.bottom, usable.bottom);
    }
    EXPECT_EQ(parent.right, usable.right) << "moved left from the edge";
    EXPECT_EQ(parent.bottom, usable.bottom) << "moved up from the panel";
    EXPECT_LE(child.right, parent.left + 4) << "the submenu opens on the parent's left";
    EXPECT_GE(child.right, parent.left) << "beside its parent";
}

// A pop-up whose bar break starts a second column with a bitmap item under it: drawn in two columns,
// and a click in the second column chooses the item there.
TEST_F(MenuTest, ABarBreakStartsAColumnAndABitmapItemShowsItsPicture) {
    BITMAPINFO info{};
    ASSERT_TRUE(WinGRecommendDIBFormat(&info));
    info.bmiHeader.biWidth = 24;
    info.bmiHeader.biHeight *= 12;
    HDC wing = WinGCreateDC();
    void* bits = nullptr;
    HBITMAP picture = WinGCreateBitmap(wing, &info, &bits);
    ASSERT_NE(nullptr, picture);
    HGDIOBJ previous = SelectObject(wing, picture);
    RECT all{0, 0, 24, 12};
    FillRect(wing, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 2; y < 10; ++y) std::fill_n(static_cast<BYTE*>(bits) + y * 24 + 2, 20, BYTE{249});
    SelectObject(wing, previous);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 7, "&First");
    AppendMenu(popup, MF_STRING, 8, "&Second");
    AppendMenu(popup, MF_STRING | MF_MENUBARBREAK, 9, "&Third");
    AppendMenu(popup, MF_BITMAP, 10, reinterpret_cast<LPCSTR>(picture));
    steps.push_back([&](HWND shown) {
        std::optional<platform::SurfaceView> view = platform::WindowSurface(shown, true);
        ASSERT_TRUE(view);
        std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
        platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
        EXPECT_TRUE(fixtures::MatchesGoldenPicture("popup_with_columns", view->width, view->height, rgb));
        RECT rect{};
        GetWindowRect(shown, &rect);
        // Below the second column's text row, where the first column has its second item.
        test.AdvanceTime(1000);
        POINT bitmapItem{rect.right - 20, rect.top + 2 + GetSystemMetrics(SM_CYMENU) + 4};
        platform::SendMouseInput(WM_LBUTTONDOWN, bitmapItem, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, bitmapItem, 0);
    });
    EXPECT_EQ(10, TrackPopupMenu(popup, TPM_RETURNCMD, 20, 20, 0, frame, nullptr));
    DestroyMenu(popup);
    DeleteObject(picture);
    DeleteDC(wing);
}

TEST_F(MenuTest, TheMenuBarWithItsPopupOpenLooksAsItsGoldenPicture) {
    RECT area{};
    GetWindowRect(frame, &area);
    steps.push_back([&](HWND) {
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RIGHT);
    });
    steps.push_back([&](HWND) {
        EXPECT_TRUE(fixtures::MatchesGoldenPicture("menu_bar_with_popup", area.right - area.left,
                                                   area.bottom - area.top, ScreenPixels(area)));
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    });
    platform::SendKeyInput(VK_MENU, true);
    Key('G');
    platform::SendKeyInput(VK_MENU, false);
    test.DispatchPending();
    EXPECT_TRUE(commands.empty());
}

}  // namespace
