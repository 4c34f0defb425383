// The hex map's geometry on grid points: adjacency direction, distance, bearing sectors, straight lines and
// facing arcs. Grid, terrain and occupancy are in the other parts of VXLogicalLandscape.
#include <cstdlib>

#include "game/model/VXLogicalLandscape.h"

namespace {

// The two directions a straight line of each bearing group (bearing div 4) may step in.
constexpr DIRECTION kLineCandidates[6][2] = {
    {DIRECTION_NORTH, DIRECTION_NORTH_EAST},      {DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST},
    {DIRECTION_SOUTH_EAST, DIRECTION_SOUTH},      {DIRECTION_SOUTH, DIRECTION_SOUTH_WEST},
    {DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST}, {DIRECTION_NORTH_WEST, DIRECTION_NORTH},
};

enum Quadrant { NORTH_EAST = 0, NORTH_WEST = 1, SOUTH_EAST = 2, SOUTH_WEST = 3 };

// Bearing sector by slope kind (1..7) and quadrant; -1 marks combinations that cannot occur.
constexpr int16_t kSectors[8][4] = {
    {-1, -1, -1, -1}, {-1, 0, -1, 12}, {6, 18, -1, -1}, {4, 20, 8, 16},
    {5, 19, 7, 17},   {2, 22, 10, 14}, {3, 21, 9, 15},  {1, 23, 11, 13},
};

}  // namespace

int16_t VXLogicalLandscape::GetDirectionToNeighbour(int16_t from, int16_t to) const {
    const LogicalRegion* region = GetRegionOfHex(from);
    if (!region || !IsMapHex(to)) return 0;
    for (int16_t direction = 1; direction <= 8; ++direction) {
        if (region->neighbours[direction] == to) return direction;
    }
    return 0;
}

int16_t VXLogicalLandscape::GetHexDistance(int16_t a, int16_t b) const {
    if (!IsMapHex(a) || !IsMapHex(b)) return -1;
    const Point pa = GetGridPoint(a);
    const Point pb = GetGridPoint(b);
    const int ax = std::abs(pb.x - pa.x);
    const int ay = std::abs(pb.y - pa.y);
    return static_cast<int16_t>(ay <= ax ? ax / 2 : (ax + ay) / 4);
}

int16_t VXLogicalLandscape::GetBearing(int16_t from, int16_t to) const {
    if (!IsMapHex(from) || !IsMapHex(to)) return -1;
    const Point pf = GetGridPoint(from);
    const Point pt = GetGridPoint(to);
    const int dx = pt.x - pf.x;
    const int dy = pt.y - pf.y;
    if (dx == 0 && dy == 0) return -1;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    int kind = 7;
    if (dx == 0) {
        kind = 1;
    } else if (dy == 0) {
        kind = 2;
    } else if (ay == ax) {
        kind = 3;
    } else if (ay < ax) {
        kind = 4;
    } else if (ay == 3 * ax) {
        kind = 5;
    } else if (ay < 3 * ax) {
        kind = 6;
    }
    Quadrant quadrant = NORTH_WEST;
    if (dx > 0) {
        quadrant = dy > 0 ? SOUTH_EAST : NORTH_EAST;
    } else {
        quadrant = dy > 0 ? SOUTH_WEST : NORTH_WEST;
    }
    return kSectors[kind][quadrant];
}

int32_t VXLogicalLandscape::GetTriangleMeasure(int16_t a, int16_t b, int16_t c) const {
    if (!IsMapHex(a) || !IsMapHex(b) || !IsMapHex(c)) return 0;
    const Point pa = GetGridPoint(a);
    const Point pb = GetGridPoint(b);
    const Point pc = GetGridPoint(c);
    return std::abs(pa.x * (pb.y - pc.y) + pb.x * (pc.y - pa.y) + pc.x * (pa.y - pb.y));
}

List<short> VXLogicalLandscape::GetHexLine(int16_t from, int16_t to) const {
    List<short> line;
    if (!IsMapHex(from) || !IsMapHex(to)) return line;
    const int16_t group = static_cast<int16_t>(GetBearing(from, to) / 4);
    const DIRECTION first = kLineCandidates[group][0];
    const DIRECTION second = kLineCandidates[group][1];
    int16_t current = from;
    // Both candidates advance across the same half-plane, so the walk ends at the target or at the rim;
    // the step bound only guards that.
    for (int16_t steps = 0; current != to; ++steps) {
        if (steps >= regionCount) return line;
        line.Append(current);
        const int16_t firstHex = GetNeighbourHex(current, first);
        const int16_t secondHex = GetNeighbourHex(current, second);
        // Both missing: the walk met the rim short of the target (a half hex, which nothing links to). The
        // line ends where the map does.
        if (firstHex == -1 && secondHex == -1) return line;
        // The candidate nearer the straight line wins; ties go to the second, a missing one never wins.
        if (firstHex == -1) {
            current = secondHex;
        } else if (secondHex == -1) {
            current = firstHex;
        } else {
            const bool takeSecond =
                GetTriangleMeasure(current, to, secondHex) <= GetTriangleMeasure(current, to, firstHex);
            current = takeSecond ? secondHex : firstHex;
        }
    }
    line.Append(to);
    return line;
}

int16_t VXLogicalLandscape::IsPathFrom(int16_t start, const List<short>& path) const {
    short first = -1;
    if (!path.PeekFirst(first) || first != start) return 0;
    int16_t previous = -1;
    for (short step : path) {
        if (!IsInsideMap(step)) return 0;
        if (previous != -1 && GetDirectionToNeighbour(previous, step) == 0) return 0;
        previous = step;
    }
    return 1;
}

DIRECTION VXLogicalLandscape::GetFacingTowards(int16_t from, int16_t to) const {
    static constexpr DIRECTION kFacingOfGroup[6] = {DIRECTION_NORTH_EAST, DIRECTION_EAST,
                                                    DIRECTION_SOUTH_EAST, DIRECTION_SOUTH_WEST,
                                                    DIRECTION_WEST,       DIRECTION_NORTH_WEST};
    const int16_t bearing = GetBearing(from, to);
    if (bearing < 0) return DIRECTION_NORTH_EAST;
    return kFacingOfGroup[bearing / 4];
}

int16_t VXLogicalLandscape::IsInFacingArc(int16_t from, int16_t to, int32_t facing) const {
    if (facing < 0 || facing > 8) return 0;
    const int16_t bearing = GetBearing(from, to);
    if (bearing < 0) return 0;
    return facingArcs[facing].Contains(bearing);
}
