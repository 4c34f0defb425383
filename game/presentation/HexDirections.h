// The hex relations of the screen's compass (1 up the screen, then clockwise): the direction of a step
// between two hexes, the neighbour in a direction, and whether two hexes touch. The map's bounds are not
// looked at: a neighbour may lie off the map.
#pragma once

#include <cstdint>

// The screen direction of the step from `from` to `to`: 2, 3, 4, 6, 7 or 8 for neighbours. Hexes that do not
// touch still answer a direction by the same rules.
int32_t HexStepDirection(int16_t from, int16_t to);
// The neighbour of `hex` in a screen direction; -1 for 1 and 5 (no hex side) and values outside 1..8.
int32_t HexInDirection(int16_t hex, int32_t direction);
// 1 when `b` is a neighbour of `a`, else 0 (a hex is not its own neighbour).
int16_t AreHexesAdjacent(int16_t a, int16_t b);
