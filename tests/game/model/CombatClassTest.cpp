// The fighting unit's own answers: commentary name, status texts, attribute queries, zone questions, the
// shock order, undo states, saved state, selection and deselection, cursor, and the turn and activation
// resets, on a real bus with the presentation and the logical layer recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/UnitStateBytes.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;

using fixtures::CombatState;
using fixtures::CombatStateBytes;
using fixtures::CommonStateBytes;

// Drives a unit by calling its methods directly, then reads the result from the unit's own fields
// and from what `log` and `battle` recorded off the bus. Tests often write fields such as
// CohesionHits or usedThisTurn by hand to start from a chosen state, then compare the recorded
// command numbers in the order they arrived. The map, the battle double and the log share one bus,
// and a unit placed by UnitOnMap also stands on the map. The undo list and several order flags are
// static in VXUnit, shared by units and by tests, so SetUp resets them before a unit is built.
class CombatClass : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test goes on to
        // place units on a map that did not load.
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20), "combat"), 1);
        VXUnit::SetNoOrdersLeft(0);
        VXUnit::SetBackwardMovement(0);
        VXUnit::SetDeploymentLine(0);
        VXUnit::SetUndoBlocked(0);
        VXUnit::ClearUndoList();
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        log.AttachToBus(&bus);
    }
    void TearDown() override {
        // The list is static: a state left here would still be counted by the next test in the
        // same process. The test's own units are locals of its body and are already gone at this
        // point.
        VXUnit::ClearUndoList();
        log.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
    }

    // Fields not set here keep the sketch's defaults, and many expectations rest on them: troop
    // quality 6, 6 movement points, facing east and a single hex. A test that changes one of these
    // does so on the returned sketch, before the unit is built.
    UnitSketch Sketch(int16_t number, int32_t side, int16_t hex, const std::string& name = "Hastati") {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.name = name;
        return sketch;
    }

    doubles::RecordingAppFixture fixture;
    // Declared before the map, the battle and the log, so that it is destroyed after them.
    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
    fixtures::MessageLog log;
};

TEST_F(CombatClass, CommentaryNamesCarryTheSideAndTheTypesAbbreviation) {
    UnitOnMap<Skirmisher> velites(bus, map, Sketch(3, 1, 1005, "Velites"));
    const std::string name = velites->GetCommentaryName();
    EXPECT_EQ(name, "\\B\\N1Velites (SK)\\n\\b");
    // The backslashes are real characters of the text, not escapes: 2 for \B, 3 for \N1, 7 for the
    // name, 5 for " (SK)" with its space, and 2 each for \n and \b make 21. The digit after \N is
    // the side, as the leader of side 2 shows below.
    EXPECT_EQ(name.size(), 21u);

    doubles::UnitOptions options;
    options.side = 2;
    options.name = "Caesar";
    doubles::FakeLeader leader(options);
    // A leader has no type abbreviation, so the name is followed directly by the closing codes.
    EXPECT_EQ(leader.GetCommentaryName(), "\\B\\N2Caesar\\n\\b");
}

TEST_F(CombatClass, StatusTextsShowTheNameAndTheFigures) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->CohesionHits = 2;
    unit->UpdateStatusText();
    ASSERT_EQ(log.itemTexts.size(), 2u);
    // The two texts go to different fields of the same window: name and abbreviation to field 1,
    // figures to field 2. Deselection blanks the same two.
    EXPECT_EQ(log.itemTexts[0], SetTextData(BusMessage(2), "Hastati (HI)", 1));
    EXPECT_EQ(log.itemTexts[1], SetTextData(BusMessage(2), "TQ: 6  Hits:2  Size:3", 2));
}

