// The battle bus's reactions to a unit ending its move: enemy missile units next to it fire, and enemy units
// it reached through a flank may turn to face it.
#include <algorithm>
#include <string>

#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/MissileCapable.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/VXLogicalLayer.h"
#include "platform/core/random.h"

namespace {

// The first unit listed in a hex, or null. The occupant lists hold const pointers only so that queries
// cannot change units; the units themselves are never const.
VXUnit* FirstUnitIn(const VXLogicalLandscape& map, int16_t hex) {
    const VXUnit* first = nullptr;
    if (!map.GetUnitsInHex(hex).PeekFirst(first)) return nullptr;
    return const_cast<VXUnit*>(first);
}

// The modifier of the types that never reface (phalanx, legion, barbarian foot, artillery, cohort): the
// first one met ends the attempt.
constexpr int16_t kNeverRefaces = -100;

// The reface roll's modifier of a unit type.
int16_t RefaceModifier(COMBATTYPE type) {
    switch (type) {
        case COMBAT_HEAVY_INFANTRY:
            return 1;
        case COMBAT_MEDIUM_INFANTRY:
        case COMBAT_HEAVY_CAVALRY:
        case COMBAT_ROMAN_CAVALRY:
        case COMBAT_BARBARIAN_CAVALRY:
        case COMBAT_ELEPHANT:
            return 0;
        case COMBAT_PELTAST:
        case COMBAT_LIGHT_INFANTRY:
        case COMBAT_LANCER:
            return -1;
        case COMBAT_LIGHT_CAVALRY:
            return -2;
        case COMBAT_SKIRMISHER:
            return -3;
        case COMBAT_CHARIOT:
            return 99;
        default:
            return kNeverRefaces;
    }
}

}  // namespace

void VXLogicalLayer::ResolveEntryReactionFire(short hex) {
    if (landscape == nullptr) return;
    VXUnit* mover = FirstUnitIn(*landscape, hex);
    // A leader is never fired at.
    if (mover == nullptr || !mover->IsCombatUnit()) return;
    auto* target = static_cast<Combat*>(mover);
    const int32_t side = target->GetSide();
    List<short> candidates;
    landscape->FindReachableHexes(candidates, hex, 1, UnitStepCost);
    for (short at : candidates) {
        auto* firer = dynamic_cast<MissileCapable*>(FirstUnitIn(*landscape, at));
        if (firer == nullptr || !firer->IsEnemyOf(side) || firer->IsRouting() ||
            firer->GetMissileSupply() < 1 || !(firer->IsHexInZone(hex) || firer->IsInTower())) {
            continue;
        }
        const auto* cavalry = dynamic_cast<const HeavyCav*>(target);
        const auto* artillery = dynamic_cast<const Oxybele*>(firer);
        int16_t hits = 0;
        int16_t lowRoll = 0;
        ResolveMissileHit(firer->GetMissileType(), firer->GetSide(), 1, target->GetCombatType(), 0, 0, 0,
                          cavalry != nullptr && cavalry->IsCataphracted(), firer->GetShockColumnFlag(),
                          artillery != nullptr && artillery->IsBallista(), hits, lowRoll);
        static_cast<void>(DirectQuery(msg::DoMissileFire, MissileFireStruct(hex, firer->GetUnitNumber())));
        Post(msg::AddCommentary, firer->GetCommentaryName() +
                                     MissileFireVerb(firer->GetMissileType(), firer->GetCombatType()) +
                                     target->GetCommentaryName() + " for " + std::to_string(hits) +
                                     " cohesion hit" + (hits == 1 ? "" : "s") + ".");
        if (hits != 0) target->TakeTQHits(hits, 0);
    }
}

void VXLogicalLayer::AttemptRefaceFromCharge(const RefaceFromChargeStruct& charge) {
    if (landscape == nullptr) return;
    const VXUnit* charger = FirstUnitIn(*landscape, charge.hex);
    if (charger == nullptr) return;
    const int32_t side = charger->GetSide();
    const int16_t chargePenalty = charge.points >= 5 ? 2 : (charge.points >= 3 ? 1 : 0);
    List<short> candidates;
    landscape->FindReachableHexes(candidates, charge.hex, 2, UnitStepCost);
    for (short at : candidates) {
        auto* unit = dynamic_cast<Combat*>(FirstUnitIn(*landscape, at));
        if (unit == nullptr || !unit->IsEnemyOf(side) || unit->IsRouting() || unit->IsTwoHex()) continue;
        TURN_DIRECTION turn = TURN_CLOCKWISE;
        if (!IsInFlankReach(unit, charge.hex, 2, 2)) {
            if (!IsInFlankReach(unit, charge.hex, 2, 1)) continue;
            turn = TURN_COUNTER_CLOCKWISE;
        }
        // A unit held by another unit of the charger's side stays as it is.
        List<short> around;
        landscape->FindReachableHexes(around, unit->GetHex(), 1, UnitStepCost);
        bool held = false;
        for (short neighbour : around) {
            const VXUnit* first = neighbour == charge.hex ? nullptr : FirstUnitIn(*landscape, neighbour);
            held =
                held || (first != nullptr && first->GetSide() == side && first->IsHexInZone(unit->GetHex()));
        }
        if (held) continue;
        const int16_t modifier = RefaceModifier(unit->GetCombatType());
        if (modifier == kNeverRefaces) return;
        const int16_t roll = static_cast<int16_t>(platform::Dice::Rand() % 10);
        const int16_t value = static_cast<int16_t>(std::max(0, roll + modifier - chargePenalty));
        if (unit->GetExcessHits(value) != 0) return;
        unit->TurnOneStep(turn);
    }
}
