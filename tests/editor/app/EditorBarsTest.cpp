// The editor's bars: the view items that hide and show them, docking by the gripper, their controls whole on
// a small screen and a large one, the tool buttons' pictures and tips, and the status bar's prompts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/editor/app/EditorFixture.h"

namespace {

using editorapptest::Editor;

TEST_F(Editor, TheViewItemsHideAndShowTheirBarsAndTheScenariosTakeTheRoomLeft) {
    ASSERT_TRUE(Start({path}));
    // Each item with a window of its bar: the tool bar's by its New button.
    const std::pair<UINT, HWND> bars[] = {
        {59392, GetDlgItem(Frame().m_wndToolBar.m_hWnd, 57600)},
        {59393, Frame().GetStatusBar()},
        {CMapPainterBar::kBarId, Frame().m_wndMapBar.m_hWnd},
        {CUnitPainterBar::kBarId, Frame().m_wndUnitBar.m_hWnd},
        {CGroupPainterBar::kBarId, Frame().m_wndGroupBar.m_hWnd},
    };
    for (const auto& [id, bar] : bars) {
        auto area = [&] {
            RECT client{};
            GetClientRect(Frame().m_hWndMDIClient, &client);
            return client.right * client.bottom;
        };
        const int before = area();
        HMENU menu = GetMenu(Frame().m_hWnd);
        EXPECT_NE(0u, GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) << id;
        SendMessage(Frame().m_hWnd, WM_COMMAND, id, 0);
        EXPECT_FALSE(IsWindowVisible(bar)) << id;
        EXPECT_EQ(0u, GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) << id;
        EXPECT_GT(area(), before) << id;
        SendMessage(Frame().m_hWnd, WM_COMMAND, id, 0);
        EXPECT_TRUE(IsWindowVisible(bar)) << id;
        EXPECT_NE(0u, GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) << id;
        EXPECT_EQ(before, area()) << id;
    }
    // The tool bar goes and comes back whole.
    SendMessage(Frame().m_hWnd, WM_COMMAND, 59392, 0);
    for (UINT command : {57600u, 57603u, 32794u})
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(Frame().m_wndToolBar.m_hWnd, command)));
    SendMessage(Frame().m_hWnd, WM_COMMAND, 59392, 0);
    for (UINT command : {57600u, 57603u, 32794u})
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(Frame().m_wndToolBar.m_hWnd, command)));
}