// Fields are given values of their own so that an answer can be traced to its source, for instance
// 3 to Routing and 1004 to the second hex of a unit on 1005 facing west. Parameters without an
// answer give -1, which keeps them apart from a real 0 such as the one for 20.
TEST_F(CombatClass, AttributeQueries) {
    UnitSketch sketch = Sketch(3, 5, 1005);
    sketch.allowance = 5;
    sketch.facing = DIRECTION_WEST;
    sketch.twoHex = 1;
    UnitOnMap<Phalanx> unit(bus, map, sketch);
    unit->CohesionHits = 2;
    unit->Routing = 3;
    unit->movementRemaining = 1;
    const struct {
        int16_t parameter;
        int32_t answer;
    } cases[] = {{1, 6},     {2, 2},  {3, 3},   {9, COMBAT_PHALANX},
                 {21, 3},    {4, 5},  {5, 1},   {10, 1005},
                 {11, 1004}, {12, 7}, {13, 5},  {20, 0},
                 {6, -1},    {0, -1}, {-1, -1}, {99, -1}};
    for (const auto& c : cases) EXPECT_EQ(unit->QueryAttribute(c.parameter), c.answer) << c.parameter;
}

TEST_F(CombatClass, EnemiesInTheZoneCountOnlyWhileLegalToOrderAndFrontHexesByOccupants) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    // The lists computed for the unit are replaced by hand, so the zone holds 1105 alone while the
    // front holds 1104 and 1105. The answers below then depend on who stands on 1105.
    unit->ZoneHexes.Clear();
    unit->ZoneHexes.Append(1105);
    unit->FrontHexes.Clear();
    unit->FrontHexes.Append(1104);
    unit->FrontHexes.Append(1105);
    EXPECT_EQ(unit->IsFrontOccupied(), 0);

    UnitOnMap<HeavyInfantry> friendly(bus, map, Sketch(4, 1, 1105));
    unit->legalToOrder = 1;
    // A friend in the zone is no enemy, yet it does occupy the front: the front question ignores
    // the side.
    EXPECT_EQ(unit->HasEnemyInZone(), 0);
    EXPECT_EQ(unit->IsFrontOccupied(), 1);
    {
        UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 2, 1105));
        // The friend arrived on 1105 first, so it hides the enemy stacked after it. Once it is
        // taken off the hex, an enemy there becomes the first occupant and is found.
        EXPECT_EQ(unit->HasEnemyInZone(), 0) << "only the first occupant counts";
    }
    map.RemoveUnitFromHex(friendly.get(), 1105);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 2, 1105));
    EXPECT_EQ(unit->HasEnemyInZone(), 1);
    // The enemy has not moved; withdrawing the permission to order is enough to turn the answer
    // back to 0.
    unit->legalToOrder = 0;
    EXPECT_EQ(unit->HasEnemyInZone(), 0);
    // Puts the friend back on the hex it was built on, so that its wrapper finds the map as it
    // left it when the test ends.
    map.AddUnitToHex(friendly.get(), 1105);
}

// Giving the shock order both withdraws the permission to order and marks the unit as having
// acted. Either flag alone would leave the other question answered as if the order had not been
// given.
TEST_F(CombatClass, AShockOrderSpendsTheActivation) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->legalToOrder = 1;
    EXPECT_EQ(unit->OrderShock(1105), 1);
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);
}

