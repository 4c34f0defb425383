// The "Overview Maps" art: for each of our battles a group named by its title holding "Scroll 1", its map
// drawn small inside a scroll, and "Scroll 2", the same from the other side; and the group of a battle of the
// player's own, whose scroll is blank where the game draws that battle's map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/presentation/OverviewPicture.h"
#include "tools/vximageset/ImageSet.h"

namespace vxoverview {

inline constexpr const char* kContainer = "Overview Maps";
inline constexpr const char* kOwnBattleGroup = "Own Battle";
// Where the map lies inside a picture (the map view's overview takes the same insets).
inline constexpr int kInsetLeft = 27, kInsetTop = 18, kInsetRight = 24, kInsetBottom = 9;
// Pixels of the map area per hex across the screen and per hex row down it.
inline constexpr int kPixelsAcross = 6, kPixelsDown = 3;
// The map area of the blank scroll.
inline constexpr int kOwnAreaWidth = 120, kOwnAreaHeight = 84;

struct BattleMap {
    std::string group;  // the battle's title, as the game's string table gives it
    int16_t across = 0;
    int16_t down = 0;
    std::vector<OverviewHex> hexes;  // by hex number (column * 100 + row)
};

// Reads a battle file of the folder with the game's own readers: its title (without a leading "The " and
// anything from the first comma) and what its map shows of every hex. "" or why it was refused.
std::string ReadBattle(const std::string& folder, const std::string& scenarioFile, BattleMap& map);

// The scroll with the battle's map in it, normal or reversed; without a map, the blank scroll.
vximageset::Picture DrawScroll(const BattleMap* map, bool reversed);

// The manifest and pictures of the container: a group a battle, then the own battle's group.
void DrawOverviewMaps(const std::vector<BattleMap>& battles, vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxoverview
