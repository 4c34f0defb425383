// The hex map's living part: who stands in each hex, the deployment locks, zones of control and threats,
// the bus handlers that move units between hexes, and the status texts of the hex under the pointer.
// The map file, the grid and the searches are elsewhere.
#include <algorithm>
#include <atomic>
#include <string>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/model/VXUnit.h"

namespace {

using landscape::kHexsides;

// The occupant lists hold const pointers so that queries cannot change units; the units themselves are
// never const objects, and the handlers move them.
VXUnit* Mutable(const VXUnit* unit) {
    return const_cast<VXUnit*>(unit);
}

const VXUnit* FirstOf(const List<const VXUnit*>& units) {
    const VXUnit* first = nullptr;
    units.PeekFirst(first);
    return first;
}

// -1 for a leader or any unit that is no fighting unit.
int32_t CombatTypeOf(const VXUnit* unit) {
    return unit->IsCombatUnit() ? static_cast<const Combat*>(unit)->GetCombatType() : COMBAT_NONE;
}

// During deployment a unit is placed at once only when its group's leader is friendly to this machine;
// a unit without a group or leader is placed at once, and so is every unit when nobody answers.
bool IsPlacedAtOnce(VXLogicalLandscape& map, const VXUnit* unit) {
    Group* group = unit->GetGroup();
    Leader* leader = group ? group->GetLeader() : nullptr;
    if (!leader) return true;
    return map.DirectQuery(msg::IsLeaderFriendly, leader).value_or(1) != 0;
}

VXUnit* UnitByNumber(VXLogicalLandscape& map, int16_t unitNumber) {
    return map.DirectQuery(msg::GetUnitByNum, unitNumber).value_or(nullptr);
}

// Removes `unit` (standing where `location` says) from its hexes and tells its figure.
void RemoveFromHexes(VXLogicalLandscape& map, VXUnit* unit, const UnitLocationStruct& location) {
    unit->SetHex(-1);
    map.RemoveUnitNumberFromHex(location.unit, location.hex);
    if (location.secondHex != -1) map.RemoveUnitNumberFromHex(location.unit, location.secondHex);
    const LogicalCommandInfo command(static_cast<uint16_t>(location.unit), nullptr, location.hex,
                                     msg::UnitRemoved.Id());
    map.Post(msg::LogicalCommand, command);
}

// Places `unit` on the hexes of `location` and tells its figure; a location off the map places nothing.
void InsertIntoHexes(VXLogicalLandscape& map, VXUnit* unit, const UnitLocationStruct& location) {
    if (!map.IsMapHex(location.hex)) return;
    if (location.secondHex != -1 && !map.IsMapHex(location.secondHex)) return;
    if (location.facing != DIRECTION_NONE) unit->SetFacing(location.facing);
    unit->SetHex(location.hex);
    map.AddUnitToHex(unit, location.hex);
    if (location.secondHex != -1) map.AddUnitToHex(unit, location.secondHex);
    // A unit that enters the field looks out from where it enters, as one that moves there does.
    if (unit->IsCombatUnit()) {
        if (auto* fighter = dynamic_cast<Combat*>(unit)) fighter->RecomputeZones();
    }
    const LogicalCommandInfo command(static_cast<uint16_t>(location.unit), new Container<VXUnit*>(unit),
                                     location.hex, msg::UnitInserted.Id());
    map.Post(msg::LogicalCommand, command);
}

}  // namespace

VXUnit* VXLogicalLandscape::FindOccupant(int16_t hex, int16_t unitNumber) const {
    for (const VXUnit* unit : GetUnitsInHex(hex)) {
        if (unit->GetUnitNumber() == unitNumber) return Mutable(unit);
    }
    return nullptr;
}

const List<const VXUnit*>& VXLogicalLandscape::Nobody() {
    static const List<const VXUnit*> nobody;
    return nobody;
}

void VXLogicalLandscape::NoteBoardChange() {
    // Shared by every map (battles of two machines may run in one process), so a number is never reused.
    static std::atomic<uint64_t> lastVersion{0};
    boardVersion = ++lastVersion;
}

