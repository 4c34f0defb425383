// The computer opponent's activation as message traces: the ordering steps, the waits on moves and
// withdrawal segments, the leader's end with the units marked used and the shocks designated, and the
// scripts that would never end a leader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/model/UnitTypes.h"
#include "tests/game/ai/AIBattle.h"

namespace aitest {
namespace {

using fixtures::Values;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Steps = std::vector<std::string>;

class Activation : public AIBattle {};

// A unit is found by its number, combat units before leaders, also when it joined the lists after an
// earlier look-up; a number nobody has finds nothing.
TEST_F(Activation, UnitsAreFoundByNumberAlsoWhenTheyJoinAfterALookUp) {
    Combat& first = Put<HeavyInfantry>(1, 0, 305);
    EXPECT_EQ(ai.FindUnit(1), &first);
    EXPECT_EQ(ai.FindUnit(kLeaderNumber), leader.get());
    EXPECT_EQ(ai.FindUnit(2), nullptr);
    Combat& second = Put<HeavyInfantry>(2, 1, 909);
    EXPECT_EQ(ai.FindUnit(2), &second);
    Combat& sameAsLeader = Put<HeavyInfantry>(kLeaderNumber, 1, 707);
    EXPECT_EQ(ai.FindUnit(kLeaderNumber), &sameAsLeader);
    for (int32_t nobody : {-2, 3, 32767, 40000}) EXPECT_EQ(ai.FindUnit(nobody), nullptr) << nobody;
}

TEST_F(Activation, ALeaderWithNoOrdersLeftEndsAtTheFirstStep) {
    Script("", "Always FinishLeader();");
    leader->ordersLeft = 0;
    Activate();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder"}, kLeaderEnd));
    EXPECT_EQ(ai.ActiveLeader(), leader.get());
}

// The battle hands over a computer-led leader without a group with no group: he has nobody to order.
TEST_F(Activation, ALeaderWithoutAGroupEndsAtTheFirstStep) {
    Script("", "Always FinishLeader();");
    sender.Post(msg::InitAILeader, static_cast<Group*>(nullptr));
    Settle();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder"}, kLeaderEnd));
}

TEST_F(Activation, FinishLeaderGivesItsLineAndEndsWhenTheMoveHasReported) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    Script("procedure Advance() { MoveToward(307, 1); FinishLeader(); };", "Always Advance();");
    Activate();
    EXPECT_EQ(trace.names, Steps({"GiveAIOrder", "GiveAIOrder"})) << "the move has not reported";
    EXPECT_EQ(ai.OrdersLeft(), 2);
    EXPECT_EQ(Values(ai.PendingUnits()), std::vector<short>{1});

    Report(1);
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd));
    EXPECT_EQ(unit.IsUsedThisTurn(), 1);
}

TEST_F(Activation, OnlyTheSidesOwnOrderedUnitsAreMarkedUsed) {
    Combat& own = Put<HeavyInfantry>(1, 0, 305);
    Combat& enemy = Put<HeavyInfantry>(9, 1, 909);
    Script("procedure Advance() { MoveToward(307, 1); FinishLeader(); };", "Always Advance();");
    Activate();
    // A report of an enemy's move while ours is pending is kept with the ordered units.
    Report(9);
    EXPECT_THAT(trace.names, ::testing::Not(::testing::Contains("EndOrdersPhase")));
    Report(1);
    EXPECT_EQ(Values(ai.OrderedUnits()), (std::vector<short>{9, 1}));
    EXPECT_EQ(own.IsUsedThisTurn(), 1);
    EXPECT_EQ(enemy.IsUsedThisTurn(), 0);
}

// Reports unit 1's move while the second ordering step is under way.
class EarlyReport : public Component {
  public:
    EarlyReport() : Component("early report") {}
    void RegisterHandlers() override { Subscribe<&EarlyReport::OnStep>(msg::GiveAIOrder); }

  private:
    int steps = 0;
    void OnStep() {
        if (++steps == 2) Post(msg::MovementDone, MoveReturnStruct(MOVE_REACHES, 1));
    }
};

// A move that reports back while the script still has steps to run does not end the leader: the orders of
// the later steps are still his, and he ends once, after the step that finishes him.
TEST_F(Activation, AMoveReportedBetweenStepsDoesNotEndTheLeaderEarly) {
    Put<HeavyInfantry>(1, 0, 305);
    Put<HeavyInfantry>(2, 0, 505);
    EarlyReport report;
    report.AttachToBus(&bus);
    Script(
        "var step;\n"
        "procedure Next() { step = step + 1; if step == 1 { return MoveToward(307, 1); };\n"
        "  if step < 6 { return MoveTo(999, 2); }; return FinishLeader(); };",
        "Always Next();");
    Activate();
    report.DetachFromBus();
    EXPECT_EQ(trace.names, Then(Steps(7, "GiveAIOrder"), kLeaderEnd));
}

