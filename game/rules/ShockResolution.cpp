// One shock combat decided on the battle bus: routing defenders fall, chargers and the charged test their
// troop quality, the leading units and modifiers choose the result-table row, the hits are spread over each
// side, and the result, the figures' command and the pursuits and advances that follow are recorded.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"
#include "platform/core/random.h"

namespace {

// Terrain code of a berm: a side fighting from one against a side without is favoured.
constexpr int16_t kBermTerrain = 4;

int16_t Roll() {
    return static_cast<int16_t>(platform::Dice::Rand() % 10);
}

bool IsCataphracted(const Combat& unit) {
    if (unit.GetCombatType() != COMBAT_HEAVY_CAVALRY) return false;
    const auto* cavalry = dynamic_cast<const HeavyCav*>(&unit);
    return cavalry != nullptr && cavalry->IsCataphracted() != 0;
}

bool IsHorse(COMBATTYPE type) {
    return type == COMBAT_LIGHT_CAVALRY || type == COMBAT_HEAVY_CAVALRY || type == COMBAT_LANCER ||
           type == COMBAT_ROMAN_CAVALRY || type == COMBAT_BARBARIAN_CAVALRY;
}

// The sum of the units' sizes, counting only the units that are not skirmishers when there is one.
int16_t SideSize(const List<Combat*>& units) {
    // This needs its own pass, because a skirmisher may stand in the list before the first other
    // unit. With a skirmisher of 2 and a phalanx of 5 the side counts 5; with two skirmishers of 2
    // it counts 4.
    bool closeOrder = false;
    for (const Combat* unit : units) closeOrder = closeOrder || unit->GetCombatType() != COMBAT_SKIRMISHER;
    int32_t size = 0;
    for (const Combat* unit : units)
        if (!closeOrder || unit->GetCombatType() != COMBAT_SKIRMISHER) size += unit->GetSize();
    return static_cast<int16_t>(std::min<int32_t>(size, INT16_MAX));
}

// What one combat keeps of each of its units.
struct Fighter {
    // ResolveCombat adds this to GetCohesionHits after calling TakeTQHits, so it counts on that
    // call not having raised the cohesion hits yet; otherwise hits would be counted twice.
    int16_t hits = 0;    // taken in this combat
    int16_t routed = 0;  // marked routing by this combat
    int16_t tasked = 0;  // given a pursuit or an advance
};

}  // namespace

