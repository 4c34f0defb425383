// The table of the battlefield's art against what the landscapes look up and against the hex geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tools/vxterrain/Catalogue.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {
namespace {

const Container* FindContainer(const std::string& name, int zoom) {
    for (const Container& container : Catalogue())
        if (container.Name(zoom) == name) return &container;
    return nullptr;
}

int FindGroup(const Container& container, const std::string& name) {
    for (size_t g = 0; g < container.groups.size(); ++g)
        if (container.groups[g].name == name) return static_cast<int>(g);
    return -1;
}

std::string Sized(const std::string& name, int zoom) {
    return zoom == 0 ? name : name + (zoom == 1 ? " (Half size)" : " (Quarter size)");
}

TEST(TerrainCatalogue, EveryGroupTheLandscapesLookUpHoldsTheItemsTheyAskFor) {
    struct Lookup {
        const char* container;
        bool sized;
        const char* group;  // empty: the container's first group, which the landscapes take as current
        int items;
    };
    const Lookup lookups[] = {
        {"Landscape Background", false, "Blocks", 1},
        {"Landscape Blocks", true, "River", 31},
        {"Landscape Blocks", true, "SE Cliffs 1-3", 1},
        {"Landscape Blocks", true, "SE Cliffs 3-5", 1},
        {"Landscape Blocks", true, "SW Cliffs 1-3", 1},
        {"Landscape Blocks", true, "SW Cliffs 3-5", 1},
        {"Landscape Overlays", true, "Marsh", 1},
        {"Landscape Overlays", true, "Minor Rivers", 18},
        {"Landscape Overlays", true, "Minor River Ends", 12},
        {"Landscape Overlays", true, "Birm", 6},
        {"Landscape Overlays", true, "Ditch", 6},
        {"Landscape Overlays", true, "Scars", 1},
        {"Landscape Overlays", true, "Road Fix", 2},
        {"Landscape Overlays", true, "Roads", 30},
        {"Landscape Overlays", true, "Bridges", 10},
        {"Landscape Overlays", true, "Banks", 4},
        {"Landscape Overlays", true, "Trees", 1},
        {"Landscape Overlays", true, "Snow Trees", 1},
        {"Landscape Overlays", true, "Stones", 1},
        {"Landscape Overlays", true, "Walls", 3},
        {"Landscape Overlays", true, "Tower", 1},
        {"Landscape Overlays", true, "Tower Reverse", 1},
        {"Hex Grid", true, "", 16},
        {"Hex Outline", true, "", 16},
        {"Battle Arrows", true, "", 8},
        {"Missile Debris", true, "Arrow", 1},
        {"Missile Debris", true, "Stone", 1},
        {"Missile Debris", true, "Javelin", 1},
        {"Missile Debris", true, "Light Javelin", 1},
        {"Missile Debris", true, "Pilum Javelin", 1},
        {"Missile Debris", true, "Mounted Javelin", 1},
        {"Missile Debris", true, "Axe", 1},
    };
    for (int zoom = 0; zoom < kZoomCount; ++zoom)
        for (const Lookup& lookup : lookups) {
            const std::string name = lookup.sized ? Sized(lookup.container, zoom) : lookup.container;
            SCOPED_TRACE(name + " / " + lookup.group);
            const Container* container = FindContainer(name, zoom);
            ASSERT_NE(container, nullptr);
            const int g = *lookup.group ? FindGroup(*container, lookup.group) : 0;
            ASSERT_GE(g, 0);
            EXPECT_GE(container->groups[static_cast<size_t>(g)].items, lookup.items);
        }
    const Container* background = FindContainer("Landscape Background", 0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->groups[0].ItemName(0), "Block #1");
}

TEST(TerrainCatalogue, BaseGroupsOfEveryLevelLieWhereTheLandscapesLookAndHoldEveryTileTheyChoose) {
    // The highest item the whole-map pass and the row ends can ask for at water and on land: the variants
    // of every mask, the plain mask's wider draw, and the crest tiles of land.
    auto highest = [](int level) {
        const int lift = level > 0 ? kCrestItems : 0;
        int most = level > 0 ? 1 : 0;
        for (int mask = 0; mask < kMaskCount; ++mask)
            most = std::max(most, VariantStart(mask) + lift + kVariantCounts[mask] - 1);
        return std::max(most, lift + 3 + (kVariantCounts[0] - 4));
    };
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        const Container* blocks = FindContainer(Sized("Landscape Blocks", zoom), zoom);
        ASSERT_NE(blocks, nullptr);
        const int river = FindGroup(*blocks, kBaseGroupName);
        // Levels 1 to 3 follow "River" as the map format numbers them; every level above lies in the bands
        // after both sets where the landscapes look for it (level n of a set at n mod 4 + 8 * (n div 4)).
        for (int set : {0, kSecondBaseSet})
            for (int level = 0; level <= kTopLevel; ++level) {
                const size_t g = static_cast<size_t>(river + set + level % 4 + 8 * (level / 4));
                ASSERT_LT(g, blocks->groups.size());
                const Group& group = blocks->groups[g];
                EXPECT_EQ(group.art, Art::kBase) << group.name;
                EXPECT_EQ(group.level, level) << group.name;
                EXPECT_EQ(group.look, set == 0 ? Look::kGreen : Look::kDry) << group.name;
                EXPECT_GT(group.items, highest(level)) << group.name;
            }
    }
    EXPECT_EQ(VariantStart(kMaskCount), kVariantTotal);
}

