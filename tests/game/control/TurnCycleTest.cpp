// Whole turns of a headless battle with scripted dice, seen as the messages of the turn cycle: the start, the
// leaders' activations, the rout phase, the end of a turn and of the battle; the deployment phase and the
// resumption of a saved battle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/control/ControlBattle.h"

namespace {

using control_test::ControlBattle;
using control_test::LeaderSketch;
using Lines = std::vector<std::string>;

// The commentary names of the two leaders of these battles (Roman side 6, Gallic side 11).
const std::string kCaesar = "\\B\\N6Caesar\\n\\b";
const std::string kVercingetorix = "\\B\\N;Vercingetorix\\n\\b";

void AddTwoLeaders(ControlBattle& battle) {
    battle.AddLeaders(
        {LeaderSketch{1, "Caesar", NATION_ROMAN, 3}, LeaderSketch{2, "Vercingetorix", NATION_GALLIC, 4}});
}

// The table is Free Units (weight 3), Caesar (3), Vercingetorix (4): a draw below 3 takes the free units, one
// from 3 to 5 Caesar, 6 to 9 Vercingetorix; once Caesar is done the draws are from 7, and so on.
TEST(TurnCycle, TwoTurnsRunLeaderByLeaderToTheTurnLimitAndTheBattleEnds) {
    ControlBattle battle;
    AddTwoLeaders(battle);
    battle.control.SetTurnLimitOn(1);
    battle.control.SetLastTurn(1);
    battle.control.SetTurnLimitWinner(1);
    platform::DiceScript dice{4, 5, 0, 7, 3, 0};

    battle.Start();
    EXPECT_EQ(battle.app.app.panes[1], "Now starting battle...");
    battle.FinishLeader();
    battle.FinishLeader();
    battle.FinishLeader();
    EXPECT_EQ(
        battle.trace.lines,
        (Lines{"ChangeMainCaption Battle - Turn 1", "UnblockSaveMenu", "ChangeMainCaption Battle - Turn 1",
               "AddCommentary \\B--- Turn #1 ---\\b", "BeginTurn 0",
               "AddCommentary " + kCaesar + " is now active.", "BeginLeaderOrdersPhase", "ActivateLeader 1",
               "GameSynchronized", "AddCommentary " + kVercingetorix + " is now active.",
               "BeginLeaderOrdersPhase", "ActivateLeader 2", "GameSynchronized", "ActivateFreeUnits",
               "GameSynchronized", "RoutPhase 0"}));

    battle.trace.lines.clear();
    battle.EndRoutPhase();
    ASSERT_EQ(battle.trace.results.size(), 1u);
    EXPECT_EQ(battle.trace.results[0].winner, NATION_NONE);
    EXPECT_EQ(battle.trace.results[0].firstUnits, 12);
    EXPECT_EQ(battle.trace.results[0].secondLevel, 40);
    battle.Synchronize();
    EXPECT_EQ(battle.control.GetTurn(), 1);
    battle.FinishLeader();
    battle.FinishLeader();
    battle.FinishLeader();
    EXPECT_EQ(
        battle.trace.Only({"EndOfTurn", "BeginTurn", "ActivateLeader", "ActivateFreeUnits", "RoutPhase"}),
        (Lines{"EndOfTurn", "BeginTurn 1", "ActivateLeader 2", "ActivateLeader 1", "ActivateFreeUnits",
               "RoutPhase 1"}));
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_TRUE(battle.TakeCommands().empty());

    battle.trace.lines.clear();
    battle.EndRoutPhase();
    EXPECT_EQ(battle.TakeCommands(), (std::vector<WPARAM>{26})) << "the last turn is over";
    EXPECT_EQ(battle.trace.lines, Lines{}) << "nothing more until the shell comes back with END_GAME";

    battle.input.Post(msg::EndGame);
    battle.Synchronize();
    EXPECT_EQ(battle.trace.lines, (Lines{"END_GAME", "EndOfGame", "GameSynchronized", "GameEnded 1"}));
    ASSERT_EQ(battle.trace.results.size(), 2u);
    EXPECT_EQ(battle.trace.results[1].winner, NATION_ROMAN);
    EXPECT_EQ(battle.control.IsGameOver(), 1);
}

TEST(TurnCycle, ADeploymentPhaseComesFirstAndTheTurnBeginsWhenEveryoneHasSeenIt) {
    ControlBattle battle;
    AddTwoLeaders(battle);
    battle.control.SetDeploymentPhase(1);
    platform::DiceScript dice{0};

    battle.Start();
    EXPECT_EQ(battle.trace.lines, (Lines{"ChangeMainCaption Battle - Turn 1",
                                         "AddCommentary \\BUnit deployment is now being modified...\\b",
                                         "BeginDeploymentPhase"}));
    battle.trace.lines.clear();
    battle.Synchronize();
    EXPECT_EQ(battle.trace.lines, (Lines{"GameSynchronized", "ShowDeployments"}));
    battle.trace.lines.clear();
    battle.Synchronize();
    EXPECT_EQ(battle.trace.Only({"UnblockSaveMenu", "BeginTurn", "ActivateFreeUnits"}),
              (Lines{"UnblockSaveMenu", "BeginTurn 0", "ActivateFreeUnits"}));
}

// Only the stage the cycle waits for moves it: a report that comes between stages moves nothing.
TEST(TurnCycle, ASynchronisationBetweenStagesMovesNothing) {
    ControlBattle battle;
    platform::DiceScript dice{0};
    battle.Start();
    battle.FinishLeader();
    ASSERT_EQ(battle.trace.Only({"RoutPhase"}), Lines{"RoutPhase 0"});
    battle.trace.lines.clear();
    battle.Synchronize();
    EXPECT_EQ(battle.trace.lines, Lines{"GameSynchronized"});
    EXPECT_EQ(battle.control.GetTurn(), 0);
}

TEST(TurnCycle, APayloadOfTheWrongTypeIsReportedInTheControlsNameAndSkipped) {
    ControlBattle battle;
    battle.app.platform.ScriptMessageBox(IDNO);
    battle.input.PostNamed("SynchronizeGame", Container<short>(3));
    ASSERT_EQ(battle.app.platform.MessageBoxes().size(), 1u);
    EXPECT_NE(battle.app.platform.MessageBoxes()[0].caption.find("GAMECTRL"), std::string::npos);
    EXPECT_NE(battle.app.platform.MessageBoxes()[0].text.find("Bad data passed in bus message to function"),
              std::string::npos);
    EXPECT_EQ(battle.control.PlayersStillToReport(), -1);
    EXPECT_TRUE(battle.trace.lines.empty());
}

struct ResumeCase {
    std::string name;
    int16_t current;
    Lines trace;
};

class Resume : public testing::TestWithParam<ResumeCase> {};

// A resumed battle goes on with the leader who was acting, without a draw; without one it draws.
TEST_P(Resume, TheSavedCurrentEntryActsAgain) {
    ControlBattle battle;
    AddTwoLeaders(battle);
    control_test::StateSketch state;
    state.done = {1, 1, 0};
    state.current = GetParam().current;
    state.turn = 1;
    state.momentumCount = 0;
    battle.Load(state);
    platform::DiceScript dice{0};

    battle.Start(1);
    EXPECT_EQ(battle.app.app.panes[1], "Now resuming battle...");
    EXPECT_EQ(battle.trace.Only({"BeginTurn", "ResumeActiveLeader", "ActivateLeader", "ActivateFreeUnits"}),
              GetParam().trace);
    EXPECT_EQ(dice.Remaining(), GetParam().current == -1 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(TurnCycle, Resume,
                         testing::Values(ResumeCase{"Leader", 1, {"ResumeActiveLeader 1"}},
                                         ResumeCase{"FreeUnits", 0, {"ActivateFreeUnits"}},
                                         // Entries 0 and 1 are done: the draw of 0 falls on Vercingetorix.
                                         ResumeCase{"NoCurrentEntry", -1, {"ActivateLeader 2"}}),
                         [](const testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

}  // namespace
