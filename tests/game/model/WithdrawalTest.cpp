// Orderly withdrawal on small maps: which enemies an approaching unit asks and in what order, how an asked
// unit decides and where it goes, what withdrawing costs, how the segment ends, and requests that name
// hexes no unit could be asked from.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "platform/core/win32.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/OneTask.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/GroundOnABus.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::Exposed;
using fixtures::UnitSketch;
using fixtures::Values;
using Trace = std::vector<std::string>;
using fixtures::Only;
using Hexes = std::vector<short>;

// The logical layer's part in a segment: hands each "ResolveOW" to the asked unit's slot as "UnitOW" (unless
// told to hold them), and records the segment's messages as "<name> <detail>": the asked unit's number for
// "ResolveOW", withdrew/hex for "OWResolved", the flag for "EndOWSegment", the unit for "RemoveFromCombat".
class SegmentHarness : public Component {
  public:
    SegmentHarness() : Component("segment harness") {}
    // Listens to the requests and to their results, so one trace shows the order of the whole
    // exchange between the approaching unit, the asked units and the end of the segment.
    void RegisterHandlers() override {
        Subscribe<&SegmentHarness::OnResolveOW>(msg::ResolveOW);
        Subscribe<&SegmentHarness::OnOWResolved>(msg::OWResolved);
        Subscribe<&SegmentHarness::OnEnd>(msg::EndOWSegment);
        Subscribe<&SegmentHarness::OnRemoveFromCombat>(msg::RemoveFromCombat);
        Subscribe<&SegmentHarness::OnCenter>(msg::CenterOnRegion);
        Subscribe<&SegmentHarness::OnCommentary>(msg::AddCommentary);
    }

    // Cleared by tests that only want to see who is asked, or that want to act between a request
    // and its answer.
    bool forward = true;
    std::vector<OWStruct> held;  // the requests not forwarded
    // Hands the requests held so far to their units.
    void ForwardHeld() {
        // The held requests are moved out before any is sent. A delivered request can be answered
        // at once, and the answer can bring the next ResolveOW, which is appended to held; looping
        // over held itself would then run on a vector that changes underneath. The new request
        // waits for the next call.
        std::vector<OWStruct> requests;
        requests.swap(held);
        for (const OWStruct& request : requests)
            PostToSlot(request.slot, msg::UnitOW.Id(), Container<OWStruct>(request));
    }
    Trace trace;
    // Kept apart from the trace, so tests of the message order are not disturbed by sentences.
    std::vector<std::string> commentary;
    // The trace shows only the flag; the whole message is kept here because some tests also check
    // which unit's segment ended.
    std::vector<EndOWStruct> ends;

  private:
    void OnResolveOW(const OWStruct& request) {
        // The unit is looked up when the request passes, by its slot. If no unit is in the slot
        // any more the trace shows a question mark instead of a number.
        const auto* asked = dynamic_cast<const VXUnit*>(GetBus()->ComponentAt(request.slot));
        trace.push_back("ResolveOW " + (asked ? std::to_string(asked->GetUnitNumber()) : std::string("?")));
        if (forward)
            PostToSlot(request.slot, msg::UnitOW.Id(), Container<OWStruct>(request));
        else
            held.push_back(request);
    }
    void OnOWResolved(const ResolveOWStruct& answer) {
        trace.push_back("OWResolved " + std::to_string(answer.withdrew) + "/" + std::to_string(answer.hex));
    }
    void OnEnd(const EndOWStruct& end) {
        trace.push_back("EndOWSegment " + std::to_string(end.someoneWithdrew));
        ends.push_back(end);
    }
    void OnRemoveFromCombat(const short& unit) {
        trace.push_back("RemoveFromCombat " + std::to_string(unit));
    }
    void OnCenter(const short& hex) { trace.push_back("Center " + std::to_string(hex)); }
    void OnCommentary(const std::string& text) { commentary.push_back(text); }
};

// A unit of the tests, by type.
enum class Kind { kHeavyInfantry, kLightInfantry, kSkirmisher, kLightCav, kHeavyCav, kElephant };

// Puts real units on a small map with a bus and watches their messages through the harness. Put
// places a unit, StartOWSegment or UnitOW sets the rules going, and the trace is compared as a
// whole, so an extra message fails a test just as a missing one does.
class Withdrawal : public fixtures::GroundOnABus<fixtures::AsyncBattleBus> {
  protected:
    // The middle of the default map, an even column.
    static constexpr int16_t kCentre = 405;

    Withdrawal() : GroundOnABus(10, "withdrawal") {}
    // The units go before the base class takes down the bus and the map they are attached to.
    void TearDown() override {
        units.clear();
        GroundOnABus::TearDown();
    }
    std::vector<Component*> Own() override { return {&harness}; }