// A step that orders two units with the leader's last order leaves him fewer than none: no step follows.
TEST_F(Activation, AStepThatOverspendsTheLastOrderEndsTheLeader) {
    Put<HeavyInfantry>(1, 0, 305);
    Put<HeavyInfantry>(2, 0, 505);
    leader->ordersLeft = 1;
    Script("procedure Both() { MoveTo(999, 1); MoveTo(999, 2); return 1; };", "Always Both();");
    Activate();
    EXPECT_EQ(ai.OrdersLeft(), -1);
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd));
}

// Another computer opponent on the same bus ends his own leaders: his "FinishedGivingAIOrders" ends nothing
// of this one, neither while this one's unit still has a move to report nor once this one's leader ended.
TEST_F(Activation, OnlyAnEndThisOpponentPostedEndsHisLeader) {
    Put<HeavyInfantry>(1, 0, 305);
    Script("procedure Advance() { MoveToward(307, 1); FinishLeader(); };", "Always Advance();");
    Activate();
    sender.Post(msg::FinishedGivingAIOrders);
    Settle();
    const Steps waiting{"GiveAIOrder", "GiveAIOrder", "FinishedGivingAIOrders"};
    EXPECT_EQ(trace.names, waiting) << "the move has not reported";
    Report(1);
    EXPECT_EQ(trace.names, Then(waiting, kLeaderEnd));

    trace.names.clear();
    sender.Post(msg::FinishedGivingAIOrders);
    Settle();
    EXPECT_EQ(trace.names, Steps{"FinishedGivingAIOrders"}) << "his leader ended before";
}

TEST_F(Activation, AReportWhileNothingIsPendingIsIgnored) {
    Script("", "Always FinishLeader();");
    leader->ordersLeft = 0;
    Activate();
    trace.names.clear();
    Report(1);
    EXPECT_TRUE(trace.names.empty());
    EXPECT_TRUE(ai.OrderedUnits().IsEmpty());
}

// A step whose line orders nothing, finishes nothing and starts nothing would be run again for ever.
TEST_F(Activation, AStepThatOrdersNothingEndsTheLeader) {
    Script("procedure Idle() { return 1; };", "Always Idle();");
    Activate();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd));
    EXPECT_EQ(ai.OrdersLeft(), 3);
}

// A line that keeps ordering the same unit counts one order; the steps stop at their cap.
TEST_F(Activation, AScriptThatKeepsOrderingOneUnitStopsAtTheStepCap) {
    Put<HeavyInfantry>(1, 0, 305);
    Script("", "Always MoveTo(999, 1);");
    Activate();
    EXPECT_EQ(ai.OrdersLeft(), 2);
    ASSERT_GE(trace.names.size(), kLeaderEnd.size());
    EXPECT_EQ(trace.names.size(), VXAI::kMaxStepsPerActivation + 1 + kLeaderEnd.size());
    EXPECT_EQ(trace.names.back(), "DISABLE_MENU_ITEM 235");
}

TEST_F(Activation, ARunThatFailsAtItsStepBudgetEndsTheLeaderAndIsReported) {
    Script("procedure Spin() { while 1 { }; };", "Always Spin();");
    Activate();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd));
    ASSERT_EQ(ai.ScriptFaults().size(), 1u);
    EXPECT_THAT(ai.ScriptFaults()[0], HasSubstr("step"));
}

TEST_F(Activation, AGroupWithoutOrdersEndsWithoutOrders) {
    const std::string path = folder.Write("other.ai", "Other { Conditions { }; Orders for Right { }; }");
    ASSERT_TRUE(ai.CompileScript(path)) << ai.GetCompiler().ErrorText();
    Activate();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd));
}

