// GameControl: the component that runs a battle's turns: the leader table, the choice of the next leader
// (elite initiative, momentum, the weighted draw with superiors first), activation, the end of each turn,
// the rout-point tally, the end of the battle, the players of a network battle and its saved state.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "framework/bus/Arrays.h"
#include "framework/bus/List.h"
#include "framework/bus/SuperString.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/rules/TurnControl.h"

class Leader;

namespace control {

// What the turn control saves after its done flags, in the saved order: the turn's counters, the rout
// levels, the tallies of each side, the elite initiatives used and the turn limit. 38 bytes.
struct TurnState {
    int16_t reservedCounter = 0;  // cleared at every turn start, read by nothing
    int16_t currentEntry = -1;    // the active entry; -1 for none
    int16_t turn = 0;             // from 0
    // Momentum activations in a row of the current leader: -1 from the rout phase, 0 after a draw.
    int16_t momentumCount = -1;
    int16_t firstRoutLevel = 0;
    int16_t secondRoutLevel = 0;
    int16_t firstRoutPoints = 0;
    int16_t secondRoutPoints = 0;
    // Rout points and number of the units routing now.
    int16_t firstRoutedPoints = 0;
    int16_t secondRoutedPoints = 0;
    int16_t firstRoutedCount = 0;
    int16_t secondRoutedCount = 0;
    int16_t firstEliminated = 0;
    int16_t secondEliminated = 0;
    int16_t eliteInitiativesUsed = 0;
    int16_t turnLimitOn = 0;
    int16_t lastTurn = -1;
    int16_t turnLimitWinner = 0;
    int16_t reserved = 0;  // written as 0, ignored when read

    static void Fields(auto& f, auto& r) {
        f(r.reservedCounter, r.currentEntry, r.turn, r.momentumCount, r.firstRoutLevel, r.secondRoutLevel,
          r.firstRoutPoints, r.secondRoutPoints, r.firstRoutedPoints, r.secondRoutedPoints,
          r.firstRoutedCount, r.secondRoutedCount, r.firstEliminated, r.secondEliminated,
          r.eliteInitiativesUsed, r.turnLimitOn, r.lastTurn, r.turnLimitWinner, r.reserved);
    }
};

}  // namespace control

class GameControl : public rules::TurnControl {
  public:
    // Named in the failure box of a handler that receives the wrong payload.
    static constexpr const char* kSourceName = "GAMECTRL";
    // The table's entry 0: the units under no leader.
    static constexpr const char* kFreeUnitsName = "Free Units";
    static constexpr int16_t kFreeUnitsWeight = 3;
    static constexpr int16_t kMaxEliteInitiatives = 3;
    // The Windows command posted to the main window when the battle is over; the shell turns it into
    // END_GAME outside the current bus delivery.
    static constexpr int kEndGameCommand = 26;

    // The table holds the "Free Units" entry only.
    explicit GameControl(const std::string& name = "VX Game Controller");
    ~GameControl() override;

    void RegisterHandlers() override;

    // The battle's facts, set by the battle bus right after creation and again by its rout-level dialog.
    // The first side is the home side.
    void SetFirstSideRoutLevel(int16_t level) override { state.firstRoutLevel = level; }
    void SetSecondSideRoutLevel(int16_t level) override { state.secondRoutLevel = level; }
    void SetFirstSideNation(NATION nation) override { firstSide = nation; }
    void SetSecondSideNation(NATION nation) override { secondSide = nation; }
    void SetFirstSideName(const std::string& name) override { firstSideName = name; }
    void SetSecondSideName(const std::string& name) override { secondSideName = name; }
    void SetFirstSideUnitCount(int16_t count) override { firstUnitCount = count; }
    void SetSecondSideUnitCount(int16_t count) override { secondUnitCount = count; }
    // Appends the entries in list order, each not done.
    void SetLeaderTable(const List<LeaderUnitInfo>& table) override;
    void SetScenario(SCENARIO value) override { scenario = value; }
    void SetDeploymentPhase(int16_t on) override { deploymentPhase = on; }
    int16_t HasDeploymentPhase() const { return deploymentPhase; }
    void SetTurnLimitOn(int16_t on) override { state.turnLimitOn = on; }
    int16_t IsTurnLimitOn() const { return state.turnLimitOn; }
    // The last turn, counted from 0.
    void SetLastTurn(int16_t value) override { state.lastTurn = value; }
    int16_t GetLastTurn() const { return state.lastTurn; }
    // Non-zero: the first side wins when the turn limit ends the battle.
    void SetTurnLimitWinner(int16_t value) override { state.turnLimitWinner = value; }
    void SetShell(rules::BattleShell* newShell) override { shell = newShell; }
    int16_t GetTurnLimitWinner() const { return state.turnLimitWinner; }

