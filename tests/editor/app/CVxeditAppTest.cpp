// The editor as a person starts it: the main frame with its bars and the program's icon, a scenario named
// on the command line shown in a child window under the scenario menu, a click with the map painter
// painting the hex under the pointer, and closing the window letting the scenario go.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "editor/app/CVxeditApp.h"
#include "editor/app/InstallPath.h"
#include "editor/dialogs/CHexPropertiesDlg.h"
#include "editor/model/HexDirections.h"
#include "editor/package/CPackage.h"
#include "platform/core/testing.h"
#include "platform/display/dropfiles.h"
#include "platform/display/icons.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"
#include "resources/editor/EditorResources.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"
#include "tests/fixtures/XServer.h"
#include "tests/platform/display/Canvas.h"
#include "tests/platform/display/DialogDriver.h"
#include "tools/vxeditdata/DibBytes.h"
#include "tools/vxeditdata/ViewSheets.h"

namespace {

class Editor : public ::testing::Test {
  protected:
    Editor() { SaveScenario(path, 5, 7); }

    // A scenario of a map of `width` x `height` hexes saved as the editor saves one.
    void SaveScenario(const std::string& where, int width, int height) {
        editortest::UnaskedAs<DocumentFrame> questions;
        CVxeditDoc document(questions);
        CScenario& scenario = document.GetScenario();
        scenario.homeNation = 0;
        scenario.visitorNation = 6;
        scenario.scenarioInfoEntered = scenario.mapInfoEntered = true;
        scenario.map.Resize(width, height);
        scenario.map.SetFileName(where + ".map");
        EXPECT_TRUE(document.OnSaveDocument(where.c_str()));
    }

    // Starts the editor with `arguments`, in the scratch installation.
    bool Start(std::vector<std::string> arguments) {
        const std::string folder = InstallPath;
        // As the program starts once: its empty command line's new scenario is refused.
        CScenario::skipFirstNew = true;
        app = std::make_unique<CVxeditApp>(EditorResources);
        InstallPath = folder;
        app->m_arguments = std::move(arguments);
        return app->InitInstance() != FALSE;
    }
    CMainFrame& Frame() { return *app->GetMainFrame(); }
    bool ShowsMenu(UINT command) {
        return GetMenuState(GetMenu(Frame().m_hWnd), command, MF_BYCOMMAND) != static_cast<UINT>(-1);
    }
    // The screen point of a hex's centre in the active child window.
    POINT Centre(CChildFrame& child, int column, int row) {
        const CGameMap& map = static_cast<CVxeditDoc*>(child.GetDocument())->GetScenario().map;
        const POINT scroll = child.GetScrollPosition();
        POINT point{40 * (map.GetWidth() - 1 - row) - (column % 2 != 0 ? 20 : 0) + 21 - scroll.x,
                    56 * column + 38 - scroll.y};
        ClientToScreen(child.m_hWnd, &point);
        return point;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    editortest::ScratchInstall install;
    std::string path = install.PathOf("small.scn");
    std::unique_ptr<CVxeditApp> app;
};

TEST_F(Editor, StartsWithoutAScenarioUnderTheFrameMenu) {
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(nullptr, Frame().GetActiveChild());
    EXPECT_TRUE(ShowsMenu(57600));
    EXPECT_FALSE(ShowsMenu(32772)) << "no map menu without a scenario";
    EXPECT_TRUE(IsWindowVisible(Frame().m_wndMapBar.m_hWnd));
}

TEST_F(Editor, TheFramesWindowClassHasTheProgramsIconFromItsResources) {
    ASSERT_TRUE(Start({}));
    char name[32] = {};
    ASSERT_GT(GetClassName(Frame().m_hWnd, name, sizeof name), 0);
    WNDCLASS frameClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, name, &frameClass));
    ASSERT_NE(nullptr, frameClass.hIcon);
    EXPECT_EQ(LoadIcon(EditorResources, MAKEINTRESOURCE(128)), frameClass.hIcon);
    // A picture with clear corners: the ground shows there, and the picture in the middle.
    platform::testing::Canvas canvas(32, 32, 100);
    EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, frameClass.hIcon));
    EXPECT_EQ(100, canvas.At(0, 0));
    EXPECT_EQ(100, canvas.At(31, 31));
    EXPECT_NE(100, canvas.At(16, 16));
}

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

