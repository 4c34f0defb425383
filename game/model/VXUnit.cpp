// VXUnit's construction, placement and two-hex geometry.
#include "game/model/VXUnit.h"

#include "game/model/Group.h"
#include "game/model/VXLogicalLandscape.h"

VXUnit::VXUnit(const VXUnitData& record, const std::string& name)
    : Unit(record, name),
      facing(record.facing),
      movementAllowance(record.movementAllowance),
      movementRemaining(record.movementAllowance),
      side(static_cast<int32_t>(record.side)),
      groupId(record.groupId),
      landscape(record.landscape) {}

VXUnit::~VXUnit() = default;

void VXUnit::SetHex(int16_t newHex) {
    Unit::SetHex(newHex);
    if (twoHex) UpdateSecondHex();
}

void VXUnit::SetFacing(DIRECTION newFacing) {
    facing = newFacing;
}

int16_t VXUnit::IsTwoHex() const {
    return twoHex;
}

int16_t VXUnit::IsRouting() const {
    return 0;
}

int16_t VXUnit::GetSecondHex() const {
    return twoHex ? secondHex : -1;
}

int16_t VXUnit::IsOnMap() const {
    return !removedFromPlay && hex != -1;
}

int16_t VXUnit::IsEnemyOf(int32_t otherSide) const {
    return otherSide != side;
}

void VXUnit::SetGroup(Group* newGroup) {
    group = newGroup;
    if (!newGroup) groupId = -1;
}

void VXUnit::UpdateSecondHex() {
    if (!twoHex) return;
    if (hex == -1) {
        secondHex = -1;
        return;
    }
    if (facing == DIRECTION_NORTH || facing == DIRECTION_SOUTH) return;
    secondHex = RightNeighbour(hex, facing);
}

int16_t VXUnit::RightNeighbour(int16_t fromHex, DIRECTION facingUsed) const {
    return SideNeighbour(fromHex, facingUsed, 2);
}

int16_t VXUnit::LeftNeighbour(int16_t fromHex, DIRECTION facingUsed) const {
    return SideNeighbour(fromHex, facingUsed, -2);
}

int16_t VXUnit::SideNeighbour(int16_t fromHex, DIRECTION facingUsed, int steps) const {
    if (!landscape || !landscape->IsInsideMap(fromHex)) return -1;
    const DIRECTION looking = facingUsed == DIRECTION_NONE ? facing : facingUsed;
    switch (looking) {
        case DIRECTION_NORTH_EAST:
        case DIRECTION_EAST:
        case DIRECTION_SOUTH_EAST:
        case DIRECTION_SOUTH_WEST:
        case DIRECTION_WEST:
        case DIRECTION_NORTH_WEST:
            break;
        default:
            return -1;
    }
    const DIRECTION toward =
        steps > 0 ? RotateClockwise(looking, steps) : RotateCounterClockwise(looking, -steps);
    // Odd columns sit half a hex lower than even ones.
    const int odd = (fromHex / 100) % 2;
    int neighbour = -1;
    switch (toward) {
        case DIRECTION_NORTH:
            neighbour = fromHex - 1;
            break;
        case DIRECTION_SOUTH:
            neighbour = fromHex + 1;
            break;
        case DIRECTION_NORTH_EAST:
            neighbour = fromHex + 100 - (1 - odd);
            break;
        case DIRECTION_SOUTH_EAST:
            neighbour = fromHex + 100 + odd;
            break;
        case DIRECTION_SOUTH_WEST:
            neighbour = fromHex - 100 + odd;
            break;
        case DIRECTION_NORTH_WEST:
            neighbour = fromHex - 100 - (1 - odd);
            break;
        default:
            return -1;
    }
    const auto result = static_cast<int16_t>(neighbour);
    return landscape->IsInsideMap(result) ? result : -1;
}
