// The battle bus's turn flow: the turn control, the end of a turn and of the battle, deployment, the rout
// phase at the end of a turn and the turn number.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/FlowBattle.h"

namespace {

using fixtures::Fighting;
using fixtures::FlowBattle;
using Names = std::vector<std::string>;

// Three home foot units with an allowance of 3 in row 10, routing south; numbers 2, 3 and 4.
std::vector<fixtures::ScenarioUnit> ThreeFootUnits() {
    std::vector<fixtures::ScenarioUnit> units;
    // The labels are column and row run together, 1510 being column 15, row 10. Units are numbered
    // in list order after leaders 0 and 1, so 1510 becomes unit 2 and 1910 unit 4.
    for (int16_t label : {1510, 1710, 1910}) {
        fixtures::ScenarioUnit unit = Fighting(6, 45, 2, label, 3);
        // The path lengths and the end hex expected below rest on this allowance, so a change here
        // must be carried into them.
        unit.allowance = 3;
        units.push_back(unit);
    }
    return units;
}

// The count is cast to an unsigned type so that it compares with literals such as 4u without
// mixing signed and unsigned.
size_t PathLength(const RoutInfo& rout) {
    return static_cast<size_t>(rout.path.Count());
}

// Run delivers the posted messages and what follows from them, while the reports of finished routs
// come only with Finish. The log is therefore read twice: with three routs begun and the phase
// still open, then with the phase ended.
TEST(RoutPhase, UnitsRunByTheirTurnsOfRoutingAndTheLastReportEndsThePhase) {
    FlowBattle flow(ThreeFootUnits());
    // The third argument is the unit's turn of routing. With 1, 2 and 3 side by side, one phase
    // shows both the ordinary run and the terminal one.
    flow.Place(2, 510, 1);
    flow.Place(3, 710, 2);
    flow.Place(4, 910, 3);

    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();
    // The third rout is terminal, and the commentary says so.
    EXPECT_EQ(flow.Heard(), (Names{"DoRout", "DoRout", "AddCommentary", "DoRout", "ZoomOutForRout"}));
    const std::vector<RoutInfo> routs = flow.log.All<RoutInfo>("DoRout");
    // A fatal check, because the lines below index the first three entries.
    ASSERT_EQ(routs.size(), 3u);
    // The first and second turns of routing run the allowance; the third runs off the map.
    EXPECT_EQ(PathLength(routs[0]), 4u);
    EXPECT_EQ(routs[0].terminal, 0);
    EXPECT_EQ(PathLength(routs[1]), 4u);
    EXPECT_EQ(routs[2].terminal, 1);
    // Three hexes south of row 10 is row 13, so 510 becomes 513. The path has 4 entries for these
    // 3 steps, which fits a path that counts its starting hex.
    EXPECT_EQ(flow.Unit(2)->GetHex(), 513);

    // The phase must wait for all three reports: the view zooms back in and the turn control is
    // told only after the third, in that order.
    flow.Finish();
    EXPECT_EQ(flow.Heard(),
              (Names{"DoRout", "DoRout", "AddCommentary", "DoRout", "ZoomOutForRout", "RoutingDone",
                     "RoutingDone", "RoutingDone", "ZoomInAfterRout", "EndOfTurnRoutingDone"}));
}

// With nobody routing there is no report to wait for, so the phase has to end itself or the turn
// would hang. Neither zoom message appears, since the list must match exactly.
TEST(RoutPhase, WithoutRoutersTheTurnControlHearsAtOnceAndTheViewStays) {
    FlowBattle flow(ThreeFootUnits());
    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();
    EXPECT_EQ(flow.Heard(), (Names{"EndOfTurnRoutingDone"}));
    // The phase's own handler is gone: a later rout report ends nothing.
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.Run();
    // The log is cumulative: the new entry is the posted report itself, and no second
    // EndOfTurnRoutingDone follows it.
    EXPECT_EQ(flow.Heard(), (Names{"EndOfTurnRoutingDone", "RoutingDone"}));
}

// The phase waits for particular units, here 2 and 3, and not for a number of reports. A plain
// counter of two would already be satisfied by the reports of 4 and 2 below.
TEST(RoutPhase, OnlyTheReportsOfThePhasesOwnRoutsCount) {
    FlowBattle flow(ThreeFootUnits());
    flow.Place(2, 510, 1);
    flow.Place(3, 710, 1);
    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();

    // Another unit's rout, begun meanwhile, and a second report of one router end nothing.
    flow.sender.Post(msg::RoutingDone, short{4});
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.Run();
    EXPECT_EQ(flow.log.All<short>("EndOfTurnRoutingDone").size(), 0u);

    // Unit 3 is the last one awaited, so its report alone ends the phase, whatever came before it.
    flow.sender.Post(msg::RoutingDone, short{3});
    flow.Run();
    EXPECT_EQ(flow.Heard().back(), "EndOfTurnRoutingDone");
    // The figures' own reports come after the phase and change nothing.
    flow.Finish();
    // Finish makes units 2 and 3 report once more. The count stays 1, because the turn control
    // would otherwise be told twice that the same phase had ended.
    EXPECT_EQ(flow.log.All<short>("EndOfTurnRoutingDone").size(), 1u);
}

// The battle closes between the start of the rout and its report. Unit 2 is the only router, so
// its report would end the phase if the phase were still listening.
TEST(RoutPhase, ABattleClosedMeanwhileIsNotWokenByALateReport) {
    FlowBattle flow(ThreeFootUnits());
    flow.Place(2, 510, 1);
    flow.sender.Post(msg::RoutPhase, short{0});
    flow.Run();
    flow.sender.Post(msg::CloseGame);
    flow.Run();
    flow.sender.Post(msg::RoutingDone, short{2});
    flow.Run();
    EXPECT_TRUE(flow.log.All<short>("EndOfTurnRoutingDone").empty());
}

TEST(TurnFlow, BeginTurnKeepsTheTurnNumber) {
    FlowBattle flow(ThreeFootUnits());
    flow.sender.Post(msg::BeginTurn, short{4});
    flow.Run();
    EXPECT_EQ(flow.battle.layer.TurnNumber(), 4);
}

}  // namespace

