// The enemy searches of fighting units: shock targets, the nearest enemies, facings to engage.
// Operations whose rules come with a later issue are marked LATER; until then each answers its neutral
// value.
#include <cstdint>
#include <initializer_list>

#include "framework/landscape/Direction.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"

namespace {

// The farthest ring the searches for an enemy walk out to.
constexpr int16_t kSearchLimit = 99;

// The first occupant of `hex`, or null.
const VXUnit* FirstOccupant(const VXLogicalLandscape& map, int16_t hex) {
    const VXUnit* first = nullptr;
    return map.GetUnitsInHex(hex).PeekFirst(first) ? first : nullptr;
}

// How many neighbours of `hex` are held first by a unit of another side than `side`.
int16_t OpposedNeighbours(const VXLogicalLandscape& map, int16_t hex, int32_t side) {
    int16_t count = 0;
    for (int16_t direction : landscape::kHexsides) {
        const int16_t neighbour = map.GetNeighbourHex(hex, direction);
        if (neighbour == -1) continue;
        const VXUnit* first = FirstOccupant(map, neighbour);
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
            const VXUnit* first = FirstOccupant(map, at);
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
        const VXUnit* first = FirstOccupant(*landscape, target);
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
    const int16_t ownSecondHex = GetSecondHex();
    for (int16_t distance = 1; distance <= kSearchLimit; ++distance) {
        List<short> ring;
        landscape->FindHexesAtExactCost(ring, hex, distance, UnitStepCost);
        bool reached = false;
        for (short ringHex : ring) {
            if (ringHex == hex || ringHex == ownSecondHex) continue;
            if (landscape->GetHexDistance(hex, ringHex) != distance) continue;
            reached = true;
            const VXUnit* enemy = FirstOccupant(*landscape, ringHex);
            if (!enemy || !enemy->IsEnemyOf(side) || enemy->IsLeader()) continue;
            if (distance > 1) {
                // Units already touching it (of any side but the enemy's) leave it engaged.
                const int16_t engaged = OpposedNeighbours(*landscape, ringHex, enemy->GetSide());
                if (engaged > 1 || (enemy->IsRouting() && engaged > 0)) continue;
            }
            return ringHex;
        }
        // Once a ring holds no hex the map holds nothing further away.
        if (!reached) return -1;
    }
    return -1;
}

// LATER(targets): answers 0 for now.
int16_t Combat::FaceNearestEnemy() {
    return 0;
}

// LATER(targets): answers 0 for now.
int16_t Combat::FindFacingToEngage() {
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

// LATER(targets): answers -1 for now.
int16_t Combat::NearestEnemyOnFlank() {
    return -1;
}
