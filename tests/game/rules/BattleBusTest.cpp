// The battle bus on the application bus: the messages that stay on the battle's bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/rules/BattleLoad.h"

namespace {

TEST(BattleBus, BattleOnlyMessagesNeverReachTheApplicationBus) {
    fixtures::BattleLoad battle;
    const std::vector<std::string> names{"LegalUnits", "MovementDone", "FindLeader", "ScenarioLoaded"};
    fixtures::PayloadLog onBattle{"on the battle bus", names, {BEGIN_GAME}};
    fixtures::PayloadLog onApplication{"on the application bus", names, {BEGIN_GAME}};
    onBattle.AttachToBus(&battle.layer);
    onApplication.AttachToBus(&battle.fixture.app);
    fixtures::Sender unit;
    unit.AttachToBus(&battle.layer);

    unit.PostNamedEmpty("LegalUnits");
    unit.PostNamedEmpty("MovementDone");
    std::unique_ptr<ContainerBase>(unit.QueryNamedEmpty("FindLeader"));
    unit.PostEmpty(BEGIN_GAME);
    unit.Post(msg::ScenarioLoaded, TeamInfoStruct());
    battle.fixture.app.RunAllTasks();

    EXPECT_EQ(onBattle.names.size(), 5u);
    EXPECT_EQ(onApplication.names, (std::vector<std::string>{"ScenarioLoaded"}));
    unit.DetachFromBus();
    onApplication.DetachFromBus();
    onBattle.DetachFromBus();
}

}  // namespace