namespace {

using fixtures::FlowBattle;
using Names = std::vector<std::string>;

// One unit on each side and no leader assigned to this machine. The scripted shell opens no real
// dialogs: it records what would be shown in "shown" and takes its answers from lists that the
// tests fill before posting.
class TurnFlowDialogs : public testing::Test {
  protected:
    TurnFlowDialogs()
        : flow({fixtures::Fighting(6, 45, 2, 1510, 3), fixtures::Fighting(6, 45, 1, 1505, 6, 2)}) {}

    std::vector<std::string> Synchronized() const { return flow.log.All<std::string>("SynchronizeGame"); }
    doubles::ScriptedShell& Shell() { return flow.battle.shell; }

    FlowBattle flow;
};

TEST_F(TurnFlowDialogs, TheTurnControlIsMadeAndToldTheBattleInOrder) {
    flow.sender.Post(msg::CreateGameControl, SCENARIO_NONE);
    flow.Run();
    // Fatal, since the next line dereferences the first turn control made.
    ASSERT_EQ(flow.battle.makers.turnControls.size(), 1u);
    const doubles::FakeTurnControl& control = *flow.battle.makers.turnControls[0];
    // The whole list is compared, so a call added, dropped or moved fails here. SetScenario comes
    // last, after both sides and the leader table have been handed over.
    EXPECT_EQ(control.calls,
              (Names{"SetSecondSideRoutLevel", "SetFirstSideRoutLevel", "SetFirstSideNation",
                     "SetSecondSideNation", "SetFirstSideName", "SetSecondSideName", "SetFirstSideUnitCount",
                     "SetSecondSideUnitCount", "SetLeaderTable", "SetScenario"}));
    EXPECT_EQ(control.GetBus(), &flow.battle.layer);
    EXPECT_EQ(control.firstNation, flow.battle.layer.HomeNation());
    EXPECT_EQ(control.secondNation, flow.battle.layer.VisitorNation());
    EXPECT_EQ(control.firstRoutLevel, 40);
    EXPECT_EQ(control.firstUnitCount, 1);
    EXPECT_EQ(control.secondUnitCount, 1);
    // The two entries are the home and the visiting leader, numbers 0 and 1.
    EXPECT_EQ(control.leaderTable.size(), 2u);
    EXPECT_EQ(flow.battle.layer.GetGameControl(), &control);
}

TEST_F(TurnFlowDialogs, TheEndOfATurnIsShownThenSynchronisedUnlessTheProgramCloses) {
    EndOfGameResults results;
    results.firstLost = 7;
    // One answer for each overview in turn: the program closes during one of them and not during
    // the other. Both overviews are shown, but only one synchronisation follows.
    Shell().overviewCloses = {1, 0};
    flow.sender.Post(msg::EndOfTurnResults, results);
    flow.sender.Post(msg::EndOfTurnResults, results);
    flow.Run();
    EXPECT_EQ(Shell().shown, (Names{"GameOverviewDlg", "GameOverviewDlg"}));
    EXPECT_EQ(Shell().overviews.front(), results);
    EXPECT_EQ(Synchronized(), (Names{"viewing end of turn results"}));
}

// The overview asks the bus for the score through GetGameResults. With no subscriber there is
// nothing to show, so the first request opens no dialog.
TEST_F(TurnFlowDialogs, TheOverviewShowsTheTurnControlsScoreOnlyWhenItAnswers) {
    flow.sender.Post(msg::GameOverview);
    flow.Run();
    EXPECT_TRUE(Shell().shown.empty());

    struct Scorer : fixtures::Sender {
        void RegisterHandlers() override { Subscribe<&Scorer::Score>(msg::GetGameResults); }
        EndOfGameResults Score() { return EndOfGameResults(); }
    } scorer;
    scorer.AttachToBus(&flow.battle.layer);
    flow.sender.Post(msg::GameOverview);
    flow.Run();
    EXPECT_EQ(Shell().shown, (Names{"GameOverviewDlg modal"}));
    // This overview is one player's own look at the score, so the other players are not made to
    // wait as they are at the end of a turn.
    EXPECT_TRUE(Synchronized().empty());
    scorer.DetachFromBus();
}

TEST_F(TurnFlowDialogs, WithoutLocalLeadersTheWinnersVictoryIsShownAgainAfterViewingTheField) {
    EndOfGameResults results;
    results.winner = flow.battle.layer.VisitorNation();
    // The first picture asks to view the field and the second does not, which gives picture,
    // field, picture. Without the 0 to end it the round would go on.
    Shell().viewFieldRequests = {1, 0};
    flow.sender.Post(msg::EndOfGame, results);
    flow.Run();
    const std::string picture = "EndOfGameDlg " + std::to_string(results.winner) + " 1";
    EXPECT_EQ(Shell().shown, (Names{picture, "ViewBattleFieldDlg Click on Finish to go back.", picture}));
    // The music is outside that round: two pictures, but one entry. Its value 1 is the same
    // victory as in the picture's text.
    EXPECT_EQ(flow.log.All<short>("EndGameMusic"), (std::vector<short>{1}));
    EXPECT_EQ(Synchronized(), (Names{"viewing end of game results"}));
}

TEST_F(TurnFlowDialogs, TheEndOfTheGameStopsWhenTheProgramCloses) {
    EndOfGameResults results;
    results.winner = flow.battle.layer.HomeNation();
    Shell().viewFieldRequests = {1};
    // A 0 here scripts the field view being ended by the program closing, as in the closing test
    // for deployment below.
    Shell().viewFieldCloses = {0};
    Shell().endOfGameCloses = {1, 0};
    flow.sender.Post(msg::EndOfGame, results);
    flow.sender.Post(msg::EndOfGame, results);
    flow.Run();
    // Two ends of the game give three dialogs: one picture cut short by the closing, and one
    // picture followed by a field view that is cut short, 1 + 2 = 3. A picture shown again after
    // the view would make four.
    EXPECT_EQ(Shell().shown.size(), 3u);
    EXPECT_TRUE(Synchronized().empty());
}

// Finishing the view drops the unit in hand (-1), clears the flags with an empty list and then
// synchronises, so that nobody goes on while another player is still deploying.
TEST_F(TurnFlowDialogs, DeploymentRunsUntilFinishAndThePlacementsWaitForEveryPlayer) {
    flow.sender.Post(msg::BeginDeploymentPhase);
    flow.Run();
    EXPECT_EQ(Shell().shown, (Names{"ViewBattleFieldDlg Click on Finish to end deployment."}));
    EXPECT_EQ(flow.log.All<short>("UnitDropped"), (std::vector<short>{-1}));
    const std::vector<RaiseFlagsStruct> flags = flow.log.All<RaiseFlagsStruct>("RaiseFlags");
    // Fatal, because the second entry is read next; it is the one that must carry no units.
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_TRUE(flags[1].flagUnits.IsEmpty());
    EXPECT_EQ(Synchronized(), (Names{"deploying units"}));

    flow.sender.Post(msg::ShowDeployments);
    flow.sender.Post(msg::ShowDeployments);
    flow.Run();
    // Two ShowDeployments add only one synchronisation: the first uses up the waiting placements
    // and the second finds none.
    EXPECT_EQ(Synchronized(), (Names{"deploying units", ""}));
}

// A closing program skips the whole clean-up after the view. ShowDeployments is posted as well, to
// prove that no placements were left waiting.
TEST_F(TurnFlowDialogs, DeploymentEndedByTheProgramClosingWaitsForNothing) {
    Shell().viewFieldCloses = {0};
    flow.sender.Post(msg::BeginDeploymentPhase);
    flow.sender.Post(msg::ShowDeployments);
    flow.Run();
    EXPECT_TRUE(flow.log.All<short>("UnitDropped").empty());
    EXPECT_TRUE(Synchronized().empty());
}

}  // namespace

