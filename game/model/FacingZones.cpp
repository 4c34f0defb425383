// Facing zones of fighting units: the zone of control, the front, flank and rear hex lists, the reach tests
// built on them and the rotate commands of two-hex units. The movement rules that price the steps live in
// the unit's movement code.
#include "framework/bus/MessageRegistry.h"
#include "framework/landscape/Direction.h"
#include "game/model/Combat.h"
#include "game/model/ElephantZones.h"
#include "game/model/Facing.h"
#include "game/model/MenuCommands.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"

namespace {

// The neighbour of `hex` across the hexside `direction`; -1 when there is none, also for a direction that
// names no hexside (the map's table answers the hex itself for 0).
int16_t NeighbourAcross(const VXLogicalLandscape* map, int16_t hex, DIRECTION direction) {
    switch (direction) {
        case DIRECTION_NORTH:
        case DIRECTION_NORTH_EAST:
        case DIRECTION_SOUTH_EAST:
        case DIRECTION_SOUTH:
        case DIRECTION_SOUTH_WEST:
        case DIRECTION_NORTH_WEST:
            return map->GetNeighbourHex(hex, static_cast<int16_t>(direction));
        default:
            return -1;
    }
}

// Empties `list`, then fills it with the hexes one step from `unit`'s hex along the two directions (and,
// for a two-hex unit, the second-hex positions beside them), without the unit's own hexes.
void FillAhead(VXUnit* unit, List<short>& list, const DIRECTION directions[2]) {
    list.Clear();
    List<DIRECTION> steps;
    for (int i = 0; i < 2; ++i) {
        if (directions[i] != DIRECTION_NONE) steps.Append(directions[i]);
    }
    unit->GetLandscape()->FloodFillAs(unit, list, steps, unit->GetHex(), 1, 1, UnitStepCost);
    list.RemoveAll(unit->GetHex());
    if (unit->IsTwoHex()) list.RemoveAll(unit->GetSecondHex());
}

// One step of the flank search's side directions: hexsides only, so a corner (3 or 7) is passed over.
DIRECTION FlankTurn(DIRECTION direction, bool clockwise) {
    DIRECTION turned = clockwise ? RotateClockwise(direction, 1) : RotateCounterClockwise(direction, 1);
    if (turned == DIRECTION_EAST || turned == DIRECTION_WEST) {
        turned = clockwise ? RotateClockwise(turned, 1) : RotateCounterClockwise(turned, 1);
    }
    return turned;
}

// Whether `target` lies within `reach` hexes out from `from`'s neighbour across `flank`, reached through
// empty hexes only.
int16_t FlankSearch(VXLogicalLandscape* map, int16_t from, DIRECTION flank, int16_t target, int16_t reach) {
    const int16_t start = NeighbourAcross(map, from, flank);
    if (start == -1) return 0;
    if (start == target) return 1;
    List<DIRECTION> directions;
    directions.Append(flank);
    directions.Append(FlankTurn(flank, true));
    directions.Append(FlankTurn(flank, false));
    List<short> found;
    map->FloodFillAs(nullptr, found, directions, start, static_cast<int16_t>(reach - 1), 1,
                     OccupiedHexStepCost);
    return found.Contains(target);
}

}  // namespace

int16_t Combat::ZoneHexesAt(int16_t at, int16_t out[4]) {
    if (IsRouting() || !landscape) return 0;
    DIRECTION directions[2];
    model::ZoneDirections(facing, directions);
    const int16_t second = twoHex ? RightNeighbour(at) : -1;
    int16_t count = 0;
    const auto listed = [&](int16_t zoneHex) {
        for (int16_t i = 0; i < count; ++i) {
            if (out[i] == zoneHex) return true;
        }
        return false;
    };
    for (const DIRECTION direction : directions) {
        const int16_t ahead = NeighbourAcross(landscape, at, direction);
        if (ahead != -1 && !listed(ahead) && GetStepCost(at, ahead) != -1) out[count++] = ahead;
        if (second == -1) continue;
        const int16_t besideAhead = NeighbourAcross(landscape, second, direction);
        if (besideAhead != -1 && !listed(besideAhead)) out[count++] = besideAhead;
    }
    return count;
}

List<short> Combat::GetZoneHexesAt(int16_t at) {
    int16_t found[4];
    const int16_t count = ZoneHexesAt(at, found);
    List<short> zone;
    for (int16_t i = 0; i < count; ++i) zone.Append(found[i]);
    return zone;
}

void Combat::ComputeZones() {
    if (CombatType != COMBAT_ELEPHANT) {
        ZoneHexes = GetZoneHexesAt(hex);
        if (landscape) landscape->NoteBoardChange();
        return;
    }
    // The hexes it covered and those it covers now, even when they are the same: it may just have been put
    // on the field.
    List<short> covered = ZoneHexes;
    ZoneHexes = GetZoneHexesAt(hex);
    if (landscape) landscape->NoteBoardChange();
    for (short zoneHex : ZoneHexes) covered.Append(zoneHex);
    model::RefreshCavalryZonesBeside(landscape, covered);
}

