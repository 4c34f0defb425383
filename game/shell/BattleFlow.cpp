// The ways out of a battle: the player closes it, or it ends; each finished in a second stage outside the
// bus delivery that started it, then the common teardown.
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/PaletteAnimator.h"
#include "framework/net/InformationDialogs.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXApp.h"

namespace {

constexpr MessageId kCloseCommand = 211;
constexpr MessageId kEndCommand = 256;
constexpr MessageId kMapOpenCommand = 254;
constexpr MessageId kCloseChildren = 108;
constexpr uint32_t kCloseText = 106;
constexpr uint32_t kAbortCampaignText = 107;
constexpr uint32_t kTitleString = 1;
// Disabled after "BlockLeaderMenu" when a battle closes; the two missile and backward commands are also
// unchecked.
constexpr MessageId kBattleCommands[] = {209, 220, 221, 235, 219, 246, 213, 214, 225, 255};

}  // namespace

void VXApp::PostCommand(MessageId command) {
    if (MainWindow() != nullptr && MainWindowHandle != nullptr) {
        PostMessage(MainWindowHandle, WM_COMMAND, static_cast<WPARAM>(command), 0);
    } else {
        PostEmpty(static_cast<int32_t>(command));
    }
}

void VXApp::ConfirmCloseBattle() {
    InformationDlg question(LoadString(kCloseText), 1);
    if (gameType == 1) question.AddLine(LoadString(kAbortCampaignText));
    if (question.Run("MessageBox", TemplateDialog::MODAL) != 1 || gameType == 3) return;
    Query(msg::CloseConnection);
    gameType = 3;
    Unsubscribe<&VXApp::ConfirmCloseBattle>(msg::GameClose);
    Subscribe<&VXApp::FinishCloseBattle>(msg::GameClose);
    PostCommand(kCloseCommand);
}

void VXApp::FinishCloseBattle() {
    Unsubscribe<&VXApp::FinishCloseBattle>(msg::GameClose);
    Subscribe<&VXApp::ConfirmCloseBattle>(msg::GameClose);
    CloseBattle();
    // LATER(campaign): the running campaign is deleted here.
    Post(msg::ShowMainDlg);
}

void VXApp::EndBattle(short result) {
    Query(msg::CloseConnection);
    if (gameType == 3) return;
    if (gameType != 1) gameType = 3;
    battleResult = result;
    Unsubscribe<&VXApp::EndBattle>(msg::GameEnded);
    Subscribe<&VXApp::FinishEndBattle>(msg::GameEnded);
    PostCommand(kEndCommand);
}

void VXApp::FinishEndBattle() {
    Unsubscribe<&VXApp::FinishEndBattle>(msg::GameEnded);
    Subscribe<&VXApp::EndBattle>(msg::GameEnded);
    CloseBattle();
    if (gameType == 1) {
        Post(msg::StartCampaign, battleResult);
    } else {
        Post(msg::ShowMainDlg);
    }
}

void VXApp::CloseBattle() {
    BeginWait();
    Query(msg::DisableMenuItem, BusMessage(kCloseCommand));
    Query(msg::DisableMenuItem, BusMessage(kMapOpenCommand));
    Query(msg::BlockLeaderMenu);
    for (MessageId command : kBattleCommands) {
        Query(msg::DisableMenuItem, BusMessage(command));
        if (command == 219 || command == 246) Query(msg::UncheckMenuItem, BusMessage(command));
    }
    Query(msg::Command, BusMessage(kCloseChildren));
    if (MainWindow() != nullptr && MainWindowHandle != nullptr)
        SetWindowText(MainWindowHandle, LoadString(kTitleString).c_str());
    saveDescription.clear();
    Query(msg::StopPaletteAnimation);
    Query(msg::AllAmbientStop);
    Query(msg::CloseGame);
    EndWait();
}
