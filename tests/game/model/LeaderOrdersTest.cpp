// A leader's activation and orders phase: the messages of an activation, the group commands offered and
// withdrawn, the counting of orders, the status text, the end of his orders with the momentum answer, his
// ratings as the queries answer them, and his selection by name or hex.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/game/model/LeaderHarness.h"

namespace {

using fixtures::UnitOnMap;
using leaders::PlacedLeader;
using ::testing::ElementsAre;

// The fixture adds nothing of its own: the bus, map, group and recorders come from LeaderField.
// Tests drive a leader through posted messages, in the order ActivateLeader, InitLeader, orders,
// EndOrdersPhase, FinishLeader, or by calling his methods directly. Those that post ActivateLeader
// call SubscribeActivation first. The unit number in a sketch is what messages name, and hexes are
// numbered column times 100 plus row.
class LeaderOrders : public leaders::LeaderField {};

TEST_F(LeaderOrders, ActivationOffersTheCommandAreaAndTheOrdersPhaseOffersTheGroupCommands) {
    UnitOnMap<HeavyInfantry> first(bus, map, Member(1, 302), &group);
    UnitOnMap<HeavyInfantry> second(bus, map, Member(2, 303), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    recorder.leader = leader.get();
    leader->SubscribeActivation();

    // The 9 is the leader's unit number from his sketch. ElementsAre fixes both the order of the
    // three messages and that nothing else is recorded.
    recorder.Post(msg::ActivateLeader, 9);
    EXPECT_THAT(recorder.trace, ElementsAre("LegalUnits", "Center On Region 202", "LeaderActivated"));
    EXPECT_TRUE(leader->GetCommandArea().Contains(602)) << "four hexes east of 202";
    // 702 lies one column beyond 602, five hexes from 202, so the two checks together pin the edge
    // of the area at four hexes.
    EXPECT_FALSE(leader->GetCommandArea().Contains(702));
    EXPECT_EQ(first->IsLegalToOrder(), 1);
    EXPECT_TRUE(recorder.IsEnabled(model::kLeaderCenterCommand));

    // Clearing the trace leaves the next check with the messages of InitLeader alone.
    recorder.trace.clear();
    recorder.Post(msg::InitLeader);
    EXPECT_EQ(leader->IsActive(), 1);
    EXPECT_THAT(recorder.trace, ElementsAre("UnblockLeaderMenu 0"));
    for (int32_t command : {212, 259, 260, 248}) EXPECT_TRUE(recorder.IsEnabled(command)) << command;
    EXPECT_FALSE(recorder.IsEnabled(247)) << "no cohort, no line extension";

    // A single order to one unit withdraws the group commands for the rest of the phase, even
    // though two orders are left.
    recorder.Post(msg::GiveOrder, 1);
    for (int32_t command : {212, 259, 260, 248, 247}) EXPECT_FALSE(recorder.IsEnabled(command)) << command;
    EXPECT_EQ(leader->GetOrdersUsed(), 1);
    // With an initiative of 3 and one order used, the text shows the orders left, 3 - 1 = 2,
    // before the slash.
    EXPECT_THAT(log.itemTexts.back(), SetTextData(BusMessage(1), "I: 3  Com: 2/3", 2));
}

// A leader of the legions with a cohort: his line extension is his until his orders end, and a second
// activation in the turn offers it no more than the other group commands.
TEST_F(LeaderOrders, ASecondActivationInTheSameTurnOffersNoGroupCommand) {
    fixtures::UnitSketch cohort = Member(1, 302);
    // The cohort gets the same side as the leader below; the line extension asserted later rests
    // on this pair.
    cohort.side = NATION_ORLATHIAN;
    UnitOnMap<Cohort> first(bus, map, cohort, &group);
    PlacedLeader leader(bus, map, Sketch(9, NATION_ORLATHIAN, 202), &group);
    leader->SubscribeActivation();
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    // An ASSERT, because finding the command absent in the second activation would prove nothing
    // had the first not offered it.
    ASSERT_TRUE(recorder.IsEnabled(model::kLineExtensionCommand));
    // The orders phase is closed before the line extension is posted, so the extension arrives
    // when orders are no longer counted and the number used stays 0.
    recorder.Post(msg::EndOrdersPhase);
    recorder.Post(msg::LeaderMLE);
    EXPECT_EQ(leader->GetOrdersUsed(), 0) << "a line extension ordered in the shock phase";
    recorder.Post(msg::FinishLeader);
    EXPECT_EQ(leader->InMomentumPhase(), 1);

    // The switches recorded in the first activation are dropped, so a command left on from then
    // cannot be mistaken for one offered now.
    recorder.switches.clear();
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    for (int32_t command : {212, 259, 260, 248, 247}) EXPECT_FALSE(recorder.IsEnabled(command)) << command;
}

TEST_F(LeaderOrders, ALeaderResumedWithNoOrdersLeftSaysSo) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SubscribeActivation();
    // The switch belongs to the class, not to this leader, so it is set without naming an object.
    Leader::SetShowLeaderAlmostDone(1);
    leader->Activate(9);
    // No unit 5 belongs to his group, so this order costs two; unit 1 is a member and costs one. 2
    // + 1 uses up the initiative of 3.
    leader->CountOrder(5);
    leader->CountOrder(1);
    recorder.trace.clear();
    // The flag was raised by the counting above. Lowering it by hand means the 1 read below can
    // come only from the resume.
    VXUnit::SetNoOrdersLeft(0);

    recorder.Post(msg::ResumeActiveLeader, 9);
    EXPECT_EQ(VXUnit::GetNoOrdersLeft(), 1);
    // The notice comes before the legal units are marked, and the sequence closes with
    // LeaderResumed where an activation closes with LeaderActivated.
    EXPECT_THAT(recorder.trace, ElementsAre("LeaderAlmostFinished 202", "LegalUnits", "LeaderResumed"));
    // Having no orders left does not make the member illegal to order; the flag and the notice
    // carry that news.
    EXPECT_EQ(member->IsLegalToOrder(), 1);
}

TEST_F(LeaderOrders, ALeaderResumedFromASaveIsNotChargedAgainForTheReplenishmentOfHisActivation) {
    // Three legions that threw their pila: replenishing them gives nothing, yet costs the leader an order.
    std::vector<std::unique_ptr<UnitOnMap<Legionnaire>>> legions;
    // Numbers 1 to 3 give hexes 302, 303 and 304. Holding the units by pointer keeps their
    // addresses fixed while the vector grows.
    for (int16_t number = 1; number <= 3; ++number) {
        fixtures::UnitSketch sketch = Member(number, static_cast<int16_t>(301 + number));
        sketch.missile = MISSILE_JAVELIN;
        legions.push_back(std::make_unique<UnitOnMap<Legionnaire>>(bus, map, sketch, &group));
        auto& legion = *legions.back();
        // An empty supply and the two cleared flags prepare the charge; the assertion of one order
        // used after InitLeader confirms that this set-up does cost the leader.
        legion->SetMissileSupply(0);
        legion->ralliedOrReplenished = 0;  // in an earlier turn
        legion->actedThisActivation = 0;
    }
    // Declared outside the inner block so that the saved bytes outlive the leader who wrote them.
    SuperString saved;
    {
        // This leader is destroyed at the end of the block, before another with the same number
        // and hex is built; two at once would both stand for number 9.
        PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
        leader->SubscribeActivation();
        recorder.Post(msg::ActivateLeader, 9);
        recorder.Post(msg::InitLeader);
        // No order was given, so the one order used is the price of the replenishment.
        ASSERT_EQ(leader->GetOrdersUsed(), 1);
        leader->WriteState(saved);
    }

    // The saved game opened: the scenario's leader takes the saved state, resumes and starts his orders
    // again.
    PlacedLeader opened(bus, map, Sketch(9, 0, 202), &group);
    opened->SubscribeActivation();
    // The state must be read before the resume, because it brings back the order already paid. The
    // leader was just built from his sketch and has no such record.
    opened->ReadState(saved);
    recorder.Post(msg::ResumeActiveLeader, 9);
    recorder.Post(msg::InitLeader);
    // Charging the replenishment again would make this 2.
    EXPECT_EQ(opened->GetOrdersUsed(), 1);
    // His next activation pays again.
    recorder.Post(msg::EndOrdersPhase);
    recorder.Post(msg::FinishLeader);
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    // The new activation counts from 0 and pays once. A result of 2 would mean the old count was
    // carried over, and 0 that the charge was still being held back after the load.
    EXPECT_EQ(opened->GetOrdersUsed(), 1);
}

TEST_F(LeaderOrders, TheLeadersOwnMoveCountsAsAnOrderAndMovesHisCommandArea) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SubscribeActivation();
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    // UnitSelected carries a hex, not a unit number: 202 is where the leader stands.
    recorder.Post(msg::UnitSelected, 202);
    ASSERT_EQ(leader->IsSelected(), 1);
    // Choosing a region moves the selected leader, so he must be selected and 204 must be legal
    // before the post below means anything.
    ASSERT_TRUE(leader->GetLegalHexes().Contains(204));
    recorder.trace.clear();

