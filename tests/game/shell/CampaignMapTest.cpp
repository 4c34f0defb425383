#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "game/shell/CampaignGame.h"
#include "game/shell/CampaignMap.h"

// The campaign's names, seen by this file's tests alone.
namespace campaignmaptest {

using namespace campaign;

namespace {

constexpr MapPoint kMapSize{760, 420};
constexpr MapPoint kFlag{16, 20};

// Each area's mask is 40 by 40 pixels painted on its left half only, so a press on its right half is
// outside the province.
std::array<AreaMask, kProvinceCount> HalfMasks() {
    std::array<AreaMask, kProvinceCount> masks;
    for (AreaMask& mask : masks) {
        mask.width = 40;
        mask.height = 40;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                mask.painted.push_back(x < 20);
            }
        }
    }
    return masks;
}

// The dialog point of a map point at the map's current scroll.
MapPoint OnDialog(const CampaignMap& map, MapPoint onMap) {
    return {onMap.x - map.Scroll().x + kViewOrigin.x, onMap.y - map.Scroll().y + kViewOrigin.y};
}

MapPoint InArea(PROVINCE province, int32_t dx = 5) {
    return {kAreaOrigin[static_cast<std::size_t>(province)].x + dx,
            kAreaOrigin[static_cast<std::size_t>(province)].y + 5};
}

struct MapFixture : ::testing::Test {
    MapFixture() {
        game.SetPosition(0, kRoma);
        flags.fill(kFlag);
    }

    // Picks the player's flag up and lets it go at the map point.
    void DragArmyTo(CampaignMap& map, MapPoint onMap) {
        const MapPoint flag = map.FlagOnMap(0);
        map.ButtonDown(OnDialog(map, {flag.x + 3, flag.y + 3}));
        ASSERT_TRUE(map.DraggingArmy());
        map.MouseMove(OnDialog(map, onMap));
        map.ButtonUp(OnDialog(map, onMap));
    }

    CampaignGame game;
    std::array<MapPoint, kPieceCount> flags{};
};

}  // namespace

TEST_F(MapFixture, ArmyMovesOnlyToAPaintedAreaNeighbouringItsStart) {
    ASSERT_EQ(CampaignGame::AreAdjacent(kSamnium, kRoma, 0), 1);
    ASSERT_EQ(CampaignGame::AreAdjacent(kHispania, kRoma, 0), 0);
    const std::tuple<const char*, MapPoint, PROVINCE> drops[] = {
        {"a neighbour", InArea(kSamnium), kSamnium},
        {"a province not next to the start", InArea(kHispania), kRoma},
        {"the start province", InArea(kRoma), kRoma},
        {"outside every area", {5, 5}, kRoma},
        {"a neighbour's box where its mask is not painted", InArea(kSamnium, 30), kRoma},
    };
    for (const auto& [what, onMap, expected] : drops) {
        game.SetPosition(0, kRoma);
        CampaignMap map(game, kRoma, HalfMasks(), kMapSize, flags);
        DragArmyTo(map, onMap);
        EXPECT_EQ(game.Position(0), expected) << what;
        EXPECT_FALSE(map.DraggingArmy()) << what;
        EXPECT_EQ(map.TargetProvince(), -1) << what;
    }
}

TEST_F(MapFixture, AChangeOfMindWithinTheRoundIsJudgedFromTheStartProvince) {
    CampaignMap map(game, kRoma, HalfMasks(), kMapSize, flags);
    DragArmyTo(map, InArea(kSamnium));
    ASSERT_EQ(game.Position(0), kSamnium);
    // Back on the start province: not a drop target, the army stays in Samnium.
    DragArmyTo(map, InArea(kRoma));
    EXPECT_EQ(game.Position(0), kSamnium);
}

TEST_F(MapFixture, OnlyThePlayersFlagIsPickedUpAndAnyOtherPressDragsTheMap) {
    game.SetPosition(kCommander, kSamnium);
    CampaignMap map(game, kRoma, HalfMasks(), kMapSize, flags);
    // The commander's flag stands beside the player's flag place, shifted by five quarters of its width.
    const MapPoint commander = map.FlagOnMap(kCommander);
    EXPECT_EQ(commander.x, kFlagPosition[kSamnium].x + kFlag.x * 5 / 4);
    const MapPoint press = OnDialog(map, {commander.x + 2, commander.y + 2});
    map.ButtonDown(press);
    EXPECT_FALSE(map.DraggingArmy());
    EXPECT_TRUE(map.MouseHeld());
    map.MouseMove({press.x - 30, press.y - 10});
    EXPECT_EQ(map.Scroll(), (MapPoint{30, 10}));
    // Leaving the view lets the map go.
    map.MouseMove({kViewOrigin.x - 1, press.y});
    EXPECT_FALSE(map.MouseHeld());
    map.ButtonUp({0, 0});
    EXPECT_EQ(game.Position(0), kRoma);
}

TEST_F(MapFixture, AFlagHeldAtAnEdgeScrollsTwentyPixelsATickToTheClamp) {
    // A wide map, so that the army's flag can be scrolled out of view.
    constexpr MapPoint kWide{1200, 420};
    CampaignMap map(game, kRoma, HalfMasks(), kWide, flags);
    const MapPoint flag = map.FlagOnMap(0);
    map.ButtonDown(OnDialog(map, {flag.x + 3, flag.y + 3}));
    const int32_t y = kViewOrigin.y + 100;
    map.MouseMove({kViewOrigin.x + kViewSize.x - kAutoScrollZone + 1, y});
    ASSERT_TRUE(map.AutoScrolling());
    const int32_t clamp = kWide.x - kViewSize.x;
    for (int32_t tick = 1; tick <= 40; ++tick) {
        map.AutoScrollTick();
        EXPECT_EQ(map.Scroll().x, std::min(tick * kAutoScrollStep, clamp)) << tick;
    }
    map.MouseMove({kViewOrigin.x + kAutoScrollZone - 1, y});
    map.AutoScrollTick();
    EXPECT_EQ(map.Scroll().x, clamp - kAutoScrollStep);
    map.MouseMove({kViewOrigin.x + 200, y});
    EXPECT_FALSE(map.AutoScrolling());
    map.AutoScrollTick();
    EXPECT_EQ(map.Scroll().x, clamp - kAutoScrollStep);
    // Let go outside every area with the flag scrolled out of view: the view comes back to it.
    map.ButtonUp({kViewOrigin.x + 200, y});
    EXPECT_EQ(game.Position(0), kRoma);
    EXPECT_EQ(map.Scroll(), (MapPoint{kFlagPosition[kRoma].x, kWide.y - kViewSize.y}));
}

TEST_F(MapFixture, ScrollingToAProvinceCentresItsAreaWithinTheClamp) {
    CampaignMap map(game, kRoma, HalfMasks(), kMapSize, flags);
    map.ScrollToProvince(kRoma);
    EXPECT_EQ(map.Scroll(), (MapPoint{319 + 20 - 529 / 2, 63}));
    map.ScrollToProvince(8);
    EXPECT_EQ(map.Scroll(), (MapPoint{kMapSize.x - kViewSize.x, kMapSize.y - kViewSize.y}));
    map.ScrollToProvince(kHispania);
    EXPECT_EQ(map.Scroll(), (MapPoint{0, 63}));
    map.ScrollToProvince(13);
    EXPECT_EQ(map.Scroll(), (MapPoint{0, 63}));
}

}  // namespace campaignmaptest
