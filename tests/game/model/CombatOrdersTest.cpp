// The orders of a selected fighting unit on a small battle bus: move and shock clicks, the attack position,
// the designation of a shock combat, the rotation costs of each kind of unit, the hit for an order given
// again in a used turn, and the one-step reface of a charged unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/control/payloads/SetupRecords.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/SmallBattle.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;
using Trace = std::vector<std::string>;

// Both follow the unit's commentary name. The wording tells which order took the hit, a move or a
// facing change, so a test can see which path charged it even though the two share one hit per
// activation.
constexpr const char* kMoveAgain = " takes 1 cohesion hit for being ordered again this turn.";
constexpr const char* kFacingAgain = " is taking a cohesion hit for being ordered again this turn.";

using doubles::LeaderOptions;

// The entries of `trace` from the first `from` on; empty when `from` is missing.
Trace From(const Trace& trace, const std::string& from) {
    return Trace(std::find(trace.begin(), trace.end(), from), trace.end());
}

// A small battle on open ground, 20 by 20; the leader's side is 1, enemies are side 2.
class CombatOrders : public fixtures::SmallBattle {
  protected:
    // A unit's order runs through the bus in these tests: a click on a selected unit may push an
    // undo state, give the order through the leader and start the move. What belongs to the end of
    // a move, such as designating a shock combat, waits until figures.Finish() reports the
    // movement done. `log.trace` keeps the order of the messages, `battle` the combats, hits and
    // facing changes.
    CombatOrders() : SmallBattle(20, "Cornelii", LeaderOptions()) {}

    // Side 1 faces east and the other side west, so two units on the same row look at each other.
    // Side also decides the group: 1 for the leader's units, 2 for the enemy's.
    static UnitSketch Sketch(int16_t number, int16_t hex, int32_t side = 1) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.groupId = side == 1 ? 1 : 2;
        sketch.facing = side == 1 ? DIRECTION_EAST : DIRECTION_WEST;
        return sketch;
    }

    // Hides the base's version to drop the messages of the selection itself, so a trace starts
    // with the order under test. Only the trace is cleared: the highlight lists in the log keep
    // what the selection sent.
    void SelectByClick(VXUnit& unit) {
        SmallBattle::SelectByClick(unit);
        log.trace.clear();
    }
    bool Traced(const std::string& entry) const {
        return std::find(log.trace.begin(), log.trace.end(), entry) != log.trace.end();
    }
};

TEST_F(CombatOrders, AMoveOrderPushesTheStateGivesTheOrderAndMoves) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    SelectByClick(*unit);

    Click(1205);
    ASSERT_GE(log.trace.size(), 2u);
    // Undo is enabled before the order is given, because the saved state has to hold the leader's
    // orders as they were before this one is spent.
    EXPECT_EQ(Trace(log.trace.begin(), log.trace.begin() + 2),
              (Trace{"D ENABLE_MENU_ITEM 255", "P GiveOrder 3"}));
    EXPECT_TRUE(Traced("D UnitMovement"));
    // The unit's own hex changes at once, without waiting for the figures to finish their
    // movement.
    EXPECT_EQ(unit->GetHex(), 1205);
    EXPECT_EQ(VXUnit::GetUndoCount(), 1);
    EXPECT_EQ(leader.orders, std::vector<unsigned short>{3});
    EXPECT_EQ(leader.ordersLeft, 2);
    EXPECT_TRUE(log.commentary.empty());
    EXPECT_TRUE(battle.tqHits.empty());
}

