// The players of a network battle: the synchronisation that lets every machine go on together with its
// commentary, the leaders each player commands, departures, and the handing over of a departed player's
// leader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/control/ControlBattle.h"

namespace {

using control_test::ControlBattle;
using control_test::LeaderSketch;
using control_test::StateSketch;
using Lines = std::vector<std::string>;

// Caesar (entry 1) and Labienus (2) for Ann, Ambiorix (3) for Bob, nobody for Cyd.
class Players : public testing::Test {
  protected:
    Players() {
        battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"},
                           LeaderSketch{3, "Ambiorix", NATION_GALLIC}});
        battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Ann", "Ann (Caesar, Labienus) "));
        battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Bob", "Bob (Ambiorix) "));
        battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Cyd", "Cyd  "));
    }
    void Report(const std::string& doing) { battle.input.Post(msg::SynchronizeGame, doing); }
    void CaesarActs() {
        StateSketch state;
        state.done = {0, 1, 0, 0};
        state.current = 1;
        battle.Load(state);
    }

    ControlBattle battle;
};

TEST_F(Players, EachPlayerCommandsTheLeadersHisRowNames) {
    EXPECT_EQ(battle.control.PlayerCount(), 3);
    EXPECT_EQ(fixtures::Values(battle.control.Players()), (Lines{"Ann", "Bob", "Cyd"}));
    EXPECT_EQ(battle.control.Entry(0).playerName, "");
    EXPECT_EQ(battle.control.Entry(1).playerName, "Ann");
    EXPECT_EQ(battle.control.Entry(2).playerName, "Ann");
    EXPECT_EQ(battle.control.Entry(3).playerName, "Bob");
}

TEST_F(Players, TheGameGoesOnWhenTheLastOfThreeHasReported) {
    Report("fighting the shock phase");
    EXPECT_EQ(battle.control.PlayersStillToReport(), 2);
    Report("fighting the shock phase");
    Report("");
    EXPECT_EQ(
        battle.trace.lines,
        (Lines{"AddCommentary \\B2 players\\b are still fighting the shock phase...",
               "AddCommentary \\B1 player\\b is still fighting the shock phase...", "GameSynchronized"}));
    EXPECT_EQ(battle.control.PlayersStillToReport(), -1);

    battle.trace.lines.clear();
    Report("");
    Report("");
    EXPECT_TRUE(battle.trace.lines.empty()) << "a new round, silent without texts";
}

TEST(PlayersAlone, OnePlayersReportGoesOnAtOnce) {
    ControlBattle battle;
    battle.input.Post(msg::SynchronizeGame, std::string("moving"));
    EXPECT_EQ(battle.trace.lines, Lines{"GameSynchronized"});
}

struct RowCase {
    std::string name;
    std::string text;
    std::vector<std::string> commanded;  // the leaders the player commands afterwards, in table order
    std::string player = "Ann";
};

class PlayerRow : public testing::TestWithParam<RowCase> {};

