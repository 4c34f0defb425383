// The battle's dialogs as the rules, the turn control and the units ask for them.
#include "game/shell/BattleDialogs.h"

#include <vector>

#include "framework/bus/WinApp.h"
#include "framework/net/EnumDialog.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/shell/ArmyRoutDlg.h"
#include "game/shell/CombatResultsDlgs.h"
#include "game/shell/EndOfBattleDlgs.h"
#include "game/shell/LeaderTurnDialogs.h"
#include "game/shell/VXApp.h"
#include "game/shell/ViewUnitDlg.h"
#include "platform/display/window.h"

// Answers questions put on the battle's bus by running a dialog and turning its outcome into the
// reply, and runs further dialogs when called directly through rules::BattleShell. Most calls
// follow one pattern: build the dialog on the stack, attach it to a bus, run it, detach it, then
// read its choices while it still exists. Handlers of bus messages use this component's own bus,
// while the direct calls use the one they are given. The two modeless windows are made on the heap
// instead, since they must outlast the call that opens them.
BattleDialogs::BattleDialogs(VXApp* app) : Component("Battle Dialogs"), app(app) {}

BattleDialogs::~BattleDialogs() = default;

void BattleDialogs::RegisterHandlers() {
    Subscribe<&BattleDialogs::OnGroupCommandConfirm>(msg::GroupCommandConfirm);
    Subscribe<&BattleDialogs::OnEliteInitiative>(msg::EliteInitiativeDialog);
    Subscribe<&BattleDialogs::OnLeaderAlmostFinished>(msg::LeaderAlmostFinished);
    Subscribe<&BattleDialogs::OnLeaderOrder>(msg::LeaderCheatDlg);
    Subscribe<&BattleDialogs::OnEnumDialog>(msg::EnumDialog);
    Subscribe<&BattleDialogs::OnShowUnitDetails>(msg::ShowUnitDetails);
}

// Every code other than 1 becomes 0, so a dialog that was cancelled or did not run counts as a
// refusal.
short BattleDialogs::OnGroupCommandConfirm(const std::string& caption) {
    GroupCommandDlg dialog(caption);
    dialog.AttachToBus(GetBus());
    const int16_t code = dialog.Run(GroupCommandDlg::kTemplate);
    dialog.DetachFromBus();
    return code == 1 ? 1 : 0;
}

short BattleDialogs::OnEliteInitiative(const std::string& leaderName) {
    VXEliteInitiativeDlg dialog(leaderName);
    dialog.AttachToBus(GetBus());
    const int16_t code = dialog.Run(VXEliteInitiativeDlg::kTemplate);
    dialog.DetachFromBus();
    return code == 1 ? 1 : 0;
}

// The bar stays open after this returns, so it cannot live on the stack. It is deleted here only
// when it did not start; the hex is not used.
void BattleDialogs::OnLeaderAlmostFinished(short) {
    auto* bar = new LeaderAlmostDoneDlg;
    bar->AttachToBus(GetBus());
    if (bar->Run(LeaderAlmostDoneDlg::kTemplate, Dialog::kModeless, 1) == Dialog::kNotRun) delete bar;
}

// A null return stands for no answer. Otherwise the leader and momentum are copied into a new
// container, which passes to the caller, before the dialog goes out of scope.
ContainerBase* BattleDialogs::OnLeaderOrder(const LeaderOrderRequest& request) {
    LeaderCheatDlg dialog(request.table, request.done, request.table.Count(), 0);
    dialog.AttachToBus(GetBus());
    const int16_t code = dialog.Run(LeaderCheatDlg::kTemplate);
    dialog.DetachFromBus();
    if (code != 1) return nullptr;
    return new Container<LeaderOrderChoice>(LeaderOrderChoice(dialog.ChosenLeader(), dialog.Momentum()));
}

namespace {

// The choice of a new owner for a departed player's leader, a question of the battle: it ends unanswered
// when the battle closes meanwhile.
class NewOwnerDlg : public EnumDialog {
  public:
    using EnumDialog::EnumDialog;
    void RegisterHandlers() override { Subscribe<&NewOwnerDlg::OnCloseGame>(msg::CloseGame); }

  private:
    // Ending the dialog lets the Run in OnEnumDialog return, so that its caller is not left
    // waiting on a battle that has closed.
    void OnCloseGame() { End(0); }
};

}  // namespace

int BattleDialogs::OnEnumDialog(const EnumDialogRequest& request) {
    std::vector<enumeration> choices;
    intptr_t index = 0;
    // The value attached to a name is its position in the request, so three names get 0, 1 and 2,
    // and two equal names can still be told apart.
    for (const std::string& name : request.names) choices.push_back({name, index++});
    NewOwnerDlg dialog(choices, request.title, 1);
    dialog.AttachToBus(GetBus());
    dialog.Run("EnumDialog");
    dialog.DetachFromBus();
    // The answer is the chosen value; the code that Run returns is not looked at.
    return static_cast<int>(dialog.ChosenValue());
}

// A null unit opens nothing. The page is modal, so it can live on the stack and is finished when
// this returns.
void BattleDialogs::OnShowUnitDetails(Combat* unit) {
    if (unit == nullptr) return;
    ViewUnitDlg page(unit);
    page.Run(ViewUnitDlg::kTemplate, Dialog::kModal, 0, MainWindowHandle);
}