TEST_F(CombatOrders, AnOrderAgainInAUsedTurnCostsOneHitOncePerActivation) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    SelectByClick(*unit);
    unit->usedThisTurn = 1;
    const std::string name = unit->GetCommentaryName();

    Click(1205);
    figures.Finish();
    EXPECT_EQ(unit->GetHex(), 1205);
    // Facing orders count as orders given again too, but the move has already taken this
    // activation's hit, so they add neither a hit nor a sentence.
    unit->OnRotateLeft();
    unit->OnRotateRight();
    EXPECT_EQ(log.commentary, std::vector<std::string>{name + kMoveAgain});
    ASSERT_EQ(battle.tqHits.size(), 1u);
    EXPECT_EQ(battle.tqHits[0], TQHitInfo(1, DEATH_OTHER_RULE, 3));

    // A new activation takes the hit again, once, with the facing orders' sentence.
    unit->OnBeginLeaderOrdersPhase();
    unit->OnRotateLeft();
    unit->OnRotateLeft();
    EXPECT_EQ(log.commentary, (std::vector<std::string>{name + kMoveAgain, name + kFacingAgain}));
    EXPECT_EQ(battle.tqHits.size(), 2u);
}

// The order reaches the leader before the hit is taken, so it is spent even though the hit then
// routs the unit and no movement starts. With quality 1, a single hit is enough.
TEST_F(CombatOrders, ARepeatedOrderHitThatRoutsStopsTheMoveAfterTheOrderIsGiven) {
    UnitSketch sketch = Sketch(3, 1005);
    sketch.tq = 1;
    UnitOnMap<HeavyInfantry> unit(bus, map, sketch, &group);
    battle.Register(unit.get());
    SelectByClick(*unit);
    unit->usedThisTurn = 1;

    EXPECT_EQ(unit->OnHexClicked(1205), 0);
    EXPECT_TRUE(Traced("P GiveOrder 3"));
    EXPECT_FALSE(Traced("D UnitMovement"));
    EXPECT_EQ(unit->GetHex(), 1005);
    EXPECT_EQ(unit->IsRoutPending(), 1);
}

// The charge has two stages. The click gives the order and moves the unit next to the enemy; the
// combat is designated only when the movement has finished, since until then the attacker is not
// settled in its position.
TEST_F(CombatOrders, AShockClickTwoHexesAwayMovesToTheFirstAttackPositionThenDesignates) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(9, 1205, 2));
    battle.Register(unit.get());
    SelectByClick(*unit);
    ASSERT_TRUE(unit->GetShockHexes().Contains(1205));
    // Both 1105 (direction 6 of the enemy) and 1104 (direction 8) hold it in their zone; 6 comes first.
    ASSERT_TRUE(unit->GetZoneHexesAt(1104).Contains(1205));
    ASSERT_TRUE(unit->GetLegalHexes().Contains(1104));
    // The attacker is two columns away, so it needs a hex from which 1205 lies in its zone. Two
    // qualify, and the search order around the enemy decides between them.
    EXPECT_EQ(unit->FindAttackPosition(1205), 1105);

    Click(1205);
    EXPECT_TRUE(Traced("P GiveOrder 3"));
    EXPECT_EQ(unit->GetHex(), 1105);
    EXPECT_TRUE(battle.combatants.empty());
    // The move cannot be taken back once it belongs to a shock order, so the list is already empty
    // before the figures arrive.
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);

    log.trace.clear();
    figures.Finish();
    ASSERT_EQ(battle.combatants.size(), 1u);
    const CombatNameStruct& combat = battle.combatants[0];
    EXPECT_EQ(combat.attacker, 3);
    EXPECT_EQ(fixtures::Values(combat.defenders), std::vector<unsigned short>{9});
    EXPECT_TRUE(combat.leaders.IsEmpty());
    EXPECT_EQ(combat.unused, -1);
    // Set to 1 because the unit moved to make the attack; an attacker that stood beside its target
    // from the start gets 0.
    EXPECT_EQ(combat.charge, 1);
    EXPECT_EQ(combat.targetHex, 1205);
    // Undo is disabled before the combat is announced, and the orders and highlights are withdrawn
    // after it.
    EXPECT_EQ(From(log.trace, "D DISABLE_MENU_ITEM 255"),
              (Trace{"D DISABLE_MENU_ITEM 255", "D AddCombatants", "D DISABLE_MENU_ITEM 220",
                     "D DISABLE_MENU_ITEM 221", "D DISABLE_MENU_ITEM 214", "D DISABLE_MENU_ITEM 246",
                     "P DEHIGHLIGHT_REGION", "P INVALIDATE_VIEW"}));
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);
    EXPECT_TRUE(unit->GetLegalHexes().IsEmpty());
    EXPECT_TRUE(unit->GetShockHexes().IsEmpty());

    // The unit no longer hears clicks.
    log.trace.clear();
    Click(1306);
    EXPECT_TRUE(log.trace.empty());
    EXPECT_EQ(unit->GetHex(), 1105);
}