TEST_F(CombatClass, UndoStatesHoldTheFightingStateAndBelongToOneUnit) {
    doubles::UnitOptions options;
    options.number = 50;
    doubles::FakeLeader leader(options);
    leader.active = 1;
    leader.ordersLeft = 2;
    Group group(1, "Left wing");
    group.SetLeader(&leader);
    // A state also records the leader's side of things, read through the battle's active group:
    // with this group it holds 2 orders left and an active leader. Without an active group, as
    // further down, both are 0.
    battle.activeGroup = &group;

    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005), &group);
    unit->CohesionHits = 2;
    unit->RepeatOrderHitTaken = 1;
    unit->usedThisTurn = 1;
    unit->PushUndoState();
    unit->PushUndoState();
    EXPECT_EQ(VXUnit::GetUndoCount(), 2);
    // Each push enables Undo (255), even when the list already held a state.
    EXPECT_EQ(log.enabled, (std::vector<int32_t>{255, 255}));

    UndoStruct state;
    VXUnit::PopUndoState(state);
    // The tenth value is the leader's 2 orders left and the twelfth the unit's 2 cohesion hits.
    // The -1 after the hex is the missing second hex of a one-hex unit.
    EXPECT_EQ(state, UndoStruct(3, 0, 1005, -1, DIRECTION_EAST, 6, 0, 1, 0, 2, 1, 2, 1));

    VXUnit::SetUndoBlocked(1);
    UnitOnMap<HeavyInfantry> other(bus, map, Sketch(4, 1, 1006));
    battle.activeGroup = nullptr;
    other->PushUndoState();
    // One state of unit 3 is still in the list after the pop. Unit 4's push discards it before
    // adding its own, so the count is 1 and not 2: the list never mixes these two units' states.
    EXPECT_EQ(VXUnit::GetUndoCount(), 1) << "another unit's state empties the list";
    EXPECT_EQ(log.enabled.size(), 2u) << "blocked: Undo is not enabled";
    VXUnit::PopUndoState(state);
    EXPECT_EQ(state.unit, 4);
    EXPECT_EQ(state.ordersLeft, 0);
    EXPECT_EQ(state.leaderActive, 0);

    VXUnit::PopUndoState(state);
    // Popping an empty list is allowed. Its unit number is -1, which tells the caller that there
    // was nothing to return to.
    EXPECT_EQ(state, UndoStruct()) << "an empty list gives the default state";
    EXPECT_EQ(state.unit, -1);
}

// Applying a state does more than copy fields: it also sends the commands that bring the figures,
// the menu and the status texts in line with the restored unit. The three applications below
// change one flag at a time to show which command follows from which.
TEST_F(CombatClass, ReturningToAStateRestoresCohesionAndRaisesTheFlags) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->CohesionHits = 4;
    unit->usedThisTurn = 1;
    UndoStruct state(3, 0, 1005, -1, DIRECTION_EAST, 6, 0, 1, 0, 2, 1, 1, 1);
    unit->ApplyUnitState(state);
    EXPECT_EQ(unit->GetCohesionHits(), 1);
    EXPECT_EQ(unit->RepeatOrderHitTaken, 1);
    // Gray flags are raised because the state has the unit used in this turn while its leader is
    // still active.
    ASSERT_EQ(log.CommandNames(), (std::vector<std::string>{"RestoreCohesion", "RaiseGrayFlags"}));
    short percent = 0;
    ASSERT_TRUE(ExtractPayload(log.commands[0].info->data.get(), percent));
    // The payload is a percentage of troop quality in whole numbers: the 1 hit restored to, out of
    // 6, is 16.67 and is cut to 16.
    EXPECT_EQ(percent, 16);
    EXPECT_EQ(log.enabled, std::vector<int32_t>{214});
    // The list is empty: the state was the last one, so Undo is disabled.
    EXPECT_EQ(log.disabled, std::vector<int32_t>{255});
    EXPECT_EQ(log.itemTexts.size(), 2u);
    EXPECT_EQ(unit->GetMovementRemaining(), 6);

    // The flags follow the state's own used and acted flags.
    log.commands.clear();
    state.usedThisTurn = 0;
    unit->ApplyUnitState(state);
    EXPECT_EQ(unit->IsUsedThisTurn(), 0);
    state.leaderActive = 0;
    unit->ApplyUnitState(state);
    // No second RestoreCohesion appears, since the unit already has the state's 1 hit. An unused
    // unit gets RaiseFlags while its leader is active and EndOfTurn when the leader is not.
    EXPECT_EQ(log.CommandNames(), (std::vector<std::string>{"RaiseFlags", "EndOfTurn"}));

    log.commands.clear();
    state.acted = 1;
    unit->ApplyUnitState(state);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);
    // Once the state says that the unit has acted, no flag command is sent, whatever the other two
    // flags hold here.
    EXPECT_TRUE(log.commands.empty());
}

