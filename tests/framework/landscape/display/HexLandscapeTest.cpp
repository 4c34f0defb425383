// The hex landscapes: projection both ways in both views, block neighbours, the region under a point, the
// decorations a region brings and the whole-map pass of base tiles, cliffs and roads, on tiny maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "platform/core/random.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/landscape/display/HexArt.h"
#include "tests/framework/landscape/display/LandscapeFixture.h"

namespace {

using fixtures::HexLandscape;
using fixtures::ImageName;
using P = PointedIsometricHexLandscape;

using fixtures::MapOf;
using fixtures::Terrain;

class HexLandscapeTest : public ::testing::Test {
  protected:
    HexLandscapeTest() { fixtures::WriteHexArt(folder); }

    // Announces the map to the landscape on its bus, with the art value.
    void Build(HexLandscape& landscape, int16_t columns, int16_t rows,
               const std::function<Terrain(int, int)>& at, int32_t artValue = 0) {
        landscape.AttachToBus(&bus);
        sender.AttachToBus(&bus);
        sender.Post(msg::BeginLandscape,
                    LandscapeDefinition{0, columns, rows, static_cast<int16_t>(columns * rows), artValue});
        sender.Post(msg::CreateRegion, MapOf(columns, rows, at));
        sender.Post(msg::EndLandscape);
        sender.DetachFromBus();
    }
    static int16_t Index(int b, int a, int rows) { return static_cast<int16_t>(b * rows + a); }

    const std::string folder = fixtures::TestFolder("vx-hexland");
    fixtures::AppFixture fixture{folder};
    Bus bus{"layer"};
    fixtures::Sender sender;
};

Terrain Flat(int, int) {
    return Terrain{};
}

TEST_F(HexLandscapeTest, HexesAndBlocksMapBothWaysInBothViews) {
    for (const int16_t flags : {int16_t{0}, kViewReversed}) {
        HexLandscape landscape(flags);
        Build(landscape, 12, 10, Flat);
        for (int16_t i = 0; i < 120; ++i) {
            if (!landscape.Exists(i)) continue;
            const int16_t hex = landscape.BlockToRegion(i);
            EXPECT_EQ(landscape.RegionToBlock(hex), i) << flags << " block " << i;
            EXPECT_EQ(landscape.BlockAt(i)->GetNumber(), hex);
            // The block stands where the projection puts its row and column.
            const int b = i / 10, a = i % 10;
            EXPECT_EQ(landscape.BlockAt(i)->GetPosition(), Point3D(static_cast<int16_t>(10 * (2 * a - b % 2)),
                                                                   static_cast<int16_t>(6 * b - 2), 1));
        }
        landscape.DetachFromBus();
    }
    struct Case {
        int16_t flags;
        int16_t hex;
        int16_t block;
        int16_t hasBlock;
    };
    for (const Case c : {Case{0, 0, 9, 1}, Case{0, 109, 10, 0}, Case{kViewReversed, 1109, 9, 1},
                         Case{kViewReversed, 1009, 10, 0}, Case{0, 1200, -1, 0}, Case{0, -1, -1, 0}}) {
        HexLandscape landscape(c.flags);
        Build(landscape, 12, 10, Flat);
        EXPECT_EQ(landscape.RegionToBlock(c.hex), c.block) << c.flags << " hex " << c.hex;
        EXPECT_EQ(landscape.HasBlock(c.hex), c.hasBlock) << c.flags << " hex " << c.hex;
        landscape.DetachFromBus();
    }
}

TEST_F(HexLandscapeTest, BlockNeighboursAndSideRotation) {
    HexLandscape landscape(0);
    Build(landscape, 12, 10, Flat);
    EXPECT_EQ(landscape.BlockNeighbour(11, P::kW), -1);
    EXPECT_EQ(landscape.BlockNeighbour(11, P::kNW), 0);
    EXPECT_EQ(landscape.BlockNeighbour(11, P::kNE), 1);
    EXPECT_EQ(landscape.BlockNeighbour(9, P::kE), -1);
    EXPECT_EQ(landscape.BlockNeighbour(5, P::kNE), -1);
    EXPECT_EQ(landscape.BlockNeighbour(115, P::kSW), -1);
    EXPECT_EQ(landscape.BlockNeighbour(11, 1), 11);
    EXPECT_EQ(landscape.BlockNeighbour(120, P::kE), -1);
    EXPECT_EQ(landscape.BlockNeighbour(-1, P::kE), -1);
    // Between built blocks the way back is the opposite direction, and no step reaches a missing block.
    for (int16_t i = 0; i < 120; ++i) {
        if (!landscape.Exists(i)) continue;
        for (const int16_t d : {P::kNE, P::kE, P::kSE, P::kSW, P::kW, P::kNW}) {
            const int16_t next = landscape.BlockNeighbour(i, d);
            if (next == -1) continue;
            EXPECT_TRUE(landscape.Exists(next)) << i << " towards " << d;
            EXPECT_EQ(landscape.BlockNeighbour(next, P::RotateSideClockwise(d, 3)), i)
                << i << " towards " << d;
        }
    }
    EXPECT_EQ(P::RotateSideClockwise(8, 1), 2);
    EXPECT_EQ(P::RotateSideClockwise(4, 2), 7);
    EXPECT_EQ(P::RotateSideCounterClockwise(2, 1), 8);
    EXPECT_EQ(P::RotateSideCounterClockwise(3, 8), 8);
    EXPECT_EQ(P::RotateSideClockwise(5, 1), 5);
}

TEST_F(HexLandscapeTest, TheRegionUnderAPointFallsBackToTheNearestCentre) {
    HexLandscape empty(0);
    EXPECT_EQ(empty.FindRegion(Point(5, 5)), -1);
    HexLandscape landscape(0);
    Build(landscape, 3, 3, Flat);
    // Block 0 (hex 2) is 20 x 12 at (0, -2); block 1 (hex 1) at (20, -2).
    EXPECT_EQ(landscape.FindRegion(Point(5, 0)), 2);
    EXPECT_EQ(landscape.FindRegion(Point(20, 0)), 1);
    EXPECT_EQ(landscape.FindRegion(Point(-500, -40)), 2);
    EXPECT_EQ(landscape.FindRegion(Point(900, 900)), 200);
}

TEST_F(HexLandscapeTest, RegionsBringTheirDecorations) {
    platform::ShownDice::Seed(7);
    HexLandscape quarter(kViewQuarter);
    HexLandscape normal(0);
    const auto at = [](int b, int a) {
        Terrain terrain;
        if (b == 0 && a == 1) terrain.codes = {1};               // trees: hex 1
        if (b == 2 && a == 1) terrain.codes = {3, 2};            // marsh and stones: hex 201
        if (b == 2 && a == 2) terrain.sides = {{6, 1}, {8, 1}};  // a river along NW and NE: hex 200
        if (b == 1 && a == 0) terrain.codes = {1};               // the half hex: no block
        return terrain;
    };
    Build(quarter, 3, 3, at);
    quarter.DetachFromBus();
    Build(normal, 3, 3, at);
    // 5 or 6 scattered trees and one central tree, on the quarter landscape only.
    const auto trees = quarter.OwnedSprites().Count() - 1;  // the stones
    EXPECT_TRUE(trees == 6 || trees == 7) << trees;
    EXPECT_EQ(quarter.SparseSprites().Count(), trees - 1);
    EXPECT_EQ(normal.OwnedSprites().Count(), 0);
    for (const auto& decoration : quarter.decorations) EXPECT_NE(decoration.hex, 102);
    EXPECT_EQ(normal.BlockAt(3), nullptr);
    EXPECT_EQ(ImageName(normal, 7, 2, 1).rfind("Marsh ", 0), 0u);
    const int16_t river = 8;
    EXPECT_EQ(ImageName(normal, river, 2, 2).rfind("Minor Rivers ", 0), 0u);
    EXPECT_EQ(ImageName(normal, river, 2, 8), "Minor River Ends 11");
    EXPECT_EQ(ImageName(normal, river, 2, 14), "Minor River Ends 2");
    for (int16_t item = 3; item < 8; ++item) EXPECT_EQ(ImageName(normal, river, 2, item), "") << item;
    // A scar waits hidden on every block above the water.
    EXPECT_EQ(normal.BlockAt(river)->HasImage(2, 30), 1);
    EXPECT_EQ(normal.BlockAt(river)->IsItemVisible(2, 30), 0);

    quarter.SetSparse(1);
    quarter.SetSparse(1);
    int hidden = 0;
    for (Sprite* sprite : quarter.OwnedSprites()) hidden += sprite->IsHidden() ? 1 : 0;
    EXPECT_EQ(hidden, quarter.SparseSprites().Count());
    normal.DetachFromBus();
}

// A river along one side of a hex alone is drawn along that side, in either view: the stream from the side's
// middle to each of its corners, the end that follows the side before it and the end that precedes the side
// after it. Rivers along two sides that meet are drawn as one piece round their corner (the test above).
TEST_F(HexLandscapeTest, ARiverAlongOneSideAloneIsDrawnAlongThatSide) {
    // The map side and the screen side it shows on (0 NW to 5 W) in the normal and the reversed view.
    struct Case {
        int16_t mapSide, normal, reversed;
    };
    const Case cases[] = {{6, 0, 3}, {8, 1, 4}, {1, 2, 5}, {2, 3, 0}, {4, 4, 1}, {5, 5, 2}};
    for (const int16_t view : {int16_t{0}, kViewReversed}) {
        for (const Case& c : cases) {
            HexLandscape landscape(view);
            Build(landscape, 3, 3, [&](int b, int a) {
                Terrain terrain;
                if (b == 2 && a == 2) terrain.sides = {{c.mapSide, 1}};  // hex 200
                return terrain;
            });
            const int16_t k = view == 0 ? c.normal : c.reversed;
            const int16_t block = landscape.RegionToBlock(200);
            std::map<int16_t, std::string> drawn;
            for (int16_t item = 2; item < 20; ++item)
                if (const std::string name = ImageName(landscape, block, 2, item); !name.empty())
                    drawn[item] = name;
            const std::map<int16_t, std::string> along = {
                {static_cast<int16_t>(8 + k), "Minor River Ends " + std::to_string((2 * k + 11) % 12)},
                {static_cast<int16_t>(14 + (k + 5) % 6), "Minor River Ends " + std::to_string(2 * k)}};
            EXPECT_EQ(drawn, along) << "view " << view << ", map side " << c.mapSide;
            landscape.DetachFromBus();
        }
    }
}

// Everything a landscape drew from its dice, as text: each block's base tile, marsh, rivers, roads and
// scar, and each decoration sprite's hex, offset, group and frame.
std::string DrawnDecorations(const HexLandscape& landscape, int16_t blocks) {
    std::string drawn;
    for (int16_t i = 0; i < blocks; ++i)
        for (const auto& [layer, item] :
             {std::pair<int16_t, int16_t>{1, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 20}, {2, 21}, {2, 22}, {2, 30}})
            drawn += ImageName(landscape, i, layer, item) + "|";
    for (const HexLandscape::Decoration& d : landscape.decorations)
        drawn += std::to_string(d.hex) + "@" + std::to_string(d.offset.x) + "," + std::to_string(d.offset.y) +
                 d.group + std::to_string(d.frame) + "|";
    return drawn;
}

// A map brings the same decorations whatever the dice drew before it was built, as a battle and its
// reopened save do, and building it moves neither the rules' dice nor the screen's.
TEST_F(HexLandscapeTest, TheMapAndTheHexAloneChooseTheDecorations) {
    const auto at = [](int b, int a) {
        Terrain terrain;
        terrain.elevation = static_cast<int16_t>(1 + (a + b) % 3);
        if ((a + b) % 4 == 0) terrain.codes = {1};
        if ((a + 2 * b) % 5 == 1) terrain.codes = {3, 2};
        if (a == 2) terrain.codes.push_back(12);
        if (b == 1) terrain.sides = {{6, 1}, {8, 1}};
        return terrain;
    };
    std::vector<std::string> drawn;
    for (const unsigned seed : {1U, 7U, 12345U}) {
        platform::ShownDice::Seed(seed);
        crt::srand(seed);
        for (unsigned k = 0; k < seed % 11; ++k) platform::Dice::Rand();
        const int rules = crt::rand(), shown = platform::ShownDice::Rand();
        platform::ShownDice::Seed(seed);
        crt::srand(seed);
        for (unsigned k = 0; k < seed % 11; ++k) platform::Dice::Rand();
        HexLandscape quarter(kViewQuarter);
        Build(quarter, 5, 6, at);
        quarter.DetachFromBus();
        drawn.push_back(DrawnDecorations(quarter, 30));
        EXPECT_EQ(crt::rand(), rules) << "the rules' dice stay where they were";
        EXPECT_EQ(platform::ShownDice::Rand(), shown) << "the screen's dice stay where they were";
    }
    EXPECT_GT(drawn[0].size(), 200u);
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_EQ(drawn[2], drawn[0]);
}

// The longest run of false in a ring of flags.
int LongestGap(const std::vector<bool>& seen) {
    int longest = 0, run = 0;
    for (size_t k = 0; k < 2 * seen.size(); ++k) {
        run = seen[k % seen.size()] ? 0 : run + 1;
        longest = std::max(longest, std::min(run, static_cast<int>(seen.size())));
    }
    return longest;
}

// A wood's trees stand anywhere in their hexes, each hex by its own dice, so that no rows or columns show
// across a wood: over a wide wood the trunks leave no band down or across the screen empty, however the
// hexes repeat (every 65 columns and 48 rows at full size), no place in the hex holds a tree in many hexes,
// and every trunk stands inside its hex.
TEST_F(HexLandscapeTest, TheTreesOfAWoodKeepNoRowsOrColumns) {
    HexLandscape quarter(kViewQuarter);
    constexpr int kSide = 8;
    Build(quarter, kSide, kSide, [](int, int) {
        Terrain terrain;
        terrain.codes = {1};
        return terrain;
    });
    quarter.DetachFromBus();
    std::vector<bool> across(65), down(48);
    std::map<std::pair<int, int>, int> places;
    int trees = 0;
    for (const auto& tree : quarter.decorations) {
        // The trunk's foot, 16 right of and below the point a tree is placed from, from the hex's centre.
        const int x = tree.offset.x + 16, y = tree.offset.y + 16;
        EXPECT_LE(std::abs(x), 65 - 8) << tree.hex;
        EXPECT_LE(std::abs(y) + std::abs(x) * 16 / 65, 32 - 4) << tree.hex << " at " << x << "," << y;
        const int index = quarter.RegionToBlock(tree.hex), b = index / kSide, a = index % kSide;
        const int sx = 130 * a - 65 * (b % 2) + x, sy = 48 * b + y;
        across[static_cast<size_t>((sx % 65 + 65) % 65)] = true;
        down[static_cast<size_t>((sy % 48 + 48) % 48)] = true;
        ++places[{x, y}];
        ++trees;
    }
    EXPECT_GT(trees, 300);
    EXPECT_LE(LongestGap(across), 5);
    EXPECT_LE(LongestGap(down), 5);
    int most = 0;
    for (const auto& [place, count] : places) most = std::max(most, count);
    EXPECT_LE(most, 3);
}

// The base item a block got, as (group, item).
std::pair<std::string, int> BaseOf(const HexLandscape& landscape, int16_t index) {
    const std::string name = ImageName(landscape, index, 1, 0);
    const size_t space = name.rfind(' ');
    if (space == std::string::npos) return {"", -1};
    return {name.substr(0, space), std::stoi(name.substr(space + 1))};
}

TEST_F(HexLandscapeTest, SlopeMasksChooseTheBaseTiles) {
    // The block in the middle of a 3 x 3 map (block row 1 is odd: its neighbours W, NW, NE, E are
    // (1, 0) missing, (0, 0), (0, 1), (1, 2)); one neighbour at a time is raised by one level.
    struct Case {
        std::string name;
        int b, a;
        int mask;
    };
    const std::vector<Case> cases = {
        {"flat", -1, -1, 0}, {"NW higher", 0, 0, 2}, {"NE higher", 0, 1, 4}, {"E higher", 1, 2, 8}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            platform::ShownDice::Seed(seed);
            HexLandscape landscape(0);
            Build(landscape, 3, 3, [&](int b, int a) {
                Terrain terrain;
                terrain.elevation = (b == c.b && a == c.a) ? 2 : 1;
                return terrain;
            });
            const auto [group, item] = BaseOf(landscape, 4);
            EXPECT_EQ(group, "Level 1") << c.name;
            const int start = landscape.VariantStart(static_cast<int16_t>(c.mask)) + 2;
            EXPECT_GE(item, start) << c.name;
            EXPECT_LT(item, start + landscape.VariantCount(static_cast<int16_t>(c.mask))) << c.name;
            EXPECT_EQ(ImageName(landscape, 4, 4, 0), "Grid " + std::to_string(c.mask)) << c.name;
            EXPECT_EQ(landscape.BlockAt(4)->IsItemVisible(4, 0), 0);
            landscape.DetachFromBus();
        }
    }
    // Both back neighbours lower, none one higher: mask exactly 48, item 0 or 1 of the group.
    HexLandscape landscape(0);
    Build(landscape, 3, 3, [](int b, int) {
        Terrain terrain;
        terrain.elevation = b == 0 ? 0 : 1;
        return terrain;
    });
    const auto [group, item] = BaseOf(landscape, 4);
    EXPECT_EQ(group, "Level 1");
    EXPECT_TRUE(item == 0 || item == 1) << item;
    landscape.DetachFromBus();
}

