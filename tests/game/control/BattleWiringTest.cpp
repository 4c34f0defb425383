// The game control as the battle bus makes it: created on "CreateGameControl", told the battle's sides and
// leaders and given its shell, and answering on the battle's bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/WinApp.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

TEST(BattleWiring, TheBattleBusMakesTheGameControlWithTheScenariosLeaders) {
    fixtures::BattleLoad battle;
    // The bus builds its control through this maker, so it has to be set before CreateGameControl
    // is handled.
    battle.layer.SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
    battle.Load(fixtures::MinimalBattle());
    fixtures::Sender sender;
    sender.AttachToBus(&battle.layer);
    sender.Post(msg::CreateGameControl, SCENARIO_NONE);
    battle.fixture.app.RunAllTasks();

    auto* control = dynamic_cast<GameControl*>(battle.layer.GetGameControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name(), "VX Game Controller");
    // One entry for the free units and one for each of the two leaders. It is an ASSERT because
    // the following lines index the entries.
    ASSERT_EQ(control->EntryCount(), 3);
    EXPECT_EQ(control->Entry(0).leaderName, "Free Units");
    EXPECT_EQ(control->Entry(1).leaderName, "Home Leader");
    EXPECT_EQ(control->Entry(2).leaderName, "Visiting Leader");
    // The entry must refer to the battle's own leader object, not merely to one with the same
    // name.
    EXPECT_EQ(control->Entry(1).leader, fixtures::Values(battle.layer.Leaders())[0]);
    EXPECT_EQ(sender.Query(msg::GetTurnNum), std::optional<short>(1));
    const std::optional<EndOfGameResults> results = sender.Query(msg::GetGameResults);
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(results->firstSide, battle.layer.HomeNation());
    EXPECT_EQ(results->secondSide, battle.layer.VisitorNation());
    EXPECT_EQ(results->firstUnits, battle.layer.HomeUnitCount());
    sender.DetachFromBus();
}

TEST(BattleWiring, TheCaptionNamesTheSavedGameTheShellTells) {
    fixtures::BattleLoad battle;
    battle.layer.SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
    battle.Load(fixtures::MinimalBattle());
    fixtures::PayloadLog captions{"captions", {"ChangeMainCaption"}};
    // The log joins the bus before the control is created, so no caption can slip past it.
    captions.AttachToBus(&battle.layer);
    fixtures::Sender sender;
    sender.AttachToBus(&battle.layer);
    sender.Post(msg::CreateGameControl, SCENARIO_NONE);
    sender.Post(msg::UpdateMainCaption);
    // The first caption has to be made before the description is set, otherwise both would carry
    // the saved game's name. Hence the tasks are run once after each request.
    battle.fixture.app.RunAllTasks();
    battle.shell.description = "Before the river";
    sender.Post(msg::UpdateMainCaption);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(captions.All<std::string>("ChangeMainCaption"),
              (std::vector<std::string>{" - Turn 1", " - Turn 1 (Before the river)"}));
    sender.DetachFromBus();
    captions.DetachFromBus();
}

// The frame shows a maximised map window's name beside the battle's title; the caption of each turn is made
// from the battle's own title, so the frame names that window once.
TEST(BattleWiring, TheCaptionIsMadeFromTheBattlesTitleNotFromWhatTheFrameShowsBesideIt) {
    fixtures::BattleLoad battle;
    battle.layer.SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
    battle.Load(fixtures::MinimalBattle());
    // This pins the premise of the test: the shell's title lacks the bracketed window name that
    // the frame's text carries, so the two sources can be told apart.
    ASSERT_EQ(battle.shell.MainWindowTitle(), "Test Battle");
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = &DefWindowProc;
    frameClass.lpszClassName = "WiringFrame";
    RegisterClass(&frameClass);
    // The global handle is set before the control exists, so the frame's longer text is already
    // there to be picked up by mistake when the first caption is made.
    MainWindowHandle = CreateWindow("WiringFrame", "Test Battle - [Landscape View]", 0, 0, 0, 640, 480,
                                    nullptr, nullptr, nullptr, nullptr);
    fixtures::PayloadLog captions{"captions", {"ChangeMainCaption"}};
    captions.AttachToBus(&battle.layer);
    fixtures::Sender sender;
    sender.AttachToBus(&battle.layer);
    sender.Post(msg::CreateGameControl, SCENARIO_NONE);
    sender.Post(msg::BeginGame, short{0});
    battle.fixture.app.RunAllTasks();
    const std::vector<std::string> shown = captions.All<std::string>("ChangeMainCaption");
    ASSERT_FALSE(shown.empty());
    // A caption built from the frame's text would contain "[Landscape View]" ahead of the turn.
    EXPECT_EQ(shown.front(), "Test Battle - Turn 1");
    sender.DetachFromBus();
    captions.DetachFromBus();
    DestroyWindow(MainWindowHandle);
    // The handle is global and outlives this test, so it is cleared to keep later tests from using
    // a destroyed window.
    MainWindowHandle = nullptr;
}

}  // namespace