// The common part a unit 3 of side 1 on 1005 facing east with 6 points writes first (no-orders selection
// and backward mode off).
CommonStateBytes CommonPart(bool selectedUnit) {
    CommonStateBytes common;
    common.movementRemaining = 6;
    common.hex = 1005;
    common.selected = selectedUnit ? 1 : 0;
    return common;
}

// A fighting unit's part with `hits` cohesion hits, the shock order at 1204 when selected.
CombatStateBytes Tail(int32_t hits, std::vector<int32_t> shockHexes = {}) {
    CombatStateBytes tail;
    tail.cohesionHits = hits;
    tail.shockTarget = 1204;
    tail.shockHexes = std::move(shockHexes);
    return tail;
}

// The saved form depends on selection: the common part grows from 28 to 32 bytes for a selected
// unit, and the shock hexes add 4 bytes each to the fighting unit's 10. Two hexes therefore give
// 32 + 10 + 8 = 50 bytes.
TEST_F(CombatClass, SavedStateBytes) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->CohesionHits = 2;
    unit->RepeatOrderHitTaken = 1;
    SuperString saved;
    unit->WriteState(saved);
    CombatStateBytes tail;
    tail.cohesionHits = 2;
    tail.repeatOrderHitTaken = 1;
    EXPECT_EQ(saved.Bytes(), CombatState(CommonPart(false), tail));
    EXPECT_EQ(saved.GetLength(), 28 + 10);

    unit->selected = 1;
    unit->ShockTarget = 1204;
    unit->ShockHexes.Append(1204);
    unit->ShockHexes.Append(1105);
    SuperString selectedState;
    unit->WriteState(selectedState);
    tail.shockTarget = 1204;
    tail.shockHexes = {1204, 1105};
    EXPECT_EQ(selectedState.Bytes(), CombatState(CommonPart(true), tail));
    EXPECT_EQ(selectedState.GetLength(), 32 + 10 + 8);

    UnitOnMap<HeavyInfantry> copy(bus, map, Sketch(4, 1, 1007));
    // A leftover entry that must disappear: reading replaces the list and does not append to it.
    copy->ShockHexes.Append(999);
    copy->ReadState(selectedState);
    EXPECT_FALSE(selectedState.Failed());
    EXPECT_EQ(copy->GetHex(), 1005);
    EXPECT_EQ(copy->selected, 1);
    EXPECT_EQ(copy->GetCohesionHits(), 2);
    EXPECT_EQ(copy->RepeatOrderHitTaken, 1);
    EXPECT_EQ(copy->ShockTarget, 1204);
    EXPECT_EQ(fixtures::Values(copy->ShockHexes), (std::vector<short>{1204, 1105}));
    // Reading also moves the unit on the map. The copy keeps its own number 4 and joins unit 3 on
    // 1005, while its old hex 1007 is left empty.
    EXPECT_EQ(doubles::NumbersIn(map, 1005), (std::vector<int16_t>{3, 4}));
    EXPECT_TRUE(doubles::NumbersIn(map, 1007).empty());
}

// The common part comes first in the stream and is valid in most of these cases, so it must not
// take effect until the fighting unit's part has been checked too. Otherwise the unit would
// already be selected and standing on 1005 when the damage is found.
TEST_F(CombatClass, ADamagedSavedStateIsRefusedWithNothingHalfApplied) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1007));
    CommonStateBytes offMap = CommonPart(true);
    offMap.hex = 9999;
    CombatStateBytes fiveAnnounced = Tail(1, {1204});
    // Five hexes are announced but one follows, so the stream ends before the list does.
    fiveAnnounced.shockCount = 5;
    CombatStateBytes negativeCount = Tail(1);
    negativeCount.shockCount = -1;
    const std::vector<std::string> damaged = {
        CombatState(CommonPart(true), Tail(7)),  // hits above the troop quality
        CombatState(CommonPart(true), fiveAnnounced),
        CombatState(CommonPart(true), negativeCount),
        CommonPart(true).Fields().Append(Tail(1).Fields(true)).Cut(32 + 3),  // cut short
        CombatState(CommonPart(true), Tail(1, {9999})),                      // a shock hex off the map
        CombatState(offMap, Tail(1)),  // the common part's hex off the map
    };
    for (const std::string& bytes : damaged) {
        SuperString stream;
        fixtures::Fill(stream, bytes);
        unit->ReadState(stream);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(unit->GetHex(), 1007);
        EXPECT_EQ(unit->selected, 0);
        EXPECT_EQ(unit->GetCohesionHits(), 0);
        EXPECT_TRUE(unit->ShockHexes.IsEmpty());
        EXPECT_EQ(unit->ShockTarget, -1);
        // The map must agree with the unit: still listed on 1007 and not on 1005.
        EXPECT_EQ(doubles::NumbersIn(map, 1007), std::vector<int16_t>{3});
        EXPECT_TRUE(doubles::NumbersIn(map, 1005).empty());
    }
}

