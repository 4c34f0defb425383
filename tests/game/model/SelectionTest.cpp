// A unit in the orders phase on the battle bus: the first click that selects it and offers its legal hexes,
// the second click that moves it, deselection, the legal-unit marking, the destination markers, backward
// mode, removal and leaving the battle, with the hex map, a leader and the figures in place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "game/control/payloads/SetupRecords.h"
#include "game/model/ResourceIds.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/SmallBattle.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::Sorted;
using fixtures::UnitOnMap;
using fixtures::UnitSketch;
using ::testing::ElementsAre;
using Trace = std::vector<std::string>;
using fixtures::Only;
using Hexes = std::vector<short>;

// Number 90 lies outside the numbers the units in these tests carry (1 to 4), so a message that
// names a unit by number cannot be taken for one about the leader.
doubles::UnitOptions OffMapLeaderOptions() {
    doubles::UnitOptions options;
    options.number = 90;
    options.name = "Scipio";
    return options;
}

// A small battle on open ground, 10 by 10; the leader stands off the map.
class Selection : public fixtures::SmallBattle {
  protected:
    Selection() : SmallBattle(10, "Legio", OffMapLeaderOptions()) {}

    // Builds a one-hex unit with two movement points. Side 0 goes into group 1 and any other side
    // into group 2, so an enemy does not share the group id of the units under test. Tests change
    // the returned copy when they need something else.
    static UnitSketch Sketch(int16_t number, int16_t hex, int32_t side = 0) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.allowance = 2;
        sketch.groupId = side == 0 ? 1 : 2;
        sketch.name = "Hastati";
        return sketch;
    }
    // Starts from the one-hex sketch, so side 0 and group 1 carry over. With 305 as its hex the
    // unit also covers 306, which the tests rely on when they click or list the second hex.
    static UnitSketch TwoHexSketch(int16_t number, int16_t hex) {
        UnitSketch sketch = Sketch(number, hex);
        sketch.twoHex = 1;
        sketch.allowance = 4;
        sketch.name = "Pezetairoi";
        return sketch;
    }

    // A new activation of the leader whose command range reaches `hexes`.
    void Activate(const std::vector<short>& hexes, int32_t side = 0) { SmallBattle::Activate(hexes, side); }
    // Posts the pointer's hex without a click, so markers can move while the selection and the
    // unit's place stay as they are.
    void Hover(int16_t hex) { log.Post(REGION_FLYBY, Container<short>(hex)); }
    // What the unit answers "UnitSelected" (-1 when nothing answers).
    int16_t AskToSelect(VXUnit& unit, int16_t hex) {
        // The query goes to this unit's own slot, so another unit on the same hex cannot answer in
        // its place.
        List<VectorBusResponse> replies =
            log.VectorQueryNamed(unit.Slot(), "UnitSelected", Container<short>(hex));
        // Stays -1 when the reply list is empty, which keeps "nobody listens" apart from a
        // refusal, which is 0. With several replies the last one read would win.
        short answer = -1;
        for (const VectorBusResponse& reply : replies) ExtractPayload(reply.reply, answer);
        // The replies are released here, so their payloads have to be read before this call.
        DeleteResponses(replies);
        return answer;
    }
};

// At 305 facing east with 2 points on open ground the unit searches north-east and south-east: 405 and 406
// one step on, then 504, 505 (from 405) and 505, 506 (from 406).
const Hexes kLegalFrom305 = {305, 405, 406, 504, 505, 506};

