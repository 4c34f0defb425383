// The game control as the battle bus makes it: created on "CreateGameControl", told the battle's sides and
// leaders, and answering on the battle's bus.
#include <gtest/gtest.h>

#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

TEST(BattleWiring, TheBattleBusMakesTheGameControlWithTheScenariosLeaders) {
    fixtures::BattleLoad battle;
    battle.layer.SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
    battle.Load(fixtures::MinimalBattle());
    fixtures::Sender sender;
    sender.AttachToBus(&battle.layer);
    sender.Post(msg::CreateGameControl, SCENARIO_NONE);
    battle.fixture.app.RunAllTasks();

    auto* control = dynamic_cast<GameControl*>(battle.layer.GetGameControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name(), "VX Game Controller");
    ASSERT_EQ(control->EntryCount(), 3);
    EXPECT_EQ(control->Entry(0).leaderName, "Free Units");
    EXPECT_EQ(control->Entry(1).leaderName, "Home Leader");
    EXPECT_EQ(control->Entry(2).leaderName, "Visiting Leader");
    EXPECT_EQ(control->Entry(1).leader, fixtures::Values(battle.layer.Leaders())[0]);
    EXPECT_EQ(sender.Query(msg::GetTurnNum), std::optional<short>(1));
    const std::optional<EndOfGameResults> results = sender.Query(msg::GetGameResults);
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(results->firstSide, battle.layer.HomeNation());
    EXPECT_EQ(results->secondSide, battle.layer.VisitorNation());
    EXPECT_EQ(results->firstUnits, battle.layer.HomeUnitCount());
    sender.DetachFromBus();
}

}  // namespace
