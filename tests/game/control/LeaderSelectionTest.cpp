// Who acts next: the weighted draw with superiors first and the free units left for last, momentum and its
// chances, the leader-order dialog, and elite initiative with its limits and its first-turn choice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "tests/game/control/ControlBattle.h"

namespace {

using control_test::ControlBattle;
using control_test::LeaderSketch;
using control_test::StateSketch;

// Free Units (entry 0), Caesar (1), his legate Labienus (2), whose tribune is Brutus (3), and Ambiorix (4)
// of the other side, all of weight 3: a draw of 3 to 5 takes Caesar, 6 to 8 Labienus, and so on, over the
// entries not done.
void AddChainOfCommand(ControlBattle& battle) {
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}, LeaderSketch{3, "Brutus"},
                       LeaderSketch{4, "Ambiorix", NATION_GALLIC}});
    battle.LeaderNamed("Labienus").SetSuperior(&battle.LeaderNamed("Caesar"));
    battle.LeaderNamed("Brutus").SetSuperior(&battle.LeaderNamed("Labienus"));
}

struct DrawCase {
    std::string name;
    std::vector<int16_t> done;
    long draw;
    int16_t drawn;
};

class WeightedDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(WeightedDraw, TheDrawnLeaderGivesWayToASuperiorWhoHasNotActed) {
    ControlBattle battle;
    AddChainOfCommand(battle);
    StateSketch state;
    state.done = GetParam().done;
    battle.Load(state);
    platform::DiceScript dice{GetParam().draw};

    ASSERT_TRUE(battle.control.SelectNextLeader());
    EXPECT_EQ(battle.control.CurrentEntry(), GetParam().drawn);
    EXPECT_EQ(battle.control.IsDone(GetParam().drawn), 1);
    EXPECT_EQ(battle.control.MomentumCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LeaderSelection, WeightedDraw,
    testing::Values(DrawCase{"NobodyAboveCaesar", {0, 0, 0, 0, 0}, 3, 1},
                    DrawCase{"BrutusClimbsToCaesar", {0, 0, 0, 0, 0}, 9, 1},
                    // Caesar has acted: Brutus (drawn with 6 over Free, Labienus, Brutus) yields to Labienus.
                    DrawCase{"BrutusYieldsToLabienus", {0, 1, 0, 0, 0}, 6, 2},
                    // Labienus has acted: the climb stops there, although Caesar has not.
                    DrawCase{"LabienusDoneStopsTheClimb", {0, 0, 1, 0, 0}, 6, 3},
                    DrawCase{"AmbiorixHasNoSuperior", {0, 0, 0, 0, 0}, 12, 4},
                    DrawCase{"OnlyTheFreeUnitsAreLeft", {0, 1, 1, 1, 1}, 2, 0}),
    [](const testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

TEST(LeaderSelection, WhenEveryEntryIsDoneNothingIsDrawnAndTheTurnGoesToTheRoutPhase) {
    ControlBattle battle;
    AddChainOfCommand(battle);
    StateSketch state;
    state.done = {1, 1, 1, 1, 1};
    state.current = 0;
    battle.Load(state);
    platform::DiceScript dice{};

    EXPECT_FALSE(battle.control.SelectNextLeader());
    EXPECT_EQ(battle.control.CurrentEntry(), 0);
}

TEST(LeaderSelection, LeadersWhoFinishedOrLeftTheMapAreMarkedDoneAndNeverDrawn) {
    ControlBattle battle;
    battle.AddLeaders(
        {LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}.OffMap(), LeaderSketch{3, "Brutus"}});
    battle.LeaderNamed("Caesar").SetFinished(1);
    platform::DiceScript dice{5};

    ASSERT_TRUE(battle.control.SelectNextLeader());
    EXPECT_EQ(battle.control.CurrentEntry(), 3) << "a draw of 5 over Free Units and Brutus";
    EXPECT_EQ(battle.control.IsDone(1), 1);
    EXPECT_EQ(battle.control.IsDone(2), 1);
}

// A leader the battle adds later (a replacement) comes in done when he has already finished this turn.
TEST(LeaderSelection, ALeaderAddedAfterHeFinishedWaitsForTheNextTurn) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}});
    battle.LeaderNamed("Labienus").SetFinished(1);
    battle.input.Post(msg::CreateLeader, LeaderUnitInfo("Labienus (R)", "", 1, NATION_ROMAN, 0,
                                                        &battle.LeaderNamed("Labienus")));
    battle.input.Post(msg::CreateLeader,
                      LeaderUnitInfo("Caesar (R)", "", 1, NATION_ROMAN, 0, &battle.LeaderNamed("Caesar")));
    ASSERT_EQ(battle.control.EntryCount(), 5);
    EXPECT_EQ(battle.control.IsDone(3), 1);
    EXPECT_EQ(battle.control.IsDone(4), 0);
}

