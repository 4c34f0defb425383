// The map file between the two programs: a map the editor wrote is read by the game's hex map, which agrees
// on every hex's elevation, terrain codes and side features; the editor's impassable (14) reaches the game
// as its impassable (20), never as a tower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/model/VXLogicalLandscape.h"
#include "platform/core/testing.h"
#include "tests/contract/EditorMaps.h"
#include "tests/fixtures/MapFile.h"

namespace {

using contract::PlainHex;
using contract::PlainMap;

constexpr int kImpassableInEditor = 14;
constexpr int kImpassableInGame = 20;
constexpr int kMinorRiver = 6;
constexpr int kDirections[6] = {1, 2, 4, 5, 6, 8};

PlainHex Hex(int hex, int altitude, std::vector<int> codes, std::array<std::vector<int>, 6> sides = {}) {
    PlainHex painted;
    painted.hex = hex;
    painted.altitude = altitude;
    painted.codes = std::move(codes);
    painted.sides = std::move(sides);
    return painted;
}

// Five columns of four rows with every code the editor paints: woods, rocky ground, a road, impassable
// hexes, water and high ground, minor rivers and impassable sides (one of them shared with a river).
PlainMap Painted() {
    PlainMap map;
    map.height = 5;
    map.width = 4;
    map.hexes = {
        Hex(0, 3, {1}),
        Hex(101, 2, {2}, {{{}, {6}, {}, {6}, {}, {}}}),
        Hex(200, 1, {12}),
        Hex(201, 1, {12}),
        Hex(202, 0, {}),
        Hex(300, 1, {kImpassableInEditor}, {{{14}, {14}, {14}, {14}, {14}, {14}}}),
        Hex(302, 9, {1, 14}, {{{6}, {}, {}, {}, {}, {6, 14}}}),
        Hex(403, 5, {2}),
    };
    return map;
}

TEST(MapContract, TheGameReadsTheEditorsMapAsTheEditorHoldsIt) {
    platform::TestPlatform platform;
    const std::string path = fixtures::TempMapPath("contract");
    const std::vector<PlainHex> held = contract::WriteWithEditor(Painted(), path);
    ASSERT_EQ(held.size(), 18u);

    VXLogicalLandscape game;
    ASSERT_EQ(game.LoadMap(path), 1);
    EXPECT_EQ(game.GetHexLabelOffset(), 1000);
    EXPECT_EQ(game.GetArtValue(), 0);
    for (const PlainHex& hex : held) {
        const LogicalRegion* region = game.GetRegionOfHex(static_cast<int16_t>(hex.hex));
        ASSERT_NE(region, nullptr) << hex.hex;
        EXPECT_EQ(region->position.z, hex.altitude) << hex.hex;

        std::vector<int> codes;
        for (int code : hex.codes) codes.push_back(code == kImpassableInEditor ? kImpassableInGame : code);
        std::vector<int> read(region->terrain, region->terrain + region->terrainCount);
        if (hex.altitude == 0 && codes.empty()) read.clear();  // the game's own sea-level river
        EXPECT_EQ(read, codes) << hex.hex;
        EXPECT_EQ(game.HexHasTerrain(static_cast<int16_t>(hex.hex), 14), 0) << hex.hex << " is no tower";

        for (int side = 0; side < 6; ++side) {
            const auto& sideCodes = hex.sides[static_cast<std::size_t>(side)];
            const auto has = [&](int code) {
                return std::find(sideCodes.begin(), sideCodes.end(), code) != sideCodes.end();
            };
            const auto direction = static_cast<int16_t>(kDirections[side]);
            EXPECT_EQ(game.HexsideHasFeature(static_cast<int16_t>(hex.hex), direction, kMinorRiver) != 0,
                      has(kMinorRiver))
                << hex.hex << " side " << direction;
            EXPECT_EQ(
                game.HexsideHasFeature(static_cast<int16_t>(hex.hex), direction, kImpassableInGame) != 0,
                has(kImpassableInEditor))
                << hex.hex << " side " << direction;
        }
    }
    EXPECT_TRUE(game.HexHasTerrain(300, kImpassableInGame));
    EXPECT_TRUE(game.AllHexsidesHaveFeature(300, kImpassableInGame));
    EXPECT_TRUE(game.HexsideHasFeature(202, 4, kMinorRiver)) << "the river on 302's side 8, seen from 202";
    EXPECT_TRUE(platform.MessageBoxes().empty());
    std::remove(path.c_str());
}

}  // namespace
