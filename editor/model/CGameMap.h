// The editor's hex map of one scenario: the hexes with their altitude, terrain codes, side codes and unit,
// the grid of cells that holds each hex's codes and each side's codes once for the two hexes that share it,
// the map file the game plays, the picture of the map, and the units placed on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/image/CDIB.h"
#include "editor/model/Units.h"
#include "platform/core/win32/guid.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/afxcoll.h"

namespace editor {
// Codes a hex or a side holds at most: the game reads no more.
inline constexpr int kMaxCellCodes = 10;
// Hex codes of the painter and the Hex Properties dialog.
inline constexpr uint8_t kWoods = 1;
inline constexpr uint8_t kRocky = 2;
inline constexpr uint8_t kRoad = 12;
inline constexpr uint8_t kImpassable = 14;
// Side codes.
inline constexpr uint8_t kMinorRiver = 6;
// How the map file writes impassable: the game reads 14 in a hex as a tower and ignores it on a side.
inline constexpr uint8_t kImpassableInFile = 20;
// The game's tower, which the map file writes as 14: the editor holds it under the file's impassable code,
// so that the two codes trade places between the editor and its file and each comes back from a write and
// a read.
inline constexpr uint8_t kTower = 20;
inline constexpr uint8_t kTowerInFile = 14;
// A code as the file writes it when `code` is the editor's, and as the editor holds it when it is the file's.
constexpr uint8_t TradedCode(uint8_t code) {
    return code == kImpassable ? kImpassableInFile : code == kTower ? kTowerInFile : code;
}
// The longest map name the file may carry.
inline constexpr std::size_t kMaxMapName = 79;
}  // namespace editor

// One hex: altitude (1 unless painted; 0 is water), its codes and the codes of its six sides (side index 0
// to 5 for the directions 1, 2, 4, 5, 6, 8), and the unit whose main hex it is (not owned). No list holds
// a code twice or more than editor::kMaxCellCodes codes.
class CHex : public CObject {
  public:
    CHex() = default;
    CHex(const CHex& other);
    CHex& operator=(const CHex& other);

    void SetAltitude(int8_t altitude) { altitude_ = altitude; }
    int8_t GetAltitude() const { return altitude_; }

    int GetAttributeCount() const { return static_cast<int>(attributes_.size()); }
    // Appends the code unless present; false when it is present or the hex is full.
    bool AddAttribute(uint8_t code);
    void RemoveAttribute(uint8_t code);
    void ClearAttributes() { attributes_.clear(); }
    // The code at `index`, 255 past the end.
    uint8_t GetAttribute(int index) const;
    bool HasAttribute(uint8_t code) const;
    // Replaces the codes (repeats dropped); false, with the hex unchanged, for more than the limit.
    bool SetAttributes(int count, const uint8_t* codes);

    // Per side, addressed by direction 1, 2, 4, 5, 6 or 8; any other direction changes nothing and answers
    // false or 0.
    bool SetSideCodes(int direction, int count, const uint8_t* codes);
    bool AddSideCode(int direction, uint8_t code);
    void RemoveSideCode(int direction, uint8_t code);
    bool HasSideCode(int direction, uint8_t code) const;
    // Copies the side's codes into `buffer` (room for editor::kMaxCellCodes); answers their count.
    int GetSideCodes(int direction, uint8_t* buffer) const;

    void SetUnit(CBaseUnit* unit) { unit_ = unit; }
    CBaseUnit* GetUnit() const { return unit_; }

    // The side index of a direction, -1 for a direction that is no side.
    static int SideIndex(int direction);

  private:
    friend class CGameMap;

    int8_t altitude_ = 1;
    std::vector<uint8_t> attributes_;
    std::array<std::vector<uint8_t>, 6> sides_;
    CBaseUnit* unit_ = nullptr;
};

// Hex (c, r), c a column from 0 to height - 1 and r a row from 0 to width - 1, is numbered start + 100 c + r.
// Odd columns have no row width - 1. The picture shows column c as a band 56 pixels below the last and
// row 0 at the right.
class CGameMap : public CObject {
  public:
    // No size, no hexes; loads the hex and road sheets from InstallPath + "\vxedit\".
    CGameMap();

