// The battle bus's turn flow: the turn control, the turn number, the game overview, the end of a turn and of
// the battle, the end-of-turn rout phase, deployment, and which leaders are this machine's.
#include <string>

#include "framework/bus/Application.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/AppTexts.h"
#include "game/rules/BattleShell.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/TurnControl.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

// Routing units run with this many points from their third turn of routing on: off the map.
constexpr int16_t kLongRoutPoints = 99;
// The texts of the bar shown while the player looks at the field: after the battle, and to deploy.
constexpr uint32_t kBackToResultsText = 128;
constexpr uint32_t kEndDeploymentText = 130;

}  // namespace

// Gives the battle a new turn control in place of one already there. The new control is attached
// to this bus first, then given the shell, and then handed the battle's facts one by one. These
// are copied from the layer's own fields, so the rout levels, nations, names, unit counts and
// leader table must be set before this runs.
void VXLogicalLayer::CreateGameControl(SCENARIO scenario) {
    if (gameControl) {
        // The control replaced may be inside one of its handlers.
        Component* replaced = gameControl.get();
        // The raw pointer is taken beforehand because the same call moves gameControl away, and
        // the order in which arguments are evaluated is not fixed.
        CurrentLife()->Retire({replaced}, std::make_unique<model::RetiredComponent>(std::move(gameControl)));
    }
    if (!makeTurnControl) return;
    gameControl = makeTurnControl();
    gameControl->AttachToBus(this);
    gameControl->SetShell(shell);
    gameControl->SetSecondSideRoutLevel(visitorRoutLevel);
    gameControl->SetFirstSideRoutLevel(homeRoutLevel);
    gameControl->SetFirstSideNation(homeNation);
    gameControl->SetSecondSideNation(visitorNation);
    gameControl->SetFirstSideName(homeNationName);
    gameControl->SetSecondSideName(visitorNationName);
    gameControl->SetFirstSideUnitCount(homeUnitCount);
    gameControl->SetSecondSideUnitCount(visitorUnitCount);
    // SetLeaderTable appends, so it is called once for each control; a second call would list the
    // leaders twice.
    gameControl->SetLeaderTable(leaderTable);
    gameControl->SetScenario(scenario);
}

// Shows the standings during play. The shell's answer is dropped and nothing is synchronized,
// unlike at the end of a turn. Without results or without a shell nothing is shown.
void VXLogicalLayer::ShowGameOverview() {
    const std::optional<EndOfGameResults> results = Query(msg::GetGameResults);
    if (results && shell != nullptr) static_cast<void>(shell->RunGameOverview(*this, *results, false));
}

void VXLogicalLayer::ShowEndOfTurn(const EndOfGameResults& results) {
    // With no shell the 1 stands for a screen that was closed normally, so the battle still
    // synchronizes and goes on. An answer of 0 posts nothing.
    const int16_t closed = shell != nullptr ? shell->RunGameOverview(*this, results, true) : 1;
    if (closed != 0) Post(msg::SynchronizeGame, std::string("viewing end of turn results"));
}

// Chooses the side whose ending this machine shows, and 1 for victory or 0 for defeat. Human
// leaders count before computer ones: with a human on side A and a computer leader on side B, a
// win for B answers A and 0.
std::pair<int16_t, int16_t> VXLogicalLayer::EndOfGameSide(NATION winner) const {
    const Leader* first = nullptr;
    const Leader* lastHuman = nullptr;
    bool localWinner = false;
    for (const Leader* leader : localLeaders) {
        if (first == nullptr) first = leader;
        localWinner = localWinner || leader->GetSide() == winner;
        if (leader->IsComputerControlled()) continue;
        lastHuman = leader;
        if (leader->GetSide() == winner) return {static_cast<int16_t>(winner), 1};
    }
    // Humans are here, but none on the winning side: the last one in list order gives the side
    // that is shown as beaten.
    if (lastHuman != nullptr) return {static_cast<int16_t>(lastHuman->GetSide()), 0};
    // Only computer leaders, or none at all, are left by now. If one of them won, or the list is
    // empty, the winner's victory is shown.
    if (first == nullptr || localWinner) {
        // A battle ended without a winner shows the home side's defeat.
        if (winner == NATION_NONE) return {static_cast<int16_t>(homeNation), 0};
        return {static_cast<int16_t>(winner), 1};
    }
    // Every local leader is a computer on a side that did not win, so the first one's defeat is
    // shown.
    return {static_cast<int16_t>(first->GetSide()), 0};
}

void VXLogicalLayer::ShowEndOfGame(const EndOfGameResults& results) {
    const auto [side, victory] = EndOfGameSide(results.winner);
    static_cast<void>(DirectQuery(msg::EndGameMusic, victory));
    if (shell != nullptr) {
        // The results and the field alternate until the player leaves the results without asking
        // for the field. A 0 from either screen ends the method without synchronizing.
        for (;;) {
            int16_t viewField = 0;
            if (shell->RunEndOfGame(*this, side, victory, viewField) == 0) return;
            if (viewField == 0) break;
            if (shell->RunViewBattleField(*this, rules::LoadText(kBackToResultsText)) == 0) return;
        }
    }
    Post(msg::SynchronizeGame, std::string("viewing end of game results"));
}

