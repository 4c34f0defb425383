// Who holds a hex: the unit the rules act on when they find one there, and the ground no unit may hold.
#pragma once

#include <cstdint>

#include "game/model/VXLogicalLandscape.h"

namespace model {

// The terrain code, and the hexside query code, of ground no unit may stand on or cross.
inline constexpr int16_t kImpassable = 20;

// The first occupant of `hex`, or null. Units are never const objects: the occupant lists hold const
// pointers only so that queries cannot change them, and the rules that find a unit there act on it.
inline VXUnit* FirstOccupant(const VXLogicalLandscape& map, int16_t hex) {
    return const_cast<VXUnit*>(map.FirstUnitInHex(hex));
}

}  // namespace model
