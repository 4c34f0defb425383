// A small map put together from the tiles by plain placement, to judge whether the tiles join: the base
// tile of each hex chosen by its slope mask, cliffs under drops of two levels or more, overlays and
// sprites where the landscape puts them. It stands in for the landscape only as far as review needs.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Pack.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {

namespace {

// Block rows top to bottom, block columns left to right: the level of each hex. The first block of an odd
// row is the half hex the landscape leaves out.
constexpr int kRows = 8, kColumns = 9;
// Levels run from 0 to 3, and level 0 takes its own base group in PlaceGround. The first entry of
// an odd row is only filler, since Exists rejects that block: the leading 3 of row 1 is not drawn.
constexpr int kLevels[kRows][kColumns] = {
    {3, 3, 3, 2, 1, 1, 1, 1, 1}, {3, 3, 2, 1, 1, 1, 0, 0, 1}, {3, 1, 1, 1, 1, 0, 0, 2, 2},
    {2, 1, 1, 1, 0, 0, 1, 1, 2}, {1, 1, 1, 0, 0, 1, 1, 2, 2}, {1, 1, 0, 0, 1, 1, 2, 2, 3},
    {1, 0, 0, 1, 1, 1, 2, 3, 3}, {0, 0, 1, 1, 1, 1, 1, 2, 3},
};

struct Placed {
    // Not owned: it points into the catalogue or at the static empty group, so both must outlive
    // the map.
    const Group* group;
    int item;
    int x, y;  // where the item's hot spot lands, in map pixels
};

class Map {
  public:
    Map(int zoom, const vximageset::PaletteColours& colours)
        : zoom(zoom), geometry(ZoomGeometry(zoom)), colours(colours) {}

    int Index(int b, int a) const { return b * kColumns + a; }
    bool Exists(int b, int a) const {
        return b >= 0 && b < kRows && a >= 0 && a < kColumns && !(b % 2 == 1 && a == 0);
    }
    int Level(int b, int a) const { return kLevels[b][a]; }

    // The neighbour of a block in a screen direction (2 NE, 3 E, 4 SE, 6 SW, 7 W, 8 NW), or false.
    bool Neighbour(int b, int a, int direction, int& nb, int& na) const {
        // Odd rows stand half a hex further left, so the column change of a diagonal step depends
        // on the row. NE of (4, 3) is (3, 4), and SW of (3, 4) leads back to (4, 3).
        const bool odd = b % 2 == 1;
        switch (direction) {
            case 3:
                nb = b, na = a + 1;
                break;
            case 7:
                nb = b, na = a - 1;
                break;
            case 2:
                nb = b - 1, na = odd ? a : a + 1;
                break;
            case 8:
                nb = b - 1, na = odd ? a - 1 : a;
                break;
            case 4:
                nb = b + 1, na = odd ? a : a + 1;
                break;
            default:
                nb = b + 1, na = odd ? a - 1 : a;
                break;
        }
        // nb and na are written even when the block is off the map, so a caller must test the
        // result before using them as indices.
        return Exists(nb, na);
    }

    // An odd row moves left by half a hex: with a hexWidth of 128, block (2, 1) stands at 152 and
    // block (3, 1) at 88.
    int X(int b, int a) const { return geometry.hexWidth / 2 * (2 * a - b % 2) + kLeft; }
    int Y(int b, int a) const {
        // Dividing by 8 before doubling keeps the distance between rows even. Each level raises
        // the block by one step, and the four spare steps leave a level 3 block in row 0 at step +
        // 8, still inside the picture.
        return geometry.hexHeight * 3 / 8 * 2 * b - Level(b, a) * geometry.step + 4 * geometry.step + 8;
    }