TEST_F(Editor, TheFrameTitleNamesTheActiveScenarioWindowAndAMaximisedOneInBrackets) {
    ASSERT_TRUE(Start({path}));
    CMainFrame& frame = Frame();
    const auto titleOf = [](HWND window) {
        char title[256] = {};
        GetWindowText(window, title, sizeof title);
        return std::string(title);
    };
    const std::string scenario = titleOf(frame.GetActiveChild()->m_hWnd);
    EXPECT_EQ("VXLR vxedit - " + scenario, titleOf(frame.m_hWnd));
    SendMessage(frame.m_hWnd, WM_COMMAND, 57648, 0);
    test.DispatchPending();
    HWND second = frame.GetActiveChild()->m_hWnd;
    EXPECT_EQ("VXLR vxedit - " + titleOf(second), titleOf(frame.m_hWnd));
    SendMessage(frame.m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    test.DispatchPending();
    EXPECT_EQ("VXLR vxedit - [" + titleOf(second) + "]", titleOf(frame.m_hWnd));
    SendMessage(frame.m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(second), 0);
    test.DispatchPending();
    EXPECT_EQ("VXLR vxedit - " + titleOf(second), titleOf(frame.m_hWnd));
    // The scenario unmodified, closing both windows asks nothing and leaves the frame's own title.
    for (int window = 0; window < 2; ++window) {
        SendMessage(frame.m_hWnd, WM_COMMAND, 57602, 0);
        test.DispatchPending();
    }
    EXPECT_EQ(nullptr, frame.GetActiveChild());
    EXPECT_EQ("VXLR vxedit", titleOf(frame.m_hWnd));
}

TEST_F(Editor, AScenarioOnTheCommandLineIsShownAndAClickPaintsItsHex) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(ShowsMenu(32772));
    auto& document = *static_cast<CVxeditDoc*>(child->GetDocument());
    CGameMap& map = document.GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(2, 3);
    ASSERT_EQ(1, map.GetHex(hex).GetAltitude());

    editortest::ClickBarControl(test, Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitude);
    SetDlgItemText(Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "2");
    test.DispatchPending();
    ASSERT_EQ(1, Frame().GetMapPaintMode());
    const POINT at = Centre(*child, 2, 3);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_MOUSEMOVE, at, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
    EXPECT_EQ(2, map.GetHex(hex).GetAltitude());
    EXPECT_EQ(std::to_string(hex), Frame().GetStatusText(1));
    EXPECT_EQ(0u, Frame().m_wndStatusBar.GetPaneText(2).rfind("Alt:", 0));
    EXPECT_TRUE(document.IsModified());

    // An altitude out of range is refused in a box held over the frame, which takes no clicks meanwhile.
    SetDlgItemText(Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "12");
    test.DispatchPending();
    const std::size_t boxes = test.MessageBoxes().size();
    test.ScriptMessageBox(IDOK);
    const POINT next = Centre(*child, 2, 2);
    platform::SendMouseInput(WM_MOUSEMOVE, next, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, next, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, next, 0);
    test.DispatchPending();
    ASSERT_EQ(boxes + 1, test.MessageBoxes().size());
    EXPECT_EQ("The altitude must be from 0 to 9.", test.MessageBoxes().back().text);
    EXPECT_EQ(Frame().m_hWnd, test.MessageBoxes().back().owner);
    EXPECT_EQ(1, map.GetHex(map.GetStartNumber() + HexNumber(2, 2)).GetAltitude());
    SetDlgItemText(Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "2");

    // Ctrl+S saves it.
    test.PressKey(VK_CONTROL);
    MSG key{Frame().m_hWnd, WM_KEYDOWN, 'S', 0, 0, {}};
    EXPECT_TRUE(app->PreTranslateMessage(&key));
    test.ReleaseKey(VK_CONTROL);
    test.DispatchPending();
    EXPECT_FALSE(document.IsModified());
    MSG plain{Frame().m_hWnd, WM_KEYDOWN, 'S', 0, 0, {}};
    EXPECT_FALSE(app->PreTranslateMessage(&plain)) << "S alone is no command";

    // So does the tool bar's Save button.
    document.SetModifiedFlag();
    editortest::ClickBarControl(test, Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_FILE_SAVE);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Editor, AScenarioThatFailsToOpenLeavesEveryBarAndViewAsTheyWereAndTheChosenUnitStillDrops) {
    // The unit templates the build makes, for the unit painter to offer.
    for (const char* units : {"OriginalUnits.unt", "MainUnits.unt"})
        std::filesystem::copy_file(std::filesystem::path(VX_EDITOR_DATA_PARENT) / "vxedit" / units,
                                   std::filesystem::path(InstallPath) / "vxedit" / units);
    ASSERT_TRUE(Start({path}));
    CMainFrame& frame = Frame();
    CChildFrame* child = frame.GetActiveChild();
    ASSERT_NE(nullptr, child);
    // A Roman leader, of the visiting side, chosen in the unit painter, Drop on, the map painter on None.
    for (const auto& [id, text] :
         {std::pair{CUnitPainterBar::kNation, "Roman"}, std::pair{CUnitPainterBar::kType, "Leader"}}) {
        HWND filter = GetDlgItem(frame.m_wndUnitBar.m_hWnd, id);
        SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        SendMessage(frame.m_wndUnitBar.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(filter));
    }
    HWND list = GetDlgItem(frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kUnits);
    ASSERT_GT(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    const auto chosen = reinterpret_cast<const CBaseUnit*>(SendMessage(list, LB_GETITEMDATA, 0, 0));
    ASSERT_NE(nullptr, chosen);
    editortest::ClickBarControl(test, frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kDrop);
    ASSERT_TRUE(frame.IsDropOn());
    test.DispatchPending();

    const std::string damaged = install.PathOf("damaged.scn");
    std::ofstream(damaged, std::ios::binary) << "not a scenario";
    for (const std::string& failing : {damaged, install.PathOf("missing.scn")}) {
        SCOPED_TRACE(failing);
        const std::vector<uint32_t> before = fixtures::HeadlessPicture(frame.m_hWnd);
        test.ScriptMessageBox(IDOK);
        EXPECT_EQ(nullptr, AfxGetApp()->OpenDocumentFile(failing.c_str()));
        frame.ShowDocuments();
        test.DispatchPending();
        EXPECT_TRUE(before == fixtures::HeadlessPicture(frame.m_hWnd)) << "a bar or the view changed";
        EXPECT_EQ(child, frame.GetActiveChild());
        EXPECT_TRUE(frame.IsDropOn());
    }
    // A click on a hex drops the unit chosen before.
    const CGameMap& map = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(2, 3);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, Centre(*child, 2, 3), MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, Centre(*child, 2, 3), 0);
    test.DispatchPending();
    const CBaseUnit* dropped = static_cast<CVxeditDoc*>(child->GetDocument())->GetUnitAt(hex, true);
    ASSERT_NE(nullptr, dropped) << "no unit was dropped";
    EXPECT_EQ(chosen->name, dropped->name);
}

