// The hex map's construction, its numbering, the map-file reader and the grid, terrain and hexside queries.
// Geometry, occupancy, handlers and searches are in their own files.
#include "game/model/VXLogicalLandscape.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "framework/bus/Utils.h"
#include "game/model/HexOccupants.h"

namespace {

using landscape::kHexsides;
// Keeps hex numbers readable as column x 100 + row, because a row never reaches 100; the largest
// map, 50 x 50, ends at hex 4949 and has 2500 regions, which fits an int16_t index.
constexpr int kMaxMapSide = 50;
constexpr int kMaxCellCodes = 10;
constexpr int16_t kTowerCode = 14;
constexpr int16_t kRiverAtSeaLevel = 10;
// A map file holds less than a megabyte of meaningful data (name, elevations, a full cell grid of a 50 x 50
// map); anything beyond that is never parsed, so it is not read either.
constexpr std::size_t kMaxMapFileBytes = 1u << 20;

// The feature bit set by a hexside code of the map file; -1 for codes that set nothing.
int16_t FileCodeBit(uint16_t code) {
    // The file's numbering differs from the one rules ask with: a ditch is 10 here but 4 in
    // FeatureBit. Both functions must give the same bit for the same feature. Codes 9 and 11 share
    // bit 2, so the two cannot be told apart once loaded.
    switch (code) {
        case 20:
            return 0;
        case 6:
            return 1;
        case 9:
        case 11:
            return 2;
        case 10:
            return 3;
        default:
            return -1;
    }
}

// A bounds-checked little-endian reader over the bytes of a file.
class ByteCursor {
  public:
    // Only a reference is kept, so the vector must outlive the cursor.
    explicit ByteCursor(const std::vector<uint8_t>& bytes) : data(bytes) {}
    std::size_t Left() const { return data.size() - at; }
    // A refused read or skip leaves the position where it was, so `at` never passes the end and
    // the unsigned subtraction in Left cannot wrap.
    bool Skip(std::size_t count) {
        if (Left() < count) return false;
        at += count;
        return true;
    }
    bool Byte(uint8_t& out) {
        if (Left() < 1) return false;
        out = data[at++];
        return true;
    }
    bool Word(uint16_t& out) {
        if (Left() < 2) return false;
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        out = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        return true;
    }

  private:
    const std::vector<uint8_t>& data;
    std::size_t at = 0;
};

// The whole file, or nothing when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    OFSTRUCT info;
    HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    if (file == HFILE_ERROR) return std::nullopt;
    std::vector<uint8_t> bytes;
    constexpr UINT kChunk = 64 * 1024;
    // Each pass grows the buffer by one chunk, reads into the new part and trims it to what
    // arrived. The limit is exactly 16 chunks, so a longer file is cut at 1 MiB.
    while (bytes.size() < kMaxMapFileBytes) {
        std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        UINT got = _lread(file, bytes.data() + had, kChunk);
        // The error value is -1 seen as a UINT; it has to be caught before the resize below, which
        // would take it for a huge length.
        if (got == static_cast<UINT>(HFILE_ERROR)) {
            _lclose(file);
            return std::nullopt;
        }
        bytes.resize(had + got);
        // A short read means the end of the file. An empty file therefore gives an empty vector,
        // which ParseMap then refuses at its first Skip.
        if (got < kChunk) break;
    }
    _lclose(file);
    return bytes;
}

// What a map file says, parsed and checked before anything of the map is replaced.
struct ParsedMap {
    int columns = 0;
    int rows = 0;
    int16_t labelOffset = 0;
    int32_t artValue = 0;
    std::vector<uint8_t> elevations;
    int cellColumns = 0;
    std::vector<uint8_t> cellCounts;  // per cell, 0 for cells the file does not reach
    std::vector<uint16_t> cellCodes;  // kMaxCellCodes per cell

