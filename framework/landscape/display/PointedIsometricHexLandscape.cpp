// PointedIsometricHexLandscape: the tables of base tile variants, the projection between hexes, blocks and
// pixels, block neighbours by screen direction and the region under a point.
#include "framework/landscape/display/PointedIsometricHexLandscape.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The ring holds the screen directions in clockwise order. Their values skip 5, so turning works
// on places in this array and not on the values themselves.
constexpr int16_t kRing[6] = {2, 3, 4, 6, 7, 8};

int16_t RingIndex(int16_t direction) {
    for (int16_t k = 0; k < 6; ++k)
        if (kRing[k] == direction) return k;
    return -1;
}

int16_t Rotate(int16_t direction, int32_t n) {
    const int16_t k = RingIndex(direction);
    if (k < 0) return direction;
    // The remainder of a negative number is negative in C++, hence the second + 6 and % 6. One
    // step back from 2 has k = 0 and n = -1: -1 + 6 = 5, which gives 8.
    return kRing[((k + n) % 6 + 6) % 6];
}

}  // namespace

PointedIsometricHexLandscape::PointedIsometricHexLandscape(
    Dim blockSize, Dim cellSize, const std::string& blockArtName, const std::string& snowBlockArtName,
    const std::string& altBlockArtName, const std::string& overlaysName, const std::string& spritesName,
    const std::string& hexGridName, const std::string& hexOutlineName, int16_t edgeElevation,
    int16_t maskCount, const int16_t* variantCounts, int16_t viewFlags, const std::string& name)
    : IsometricHexLandscape(blockSize, cellSize, overlaysName, spritesName, viewFlags,
                            name.empty() ? "Unnamed Flat Isometric Hex Landscape" : name),
      blockArt(blockArtName),
      snowBlockArt(snowBlockArtName),
      altBlockArt(altBlockArtName),
      hexGrid(hexGridName),
      hexOutline(hexOutlineName),
      edgeElevation(edgeElevation),
      maskCount(std::max<int16_t>(maskCount, 0)) {
    // The variants of all masks lie one after another, so each start is the sum of the counts
    // before it: counts 3, 0, 2 give starts 0, 3, 3 and a total of 5. A null table or a negative
    // count adds no variants.
    int16_t sum = 0;
    for (int16_t k = 0; k < this->maskCount; ++k) {
        const int16_t count = variantCounts != nullptr ? std::max<int16_t>(variantCounts[k], 0) : 0;
        variantStart.push_back(sum);
        variantCount.push_back(count);
        sum = static_cast<int16_t>(sum + count);
    }
    variantTotal = sum;
    // The base class received the full cell size; from here on the member holds half steps. A cell
    // of 128 by 64 becomes 64 by 24, so blocks stand 128 apart in a row and rows 48 apart.
    this->cellSize =
        Dim(static_cast<int16_t>(cellSize.width / 2), static_cast<int16_t>(cellSize.height * 3 / 8));
}

int16_t PointedIsometricHexLandscape::RegionToBlock(int16_t hex) {
    const int16_t rows = gridSize.width;
    const int16_t columns = gridSize.height;
    if (hex < 0 || rows <= 0) return -1;
    const int32_t column = hex / 100;
    const int32_t row = hex % 100;
    int32_t b = column;
    int32_t a = rows - 1 - row;
    if (IsReversed()) {
        b = columns - 1 - column;
        a = row;
        if (b % 2 == 1) a = (row + 1) % rows;
    }
    // Unreversed, a row beyond the map makes a negative: row 12 of 10 gives -3.
    if (a < 0 || b < 0 || b >= columns || a >= rows) return -1;
    return static_cast<int16_t>(b * rows + a);
}

// Undoes RegionToBlock: with 10 rows, index 34 gives column 3, row 5 and hex 305. Only a negative
// index is refused, so the caller keeps it below the block count.
int16_t PointedIsometricHexLandscape::BlockToRegion(int16_t index) {
    const int16_t rows = gridSize.width;
    if (index < 0 || rows <= 0) return -1;
    const int32_t b = index / rows;
    const int32_t a = index % rows;
    int32_t column = b;
    int32_t row = rows - 1 - a;
    if (IsReversed()) {
        column = gridSize.height - 1 - b;
        row = a - (b % 2);
    }
    return static_cast<int16_t>(column * 100 + row);
}

