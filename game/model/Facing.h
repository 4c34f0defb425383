// Unit facings and the direction tables the facing rules read: a unit faces 2, 3, 4, 6, 7 or 8, and a facing
// step skips 1 and 5. Plain compass rotations are in framework/landscape/Direction.h.
#pragma once

#include <cstdint>

#include "framework/landscape/Direction.h"

namespace model {

// 1 for 2, 3, 4, 6, 7 and 8.
int16_t IsUnitFacing(int32_t value);
// One facing step: clockwise 8 -> 2 and 4 -> 6; counter-clockwise 2 -> 8 and 6 -> 4. A value outside 1..8
// gives 0.
DIRECTION StepFacing(DIRECTION facing, int16_t clockwise);
// `steps` facing steps (negative counts as 0).
DIRECTION TurnFacing(DIRECTION facing, int16_t clockwise, int16_t steps);
// The steps from `from` to `to` turning one way; -1 when either is not a unit facing.
int16_t FacingSteps(DIRECTION from, DIRECTION to, int16_t clockwise);

// Two directions each, in the order the rule that reads them lists them (they differ for facing 2). A value
// that is not a unit facing gives (0, 0) and the answer 0; otherwise 1.
// Zone of control: 2:(2,1) 3:(4,2) 4:(5,4) 6:(6,5) 7:(8,6) 8:(1,8).
int16_t ZoneDirections(DIRECTION facing, DIRECTION out[2]);
// Front hexsides: 2:(1,2) 3:(2,4) 4:(4,5) 6:(5,6) 7:(6,8) 8:(8,1).
int16_t FrontDirections(DIRECTION facing, DIRECTION out[2]);
// Rear hexsides: 2:(5,6) 3:(6,8) 4:(8,1) 6:(1,2) 7:(2,4) 8:(4,5).
int16_t RearDirections(DIRECTION facing, DIRECTION out[2]);
// Movement searches: 2:(2,1) 3:(2,4) 4:(4,5) 6:(5,6) 7:(6,8) 8:(8,1).
int16_t SearchDirections(DIRECTION facing, DIRECTION out[2]);
// The hexside toward the left flank (facing turned two eighths counter-clockwise) and the right flank (two
// eighths clockwise); 0 for a value that is not a unit facing.
DIRECTION LeftFlankDirection(DIRECTION facing);
DIRECTION RightFlankDirection(DIRECTION facing);

}  // namespace model