    // Cells lie row by row with ten code slots each, used or not. Neither accessor checks x and y,
    // so the caller must stay within the grid.
    const uint16_t* Codes(int x, int y) const {
        return &cellCodes[static_cast<std::size_t>(y * cellColumns + x) * kMaxCellCodes];
    }
    int Count(int x, int y) const { return cellCounts[static_cast<std::size_t>(y * cellColumns + x)]; }
};

// False for a damaged file: a header or elevation block that ends early, a size of 0 or above 50, a cell
// of more than ten codes. A cell grid that ends early is not damage: the cells not reached stay empty.
bool ParseMap(const std::vector<uint8_t>& bytes, ParsedMap& map) {
    ByteCursor in(bytes);
    uint16_t nameLength = 0;
    uint8_t columns = 0, rows = 0;
    uint16_t labelOffset = 0, artValue = 0;
    // The order of these reads is the file's layout, and the first one that fails ends the chain.
    // The name has a variable length: with 5 bytes of name, the column count is at offset 20 + 2 +
    // 5 = 27.
    if (!in.Skip(20) || !in.Word(nameLength) || !in.Skip(nameLength) || !in.Byte(columns) || !in.Byte(rows) ||
        !in.Word(labelOffset) || !in.Word(artValue))
        return false;
    if (columns == 0 || rows == 0 || columns > kMaxMapSide || rows > kMaxMapSide) return false;
    map.columns = columns;
    map.rows = rows;
    // Both words are read unsigned and go through int16_t to get their sign back: 0xFFFF becomes
    // -1, also in the wider artValue.
    map.labelOffset = static_cast<int16_t>(labelOffset);
    map.artValue = static_cast<int16_t>(artValue);
    map.elevations.resize(static_cast<std::size_t>(columns * rows));
    for (auto& e : map.elevations)
        if (!in.Byte(e)) return false;

    // The cell grid is finer than the hex grid: hex centres are two cells apart across and four
    // down, with the hexside cells between them. The largest map needs 102 x 201 = 20502 cells.
    map.cellColumns = 2 * columns + 2;
    const int cellRows = 4 * rows + 1;
    const auto cellCount = static_cast<std::size_t>(map.cellColumns * cellRows);
    map.cellCounts.assign(cellCount, 0);
    map.cellCodes.assign(cellCount * kMaxCellCodes, 0);
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        uint16_t count = 0;
        if (!in.Word(count)) break;
        // The cell's slots here and the region's terrain array are both filled by this count
        // without a further check, so a larger one must not get through.
        if (count > kMaxCellCodes) return false;
        uint16_t* codes = &map.cellCodes[cell * kMaxCellCodes];
        bool whole = true;
        for (uint16_t k = 0; k < count && whole; ++k) whole = in.Word(codes[k]);
        // Codes read before the data ran out stay in the slots, but the count remains 0, so nobody
        // looks at them.
        if (!whole) break;
        map.cellCounts[cell] = static_cast<uint8_t>(count);
    }
    return true;
}

}  // namespace

PathStruct::PathStruct(int16_t hex, int16_t points, std::unique_ptr<List<short>> path)
    : hex(hex), points(points), path(std::move(path)) {}

PathStruct::PathStruct(const PathStruct& other)
    : hex(other.hex),
      points(other.points),
      path(other.path ? std::make_unique<List<short>>(*other.path) : nullptr) {}

PathStruct& PathStruct::operator=(const PathStruct& other) {
    if (this == &other) return *this;
    hex = other.hex;
    points = other.points;
    path = other.path ? std::make_unique<List<short>>(*other.path) : nullptr;
    return *this;
}

bool PathStruct::operator==(const PathStruct& other) const {
    if (hex != other.hex || points != other.points) return false;
    // Two missing paths are equal, one missing path is not; past this line both lists exist and
    // can be compared.
    if (!path || !other.path) return !path && !other.path;
    return *path == *other.path;
}