void VXLogicalLandscape::AddUnitToHex(const VXUnit* unit, int16_t hex) {
    const int16_t index = IndexOf(hex);
    if (!unit || index < 0 || static_cast<size_t>(index) >= occupants.size()) return;
    occupants[index].Append(unit);
    if (firstOccupants[index] == nullptr) firstOccupants[index] = unit;
    NoteBoardChange();
}

const VXUnit* VXLogicalLandscape::RemoveUnitFromHex(const VXUnit* unit, int16_t hex) {
    const int16_t index = IndexOf(hex);
    if (!unit || index < 0 || static_cast<size_t>(index) >= occupants.size()) return nullptr;
    NoteBoardChange();
    const bool removed = occupants[index].Remove(unit);
    firstOccupants[index] = FirstOf(occupants[index]);
    return removed ? unit : nullptr;
}

int16_t VXLogicalLandscape::RemoveUnitNumberFromHex(int16_t unitNumber, int16_t hex) {
    const VXUnit* unit = FindOccupant(hex, unitNumber);
    return unit && RemoveUnitFromHex(unit, hex);
}

int16_t VXLogicalLandscape::IsHexOccupied(int16_t hex) const {
    return !GetUnitsInHex(hex).IsEmpty();
}

int16_t VXLogicalLandscape::IsEnemyOccupied(int16_t hex, int32_t side) const {
    const VXUnit* first = FirstUnitInHex(hex);
    return first && first->IsEnemyOf(side);
}

template <class Ask>
int16_t VXLogicalLandscape::KeepForSearch(std::vector<KeptAnswer>& kept, int16_t index, int64_t question,
                                          Ask ask) const {
    // Units neither move nor change their zones while a search runs (its step costs only ask), so a search
    // works out each hex's answer once, where a step cost would ask it at every step into or out of the hex.
    KeptAnswer* answer = nullptr;
    if (searchRunning && static_cast<std::size_t>(index) < kept.size()) {
        answer = &kept[static_cast<std::size_t>(index)];
        if (answer->stamp == searchStamp && answer->question == question) return answer->answer;
    }
    const int16_t value = ask();
    if (answer) *answer = KeptAnswer{searchStamp, question, value};
    return value;
}

int16_t VXLogicalLandscape::IsAdjacentToEnemy(int16_t hex, int32_t side, int16_t leadersOnly) const {
    const int16_t index = IndexOf(hex);
    if (index < 0) return 0;
    const bool onlyLeaders = leadersOnly != 0;
    return KeepForSearch(adjacencyAnswers, index, int64_t{side} * 2 + (onlyLeaders ? 1 : 0),
                         [&]() -> int16_t {
                             const int16_t* around = NeighbourIndexes(index);
                             for (int16_t direction : kHexsides) {
                                 const int16_t neighbour = around[direction];
                                 if (neighbour < 0 || FirstAt(neighbour) == nullptr) continue;
                                 for (const VXUnit* unit : occupants[static_cast<std::size_t>(neighbour)]) {
                                     if (unit->IsEnemyOf(side) && (!onlyLeaders || unit->IsLeader()))
                                         return 1;
                                 }
                             }
                             return 0;
                         });
}

int16_t VXLogicalLandscape::IsInEnemyZone(int16_t hex, int32_t side) const {
    const int16_t index = IndexOf(hex);
    if (index < 0) return 0;
    return KeepForSearch(zoneAnswers, index, side, [&] { return EnemyZoneCovers(index, side); });
}

int16_t VXLogicalLandscape::EnemyZoneCovers(int16_t index, int32_t side) const {
    // Skirmishers ignore zones of control.
    const VXUnit* first = FirstAt(index);
    if (first && CombatTypeOf(first) == COMBAT_SKIRMISHER) return 0;
    const int16_t hex = HexAt(index);
    const int16_t* around = NeighbourIndexes(index);
    for (int16_t direction : kHexsides) {
        const int16_t neighbour = around[direction];
        if (neighbour < 0 || FirstAt(neighbour) == nullptr) continue;
        for (const VXUnit* unit : occupants[static_cast<std::size_t>(neighbour)]) {
            if (unit->IsEnemyOf(side) && unit->IsHexInZone(hex)) return 1;
        }
    }
    return 0;
}

