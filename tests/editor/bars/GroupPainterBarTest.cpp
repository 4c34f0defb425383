// The group painter: the groups by their leaders' names with the first chosen, the active group's
// behaviour on the radio buttons, Highlight through the view, and the buttons that reach the frame as
// commands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/bars/CGroupPainterBar.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "resources/editor/EditorResources.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"

namespace {

// Builds a real group bar inside a frame window and checks what the document, the view and the
// bar's own controls hold after it is used. The fixture ties together a scenario with two led
// groups, a document, a view and the bar; SetGroupList starts the flow by filling the drop-down
// and making a group active, and clicks then act on that group. Commands that get as far as the
// frame window are gathered in commandsHeard, which the window procedure and the tests share, so
// the fixture empties it before each test.
std::vector<UINT> commandsHeard;

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keeps the low word, the control's id, and drops the notification code in the high word. The
    // message still goes on to DefWindowProc.
    if (message == WM_COMMAND) commandsHeard.push_back(LOWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

// One object is the frame of both the document and the view. It reports paint mode 0 and no drop,
// so neither painting nor dropping is on in these tests.
class NoFrame : public editortest::UnaskedAs<DocumentFrame>, public ViewFrame {
  public:
    int GetMapPaintMode() override { return 0; }
    bool IsDropOn() override { return false; }
    void SetStatusText(int, const std::string&) override {}
    // The group bar as the main frame keeps it, and Map Information shrinking the map as asked.
    void RefreshGroups() override {
        // `bar` stays null unless a test sets it; until then the calls meant for the bar do
        // nothing and the tests call the bar themselves.
        if (bar != nullptr) bar->RefreshGroups();
    }
    void SelectGroupOfLeader(const CLeader* leader) override {
        if (bar != nullptr) bar->SelectGroupOfLeader(leader);
    }
    bool RunMapInfo(CGameMap& map, bool, CPtrList&) override {
        // Takes the place of the dialog: with a size in shrinkTo the map is resized at once and
        // the answer is true, otherwise the map is left alone and the answer is false.
        if (shrinkTo) map.Resize(shrinkTo->first, shrinkTo->second);
        return shrinkTo.has_value();
    }

    CGroupPainterBar* bar = nullptr;
    std::optional<std::pair<int, int>> shrinkTo;
};

class GroupPainter : public ::testing::Test {
  protected:
    GroupPainter() {
        commandsHeard.clear();
        AfxEnableDialogWindows(EditorResources);
        WNDCLASS frameClass{};
        frameClass.lpfnWndProc = FrameProc;
        frameClass.lpszClassName = "GroupBarFrame";
        RegisterClass(&frameClass);
        frameWindow = CreateWindow("GroupBarFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                   nullptr, nullptr, nullptr, nullptr);
        // An EXPECT, because the ASSERT macros return from the function and so cannot be used in a
        // constructor.
        EXPECT_TRUE(bar.Create(frameWindow, CGroupPainterBar::kTemplate, CGroupPainterBar::kBarId));
        CScenario& scenario = document.GetScenario();
        // Three columns of five rows. Numbers run down a column, so the start number + 1 is the
        // second row and + 2 the third.
        scenario.map.Resize(3, 5);
        document.AddView(&view);
        view.OnInitialUpdate();
        // Scipio gets the second row, group 1 and offensive; Hannibal the third row, group 2 and
        // defensive. Scipio is added first although Hannibal sorts first, so a list left in the
        // order of adding would show up in the tests.
        for (const char* name : {"Scipio", "Hannibal"}) {
            auto* leader = new CLeader;
            leader->name = name;
            leader->hex = static_cast<int16_t>(scenario.map.GetStartNumber() + (name[0] == 'S' ? 1 : 2));
            leader->groupId = static_cast<int16_t>(name[0] == 'S' ? 1 : 2);
            scenario.unitList.AddScenarioUnit(leader);
            scenario.map.PlaceUnit(leader, leader->hex);
            auto group = std::make_unique<CGroup>(leader->groupId, name);
            group->leader = leader;
            group->behaviour = name[0] == 'S' ? CGroup::kOffensive : CGroup::kDefensive;
            scenario.groups.push_back(std::move(group));
        }
        bar.SetDocView(&document, &view);
    }
    ~GroupPainter() override {
        // The view is declared after the document and so is destroyed before it; taking it off
        // here keeps the document from holding a view that is gone.
        document.RemoveView(&view);
        AfxEnableDialogWindows(nullptr);
    }
    UINT Checked(int id) { return IsDlgButtonChecked(bar.m_hWnd, id); }
    void Click(int id) { editortest::ClickBarControl(test, bar.m_hWnd, id); }

    platform::TestPlatform test;
    platform::TestDisplay display;
    editortest::ScratchInstall install{false};
    NoFrame frame;
    CVxeditDoc document{frame};
    CVxeditView view{&frame};
    HWND frameWindow = nullptr;
    CGroupPainterBar bar;
};

TEST_F(GroupPainter, TheFirstLeadersGroupBecomesActiveAndTheRadiosShowAndSetItsBehaviour) {
    bar.Highlight();
    EXPECT_TRUE(view.GetSelection().empty()) << "no group chosen yet";
    bar.SetGroupList(&document.GetScenario().groups);
    ASSERT_NE(nullptr, document.GetActiveGroup());
    EXPECT_EQ("Hannibal", document.GetActiveGroup()->name) << "the first line of the sorted list";
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), Checked(CGroupPainterBar::kDefensive));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), Checked(CGroupPainterBar::kOffensive));
    Click(CGroupPainterBar::kOffensive);
    EXPECT_EQ(CGroup::kOffensive, document.GetActiveGroup()->behaviour);
    bar.Highlight();
    EXPECT_EQ((std::vector<int>{document.GetScenario().map.GetStartNumber() + 2}), view.GetSelection());
    // A null leader stands for no group: the active group is cleared and the radio button goes out
    // with it.
    bar.SelectGroupOfLeader(nullptr);
    EXPECT_EQ(nullptr, document.GetActiveGroup());
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), Checked(CGroupPainterBar::kOffensive));
}

