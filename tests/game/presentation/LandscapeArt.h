// Synthetic art under every name the game's landscapes look up, at the three sizes, written into a folder of
// the test's own with its index; each item is a small square named after its group and number.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/landscape/display/HexArt.h"

namespace fixtures {

inline void WriteLandscapeArt(const std::string& folder) {
    std::vector<GroupSketch> overlays = OverlayGroups();
    for (GroupSketch& group : SpriteGroups()) overlays.push_back(std::move(group));
    overlays.push_back(ArtGroup("Tower", 1));
    overlays.push_back(ArtGroup("Tower Reverse", 1));
    std::vector<GroupSketch> debris;
    for (const char* name :
         {"Arrow", "Stone", "Javelin", "Light Javelin", "Pilum Javelin", "Mounted Javelin", "Axe"})
        debris.push_back(ArtGroup(name, 3));
    GroupSketch background = ArtGroup("Blocks", 1, 8);
    background.items[0].name = "Block #1";
    std::vector<std::pair<std::string, std::vector<GroupSketch>>> sets = {
        {"Landscape Background", {background}}};
    for (const std::string size : {"", " (Half size)", " (Quarter size)"}) {
        sets.push_back({"Landscape Blocks" + size, BlockArtGroups()});
        sets.push_back({"Landscape Overlays" + size, overlays});
        sets.push_back({"Hex Grid" + size, {ArtGroup("Grid", 16)}});
        sets.push_back({"Hex Outline" + size, {ArtGroup("Outline", 16)}});
        sets.push_back({"Battle Arrows" + size, {ArtGroup("Arrows", 8)}});
        sets.push_back({"Missile Debris" + size, debris});
    }
    std::vector<std::pair<std::string, std::string>> index;
    for (size_t k = 0; k < sets.size(); ++k) {
        const std::string file = "l" + std::to_string(k) + ".vxs";
        std::ofstream(folder + file, std::ios::binary) << Container(sets[k].second).file;
        index.emplace_back(file, sets[k].first);
    }
    std::ofstream(folder + "tesselfile.map", std::ios::binary) << IndexFile(index);
}

}  // namespace fixtures