// A block raised on the west or east side, alone or with the north-west or north-east one, takes the last
// variant of its slope where the neighbour in front of that side (south-west or south-east) stands a level
// higher too, and never elsewhere: that variant rises along the front side as well.
TEST_F(HexLandscapeTest, ASlopeWhoseFrontNeighbourIsHigherTooTakesItsLastVariant) {
    // The block (1, 2) of a 4 x 4 map (row 1 is odd): W (1, 1), NW (0, 1), NE (0, 2), E (1, 3), SW (2, 1)
    // and SE (2, 2); the blocks listed stand a level higher or lower. The other neighbour in front lying
    // lower shares the side's lower corner and keeps it down.
    struct Case {
        std::string name;
        std::vector<std::pair<int, int>> higher;
        int mask;
        bool last;
        std::vector<std::pair<int, int>> lower = {};
    };
    const std::vector<Case> cases = {
        {"W", {{1, 1}}, 1, false},
        {"W and SW", {{1, 1}, {2, 1}}, 1, true},
        {"W, NW and SW", {{1, 1}, {0, 1}, {2, 1}}, 3, true},
        {"W, NW and SE", {{1, 1}, {0, 1}, {2, 2}}, 3, false},
        {"W, NW and SW, SE lower", {{1, 1}, {0, 1}, {2, 1}}, 3, false, {{2, 2}}},
        {"E and SE, SW lower", {{1, 3}, {2, 2}}, 8, false, {{2, 1}}},
        {"E", {{1, 3}}, 8, false},
        {"E and SE", {{1, 3}, {2, 2}}, 8, true},
        {"NE, E and SE", {{0, 2}, {1, 3}, {2, 2}}, 12, true},
        {"NE, E and SW", {{0, 2}, {1, 3}, {2, 1}}, 12, false},
    };
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            platform::ShownDice::Seed(seed);
            HexLandscape landscape(0);
            Build(landscape, 4, 4, [&](int b, int a) {
                Terrain terrain;
                terrain.elevation = 2;
                for (const auto& [hb, ha] : c.higher)
                    if (b == hb && a == ha) terrain.elevation = 3;
                for (const auto& [lb, la] : c.lower)
                    if (b == lb && a == la) terrain.elevation = 1;
                return terrain;
            });
            const auto [group, item] = BaseOf(landscape, Index(1, 2, 4));
            const int16_t mask = static_cast<int16_t>(c.mask);
            const int last = landscape.VariantStart(mask) + 2 + landscape.VariantCount(mask) - 1;
            EXPECT_EQ(group, "Level 2") << c.name;
            EXPECT_EQ(ImageName(landscape, Index(1, 2, 4), 4, 0), "Grid " + std::to_string(c.mask)) << c.name;
            if (c.last) {
                EXPECT_EQ(item, last) << c.name;
            } else {
                EXPECT_LT(item, last) << c.name;
                EXPECT_GE(item, landscape.VariantStart(mask) + 2) << c.name;
            }
            landscape.DetachFromBus();
        }
}

