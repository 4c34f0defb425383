// The rout-point tally, the end-of-battle test with its rout levels and turn limit, the forced win, the
// scenario's exit and end rules, and the eliminated leader's entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/control/ControlBattle.h"

namespace {

using control_test::ControlBattle;
using control_test::LeaderSketch;
using control_test::StateSketch;

// Rout and Rally carry the same UnitRoutData and differ only in the message posted. Eliminate
// carries EliminateUnitData, which takes a unit number as well.
enum class Event { Rout, Rally, Eliminate };

struct TallyEvent {
    Event kind;
    NATION side;
    int16_t points;
    COMBATTYPE type;
};

// A side's tally: rout points, routed points, routed units, eliminated units.
struct Tally {
    int16_t routPoints = 0;
    int16_t routedPoints = 0;
    int16_t routedCount = 0;
    int16_t eliminated = 0;
    // The memberwise comparison lets one EXPECT_EQ check all four counts of a side, so a count
    // that should have stayed put is checked along with the one that moved.
    bool operator==(const Tally&) const = default;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as Tally. A failed comparison then shows the four counts in declaration order instead of raw
// bytes.
void PrintTo(const Tally& t, std::ostream* out) {
    *out << "{" << t.routPoints << ", " << t.routedPoints << ", " << t.routedCount << ", " << t.eliminated
         << "}";
}

// The events are posted in the order listed, and `first` and `second` are the tallies expected
// after the last one. An empty `{}` expects four zeros, so each case also states that the other
// side was left alone.
struct TallyCase {
    std::string name;
    std::vector<TallyEvent> events;
    Tally first;
    Tally second;
};

class RoutTally : public testing::TestWithParam<TallyCase> {};

TEST_P(RoutTally, RoutsRalliesAndEliminationsAreCountedForTheirSide) {
    ControlBattle battle;
    platform::DiceScript dice{0};
    // The battle has to be started before the events are posted: eliminations that arrive during
    // set-up are not counted, and the Eliminate cases would then find zeros.
    battle.Start();
    for (const TallyEvent& event : GetParam().events) {
        switch (event.kind) {
            case Event::Rout:
                battle.input.Post(msg::UnitRouted, UnitRoutData(event.side, event.points, event.type));
                break;
            case Event::Rally:
                battle.input.Post(msg::UnitRallied, UnitRoutData(event.side, event.points, event.type));
                break;
            case Event::Eliminate:
                // The last argument is the unit's number. This test adds no leaders, so 9 matches
                // no leader's entry and only the tallies are at stake.
                battle.input.Post(msg::UnitEliminated,
                                  EliminateUnitData(event.side, event.points, event.type, 9));
                break;
        }
    }
    // The query gives an optional, and value() throws if nobody on the bus answers, so a missing
    // control fails the test here rather than comparing made-up zeros.
    const EndOfGameResults results = battle.input.Query(msg::GetGameResults).value();
    EXPECT_EQ((Tally{results.firstLost, results.firstRoutingPoints, results.firstRoutingCount,
                     results.firstEliminated}),
              GetParam().first);
    EXPECT_EQ((Tally{results.secondLost, results.secondRoutingPoints, results.secondRoutingCount,
                     results.secondEliminated}),
              GetParam().second);
}

constexpr NATION kRoman = NATION_ROMAN;
constexpr NATION kGallic = NATION_GALLIC;
constexpr COMBATTYPE kFoot = COMBAT_HEAVY_INFANTRY;

// A routed unit's points move when it is eliminated: a rout of 4 gives {0, 4, 1, 0}, and its
// elimination takes 4 and one unit off the routed tallies and gives {4, 0, 0, 1}. An elephant
// never entered those tallies, so eliminating one worth 6 after the same rout gives {6, 4, 1, 1}.
// The rally case runs 4 + 2 - 4 = 2 points and 2 - 1 = 1 unit. A nation on neither side is treated
// unevenly: its routs count for the second side, its eliminations for nobody.
INSTANTIATE_TEST_SUITE_P(
    BattleEnd, RoutTally,
    testing::Values(
        TallyCase{"ARoutAddsToTheRoutedTallies", {{Event::Rout, kRoman, 4, kFoot}}, {0, 4, 1, 0}, {}},
        TallyCase{"ASideThatIsNeitherCountsForTheSecond",
                  {{Event::Rout, NATION_PERSIAN, 4, kFoot}},
                  {},
                  {0, 4, 1, 0}},
        TallyCase{"ElephantsChariotsAndArtilleryAddNothing",
                  {{Event::Rout, kRoman, 4, COMBAT_ELEPHANT},
                   {Event::Rout, kRoman, 4, COMBAT_CHARIOT},
                   {Event::Rout, kRoman, 4, COMBAT_ARTILLERY}},
                  {},
                  {}},
        TallyCase{"ARallyTakesOffWhatTheRoutAdded",
                  {{Event::Rout, kGallic, 4, kFoot},
                   {Event::Rout, kGallic, 2, kFoot},
                   {Event::Rally, kGallic, 4, kFoot}},
                  {},
                  {0, 2, 1, 0}},
        TallyCase{"AnElephantsRallyTakesOffNothing",
                  {{Event::Rout, kRoman, 4, kFoot}, {Event::Rally, kRoman, 6, COMBAT_ELEPHANT}},
                  {0, 4, 1, 0},
                  {}},
        TallyCase{"ARallyNeverTakesTheTallyBelowZero", {{Event::Rally, kRoman, 4, kFoot}}, {}, {}},
        TallyCase{"TheEliminationOfARoutedUnitMovesItsPoints",
                  {{Event::Rout, kRoman, 4, kFoot}, {Event::Eliminate, kRoman, 4, kFoot}},
                  {4, 0, 0, 1},
                  {}},
        TallyCase{"AnEliminatedElephantLeavesTheRoutedTallies",
                  {{Event::Rout, kRoman, 4, kFoot}, {Event::Eliminate, kRoman, 6, COMBAT_ELEPHANT}},
                  {6, 4, 1, 1},
                  {}},
        TallyCase{"AnEliminatedLeaderCountsHisRoutPointsOnly",
                  {{Event::Rout, kGallic, 4, kFoot}, {Event::Eliminate, kGallic, 15, COMBAT_NONE}},
                  {},
                  {15, 4, 1, 1}},
        TallyCase{"AnEliminationOfNeitherSideIsNotTallied",
                  {{Event::Eliminate, NATION_PERSIAN, 4, kFoot}},
                  {},
                  {}}),
    [](const testing::TestParamInfo<TallyCase>& info) { return info.param.name; });

// Start is deliberately not called here, which leaves the control in set-up when the elimination
// arrives.
TEST(BattleEnd, EliminationsWhileTheBattleIsSetUpAreNotCounted) {
    ControlBattle battle;
    battle.input.Post(msg::UnitEliminated, EliminateUnitData(NATION_ROMAN, 4, COMBAT_HEAVY_INFANTRY, 9));
    EXPECT_EQ(battle.control.GetRoutPoints(true), 0);
    EXPECT_EQ(battle.control.GetGameResults().firstEliminated, 0);
}

// Unit numbers start at 0, and the free units' entry, which has no leader, comes first.
TEST(BattleEnd, AnEliminatedLeadersEntryIsDoneAndNoLongerCurrent) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{0, "Caesar"}, LeaderSketch{1, "Labienus"}});
    StateSketch state;
    // The flags follow the entries: free units 0, Caesar 1, Labienus 2. With numbers starting at
    // 0, a leader's entry index is one more than his unit number, so mixing up the two would hit
    // the wrong leader in the steps below.
    state.done = {0, 1, 0};
    state.current = 1;
    battle.Load(state);

    battle.input.Post(msg::UnitEliminated, EliminateUnitData(NATION_ROMAN, 15, COMBAT_NONE, 7));
    EXPECT_EQ(battle.control.CurrentEntry(), 1) << "no leader has number 7";
    // Number 1 is Labienus at entry 2, while the current entry 1 is Caesar's. Only the entry of
    // the eliminated leader may be marked done, and the current one stays.
    battle.input.Post(msg::UnitEliminated, EliminateUnitData(NATION_ROMAN, 15, COMBAT_NONE, 1));
    EXPECT_EQ(battle.control.IsDone(2), 1);
    EXPECT_EQ(battle.control.CurrentEntry(), 1);
    // Number 0 is Caesar, whose entry is current, so this elimination leaves no current entry,
    // which is written as -1.
    battle.input.Post(msg::UnitEliminated, EliminateUnitData(NATION_ROMAN, 15, COMBAT_NONE, 0));
    EXPECT_EQ(battle.control.CurrentEntry(), -1);
    EXPECT_EQ(battle.control.IsDone(0), 0) << "the free units are no leader numbered 0";
    // The answer is ignored on purpose. With the current entry at -1 the handler has no entry to
    // write to, and the check that follows makes sure Caesar's former entry is not flagged.
    battle.input.Query(msg::CanAttemptMomentum, 1);
    EXPECT_EQ(battle.control.Entry(1).momentumFlag, 0) << "no current entry takes the flag";
}