    // The number also makes the name, so unit 2 appears as U2 in the commentary. Allowance and tq
    // keep the sketch's defaults unless a test changes them.
    static UnitSketch Sketch(int16_t number, int32_t side, int16_t hex, DIRECTION facing = DIRECTION_EAST) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.facing = facing;
        sketch.name = "U" + std::to_string(number);
        return sketch;
    }

    template <class T>
    Exposed<T>& Put(const UnitSketch& sketch) {
        // Stored as a pointer to void so that units of different classes share one list; a
        // shared_ptr made this way still destroys the object by its real type.
        auto placed = std::make_shared<fixtures::UnitOnMap<T>>(bus, map, sketch);
        units.push_back(placed);
        // One more unit on the map can change what the others control, so those placed earlier
        // work out their zones again. The new one joins the list only afterwards and keeps the
        // zone it was built with. Tests should therefore place units through here and not add them
        // to the map by hand.
        for (auto& each : fighters) each->RecomputeZones();
        fighters.push_back(placed->get());
        // The first star reaches the holder, the second the unit inside it, with the members that
        // Exposed opens to the tests.
        return **placed;
    }
    // Lets a table choose the class at run time. The result is a plain Combat, so tests that set
    // unit members directly use the template instead.
    Combat& Put(Kind kind, const UnitSketch& sketch) {
        switch (kind) {
            case Kind::kHeavyInfantry:
                return Put<HeavyInfantry>(sketch);
            case Kind::kLightInfantry:
                return Put<LightInfantry>(sketch);
            case Kind::kSkirmisher:
                return Put<Skirmisher>(sketch);
            case Kind::kLightCav:
                return Put<LightCav>(sketch);
            case Kind::kHeavyCav:
                return Put<HeavyCav>(sketch);
            case Kind::kElephant:
                return Put<Elephant>(sketch);
        }
        // Reached only by a value outside the enumeration; it gives the function a result on each
        // path.
        return Put<HeavyInfantry>(sketch);
    }
    // Takes every unit off the map and the bus.
    void ClearUnits() {
        // Both lists have to be emptied together, since fighters holds bare pointers to the units
        // that the first list owns.
        units.clear();
        fighters.clear();
    }

    int16_t Toward(int16_t hex, int16_t direction) const { return map.GetNeighbourHex(hex, direction); }
    // Walks step by step from hex to hex, so {5, 5} from 405 goes over 406 to 407. Offsets cannot
    // simply be added, because the row change to the next column depends on whether the column is
    // even or odd.
    int16_t Toward(int16_t hex, std::initializer_list<int16_t> directions) const {
        for (int16_t direction : directions) hex = Toward(hex, direction);
        return hex;
    }

    SegmentHarness harness;
    std::vector<std::shared_ptr<void>> units;
    // The same units in the same order as in the list above, for calls that need a Combat.
    std::vector<Combat*> fighters;
};

// A leader who records what he is told to withdraw from, and answers as his own rules would say.
class WithdrawingLeader : public doubles::FakeLeader {
  public:
    using doubles::FakeLeader::FakeLeader;
    // Notes both approach hexes and claims success without moving, so the leader stays next to the
    // unit and can be told again in the same test.
    int16_t Withdraw(int16_t hexA, int16_t hexB) override {
        told.push_back({hexA, hexB});
        return 1;
    }
    std::vector<std::vector<short>> told;
};

