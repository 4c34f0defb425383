// The movement rules of fighting units: step costs, legal steps, cohesion costs of moves, reachable hexes,
// and the step bans of chariots and elephants. Path choice and the walk itself are VXUnit's.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/BattleRoster.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/ResourceIds.h"
#include "game/model/UnitTypes.h"

namespace {

// The classes the movement rules tell apart; they index the columns of the tables below.
enum MoveClass { kFoot = 0, kSkirmisher, kCavalry, kElephant, kChariot, kMoveClasses };

// Five cavalry types share one column. A type not listed moves as foot, so a new mounted type must
// be added here to get the cavalry limits.
MoveClass MoveClassOf(COMBATTYPE type) {
    switch (type) {
        case COMBAT_SKIRMISHER:
            return kSkirmisher;
        case COMBAT_HEAVY_CAVALRY:
        case COMBAT_ROMAN_CAVALRY:
        case COMBAT_BARBARIAN_CAVALRY:
        case COMBAT_LANCER:
        case COMBAT_LIGHT_CAVALRY:
            return kCavalry;
        case COMBAT_ELEPHANT:
            return kElephant;
        case COMBAT_CHARIOT:
            return kChariot;
        default:
            return kFoot;
    }
}

// The most levels one step may climb or descend.
constexpr int16_t kGreatestStep[kMoveClasses] = {2, 3, 1, 1, 1};

// Cohesion hits by terrain or hexside code (rows 0..11) and class; 99 marks ground the class may not enter,
// charged only on paths that are not priced step by step.
constexpr int16_t kTerrainHits[12][kMoveClasses] = {
    {0, 0, 0, 0, 0},  {1, 1, 1, 1, 99},  {1, 0, 1, 1, 99},  {1, 1, 1, 99, 99},
    {1, 1, 1, 1, 99}, {1, 1, 1, 99, 99}, {1, 1, 1, 1, 99},  {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},   {1, 1, 1, 99, 99}, {1, 1, 1, 0, 1},
};

// Indexed by the same codes as kTerrainHits. The blank entries belong to rows whose hits are all
// 0, so they never reach a message.
const char* const kTerrainWords[12] = {
    "",
    "in woods",
    "in rocky terrain",
    "in marsh",
    "across a berm and ditch",
    "into a major river",
    "across a minor river",
    "",
    "",
    "",
    "into a major river",
    "into some sort of terrain...",
};

// Cohesion hits of a change of elevation (from minus to: negative climbs) by class.
int16_t ElevationHits(int16_t change, MoveClass moveClass) {
    // Climbing from level 2 to 3 is a change of -1 and costs cavalry kUp1, 1 hit, while an
    // elephant pays 0. The 99 entries match the steps that kGreatestStep forbids: foot may take
    // two levels, skirmishers three, the rest one.
    static constexpr int16_t kUp1[kMoveClasses] = {1, 1, 1, 0, 1};
    static constexpr int16_t kDown1[kMoveClasses] = {1, 0, 0, 0, 1};
    static constexpr int16_t kUp2[kMoveClasses] = {2, 2, 99, 99, 99};
    static constexpr int16_t kDown2[kMoveClasses] = {2, 1, 99, 99, 99};
    static constexpr int16_t kThree[kMoveClasses] = {99, 1, 99, 99, 99};
    switch (change) {
        case -1:
            return kUp1[moveClass];
        case 1:
            return kDown1[moveClass];
        case -2:
            return kUp2[moveClass];
        case 2:
            return kDown2[moveClass];
        case -3:
        case 3:
            return kThree[moveClass];
        default:
            return 0;
    }
}

using landscape::kHexsides;
// Feature bits of a hexside that no unit crosses: impassable and wall.
constexpr int16_t kImpassableBit = 0;
constexpr int16_t kWallBit = 2;

// A height of 0 counts as level 1, so stepping between heights 0 and 1 is level ground, and from 0
// to 2 is a climb of one.
int16_t Elevation(const LogicalRegion& region) {
    return region.position.z == 0 ? 1 : region.position.z;
}

// The hexside of `from` that leads to `to`; 0 when they are not neighbours.
int16_t SideTowards(const LogicalRegion& from, int16_t to) {
    for (int16_t side : kHexsides)
        if (from.neighbours[side] == to) return side;
    return 0;
}

int16_t Blocks(const LogicalRegion& region, int16_t side) {
    return region.hexsides.Test(side, kImpassableBit) || region.hexsides.Test(side, kWallBit);
}

// The first occupant of `hex` as a fighting unit; null when the hex is empty or held first by a leader.
const Combat* FirstCombatUnit(const VXLogicalLandscape& map, int16_t hex) {
    // Only the first occupant is looked at, so a unit listed behind a leader is not found. The
    // IsCombatUnit test must come before the cast to Combat.
    const VXUnit* first = map.FirstUnitInHex(hex);
    if (!first || !first->IsCombatUnit()) return nullptr;
    return static_cast<const Combat*>(first);
}

// The step rules every fighting unit shares.
int16_t SharedStepCost(const Combat& unit, int16_t from, int16_t to) {
    // Returns -1 for a forbidden step and otherwise the map's own cost. Occupants and enemy zones
    // of the target are not looked at here; IsLegalMove tests those before it asks for the cost.
    const VXLogicalLandscape* map = unit.GetLandscape();
    if (!map) return -1;
    const LogicalRegion* source = map->GetRegionOfHex(from);
    const LogicalRegion* target = map->GetRegionOfHex(to);
    if (!source || !target) return -1;
    const int16_t side = SideTowards(*source, to);
    if (side == 0 || Blocks(*source, side)) return -1;
    int16_t change = static_cast<int16_t>(std::abs(Elevation(*source) - Elevation(*target)));

    // The second hex moves through the same side as the first, so that side must be open for it
    // too. The greater change of level counts: if the first hex climbs 2 to 3 and the second 2 to
    // 4, the change is 2, which foot may take and cavalry may not.
    if (unit.IsTwoHex()) {
        const int16_t fromSecond = unit.RightNeighbour(from);
        const int16_t toSecond = unit.RightNeighbour(to);
        if (toSecond == -1) return -1;
        // Off the map's edge the second hex has no hexside to test and no elevation to compare.
        if (fromSecond != -1) {
            const LogicalRegion* secondSource = map->GetRegionOfHex(fromSecond);
            const LogicalRegion* secondTarget = map->GetRegionOfHex(toSecond);
            if (secondSource && Blocks(*secondSource, side)) return -1;
            if (secondSource && secondTarget)
                change = std::max<int16_t>(change, static_cast<int16_t>(std::abs(Elevation(*secondSource) -
                                                                                 Elevation(*secondTarget))));
        }
    }

    const MoveClass moveClass = MoveClassOf(unit.GetCombatType());
    if (moveClass == kChariot && (target->HasTerrain(1) || target->HasTerrain(2))) return -1;
    if ((moveClass == kChariot || moveClass == kElephant) &&
        (target->HasTerrain(3) || target->HasTerrain(5) || target->HasTerrain(10)))
        return -1;
    // Cavalry may not enter a hex in the zone of an adjacent elephant. No side is compared, so an
    // elephant of its own army bars it as well.
    if (moveClass == kCavalry) {
        for (int16_t direction : kHexsides) {
            const int16_t next = target->neighbours[direction];
            if (next < 0) continue;
            const Combat* elephant = FirstCombatUnit(*map, next);
            if (elephant && elephant->GetCombatType() == COMBAT_ELEPHANT && elephant->IsHexInZone(to))
                return -1;
        }
    }
    if (change > kGreatestStep[moveClass]) return -1;
    return map->GetStepCost(from, to);
}

// The searches' step cost for a fighting unit: its legal-move rules.
int16_t CombatPathCost(int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) {
    // Leaders and a missing unit get -1. For the rest the call goes through IsLegalMove and from
    // there to GetStepCost, so the stricter rules of Chariot and Elephant apply in searches too.
    if (!unit || !unit->IsCombatUnit()) return -1;
    return static_cast<Combat*>(unit)->IsLegalMove(from, to);
}

// 1 when a neighbour of `hex` has an enemy of `side` as its first occupant.
bool EnemyNextTo(const VXLogicalLandscape& map, int16_t hex, int32_t side) {
    const LogicalRegion* region = map.GetRegionOfHex(hex);
    if (!region) return false;
    for (int16_t direction : kHexsides) {
        const int16_t next = region->neighbours[direction];
        // Negative entries mark sides with no hex beyond them and must be skipped before the map
        // is asked for an occupant.
        if (next < 0) continue;
        const VXUnit* first = map.FirstUnitInHex(next);
        if (first && first->IsEnemyOf(side)) return true;
    }
    return false;
}

bool DefendsIn(const CombatStruct& combat, const VXUnit* unit) {
    for (const Combat* defender : combat.defenders)
        if (defender && defender == unit) return true;
    return false;
}

std::string HitsText(int32_t hits) {
    return std::to_string(hits) + " hit" + (hits > 1 ? "s" : "");
}

}  // namespace

