// What the terrain tool draws: every image-set container the battlefield landscapes load by name, at the
// three zoom levels, with their groups, item counts, picture sizes and hot spots. The landscapes rely on
// these names and on the item numbering; the tests walk the table against the hex geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxterrain {

// The three zoom levels of the map: normal, half and quarter size.
inline constexpr int kZoomCount = 3;

// The drawn hex of one zoom level. A block is the box a hex's art is placed in: the hex sits at the bottom
// of the block, and the `step` rows above it leave room for the edges a slope lifts by one level.
struct Geometry {
    int blockWidth, blockHeight;  // 130 x 76, 66 x 38, 34 x 19
    int hexWidth, hexHeight;      // 130 x 64, 66 x 32, 34 x 16
    int step;                     // pixels per elevation level: 12, 6, 3
    int scale;                    // full-size pixels per pixel: 1, 2, 4
    int HexTop() const { return blockHeight - hexHeight; }
};
Geometry ZoomGeometry(int zoom);

// A point of a block's art, in pixels from the block's top-left.
struct Point {
    double x, y;
};
// The six corners of the flat hex, clockwise from the top: top, north-east, south-east, bottom, south-west,
// north-west. Side k (0 NW, 1 NE, 2 E, 3 SE, 4 SW, 5 W) runs from corner k - 1 to corner k.
Point HexCorner(const Geometry& geometry, int corner);
Point SideMiddle(const Geometry& geometry, int side);
Point HexCentre(const Geometry& geometry);
// The point the map's sprites are placed from: the middle of the block box.
Point BlockCentre(const Geometry& geometry);

// The slope masks of a base tile: the W, NW, NE and E neighbours one level higher lift that side.
inline constexpr int kSlopeW = 1, kSlopeNW = 2, kSlopeNE = 4, kSlopeE = 8;
inline constexpr int kMaskCount = 16;
// Variants of each slope mask, and where they start: the base group's item numbering.
inline constexpr int kVariantCounts[kMaskCount] = {7, 3, 1, 3, 1, 1, 2, 1, 3, 1, 1, 1, 3, 1, 1, 1};
int VariantStart(int mask);
inline constexpr int kVariantTotal = 31;
// On land, items 0 and 1 are the tiles whose two back neighbours lie lower, and the variants follow.
inline constexpr int kCrestItems = 2;
// Levels of land a base set holds beside its water: levels 1 to 3 follow the water group, as the map format
// numbers them; the higher ones follow both sets in bands of eight groups, four levels of the first set and
// the same four of the second, so that level n of a set lies n mod 4 + 8 * (n div 4) groups after its water.
inline constexpr int kLandLevels = 3;
// The highest level with tiles of its own: the editor paints levels up to 9, and the bands are whole.
inline constexpr int kTopLevel = 11;

// What a group's items show; the drawers go by it.
enum class Art : uint8_t {
    kBackground,  // the ground under every block, a tile that repeats without a seam
    kCliff,       // a rock face under a south-east or south-west side
    kBase,        // the hex's ground, by slope mask and variant
    kMarsh,
    kRiver,     // a minor river along a side pair, three variants each
    kRiverEnd,  // where a minor river stops at a corner: two per corner
    kBirm,      // an earth bank along a side pair
    kDitch,     // a ditch along a side pair
    kScar,      // ground churned by battle
    kRoad,      // a road between two sides, three variants of each of ten pieces
    kBridge,    // the same over water
    kRoadFix,   // the road climbing to a lifted north-west or north-east side
    kTree,
    kSnowTree,
    kStones,
    kWall,     // 0 along the west side; 1 and 2 along a north-west or north-east side, 1 joining the other
    kTower,    // the tower of a battle, seen from the front or (reversed view) from the back
    kGrid,     // the hex grid by slope mask
    kOutline,  // the move marker by slope mask
    kArrow,    // a battle arrow per screen direction N, NE, E, SE, S, SW, W, NW
    kDebris,   // spent missiles on the ground
    kBank,     // a shore's bank along a side of land with the water beyond it, by side, end and variant
};

// The look a group's art takes, beyond its kind: the ground of a base set, the rock of a cliff, the side
// of a cliff, the missile of debris, the view of the tower.
enum class Look : uint8_t {
    kPlain,
    kGreen,  // the battles' grass
    kDry,    // the parched ground of the battle that takes the second base set
    kEarth,  // cliffs of earth and rock up to level 3
    kRock,   // cliffs of bare rock above it
    kArrowShafts,
    kSlingStones,
    kJavelins,
    kLightJavelins,
    kPila,
    kMountedJavelins,
    kAxes,
    kReversed,
};

// Trees, stones, walls, towers, arrows and debris: sprites placed from the block's middle.
bool IsSprite(Art art);

struct Group {
    std::string name;
    Art art;
    int items;
    Look look = Look::kPlain;
    int level = 0;          // base sets: the elevation level the group draws
    bool southEast = true;  // cliffs: under the south-east side, else the south-west one
    int16_t pixelType = 2;  // 1 opaque, 2 keyed, 3 keyed with shadow
    std::string ItemName(int item) const;
};

// A picture's size and hot spot at one zoom level (the pixel placed where the landscape draws it).
struct Frame {
    int width, height;
    int hotX, hotY;
};

struct Container {
    std::string name;  // the name the landscapes load; the smaller sizes append " (Half size)" and so on
    std::string file;  // the container file's stem; the smaller sizes append 2 and 4
    bool sized;        // one container per zoom level, else one for all
    std::vector<Group> groups;
    std::string Name(int zoom) const;
    std::string FileName(int zoom) const;  // at most 12 characters
};

const std::vector<Container>& Catalogue();

// Where an item is drawn at a zoom level.
Frame ItemFrame(const Group& group, int item, int zoom);

// Art placed with the block (ground, overlays, grid) is the block's size and lies on it, save a margin
// all round for art that reaches past it.
int BlockMargin(Art art, int zoom);

// A sprite's picture at full size: `anchor` is the point of the picture (its tree's foot, its wall's middle)
// that lands `target` away from the point the landscape places the sprite at. The smaller sizes are drawn
// from the same shapes, a half and a quarter as large.
struct SpriteFrame {
    int width, height;
    Point anchor, target;
};
SpriteFrame FullSpriteFrame(const Group& group, int item);
// A battle arrow's tail and head at full size, from the centre of its hex.
Point ArrowTail(int item);
Point ArrowHead(int item);

// A shore's bank: item kBankVariants * (2 * side + faded) + variant, the sides NW, NE, E and W of the land
// in turn, each whole (faded 0) and fading out towards its upper end (faded 1), where the water's tile
// climbs to land beside it and draws the shore on.
inline constexpr int kBankSides = 4, kBankVariants = 3;
inline constexpr int kBankItems = 2 * kBankSides * kBankVariants;

// The first base group of a set: the landscapes add the elevation (and four for the second set) to the
// index of the group named "River" in "Landscape Blocks".
inline constexpr const char* kBaseGroupName = "River";
inline constexpr int kSecondBaseSet = 4;

}  // namespace vxterrain