// Two rules meet here: horsemen are asked when the approaching unit is not cavalry, and
// skirmishers when their allowance is higher than the approaching unit's. An allowance of 6
// against 5 is asked, 6 against 6 is not. Light infantry with 6 against 4 shows that speed alone
// is not enough.
TEST_F(Withdrawal, EnemiesAreAskedByTheirTypeAgainstTheApproachingUnit) {
    harness.forward = false;
    struct Case {
        const char* what;
        Kind approaching;
        uint16_t approachingAllowance;
        Kind enemy;
        uint16_t enemyAllowance;
        bool asked;
    };
    const Case cases[] = {
        {"cavalry before foot", Kind::kHeavyInfantry, 4, Kind::kLightCav, 8, true},
        {"heavy cavalry before foot", Kind::kHeavyInfantry, 4, Kind::kHeavyCav, 6, true},
        {"cavalry before cavalry", Kind::kLightCav, 8, Kind::kHeavyCav, 6, false},
        {"cavalry before an elephant", Kind::kElephant, 5, Kind::kLightCav, 8, true},
        {"light infantry never", Kind::kHeavyInfantry, 4, Kind::kLightInfantry, 6, false},
        {"foot never", Kind::kLightCav, 8, Kind::kHeavyInfantry, 4, false},
        {"a faster skirmisher", Kind::kHeavyInfantry, 5, Kind::kSkirmisher, 6, true},
        {"a skirmisher as fast", Kind::kHeavyInfantry, 6, Kind::kSkirmisher, 6, false},
        {"a skirmisher before faster cavalry", Kind::kLightCav, 8, Kind::kSkirmisher, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitSketch approaching = Sketch(1, 0, kCentre);
        approaching.allowance = c.approachingAllowance;
        // The enemy stands on 504, next to the mover on 405.
        UnitSketch enemy = Sketch(2, 1, Toward(kCentre, 2), DIRECTION_WEST);
        enemy.allowance = c.enemyAllowance;
        Combat& mover = Put(c.approaching, approaching);
        Put(c.enemy, enemy);
        harness.trace.clear();
        mover.StartOWSegment();
        // The requests are held back, so an asked enemy leaves the trace at its request. With
        // nobody to ask, the segment ends at once and with flag 1, although no unit withdrew; flag
        // 0 is what a segment gives when those asked have stayed.
        EXPECT_EQ(harness.trace, (c.asked ? Trace{"Center 405", "ResolveOW 2"} : Trace{"EndOWSegment 1"}));
        ClearUnits();
    }
}

TEST_F(Withdrawal, RoutingEnemiesAndEnemiesHeldByAnotherUnitAreNotAsked) {
    harness.forward = false;
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    auto& routing = Put<LightCav>(Sketch(2, 1, Toward(kCentre, 1)));
    // Set directly and not through Rout, so the horseman stays where he is and only the flag keeps
    // him from being asked.
    routing.Routing = 1;
    const int16_t heldHex = Toward(kCentre, 4);
    Put<LightCav>(Sketch(3, 1, heldHex, DIRECTION_WEST));
    // A friend of the mover facing the held horsemen from beyond them.
    Put<HeavyInfantry>(Sketch(4, 0, Toward(heldHex, 4), DIRECTION_NORTH_WEST));
    // Makes sure that the second horseman really is held by the friend. Otherwise the test could
    // pass or fail for a reason that has nothing to do with the rule.
    ASSERT_TRUE(fighters.back()->IsHexInZone(heldHex));

    mover.StartOWSegment();
    EXPECT_EQ(harness.trace, Trace{"EndOWSegment 1"});
}

TEST_F(Withdrawal, RequestsGoOneAtATimeFromTheLastNeighbourExaminedToTheFirst) {
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    // Horsemen in every direction, each too disordered to withdraw: they answer at once, without a roll.
    const int16_t directions[] = {1, 2, 4, 5, 6, 8};
    for (int16_t direction : directions) {
        auto& rider =
            Put<LightCav>(Sketch(static_cast<int16_t>(10 + direction), 1, Toward(kCentre, direction)));
        // With the default troop quality four hits rule out a withdrawal before any die is rolled,
        // so this test needs no dice script.
        rider.CohesionHits = 4;
    }
    mover.StartOWSegment();
    Trace expected;
    // The order is part of the contract: direction 8 comes first, then 1 up to 6. Each request
    // appears only after the answer to the one before, so the three lines of a rider are never
    // mixed with those of the next.
    for (int16_t direction : {8, 1, 2, 4, 5, 6}) {
        expected.push_back("Center 405");
        expected.push_back("ResolveOW " + std::to_string(10 + direction));
        expected.push_back("OWResolved 0/" + std::to_string(Toward(kCentre, direction)));
    }
    // All six stayed, hence flag 0.
    expected.push_back("EndOWSegment 0");
    EXPECT_EQ(harness.trace, expected);
}

TEST_F(Withdrawal, AnAnswerForAHexNotAskedAboutCountsForNothing) {
    harness.forward = false;
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    mover.selected = 1;
    Put<LightCav>(Sketch(2, 1, Toward(kCentre, 1)));
    Put<LightCav>(Sketch(3, 1, Toward(kCentre, 5)));
    const int16_t target = Toward(kCentre, 2);
    mover.ShockTarget = target;
    // Horsemen stand on 404 and 406. The request to 404 is now out and held, and the one to 406
    // waits for its answer.
    mover.StartOWSegment();
    harness.trace.clear();

    // 504 was never asked about. This answer must neither release the next request nor count as a
    // withdrawal, even though it says that somebody withdrew.
    harness.Post(msg::OWResolved, ResolveOWStruct(1, target));
    EXPECT_EQ(harness.trace, Trace{"OWResolved 1/504"}) << "no request sent, no end";
    // The answer for 404 is the one awaited, so only now is unit 3 asked.
    harness.Post(msg::OWResolved, ResolveOWStruct(0, Toward(kCentre, 1)));
    // Both who were really asked have stayed, so the segment ends with 0; a stray answer that
    // counted would have made it 1.
    harness.Post(msg::OWResolved, ResolveOWStruct(0, Toward(kCentre, 5)));
    EXPECT_EQ(harness.trace, (Trace{"OWResolved 1/504", "OWResolved 0/404", "Center 405", "ResolveOW 3",
                                    "OWResolved 0/406", "EndOWSegment 0"}));
    // The stray answer named the shock target's own hex as left, and the target must survive that.
    EXPECT_EQ(mover.ShockTarget, target);
}

// The approaching unit waits for an answer naming the hex it asked about. If the asked unit
// answered from its new hex, or not at all, the segment would never end and the battle would wait
// for it. The four cases put the move or the departure before the request is sent and between
// request and delivery.
TEST_F(Withdrawal, AnAskedUnitThatMovesOrLeavesBeforeItAnswersStillEndsTheSegment) {
    enum class Goes { kMovesBeforeAsked, kMovesWhileAsked, kLeavesBeforeAsked, kLeavesWhileAsked };
    for (Goes goes : {Goes::kMovesBeforeAsked, Goes::kMovesWhileAsked, Goes::kLeavesBeforeAsked,
                      Goes::kLeavesWhileAsked}) {
        SCOPED_TRACE(static_cast<int>(goes));
        ClearUnits();
        harness.trace.clear();
        harness.held.clear();
        harness.forward = false;
        auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
        // Horsemen too disordered to withdraw: each answers at once that it stays. The one toward 5 is asked
        // second.
        Put<LightCav>(Sketch(2, 1, Toward(kCentre, 1))).CohesionHits = 4;
        const int16_t askedAt = Toward(kCentre, 5);
        auto& second = Put<LightCav>(Sketch(3, 1, askedAt));
        second.CohesionHits = 4;
        const auto goAway = [&] {
            // Leaving takes the unit out of the battle altogether, so in these two cases the
            // answer for its hex must come although the unit is no longer there to decide.
            if (goes == Goes::kLeavesBeforeAsked || goes == Goes::kLeavesWhileAsked) {
                second.LeaveBattle();
                return;
            }
            // Routing away, say, before the request reaches it.
            const int16_t away = Toward(askedAt, {5, 5});
            // The map and the unit each hold the position, so both are changed: off the old hex,
            // then the unit's own hex, then onto the new one.
            map.RemoveUnitFromHex(&second, askedAt);
            second.SetHex(away);
            map.AddUnitToHex(&second, away);
        };
        mover.StartOWSegment();
        ASSERT_EQ(harness.held.size(), 1u) << "the first request is out";
        // Only the first horseman has been asked at this point. The second is still waiting in the
        // mover's list under the hex 406.
        if (goes == Goes::kMovesBeforeAsked || goes == Goes::kLeavesBeforeAsked) goAway();
        // The first horseman answers that he stays, which moves the segment on to the second and
        // may leave a new request in held.
        harness.ForwardHeld();
        if (goes == Goes::kMovesWhileAsked || goes == Goes::kLeavesWhileAsked) goAway();
        // Delivers the second request, if one is being held, after the unit has gone in the cases
        // that act while it is asked.
        harness.ForwardHeld();

        EXPECT_EQ(
            std::count(harness.trace.begin(), harness.trace.end(), "OWResolved 0/" + std::to_string(askedAt)),
            1)
            << "answered from the hex it was asked at, once";
        ASSERT_EQ(harness.ends.size(), 1u);
        EXPECT_EQ(harness.ends[0].unit, &mover);
        // The segment must also be closed on the mover's side, not only announced.
        EXPECT_EQ(mover.IsOWSegmentDue(), 0);
        harness.ends.clear();
    }
}

// Both units hear the start messages on the shared bus. Each must react to its own and not to the
// other's, or the first would ask its horseman twice and the other segment might not end.
TEST_F(Withdrawal, SegmentsOfTwoUnitsStartedBeforeEitherBeginsRunOnceEachAndBothEnd) {
    // Each approaching unit beside horsemen too disordered to withdraw, who answer at once.
    const int16_t otherCentre = 208;
    auto& first = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    auto& second = Put<HeavyInfantry>(Sketch(3, 0, otherCentre));
    Put<LightCav>(Sketch(2, 1, Toward(kCentre, 1))).CohesionHits = 4;
    Put<LightCav>(Sketch(4, 1, Toward(otherCentre, 1))).CohesionHits = 4;
    // Both starts are posted before either is delivered: the first unit hears both posts.
    fixtures::OneTask task;
    task.AttachToBus(&bus);
    // Run as one task, the two starts are queued together and delivered only afterwards. Called
    // one after the other in the test, the first segment would have finished before the second
    // began, and the case would not arise.
    task.Run([&] {
        first.StartOWSegment();
        second.StartOWSegment();
    });
    task.DetachFromBus();

    const auto count = [&](const std::string& line) {
        return std::count(harness.trace.begin(), harness.trace.end(), line);
    };
    EXPECT_EQ(count("ResolveOW 2"), 1) << "the first unit asks once";
    EXPECT_EQ(count("ResolveOW 4"), 1);
    ASSERT_EQ(harness.ends.size(), 2u);
    // The segments end in the order in which they were started.
    EXPECT_EQ(harness.ends[0].unit, &first);
    EXPECT_EQ(harness.ends[1].unit, &second);
    EXPECT_EQ(first.IsOWSegmentDue(), 0) << "nothing more is owed";
    EXPECT_EQ(second.IsOWSegmentDue(), 0);
}

// The move is ordered from 405 to 407 with a horseman on 408. The unit is stopped by the zone, and
// the segment must wait until the figure's walk is over, so that nobody is asked while it is still
// on its way.
TEST_F(Withdrawal, AMoveEndingBesideFreeHorsemenOpensTheSegmentOnceTheFigureHasWalked) {
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre, DIRECTION_SOUTH_EAST));
    mover.selected = 1;
    const int16_t target = Toward(kCentre, {5, 5});
    auto& rider = Put<LightCav>(Sketch(2, 1, Toward(target, 5), DIRECTION_NORTH_WEST));
    ASSERT_EQ(mover.OrderMove(target), model::kMoveStopsInZone) << "it ends in the horsemen's zone";
    EXPECT_TRUE(harness.trace.empty()) << "the figure is still walking";
    {
        // Two dice for the horseman's withdrawal, scripted only around Finish because that is when
        // the segment runs.
        platform::DiceScript dice{0, 0};
        figures.Finish();
    }
    // The request is centred on 407, where the move ended. The answer names 408, the hex the
    // horseman left, not the one he went to.
    EXPECT_EQ(harness.trace, (Trace{"Center 407", "ResolveOW 2", "RemoveFromCombat 2", "OWResolved 1/408",
                                    "EndOWSegment 1"}));
    EXPECT_EQ(mover.GetHex(), target);
    EXPECT_NE(rider.GetHex(), Toward(target, 5));
    EXPECT_FALSE(mover.legalHexes.IsEmpty()) << "offered again for new orders";
}

