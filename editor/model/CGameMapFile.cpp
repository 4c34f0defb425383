// The map file (.map) the editor writes and the game plays, and the map's size changes.
//
// Layout, little-endian: version 0 (4 bytes), a new identifier (16), the name's length (signed 16) and
// characters, height and width (1 each), start number (2), a reserved word written 0 (2), one altitude byte
// per hex in index order, then the (2 height + 2) x (4 width + 1) cells row by row, each a 16-bit count and
// that many 16-bit codes.
#include <algorithm>
#include <string>

#include "editor/model/CGameMap.h"
#include "editor/model/EditorFiles.h"
#include "editor/model/HexDirections.h"
#include "platform/core/codepage.h"

namespace {

// Turns the bytes of a map file into a map and back, and carries a map over to another size. Read
// lets Parse fill a separate Contents and changes the map after the parse has succeeded, while
// Write hands the result of FileBytes to ReplaceFile. Hex and side codes travel through the cell
// grid in both directions, so the hexes contribute just their altitudes to the file. Parse and
// FileBytes must agree field by field, and both pass codes through TradedCode, which undoes
// itself: 14 becomes 20 and 20 becomes 14. Parse refuses a height or width above this limit.
constexpr int kMaxSide = 50;

// Holds a parsed file until the whole of it is accepted. Codes lie in fixed blocks of
// kMaxCellCodes per cell, so the block of cell 3 begins at byte 30, and its count says how much of
// the block is in use.
struct Contents {
    uint8_t height = 0;
    uint8_t width = 0;
    int16_t start = 0;
    std::string name;
    std::vector<int8_t> altitudes;
    std::vector<uint8_t> counts;
    std::vector<uint8_t> codes;
};

// Everything a damaged file could say wrong is checked here, before the map is touched.
bool Parse(const std::vector<uint8_t>& bytes, Contents& map) {
    editor::ByteReader in(bytes);
    uint32_t version = 1;
    int16_t nameLength = -1;
    uint16_t reserved = 0;
    // The order of the tests matters: a negative name length is refused before the cast to
    // std::size_t would make it huge. The 16 skipped bytes are the identifier, which the map does
    // not keep.
    if (!in.Read(version) || version != 0 || !in.Skip(16) || !in.Read(nameLength) || nameLength < 0 ||
        static_cast<std::size_t>(nameLength) > editor::kMaxMapName ||
        !in.Chars(static_cast<std::size_t>(nameLength), map.name) || !in.Read(map.height) ||
        !in.Read(map.width) || !in.Read(map.start) || !in.Read(reserved))
        return false;
    // Hex numbers must stay positive 16-bit numbers, apart from -1.
    if (map.height > kMaxSide || map.width > kMaxSide || map.start < 0 ||
        map.start + 100 * std::max(map.height - 1, 0) + std::max(map.width - 1, 0) > INT16_MAX)
        return false;
    // The missing last row of odd columns has its altitude bytes too, so the count is the plain
    // product.
    map.altitudes.resize(static_cast<std::size_t>(map.height) * map.width);
    for (int8_t& altitude : map.altitudes)
        if (!in.Read(altitude)) return false;
    // A map of height 2 and width 3 has 6 x 13 = 78 cells.
    const auto cells = static_cast<std::size_t>(2 * map.height + 2) * (4 * map.width + 1);
    map.counts.assign(cells, 0);
    map.codes.assign(cells * editor::kMaxCellCodes, 0);
    for (std::size_t cell = 0; cell < cells; ++cell) {
        uint16_t count = 0;
        // A larger count is refused here because the cell's block has no room for more codes.
        if (!in.Read(count) || count > editor::kMaxCellCodes) return false;
        uint8_t* kept = &map.codes[cell * editor::kMaxCellCodes];
        for (uint16_t k = 0; k < count; ++k) {
            uint16_t code = 0;
            if (!in.Read(code) || code > 255) return false;
            const uint8_t byte = editor::TradedCode(static_cast<uint8_t>(code));
            // Repeats are dropped, so the kept count can be lower than the file's: codes 20, 20, 1
            // are held as 14, 1 with a count of 2.
            if (std::find(kept, kept + map.counts[cell], byte) == kept + map.counts[cell])
                kept[map.counts[cell]++] = byte;
        }
    }
    return true;
}

}  // namespace

bool CGameMap::Read() {
    std::vector<uint8_t> bytes;
    if (!editor::ReadWholeFile(fileName_, bytes)) {
        const std::string text = "Can't open the map file: " + platform::PageFromUtf8(fileName_);
        ::MessageBox(nullptr, text.c_str(), EditorTitle, MB_OK);
        return false;
    }
    Contents map;
    if (!Parse(bytes, map)) {
        ::MessageBox(nullptr, "This map is damaged or is in an unsupported format.", EditorTitle, MB_OK);
        return false;
    }

    // From here on nothing can fail, so the map changes as a whole. The size, start number and
    // grid must be in place before the loop below, which finds cells through them.
    name_ = std::move(map.name);
    height_ = map.height;
    width_ = map.width;
    startNumber_ = map.start;
    cellCounts_ = std::move(map.counts);
    cellCodes_ = std::move(map.codes);
    // Fresh hexes carry no unit, so units have to be placed again after a read. Their side lists
    // also stay empty here; GetHex refreshes those from the grid.
    hexes_.assign(map.altitudes.size(), CHex());
    for (std::size_t index = 0; index < hexes_.size(); ++index) {
        CHex& hex = hexes_[index];
        hex.SetAltitude(map.altitudes[index]);
        std::vector<uint8_t> codes;
        CopyCell(CellOf(IndexToHex(static_cast<int>(index))), codes);
        for (uint8_t code : codes) hex.AddAttribute(code);
    }
    RedrawAll();
    return true;
}