TEST_F(Editor, ABarDraggedByItsGripperDocksOnAnotherSideItMayTakeAndTheScenariosTakeTheRoomLeft) {
    ASSERT_TRUE(Start({path}));
    CMainFrame& frame = Frame();
    HWND tools = frame.m_wndToolBar.m_hWnd, map = frame.m_wndMapBar.m_hWnd;
    HWND units = frame.m_wndUnitBar.m_hWnd, groups = frame.m_wndGroupBar.m_hWnd;
    const auto box = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    };
    RECT room{};
    GetClientRect(frame.m_hWnd, &room);
    room.bottom -= box(frame.GetStatusBar()).bottom - box(frame.GetStatusBar()).top;
    const auto screen = [&](LONG x, LONG y) {
        POINT point{x, y};
        ClientToScreen(frame.m_hWnd, &point);
        return point;
    };
    const POINT sides[] = {screen(4, room.bottom / 2), screen(room.right / 2, 4),
                           screen(room.right - 4, room.bottom / 2), screen(room.right / 2, room.bottom - 4)};
    enum { kLeft, kTop, kRight, kBottom };
    // Pressed on the gripper beside the bar (before a row, above a column), let go near a side.
    const auto drag = [&](HWND bar, int side) {
        const RECT at = box(bar);
        const bool row =
            frame.GetDockSide(bar) == CBRS_ALIGN_TOP || frame.GetDockSide(bar) == CBRS_ALIGN_BOTTOM;
        const POINT grip =
            row ? POINT{at.left - 3, (at.top + at.bottom) / 2} : POINT{(at.left + at.right) / 2, at.top - 3};
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_MOUSEMOVE, grip, 0);
        platform::SendMouseInput(WM_LBUTTONDOWN, grip, MK_LBUTTON);
        test.DispatchPending();
        platform::SendMouseInput(
            WM_MOUSEMOVE, POINT{(grip.x + sides[side].x) / 2, (grip.y + sides[side].y) / 2}, MK_LBUTTON);
        platform::SendMouseInput(WM_MOUSEMOVE, sides[side], MK_LBUTTON);
        test.DispatchPending();
        platform::SendMouseInput(WM_LBUTTONUP, sides[side], 0);
        test.DispatchPending();
    };
    EXPECT_EQ(DWORD{CBRS_ALIGN_TOP}, frame.GetDockSide(tools));
    EXPECT_EQ(DWORD{CBRS_ALIGN_RIGHT}, frame.GetDockSide(units));

    const struct {
        HWND bar;
        int side;
        DWORD docked;  // where the bar is after the drag
    } drags[] = {
        {tools, kLeft, CBRS_ALIGN_LEFT},   {tools, kBottom, CBRS_ALIGN_BOTTOM},
        {map, kBottom, CBRS_ALIGN_BOTTOM}, {map, kLeft, CBRS_ALIGN_BOTTOM},
        {units, kLeft, CBRS_ALIGN_LEFT},   {units, kTop, CBRS_ALIGN_LEFT},
        {groups, kRight, CBRS_ALIGN_TOP},  {groups, kBottom, CBRS_ALIGN_BOTTOM},
        {tools, kRight, CBRS_ALIGN_RIGHT},
    };
    for (const auto& [bar, side, docked] : drags) {
        drag(bar, side);
        EXPECT_EQ(docked, frame.GetDockSide(bar)) << GetDlgCtrlID(bar) << " to side " << side;
        // On its side's edge of the room, and no bar under another or under the scenario windows.
        const RECT at = box(bar);
        const POINT corner = screen(0, 0), far = screen(room.right, room.bottom);
        EXPECT_TRUE(docked == CBRS_ALIGN_LEFT    ? at.left == corner.x
                    : docked == CBRS_ALIGN_RIGHT ? at.right == far.x
                    : docked == CBRS_ALIGN_TOP   ? at.top == corner.y
                                                 : at.bottom == far.y)
            << GetDlgCtrlID(bar);
        const HWND all[] = {tools, map, units, groups, frame.m_hWndMDIClient};
        for (HWND one : all)
            for (HWND other : all) {
                const RECT a = box(one), b = box(other);
                const bool overlap =
                    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_TRUE(one == other || !overlap) << GetDlgCtrlID(one) << " over " << GetDlgCtrlID(other);
            }
    }
    // The tool bar stands its buttons in a column on a side, in a row along the top or bottom.
    const RECT newButton = box(GetDlgItem(tools, 57600)), openButton = box(GetDlgItem(tools, 57601));
    EXPECT_EQ(newButton.left, openButton.left);
    EXPECT_GT(openButton.top, newButton.top);
    // The unit painter's caption takes it up as its gripper does: it docks, and its window moves only so.
    const RECT units0 = box(units);
    const POINT caption{(units0.left + units0.right) / 2, units0.top + 4};
    ASSERT_EQ(HTCAPTION, SendMessage(units, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_MOUSEMOVE, caption, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, caption, MK_LBUTTON);
    test.DispatchPending();
    platform::SendMouseInput(WM_MOUSEMOVE, sides[kRight], MK_LBUTTON);
    test.DispatchPending();
    platform::SendMouseInput(WM_LBUTTONUP, sides[kRight], 0);
    test.DispatchPending();
    EXPECT_EQ(DWORD{CBRS_ALIGN_RIGHT}, frame.GetDockSide(units));
    EXPECT_EQ(screen(room.right, 0).x, box(units).right);
    EXPECT_EQ(units0.top, box(units).top);
    drag(units, kLeft);
    // Hidden and shown again, a bar comes back on its side.
    SendMessage(frame.m_hWnd, WM_COMMAND, CUnitPainterBar::kBarId, 0);
    SendMessage(frame.m_hWnd, WM_COMMAND, CUnitPainterBar::kBarId, 0);
    EXPECT_EQ(DWORD{CBRS_ALIGN_LEFT}, frame.GetDockSide(units));
    EXPECT_EQ(screen(0, 0).x, box(units).left);
}