    int GetHeight() const { return height_; }
    int GetWidth() const { return width_; }
    int16_t GetStartNumber() const { return startNumber_; }
    void SetStartNumber(int16_t start) { startNumber_ = start; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // 0 lush, 1 desert: kept for the Map Information dialog, not in the file or the picture.
    int32_t GetHexSet() const { return hexSet_; }
    void SetHexSet(int32_t hexSet) { hexSet_ = hexSet; }

    int IndexToHex(int index) const;
    int HexToIndex(int hex) const;
    // The index of the hex's centre cell in the grid.
    int CellOf(int hex) const;
    // Whether c and r of hex - start lie inside the map (the missing last row of odd columns included).
    bool IsOnMap(int hex) const;

    // The hex's record with its side lists refreshed from the grid. A hex off the map shows "Bad hex number"
    // and answers the first hex.
    CHex& GetHex(int hex);
    // Stores the record: its side codes into the side cells (shared with the neighbours) and its codes into
    // its centre cell; then draws the hex.
    void SetHex(int hex, const CHex& record);
    // Removes every code of the hex and the minor rivers of its sides (impassable sides stay); true.
    virtual bool ClearHexProperties(int hex);
    // Whether no unit may stand on the hex, as the game judges a scenario: it is impassable, or all six of
    // its sides are. False off the map.
    bool IsClosed(int hex);

    // The neighbour in a direction, or -1 when it is off the map or the direction is no side. A direction
    // outside 1 to 8 shows "Invalid direction in CGameMap::GetHexNum" and answers the hex itself.
    int GetHexNum(int hex, int direction) const;
    // The hex under a point of the picture, or -1 (band tips, below the last band, outside the picture).
    int HexAtPoint(int x, int y) const;

    // Records the unit on the hex; the unit's own hex is not touched.
    void PlaceUnit(CBaseUnit* unit, int hex);
    // The unit recorded on the hex; with `alsoSecondHex`, else a double-size neighbour whose second hex
    // this is.
    CBaseUnit* GetUnitAt(int hex, bool alsoSecondHex) const;
    // Moves the unit's record to `hex` and sets its hex; a hex off the map shows "Bad hex number".
    void MoveUnit(CBaseUnit* unit, int hex);
    void RemoveUnit(CBaseUnit* unit);

    void SetFileName(const std::string& path) { fileName_ = path; }
    const std::string& GetFileName() const { return fileName_; }
    // Reads the map file named by the file name. A file that cannot be opened, or that is damaged or of
    // another version, is reported and leaves the map as it was; false then.
    bool Read();
    // Writes the map file with a new identifier, replacing the old file only when the new one is complete;
    // false, reported, and the old file untouched when anything fails.
    bool Write();
    // The map file's bytes as Write writes them, with the given identifier.
    std::string FileBytes(const GUID& identifier) const;

    // A new size, keeping the hexes and cells that exist in both (or, from no size, an empty map). The
    // picture is not redrawn.
    void Resize(int height, int width);
    // False when a unit of `units` stands where a shrunk map would no longer reach.
    bool CanResize(int height, int width, const CPtrList& units) const;
    // Runs the Map Information dialog over the map (its file name box disabled when `locked`) and applies
    // it: a size that would leave units off the map is refused; a new file name naming an existing map
    // reads that map instead; otherwise the name, start number, size and hex set are taken and the
    // picture redrawn. True when the dialog was accepted and the map took its information (from the dialog or
    // the file). Defined with the dialog (editor/dialogs), which programs and tests that call it link.
    bool EditMapInformation(bool locked, const CPtrList& units);

    CDIB& GetPicture() { return picture_; }
    // Draws the hex's box anew, as a drawing of the whole map shows it.
    void drawHex(int hex);
    void RedrawAll();

  private:
    int CellColumns() const { return 2 * height_ + 2; }
    int CellRows() const { return 4 * width_ + 1; }
    // The cell of a side of the hex, -1 outside the grid.
    int SideCell(int hex, int sideIndex) const;
    void CopyCell(int cell, std::vector<uint8_t>& codes) const;
    void StoreCell(int cell, const std::vector<uint8_t>& codes);
    // Hexes that exist: on the map and not the missing last row of an odd column.
    bool Exists(int hex) const;
    // The hex's box in the picture (43 x 77, right and bottom exclusive).
    RECT BoxOf(int hex) const;
    // Draws the hex's terrain, road and rivers over the picture, only inside `clip`.
    void DrawTile(int hex, const RECT& clip);

    int32_t hexSet_ = 0;
    CDIB hexSheet_;
    CDIB roadSheet_;
    uint8_t height_ = 0;
    uint8_t width_ = 0;
    std::vector<CHex> hexes_;
    std::vector<uint8_t> cellCounts_;
    std::vector<uint8_t> cellCodes_;  // editor::kMaxCellCodes per cell
    std::string name_;
    int16_t startNumber_ = 1000;
    CDIB picture_;
    std::string fileName_;
    // Answered for a bad hex on a map without hexes.
    CHex noHex_;
};
