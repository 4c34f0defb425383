// The framework's logical landscape: the hexes of a map as LogicalRegion records with their hexside feature
// masks (HexsideFlags), owned by a LogicalLandscape component. Numbering, reading and queries are the game's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/Payload.h"
#include "framework/bus/Utils.h"

// Six 5-bit feature masks in one 32-bit word, one per hexside: side 1 in bits 0-4, 2 in 5-9, 4 in 10-14,
// 5 in 15-19, 6 in 20-24, 8 in 25-29; bits 30 and 31 stay clear.
class HexsideFlags {
  public:
    void Clear() { bits = 0; }
    // Sets bit `bit` (0..4) of the mask of `side` (1, 2, 4, 5, 6 or 8); anything else changes nothing.
    void Set(int16_t side, int16_t bit);
    // 1 when that bit is set; 0 when it is clear, or for a bit outside 0..4 or a side that is no hexside.
    int16_t Test(int16_t side, int16_t bit) const;
    uint32_t Bits() const { return bits; }

    friend bool operator==(const HexsideFlags&, const HexsideFlags&) = default;

  private:
    uint32_t bits = 0;
};

// One hex: its number, placement, neighbours by DIRECTION, terrain codes and hexside features. A plain
// copyable record; the map reader fills it.
class LogicalRegion {
  public:
    static constexpr int16_t kMaxNeighbours = 10;
    static constexpr int16_t kMaxTerrain = 10;

    LogicalRegion();

    // Regions are the same hex when their hex numbers are equal.
    bool operator==(const LogicalRegion& other) const { return hex == other.hex; }

    // 1 when `hexNumber` is one of the first `neighbourCount` entries of `neighbours` (entry 0 is the hex).
    int16_t IsNeighbourOrSelf(int16_t hexNumber) const;
    // 1 when `code` is one of the ten terrain entries, whatever `terrainCount` says.
    int16_t HasTerrain(int16_t code) const;

    int16_t hex = -1;
    Point3D position;  // x, y on the half-hex grid, z the elevation
    int16_t neighbourCount = 0;
    int16_t neighbours[kMaxNeighbours];  // indexed by DIRECTION; -1 where there is none
    int16_t terrainCount = 0;
    int16_t terrain[kMaxTerrain];  // unused entries -1
    HexsideFlags hexsides;
};
VX_TYPE_NAME(LogicalRegion);

// What a battlefield display needs of a map before its regions arrive: the scenario, the map's columns and
// rows, its region count (columns x rows) and the art value the map file gives for the presentation.
struct LandscapeDefinition {
    int16_t scenario = 0;
    int16_t columns = 0;
    int16_t rows = 0;
    int16_t regionCount = 0;
    int32_t artValue = 0;

    bool operator==(const LandscapeDefinition&) const = default;
};
VX_TYPE_NAME(LandscapeDefinition);

// The component that owns the hexes of a map, one region per hex in index order. The mapping between
// region indices and hex numbers is the identity here; the game's map overrides it.
class LogicalLandscape : public Component {
  public:
    explicit LogicalLandscape(const std::string& name = "Unnamed Logical Landscape");
    ~LogicalLandscape() override;

    virtual int16_t IndexToHex(int16_t index) const;
    virtual int16_t HexToIndex(int16_t hex) const;
    // The region at HexToIndex(hex); null when that index is not a region.
    virtual LogicalRegion* GetRegionOfHex(int16_t hex) const;

    // Null for an index outside 0..regionCount-1.
    LogicalRegion* GetRegion(int16_t index) const;
    int16_t GetRegionCount() const { return regionCount; }
    Point GetSize() const { return size; }
    // Entry `direction` (0..9, indexing the ten entries directly) of the hex's neighbours: 0 gives the hex
    // itself, 3, 7 and 9 give -1. -1 also when the hex has no region or the direction is outside 0..9.
    int16_t GetNeighbourHex(int16_t hex, int16_t direction) const;
    // The region of that neighbour; null when there is none.
    LogicalRegion* GetNeighbourRegion(int16_t hex, int16_t direction) const;

  protected:
    // Deletes every region; the landscape is then empty (0 regions, size (0, 0)).
    void FreeRegions();
    // Replaces the regions by `newRegions` (taken over, at most 32767) and sets `size`; regionCount follows
    // the vector.
    void SetRegions(std::vector<std::unique_ptr<LogicalRegion>> newRegions, Point newSize);

    std::vector<std::unique_ptr<LogicalRegion>> regions;
    int16_t regionCount = 0;
    Point size;
};