// Selecting also clears a pending rout and an advance left over from before. A routing unit gets
// the view commands and the rally (213), but no movement or facing order and no status texts.
TEST_F(CombatClass, SelectingARoutingUnitOffersOnlyTheRally) {
    UnitSketch sketch = Sketch(3, 1, 1005);
    sketch.twoHex = 1;
    UnitOnMap<Hoplite> unit(bus, map, sketch);
    unit->Routing = 1;
    unit->RoutPending = 1;
    unit->Advancing = 1;
    unit->OnSelected();
    EXPECT_EQ(unit->rallyOnly, 1);
    EXPECT_EQ(unit->RoutPending, 0);
    EXPECT_EQ(unit->Advancing, 0);
    EXPECT_EQ(log.enabled, (std::vector<int32_t>{222, 225, 213})) << "centring and details, then the rally";
    // Both hexes of the unit are highlighted, as two regions of one hex each and with a single
    // redraw. Facing east, the second hex of a unit on 1005 is 1006.
    EXPECT_EQ(log.highlighted, (std::vector<std::vector<short>>{{1005}, {1006}}));
    EXPECT_EQ(log.invalidations, 1);
    EXPECT_TRUE(log.itemTexts.empty());
}

TEST_F(CombatClass, SelectingAUnitWithHitsOffersRestorationOnce) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->CohesionHits = 1;
    unit->OnSelected();
    EXPECT_EQ(log.enabled, (std::vector<int32_t>{222, 225, 246, 220, 221, 214}));
    EXPECT_EQ(log.itemTexts.size(), 2u);

    log.enabled.clear();
    unit->actedThisActivation = 1;
    unit->OnSelected();
    // Restoration (214) drops out once the unit has acted in this activation, although it still
    // has its hit; the other commands stay on offer.
    EXPECT_EQ(log.enabled, (std::vector<int32_t>{222, 225, 246, 220, 221}));
    log.enabled.clear();
    unit->actedThisActivation = 0;
    unit->noOrdersSelection = 1;
    unit->OnSelected();
    EXPECT_EQ(log.enabled, (std::vector<int32_t>{222, 225})) << "a no-orders selection offers no order";
}

// OnSelected first makes its usual offer and then withdraws it because a shock target is set. This
// is why the commands appear in the enabled list and again in the disabled one, and why the view
// is redrawn twice.
TEST_F(CombatClass, SelectingAUnitWhoseShockTargetIsChosenLocksItsMoves) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->ShockTarget = 1105;
    unit->ShockHexes.Append(1105);
    unit->legalHexes.Append(1104);
    unit->OnSelected();
    EXPECT_EQ(log.enabled, (std::vector<int32_t>{222, 225, 246, 220, 221}));
    EXPECT_EQ(log.disabled, (std::vector<int32_t>{235, 220, 221, 246, 214}))
        << "the offer's about face first (a one-hex unit), then every order but the shock is locked";
    EXPECT_TRUE(unit->ShockHexes.IsEmpty());
    EXPECT_TRUE(unit->legalHexes.IsEmpty());
    ASSERT_EQ(log.highlighted.size(), 1u);
    EXPECT_EQ(log.dehighlighted, log.highlighted) << "the hexes just offered are withdrawn";
    EXPECT_EQ(log.invalidations, 2);
    EXPECT_EQ(unit->OnUnitSelected(1005), 0) << "nothing granted yet: the target stays";
    EXPECT_EQ(unit->ShockTarget, 1105);
}