    recorder.Post(msg::RegionSelected, 204);
    EXPECT_EQ(leader->GetHex(), 204);
    EXPECT_EQ(leader->GetOrdersUsed(), 1) << "he leads his group: one order";
    EXPECT_EQ(VXUnit::GetUndoCount(), 1);
    // 208 is four rows from 204 but six from 202, so it can be in the area only if the area was
    // worked out again from the new hex.
    EXPECT_TRUE(leader->GetCommandArea().Contains(208));
    EXPECT_THAT(recorder.trace, ::testing::Contains("LegalUnits"));
}

// An enemy on 403 stands next to 302, 402 and 502, the straight line from 202 to 602: the leader goes round
// it by the north, over the two sides towards the target; with too little movement he goes as near as he can.
TEST_F(LeaderOrders, TheLeadersOwnPathGoesRoundTheHexesNextToAnEnemy) {
    // The enemy has another side number than the leader, 1 against 0, which is what makes its
    // neighbouring hexes worth avoiding.
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 1, 403, DIRECTION_WEST));
    const struct {
        uint16_t allowance;
        // Paths include the starting hex. The full detour has five entries and four steps, within
        // the allowance of 6; an allowance of 2 stops after two steps, on 401.
        std::vector<short> path;
    } cases[] = {{6, {202, 301, 401, 501, 602}}, {2, {202, 301, 401}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowance);
        fixtures::UnitSketch sketch = Sketch(9, 0, 202);
        sketch.allowance = c.allowance;
        // A new leader for each case starts again from 202 with the allowance under test.
        PlacedLeader leader(bus, map, sketch, &group);
        List<short> path;
        const MoveResultStruct plan = leader->PlanMove(602, path, 0);
        // The result is MOVE_REACHES even for the path that stops on 401, so a caller must look at
        // the last hex of the path to learn whether 602 was reached.
        EXPECT_EQ(plan.result, MOVE_REACHES);
        EXPECT_EQ(plan.facing, DIRECTION_EAST);
        EXPECT_EQ(fixtures::Values(path), c.path);
    }
}

