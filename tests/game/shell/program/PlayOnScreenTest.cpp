// The game program as a person starts it: vxlr on a real X server through the SDL2 backend, its main menu,
// and real clicks choosing a battle, its scenario, who leads each side and the rout levels, until the
// battle shows in its map window. The screens are written as PNG files into the build's artefacts folder
// for a person to look at.
#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;

// The frame's client below its menu, tool bar and above its status bar, left of where the dialogs open.
constexpr RECT kClientStrip{8, 80, 120, 440};

using PlayOnScreen = ProgramOnScreen;

TEST_F(PlayOnScreen, TheMainMenuLeadsByClicksToABattleInItsMapWindow) {
    ASSERT_TRUE(Start());

    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    WritePng("1-main-menu", menu);
    // Start Battle, the first of the menu's large buttons.
    Click(OnMenu({91, 399}));
    const Picture chooser = Await([&menu](const Picture& now) { return Changed(now, menu) > 0.2; });
    ASSERT_FALSE(chooser.empty()) << "the scenario chooser never opened";
    WritePng("2-scenario-chooser", Settled());
    // OK takes the first battle of the list.
    Click({178, 432});
    const Picture leaders = Await([&chooser](const Picture& now) {
        return Changed(Part(now, {130, 60, 520, 440}), Part(chooser, {130, 60, 520, 440})) > 0.5;
    });
    ASSERT_FALSE(leaders.empty()) << "who leads each side was never asked";
    const Picture leaderControl = Settled();
    WritePng("3-leader-control", leaderControl);
    // OK keeps the player on the first side and the computer on the second.
    Click({323, 318});
    const Picture levels =
        Await([&leaderControl](const Picture& now) { return Changed(now, leaderControl) > 0.05; });
    ASSERT_FALSE(levels.empty()) << "the rout levels were never asked";
    const Picture routLevels = Settled();
    WritePng("4-rout-levels", routLevels);
    // OK keeps the scenario's levels, its turn limits and its deployments.
    Click({323, 403});
    // The map window covers the frame's stone blocks with the battlefield.
    const Picture battle = Await([&leaderControl](const Picture& now) {
        return Changed(Part(now, kClientStrip), Part(leaderControl, kClientStrip)) > 0.5;
    });
    ASSERT_FALSE(battle.empty()) << "the battle never showed in its map window";
    // The first turn begins with the choice of the leader who goes first.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    WritePng("5-battle", fixtures::XScreenshot(server.Connection(), kScreen));
    // Ctrl+C in its terminal ends the program as closing its frame does, without asking.
    const std::optional<int> status = EndBy(SIGINT);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGINT with a battle open";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

}  // namespace