TEST(TerrainCatalogue, FileNamesFitTheIndexAndNoNameIsTakenTwice) {
    std::set<std::string> files, names;
    for (const Container& container : Catalogue())
        for (int zoom = 0; zoom < (container.sized ? kZoomCount : 1); ++zoom) {
            EXPECT_LE(container.FileName(zoom).size(), 12u) << container.FileName(zoom);
            EXPECT_TRUE(files.insert(container.FileName(zoom)).second) << container.FileName(zoom);
            EXPECT_TRUE(names.insert(container.Name(zoom)).second) << container.Name(zoom);
        }
}

TEST(TerrainCatalogue, HexesOfNeighbouringBlocksShareTheirCornersAndCliffsStartUnderTheirSides) {
    struct Expected {
        int blockWidth, blockHeight, hexWidth, hexHeight, step;
    };
    const Expected expected[kZoomCount] = {{130, 76, 130, 64, 12}, {66, 38, 66, 32, 6}, {34, 19, 34, 16, 3}};
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        SCOPED_TRACE(zoom);
        const Geometry g = ZoomGeometry(zoom);
        const Expected& e = expected[zoom];
        EXPECT_EQ(g.blockWidth, e.blockWidth);
        EXPECT_EQ(g.blockHeight, e.blockHeight);
        EXPECT_EQ(g.hexWidth, e.hexWidth);
        EXPECT_EQ(g.hexHeight, e.hexHeight);
        EXPECT_EQ(g.step, e.step);
        EXPECT_EQ(g.HexTop(), g.step);  // room for a side lifted by one level
        // The landscape's projection: block (b, a) at (cw (2a - b mod 2), 2 ch b), cw and ch from the cell.
        const int cw = g.hexWidth / 2, ch = g.hexHeight * 3 / 8;
        auto corner = [&](int b, int a, int k) {
            const Point p = HexCorner(g, k);
            return Point{cw * (2 * a - b % 2) + p.x, 2 * ch * b + p.y};
        };
        auto same = [](Point p, Point q) { return std::abs(p.x - q.x) < 1e-9 && std::abs(p.y - q.y) < 1e-9; };
        EXPECT_TRUE(same(corner(0, 0, 1), corner(0, 1, 5)));  // east neighbour: NE corner is its NW corner
        EXPECT_TRUE(same(corner(0, 0, 2), corner(0, 1, 4)));
        EXPECT_TRUE(same(corner(0, 0, 3), corner(1, 1, 5)));  // south-east neighbour
        EXPECT_TRUE(same(corner(0, 0, 2), corner(1, 1, 0)));
        EXPECT_TRUE(same(corner(0, 0, 3), corner(1, 0, 1)));  // south-west neighbour
        // Cliffs are placed at (w/2, 3h/4 - zoom + 3) and (0, the same): the top-left of the south-east
        // and south-west sides' boxes.
        const int lift = g.blockHeight * 3 / 4 - zoom + 3;
        EXPECT_TRUE(same({static_cast<double>(g.blockWidth / 2), static_cast<double>(lift)},
                         {HexCorner(g, 3).x, HexCorner(g, 2).y}));
        EXPECT_TRUE(same({0, static_cast<double>(lift)}, {HexCorner(g, 4).x, HexCorner(g, 4).y}));
        const Group cliff{"SE Cliffs 1-3", Art::kCliff, 3};
        const Frame frame = ItemFrame(cliff, 0, zoom);
        EXPECT_EQ(frame.width, g.hexWidth / 2);
        EXPECT_EQ(frame.hotX, 0);
        EXPECT_EQ(frame.hotY, 0);
    }
}

