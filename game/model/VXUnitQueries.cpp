// VXUnit's answers to the computer opponent: enemies near, occupants, distances, the group leader and the
// command range. The opponent's decisions are not here.
#include <vector>

#include "framework/bus/Payload.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/model/VXUnit.h"

int16_t VXUnit::FindNearestEnemyHex() {
    if (!landscape || !IsOnMap()) return -1;
    // Each ring lies one step further out; once a ring is empty the map holds nothing further away. The
    // region count bounds the rings even on a map whose searches never run dry.
    const int16_t ownSecondHex = GetSecondHex();
    int16_t found = -1;
    landscape->WalkRings(hex, landscape->GetRegionCount(), [&](const std::vector<int16_t>& ring, int16_t) {
        bool reached = false;
        for (int16_t ringHex : ring) {
            if (ringHex == hex || (ownSecondHex != -1 && ringHex == ownSecondHex)) continue;
            reached = true;
            for (const VXUnit* occupant : landscape->GetUnitsInHex(ringHex)) {
                if (occupant->GetSide() != side) {
                    found = ringHex;
                    return false;
                }
            }
        }
        return reached;
    });
    return found;
}

int16_t VXUnit::GetOccupantNumber(int16_t at) {
    if (!landscape) return -1;
    const List<const VXUnit*>& occupants = landscape->GetUnitsInHex(at);
    return occupants.IsEmpty() ? -1 : (*occupants.begin())->GetUnitNumber();
}

int16_t VXUnit::GetDistanceTo(int16_t at) {
    return landscape ? landscape->GetHexDistance(hex, at) : -1;
}

int16_t VXUnit::GetLeaderDistance() {
    // "FindLeader" for no group would name the first leader without a group, a stranger to this unit.
    if (groupId == -1) return -1;
    const short leaderHex = Query(msg::FindLeader, groupId).value_or(-1);
    if (leaderHex == -1) return -1;
    return GetDistanceTo(leaderHex);
}

int16_t VXUnit::IsInCommandRange() {
    // Nobody need answer: no answer means not in range.
    return Query(msg::UnitInCommandRange, UnitInCommandRangeStruct(groupId, hex)).value_or(0);
}

int16_t VXUnit::IsEnemyWithin(int16_t range) {
    if (!landscape || hex == -1) return 0;
    const auto enemyFirstIn = [this](int16_t at) {
        const List<const VXUnit*>& occupants = landscape->GetUnitsInHex(at);
        return !occupants.IsEmpty() && (*occupants.begin())->IsEnemyOf(side);
    };
    if (range < 1) {
        // Nothing but the start hexes is reached.
        List<short> reachable;
        landscape->FindReachableHexes(reachable, hex, range, UnitStepCost);
        for (short reachableHex : reachable)
            if (enemyFirstIn(reachableHex)) return 1;
        return 0;
    }
    // The hexes reached within the range are those of the rings out to it (each listing the start hexes
    // too): the walk ends at the first enemy.
    int16_t found = 0;
    landscape->WalkRings(hex, range, [&](const std::vector<int16_t>& ring, int16_t) {
        for (int16_t at : ring)
            if (enemyFirstIn(at)) found = 1;
        return found == 0;
    });
    return found;
}