void VXLogicalLayer::BeginDeploymentPhase() {
    RaiseFlagsStruct flags;
    for (const Leader* leader : localLeaders)
        flags.flagUnits.Append(static_cast<unsigned short>(leader->GetUnitNumber()));
    Post(msg::RaiseFlags, flags);
    if (landscape != nullptr) landscape->SetDeploymentMode(1);
    const int16_t closed =
        shell != nullptr ? shell->RunViewBattleField(*this, rules::LoadText(kEndDeploymentText)) : 1;
    if (closed == 0) return;
    static_cast<void>(Query(msg::UnitDropped, short{-1}));
    if (landscape != nullptr) landscape->SetDeploymentMode(0);
    flags.flagUnits.Clear();
    Post(msg::RaiseFlags, flags);
    // Subscribed before the synchronization is posted, and only for one delivery: ShowDeployments
    // takes itself off the bus again.
    Subscribe<&VXLogicalLayer::ShowDeployments>(msg::ShowDeployments);
    Post(msg::SynchronizeGame, std::string("deploying units"));
}

void VXLogicalLayer::ShowDeployments() {
    Unsubscribe<&VXLogicalLayer::ShowDeployments>(msg::ShowDeployments);
    if (landscape != nullptr) landscape->ApplyDeferredPlacements();
    Post(msg::SynchronizeGame, std::string());
}

void VXLogicalLayer::SetTurnNumber(short turn) {
    turnNumber = turn;
}

void VXLogicalLayer::BeginRoutPhase(short) {
    // The swap comes before any unit runs, so that each report reaches the rout phase's handler.
    SwapRoutingDoneHandlers(true);
    routPhaseRouters.Clear();
    for (Combat* unit : combatUnits) {
        const int16_t turnsRouting = unit->GetRoutingCount();
        if (turnsRouting < 1) continue;
        // Listed before it runs: a unit that cannot run reports at once.
        routPhaseRouters.Append(unit->GetUnitNumber());
        // A unit with a count of 2 runs with its own movement allowance, one with a count of 3
        // gets 99 points, and one with 0 was passed over above.
        unit->RoutMove(turnsRouting > 2 ? kLongRoutPoints
                                        : static_cast<int16_t>(unit->GetMovementAllowance()));
    }
    if (routPhaseRouters.IsEmpty()) {
        SwapRoutingDoneHandlers(false);
        Post(msg::EndOfTurnRoutingDone);
        return;
    }
    static_cast<void>(Query(msg::ZoomOutForRout));
}

void VXLogicalLayer::HandleRoutPhaseRoutingDone(short unitNumber) {
    // Remove fails for a unit that is not listed, so a stray or repeated report cannot end the
    // phase. With units 4 and 9 listed, the report of 4 leaves 9 and returns here; the report of 9
    // empties the list and goes on.
    if (!routPhaseRouters.Remove(unitNumber) || !routPhaseRouters.IsEmpty()) return;
    SwapRoutingDoneHandlers(false);
    static_cast<void>(Query(msg::ZoomInAfterRout));
    Post(msg::EndOfTurnRoutingDone);
}

// Keeps one of the two handlers on RoutingDone at a time, so a report is not handled both as a
// combat rout and as an end-of-turn rout.
void VXLogicalLayer::SwapRoutingDoneHandlers(bool routPhase) {
    if (routPhase) {
        Unsubscribe<&VXLogicalLayer::HandleRoutingDone>(msg::RoutingDone);
        Subscribe<&VXLogicalLayer::HandleRoutPhaseRoutingDone>(msg::RoutingDone);
    } else {
        Unsubscribe<&VXLogicalLayer::HandleRoutPhaseRoutingDone>(msg::RoutingDone);
        Subscribe<&VXLogicalLayer::HandleRoutingDone>(msg::RoutingDone);
    }
}

void VXLogicalLayer::StopTurnFlow() {
    // A list that still has units means the rout phase's handler is in place, so this test must
    // come before the list is cleared.
    if (!routPhaseRouters.IsEmpty()) SwapRoutingDoneHandlers(false);
    routPhaseRouters.Clear();
    // The free units may still wait on a withdrawal segment with no report listed.
    if (IsSubscribed<&VXLogicalLayer::OnFreeUnitsReported>(msg::FreeUnitsReported)) StopFreeUnitReports();
    freeUnitsPending.Clear();
    Unsubscribe<&VXLogicalLayer::ShowDeployments>(msg::ShowDeployments);
}

// Compares sides, not leaders: a leader who is not local is still friendly when he shares a side
// with a local one. Null answers 0.
short VXLogicalLayer::IsLeaderFriendly(Leader* leader) {
    if (leader == nullptr) return 0;
    for (const Leader* local : localLeaders) {
        if (local->GetSide() == leader->GetSide()) return 1;
    }
    return 0;
}