TEST_F(LeaderOrders, OnlyTheEliteLeaderNamedAnswersTheEliteInitiativeQuestion) {
    fixtures::UnitSketch other = Sketch(8, 0, 208);
    // A name of its own lets the list of leaders asked tell this one from the leader numbered 9.
    other.name = "Other";
    // The ratings are initiative, command range, rating and the elite flag, in that order. The
    // final 1 makes this leader and the next one elite.
    PlacedLeader elite(bus, map, Sketch(9, 0, 202), &group, {3, 4, 2, 1});
    PlacedLeader second(bus, map, other, nullptr, {3, 4, 2, 1});
    PlacedLeader plain(bus, map, Sketch(7, 0, 206), nullptr);
    for (Leader* leader : {elite.get(), second.get(), plain.get()}) leader->SubscribeActivation();

    EXPECT_EQ(recorder.Query(msg::EliteInitiative, short{9}), std::optional<short>(1));
    EXPECT_EQ(recorder.Query(msg::EliteInitiative, short{7}), std::nullopt) << "not elite: not subscribed";
    // The second elite leader is subscribed too but leaves no entry, because the question names
    // number 9.
    EXPECT_THAT(recorder.eliteAsked, ElementsAre("Unit9"));
}

TEST_F(LeaderOrders, AnActivationNamingAnotherLeaderIsNotHis) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SubscribeActivation();
    // Number 8 is not this leader, and the empty trace shows that he posts nothing in reply.
    recorder.Post(msg::ActivateLeader, 8);
    EXPECT_TRUE(recorder.trace.empty());
}

