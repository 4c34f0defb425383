// Drawing the view's sprites pixel by pixel: each shape is a test of a point, so that the same symbol
// draws at any size.
#include "tools/vxeditdata/ViewSheets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vxeditdata {

namespace {

// These counts fix the sheets' layout: a nation is a column of the nation sheet, a type is a row
// of the unit sheet. kNations is also the length of the colour table.
constexpr int kNations = 12;
constexpr int kPlateWidth = 33;
constexpr int kPlateHeight = 66;
constexpr int kTypes = 18;
constexpr int kColumns = 7;

const CColor555 kInk(24, 24, 24);
const CColor555 kWhite(255, 255, 255);

// Each nation's colour.
const CColor555 kNationColours[kNations] = {
    CColor555(40, 90, 220),  CColor555(200, 40, 40),  CColor555(230, 180, 30), CColor555(40, 160, 80),
    CColor555(150, 70, 200), CColor555(230, 120, 30), CColor555(160, 20, 60),  CColor555(40, 190, 200),
    CColor555(120, 90, 50),  CColor555(210, 90, 170), CColor555(90, 120, 60),  CColor555(100, 110, 130)};

double DistanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    // Holding t to the segment gives strokes round ends. The two end points must differ, or the
    // line above divides by zero.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

bool Stroke(double x, double y, double ax, double ay, double bx, double by, double halfWidth) {
    return DistanceToSegment(x, y, ax, ay, bx, by) <= halfWidth;
}

bool Ring(double x, double y, double cx, double cy, double radius, double halfWidth) {
    // The band reaches halfWidth to both sides of the circle: radius 8 with 1.0 inks distances
    // from 7 to 9.
    return std::abs(std::hypot(x - cx, y - cy) - radius) <= halfWidth;
}

bool Disk(double x, double y, double cx, double cy, double radius) {
    return std::hypot(x - cx, y - cy) <= radius;
}

// The symbol box, in the 33 x 66 cell.
constexpr double kLeft = 5, kTop = 20, kRight = 28, kBottom = 44;

// The strokes of each unit type inside its box.
bool Ink(int type, double x, double y) {
    // The three shapes that several types share are worked out first, and the cases below combine
    // them with marks of their own.
    const bool cross =
        Stroke(x, y, kLeft, kTop, kRight, kBottom, 1.2) || Stroke(x, y, kRight, kTop, kLeft, kBottom, 1.2);
    const bool slash = Stroke(x, y, kLeft, kBottom, kRight, kTop, 1.6);
    const bool frame = x < kLeft + 3.5 || x > kRight - 3.5 || y < kTop + 3.5 || y > kBottom - 3.5;
    // The type is both the row of the unit sheet and the number that TypeOfArtwork returns, so a
    // new or moved case needs its match in the kWords table and in kTypes.
    switch (type) {
        case 0:  // a leader's star and staff
            return Stroke(x, y, 16.5, 24, 16.5, 41, 1.2) || Stroke(x, y, 10, 28, 23, 36, 1.2) ||
                   Stroke(x, y, 23, 28, 10, 36, 1.2) || Disk(x, y, 16.5, 32, 3);
        case 1:  // a thrower on its wheel
            return Disk(x, y, 16.5, 35, 4) || Stroke(x, y, 8, 40, 25, 25, 1.2);
        case 2:
            return slash || Stroke(x, y, kLeft, kBottom - 5, kRight - 5, kTop, 1.2);
        case 3:
            return Stroke(x, y, kLeft, kBottom, kRight, kTop, 0.8);
        case 4:  // a wheel with its spokes
            return Ring(x, y, 16.5, 32, 8, 1.0) || Stroke(x, y, 8.5, 32, 24.5, 32, 0.7) ||
                   Stroke(x, y, 16.5, 24, 16.5, 40, 0.7);
        case 5:  // a body and a trunk
            return Disk(x, y, 14, 30, 6) || Stroke(x, y, 20, 30, 24, 41, 1.4);
        case 6:
            return Stroke(x, y, kLeft, kTop, kRight, kBottom, 2.0) ||
                   Stroke(x, y, kRight, kTop, kLeft, kBottom, 2.0);
        case 7:
            return Stroke(x, y, kLeft, kTop, kRight, kBottom, 0.7) ||
                   Stroke(x, y, kRight, kTop, kLeft, kBottom, 0.7);
        case 8:
            return cross || Stroke(x, y, kLeft, 32, kRight, 32, 1.0);
        case 9:  // the lance beside the horse's stroke
            return Stroke(x, y, kLeft, kBottom, kRight, kTop, 0.8) ||
                   Stroke(x, y, 10, kTop, 10, kBottom, 1.0);
        case 10:  // loose order
            return Disk(x, y, 10, 27, 2.2) || Disk(x, y, 23, 27, 2.2) || Disk(x, y, 16.5, 38, 2.2);
        case 11:
            return Disk(x, y, 16.5, 35, 3) || Stroke(x, y, 9, 27, 25, 27, 1.0);
        case 12:  // pikes
            return Stroke(x, y, 10, kTop, 10, kBottom, 1.0) || Stroke(x, y, 16.5, kTop, 16.5, kBottom, 1.0) ||
                   Stroke(x, y, 23, kTop, 23, kBottom, 1.0);
        case 13:
            return cross || frame;
        case 14:
            return slash || frame;
        case 15:
            return cross || Disk(x, y, 16.5, 24.5, 1.8) || Disk(x, y, 16.5, 39.5, 1.8);
        case 16:
            return slash || Disk(x, y, 9, 25, 1.8) || Disk(x, y, 24, 39, 1.8);
        case 17:
            return frame || Stroke(x, y, kLeft, 32, kRight, 32, 2.0);
        default:
            return false;
    }
}

// The colour of a point of a unit symbol's cell: the ink, the box, the column's ticks, or nothing.
bool SymbolPixel(int type, int column, double x, double y, CColor555& colour) {
    // The box runs one unit past kRight and kBottom because callers pass pixel centres: pixel 28
    // has its centre at 28.5 and still belongs to it. That makes 24 x 25 pixels, the outermost of
    // them being the edge.
    const bool inBox = x >= kLeft && x < kRight + 1 && y >= kTop && y < kBottom + 1;
    if (inBox) {
        const bool edge = x < kLeft + 1 || x >= kRight || y < kTop + 1 || y >= kBottom;
        colour = edge || Ink(type, x, y) ? kInk : kWhite;
        return true;
    }
    // Column 0 has one tick and column 6 has seven, two pixels wide and four apart. The last
    // starts at 29 and ends before 31, so it fits the 33-pixel cell. When no tick is hit, colour
    // is left unset and the caller must not use it.
    for (int tick = 0; tick <= column; ++tick) {
        const double left = 5 + 4 * tick;
        if (x >= left && x < left + 2 && y >= 48 && y < 54) {
            colour = kInk;
            return true;
        }
    }
    return false;
}

bool InsidePlate(int x, int y) {
    // A rectangle with its corners cut.
    if (x < 0 || y < 0 || x >= kPlateWidth || y >= kPlateHeight) return false;
    // Distances to the nearest vertical and horizontal edges are added, so each corner loses six
    // pixels: (0,0), (1,0), (2,0), (0,1), (1,1) and (0,2) at the top left.
    const int dx = std::min(x, kPlateWidth - 1 - x), dy = std::min(y, kPlateHeight - 1 - y);
    return dx + dy >= 3;
}

void DrawPlate(CDIB& sheet, int nation) {
    const CColor555 colour = kNationColours[nation];
    for (int y = 0; y < kPlateHeight; ++y)
        for (int x = 0; x < kPlateWidth; ++x) {
            if (!InsidePlate(x, y)) continue;
            // A pixel is border when one of its four neighbours lies outside; InsidePlate answers
            // false beyond the cell, so the cell's own edges count as well.
            const bool border = !InsidePlate(x - 1, y) || !InsidePlate(x + 1, y) || !InsidePlate(x, y - 1) ||
                                !InsidePlate(x, y + 1);
            sheet.SetPixel(kPlateWidth * nation + x, y, border ? kInk : colour);
        }
}

void DrawConnectors(CDIB& sheet, int nation) {
    const CColor555 colour = kNationColours[nation];
    // The upright connector takes rows 66 to 100, just below the plates, with two rows of ink at
    // its top and bottom.
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 8; ++x) sheet.SetPixel(8 * nation + x, 66 + y, y < 2 || y > 32 ? kInk : colour);
    // The two slanting connectors take 28 x 29 boxes from rows 101 and 135, the second ending on
    // the sheet's last row, 163. Ink covers distances above 5.5 up to 7 on both sides of the band;
    // the box cuts off whatever would stick out.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 28; ++x) {
            const double down = DistanceToSegment(x, y, 0, 0, 27, 28);
            const double up = DistanceToSegment(x, y, 27, 0, 0, 28);
            if (down <= 7) sheet.SetPixel(28 * nation + x, 101 + y, down > 5.5 ? kInk : colour);
            if (up <= 7) sheet.SetPixel(28 * nation + x, 135 + y, up > 5.5 ? kInk : colour);
        }
}