TEST_F(CombatOrders, AMoveThenAChargeLeavesNoOutlineOrHighlightBehind) {
    // The pointer crosses the ground to the hex the unit moves to, then to the enemy it charges, from where
    // it stopped or from the place it moves to first; then it is put down.
    struct Case {
        int16_t enemy, moveTo;
    };
    // In the first case the unit stops on 1305, next to 1405, and attacks from there. In the
    // second it stops on 1205, too far from 1605, and the charge adds a second move.
    for (const Case c : {Case{1405, 1305}, Case{1605, 1205}}) {
        UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
        UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(9, c.enemy, 2));
        battle.Register(unit.get());
        SelectByClick(*unit);
        // Adding 100 goes one column east on the same row, so for 1305 the pointer crosses 1105,
        // 1205 and 1305.
        for (int16_t hex = 1105; hex <= c.moveTo; hex = static_cast<int16_t>(hex + 100))
            log.Post(REGION_FLYBY, Container<short>(hex));
        Click(c.moveTo);
        figures.Finish();
        log.Post(REGION_FLYBY, Container<short>(c.enemy));
        Click(c.enemy);
        figures.Finish();
        ASSERT_EQ(battle.combatants.size(), 1u) << c.enemy;
        log.Post(msg::UnitDeselected);

        // Outlines and highlights in the order they were sent; those sent before the trace was cleared first.
        std::set<short> outlined, lit;
        // The trace was cleared after the selection but the highlight lists were not. Subtracting
        // the entries still in the trace gives how many were sent earlier: with 5 highlights in
        // all and 3 in the trace, `on` becomes 2 and points at the first one that the trace knows.
        size_t on = log.highlighted.size(), off = log.dehighlighted.size();
        for (const std::string& entry : log.trace) {
            // The leading space matters: without it, DEHIGHLIGHT_REGION would end with the same
            // text and be counted as a highlight.
            on -= entry.ends_with(" HIGHLIGHT_REGION") ? 1 : 0;
            off -= entry.ends_with(" DEHIGHLIGHT_REGION") ? 1 : 0;
        }
        // The earlier messages are replayed first, highlights before withdrawals, because their
        // order among each other went with the cleared trace.
        for (size_t k = 0; k < on; ++k) lit.insert(log.highlighted[k].begin(), log.highlighted[k].end());
        for (size_t k = 0; k < off; ++k)
            for (const short hex : log.dehighlighted[k]) lit.erase(hex);
        // The trace gives the order of the messages and the two lists give their hexes, so `on`
        // and `off` advance together with the matching entries.
        for (const std::string& entry : log.trace) {
            if (entry.ends_with(" HIGHLIGHT_REGION")) {
                lit.insert(log.highlighted[on].begin(), log.highlighted[on].end());
                ++on;
            }
            if (entry.ends_with(" DEHIGHLIGHT_REGION")) {
                for (const short hex : log.dehighlighted[off]) lit.erase(hex);
                ++off;
            }
            const size_t at = entry.find("HexToMoveTo ");
            if (at == std::string::npos) continue;
            // "HexToMoveTo " is 12 characters long with its space, so the hex number begins at `at
            // + 12`.
            const auto hex = static_cast<short>(std::stoi(entry.substr(at + 12)));
            if (entry.find("Show") != std::string::npos)
                outlined.insert(hex);
            else
                outlined.erase(hex);
        }
        // The message dereferences begin(), which is valid because GoogleTest evaluates it only on
        // failure, when the set is not empty.
        EXPECT_TRUE(outlined.empty()) << c.enemy << ": outline on " << *outlined.begin();
        EXPECT_TRUE(lit.empty()) << c.enemy << ": highlight on " << *lit.begin();
        // The unit is destroyed at the end of this pass, so it is unregistered first; the next
        // pass registers a new unit 3. The lists are emptied so that the next case replays its own
        // highlights alone.
        battle.Unregister(unit.get());
        battle.combatants.clear();
        log.trace.clear();
        log.highlighted.clear();
        log.dehighlighted.clear();
    }
}