// Grid points advance 2 in x per column and 4 in y per row, with odd columns 2 further down. With
// 10 rows, unreversed, (6, 22, 0) is column 3, row 5, so b = 3 and a = 4.
Point3D PointedIsometricHexLandscape::GridToPixel(Point3D grid) {
    const int32_t column = grid.x / 2;
    const int32_t row = (grid.y - 2 * (column % 2)) / 4;
    int32_t b = column;
    int32_t a = gridSize.width - 1 - row;
    if (IsReversed()) {
        b = gridSize.height - 1 - column;
        // No wrap here: the odd rows' x is cw * (2 * row + 1).
        a = b % 2 == 1 ? row + 1 : row;
    }
    // Odd table rows start half a step to the left, which interlocks the hexes: a = 4, b = 3 and a
    // cell width of 64 give 448. Elevation lifts the block up the screen.
    const int32_t x = cellSize.width * (2 * a - b % 2);
    const int32_t y = 2 * cellSize.height * b - grid.z * elevationStep;
    return Point3D(static_cast<int16_t>(x), static_cast<int16_t>(y), grid.z);
}

int16_t PointedIsometricHexLandscape::HasBlock(int16_t hex) {
    return Exists(RegionToBlock(hex)) ? 1 : 0;
}

int16_t PointedIsometricHexLandscape::BlockNeighbour(int16_t index, int16_t direction) const {
    const int32_t rows = gridSize.width;
    const int32_t columns = gridSize.height;
    if (rows <= 0 || index < 0 || index >= rows * columns) return -1;
    const int32_t a = index % rows;
    const int32_t b = index / rows;
    // Because odd rows sit half a step left, the diagonal neighbours depend on the row's parity.
    // With 10 blocks a row, index 24 (even row) has NE 15 and NW 14, while index 34 (odd row) has
    // NE 24 and NW 23.
    const bool even = b % 2 == 0;
    int32_t found = -1;
    switch (direction) {
        case kE:
            if (a < rows - 1) found = index + 1;
            break;
        case kW:
            // In an odd row, place 0 is not answered as the neighbour of place 1.
            if (even ? a > 0 : a > 1) found = index - 1;
            break;
        case kNE:
            if (b >= 1 && (!even || a < rows - 1)) found = even ? index - rows + 1 : index - rows;
            break;
        case kNW:
            if (b >= 1 && (!even || a > 0)) found = even ? index - rows : index - rows - 1;
            break;
        case kSE:
            if (b < columns - 1 && (!even || a < rows - 1)) found = even ? index + rows + 1 : index + rows;
            break;
        case kSW:
            if (b < columns - 1 && (!even || a > 0)) found = even ? index + rows : index + rows - 1;
            break;
        default:
            return index;
    }
    return static_cast<int16_t>(found);
}

int16_t PointedIsometricHexLandscape::RotateSideClockwise(int16_t direction, int16_t n) {
    return Rotate(direction, n);
}

int16_t PointedIsometricHexLandscape::RotateSideCounterClockwise(int16_t direction, int16_t n) {
    // The negation is done in int, so even -32768 does not overflow.
    return Rotate(direction, -n);
}

int16_t PointedIsometricHexLandscape::FindRegion(Point p) {
    int32_t best = -1;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const PhysicalBlock* block = blocks[i].get();
        if (block == nullptr) continue;
        // A block containing the point ends the search at once, so where boxes overlap the lowest
        // index wins. Until then the nearest centre is tracked by the sum of the x and y
        // distances, the earlier block keeping a tie.
        if (block->Contains(p)) return block->GetNumber();
        const Point3D centre = block->GetCentre();
        const int32_t distance = std::abs(centre.x - p.x) + std::abs(centre.y - p.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best < 0 ? -1 : blocks[static_cast<size_t>(best)]->GetNumber();
}

// Zero is a real elevation, so the caller chooses what a missing block counts as.
int16_t PointedIsometricHexLandscape::ElevationOr(int16_t index, int16_t missing) const {
    const PhysicalBlock* block = BlockAt(index);
    return block != nullptr ? block->GetElevation() : missing;
}