int16_t VXLogicalLandscape::IsThreatened(int16_t hex, int32_t side, VXUnit* unit) {
    if (!unit || unit->IsLeader() || !IsMapHex(hex)) return 0;
    const int16_t secondHex = unit->GetSecondHex();
    // Whether `visit` answers true for a hex of the ring one step around `centre`, as the exact-cost search
    // of one point lists it (with the second hexes a two-hex unit standing first there would cover at each),
    // less the centre and the unit's own hexes. Only whether one hex answers counts, so no list is made.
    const auto anyAround = [&](int16_t centre, const auto& visit) {
        const int16_t index = IndexOf(centre);
        if (index < 0) return false;
        const VXUnit* first = FirstAt(index);
        const VXUnit* twoHexUnit = first && first->IsTwoHex() ? first : nullptr;
        const auto look = [&](int16_t at) {
            return at != -1 && at != centre && at != hex && at != secondHex && visit(at);
        };
        if (twoHexUnit && look(twoHexUnit->RightNeighbour(centre))) return true;
        const int16_t* around = NeighbourIndexes(index);
        for (int16_t direction : kHexsides) {
            if (around[direction] < 0) continue;
            const int16_t next = HexAt(around[direction]);
            if (look(next) || (twoHexUnit && look(twoHexUnit->RightNeighbour(next)))) return true;
        }
        return false;
    };
    const int32_t unitType = CombatTypeOf(unit);
    return anyAround(hex,
                     [&](int16_t nearHex) {
                         for (const VXUnit* enemy : GetUnitsInHex(nearHex)) {
                             if (!enemy->IsEnemyOf(side) || enemy->IsRouting()) continue;
                             if (!enemy->IsLeader()) {
                                 const bool engaged = anyAround(nearHex, [&](int16_t around) {
                                     for (const VXUnit* other : GetUnitsInHex(around)) {
                                         if (other->IsCombatUnit() && other->IsEnemyOf(enemy->GetSide()) &&
                                             other->IsHexInZone(nearHex))
                                             return true;
                                     }
                                     return false;
                                 });
                                 if (engaged) continue;
                             }
                             const int32_t enemyType = CombatTypeOf(enemy);
                             if (enemy->IsLeader()) return true;
                             if (model::IsCavalryType(static_cast<COMBATTYPE>(enemyType)) &&
                                 !model::IsCavalryType(static_cast<COMBATTYPE>(unitType)))
                                 return true;
                             if (enemyType == COMBAT_SKIRMISHER &&
                                 enemy->GetMovementAllowance() > unit->GetMovementAllowance())
                                 return true;
                         }
                         return false;
                     })
               ? 1
               : 0;
}

void VXLogicalLandscape::RegisterHandlers() {
    Subscribe<&VXLogicalLandscape::OnRegionSelected>(msg::RegionSelected);
    Subscribe<&VXLogicalLandscape::OnRegionFlyby>(msg::RegionFlyby);
    Subscribe<&VXLogicalLandscape::OnUnitMovement>(msg::UnitMovement);
    Subscribe<&VXLogicalLandscape::OnUnitRemoved>(msg::UnitRemoved);
    Subscribe<&VXLogicalLandscape::OnUnitRemoved>(msg::UnitRemovedLocal);
    Subscribe<&VXLogicalLandscape::OnUnitInserted>(msg::UnitInserted);
    Subscribe<&VXLogicalLandscape::OnUnitInserted>(msg::UnitInsertedLocal);
    Subscribe<&VXLogicalLandscape::OnLockLocation>(msg::LockLocation);
    Subscribe<&VXLogicalLandscape::OnUnlockLocation>(msg::UnlockLocation);
    Subscribe<&VXLogicalLandscape::AddTower>(msg::TowerRegion);
}

