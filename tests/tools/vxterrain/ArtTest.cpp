// The drawn art: sizes, determinism, tiles that join, slopes that lift their sides, and ground that reads
// at the smallest size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/vxterrain/GroupNamed.h"
#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Pack.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {
namespace {

int Alpha(const vximageset::Picture& p, int x, int y) {
    return p.rgba[static_cast<size_t>((y * p.width + x) * 4 + 3)];
}

struct Mean {
    double r = 0, g = 0, b = 0;
    double Brightness() const { return r + g + b; }
};
Mean MeanColour(const vximageset::Picture& p) {
    Mean mean;
    int count = 0;
    for (size_t k = 0; k + 4 <= p.rgba.size(); k += 4)
        if (p.rgba[k + 3] == 255)
            mean.r += p.rgba[k], mean.g += p.rgba[k + 1], mean.b += p.rgba[k + 2], ++count;
    if (count > 0) mean.r /= count, mean.g /= count, mean.b /= count;
    return mean;
}

TEST(TerrainArt, EveryGroupIsDrawnAtItsFrameSizeAndShowsSomething) {
    for (const Container& container : Catalogue())
        for (int zoom = 0; zoom < (container.sized ? kZoomCount : 1); ++zoom)
            for (const Group& group : container.groups)
                for (int item : {0, group.items - 1}) {
                    SCOPED_TRACE(group.name + " " + std::to_string(item) + " at zoom " +
                                 std::to_string(zoom));
                    const vximageset::Picture picture = DrawItem(group, item, zoom);
                    const Frame frame = ItemFrame(group, item, zoom);
                    EXPECT_EQ(picture.width, frame.width);
                    EXPECT_EQ(picture.height, frame.height);
                    EXPECT_GT(MeanColour(picture).Brightness(), 0);
                }
}

TEST(TerrainArt, PackingTheSameSetTwiceGivesTheSameBytes) {
    vximageset::PaletteColours colours{};
    for (int k = 0; k < 256; ++k)
        colours[static_cast<size_t>(k)] = {static_cast<uint8_t>(k * 37), static_cast<uint8_t>(k * 11),
                                           static_cast<uint8_t>(k)};
    for (const Container& container : Catalogue()) {
        if (container.name != "Landscape Overlays" && container.name != "Hex Grid") continue;
        std::string first, second, error;
        ASSERT_TRUE(PackContainer(container, 2, colours, first, error)) << error;
        ASSERT_TRUE(PackContainer(container, 2, colours, second, error)) << error;
        EXPECT_EQ(first, second) << container.name;
    }
}

TEST(TerrainArt, FlatTilesOfNeighbouringBlocksLeaveNoGap) {
    const Group& level = GroupNamed("Level 1");
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        SCOPED_TRACE(zoom);
        const Geometry g = ZoomGeometry(zoom);
        const int cw = g.hexWidth / 2, ch = g.hexHeight * 3 / 8;
        vximageset::Picture patch{3 * g.blockWidth, 4 * g.blockHeight, {}};
        patch.rgba.assign(static_cast<size_t>(patch.width * patch.height * 4), 0);
        for (int b = 0; b < 3; ++b)
            for (int a = 0; a < 3; ++a)
                Blend(patch, DrawItem(level, kCrestItems + 3 + (a + b) % 4, zoom), cw * (2 * a - b % 2),
                      2 * ch * b);
        // Everything inside the hex of the middle block, edges included, is covered.
        const int left = cw * 1, top = 2 * ch;
        for (int y = 0; y < g.blockHeight; ++y)
            for (int x = 0; x < g.blockWidth; ++x)
                if (InsideHex(g, {x + 0.5, y + 0.5}, 1.0)) {
                    ASSERT_EQ(Alpha(patch, left + x, top + y), 255) << x << "," << y;
                }
    }
}