// Leaders are not asked through the bus: the approaching unit calls Withdraw on each enemy leader
// beside it directly, and the segment then ends as if nobody had been there to ask.
TEST_F(Withdrawal, AnEnemyLeaderNextToTheApproachingUnitIsToldToWithdrawAndNotAsked) {
    harness.forward = false;
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    doubles::UnitOptions options;
    options.number = 30;
    options.side = 1;
    options.hex = Toward(kCentre, 5);
    options.landscape = &map;
    WithdrawingLeader enemyLeader(options);
    options.number = 31;
    options.side = 0;
    options.hex = Toward(kCentre, 1);
    WithdrawingLeader ownLeader(options);
    // These leaders are not made by Put, so the test places them itself. They are locals, and it
    // takes them off again at the end because the map outlives them.
    map.AddUnitToHex(&enemyLeader, enemyLeader.GetHex());
    map.AddUnitToHex(&ownLeader, ownLeader.GetHex());

    mover.StartOWSegment();
    // Told exactly once, with the mover's hex and -1 in place of a second hex.
    EXPECT_EQ(enemyLeader.told, (std::vector<std::vector<short>>{{kCentre, -1}}));
    EXPECT_TRUE(ownLeader.told.empty());
    EXPECT_EQ(harness.trace, Trace{"EndOWSegment 1"});

    enemyLeader.told.clear();
    // The same step can be called on its own, outside a segment, and must treat friend and enemy
    // alike in both uses.
    mover.DisplaceAdjacentEnemyLeaders();
    EXPECT_EQ(enemyLeader.told, (std::vector<std::vector<short>>{{kCentre, -1}}));
    EXPECT_TRUE(ownLeader.told.empty());
    map.RemoveUnitFromHex(&enemyLeader, enemyLeader.GetHex());
    map.RemoveUnitFromHex(&ownLeader, ownLeader.GetHex());
}