void VXLogicalLandscape::OnRegionSelected(int16_t hex) {
    VXUnit* unit = Mutable(FirstOf(GetUnitsInHex(hex)));
    if (!unit || unit->IsSelected() || !unit->GetGroup()) return;
    Leader* leader = unit->GetGroup()->GetLeader();
    if (deploymentMode) {
        VectorQuery(unit->Slot(), msg::UnitLifted, hex);
        return;
    }
    if (leader && leader->IsActive()) {
        // During a group move the clicks on the group's units are the leader's.
        if (leader->IsGroupMoveInProgress() && unit != leader) return;
    } else {
        if (unit->IsLeader()) return;
        Group* activeGroup = Query(msg::ActiveGroup).value_or(nullptr);
        Leader* active = activeGroup ? activeGroup->GetLeader() : nullptr;
        if (!active || unit->IsEnemyOf(active->GetSide())) return;
        if (active->CommandsNoUnits() == 0 && active->GetOrdersLeft() < 2) {
            Post(msg::AddCommentaryLocal, model::LoadText(model::kNotEnoughOrdersText));
            return;
        }
    }
    VectorQuery(unit->Slot(), msg::UnitSelected, hex);
}

void VXLogicalLandscape::OnRegionFlyby(int16_t hex) {
    const LogicalRegion* region = GetRegionOfHex(hex);
    if (!region || !GlobalApplication) return;
    std::string unitText;
    std::string hexText;
    if (const VXUnit* unit = FirstOf(GetUnitsInHex(hex))) {
        unitText = unit->Name() + " ";
        const auto* fighter = unit->IsCombatUnit() ? dynamic_cast<const Combat*>(unit) : nullptr;
        const auto* leader = unit->IsLeader() ? dynamic_cast<const Leader*>(unit) : nullptr;
        if (fighter) {
            unitText += "(" + std::string(CombatTypeAbbreviation(fighter->GetCombatType())) + ") " +
                        model::LoadText(model::kTroopQualityLabel) + " " +
                        std::to_string(fighter->GetTroopQuality()) + "  " +
                        model::LoadText(model::kHitsLabel) + " " +
                        std::to_string(fighter->GetCohesionHits()) + "  " +
                        model::LoadText(model::kSizeLabel) + " " + std::to_string(fighter->GetSize());
        } else if (leader) {
            unitText += model::LoadText(model::kInitiativeLabel) + " " +
                        std::to_string(leader->GetInitiative()) + "   " +
                        model::LoadText(model::kCommandRangeLabel) + " " +
                        std::to_string(leader->GetCommandRange());
        }
        const auto* shooter = unit->IsMissileCapable() ? dynamic_cast<const MissileCapable*>(unit) : nullptr;
        if (shooter && shooter->GetMissileType() != MISSILE_NONE) {
            hexText = std::string(MissileShortName(shooter->GetMissileType())) + "(" +
                      std::to_string(shooter->GetMissileSupply()) + "/" +
                      std::to_string(shooter->GetFullSupply()) + "); " + model::LoadText(model::kRangeLabel) +
                      " " + std::to_string(shooter->GetMissileRange()) + "  ";
        }
    }
    hexText += model::LoadText(model::kHexLabel) + " " + std::to_string(hex + hexLabelOffset) + "  " +
               model::LoadText(model::kElevationLabel) + " " + std::to_string(region->position.z);
    GlobalApplication->SetStatusText(unitText, 1);
    GlobalApplication->SetStatusText(hexText, 2);
}