// Any two tiles of open water side by side meet without a seam: across the side they share, the colour
// changes no more than between two neighbouring columns inside a tile.
TEST(TerrainArt, WaterTilesSideBySideMeetWithoutASeam) {
    const Group& water = GroupNamed(kBaseGroupName);
    const auto colourStep = [](const vximageset::Picture& a, int ax, const vximageset::Picture& b, int bx,
                               int y) {
        double step = 0;
        for (int c = 0; c < 3; ++c)
            step += std::abs(a.rgba[static_cast<size_t>((y * a.width + ax) * 4 + c)] -
                             b.rgba[static_cast<size_t>((y * b.width + bx) * 4 + c)]);
        return step;
    };
    for (int zoom = 0; zoom < kZoomCount; ++zoom)
        for (const auto& [leftItem, rightItem] : {std::pair{3, 5}, std::pair{6, 4}, std::pair{1, 3}}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", items " + std::to_string(leftItem) + " and " +
                         std::to_string(rightItem));
            const Geometry g = ZoomGeometry(zoom);
            const vximageset::Picture left = DrawItem(water, leftItem, zoom);
            const vximageset::Picture right = DrawItem(water, rightItem, zoom);
            // Along the hexes' upright sides, which the two share.
            double seam = 0, inside = 0;
            int rows = 0;
            for (int y = g.HexTop() + g.hexHeight * 3 / 10; y < g.HexTop() + g.hexHeight * 7 / 10;
                 ++y, ++rows) {
                ASSERT_EQ(Alpha(left, g.hexWidth - 1, y), 255);
                ASSERT_EQ(Alpha(right, 0, y), 255);
                seam += colourStep(left, g.hexWidth - 1, right, 0, y);
                inside += colourStep(left, g.hexWidth / 2, left, g.hexWidth / 2 + 1, y) +
                          colourStep(right, g.hexWidth / 2, right, g.hexWidth / 2 + 1, y);
            }
            EXPECT_LT(seam / rows, 1.5 * inside / (2 * rows) + 3);
        }
}

TEST(TerrainArt, ASlopeLiftsItsSidesByOneLevelAndTheGridFollows) {
    const Group& level = GroupNamed("Level 2");
    const Group& grid = GroupNamed("Grid");
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        SCOPED_TRACE(zoom);
        const Geometry g = ZoomGeometry(zoom);
        auto topRow = [](const vximageset::Picture& p, int x) {
            for (int y = 0; y < p.height; ++y)
                if (Alpha(p, x, y) == 255) return y;
            return p.height;
        };
        const int middle = g.blockWidth / 2;
        const vximageset::Picture flat = DrawItem(level, kCrestItems + VariantStart(0), zoom);
        const vximageset::Picture raised =
            DrawItem(level, kCrestItems + VariantStart(kSlopeNW | kSlopeNE), zoom);
        EXPECT_NEAR(topRow(flat, middle), g.HexTop(), 1);
        EXPECT_NEAR(topRow(raised, middle), g.HexTop() - g.step, 1);
        EXPECT_EQ(Alpha(flat, 0, g.blockHeight * 5 / 8), 255);
        EXPECT_EQ(Alpha(flat, g.blockWidth - 1, g.blockHeight * 5 / 8), 255);
        EXPECT_EQ(Alpha(flat, middle, g.blockHeight - 1), 255);
        EXPECT_NEAR(topRow(DrawItem(grid, kSlopeNW | kSlopeNE, zoom), middle), g.HexTop() - g.step, 1);
        EXPECT_NEAR(topRow(DrawItem(grid, 0, zoom), middle), g.HexTop(), 1);
    }
}