// On flat ground no block shows the same picture as the block before it on the west, north-west or
// north-east, whatever the dice, in both views: the ground's pictures do not repeat from hex to hex.
TEST_F(HexLandscapeTest, NoPlainBlockShowsThePictureOfTheOneBeforeIt) {
    constexpr int kColumns = 12, kRows = 10;
    for (const int16_t flags : {int16_t{0}, kViewReversed})
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            platform::ShownDice::Seed(seed);
            HexLandscape landscape(flags);
            Build(landscape, kColumns, kRows, Flat);
            int compared = 0;
            for (int16_t index = 0; index < kColumns * kRows; ++index) {
                const auto [group, item] = BaseOf(landscape, index);
                if (item < 0) continue;
                for (const int16_t direction : {HexLandscape::kW, HexLandscape::kNW, HexLandscape::kNE}) {
                    const int16_t next = landscape.BlockNeighbour(index, direction);
                    if (next < 0) continue;
                    const auto [otherGroup, other] = BaseOf(landscape, next);
                    if (other < 0) continue;
                    EXPECT_NE(item, other) << "block " << index << " and " << next;
                    ++compared;
                }
            }
            EXPECT_GT(compared, 200);
            landscape.DetachFromBus();
        }
}

TEST_F(HexLandscapeTest, EveryLevelTakesTheTilesOfItsOwnGroup) {
    // One map column rising a level a hex, from water to level 15. The art's bands hold levels up to 11:
    // higher ones draw as 11, never as another set's tiles; the snow art draws all land as level 1.
    for (const int32_t artValue : {0, 3}) {
        HexLandscape landscape(0);
        Build(
            landscape, 1, 16,
            [](int, int a) {
                Terrain terrain;
                terrain.elevation = static_cast<int16_t>(a);
                return terrain;
            },
            artValue);
        for (int a = 0; a < 16; ++a) {
            const int level = artValue == 3 ? std::min(a, 1) : std::min(a, 11);
            EXPECT_EQ(BaseOf(landscape, static_cast<int16_t>(a)).first,
                      level == 0 ? "River" : "Level " + std::to_string(level))
                << "art value " << artValue << ", elevation " << a;
        }
        landscape.DetachFromBus();
    }
}