TEST_F(CombatClass, DeselectionClearsCommandsCursorAndStatus) {
    UnitSketch sketch = Sketch(3, 1, 1005);
    sketch.twoHex = 1;
    UnitOnMap<Phalanx> unit(bus, map, sketch);
    unit->Advancing = 1;
    unit->OnUnitDeselected();
    EXPECT_EQ(log.disabled, (std::vector<int32_t>{246, 235, 222, 225, 220, 221, 235, 213, 214}))
        << "the common deselection's commands, then the fighting unit's";
    EXPECT_EQ(log.cursors, std::vector<std::string>{"ArrowCursor"});
    EXPECT_EQ(unit->Advancing, 0);
    EXPECT_EQ(log.itemTexts, (std::vector<SetTextData>{SetTextData(BusMessage(2), "", 1),
                                                       SetTextData(BusMessage(2), "", 2)}));
}

TEST_F(CombatClass, TheCursorShowsASwordOverAShockHex) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->ShockHexes.Append(1105);
    unit->UpdateCursor(1105);
    unit->UpdateCursor(1104);
    // The test is membership in ShockHexes, not the presence of an enemy: no unit stands on 1105
    // here.
    EXPECT_EQ(log.cursors, (std::vector<std::string>{"sword.ani", "ArrowCursor"}));
}

TEST_F(CombatClass, ARepeatedOrderCostsOneHitPerActivation) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    battle.Register(unit.get());
    unit->usedThisTurn = 1;
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        // Refilled by hand before each order, so that a lack of points cannot end the series
        // early. One point leaves neighbouring hexes to choose from.
        unit->movementRemaining = 1;
        const List<short> reachable = unit->GetReachableHexes(DIRECTION_NONE, 0);
        short target = -1;
        ASSERT_TRUE(reachable.PeekLast(target));
        ASSERT_NE(target, unit->GetHex());
        EXPECT_NE(unit->OrderMove(target), 0);
        EXPECT_EQ(unit->GetHex(), target);
    }
    EXPECT_EQ(log.commentary,
              std::vector<std::string>{
                  "\\B\\N1Hastati (HI)\\n\\b takes 1 cohesion hit for being ordered again this turn."});
    // RepeatOrderHitTaken is what limits three orders to one hit. The new activation clears it but
    // leaves usedThisTurn set, so the next order takes a hit again.
    ASSERT_EQ(battle.tqHits.size(), 1u);
    EXPECT_EQ(battle.tqHits[0].hits, 1);

    unit->OnBeginLeaderOrdersPhase();
    const List<short> reachable = unit->GetReachableHexes(DIRECTION_NONE, 0);
    short target = -1;
    ASSERT_TRUE(reachable.PeekLast(target));
    unit->OrderMove(target);
    EXPECT_EQ(battle.tqHits.size(), 2u) << "a new activation takes it again";
}

// A hit that brings cohesion hits up to the troop quality routs the unit, so quality 1 makes the
// first hit decisive. OrderMove then returns 0 and the move is not made.
TEST_F(CombatClass, AFirstOrderInTheTurnCostsNothingAndARoutingHitStopsTheOrder) {
    UnitSketch sketch = Sketch(3, 1, 1005);
    sketch.tq = 1;
    UnitOnMap<HeavyInfantry> unit(bus, map, sketch);
    const List<short> reachable = unit->GetReachableHexes(DIRECTION_NONE, 0);
    short target = -1;
    ASSERT_TRUE(reachable.PeekLast(target));
    EXPECT_NE(unit->OrderMove(target), 0);
    EXPECT_TRUE(log.commentary.empty());

    unit->usedThisTurn = 1;
    unit->movementRemaining = 6;
    const List<short> next = unit->GetReachableHexes(DIRECTION_NONE, 0);
    ASSERT_TRUE(next.PeekLast(target));
    EXPECT_EQ(unit->OrderMove(target), 0) << "the hit makes a unit of TQ 1 rout";
    EXPECT_EQ(unit->IsRoutPending(), 1);
}