TEST_F(Editor, OnASmallScreenAndALargeOneEveryControlOfTheBarsShowsWholeAndUncovered) {
    ASSERT_TRUE(Start({path}));
    CMainFrame& frame = Frame();
    const auto box = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    };
    const auto inside = [](const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    const auto overlap = [](const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const HWND bars[] = {frame.m_wndToolBar.m_hWnd, frame.m_wndMapBar.m_hWnd, frame.m_wndGroupBar.m_hWnd,
                         frame.m_wndUnitBar.m_hWnd};
    for (const SIZE screen : {SIZE{640, 480}, SIZE{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(screen.cx) + " x " + std::to_string(screen.cy));
        MoveWindow(frame.m_hWnd, 0, 0, screen.cx, screen.cy, TRUE);
        test.DispatchPending();
        // The room the bars share: the frame's client above the status bar.
        RECT room{};
        GetClientRect(frame.m_hWnd, &room);
        MapWindowPoints(frame.m_hWnd, nullptr, reinterpret_cast<POINT*>(&room), 2);
        room.bottom = box(frame.GetStatusBar()).top;
        for (HWND bar : bars) {
            EXPECT_TRUE(inside(box(bar), room)) << GetDlgCtrlID(bar);
            for (HWND other : bars) EXPECT_TRUE(bar == other || !overlap(box(bar), box(other)));
            RECT client{};
            GetClientRect(bar, &client);
            MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&client), 2);
            for (HWND control = GetWindow(bar, GW_CHILD); control != nullptr;
                 control = GetWindow(control, GW_HWNDNEXT))
                if (IsWindowVisible(control))
                    EXPECT_TRUE(inside(box(control), client))
                        << GetDlgCtrlID(bar) << ": " << GetDlgCtrlID(control);
        }
        const RECT units = box(frame.m_wndUnitBar.m_hWnd);
        const RECT list = box(GetDlgItem(frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kUnits));
        const RECT drop = box(GetDlgItem(frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kDrop));
        EXPECT_LT(list.bottom, drop.top) << "Drop under the unit list";
        EXPECT_GT(list.bottom - list.top, 100) << "the unit list shows a few lines";
        if (screen.cx == 640) {
            // The top bars cross the whole width, the unit painter stands below them.
            for (HWND bar : {frame.m_wndToolBar.m_hWnd, frame.m_wndMapBar.m_hWnd, frame.m_wndGroupBar.m_hWnd})
                EXPECT_LE(box(bar).bottom, units.top) << GetDlgCtrlID(bar);
        } else {
            // Where they fit beside it, the unit painter stands down the whole height.
            EXPECT_LE(units.top - room.top, 8);
            EXPECT_LE(box(frame.m_wndGroupBar.m_hWnd).right, units.left);
        }
    }
}

TEST_F(Editor, TheToolButtonsShowTheirPicturesAndThePointerOnOneShowsItsTipAndPrompt) {
    ASSERT_TRUE(Start({}));
    test.DispatchPending();
    HWND save = GetDlgItem(Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_FILE_SAVE);
    HWND clear = GetDlgItem(Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_CLEAR_HEX_PROPERTIES);
    ASSERT_NE(nullptr, save);
    ASSERT_NE(nullptr, clear);
    UpdateWindow(Frame().m_hWnd);
    // The disk's blue body and the cross's red, each in the middle of its 23 x 22 button.
    const auto colourAt = [](HWND button, int x, int y) {
        HDC dc = GetDC(button);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(button, dc);
        return colour;
    };
    EXPECT_EQ(RGB(0, 0, 128), colourAt(save, 3 + 2, 3 + 7));
    EXPECT_EQ(RGB(255, 0, 0), colourAt(clear, 3 + 4, 3 + 3));
    // The row behind and beside the buttons shows the face of the bars.
    RECT clearBox{};
    GetWindowRect(clear, &clearBox);
    POINT beside{clearBox.right + 20, clearBox.top};
    ScreenToClient(Frame().m_hWnd, &beside);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), colourAt(Frame().m_hWnd, beside.x, beside.y));

    RECT box{};
    GetWindowRect(clear, &box);
    platform::SendMouseInput(WM_MOUSEMOVE, POINT{box.left + 5, box.top + 5}, 0);
    test.DispatchPending();
    EXPECT_EQ("Clear hex properties", Frame().GetStatusText(0));
    const auto shownTips = [] {
        std::vector<std::string> tips;
        for (HWND window : platform::TopLevelWindows()) {
            char text[64] = {};
            GetWindowText(window, text, sizeof text);
            if (IsWindowVisible(window) && (GetWindowLongPtr(window, GWL_STYLE) & WS_POPUP) != 0)
                tips.push_back(text);
        }
        return tips;
    };
    EXPECT_EQ(std::vector<std::string>{"Clear Properties"}, shownTips());
    // Away from the buttons the tip goes and the status bar is ready again.
    RECT client{};
    GetWindowRect(Frame().m_hWndMDIClient, &client);
    platform::SendMouseInput(WM_MOUSEMOVE, POINT{client.left + 50, client.top + 50}, 0);
    test.DispatchPending();
    EXPECT_EQ("Ready", Frame().GetStatusText(0));
    EXPECT_TRUE(shownTips().empty());
}

