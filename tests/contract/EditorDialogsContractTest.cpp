// A scenario made through the editor's dialogs, as a person makes it, is read by the game's scenario
// reader with its sides, groups, plan and units, and its AI scripts compile in the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/bus/SuperString.h"
#include "game/ai/VXAI.h"
#include "game/rules/ScenarioReader.h"
#include "platform/core/testing.h"
#include "tests/contract/EditorScenarios.h"
#include "tests/fixtures/TestApp.h"

namespace {

TEST(DialogsContract, TheGameReadsAScenarioMadeThroughTheEditorsDialogsAndCompilesItsScripts) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vx_dialogs_contract_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    fixtures::AppFixture app{folder.string()};
    std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                   "data" / "ai" / "basicman.ai",
                               folder / "basicman.ai");
    platform::TestPlatform test;
    const std::string path = contract::MakeThroughTheEditorsDialogs(test, folder.string());
    ASSERT_FALSE(path.empty());

    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
    ASSERT_TRUE(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
    rules::Scenario scenario;
    ASSERT_EQ(0, rules::ReadScenario(stream, scenario));
    EXPECT_EQ("Ford Fight", scenario.title);
    EXPECT_EQ("ford.map", scenario.mapFileName);
    EXPECT_EQ(5u, scenario.units.size());
    ASSERT_EQ(3u, scenario.groups.size());
    // The plan's first order, defend for 3 turns, reaches the home side's script for Mago's group.
    std::ifstream home(folder / scenario.homeScripts.front());
    const std::string homeText((std::istreambuf_iterator<char>(home)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, homeText.find("if (turnNum > 3)")) << homeText;
    EXPECT_NE(std::string::npos, homeText.find("MagoFirstMove Defend();")) << homeText;
    for (const std::string& script : {scenario.homeScripts.front(), scenario.visitorScripts.front()}) {
        VXAI ai(nullptr);
        EXPECT_TRUE(ai.CompileScript((folder / script).string()))
            << script << ": " << ai.GetCompiler().ErrorText() << " at line " << ai.GetCompiler().ErrorLine();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
