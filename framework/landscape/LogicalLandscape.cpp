// The hexside masks, the region record and the base landscape with its identity numbering.
#include "framework/landscape/LogicalLandscape.h"

#include <utility>

namespace {

// The first bit of a hexside's mask, or -1 for a direction that names no hexside.
int ShiftOfSide(int16_t side) {
    // The six sides are packed without gaps for 3 and 7, each five bits after the one before.
    switch (side) {
        case 1:
            return 0;
        case 2:
            return 5;
        case 4:
            return 10;
        case 5:
            return 15;
        case 6:
            return 20;
        case 8:
            return 25;
        default:
            return -1;
    }
}

}  // namespace

void HexsideFlags::Set(int16_t side, int16_t bit) {
    const int shift = ShiftOfSide(side);
    // A bit of 5 would land in the next side's mask, and a negative shift is undefined. Set(4, 2)
    // sets bit 10 + 2 = 12.
    if (shift < 0 || bit < 0 || bit > 4) return;
    bits |= 1u << (shift + bit);
}

int16_t HexsideFlags::Test(int16_t side, int16_t bit) const {
    const int shift = ShiftOfSide(side);
    if (shift < 0 || bit < 0 || bit > 4) return 0;
    return (bits >> (shift + bit)) & 1u ? 1 : 0;
}

LogicalRegion::LogicalRegion() {
    // Zero is a valid hex number, so empty entries need -1.
    for (int16_t& entry : neighbours) entry = -1;
    for (int16_t& entry : terrain) entry = -1;
}

int16_t LogicalRegion::IsNeighbourOrSelf(int16_t hexNumber) const {
    // The count is a public field, so it is clamped to 0..10 to keep the loop inside the array.
    const int16_t count = Max<int16_t>(0, Min<int16_t>(neighbourCount, kMaxNeighbours));
    for (int16_t i = 0; i < count; ++i) {
        if (neighbours[i] == hexNumber) return 1;
    }
    return 0;
}

int16_t LogicalRegion::HasTerrain(int16_t code) const {
    // Asking for -1 answers 1 as long as an entry is unused.
    for (int16_t entry : terrain) {
        if (entry == code) return 1;
    }
    return 0;
}

LogicalLandscape::LogicalLandscape(const std::string& name) : Component(name) {}

LogicalLandscape::~LogicalLandscape() = default;

int16_t LogicalLandscape::IndexToHex(int16_t index) const {
    return index;
}

int16_t LogicalLandscape::HexToIndex(int16_t hex) const {
    return hex;
}

LogicalRegion* LogicalLandscape::GetRegionOfHex(int16_t hex) const {
    // HexToIndex is virtual, so a derived numbering also applies to the neighbour lookups that
    // come through here.
    return GetRegion(HexToIndex(hex));
}

LogicalRegion* LogicalLandscape::GetRegion(int16_t index) const {
    if (index < 0 || index >= regionCount) return nullptr;
    return regions[static_cast<size_t>(index)].get();
}

int16_t LogicalLandscape::GetNeighbourHex(int16_t hex, int16_t direction) const {
    // The check protects the array index below; the stored neighbourCount plays no part.
    if (direction < 0 || direction >= LogicalRegion::kMaxNeighbours) return -1;
    const LogicalRegion* region = GetRegionOfHex(hex);
    if (!region) return -1;
    return region->neighbours[direction];
}

LogicalRegion* LogicalLandscape::GetNeighbourRegion(int16_t hex, int16_t direction) const {
    const int16_t neighbour = GetNeighbourHex(hex, direction);
    if (neighbour == -1) return nullptr;
    return GetRegionOfHex(neighbour);
}

void LogicalLandscape::FreeRegions() {
    // Pointers handed out by GetRegion are invalid after this.
    regions.clear();
    regionCount = 0;
    size = Point(0, 0);
}

void LogicalLandscape::SetRegions(std::vector<std::unique_ptr<LogicalRegion>> newRegions, Point newSize) {
    // The old regions are deleted here, so pointers to them end as well. The count must follow at
    // once, because GetRegion checks its index against regionCount and not against the vector.
    regions = std::move(newRegions);
    regionCount = static_cast<int16_t>(regions.size());
    size = newSize;
}
