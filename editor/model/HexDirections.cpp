// Direction turning and hex-number arithmetic.
#include "editor/model/HexDirections.h"

#include <initializer_list>

#include "platform/mfc/afx.h"

namespace {

// Directions are shifted to 0 to 7 for the wrap and back again. The added 8 keeps the remainder
// from going negative: 1 turned by -1 gives (0 - 1 + 8) % 8 + 1 = 8.
int Turn(int direction, int steps, int by, const char* complaint) {
    for (int step = 0; step < steps; ++step) {
        if (direction < 1 || direction > 8)
            AfxMessageBox(complaint, MB_OK);
        else
            direction = (direction - 1 + by + 8) % 8 + 1;
    }
    return direction;
}

}  // namespace

int Clockwise(int direction, int steps) {
    return Turn(direction, steps, 1, "Invalid direction in Clockwise");
}

int CounterClockwise(int direction, int steps) {
    return Turn(direction, steps, -1, "Invalid direction in CounterClockwise");
}

int HexColumn(int hex) {
    return hex / 100;
}

int HexRow(int hex) {
    return hex % 100;
}

// Rows must stay within 0 to 99 to be split off again: column 12, row 100 gives 1300, which reads
// as column 13, row 0.
int HexNumber(int column, int row) {
    return column * 100 + row;
}

int HexNeighbour(int hex, int direction) {
    const int c = HexColumn(hex), r = HexRow(hex);
    // The half-hex shift makes the diagonal rows depend on the column's parity. Direction 2 leads
    // from 1205 to 1304, but from 1305 to 1405.
    const bool even = c % 2 == 0;
    switch (direction) {
        case 1:
            return HexNumber(c, r - 1);
        case 2:
            return even ? HexNumber(c + 1, r - 1) : HexNumber(c + 1, r);
        case 4:
            return even ? HexNumber(c + 1, r) : HexNumber(c + 1, r + 1);
        case 5:
            return HexNumber(c, r + 1);
        case 6:
            return even ? HexNumber(c - 1, r) : HexNumber(c - 1, r + 1);
        case 8:
            return even ? HexNumber(c - 1, r - 1) : HexNumber(c - 1, r);
        default:
            return -1;
    }
}

// Each side is tried in turn: from 1205 to 1304, side 1 gives 1204 and side 2 matches.
int HexDirection(int from, int to) {
    // 3 and 7 are no hex sides: their -1 must not pass for a neighbour.
    for (int direction : {1, 2, 4, 5, 6, 8})
        if (HexNeighbour(from, direction) == to) return direction;
    return 0;
}