VXLogicalLandscape::VXLogicalLandscape() : BattleHandlers("VX Logical Landscape") {
    // The sectors in front of each facing; the hexside sectors 0, 4, 8, 12, 16, 20 belong to two arcs.
    const int16_t firstSector[9] = {-1, -1, 0, 4, 8, -1, 12, 16, 20};
    for (int facing = 0; facing < 9; ++facing) {
        if (firstSector[facing] < 0) continue;
        // Facings marked -1 keep an empty arc. The modulo closes the circle: facing 8 starts at 20
        // and gets 20, 21, 22, 23, 0.
        for (int16_t k = 0; k < 5; ++k)
            facingArcs[facing].Append(static_cast<int16_t>((firstSector[facing] + k) % 24));
    }
}

VXLogicalLandscape::~VXLogicalLandscape() = default;

int16_t VXLogicalLandscape::IndexToHex(int16_t index) const {
    if (index < 0 || index >= regionCount) return -1;
    // On a map 10 columns wide, index 23 is column 3, row 2, so hex 302; IndexOf turns it back
    // with 2 x 10 + 3.
    return static_cast<int16_t>((index % size.x) * 100 + index / size.x);
}

int16_t VXLogicalLandscape::HexToIndex(int16_t hex) const {
    return IndexOf(hex);
}

int16_t VXLogicalLandscape::FeatureBit(int16_t queryCode) {
    // These are the codes of the rules, not of the map file: the file's 9 and 10 are unknown here
    // and answer -1.
    switch (queryCode) {
        case 20:
            return 0;
        case 6:
            return 1;
        case 11:
            return 2;
        case 4:
            return 3;
        default:
            return -1;
    }
}

