// What the battle bus asks of the game shell: the main window's title and the dialogs the battle opens. The
// shell implements it with its windows; tests answer with scripted results. Without a shell the battle
// opens no dialog and takes each dialog's starting choice.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/PayloadForward.h"

class Bus;
class Component;

namespace rules {

// Who commands each side: 1 for the computer.
struct SideControl {
    int16_t homeComputer = 0;
    int16_t visitorComputer = 1;
};

// What "ArmyRoutDlg" shows.
struct ArmyRoutRequest {
    std::string homeName;
    std::string visitorName;
    int16_t homeRoutLevel = 0;
    int16_t homeRoutPoints = 0;
    int16_t visitorRoutLevel = 0;
    int16_t visitorRoutPoints = 0;
    int16_t homePlayerLed = 1;
    int16_t deciding = 1;  // this machine decides the levels
    int16_t deploymentLineExists = 0;
    int16_t turnLimitOn = 0;
};

// How "ArmyRoutDlg" ended.
struct ArmyRoutChoice {
    int16_t result = 0;  // 1 for OK
    int16_t homeRoutLevel = 0;
    int16_t visitorRoutLevel = 0;
    int16_t defaultDeployments = 1;  // "Use default army deployments" ticked
    int16_t turnLimits = 0;          // "Use turn limits" ticked
};

class BattleShell {
  public:
    virtual ~BattleShell() = default;

    virtual void SetMainWindowTitle(const std::string& title) = 0;
    // The title last given to the main window: the battle's own, without the name of a maximised map window
    // that the frame shows beside it.
    virtual std::string MainWindowTitle() const = 0;
    // The description of the saved game being played (the one loaded or last saved); empty for none.
    virtual std::string SavedGameDescription() const = 0;
    // "IntroDlg": Computer or Player for each side, at most one side Computer.
    virtual SideControl RunIntroDialog(const std::string& homeNationName,
                                       const std::string& visitorNationName) = 0;
    // "ArmyRoutDlg", its component on the battle's bus while it runs.
    virtual ArmyRoutChoice RunArmyRoutDialog(Bus& battle, const ArmyRoutRequest& request) = 0;
    // "EliteInitDlg" with one side's leaders, on the battle's bus while it runs: the chosen leader's name.
    virtual std::string RunEliteInitiativeDialog(Bus& battle, const List<Leader*>& leaders) = 0;
    // Opens the modeless "OverallCombatResults" with a copy of the results, its component on the battle's
    // bus; it posts "DoneViewingCombatResults" there when the player closes it and deletes itself. Answers
    // the open dialog.
    virtual Component* OpenOverallCombatResults(Bus& battle, const List<SingleCombatResult>& results) = 0;
    // The army the game overview asks to see: non-zero for the home army, 0 for the visiting one.
    virtual int16_t ArmyChoice(const EndTurnDlg* overview) = 0;
    // "GameOverviewDlg" with the score, its component on the battle's bus while it runs: modal, or with
    // `nestedLoop` in the loop that keeps running the application's tasks. Answers how it closed, 0 when the
    // program is shutting down.
    virtual int16_t RunGameOverview(Bus& battle, const EndOfGameResults& results, bool nestedLoop) = 0;
    // "EndOfGameDlg" in the nested loop: the victory (`victory` 1) or defeat picture of the nation `side`.
    // Answers how it closed, 0 when the program is shutting down; `viewField` is set to 1 when the player
    // asked to view the field, else 0.
    virtual int16_t RunEndOfGame(Bus& battle, int16_t side, int16_t victory, int16_t& viewField) = 0;
    // "ViewBattleFieldDlg" in the nested loop with the main window enabled: a bar with the text and a Finish
    // button. Non-zero on Finish, 0 when the program is shutting down.
    virtual int16_t RunViewBattleField(Bus& battle, const std::string& text) = 0;
    // The modal "ArmyDetailsDlg" over the game overview, showing one army.
    virtual void RunArmyDetailsDialog(Bus& battle, EndTurnDlg* overview, const List<Combat*>& units,
                                      const List<Leader*>& leaders) = 0;
};

}  // namespace rules
