// The rout-point tally, the tests that end a battle, the scenario's exit rule, the end of the battle and
// the score it reports.
#include <algorithm>

#include "framework/bus/Application.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/BattleRoster.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"

namespace {

// The scenario whose nation 9 may leave the map by its first column, and whose battle ends when it has.
constexpr SCENARIO kExitScenario = SCENARIO_RUSPINA;
constexpr NATION kExitNation = NATION_ORLATHIAN;

// Elephants, chariots and artillery add nothing to the routed tallies.
bool LeavesRoutedTallies(COMBATTYPE type) {
    return type == COMBAT_ELEPHANT || type == COMBAT_CHARIOT || type == COMBAT_ARTILLERY;
}

// Takes a routed unit's points off a tally, which never falls below 0.
void TakeOff(int16_t& points, int16_t& count, int16_t routPoints) {
    // The subtraction runs in int, so it cannot wrap before the floor applies: a tally of 5 less 8
    // gives -3, which is stored as 0.
    points = static_cast<int16_t>(std::max(0, points - routPoints));
    count = static_cast<int16_t>(std::max(0, count - 1));
}

}  // namespace

// Adds to the tally of units routing now, which is separate from the rout points a side has lost
// for good; TestEndOfGame reads only the latter. A side other than firstSide counts as the second.
void GameControl::OnUnitRouted(const UnitRoutData& data) {
    if (LeavesRoutedTallies(data.type)) return;
    const bool first = data.side == firstSide;
    (first ? state.firstRoutedPoints : state.secondRoutedPoints) += data.routPoints;
    ++(first ? state.firstRoutedCount : state.secondRoutedCount);
}

// Mirrors OnUnitRouted: the tally returns to its earlier value only if the rally carries the same
// side, points and type as the rout did.
void GameControl::OnUnitRallied(const UnitRoutData& data) {
    // Only what a rout added is taken off again.
    if (LeavesRoutedTallies(data.type)) return;
    if (data.side == firstSide)
        TakeOff(state.firstRoutedPoints, state.firstRoutedCount, data.routPoints);
    else
        TakeOff(state.secondRoutedPoints, state.secondRoutedCount, data.routPoints);
}

// Moves a unit's points from the routing tally to the permanent loss that TestEndOfGame compares
// with the rout level, then retires the unit's leader entry if it had one. The second step also
// runs before the battle starts and for other sides.
void GameControl::OnUnitEliminated(const EliminateUnitData& data) {
    if (battleStarted && (data.side == firstSide || data.side == secondSide)) {
        const bool first = data.side == firstSide;
        (first ? state.firstRoutPoints : state.secondRoutPoints) += data.routPoints;
        // A unit that rallied before it went left the routed tallies then.
        const model::BattleRoster* roster = model::RosterOf(*this);
        const Combat* unit = roster ? roster->CombatUnitNumbered(data.unit) : nullptr;
        // A unit the roster cannot supply is treated as still routing, so its points come off; the
        // floor in TakeOff keeps the tally from turning negative.
        if (!LeavesRoutedTallies(data.unitType) && data.unitType != COMBAT_NONE &&
            (unit == nullptr || unit->RoutingWhenEliminated())) {
            if (first)
                TakeOff(state.firstRoutedPoints, state.firstRoutedCount, data.routPoints);
            else
                TakeOff(state.secondRoutedPoints, state.secondRoutedCount, data.routPoints);
        }
        ++(first ? state.firstEliminated : state.secondEliminated);
    }
    // The free units' entry has no leader and so no number.
    for (int16_t i = 0; i < entryCount; ++i) {
        const Leader* leader = leaderTable.AtConst(i).leader;
        if (!leader || leader->GetUnitNumber() != data.unit) continue;
        // The eliminated leader may be the one giving orders; -1 means that no entry is current.
        if (i == state.currentEntry) state.currentEntry = -1;
        // Marking the entry done leaves it in the table, so the indexes of the other entries stay
        // valid.
        doneFlags.At(i) = 1;
        break;
    }
}

// Checks rout levels first, then the turn limit, then the scenario's own end, so a broken side
// decides the battle even on the last turn. firstWins is written only when the result is true.
bool GameControl::TestEndOfGame(bool& firstWins) const {
    const bool firstBroken = state.firstRoutPoints >= state.firstRoutLevel;
    const bool secondBroken = state.secondRoutPoints >= state.secondRoutLevel;
    if (firstBroken || secondBroken) {
        // With both sides broken, the smaller excess over the level wins. Losses of 105 and 112
        // against levels of 100 give 5 < 12, so the first side wins; equal excesses go to the
        // second side.
        if (firstBroken && secondBroken)
            firstWins =
                state.firstRoutPoints - state.firstRoutLevel < state.secondRoutPoints - state.secondRoutLevel;
        else
            firstWins = secondBroken;
        return true;
    }
    // Turns count from 0, so a lastTurn of 9 matches while the caption shows Turn 10.
    if (state.turnLimitOn && state.turn == state.lastTurn) {
        firstWins = state.turnLimitWinner != 0;
        return true;
    }
    return TestScenarioEnd(firstWins);
}