void VXLogicalLandscape::OnUnitMovement(const LogicalCommandInfo& info) {
    List<short> path;
    if (!ExtractPayload(info.data.get(), path) || path.IsEmpty()) return;
    short from = -1;
    short to = -1;
    path.PeekFirst(from);
    path.PeekLast(to);
    if (!IsMapHex(to)) return;
    VXUnit* unit = FindOccupant(from, static_cast<int16_t>(info.objectNumber));
    if (!unit) return;
    RemoveUnitFromHex(unit, from);
    AddUnitToHex(unit, to);
    unit->SetHex(to);
    if (unit->IsTwoHex()) {
        // A unit missing from its old second hex is still moved whole: its figure is waiting for the command.
        RemoveUnitFromHex(unit, unit->RightNeighbour(from));
        const int16_t newSecondHex = unit->RightNeighbour(to);
        if (newSecondHex != -1) AddUnitToHex(unit, newSecondHex);
    }
    Post(msg::LogicalCommand, info);
    if (unit->IsCombatUnit()) {
        if (auto* fighter = dynamic_cast<Combat*>(unit)) fighter->RecomputeZones();
    }
}

void VXLogicalLandscape::OnUnitRemoved(const UnitLocationStruct& location) {
    VXUnit* unit = FindOccupant(location.hex, location.unit);
    if (!unit) return;
    if (deploymentMode && !IsPlacedAtOnce(*this, unit)) {
        pendingRemovals.Append(location);
        return;
    }
    RemoveFromHexes(*this, unit, location);
}

void VXLogicalLandscape::OnUnitInserted(const UnitLocationStruct& location) {
    VXUnit* unit = UnitByNumber(*this, location.unit);
    if (!unit) return;
    if (deploymentMode && !IsPlacedAtOnce(*this, unit)) {
        // Only the latest insertion of a unit is kept (locations are equal by unit number).
        pendingInsertions.Remove(location);
        pendingInsertions.Append(location);
        return;
    }
    InsertIntoHexes(*this, unit, location);
}

ContainerBase* VXLogicalLandscape::OnLockLocation(const UnitLocationStruct& location) {
    const int16_t index = IndexOf(location.hex);
    const int16_t secondIndex = location.secondHex == -1 ? -1 : IndexOf(location.secondHex);
    const auto locked = [this](int16_t at) {
        return at < 0 || static_cast<size_t>(at) >= lockOwners.size() || lockOwners[at] != -1;
    };
    if (locked(index) || (location.secondHex != -1 && locked(secondIndex))) return new Container<short>(0);
    lockOwners[index] = location.unit;
    if (secondIndex >= 0) lockOwners[secondIndex] = location.unit;
    return nullptr;
}

void VXLogicalLandscape::OnUnlockLocation(const UnitLocationStruct& location) {
    for (int16_t hex : {location.hex, location.secondHex}) {
        if (hex == -1) continue;
        const int16_t index = IndexOf(hex);
        if (index < 0 || static_cast<size_t>(index) >= lockOwners.size()) continue;
        if (lockOwners[index] == location.unit) lockOwners[index] = -1;
    }
}

void VXLogicalLandscape::SetDeploymentMode(int16_t on) {
    deploymentMode = on;
    std::fill(lockOwners.begin(), lockOwners.end(), static_cast<int16_t>(-1));
}

void VXLogicalLandscape::ApplyDeferredPlacements() {
    // Taken out first, so that a replay cannot add to the lists being replayed, nor replay twice.
    const List<UnitLocationStruct> removals = pendingRemovals;
    const List<UnitLocationStruct> insertions = pendingInsertions;
    pendingRemovals.Clear();
    pendingInsertions.Clear();
    for (const UnitLocationStruct& location : removals) {
        if (VXUnit* unit = FindOccupant(location.hex, location.unit)) RemoveFromHexes(*this, unit, location);
    }
    for (const UnitLocationStruct& location : insertions) {
        if (VXUnit* unit = UnitByNumber(*this, location.unit)) InsertIntoHexes(*this, unit, location);
    }
}

int16_t VXLogicalLandscape::TryLockLocation(const UnitLocationStruct& location) {
    if (DirectQuery(msg::LockLocation, location).value_or(1) != 0) return 1;
    // A refusal also gives up whatever locks the unit held on the two hexes.
    DirectQuery(msg::UnlockLocation, location);
    return 0;
}

void VXLogicalLandscape::UnlockLocation(const UnitLocationStruct& location) {
    DirectQuery(msg::UnlockLocation, location);
}