// Works on its own copy of the combat, so units can be dropped from the lists while the units
// themselves are shared. The stages build on each other: routing units leave, the charge tests
// remove more, and those left choose the leaders, take the hits and receive pursuits or advances.
void VXLogicalLayer::ResolveCombat(CombatStruct combat) {
    ++combatCounter;
    // pendingCompletions also holds the numbers of units whose rout is awaited. Combats count down
    // from -1, so they stay apart from unit numbers as long as those are positive.
    const auto id = static_cast<short>(-combatCounter);
    pendingCompletions.Append(id);

    std::map<const Combat*, Fighter> fighters;
    SingleCombatResult result;
    for (Combat* unit : combat.attackers) {
        fighters[unit] = Fighter{};
        result.attackerNames.Append(unit->Name());
        result.attackerHexes.Append(unit->GetHex());
    }
    for (Combat* unit : combat.defenders) {
        fighters[unit] = Fighter{};
        result.defenderNames.Append(unit->Name());
        result.defenderHexes.Append(unit->GetHex());
    }

    // The loop runs over a copy because it removes units from combat.defenders.
    const List<Combat*> defendersBefore = combat.defenders;
    for (Combat* unit : defendersBefore) {
        if (!unit->IsRouting()) continue;
        Post(msg::EliminateUnit, unit->GetUnitNumber());
        Post(msg::AddCommentary, unit->GetCommentaryName() + " was eliminated!");
        combat.defenders.Remove(unit);
    }
    // The id is already in pendingCompletions, so each early return posts RoutingDone for it;
    // leaving without that would keep the combat listed with no message to end it.
    if (combat.defenders.IsEmpty()) {
        Post(msg::RoutingDone, id);
        return;
    }
    // A routing attacker fights no more: it left one combat when its rout began but may still stand in
    // another, and no second rout of it would be carried out (or reported) for this one.
    {
        List<Combat*> attackers;
        List<short> flags;
        auto flag = combat.chargeFlags.begin();
        for (Combat* unit : combat.attackers) {
            const short charges = flag != combat.chargeFlags.end() ? *flag : short{0};
            // The flag belongs to the attacker by position, so it is stepped past before a routing
            // unit is skipped. Attackers A, B, C with flags 1, 0, 1 and B routing become A, C with
            // 1, 1; a unit beyond the end of the flags counts as not charging.
            if (flag != combat.chargeFlags.end()) ++flag;
            if (unit->IsRouting()) continue;
            attackers.Append(unit);
            flags.Append(charges);
        }
        combat.attackers = attackers;
        combat.chargeFlags = flags;
    }
    if (combat.attackers.IsEmpty()) {
        Post(msg::RoutingDone, id);
        return;
    }

    // A unit whose hits in this combat reach its troop quality routs; its rout is awaited unless it is
    // eliminated outright or already out of play.
    const auto awaitRout = [this](Combat* unit) {
        const COMBATTYPE type = unit->GetCombatType();
        if (type != COMBAT_CHARIOT && type != COMBAT_ARTILLERY && !unit->IsRemovedFromPlay() &&
            !pendingCompletions.Contains(unit->GetUnitNumber()))
            pendingCompletions.Append(unit->GetUnitNumber());
    };
    List<Combat*> attackersRouted;
    List<Combat*> defendersRouted;
    // Turns a roll into hits with GetExcessHits and routs the unit when these and its cohesion
    // hits reach its quality: with quality 6 and 3 cohesion hits, 3 more rout it and 2 do not.
    // Routed units are collected in `routed` and not removed here, because the callers are looping
    // over the combat's own lists.
    const auto chargeTest = [&](Combat* unit, int16_t value, List<Combat*>& routed) {
        Fighter& fighter = fighters[unit];
        const int16_t hits = unit->GetExcessHits(value);
        const int32_t quality = unit->GetTroopQuality();
        unit->TakeTQHits(
            hits, unit->GetCohesionHits() + hits >= quality ? DEATH_OTHER_RULE : DEATH_SHOWN_BY_COMBAT);
        fighter.hits = static_cast<int16_t>(fighter.hits + hits);
        if (fighter.hits + unit->GetCohesionHits() >= quality) {
            unit->SetRoutPending();
            fighter.routed = 1;
            const COMBATTYPE type = unit->GetCombatType();
            const char* fate = type == COMBAT_ELEPHANT  ? " rampaged "
                               : type == COMBAT_CHARIOT ? " was eliminated "
                                                        : " routed ";
            Post(msg::AddCommentary, unit->GetCommentaryName() + fate + "during the charge!");
            routed.Append(unit);
            awaitRout(unit);
        } else if (hits > 0) {
            Post(msg::AddCommentary, unit->GetCommentaryName() + " took " + std::to_string(hits) +
                                         " cohesion hits during the charge.");
        }
    };

    bool charged = false;
    bool lightInfantryCharge = true;
    bool chariotCharge = false;
    {
        auto flag = combat.chargeFlags.begin();
        for (Combat* unit : combat.attackers) {
            const short charges = flag != combat.chargeFlags.end() ? *flag : short{0};
            if (flag != combat.chargeFlags.end()) ++flag;
            if (charges == 0) continue;
            charged = true;
            lightInfantryCharge = lightInfantryCharge && unit->GetCombatType() == COMBAT_LIGHT_INFANTRY;
            chariotCharge = chariotCharge || unit->GetCombatType() == COMBAT_CHARIOT;
            chargeTest(unit, Roll(), attackersRouted);
        }
    }
    if (charged) {
        for (Combat* unit : combat.defenders) {
            const COMBATTYPE type = unit->GetCombatType();
            if (lightInfantryCharge && (type == COMBAT_PHALANX || type == COMBAT_HEAVY_INFANTRY)) continue;
            // One charging chariot is enough for the extra point, so a roll of 9 is tested as 10.
            chargeTest(unit, static_cast<int16_t>(Roll() + (chariotCharge ? 1 : 0)), defendersRouted);
        }
    }

    // The routed units are still in combat.defenders and combat.attackers here, so equal counts
    // mean a whole side has fallen. If both sides have, nobody advances. This way out posts no
    // CombatResults and no UnitCombat.
    if (defendersRouted.Count() == combat.defenders.Count()) {
        if (attackersRouted.Count() != combat.attackers.Count()) {
            Combat* first = nullptr;
            combat.attackers.PeekFirst(first);
            const int16_t hex = ComputeAdvanceHex(combat.targetHex, first);
            if (hex != -1) advances.Append(CombatAdvance(first, static_cast<uint16_t>(hex), 1));
        }
        Post(msg::RoutingDone, id);
        return;
    }
    if (attackersRouted.Count() == combat.attackers.Count()) {
        Post(msg::RoutingDone, id);
        return;
    }
    // The two returns above make sure at least one unit stays on each side. The first-unit
    // pointers and the divisions by the unit counts below depend on it.
    for (Combat* unit : attackersRouted) combat.attackers.Remove(unit);
    for (Combat* unit : defendersRouted) combat.defenders.Remove(unit);

    const int16_t attackingSize = SideSize(combat.attackers);
    const int16_t defendingSize = SideSize(combat.defenders);
    Combat* firstAttacker = nullptr;
    Combat* firstDefender = nullptr;
    combat.attackers.PeekFirst(firstAttacker);
    combat.defenders.PeekFirst(firstDefender);
    const int32_t attackingSide = firstAttacker->GetSide();
    const int32_t defendingSide = firstDefender->GetSide();

    // The unit on the attacked hex, if a fighting unit stands first there, decides which attacker leads.
    const Combat* reference = firstDefender;
    const VXUnit* occupant = nullptr;
    if (landscape != nullptr && landscape->GetUnitsInHex(combat.targetHex).PeekFirst(occupant) && occupant &&
        occupant->IsCombatUnit())
        reference = static_cast<const Combat*>(occupant);
    const COMBATTYPE referenceType = GetFightingType(*reference);

    Combat* leadingAttacker = firstAttacker;
    int32_t best = 0;
    bool flanking = false;
    int16_t position = 0;
    for (Combat* unit : combat.attackers) {
        const int32_t shift = GetColumnShift(GetFightingType(*unit), referenceType, 0);
        const List<short>& rear = reference->GetRearHexes();
        const bool inRear = rear.Contains(unit->GetHex()) != 0;
        bool fromFlank = false;
        // A two-hex unit flanks when either of its hexes is in the reference's rear or flank
        // hexes; a one-hex unit flanks whenever it is outside the front hexes.
        if (unit->IsTwoHex()) {
            for (int16_t hex : {unit->GetHex(), unit->GetSecondHex()})
                fromFlank = fromFlank || rear.Contains(hex) || reference->GetFlankHexes().Contains(hex);
        } else {
            fromFlank = reference->GetFrontHexes().Contains(unit->GetHex()) == 0;
        }
        // Once a flanking unit leads, only another flanking unit with at least the same shift can
        // replace it. The order of the list counts: front 1, flank 1, front 3 leaves the flanking
        // unit in the lead, but front 3, flank 1 leaves the front one.
        if (fromFlank && shift >= best) {
            best = shift;
            flanking = true;
            leadingAttacker = unit;
            // 0 is the front, 1 the flank and 2 the rear. inRear looked only at the unit's first
            // hex, so the next line also tests the second one.
            position = inRear ? 2 : 1;
            if (position == 1 && unit->IsTwoHex() && rear.Contains(unit->GetSecondHex())) position = 2;
        } else if (!flanking && shift >= best) {
            best = shift;
            leadingAttacker = unit;
        }
    }
    const COMBATTYPE attackerType = GetFightingType(*leadingAttacker);

    Combat* leadingDefender = firstDefender;
    int32_t weakest = INT32_MAX;
    for (Combat* unit : combat.defenders) {
        const int32_t shift = GetColumnShift(attackerType, GetFightingType(*unit), 0);
        // A strict comparison, so the first of equal defenders leads: shifts 2, 0, 0 choose the
        // second unit. The shift is taken against the attacker already chosen, which is why that
        // choice comes first.
        if (shift < weakest) {
            weakest = shift;
            leadingDefender = unit;
        }
    }

    const List<Combat*>& defendingArmy = defendingSide == homeNation ? homeCombatUnits : visitorCombatUnits;
    int16_t attackerInEnemyZone = 0;
    for (const Combat* unit : defendingArmy) {
        // Looks through the whole defending army, not just this combat. A unit counts only if its
        // zone covers the leading attacker's hex while it stands outside the attacker's own zone,
        // so two units that cover each other do not.
        if (unit->IsHexInZone(leadingAttacker->GetHex()) && !leadingAttacker->IsHexInZone(unit->GetHex()) &&
            unit->IsEnemyOf(leadingAttacker->GetSide())) {
            attackerInEnemyZone = 1;
            break;
        }
    }
    int16_t columnModifier = 0;
    if (landscape != nullptr) {
        const bool attackerOnBerm = landscape->HexHasTerrain(leadingAttacker->GetHex(), kBermTerrain) != 0;
        const bool defenderOnBerm = landscape->HexHasTerrain(leadingDefender->GetHex(), kBermTerrain) != 0;
        if (attackerOnBerm && !defenderOnBerm) columnModifier = -2;
        if (defenderOnBerm && !attackerOnBerm) columnModifier = -3;
    }

    int16_t attackerHits = 0;
    int16_t defenderHits = 0;
    int16_t attackerSuperior = 0;
    int16_t defenderSuperior = 0;
    ResolveShock(attackingSize, attackerType, attackingSide, attackerHits, attackerSuperior,
                 IsCataphracted(*leadingAttacker), position, attackerInEnemyZone, defendingSize,
                 GetFightingType(*leadingDefender), defendingSide, defenderHits, defenderSuperior,
                 IsCataphracted(*leadingDefender), leadingDefender->IsMissileCapable(), columnModifier);

    const int16_t attackerCount = combat.attackers.Count();
    const int16_t defenderCount = combat.defenders.Count();
    // Whole hits only: 7 hits on 3 units make a share of 2 and a remainder of 1, and the remainder
    // goes to the leading unit, giving 3, 2, 2.
    const auto attackerShare = static_cast<int16_t>(attackerHits / attackerCount);
    const auto attackerRemainder = static_cast<int16_t>(attackerHits % attackerCount);
    const auto defenderShare = static_cast<int16_t>(defenderHits / defenderCount);
    const auto defenderRemainder = static_cast<int16_t>(defenderHits % defenderCount);
    // A share of 0 counts as 1 in the three-times test; otherwise even a unit with no hits would
    // pass it and take two more.
    const int16_t attackerFloor = attackerShare != 0 ? attackerShare : int16_t{1};
    const int16_t defenderFloor = defenderShare != 0 ? defenderShare : int16_t{1};

    // One unit's share of its side's hits: two more when it is three times the other side's, and a unit
    // one hit short of routing inside an enemy zone rolls for one hit more or less.
    const auto shockHits = [&](Combat* unit, int16_t share, int16_t otherFloor) {
        Fighter& fighter = fighters[unit];
        int16_t hits = share;
        // The unit's share includes the remainder but the other side's floor does not. With shares
        // 3, 2, 2 against a floor of 1, the leading unit goes from 3 to 5 and the others stay at
        // 2.
        if (hits >= 3 * otherFloor) hits = static_cast<int16_t>(hits + 2);
        if (unit->GetTroopQuality() - unit->GetCohesionHits() == 1 && landscape != nullptr &&
            landscape->IsInEnemyZone(unit->GetHex(), unit->GetSide()))
            hits = static_cast<int16_t>(hits + (unit->GetExcessHits(Roll()) > 0 ? 1 : -1));
        // Adds to the hits from the charge, so both count toward the rout, but only the new hits
        // go to TakeTQHits because chargeTest has already handed over its own. Quality 7 with 2
        // cohesion hits, 2 from the charge and 3 now gives 7 and routs.
        fighter.hits = static_cast<int16_t>(fighter.hits + hits);
        unit->TakeTQHits(hits, DEATH_SHOWN_BY_COMBAT);
        const bool routs = fighter.hits + unit->GetCohesionHits() >= unit->GetTroopQuality();
        if (routs) {
            unit->SetRoutPending();
            fighter.routed = 1;
            awaitRout(unit);
        }
        return routs;
    };
    for (Combat* unit : combat.attackers) {
        const auto share =
            static_cast<int16_t>(attackerShare + (unit == leadingAttacker ? attackerRemainder : 0));
        result.attackerRouts.Append(shockHits(unit, share, defenderFloor) ? 1 : 0);
        const int16_t hits = fighters[unit].hits;
        const int32_t quality = unit->GetTroopQuality();
        const int32_t total = unit->GetCohesionHits() + hits;
        // The hits taken and the total stop at the unit's quality, the margin does not: quality 6,
        // 4 cohesion hits and 5 hits report 2 taken, a total of 6 and a margin of -3.
        result.attackerHitsTaken.Append(
            static_cast<short>(std::min<int32_t>(hits, quality - unit->GetCohesionHits())));
        result.attackerTotalHits.Append(static_cast<short>(std::min(total, quality)));
        result.attackerSpare.Append(0);
        result.attackerMargins.Append(static_cast<short>(quality - total));
    }
    for (Combat* unit : combat.defenders) {
        const auto share =
            static_cast<int16_t>(defenderShare + (unit == leadingDefender ? defenderRemainder : 0));
        result.defenderRouts.Append(shockHits(unit, share, attackerFloor) ? 1 : 0);
        Fighter& fighter = fighters[unit];
        const int32_t quality = unit->GetTroopQuality();
        // A defender's own record is lowered, so the margin and the percentage sent with
        // UnitCombat use the lowered hits. With quality 6, 4 cohesion hits and 8 hits, 6 are kept
        // and the margin is -4.
        if (fighter.hits > quality) fighter.hits = static_cast<int16_t>(quality);
        const int32_t total = unit->GetCohesionHits() + fighter.hits;
        result.defenderHitsTaken.Append(fighter.hits);
        result.defenderTotalHits.Append(static_cast<short>(std::min(total, quality)));
        result.defenderSpare.Append(0);
        result.defenderMargins.Append(static_cast<short>(quality - total));
    }
    Post(msg::CombatResults, result);

    CombatInfo info;
    for (const Combat* unit : combat.attackers) info.attackers.Append(unit->GetUnitNumber());
    for (const Combat* unit : combat.defenders) info.defenders.Append(unit->GetUnitNumber());
    for (const List<Combat*>* side : {&combat.attackers, &combat.defenders}) {
        for (const Combat* unit : *side) {
            const int16_t hits = fighters[unit].hits;
            if (hits == 0) continue;
            // 3 hits and 2 cohesion hits on quality 6 make 500 / 6 = 83. The value can pass 100,
            // and the quality must not be 0.
            const auto percent =
                static_cast<int16_t>((hits + unit->GetCohesionHits()) * 100 / unit->GetTroopQuality());
            info.hits.Append(MethodOfDeathStruct(percent, DEATH_SHOCK_ENTRY, unit->GetUnitNumber()));
        }
    }
    Post(msg::UnitCombat, LogicalCommandInfo(0, new Container<CombatInfo>(info), 0, msg::UnitCombat.Id(),
                                             msg::RoutingDone.Id(), new Container<short>(id)));

    // Horse pursues a routed defender; otherwise one attacker at most advances after the shock.
    for (auto& entry : fighters) entry.second.tasked = 0;
    bool advanceDecided = false;
    // The advance counts as used even when ComputeAdvanceHex finds no hex: the unit is tasked and
    // advanceDecided is set, so no other attacker is tried.
    const auto recordAdvance = [&](Combat* unit, const Combat* routed) {
        const int16_t hex = ComputeAdvanceHex(routed->GetHex(), unit);
        if (hex != -1) advances.Append(CombatAdvance(unit, static_cast<uint16_t>(hex), 0));
        fighters[unit].tasked = 1;
        advanceDecided = true;
    };
    for (Combat* defender : combat.defenders) {
        if (!defender->IsRoutPending()) continue;
        if (defender->GetCombatType() != COMBAT_ELEPHANT) {
            Combat* pursuer = nullptr;
            for (Combat* unit : combat.attackers) {
                // The first horse in the list that is not routing is taken, even if it is pursuing
                // another defender already.
                if (!unit->IsRoutPending() && IsHorse(unit->GetCombatType())) {
                    pursuer = unit;
                    break;
                }
            }
            if (pursuer != nullptr) {
                pursuits.Append(CombatPursuit(pursuer, defender, defender->GetHex()));
                fighters[pursuer].tasked = 1;
                // A pursuit leaves advanceDecided alone, so a later defender can still draw the
                // one advance.
                continue;
            }
        }
        const Fighter& leader = fighters[leadingAttacker];
        if (leader.tasked == 0 && leader.routed == 0) {
            recordAdvance(leadingAttacker, defender);
        } else if (!advanceDecided) {
            Combat* steadiest = nullptr;
            for (Combat* unit : combat.attackers) {
                const Fighter& fighter = fighters[unit];
                if (fighter.tasked || fighter.routed) continue;
                // Ties go to the unit listed first: qualities 6, 7, 7 choose the second.
                if (steadiest == nullptr || unit->GetTroopQuality() > steadiest->GetTroopQuality())
                    steadiest = unit;
            }
            if (steadiest == nullptr) break;
            recordAdvance(steadiest, defender);
        } else {
            break;
        }
    }
}
