// The leader-turn dialogs.
#include "game/shell/LeaderTurnDialogs.h"

#include <algorithm>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Menu.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Leader.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/DialogText.h"
#include "game/shell/Placement.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/window.h"

namespace {

// Masks off the top four bits of a menu message's value, leaving the command number. For example
// 0x100000E0 becomes 0xE0, which is 224, the Finish Leader command.
constexpr int32_t kCommandBits = 0x0FFFFFFF;

// The size of the main window, or of the screen without one or while it is minimised.
void OwnerSize(HWND dialog, int32_t& width, int32_t& height) {
    if (MainWindowHandle != nullptr && IsWindow(MainWindowHandle) && !IsIconic(MainWindowHandle)) {
        RECT main{};
        GetWindowRect(MainWindowHandle, &main);
        width = main.right - main.left;
        height = main.bottom - main.top;
        return;
    }
    HDC dc = GetDC(dialog);
    width = GetDeviceCaps(dc, HORZRES);
    height = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(dialog, dc);
}

}  // namespace

IntroDialog::IntroDialog(const std::string& firstSide, const std::string& secondSide)
    : Dialog("Dialog Bitmaps", "Intro"), firstSide(firstSide), secondSide(secondSide) {}

void IntroDialog::OnInitDialog() {
    Centre();
    SetItemText(kFirstName, firstSide);
    SetItemText(kSecondName, secondSide);
    // A selection counts from the first button of its pair: 0 is Computer and 1 is Player. The
    // dialog therefore opens with the first side played and the second left to the computer.
    SetRadioSelection(kFirstComputer, 1);
    SetRadioSelection(kSecondComputer, 0);
}

// Giving one side to the computer moves the other to Player, so both can never be the computer's.
// Choosing Player changes nothing on the other side, so two players remain possible.
void IntroDialog::OnCommand(int16_t id, int16_t code) {
    if (id == kFirstComputer && code == BN_CLICKED) SetRadioSelection(kSecondComputer, 1);
    if (id == kSecondComputer && code == BN_CLICKED) SetRadioSelection(kFirstComputer, 1);
    Dialog::OnCommand(id, code);
}

void IntroDialog::OnOK() {
    // Selection 0 is the Computer button, so it is turned round into 1 for a side the computer
    // commands.
    firstSideComputer = GetRadioSelection(kFirstComputer) == 0 ? 1 : 0;
    secondSideComputer = GetRadioSelection(kSecondComputer) == 0 ? 1 : 0;
}

void BattleQuestionDlg::RegisterHandlers() {
    Subscribe<&BattleQuestionDlg::OnCloseGame>(msg::CloseGame);
}

// Only a reference to the list is kept, so the list must outlive the dialog.
EliteInitiativeDlg::EliteInitiativeDlg(const List<Leader*>& leaders) : leaders(leaders) {}

void EliteInitiativeDlg::OnInitDialog() {
    const Leader* last = nullptr;
    for (const Leader* leader : leaders) {
        // Null entries and leaders off the map get no row, so a row number is not an index into
        // the leaders.
        if (leader == nullptr || leader->IsOnMap() == 0) continue;
        const std::string name = leader->Name();
        SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        last = leader;
    }
    // Setting the selection from code sends no LBN_SELCHANGE, so CentreOn does not run because of
    // it.
    SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, 0, 0);
    if (last != nullptr && GetBus() != nullptr)
        static_cast<void>(DirectQuery(msg::CenterOnRegion, last->GetHex()));
    int32_t width = 0, height = 0;
    OwnerSize(GetHwnd(), width, height);
    RECT box{};
    GetWindowRect(GetHwnd(), &box);
    // The dialog's centre goes to half the width and a quarter of the height. For a size of 1000
    // by 800 and a box of 400 by 200 that gives x = 500 - 200 = 300 and y = 200 - 100 = 100.
    SetWindowPos(GetHwnd(), nullptr, width / 2 - (box.right - box.left) / 2,
                 height / 4 - (box.bottom - box.top) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rows hold only names, so the leader is looked up again by name. A name that is not found
// leaves the map where it is.
void EliteInitiativeDlg::CentreOn(const std::string& name) {
    if (GetBus() == nullptr) return;
    for (const Leader* leader : leaders) {
        if (leader != nullptr && leader->Name() == name) {
            static_cast<void>(DirectQuery(msg::CenterOnRegion, leader->GetHex()));
            return;
        }
    }
}

// CloseGame can still end this question although Escape cannot, because its handler calls End
// directly and does not pass through here.
void EliteInitiativeDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kList && code == LBN_SELCHANGE) {
        CentreOn(GetListText(kList, -1));
        return;
    }
    if ((id == kList && code == LBN_DBLCLK) || id == IDOK) {
        // Without a selection the dialog still ends with 1 and the name stays empty, so the end
        // code alone does not prove that a leader was chosen.
        if (GetListSelection(kList) >= 0) chosenName = GetListText(kList, -1);
        End(1);
        return;
    }
    if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    }
    // The question has to be answered: Escape does not end it.
    if (id == IDCANCEL) return;
    Dialog::OnCommand(id, code);
}