    // Within a layer, items are drawn in the order they were added, so a later call covers an
    // earlier one. The offsets dx and dy are already in map pixels, unlike those of AddSprite.
    void Add(int layer, int b, int a, const std::string& group, int item, int dx = 0, int dy = 0) {
        layers[layer].push_back({&Find(group), item, X(b, a) + dx, Y(b, a) + dy});
    }
    // A sprite placed from the block's middle by a full-size offset, as the game's sprites are.
    void AddSprite(int b, int a, const std::string& group, int item, int ox, int oy) {
        const Point centre = BlockCentre(geometry);
        // The offset is scaled down in whole pixels: at a scale of 2, -65 becomes -32.
        sprites.push_back({&Find(group), item, X(b, a) + static_cast<int>(centre.x) + ox / geometry.scale,
                           Y(b, a) + static_cast<int>(centre.y) + oy / geometry.scale});
    }

    vximageset::Picture Render() {
        const int width = geometry.hexWidth * kColumns + 2 * kLeft;
        const int height = geometry.hexHeight * 3 / 4 * kRows + geometry.blockHeight + 6 * geometry.step + 16;
        vximageset::Picture picture{width, height,
                                    std::vector<uint8_t>(static_cast<size_t>(width * height * 4))};
        const vximageset::Picture background = Shown(FindGroup("Landscape Background", "Blocks"), 0);
        // Both loops advance by the size of the background item, so it must not be empty. Tiles
        // may reach past the right and lower edges, which leaves the clipping to Blend.
        for (int y = 0; y < height; y += background.height)
            for (int x = 0; x < width; x += background.width) Blend(picture, background, x, y);
        // Layers go down in index order: cliffs, ground, rivers and roads, earthworks, then grid.
        // The ground therefore covers the upper parts of the cliffs wherever they overlap.
        for (const auto& layer : layers)
            for (const Placed& placed : layer) Draw(picture, placed);
        // Sprites lower on the map are drawn later and so overlap those behind them. The stable
        // sort keeps the order of adding where the hot spots share a y.
        std::stable_sort(sprites.begin(), sprites.end(),
                         [](const Placed& p, const Placed& q) { return p.y < q.y; });
        for (const Placed& placed : sprites) Draw(picture, placed);
        return picture;
    }

    void DropLayer(int layer) { layers[layer].clear(); }

    const int zoom;
    const Geometry geometry;

  private:
    static constexpr int kLeft = 24;

    const Group& FindGroup(const std::string& container, const std::string& name) const {
        for (const Container& c : Catalogue())
            if (c.name == container)
                for (const Group& g : c.groups)
                    if (g.name == name) return g;
        // Static because callers keep the address of the result in Placed and in the cache key.
        static const Group none{"", Art::kBackground, 0};
        return none;
    }
    // Searches by name alone, so the first match in catalogue order wins; FindGroup is there for a
    // name that needs its container.
    const Group& Find(const std::string& name) const {
        for (const Container& c : Catalogue())
            for (const Group& g : c.groups)
                if (g.name == name) return g;
        return FindGroup("", "");
    }
    const vximageset::Picture& Shown(const Group& group, int item) {
        // Zoom and colours are fixed for the life of the map, so group and item are enough as a
        // key. Groups are compared by address, not by name.
        const auto key = std::make_pair(&group, item);
        auto found = cache.find(key);
        if (found == cache.end()) {
            vximageset::Picture picture = DrawItem(group, item, zoom);
            Dither(picture, group.art == Art::kBase || group.art == Art::kCliff ? 7 : 4);
            found = cache.emplace(key, AsShown(picture, group.pixelType, colours)).first;
        }
        // The reference stays valid while further items are cached, because inserting into a
        // std::map does not move its elements.
        return found->second;
    }
    void Draw(vximageset::Picture& picture, const Placed& placed) {
        const Frame frame = ItemFrame(*placed.group, placed.item, zoom);
        // Moves from the hot spot to the top left corner: a hot spot of (10, 6) placed at (100,
        // 50) puts the corner at (90, 44).
        Blend(picture, Shown(*placed.group, placed.item), placed.x - frame.hotX, placed.y - frame.hotY);
    }