    // The saved state: one done flag per entry in use, then 38 bytes of counters and tallies.
    void Save(SuperString& stream) override;
    // Reads what Save wrote into a control whose table holds the same entries. False, with the stream
    // failed and nothing changed, when the state is cut short or holds a value no battle can have.
    [[nodiscard]] bool Load(SuperString& stream) override;

    // "CreateLeader": appends the entry, done when its leader has already finished this turn.
    void AddLeader(const LeaderUnitInfo& entry);
    // BEGIN_GAME: a new battle (0) or a saved one resumed (1).
    void StartBattle(short resume);
    void BeginTurn();
    // Gives the turn's first activation to an elite leader, or else runs the normal selection. True when
    // an entry is current.
    bool CheckEliteInitiative();
    // Momentum, or the draw weighted by initiative with superiors first. True when an entry is current.
    bool SelectNextLeader();
    void ActivateNextLeader();
    // "EndOfTurnRoutingDone".
    void EndTurn();

    // The tally.
    void OnUnitRouted(const UnitRoutData& data);
    void OnUnitRallied(const UnitRoutData& data);
    void OnUnitEliminated(const EliminateUnitData& data);
    // Whether the battle is over by rout levels, the turn limit or the scenario's own rule; `firstWins`
    // tells who won.
    bool TestEndOfGame(bool& firstWins) const;
    bool TestScenarioEnd(bool& firstWins) const;
    // "UnitMovementDone": the scenario's exit rule.
    void ApplyExitRule(const UnitLocationStruct& location);
    // "AutomaticWin": the battle won (non-zero) or lost (zero) for the player's side at this machine,
    // whose enemy or own army is broken with 1000 rout points; then END_GAME.
    void DeclareAutomaticWin(short won);
    // The side the player at this machine leads: the side of the leaders a person commands here (not the
    // computer's, nor another machine's player's). With leaders of both sides commanded here, the side of
    // the leader giving orders now when he is one of them, else the first side; so also with none.
    NATION PlayerSide() const;
    // END_GAME.
    void EndGame();
    EndOfGameResults GetGameResults() const;
    short GetTurnNum() const { return static_cast<short>(state.turn + 1); }

    // The players of a network battle.
    void CountSynchronizedPlayer(const std::string& doing);
    void ApplyPlayerInfo(const PlyrInfo& info);
    void RemovePlayer(const std::string& player);
    // The report of the player at another machine has reached this one, on its way to the count: he is
    // no longer waited for in the running synchronisation, whether he stays or leaves.
    void NoteReport(const std::string& player);
    // Whether the player's report of the running synchronisation has reached this machine: he reports
    // once in each.
    bool HasReported(const std::string& player) const { return reported.contains(player); }
    // The current entry's owner has left: the player asks who takes the leader over. True when someone does.
    bool ReassignDepartedLeader();
    void UpdateMainCaption();