// Where a sprite's anchor lands at a zoom level: the landscape places it at the block's middle plus the
// full-size offset divided down, and draws the picture's hot spot there.
Point Landing(const Group& group, int item, int zoom, int offsetX, int offsetY) {
    const Geometry g = ZoomGeometry(zoom);
    const Frame frame = ItemFrame(group, item, zoom);
    const SpriteFrame full = FullSpriteFrame(group, item);
    const Point centre = BlockCentre(g);
    return {centre.x + offsetX / g.scale - frame.hotX + full.anchor.x / g.scale,
            centre.y + offsetY / g.scale - frame.hotY + full.anchor.y / g.scale};
}

TEST(TerrainCatalogue, SpritesLandOnTheirPlacesAtEveryZoom) {
    const Group walls{"Walls", Art::kWall, 3}, tower{"Tower", Art::kTower, 1},
        arrows{"Arrows", Art::kArrow, 8};
    const Group debris{"Arrow", Art::kDebris, 3, Look::kArrowShafts},
        javelins{"Javelin", Art::kDebris, 3, Look::kJavelins};
    const Group trees{"Trees", Art::kTree, 6};
    struct Case {
        const Group* group;
        int item, offsetX, offsetY;
        int side;  // -1: the hex's centre
        double within;
    };
    const Case cases[] = {
        {&walls, 0, -65, 4, 5, 1.5},   {&walls, 1, -32, -20, 0, 2.5},   {&walls, 2, 32, -20, 1, 2.5},
        {&tower, 0, 0, 0, -1, 1.5},    {&arrows, 2, 0, 32, -1, 1.5},    {&arrows, 7, 0, 32, -1, 1.5},
        {&debris, 0, -32, -23, -1, 2}, {&javelins, 0, -32, -30, -1, 2},
    };
    for (int zoom = 0; zoom < kZoomCount; ++zoom)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.group->name + " " + std::to_string(c.item) + " at zoom " + std::to_string(zoom));
            const Geometry g = ZoomGeometry(zoom);
            const Point landing = Landing(*c.group, c.item, zoom, c.offsetX, c.offsetY);
            const Point place = c.side < 0 ? HexCentre(g) : SideMiddle(g, c.side);
            EXPECT_LE(std::abs(landing.x - place.x), c.within * 1.0);
            EXPECT_LE(std::abs(landing.y - place.y), c.within * 1.0);
        }
    // Trees scattered from the middles of the four quarters, and the one in the middle, stand in the hex;
    // the scatter's outermost corners, a box over a hexagon, stand out of it by a few pixels at most.
    for (int zoom = 0; zoom < kZoomCount; ++zoom) {
        const Geometry g = ZoomGeometry(zoom);
        for (int x : {-50, 15})
            for (int y : {-25, 7})
                EXPECT_GT(HexDepth(g, Landing(trees, 0, zoom, x, y)), 0) << zoom << " " << x << " " << y;
        EXPECT_GT(HexDepth(g, Landing(trees, 0, zoom, 0, 0)), 0.1);
        for (int x : {-65, 31})
            for (int y : {-32, 15})
                EXPECT_GT(HexDepth(g, Landing(trees, 0, zoom, x, y)), -0.085) << zoom << " " << x << " " << y;
    }
}

}  // namespace
}  // namespace vxterrain