TEST_F(Editor, TheMapMenuGreysTheHexCommandsUntilAHexIsSelected) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    HMENU mapMenu = GetSubMenu(GetMenu(Frame().m_hWnd), 2);
    auto greyed = [&](UINT id) {
        SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mapMenu), 2);
        return (GetMenuState(mapMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(greyed(CVxeditDoc::ID_HEX_PROPERTIES));
    EXPECT_TRUE(greyed(CVxeditDoc::ID_CLEAR_HEX_PROPERTIES));
    const POINT at = Centre(*child, 1, 1);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
    EXPECT_FALSE(greyed(CVxeditDoc::ID_HEX_PROPERTIES));
    EXPECT_FALSE(greyed(CVxeditDoc::ID_CLEAR_HEX_PROPERTIES));
}

// On the smallest screen a scenario window opens restored inside the room the bars and the status bar leave
// it, its scroll bars in sight; so does a second window, and the windows stay inside when the frame shrinks.
TEST_F(Editor, ARestoredScenarioWindowStaysInsideTheRoomLeftAboveTheStatusBar) {
    ASSERT_TRUE(Start({path}));
    const auto box = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    };
    const auto checkInside = [&](const char* when) {
        RECT room{};
        GetClientRect(Frame().m_hWndMDIClient, &room);
        MapWindowPoints(Frame().m_hWndMDIClient, nullptr, reinterpret_cast<POINT*>(&room), 2);
        EXPECT_LE(room.bottom, box(Frame().GetStatusBar()).top) << when;
        for (HWND child = GetWindow(Frame().m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child) || IsIconic(child)) continue;
            const RECT rect = box(child);
            EXPECT_TRUE(rect.left >= room.left && rect.top >= room.top && rect.right <= room.right &&
                        rect.bottom <= room.bottom)
                << when << ": " << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom
                << " in " << room.left << "," << room.top << "-" << room.right << "," << room.bottom;
        }
    };
    checkInside("opened");
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57648, 0);
    test.DispatchPending();
    checkInside("a second window");
    MoveWindow(Frame().m_hWnd, 0, 0, 600, 400, TRUE);
    test.DispatchPending();
    checkInside("the frame shrunk");
}

// Ctrl held on the keyboard while clicking and dragging adds hexes to the selection, and the selection's
// commands then act on every hex of it.
TEST_F(Editor, CtrlClicksAndACtrlDragSelectSeveralHexesThatTheCommandsThenChangeTogether) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CScenario& scenario = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario();
    const auto hexAt = [&](int column, int row) {
        return static_cast<int16_t>(scenario.map.GetStartNumber() + HexNumber(column, row));
    };
    const std::vector<std::pair<int, int>> places{{1, 1}, {2, 3}, {3, 1}, {3, 2}};
    std::vector<CBaseUnit*> units;
    for (const auto& [column, row] : places) {
        auto* unit = new CPhalanx;
        unit->name = "P";
        unit->nation = 0;
        unit->hex = hexAt(column, row);
        unit->facing = 2;
        scenario.unitList.AddScenarioUnit(unit);
        scenario.map.PlaceUnit(unit, unit->hex);
        units.push_back(unit);
    }
    const auto mouse = [&](UINT message, std::pair<int, int> place) {
        platform::SendMouseInput(message, Centre(*child, place.first, place.second),
                                 message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
    };
    test.AdvanceTime(1000);
    mouse(WM_LBUTTONDOWN, places[0]);
    mouse(WM_LBUTTONUP, places[0]);
    test.AdvanceTime(1000);
    platform::SendKeyInput(VK_CONTROL, true);
    mouse(WM_LBUTTONDOWN, places[1]);
    mouse(WM_LBUTTONUP, places[1]);
    test.AdvanceTime(1000);
    mouse(WM_LBUTTONDOWN, places[2]);
    mouse(WM_MOUSEMOVE, places[3]);
    mouse(WM_LBUTTONUP, places[3]);
    platform::SendKeyInput(VK_CONTROL, false);
    test.DispatchPending();
    std::vector<int16_t> selected = scenario.selectedHexes;
    std::sort(selected.begin(), selected.end());
    std::vector<int16_t> expected;
    for (const auto& [column, row] : places) expected.push_back(hexAt(column, row));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, selected);

    SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_REFACE_E, 0);
    for (const CBaseUnit* unit : units) EXPECT_EQ(3, unit->facing) << unit->hex;
    platform::testing::DialogDriver driver(test);
    platform::testing::PassIdleTo(Frame().m_hWnd, driver.owner);
    driver.Click(CHexPropertiesDlg::kWoods);
    driver.Click(IDOK);
    SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_HEX_PROPERTIES, 0);
    for (int16_t hex : expected) EXPECT_TRUE(scenario.map.GetHex(hex).HasAttribute(editor::kWoods)) << hex;
    SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_REMOVE_UNITS, 0);
    for (int16_t hex : expected) EXPECT_EQ(nullptr, scenario.GetUnitAt(hex, true)) << hex;
    // A plain click starts the selection afresh.
    test.AdvanceTime(1000);
    mouse(WM_LBUTTONDOWN, places[1]);
    mouse(WM_LBUTTONUP, places[1]);
    test.DispatchPending();
    EXPECT_EQ((std::vector<int16_t>{hexAt(2, 3)}), scenario.selectedHexes);
}