int16_t Combat::GetStepCost(int16_t from, int16_t to) {
    return SharedStepCost(*this, from, to);
}

// Prices a step for one end of a two-hex unit when it swings round the other. `twoHex` is cleared
// so that SharedStepCost leaves the second hex out, and must be put back before returning.
// Occupancy is left to the caller.
int16_t Combat::OneHexStepCost(int16_t from, int16_t to) {
    const int16_t covers = twoHex;
    twoHex = 0;
    const int16_t cost = GetStepCost(from, to);
    twoHex = covers;
    return cost;
}

// Tells whether the unit must stop in `from`, and as a side effect adds to ShockHexes the enemy
// hexes it could attack from there. Skipping the call for a hex a search leaves would thus also
// lose its attack targets.
bool Combat::LeavingBlocked(int16_t from) {
    // The zone hexes are neighbours of `from` (and of its second hex): without an enemy beside them there is
    // nothing to designate, and the zone is not worked out.
    const bool designates = !withdrawing && !(CombatType == COMBAT_SKIRMISHER && !nameHasAg);
    if (designates && (EnemyNextTo(*landscape, from, side) ||
                       (twoHex && EnemyNextTo(*landscape, RightNeighbour(from), side)))) {
        int16_t zone[4];
        const int16_t zoneCount = ZoneHexesAt(from, zone);
        const List<CombatStruct>* pending = nullptr;
        bool pendingLooked = false;
        for (int16_t i = 0; i < zoneCount; ++i) {
            const VXUnit* first = landscape->FirstUnitInHex(zone[i]);
            if (!first || !first->IsEnemyOf(side) || first->IsLeader()) continue;
            const VXUnit* enemy = first;
            // The pending combats are fetched once, at the first enemy found. `pendingRead`
            // records that the answer depended on them, so GetReachableHexes knows to compare them
            // before it reuses a kept result.
            if (!pendingLooked) {
                const model::BattleRoster* battle = Roster();
                pending = battle ? battle->PendingCombats() : nullptr;
                pendingLooked = true;
                pendingRead = true;
            }
            bool candidate = true;
            if (pending) {
                for (const CombatStruct& combat : *pending) {
                    if (!candidate) break;
                    // Only a pending combat against this very enemy, in its present hex, can rule
                    // the candidate out.
                    if (enemy->GetHex() != combat.targetHex || !DefendsIn(combat, enemy)) continue;
                    // Another enemy in the zone left unattacked keeps the candidate; one that already
                    // defends elsewhere does not.
                    for (int16_t k = 0; k < zoneCount; ++k) {
                        if (zone[k] == combat.targetHex) continue;
                        const VXUnit* other = landscape->FirstUnitInHex(zone[k]);
                        if (!other || !other->IsEnemyOf(side) ||
                            other->GetUnitNumber() == enemy->GetUnitNumber())
                            continue;
                        bool defendsElsewhere = false;
                        for (const CombatStruct& elsewhere : *pending)
                            if (!(elsewhere == combat) && DefendsIn(elsewhere, other))
                                defendsElsewhere = true;
                        if (!defendsElsewhere) candidate = false;
                        // The first other enemy found in the zone settles the question; later ones
                        // are not looked at.
                        break;
                    }
                    for (const Combat* defender : combat.defenders) {
                        if (!defender || defender == enemy) continue;
                        // Every other defender of that combat must also stand in this unit's zone,
                        // or the enemy is dropped as a candidate.
                        if (!std::count(zone, zone + zoneCount, defender->GetHex())) candidate = false;
                    }
                }
            }
            // A search leaves many hexes and the same enemy may be in the zone of several, so the
            // list is checked to keep each hex in it once.
            if (candidate && !ShockHexes.Contains(zone[i])) ShockHexes.Append(zone[i]);
        }
    }

    // The hex where the order started may be left even inside an enemy zone; otherwise a unit that
    // begins in contact could not move its first hex away. Any later hex in a zone ends the move,
    // unless the unit is withdrawing.
    if (!withdrawing && from != orderStartHex && landscape->IsInEnemyZone(from, side)) return true;
    if (twoHex) {
        const int16_t fromSecond = RightNeighbour(from);
        if (fromSecond != -1 && landscape->IsInEnemyZone(fromSecond, side)) return true;
    }
    return false;
}