// The title is stored even when there is no window to show it, so MainWindowTitle answers the same
// either way. IsWindow guards against a handle whose window has already been destroyed.
void BattleDialogs::SetMainWindowTitle(const std::string& title) {
    mainWindowTitle = title;
    if (MainWindowHandle != nullptr && IsWindow(MainWindowHandle))
        SetWindowText(MainWindowHandle, title.c_str());
}

std::string BattleDialogs::SavedGameDescription() const {
    return app != nullptr ? app->SaveDescription() : std::string();
}

// The code from Run is ignored: both sides' controls are read from the dialog however it ended.
rules::SideControl BattleDialogs::RunIntroDialog(const std::string& homeNationName,
                                                 const std::string& visitorNationName) {
    IntroDialog dialog(homeNationName, visitorNationName);
    dialog.Run(IntroDialog::kTemplate);
    return rules::SideControl{dialog.FirstSideControl(), dialog.SecondSideControl()};
}

// Home becomes the dialog's first side and visitor its second, in the request and in the answer
// alike. The dialog keeps pointers to the request's names, so the request must last until Run
// returns.
rules::ArmyRoutChoice BattleDialogs::RunArmyRoutDialog(Bus& battle, const rules::ArmyRoutRequest& request) {
    ArmyRoutDlg dialog(&request.homeName, &request.visitorName, request.homeRoutLevel, request.homeRoutPoints,
                       request.visitorRoutLevel, request.visitorRoutPoints, request.homePlayerLed,
                       request.deciding, request.deploymentLineExists, request.turnLimitOn);
    dialog.AttachToBus(&battle);
    rules::ArmyRoutChoice choice;
    // The other fields are filled in whatever the result. After a cancel the levels are those of
    // the request, but the two flags may have been switched, so a caller has to look at the result
    // first.
    choice.result = dialog.Run(ArmyRoutDlg::kTemplate, Dialog::kModelessLoop);
    dialog.DetachFromBus();
    choice.homeRoutLevel = dialog.FirstRoutLevel();
    choice.visitorRoutLevel = dialog.SecondRoutLevel();
    choice.defaultDeployments = dialog.FirstFlag();
    choice.turnLimits = dialog.SecondFlag();
    return choice;
}

std::string BattleDialogs::RunEliteInitiativeDialog(Bus& battle, const List<Leader*>& leaders) {
    EliteInitiativeDlg dialog(leaders);
    dialog.AttachToBus(&battle);
    dialog.Run(EliteInitiativeDlg::kTemplate);
    dialog.DetachFromBus();
    return dialog.ChosenLeaderName();
}

// Returns the open window, or null when it did not start, in which case it has already been
// deleted here.
Component* BattleDialogs::OpenOverallCombatResults(Bus& battle, const List<SingleCombatResult>& results) {
    auto* dialog = new OverallCombatResultsDlg(results);
    dialog->AttachToBus(&battle);
    if (dialog->Run(OverallCombatResultsDlg::kTemplate, Dialog::kModeless, 1) == Dialog::kNotRun) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

// Without an overview the choice is 0.
int16_t BattleDialogs::ArmyChoice(const EndTurnDlg* overview) {
    return overview != nullptr ? overview->Choice() : 0;
}

int16_t BattleDialogs::RunGameOverview(Bus& battle, const EndOfGameResults& results, bool nestedLoop) {
    EndTurnDlg dialog(&results);
    dialog.AttachToBus(&battle);
    const int16_t code =
        dialog.Run(EndTurnDlg::kTemplate, nestedLoop ? Dialog::kModelessLoop : Dialog::kModal);
    dialog.DetachFromBus();
    return code;
}

int16_t BattleDialogs::RunEndOfGame(Bus& battle, int16_t side, int16_t victory, int16_t& viewField) {
    // The dialog receives this local's address, so it is declared first and outlives the dialog.
    const auto nation = static_cast<NATION>(side);
    EndOfGameDlg dialog(&nation, victory);
    dialog.AttachToBus(&battle);
    const int16_t code = dialog.Run(EndOfGameDlg::kTemplate, Dialog::kModelessLoop);
    dialog.DetachFromBus();
    // The choice is written to the caller's variable whatever code the dialog returned.
    viewField = dialog.Choice();
    return code;
}

int16_t BattleDialogs::RunViewBattleField(Bus& battle, const std::string& text) {
    ViewBattleFieldDlg bar(text);
    bar.AttachToBus(&battle);
    const int16_t code = bar.Run(ViewBattleFieldDlg::kTemplate, Dialog::kModelessLoop, 0, nullptr, 1);
    bar.DetachFromBus();
    return code;
}

// The bus is left unnamed because this dialog is not attached to one; the overview is handed on to
// the page.
void BattleDialogs::RunArmyDetailsDialog(Bus&, EndTurnDlg* overview, const List<Combat*>& units,
                                         const List<Leader*>& leaders) {
    ArmyDetailsDlg dialog(overview, units, leaders);
    dialog.Run(ArmyDetailsDlg::kTemplate);
}