TEST_F(HexLandscapeTest, ASmallVariantTableNeverDividesByZeroOrLess) {
    for (int16_t first = 0; first <= 3; ++first) {
        int16_t counts[16];
        std::copy(std::begin(fixtures::kVariantCounts), std::end(fixtures::kVariantCounts), counts);
        counts[0] = first;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            platform::ShownDice::Seed(seed);
            HexLandscape landscape(0, counts);
            Build(landscape, 3, 3, Flat);
            const auto [group, item] = BaseOf(landscape, 4);
            if (first == 0) {
                EXPECT_TRUE(item == 2 || item == -1) << "count 0";
            } else {
                EXPECT_GE(item, 2) << first;
                EXPECT_LT(item, 2 + first) << first;
            }
            landscape.DetachFromBus();
        }
    }
}

TEST_F(HexLandscapeTest, CliffsAndTheirContinuations) {
    // Block (0, 0) at elevation z, its E neighbour (0, 1) at z - 1, its SE neighbour (1, 1) at 0.
    for (const int16_t z : {int16_t{2}, int16_t{3}}) {
        HexLandscape landscape(0);
        Build(landscape, 3, 3, [z](int b, int a) {
            Terrain terrain;
            terrain.elevation = (b == 0 && a == 0)   ? z
                                : (b == 0 && a == 1) ? static_cast<int16_t>(z - 1)
                                : (b == 1 && a == 1) ? 0
                                                     : z;
            return terrain;
        });
        const std::string range = z == 3 ? "1-3" : "3-5";
        EXPECT_EQ(ImageName(landscape, 0, 0, 0), "SE Cliffs " + range + " 0");
        EXPECT_EQ(landscape.BlockAt(0)->GetItemOffset(0, 0), Point(10, 12 * 3 / 4 + 3));
        EXPECT_EQ(ImageName(landscape, 1, 0, 2), "SW Cliffs " + range + " 0");
        EXPECT_EQ(landscape.BlockAt(1)->GetItemOffset(0, 2), Point(0, 12 * 3 / 4 + 3 - 2));
        landscape.DetachFromBus();
    }
}