// The frame moved so that the Clear button stands at the screen's right edge, at its foot, or both: its tip
// lies wholly on the screen, moved in from the right edge and above the button where the screen ends below.
TEST_F(Editor, AToolTipNearTheScreensEdgesLiesWhollyOnTheScreen) {
    ASSERT_TRUE(Start({}));
    ShowWindow(Frame().m_hWnd, SW_RESTORE);
    test.DispatchPending();
    HWND clear = GetDlgItem(Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_CLEAR_HEX_PROPERTIES);
    ASSERT_NE(nullptr, clear);
    const RECT screen = platform::UsableScreenArea();
    const auto boxOf = [](HWND window) {
        RECT box{};
        GetWindowRect(window, &box);
        return box;
    };
    const auto shownTip = [] {
        for (HWND window : platform::TopLevelWindows())
            if (IsWindowVisible(window) && (GetWindowLongPtr(window, GWL_STYLE) & WS_POPUP) != 0)
                return window;
        return HWND{nullptr};
    };
    const struct {
        const char* edges;
        POINT button;  // where the button's top-left corner is put
        bool right, bottom;
    } cases[] = {{"right", {screen.right - 12, 200}, true, false},
                 {"bottom", {200, screen.bottom - 20}, false, true},
                 {"both", {screen.right - 12, screen.bottom - 20}, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edges);
        const RECT frame = boxOf(Frame().m_hWnd), before = boxOf(clear);
        SetWindowPos(Frame().m_hWnd, nullptr, frame.left + c.button.x - before.left,
                     frame.top + c.button.y - before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        test.DispatchPending();
        const RECT button = boxOf(clear);
        ASSERT_EQ(button.left, c.button.x);
        // Off the button over the scenarios' room, and onto it.
        const RECT room = boxOf(Frame().m_hWndMDIClient);
        platform::SendMouseInput(WM_MOUSEMOVE, POINT{room.left + 20, room.top + 20}, 0);
        test.DispatchPending();
        ASSERT_EQ(nullptr, shownTip());
        platform::SendMouseInput(WM_MOUSEMOVE, POINT{button.left + 3, button.top + 3}, 0);
        test.DispatchPending();
        HWND tip = shownTip();
        ASSERT_NE(nullptr, tip);
        const RECT shown = boxOf(tip);
        EXPECT_GE(shown.left, screen.left);
        EXPECT_LE(shown.right, screen.right);
        EXPECT_GE(shown.top, screen.top);
        EXPECT_LE(shown.bottom, screen.bottom);
        EXPECT_EQ(c.right ? screen.right - (shown.right - shown.left) : button.left, shown.left);
        EXPECT_EQ(c.bottom ? button.top - 2 : button.bottom + 2, c.bottom ? shown.bottom : shown.top);
    }
}

TEST_F(Editor, TheStatusBarShowsThePromptOfTheMenuItemTheMenuStandsOn) {
    ASSERT_TRUE(Start({path}));
    HMENU menu = GetMenu(Frame().m_hWnd);
    const auto select = [&](UINT item, UINT flags, HMENU in) {
        SendMessage(Frame().m_hWnd, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(in));
        return Frame().GetStatusText(0);
    };
    const struct {
        UINT item;
        UINT flags;
        const char* prompt;
    } items[] = {
        {57600, MF_HILITE, "Create a new document"},
        {32790, MF_HILITE, "Show hex properties"},
        {59393, MF_HILITE | MF_CHECKED, "Show or hide the status bar"},
        {32804, MF_HILITE | MF_CHECKED, "Show or hide Group Bar"},
        {32797, MF_HILITE | MF_BITMAP, ""},  // a Reface arrow has none
        {0, MF_HILITE | MF_POPUP, ""},
    };
    for (const auto& item : items) EXPECT_EQ(item.prompt, select(item.item, item.flags, menu)) << item.item;
    EXPECT_EQ("Ready", select(0, 0xFFFF, nullptr)) << "the menu closed";
}

}  // namespace
