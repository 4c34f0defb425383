// A scenario made through the editor's dialogs or in its windows, as a person makes it, is fought by the game
// to its end by two computer sides, its home side following the plan the editor gave its group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/testing.h"
#include "tests/contract/EditorScenarios.h"
#include "tests/game/ai/WholeBattle.h"

namespace {

// Fights the scenario the editor saved at `path` to its end.
void FightToTheEnd(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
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
}

std::filesystem::path Scratch(const char* name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(EditorBattleContract, TheGameFightsAScenarioMadeThroughTheEditorsDialogsToItsEnd) {
    const std::filesystem::path folder = Scratch("vx_editor_battle_");
    std::string path;
    {
        platform::TestPlatform test;
        path = contract::MakeThroughTheEditorsDialogs(test, folder.string());
    }
    ASSERT_FALSE(path.empty());
    FightToTheEnd(path);
    std::filesystem::remove_all(folder);
}

TEST(EditorBattleContract, TheGameFightsAScenarioMadeInTheEditorsWindowsToItsEnd) {
    const std::filesystem::path folder = Scratch("vx_editor_windows_");
    std::string path;
    {
        platform::TestPlatform test;
        path = contract::MakeThroughTheEditorsWindows(test, folder.string(), VX_EDITOR_DATA_PARENT);
    }
    ASSERT_FALSE(path.empty()) << "the editor did not save the scenario";
    // The plan given through the group painter reaches a side's script.
    bool planned = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream script(entry.path());
        const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
        planned = planned || (text.find("if (turnNum > 3)") != std::string::npos);
    }
    EXPECT_TRUE(planned) << "no script holds the group's defend order of 3 turns";
    FightToTheEnd(path);
    std::filesystem::remove_all(folder);
}

}  // namespace