// The names come from between the row's "(" and its last ")": each from its first letter to the next ","
// or to the ")". Names of nobody in the table are passed over; a row without both parentheses names nobody.
TEST_P(PlayerRow, NamesTheLeadersBetweenItsParentheses) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}, LeaderSketch{3, "Brutus"},
                       LeaderSketch{4, "Commius (Atrebates)"}});
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo(GetParam().player, GetParam().text));
    std::vector<std::string> commanded;
    for (int16_t i = 0; i < battle.control.EntryCount(); ++i)
        if (battle.control.Entry(i).playerName == GetParam().player)
            commanded.push_back(battle.control.Entry(i).leaderName);
    EXPECT_EQ(commanded, GetParam().commanded);
    EXPECT_EQ(battle.control.PlayerCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Players, PlayerRow,
    testing::Values(
        RowCase{"TwoLeaders", "Ann (Caesar, Brutus) ", {"Caesar", "Brutus"}},
        RowCase{"OneLeader", "Ann (Labienus) ", {"Labienus"}}, RowCase{"NoParenthesis", "Ann  ", {}},
        RowCase{"Empty", "Ann () ", {}}, RowCase{"NobodyOfThatName", "Ann (Pompey, Brutus) ", {"Brutus"}},
        RowCase{"NeverClosed", "Ann (Caesar, Brutus", {}}, RowCase{"ClosedBeforeOpened", "Ann )Caesar( ", {}},
        RowCase{"DoubledComma", "Ann (Caesar,, Brutus)", {"Caesar", "Brutus"}}, RowCase{"EmptyText", "", {}},
        // Parentheses in a leader's or the player's own name stay with that name.
        RowCase{
            "LeaderWithParentheses", "Ann (Commius (Atrebates), Brutus) ", {"Brutus", "Commius (Atrebates)"}},
        RowCase{"PlayerWithParentheses", "Bob (Brutus) (Caesar) ", {"Caesar"}, "Bob (Brutus)"},
        RowCase{"PlayerWithParenthesesAndNoLeader", "Bob (Brutus)  ", {}, "Bob (Brutus)"}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// Caesar is acting; Ann and Cyd have reported and the machines wait for Bob, who leaves.
TEST_F(Players, ADepartureThatLeavesNobodyToWaitForLetsTheGameGoOn) {
    CaesarActs();
    Report("");
    Report("");
    battle.trace.lines.clear();

    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    EXPECT_EQ(battle.trace.lines, (Lines{"AddCommentary \\BBob has left the game.\\b", "GameSynchronized"}));
    EXPECT_EQ(battle.control.PlayerCount(), 2);
    EXPECT_EQ(battle.control.PlayersStillToReport(), -1);
    EXPECT_EQ(battle.control.Entry(3).playerName, "") << "Ambiorix has no owner now";
    EXPECT_EQ(battle.control.Entry(1).playerName, "Ann");
}

TEST_F(Players, ADepartureOfAnotherPlayerWhileOthersMustStillReportWaitsForThem) {
    CaesarActs();
    Report("");
    battle.trace.lines.clear();

    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    EXPECT_EQ(battle.trace.lines, Lines{"AddCommentary \\BBob has left the game.\\b"});
    EXPECT_EQ(battle.control.PlayersStillToReport(), 1);
    Report("");
    EXPECT_EQ(battle.trace.Only({"GameSynchronized"}), Lines{"GameSynchronized"});
}

// Ann (here) and Bob (from his machine) have reported; Cyd is still viewing the results when Bob leaves.
// Bob's report counted already: the machines wait for Cyd, with the same count, and go on on his report.
TEST_F(Players, ADepartedPlayerWhoHadReportedLeavesTheWaitAsItWas) {
    CaesarActs();
    Report("viewing combat results");
    battle.control.NoteReport("Bob");
    Report("viewing combat results");
    battle.trace.lines.clear();

    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    EXPECT_EQ(battle.trace.lines, Lines{"AddCommentary \\BBob has left the game.\\b"});
    EXPECT_EQ(battle.control.PlayersStillToReport(), 1);
    Report("viewing combat results");
    EXPECT_EQ(battle.trace.Only({"GameSynchronized"}), Lines{"GameSynchronized"});
    EXPECT_EQ(battle.control.PlayersStillToReport(), -1);

    // The next round counts the two players left, Bob's report forgotten with the round it was in.
    battle.trace.lines.clear();
    Report("");
    EXPECT_EQ(battle.control.PlayersStillToReport(), 1);
    Report("");
    EXPECT_EQ(battle.trace.lines, Lines{"GameSynchronized"});
}

// Ambiorix (Bob's) is activated and gives his orders when Bob leaves.
TEST_F(Players, TheDepartureOfTheActingLeadersOwnerClearsTheArrowsAndGoesOn) {
    StateSketch state;
    state.done = {0, 0, 0, 1};
    state.current = 3;
    battle.Load(state);
    battle.control.ActivateNextLeader();
    battle.trace.lines.clear();

    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    ASSERT_FALSE(battle.trace.lines.empty());
    EXPECT_EQ(battle.trace.lines[0], "AddCommentary \\BBob has left the game.\\b");
    EXPECT_EQ(battle.trace.Only({"RemoveAllBattleArrows", "GameSynchronized"}),
              (Lines{"RemoveAllBattleArrows", "GameSynchronized"}));
}

struct DepartureCase {
    std::string name;
    bool bobsStep;         // Bob's Ambiorix is the step's leader, else Ann's Caesar
    bool fought;           // the step's shock phase is over ("CombatDone")
    bool endOfTurn;        // the machines view the end-of-turn results, after the step
    Lines reportedBefore;  // who has reported when Bob leaves
};

class Departure : public testing::TestWithParam<DepartureCase> {};

// Whoever led the step and whoever has reported, a departure ends the wait only when nobody is left to
// report: the players who stay each report once more and the wait ends on the last of them, or at once when
// the departed player's leader never reached his results. The next wait then counts the two who stay.
TEST_P(Departure, TheWaitEndsOnceOnTheLastReportOfThoseWhoStay) {
    const DepartureCase& c = GetParam();
    ControlBattle battle;
    battle.AddLeaders(
        {LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Labienus"}, LeaderSketch{3, "Ambiorix", NATION_GALLIC}});
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Ann", "Ann (Caesar, Labienus) "));
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Bob", "Bob (Ambiorix) "));
    battle.input.Post(msg::SetPlayerInfo, PlyrInfo("Cyd", "Cyd  "));
    StateSketch state;
    state.done = {1, 1, 1, 1};
    state.current = c.bobsStep ? 3 : 1;
    battle.Load(state);
    battle.shell.ownerAnswer = 0;
    platform::DiceScript dice{0};
    battle.control.ActivateNextLeader();
    if (c.fought) battle.input.Post(msg::CombatDone);
    if (c.endOfTurn) {
        battle.Synchronize();
        battle.EndRoutPhase();
        ASSERT_EQ(battle.trace.Only({"EndOfTurn"}).size(), 1u);
    }
    const auto report = [&](const std::string& player) {
        if (player != "Ann") battle.control.NoteReport(player);
        battle.input.Post(msg::SynchronizeGame, std::string("viewing combat results"));
    };
    for (const std::string& player : c.reportedBefore) report(player);
    battle.trace.lines.clear();
    const auto ended = [&] { return battle.trace.Only({"GameSynchronized"}).size(); };

    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    Lines staying;
    if (c.fought || !c.bobsStep)
        for (const std::string& player : {"Ann", "Cyd"})
            if (std::find(c.reportedBefore.begin(), c.reportedBefore.end(), player) == c.reportedBefore.end())
                staying.push_back(player);
    EXPECT_EQ(ended(), staying.empty() ? 1u : 0u) << "as Bob leaves";
    for (size_t i = 0; i < staying.size(); ++i) {
        report(staying[i]);
        EXPECT_EQ(ended(), i + 1 == staying.size() ? 1u : 0u) << "after " << staying[i] << "'s report";
    }
    EXPECT_EQ(battle.control.PlayersStillToReport(), -1);

    battle.trace.lines.clear();
    battle.input.Post(msg::SynchronizeGame, std::string());
    EXPECT_EQ(battle.control.PlayersStillToReport(), 1) << "the next wait counts Ann and Cyd";
    EXPECT_EQ(ended(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Players, Departure,
    testing::Values(DepartureCase{"HisStepUnderOrders", true, false, false, {}},
                    DepartureCase{"HisStepAllViewing", true, true, false, {}},
                    DepartureCase{"HisStepHeAndAnnReportedCydViewing", true, true, false, {"Ann", "Bob"}},
                    DepartureCase{"HisStepAnnAndCydReportedHeViewing", true, true, false, {"Ann", "Cyd"}},
                    DepartureCase{"AnnsStepHeAndAnnReportedCydViewing", false, true, false, {"Ann", "Bob"}},
                    DepartureCase{"AnnsStepAnnAndCydReportedHeViewing", false, true, false, {"Ann", "Cyd"}},
                    DepartureCase{"AnnsStepUnderOrders", false, false, false, {}},
                    DepartureCase{"EndOfTurnAfterHisStepCydViewing", true, true, true, {"Ann", "Bob"}},
                    DepartureCase{"EndOfTurnAfterHisStepAllViewing", true, true, true, {}}),
    [](const testing::TestParamInfo<DepartureCase>& info) { return info.param.name; });

// Ambiorix's owner has left before his activation: the players left are asked who takes him over.
TEST_F(Players, ALeaderWithoutOwnerIsHandedToThePlayerChosen) {
    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    StateSketch state;
    state.done = {0, 0, 0, 1};
    state.current = 3;
    battle.Load(state);
    battle.shell.ownerAnswer = 1;
    battle.trace.lines.clear();

    battle.control.ActivateNextLeader();
    ASSERT_EQ(battle.shell.ownerRequests.size(), 1u);
    EXPECT_EQ(battle.shell.ownerRequests[0].title, "Choose New Owner for Ambiorix");
    EXPECT_EQ(fixtures::Values(battle.shell.ownerRequests[0].names), (Lines{"Ann", "Cyd"}));
    EXPECT_EQ(battle.trace.lines,
              (Lines{"AddCommentary \\B\\N;Ambiorix\\n\\b is being reassigned...", "ReinitializeLeader",
                     "AddCommentary \\BCyd has been given control of \\B\\N;Ambiorix\\n\\b.\\b",
                     "AddCommentary \\B\\N;Ambiorix (Cyd)\\n\\b is now active.", "BeginLeaderOrdersPhase",
                     "ActivateLeader 3"}));
    EXPECT_EQ(battle.control.Entry(3).playerName, "Cyd");
}

TEST_F(Players, ALeaderNobodyTakesOverIsPassedOver) {
    battle.input.Post(msg::PlayerDeleted, std::string("Bob"));
    StateSketch state;
    state.done = {1, 0, 1, 1};
    state.current = 3;
    battle.Load(state);
    battle.trace.lines.clear();
    platform::DiceScript dice{0};

    battle.control.ActivateNextLeader();
    EXPECT_EQ(battle.trace.Only({"ActivateLeader", "RoutPhase"}), Lines{"ActivateLeader 1"});

    battle.trace.lines.clear();
    StateSketch last = state;
    last.done = {1, 1, 1, 1};
    battle.Load(last);
    battle.control.ActivateNextLeader();
    EXPECT_EQ(battle.trace.Only({"ActivateLeader", "RoutPhase"}), Lines{"RoutPhase 0"})
        << "nobody else is left to act";
}

}  // namespace