TEST_F(Withdrawal, AnAskedUnitTestsItsCohesionAgainstItsTroopQuality) {
    Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    struct Case {
        const char* what;
        // Hits and pending hits count together. With a troop quality of 6, three hits still allow
        // a check, but four, or three with one pending, keep the unit in place without a roll.
        uint16_t hits;
        int16_t pending;
        std::vector<long> dice;  // the TQ check, then the cost roll of a withdrawal
        bool withdraws;
    };
    const Case cases[] = {
        {"3 hits of TQ 6, a passing roll", 3, 0, {5, 0}, true},
        {"3 hits of TQ 6, a failing roll", 3, 0, {7}, false},
        {"4 hits of TQ 6: no roll", 4, 0, {}, false},
        {"3 hits and 1 pending: no roll", 3, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t start = Toward(kCentre, 2);
        auto& rider = Put<LightCav>(Sketch(2, 1, start, DIRECTION_WEST));
        rider.CohesionHits = c.hits;
        rider.PendingTQHits = c.pending;
        harness.trace.clear();
        {
            platform::DiceScript dice{};
            for (long value : c.dice) dice.Add(value);
            // Calls the handler directly with a request as the mover would send it, so only the
            // asked unit's decision is tested and no segment is open.
            rider.UnitOW(OWStruct(rider.Slot(), kCentre, -1, 2));
            // All scripted dice must have been used. In the passing case this shows that a
            // withdrawal takes a second roll for its cost; in the failing one, that a single roll
            // settles the matter.
            EXPECT_EQ(dice.Remaining(), 0u);
        }
        if (c.withdraws) {
            // RemoveFromCombat comes before the answer, so other units have dropped the
            // withdrawing one by the time the mover goes on.
            EXPECT_EQ(harness.trace, (Trace{"RemoveFromCombat 2", "OWResolved 1/" + std::to_string(start)}));
            EXPECT_NE(rider.GetHex(), start);
        } else {
            EXPECT_EQ(harness.trace, Trace{"OWResolved 0/" + std::to_string(start)});
            EXPECT_EQ(rider.GetHex(), start);
        }
        // Only the rider is removed, so ClearUnits would be wrong here: the infantry placed before
        // the loop serves all cases.
        units.pop_back();
        fighters.pop_back();
    }
}

// A route starts with the unit's own hex and adds the hexes it retreats through, two in each case
// here. An empty expected route stands for a refusal, and CanWithdraw must then answer 0 and leave
// the list empty.
TEST_F(Withdrawal, TheRouteLeadsAwayFromTheSideOfTheThreatAndNeverFromAMajorRiver) {
    // The two approach hexes of the river cases are changed on the map: 304 gets the river terrain
    // and 604 the elevation 0 that counts as one.
    Load(fixtures::OpenGround(10, 10).Terrain(304, {5}).Elevation(604, 0));
    struct Case {
        const char* what;
        int16_t at;
        int16_t approachHex;
        // Either hex of the approaching unit can be the threat. With 803 and 804 against a unit on
        // 805 only the second is adjacent, and the route is the same as when 804 is given first;
        // with 803 and 802 neither is, so there is no direction to withdraw from.
        int16_t approachSecondHex;
        Hexes route;  // empty: no withdrawal
    };
    const Case cases[] = {
        {"from the north, straight south: the last of equal routes", 805, 804, -1, {805, 806, 807}},
        {"from the second hex only", 805, 803, 804, {805, 806, 807}},
        {"from the south-west, north", 805, 705, -1, {805, 804, 803}},
        {"from hexes that are not next to it", 805, 803, 802, {}},
        {"from a major river", 305, 304, -1, {}},
        {"from a hex at elevation 0, a major river too", 605, 604, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rider = Put<LightCav>(Sketch(2, 1, c.at));
        List<short> route;
        EXPECT_EQ(rider.CanWithdraw(c.approachHex, c.approachSecondHex, &route), c.route.empty() ? 0 : 1);
        EXPECT_EQ(Values(route), c.route);
        // The flag changes how the unit searches for its way, so it has to be back at 0 whether a
        // route was found or not.
        EXPECT_EQ(rider.withdrawing, 0) << "only while searching";
        ClearUnits();
    }
}

TEST_F(Withdrawal, ANearerEnemyLosesAndOfEqualRoutesTheLaterWins) {
    auto& rider = Put<LightCav>(Sketch(2, 1, kCentre));
    // An enemy one hex beyond the straight route's end: the routes to the sides keep their distance 3.
    Put<HeavyInfantry>(Sketch(3, 0, Toward(kCentre, {5, 5, 5})));
    List<short> route;
    // The threat is on 404 and the other enemy on 408. Straight south would end on 407, right
    // beside that enemy, so it loses. South-east twice ends on 606 and south-west twice on 206,
    // both three hexes from 408; the tie goes to the south-east route, found later.
    ASSERT_EQ(rider.CanWithdraw(Toward(kCentre, 1), -1, &route), 1);
    EXPECT_EQ(Values(route), (Hexes{kCentre, Toward(kCentre, 4), Toward(kCentre, {4, 4})}));
}

// One column of hexes: a unit asked from the north has a single route, two hexes south.
TEST_F(Withdrawal, ARouteEndingNextToAnEnemyLeaderIsRefusedAndABlockedUnitStays) {
    // With a single column the hex numbers are just the rows 0 to 7, and the unit on 2 can only go
    // over 3 to 4.
    Load(fixtures::OpenGround(1, 8));
    UnitSketch asked = Sketch(2, 1, 2);
    // An allowance of 1 is less than the two hexes of the route, so the route found below shows
    // that a withdrawal is not limited by the allowance.
    asked.allowance = 1;
    auto& rider = Put<LightCav>(asked);
    Put<HeavyInfantry>(Sketch(1, 0, 1, DIRECTION_SOUTH_EAST));
    doubles::UnitOptions options;
    options.number = 30;
    options.hex = 5;
    options.landscape = &map;
    doubles::FakeLeader leader(options);
    map.AddUnitToHex(&leader, 5);
    List<short> route;
    // The leader on 5 touches the route's last hex, 4. There is no other route in this column, so
    // the unit has to stay.
    EXPECT_EQ(rider.CanWithdraw(1, -1, &route), 0) << "the leader next to the route's end";
    map.RemoveUnitFromHex(&leader, 5);

    // An enemy fighting unit on the very hex where the leader stood does not forbid the route; the
    // refusal applies to leaders.
    Put<HeavyInfantry>(Sketch(3, 0, 5));
    EXPECT_EQ(rider.CanWithdraw(1, -1, &route), 1) << "only fighting units near the end";
    EXPECT_EQ(Values(route), (Hexes{2, 3, 4}));

    // A friend behind it: the search, bounded whatever the unit's allowance, finds no route.
    Put<HeavyInfantry>(Sketch(4, 1, 3));
    harness.trace.clear();
    {
        platform::DiceScript passingCheck{0};
        // The check is passed, but hex 3 is now taken by a friend and there is nowhere to go. A
        // passed check alone must not be reported as a withdrawal.
        rider.UnitOW(OWStruct(rider.Slot(), 1, -1, 2));
    }
    EXPECT_EQ(rider.Withdraw(1, -1), 0);
    // One answer from the request and one from the direct call to Withdraw: a failed withdrawal
    // still answers, so a waiting segment can go on.
    EXPECT_EQ(harness.trace, (Trace{"OWResolved 0/2", "OWResolved 0/2"}));
    EXPECT_EQ(rider.GetHex(), 2);
}
TEST_F(Withdrawal, WithdrawingCostsByTypeAndSideOfTheThreatAndOneMoreForAFailedCheck) {
    enum Side { kFront, kFlank, kRear };
    // The cost has two parts: one for the type and the side of the threat, and one more when the
    // cohesion check fails. A roll of 0 passes and a roll of 9 fails.
    struct Case {
        const char* what;
        Kind kind;
        Side from;
        long roll;
        int16_t hits;
    };
    // The pairs with rolls 0 and 9 differ by exactly one hit. Heavy cavalry pays nothing from the
    // front but 1 from flank or rear, while a skirmisher pays only from the rear.
    const Case cases[] = {
        {"light infantry from the front", Kind::kLightInfantry, kFront, 0, 1},
        {"light infantry failing its check", Kind::kLightInfantry, kFront, 9, 2},
        {"heavy cavalry from the front", Kind::kHeavyCav, kFront, 0, 0},
        {"heavy cavalry failing its check", Kind::kHeavyCav, kFront, 9, 1},
        {"heavy cavalry from a flank", Kind::kHeavyCav, kFlank, 0, 1},
        {"heavy cavalry from the rear", Kind::kHeavyCav, kRear, 0, 1},
        {"a skirmisher from a flank", Kind::kSkirmisher, kFlank, 0, 0},
        {"a skirmisher from the rear", Kind::kSkirmisher, kRear, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Combat& unit = Put(c.kind, Sketch(2, 1, kCentre));
        // The approach hex is taken from the unit's own lists of front, flank and rear hexes, so
        // the table does not depend on hex numbers or on the default facing.
        const List<short>& hexes = c.from == kFront   ? unit.GetFrontHexes()
                                   : c.from == kFlank ? unit.GetFlankHexes()
                                                      : unit.GetRearHexes();
        short approach = -1;
        // An empty list would leave approach at -1 and test nothing, so it stops the test.
        ASSERT_TRUE(hexes.PeekFirst(approach));
        platform::DiceScript dice{c.roll};
        EXPECT_EQ(unit.GetWithdrawalCohesionCost(approach), c.hits);
        ClearUnits();
    }
}

TEST_F(Withdrawal, AWithdrawalWalksItsRouteAndPaysItsHitsWithTheirSentence) {
    struct Case {
        long roll;
        int16_t hits;
        const char* sentence;
    };
    // Light infantry pays 1, and 2 when it fails its check. The sentence has to follow the number:
    // one hit is singular, two are plural.
    const Case cases[] = {
        {0, 1, " takes 1 cohesion hit for doing orderly withdrawal."},
        {9, 2, " takes 2 cohesion hits for doing orderly withdrawal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto& foot = Put<LightInfantry>(Sketch(2, 1, kCentre, DIRECTION_WEST));
        // All four records belong to objects that live for the whole test, so the second case
        // would otherwise find the first one's entries.
        harness.trace.clear();
        harness.commentary.clear();
        battle.tqHits.clear();
        figures.commands.clear();
        {
            platform::DiceScript dice{c.roll};
            // Withdraw is called directly, so there is no troop-quality check before it and the
            // one die is the cost roll.
            EXPECT_EQ(foot.Withdraw(Toward(kCentre, 1), -1), 1);
        }
        const Hexes route{kCentre, Toward(kCentre, 5), Toward(kCentre, {5, 5})};
        EXPECT_EQ(foot.GetHex(), route.back());
        // The whole withdrawal is a single walk for the figure along three hexes, not one command
        // for each step. The unit's own hex is already the last one while the figure has yet to
        // get there.
        ASSERT_EQ(figures.commands.size(), 1u);
        EXPECT_EQ(doubles::FigureRecorder::PathOf(figures.commands[0]), route);
        // The walk ends with its own message, OWMovementDone, so a withdrawal is not taken for an
        // ordinary move that has finished.
        EXPECT_EQ(figures.commands[0].followUp.Id(), msg::OWMovementDone.Id());
        ASSERT_EQ(battle.tqHits.size(), 1u);
        EXPECT_EQ(battle.tqHits[0].hits, c.hits);
        EXPECT_EQ(harness.commentary,
                  std::vector<std::string>{"\\B\\N1U2 (LI)\\n\\b" + std::string(c.sentence)});
        // There is no RemoveFromCombat here: compared with the trace of a passed UnitOW, that
        // message belongs to answering a request and not to Withdraw itself. The answer names 405,
        // the hex that was left.
        EXPECT_EQ(harness.trace, Trace{"OWResolved 1/405"});
        EXPECT_EQ(foot.withdrawing, 0);
        ClearUnits();
    }
}

// Horsemen take hits from the elephant first, equal to the roll less twice their troop quality but
// at least 1. With quality 2 and a roll of 9 that is 9 - 4 = 5; with quality 6 it is 9 - 12, so 1.
// Only then do they decide, with the new hits already counted.
TEST_F(Withdrawal, HorsesApproachedByAnElephantTakeHitsBeforeTheyDecide) {
    struct Case {
        const char* what;
        Kind asked;
        uint16_t tq;
        uint16_t hits;
        // The number of dice is part of the expectation. The second case has 5 hits and takes a
        // sixth, which reaches its quality of 6: it routs, and no check is rolled. The
        // skirmisher's only die is the check itself.
        std::vector<long> dice;  // the elephant's roll, then the troop-quality check
        std::string sentence;    // after the unit's name; empty: nothing said
    };
    const Case cases[] = {
        {"a hit at least, then a failed check",
         Kind::kLightCav,
         6,
         0,
         {9, 7},
         " takes 1 hit for being approached by an elephant unit."},
        {"the hit routs it: no check",
         Kind::kLightCav,
         6,
         5,
         {0},
         " takes 1 hit for being approached by an elephant unit."},
        {"the roll beyond twice the troop quality",
         Kind::kHeavyCav,
         2,
         0,
         {9},
         " takes 5 hits for being approached by an elephant unit."},
        {"a skirmisher is not scared", Kind::kSkirmisher, 6, 0, {7}, ""},
    };
    // Placed once and left standing for all cases; each pass removes only the unit that was asked.
    Put<Elephant>(Sketch(1, 0, Toward(kCentre, 1)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitSketch sketch = Sketch(2, 1, kCentre);
        sketch.tq = c.tq;
        sketch.name = "Equites";
        Combat& asked = Put(c.asked, sketch);
        // Earlier hits are given through the ordinary call before the records are cleared, so
        // anything it reports does not mix with the elephant's sentence.
        asked.ApplyCohesionHits(static_cast<int16_t>(c.hits), 0);
        harness.trace.clear();
        harness.commentary.clear();
        {
            platform::DiceScript dice{};
            for (long value : c.dice) dice.Add(value);
            asked.UnitOW(OWStruct(asked.Slot(), Toward(kCentre, 1), -1, 2));
            EXPECT_EQ(dice.Remaining(), 0u);
        }
        // Nobody in this table withdraws, whether by a failed check or by routing, yet each still
        // sends its answer, which an open segment would be waiting for.
        EXPECT_EQ(harness.trace, Trace{"OWResolved 0/405"});
        if (c.sentence.empty()) {
            EXPECT_TRUE(harness.commentary.empty());
        } else {
            EXPECT_EQ(harness.commentary, std::vector<std::string>{asked.GetCommentaryName() + c.sentence});
        }
        units.pop_back();
        fighters.pop_back();
    }
}

// A target that has withdrawn leaves nothing to attack, so the mover must forget it. The second
// half shows that this memory belongs to one segment and does not reach into the next.
TEST_F(Withdrawal, TheShockTargetThatWithdrewIsDroppedWhenTheSegmentEndsAndOnlyThen) {
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    mover.selected = 1;
    const int16_t target = Toward(kCentre, 2);
    Put<LightCav>(Sketch(2, 1, target, DIRECTION_WEST));
    mover.ShockTarget = target;
    {
        platform::DiceScript dice{0, 0};  // the check passes; from the front, the withdrawal is free
        mover.StartOWSegment();
    }
    EXPECT_EQ(harness.trace, (Trace{"Center 405", "ResolveOW 2", "RemoveFromCombat 2",
                                    "OWResolved 1/" + std::to_string(target), "EndOWSegment 1"}));
    // Unit 2 left 504, the hex being targeted, so the target is gone by the time the segment has
    // ended.
    EXPECT_EQ(mover.ShockTarget, -1);

    // Another enemy stands where the first one was, and stays: the old withdrawal no longer counts.
    auto& stayer = Put<LightCav>(Sketch(3, 1, target, DIRECTION_WEST));
    stayer.CohesionHits = 4;
    // The target is set to the same hex again. If the mover still remembered that 504 had been
    // left, it would drop this one too, although unit 3 is standing there.
    mover.ShockTarget = target;
    harness.trace.clear();
    mover.StartOWSegment();
    EXPECT_EQ(harness.trace, (Trace{"Center 405", "ResolveOW 3", "OWResolved 0/" + std::to_string(target),
                                    "EndOWSegment 0"}));
    EXPECT_EQ(mover.ShockTarget, target);
}

// The horseman covers 404 and 304, both next to 405, so he is met twice when the neighbours are
// examined. A second request would make him decide twice or answer for a hex he has already left.
TEST_F(Withdrawal, ATwoHexEnemyNextToTheUnitWithBothHexesIsAskedOnce) {
    auto& mover = Put<HeavyInfantry>(Sketch(1, 0, kCentre));
    UnitSketch wide = Sketch(2, 1, Toward(kCentre, 1), DIRECTION_SOUTH_EAST);
    wide.twoHex = 1;
    auto& rider = Put<LightCav>(wide);
    // The case depends on the second hex also touching the mover. Facing south-east from 404 the
    // right-hand neighbour is 304, which is that hex.
    ASSERT_EQ(rider.GetSecondHex(), Toward(kCentre, 8));
    {
        platform::DiceScript dice{0, 0};
        mover.StartOWSegment();
    }
    // The answer names his first hex, 404, the one the request was about.
    EXPECT_EQ(harness.trace, (Trace{"Center 405", "ResolveOW 2", "RemoveFromCombat 2",
                                    "OWResolved 1/" + std::to_string(Toward(kCentre, 1)), "EndOWSegment 1"}));
}

TEST_F(Withdrawal, AtTheSegmentsEndTheInterruptedMoveGoesOnOrTheUnitWaitsForOrders) {
    fixtures::MessageLog log;
    log.AttachToBus(&bus);
    const int16_t target = Toward(kCentre, {4, 4});
    // What happens next depends on three things: whether someone withdrew, whether the mover is
    // selected and whether it already stands on its target. A unit still short of its target walks
    // on only if nobody withdrew; otherwise the ground has changed and it waits for new orders.
    struct Case {
        const char* what;
        int16_t someoneWithdrew;
        int16_t selected;
        bool onTarget;
        // When false, the message carries no unit instead of the mover, and the mover has to
        // ignore it completely.
        bool ownEnd;
        Trace trace;
        bool moved;
    };
    const Case cases[] = {
        {"nobody withdrew: on to the target", 0, 0, false, true, {"D UnitMovementDone"}, true},
        {"nobody withdrew, selected: on to the target too", 0, 1, false, true, {"D UnitMovementDone"}, true},
        {"someone withdrew, selected: new orders",
         1,
         1,
         false,
         true,
         {"D DISABLE_MENU_ITEM 255", "P HIGHLIGHT_REGION", "P INVALIDATE_VIEW"},
         false},
        {"someone withdrew, the target reached: the move is done",
         1,
         0,
         true,
         true,
         {"P MovementDone"},
         false},
        {"nobody withdrew, the target reached, selected: the hexes are offered again",
         0,
         1,
         true,
         true,
         {"P HIGHLIGHT_REGION", "P INVALIDATE_VIEW"},
         false},
        {"another unit's segment", 0, 0, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t start = c.onTarget ? target : kCentre;
        auto& mover = Put<HeavyInfantry>(Sketch(1, 0, start, DIRECTION_SOUTH_EAST));
        mover.selected = c.selected;
        mover.moveTarget = target;
        // The target and the legal hexes are set up as an interrupted move would have left them,
        // so the handler can be called without playing the move first.
        mover.legalHexes = mover.GetReachableHexes(DIRECTION_NONE, 0);
        mover.PushUndoState();
        log.trace.clear();
        mover.EndOWSegment(EndOWStruct(c.someoneWithdrew, c.ownEnd ? &mover : nullptr));
        // Only these messages are compared. Others on the bus are filtered out, so unrelated
        // traffic does not break the table.
        EXPECT_EQ(Only(log.trace, {"D UnitMovementDone", "D DISABLE_MENU_ITEM 255", "P HIGHLIGHT",
                                   "P INVALIDATE", "P MovementDone"}),
                  c.trace);
        EXPECT_EQ(mover.GetHex(), c.moved ? target : start);
        // The state pushed above must be gone when someone withdrew and the unit is selected,
        // since the move can no longer be taken back past the enemy's withdrawal. In the other
        // cases it stays.
        EXPECT_EQ(VXUnit::GetUndoCount(), c.someoneWithdrew && c.selected ? 0 : 1);
        // The undo list is static and would carry its entry into the next case, where the count is
        // expected to start from one.
        VXUnit::ClearUndoList();
        ClearUnits();
    }
    log.DetachFromBus();
}

TEST_F(Withdrawal, ARequestNamingHexesOffTheMapIsReportedAndIgnored) {
    auto& rider = Put<LightCav>(Sketch(2, 1, kCentre));
    // A hex of -1 means not on the map: this unit is on the bus and can be sent a request, but it
    // has no place to withdraw from.
    UnitSketch waiting = Sketch(3, 1, -1);
    auto& absent = Put<LightCav>(waiting);
    struct Case {
        const char* what;
        Combat* asked;
        int16_t approachHex;
        int16_t approachSecondHex;
    };
    // Each row has one thing wrong and the rest valid. The last one sends a proper approach hex,
    // so only the asked unit's own missing place can be the reason for the report.
    const Case cases[] = {
        {"a hex beyond the map", &rider, 9999, -1},
        {"a negative hex", &rider, -7, -1},
        {"the half hex at the foot of an odd column", &rider, 109, -1},
        {"a second hex beyond the map", &rider, Toward(kCentre, 1), 5000},
        {"a unit that is not on the map", &absent, Toward(kCentre, 1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Message boxes are counted over the whole test, so each case compares with the count
        // before it and must add exactly one.
        const std::size_t shown = fixture.platform.MessageBoxes().size();
        // The report opens a message box, and its answer has to be supplied beforehand.
        fixture.platform.ScriptMessageBox(IDNO);
        harness.trace.clear();
        platform::DiceScript noDice{};
        c.asked->UnitOW(OWStruct(c.asked->Slot(), c.approachHex, c.approachSecondHex, 2));
        // Not even a refusal is sent: a request with bad hexes gets no answer on the bus at all.
        EXPECT_TRUE(harness.trace.empty());
        ASSERT_EQ(fixture.platform.MessageBoxes().size(), shown + 1);
        EXPECT_NE(fixture.platform.MessageBoxes().back().caption.find("VXUNIT"), std::string::npos);
        EXPECT_NE(fixture.platform.MessageBoxes().back().text.find("Bad data passed in bus message"),
                  std::string::npos);
        EXPECT_EQ(rider.GetHex(), kCentre);
    }

    // Hexes on the map that are not next to the unit: it stays.
    platform::DiceScript passingCheck{0};
    // 403 is on the map but two hexes from 405. Such a request is valid and gets an ordinary
    // answer that the unit stays, without a report; only hexes that do not exist are treated as
    // bad data.
    rider.UnitOW(OWStruct(rider.Slot(), Toward(kCentre, {1, 1}), -1, 2));
    EXPECT_EQ(harness.trace, Trace{"OWResolved 0/405"});
}

}  // namespace