TEST(TerrainArt, WaterGrassSlopesAndRoadsTellApartAtQuarterSize) {
    const vximageset::Picture water = DrawItem(GroupNamed("River"), 4, 2);
    const vximageset::Picture grass = DrawItem(GroupNamed("Level 1"), kCrestItems + 4, 2);
    const vximageset::Picture shaded =
        DrawItem(GroupNamed("Level 1"), kCrestItems + VariantStart(kSlopeW), 2);
    const Mean w = MeanColour(water), g = MeanColour(grass), s = MeanColour(shaded);
    EXPECT_GT(w.b, w.g + 20);
    EXPECT_GT(w.b, w.r + 40);
    EXPECT_GT(g.g, g.r + 20);
    EXPECT_GT(g.g, g.b + 30);
    // A side lifted in the west faces away from the light.
    EXPECT_LT(s.Brightness(), 0.92 * g.Brightness());
    // Heights read by their colour too: every level is lighter than the one below, in both sets.
    EXPECT_GT(MeanColour(DrawItem(GroupNamed("Level 3"), kCrestItems + 4, 2)).Brightness(),
              1.1 * g.Brightness());
    for (const std::string set : {"", "Dry "})
        for (int level = 2; level <= kTopLevel; ++level) {
            const auto plain = [&](int n) {
                return MeanColour(
                           DrawItem(GroupNamed(set + "Level " + std::to_string(n)), kCrestItems + 4, 2))
                    .Brightness();
            };
            EXPECT_GT(plain(level), plain(level - 1)) << set << "Level " << level;
        }
    // A road from west to east covers the line between the sides' middles, a minor river its sides.
    const Geometry q = ZoomGeometry(2);
    const vximageset::Picture road = DrawItem(GroupNamed("Roads"), 3 * 4, 2);
    for (int x = 0; x < q.blockWidth; ++x)
        EXPECT_EQ(Alpha(road, x, static_cast<int>(HexCentre(q).y)), 255) << x;
    const vximageset::Picture river = DrawItem(GroupNamed("Minor Rivers"), 0, 2);
    const int margin = ItemFrame(GroupNamed("Minor Rivers"), 0, 2).hotX;
    for (int side : {0, 1}) {
        const Point middle = SideMiddle(q, side);
        EXPECT_EQ(Alpha(river, margin + static_cast<int>(middle.x), margin + static_cast<int>(middle.y)),
                  255);
    }
}

// The mean brightness (r + g + b) of the solid pixels of columns [x0, x1) and rows [y0, y1).
double BoxBrightness(const vximageset::Picture& p, int x0, int x1, int y0, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t k = static_cast<size_t>((y * p.width + x) * 4);
            if (p.rgba[k + 3] != 255) continue;
            sum += p.rgba[k] + p.rgba[k + 1] + p.rgba[k + 2];
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

// Light falls from the upper left: a slope that rises to the east faces it and is lighter than the flat
// ground of its level; slopes rising to the west, to the back or to the north-west face away and are darker.
// The landscape picks the slope by the neighbours on the screen, so the same holds in the reversed view.
TEST(TerrainArt, SlopesFacingTheLightAreLighterThanTheFlatAndThoseFacingAwayDarker) {
    const Group& level = GroupNamed("Level 1");
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        SCOPED_TRACE(zoom);
        const Geometry g = ZoomGeometry(zoom);
        // Over the part of the hex the slope climbs across, against the same part of a plain tile: the half
        // beside a side raised alone on the west or east, else the middle.
        const auto brightness = [&](int mask) {
            const vximageset::Picture tile =
                DrawItem(level, kCrestItems + VariantStart(mask) + (mask ? 0 : 3), zoom);
            const int top = g.HexTop() + g.hexHeight / 8, bottom = g.HexTop() + g.hexHeight * 5 / 8;
            if (mask == kSlopeE)
                return BoxBrightness(tile, g.hexWidth / 2, g.hexWidth * 15 / 16, top, bottom);
            if (mask == kSlopeW) return BoxBrightness(tile, g.hexWidth / 16, g.hexWidth / 2, top, bottom);
            return BoxBrightness(tile, g.hexWidth / 4, g.hexWidth * 3 / 4, top, bottom);
        };
        const double flat = brightness(0);
        EXPECT_GT(brightness(kSlopeE), 1.06 * flat);
        for (int away : {kSlopeW, kSlopeNW, kSlopeNW | kSlopeNE, kSlopeW | kSlopeNW})
            EXPECT_LT(brightness(away), 0.94 * flat) << "mask " << away;
    }
}