TEST_F(Editor, AMapLargerThanTheWindowScrollsAndAClickPaintsTheHexShownUnderThePointer) {
    const std::string large = install.PathOf("large.scn");
    SaveScenario(large, 20, 30);
    ASSERT_TRUE(Start({large}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CGameMap& map = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario().map;
    SendMessage(child->m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessage(child->m_hWnd, WM_HSCROLL, SB_LINEDOWN, 0);
    const POINT scroll = child->GetScrollPosition();
    EXPECT_GT(scroll.y, 100);
    EXPECT_EQ(16, scroll.x);
    SendMessage(child->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(
        map.GetPicture().GetHeight(), child->GetScrollPosition().y +
                                          [&] {
                                              RECT client{};
                                              GetClientRect(child->m_hWnd, &client);
                                              return client.bottom - GetSystemMetrics(SM_CYHSCROLL);
                                          }())
        << "scrolled to the bottom, the image's last row is the area's last";
    SendMessage(child->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll.y), 0);
    ASSERT_EQ(scroll.y, child->GetScrollPosition().y);

    // The square between the bars shows no picture.
    InvalidateRect(child->m_hWnd, nullptr, FALSE);
    UpdateWindow(child->m_hWnd);
    {
        std::optional<platform::SurfaceView> view = platform::WindowSurface(child->m_hWnd);
        ASSERT_TRUE(view.has_value());
        RECT client{};
        GetClientRect(child->m_hWnd, &client);
        platform::SurfaceView pixel = *view;
        pixel.top += (client.bottom - 2) * view->stride + client.right - 2;
        pixel.width = pixel.height = 1;
        uint32_t rgb = 0;
        platform::ComposeRgb(pixel, platform::SystemPalette(), &rgb);
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }

    // Scrolled fully right, the view stays where it is over Hex Properties and a maximise and restore.
    SendMessage(child->m_hWnd, WM_HSCROLL, SB_BOTTOM, 0);
    const POINT right = child->GetScrollPosition();
    ASSERT_GT(right.x, 100);
    const auto scrolledAfter = [&](const char* what, const std::function<void()>& step) {
        step();
        test.DispatchPending();
        UpdateWindow(child->m_hWnd);
        EXPECT_EQ(right.x, child->GetScrollPosition().x) << what;
        EXPECT_EQ(right.y, child->GetScrollPosition().y) << what;
    };
    static_cast<CVxeditDoc*>(child->GetDocument())->SelectHex(map.GetStartNumber(), false);
    for (int button : {IDOK, IDCANCEL})
        scrolledAfter(button == IDOK ? "Hex Properties, OK" : "Hex Properties, Cancel", [&] {
            platform::testing::DialogDriver driver(test);
            platform::testing::PassIdleTo(Frame().m_hWnd, driver.owner);
            driver.Click(button);
            SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_HEX_PROPERTIES, 0);
        });
    scrolledAfter("maximised and restored", [&] {
        SendMessage(child->m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        test.DispatchPending();
        SendMessage(child->m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    });
    SendMessage(child->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll.y), 0);
    SendMessage(child->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll.x), 0);

    editortest::ClickBarControl(test, Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kBlueHex);
    const int column = (scroll.y + 60) / 56, row = map.GetWidth() - 2;
    const int hex = map.GetStartNumber() + HexNumber(column, row);
    ASSERT_TRUE(map.IsOnMap(hex));
    const POINT at = Centre(*child, column, row);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
    EXPECT_EQ(0, map.GetHex(hex).GetAltitude());
}

TEST_F(Editor, ClosingTheScenarioWindowLetsTheScenarioGoAndBringsBackTheFrameMenu) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(0, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(nullptr, Frame().GetActiveChild());
    EXPECT_FALSE(ShowsMenu(32772));
}

TEST_F(Editor, AModifiedScenarioAsksBeforeItsWindowOrTheProgramClosesAndCancelKeepsThem) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    child->GetDocument()->SetModifiedFlag();
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(child, Frame().GetActiveChild());
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(Frame().m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_NE(nullptr, Frame().m_hWnd) << "the program stays";
    EXPECT_EQ(1, app->GetDocTemplate(0)->GetDocumentCount());
    test.ScriptMessageBox(IDNO);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(0, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(2u + 1u, test.MessageBoxes().size());
}

TEST_F(Editor, ThePlatformsMessageBoxesAreCaptionedAsTheEditorsOwn) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    // The editor's own report of a scenario it cannot open, and the platform's question before a modified
    // scenario's window closes.
    test.ScriptMessageBox(IDOK);
    EXPECT_EQ(nullptr, AfxGetApp()->OpenDocumentFile(install.PathOf("missing.scn").c_str()));
    child->GetDocument()->SetModifiedFlag();
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    ASSERT_EQ(2u, test.MessageBoxes().size());
    for (const auto& box : test.MessageBoxes()) EXPECT_EQ("VXLR vxedit", box.caption) << box.text;
}

TEST_F(Editor, NewWindowShowsTheScenarioAgainAndOnlyItsLastWindowAsksAndLetsItGoAndTitlesFollowIt) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* first = Frame().GetActiveChild();
    ASSERT_NE(nullptr, first);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57648, 0);
    test.DispatchPending();
    CChildFrame* second = Frame().GetActiveChild();
    ASSERT_NE(first, second);
    ASSERT_NE(nullptr, second);
    auto& document = *static_cast<CVxeditDoc*>(first->GetDocument());
    EXPECT_EQ(&document, second->GetDocument());
    EXPECT_NE(&first->GetView(), &second->GetView());
    const auto titleOf = [](HWND window) {
        char title[64] = {};
        GetWindowText(window, title, sizeof title);
        return std::string(title);
    };
    EXPECT_EQ(document.GetTitle() + ":1", titleOf(first->m_hWnd));
    EXPECT_EQ(document.GetTitle() + ":2", titleOf(second->m_hWnd));

    // A hex painted shows in both windows' pictures.
    CGameMap& map = document.GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(1, 1);
    SendMessage(Frame().m_wndMapBar.m_hWnd, WM_COMMAND, MAKEWPARAM(CMapPainterBar::kBlueHex, BN_CLICKED), 0);
    ASSERT_TRUE(document.PaintHex(hex));
    const POINT middle{40 * (map.GetWidth() - 1 - 1) - 20 + 21, 56 + 38};
    EXPECT_EQ(map.GetPicture().GetPixel(middle.x, middle.y),
              first->GetView().GetViewImage().GetPixel(middle.x, middle.y));
    EXPECT_EQ(map.GetPicture().GetPixel(middle.x, middle.y),
              second->GetView().GetViewImage().GetPixel(middle.x, middle.y));

    // Closing one window of a modified scenario asks nothing and keeps it; its last window asks.
    ASSERT_TRUE(document.IsModified());
    const std::size_t boxes = test.MessageBoxes().size();
    SendMessage(second->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(boxes, test.MessageBoxes().size());
    EXPECT_EQ(1, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(first, Frame().GetActiveChild());
    EXPECT_EQ(document.GetTitle(), titleOf(first->m_hWnd)) << "alone again";
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(first->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(boxes + 1, test.MessageBoxes().size());
    EXPECT_EQ(first, Frame().GetActiveChild()) << "Cancel keeps it";

    // A scenario saved under a new name gives its window that name after the command.
    document.SetPathName(install.PathOf("renamed.scn"));
    document.SetModifiedFlag(false);
    for (int twice = 0; twice < 2; ++twice) SendMessage(Frame().m_hWnd, WM_COMMAND, 59393, 0);
    EXPECT_EQ("renamed.scn", titleOf(first->m_hWnd));
    SendMessage(first->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(boxes + 1, test.MessageBoxes().size()) << "saved, it closes without asking";
    EXPECT_EQ(0, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(nullptr, Frame().GetActiveChild());
}

TEST_F(Editor, UnpackAsksForAPackageAndWritesItsFilesBesideIt) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(install.PathOf("packed"));
    fs::create_directories(folder);
    const std::vector<std::pair<std::string, std::string>> files = {{"ford.scn", "scenario"},
                                                                    {"ford.map", "map bytes"},
                                                                    {"ford_H1.AI", "home"},
                                                                    {"ford_V1.AI", "visitor"}};
    for (const auto& [name, text] : files) std::ofstream(folder / name, std::ios::binary) << text;
    {
        CPackage pack;
        pack.SetFiles((folder / "ford.psf").string(), (folder / "ford.scn").string(),
                      (folder / "ford.map").string(), (folder / "ford_H1.AI").string(),
                      (folder / "ford_V1.AI").string());
        pack.SetMode(true);
        pack.DoModal();
    }
    ASSERT_TRUE(fs::exists(folder / "ford.psf"));
    for (const auto& file : files) fs::remove(folder / file.first);

    ASSERT_TRUE(Start({}));
    test.ScriptOpenFileCancel();
    SendMessage(Frame().m_hWnd, WM_COMMAND, 32796, 0);
    EXPECT_FALSE(fs::exists(folder / "ford.scn")) << "Cancel unpacks nothing";
    ASSERT_FALSE(test.FileDialogs().empty());
    EXPECT_EQ("Packed Scenario Files|*.psf|", test.FileDialogs().back().filter);
    test.ScriptOpenFile((folder / "ford.psf").string());
    SendMessage(Frame().m_hWnd, WM_COMMAND, 32796, 0);
    for (const auto& [name, text] : files) {
        std::ifstream file(folder / name, std::ios::binary);
        EXPECT_EQ(text, std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()))
            << name;
    }
}

TEST_F(Editor, CtrlPPrintsTheScenariosPictureToTheFileChosenAndCancelPrintsNothing) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    const std::string printed = install.PathOf("printed.bmp");
    test.ScriptOpenFileCancel();
    test.PressKey(VK_CONTROL);
    MSG key{Frame().m_hWnd, WM_KEYDOWN, 'P', 0, 0, {}};
    EXPECT_TRUE(app->PreTranslateMessage(&key));
    test.ReleaseKey(VK_CONTROL);
    test.DispatchPending();
    EXPECT_FALSE(fs::exists(printed));
    ASSERT_FALSE(test.FileDialogs().empty());
    EXPECT_EQ("Print Files (*.bmp)|*.bmp|", test.FileDialogs().back().filter);

    test.ScriptOpenFile(printed);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57607, 0);
    // A 24-bit bitmap file of the whole picture, its colours those the window shows.
    std::ifstream file(printed, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 54u);
    const auto word = [&bytes](std::size_t at) {
        return static_cast<uint32_t>(
            static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
            static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 3]) << 24);
    };
    const CDIB& image = child->GetView().GetViewImage();
    EXPECT_EQ("BM", bytes.substr(0, 2));
    EXPECT_EQ(static_cast<uint32_t>(image.GetWidth()), word(18));
    EXPECT_EQ(static_cast<uint32_t>(image.GetHeight()), word(22));
    EXPECT_EQ(24, bytes[28]);
    EXPECT_EQ(54 + ((image.GetWidth() * 3 + 3) & ~3) * image.GetHeight(), static_cast<int>(bytes.size()));
    // The top left corner on the page as in the window.
    const std::size_t topLeft = 54 + static_cast<std::size_t>((image.GetWidth() * 3 + 3) & ~3) *
                                         static_cast<std::size_t>(image.GetHeight() - 1);
    test.DispatchPending();
    HDC window = GetDC(child->m_hWnd);
    const COLORREF shown = GetPixel(window, 0, 0);
    ReleaseDC(child->m_hWnd, window);
    EXPECT_EQ(std::string({static_cast<char>(GetBValue(shown)), static_cast<char>(GetGValue(shown)),
                           static_cast<char>(GetRValue(shown))}),
              bytes.substr(topLeft, 3));
}

