// Doubles of what the battle bus uses from the layers above it: the turn control, the computer opponent and
// the game shell's dialogs, each keeping what it was given and answering as the test scripts it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/Stream.h"
#include "game/rules/BattleShell.h"
#include "game/rules/ComputerOpponent.h"
#include "game/rules/TurnControl.h"
#include "tests/fixtures/Lists.h"

namespace doubles {

// A turn control that keeps every value it is handed, with the names of the setters in call order. Its
// saved state is the i16 `state`; a refused load changes nothing.
class FakeTurnControl : public rules::TurnControl {
  public:
    FakeTurnControl() : TurnControl("VX Game Controller") {}
    void RegisterHandlers() override {}

    void SetFirstSideRoutLevel(int16_t level) override {
        Set("SetFirstSideRoutLevel", firstRoutLevel, level);
    }
    void SetSecondSideRoutLevel(int16_t level) override {
        Set("SetSecondSideRoutLevel", secondRoutLevel, level);
    }
    void SetFirstSideNation(NATION nation) override { Set("SetFirstSideNation", firstNation, nation); }
    void SetSecondSideNation(NATION nation) override { Set("SetSecondSideNation", secondNation, nation); }
    void SetFirstSideName(const std::string& name) override { Set("SetFirstSideName", firstName, name); }
    void SetSecondSideName(const std::string& name) override { Set("SetSecondSideName", secondName, name); }
    void SetFirstSideUnitCount(int16_t count) override {
        Set("SetFirstSideUnitCount", firstUnitCount, count);
    }
    void SetSecondSideUnitCount(int16_t count) override {
        Set("SetSecondSideUnitCount", secondUnitCount, count);
    }
    void SetLeaderTable(const List<LeaderUnitInfo>& table) override {
        calls.push_back("SetLeaderTable");
        for (const LeaderUnitInfo& entry : table) leaderTable.push_back(entry);
    }
    void SetScenario(SCENARIO value) override { Set("SetScenario", scenario, value); }
    void SetDeploymentPhase(int16_t on) override { Set("SetDeploymentPhase", deploymentPhase, on); }
    void SetTurnLimitOn(int16_t on) override { Set("SetTurnLimitOn", turnLimitOn, on); }
    void SetLastTurn(int16_t turn) override { Set("SetLastTurn", lastTurn, turn); }
    void SetTurnLimitWinner(int16_t side) override { Set("SetTurnLimitWinner", turnLimitWinner, side); }
    void SetShell(rules::BattleShell* given) override { shell = given; }

    int16_t GetTurn() const override { return turn; }

    void Save(SuperString& stream) override { WriteShort(stream, state); }
    bool Load(SuperString& stream) override {
        int16_t value = 0;
        if (refuseLoad || ReadShort(stream, value).Failed()) {
            stream.SetFailed();
            return false;
        }
        state = value;
        return true;
    }

    std::vector<std::string> calls;
    int16_t firstRoutLevel = -1;
    int16_t secondRoutLevel = -1;
    NATION firstNation = NATION_NONE;
    NATION secondNation = NATION_NONE;
    std::string firstName;
    std::string secondName;
    int16_t firstUnitCount = -1;
    int16_t secondUnitCount = -1;
    std::vector<LeaderUnitInfo> leaderTable;
    SCENARIO scenario = SCENARIO_NONE;
    int16_t deploymentPhase = -1;
    int16_t turnLimitOn = -1;
    int16_t lastTurn = -1;
    int16_t turnLimitWinner = -1;
    rules::BattleShell* shell = nullptr;
    int16_t turn = 0;
    int16_t state = 0;
    bool refuseLoad = false;

  private:
    template <class T, class V>
    void Set(const char* name, T& field, const V& value) {
        calls.push_back(name);
        field = value;
    }
};

// A computer opponent that keeps the lists and script paths it is given and compiles as scripted.
class FakeComputerOpponent : public rules::ComputerOpponent {
  public:
    FakeComputerOpponent(VXLogicalLandscape* map, bool compiles)
        : ComputerOpponent("fake computer opponent"), map(map), compiles(compiles) {}
    void RegisterHandlers() override {}

    void SetUnitList(List<Combat*>* list) override { units = list; }
    void SetLeaderList(List<Leader*>* list) override { leaders = list; }
    void SetGroupList(List<Group*>* list) override { groups = list; }
    bool CompileScript(const std::string& path) override {
        compiled.push_back(path);
        return compiles;
    }
    rules::PlanProgress Progress() const override { return plan; }
    bool Resume(const rules::PlanProgress& progress) override {
        resumed.push_back(progress);
        return true;
    }