// Works in passes: regions with number and position first, then the arrays kept per region, then
// terrain, hexsides and neighbours, and last the tables derived from them. The later passes look
// hexes up by the map's size, so they must follow SetRegions.
int16_t VXLogicalLandscape::LoadMap(const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    ParsedMap parsed;
    // A missing or damaged file is the data's fault, not ours: the caller names it to the player.
    if (!bytes || !ParseMap(*bytes, parsed)) return 0;

    const int columns = parsed.columns, rows = parsed.rows;
    const int count = columns * rows;
    std::vector<std::unique_ptr<LogicalRegion>> newRegions;
    newRegions.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const int column = index % columns, row = index / columns;
        auto region = std::make_unique<LogicalRegion>();
        region->hex = static_cast<int16_t>(column * 100 + row);
        region->neighbourCount = LogicalRegion::kMaxNeighbours;
        region->terrainCount = 0;
        const int16_t elevation = parsed.elevations[static_cast<std::size_t>(index)];
        // Twice the column and four times the row, plus 2 in odd columns for their half-hex drop:
        // hex 302 lies at (6, 10). GetGridPoint gives the same point moved by (2, 2).
        region->position = Point3D(static_cast<int16_t>(2 * column),
                                   static_cast<int16_t>(4 * row + 2 * (column % 2)), elevation);
        if (elevation == 0) {
            // Provisional: the second pass writes the cell's codes over this entry, or leaves it
            // in place and sets the count to 0.
            region->terrain[0] = kRiverAtSeaLevel;
            region->terrainCount = 1;
        }
        newRegions.push_back(std::move(region));
    }

    SetRegions(std::move(newRegions), Point(static_cast<int16_t>(columns), static_cast<int16_t>(rows)));
    hexLabelOffset = parsed.labelOffset;
    artValue = parsed.artValue;
    // Nobody stands on the new map, so units have to be put on their hexes again after a load.
    occupants = std::vector<List<const VXUnit*>>(static_cast<std::size_t>(count));
    firstOccupants.assign(static_cast<std::size_t>(count), nullptr);
    regionHexes.resize(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        regionHexes[static_cast<std::size_t>(index)] = regions[static_cast<std::size_t>(index)]->hex;
    lockOwners.assign(static_cast<std::size_t>(count), -1);
    bestRemaining.assign(static_cast<std::size_t>(count), -1);
    bestStamp.assign(static_cast<std::size_t>(count), 0);
    expandedPoints.assign(static_cast<std::size_t>(count), 0);
    expandedStamp.assign(static_cast<std::size_t>(count), 0);
    resultSlots.assign(static_cast<std::size_t>(count), ResultSlot{});
    secondSlots.assign(static_cast<std::size_t>(count), ResultSlot{});
    zoneAnswers.assign(static_cast<std::size_t>(count), KeptAnswer{});
    adjacencyAnswers.assign(static_cast<std::size_t>(count), KeptAnswer{});
    // The counters restart together with every stamp array above; a stamp left from the old map
    // could otherwise match a later search and bring its stale values back.
    searchStamp = 0;
    resultStamp = 0;
    searchQueue.clear();
    searchQueue.reserve(static_cast<std::size_t>(count));

    for (int index = 0; index < count; ++index) {
        LogicalRegion& region = *regions[static_cast<std::size_t>(index)];
        const Point grid = GetGridPoint(region.hex);
        const int cellCount = parsed.Count(grid.x, grid.y);
        if (cellCount > 0) {
            region.terrainCount = static_cast<int16_t>(cellCount);
            const uint16_t* codes = parsed.Codes(grid.x, grid.y);
            for (int k = 0; k < cellCount; ++k) region.terrain[k] = static_cast<int16_t>(codes[k]);
        } else {
            // Only the count is cleared. At elevation 0 the code 10 stays in entry 0, where
            // HexHasTerrain, which looks at all ten entries, still finds it.
            region.terrainCount = 0;
        }
        // Leaves out the half hexes, whose lower side cells would lie below the grid. With 10 rows
        // the last grid row is 40: a full bottom hex has y 38 and reaches 40, a half hex has y 40
        // and would reach 42.
        if (grid.y < 4 * rows) {
            // Must follow the order of kHexsides, clockwise from north. Neighbours share the cell
            // between them: hex 0 at (2, 2) finds its south side at (2, 4), and so does hex 1 at
            // (2, 6) for its north side. Both therefore get the same features.
            const int offsets[6][2] = {{0, -2}, {1, -1}, {1, 1}, {0, 2}, {-1, 1}, {-1, -1}};
            for (int side = 0; side < 6; ++side) {
                const int x = grid.x + offsets[side][0], y = grid.y + offsets[side][1];
                const uint16_t* codes = parsed.Codes(x, y);
                for (int k = 0; k < parsed.Count(x, y); ++k) {
                    const int16_t bit = FileCodeBit(codes[k]);
                    if (bit >= 0) region.hexsides.Set(kHexsides[side], bit);
                }
            }
        }
        FillNeighbours(region);
    }
    // Needs the neighbours of the regions filled in; a missing neighbour's -1 is no map hex, so
    // IndexOf keeps it as -1.
    neighbourIndexes.resize(static_cast<std::size_t>(count) * LogicalRegion::kMaxNeighbours);
    for (int index = 0; index < count; ++index) {
        const LogicalRegion& region = *regions[static_cast<std::size_t>(index)];
        for (int16_t k = 0; k < LogicalRegion::kMaxNeighbours; ++k)
            neighbourIndexes[static_cast<std::size_t>(index) * LogicalRegion::kMaxNeighbours + k] =
                IndexOf(region.neighbours[k]);
    }
    // Comes last because the prices depend on terrain, hexsides and neighbours alike.
    FillStepCosts();
    return 1;
}