// Two tiles of the same slope side by side, as the landscape places them, meet without a seam: across the
// upright side they share, the light steps no more than it does from column to column on either side of it.
TEST(TerrainArt, TheLightOfASlopeRunsOnAcrossTheSideBetweenTwoTilesOfIt) {
    const Group& level = GroupNamed("Level 2");
    for (int zoom = 0; zoom < 2; ++zoom)
        for (const auto& [westMask, eastMask] :
             {std::pair{kSlopeNW | kSlopeNE, kSlopeNW | kSlopeNE}, std::pair{kSlopeNE, kSlopeNW},
              std::pair{kSlopeNW | kSlopeNE, kSlopeNW}, std::pair{kSlopeNW, 0}, std::pair{kSlopeNW, kSlopeNE},
              std::pair{kSlopeW | kSlopeNW, 0}}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", masks " + std::to_string(westMask) + " and " +
                         std::to_string(eastMask));
            const Geometry g = ZoomGeometry(zoom);
            // Side by side along the upright sides, where the fall of the lifted back sides reaches.
            vximageset::Picture pair{2 * g.hexWidth, g.blockHeight, {}};
            pair.rgba.assign(static_cast<size_t>(pair.width * pair.height * 4), 0);
            Blend(pair, DrawItem(level, kCrestItems + VariantStart(westMask), zoom), 0, 0);
            Blend(pair, DrawItem(level, kCrestItems + VariantStart(eastMask), zoom), g.hexWidth, 0);
            const int top = g.HexTop() + g.hexHeight / 4, bottom = top + g.hexHeight / 2;
            const auto column = [&](int x) { return BoxBrightness(pair, x, x + 1, top, bottom); };
            const int seam = g.hexWidth, reach = 6;
            double steps = 0;
            for (int x = seam - reach; x < seam + reach; ++x)
                if (x != seam - 1) steps += std::abs(column(x + 1) - column(x));
            const double step = steps / (2 * reach - 1);
            EXPECT_LT(std::abs(column(seam) - column(seam - 1)), 2 * step + 10) << "steps nearby " << step;
        }
}

// A tile whose two back neighbours both lie higher is the slope of a row of hexes climbing to the back, and
// one whose two back neighbours both lie lower the brow of a row falling to the back: lit alike on its left
// and right, not in a facet under each side that beads the row's slope hex by hex.
TEST(TerrainArt, ASlopeUnderBothBackSidesIsLitAlikeAcrossTheHex) {
    const Group& level = GroupNamed("Level 2");
    for (int zoom = 0; zoom < 2; ++zoom)
        for (const int item : {kCrestItems + VariantStart(kSlopeNW | kSlopeNE), 0, 1}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", item " + std::to_string(item));
            const Geometry g = ZoomGeometry(zoom);
            const vximageset::Picture tile = DrawItem(level, item, zoom);
            const int top = g.HexTop(), bottom = g.HexTop() + g.hexHeight * 5 / 8;
            const double left = BoxBrightness(tile, g.hexWidth / 8, g.hexWidth / 2, top, bottom);
            const double right = BoxBrightness(tile, g.hexWidth / 2, g.hexWidth * 7 / 8, top, bottom);
            EXPECT_LT(std::abs(left - right), 0.04 * (left + right) / 2) << left << " " << right;
        }
}

