// A battle closed while the turn control waits on one of its questions, as when the close of a network game
// is delivered while a question relayed to the peers awaits their answers: the control's handlers stop
// where the question came back, nothing of the closed battle is read again, and nothing of the control stays
// subscribed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "framework/bus/Application.h"
#include "framework/physical/PhysicalMessages.h"
#include "platform/core/random.h"
#include "tests/game/control/ControlBattle.h"
#include "tests/game/rules/BattleLoad.h"
#include "tests/game/rules/ClosingPeer.h"

namespace {

using control_test::ControlBattle;
using control_test::LeaderSketch;
using control_test::StateSketch;
using fixtures::CloseWhileAnswering;
using fixtures::SubscriptionsOf;

struct QuestionCase {
    std::string question;
    std::function<void(ControlBattle&)> setUp;
};

// Caesar and Ambiorix, a single player's battle from its first turn.
void TwoLeaders(ControlBattle& battle) {
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
}

void EliteCaesarInTurn(ControlBattle& battle, int16_t turn) {
    battle.AddLeaders({LeaderSketch{1, "Caesar"}.Elite(), LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
    StateSketch state;
    state.done = {0, 0, 0};
    state.turn = turn;
    battle.Load(state);
}

// A network battle whose drawn leader, Ambiorix, lost his owner Bob before the turn began: the players left
// are asked who takes him over, and Ann (answer 0) does.
void DepartedOwner(ControlBattle& battle) {
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Ann", "Ann (Caesar) "));
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Bob", "Bob (Ambiorix) "));
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Cyd", "Cyd  "));
    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    battle.shell.ownerAnswer = 0;
}

class ClosedUnderQuestion : public testing::TestWithParam<QuestionCase> {};

TEST_P(ClosedUnderQuestion, TheTurnStopsThereAndNothingOfTheControlStaysSubscribed) {
    ControlBattle battle;
    GetParam().setUp(battle);
    bool closed = false;
    CloseWhileAnswering peer(GetParam().question, [&] {
        battle.Close();
        closed = true;
    });
    peer.AttachToBus(&battle.bus);
    // Draws of 7 take Ambiorix over the free units and Caesar, and an unasked elite takes the initiative.
    platform::DiceScript dice{7, 7, 7, 7, 7};
    battle.trace.lines.clear();

    battle.Start();
    ASSERT_TRUE(peer.asked) << "the question was never asked";
    ASSERT_TRUE(closed);
    EXPECT_TRUE(
        battle.trace.Only({"ActivateLeader", "ActivateFreeUnits", "RoutPhase", "EndOfTurn", "EndOfGame"})
            .empty());

    // The battle's messages find nobody of the closed battle.
    battle.input.Post(msg::GameSynchronized);
    battle.input.Post(msg::SynchronizeGame, std::string());
    battle.input.Post(msg::BeginGame, short{0});
    EXPECT_EQ(battle.input.Query(msg::GetTurnNum), std::nullopt);
    EXPECT_EQ(
        SubscriptionsOf::Receivers(battle.bus),
        (std::set<const void*>{static_cast<Component*>(&battle.trace), static_cast<Component*>(&battle.shell),
                               static_cast<Component*>(&peer)}));
    peer.DetachFromBus();
}

INSTANTIATE_TEST_SUITE_P(
    TurnControl, ClosedUnderQuestion,
    testing::Values(QuestionCase{"ChangeMainCaption", TwoLeaders},
                    QuestionCase{"UnblockSaveMenu", TwoLeaders}, QuestionCase{"BeginTurn", TwoLeaders},
                    QuestionCase{"FirstEliteInitiative", [](ControlBattle& b) { EliteCaesarInTurn(b, 0); }},
                    QuestionCase{"EliteInitiative", [](ControlBattle& b) { EliteCaesarInTurn(b, 1); }},
                    QuestionCase{"LeaderCheatDlg",
                                 [](ControlBattle& b) {
                                     TwoLeaders(b);
                                     b.input.Post(msg::SetLeaderOrder, 1);
                                 }},
                    QuestionCase{"AddCommentary", TwoLeaders},
                    QuestionCase{"BeginLeaderOrdersPhase", TwoLeaders},
                    QuestionCase{"EnumDialog", DepartedOwner},
                    QuestionCase{"ReinitializeLeader", DepartedOwner}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return info.param.question; });

// On the game's battle bus the close goes whole under the question asked as a leader begins his orders: the
// turn control, the leaders and the units go, and the bus holds what it held before the battle was loaded.
TEST(ClosedUnderQuestionOnTheBattleBus, TheBusHoldsWhatItHeldBeforeTheBattle) {
    fixtures::BattleLoad battle;
    battle.layer.SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
    const auto before = SubscriptionsOf::Held(battle.layer);
    battle.Load(fixtures::MinimalBattle());
    ASSERT_FALSE(battle.layer.Leaders().IsEmpty());
    CloseWhileAnswering peer("BeginLeaderOrdersPhase");
    peer.AttachToBus(&battle.layer);
    fixtures::Sender sender;
    sender.AttachToBus(&battle.layer);
    // A draw of 3 passes the free units by and takes the home leader.
    platform::DiceScript dice{3, 3, 3, 3};

    sender.Post(msg::CreateGameControl, SCENARIO_NONE);
    sender.Post(msg::BeginGame, short{0});
    battle.fixture.app.RunAllTasks();
    ASSERT_TRUE(peer.asked) << "no leader began his orders";
    EXPECT_EQ(battle.layer.GetGameControl(), nullptr);
    EXPECT_TRUE(battle.layer.Leaders().IsEmpty());
    peer.DetachFromBus();
    sender.DetachFromBus();
    EXPECT_EQ(SubscriptionsOf::Held(battle.layer), before);
}

}  // namespace
