// Drawing the sheets pixel by pixel. The map is shown a quarter turn clockwise: direction 1 points right.
#include "tools/vxeditdata/Sheets.h"

#include <cmath>
#include <cstdlib>

namespace vxeditdata {

namespace {

constexpr int kWidth = 43;
constexpr int kHeight = 77;
constexpr int kTip = 21;  // the height of the top and bottom tips

// The hex's half width at row y, measured from its middle column.
int HalfWidth(int y) {
    // Row 0 gives 0, a single pixel at column 21; rows 21 to 55 give 21, the full 43 columns. Rows
    // above or below the tile give a negative width, so Inside is false there without a bounds
    // test.
    if (y < kTip) return y;
    if (y > kHeight - 1 - kTip) return kHeight - 1 - y;
    return kTip;
}

bool Inside(int x, int y) {
    return std::abs(x - kTip) <= HalfWidth(y);
}

bool OnOutline(int x, int y) {
    return Inside(x, y) && (!Inside(x - 1, y) || !Inside(x + 1, y) || y == 0 || y == kHeight - 1 ||
                            !Inside(x, y - 1) || !Inside(x, y + 1));
}

// The corners of each side, by side index (directions 1, 2, 4, 5, 6, 8).
constexpr int kSides[6][4] = {{42, 21, 42, 55}, {42, 55, 21, 76}, {21, 76, 0, 55},
                              {0, 55, 0, 21},   {0, 21, 21, 0},   {21, 0, 42, 21}};

double DistanceToSegment(double x, double y, const int* s) {
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    // t is the point's projection along the segment, held to 0..1 so that points past an end
    // measure to that end. The two ends must differ, or this divides by zero.
    double t = ((x - s[0]) * dx + (y - s[1]) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - (s[0] + t * dx), y - (s[1] + t * dy));
}

CColor555 Ground(int altitude) {
    if (altitude == 0) return CColor555(40, 90, 200);
    // Higher ground is lighter: altitude 1 gives light 74 and altitude 10 gives 200, whose green
    // of 240 still fits a byte. From altitude 12 on the green would wrap round.
    const int light = 60 + 14 * altitude;
    return CColor555(static_cast<uint8_t>(light / 2), static_cast<uint8_t>(light + 40),
                     static_cast<uint8_t>(light / 3));
}

void DrawTerrain(CDIB& sheet, int column, int row) {
    const int altitude = column == 10 ? 0 : column + 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!Inside(x, y)) continue;
            CColor555 colour = Ground(altitude);
            // The speckle depends only on the pixel's place in the tile, so it comes out the same
            // on each run. About 5 pixels in 11 are woods here and 3 in 13 rock below; the outline
            // comes last so that it covers both.
            if (row == 1 && (x * 7 + y * 3) % 11 < 5) colour = CColor555(10, 60, 10);
            if (row == 2 && (x * 5 + y * 9) % 13 < 3) colour = CColor555(130, 120, 110);
            if (OnOutline(x, y)) colour = CColor555(30, 50, 30);
            sheet.SetPixel(kWidth * column + x, kHeight * row + y, colour);
        }
}

void DrawRiver(CDIB& sheet, int side) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Inside(x, y) && DistanceToSegment(x, y, kSides[side]) < 3.0)
                sheet.SetPixel(kWidth * side + x, kHeight * 3 + y, CColor555(60, 120, 255));
}

// The middle of a side, by direction.
void MiddleOf(int direction, double& x, double& y) {
    // Turns a direction into a row of kSides. Directions 0, 3 and 7 have no side and must not be
    // passed, since -1 would index before the table. Direction 1 gives side 0, whose middle is
    // (42, 38).
    const int sides[9] = {-1, 0, 1, -1, 2, 3, 4, -1, 5};
    const int* s = kSides[sides[direction]];
    x = (s[0] + s[2]) / 2.0;
    y = (s[1] + s[3]) / 2.0;
}

void DrawRoad(CDIB& sheet, int row, int column, int entry, int exit) {
    double ex = 0, ey = 0, xx = 0, xy = 0;
    MiddleOf(entry, ex, ey);
    MiddleOf(exit, xx, xy);
    // Both arms start at the hex's centre, (21, 38). The casts drop the halves: the middle of
    // direction 2's side, (31.5, 65.5), becomes (31, 65).
    const int toEntry[4] = {kTip, 38, static_cast<int>(ex), static_cast<int>(ey)};
    const int toExit[4] = {kTip, 38, static_cast<int>(xx), static_cast<int>(xy)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Inside(x, y) &&
                (DistanceToSegment(x, y, toEntry) < 2.5 || DistanceToSegment(x, y, toExit) < 2.5))
                sheet.SetPixel(kWidth * column + x, kHeight * row + y, CColor555(150, 110, 60));
}

}  // namespace

CDIB DrawHexSheet() {
    CDIB sheet({11 * kWidth, 4 * kHeight}, false);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 11; ++column) DrawTerrain(sheet, column, row);
    for (int side = 0; side < 6; ++side) DrawRiver(sheet, side);
    return sheet;
}

CDIB DrawRoadSheet() {
    CDIB sheet({5 * kWidth, 5 * kHeight}, false);
    const int entries[5] = {6, 8, 1, 2, 4};
    const int exits[5] = {8, 1, 2, 4, 5};
    // Where entry and exit are the same direction, as 8 and 8 in row 1, column 0, the two arms
    // coincide and the road ends at the centre.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) DrawRoad(sheet, row, column, entries[row], exits[column]);
    return sheet;
}

}  // namespace vxeditdata