TEST_F(LeaderOrders, ALeaderIsSelectedByHisNameOrHisHex) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    // Selection by name or hex works without SubscribeActivation, which this test does not call.
    EXPECT_THAT(fixtures::Values(recorder.SelectSlots(Container<std::string>("Unit9"))),
                ElementsAre(leader->Slot()));
    EXPECT_THAT(fixtures::Values(recorder.SelectSlots(Container<short>(202))), ElementsAre(leader->Slot()));
    // An ordinary unit answers to its hex just as the leader does.
    EXPECT_THAT(fixtures::Values(recorder.SelectSlots(Container<short>(302))), ElementsAre(unit->Slot()));
    EXPECT_TRUE(fixtures::Values(recorder.SelectSlots(Container<std::string>("Unit1"))).empty())
        << "only a leader answers to his name";
    // The name must match in full: "Unit" is the beginning of both names here and selects nobody.
    EXPECT_TRUE(fixtures::Values(recorder.SelectSlots(Container<std::string>("Unit"))).empty());
}

// Initiative 3. Each case gives orders in turn and lists the orders used after each.
struct CountCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // characters that GoogleTest allows there.
    const char* name;
    // Handed to SetGroupless. It is independent of grouped: a leader can hold a group and still be
    // marked this way.
    bool groupless;
    bool grouped;  // false: the leader has no group at all
    // The unit numbers ordered, in turn: 1 is in the group, 5 is outside it and 9 is the leader
    // himself.
    std::vector<unsigned short> orders;
    // Running totals, one for each entry of orders. The list must not be empty, since the test
    // reads its last element.
    std::vector<int16_t> used;
    int shown;  // "LeaderAlmostFinished": after each counted order that leaves none
};

class OrderCounting : public LeaderOrders, public ::testing::WithParamInterface<CountCase> {};

TEST_P(OrderCounting, CountsOrdersAgainstTheInitiative) {
    const CountCase& c = GetParam();
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    // Same side as the leader but given no group, so that an order to unit 5 counts as one to an
    // outsider.
    UnitOnMap<HeavyInfantry> stranger(bus, map, Sketch(5, 0, 205));
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), c.grouped ? &group : nullptr);
    leader->SetGroupless(c.groupless);
    Leader::SetShowLeaderAlmostDone(1);
    // Activated by a direct call, without InitLeader: counting does not wait for the orders phase
    // to begin.
    leader->Activate(9);

    std::vector<int16_t> used;
    for (unsigned short unit : c.orders) {
        leader->CountOrder(unit);
        used.push_back(leader->GetOrdersUsed());
    }
    EXPECT_EQ(used, c.used);
    // The 3 is the leader's initiative, so the flag must be up exactly when the final total has
    // reached it.
    EXPECT_EQ(VXUnit::GetNoOrdersLeft(), c.used.back() == 3 ? 1 : 0);
    EXPECT_EQ(std::count(recorder.trace.begin(), recorder.trace.end(), "LeaderAlmostFinished 202"), c.shown);
}

