// The game's maker of computer opponents on the battle bus: a battle whose visiting side the computer leads
// gets a VXAI on its map that compiles the side's script and gives that side's leader his orders; a script
// that does not compile stops the battle's start.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "game/ai/ComputerOpponentMaker.h"
#include "game/ai/VXAI.h"
#include "game/model/Group.h"
#include "platform/core/testing.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

class ComputerOpponentMaker : public testing::Test {
  protected:
    // Loads the minimal battle with `script` as the visitors' script and asks who commands each side: the
    // visitors are the computer's.
    std::optional<short> Start(const std::string& script) {
        ai::InstallComputerOpponent(battle.layer);
        std::ofstream(battle.folder + "/visitor.vxs") << script;
        battle.Load(fixtures::MinimalBattle());
        sender.AttachToBus(&battle.layer);
        platform::DiceScript dice{0};
        const std::optional<short> answer = sender.Query(msg::LeaderControl);
        battle.fixture.app.RunAllTasks();
        return answer;
    }
    void TearDown() override { sender.DetachFromBus(); }

    fixtures::BattleLoad battle;
    fixtures::Sender sender;
    fixtures::PayloadLog orders{"orders log", {"EndOrdersPhase"}};
};

TEST_F(ComputerOpponentMaker, AComputerLedSideGetsTheGamesOpponentWhichLeadsItsLeader) {
    ASSERT_EQ(
        Start(
            "Plan { Conditions { var Always; Always = 1; }; Orders for Horse { Always FinishLeader(); }; }"),
        std::optional<short>(1));
    auto* opponent = dynamic_cast<VXAI*>(battle.layer.VisitorAI());
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(battle.layer.HomeAI(), nullptr);
    EXPECT_EQ(opponent->GetBus(), &battle.layer);
    EXPECT_TRUE(opponent->ScriptFaults().empty());

    Group* horse = nullptr;
    for (Group* group : battle.layer.Groups())
        if (group->GetName() == "Horse") horse = group;
    ASSERT_NE(horse, nullptr);
    orders.AttachToBus(&battle.layer);
    sender.Post(msg::InitAILeader, horse);
    battle.fixture.app.RunAllTasks();
    orders.DetachFromBus();
    EXPECT_EQ(orders.names, std::vector<std::string>{"EndOrdersPhase"});
    Leader* visiting = nullptr;
    ASSERT_TRUE(battle.layer.ComputerLeaders().PeekFirst(visiting));
    EXPECT_EQ(opponent->ActiveLeader(), visiting);
}

TEST_F(ComputerOpponentMaker, AScriptThatDoesNotCompileStopsTheStart) {
    battle.fixture.platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(Start("Plan { Orders for Horse { Always Charge(); }; }"), std::optional<short>(0));
    ASSERT_NE(dynamic_cast<VXAI*>(battle.layer.VisitorAI()), nullptr);
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
}

}  // namespace
