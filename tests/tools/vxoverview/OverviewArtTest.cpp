// The overview maps drawn from our battles: a battle read with the game's readers keeps its title as the
// group name and its river as water; its two pictures are a scroll of one size with the map in the area the
// game's overview takes, the river seen there from either side; the blank scroll of an own battle has no
// map in it.
#include <gtest/gtest.h>

#include <string>

#include "tools/vxoverview/OverviewArt.h"

namespace {

bool Blue(const vximageset::Picture& picture, int x, int y) {
    const size_t at = 4 * static_cast<size_t>(y * picture.width + x);
    return picture.rgba[at + 2] > picture.rgba[at] + 40 && picture.rgba[at + 3] == 255;
}

// How many pixels of the map area are water blue.
int WaterIn(const vximageset::Picture& picture) {
    int water = 0;
    for (int y = vxoverview::kInsetTop; y < picture.height - vxoverview::kInsetBottom; ++y)
        for (int x = vxoverview::kInsetLeft; x < picture.width - vxoverview::kInsetRight; ++x)
            if (Blue(picture, x, y)) ++water;
    return water;
}

TEST(OverviewArt, ABattlesRiverIsWaterOnItsMapFromEitherSide) {
    vxoverview::BattleMap map;
    ASSERT_EQ(vxoverview::ReadBattle(VX_GAME_DATA, "CHAERON.SCN", map), "");
    EXPECT_EQ(map.group, "Chaeronea");
    int waterHexes = 0;
    for (const OverviewHex& hex : map.hexes) waterHexes += hex.onMap && hex.elevation == 0 ? 1 : 0;
    EXPECT_GT(waterHexes, 0);
    const vximageset::Picture normal = vxoverview::DrawScroll(&map, false);
    const vximageset::Picture reversed = vxoverview::DrawScroll(&map, true);
    EXPECT_EQ(normal.width,
              vxoverview::kInsetLeft + map.across * vxoverview::kPixelsAcross + vxoverview::kInsetRight);
    EXPECT_EQ(normal.height,
              vxoverview::kInsetTop + map.down * vxoverview::kPixelsDown + vxoverview::kInsetBottom);
    EXPECT_EQ(reversed.width, normal.width);
    EXPECT_GT(WaterIn(normal), 0);
    EXPECT_GT(WaterIn(reversed), 0);
    EXPECT_EQ(WaterIn(vxoverview::DrawScroll(nullptr, false)), 0);
    EXPECT_NE(vxoverview::ReadBattle(VX_GAME_DATA, "NOSUCH.SCN", map), "");
}

}  // namespace