namespace {

// Who is commanded here (the home leader 0, the visiting leader 1, the visiting one by the computer), who
// wins, and the picture shown: the side's nation (home or visiting) and victory.
struct EndCase {
    // Also serves as the name of the test case, through NameFromWhat.
    std::string what;
    bool homeHere;
    bool visitorHere;
    bool visitorByComputer;
    bool homeWins;
    // True when the picture shows the home nation, which need not be the winner.
    bool homeShown;
    // Seen from the side shown: 1 if it won, 0 if it lost. The music is given the same number.
    int16_t victory;
};

class EndOfGameSide : public testing::TestWithParam<EndCase> {};

// The side shown is that of a player's leader commanded here, failing that the side of a computer
// leader here, and failing that the winner. The battle is built in the body, as each case assigns
// its leaders differently.
TEST_P(EndOfGameSide, IsALocalSideOrTheWinnersNeverNone) {
    const EndCase& c = GetParam();
    fixtures::FlowBattle flow({fixtures::Fighting(6, 45, 2, 1510, 3)});
    VXLogicalLayer& layer = flow.battle.layer;
    TeamInfoStruct team;
    if (c.homeHere) team.firstLeaders = fixtures::ListOf<std::string>({"Home Leader"});
    if (c.visitorHere) team.secondLeaders = fixtures::ListOf<std::string>({"Visiting Leader"});
    flow.sender.Post(msg::InitializeUnits, team);
    flow.Run();
    // Set only after InitializeUnits has been handled, so that the mark is put on a leader already
    // assigned.
    if (c.visitorByComputer) layer.FindLeaderByNumber(1)->SetComputerControlled();

    EndOfGameResults results;
    results.winner = c.homeWins ? layer.HomeNation() : layer.VisitorNation();
    flow.sender.Post(msg::EndOfGame, results);
    flow.Run();
    const NATION shown = c.homeShown ? layer.HomeNation() : layer.VisitorNation();
    EXPECT_EQ(flow.battle.shell.shown, (std::vector<std::string>{"EndOfGameDlg " + std::to_string(shown) +
                                                                 " " + std::to_string(c.victory)}));
    EXPECT_EQ(flow.log.All<short>("EndGameMusic"), (std::vector<short>{c.victory}));
}

// In "passed over" both leaders are here and the visitors win, yet the home nation is shown with
// victory 0, because the visiting leader is the computer's. Where he is the only leader here, his
// side is shown, won or lost.
INSTANTIATE_TEST_SUITE_P(Cases, EndOfGameSide,
                         testing::Values(EndCase{"player loses", true, false, false, false, true, 0},
                                         EndCase{"player wins", true, false, false, true, true, 1},
                                         EndCase{"only a computer leader here whose side wins", false, true,
                                                 true, false, false, 1},
                                         EndCase{"only a computer leader here whose side loses", false, true,
                                                 true, true, false, 0},
                                         EndCase{"the computer's leader here is passed over", true, true,
                                                 true, false, true, 0},
                                         EndCase{"nobody here", false, false, false, true, true, 1}),
                         fixtures::NameFromWhat());

TEST(TurnFlow, ALeaderIsFriendlyWhenALeaderCommandedHereIsOnHisSide) {
    fixtures::FlowBattle flow({fixtures::Fighting(6, 45, 2, 1510, 3)});
    VXLogicalLayer& layer = flow.battle.layer;
    Leader* home = layer.FindLeaderByNumber(0);
    Leader* visitor = layer.FindLeaderByNumber(1);
    // Nobody is commanded here yet, so even the home leader is not friendly. Comparing with an
    // optional holding 0 also proves that the question was answered, as an unanswered query would
    // be empty.
    EXPECT_EQ(flow.sender.Query(msg::IsLeaderFriendly, home), std::optional<short>(0));
    TeamInfoStruct team;
    team.firstLeaders = fixtures::ListOf<std::string>({"Home Leader"});
    flow.sender.Post(msg::InitializeUnits, team);
    flow.Run();
    EXPECT_EQ(flow.sender.Query(msg::IsLeaderFriendly, home), std::optional<short>(1));
    // Friendship goes by side: the local home leader makes his own side friendly and leaves the
    // visitor at 0.
    EXPECT_EQ(flow.sender.Query(msg::IsLeaderFriendly, visitor), std::optional<short>(0));
}

}  // namespace