    const vximageset::PaletteColours& colours;
    std::vector<Placed> layers[5];
    std::vector<Placed> sprites;
    std::map<std::pair<const Group*, int>, vximageset::Picture> cache;
};

// Works in two passes, because a block's mask is written by its neighbours: all of them must have
// been visited before its tile can be chosen. The first pass also places the cliffs.
void PlaceGround(Map& map) {
    const Geometry& g = map.geometry;
    const int lift = g.blockHeight * 3 / 4 - map.zoom + 3;
    int mask[kRows][kColumns] = {};
    for (int b = 0; b < kRows; ++b)
        for (int a = 0; a < kColumns; ++a) {
            if (!map.Exists(b, a)) continue;
            const int z = map.Level(b, a);
            int nb, na, eb, ea, wb, wa;
            const bool east = map.Neighbour(b, a, 3, eb, ea), west = map.Neighbour(b, a, 7, wb, wa);
            // A drop of one level becomes a slope on the lower block, marked on the side that
            // faces the higher one. Block (0, 2) at level 3 thus gives (0, 3) at level 2 a west
            // slope.
            if (west && z - map.Level(wb, wa) == 1) mask[wb][wa] |= kSlopeE;
            if (east && z - map.Level(eb, ea) == 1) mask[eb][ea] |= kSlopeW;
            const std::string high = z == 3 ? "1-3" : "3-5";
            if (map.Neighbour(b, a, 4, nb, na)) {
                const int drop = z - map.Level(nb, na);
                // Bits 16 and 32 tell the neighbour that the block to its NW or NE lies lower.
                // They stay outside the four slope bits.
                if (drop < 0) mask[nb][na] |= 16;
                if (drop == 1) mask[nb][na] |= kSlopeNW;
                if (drop >= 2) {
                    map.Add(0, b, a, "SE Cliffs " + high, map.Index(b, a) % 3, g.blockWidth / 2, lift);
                    // The east neighbour borders the same low block, so it gets a cliff too. It
                    // stands one level lower, hence one step further down, and taking a step off
                    // the lift lines the two cliffs up. Block (1, 1) at level 3 above (2, 1) at
                    // level 1 does this with (1, 2).
                    if (east && z - map.Level(eb, ea) == 1)
                        map.Add(0, eb, ea, "SW Cliffs " + high, map.Index(b, a) % 3, 0, lift - g.step);
                }
            }
            if (map.Neighbour(b, a, 6, nb, na)) {
                const int drop = z - map.Level(nb, na);
                if (drop < 0) mask[nb][na] |= 32;
                if (drop == 1) mask[nb][na] |= kSlopeNE;
                if (drop >= 2) {
                    map.Add(0, b, a, "SW Cliffs " + high, map.Index(b, a) % 3, 0, lift);
                    if (west && z - map.Level(wb, wa) == 1)
                        map.Add(0, wb, wa, "SE Cliffs " + high, map.Index(b, a) % 3, g.blockWidth / 2,
                                lift - g.step);
                }
            }
        }
    for (int b = 0; b < kRows; ++b)
        for (int a = 0; a < kColumns; ++a) {
            if (!map.Exists(b, a)) continue;
            const int z = map.Level(b, a), r = static_cast<int>(Hash(7, b, a) * 1000);
            const std::string group = z == 0 ? kBaseGroupName : "Level " + std::to_string(z);
            const int m = mask[b][a] & 15;
            int item;
            // Exactly 48 means both upper neighbours lie lower and no side slopes, as at (2, 7).
            // Such a crest uses the first two items of its level's group.
            if (mask[b][a] == 48 && z > 0) {
                item = r % 2;
            } else {
                int d = r % kVariantCounts[m];
                // Flat ground rarely shows its first three variants: they come up only when the
                // remainder is 0. With 19 variants, r = 38 gives 38 % 3 = 2, while r = 20 gives 3
                // + 20 % 16 = 7. The count must stay above 3.
                if (m == 0) d = d != 0 ? 3 + r % (kVariantCounts[0] - 3) : r % 3;
                // Groups above level 0 begin with the crest items, so their slope variants start
                // that much later.
                item = VariantStart(m) + (z > 0 ? kCrestItems : 0) + d;
            }
            map.Add(1, b, a, group, item);
            map.Add(4, b, a, "Grid", m);
        }
}

// Minor rivers along the sides between block rows 6 and 7 from column 3 to 6.
void PlaceRivers(Map& map) {
    // Sides run clockwise from 0 at NW to 5 at W. A river side is marked on both hexes it
    // separates, so SE of (6, 3) is also NW of (7, 4).
    bool side[kRows][kColumns][6] = {};
    for (int a = 3; a <= 6; ++a) {
        side[6][a][3] = side[6][a][4] = true;      // SE and SW of the upper hexes
        side[7][a + 1][0] = side[7][a][1] = true;  // NW and NE of the lower ones
    }
    // Layer 2 items 2 to 19 of each block: segments, ends before and ends after each side pair.
    bool items[kRows][kColumns][20] = {};
    for (int b = 0; b < kRows; ++b)
        for (int a = 0; a < kColumns; ++a)
            for (int k = 0; k < 6; ++k) {
                if (!map.Exists(b, a) || !side[b][a][k] || !side[b][a][(k + 1) % 6]) continue;
                // A segment k covers sides k and k + 1. It gets an end before it if side k - 1 has
                // no river, and an end after it if side k + 2 has none.
                items[b][a][2 + k] = true;
                items[b][a][8 + k] = !side[b][a][(k + 5) % 6];
                items[b][a][14 + k] = !side[b][a][(k + 2) % 6];
            }
    // An end that faces a river going on loses its image.
    static constexpr int kFacing[6][4] = {{8, 11, 2, 17}, {2, 12, 3, 18}, {3, 13, 4, 19},
                                          {4, 8, 6, 14},  {6, 9, 7, 15},  {7, 10, 8, 16}};
    // Filled in a pass of its own, since a segment can cancel ends on blocks visited earlier or
    // later. Each kFacing row holds two pairs of direction and item. Here only items 17 of (6, 3)
    // and 11 of (6, 6) survive, the west and east ends of the river.
    bool gone[kRows][kColumns][20] = {};
    for (int b = 0; b < kRows; ++b)
        for (int a = 0; a < kColumns; ++a)
            for (int k = 0; k < 6; ++k) {
                if (!items[b][a][2 + k]) continue;
                for (int n = 0; n < 2; ++n) {
                    int nb, na;
                    if (map.Neighbour(b, a, kFacing[k][2 * n], nb, na))
                        gone[nb][na][kFacing[k][2 * n + 1]] = true;
                }
            }
    static constexpr int kEnds[6][2] = {{11, 2}, {1, 4}, {3, 6}, {5, 8}, {7, 10}, {9, 0}};
    for (int b = 0; b < kRows; ++b)
        for (int a = 0; a < kColumns; ++a)
            for (int k = 0; k < 6; ++k) {
                if (items[b][a][2 + k])
                    map.Add(2, b, a, "Minor Rivers", 3 * k + static_cast<int>(Hash(3, b, a) * 3));
                if (items[b][a][8 + k] && !gone[b][a][8 + k])
                    map.Add(2, b, a, "Minor River Ends", kEnds[k][0]);
                if (items[b][a][14 + k] && !gone[b][a][14 + k])
                    map.Add(2, b, a, "Minor River Ends", kEnds[k][1]);
            }
}

void PlaceFeatures(Map& map) {
    // A road from the west edge over the river by a bridge, climbing north-east to leave by the east.
    static constexpr int kRoad[][3] = {{4, 0, 4}, {4, 1, 4}, {4, 2, 4}, {4, 3, 4}, {4, 4, 4},
                                       {4, 5, 4}, {4, 6, 5}, {3, 7, 7}, {2, 7, 6}, {2, 8, 4}};
    for (const auto& [b, a, piece] : kRoad) {
        const int variant = static_cast<int>(Hash(5, b, a) * 3);
        // Of the blocks on the road, only (4, 3) and (4, 4) are at level 0. Bridges are indexed by
        // piece directly, while Roads holds three variants for each piece, so piece 4 takes items
        // 12 to 14.
        if (map.Level(b, a) == 0)
            map.Add(2, b, a, "Bridges", piece);
        else
            map.Add(2, b, a, "Roads", 3 * piece + variant);
    }
    // Shares layer 2 with the road, so it has to be added after the road piece of (3, 7) to lie on
    // top of it.
    map.Add(2, 3, 7, "Road Fix", 1);
    map.Add(2, 5, 1, "Marsh", 0);
    map.Add(2, 6, 1, "Marsh", 2);
    map.Add(2, 4, 6, "Scars", 1);
    map.Add(2, 5, 5, "Scars", 2);
    map.Add(3, 3, 1, "Birm", 0);
    map.Add(3, 3, 1, "Birm", 1);
    map.Add(3, 5, 8, "Ditch", 2);
    map.Add(3, 5, 8, "Ditch", 3);
    // Woods, scattered as the landscape scatters them over the four quarters.
    static constexpr int kWoods[][2] = {{0, 5}, {0, 6}, {1, 4}, {1, 5}, {2, 3}, {6, 8}};
    for (const auto& hex : kWoods) {
        const int b = hex[0], a = hex[1];
        // The counter n starts again at 0 for each hex and moves on with every call, so adding or
        // removing a draw changes all later ones in that hex.
        auto r = [&, n = 0]() mutable { return static_cast<int>(Hash(9, map.Index(b, a), n++) * 100000); };
        const int count = 4 + r() % 2;
        for (int j = 0; j <= count; ++j) {
            // The first four trees take one quarter each and the one or two after them a random
            // quarter. Quarter 3, for example, gives x from 0 to 31 and y from 0 to 15.
            const int q = j < 4 ? j : (r() % 4 + j) % 4;
            map.AddSprite(b, a, b == 6 ? "Snow Trees" : "Trees", r() % 6, -65 + r() % 32 + (q % 2) * 65,
                          -32 + r() % 16 + (q / 2) * 32);
        }
        map.AddSprite(b, a, b == 6 ? "Snow Trees" : "Trees", 0, 0, 0);
    }
    map.AddSprite(3, 2, "Stones", 1, -49, -22);
    map.AddSprite(5, 6, "Stones", 3, -49, -22);
    map.AddSprite(2, 2, "Walls", 0, -65, 4);
    map.AddSprite(2, 3, "Walls", 1, -32, -20);
    map.AddSprite(2, 3, "Walls", 1, 32, -20);
    map.AddSprite(6, 7, "Walls", 2, 32, -20);
    map.AddSprite(0, 1, "Tower", 0, 0, 0);
    map.AddSprite(3, 3, "Arrows", 2, 0, 32);
    map.AddSprite(5, 3, "Arrows", 1, 0, 32);
    map.AddSprite(5, 6, "Arrow", 1, -32, -23);
    map.AddSprite(4, 7, "Javelin", 0, -32, -30);
}

}  // namespace

vximageset::Picture MockUp(int zoom, bool grid, const vximageset::PaletteColours& colours) {
    Map map(zoom, colours);
    PlaceGround(map);
    PlaceRivers(map);
    PlaceFeatures(map);
    // Has to come after PlaceGround, which always adds the grid, and before Render.
    if (!grid) map.DropLayer(4);
    return map.Render();
}

}  // namespace vxterrain
