// A fighting unit's cohesion: troop-quality hits announced and applied, the troop-quality check, rout points
// and cohesion restoration. The rout and the rally themselves are in CombatRout.cpp.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/random.h"

namespace {

// The chances, in percent, of removing 0, 1, 2 and 3 hits with the Restore Cohesion order.
constexpr int16_t kRestoreChances[4] = {5, 40, 50, 5};

// The initiative that leaves the chances as they are: a unit without a leader restores with them.
constexpr int16_t kBaseInitiative = 4;

}  // namespace

int16_t model::CohesionPercent(int32_t hits, uint16_t troopQuality) {
    if (troopQuality == 0) {
        Assert(0, "A unit without troop quality took cohesion hits", SourceName(__FILE__), __LINE__);
        return 0;
    }
    // Hits beyond troop quality (announced ones counted before the cap) still show as the whole unit.
    return static_cast<int16_t>(std::clamp<int64_t>(int64_t{hits} * 100 / troopQuality, 0, 100));
}

int16_t Combat::TakeTQHits(int16_t hits, int32_t method) {
    // An advancing unit is never routed by these hits (the pending ones are not counted here).
    if (Advancing && CohesionHits + hits >= TroopQuality)
        hits = static_cast<int16_t>(std::max(TroopQuality - CohesionHits - 1, 0));
    if (hits == 0 || removedFromPlay || hex == -1) return 0;
    Post(msg::TQHit, TQHitInfo(hits, static_cast<METHOD_DEATH>(method), unitNumber));
    PendingTQHits = static_cast<int16_t>(PendingTQHits + hits);
    const int16_t rout = CohesionHits + PendingTQHits >= TroopQuality;
    if (!RoutPending) RoutPending = rout;
    if (rout && selected) DirectQuery(msg::UnitDeselected);
    return rout;
}

void Combat::ApplyCohesionHits(int16_t hits, int32_t method) {
    if (Routing || removedFromPlay) return;
    PendingTQHits = static_cast<int16_t>(std::max(PendingTQHits - hits, 0));
    const int32_t total = std::max(CohesionHits + hits, 0);
    Post(msg::LogicalCommand, LogicalCommandInfo(static_cast<uint16_t>(unitNumber),
                                                 new Container<MethodOfDeathStruct>(MethodOfDeathStruct(
                                                     model::CohesionPercent(total, TroopQuality),
                                                     static_cast<METHOD_DEATH>(method), -1)),
                                                 hex, msg::CohesionHit.Id()));
    CohesionHits = static_cast<uint16_t>(std::min<int32_t>(total, UINT16_MAX));
    if (CohesionHits >= TroopQuality) {
        CohesionHits = TroopQuality;
        Routing = 1;
        if (landscape) landscape->NoteBoardChange();
        if (RoutPending) {
            RoutPending = 0;
            const bool eliminated = CombatType == COMBAT_CHARIOT || CombatType == COMBAT_ARTILLERY;
            const char* fate = CombatType == COMBAT_ELEPHANT ? "rampaging!"
                               : eliminated                  ? "eliminated!"
                                                             : "routing!";
            Post(msg::AddCommentary, GetCommentaryName() + " is " + fate);
            if (eliminated)
                Post(msg::EliminateUnit, unitNumber);
            else
                Rout();
        }
    } else if (RoutPending && PendingTQHits == 0) {
        // One combat may break a unit one hit short of routing while another combat of the same shock gives
        // it a hit less: with every announced hit applied it still stands, so the rout it was marked for
        // never comes, and whoever awaits that rout is told it is over.
        RoutPending = 0;
        Post(msg::RoutingDone, unitNumber);
    }
    if (selected) UpdateStatusText();
}

int16_t Combat::GetExcessHits(int16_t roll) const {
    const int32_t limit = Routing ? 1 : TroopQuality;
    const int32_t value = roll + TQCheckModifier;
    return value < limit ? 0 : static_cast<int16_t>(value - limit);
}

int16_t Combat::GetRoutPoints() const {
    return static_cast<int16_t>(TroopQuality);
}

void Combat::RestoreCohesion(int16_t hits) {
    // The count may come from another machine: it is held to 0..TQ.
    const int16_t kept = static_cast<int16_t>(std::clamp<int32_t>(hits, 0, TroopQuality));
    CohesionHits = static_cast<uint16_t>(kept);
    Post(msg::LogicalCommand,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber),
                            new Container<short>(model::CohesionPercent(kept, TroopQuality)), hex,
                            msg::RestoreCohesion.Id()));
    if (!Routing) return;
    Routing = 0;
    // The unit holds a zone of control again from where it stands, as one read back from a saved battle does.
    ComputeZones();
    movementRemaining = 0;
    legalToOrder = 0;
    actedThisActivation = 1;
    ralliedOrReplenished = 1;
    Rally();
}

void Combat::OnCohesionRestored() {
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    const Leader* leader = group ? group->GetLeader() : nullptr;
    const int32_t initiative = leader ? leader->GetInitiative() : kBaseInitiative;
    legalToOrder = 0;
    actedThisActivation = 1;

    int32_t chances[4] = {kRestoreChances[0], kRestoreChances[1], kRestoreChances[2], kRestoreChances[3]};
    chances[0] -= 4 * (initiative - kBaseInitiative);
    chances[3] += 4 * (initiative - kBaseInitiative);
    if (chances[0] < 0) {
        chances[1] += chances[0];
        chances[0] = 0;
    }
    int32_t roll = static_cast<int32_t>(platform::Dice::LRand() % 100);
    if (landscape && landscape->IsInEnemyZone(hex, side)) roll -= 60;
    roll = std::max(roll, 0);
    int32_t removed = 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < 4; ++i) {
        sum += chances[i];
        if (roll < sum) {
            removed = i;
            break;
        }
    }
    // Only the hits the unit has can go: the text tells what was removed.
    const int32_t newHits = std::max<int32_t>(CohesionHits - removed, 0);
    removed = CohesionHits - newHits;
    Post(msg::AddCommentary, GetCommentaryName() + " had " + std::to_string(removed) + " cohesion hit" +
                                 (removed == 1 ? "" : "s") + " removed.");
    CohesionHits = static_cast<uint16_t>(newHits);
    movementRemaining = 0;
    Post(msg::DoRestoreCohesion, RestoreCohesionInfo(static_cast<int16_t>(newHits), unitNumber));
    Post(msg::CohesionRestored, static_cast<unsigned short>(unitNumber));
    Post(msg::UnitDeselected);
}