// Follows one selection from click to offer. The whole trace is compared, so a message that is
// added, lost or moved to another place fails the test.
TEST_F(Selection, AFirstClickSelectsTheUnitAndOffersItsLegalHexes) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305, 405});
    // A click selects only a legal unit. Stopping here separates a failure of the legal marking
    // from a failure of the selection itself.
    ASSERT_EQ(unit->IsLegalToOrder(), 1);
    // Drops what the activation logged, so the expected trace starts with the click's own effects.
    // The click is not recorded as an entry.
    log.trace.clear();

    Click(305);
    EXPECT_EQ(unit->IsSelected(), 1);
    EXPECT_EQ(unit->GetOrderStartHex(), 305);
    // P marks a post and D a direct query. The unit asks about deselection first, then announces
    // itself, sets the menu, highlights its hexes and shows the marker on its own hex.
    EXPECT_EQ(log.trace,
              (Trace{"Q UnitDeselected 0", "P LOGICAL_OBJECT_SELECTED", "D ENABLE_MENU_ITEM 222",
                     "D ENABLE_MENU_ITEM 225", "D ENABLE_MENU_ITEM 246", "D DISABLE_MENU_ITEM 235",
                     "D ENABLE_MENU_ITEM 220", "D ENABLE_MENU_ITEM 221", "P HIGHLIGHT_REGION",
                     "P INVALIDATE_VIEW", "P ShowHexToMoveTo 305", "P SetItemText", "P SetItemText"}));
    ASSERT_EQ(log.highlighted.size(), 1u);
    // Sorted because the order in which the search finds the hexes is not part of the rule. The
    // unit's own hex, 305, belongs to the offer.
    EXPECT_EQ(Sorted(log.highlighted[0]), kLegalFrom305);
    EXPECT_EQ(log.menu, (std::map<int32_t, bool>{
                            {220, true}, {221, true}, {222, true}, {225, true}, {235, false}, {246, true}}));
    EXPECT_EQ(unit->markerHex, 305);

    // The refusal must also have no side effect: the count checked next stays at 1, so no second
    // offer went out.
    EXPECT_EQ(AskToSelect(*unit, 305), 0) << "a selected unit refuses";
    EXPECT_EQ(log.highlighted.size(), 1u);
}

// Covers the move in two halves: what the click does at once, and what waits until the figures
// report that they have finished.
TEST_F(Selection, ASecondClickOnALegalHexOrdersTheMove) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305});
    Click(305);
    log.trace.clear();

    Click(405);
    EXPECT_EQ(log.trace,
              (Trace{"D ENABLE_MENU_ITEM 255", "P GiveOrder 1", "P DEHIGHLIGHT_REGION", "P LOGICAL_COMMAND ",
                     "D UnitMovement", "D UnitMovementDone", "D DISABLE_MENU_ITEM 235",
                     "D ENABLE_MENU_ITEM 220", "D ENABLE_MENU_ITEM 221", "D DISABLE_MENU_ITEM 214"}))
        << "the hex map passes the move on to the figures as it receives UnitMovement";
    // The state before the move has been stored, which goes with menu item 255 being enabled at
    // the head of the trace.
    EXPECT_EQ(VXUnit::GetUndoCount(), 1);
    EXPECT_EQ(leader.ordersLeft, 2);
    // The unit already stands on 405 although the figures have not finished. Only the display lags
    // behind, and moveInProgress is 1 for that time.
    EXPECT_EQ(unit->GetHex(), 405);
    ASSERT_EQ(figures.commands.size(), 1u);
    // The path handed to the figures includes the starting hex, so a single step gives two
    // entries.
    EXPECT_EQ(doubles::FigureRecorder::PathOf(figures.commands[0]), (Hexes{305, 405}));
    EXPECT_EQ(unit->moveInProgress, 1);
    EXPECT_EQ(unit->IsSelected(), 1) << "the unit stays selected while its move is shown";
    log.trace.clear();
    log.highlighted.clear();

    // The figures' answer arrives as MovementDone. Refacing and reaction fire come before the new
    // highlight, because either may change what the unit can still do.
    figures.Finish();
    EXPECT_EQ(log.trace, (Trace{"P MovementDone", "D AttemptRefaceFromCharge", "D EntryReactionFire 405",
                                "D DISABLE_MENU_ITEM 235", "D ENABLE_MENU_ITEM 220", "D ENABLE_MENU_ITEM 221",
                                "P HIGHLIGHT_REGION", "P INVALIDATE_VIEW"}));
    EXPECT_EQ(unit->moveInProgress, 0);
    ASSERT_EQ(log.highlighted.size(), 1u);
    // One of the two points went on the step to 405. The remaining one reaches 504 and 505, the
    // two hexes in front of 405; 406 is no longer offered because it does not lie ahead.
    EXPECT_EQ(Sorted(log.highlighted[0]), (Hexes{405, 504, 505})) << "one point left";

    log.trace.clear();
    // The number matches the unit, so silence here cannot come from the number check.
    log.PostNamed("MovementDone", Container<MoveReturnStruct>(MoveReturnStruct(MOVE_REACHES, 1)));
    EXPECT_EQ(log.trace, (Trace{"P MovementDone"})) << "the unit stopped listening when its move ended";
}

// The unit ends its move beside free horse, which threatens it, and the reaction fire destroys it there.
TEST_F(Selection, AUnitDestroyedByReactionFireAtTheEndOfItsMoveMakesNobodyWithdraw) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 405), &group);
    UnitOnMap<LightCav> cavalry(bus, map, Sketch(3, 505, 1));
    // Makes sure the enemy at 505 really threatens 405. Without a threat no withdrawal would be
    // due in any case, and the checks below would prove nothing.
    ASSERT_EQ(map.IsThreatened(405, 0, unit.get()), 1);
    fixtures::DeadlyReactionFire fire(*unit);
    fire.AttachToBus(&bus);
    // Calls the handler directly, so the case needs no activation, click or figures. The fire
    // destroys the unit inside this call, before the handler comes to the withdrawal.
    unit->OnMovementDone(MoveReturnStruct(MOVE_REACHES, 1));
    fire.DetachFromBus();
    EXPECT_EQ(unit->IsRemovedFromPlay(), 1);
    EXPECT_EQ(unit->IsOWSegmentDue(), 0);
    EXPECT_TRUE(Only(log.trace, {"P BeginOWSegment"}).empty());
}

// Runs the same handler under different states and compares which of its steps still happen:
// refacing, reaction fire, the new offer and the withdrawal segment.
TEST_F(Selection, TheEndOfAMoveOffersTheHexesAgainOnlyToASelectedUnitThatMayGoOn) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 405), &group);
    UnitSketch bowmen = Sketch(4, 702);
    bowmen.missile = MISSILE_BOW;
    UnitOnMap<LightInfantry> archers(bus, map, bowmen, &group);
    // Selection and the remaining point are set by hand, which gives the state after a one-point
    // move without playing one.
    unit->selected = 1;
    unit->movementRemaining = 1;
    // Clears the trace before each call, so a result holds one move's messages, and keeps only the
    // four kinds that tell the cases apart.
    const auto finish = [&](VXUnit& mover, int16_t number) {
        log.trace.clear();
        mover.OnMovementDone(MoveReturnStruct(MOVE_REACHES, number));
        return Only(log.trace, {"D AttemptRefaceFromCharge", "D EntryReactionFire", "P HIGHLIGHT_REGION",
                                "P BeginOWSegment"});
    };

    EXPECT_EQ(finish(*unit, 2), Trace{}) << "another unit's move";
    EXPECT_EQ(finish(*unit, 1),
              (Trace{"D AttemptRefaceFromCharge", "D EntryReactionFire 405", "P HIGHLIGHT_REGION"}));
    unit->selected = 0;
    // Refacing and reaction fire do not depend on selection; only the offer does.
    EXPECT_EQ(finish(*unit, 1), (Trace{"D AttemptRefaceFromCharge", "D EntryReactionFire 405"}));
    unit->selected = 1;
    {
        // The cavalry lives in this inner block, so it is gone again before the later cases, which
        // must run without its threat.
        UnitSketch rider = Sketch(3, 505, 1);
        UnitOnMap<LightCav> cavalry(bus, map, rider);
        EXPECT_EQ(finish(*unit, 1),
                  (Trace{"D AttemptRefaceFromCharge", "D EntryReactionFire 405", "P BeginOWSegment 0"}))
            << "foot beside free horse: the withdrawal segment, no new offer";
    }
    unit->removedFromPlay = 1;
    EXPECT_EQ(finish(*unit, 1), Trace{});

    archers->selected = 1;
    // The mode is set on the class and not on one unit, so it must be put back to 0 before the
    // next case can show the normal offer.
    MissileCapable::SetVolleyMode(1);
    EXPECT_EQ(finish(*archers, 4), (Trace{"D AttemptRefaceFromCharge", "D EntryReactionFire 702"}))
        << "while a volley target is chosen the highlight is the targets'";
    MissileCapable::SetVolleyMode(0);
    EXPECT_EQ(finish(*archers, 4),
              (Trace{"D AttemptRefaceFromCharge", "D EntryReactionFire 702", "P HIGHLIGHT_REGION"}));
}