// A repeat is free only when it directly follows an order to the same unit. Orders 5, 5, 1 give 2,
// 2, 3, while 1, 9, 1 give 1, 2, 3 because 9 came between. In the last case 5, 1, 5 would add up
// to 2 + 1 + 2 = 5 but stops at 3, and the notice shows twice, since both the second and the third
// order leave none.
INSTANTIATE_TEST_SUITE_P(
    Leaders, OrderCounting,
    ::testing::Values(
        CountCase{"OutsideCostsTwoRepeatsAreFreeThenOwnGroupExhausts", false, true, {5, 5, 1}, {2, 2, 3}, 1},
        CountCase{"OwnGroupAndHimselfCostOneEach", false, true, {1, 9, 1}, {1, 2, 3}, 1},
        CountCase{"AnUngroupedLeaderPaysOneForAnyUnit", true, true, {5, 1}, {1, 2}, 0},
        CountCase{"ALeaderWithoutAGroupPaysTwoForOthers", false, false, {5, 9}, {2, 3}, 1},
        CountCase{"NeverMoreThanTheInitiative", false, true, {5, 1, 5}, {2, 3, 3}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderOrders, NothingIsCountedOnceAGroupCommandWasUsed) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->Activate(9);
    leader->BeginOrdersPhase();
    // A group command takes the whole initiative at once: 3 used, although no single unit was
    // ordered.
    leader->GroupRestoreCohesion();
    EXPECT_EQ(leader->GetOrdersUsed(), 3);
    // Two left of three means one used. The order to unit 1 would normally raise that to 2, so a
    // total still at 1 shows that it was not counted.
    leader->SetOrdersLeft(2);
    leader->CountOrder(1);
    EXPECT_EQ(leader->GetOrdersUsed(), 1);
}

TEST_F(LeaderOrders, TheEndOfOrdersTellsWhetherMomentumMayBeTried) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SubscribeActivation();

    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    // The first of three rounds, closed without an order. The second gives one order to a member
    // and the third uses a group command; each adds one entry to the momentum list.
    recorder.Post(msg::EndOrdersPhase);
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    recorder.Post(msg::GiveOrder, 1);
    recorder.Post(msg::EndOrdersPhase);
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    leader->GroupRestoreCohesion();
    recorder.Post(msg::EndOrdersPhase);

    EXPECT_THAT(recorder.momentum, ElementsAre(0, 1, 0)) << "no order, an order, a group command";
    // Shock follows the end of orders in all three rounds, whatever the momentum answer was.
    EXPECT_EQ(std::count(recorder.trace.begin(), recorder.trace.end(), "PerformShock 0"), 3);
    EXPECT_EQ(leader->IsActive(), 0);
}

TEST_F(LeaderOrders, AComputerLedLeaderEndsHisOrdersOnce) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SetComputerControlled();
    leader->SubscribeActivation();
    recorder.Post(msg::ActivateLeader, 9);
    // Called directly where a player's leader would get InitLeader.
    leader->BeginComputerOrdersPhase();
    recorder.Post(msg::GiveOrder, 1);
    recorder.Post(msg::EndOrdersPhase);
    // Ending the orders twice would add a second momentum entry and a second PerformShock; both
    // lists are checked for exactly one.
    EXPECT_THAT(recorder.momentum, ElementsAre(1));
    EXPECT_EQ(std::count(recorder.trace.begin(), recorder.trace.end(), "PerformShock 0"), 1);
}