bool CGameMap::Write() {
    // Checked before anything is written, because Parse would refuse a longer name when the file
    // is read back.
    if (name_.size() > editor::kMaxMapName) {
        ::MessageBox(nullptr, "The map's name is longer than 79 characters.", EditorTitle, MB_OK);
        return false;
    }
    GUID identifier{};
    // Success codes other than S_OK are refused as well, such as the one for an identifier unique
    // on this computer alone.
    if (CoCreateGuid(&identifier) != S_OK) {
        ::MessageBox(nullptr, "System failed to create a GUID for this map", EditorTitle, MB_OK);
        return false;
    }
    if (!editor::ReplaceFile(fileName_, FileBytes(identifier))) {
        const std::string text = "Can't save the map file: " + platform::PageFromUtf8(fileName_);
        ::MessageBox(nullptr, text.c_str(), EditorTitle, MB_OK);
        return false;
    }
    return true;
}

std::string CGameMap::FileBytes(const GUID& identifier) const {
    editor::ByteWriter out;
    // The casts and typed zeros in this method set the width of a field in the file, so changing
    // an argument's type changes the layout.
    out.Write(uint32_t{0});
    // The parts of the identifier take 4 + 2 + 2 + 8 bytes, the 16 that Parse skips.
    out.Write(identifier.Data1);
    out.Write(identifier.Data2);
    out.Write(identifier.Data3);
    for (BYTE b : identifier.Data4) out.Write(b);
    out.Write(static_cast<int16_t>(name_.size()));
    out.Chars(name_);
    out.Write(height_);
    out.Write(width_);
    out.Write(startNumber_);
    out.Write(uint16_t{0});
    for (const CHex& hex : hexes_) out.Write(hex.GetAltitude());
    for (std::size_t cell = 0; cell < cellCounts_.size(); ++cell) {
        out.Write(static_cast<uint16_t>(cellCounts_[cell]));
        for (int k = 0; k < cellCounts_[cell]; ++k) {
            const uint8_t code = cellCodes_[cell * editor::kMaxCellCodes + static_cast<std::size_t>(k)];
            out.Write(static_cast<uint16_t>(editor::TradedCode(code)));
        }
    }
    return out.Bytes();
}

// Builds the new hexes and grid beside the old ones and swaps them in at the end. Units on dropped
// hexes are not looked at here; CanResize answers that beforehand.
void CGameMap::Resize(int height, int width) {
    const auto newHeight = static_cast<uint8_t>(height), newWidth = static_cast<uint8_t>(width);
    const int newColumns = 2 * newHeight + 2;
    const auto newCells = static_cast<std::size_t>(newColumns) * (4 * newWidth + 1);
    std::vector<CHex> hexes(static_cast<std::size_t>(newHeight) * newWidth);
    std::vector<uint8_t> counts(newCells, 0), codes(newCells * editor::kMaxCellCodes, 0);
    // A map without a size may have an empty grid, so there is nothing to copy from.
    if (height_ != 0 && width_ != 0) {
        // An index depends on the height, so hexes must be moved one by one: when the height grows
        // from 2 to 3, the hex at c 1, r 1 goes from index 3 to index 4.
        for (int c = 0; c < std::min<int>(height_, newHeight); ++c)
            for (int r = 0; r < std::min<int>(width_, newWidth); ++r)
                hexes[static_cast<std::size_t>(r * newHeight + c)] =
                    hexes_[static_cast<std::size_t>(r * height_ + c)];
        const int keptColumns = 2 * std::min<int>(height_, newHeight) + 2;
        const int keptRows = 4 * std::min<int>(width_, newWidth) + 1;
        for (int y = 0; y < keptRows; ++y)
            for (int x = 0; x < keptColumns; ++x) {
                // CellColumns still answers for the old height, which is why height_ is assigned
                // after the copy.
                const auto from = static_cast<std::size_t>(y * CellColumns() + x);
                const auto to = static_cast<std::size_t>(y * newColumns + x);
                counts[to] = cellCounts_[from];
                std::copy_n(&cellCodes_[from * editor::kMaxCellCodes], editor::kMaxCellCodes,
                            &codes[to * editor::kMaxCellCodes]);
            }
    }
    hexes_ = std::move(hexes);
    cellCounts_ = std::move(counts);
    cellCodes_ = std::move(codes);
    height_ = newHeight;
    width_ = newWidth;
}

bool CGameMap::CanResize(int height, int width, const CPtrList& units) const {
    const bool shorter = height < height_, narrower = width < width_;
    // A map that shrinks in neither direction loses no hexes, so the units need no look.
    if (!shorter && !narrower) return true;
    // With start 1000, height 5 and width 5, the last column is 14 and the last row 4. When the
    // width shrinks to that, a unit on 1104 blocks it, since odd columns end one row earlier.
    const int lastColumn = startNumber_ / 100 + height - 1;
    const int lastRow = startNumber_ % 100 + width - 1;
    for (POSITION p = units.GetHeadPosition(); p != nullptr;) {
        const int hex = static_cast<const CBaseUnit*>(units.GetNext(p))->hex;
        const int column = hex / 100, row = hex % 100;
        if (shorter && column > lastColumn) return false;
        if (narrower && row > (column % 2 == 1 ? lastRow - 1 : lastRow)) return false;
    }
    return true;
}