TEST_F(HexLandscapeTest, EveryShoreHasItsBank) {
    // Maps of water and land up to three levels high, in both views: wherever water lies beyond a side of
    // land, exactly one thing draws the bank along it. The water's tile climbs to land a level up behind or
    // beside it (its slope mask raises that side); a cliff stands under land higher still behind it; the
    // lowest land's tile whose two back neighbours are water draws both; and a bank piece of the land's for
    // that side draws the rest: water behind the land (one back neighbour or both, at any level) and water
    // beside land more than a level up. Land holds no bank piece for any other side. A piece fades out
    // towards its side's upper end where the water's tile climbs to land a level up beside that end, so
    // that it never runs on across the water's climbing bank.
    static constexpr int16_t kBankSides[4] = {P::kNW, P::kNE, P::kE, P::kW};
    // The side of the water's tile that climbs by each bank side's upper end (its slope mask bit).
    static constexpr int kClimbsByUpperEnd[4] = {8, 1, 2, 4};
    const auto slopeOf = [](const HexLandscape& landscape, int16_t index) {
        const std::string grid = ImageName(landscape, index, 4, 0);
        return grid.empty() ? -1 : std::stoi(grid.substr(grid.rfind(' ') + 1));
    };
    std::mt19937 dice(88);
    for (int map = 0; map < 24; ++map) {
        std::vector<int16_t> levels(36);
        for (int16_t& level : levels) level = static_cast<int16_t>(dice() % 5 < 2 ? 0 : 1 + dice() % 3);
        for (const int16_t view : {int16_t{0}, kViewReversed}) {
            HexLandscape landscape(view);
            Build(landscape, 6, 6, [&](int b, int a) {
                Terrain terrain;
                terrain.elevation = levels[static_cast<size_t>(b * 6 + a)];
                return terrain;
            });
            for (int16_t i = 0; i < 36; ++i) {
                const PhysicalBlock* land = landscape.BlockAt(i);
                if (land == nullptr) continue;
                const int16_t z = land->GetElevation();
                const auto water = [&](int16_t direction) {
                    const PhysicalBlock* next = landscape.BlockAt(landscape.BlockNeighbour(i, direction));
                    return next != nullptr && next->GetElevation() == 0;
                };
                const auto [group, item] = BaseOf(landscape, i);
                const bool shoreTile = group == "Level 1" && item < 2;
                for (int16_t k = 0; k < 4; ++k) {
                    const int16_t direction = kBankSides[k];
                    SCOPED_TRACE("map " + std::to_string(map) + (view != 0 ? " reversed" : "") + ", block " +
                                 std::to_string(i) + " at level " + std::to_string(z) + ", bank side " +
                                 std::to_string(k));
                    const std::string piece = ImageName(landscape, i, 1, static_cast<int16_t>(1 + k));
                    const bool upright = direction == P::kE || direction == P::kW;
                    const bool drawn = z >= 1 && water(direction) && !(upright ? z == 1 : shoreTile);
                    if (!drawn) {
                        EXPECT_EQ(piece, "");
                        continue;
                    }
                    ASSERT_NE(piece, "");
                    const int n = std::stoi(piece.substr(piece.rfind(' ') + 1));
                    EXPECT_EQ(n / 6, k) << piece;
                    const int climbs = slopeOf(landscape, landscape.BlockNeighbour(i, direction));
                    EXPECT_EQ(n / 3 % 2 == 1, (climbs & kClimbsByUpperEnd[k]) != 0)
                        << piece << ", mask " << climbs;
                }
                if (z < 1) continue;
                // The water's tile climbs to land a level up beside it or behind it.
                const struct {
                    int16_t direction, raised;
                } kClimbs[] = {{P::kW, 8}, {P::kE, 1}, {P::kSE, 2}, {P::kSW, 4}};
                for (const auto& climb : kClimbs)
                    if (z == 1 && water(climb.direction))
                        EXPECT_NE(
                            slopeOf(landscape, landscape.BlockNeighbour(i, climb.direction)) & climb.raised,
                            0)
                            << "map " << map << ", block " << i;
                // Higher land stands on a cliff over the water in front of it.
                if (z >= 2 && water(P::kSE))
                    EXPECT_NE(ImageName(landscape, i, 0, 0).find("SE Cliffs"), std::string::npos);
                if (z >= 2 && water(P::kSW))
                    EXPECT_NE(ImageName(landscape, i, 0, 1).find("SW Cliffs"), std::string::npos);
                if (shoreTile)
                    EXPECT_TRUE(water(P::kNW) && water(P::kNE)) << "map " << map << ", block " << i;
            }
            landscape.DetachFromBus();
        }
    }
}