// A unit that has moved and is then deselected is finished for the turn: the point it had left is
// lost and it cannot be ordered again.
TEST_F(Selection, DeselectingAfterAMoveMarksTheUnitUsedThisTurn) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    battle.RegisterUnit(unit.get());
    Activate({305});
    Click(305);
    Click(405);
    figures.Finish();
    ASSERT_EQ(VXUnit::GetUndoCount(), 1);
    log.trace.clear();

    // The unit now stands on 405, so this click hits its own hex and means deselection, not a
    // move.
    Click(405);
    EXPECT_EQ(unit->IsSelected(), 0);
    EXPECT_EQ(unit->IsUsedThisTurn(), 1);
    EXPECT_EQ(unit->GetMovementRemaining(), 0);
    EXPECT_EQ(VXUnit::GetUndoCount(), 2) << "undoing returns the unit as it stood, still selected";
    EXPECT_EQ(battle.usedThisTurn, (Hexes{1}));
    // The strings given to Only match the beginnings of entries, so "P " keeps all posts. The
    // hidden marker is 305 although the unit is on 405: the pointer never hovered anywhere, so the
    // marker stayed where the selection put it.
    EXPECT_EQ(Only(log.trace, {"P ", "D ENABLE", "D DISABLE_MENU_ITEM 2"}),
              (Trace{"P UnitDeselected 0", "D ENABLE_MENU_ITEM 255", "P HideHexToMoveTo 305",
                     "D DISABLE_MENU_ITEM 246", "P UNCHECK_MENU_ITEM 246", "D DISABLE_MENU_ITEM 235",
                     "P DEHIGHLIGHT_REGION", "P INVALIDATE_VIEW", "P LOGICAL_OBJECT_DESELECTED",
                     "D DISABLE_MENU_ITEM 222", "D DISABLE_MENU_ITEM 225", "P UsedThisTurn 1",
                     "D DISABLE_MENU_ITEM 220", "D DISABLE_MENU_ITEM 221", "D DISABLE_MENU_ITEM 213",
                     "D DISABLE_MENU_ITEM 214", "P ChangeCursor", "P SetItemText", "P SetItemText"}))
        << "the fighting unit's own clearing follows the common deselection";

    log.trace.clear();
    // 504 was in the last offer and 405 is the unit's own hex, so a unit still listening would
    // react to one of them. The empty trace shows that neither click had an effect.
    Click(504);
    Click(405);
    EXPECT_EQ(unit->GetHex(), 405);
    EXPECT_EQ(unit->IsSelected(), 0) << "moved units are no longer legal to order";
    EXPECT_TRUE(log.trace.empty());
}

// The counterpart of deselecting after a move: with no step taken, the unit is not marked used,
// stores no undo state and leaves menu item 255 alone.
TEST_F(Selection, AClickOnTheSecondHexDeselectsATwoHexUnitWithoutAnUndoState) {
    UnitOnMap<Phalanx> unit(bus, map, TwoHexSketch(1, 305), &group);
    ASSERT_EQ(unit->GetSecondHex(), 306);
    Activate({306});
    ASSERT_EQ(unit->IsLegalToOrder(), 1) << "listed by its second hex only";
    Click(306);
    ASSERT_EQ(unit->IsSelected(), 1);
    EXPECT_EQ(Only(log.trace, {"P ShowHexToMoveTo"}),
              (Trace{"P ShowHexToMoveTo 305", "P ShowHexToMoveTo 306"}));
    EXPECT_EQ(unit->markerSecondHex, 306);
    log.trace.clear();
    // Reset after the selection, so the count below covers the deselecting click alone.
    log.deselections = 0;

    Click(306);
    EXPECT_EQ(unit->IsSelected(), 0);
    EXPECT_EQ(unit->IsUsedThisTurn(), 0);
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    EXPECT_EQ(log.deselections, 1);
    EXPECT_EQ(Only(log.trace, {"P HideHexToMoveTo", "P UsedThisTurn", "D ENABLE_MENU_ITEM 255"}),
              (Trace{"P HideHexToMoveTo 305", "P HideHexToMoveTo 306"}));

    log.trace.clear();
    // While the unit is selected this hex is a legal move, so the missing order shows that
    // deselection ended its listening.
    Click(405);
    EXPECT_TRUE(Only(log.trace, {"P GiveOrder", "D UnitMovement"}).empty()) << "clicks no longer reach it";
}

// Both own units are in command range and differ only in having an enemy in front: 305 faces the
// one on 405, while 702 has none near.
TEST_F(Selection, WithNoOrdersLeftOnlyAUnitFacingAnEnemyIsAcceptedAndItStaysWhereItIs) {
    UnitOnMap<HeavyInfantry> facingEnemy(bus, map, Sketch(1, 305), &group);
    UnitOnMap<HeavyInfantry> alone(bus, map, Sketch(2, 702), &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(3, 405, 1));
    Activate({305, 702});
    VXUnit::SetNoOrdersLeft(1);
    log.trace.clear();

    // The refusal is silent: it returns 0 and leaves the trace empty, with no commentary and no
    // menu change.
    EXPECT_EQ(AskToSelect(*alone, 702), 0);
    EXPECT_TRUE(log.trace.empty());

    Click(305);
    EXPECT_EQ(facingEnemy->IsSelected(), 1);
    EXPECT_EQ(facingEnemy->noOrdersSelection, 1);
    // Compared with an ordinary selection, items 246, 235, 220 and 221 are absent, while the
    // highlight and the marker still appear.
    EXPECT_EQ(log.trace, (Trace{"Q UnitDeselected 0", "P LOGICAL_OBJECT_SELECTED", "D ENABLE_MENU_ITEM 222",
                                "D ENABLE_MENU_ITEM 225", "P HIGHLIGHT_REGION", "P INVALIDATE_VIEW",
                                "P ShowHexToMoveTo 305", "P SetItemText", "P SetItemText"}))
        << "no rotation, no backward movement";
    EXPECT_EQ(log.highlighted, (std::vector<Hexes>{{305}}));

    Click(406);
    EXPECT_EQ(facingEnemy->GetHex(), 305) << "nothing can be reached";
}

// Takes away one condition at a time: side, command range, group, and not having acted yet. The
// activation that satisfies them all shows that the earlier refusals had the cause named.
TEST_F(Selection, OnlyTheUnitsTheLeaderMayOrderBecomeLegal) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    UnitSketch groupless = Sketch(2, 307);
    // The second unit has no group id and gets no group pointer either, yet its hex is listed in
    // command range, so the missing group is what keeps it from being legal.
    groupless.groupId = -1;
    UnitOnMap<HeavyInfantry> loose(bus, map, groupless);

    Activate({305, 307}, 1);
    EXPECT_EQ(unit->IsLegalToOrder(), 0) << "another side's activation";
    Activate({405});
    EXPECT_EQ(unit->IsLegalToOrder(), 0) << "out of command range";
    Activate({305, 307});
    EXPECT_EQ(unit->IsLegalToOrder(), 1);
    EXPECT_EQ(loose->IsLegalToOrder(), 0) << "no group";
    unit->actedThisActivation = 1;
    // Posts the list of legal hexes by itself instead of starting a new activation, so the flag
    // set above is still in force when the unit reads the list.
    log.PostNamed("LegalUnits", Container<PossibleMoveData>(PossibleMoveData(0, fixtures::ListOf({305}))));
    EXPECT_EQ(unit->IsLegalToOrder(), 0) << "acted in this activation";
    EXPECT_EQ(AskToSelect(*unit, 305), 0);
}

TEST_F(Selection, AUnitThatRalliedThisTurnIsRefusedWithTheReason) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305});
    unit->ralliedOrReplenished = 1;
    // The second activation comes after the flag is set, so the refusal below also shows that a
    // new activation does not clear it.
    Activate({305});
    EXPECT_EQ(AskToSelect(*unit, 305), 0);
    EXPECT_EQ(log.localCommentary,
              (Trace{"You may not order a unit who has rallied or replenished missiles this turn."}));
    EXPECT_EQ(unit->IsSelected(), 0);
}

TEST_F(Selection, TheMarkersFollowThePointerOverLegalHexes) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305});
    Click(305);
    log.trace.clear();
    // The first 405 moves the marker from 305 and the repeated 405 does nothing. 909 is not legal,
    // so 405 is hidden and nothing shown, yet the marker now counts as being on 909. For 504 that
    // marker is hidden first and then 504 is shown.
    for (int16_t hex : {405, 405, 909, 504}) Hover(hex);
    EXPECT_EQ(Only(log.trace, {"P ShowHexToMoveTo", "P HideHexToMoveTo"}),
              (Trace{"P HideHexToMoveTo 305", "P ShowHexToMoveTo 405", "P HideHexToMoveTo 405",
                     "P HideHexToMoveTo 909", "P ShowHexToMoveTo 504"}))
        << "a marker on a hex not legal counts as shown";
    EXPECT_EQ(unit->markerHex, 504);
}

// Hiding goes first hex, then second; showing goes second, then first. For 405 that hides 305 and
// 306, then shows 406 and 405. Over 909 both are hidden and none is shown.
TEST_F(Selection, ATwoHexUnitsMarkersShowBothHexesOfTheNewPlace) {
    UnitOnMap<Phalanx> unit(bus, map, TwoHexSketch(1, 305), &group);
    Activate({305});
    Click(305);
    log.trace.clear();
    Hover(405);
    EXPECT_EQ(unit->markerSecondHex, 406);
    Hover(909);
    EXPECT_EQ(Only(log.trace, {"P ShowHexToMoveTo", "P HideHexToMoveTo"}),
              (Trace{"P HideHexToMoveTo 305", "P HideHexToMoveTo 306", "P ShowHexToMoveTo 406",
                     "P ShowHexToMoveTo 405", "P HideHexToMoveTo 405", "P HideHexToMoveTo 406"}));
    EXPECT_EQ(unit->markerSecondHex, -1) << "909 has no hex beside it on the map";
}

// The mode is shared by the class, so the test checks both ways out of it, by message and by
// deselection, and also a selection made while it is already on.
TEST_F(Selection, BackwardMovementTurnsTheOfferToTheRear) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305});
    Click(305);
    log.highlighted.clear();

    log.PostEmpty(model::kBackwardMovementCommand);
    EXPECT_EQ(VXUnit::GetBackwardMovement(), 1);
    // Facing west from 305: north-west 205 and south-west 206, then 104, 105 and 105, 106.
    ASSERT_EQ(log.highlighted.size(), 1u);
    EXPECT_EQ(Sorted(log.highlighted[0]), (Hexes{104, 105, 106, 205, 206, 305}));
    // The last hexes withdrawn are the whole forward offer, so no hex of it stays highlighted
    // beside the rearward one.
    EXPECT_EQ(Sorted(log.dehighlighted.back()), kLegalFrom305);

    // Set by hand to imitate figures still moving. The mode must still switch off, but the
    // highlight count stays at 1.
    unit->moveInProgress = 1;
    log.PostNamedEmpty("UnitBackwardMovement");
    EXPECT_EQ(VXUnit::GetBackwardMovement(), 0);
    EXPECT_EQ(log.highlighted.size(), 1u) << "nothing offered while the move is shown";
    unit->moveInProgress = 0;

    // Turned on directly, without the command, so that the click alone accounts for the mode
    // ending and for item 246 being unchecked.
    VXUnit::SetBackwardMovement(1);
    Click(305);
    EXPECT_EQ(VXUnit::GetBackwardMovement(), 0) << "deselection ends the mode";
    EXPECT_EQ(log.unchecked, (std::vector<int32_t>{246}));
    // The unit did not move before it was deselected, so it is not used up and a new activation
    // makes it legal again.
    Activate({305});
    VXUnit::SetBackwardMovement(1);
    Click(305);
    EXPECT_EQ(log.checked, (std::vector<int32_t>{246})) << "selected in backward mode";
}