void model::RefreshCavalryZonesBeside(const VXLogicalLandscape* map, const List<short>& hexes) {
    if (!map) return;
    // Each unit is refreshed once, however many of the hexes it stands beside.
    List<Combat*> cavalry;
    for (short zoneHex : hexes) {
        for (int16_t direction : landscape::kHexsides) {
            for (const VXUnit* occupant : map->GetUnitsInHex(map->GetNeighbourHex(zoneHex, direction))) {
                if (!occupant || !occupant->IsCombatUnit() || occupant->IsRemovedFromPlay()) continue;
                // The occupant lists hold const pointers so that queries cannot change units; the units
                // themselves are never const.
                auto* unit = static_cast<Combat*>(const_cast<VXUnit*>(occupant));
                if (model::IsCavalryType(unit->GetCombatType()) && !cavalry.Contains(unit))
                    cavalry.Append(unit);
            }
        }
    }
    for (Combat* unit : cavalry) unit->ComputeZones();
}

void Combat::ComputeFrontHexes() {
    if (!landscape) return;
    DIRECTION directions[2];
    model::FrontDirections(facing, directions);
    FillAhead(this, FrontHexes, directions);
}

void Combat::ComputeRearHexes() {
    if (!landscape) return;
    DIRECTION directions[2];
    model::RearDirections(facing, directions);
    FillAhead(this, RearHexes, directions);
}

void Combat::ComputeFlankHexes() {
    FlankHexes.Clear();
    if (!landscape) return;
    const int16_t left = NeighbourAcross(landscape, hex, model::LeftFlankDirection(facing));
    if (left != -1) FlankHexes.Append(left);
    const int16_t rightOf = twoHex ? GetSecondHex() : hex;
    const int16_t right = NeighbourAcross(landscape, rightOf, model::RightFlankDirection(facing));
    if (right != -1) FlankHexes.Append(right);
}

const List<short>& Combat::GetFrontHexes() const {
    return FrontHexes;
}

const List<short>& Combat::GetFlankHexes() const {
    return FlankHexes;
}

const List<short>& Combat::GetRearHexes() const {
    return RearHexes;
}

List<short> Combat::GetHexesInDirection(int16_t depth, DIRECTION direction) {
    if (depth == 0 || direction == DIRECTION_NONE) return List<short>();
    return GetHexFan(hex, depth, direction);
}

const List<short>& Combat::GetZoneHexes() const {
    return ZoneHexes;
}

void Combat::RecomputeZones() {
    ComputeFrontHexes();
    ComputeZones();
    ComputeRearHexes();
    ComputeFlankHexes();
}

void Combat::UpdateRotateCommands() {
    if (!twoHex || !landscape) return;
    const int16_t second = GetSecondHex();
    int16_t ahead = -1;
    for (const short front : FrontHexes) {
        ahead = front;
        if (landscape->GetDirectionToNeighbour(hex, front) != 0 &&
            landscape->GetDirectionToNeighbour(second, front) != 0) {
            break;
        }
    }
    if (ahead != -1 && !landscape->IsHexOccupied(ahead)) return;
    model::SwitchCommand(*this, model::kRotateClockwiseCommand, model::MenuSwitch::kDisable);
    model::SwitchCommand(*this, model::kRotateCounterClockwiseCommand, model::MenuSwitch::kDisable);
}

int16_t IsInFrontReach(const Combat* unit, int16_t hex, int16_t reach) {
    return unit && reach == 1 && unit->GetFrontHexes().Contains(hex);
}

int16_t IsInRearReach(const Combat* unit, int16_t hex, int16_t reach) {
    return unit && reach == 1 && unit->GetRearHexes().Contains(hex);
}

int16_t IsInFlankReach(Combat* unit, int16_t hex, int16_t reach, int16_t side) {
    if (!unit) return 0;
    if (reach == 1 && side == 0) return unit->GetFlankHexes().Contains(hex);
    VXLogicalLandscape* map = unit->GetLandscape();
    if (!map) return 0;
    const DIRECTION facing = unit->GetFacing();
    if (side == 0 || side == 2) {
        const int16_t rightOf = unit->IsTwoHex() ? unit->GetSecondHex() : unit->GetHex();
        if (FlankSearch(map, rightOf, model::RightFlankDirection(facing), hex, reach)) return 1;
    }
    if (side == 0 || side == 1) {
        if (FlankSearch(map, unit->GetHex(), model::LeftFlankDirection(facing), hex, reach)) return 1;
    }
    return 0;
}

int16_t OccupiedHexStepCost(int16_t from, int16_t, VXLogicalLandscape* map, VXUnit*) {
    if (!map || map->IsHexOccupied(from)) return -1;
    return 1;
}