// Returns the cost of the step or -1. The tests run in order: room for the second hex, leaving
// `from`, entering the target, and last the terrain rules of GetStepCost, which subclasses extend.
int16_t Combat::IsLegalMove(int16_t from, int16_t to) {
    if (!landscape) return -1;
    int16_t toSecond = -1;
    if (twoHex) {
        toSecond = RightNeighbour(to);
        if (toSecond == -1) return -1;
    }

    // Nothing moves while a search runs, so what the hex left decides holds for every step out of it: the
    // search asks it once for each hex it leaves in turn.
    const uint32_t search = landscape->RunningSearch();
    // Search number 0 means no search is running, and then nothing may be reused because units can
    // have moved between two calls. Within a search, the six or so steps out of one hex share a
    // single LeavingBlocked call.
    if (search == 0 || search != leaving.search || from != leaving.from)
        leaving = LeavingHex{search, from, LeavingBlocked(from)};
    if (leaving.blocked) return -1;

    // A hex may be entered while it holds only this side's leader first.
    auto enterable = [this](int16_t hex) {
        const VXUnit* first = landscape->FirstUnitInHex(hex);
        if (!first) return true;
        // A withdrawing unit may not even join its own leader: for it the hex must be empty.
        return first->IsLeader() && !first->IsEnemyOf(side) && !withdrawing;
    };
    if (!enterable(to) || (twoHex && !enterable(toSecond))) return -1;
    return GetStepCost(from, to);
}

