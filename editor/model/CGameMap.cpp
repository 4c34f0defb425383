// The map's numbering, grid, hexes, neighbours, units and picture. The map file and size changes are in
// CGameMapFile.cpp.
#include "editor/model/CGameMap.h"

#include <algorithm>

#include "editor/model/HexDirections.h"

namespace {

// Keeps a hex map under three addressings and draws it. A hex number is the start number plus 100
// times the column plus the row; hexes_ is indexed row by row, and a finer cell grid holds the
// codes of hex centres and of the sides between hexes. GetHex gathers a record's sides from that
// grid and SetHex writes them back and redraws. In the picture a column is a horizontal band and
// rows run from right to left. height_ counts columns and width_ counts rows, and an odd column
// lacks the last row.
constexpr int kTileWidth = 43;
constexpr int kTileHeight = 77;
// Tiles are 43 wide but step by 40, so neighbours in a band overlap by 3 pixels.
constexpr int kRowStep = 40;
// Tiles are 77 high, so each reaches 21 pixels into the next band; kPictureFoot leaves that room
// below the last one.
constexpr int kBandHeight = 56;
// The top pixels of a band that the tips of the band above share.
constexpr int kBandTips = 15;
// The foot of the picture below the last band.
constexpr int kPictureFoot = 21;
constexpr int kRiverRow = 3;
// Cell offsets of the six sides from a hex's centre cell, by side index.
constexpr int kSideOffsets[6][2] = {{0, -2}, {1, -1}, {1, 1}, {0, 2}, {-1, 1}, {-1, -1}};

// The road sheet's row by entry direction and column by exit direction; -1 for none.
int RoadRow(int entry) {
    // Direction 5 needs no row: DrawTile's scan ends with it, so it is an entry only when alone,
    // and is then replaced by 4.
    switch (entry) {
        case 6:
            return 0;
        case 8:
            return 1;
        case 1:
            return 2;
        case 2:
            return 3;
        case 4:
            return 4;
        default:
            return -1;
    }
}

// Direction 6 needs no column: DrawTile's scan starts with it, so it can only be an entry.
int RoadColumn(int exit) {
    switch (exit) {
        case 8:
            return 0;
        case 1:
            return 1;
        case 2:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

CGameMap::CGameMap() {
    // A sheet that fails to load stays empty, and copies from it draw nothing.
    hexSheet_.Load(InstallPath + "\\vxedit\\hexes.dib", false);
    roadSheet_.Load(InstallPath + "\\vxedit\\roads.dib", false);
}

// With start number 101 and height_ 10, index 23 is column 3, row 2, so hex 403. HexToIndex turns
// it back: 2 * 10 + 3.
int CGameMap::IndexToHex(int index) const {
    if (height_ == 0) return -1;
    return startNumber_ + 100 * (index % height_) + index / height_;
}

int CGameMap::HexToIndex(int hex) const {
    return HexRow(hex - startNumber_) * height_ + HexColumn(hex - startNumber_);
}

// Hexes lie 2 cells apart across columns and 4 down rows, odd columns 2 lower. Column 3, row 2 has
// its centre at x 8, y 12.
int CGameMap::CellOf(int hex) const {
    const int c = HexColumn(hex - startNumber_), r = HexRow(hex - startNumber_);
    const int x = 2 * c + 2, y = 4 * r + 2 + (c % 2 == 1 ? 2 : 0);
    return y * CellColumns() + x;
}

bool CGameMap::IsOnMap(int hex) const {
    const int offset = hex - startNumber_;
    return offset >= 0 && HexColumn(offset) < height_ && HexRow(offset) < width_;
}

// IsOnMap also accepts the last row of an odd column, which has a record in hexes_ but no hex on
// the map; this one refuses it.
bool CGameMap::Exists(int hex) const {
    if (!IsOnMap(hex)) return false;
    const int c = HexColumn(hex - startNumber_), r = HexRow(hex - startNumber_);
    return !(c % 2 == 1 && r == width_ - 1);
}

// Two neighbours reach the same cell for their common side: from column 3, row 2, side 1 is (9,
// 11), and so is side 4 of column 4, row 2. A side beyond the grid gives -1, which CopyCell reads
// as no codes and StoreCell ignores.
int CGameMap::SideCell(int hex, int sideIndex) const {
    const int centre = CellOf(hex);
    const int x = centre % CellColumns() + kSideOffsets[sideIndex][0];
    const int y = centre / CellColumns() + kSideOffsets[sideIndex][1];
    if (x < 0 || y < 0 || x >= CellColumns() || y >= CellRows()) return -1;
    return y * CellColumns() + x;
}

void CGameMap::CopyCell(int cell, std::vector<uint8_t>& codes) const {
    codes.clear();
    if (cell < 0) return;
    const auto at = static_cast<std::size_t>(cell);
    const uint8_t* first = &cellCodes_[at * editor::kMaxCellCodes];
    codes.assign(first, first + cellCounts_[at]);
}

// Each cell has kMaxCellCodes slots and a count of those in use; `codes` must not be longer than
// that, or it would run into the next cell's slots.
void CGameMap::StoreCell(int cell, const std::vector<uint8_t>& codes) {
    if (cell < 0) return;
    const auto at = static_cast<std::size_t>(cell);
    cellCounts_[at] = static_cast<uint8_t>(codes.size());
    std::copy(codes.begin(), codes.end(), &cellCodes_[at * editor::kMaxCellCodes]);
}

CHex& CGameMap::GetHex(int hex) {
    if (!IsOnMap(hex)) {
        ::MessageBox(nullptr, "Bad hex number", "CGameMap Editor", MB_OK);
        // A bad number still has to yield a reference, so the caller gets the first record, or
        // noHex_ on an empty map.
        return hexes_.empty() ? noHex_ : hexes_.front();
    }
    CHex& record = hexes_[static_cast<std::size_t>(HexToIndex(hex))];
    // The sides are fetched anew each time because a neighbour may have changed the shared cell. A
    // side changed in the returned record is lost at the next call unless SetHex stores it.
    for (int side = 0; side < 6; ++side)
        CopyCell(SideCell(hex, side), record.sides_[static_cast<std::size_t>(side)]);
    return record;
}

// Replaces the whole record, so start from a copy of what GetHex returns, as ClearHexProperties
// does. Storing the sides changes them for the neighbours too.
void CGameMap::SetHex(int hex, const CHex& record) {
    if (!IsOnMap(hex)) return;
    hexes_[static_cast<std::size_t>(HexToIndex(hex))] = record;
    for (int side = 0; side < 6; ++side)
        StoreCell(SideCell(hex, side), record.sides_[static_cast<std::size_t>(side)]);
    StoreCell(CellOf(hex), record.attributes_);
    drawHex(hex);
}

// Closed means impassable itself or impassable on all six sides; one open side is enough for
// false.
bool CGameMap::IsClosed(int hex) {
    if (!IsOnMap(hex)) return false;
    const CHex& record = GetHex(hex);
    if (record.HasAttribute(editor::kImpassable)) return true;
    for (int direction : {1, 2, 4, 5, 6, 8})
        if (!record.HasSideCode(direction, editor::kImpassable)) return false;
    return true;
}

bool CGameMap::ClearHexProperties(int hex) {
    CHex record = GetHex(hex);
    record.ClearAttributes();
    // The river goes from the shared sides, so the neighbours lose it as well; other side codes
    // stay.
    for (int direction : {1, 2, 4, 5, 6, 8}) record.RemoveSideCode(direction, editor::kMinorRiver);
    SetHex(hex, record);
    return true;
}

// Odd columns sit half a hex further along the rows, so the row of a diagonal neighbour depends on
// the column's parity. With start number 101, direction 2 leads from 403 (column 3, row 2) to 503,
// but from 303 (column 2, row 2) to 402.
int CGameMap::GetHexNum(int hex, int direction) const {
    const int c = HexColumn(hex - startNumber_), r = HexRow(hex - startNumber_);
    const bool odd = c % 2 != 0;
    int c2 = c, r2 = r;
    bool off = false;
    switch (direction) {
        case 1:
            r2 = r - 1;
            off = r2 < 0;
            break;
        case 2:
            c2 = c + 1;
            r2 = odd ? r : r - 1;
            off = r2 < 0 || c2 >= height_;
            break;
        case 4:
            c2 = c + 1;
            r2 = odd ? r + 1 : r;
            // The middle test drops the missing last row when the neighbour's column is odd.
            off = r2 >= width_ || (c2 % 2 != 0 && r2 >= width_ - 1) || c2 >= height_;
            break;
        case 5:
            r2 = r + 1;
            off = r2 >= width_ || (odd && r2 >= width_ - 1);
            break;
        case 6:
            c2 = c - 1;
            r2 = odd ? r + 1 : r;
            off = r2 >= width_ || (c2 % 2 != 0 && r2 >= width_ - 1) || c2 < 0;
            break;
        case 8:
            c2 = c - 1;
            r2 = odd ? r : r - 1;
            off = c2 < 0 || r2 < 0;
            break;
        // No hex borders on these two directions, so callers may walk through 1 to 8 and skip the
        // -1.
        case 3:
        case 7:
            return -1;
        default:
            ::MessageBox(nullptr, "Invalid direction in CGameMap::GetHexNum", nullptr, MB_OK);
            return hex;
    }
    return off ? -1 : startNumber_ + 100 * c2 + r2;
}

int CGameMap::HexAtPoint(int x, int y) const {
    if (height_ == 0 || width_ == 0) return -1;
    if (x < 0 || y < 0 || x >= picture_.GetWidth()) return -1;
    // The hex of column c whose line of the band takes x, or -1.
    const auto inColumn = [this, x](int c) {
        int k = 0;
        // Odd columns are drawn 20 pixels to the left, which leaves 20 pixels at the right end
        // without a hex.
        if (c % 2 == 1) {
            if (picture_.GetWidth() - x < 20) return -1;
            k = (x + 20) / kRowStep;
        } else {
            k = x / kRowStep;
        }
        // Rows count from the right edge, so the leftmost place is the last row.
        const int r = width_ - k - 1;
        if (c < 0 || (c % 2 == 1 && r == width_ - 1) || r < 0 || c >= height_) return -1;
        return startNumber_ + 100 * c + r;
    };
    const int c = y / kBandHeight;
    const int tip = y % kBandHeight;
    if (tip >= kBandTips) return inColumn(c);
    // The top pixels of a band hold the top tips of its hexes, each widening from the middle of its hex, and
    // between them the bottom tips of the band above.
    const int middle = c % 2 == 1 ? (x + 20) / kRowStep * kRowStep : x / kRowStep * kRowStep + kRowStep / 2;
    if (std::abs(x - middle) * kBandTips <= tip * (kRowStep / 2)) return inColumn(c);
    return inColumn(c - 1);
}

// Sets only the hex's record; unlike MoveUnit it leaves unit->hex alone.
void CGameMap::PlaceUnit(CBaseUnit* unit, int hex) {
    if (IsOnMap(hex)) hexes_[static_cast<std::size_t>(HexToIndex(hex))].SetUnit(unit);
}

CBaseUnit* CGameMap::GetUnitAt(int hex, bool alsoSecondHex) const {
    if (!IsOnMap(hex)) return nullptr;
    CBaseUnit* unit = hexes_[static_cast<std::size_t>(HexToIndex(hex))].GetUnit();
    if (unit != nullptr || !alsoSecondHex) return unit;
    // A double-size unit is recorded only at its own hex, so its second hex is found by asking the
    // units around it.
    for (int direction = 1; direction <= 8; ++direction) {
        const int next = HexNeighbour(hex, direction);
        if (!IsOnMap(next)) continue;
        const auto* combat =
            dynamic_cast<const CCombat*>(hexes_[static_cast<std::size_t>(HexToIndex(next))].GetUnit());
        if (combat != nullptr && combat->doubleSize && combat->SecondHex() == hex)
            return hexes_[static_cast<std::size_t>(HexToIndex(next))].GetUnit();
    }
    return nullptr;
}

void CGameMap::MoveUnit(CBaseUnit* unit, int hex) {
    if (!IsOnMap(hex)) {
        ::MessageBox(nullptr, "Bad hex number", "CGameMap Editor", MB_OK);
        return;
    }
    // The old hex is cleared before the new one is set, so a move to the same hex keeps the unit.
    if (IsOnMap(unit->hex)) hexes_[static_cast<std::size_t>(HexToIndex(unit->hex))].SetUnit(nullptr);
    hexes_[static_cast<std::size_t>(HexToIndex(hex))].SetUnit(unit);
    unit->hex = static_cast<int16_t>(hex);
}

void CGameMap::RemoveUnit(CBaseUnit* unit) {
    if (IsOnMap(unit->hex)) hexes_[static_cast<std::size_t>(HexToIndex(unit->hex))].SetUnit(nullptr);
    // The unit is not deleted; it is only taken off the map.
    unit->hex = -1;
}

// With width_ 10, column 3, row 2 starts at x 40 * 7 - 20 = 260, y 168.
RECT CGameMap::BoxOf(int hex) const {
    const int c = HexColumn(hex - startNumber_), r = HexRow(hex - startNumber_);
    const int x0 = kRowStep * (width_ - 1 - r) - (c % 2 == 1 ? 20 : 0);
    const int y0 = kBandHeight * c;
    return RECT{x0, y0, x0 + kTileWidth, y0 + kTileHeight};
}

void CGameMap::DrawTile(int hex, const RECT& clip) {
    const CHex& record = GetHex(hex);
    const RECT box = BoxOf(hex);
    // Each sheet's tile lands on the hex's box, cut to the part inside `clip`.
    const auto copy = [&](const CDIB& sheet, int left, int top) {
        // CDIB clips only to the images' edges, so the cut to the smaller `clip` is worked out
        // here, equally for sheet and picture.
        const int cutLeft = std::max<int>(0, clip.left - box.left),
                  cutTop = std::max<int>(0, clip.top - box.top);
        const int cutRight = std::max<int>(0, box.right - clip.right);
        const int cutBottom = std::max<int>(0, box.bottom - clip.bottom);
        if (cutLeft + cutRight >= kTileWidth || cutTop + cutBottom >= kTileHeight) return;
        picture_.CopyTransparent(sheet, left + cutLeft, top + cutTop, left + kTileWidth - cutRight,
                                 top + kTileHeight - cutBottom, box.left + cutLeft, box.top + cutTop);
    };

    const int altitude = record.GetAltitude();
    // Altitude 0 has the eleventh tile of the row; altitude 3 is at 86.
    const int left = altitude == 0 ? 10 * kTileWidth : kTileWidth * (altitude - 1);
    // Woods win over rocky ground when a hex has both.
    const int top = record.HasAttribute(editor::kWoods)   ? kTileHeight
                    : record.HasAttribute(editor::kRocky) ? 2 * kTileHeight
                                                          : 0;
    copy(hexSheet_, left, top);

    if (record.HasAttribute(editor::kRoad)) {
        int entry = 0, exit = 0;
        // Goes clockwise from 6 and stops at the second neighbour with a road; further roads are
        // not drawn. Directions 3 and 7 drop out through the -1 of GetHexNum.
        for (int direction = 6, turn = 0; turn < 8 && exit == 0;
             ++turn, direction = Clockwise(direction, 1)) {
            const int next = GetHexNum(hex, direction);
            if (next < 0 || !hexes_[static_cast<std::size_t>(HexToIndex(next))].HasAttribute(editor::kRoad))
                continue;
            (entry == 0 ? entry : exit) = direction;
        }
        // A road without neighbours is drawn straight, from 1 to 5.
        if (entry == 0) {
            entry = 1;
            exit = 5;
        } else if (exit == 0) {
            // With one neighbour the exit is the next side clockwise: entry 2 gives 3, which is no
            // side, so 4. A lone 5 becomes entry 4 with exit 5, the same side reached from the
            // other end.
            if (entry == 5) entry = 4;
            exit = Clockwise(entry, 1);
            if (exit == 3 || exit == 7) exit = Clockwise(exit, 1);
        }
        const int row = RoadRow(entry), column = RoadColumn(exit);
        if (row >= 0 && column >= 0) copy(roadSheet_, kTileWidth * column, kTileHeight * row);
    }

    for (int side = 0; side < 6; ++side) {
        const auto& codes = record.sides_[static_cast<std::size_t>(side)];
        if (std::find(codes.begin(), codes.end(), editor::kMinorRiver) == codes.end()) continue;
        // The river row of the sheet has one tile for each side index, drawn over ground and road.
        copy(hexSheet_, kTileWidth * side, kTileHeight * kRiverRow);
    }
}

void CGameMap::drawHex(int hex) {
    if (!IsOnMap(hex)) return;
    // The hex's box is drawn anew as the whole map draws it: cleared, then every hex whose box overlaps it
    // in the whole map's order, so that the neighbours drawn after the hex keep their borders over it.
    const RECT box = BoxOf(hex);
    for (int y = std::max<int>(0, box.top); y < box.bottom && y < picture_.GetHeight(); ++y)
        for (int x = std::max<int>(0, box.left); x < box.right && x < picture_.GetWidth(); ++x)
            picture_.SetPixel(x, y, uint16_t{0});
    const int c = HexColumn(hex - startNumber_), r = HexRow(hex - startNumber_);
    for (int column = c - 2; column <= c + 2; ++column)
        for (int row = r + 2; row >= r - 2; --row) {
            // A negative row would give the number of a hex in another column, so it is dropped
            // before the number is formed.
            if (column < 0 || row < 0) continue;
            const int other = startNumber_ + 100 * column + row;
            if (!Exists(other)) continue;
            const RECT near = BoxOf(other);
            // Passing `box` as the clip keeps pixels outside the cleared box unchanged, so nothing
            // else needs drawing again.
            if (near.left < box.right && box.left < near.right && near.top < box.bottom &&
                box.top < near.bottom)
                DrawTile(other, box);
        }
}

void CGameMap::RedrawAll() {
    // Resize also blacks the picture, which the transparent tile copies rely on.
    picture_.Resize({kRowStep * width_, kBandHeight * height_ + kPictureFoot});
    const RECT whole{0, 0, picture_.GetWidth(), picture_.GetHeight()};
    // drawHex follows this same order, columns up and rows down; change both together, or a
    // redrawn hex would overlap its neighbours differently.
    for (int c = 0; c < height_; ++c)
        for (int r = width_ - 1; r >= 0; --r) {
            if (c % 2 == 1 && r == width_ - 1) continue;
            DrawTile(startNumber_ + 100 * c + r, whole);
        }
}