// A superior chain that loops back on itself cannot hold the draw.
TEST(LeaderSelection, ASuperiorChainThatLoopsEnds) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}});
    battle.LeaderNamed("Caesar").SetSuperior(&battle.LeaderNamed("Labienus"));
    battle.LeaderNamed("Labienus").SetSuperior(&battle.LeaderNamed("Caesar"));
    platform::DiceScript dice{3};

    ASSERT_TRUE(battle.control.SelectNextLeader());
    EXPECT_THAT(battle.control.CurrentEntry(), testing::AnyOf(1, 2));
}

TEST(LeaderSelection, InTheFirstTurnOfTheSabisTheOrlathiansNeverAct) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Boduognatus", NATION_ORLATHIAN}});
    battle.control.SetScenario(SCENARIO_SABIS);
    platform::DiceScript dice{5};

    ASSERT_TRUE(battle.control.SelectNextLeader());
    EXPECT_EQ(battle.control.CurrentEntry(), 1) << "a draw of 5 over Free Units and Caesar";
    EXPECT_EQ(battle.control.IsDone(2), 1);
}

struct MomentumCase {
    std::string name;
    int16_t weight;
    int16_t count;  // momentum activations so far
    std::vector<long> dice;
    bool again;
};

class Momentum : public testing::TestWithParam<MomentumCase> {};