StepCostFunction Combat::GetPathCostFunction() const {
    return CombatPathCost;
}

// Adds up the hits for one step by terrain, hexsides, elephants and elevation. With `announce` at
// 0 it only computes; otherwise it also posts a commentary line for each kind of cost, so
// estimates must pass 0.
uint16_t Combat::GetMoveCohesionCost(int16_t from, int16_t to, int16_t announce) {
    if (!landscape) return 0;
    const MoveClass moveClass = MoveClassOf(CombatType);
    const std::string name = announce ? GetCommentaryName() : std::string();
    std::string text = announce ? name + " moved " : std::string();
    int32_t total = 0;
    bool listed = false;
    // Codes 1, 2, 3, 5 and 10 are read from the hex entered, 6 and 11 from the hexside crossed,
    // and 4 from both. Several hits join into one sentence, such as "moved in woods for 1 hit and
    // across a minor river for 1 hit."
    for (int16_t code = 1; code <= 11; ++code) {
        int16_t hits = 0;
        switch (code) {
            case 1:
            case 2:
            case 3:
            case 5:
            case 10:
                if (landscape->HexHasTerrain(to, code)) hits = kTerrainHits[code][moveClass];
                break;
            case 6:
            case 11:
                if (landscape->HexsideBetweenHasFeature(from, to, code)) hits = kTerrainHits[code][moveClass];
                break;
            case 4:
                if (landscape->HexsideBetweenHasFeature(from, to, 4)) {
                    hits = kTerrainHits[4][moveClass];
                    // Crossing the hexside into a hex with terrain 4 from one without it costs one
                    // hit more: foot pays 1 + 1 = 2 going in and 1 coming out.
                    if (landscape->HexHasTerrain(to, 4) && !landscape->HexHasTerrain(from, 4)) ++hits;
                }
                break;
            default:
                break;
        }
        if (hits <= 0) continue;
        total += hits;
        if (!announce) continue;
        if (listed) text += " and ";
        text += std::string(kTerrainWords[code]) + " for " + HitsText(hits);
        listed = true;
    }
    if (total > 0 && announce) Post(msg::AddCommentary, text + ".");

    if (moveClass == kCavalry) {
        const Leader* leader = group ? group->GetLeader() : nullptr;
        const bool groupMoving = leader && leader->IsGroupMoving();
        List<short> around;
        // Collects the hexes exactly one plain step from the target, to look for elephants beside
        // it.
        landscape->FindHexesAtExactCost(around, to, 1, UnitStepCost);
        for (short near : around) {
            const Combat* elephant = FirstCombatUnit(*landscape, near);
            if (!elephant || elephant->GetCombatType() != COMBAT_ELEPHANT) continue;
            // While the leader moves the group as a whole, elephants of that same group do not
            // disturb its cavalry.
            if (groupMoving && elephant->GetGroupId() == groupId) continue;
            total += 2;
            if (announce) Post(msg::AddCommentary, name + " moved next to an elephant for 2 hits.");
            // The charge is 2 hits however many elephants stand near, so the loop ends at the
            // first.
            break;
        }
    }

    const LogicalRegion* source = landscape->GetRegionOfHex(from);
    const LogicalRegion* target = landscape->GetRegionOfHex(to);
    if (source && target) {
        // From minus to, so a climb is negative: level 3 to level 2 gives 1, reported as "down 1
        // level".
        const auto change = static_cast<int16_t>(Elevation(*source) - Elevation(*target));
        const int16_t hits = change == 0 ? 0 : ElevationHits(change, moveClass);
        if (hits > 0) {
            total += hits;
            const int16_t levels = static_cast<int16_t>(std::abs(change));
            if (announce)
                Post(msg::AddCommentary, name + " takes " + std::to_string(hits) + " cohesion hit" +
                                             (hits > 1 ? "s" : "") + " for moving " +
                                             (change < 0 ? "up " : "down ") + std::to_string(levels) +
                                             " level" + (levels > 1 ? "s" : "") + ".");
        }
    }
    return static_cast<uint16_t>(total);
}