// Facing east, the second hex lies one row further: standing on 1105 needs 1106 as well. With a
// friend there, the unit shifts to 1104 and its second hex falls on 1105, which is free.
TEST_F(CombatOrders, ATwoHexUnitThatCannotStandAtThePositionAttacksFromItsLeft) {
    UnitSketch sketch = Sketch(5, 1005);
    sketch.twoHex = 1;
    UnitOnMap<Phalanx> phalanx(bus, map, sketch, &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(9, 1205, 2));
    phalanx->MarkOrderStart();
    EXPECT_EQ(phalanx->FindAttackPosition(1205), 1105);

    // A friend beside 1105 leaves no room for the second hex there: one hex to the left instead.
    UnitOnMap<HeavyInfantry> friendBeside(bus, map, Sketch(4, 1106));
    EXPECT_EQ(phalanx->FindAttackPosition(1205), 1104);
}

TEST_F(CombatOrders, AShockOrderLapsesWhenItsMoveEndsElsewhere) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    unit->ShockTarget = 1205;
    // The unit is still on 1005, so the end of its move finds it away from this target. That is
    // what makes the order lapse without a combat.
    unit->moveTarget = 1105;

    // Another unit's move says nothing about this order.
    unit->OnMovementDone(MoveReturnStruct(MOVE_REACHES, 4));
    EXPECT_EQ(unit->ShockTarget, 1205);
    unit->OnMovementDone(MoveReturnStruct(MOVE_REACHES, 3));
    EXPECT_EQ(unit->ShockTarget, -1);
    EXPECT_TRUE(battle.combatants.empty());
}

// 1205 is already in the zone of a unit on 1105, so the combat is designated within the click
// itself: no movement is sent and there is nothing to wait for. The charge mark is therefore 0.
TEST_F(CombatOrders, AnEnemyAlreadyInTheZoneIsShockedWithoutMoving) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1105), &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(9, 1205, 2));
    battle.Register(unit.get());
    SelectByClick(*unit);
    ASSERT_TRUE(unit->GetShockHexes().Contains(1205));

    EXPECT_EQ(unit->OnHexClicked(1205), 0);
    EXPECT_FALSE(Traced("P GiveOrder 3"));
    EXPECT_FALSE(Traced("D UnitMovement"));
    EXPECT_EQ(unit->GetHex(), 1105);
    ASSERT_EQ(battle.combatants.size(), 1u);
    EXPECT_EQ(battle.combatants[0].charge, 0);
    EXPECT_EQ(battle.combatants[0].targetHex, 1205);
}

TEST_F(CombatOrders, AShockHexWithNoPlaceToAttackFromOrdersNothing) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    SelectByClick(*unit);
    // Added by hand, since 1805 lies eight columns away. The click passes the shock test and then
    // finds no attack position, so the target is dropped again and no order is spent.
    unit->ShockHexes.Append(1805);

    EXPECT_EQ(unit->OnHexClicked(1805), 0);
    EXPECT_EQ(unit->ShockTarget, -1);
    EXPECT_FALSE(Traced("P GiveOrder 3"));
    EXPECT_TRUE(leader.orders.empty());
    EXPECT_EQ(unit->GetHex(), 1005);
}

