// What follows a batch of shock combats on the battle bus: waiting for the combats and routs to finish, the
// pursuits, then the advances, each stage waiting for its units; the hex a victor advances into; and the
// pursuer that runs off the map.
#include <cstdint>

#include "framework/bus/Utils.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

constexpr const char* kBadPursuitOffMap = "Bad data passed in bus message to function";

}  // namespace

// An id that is not awaited is ignored, so a stray or repeated report cannot start the next stage
// again. The last awaited id picks that stage: pursuits first, since a pursuit that fails to start
// may still add an advance, then advances, else the end of the batch.
void VXLogicalLayer::HandleRoutingDone(short id) {
    if (!pendingCompletions.Contains(id)) return;
    pendingCompletions.Remove(id);
    if (!pendingCompletions.IsEmpty()) return;
    if (!pursuits.IsEmpty())
        StartPursuits();
    else if (!advances.IsEmpty())
        StartAdvances();
    else
        Post(msg::SomeCombatDone);
}

void VXLogicalLayer::StartPursuits() {
    Subscribe<&VXLogicalLayer::HandlePursuitDone>(msg::PursuitDone);
    Subscribe<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
    pursuers.Clear();
    for (const CombatPursuit& pursuit : pursuits) {
        Combat* pursuer = pursuit.pursuer;
        if (pursuit.pursued->IsRemovedFromPlay()) continue;
        // A pursuer broken since the shock (a rout ran through it) runs, as an advancer would not advance.
        if (pursuer->IsRoutPending() || pursuer->IsRouting() || pursuer->IsRemovedFromPlay()) continue;
        // A pursuer standing in an enemy zone is skipped outright: it neither pursues nor gets the
        // advance below.
        if (landscape != nullptr && landscape->IsInEnemyZone(pursuer->GetHex(), pursuer->GetSide())) continue;
        pursuers.Append(pursuer->GetUnitNumber());
        // A zero answer means no pursuit is under way and no report will come, so the number is
        // taken off again and the unit is given an advance instead.
        if (pursuer->Pursue(pursuit.pursued) != 0) continue;
        pursuers.Remove(pursuer->GetUnitNumber());
        const int16_t hex = ComputeAdvanceHex(pursuit.hex, pursuer);
        if (hex != -1) advances.Append(CombatAdvance(pursuer, static_cast<uint16_t>(hex), 0));
    }
    // With nobody under way no PursuitDone would arrive to end the stage, so it is ended here.
    if (pursuers.IsEmpty()) PursuitsOver();
}

void VXLogicalLayer::HandlePursuitDone(short number) {
    if (!pursuers.Contains(number)) return;
    pursuers.Remove(number);
    if (pursuers.IsEmpty()) PursuitsOver();
}

// An elimination stands in for the report of a unit that is gone, so neither stage waits for it
// for ever. Both stages share this handler, and the list holding the number tells which one is
// meant.
void VXLogicalLayer::HandleMoverGone(const EliminateUnitData& gone) {
    if (pursuers.Contains(gone.unit))
        HandlePursuitDone(gone.unit);
    else if (advancers.Contains(gone.unit))
        HandleAdvancingDone(gone.unit);
}

// The subscriptions are dropped before StartAdvances runs, because it subscribes HandleMoverGone
// again; dropped afterwards, the advance stage would lose it.
void VXLogicalLayer::PursuitsOver() {
    Unsubscribe<&VXLogicalLayer::HandlePursuitDone>(msg::PursuitDone);
    Unsubscribe<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
    if (!advances.IsEmpty())
        StartAdvances();
    else
        Post(msg::SomeCombatDone);
}

void VXLogicalLayer::StartAdvances() {
    Subscribe<&VXLogicalLayer::HandleAdvancingDone>(msg::AdvancingDone);
    Subscribe<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
    advancers.Clear();
    for (const CombatAdvance& advance : advances) {
        Combat* unit = advance.unit;
        // The advance was listed earlier, and the unit may have been broken or eliminated since.
        if (unit->IsRoutPending() || unit->IsRouting() || unit->IsRemovedFromPlay()) continue;
        advancers.Append(unit->GetUnitNumber());
        if (unit->AdvanceAfterCombat(static_cast<int16_t>(advance.hex), advance.zoneCheck) == 0)
            advancers.Remove(unit->GetUnitNumber());
    }
    if (advancers.IsEmpty()) AdvancesOver();
}

void VXLogicalLayer::HandleAdvancingDone(short number) {
    if (!advancers.Contains(number)) return;
    advancers.Remove(number);
    if (advancers.IsEmpty()) AdvancesOver();
}