TEST_F(Editor, PrintPreviewShowsThePictureOverTheFrameAndPrintsOrClosesFromItsButtons) {
    namespace fs = std::filesystem;
    SaveScenario(path, 9, 6);
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CVxeditView& view = child->GetView();
    // The picture as the view draws it, on a white page of its size.
    const SIZE size = view.GetTotalSize();
    HDC drawn = CreateCompatibleDC(nullptr);
    HBITMAP sheet = CreateBitmap(size.cx, size.cy, 1, 8, nullptr);
    HGDIOBJ old = SelectObject(drawn, sheet);
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(drawn, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    view.OnDraw(drawn);

    const std::size_t dialogs = test.FileDialogs().size();
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57609, 0);
    test.DispatchPending();
    HWND preview = view.GetPreviewWindow();
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(dialogs, test.FileDialogs().size()) << "a preview asks for no file";
    // Over the whole frame, its bars and scenario windows.
    RECT frame{}, shown{};
    GetClientRect(Frame().m_hWnd, &frame);
    GetClientRect(preview, &shown);
    EXPECT_EQ(frame.right, shown.right);
    EXPECT_EQ(frame.bottom, shown.bottom);
    POINT middle{frame.right / 2, frame.bottom / 2};
    ClientToScreen(Frame().m_hWnd, &middle);
    EXPECT_EQ(preview, WindowFromPoint(middle));
    // The page scaled to fit: in proportion, inside the window, and each pixel the picture's under it.
    const RECT page = view.GetPreviewPageRect();
    const int width = page.right - page.left, height = page.bottom - page.top;
    EXPECT_TRUE(page.left >= 0 && page.right <= shown.right && page.bottom <= shown.bottom);
    EXPECT_NEAR(static_cast<double>(size.cx) / size.cy, static_cast<double>(width) / height, 0.02);
    EXPECT_TRUE(width == shown.right - 16 || height == shown.bottom - 30 - 16) << "fills one side's room";
    HDC window = GetDC(preview);
    int differences = 0;
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 5) {
            const int sourceX = static_cast<int>((2LL * x + 1) * size.cx / (2LL * width));
            const int sourceY = static_cast<int>((2LL * y + 1) * size.cy / (2LL * height));
            differences += GetPixel(window, page.left + x, page.top + y) != GetPixel(drawn, sourceX, sourceY);
        }
    EXPECT_EQ(0, differences);
    EXPECT_NE(GetPixel(window, page.left + width / 3, page.top + height / 3),
              GetPixel(window, 2, frame.bottom - 2))
        << "the page stands out of the grey around it";
    ReleaseDC(preview, window);
    SelectObject(drawn, old);
    DeleteDC(drawn);
    DeleteObject(sheet);

    // Close goes back to the frame as it was.
    editortest::ClickBarControl(test, preview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(nullptr, view.GetPreviewWindow());
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_NE(preview, WindowFromPoint(middle));
    EXPECT_EQ(child, Frame().GetActiveChild());

    // Print goes on to printing: the file asked for, the picture written, the preview gone.
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57609, 0);
    test.DispatchPending();
    preview = view.GetPreviewWindow();
    ASSERT_NE(nullptr, preview);
    const std::string printed = install.PathOf("preview.bmp");
    test.ScriptOpenFile(printed);
    editortest::ClickBarControl(test, preview, AFX_ID_PREVIEW_PRINT);
    EXPECT_EQ(nullptr, view.GetPreviewWindow());
    EXPECT_EQ(54 + ((size.cx * 3 + 3) & ~3) * size.cy, static_cast<int>(fs::file_size(printed)));
}