// `turnLimitWinner` is 1 for the first side and 0 for the second. `firstWins` is compared only
// when `over` is true, so its value in the other cases carries no meaning.
struct EndCase {
    std::string name;
    int16_t firstPoints;
    int16_t secondPoints;
    int16_t turnLimitOn;
    int16_t turn;
    int16_t turnLimitWinner;
    bool over;
    bool firstWins;
};

class EndOfGame : public testing::TestWithParam<EndCase> {};

// Rout levels 30 and 40; the last turn is turn 5.
TEST_P(EndOfGame, RoutLevelsThenTheTurnLimitDecide) {
    ControlBattle battle;
    StateSketch state;
    state.done = {0};
    state.firstRoutPoints = GetParam().firstPoints;
    state.secondRoutPoints = GetParam().secondPoints;
    state.turnLimitOn = GetParam().turnLimitOn;
    state.turn = GetParam().turn;
    state.lastTurn = 5;
    state.turnLimitWinner = GetParam().turnLimitWinner;
    battle.Load(state);

    // The variable starts as the opposite of the expected answer, so a call that reports the end
    // but forgets to write the winner fails the test.
    bool firstWins = !GetParam().firstWins;
    EXPECT_EQ(battle.control.TestEndOfGame(firstWins), GetParam().over);
    if (GetParam().over) {
        EXPECT_EQ(firstWins, GetParam().firstWins);
    }
}