// Bare earth lies in several shapes and places among the plain tiles of a level, and no two tiles of a shore
// draw its line alike: the shapes do not repeat from hex to hex.
TEST(TerrainArt, BareEarthAndShoresVaryFromTileToTile) {
    const Geometry g = ZoomGeometry(0);
    const auto earthMask = [](const vximageset::Picture& p) {
        std::vector<bool> earth(static_cast<size_t>(p.width * p.height));
        for (int k = 0; k < p.width * p.height; ++k) {
            const uint8_t* c = &p.rgba[static_cast<size_t>(k * 4)];
            earth[static_cast<size_t>(k)] = c[3] == 255 && c[0] + 20 > c[1];  // far redder than grass
        }
        return earth;
    };
    const auto overlap = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int both = 0, either = 0;
        for (size_t k = 0; k < a.size(); ++k) both += a[k] && b[k], either += a[k] || b[k];
        return either > 0 ? static_cast<double>(both) / either : 1.0;
    };
    for (const std::string set : {"", "Dry "}) {
        if (!set.empty()) continue;  // the parched ground is itself brown; its patches are judged by eye
        std::vector<std::vector<bool>> patches;
        for (int variant = 0; variant < kVariantCounts[0]; ++variant) {
            std::vector<bool> earth =
                earthMask(DrawItem(GroupNamed(set + "Level 1"), kCrestItems + variant, 0));
            if (std::count(earth.begin(), earth.end(), true) > 40) patches.push_back(std::move(earth));
        }
        ASSERT_GE(patches.size(), 3u);
        for (size_t a = 0; a < patches.size(); ++a)
            for (size_t b = a + 1; b < patches.size(); ++b)
                EXPECT_LT(overlap(patches[a], patches[b]), 0.3) << a << " " << b << " of " << patches.size();
    }
    // The shore along a west side: where the water begins on each row of the side's reach.
    const Group& water = GroupNamed(kBaseGroupName);
    const auto shoreLine = [&](int item, bool fromEast) {
        const vximageset::Picture p = DrawItem(water, item, 0);
        std::vector<int> line;
        for (int y = g.HexTop() + g.hexHeight / 4; y < g.HexTop() + g.hexHeight * 3 / 4; ++y) {
            int x = 0;
            while (x < p.width) {
                const int column = fromEast ? p.width - 1 - x : x;
                const uint8_t* c = &p.rgba[static_cast<size_t>((y * p.width + column) * 4)];
                if (c[3] == 255 && c[2] > c[0] + 40) break;
                ++x;
            }
            line.push_back(x);
        }
        return line;
    };
    for (int mask : {kSlopeW, kSlopeE, kSlopeNW | kSlopeW}) {
        ASSERT_GE(kVariantCounts[mask], 2);
        const std::vector<int> first = shoreLine(VariantStart(mask), mask == kSlopeE),
                               second = shoreLine(VariantStart(mask) + 1, mask == kSlopeE);
        double apart = 0;
        for (size_t k = 0; k < first.size(); ++k) apart += std::abs(first[k] - second[k]);
        EXPECT_GT(apart / first.size(), 1.0) << "mask " << mask;
    }
}