VXEliteInitiativeDlg::VXEliteInitiativeDlg(const std::string& leaderName) : leaderName(leaderName) {}

void VXEliteInitiativeDlg::OnInitDialog() {
    Centre();
    SetTitle((leaderName + "'s Elite Initiative").c_str());
}

// Shares the help button id and the help topic of EliteInitiativeDlg. Other commands go to the
// base class.
void VXEliteInitiativeDlg::OnCommand(int16_t id, int16_t code) {
    if (id == EliteInitiativeDlg::kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, EliteInitiativeDlg::kHelpContext);
        return;
    }
    Dialog::OnCommand(id, code);
}

// Copies the names and flags, so the lists passed in are not needed afterwards. A count of 0 or
// less leaves no names, and OnInitDialog then ends the dialog at once.
LeaderCheatDlg::LeaderCheatDlg(const List<LeaderUnitInfo>& table, const List<short>& done, int16_t count,
                               int16_t chosen)
    : chosen(chosen) {
    for (const LeaderUnitInfo& entry : table) {
        // The count limits the names even when the table is longer: a table of 8 with a count of 5
        // gives 5 names.
        if (static_cast<int16_t>(names.size()) >= count) break;
        names.push_back(entry.leaderName);
    }
    for (short flag : done) {
        // Flags beyond the last name are dropped. The parameter hides the member of the same name,
        // hence the explicit this.
        if (this->done.size() >= names.size()) break;
        this->done.push_back(flag);
    }
}

// An index outside the stored flags counts as not done, so with fewer flags than names the
// remaining leaders are still offered.
bool LeaderCheatDlg::IsDone(int16_t index) const {
    return index >= 0 && static_cast<size_t>(index) < done.size() && done[static_cast<size_t>(index)] != 0;
}

void LeaderCheatDlg::OnInitDialog() {
    Centre();
    const auto listed = static_cast<int16_t>(names.size());
    int added = 0;
    for (int16_t i = 0; i < listed; ++i) {
        if (IsDone(i)) continue;
        SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(names[static_cast<size_t>(i)].c_str()));
        ++added;
    }
    // With every leader done there is nothing to choose, and the dialog ends with 0 before a
    // selection is made.
    if (added == 0) {
        End(0);
        return;
    }
    LRESULT selected = 0;
    // Leaders who are done have no row, so a table index is not a row number. With the first of
    // three done, the third has index 2 but is only the second one added. The row is therefore
    // found by its text, searching from the top.
    if (chosen >= 0 && chosen < listed && !IsDone(chosen)) {
        selected = SendDlgItemMessage(GetHwnd(), kList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(names[static_cast<size_t>(chosen)].c_str()));
        // A name that is not found falls back to the first row.
        if (selected == LB_ERR) selected = 0;
    }
    SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Turns the selected row back into a table index by comparing names, since the rows leave out the
// leaders who are done.
void LeaderCheatDlg::OnOK() {
    momentum = shell::IsChecked(*this, kMomentum);
    // Cleared first, so that the leader preselected by the constructor is not reported as the
    // answer when nothing is selected.
    chosen = -1;
    if (GetListSelection(kList) < 0) return;
    const std::string name = GetListText(kList, -1);
    for (int16_t i = 0; i < static_cast<int16_t>(names.size()); ++i) {
        if (names[static_cast<size_t>(i)] == name) {
            chosen = i;
            return;
        }
    }
}

GroupCommandDlg::GroupCommandDlg(const std::string& title) : title(title) {}

void GroupCommandDlg::OnInitDialog() {
    Centre();
    SetTitle(title.c_str());
}

// Every way of ending passes through here, so the setting is stored for either answer and also
// when the battle closes. The check box has to be read before the base class ends the dialog, and
// IsActive keeps a dialog that is not active from writing.
void GroupCommandDlg::End(int16_t result) {
    if (IsActive()) {
        // The stored value means "show", the opposite of the check box: ticked gives 0, unticked
        // gives 1.
        const int16_t value = shell::IsChecked(*this, kDontShow) != 0 ? 0 : 1;
        shell::WritePreferenceValue("Group Move Confirm", value);
        if (GetBus() != nullptr) Post(msg::ShowGroupMoveConfirm, value);
    }
    Dialog::End(result);
}

LeaderAlmostDoneDlg::LeaderAlmostDoneDlg() : Dialog("Dialog Bitmaps", "Intro") {}