// Caesar has just acted and may try momentum: (weight + 1) x 8 percent the first time, x 5 the second,
// never a third time. Otherwise the draw (0, taking the free units) follows.
TEST_P(Momentum, TheLeaderWhoJustActedActsAgainOnARollBelowHisChance) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar", NATION_ROMAN, GetParam().weight}});
    StateSketch state;
    state.done = {0, 1};
    state.current = 1;
    state.momentumCount = GetParam().count;
    battle.Load(state);
    battle.input.Query(msg::CanAttemptMomentum, 1);
    platform::DiceScript dice{};
    for (long value : GetParam().dice) dice.Add(value);

    ASSERT_TRUE(battle.control.SelectNextLeader());
    EXPECT_EQ(dice.Remaining(), 0u);
    if (GetParam().again) {
        EXPECT_EQ(battle.control.CurrentEntry(), 1);
        EXPECT_EQ(battle.control.MomentumCount(), GetParam().count + 1);
        EXPECT_EQ(battle.trace.lines,
                  std::vector<std::string>{"AddCommentary \\B\\N6Caesar\\n\\b attempted momentum (tactical "
                                           "initiative) and was successful!"});
    } else {
        EXPECT_EQ(battle.control.CurrentEntry(), 0);
        EXPECT_EQ(battle.control.MomentumCount(), 0);
        EXPECT_TRUE(battle.trace.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(LeaderSelection, Momentum,
                         testing::Values(MomentumCase{"FirstTryBelow32", 3, 0, {31}, true},
                                         MomentumCase{"FirstTryAt32", 3, 0, {32, 0}, false},
                                         MomentumCase{"SecondTryBelow20", 3, 1, {19}, true},
                                         MomentumCase{"SecondTryAt20", 3, 1, {20, 0}, false},
                                         MomentumCase{"WeightZeroBelow8", 0, 0, {7}, true},
                                         MomentumCase{"WeightZeroAt8", 0, 0, {8, 0}, false},
                                         MomentumCase{"NeverAThirdTime", 9, 2, {0}, false},
                                         MomentumCase{"NotAfterTheRoutPhase", 9, -1, {0}, false}),
                         [](const testing::TestParamInfo<MomentumCase>& info) { return info.param.name; });

TEST(LeaderSelection, ALeaderWhoMayNotTryMomentumDrawsNoMomentumRoll) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar", NATION_ROMAN, 9}});
    StateSketch state;
    state.done = {0, 1};
    state.current = 1;
    state.momentumCount = 0;
    battle.Load(state);
    battle.input.Query(msg::CanAttemptMomentum, 0);
    platform::DiceScript dice{0};

    ASSERT_TRUE(battle.control.SelectNextLeader());
    EXPECT_EQ(battle.control.CurrentEntry(), 0);
}

// With the leader-order switch on, the dialog is shown with the table and its flags; its choice of momentum
// or of an entry overrides the dice, which are drawn all the same. Cancelled, it changes nothing.
TEST(LeaderSelection, TheLeaderOrderDialogOverridesTheDice) {
    ControlBattle battle;
    AddChainOfCommand(battle);
    battle.input.Post(msg::SetLeaderOrder, 1);
    StateSketch state;
    state.done = {0, 1, 0, 0, 0};
    state.current = 1;
    state.momentumCount = 0;
    battle.Load(state);
    battle.input.Query(msg::CanAttemptMomentum, 1);

    battle.shell.leaderOrderAnswer = LeaderOrderChoice(3, 1);
    {
        platform::DiceScript dice{99};
        ASSERT_TRUE(battle.control.SelectNextLeader());
        EXPECT_EQ(battle.control.CurrentEntry(), 1) << "momentum chosen";
    }
    ASSERT_EQ(battle.shell.leaderOrderRequests.size(), 1u);
    EXPECT_EQ(battle.shell.leaderOrderRequests[0].table.Count(), 5);
    EXPECT_EQ(fixtures::Values(battle.shell.leaderOrderRequests[0].done),
              (std::vector<short>{0, 1, 0, 0, 0}));

    battle.shell.leaderOrderAnswer = LeaderOrderChoice(4, 0);
    {
        platform::DiceScript dice{0, 3};
        ASSERT_TRUE(battle.control.SelectNextLeader());
        EXPECT_EQ(battle.control.CurrentEntry(), 4) << "no momentum, and Ambiorix instead of Labienus";
    }

    battle.shell.leaderOrderAnswer.reset();
    {
        platform::DiceScript dice{3};
        ASSERT_TRUE(battle.control.SelectNextLeader());
        EXPECT_EQ(battle.control.CurrentEntry(), 2) << "cancelled: the draw of 3 takes Labienus";
    }
}

// An elite leader on the map: Caesar (entry 1) in a later turn of a battle, whose owner is not asked.
class EliteInitiativeTest : public testing::Test {
  protected:
    void SetUp() override {
        battle.AddLeaders({LeaderSketch{1, "Caesar"}.Elite(), LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
        StateSketch state;
        state.done = {0, 0, 0};
        state.turn = 1;
        battle.Load(state);
    }
    int Asked() const {
        int asked = 0;
        for (const std::string& line : battle.trace.lines) asked += line.rfind("EliteInitiative", 0) == 0;
        return asked;
    }

    ControlBattle battle;
};

TEST_F(EliteInitiativeTest, NoMoreThanThreeEliteInitiativesInABattle) {
    battle.shell.eliteAnswer = 1;
    for (int i = 0; i < 3; ++i) {
        platform::DiceScript dice{0};
        ASSERT_TRUE(battle.control.CheckEliteInitiative());
        EXPECT_EQ(battle.control.CurrentEntry(), 1);
    }
    EXPECT_EQ(battle.control.EliteInitiativesUsed(), 3);
    platform::DiceScript dice{3};
    ASSERT_TRUE(battle.control.CheckEliteInitiative());
    EXPECT_EQ(battle.control.CurrentEntry(), 2) << "no candidate drawn; the draw of 3 after Caesar acted";
    EXPECT_EQ(Asked(), 3);
}

TEST_F(EliteInitiativeTest, ARefusalLeavesTheTurnToTheDraw) {
    battle.shell.eliteAnswer = 0;
    platform::DiceScript dice{0, 8};
    ASSERT_TRUE(battle.control.CheckEliteInitiative());
    EXPECT_EQ(battle.control.CurrentEntry(), 2);
    EXPECT_EQ(battle.control.EliteInitiativesUsed(), 0);
}

// The elite-initiative draws come from the one generator every machine seeds alike, which nothing reseeds:
// the candidate, the roll and, when the roll fails, the draw are the seed's next values.
TEST_F(EliteInitiativeTest, TheDrawsGoOnFromTheBattlesSeed) {
    battle.control.SetScenario(SCENARIO_THAPSUS);
    crt::srand(7);
    crt::lrand();
    const bool takes = crt::lrand() % 100 < 40;
    if (!takes) crt::lrand();
    const long next = crt::lrand();
    crt::srand(7);
    ASSERT_TRUE(battle.control.CheckEliteInitiative());
    EXPECT_EQ(battle.control.EliteInitiativesUsed(), takes ? 1 : 0);
    EXPECT_EQ(crt::lrand(), next);
}

struct ChanceCase {
    std::string name;
    SCENARIO scenario;
    std::vector<long> dice;  // the candidate, the roll if any, then the draw if any
    bool takes;
};

class EliteChance : public EliteInitiativeTest, public testing::WithParamInterface<ChanceCase> {};

// Nobody answers for the leader: 40 percent in the built-in battles, none in any other.
TEST_P(EliteChance, AnUnaskedLeaderTakesTheInitiativeOnTheBattlesChance) {
    battle.control.SetScenario(GetParam().scenario);
    platform::DiceScript dice{};
    for (long value : GetParam().dice) dice.Add(value);
    ASSERT_TRUE(battle.control.CheckEliteInitiative());
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_EQ(battle.control.CurrentEntry(), GetParam().takes ? 1 : 2);
    EXPECT_EQ(battle.control.EliteInitiativesUsed(), GetParam().takes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(LeaderSelection, EliteChance,
                         testing::Values(ChanceCase{"Below40", SCENARIO_THAPSUS, {0, 39}, true},
                                         ChanceCase{"At40", SCENARIO_THAPSUS, {0, 40, 8}, false},
                                         ChanceCase{"NoScenario", SCENARIO_NONE, {0, 8}, false},
                                         ChanceCase{
                                             "PastTheTable", static_cast<SCENARIO>(12), {0, 8}, false}),
                         [](const testing::TestParamInfo<ChanceCase>& info) { return info.param.name; });

struct FirstTurnCase {
    std::string name;
    std::optional<std::string> answer;
    int16_t chosen;
};

class FirstTurnElite : public testing::TestWithParam<FirstTurnCase> {};

// In the first turn the owner names the leader who takes the initiative; unanswered, the candidate's
// highest superior takes it; a name in no entry leaves it to the candidate. No roll.
TEST_P(FirstTurnElite, TheNamedLeaderOrTheHighestSuperiorActsFirst) {
    ControlBattle battle;
    battle.AddLeaders(
        {LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}, LeaderSketch{3, "Brutus"}.Elite()});
    battle.LeaderNamed("Labienus").SetSuperior(&battle.LeaderNamed("Caesar"));
    battle.LeaderNamed("Brutus").SetSuperior(&battle.LeaderNamed("Labienus"));
    battle.shell.firstEliteAnswer = GetParam().answer;
    platform::DiceScript dice{0};

    ASSERT_TRUE(battle.control.CheckEliteInitiative());
    EXPECT_EQ(battle.control.CurrentEntry(), GetParam().chosen);
    EXPECT_EQ(battle.control.IsDone(GetParam().chosen), 1);
    EXPECT_EQ(battle.trace.lines, std::vector<std::string>{"FirstEliteInitiative 3"});
}

INSTANTIATE_TEST_SUITE_P(LeaderSelection, FirstTurnElite,
                         testing::Values(FirstTurnCase{"Named", "Labienus", 2},
                                         FirstTurnCase{"Unanswered", std::nullopt, 1},
                                         FirstTurnCase{"NameOfNobody", "Pompey", 3}),
                         [](const testing::TestParamInfo<FirstTurnCase>& info) { return info.param.name; });

TEST(LeaderSelection, InTheFirstTurnOfTheSabisNoOrlathianTakesEliteInitiative) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Boduognatus", NATION_ORLATHIAN}.Elite(), LeaderSketch{2, "Caesar"}});
    battle.control.SetScenario(SCENARIO_SABIS);
    platform::DiceScript dice{0, 4};

    ASSERT_TRUE(battle.control.CheckEliteInitiative());
    EXPECT_EQ(battle.control.CurrentEntry(), 2) << "the draw of 4 over Free Units and Caesar";
    EXPECT_TRUE(battle.trace.lines.empty()) << "nobody was asked";
}

struct ClosedWhileAskedCase {
    std::string name;
    bool elite;
    int16_t turn;
    bool leaderOrder;
};

class ClosedWhileAsked : public testing::TestWithParam<ClosedWhileAskedCase> {};

// A battle closed while the turn's first question stands (the player quits, a peer leaves) takes the turn
// control with it: the turn goes no further and nothing of the closed battle is read again.
TEST_P(ClosedWhileAsked, TheTurnStopsWhereTheBattleWasClosed) {
    ControlBattle battle;
    LeaderSketch caesar{1, "Caesar"};
    if (GetParam().elite) caesar.Elite();
    battle.AddLeaders({caesar, LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
    StateSketch state;
    state.done = {0, 0, 0};
    state.turn = GetParam().turn;
    battle.Load(state);
    if (GetParam().leaderOrder) battle.input.Post(msg::SetLeaderOrder, 1);
    bool closed = false;
    battle.shell.whileAsked = [&] {
        battle.Close();
        closed = true;
    };
    platform::DiceScript dice{0, 0, 0, 0};

    battle.Start();
    ASSERT_TRUE(closed) << "the question was never asked";
    EXPECT_TRUE(
        battle.trace.Only({"BeginLeaderOrdersPhase", "ActivateLeader", "ActivateFreeUnits", "RoutPhase"})
            .empty());
}

INSTANTIATE_TEST_SUITE_P(LeaderSelection, ClosedWhileAsked,
                         testing::Values(ClosedWhileAskedCase{"FirstTurnEliteInitiative", true, 0, false},
                                         ClosedWhileAskedCase{"EliteInitiative", true, 1, false},
                                         ClosedWhileAskedCase{"LeaderOrder", false, 0, true}),
                         [](const testing::TestParamInfo<ClosedWhileAskedCase>& info) {
                             return info.param.name;
                         });

}  // namespace