    // Read access for the battle, the results and the tests.
    int16_t EntryCount() const { return entryCount; }
    const LeaderUnitInfo& Entry(int16_t index) const { return leaderTable.AtConst(index); }
    int16_t IsDone(int16_t index) const { return doneFlags.AtConst(index); }
    int16_t CurrentEntry() const { return state.currentEntry; }
    int16_t GetTurn() const override { return state.turn; }
    int16_t MomentumCount() const { return state.momentumCount; }
    int16_t EliteInitiativesUsed() const { return state.eliteInitiativesUsed; }
    int16_t IsGameOver() const { return gameOver; }
    NATION GetWinner() const { return winner; }
    int16_t PlayerCount() const { return playerCount; }
    int16_t PlayersStillToReport() const { return stillToReport; }
    const List<std::string>& Players() const { return players; }
    int16_t GetRoutLevel(bool first) const { return first ? state.firstRoutLevel : state.secondRoutLevel; }
    int16_t GetRoutPoints(bool first) const { return first ? state.firstRoutPoints : state.secondRoutPoints; }
    int16_t GetRoutedPoints(bool first) const {
        return first ? state.firstRoutedPoints : state.secondRoutedPoints;
    }
    int16_t GetRoutLevel(NATION side) const { return GetRoutLevel(side == firstSide); }
    int16_t GetRoutPoints(NATION side) const { return GetRoutPoints(side == firstSide); }
    int16_t GetRoutedPoints(NATION side) const { return GetRoutedPoints(side == firstSide); }

  private:
    // What the one "GameSynchronized" subscription waits for.
    enum class Stage { None, Deployment, DeploymentShown, Leader, Turn, End };

    // Subscribes the stage's handler for "GameSynchronized", dropping any other first.
    void AwaitSynchronization(Stage next);
    void DropSynchronization();
    void OnDeploymentSynchronized();
    void OnDeploymentShown();
    // The leader stage: the next leader, or the rout phase.
    void ContinueAfterLeader();
    // The turn stage.
    void StartNextTurn();
    // The end stage.
    void AnnounceGameEnded();

    // Activates the next leader when one is current, else starts the rout phase.
    void ActivateOrEndTurn(bool found);
    void StartRoutPhase();
    void PostEndGameCommand();
    int16_t AddEntry(const LeaderUnitInfo& entry, int16_t done);
    // The entry whose leader is `leader` (by object), or -1.
    int16_t FindEntryOf(const Leader* leader) const;
    int16_t FindEntryNamed(const std::string& leaderName) const;
    // The entry's name with its player, in the commentary's markup.
    std::string CommentaryName(int16_t index) const;
    // Leaders of the scenario's nation 9 sit out its first turn.
    bool SitsOutFirstTurn(NATION side) const;
    // The chance in percent that an unasked elite leader takes the initiative; 0 for a battle without one.
    int16_t EliteInitiativeChance() const;
    void OnBeginGame(short resume);
    void OnCanAttemptMomentum(short value);
    void OnSetLeaderOrder(short value) { leaderOrderDialog = value; }
    void OnCombatDone() { shockPhaseOver = true; }
    void OnAutomaticWin(short won) { DeclareAutomaticWin(won); }
    EndOfGameResults OnGetGameResults() { return GetGameResults(); }
    short OnGetTurnNum() { return GetTurnNum(); }

    control::TurnState state;
    DynArray<LeaderUnitInfo> leaderTable{10};
    DynArray<short> doneFlags{10};
    int16_t entryCount = 0;
    int16_t firstUnitCount = 0;
    int16_t secondUnitCount = 0;
    NATION firstSide = NATION_NONE;
    NATION secondSide = NATION_NONE;
    std::string firstSideName;
    std::string secondSideName;
    SCENARIO scenario = SCENARIO_NONE;
    std::string battleTitle;
    rules::BattleShell* shell = nullptr;  // not owned
    int16_t gameOver = 0;
    int16_t battleStarted = 0;
    NATION winner = NATION_NONE;
    int16_t leaderOrderDialog = 0;
    int16_t deploymentPhase = 0;
    List<std::string> players;
    int16_t playerCount = 1;
    int16_t stillToReport = -1;
    // The players at other machines whose reports of the running synchronisation have reached this one.
    std::set<std::string> reported;
    Stage stage = Stage::None;
    // The shock phase of the step under way has ended ("CombatDone"): every machine reports the step once
    // its player has viewed the results, whoever led it.
    bool shockPhaseOver = false;
};