// Computes all entries by plain arithmetic, then blanks those that leave the map. Links at the
// foot are one-way: a half hex keeps its northward neighbours, but no other hex has an entry
// leading into it.
void VXLogicalLandscape::FillNeighbours(LogicalRegion& region) const {
    const int16_t hex = region.hex;
    const int column = hex / 100, row = hex % 100;
    const int columns = size.x, rows = size.y;
    const bool odd = column % 2 != 0;
    // Odd columns sit lower, so their diagonal neighbours are one row further down. Hex 402 has
    // 501 to the north-east and 502 to the south-east; hex 302 has 402 and 403.
    const int16_t d = static_cast<int16_t>(hex + (odd ? 1 : 0));
    int16_t* n = region.neighbours;
    n[0] = hex;
    n[1] = static_cast<int16_t>(hex - 1);
    n[2] = static_cast<int16_t>(d + 99);
    n[3] = -1;
    n[4] = static_cast<int16_t>(d + 100);
    n[5] = static_cast<int16_t>(hex + 1);
    n[6] = static_cast<int16_t>(d - 100);
    n[7] = -1;
    n[8] = static_cast<int16_t>(d - 101);
    n[9] = -1;
    // Without this, 300 - 1 would name row 99 of column 2. The top hex of an odd column keeps its
    // upper diagonals, which lie in row 0 of the next columns: 100 has 200 and 0.
    if (row == 0) {
        n[DIRECTION_NORTH] = -1;
        if (!odd) n[DIRECTION_NORTH_EAST] = n[DIRECTION_NORTH_WEST] = -1;
    }
    // The bottom row of an even column, and the half hex of an odd one: nothing below them.
    if (row == rows - 1) n[DIRECTION_SOUTH] = n[DIRECTION_SOUTH_EAST] = n[DIRECTION_SOUTH_WEST] = -1;
    // The hex above the half hex does not link into it.
    if (odd && row == rows - 2) n[DIRECTION_SOUTH] = -1;
    if (column == columns - 1) n[DIRECTION_NORTH_EAST] = n[DIRECTION_SOUTH_EAST] = -1;
    if (column == 0) n[DIRECTION_NORTH_WEST] = n[DIRECTION_SOUTH_WEST] = -1;
}

Point VXLogicalLandscape::GetGridPoint(int16_t hex) const {
    // No hex has this point, since the coordinates of real ones start at 2.
    if (!IsMapHex(hex)) return Point();
    const int column = hex / 100, row = hex % 100;
    return Point(static_cast<int16_t>(2 * column + 2), static_cast<int16_t>(4 * row + 2 * (column % 2) + 2));
}

int16_t VXLogicalLandscape::HexAtGridPoint(int16_t x, int16_t y) const {
    // The extra 2 of odd columns disappears in the division by 4: (8, 12) gives column 3 and row
    // 10 / 4 = 2, so hex 302. The result is not checked against the map.
    return static_cast<int16_t>(((x - 2) / 2) * 100 + (y - 2) / 4);
}

int16_t VXLogicalLandscape::HexAtGridPoint(Point point) const {
    return HexAtGridPoint(point.x, point.y);
}

int16_t VXLogicalLandscape::IsInsideMap(int16_t hex) const {
    if (!IsMapHex(hex)) return 0;
    const int column = hex / 100, row = hex % 100;
    // With 10 rows, even columns are inside down to row 9 and odd ones down to row 8.
    return row < size.y - (column % 2);
}

int16_t VXLogicalLandscape::HasMissingNeighbour(int16_t hex) const {
    const LogicalRegion* region = GetRegionOfHex(hex);
    if (!region) return 0;
    // Only the six real sides are asked, because entries 3, 7 and 9 are -1 on every hex.
    for (int16_t side : kHexsides)
        if (region->neighbours[side] == -1) return 1;
    return 0;
}