// Defenders are collected hex by hex from the attacker's zone. The phalanx lies on both zone hexes
// and would be met twice, so a unit already listed is passed over.
TEST_F(CombatOrders, DefendersAreListedOnceAndATwoHexEnemyGivesTheTarget) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    UnitSketch phalanxSketch = Sketch(9, 1105, 2);
    phalanxSketch.twoHex = 1;
    UnitOnMap<Phalanx> phalanx(bus, map, phalanxSketch);
    ASSERT_EQ(phalanx->GetSecondHex(), 1104);
    ASSERT_EQ(fixtures::Values(unit->ZoneHexes), (std::vector<short>{1105, 1104}));

    // Clicked on its second hex: the combat is keyed on the enemy's own hex.
    unit->AddCombatants(1104);
    ASSERT_EQ(battle.combatants.size(), 1u);
    EXPECT_EQ(fixtures::Values(battle.combatants[0].defenders), std::vector<unsigned short>{9});
    EXPECT_EQ(battle.combatants[0].targetHex, 1105);
    EXPECT_EQ(battle.combatants[0].charge, 0);
}

// The clicked hex 1105 holds an enemy of its own, so it stays the target although a two-hex enemy
// is also in the zone. The defenders come in zone order, 1105 before 1104, and the leader on 1105
// goes into the separate list.
TEST_F(CombatOrders, AnEnemyOnTheClickedHexKeepsTheTargetAndLeadersAreListedApart) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    UnitSketch phalanxSketch = Sketch(9, 1104, 2);
    phalanxSketch.facing = DIRECTION_SOUTH_WEST;
    phalanxSketch.twoHex = 1;
    UnitOnMap<Phalanx> phalanx(bus, map, phalanxSketch);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(8, 1105, 2));
    doubles::UnitOptions enemyLeaderOptions;
    enemyLeaderOptions.number = 7;
    enemyLeaderOptions.side = 2;
    enemyLeaderOptions.hex = 1105;
    doubles::FakeLeader enemyLeader(enemyLeaderOptions);
    map.AddUnitToHex(&enemyLeader, 1105);
    ASSERT_NE(phalanx->GetSecondHex(), 1105);

    unit->AddCombatants(1105);
    ASSERT_EQ(battle.combatants.size(), 1u);
    EXPECT_EQ(fixtures::Values(battle.combatants[0].defenders), (std::vector<unsigned short>{8, 9}));
    EXPECT_EQ(fixtures::Values(battle.combatants[0].leaders), std::vector<unsigned short>{7});
    EXPECT_EQ(battle.combatants[0].targetHex, 1105);
    // The leader is a local object while the map belongs to the fixture, so it must leave the map
    // before the test body ends.
    map.RemoveUnitFromHex(&enemyLeader, 1105);
}

TEST_F(CombatOrders, OnlyLeadersInTheZoneSendNothingButEndTheOrder) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    doubles::UnitOptions enemyLeaderOptions;
    enemyLeaderOptions.number = 7;
    enemyLeaderOptions.side = 2;
    enemyLeaderOptions.hex = 1105;
    doubles::FakeLeader enemyLeader(enemyLeaderOptions);
    map.AddUnitToHex(&enemyLeader, 1105);
    SelectByClick(*unit);
    // Puts a state into the undo list, so that its removal below can be seen.
    unit->OnRotateLeft();
    ASSERT_EQ(VXUnit::GetUndoCount(), 1);

    log.trace.clear();
    unit->AddCombatants(1105);
    EXPECT_TRUE(battle.combatants.empty());
    // The same closing sequence as for a real combat, but without AddCombatants: with no defender
    // there is nothing to announce, yet the unit's order still ends.
    EXPECT_EQ(log.trace, (Trace{"D DISABLE_MENU_ITEM 255", "D DISABLE_MENU_ITEM 220",
                                "D DISABLE_MENU_ITEM 221", "D DISABLE_MENU_ITEM 214",
                                "D DISABLE_MENU_ITEM 246", "P DEHIGHLIGHT_REGION", "P INVALIDATE_VIEW"}));
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);  // from the rotation
    EXPECT_TRUE(unit->GetLegalHexes().IsEmpty());
    map.RemoveUnitFromHex(&enemyLeader, 1105);
}

