// The battle bus's turn flow: the turn number, the end-of-turn rout phase and which leaders are this
// machine's.
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

// Routing units run with this many points from their third turn of routing on: off the map.
constexpr int16_t kLongRoutPoints = 99;

}  // namespace

void VXLogicalLayer::SetTurnNumber(short turn) {
    turnNumber = turn;
}

void VXLogicalLayer::BeginRoutPhase(short) {
    SwapRoutingDoneHandlers(true);
    routPhaseRouters.Clear();
    for (Combat* unit : combatUnits) {
        const int16_t turnsRouting = unit->GetRoutingCount();
        if (turnsRouting < 1) continue;
        // Listed before it runs: a unit that cannot run reports at once.
        routPhaseRouters.Append(unit->GetUnitNumber());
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
    if (!routPhaseRouters.Remove(unitNumber) || !routPhaseRouters.IsEmpty()) return;
    SwapRoutingDoneHandlers(false);
    static_cast<void>(Query(msg::ZoomInAfterRout));
    Post(msg::EndOfTurnRoutingDone);
}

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
    if (!routPhaseRouters.IsEmpty()) SwapRoutingDoneHandlers(false);
    routPhaseRouters.Clear();
    if (!freeUnitsPending.IsEmpty()) StopFreeUnitReports();
    freeUnitsPending.Clear();
}

short VXLogicalLayer::IsLeaderFriendly(Leader* leader) {
    if (leader == nullptr) return 0;
    for (const Leader* local : localLeaders) {
        if (local->GetSide() == leader->GetSide()) return 1;
    }
    return 0;
}