TEST_F(LeaderOrders, FinishingByCommandEndsTheOrdersAndTheTurnEndsWithFinish) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->SubscribeActivation();
    recorder.Post(msg::ActivateLeader, 9);
    recorder.Post(msg::InitLeader);
    recorder.trace.clear();

    // The command closes the orders, and FinishLeader then closes the turn. The expected list
    // fixes the order: deselection first, the momentum answer before the shock, and LeaderFinished
    // last. The answer is 0 because no order was given.
    recorder.Post(msg::LeaderFinishLeader);
    recorder.Post(msg::FinishLeader);
    EXPECT_THAT(recorder.trace, ElementsAre("UnitDeselected 0", "EndOrdersPhase 0", "CanAttemptMomentum 0",
                                            "PerformShock 0", "BlockLeaderMenu 0", "LeaderFinished 0"));
    // The centring command was offered at activation and must be gone once the turn has ended.
    EXPECT_FALSE(recorder.IsEnabled(model::kLeaderCenterCommand));
}

TEST_F(LeaderOrders, TheLeaderTurnsToTheFacingMostOfHisGroupHas) {
    UnitOnMap<HeavyInfantry> a(bus, map, Member(1, 302, DIRECTION_SOUTH_EAST), &group);
    UnitOnMap<HeavyInfantry> b(bus, map, Member(2, 304, DIRECTION_SOUTH_EAST), &group);
    // The one dissenter: two members face south-east against this one, so south-east wins.
    UnitOnMap<HeavyInfantry> c(bus, map, Member(3, 306, DIRECTION_NORTH_WEST), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202, DIRECTION_NORTH_EAST), &group);
    leader->FaceGroupMajority();
    // Stops the test before the index below if no change was sent, and requires that there be just
    // one.
    ASSERT_EQ(battle.facingChanges.size(), 1u);
    EXPECT_EQ(battle.facingChanges[0], ChangeFacingStruct(TURN_CLOCKWISE, 2, 9))
        << "2 -> 3 -> 4 clockwise is shorter than four steps back";
}

TEST_F(LeaderOrders, QueriesAnswerTheRatings) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group, {4, 5, 2, 0});
    leader->Activate(9);
    leader->CountOrder(9);
    // The codes do not follow the order of the ratings: 14 gives the command range, the second
    // rating, and 15 the initiative, the first.
    EXPECT_EQ(leader->QueryAttribute(14), 5);
    EXPECT_EQ(leader->QueryAttribute(15), 4);
    EXPECT_EQ(leader->QueryAttribute(16), 2);
    EXPECT_EQ(leader->QueryAttribute(17), 0);
    // 18 gives the orders used and 19 those left. The order to himself cost one of four, hence 1
    // and 3.
    EXPECT_EQ(leader->QueryAttribute(18), 1);
    EXPECT_EQ(leader->QueryAttribute(19), 3);
    EXPECT_EQ(leader->QueryAttribute(10), 202) << "the unit's own answers";
    EXPECT_EQ(leader->GetRoutPoints(), 20);
}

TEST_F(LeaderOrders, UndoGivesOrdersBackAndOffersTheGroupCommandsAgain) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    leader->Activate(9);
    leader->BeginOrdersPhase();
    leader->CountOrder(1);
    leader->CountOrder(9);
    // Unit 1 is charged again because the leader's own order came between, which brings the total
    // to 3.
    leader->CountOrder(1);
    ASSERT_EQ(VXUnit::GetNoOrdersLeft(), 1);

    // Giving back the full initiative is a return to the start of the phase, not just a change of
    // number: the flag, the last unit, the notice and the commands are all reset.
    leader->SetOrdersLeft(3);
    EXPECT_EQ(leader->GetOrdersUsed(), 0);
    EXPECT_EQ(VXUnit::GetNoOrdersLeft(), 0);
    // If unit 1 were still remembered as the last unit ordered, the next order to it would pass as
    // a free repeat.
    EXPECT_EQ(leader->GetLastOrderedUnit(), model::kNoOrderedUnit);
    EXPECT_THAT(recorder.trace, ::testing::Contains("CloseLeaderAlmostDoneDlg 0"));
    // The line extension, 247, is left out of the list because the group has no cohort.
    for (int32_t command : {212, 259, 260, 248}) EXPECT_TRUE(recorder.IsEnabled(command)) << command;
}

}  // namespace
