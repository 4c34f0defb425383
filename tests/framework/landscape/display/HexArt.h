// Synthetic art for the hex landscape tests: every image set a hex landscape looks up, written as small
// containers with an index into a folder of the test's own. Every item is a small opaque square whose
// name says its group and number ("Roads 12"), so a test reads back which item a block holds.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/List.h"
#include "framework/display/Bitmap.h"
#include "framework/landscape/LogicalLandscape.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "framework/physical/display/Sprite.h"
#include "tests/framework/display/ImageFiles.h"

namespace fixtures {

// A group of `count` items `side` pixels square, item k of colour (first + k) mod 250 + 1.
inline GroupSketch ArtGroup(const std::string& name, int count, int side = 4, int first = 0) {
    GroupSketch group{name, {}};
    for (int k = 0; k < count; ++k) {
        const auto colour = static_cast<uint8_t>((first + k) % 250 + 1);
        group.items.push_back(ItemSketch{
            name + " " + std::to_string(k), side, side, 0, 0, 1,
            std::vector<std::vector<uint8_t>>(static_cast<size_t>(side),
                                              std::vector<uint8_t>(static_cast<size_t>(side), colour))});
    }
    return group;
}

// The base tile groups: two groups and the cliffs before "River" ("River" is elevation 0), levels 1 to 3
// after it, then bands of eight groups, each with four higher levels and four groups of another set
// ("Other"), up to level 11; each of the 31 variants.
inline std::vector<GroupSketch> BlockArtGroups() {
    std::vector<GroupSketch> groups = {ArtGroup("Padding A", 1), ArtGroup("Padding B", 1)};
    for (const char* cliff : {"SE Cliffs 1-3", "SE Cliffs 3-5", "SW Cliffs 1-3", "SW Cliffs 3-5"})
        groups.push_back(ArtGroup(cliff, 3));
    for (int band = 0; band < 3; ++band) {
        for (int e = 4 * band; e < 4 * band + 4; ++e)
            groups.push_back(e == 0 ? ArtGroup("River", 31)
                                    : ArtGroup("Level " + std::to_string(e), 31, 4, 40 * e));
        for (int e = 4 * band; e < 4 * band + 4; ++e)
            groups.push_back(ArtGroup("Other " + std::to_string(e), 31));
    }
    return groups;
}

inline std::vector<GroupSketch> OverlayGroups() {
    return {ArtGroup("Marsh", 4),    ArtGroup("Minor Rivers", 18), ArtGroup("Minor River Ends", 12),
            ArtGroup("Birm", 6),     ArtGroup("Ditch", 6),         ArtGroup("Scars", 3),
            ArtGroup("Road Fix", 2), ArtGroup("Roads", 30),        ArtGroup("Bridges", 10),
            ArtGroup("Banks", 24)};
}

inline std::vector<GroupSketch> SpriteGroups() {
    return {ArtGroup("Trees", 4), ArtGroup("Snow Trees", 4), ArtGroup("Stones", 2), ArtGroup("Walls", 3)};
}

// Writes every set under its name into `folder`, with the index.
inline void WriteHexArt(const std::string& folder) {
    const std::vector<std::pair<std::string, std::vector<GroupSketch>>> sets = {
        {"Blocks", BlockArtGroups()},
        {"Snow Blocks", BlockArtGroups()},
        {"Alt Blocks", BlockArtGroups()},
        {"Overlays", OverlayGroups()},
        {"Grid", {ArtGroup("Grid", 16)}},
        {"Outline", {ArtGroup("Outline", 16)}},
        {"Decorations", SpriteGroups()},
        {"Decorations (Half size)", SpriteGroups()},
        {"Decorations (Quarter size)", SpriteGroups()},
    };
    std::vector<std::pair<std::string, std::string>> index;
    for (size_t k = 0; k < sets.size(); ++k) {
        const std::string file = "h" + std::to_string(k) + ".vxs";
        std::ofstream(folder + file, std::ios::binary) << Container(sets[k].second).file;
        index.emplace_back(file, sets[k].first);
    }
    std::ofstream(folder + "tesselfile.map", std::ios::binary) << IndexFile(index);
}

// The variant counts of the game's landscapes, by slope mask.
inline constexpr int16_t kVariantCounts[16] = {7, 3, 1, 3, 1, 1, 2, 1, 3, 1, 1, 1, 3, 1, 1, 1};

// A pointed landscape over the synthetic art, whose decorations are plain sprites of the sets' first item.
class HexLandscape : public PointedIsometricHexLandscape {
  public:
    explicit HexLandscape(int16_t viewFlags, const int16_t* variantCounts = kVariantCounts,
                          Dim blockSize = Dim(20, 12))
        : PointedIsometricHexLandscape(blockSize, Dim(20, 10), "Blocks", "Snow Blocks", "Alt Blocks",
                                       "Overlays", "Decorations", "Grid", "Outline", 9, 16, variantCounts,
                                       viewFlags, "Hex Landscape") {
        elevationStep = 2;
    }

    struct Decoration {
        int16_t hex;
        Point3D offset;
        std::string group;
        int16_t frame;
    };
    std::vector<Decoration> decorations;

    using PointedIsometricHexLandscape::Exists;

  protected:
    Sprite* MakeDecorationSprite(int16_t hex, Point3D offset, const std::string& group,
                                 int16_t frame) override {
        decorations.push_back({hex, offset, group, frame});
        return new Sprite(hex, offset, nullptr, -1, nullptr, 1);
    }
};

// The name of the image a block holds at (layer, item); "" for none or no block.
inline std::string ImageName(const BlockLandscape& landscape, int16_t index, int16_t layer, int16_t item) {
    const PhysicalBlock* block = landscape.BlockAt(index);
    const Bitmap* image = block != nullptr ? block->GetImage(layer, item) : nullptr;
    return image != nullptr ? image->GetName() : "";
}

struct Terrain {
    int16_t elevation = 1;
    std::vector<int16_t> codes;
    // (hexside, bit) pairs of the map.
    std::vector<std::pair<int16_t, int16_t>> sides;
};

// A map of `columns` x `rows` hexes described by its normal-view blocks: `at(b, a)` gives block row b
// (the map column) and block column a (rows - 1 - the map row).
inline List<LogicalRegion> MapOf(int16_t columns, int16_t rows, const std::function<Terrain(int, int)>& at) {
    List<LogicalRegion> regions;
    for (int16_t column = 0; column < columns; ++column)
        for (int16_t row = 0; row < rows; ++row) {
            const Terrain terrain = at(column, rows - 1 - row);
            LogicalRegion region;
            region.hex = static_cast<int16_t>(column * 100 + row);
            region.position = Point3D(static_cast<int16_t>(2 * column),
                                      static_cast<int16_t>(4 * row + 2 * (column % 2)), terrain.elevation);
            region.terrainCount = static_cast<int16_t>(terrain.codes.size());
            for (size_t k = 0; k < terrain.codes.size(); ++k) region.terrain[k] = terrain.codes[k];
            for (const auto& [side, bit] : terrain.sides) region.hexsides.Set(side, bit);
            regions.Append(region);
        }
    return regions;
}

}  // namespace fixtures