// The number of values in remainingAfterEach also sets how many rotations are made, so a case is
// lengthened just by adding to the list.
struct RotationCase {
    const char* what;
    COMBATTYPE type;
    int16_t cataphract;
    bool clockwise;
    std::vector<uint16_t> remainingAfterEach;  // allowance 6, rotations in a row
};

// Shown as its description by GoogleTest and in the ctest listing.
void PrintTo(const RotationCase& c, std::ostream* out) {
    *out << c.what;
}

class RotationCosts : public CombatOrders, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationCosts, EachKindPaysItsPoints) {
    const RotationCase& c = GetParam();
    UnitSketch sketch = Sketch(3, 1005);
    sketch.cataphract = c.cataphract;
    // UnitOnMap is a template over the unit's class, so each kind needs an owner of its own. One
    // of the three is filled, and `unit` points into it without owning it.
    std::unique_ptr<UnitOnMap<HeavyInfantry>> foot;
    std::unique_ptr<UnitOnMap<Skirmisher>> skirmisher;
    std::unique_ptr<UnitOnMap<HeavyCav>> cavalry;
    Combat* unit = nullptr;
    if (c.type == COMBAT_SKIRMISHER) {
        skirmisher = std::make_unique<UnitOnMap<Skirmisher>>(bus, map, sketch, &group);
        unit = skirmisher->get();
    } else if (c.type == COMBAT_HEAVY_CAVALRY) {
        cavalry = std::make_unique<UnitOnMap<HeavyCav>>(bus, map, sketch, &group);
        unit = cavalry->get();
    } else {
        foot = std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, sketch, &group);
        unit = foot->get();
    }
    // A type without a branch above falls through to heavy infantry and is stopped here, before it
    // is tested as the wrong kind.
    ASSERT_EQ(unit->GetCombatType(), c.type);
    battle.Register(unit);
    std::vector<uint16_t> remaining;
    for (size_t i = 0; i < c.remainingAfterEach.size(); ++i) {
        if (c.clockwise)
            unit->OnRotateRight();
        else
            unit->OnRotateLeft();
        remaining.push_back(unit->GetMovementRemaining());
    }
    EXPECT_EQ(remaining, c.remainingAfterEach) << c.what;
    // A rotation is recorded even when it costs nothing or finds no points left. The clockwise
    // cataphract pays 3 twice, from 6 to 3 to 0, and its third turn still counts as a facing
    // change.
    EXPECT_EQ(battle.facingChanges.size(), c.remainingAfterEach.size());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RotationCosts,
    ::testing::Values(RotationCase{"foot, clockwise", COMBAT_HEAVY_INFANTRY, 0, true, {5, 4}},
                      RotationCase{"foot, counter-clockwise", COMBAT_HEAVY_INFANTRY, 0, false, {5, 4}},
                      RotationCase{"skirmisher: only the first", COMBAT_SKIRMISHER, 0, true, {5, 5, 5}},
                      RotationCase{"cataphract, clockwise", COMBAT_HEAVY_CAVALRY, 1, true, {3, 0, 0}},
                      RotationCase{"cataphract, counter-clockwise", COMBAT_HEAVY_CAVALRY, 1, false, {5, 4}},
                      RotationCase{"heavy cavalry, clockwise", COMBAT_HEAVY_CAVALRY, 0, true, {5, 4}}),
    fixtures::NameFromWhat());