TEST_F(GroupPainter, ALeaderLostOffASmallerMapTakesHisGroupOffTheListBeforeItIsChosen) {
    // From here on the document's calls to its frame reach the bar, which is how the list learns
    // of the lost group.
    frame.bar = &bar;
    bar.SetGroupList(&document.GetScenario().groups);
    ASSERT_EQ("Hannibal", document.GetActiveGroup()->name);
    // Hannibal stands in the third row; a map of two rows loses him and his group.
    frame.shrinkTo = std::pair{3, 2};
    // The answer is queued first because EditMapInfo runs to its end within the call and the box
    // has to find it waiting.
    test.ScriptMessageBox(IDOK);
    document.EditMapInfo();
    ASSERT_EQ(1u, document.GetScenario().groups.size());
    HWND groups = GetDlgItem(bar.m_hWnd, CGroupPainterBar::kGroups);
    ASSERT_EQ(1, SendMessage(groups, CB_GETCOUNT, 0, 0));
    ASSERT_NE(nullptr, document.GetActiveGroup());
    EXPECT_EQ("Scipio", document.GetActiveGroup()->name);
    // Every control of the bar reaches only the group that is left.
    SendMessage(groups, CB_SETCURSEL, 0, 0);
    SendMessage(bar.m_hWnd, WM_COMMAND, MAKEWPARAM(CGroupPainterBar::kGroups, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(groups));
    Click(CGroupPainterBar::kDefensive);
    EXPECT_EQ(CGroup::kDefensive, document.GetScenario().groups.front()->behaviour);
    bar.Highlight();
    EXPECT_EQ((std::vector<int>{document.GetScenario().map.GetStartNumber() + 1}), view.GetSelection());
}

TEST_F(GroupPainter, TheActiveGroupDropDownShowsSeveralGroupsAndAClickReachesTheFourth) {
    CScenario& scenario = document.GetScenario();
    for (const char* name : {"Varro", "Marcellus", "Fabius"}) {
        auto* leader = new CLeader;
        leader->name = name;
        // The list grows with each turn, so the ids are 12, 13 and 14, clear of the fixture's 1
        // and 2.
        leader->groupId = static_cast<int16_t>(10 + scenario.groups.size());
        scenario.unitList.AddScenarioUnit(leader);
        auto group = std::make_unique<CGroup>(leader->groupId, name);
        group->leader = leader;
        scenario.groups.push_back(std::move(group));
    }
    bar.SetGroupList(&scenario.groups);
    HWND groups = GetDlgItem(bar.m_hWnd, CGroupPainterBar::kGroups);
    RECT field{};
    GetWindowRect(groups, &field);
    // The rows hang directly below the closed field, so the middle of the fourth lies three and a
    // half row heights under it: with rows of 16 pixels, 3 * 16 + 8 = 56.
    const int rowHeight = static_cast<int>(SendMessage(groups, CB_GETITEMHEIGHT, 0, 0));
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{field.left + 4, field.top + 4}, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, POINT{field.left + 4, field.top + 4}, 0);
    test.DispatchPending();
    ASSERT_TRUE(SendMessage(groups, CB_GETDROPPEDSTATE, 0, 0));
    // The sorted rows: Fabius, Hannibal, Marcellus, Scipio, Varro.
    const POINT fourth{field.left + 4, field.bottom + 3 * rowHeight + rowHeight / 2};
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_MOUSEMOVE, fourth, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, fourth, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, fourth, 0);
    test.DispatchPending();
    ASSERT_NE(nullptr, document.GetActiveGroup());
    EXPECT_EQ("Scipio", document.GetActiveGroup()->name);
}

TEST_F(GroupPainter, HighlightAndCustomizeReachTheFrameAsCommands) {
    Click(CGroupPainterBar::kHighlight);
    Click(CGroupPainterBar::kCustomize);
    // The comparison is of the whole list, so a command sent twice, out of order or besides these
    // two fails the test.
    EXPECT_EQ((std::vector<UINT>{CGroupPainterBar::kHighlight, CGroupPainterBar::kCustomize}), commandsHeard);
}

}  // namespace
