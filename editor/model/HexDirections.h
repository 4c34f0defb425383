// Turning directions and the arithmetic of hex numbers (column x 100 + row) that the editor's map, units and
// view share. Nothing here looks at a map: a neighbour may lie off it.
#pragma once

// `direction` turned clockwise (1, 2, ... 8, 1) or counter-clockwise `steps` eighths of a turn; no steps or
// fewer leave it unchanged. A direction outside 1 to 8 stays as it is and each step shows "Invalid direction
// in Clockwise" (or CounterClockwise) in the application's message box.
int Clockwise(int direction, int steps);
int CounterClockwise(int direction, int steps);

// hex / 100, hex % 100 (as C divides), column x 100 + row.
int HexColumn(int hex);
int HexRow(int hex);
int HexNumber(int column, int row);

// The neighbour in a hex-side direction (1, 2, 4, 5, 6, 8); -1 for any other direction. Odd columns sit half
// a hex towards higher rows.
int HexNeighbour(int hex, int direction);
// The hex-side direction from `from` to its neighbour `to`, or 0 when `to` is no neighbour.
int HexDirection(int from, int to);
