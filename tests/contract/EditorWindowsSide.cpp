// The editor's half of the contract test of a scenario made through the editor's windows.

// The editor's headers name their own nation and direction types as the game's headers name the game's
// enums; in this file they go by names of their own, so that both halves of the contract compile together.
#define NATION EditorNation
#define DIRECTION EditorDirection

#include <string>

#include "editor/app/CVxeditApp.h"
#include "editor/app/InstallPath.h"
#include "editor/model/HexDirections.h"
#include "platform/display/mdi.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/editor/EditorResources.h"
#include "tests/contract/EditorDialogSteps.h"
#include "tests/contract/EditorScenarios.h"
#include "tests/editor/bars/BarClicks.h"

// The main frame's window procedure, which the frame's window class is registered with.
LRESULT MdiFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace contract {

namespace {

HWND driverOwner = nullptr;

// The frame's window class registered first, so that the frame stays as it is and the dialogs it owns
// tell the driver when they wait for a person.
LRESULT DrivenFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && driverOwner != nullptr) SendMessage(driverOwner, message, wParam, lParam);
    return MdiFrameProc(window, message, wParam, lParam);
}

// Clicks the hex as a person clicks it in the scenario window.
void ClickHex(platform::TestPlatform& test, CChildFrame& child, int hex) {
    const CGameMap& map = static_cast<CVxeditDoc*>(child.GetDocument())->GetScenario().map;
    const int offset = hex - map.GetStartNumber();
    const int column = HexColumn(offset), row = HexRow(offset);
    const POINT scroll = child.GetScrollPosition();
    POINT at{40 * (map.GetWidth() - 1 - row) - (column % 2 != 0 ? 20 : 0) + 21 - scroll.x,
             56 * column + 38 - scroll.y};
    ClientToScreen(child.m_hWnd, &at);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
}

// Chooses a line of a filter of the unit painter, as a person chooses it.
void Filter(CUnitPainterBar& bar, int id, const char* text) {
    HWND filter = GetDlgItem(bar.m_hWnd, id);
    SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    SendMessage(bar.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(filter));
}

// Filters the unit painter's list by nation and type and chooses its first line.
void ChooseUnit(platform::TestPlatform& test, CUnitPainterBar& bar, const char* nation, const char* type) {
    Filter(bar, CUnitPainterBar::kNation, nation);
    Filter(bar, CUnitPainterBar::kType, type);
    HWND list = GetDlgItem(bar.m_hWnd, CUnitPainterBar::kUnits);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(bar.m_hWnd, WM_COMMAND, MAKEWPARAM(CUnitPainterBar::kUnits, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
    test.DispatchPending();
}

}  // namespace

std::string MakeThroughTheEditorsWindows(platform::TestPlatform& test, const std::string& folder,
                                         const std::string& editorData) {
    platform::TestDisplay display;
    platform::testing::DialogDriver driver(test);
    driverOwner = driver.owner;
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = DrivenFrameProc;
    frameClass.lpszClassName = "VxMdiFrame";
    RegisterClass(&frameClass);
    // As the program starts: the empty command line's new scenario is refused.
    CScenario::skipFirstNew = true;
    CVxeditApp app(EditorResources);
    InstallPath = editorData;
    if (!app.InitInstance()) return {};
    CMainFrame& frame = *app.GetMainFrame();

    // File New, with its scenario information and map information.
    AnswerNewScenario(driver, folder);
    SendMessage(frame.m_hWnd, WM_COMMAND, 57600, 0);
    test.DispatchPending();
    CChildFrame* child = frame.GetActiveChild();
    if (child == nullptr) return {};
    // The scenario's window maximised, so that the whole map shows.
    SendMessage(frame.m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    test.DispatchPending();
    auto& document = *static_cast<CVxeditDoc*>(child->GetDocument());
    const int start = document.GetScenario().map.GetStartNumber();

    // Altitude 2 and woods painted.
    editortest::ClickBarControl(test, frame.m_wndMapBar.m_hWnd, CMapPainterBar::kAltitude);
    SetDlgItemText(frame.m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "2");
    test.DispatchPending();
    ClickHex(test, *child, start + 203);
    editortest::ClickBarControl(test, frame.m_wndMapBar.m_hWnd, CMapPainterBar::kWoods);
    ClickHex(test, *child, start + 204);

    // A leader and a unit of each side dropped from the unit painter.
    editortest::ClickBarControl(test, frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kDrop);
    const struct {
        const char* nation;
        const char* type;
        int hex;
    } drops[] = {{"Carthaginian", "Leader", 101},
                 {"Carthaginian", "Light Infantry", 102},
                 {"Roman", "Leader", 405},
                 {"Roman", "Heavy Infantry", 404}};
    for (const auto& drop : drops) {
        ChooseUnit(test, frame.m_wndUnitBar, drop.nation, drop.type);
        ClickHex(test, *child, start + drop.hex);
        if (document.GetUnitAt(start + drop.hex, true) == nullptr) return {};
    }
    editortest::ClickBarControl(test, frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kDrop);

    // Each unit joined the group active when it was dropped. The Carthaginian leader's group, the first, is
    // chosen in the group painter, its unit added to it once more (nothing changes), and the group told to
    // defend for 3 turns.
    ClickHex(test, *child, start + 102);
    HWND groups = GetDlgItem(frame.m_wndGroupBar.m_hWnd, CGroupPainterBar::kGroups);
    SendMessage(groups, CB_SETCURSEL, 0, 0);
    SendMessage(frame.m_wndGroupBar.m_hWnd, WM_COMMAND, MAKEWPARAM(CGroupPainterBar::kGroups, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(groups));
    SendMessage(frame.m_hWnd, WM_COMMAND, CVxeditDoc::ID_ADD_TO_GROUP, 0);
    AnswerDefendPlan(driver);
    editortest::ClickBarControl(test, frame.m_wndGroupBar.m_hWnd, CGroupPainterBar::kCustomize);

    // File Save, naming the file.
    test.ScriptOpenFile(folder + "/ford.scn");
    SendMessage(frame.m_hWnd, WM_COMMAND, CVxeditDoc::ID_FILE_SAVE, 0);
    test.DispatchPending();
    return document.IsModified() ? std::string() : document.GetPathName();
}

}  // namespace contract

#undef DIRECTION
#undef NATION
