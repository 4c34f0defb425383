// The enemy searches of fighting units: shock targets, the nearest enemies, facings to engage.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/landscape/Direction.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/HexOccupants.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"

namespace {

// The farthest ring the searches for an enemy walk out to.
constexpr int16_t kSearchLimit = 99;

// How many neighbours of `hex` are held first by a unit of another side than `side`.
int16_t OpposedNeighbours(const VXLogicalLandscape& map, int16_t hex, int32_t side) {
    int16_t count = 0;
    for (int16_t direction : landscape::kHexsides) {
        const int16_t neighbour = map.GetNeighbourHex(hex, direction);
        if (neighbour == -1) continue;
        const VXUnit* first = model::FirstOccupant(map, neighbour);
        if (first && first->IsEnemyOf(side)) ++count;
    }
    return count;
}

// The enemy hex nearest `from` among the hexes reached from `starts` by steps across the two `sides` only;
// -1 when there is none. Of hexes at the same distance the first reached is kept.
int16_t NearestEnemyAlong(VXLogicalLandscape& map, int16_t from, int32_t side,
                          std::initializer_list<int16_t> starts, const DIRECTION sides[2]) {
    List<DIRECTION> directions;
    directions.Append(sides[0]);
    directions.Append(sides[1]);
    int16_t best = -1;
    int16_t bestDistance = 0;
    for (int16_t start : starts) {
        if (start == -1) continue;
        List<short> reached;
        map.FloodFillAs(nullptr, reached, directions, start, kSearchLimit, 1, UnitStepCost);
        for (short at : reached) {
            const VXUnit* first = model::FirstOccupant(map, at);
            if (!first || !first->IsEnemyOf(side)) continue;
            const int16_t distance = map.GetHexDistance(from, at);
            if (best == -1 || distance < bestDistance) {
                best = at;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// The first hex `accept` takes, walking out from `centre` ring by ring (the hexes at exactly 1, 2, ... steps,
// never the unit's own `centre` and `secondHex`); -1 when none is taken within the search limit. `accept`
// takes only hexes that hold a unit, so an empty hex is measured only while the ring has shown no hex at its
// distance yet.
template <class Accept>
int16_t FirstInRings(VXLogicalLandscape& map, int16_t centre, int16_t secondHex, Accept accept) {
    int16_t found = -1;
    map.WalkRings(centre, kSearchLimit, [&](const std::vector<int16_t>& ring, int16_t distance) {
        bool reached = false;
        for (int16_t at : ring) {
            if (at == centre || at == secondHex) continue;
            const bool held = model::FirstOccupant(map, at) != nullptr;
            if ((!held && reached) || map.GetHexDistance(centre, at) != distance) continue;
            reached = true;
            if (held && accept(at, distance)) {
                found = at;
                return false;
            }
        }
        // Once a ring holds no hex the map holds nothing further away.
        return reached;
    });
    return found;
}

}  // namespace

int16_t Combat::ChooseShockTarget() {
    if (!landscape || !IsOnMap()) return -1;
    // The candidates fall in four ranks, best first: routing, nearly broken, beaten by this unit's type,
    // and a column shift of 5 or more. Only the nearest of each rank is kept, so nothing is allocated.
    constexpr int32_t kRanks = 4;
    int16_t best[kRanks] = {-1, -1, -1, -1};
    int16_t bestDistance[kRanks] = {0, 0, 0, 0};
    const COMBATTYPE own = GetFightingType(*this);
    for (short target : ShockHexes) {
        if (!landscape->IsMapHex(target)) continue;
        const VXUnit* first = model::FirstOccupant(*landscape, target);
        // The hexes are listed as enemy hexes; a unit of this side found there is never attacked.
        if (!first || !first->IsCombatUnit() || !first->IsEnemyOf(side)) continue;
        const Combat& enemy = static_cast<const Combat&>(*first);
        const COMBATTYPE theirs = GetFightingType(enemy);
        int32_t rank = -1;
        if (enemy.IsRouting())
            rank = 0;
        else if (static_cast<int32_t>(enemy.GetTroopQuality()) - enemy.GetCohesionHits() <= 2)
            rank = 1;
        else if (IsAttackerSuperior(own, theirs))
            rank = 2;
        else if (GetColumnShift(own, theirs, 0) >= 5)
            rank = 3;
        if (rank < 0) continue;
        const int16_t distance = landscape->GetHexDistance(hex, target);
        if (best[rank] == -1 || distance < bestDistance[rank]) {
            best[rank] = target;
            bestDistance[rank] = distance;
        }
    }
    for (int16_t target : best)
        if (target != -1) return target;
    return -1;
}

int16_t Combat::FindNearestOpenEnemy() {
    if (!landscape || !IsOnMap()) return -1;
    // The answer depends on where units stand and which rout, and on the unit's own hexes only: it is kept
    // while those stay (a group's passes ask it again for every member that has not acted yet).
    const uint64_t board = landscape->BoardVersion();
    const int16_t secondHex = GetSecondHex();
    const bool holds =
        board != 0 && keptEnemy.board == board && keptEnemy.hex == hex && keptEnemy.secondHex == secondHex;
    if (holds && !CheckKeptReach) return keptEnemy.found;
    const int16_t found = FirstInRings(*landscape, hex, secondHex, [this](int16_t at, int16_t distance) {
        const VXUnit* enemy = model::FirstOccupant(*landscape, at);
        if (!enemy || !enemy->IsEnemyOf(side) || enemy->IsLeader()) return false;
        if (distance == 1) return true;
        // Units already touching it (of any side but the enemy's) leave it engaged.
        const int16_t engaged = OpposedNeighbours(*landscape, at, enemy->GetSide());
        return engaged <= 1 && !(enemy->IsRouting() && engaged > 0);
    });
    if (holds) {
        ++KeptReachChecks;
        if (found != keptEnemy.found) ++KeptReachFaults;
    }
    keptEnemy = KeptEnemy{board, hex, secondHex, found};
    return found;
}

int16_t Combat::FaceNearestEnemy() {
    if (!landscape || !IsOnMap()) return 0;
    const int16_t target = FirstInRings(*landscape, hex, GetSecondHex(), [this](int16_t at, int16_t) {
        const VXUnit* first = model::FirstOccupant(*landscape, at);
        return first && first->IsEnemyOf(side);
    });
    if (target == -1) return 0;
    const DIRECTION toward = landscape->GetFacingTowards(hex, target);
    const int16_t clockwiseSteps = model::FacingSteps(facing, toward, 1);
    const int16_t otherSteps = model::FacingSteps(facing, toward, 0);
    if (clockwiseSteps < 0 || otherSteps < 0) return 1;
    const int16_t clockwise = clockwiseSteps < otherSteps;
    int16_t count = clockwise ? clockwiseSteps : otherSteps;
    if (twoHex && (count == 1 || count == 2)) {
        // The turning end sweeps a hex at each step: the turn stops before the first one it cannot enter.
        for (int16_t step = 1; step <= count; ++step) {
            const DIRECTION passed = model::TurnFacing(facing, clockwise, step);
            const int16_t swept =
                clockwise ? LeftNeighbour(GetSecondHex(), passed) : RightNeighbour(hex, passed);
            const VXUnit* first = swept == -1 ? nullptr : model::FirstOccupant(*landscape, swept);
            if (swept == -1 || (first && first != this)) {
                count = static_cast<int16_t>(step - 1);
                break;
            }
        }
    }
    if (count > 0)
        DirectQuery(msg::ChangeFacing, ChangeFacingStruct(clockwise ? TURN_CLOCKWISE : TURN_COUNTER_CLOCKWISE,
                                                          count, unitNumber));
    return 1;
}

int16_t Combat::FindFacingToEngage() {
    if (!landscape || !IsOnMap()) return 0;
    const DIRECTION kept = facing;
    // Clockwise first, then the other way; each way tries the facing kept and the three beyond it.
    for (const int16_t clockwise : {int16_t{1}, int16_t{0}}) {
        for (int16_t steps = 0; steps <= 3; ++steps) {
            const DIRECTION trial = model::TurnFacing(kept, clockwise, steps);
            // A two-hex unit turning clockwise pivots on its second hex, the other way on its hex.
            const int16_t at = twoHex && clockwise ? LeftNeighbour(GetSecondHex(), trial) : hex;
            if (at == -1) continue;
            int16_t zone[4];
            facing = trial;
            const int16_t count = ZoneHexesAt(at, zone);
            facing = kept;
            for (int16_t i = 0; i < count; ++i) {
                const VXUnit* first = model::FirstOccupant(*landscape, zone[i]);
                if (first && first->IsCombatUnit() && first->IsEnemyOf(side) && CanRotateTo(trial))
                    return TurnToFacing(trial);
            }
        }
    }
    return 0;
}

int16_t Combat::NearestEnemyInFront() {
    DIRECTION sides[2];
    if (!landscape || !IsOnMap() || !model::FrontDirections(facing, sides)) return -1;
    return NearestEnemyAlong(*landscape, hex, side, {hex, GetSecondHex()}, sides);
}

int16_t Combat::NearestEnemyToRear() {
    DIRECTION sides[2];
    if (!landscape || !IsOnMap() || !model::RearDirections(facing, sides)) return -1;
    return NearestEnemyAlong(*landscape, hex, side, {hex, GetSecondHex()}, sides);
}

int16_t Combat::NearestEnemyOnFlank() {
    if (!landscape || !IsOnMap() || !model::IsUnitFacing(facing)) return -1;
    const DIRECTION rightFlank = model::RightFlankDirection(facing);
    const int16_t rightHex = landscape->GetNeighbourHex(twoHex ? GetSecondHex() : hex, rightFlank);
    int16_t best = -1;
    int16_t bestDistance = 0;
    for (short flankHex : FlankHexes) {
        // From the right flank the search runs on clockwise of the facing, from the left the other way.
        const int16_t clockwise = flankHex == rightHex;
        const DIRECTION sides[2] = {model::TurnFacing(facing, clockwise, 1),
                                    model::TurnFacing(facing, clockwise, 2)};
        const int16_t found = NearestEnemyAlong(*landscape, hex, side, {flankHex}, sides);
        if (found == -1) continue;
        const int16_t distance = landscape->GetHexDistance(hex, found);
        if (best == -1 || distance < bestDistance) {
            best = found;
            bestDistance = distance;
        }
    }
    return best;
}