// A side breaks on reaching its level, not on passing it: 30 is enough for the first, 39 is not
// for the second. When both are broken, the smaller excess wins. Points of 31 and 42 give excesses
// of 1 and 2, so the first wins; 32 and 42 give 2 and 2, and the tie goes to the second; 33 and 42
// give 3 and 2, so the second wins. The last case has both a broken first side and a turn limit
// favouring it, and the rout level prevails.
INSTANTIATE_TEST_SUITE_P(
    BattleEnd, EndOfGame,
    testing::Values(EndCase{"NeitherBroken", 29, 39, 0, 0, 0, false, false},
                    EndCase{"FirstBroken", 30, 39, 0, 0, 0, true, false},
                    EndCase{"SecondBroken", 29, 40, 0, 0, 0, true, true},
                    EndCase{"BothFirstSmallerExcess", 31, 42, 0, 0, 0, true, true},
                    EndCase{"BothEqualExcessGoesToTheSecond", 32, 42, 0, 0, 0, true, false},
                    EndCase{"BothFirstLargerExcess", 33, 42, 0, 0, 0, true, false},
                    EndCase{"TurnLimitForTheFirst", 0, 0, 1, 5, 1, true, true},
                    EndCase{"TurnLimitForTheSecond", 0, 0, 1, 5, 0, true, false},
                    EndCase{"BeforeTheLastTurn", 0, 0, 1, 4, 1, false, false},
                    EndCase{"TurnLimitOff", 0, 0, 0, 5, 1, false, false},
                    EndCase{"RoutLevelsBeforeTheTurnLimit", 30, 0, 1, 5, 1, true, false}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Who leads which side at this machine: the computer, a person here, or a person at another machine.
enum class Lead { Computer, Here, Elsewhere };

// `won` is seen from the player's side, while `winner` and `gameEnded` name the side itself:
// `gameEnded` is 1 when the Romans win and 0 when the Gauls do. A player who leads the Gauls and
// wins therefore expects 0.
struct AutomaticWinCase {
    std::string name;
    Lead first;       // the Roman leader
    Lead second;      // the Gallic leader
    int16_t current;  // the entry giving orders: 1 the Roman, 2 the Gallic, -1 none
    short won;
    int16_t secondPoints;
    NATION winner;
    short gameEnded;
};

class AutomaticWin : public testing::TestWithParam<AutomaticWinCase> {};

// The battle is won or lost for the side the player leads, whichever it is.
TEST_P(AutomaticWin, EndsTheBattleWonOrLostForThePlayersSide) {
    const AutomaticWinCase& c = GetParam();
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Vercingetorix", NATION_GALLIC}});
    for (const auto& [name, lead] : {std::pair{"Caesar", c.first}, std::pair{"Vercingetorix", c.second}}) {
        // The cast is unchecked and relies on AddLeaders having made FakeLeader objects.
        // Lead::Here needs no branch, because a leader left as he was added counts as led by a
        // person at this machine.
        auto& leader = static_cast<doubles::FakeLeader&>(battle.LeaderNamed(name));
        if (lead == Lead::Computer) leader.SetComputerControlled();
        if (lead == Lead::Elsewhere) leader.humanCommanded = 0;
    }
    StateSketch state;
    state.done = {0, 0, 0};
    state.current = c.current;
    state.secondRoutPoints = c.secondPoints;
    battle.Load(state);

    battle.input.Post(msg::AutomaticWin, c.won);
    // GameEnded is expected only after GameSynchronized, so without this step the trace would stop
    // short of the result.
    battle.Synchronize();
    EXPECT_EQ(battle.trace.lines, (std::vector<std::string>{"END_GAME", "EndOfGame", "GameSynchronized",
                                                            "GameEnded " + std::to_string(c.gameEnded)}));
    // This has to be an ASSERT, because the next line indexes the first result.
    ASSERT_EQ(battle.trace.results.size(), 1u);
    EXPECT_EQ(battle.trace.results[0].winner, c.winner);
    EXPECT_EQ(battle.control.GetWinner(), c.winner);
}

constexpr Lead kComputer = Lead::Computer, kHere = Lead::Here, kElsewhere = Lead::Elsewhere;

// The current entry matters only when both sides are led here: over the network the Roman entry is
// current, yet the win goes to the Gauls. With two local players and no current entry, the first
// side is taken as the player's. In the last case the forced loss leaves the first side 970 over
// its level of 30, but the second stands at 1020 - 40 = 980 over its own, so the larger excess
// still loses and the Romans win.
INSTANTIATE_TEST_SUITE_P(
    BattleEnd, AutomaticWin,
    testing::Values(AutomaticWinCase{"WonLeadingTheFirst", kHere, kComputer, -1, 1, 0, NATION_ROMAN, 1},
                    AutomaticWinCase{"LostLeadingTheFirst", kHere, kComputer, -1, 0, 0, NATION_GALLIC, 0},
                    AutomaticWinCase{"WonLeadingTheSecond", kComputer, kHere, -1, 1, 0, NATION_GALLIC, 0},
                    AutomaticWinCase{"LostLeadingTheSecond", kComputer, kHere, 2, 0, 0, NATION_ROMAN, 1},
                    // Over the network the other side's leaders are commanded at the other machine.
                    AutomaticWinCase{"WonLeadingTheSecondOverTheNetwork", kElsewhere, kHere, 1, 1, 0,
                                     NATION_GALLIC, 0},
                    // Two players at one machine: the side whose leader gives orders.
                    AutomaticWinCase{"WonByThePlayerGivingOrders", kHere, kHere, 2, 1, 0, NATION_GALLIC, 0},
                    AutomaticWinCase{"WonBetweenLeaders", kHere, kHere, -1, 1, 0, NATION_ROMAN, 1},
                    // The second side is broken by more than the first's 970.
                    AutomaticWinCase{"LostLeadingTheFirstWhenTheSecondIsBrokenFurther", kHere, kComputer, -1,
                                     0, 1020, NATION_ROMAN, 1}),
    [](const testing::TestParamInfo<AutomaticWinCase>& info) { return info.param.name; });

// The scenario in which the Orlathians (nation 9) leave the field by its first column: Juba's group of one
// foot unit, the Roman Caesar beside them.
class ExitRule : public testing::Test {
  protected:
    ExitRule() {
        battle.AddLeaders({LeaderSketch{1, "Juba", NATION_ORLATHIAN}, LeaderSketch{2, "Caesar"}});
        battle.control.SetScenario(SCENARIO_RUSPINA);
        doubles::UnitOptions options;
        options.number = 5;
        options.side = NATION_ORLATHIAN;
        options.hex = 105;
        foot = std::make_unique<doubles::StubCombat>(options);
        group.AddUnit(foot.get());
        // The link is made in both directions, from group to leader and from leader to group,
        // since Juba's own exit depends on whether his group has left.
        group.SetLeader(&battle.LeaderNamed("Juba"));
        battle.LeaderNamed("Juba").SetGroup(&group);
        // MoveTo's message names its unit by number alone, so the foot unit and both leaders are
        // registered with the double before it joins the bus.
        double_.RegisterUnit(foot.get());
        double_.RegisterUnit(&battle.LeaderNamed("Juba"));
        double_.RegisterUnit(&battle.LeaderNamed("Caesar"));
        double_.AttachToBus(&battle.bus);
    }

    // The unit stands on `hex` and reports its move there.
    void MoveTo(VXUnit& unit, int16_t hex) {
        unit.SetHex(hex);
        battle.input.Post(msg::UnitMovementDone,
                          UnitLocationStruct(unit.GetUnitNumber(), hex, -1, DIRECTION_WEST));
    }

    ControlBattle battle;
    Group group{1, "Numidians"};
    std::unique_ptr<doubles::StubCombat> foot;
    // Declared last and so destroyed first, while the units registered with it and the bus it is
    // attached to still exist.
    fixtures::BattleDouble double_;
};

TEST_F(ExitRule, AnOrlathianInTheFirstColumnLeavesTheField) {
    MoveTo(*foot, 205);
    MoveTo(battle.LeaderNamed("Caesar"), 5);
    EXPECT_TRUE(battle.trace.lines.empty()) << "not in the first column, and not an Orlathian";
    foot->SetRouting(1);
    MoveTo(*foot, 5);
    EXPECT_TRUE(battle.trace.lines.empty()) << "routing units run their own way";
    foot->SetRouting(0);
    MoveTo(*foot, 6);
    // The trace is never cleared in this test, so a single line also proves that the three earlier
    // moves removed nobody.
    EXPECT_EQ(battle.trace.lines, std::vector<std::string>{"UnitRemoved"});
}

TEST_F(ExitRule, ALeaderLeavesOnlyAfterHisWholeGroup) {
    MoveTo(battle.LeaderNamed("Juba"), 7);
    EXPECT_TRUE(battle.trace.lines.empty());
    // The flag is set directly instead of moving the unit off the field, so the one UnitRemoved
    // expected below can only be Juba's.
    foot->SetRemovedFromPlay(1);
    MoveTo(battle.LeaderNamed("Juba"), 8);
    EXPECT_EQ(battle.trace.lines, std::vector<std::string>{"UnitRemoved"});
}

TEST_F(ExitRule, TheBattleEndsForTheFirstSideWhenNoOrlathianUnitIsLeftOnTheField) {
    bool firstWins = false;
    EXPECT_FALSE(battle.control.TestScenarioEnd(firstWins));
    // Juba himself is still on the field. A leader without his units does not keep the battle
    // going.
    foot->SetRemovedFromPlay(1);
    EXPECT_TRUE(battle.control.TestScenarioEnd(firstWins));
    EXPECT_TRUE(firstWins);
    battle.control.SetScenario(SCENARIO_THAPSUS);
    EXPECT_FALSE(battle.control.TestScenarioEnd(firstWins)) << "only in this one battle";
}

// After a leader the scenario's rule alone may end the battle, through the main window.
TEST_F(ExitRule, TheEndAfterALeaderGoesThroughTheMainWindow) {
    StateSketch state;
    state.done = {0, 0, 0};
    battle.Load(state);
    // The draw has to be scripted before Start, which picks the first leader. A 3 activates Juba,
    // as the check below confirms.
    platform::DiceScript dice{3};
    battle.Start();
    EXPECT_EQ(battle.trace.Only({"ActivateLeader"}), std::vector<std::string>{"ActivateLeader 1"});
    // The last unit goes only once Juba is active, so the scenario's rule is first met when he
    // finishes his orders.
    foot->SetRemovedFromPlay(1);
    battle.FinishLeader();
    EXPECT_EQ(battle.TakeCommands(), (std::vector<WPARAM>{26}));
    // The trace still holds only the first activation: no second leader, free units or rout phase
    // may begin once the end has been passed to the main window.
    EXPECT_EQ(battle.trace.Only({"ActivateLeader", "ActivateFreeUnits", "RoutPhase"}),
              std::vector<std::string>{"ActivateLeader 1"});
}

}  // namespace