// The first rotation costs a point and those right after it are free, in either direction: 6
// becomes 5 and stays there. The click on 1805 costs nothing itself but ends the free series, so
// the next rotation pays again and leaves 4.
TEST_F(CombatOrders, ASkirmisherPaysAgainAfterAnotherClickOrInANewActivation) {
    UnitOnMap<Skirmisher> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    SelectByClick(*unit);
    unit->OnRotateRight();
    unit->OnRotateLeft();
    EXPECT_EQ(unit->GetMovementRemaining(), 5);
    unit->OnHexClicked(1805);
    unit->OnRotateLeft();
    EXPECT_EQ(unit->GetMovementRemaining(), 4);
    unit->OnRotateLeft();
    EXPECT_EQ(unit->GetMovementRemaining(), 4);

    // Without a move in between, the free turns still end with the activation.
    unit->OnBeginLeaderOrdersPhase();
    unit->OnRotateRight();
    // The new activation refills the points to 6, so 5 shows that this first rotation was paid
    // for.
    EXPECT_EQ(unit->GetMovementRemaining(), 5);
}

TEST_F(CombatOrders, AChariotTakesTwoHitsForEveryFacingChange) {
    UnitOnMap<Chariot> chariot(bus, map, Sketch(3, 1005), &group);
    battle.Register(chariot.get());
    const std::string name = chariot->GetCommentaryName();

    log.trace.clear();
    chariot->OnRotateRight();
    // The undo state and the order come before the commentary on the hits, and both rotation
    // commands are disabled in between.
    EXPECT_EQ(Trace(log.trace.begin(), log.trace.begin() + 5),
              (Trace{"D ENABLE_MENU_ITEM 255", "P GiveOrder 3", "D DISABLE_MENU_ITEM 221",
                     "D DISABLE_MENU_ITEM 220", "P AddCommentary"}));
    EXPECT_EQ(log.commentary,
              std::vector<std::string>{name + " is taking 2 cohesion hits for changing facing."});
    ASSERT_EQ(battle.tqHits.size(), 1u);
    EXPECT_EQ(battle.tqHits[0].hits, 2);
    EXPECT_EQ(chariot->GetFacing(), DIRECTION_SOUTH_EAST);

    chariot->OnRotateLeft();
    // Unlike the hit for a repeated order, this one is not limited per activation: turning back
    // costs 2 more. The 4 hits in all stay below the quality of 6, so the chariot keeps turning.
    EXPECT_EQ(battle.tqHits.size(), 2u);
    EXPECT_EQ(chariot->GetFacing(), DIRECTION_EAST);
}

// The hits are taken before the turn. Two of them reach quality 2 and rout the chariot, so the
// method returns 0 and the facing stays as it was.
TEST_F(CombatOrders, AChariotRoutedByItsTurnDoesNotTurn) {
    UnitSketch sketch = Sketch(3, 1005);
    sketch.tq = 2;
    UnitOnMap<Chariot> chariot(bus, map, sketch, &group);
    battle.Register(chariot.get());
    EXPECT_EQ(chariot->OnRotateLeft(), 0);
    EXPECT_TRUE(battle.facingChanges.empty());
    EXPECT_EQ(chariot->GetFacing(), DIRECTION_EAST);
}

TEST_F(CombatOrders, AOneStepRefaceCannotBeUndone) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    unit->OnRotateLeft();
    ASSERT_EQ(VXUnit::GetUndoCount(), 1);

    // The step clears the list left by the ordinary rotation and disables Undo, so neither turn
    // can be taken back. The clockwise step cancels the turn to the left, which is why the unit
    // faces east again.
    unit->TurnOneStep(TURN_CLOCKWISE);
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    EXPECT_EQ(log.menu[255], false);
    EXPECT_EQ(unit->GetFacing(), DIRECTION_EAST);
}

}  // namespace