TEST_F(Editor, AScenarioFileLetGoOnTheFrameOpensAsAScenarioOfItsOwn) {
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(nullptr, Frame().GetActiveChild());
    RECT frame{};
    GetWindowRect(Frame().m_hWnd, &frame);
    const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    ASSERT_TRUE(platform::DropFiles(middle, {path}));
    test.DispatchPending();
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(path, child->GetDocument()->GetPathName());
    EXPECT_TRUE(ShowsMenu(32772)) << "the scenario menu";

    // A frame that takes no files is not given them.
    DragAcceptFiles(Frame().m_hWnd, FALSE);
    EXPECT_FALSE(platform::DropFiles(middle, {path}));
}

TEST_F(Editor, TheFileMenuListsTheRecentScenariosAndOpensTheOneChosen) {
    // A path outside ASCII is listed in the page the menus show, an '&' in it as itself.
    std::filesystem::create_directories(install.PathOf("B\xC3\xA4taille_\xCE\xA9mega & Co"));
    const std::string other = install.PathOf("B\xC3\xA4taille_\xCE\xA9mega & Co/F\xC3\xBCrt.scn");
    const std::string otherShown = install.PathOf("B\xE4taille_?mega && Co/F\xFCrt.scn");
    SaveScenario(other, 4, 4);
    ASSERT_TRUE(Start({}));
    HMENU file = GetSubMenu(GetMenu(Frame().m_hWnd), 0);
    const auto items = [&] {
        SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        std::vector<std::pair<UINT, std::string>> recent;
        for (int position = 0; position < GetMenuItemCount(file); ++position) {
            const UINT id = GetMenuItemID(file, position);
            if (id < 57616 || id > 57631) continue;
            char text[512] = {};
            GetMenuString(file, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
            recent.emplace_back(GetMenuState(file, id, MF_BYCOMMAND) & MF_GRAYED, text);
        }
        return recent;
    };
    const auto none = std::vector<std::pair<UINT, std::string>>{{MF_GRAYED, "Recent File"}};
    EXPECT_EQ(none, items());

    AfxGetApp()->OpenDocumentFile(path.c_str());
    AfxGetApp()->OpenDocumentFile(other.c_str());
    Frame().ShowDocuments();
    file = GetSubMenu(GetMenu(Frame().m_hWnd), 0);
    EXPECT_EQ((std::vector<std::pair<UINT, std::string>>{{0, "&1 " + otherShown}, {0, "&2 " + path}}),
              items());

    // Closing both and choosing the second entry opens that scenario again, and puts it first.
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57602, 0);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57602, 0);
    test.DispatchPending();
    ASSERT_EQ(nullptr, Frame().GetActiveChild());
    file = GetSubMenu(GetMenu(Frame().m_hWnd), 0);
    items();
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57617, 0);
    ASSERT_NE(nullptr, Frame().GetActiveChild());
    EXPECT_EQ(path, Frame().GetActiveChild()->GetDocument()->GetPathName());
    EXPECT_EQ(path, AfxGetApp()->GetRecentFile(0));

    // A scenario gone from its folder is reported and leaves the list.
    std::filesystem::remove(other);
    test.ScriptMessageBox(IDOK);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57617, 0);
    EXPECT_EQ(1, AfxGetApp()->GetRecentFileCount());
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