// The battle goes on while a group of the exit nation has a fighting unit on the map. Leaders do
// not count, and neither does the reason a unit is gone: an eliminated unit off the map is as good
// as one that left.
bool GameControl::TestScenarioEnd(bool& firstWins) const {
    if (scenario != kExitScenario) return false;
    for (int16_t i = 0; i < entryCount; ++i) {
        const LeaderUnitInfo& entry = leaderTable.AtConst(i);
        if (!entry.leader || entry.side != kExitNation || !entry.leader->GetGroup()) continue;
        for (const VXUnit* unit : entry.leader->GetGroup()->GetUnits())
            if (!unit->IsLeader() && unit->IsOnMap()) return false;
    }
    firstWins = true;
    return true;
}

void GameControl::ApplyExitRule(const UnitLocationStruct& location) {
    if (scenario != kExitScenario) return;
    // No answer and a null answer both become nullptr and end the rule here.
    VXUnit* unit = DirectQuery(msg::GetUnitByNum, location.unit).value_or(nullptr);
    if (!unit || unit->GetSide() != kExitNation || unit->IsRouting() || unit->IsRoutPending()) return;
    // Hexes 0 to 99 form the first column: 42 qualifies, 142 does not. The lower bound keeps out
    // -1, which stands for no hex.
    const auto inFirstColumn = [](int16_t hex) { return hex >= 0 && hex < 100; };
    if (!inFirstColumn(unit->GetHex()) && !inFirstColumn(unit->GetSecondHex())) return;
    if (unit->IsLeader() && unit->GetGroup()) {
        for (const VXUnit* member : unit->GetGroup()->GetUnits())
            if (member->IsOnMap()) return;
    }
    DirectQuery(msg::UnitRemoved, location);
}

// Finds the side played at this machine from the leaders that are commanded here by a human and
// not run by the computer. If such leaders exist on one side only, that side is the answer.
NATION GameControl::PlayerSide() const {
    bool first = false, second = false;
    const auto ledHere = [this](int16_t i) {
        const Leader* leader = leaderTable.AtConst(i).leader;
        return leader != nullptr && leader->IsHumanCommanded() != 0 && leader->IsComputerControlled() == 0;
    };
    for (int16_t i = 0; i < entryCount; ++i) {
        if (!ledHere(i)) continue;
        first = first || leaderTable.AtConst(i).side == firstSide;
        second = second || leaderTable.AtConst(i).side == secondSide;
    }
    if (first != second) return first ? firstSide : secondSide;
    // Two players at this machine: the one whose leader gives orders now asked.
    if (state.currentEntry > 0 && state.currentEntry < entryCount && ledHere(state.currentEntry))
        return leaderTable.AtConst(state.currentEntry).side;
    // Reached when neither side has a leader commanded here, or when both have and the current
    // entry is not one of them.
    return firstSide;
}

// The argument is relative to the player at this machine, not to the first side. With the player
// on the second side, won = 0 gives false == false, so the first side wins.
void GameControl::DeclareAutomaticWin(short won) {
    const bool firstWins = (won != 0) == (PlayerSide() == firstSide);
    (firstWins ? state.secondRoutPoints : state.firstRoutPoints) = 1000;
    // The outcome goes into the rout points and not into winner, because EndGame clears winner and
    // works it out again through TestEndOfGame.
    Post(msg::EndGame);
}

void GameControl::EndGame() {
    if (GlobalApplication) GlobalApplication->EndWait();
    winner = NATION_NONE;
    bool firstWins = false;
    // If no end condition holds, winner stays NATION_NONE and the battle ends undecided.
    if (TestEndOfGame(firstWins)) winner = firstWins ? firstSide : secondSide;
    gameOver = 1;
    EndOfGameResults results = GetGameResults();
    // GetGameResults leaves the winner at NATION_NONE, so it has to be filled in before the
    // results are posted.
    results.winner = winner;
    AwaitSynchronization(Stage::End);
    Post(msg::EndOfGame, results);
}

void GameControl::AnnounceGameEnded() {
    DropSynchronization();
    // The flag is 1 only for a win of the first side; an undecided battle is reported as 0, just
    // like a win of the second.
    Post(msg::GameEnded, static_cast<short>(winner == firstSide ? 1 : 0));
}

// Takes a snapshot of the score without judging it, so it can be asked for during the battle as
// well.
EndOfGameResults GameControl::GetGameResults() const {
    EndOfGameResults results;
    results.winner = NATION_NONE;
    results.firstSide = firstSide;
    results.secondSide = secondSide;
    results.firstName = firstSideName;
    results.secondName = secondSideName;
    // Lost points come from eliminated units, while the routing points below can fall again when
    // units rally.
    results.firstLost = state.firstRoutPoints;
    results.secondLost = state.secondRoutPoints;
    results.firstLevel = state.firstRoutLevel;
    results.secondLevel = state.secondRoutLevel;
    results.firstRoutingPoints = state.firstRoutedPoints;
    results.secondRoutingPoints = state.secondRoutedPoints;
    results.firstRoutingCount = state.firstRoutedCount;
    results.secondRoutingCount = state.secondRoutedCount;
    results.firstEliminated = state.firstEliminated;
    results.secondEliminated = state.secondEliminated;
    results.firstUnits = firstUnitCount;
    results.secondUnits = secondUnitCount;
    return results;
}