TEST_F(HexLandscapeTest, RoadLinksMakePiecesAndBridges) {
    // Roads (terrain 12) on the blocks listed, in a 3 x 4 map (block rows of 4); the middle block of row 2
    // (even) is (2, 1).
    struct Case {
        std::string name;
        std::vector<std::pair<int, int>> roads;
        int16_t elevation;
        std::string first;  // layer 2 item 20's group, "" for none
        std::vector<int> pieces;
    };
    const std::vector<Case> cases = {
        {"W and E", {{2, 0}, {2, 1}, {2, 2}}, 1, "Roads", {12, 13, 14}},
        {"W and E over water", {{2, 0}, {2, 1}, {2, 2}}, 0, "Bridges", {4}},
        {"NW and NE", {{1, 1}, {1, 2}, {2, 1}}, 1, "", {}},
    };
    for (const Case& c : cases) {
        HexLandscape landscape(0);
        Build(landscape, 3, 4, [&](int b, int a) {
            Terrain terrain;
            terrain.elevation = c.elevation;
            for (const auto& [rb, ra] : c.roads)
                if (rb == b && ra == a) terrain.codes = {12};
            return terrain;
        });
        const int16_t middle = Index(2, 1, 4);
        const std::string name = ImageName(landscape, middle, 2, 20);
        if (c.first.empty()) {
            EXPECT_EQ(name, "") << c.name;
        } else {
            const size_t space = name.rfind(' ');
            ASSERT_NE(space, std::string::npos) << c.name;
            EXPECT_EQ(name.substr(0, space), c.first) << c.name;
            EXPECT_NE(std::find(c.pieces.begin(), c.pieces.end(), std::stoi(name.substr(space + 1))),
                      c.pieces.end())
                << c.name << ": " << name;
        }
        EXPECT_EQ(ImageName(landscape, middle, 2, 21), "") << c.name;
        EXPECT_EQ(ImageName(landscape, middle, 2, 22), "") << c.name;
        landscape.DetachFromBus();
    }
}