TEST_F(Activation, AThreatenedMoveWaitsForTheWithdrawalSegmentAndTriesTheTargetAgain) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    // Enemy cavalry beside the target threatens the unit where it stops.
    Put<LightCav>(9, 1, 308, DIRECTION_NORTH_WEST);
    Script("procedure Advance() { return MoveToward(307, 1); };", "Always Advance();");
    Activate();
    EXPECT_EQ(trace.names, Steps({"GiveAIOrder"})) << "no step runs until the segment ends";
    EXPECT_EQ(ai.IsWaiting(), 1);
    const int16_t reached = unit.GetHex();

    // The unit reports its move and opens its segment: the step posted then finds it under way.
    Report(1);
    EXPECT_EQ(unit.IsOWSegmentDue(), 1);
    EXPECT_EQ(ai.IsWaiting(), 1);
    EXPECT_EQ(trace.names, Steps({"GiveAIOrder", "GiveAIOrder"}));

    sender.Post(msg::OWResolved, ResolveOWStruct(0, 308));
    Settle();
    EXPECT_EQ(ai.IsWaiting(), 0);
    EXPECT_EQ(unit.GetHex(), reached) << "the unit has moved: the retried move does nothing";
    EXPECT_EQ(trace.names, Then(Steps(4, "GiveAIOrder"), kLeaderEnd));
}

// A unit standing threatened stops before its first step: its move answers that nothing was made, yet it
// reports that move and opens a withdrawal segment on the report. The leader waits for that segment.
TEST_F(Activation, AMoveWithNoStepToTakeWaitsForTheWithdrawalSegmentItSetsOff) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    Put<LightCav>(9, 1, 304, DIRECTION_NORTH_WEST);
    ASSERT_EQ(map.IsThreatened(305, 0, &unit), 1);
    Script("procedure Advance() { MoveToward(307, 1); return FinishLeader(); };", "Always Advance();");
    Activate();
    EXPECT_EQ(unit.GetHex(), 305);
    EXPECT_THAT(trace.names, ::testing::Not(::testing::Contains("EndOrdersPhase")))
        << "the leader ended while the withdrawal segment ran";
    EXPECT_EQ(ai.IsWaiting(), 1);

    sender.Post(msg::OWResolved, ResolveOWStruct(0, 304));
    Settle();
    EXPECT_EQ(ai.IsWaiting(), 0);
    EXPECT_EQ(trace.names.back(), "DISABLE_MENU_ITEM 235");
}

// The leader waits on a unit whose move stops where enemy cavalry threatens it; what happens before the
// unit's report decides whether its withdrawal segment ever comes.
class SegmentWait : public Activation {
  protected:
    void OrderThreatenedMove() {
        Put<LightCav>(9, 1, 308, DIRECTION_NORTH_WEST);
        Script("procedure Advance() { MoveToward(307, 1); return FinishLeader(); };", "Always Advance();");
        Activate();
        ASSERT_EQ(ai.IsWaiting(), 1);
    }
    bool Ended() const { return std::count(trace.names.begin(), trace.names.end(), "EndOrdersPhase") == 1; }
};

// Reaction fire may destroy the unit before its move has reported: no segment, perhaps no report either.
TEST_F(SegmentWait, AUnitGoneBeforeItsReportIsWaitedForNoLonger) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    OrderThreatenedMove();
    unit.LeaveBattle();
    Settle();
    EXPECT_EQ(ai.IsWaiting(), 0);
    EXPECT_TRUE(ai.PendingUnits().IsEmpty());
    EXPECT_TRUE(Ended()) << "the leader waited for a unit that left the battle";
}

TEST_F(SegmentWait, AUnitDestroyedByReactionFireOpensNoSegmentAndIsWaitedForNoLonger) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    OrderThreatenedMove();
    fixtures::DeadlyReactionFire fire(unit);
    fire.AttachToBus(&bus);
    Report(1);
    fire.DetachFromBus();
    EXPECT_EQ(unit.IsRemovedFromPlay(), 1);
    EXPECT_EQ(unit.IsOWSegmentDue(), 0) << "a destroyed unit made the enemy withdraw";
    EXPECT_EQ(ai.IsWaiting(), 0);
    EXPECT_TRUE(Ended());
}

// A unit left selected takes up its interrupted move itself when nobody withdrew: the leader's end waits
// for that move too. Its move toward 308 stops at 307, beside the cavalry.
TEST_F(SegmentWait, AMoveTheUnitTakesUpAfterItsSegmentHoldsTheLeadersEnd) {
    auto& unit = Put<HeavyInfantry>(1, 0, 305);
    unit.selected = 1;
    Put<LightCav>(9, 1, 208, DIRECTION_NORTH_WEST);
    Script("procedure Advance() { MoveToward(308, 1); return FinishLeader(); };", "Always Advance();");
    Activate();
    ASSERT_EQ(unit.GetHex(), 307);
    Report(1);
    sender.Post(msg::OWResolved, ResolveOWStruct(0, 208));
    Settle();
    ASSERT_EQ(unit.IsMoveReportDue(), 1) << "the unit took up its move";
    EXPECT_FALSE(Ended()) << "the leader ended while the unit's move went on";

    // It reaches 308, beside the cavalry still: a second segment, and then the leader's end.
    Report(1);
    EXPECT_EQ(unit.GetHex(), 308);
    EXPECT_FALSE(Ended());
    sender.Post(msg::OWResolved, ResolveOWStruct(0, 208));
    Settle();
    EXPECT_TRUE(Ended());
}