void VXLogicalLandscape::GetEdgeHexes(int16_t edge, List<short>& list) const {
    list.Clear();
    const int columns = size.x, rows = size.y;
    switch (edge) {
        case 1:
            for (int column = 1; column < columns; ++column) list.Append(static_cast<int16_t>(column * 100));
            break;
        case 3:
            // Takes every row, so when the last column is an odd one its half hex is listed too,
            // unlike along edge 5.
            for (int row = 0; columns > 0 && row < rows; ++row)
                list.Append(static_cast<int16_t>((columns - 1) * 100 + row));
            break;
        case 5:
            for (int column = 0; column < columns; ++column) {
                // Takes the lowest full hex of each column: with 10 rows 9, 108, 209 and so on. On
                // a map of one row the odd columns have none and are left out.
                const int row = rows - 1 - (column % 2);
                if (row >= 0) list.Append(static_cast<int16_t>(column * 100 + row));
            }
            break;
        case 7:
            for (int row = 0; columns > 0 && row < rows; ++row) list.Append(static_cast<int16_t>(row));
            break;
        default:
            break;
    }
}

int16_t VXLogicalLandscape::HexHasTerrain(int16_t hex, int16_t code) const {
    const LogicalRegion* region = GetRegionOfHex(hex);
    return region ? region->HasTerrain(code) : 0;
}

int16_t VXLogicalLandscape::HexsideHasFeature(int16_t hex, int16_t direction, int16_t queryCode) const {
    const int16_t bit = FeatureBit(queryCode);
    const LogicalRegion* region = GetRegionOfHex(hex);
    if (bit < 0 || !region) return 0;
    return region->hexsides.Test(direction, bit);
}

int16_t VXLogicalLandscape::HexsideBetweenHasFeature(int16_t hex, int16_t otherHex, int16_t queryCode) const {
    // The side is found among the first hex's neighbour entries, with the hex looked up once.
    const int16_t bit = FeatureBit(queryCode);
    // The check of otherHex matters: -1 would match the blank entries and answer for a side that
    // does not exist.
    const LogicalRegion* region = GetRegionOfHex(hex);
    if (bit < 0 || !region || !IsMapHex(otherHex)) return 0;
    // Starts at 1 because entry 0 is the hex itself, so a hex paired with itself answers 0.
    for (int16_t direction = 1; direction <= 8; ++direction)
        if (region->neighbours[direction] == otherHex) return region->hexsides.Test(direction, bit);
    return 0;
}

int16_t VXLogicalLandscape::AllHexsidesHaveFeature(int16_t hex, int16_t queryCode) const {
    const int16_t bit = FeatureBit(queryCode);
    const LogicalRegion* region = GetRegionOfHex(hex);
    if (bit < 0 || !region) return 0;
    for (int16_t side : kHexsides)
        if (!region->hexsides.Test(side, bit)) return 0;
    return 1;
}

int16_t VXLogicalLandscape::IsClosedHex(int16_t hex) const {
    // A hex off the map answers 0 to both questions and so counts as not closed; whether it exists
    // has to be asked separately.
    const bool closed =
        AllHexsidesHaveFeature(hex, model::kImpassable) != 0 || HexHasTerrain(hex, model::kImpassable) != 0;
    return closed ? 1 : 0;
}

// On a hex of elevation 0 with an empty cell the tower takes entry 0, where the hidden code 10 was, and the
// hex stops answering 10. Harmless: code 10 never raises a step's price above the minimum of 1.
void VXLogicalLandscape::AddTower(int16_t hex) {
    LogicalRegion* region = GetRegionOfHex(hex);
    if (!region || region->terrainCount < 0 || region->terrainCount >= LogicalRegion::kMaxTerrain) return;
    region->terrain[region->terrainCount++] = kTowerCode;
    // Searches read step prices from tables, so a change of terrain has no effect on them until
    // the tables are filled again, here for the whole map.
    FillStepCosts();
}

int16_t VXLogicalLandscape::GetHexLabelOffset() const {
    return hexLabelOffset;
}

int32_t VXLogicalLandscape::GetArtValue() const {
    return artValue;
}

LogicalRegion* VXLogicalLandscape::GetRegionAt(int16_t index) const {
    return GetRegion(index);
}