TEST_F(CombatClass, TurnAndActivationResets) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005));
    unit->Routing = 1;
    unit->usedThisTurn = 1;
    unit->ralliedOrReplenished = 1;
    // A routing unit counts its turns, here from 1 to 2, while a count of 0 stays 0. The used and
    // rallied marks are cleared per turn, not per activation.
    unit->OnBeginTurn(4);
    EXPECT_EQ(unit->GetRoutingCount(), 2);
    EXPECT_EQ(unit->IsUsedThisTurn(), 0);
    EXPECT_EQ(unit->HasRalliedOrReplenished(), 0);
    unit->Routing = 0;
    unit->OnBeginTurn(5);
    EXPECT_EQ(unit->GetRoutingCount(), 0);

    VXUnit::SetNoOrdersLeft(1);
    unit->RepeatOrderHitTaken = 1;
    unit->movementRemaining = 0;
    unit->actedThisActivation = 1;
    unit->legalToOrder = 1;
    unit->OnBeginLeaderOrdersPhase();
    EXPECT_EQ(VXUnit::GetNoOrdersLeft(), 0);
    EXPECT_EQ(unit->RepeatOrderHitTaken, 0);
    EXPECT_EQ(unit->GetMovementRemaining(), 6);
    EXPECT_EQ(unit->HasActedThisActivation(), 0);
    // The permission to order is withdrawn by the reset although points and flags are renewed: it
    // has to be granted anew in the activation.
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
}

// These units are built straight from a record, without UnitOnMap, so what is checked is what the
// constructor itself computes from the hex, the facing and the map it is given.
TEST_F(CombatClass, TheConstructorsZonesFollowTheTypesOwnRules) {
    UnitSketch sketch = Sketch(3, 1, 1005);
    sketch.twoHex = 1;
    Phalanx phalanx(fixtures::MakeRecord<Phalanx>(sketch, &map), "Phalanx");
    EXPECT_EQ(fixtures::Values(phalanx.GetFrontHexes()), (std::vector<short>{1104, 1105, 1106}))
        << "a phalanx is built on both its hexes";
    EXPECT_EQ(phalanx.GetZoneHexes().Count(), 3);

    // Loaded apart from the shared map so that one front hex, 1104, has terrain 1. It is declared
    // before the chariot and so outlives it.
    VXLogicalLandscape wooded;
    ASSERT_EQ(doubles::LoadInto(wooded, fixtures::OpenGround(20, 20).Terrain(1104, {1}), "wooded"), 1);
    ASSERT_EQ(wooded.HexHasTerrain(1104, 1), 1);
    Chariot chariot(fixtures::MakeRecord<Chariot>(Sketch(4, 1, 1005), &wooded), "Chariots");
    EXPECT_EQ(fixtures::Values(chariot.GetFrontHexes()), (std::vector<short>{1104, 1105}));
    EXPECT_EQ(fixtures::Values(chariot.GetZoneHexes()), std::vector<short>{1105})
        << "a chariot holds no zone into the woods it may not enter";
}

TEST_F(CombatClass, AUnitMatchesItsHexAndLeavingItsGroupEndsItsOrders) {
    Group group(1, "Centre");
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1, 1005), &group);
    EXPECT_TRUE(unit->Matches(1005));
    EXPECT_FALSE(unit->Matches(1006));
    EXPECT_EQ(unit->SelectSlots(1005).Count(), 1);
    unit->legalToOrder = 1;
    // Leaving the group must also withdraw the permission, or a unit without a leader's group
    // could still be given orders.
    unit->SetGroup(nullptr);
    EXPECT_EQ(unit->GetGroupId(), -1);
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
}

}  // namespace