// The hex of the 43 x 77 box: pointing up and down, its sides upright.
constexpr int kHexWidth = 43;
constexpr int kHexHeight = 77;
constexpr int kHexTip = 21;

bool InsideHex(int x, int y) {
    if (y < 0 || y >= kHexHeight) return false;
    // The half width grows by a pixel a row from the tip: row 10 covers columns 11 to 31, and rows
    // 21 to 55 the full width.
    const int half = y < kHexTip ? y : (y > kHexHeight - 1 - kHexTip ? kHexHeight - 1 - y : kHexTip);
    return std::abs(x - kHexTip) <= half;
}

// The screen direction each direction points to from the hex's centre (the way out through its side, or
// towards its tip for 3 and 7), and how far from the centre that side or tip lies.
struct Heading {
    // x and y form a vector of length one, with y growing downwards as on the screen; reach is in
    // pixels.
    double x, y, reach;
};
Heading HeadingOf(int direction) {
    // The slanted sides run at 45 degrees, so the way out through them has equal parts in x and y.
    // Their reach is measured square to the side: 38 * 0.7071 = 26.9.
    constexpr double kDiagonal = 0.7071;
    switch (direction) {
        case 1:
            return {1, 0, 21};
        case 2:
            return {kDiagonal, kDiagonal, 26.9};
        case 3:
            return {0, 1, 38};
        case 4:
            return {-kDiagonal, kDiagonal, 26.9};
        case 5:
            return {-1, 0, 21};
        case 6:
            return {-kDiagonal, -kDiagonal, 26.9};
        case 7:
            return {0, -1, 38};
        default:
            return {kDiagonal, -kDiagonal, 26.9};
    }
}