// Every shore has its bank, whichever side of the water the land lies on. The water's tile climbs to land
// a level up beside its west, north-west, north-east and east sides; land in front of the water, past its
// south-west and south-east sides, stands higher and hides them, so that the lowest land's tile whose two
// back neighbours are water draws that bank along its own north-west and north-east sides, and a bank piece
// laid on the land draws it along any one side the water lies beyond: behind the land, or beside it more
// than a level down. Across the shore, from the water to the grass, runs a band of bare bank some pixels
// wide at every zoom, along the whole side and not only at its middle.
TEST(TerrainArt, EveryShoreHasItsBank) {
    const auto bank = [](const vximageset::Picture& p, int x, int y) {
        const uint8_t* c = &p.rgba[static_cast<size_t>((y * p.width + x) * 4)];
        return c[3] == 255 && c[0] + 4 >= c[1] && c[0] > c[2] + 25;
    };
    // The most bank pixels in a row on the line between two points.
    const auto bankRun = [&](const vximageset::Picture& p, Point from, Point to) {
        const int steps = static_cast<int>(std::ceil(Length(to.x - from.x, to.y - from.y)));
        int run = 0, best = 0;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / std::max(steps, 1);
            const int x = std::clamp(static_cast<int>(from.x + t * (to.x - from.x)), 0, p.width - 1);
            const int y = std::clamp(static_cast<int>(from.y + t * (to.y - from.y)), 0, p.height - 1);
            run = bank(p, x, y) ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    const Group& water = GroupNamed(kBaseGroupName);
    const Group& land = GroupNamed("Level 1");
    struct Shore {
        const char* side;
        int mask;  // the water's raised side, or 0 where the land in front draws the bank
        int landSide;
    };
    static constexpr Shore kShores[] = {{"west", kSlopeW, 5},        {"north-west", kSlopeNW, 0},
                                        {"north-east", kSlopeNE, 1}, {"east", kSlopeE, 2},
                                        {"south-west", 0, 0},        {"south-east", 0, 1}};
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        const Geometry g = ZoomGeometry(zoom);
        const int least = 3 - zoom;
        for (const Shore& shore : kShores)
            for (int variant = 0; variant < 2; ++variant) {
                SCOPED_TRACE(std::string(shore.side) + " shore, variant " + std::to_string(variant) +
                             " at zoom " + std::to_string(zoom));
                const Point centre = HexCentre(g);
                if (shore.mask != 0) {
                    // From the water's middle to the middle of the raised side, a level up.
                    if (variant >= kVariantCounts[shore.mask]) continue;
                    const Point side = SideMiddle(g, shore.landSide);
                    EXPECT_GE(bankRun(DrawItem(water, VariantStart(shore.mask) + variant, zoom), centre,
                                      {side.x, side.y - g.step}),
                              least);
                } else {
                    // From the land's side that the water lies behind to its middle.
                    const Point side = SideMiddle(g, shore.landSide);
                    EXPECT_GE(bankRun(DrawItem(land, variant, zoom), {side.x, side.y + 0.5}, centre), least);
                }
            }
        // The bank pieces: from a pixel out in the water, across the side at points along it, to the hex's
        // middle. A whole piece crosses it at a quarter, half and three quarters of its length from its
        // lower end; one that fades out towards its upper end, where the water's tile climbs to the land
        // beside and its bank takes the shore over, crosses it near its lower end and leaves its upper
        // quarter bare.
        const Group& banks = GroupNamed("Banks");
        ASSERT_EQ(banks.items, kBankItems);
        for (int item = 0; item < banks.items; ++item) {
            const int side = BankScreenSide(item);
            const vximageset::Picture piece = DrawItem(banks, item, zoom);
            const double margin = ItemFrame(banks, item, zoom).hotX;
            const Point centre = HexCentre(g);
            // The side from its lower end to its upper one.
            Point low = HexCorner(g, side - 1), high = HexCorner(g, side);
            if (low.y < high.y) std::swap(low, high);
            const auto across = [&](double u) {
                const Point at{low.x + u * (high.x - low.x), low.y + u * (high.y - low.y)};
                const double dx = at.x - centre.x, dy = at.y - centre.y, d = Length(dx, dy);
                return bankRun(piece, {margin + at.x + dx / d, margin + at.y + dy / d},
                               {margin + centre.x, margin + centre.y});
            };
            const bool faded = BankFaded(item);
            for (const double u :
                 faded ? std::vector<double>{0.15, 0.3} : std::vector<double>{0.25, 0.5, 0.75}) {
                SCOPED_TRACE("bank piece " + std::to_string(item) + " at " + std::to_string(u) +
                             " of its side at zoom " + std::to_string(zoom));
                EXPECT_GE(across(u), least);
            }
            if (faded)
                for (const double u : {0.8, 0.9, 1.0})
                    EXPECT_EQ(across(u), 0) << "piece " << item << " at " << u;
        }
    }
}