int16_t Combat::ApplyMoveCohesionCost(int16_t from, int16_t to) {
    const uint16_t hits = GetMoveCohesionCost(from, to, 1);
    // TakeTQHits takes a signed 16-bit number, so the total is capped at 32767; a larger one would
    // turn negative. A step without hits returns 0 and leaves the unit alone.
    if (hits > 0) return TakeTQHits(static_cast<int16_t>(std::min<uint16_t>(hits, 32767)), 0);
    return static_cast<int16_t>(hits);
}

// When set, GetReachableHexes searches even if it holds a usable result, compares the two and
// counts each comparison and each mismatch. A mismatch means something the search depends on is
// not covered by ReachKey or the pending signature.
std::atomic<bool> Combat::CheckKeptReach{false};
std::atomic<int64_t> Combat::KeptReachChecks{0};
std::atomic<int64_t> Combat::KeptReachFaults{0};

// Flattens the pending combats into numbers that can be compared. Each combat gives its hex, its
// defender count and its defenders, so one with 1 and one with 2 defenders give 3 + 4 = 7 entries.
// The count keeps neighbouring combats apart. A lone -1 means there is no list, which differs from
// an empty list. The pointers are only compared.
std::vector<intptr_t> Combat::PendingSignature() {
    const model::BattleRoster* battle = Roster();
    const List<CombatStruct>* pending = battle ? battle->PendingCombats() : nullptr;
    std::vector<intptr_t> signature;
    if (!pending) return {-1};
    for (const CombatStruct& combat : *pending) {
        signature.push_back(combat.targetHex);
        signature.push_back(static_cast<intptr_t>(combat.defenders.Count()));
        for (const Combat* defender : combat.defenders)
            signature.push_back(reinterpret_cast<intptr_t>(defender));
    }
    return signature;
}

// Runs the search itself. Besides the returned hexes it fills ShockHexes, blockedHexes and
// `pendingRead`, which are reset first because the step rules only add to them during the search.
List<short> Combat::SearchReach(DIRECTION searchFacing, uint16_t allowance) {
    List<short> result;
    DIRECTION pair[2] = {DIRECTION_NONE, DIRECTION_NONE};
    List<DIRECTION> directions;
    if (model::SearchDirections(searchFacing, pair)) {
        directions.Append(pair[0]);
        directions.Append(pair[1]);
    }
    ShockHexes.Clear();
    blockedHexes.Clear();
    pendingRead = false;
    landscape->FloodFillAs(this, result, directions, hex,
                           static_cast<int16_t>(std::min<uint16_t>(allowance, 32767)), 1,
                           GetPathCostFunction(), nullptr, &blockedHexes);

    const int16_t ownSecond = GetSecondHex();
    // The occupied hexes are gathered in a list of their own, since removing from `result` while
    // walking through it would upset the loop. The unit's own hexes are left out so that it does
    // not count as its own obstacle.
    List<short> occupied;
    for (short reached : result)
        if (reached != hex && reached != ownSecond && landscape->IsHexOccupied(reached))
            occupied.Append(reached);
    for (short taken : occupied) {
        result.RemoveAll(taken);
        if (!twoHex) continue;
        // A first hex beside an occupied one keeps its place only when the hex beyond it could take the
        // unit instead.
        const int16_t left = LeftNeighbour(taken);
        if (left != -1) {
            const int16_t further = LeftNeighbour(left);
            if (!(further != -1 && result.Contains(further) && !landscape->IsHexOccupied(further)))
                result.RemoveAll(left);
        }
        const int16_t right = RightNeighbour(taken);
        if (right != -1) {
            const int16_t further = RightNeighbour(right);
            if (!(further != -1 && result.Contains(further) && !landscape->IsHexOccupied(further)))
                result.RemoveAll(right);
        }
    }
    return result;
}

