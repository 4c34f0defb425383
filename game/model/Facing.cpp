// The facing steps and direction tables of unit facings.
#include "game/model/Facing.h"

namespace model {
namespace {

// Rows indexed by facing 0..8; rows 0, 1 and 5 are (0, 0).
constexpr DIRECTION kZone[9][2] = {{},
                                   {},
                                   {DIRECTION(2), DIRECTION(1)},
                                   {DIRECTION(4), DIRECTION(2)},
                                   {DIRECTION(5), DIRECTION(4)},
                                   {},
                                   {DIRECTION(6), DIRECTION(5)},
                                   {DIRECTION(8), DIRECTION(6)},
                                   {DIRECTION(1), DIRECTION(8)}};
// Each row holds the same two hexsides as kZone in the opposite order, so the tables can't stand
// in for one another where a caller depends on order.
constexpr DIRECTION kFront[9][2] = {{},
                                    {},
                                    {DIRECTION(1), DIRECTION(2)},
                                    {DIRECTION(2), DIRECTION(4)},
                                    {DIRECTION(4), DIRECTION(5)},
                                    {},
                                    {DIRECTION(5), DIRECTION(6)},
                                    {DIRECTION(6), DIRECTION(8)},
                                    {DIRECTION(8), DIRECTION(1)}};
// Each row equals the kFront row of the opposite facing: facing 2 has (5, 6) here, which is the
// front of facing 6. A change to one table needs the matching change in the other.
constexpr DIRECTION kRear[9][2] = {{},
                                   {},
                                   {DIRECTION(5), DIRECTION(6)},
                                   {DIRECTION(6), DIRECTION(8)},
                                   {DIRECTION(8), DIRECTION(1)},
                                   {},
                                   {DIRECTION(1), DIRECTION(2)},
                                   {DIRECTION(2), DIRECTION(4)},
                                   {DIRECTION(4), DIRECTION(5)}};
// Matches kFront except for facing 2, which takes kZone's order (2, 1).
constexpr DIRECTION kSearch[9][2] = {{},
                                     {},
                                     {DIRECTION(2), DIRECTION(1)},
                                     {DIRECTION(2), DIRECTION(4)},
                                     {DIRECTION(4), DIRECTION(5)},
                                     {},
                                     {DIRECTION(5), DIRECTION(6)},
                                     {DIRECTION(6), DIRECTION(8)},
                                     {DIRECTION(8), DIRECTION(1)}};

int16_t FromTable(const DIRECTION (&table)[9][2], DIRECTION facing, DIRECTION out[2]) {
    if (!IsUnitFacing(facing)) {
        // Both entries are filled even on refusal, because callers such as Combat::ZoneHexesAt
        // ignore the answer and read the directions; NeighbourAcross then turns DIRECTION_NONE
        // into -1.
        out[0] = out[1] = DIRECTION_NONE;
        return 0;
    }
    out[0] = table[facing][0];
    out[1] = table[facing][1];
    return 1;
}

}  // namespace

int16_t IsUnitFacing(int32_t value) {
    switch (value) {
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
            return 1;
        default:
            return 0;
    }
}

DIRECTION StepFacing(DIRECTION facing, int16_t clockwise) {
    if (facing < 1 || facing > 8) return DIRECTION_NONE;
    DIRECTION next = clockwise ? RotateClockwise(facing, 1) : RotateCounterClockwise(facing, 1);
    // One extra turn is enough, since north and south are never adjacent among the eight
    // directions: clockwise from 8 passes 1 and lands on 2.
    if (next == DIRECTION_NORTH || next == DIRECTION_SOUTH)
        next = clockwise ? RotateClockwise(next, 1) : RotateCounterClockwise(next, 1);
    return next;
}

DIRECTION TurnFacing(DIRECTION facing, int16_t clockwise, int16_t steps) {
    // DIRECTION_NONE stays DIRECTION_NONE however many steps follow. With zero steps the facing
    // comes back unchecked, even 1 or 5.
    for (int16_t i = 0; i < steps; ++i) facing = StepFacing(facing, clockwise);
    return facing;
}

int16_t FacingSteps(DIRECTION from, DIRECTION to, int16_t clockwise) {
    // The loop below relies on this check: stepping never arrives at 1 or 5, and a start of 0
    // would stay 0, so it would not end.
    if (!IsUnitFacing(from) || !IsUnitFacing(to)) return -1;
    int16_t steps = 0;
    // From 8 to 3 clockwise goes 8, 2, 3 and gives 2; counter-clockwise goes 8, 7, 6, 4, 3 and
    // gives 4. Equal facings give 0.
    while (from != to) {
        from = StepFacing(from, clockwise);
        ++steps;
    }
    return steps;
}

int16_t ZoneDirections(DIRECTION facing, DIRECTION out[2]) {
    return FromTable(kZone, facing, out);
}

int16_t FrontDirections(DIRECTION facing, DIRECTION out[2]) {
    return FromTable(kFront, facing, out);
}

int16_t RearDirections(DIRECTION facing, DIRECTION out[2]) {
    return FromTable(kRear, facing, out);
}

int16_t SearchDirections(DIRECTION facing, DIRECTION out[2]) {
    return FromTable(kSearch, facing, out);
}

DIRECTION LeftFlankDirection(DIRECTION facing) {
    // Plain eighths are turned here, not facing steps, so north and south count: facing 2 gives 8,
    // where two StepFacing calls would give 7. The result is always a hexside, because only 1 or 5
    // could turn into 3 or 7.
    return IsUnitFacing(facing) ? RotateCounterClockwise(facing, 2) : DIRECTION_NONE;
}

DIRECTION RightFlankDirection(DIRECTION facing) {
    return IsUnitFacing(facing) ? RotateClockwise(facing, 2) : DIRECTION_NONE;
}

}  // namespace model
