// The small dialogs of a leader's turn: who the computer commands, which leader takes elite initiative
// first and whether one takes it, the debug choice of the next leader, the confirmation of a group command
// and the modeless bar shown when a leader's orders are used up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/display/Dialog.h"
#include "game/control/payloads/SetupRecords.h"

class Leader;

// "IntroDlg": Computer or Player for each side; at most one side goes to the computer.
class IntroDialog : public Dialog {
  public:
    static constexpr const char* kTemplate = "IntroDlg";
    static constexpr int16_t kFirstName = 101, kSecondName = 102;
    static constexpr int16_t kFirstComputer = 103, kFirstPlayer = 104, kSecondComputer = 105,
                             kSecondPlayer = 106;

    IntroDialog(const std::string& firstSide, const std::string& secondSide);

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    void OnOK() override;
    // 1 for a side the computer commands.
    int16_t FirstSideControl() const { return firstSideComputer; }
    int16_t SecondSideControl() const { return secondSideComputer; }

  private:
    std::string firstSide, secondSide;
    int16_t firstSideComputer = 0;
    int16_t secondSideComputer = 0;
};

// A question the battle asks the player: attached to the battle's bus while it stands, it hears "CloseGame"
// and ends unanswered (0) when the battle closes meanwhile, as when a peer leaves.
class BattleQuestionDlg : public Dialog {
  public:
    BattleQuestionDlg() : Dialog("Dialog Bitmaps", "Intro") {}

    void RegisterHandlers() override;

  private:
    void OnCloseGame() { End(0); }
};

// "EliteInitDlg": the side's leaders on the map; the map centres on the one selected.
class EliteInitiativeDlg : public BattleQuestionDlg {
  public:
    static constexpr const char* kTemplate = "EliteInitDlg";
    static constexpr int16_t kList = 10, kHelp = 9;
    static constexpr uint32_t kHelpContext = 1000000144;

    explicit EliteInitiativeDlg(const List<Leader*>& leaders);

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    // The chosen leader's name; empty while nothing was chosen.
    const std::string& ChosenLeaderName() const { return chosenName; }

  private:
    void CentreOn(const std::string& name);

    const List<Leader*>& leaders;
    std::string chosenName;
};

// "VXEliteInitDlg": whether the leader takes elite initiative; the end code is the answer.
class VXEliteInitiativeDlg : public BattleQuestionDlg {
  public:
    static constexpr const char* kTemplate = "VXEliteInitDlg";

    explicit VXEliteInitiativeDlg(const std::string& leaderName);

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;

  private:
    std::string leaderName;
};

// "LeaderCheatDlg": the next leader among those not done, and whether the last one takes momentum.
class LeaderCheatDlg : public BattleQuestionDlg {
  public:
    static constexpr const char* kTemplate = "LeaderCheatDlg";
    static constexpr int16_t kList = 10, kMomentum = 11;

    LeaderCheatDlg(const List<LeaderUnitInfo>& table, const List<short>& done, int16_t count, int16_t chosen);

    void OnInitDialog() override;
    void OnOK() override;
    // After OK: the table index of the leader chosen, -1 when no name of the table matches (or nothing was
    // selected); whether momentum was asked for.
    int16_t ChosenLeader() const { return chosen; }
    int16_t Momentum() const { return momentum; }

  private:
    bool IsDone(int16_t index) const;

    // The table's names and done flags, the first `count` of them.
    std::vector<std::string> names;
    std::vector<short> done;
    int16_t chosen;
    int16_t momentum = 0;
};

// "GroupCommandConfirm": goes on (1) or drops the command (0); stores and announces "Don't show this again".
class GroupCommandDlg : public BattleQuestionDlg {
  public:
    static constexpr const char* kTemplate = "GroupCommandConfirm";
    static constexpr int16_t kDontShow = 17;

    explicit GroupCommandDlg(const std::string& title);

    void OnInitDialog() override;
    void End(int16_t result) override;

  private:
    std::string title;
};

// "LeaderAlmostFinished": modeless; Finish ends the leader's orders. Its Finish button follows the enable
// state of the Finish Leader command.
class LeaderAlmostDoneDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "LeaderAlmostFinished";
    static constexpr const char* kPlacement = "LeaderDone";
    static constexpr int16_t kFinish = 101, kDontShow = 17;
    static constexpr int32_t kFinishCommand = 224;

    LeaderAlmostDoneDlg();

    void RegisterHandlers() override;
    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    void End(int16_t result) override;

    void OnClose() { End(1); }
    void OnEnableCommand(const BusMessage& command);
    void OnDisableCommand(const BusMessage& command);
};