namespace {

std::vector<int16_t> KeptHexes(const List<short>& hexes) {
    std::vector<int16_t> kept;
    kept.reserve(static_cast<std::size_t>(hexes.Count()));
    for (short at : hexes) kept.push_back(at);
    return kept;
}

// Refills the list in place, so whoever holds a reference to ShockHexes or blockedHexes sees the
// restored hexes.
void TakeKept(List<short>& hexes, const std::vector<int16_t>& kept) {
    hexes.Clear();
    for (int16_t at : kept) hexes.Append(at);
}

}  // namespace

// DIRECTION_NONE stands for the unit's facing and an allowance of 0 for its remaining movement.
// Both defaults are settled before the key is built, so a call that spells them out shares the
// kept result with one that leaves them open.
List<short> Combat::GetReachableHexes(DIRECTION searchFacing, uint16_t allowance) {
    if (searchFacing == DIRECTION_NONE) searchFacing = facing;
    if (allowance == 0) allowance = movementRemaining;
    // Moving backward turns the search direction by 4 steps and caps the allowance at 2: 5 becomes
    // 2, while 1 stays 1.
    if (BackwardMovement) {
        searchFacing = RotateClockwise(searchFacing, 4);
        allowance = std::min<uint16_t>(allowance, 2);
    }
    if (!landscape) {
        ShockHexes.Clear();
        blockedHexes.Clear();
        return {};
    }
    // Searches repeat often with nothing changed between them (a group's passes, the script's questions and
    // the end of the leader's turn): the last one is kept while the map and the unit stay as they were.
    const ReachKey key{landscape->BoardVersion(),
                       hex,
                       static_cast<int16_t>(facing),
                       static_cast<int16_t>(searchFacing),
                       allowance,
                       static_cast<int16_t>(IsRouting() ? 1 : 0),
                       withdrawing,
                       orderStartHex,
                       twoHex,
                       removedFromPlay};
    // A board version of 0 never matches. The pending combats are compared only if the kept search
    // read them, which spares building the signature for units that met no enemy. Any new state
    // that influences the step rules must join ReachKey, or stale hexes would be returned.
    const bool holds = key.board != 0 && keptReach.key == key &&
                       (!keptReach.lookedAtPending || keptReach.pending == PendingSignature());
    const bool search = !holds || CheckKeptReach;
    // (List has no move: the answer is made in place.)
    List<short> result = search ? SearchReach(searchFacing, allowance) : List<short>();
    // ShockHexes and blockedHexes are results of the search as well, so they are restored with the
    // reachable hexes; otherwise they could still belong to another call.
    if (!search) {
        TakeKept(result, keptReach.reachable);
        TakeKept(ShockHexes, keptReach.shockHexes);
        TakeKept(blockedHexes, keptReach.blockedHexes);
    }
    if (search) {
        std::vector<int16_t> reachable = KeptHexes(result);
        std::vector<int16_t> shock = KeptHexes(ShockHexes);
        std::vector<int16_t> blocked = KeptHexes(blockedHexes);
        // The comparison has to happen before the kept lists are overwritten below.
        if (holds) {
            ++KeptReachChecks;
            if (reachable != keptReach.reachable || shock != keptReach.shockHexes ||
                blocked != keptReach.blockedHexes)
                ++KeptReachFaults;
        }
        keptReach.key = key;
        keptReach.lookedAtPending = pendingRead;
        keptReach.pending = pendingRead ? PendingSignature() : std::vector<intptr_t>{};
        keptReach.reachable = std::move(reachable);
        keptReach.shockHexes = std::move(shock);
        keptReach.blockedHexes = std::move(blocked);
    }

    // The turn commands are switched on kept results too, because they follow the selection, which
    // is not part of the key.
    if (selected) {
        if (twoHex) {
            if (movementRemaining == 0) {
                model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kDisable);
                model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand,
                                     model::MenuSwitch::kDisable);
                model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kDisable);
            } else {
                model::SwitchCommand(*this, model::kAboutFaceCommand,
                                     model::EnabledIf(movementRemaining >= 3));
                // Counterclockwise the first hex stays and the second swings to `counterSwing`;
                // clockwise the second hex stays and the first swings. Each needs its new hex to
                // exist, be empty and be enterable by that one hex. An about-face costs nothing to
                // test but needs 3 movement points left.
                const int16_t counterSwing = RightNeighbour(hex, model::StepFacing(facing, 0));
                model::SwitchCommand(
                    *this, model::kRotateCounterClockwiseCommand,
                    model::EnabledIf(counterSwing != -1 && !landscape->IsHexOccupied(counterSwing) &&
                                     OneHexStepCost(GetSecondHex(), counterSwing) != -1));
                const int16_t clockSwing = LeftNeighbour(GetSecondHex(), model::StepFacing(facing, 1));
                model::SwitchCommand(
                    *this, model::kRotateClockwiseCommand,
                    model::EnabledIf(clockSwing != -1 && !landscape->IsHexOccupied(clockSwing) &&
                                     OneHexStepCost(hex, clockSwing) != -1));
            }
        } else {
            model::SwitchCommand(*this, model::kAboutFaceCommand, model::MenuSwitch::kDisable);
            // A one-hex unit needs 1 movement point to turn, except a skirmisher that has already
            // turned in this activation, which may go on turning with none left.
            const bool canTurn =
                movementRemaining >= 1 || (CombatType == COMBAT_SKIRMISHER && TurnedThisActivation);
            model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::EnabledIf(canTurn));
            model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::EnabledIf(canTurn));
        }
    }
    return result;
}