TEST_F(Editor, TheRefaceItemsOfTheUnitsMenuShowTheirArrowsWhenTheMenuOpens) {
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(nullptr, Frame().GetActiveChild());
    HMENU menu = GetMenu(Frame().m_hWnd);
    HMENU units = nullptr;
    for (int position = 0; position < GetMenuItemCount(menu) && units == nullptr; ++position) {
        char text[32] = {};
        GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "Units") units = GetSubMenu(menu, position);
    }
    ASSERT_NE(nullptr, units);
    HMENU reface = GetSubMenu(units, GetMenuItemCount(units) - 1);
    ASSERT_NE(nullptr, reface);
    SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(reface), 0);
    for (int i = 0; i < 6; ++i) {
        const UINT id = CVxeditDoc::ID_REFACE_W + static_cast<UINT>(i);
        EXPECT_NE(nullptr, platform::MenuItemBitmap(reface, i)) << id;
        EXPECT_EQ(CVxeditView::RefaceBitmap(id), platform::MenuItemBitmap(reface, i)) << id;
        EXPECT_EQ(id, GetMenuItemID(reface, i));
    }
}

TEST_F(Editor, AMissingScenarioOnTheCommandLineIsReportedAndEndsTheStart) {
    test.ScriptMessageBox(IDOK);
    EXPECT_FALSE(Start({install.PathOf("none.scn")}));
}

