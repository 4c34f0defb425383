// BattleDialogs: the game shell's side of a battle. On the battle's bus it answers the leaders' and units'
// questions with the leader-turn dialogs and the unit details page, and for the rules engine and the turn
// control it runs the dialogs of a battle's start, turns and end.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Component.h"
#include "game/control/ControlMessages.h"
#include "game/rules/BattleShell.h"

class VXApp;

class BattleDialogs : public Component, public rules::BattleShell {
  public:
    // `app` gives the saved game's description; it may be null.
    explicit BattleDialogs(VXApp* app);
    ~BattleDialogs() override;

    void RegisterHandlers() override;

    // "GroupCommandConfirm": 1 goes on with the group command, 0 drops it.
    short OnGroupCommandConfirm(const std::string& caption);
    // "VXEliteInitDlg": 1 when the leader takes elite initiative.
    short OnEliteInitiative(const std::string& leaderName);
    // "LeaderAlmostFinished": the modeless Finish Leader bar.
    void OnLeaderAlmostFinished(short hex);
    // "LeaderCheatDlg": the chosen entry and momentum; no answer when cancelled.
    ContainerBase* OnLeaderOrder(const LeaderOrderRequest& request);
    // "EnumDialog": the modal choice among the names under the title; the index of the name chosen, -1
    // when cancelled.
    int OnEnumDialog(const EnumDialogRequest& request);
    // "ShowUnitDetails": the unit's page, closed before the answer.
    void OnShowUnitDetails(Combat* unit);

    void SetMainWindowTitle(const std::string& title) override;
    std::string MainWindowTitle() const override { return mainWindowTitle; }
    std::string SavedGameDescription() const override;
    rules::SideControl RunIntroDialog(const std::string& homeNationName,
                                      const std::string& visitorNationName) override;
    rules::ArmyRoutChoice RunArmyRoutDialog(Bus& battle, const rules::ArmyRoutRequest& request) override;
    std::string RunEliteInitiativeDialog(Bus& battle, const List<Leader*>& leaders) override;
    Component* OpenOverallCombatResults(Bus& battle, const List<SingleCombatResult>& results) override;
    int16_t ArmyChoice(const EndTurnDlg* overview) override;
    int16_t RunGameOverview(Bus& battle, const EndOfGameResults& results, bool nestedLoop) override;
    int16_t RunEndOfGame(Bus& battle, int16_t side, int16_t victory, int16_t& viewField) override;
    int16_t RunViewBattleField(Bus& battle, const std::string& text) override;
    void RunArmyDetailsDialog(Bus& battle, EndTurnDlg* overview, const List<Combat*>& units,
                              const List<Leader*>& leaders) override;

  private:
    VXApp* app;
    std::string mainWindowTitle;
};
