// A road of our battles leads somewhere: each end of it lies on the map's edge, at a tower, or at a wall or
// river (a gate, a ford) of its own hex or the next; never in open field.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/ai/WholeBattle.h"
#include "tools/vxscenario/Description.h"

namespace road_ends {

using Hex = std::pair<int, int>;  // column, row

// The map file's codes of a road hex and of a minor river's and a wall's hexside.
constexpr uint8_t kRoad = 12, kMinorRiver = 6, kWall = 11;

bool InBlock(const vxscenario::Block& block, Hex hex) {
    return hex.first >= block.column1 && hex.first <= block.column2 && hex.second >= block.row1 &&
           hex.second <= block.row2;
}

// The six hexes around one: odd columns stand half a hex lower.
std::vector<Hex> Around(Hex hex) {
    const int lower = hex.first % 2;
    return {{hex.first, hex.second - 1},
            {hex.first, hex.second + 1},
            {hex.first - 1, hex.second - 1 + lower},
            {hex.first - 1, hex.second + lower},
            {hex.first + 1, hex.second - 1 + lower},
            {hex.first + 1, hex.second + lower}};
}

TEST(RoadEnds, EveryRoadOfOurBattlesLeadsSomewhere) {
    int roads = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VX_SOURCE_DIR) / "data" / "scenarios")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string file = entry.path().filename().string();
        const vxscenario::Battle battle = vxscenario::ReadDescription(aitest::SourceText(entry.path()), file);
        std::set<Hex> road, marked;
        for (const vxscenario::Ground& ground : battle.ground)
            for (int column = ground.block.column1; column <= ground.block.column2; ++column)
                for (int row = ground.block.row1; row <= ground.block.row2; ++row)
                    if (ground.code == kRoad && vxscenario::IsOnMap(battle.columns, battle.rows, column, row))
                        road.insert({column, row});
        // Hexes with a tower or a wall or river on one of their sides.
        for (const vxscenario::Block& tower : battle.towers) marked.insert({tower.column1, tower.row1});
        for (const vxscenario::Hexside& side : battle.hexsides)
            if (side.code == kWall || side.code == kMinorRiver)
                for (int column = side.block.column1; column <= side.block.column2; ++column)
                    for (int row = side.block.row1; row <= side.block.row2; ++row)
                        marked.insert({column, row});
        for (const Hex& hex : road) {
            int onward = 0;
            bool somewhere = marked.count(hex) > 0;
            for (const Hex& next : Around(hex)) {
                onward += road.count(next) > 0 ? 1 : 0;
                somewhere = somewhere || marked.count(next) > 0 ||
                            !vxscenario::IsOnMap(battle.columns, battle.rows, next.first, next.second);
            }
            if (onward >= 2) continue;
            ++roads;
            EXPECT_TRUE(somewhere) << file << ": the road ends in open field at column " << hex.first
                                   << ", row " << hex.second;
        }
    }
    EXPECT_GT(roads, 8);
}

}  // namespace road_ends