TEST_F(HexLandscapeTest, ATileOfAnotherZoomIsRefused) {
    HexLandscape landscape(0);
    landscape.AttachToBus(&bus);
    LandscapeTile plain(Dim(1, 1), nullptr, Point(0, 0), Dim(0, 0));
    plain.AttachToBus(&bus);
    EXPECT_EQ(plain.GetLandscape(), nullptr);
    EXPECT_TRUE(landscape.Tiles().IsEmpty());
    plain.DetachFromBus();
    landscape.DetachFromBus();
}

}  // namespace

namespace {

TEST_F(HexLandscapeTest, AHexOffTheLandscapeIsReportedAndLeftOut) {
    HexLandscape landscape(0);
    Build(landscape, 3, 3, Flat);
    LogicalRegion stray;
    stray.hex = 305;
    fixture.platform.ScriptMessageBox(IDNO);
    EXPECT_EQ(landscape.CreateRegion(stray), -1);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text,
              "Hex 305 lies off the landscape and is left out.  Abort?");
    EXPECT_EQ(landscape.GetBlockElevation(305), 0);
    EXPECT_EQ(landscape.BlockNeighbour(9, P::kE), -1);
    landscape.DetachFromBus();
}

}  // namespace

namespace {

TEST_F(HexLandscapeTest, HigherGroundInFrontOfASpriteIsDrawnAgain) {
    // Block 4 (block row 1, column 1) stands one level above the rest; it lies south-west of block 1.
    HexLandscape landscape(0);
    Build(landscape, 3, 3, [](int b, int a) {
        Terrain terrain;
        terrain.elevation = (b == 1 && a == 1) ? 2 : 1;
        return terrain;
    });
    Bitmap target(Dim(60, 30), kPixelsOpaque);
    landscape.RedrawForeground(target, landscape.BlockToRegion(1), Point(0, 0));
    // The south-west block at (10, 2), the south-east one at (30, 4), the one below both at (20, 10).
    EXPECT_NE(fixtures::PixelOf(target, 11, 3), 0);
    EXPECT_NE(fixtures::PixelOf(target, 31, 5), 0);
    EXPECT_NE(fixtures::PixelOf(target, 21, 11), 0);
    EXPECT_EQ(fixtures::PixelOf(target, 1, 0), 0);  // the block itself is not drawn
    Bitmap untouched(Dim(60, 30), kPixelsOpaque);
    landscape.RedrawForeground(untouched, landscape.BlockToRegion(4),
                               Point(0, 0));  // nothing higher in front
    EXPECT_EQ(fixtures::PixelsOf(untouched), std::vector<uint8_t>(60 * 30, 0));
    landscape.RedrawForeground(untouched, landscape.BlockToRegion(7), Point(0, 0));  // the last block row
    EXPECT_EQ(fixtures::PixelsOf(untouched), std::vector<uint8_t>(60 * 30, 0));
    landscape.DetachFromBus();
}

}  // namespace