    VXLogicalLandscape* map;
    bool compiles;
    List<Combat*>* units = nullptr;
    List<Leader*>* leaders = nullptr;
    List<Group*>* groups = nullptr;
    std::vector<std::string> compiled;
    rules::PlanProgress plan;  // what it gives a saved game
    std::vector<rules::PlanProgress> resumed;
};

// The turn control and computer opponents the battle makes, with the compile result the next computer
// opponents give. The battle owns what it made: look at them only while it holds them.
struct BattleMakers {
    void Install(VXLogicalLayer& layer) {
        layer.SetTurnControlMaker([this] {
            auto made = std::make_unique<FakeTurnControl>();
            turnControls.push_back(made.get());
            return made;
        });
        layer.SetComputerOpponentMaker([this](VXLogicalLandscape* map) {
            auto made = std::make_unique<FakeComputerOpponent>(map, scriptsCompile);
            opponents.push_back(made.get());
            return made;
        });
    }

    bool scriptsCompile = true;
    std::vector<FakeTurnControl*> turnControls;
    std::vector<FakeComputerOpponent*> opponents;
};

// The game shell's dialogs, answered from scripts; every dialog it ran is named in `shown`, in order.
class ScriptedShell : public rules::BattleShell {
  public:
    void SetMainWindowTitle(const std::string& text) override { titles.push_back(text); }
    std::string MainWindowTitle() const override { return titles.empty() ? std::string() : titles.back(); }
    std::string SavedGameDescription() const override { return description; }
    rules::SideControl RunIntroDialog(const std::string& home, const std::string& visitor) override {
        shown.push_back("IntroDlg " + home + " " + visitor);
        return sides;
    }
    rules::ArmyRoutChoice RunArmyRoutDialog(Bus&, const rules::ArmyRoutRequest& request) override {
        shown.push_back("ArmyRoutDlg");
        routRequests.push_back(request);
        return routChoice;
    }
    std::string RunEliteInitiativeDialog(Bus&, const List<Leader*>& leaders) override {
        shown.push_back("EliteInitDlg");
        eliteChoices.push_back(fixtures::Values(leaders));
        return eliteLeader;
    }
    Component* OpenOverallCombatResults(Bus&, const List<SingleCombatResult>& results) override {
        shown.push_back("OverallCombatResults");
        shownResults.push_back(fixtures::Values(results));
        return &resultsDialog;
    }
    int16_t ArmyChoice(const EndTurnDlg*) override { return armyChoice; }
    void RunArmyDetailsDialog(Bus&, EndTurnDlg*, const List<Combat*>& units,
                              const List<Leader*>& leaders) override {
        shown.push_back("ArmyDetailsDlg");
        detailUnits = fixtures::Values(units);
        detailLeaders = fixtures::Values(leaders);
    }

    int16_t RunGameOverview(Bus&, const EndOfGameResults& results, bool nestedLoop) override {
        shown.push_back(nestedLoop ? "GameOverviewDlg" : "GameOverviewDlg modal");
        overviews.push_back(results);
        return Next(overviewCloses);
    }
    int16_t RunEndOfGame(Bus&, int16_t side, int16_t victory, int16_t& viewField) override {
        shown.push_back("EndOfGameDlg " + std::to_string(side) + " " + std::to_string(victory));
        viewField = viewFieldRequests.empty() ? 0 : Next(viewFieldRequests);
        return Next(endOfGameCloses);
    }
    int16_t RunViewBattleField(Bus&, const std::string& text) override {
        shown.push_back("ViewBattleFieldDlg " + text);
        return Next(viewFieldCloses);
    }

    rules::SideControl sides;
    rules::ArmyRoutChoice routChoice;
    std::string eliteLeader;
    int16_t armyChoice = 1;
    // How the next dialogs of each kind close (1, Finish or OK, once a script is used up; 0 when the program
    // is shutting down), and whether the player asks to view the field in the next end-of-game dialogs (none
    // once used up).
    std::deque<int16_t> overviewCloses;
    std::deque<int16_t> endOfGameCloses;
    std::deque<int16_t> viewFieldCloses;
    std::deque<int16_t> viewFieldRequests;
    std::vector<EndOfGameResults> overviews;
    std::string description;  // the saved game's

    std::vector<std::string> titles;
    std::vector<std::string> shown;
    std::vector<rules::ArmyRoutRequest> routRequests;
    std::vector<std::vector<Leader*>> eliteChoices;
    std::vector<std::vector<SingleCombatResult>> shownResults;
    std::vector<Combat*> detailUnits;
    std::vector<Leader*> detailLeaders;

  private:
    static int16_t Next(std::deque<int16_t>& script) {
        if (script.empty()) return 1;
        const int16_t value = script.front();
        script.pop_front();
        return value;
    }

    class ResultsDialog : public Component {
      public:
        ResultsDialog() : Component("OverallCombatResults") {}
        void RegisterHandlers() override {}
    } resultsDialog;
};

}  // namespace doubles
