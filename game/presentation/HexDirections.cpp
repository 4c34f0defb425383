// The screen's hex relations: the logical hex sides turned clockwise by two steps.
#include "game/presentation/HexDirections.h"

#include "framework/landscape/Direction.h"

namespace {

// Logical directions become screen ones by two clockwise steps.
constexpr int kScreenTurn = 2;

}  // namespace

// A hex number is column * 100 + row, so the step splits into a column and a row difference. From
// 203 to 302 that is +1 and -1: north-east on the logical compass, which two clockwise steps make
// 4. Across two or more columns the direction stays north and answers 3.
int32_t HexStepDirection(int16_t from, int16_t to) {
    const int columnFrom = from / 100;
    const int dc = to / 100 - columnFrom;
    const int dr = to % 100 - from % 100;
    // The upper neighbour in the next column has the same row when seen from an odd column, and
    // one row less from an even one.
    const bool odd = columnFrom % 2 != 0;
    DIRECTION logical = DIRECTION_NORTH;
    if (dc == 0) {
        logical = dr == -1 ? DIRECTION_NORTH : DIRECTION_SOUTH;
    } else if (dc == -1) {
        logical = dr == (odd ? 0 : -1) ? DIRECTION_NORTH_WEST : DIRECTION_SOUTH_WEST;
    } else if (dc == 1) {
        logical = dr == (odd ? 0 : -1) ? DIRECTION_NORTH_EAST : DIRECTION_SOUTH_EAST;
    }
    return RotateClockwise(logical, kScreenTurn);
}

int32_t HexInDirection(int16_t hex, int32_t direction) {
    const bool odd = (hex / 100) % 2 != 0;
    // Undoing the screen turn brings 1 and 5 to west and east, which fall to the default.
    switch (RotateCounterClockwise(static_cast<DIRECTION>(direction), kScreenTurn)) {
        case DIRECTION_NORTH:
            return hex - 1;
        case DIRECTION_NORTH_EAST:
            return hex + (odd ? 100 : 99);
        case DIRECTION_SOUTH_EAST:
            return hex + (odd ? 101 : 100);
        case DIRECTION_SOUTH:
            return hex + 1;
        case DIRECTION_SOUTH_WEST:
            return hex - (odd ? 99 : 100);
        case DIRECTION_NORTH_WEST:
            return hex - (odd ? 100 : 101);
        default:
            return -1;
    }
}

int16_t AreHexesAdjacent(int16_t a, int16_t b) {
    for (int32_t direction : {2, 3, 4, 6, 7, 8})
        if (HexInDirection(a, direction) == b) return 1;
    return 0;
}