TEST_F(Selection, RoutsAndEliminationsRefreshTheOfferAndTheCommandCentresTheView) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305});
    Click(305);
    log.trace.clear();
    log.highlighted.clear();

    // With one point instead of two the search stops after the first step, so a fresh offer
    // differs from the old one: 305, 405 and 406 remain, and 504, 505 and 506 drop out.
    unit->movementRemaining = 1;
    log.PostNamedEmpty("RoutingDone");
    ASSERT_EQ(log.highlighted.size(), 1u);
    EXPECT_EQ(Sorted(log.highlighted[0]), (Hexes{305, 405, 406}));
    EXPECT_EQ(Sorted(log.dehighlighted.back()), kLegalFrom305);
    log.PostNamedEmpty("UnitEliminated");
    // The highlight list was emptied before RoutingDone, so the two entries are one new offer for
    // each of the two messages.
    EXPECT_EQ(log.highlighted.size(), 2u);

    log.trace.clear();
    log.PostEmpty(model::kCenterOnUnitCommand);
    EXPECT_EQ(log.trace, (Trace{"P Center On Region 305"}));
}

TEST_F(Selection, RemovingTheSelectedUnitDeselectsItAndEmptiesTheUndoList) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 305), &group);
    Activate({305});
    Click(305);
    Click(405);
    figures.Finish();
    // The move has stored an undo state and enabled item 255. This is needed so that its being
    // false at the end shows a change.
    ASSERT_EQ(log.menu[255], true);

    // Number 7 at 909 matches neither the unit's number nor its hex, so the selection must
    // survive.
    log.PostNamed("UnitRemoved",
                  Container<UnitLocationStruct>(UnitLocationStruct(7, 909, -1, DIRECTION_NONE)));
    EXPECT_EQ(unit->IsSelected(), 1) << "another unit";
    log.PostNamed("UnitRemoved",
                  Container<UnitLocationStruct>(UnitLocationStruct(1, 405, -1, DIRECTION_NONE)));
    EXPECT_EQ(unit->IsSelected(), 0);
    // Deselecting a moved unit normally stores a further state, so clearing afterwards or before
    // makes a difference: a count of 0 means nothing was stored on the way out.
    EXPECT_EQ(VXUnit::GetUndoCount(), 0) << "cleared before the deselection could push";
    EXPECT_EQ(log.menu[255], false);
    EXPECT_EQ(Only(log.trace, {"P EndOrdersPhase"}), Trace{}) << "only a leader ends the orders phase";
}

TEST_F(Selection, ALeavingUnitLeavesTheMapAndTheStandingSubscriptions) {
    UnitOnMap<Phalanx> unit(bus, map, TwoHexSketch(1, 305), &group);
    Activate({305});
    Click(305);
    Click(405);
    ASSERT_EQ(VXUnit::GetUndoCount(), 1);
    // The figures have not been told to finish, so this click comes while the move is still being
    // shown.
    Click(405);

    unit->LeaveBattle();
    // Both hexes of the unit must be vacated; leaving 406 occupied would block the map for others
    // although the unit is out of play.
    EXPECT_TRUE(map.GetUnitsInHex(405).IsEmpty());
    EXPECT_TRUE(map.GetUnitsInHex(406).IsEmpty());
    EXPECT_EQ(unit->GetHex(), 405) << "the unit keeps its hex";
    EXPECT_EQ(unit->IsRemovedFromPlay(), 1);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    EXPECT_EQ(log.menu[255], false);

    // The unit is given the values of one that is spent. They are unchanged after the new turn and
    // the new orders phase, so neither message reaches it.
    unit->usedThisTurn = 1;
    unit->movementRemaining = 0;
    log.PostNamed("BeginTurn", Container<short>(2));
    log.PostNamedEmpty("BeginLeaderOrdersPhase");
    EXPECT_EQ(unit->IsUsedThisTurn(), 1);
    EXPECT_EQ(unit->GetMovementRemaining(), 0);
    // Clears the flags that would refuse an order on their own, so the 0 below comes from the unit
    // not hearing the list and not from its state.
    unit->actedThisActivation = 0;
    unit->ralliedOrReplenished = 0;
    log.PostNamed("LegalUnits", Container<PossibleMoveData>(PossibleMoveData(0, fixtures::ListOf({405}))));
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
    // A unit that still listened would refuse with 0; -1 means that no reply came at all.
    EXPECT_EQ(AskToSelect(*unit, 405), -1) << "no answer any more";
}