// The unit type an artwork's name tells, by the first word of this table found in it.
int TypeOfArtwork(const std::string& name) {
    // The first word found wins, so narrow words must stand before the wider ones they overlap:
    // "Roman Cavalry" has to meet "Roman Cav" before "Cavalry", or it would get type 2 instead of
    // 14. A name with none of these words gets type 0, the leader's symbol.
    static const std::pair<const char*, int> kWords[] = {
        {"Leader", 0},     {"Ballista", 1},   {"Scorpion", 1},       {"Oxybele", 11},       {"Chariot", 4},
        {"Elephant", 5},   {"Roman Cav", 14}, {"Barbarian Cav", 16}, {"Barbarian Inf", 15}, {"Cohort", 17},
        {"Principe", 13},  {"Hastati", 13},   {"Phalanx", 12},       {"Lancer", 9},         {"Light Cav", 3},
        {"Cavalry", 2},    {"Heavy Inf", 6},  {"Hoplite", 6},        {"Hypaspist", 6},      {"Triarii", 6},
        {"Medium", 8},     {"Light Inf", 7},  {"Velites", 7},        {"Marines", 7},        {"Slinger", 10},
        {"Javelin", 10},   {"Archers", 10},   {"Axemen", 7},         {"Veteran", 17},       {"Recruit", 17},
        {"Conscript", 17},
    };
    for (const auto& [word, type] : kWords)
        if (name.find(word) != std::string::npos) return type;
    return 0;
}

}  // namespace

CDIB DrawOutline() {
    constexpr int kWidth = 41;
    CDIB outline({kWidth, kHexHeight}, false);
    const CColor555 colour(255, 230, 0);
    for (int y = 0; y < kHexHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!InsideHex(x, y)) continue;
            bool border = false;
            // A pixel is drawn when any point of the 5 x 5 square around it falls outside the hex,
            // which makes the line two pixels thick along the upright left side.
            for (int dy = -2; dy <= 2 && !border; ++dy)
                for (int dx = -2; dx <= 2 && !border; ++dx) border = !InsideHex(x + dx, y + dy);
            // The picture is two columns narrower than the hex, so the line along the upright
            // right side would fall in the missing columns 41 and 42. Columns 39 and 40 are filled
            // instead to close the outline.
            if (border || x >= kWidth - 2) outline.SetPixel(x, y, colour);
        }
    return outline;
}

CDIB DrawNationSheet() {
    CDIB sheet({kNations * kPlateWidth, 164}, false);
    for (int nation = 0; nation < kNations; ++nation) {
        DrawPlate(sheet, nation);
        DrawConnectors(sheet, nation);
    }
    return sheet;
}

