// Tests of the hexside masks, the region record and the base landscape's look-ups.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "framework/landscape/LogicalLandscape.h"

namespace {

// Each side owns five consecutive bits, and sides 3 and 7 have none. Side 4 starts at 10, so its
// bit 2 is mask bit 12.
TEST(HexsideFlagsTest, EachSideHasItsOwnFiveBits) {
    const struct {
        int16_t side;
        int firstBit;
    } sides[] = {{1, 0}, {2, 5}, {4, 10}, {5, 15}, {6, 20}, {8, 25}};
    for (const auto& s : sides) {
        for (int16_t bit = 0; bit <= 4; ++bit) {
            // A fresh mask for each pair lets the equality below prove that Set touched one bit
            // and no other.
            HexsideFlags flags;
            flags.Set(s.side, bit);
            EXPECT_EQ(flags.Bits(), 1u << (s.firstBit + bit)) << "side " << s.side << " bit " << bit;
            EXPECT_EQ(flags.Test(s.side, bit), 1);
        }
    }
    HexsideFlags flags;
    flags.Set(8, 4);
    // Side 8 starts at 25, so its bit 4 is 29, the highest in use; bits 30 and 31 stay clear.
    EXPECT_EQ(flags.Bits(), 1u << 29);
    flags.Clear();
    EXPECT_EQ(flags.Bits(), 0u);
}

TEST(HexsideFlagsTest, BadSidesAndBitsAreIgnored) {
    HexsideFlags flags;
    for (int16_t side : {0, 3, 7, 9, -1}) flags.Set(side, 0);
    for (int16_t bit : {5, -1, 31}) flags.Set(1, bit);
    EXPECT_EQ(flags.Bits(), 0u);

    for (int16_t side : {1, 2, 4, 5, 6, 8}) {
        for (int16_t bit = 0; bit <= 4; ++bit) flags.Set(side, bit);
    }
    // Six sides of five bits fill the low 30 bits.
    EXPECT_EQ(flags.Bits(), 0x3FFFFFFFu);
    // With every valid bit set, a 0 here can only come from the range checks. Unchecked, side 1
    // bit 5 would read bit 5, which is side 2's bit 0.
    EXPECT_EQ(flags.Test(3, 0), 0);
    EXPECT_EQ(flags.Test(7, 0), 0);
    EXPECT_EQ(flags.Test(1, 5), 0);
    EXPECT_EQ(flags.Test(1, -1), 0);
}

TEST(LogicalRegionTest, StartsEmptyAndComparesByHex) {
    LogicalRegion region;
    EXPECT_EQ(region.position, Point3D(0, 0, 0));
    EXPECT_EQ(region.hexsides.Bits(), 0u);
    for (int16_t code : region.terrain) EXPECT_EQ(code, -1);
    EXPECT_EQ(region.HasTerrain(1), 0);

    LogicalRegion other;
    region.hex = 307;
    other.hex = 307;
    // The terrain now differs, yet the regions still compare equal because only the hex number
    // counts.
    other.terrain[0] = 4;
    EXPECT_TRUE(region == other);
    other.hex = 308;
    EXPECT_FALSE(region == other);
}

TEST(LogicalRegionTest, TerrainIsSearchedInAllTenEntriesButNeighboursOnlyUpToTheCount) {
    LogicalRegion region;
    // A count of 0 does not limit HasTerrain, which still finds codes in the first and last
    // entries.
    region.terrainCount = 0;
    region.terrain[0] = 10;
    region.terrain[9] = 5;
    EXPECT_EQ(region.HasTerrain(10), 1);
    EXPECT_EQ(region.HasTerrain(5), 1);
    EXPECT_EQ(region.HasTerrain(-1), 1);  // the unused entries

    region.neighbours[0] = 307;
    region.neighbours[1] = 306;
    // Entry 5 lies beyond the count of 2, so 308 is found only once the count is raised to 10.
    region.neighbours[5] = 308;
    region.neighbourCount = 2;
    EXPECT_EQ(region.IsNeighbourOrSelf(307), 1);
    EXPECT_EQ(region.IsNeighbourOrSelf(306), 1);
    EXPECT_EQ(region.IsNeighbourOrSelf(308), 0);
    region.neighbourCount = 10;
    EXPECT_EQ(region.IsNeighbourOrSelf(308), 1);
    region.neighbourCount = 40;  // never read past the ten entries
    EXPECT_EQ(region.IsNeighbourOrSelf(999), 0);
    // A negative count searches nothing, although entry 0 still holds 307.
    region.neighbourCount = -3;
    EXPECT_EQ(region.IsNeighbourOrSelf(307), 0);
}

// A landscape of `count` regions in a row, numbered by index, each the north neighbour of the next.
class RowLandscape : public LogicalLandscape {
  public:
    // Entry 0 is the hex itself, entry 1 the one before it and entry 5 the one after it. In a row
    // of three, region 1 holds 1, 0 and 2 there; the end regions lack one link.
    explicit RowLandscape(int16_t count) {
        std::vector<std::unique_ptr<LogicalRegion>> row;
        for (int16_t i = 0; i < count; ++i) {
            auto region = std::make_unique<LogicalRegion>();
            region->hex = i;
            // The count covers all ten entries because the link in entry 5 would fall outside a
            // count of the links alone.
            region->neighbourCount = 10;
            region->neighbours[0] = i;
            if (i > 0) region->neighbours[1] = static_cast<int16_t>(i - 1);
            if (i + 1 < count) region->neighbours[5] = static_cast<int16_t>(i + 1);
            row.push_back(std::move(region));
        }
        SetRegions(std::move(row), Point(1, count));
    }
    void RegisterHandlers() override {}
    void Empty() { FreeRegions(); }
};

TEST(LogicalLandscapeTest, AnEmptyLandscapeAnswersNothing) {
    RowLandscape landscape(0);
    EXPECT_EQ(landscape.Name(), "Unnamed Logical Landscape");
    EXPECT_EQ(landscape.GetRegionCount(), 0);
    // The size is the one handed to SetRegions, kept even with no regions.
    EXPECT_EQ(landscape.GetSize(), Point(1, 0));
    EXPECT_EQ(landscape.GetRegion(0), nullptr);
    EXPECT_EQ(landscape.GetRegionOfHex(0), nullptr);
    EXPECT_EQ(landscape.GetNeighbourHex(0, 0), -1);
    EXPECT_EQ(landscape.GetNeighbourRegion(0, 0), nullptr);
}

TEST(LogicalLandscapeTest, NeighboursAreFoundThroughTheTenEntries) {
    RowLandscape landscape(3);
    EXPECT_EQ(landscape.GetRegionCount(), 3);
    EXPECT_EQ(landscape.GetSize(), Point(1, 3));
    // Hex numbers equal indexes in this row, so both conversions return their argument.
    EXPECT_EQ(landscape.IndexToHex(2), 2);
    EXPECT_EQ(landscape.HexToIndex(2), 2);
    EXPECT_EQ(landscape.GetRegionOfHex(1), landscape.GetRegion(1));

    EXPECT_EQ(landscape.GetNeighbourHex(1, 0), 1);
    EXPECT_EQ(landscape.GetNeighbourHex(1, 1), 0);
    EXPECT_EQ(landscape.GetNeighbourHex(1, 5), 2);
    for (int16_t direction : {2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(landscape.GetNeighbourHex(1, direction), -1);
    // Directions outside 0 to 9 and hexes outside the row give -1 instead of reading beyond the
    // arrays; 32767 is the largest int16_t.
    for (int16_t direction : {-1, 10, 32767}) EXPECT_EQ(landscape.GetNeighbourHex(1, direction), -1);
    for (int16_t hex : {-1, 3, 32767}) EXPECT_EQ(landscape.GetNeighbourHex(hex, 0), -1);

    EXPECT_EQ(landscape.GetNeighbourRegion(1, 5), landscape.GetRegion(2));
    // Hex 0 starts the row, so its entry 1 was never filled.
    EXPECT_EQ(landscape.GetNeighbourRegion(0, 1), nullptr);
    EXPECT_EQ(landscape.GetRegion(-1), nullptr);
    EXPECT_EQ(landscape.GetRegion(3), nullptr);

    landscape.Empty();
    EXPECT_EQ(landscape.GetRegionCount(), 0);
    // Freeing the regions also resets the size to (0, 0), unlike a landscape set up with zero
    // regions, which reports (1, 0).
    EXPECT_EQ(landscape.GetSize(), Point(0, 0));
    EXPECT_EQ(landscape.GetRegion(0), nullptr);
}

}  // namespace
