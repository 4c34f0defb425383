// A scenario made through the editor's dialogs, as a person makes it, is fought by the game to its end by
// two computer sides, its home side following the plan the editor gave its group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/testing.h"
#include "tests/contract/EditorScenarios.h"
#include "tests/game/ai/WholeBattle.h"

namespace {

TEST(EditorBattleContract, TheGameFightsAScenarioMadeThroughTheEditorsDialogsToItsEnd) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vx_editor_battle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string path;
    {
        platform::TestPlatform test;
        path = contract::MakeThroughTheEditorsDialogs(test, folder.string());
    }
    ASSERT_FALSE(path.empty());
    {
        aitest::WholeBattle battle(folder, std::filesystem::path(path).filename().string(), SCENARIO_NONE,
                                   false);
        ASSERT_TRUE(battle.Start(7)) << "the game refused the editor's scenario";
        EXPECT_FALSE(battle.Layer().HomeCombatUnits().IsEmpty());
        EXPECT_FALSE(battle.Layer().VisitorCombatUnits().IsEmpty());
        ASSERT_TRUE(battle.Run()) << "the battle ended nowhere";
        EXPECT_GT(battle.trace.turns, 0);
        EXPECT_GT(battle.BrokenUnits(true) + battle.BrokenUnits(false), 0) << "nobody fought";
        const std::vector<std::string> open = battle.OpenWaits();
        EXPECT_TRUE(open.empty()) << open.front();
        const std::vector<std::string> broken = battle.BrokenInvariants();
        EXPECT_TRUE(broken.empty()) << broken.front();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