// Pumps the backend's events and the queue until `done`, for at most `most`.
template <class Done>
bool Await(platform::TestPlatform& test, platform::SdlScreen& screen, Done done,
           std::chrono::milliseconds most = std::chrono::seconds(10)) {
    for (auto until = std::chrono::steady_clock::now() + most; std::chrono::steady_clock::now() < until;) {
        screen.PumpEvents();
        test.DispatchPending();
        screen.Present();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(Editor, OnARealScreenAClickWithTheMapPainterPaintsTheHexUnderThePointer) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    fixtures::XServer server;
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CGameMap& map = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(2, 3);
    // Units of both sides on the map, one of them double size, drawn with the sprites the build draws.
    const auto write = [](const std::string& name, const CDIB& image) {
        std::ofstream(InstallPath + "/vxedit/" + name, std::ios::binary) << vxeditdata::DibBytes(image);
    };
    write("outline.dib", vxeditdata::DrawOutline());
    write("nation.dib", vxeditdata::DrawNationSheet());
    write("units.dib", vxeditdata::DrawUnitSheet());
    write("facing-e.dib", vxeditdata::DrawFacing(3));
    CVxeditView::LoadImages();
    CScenario& scenario = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario();
    const auto place = [&](CBaseUnit* unit, NATION nation, int column, int row) {
        unit->name = "Placed";
        unit->nation = nation;
        unit->facing = 3;
        unit->hex = static_cast<int16_t>(map.GetStartNumber() + HexNumber(column, row));
        scenario.unitList.AddScenarioUnit(unit);
        map.PlaceUnit(unit, unit->hex);
        return unit;
    };
    place(new CHeavyInfantry, 0, 1, 1);
    place(new CLeader, 0, 0, 2);
    static_cast<CPhalanx*>(place(new CPhalanx, 6, 3, 1))->doubleSize = 1;
    child->GetView().OnUpdate(nullptr, CScenario::kHintAll, nullptr);
    InvalidateRect(child->m_hWnd, nullptr, FALSE);
    editortest::ClickBarControl(test, Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kBlueHex);
    ASSERT_EQ(2, Frame().GetMapPaintMode());
    RECT frame{};
    GetWindowRect(Frame().m_hWnd, &frame);
    {
#ifdef VX_LEAK_CHECK
        // SDL's video and the X libraries keep buffers past their end.
        __lsan::ScopedDisabler untracked;
#endif
        std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open(true);
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(Await(test, *screen, [&] {
            return fixtures::XScreenshot(server.Connection(), frame) ==
                   fixtures::HeadlessPicture(Frame().m_hWnd);
        })) << "the X server never showed the editor as the headless picture";
        const std::vector<uint32_t> before = fixtures::XScreenshot(server.Connection(), frame);
        fixtures::XMovePointer(server.Connection(), Centre(*child, 2, 3));
        Await(
            test, *screen, [] { return false; }, std::chrono::milliseconds(200));
        fixtures::XClick(server.Connection(), 1);
        EXPECT_TRUE(Await(test, *screen, [&] { return map.GetHex(hex).GetAltitude() == 0; }))
            << "the hex was not painted";
        std::vector<uint32_t> after;
        Await(test, *screen, [&] {
            after = fixtures::XScreenshot(server.Connection(), frame);
            return after == fixtures::HeadlessPicture(Frame().m_hWnd);
        });
        EXPECT_NE(before, after) << "the painted hex was not shown";
        // With the pointer resting on the Save button its tip shows below it and its prompt in the status
        // bar.
        RECT save{};
        GetWindowRect(GetDlgItem(Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_FILE_SAVE), &save);
        fixtures::XMovePointer(server.Connection(), POINT{save.left + 5, save.top + 5});
        EXPECT_TRUE(Await(test, *screen, [&] {
            return Frame().GetStatusText(0) == "Save the active document";
        })) << "no fly-by help for the Save button";
        Await(
            test, *screen, [] { return false; }, std::chrono::milliseconds(200));
        // The screen after the click, for a person to look at.
        after = fixtures::XScreenshot(server.Connection(), frame);
        std::ofstream shot(::testing::TempDir() + "vxedit-click.ppm", std::ios::binary);
        shot << "P6\n" << frame.right - frame.left << " " << frame.bottom - frame.top << "\n255\n";
        for (uint32_t pixel : after)
            shot << static_cast<char>(pixel >> 16) << static_cast<char>(pixel >> 8)
                 << static_cast<char>(pixel);
        screen->Present();
    }
}

}  // namespace