// Whether a segment follows is the unit's to say when it acts on its report, not foreseen at the order.
TEST_F(SegmentWait, AUnitThatOpensNoSegmentOnItsReportEndsTheWait) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    OrderThreatenedMove();
    const int16_t stop = unit.GetHex();
    VXUnit* cavalry = ai.FindUnit(9);
    map.RemoveUnitFromHex(cavalry, 308);
    Report(1);
    EXPECT_EQ(unit.IsOWSegmentDue(), 0);
    EXPECT_EQ(unit.GetHex(), stop);
    EXPECT_EQ(ai.IsWaiting(), 0);
    EXPECT_TRUE(Ended());
    map.AddUnitToHex(cavalry, 308);
}

TEST_F(SegmentWait, OnlyTheWaitingUnitsOwnSegmentEndsTheWait) {
    Put<HeavyInfantry>(1, 0, 305);
    Combat& other = Put<HeavyInfantry>(2, 0, 705);
    OrderThreatenedMove();
    Report(1);
    const size_t steps = trace.names.size();
    sender.Post(msg::EndOWSegment, EndOWStruct(0, &other));
    Settle();
    EXPECT_EQ(ai.IsWaiting(), 1) << "another unit's segment ended the wait";
    EXPECT_EQ(trace.names.size(), steps);

    sender.Post(msg::OWResolved, ResolveOWStruct(0, 308));
    Settle();
    EXPECT_EQ(ai.IsWaiting(), 0);
    EXPECT_TRUE(Ended());
}

// A move that ends beside an enemy that only then threatens the hex still sets off a segment, which the
// leader's end waits for.
TEST_F(SegmentWait, ASegmentNotForeseenAtTheOrderHoldsTheLeadersEnd) {
    Combat& unit = Put<HeavyInfantry>(1, 0, 305);
    Script("procedure Advance() { MoveToward(307, 1); return FinishLeader(); };", "Always Advance();");
    Activate();
    ASSERT_EQ(ai.IsWaiting(), 0);
    ASSERT_EQ(unit.GetHex(), 307);
    Put<LightCav>(9, 1, 308, DIRECTION_NORTH_WEST);
    Report(1);
    ASSERT_EQ(unit.IsOWSegmentDue(), 1);
    EXPECT_FALSE(Ended()) << "the leader ended while the unit's segment ran";

    sender.Post(msg::OWResolved, ResolveOWStruct(0, 308));
    Settle();
    EXPECT_TRUE(Ended());
}

TEST_F(Activation, TheLeadersEndDesignatesAShockForSoundUnitsFacingAnEnemy) {
    auto& sound = Put<HeavyInfantry>(1, 0, 305, DIRECTION_SOUTH_EAST);
    auto& worn = Put<HeavyInfantry>(2, 0, 505, DIRECTION_SOUTH_EAST);
    worn.CohesionHits = 5;  // troop quality 6
    const int16_t soundFront = sound.GetFrontHexes().IsEmpty() ? -1 : *sound.GetFrontHexes().begin();
    const int16_t wornFront = worn.GetFrontHexes().IsEmpty() ? -1 : *worn.GetFrontHexes().begin();
    ASSERT_NE(soundFront, -1);
    ASSERT_NE(wornFront, -1);
    Put<HeavyInfantry>(8, 1, soundFront, DIRECTION_NORTH_WEST);
    Put<HeavyInfantry>(9, 1, wornFront, DIRECTION_NORTH_WEST);
    Script("", "Always FinishLeader();");
    Activate();
    EXPECT_EQ(trace.names, Then({"GiveAIOrder", "GiveAIOrder"}, kLeaderEnd));
    ASSERT_EQ(battle.combatants.size(), 1u) << "the worn unit is spared";
    EXPECT_EQ(sound.HasActedThisActivation(), 1);
    EXPECT_EQ(worn.HasActedThisActivation(), 0);
}

}  // namespace
}  // namespace aitest