// The ground past the map's edges is darker than any ground on the map, water included, in both sets, so
// that the map's edge stands out against it.
TEST(TerrainArt, TheGroundPastTheMapsEdgesIsFarDarkerThanTheMapsGround) {
    const double beyond = MeanColour(DrawBackground()).Brightness();
    for (const std::string set : {"", "Dry "})
        for (const std::string group : {"Level 1", "River"}) {
            SCOPED_TRACE(set + group);
            const Group& ground = GroupNamed(group == "River" ? set + kBaseGroupName : set + group);
            for (int item = 0; item < ground.items; item += 5)
                EXPECT_LT(beyond, 0.7 * MeanColour(DrawItem(ground, item, 2)).Brightness()) << item;
        }
}

// Flat ground of one level shows no tint from tile to tile: its plain tiles, whichever the landscape draws
// for a hex, hold the same light on the whole (the median, past their flowers, shrubs and earth), well inside
// the step from one level to the next, so that only a real height reads as one.
TEST(TerrainArt, ThePlainTilesOfALevelHoldTheSameLight) {
    const auto median = [](const vximageset::Picture& p) {
        std::vector<int> light;
        for (size_t k = 0; k + 4 <= p.rgba.size(); k += 4)
            if (p.rgba[k + 3] == 255) light.push_back(p.rgba[k] + p.rgba[k + 1] + p.rgba[k + 2]);
        std::nth_element(light.begin(), light.begin() + static_cast<ptrdiff_t>(light.size() / 2),
                         light.end());
        return static_cast<double>(light[light.size() / 2]);
    };
    for (const std::string set : {"", "Dry "})
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(set + "Level " + std::to_string(level));
            const auto plain = [&](int n, int variant) {
                return median(
                    DrawItem(GroupNamed(set + "Level " + std::to_string(n)), kCrestItems + variant, 1));
            };
            double darkest = 1e9, lightest = 0;
            for (int variant = 0; variant < kVariantCounts[0]; ++variant) {
                darkest = std::min(darkest, plain(level, variant));
                lightest = std::max(lightest, plain(level, variant));
            }
            EXPECT_LT(lightest - darkest, 0.5 * (plain(level + 1, 3) - plain(level, 3)));
        }
}

// A colour's CIE L*a*b* coordinates (sRGB, D65 white), where a distance of about 2.3 is the least the eye
// tells apart.
std::array<double, 3> Lab(const Mean& colour) {
    const auto linear = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(colour.r), g = linear(colour.g), b = linear(colour.b);
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}
double ColourDistance(const Mean& one, const Mean& other) {
    const std::array<double, 3> a = Lab(one), b = Lab(other);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// A road reads on every ground it crosses, the parched set's sand and earth as well as the grass: its
// compacted earth stands well apart in colour from the plain tiles of every level of both sets, at every
// zoom, and is still a dirt road's brown.
TEST(TerrainArt, RoadsStandOutOnTheGroundOfEverySet) {
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        const Mean road = MeanColour(DrawItem(GroupNamed("Roads"), 3 * 4, zoom));
        EXPECT_GT(road.r, road.g + 10);
        EXPECT_GT(road.g, road.b + 10);
        for (const std::string set : {"", "Dry "})
            for (int level = 1; level <= kTopLevel; ++level) {
                const std::string name = set + "Level " + std::to_string(level);
                for (int variant = 0; variant < kVariantCounts[0]; variant += 3)
                    EXPECT_GT(ColourDistance(
                                  road, MeanColour(DrawItem(GroupNamed(name), kCrestItems + variant, zoom))),
                              20)
                        << name << " variant " << variant << " at zoom " << zoom;
            }
    }
}

}  // namespace
}  // namespace vxterrain