CDIB DrawUnitSheet() {
    CDIB sheet({kColumns * kPlateWidth, kTypes * kPlateHeight}, false);
    for (int type = 0; type < kTypes; ++type)
        for (int column = 0; column < kColumns; ++column)
            for (int y = 0; y < kPlateHeight; ++y)
                for (int x = 0; x < kPlateWidth; ++x) {
                    CColor555 colour;
                    // The half added to x and y tests the pixel's centre. Where SymbolPixel
                    // answers false, colour holds nothing of use and the sheet keeps its initial
                    // pixel.
                    if (SymbolPixel(type, column, x + 0.5, y + 0.5, colour))
                        sheet.SetPixel(kPlateWidth * column + x, kPlateHeight * type + y, colour);
                }
    return sheet;
}

const char* FacingFile(int direction) {
    // The names follow the map's compass, not the screen: direction 3 is east by name but
    // HeadingOf points it down, because the map is shown a quarter turn clockwise. Directions
    // without a picture of their own, such as 1 and 5, give null, which callers must test.
    switch (direction) {
        case 2:
            return "facing-ne.dib";
        case 3:
            return "facing-e.dib";
        case 4:
            return "facing-se.dib";
        case 6:
            return "facing-sw.dib";
        case 7:
            return "facing-w.dib";
        case 8:
            return "facing-nw.dib";
        default:
            return nullptr;
    }
}

CDIB DrawFacing(int direction) {
    // The null name doubles as the test for a direction that has no facing, which gets a
    // default-made image.
    if (FacingFile(direction) == nullptr) return CDIB();
    CDIB facing({kHexWidth, kHexHeight}, false);
    // A triangle from the centre towards the target: its tip near the edge, its base further in.
    const double cx = 21, cy = 38;
    const Heading heading = HeadingOf(direction);
    const double ux = heading.x, uy = heading.y;
    // For direction 3 the reach is 38, so the tip is at (21, 73), three pixels short of the hex's
    // tip, and the middle of the base at (21, 59).
    const double tipX = cx + (heading.reach - 3) * ux, tipY = cy + (heading.reach - 3) * uy;
    const double baseX = tipX - 14 * ux, baseY = tipY - 14 * uy;
    // (-uy, ux) is the heading turned a quarter, so the base corners lie 7 pixels to either side
    // of its middle: (14, 59) and (28, 59) for direction 3.
    const double leftX = baseX - 7 * uy, leftY = baseY + 7 * ux;
    const double rightX = baseX + 7 * uy, rightY = baseY - 7 * ux;
    const auto side = [](double ax, double ay, double bx, double by, double x, double y) {
        // The sign tells on which side of the line from a to b the point lies; it is 0 on the
        // line.
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    for (int y = 0; y < kHexHeight; ++y)
        for (int x = 0; x < kHexWidth; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double a = side(tipX, tipY, leftX, leftY, px, py);
            const double b = side(leftX, leftY, rightX, rightY, px, py);
            const double c = side(rightX, rightY, tipX, tipY, px, py);
            // A point is inside when it lies on the same side of all three lines. Both signs are
            // accepted, so the order of the corners does not matter.
            const bool inside = (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
            if (!inside) continue;
            const bool edge = DistanceToSegment(px, py, tipX, tipY, leftX, leftY) < 1.0 ||
                              DistanceToSegment(px, py, leftX, leftY, rightX, rightY) < 1.0 ||
                              DistanceToSegment(px, py, rightX, rightY, tipX, tipY) < 1.0;
            facing.SetPixel(x, y, edge ? kInk : kWhite);
        }
    return facing;
}

CDIB DrawArtwork(const std::string& name) {
    constexpr int kScale = 3;
    const int type = TypeOfArtwork(name);
    // The symbol's box and a margin, on white.
    constexpr int kWidth = 30 * kScale, kHeight = 34 * kScale;
    CDIB artwork({kWidth, kHeight}, false);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            CColor555 colour = kWhite;
            // Maps a pixel back to the symbol's cell: the window starts at (1.5, 15.5) there,
            // which leaves 4.5 units above and below the box.
            const double sx = (x + 0.5) / kScale + 1.5, sy = (y + 0.5) / kScale + 15.5;
            // Without this test the first tick, which starts at 48, would show at the bottom of
            // the window, which reaches 49.5. Inside the box SymbolPixel always sets the colour,
            // so its answer can be ignored.
            if (sy >= kTop && sy < kBottom + 1 && sx >= kLeft && sx < kRight + 1)
                SymbolPixel(type, 0, sx, sy, colour);
            artwork.SetPixel(x, y, colour);
        }
    return artwork;
}

}  // namespace vxeditdata