int16_t Combat::SetFacing(DIRECTION newFacing) {
    facing = newFacing;
    return model::kTurnDone;
}

// The base class turns the unit first, because RecomputeZones has to work from the new facing.
// Restoring cohesion is switched off whatever the result of the turn.
int16_t Combat::ChangeFacing(TURN_DIRECTION turn, int16_t steps) {
    const int16_t result = VXUnit::ChangeFacing(turn, steps);
    model::SwitchCommand(*this, model::kRestoreCohesionCommand, model::MenuSwitch::kDisable);
    RecomputeZones();
    SetFacing(facing);
    return result;
}

// Hides nothing of the walk: the costs, the completion message and its payload pass through
// unchanged, and any walk, an advance or pursuit included, switches off restoring cohesion.
List<short> Combat::MoveAlongPath(const List<short>& path, BusMessage completion,
                                  ContainerBase* completionPayload) {
    List<short> costs = VXUnit::MoveAlongPath(path, completion, completionPayload);
    model::SwitchCommand(*this, model::kRestoreCohesionCommand, model::MenuSwitch::kDisable);
    return costs;
}

// Adds the hexsides 4 and 6 to what SharedStepCost already bars for chariots, so a berm and ditch
// or a minor river stops them. Such steps never reach the 99 hits in kTerrainHits.
int16_t Chariot::GetStepCost(int16_t from, int16_t to) {
    if (!landscape) return -1;
    for (int16_t code : {3, 10, 1, 2})
        if (landscape->HexHasTerrain(to, code)) return -1;
    if (landscape->HexsideBetweenHasFeature(from, to, 4) || landscape->HexsideBetweenHasFeature(from, to, 6))
        return -1;
    return Combat::GetStepCost(from, to);
}

// Refuses marsh and terrain 10 before the shared rules, which also bar terrain 5 to elephants.
// Hexsides 4 and 6 stay open to them, unlike to chariots, at 1 hit each.
int16_t Elephant::GetStepCost(int16_t from, int16_t to) {
    if (!landscape) return -1;
    if (landscape->HexHasTerrain(to, 3) || landscape->HexHasTerrain(to, 10)) return -1;
    return Combat::GetStepCost(from, to);
}
