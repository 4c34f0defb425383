// The compass value DIRECTION used for hexsides, neighbours and facings, its two rotations and its stream
// form. The hex grid that gives the directions their meaning is the game's hex map.
#pragma once

#include <cstdint>

#include "framework/bus/Fields.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"

// Clockwise from north. On the hex grid 1, 2, 4, 5, 6, 8 name hexsides; 3 and 7 name the east and west
// corners. 32 bits in memory, 16 bits on a stream; values outside 0..8 are legal (they rotate to 0).
enum DIRECTION : int32_t {
    DIRECTION_NONE = 0,
    DIRECTION_NORTH = 1,
    DIRECTION_NORTH_EAST = 2,
    DIRECTION_EAST = 3,
    DIRECTION_SOUTH_EAST = 4,
    DIRECTION_SOUTH = 5,
    DIRECTION_SOUTH_WEST = 6,
    DIRECTION_WEST = 7,
    DIRECTION_NORTH_WEST = 8,
};
VX_TYPE_NAME(DIRECTION);

namespace landscape {
// The sides of a hex on the logical map, clockwise from north.
inline constexpr int16_t kHexsides[6] = {DIRECTION_NORTH, DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST,
                                         DIRECTION_SOUTH, DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST};
}  // namespace landscape

// The direction after `steps` rotations of one eighth each; `steps` counts as an unsigned 8-bit number
// (256 rotates by nothing). Every step is taken: 3 and 7 (and 1 and 5) are not skipped. 0 steps answer the
// input unchanged; otherwise a value outside 1..8 becomes 0 and stays 0.
DIRECTION RotateClockwise(DIRECTION direction, int steps);
DIRECTION RotateCounterClockwise(DIRECTION direction, int steps);

// One 16-bit value (the low 16 bits); reading widens it with its sign, so 65535 reads back as -1.
SuperString& WriteDirection(SuperString& stream, DIRECTION direction);
SuperString& ReadDirection(SuperString& stream, DIRECTION& direction);

template <>
struct StreamForm<DIRECTION> : bus::Int16Form {};