// Three messages close the bar, among them LeaderFinishLeader, so it also goes away when the
// leader is finished from elsewhere. The other two keep the Finish button in step with the menu.
void LeaderAlmostDoneDlg::RegisterHandlers() {
    Subscribe<&LeaderAlmostDoneDlg::OnClose>(msg::CloseGame);
    Subscribe<&LeaderAlmostDoneDlg::OnClose>(msg::LeaderFinishLeader);
    Subscribe<&LeaderAlmostDoneDlg::OnClose>(msg::CloseLeaderAlmostDoneDlg);
    Subscribe<&LeaderAlmostDoneDlg::OnEnableCommand>(msg::EnableMenuItem);
    Subscribe<&LeaderAlmostDoneDlg::OnDisableCommand>(msg::DisableMenuItem);
}

void LeaderAlmostDoneDlg::OnEnableCommand(const BusMessage& command) {
    if ((command.Value() & kCommandBits) == kFinishCommand && IsActive()) EnableItem(kFinish, 1);
}

void LeaderAlmostDoneDlg::OnDisableCommand(const BusMessage& command) {
    if ((command.Value() & kCommandBits) == kFinishCommand && IsActive()) EnableItem(kFinish, 0);
}

void LeaderAlmostDoneDlg::OnInitDialog() {
    if (GetBus() != nullptr) {
        // The enable and disable messages report only changes, so the present state has to be
        // asked for once. Without a bus, an active menu or a Leader submenu the button is left as
        // it is.
        const std::optional<Menu*> menu = DirectQuery(msg::GetActiveChildMenu);
        const Menu* leaderMenu = menu && *menu != nullptr ? (*menu)->FindSubmenu("Leader") : nullptr;
        if (leaderMenu != nullptr && !leaderMenu->IsEnabled(kFinishCommand)) EnableItem(kFinish, 0);
    }
    const int32_t screenWidth = shell::ScreenWidth(), screenHeight = shell::ScreenHeight();
    // Both start at the screen's size, just past its right and bottom edges, and a coordinate that
    // is not read stays there.
    int32_t x = screenWidth, y = screenHeight;
    shell::ReadPlacement(kPlacement, {{"X", &x}, {"Y", &y}});
    if (shell::OffScreen(x, y, screenWidth, screenHeight)) {
        // At the screen's right, standing on the Running Commentary where it has its place, else above
        // the status bar, whole on the screen.
        RECT box{};
        GetWindowRect(GetHwnd(), &box);
        const int32_t width = box.right - box.left, height = box.bottom - box.top;
        int32_t commentaryX = screenWidth, commentaryY = screenHeight;
        shell::ReadPlacement(CommentaryDlg::kPlacement, {{"X", &commentaryX}, {"Y", &commentaryY}});
        // The commentary's top edge becomes the bar's bottom edge, so it must itself lie between
        // the top and the bottom of the screen.
        const bool commentary = !shell::OffScreen(commentaryX, commentaryY, screenWidth, screenHeight) &&
                                commentaryY >= 0 && commentaryY < screenHeight;
        x = std::max(0, screenWidth - width);
        // On a screen 1000 high, with the commentary at 800 and a bar 100 high, y is 700. Without
        // the commentary and with a bottom margin of 60 it is 1000 - 60 - 100 = 840. The lower
        // limit of 0 keeps the top edge visible when the bar is too tall.
        y = std::max(0, (commentary ? commentaryY : screenHeight - CommentaryDlg::BottomMargin()) - height);
        shell::WritePlacement(kPlacement, {{"X", x}, {"Y", y}});
    }
    SetWindowPos(GetHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LeaderAlmostDoneDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kFinish) {
        // Ending comes before posting: End drops the bar's own subscription to LeaderFinishLeader,
        // so the message sent next does not call OnClose on this bar again.
        End(1);
        if (GetBus() != nullptr) Post(msg::LeaderFinishLeader);
        return;
    }
    Dialog::OnCommand(id, code);
}

// Reads the position and the check box while the window still exists, then lets the base class end
// the dialog. The two menu handlers are not unsubscribed here, but they test IsActive before
// touching the button.
void LeaderAlmostDoneDlg::End(int16_t result) {
    if (IsActive()) {
        Unsubscribe<&LeaderAlmostDoneDlg::OnClose>(msg::CloseGame);
        Unsubscribe<&LeaderAlmostDoneDlg::OnClose>(msg::LeaderFinishLeader);
        Unsubscribe<&LeaderAlmostDoneDlg::OnClose>(msg::CloseLeaderAlmostDoneDlg);
        RECT box{};
        GetWindowRect(GetHwnd(), &box);
        shell::WritePlacement(kPlacement, {{"X", box.left}, {"Y", box.top}});
        // As in GroupCommandDlg, a ticked box stores and announces 0, so the bar is no longer
        // wanted, and an unticked one 1.
        const int16_t value = shell::IsChecked(*this, kDontShow) != 0 ? 0 : 1;
        shell::WritePreferenceValue("Finish Leader", value);
        if (GetBus() != nullptr) Post(msg::ShowFinishLeader, value);
    }
    Dialog::End(result);
}