// The battle's real bus queues its deliveries as the application's tasks: a post sent inside a delivery waits
// until that delivery ends. The same two clicks and the figure's answer.
TEST(QueuedSelection, TwoClicksAndTheFiguresAnswerMoveTheUnitOnAQueuedBus) {
    // Comes first because the bus below delivers through the application's tasks; being declared
    // first, it is also destroyed last.
    fixtures::AppFixture fixture;
    fixtures::BindUnitCommands();
    // The unit statics, such as the undo list and the backward mode, outlive a single test, so
    // they are reset here and again at the end.
    fixtures::ResetUnitStatics();
    fixtures::AsyncBattleBus bus;
    VXLogicalLandscape map;
    ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10), "queued"), 1);
    fixtures::BattleDouble battle;
    fixtures::MessageLog log;
    doubles::FigureRecorder figures;
    Group group{1, "Legio"};
    doubles::UnitOptions options;
    options.number = 90;
    fixtures::ActiveLeader leader(options);
    leader.active = 1;
    map.AttachToBus(&bus);
    battle.AttachToBus(&bus);
    log.AttachToBus(&bus);
    figures.AttachToBus(&bus);
    leader.AttachToBus(&bus);
    // Leader and group must each be told of the other; setting one side does not show in this code
    // as setting both.
    group.SetLeader(&leader);
    leader.SetGroup(&group);
    battle.activeGroup = &group;
    UnitSketch sketch;
    sketch.number = 1;
    sketch.hex = 305;
    sketch.allowance = 2;
    sketch.groupId = 1;
    {
        // The inner block ends the unit's life while the bus, the map and the other listeners are
        // still attached.
        UnitOnMap<HeavyInfantry> unit(bus, map, sketch, &group);
        log.PostNamedEmpty("BeginLeaderOrdersPhase");
        log.PostNamed("LegalUnits",
                      Container<PossibleMoveData>(PossibleMoveData(0, fixtures::ListOf({305}))));
        log.Post(REGION_SELECTED, Container<short>(305));
        EXPECT_EQ(unit->IsSelected(), 1);
        ASSERT_EQ(log.highlighted.size(), 1u);
        EXPECT_EQ(Sorted(log.highlighted[0]), kLegalFrom305);

        log.trace.clear();
        log.Post(REGION_SELECTED, Container<short>(405));
        // On the immediate bus GiveOrder comes before UnitMovement. Here the click's posts wait,
        // so both movement queries are logged first although the click does the same work.
        EXPECT_EQ(Only(log.trace, {"D UnitMovement", "P GiveOrder", "P DEHIGHLIGHT"}),
                  (Trace{"D UnitMovement", "D UnitMovementDone", "P GiveOrder 1", "P DEHIGHLIGHT_REGION"}))
            << "the direct queries run at once, the posts of the click after it";
        EXPECT_EQ(leader.ordersLeft, 2);
        figures.Finish();
        EXPECT_EQ(unit->GetHex(), 405);
        EXPECT_EQ(unit->moveInProgress, 0);
        // The list was not cleared after the selection, so entry 0 is still the first offer and
        // entry 1 is the one made after the move.
        ASSERT_EQ(log.highlighted.size(), 2u);
        EXPECT_EQ(Sorted(log.highlighted[1]), (Hexes{405, 504, 505}));
    }
    // Detaches in the reverse order of attaching, before the objects and the bus go out of scope.
    leader.DetachFromBus();
    figures.DetachFromBus();
    log.DetachFromBus();
    battle.DetachFromBus();
    map.DetachFromBus();
    fixtures::ResetUnitStatics();
}

}  // namespace