void VXLogicalLayer::AdvancesOver() {
    Unsubscribe<&VXLogicalLayer::HandleAdvancingDone>(msg::AdvancingDone);
    Unsubscribe<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
    Post(msg::SomeCombatDone);
}

// Answers the hex to advance into, or -1 when a two-hex unit has no room. The given hex comes back
// unchanged unless both the victor and the first unit in that hex are two-hex units.
int16_t VXLogicalLayer::ComputeAdvanceHex(int16_t hex, const Combat* unit) const {
    if (unit == nullptr || landscape == nullptr || !unit->IsTwoHex()) return hex;
    const VXUnit* first = nullptr;
    if (!landscape->GetUnitsInHex(hex).PeekFirst(first) || first == nullptr || !first->IsCombatUnit() ||
        !first->IsTwoHex())
        return hex;

    const VXLogicalLandscape& map = *landscape;
    const int16_t a1 = unit->GetHex();
    const int16_t a2 = unit->GetSecondHex();
    const int16_t d1 = first->GetHex();
    const int16_t d2 = first->GetSecondHex();
    const auto touches = [&map](int16_t x, int16_t y) {
        return x == y || map.GetDirectionToNeighbour(x, y) != 0 ? 1 : 0;
    };
    // Each number is a two-bit mask: r and s say which of d1 (1) and d2 (2) are touched by a1 and
    // a2, while t and u say which of a1 (1) and a2 (2) are touched by d1 and d2. If a1 touches
    // both and a2 only d1, r is 3 and s is 1, and the answer is d2.
    const int r = touches(a1, d1) + 2 * touches(a1, d2);
    const int s = touches(a2, d1) + 2 * touches(a2, d2);
    const int t = touches(d1, a1) + 2 * touches(d1, a2);
    const int u = touches(d2, a1) + 2 * touches(d2, a2);
    // The neighbour of x in the direction in which z lies next to y; a step off the map leads nowhere and
    // counts as occupied.
    const auto step = [&map](int16_t x, int16_t y, int16_t z) -> int16_t {
        const int16_t direction = map.GetDirectionToNeighbour(y, z);
        return direction == 0 ? int16_t{-1} : map.GetNeighbourHex(x, direction);
    };
    const auto occupied = [&map](int16_t at) { return at == -1 || map.IsHexOccupied(at) != 0; };
    const auto freeOrNone = [&](int16_t at) { return occupied(at) ? int16_t{-1} : at; };

    // Each rule tests a different pair of r and s, so at most one applies. A pair without a rule,
    // such as 3 and 3, keeps the given hex.
    int16_t result = hex;
    if (r == 3 && s == 1) result = d2;
    if (r == 2 && s == 3) result = d2;
    if (s == 2 && r == 0) result = freeOrNone(step(a1, a2, d2));
    if (r == 1 && s == 0) result = occupied(step(a2, a1, d1)) ? int16_t{-1} : d1;
    // Prefers d2, provided the hex beside a2 in the direction from a1 to d2 is free. Otherwise it
    // tries the hex beside a1 in the direction from a2 to d2, and answers -1 if that is taken too.
    if (r == 2 && s == 2 && t == 0) result = !occupied(step(a2, a1, d2)) ? d2 : freeOrNone(step(a1, a2, d2));
    if (r == 1 && s == 1 && u == 0) result = !occupied(step(a2, a1, d1)) ? d1 : freeOrNone(step(a1, a2, d1));
    if (r == 3 && s == 2) result = d1;
    if (s == 1 && r == 0 && u == 0) result = freeOrNone(step(a1, a2, d1));
    if (r == 2 && s == 0 && t == 0) result = occupied(step(a2, a1, d2)) ? int16_t{-1} : d2;
    return result;
}

void VXLogicalLayer::HandlePursuitOffMap(const PursuitInfo& info) {
    // The report may come from another machine: a number that names no unit, or an edge that is no map
    // edge, is refused whole.
    VXUnit* unit = FindUnitByNumber(info.unit);
    const bool edge = info.edge == DIRECTION_NORTH || info.edge == DIRECTION_EAST ||
                      info.edge == DIRECTION_SOUTH || info.edge == DIRECTION_WEST;
    if (unit == nullptr || !edge) {
        ReportFailure(kBadPursuitOffMap, kSourceName, static_cast<int16_t>(__LINE__));
        return;
    }
    // ReenterFreeUnit later reads the rout edge to choose the edge hexes where the unit may come
    // back.
    unit->SetRoutEdge(info.edge);
    // The group lets go of the unit first, while the unit can still name it.
    if (Group* group = unit->GetGroup()) group->RemoveUnit(unit);
    unit->SetGroup(nullptr);
}
