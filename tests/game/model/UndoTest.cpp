// Undo of unit orders: the list keeps one unit's states, "UnitUndo" takes the last one back through the
// battle's "Undo", and the unit returns to it: teleport, facing, re-selection, the leader's orders and the
// Undo command's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/control/payloads/SetupRecords.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/SmallBattle.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;

using doubles::LeaderOptions;

// Tests that undo through the menu command register their units with battle; the one that calls
// ApplyUnitState directly does not.
class Undo : public fixtures::SmallBattle {
  protected:
    Undo() : SmallBattle(20, "Cornelii", LeaderOptions()) {}

    // Facing and movement points keep the sketch's defaults. The tests rely on these being east
    // and 6, the values they expect back after an undo.
    static UnitSketch Sketch(int16_t number, int16_t hex, int16_t twoHex = 0) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = 1;
        sketch.hex = hex;
        sketch.twoHex = twoHex;
        sketch.groupId = 1;
        return sketch;
    }
    // The unit as its first click leaves it: selected, its order begun, its legal hexes offered.
    template <class T>
    static void Select(fixtures::Exposed<T>& unit) {
        // Writes the flag straight in instead of clicking, through the fields that Exposed
        // publishes. The reachable hexes are stored here so that a test can click one of them
        // next.
        unit.selected = 1;
        unit.MarkOrderStart();
        unit.legalHexes = unit.GetReachableHexes(DIRECTION_NONE, 0);
    }
    void PressUndo() { log.PostNamedEmpty("UnitUndo"); }
};

TEST_F(Undo, AnotherUnitsActionLeavesOnlyItsStateAndASecondUndoDoesNothing) {
    UnitOnMap<HeavyInfantry> first(bus, map, Sketch(3, 1005), &group);
    UnitOnMap<HeavyInfantry> second(bus, map, Sketch(4, 1010), &group);
    battle.Register(first.get());
    battle.Register(second.get());

    first->OnRotateRight();
    first->OnRotateRight();
    // Unit 3's two turns push two states; unit 4's turn then drops both and leaves its own. The
    // leader goes from 3 orders to 2 for unit 3, whose second turn costs nothing more, and to 1
    // for unit 4.
    EXPECT_EQ(VXUnit::GetUndoCount(), 2);
    second->OnRotateLeft();
    EXPECT_EQ(VXUnit::GetUndoCount(), 1);
    EXPECT_EQ(leader.ordersLeft, 1);

    log.commands.clear();
    PressUndo();
    EXPECT_EQ(second->GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(second->GetMovementRemaining(), 6);
    EXPECT_EQ(second->HasActedThisActivation(), 0);
    // Then the fighting unit raises its flags again: it has not acted in the state returned to.
    ASSERT_EQ(log.CommandNames(), (std::vector<std::string>{"ChangeFacingNA", "RaiseFlags"}));
    DIRECTION restored = DIRECTION_NONE;
    ASSERT_TRUE(ExtractPayload(log.commands[0].info->data.get(), restored));
    EXPECT_EQ(restored, DIRECTION_EAST);
    EXPECT_EQ(log.commands[0].hex, 1010);
    // Unit 3's two steps, east to south-east to south-west, can no longer be taken back: its
    // states went when unit 4 acted.
    EXPECT_EQ(first->GetFacing(), DIRECTION_SOUTH_WEST);
    // The state pushed for unit 4's turn held the 2 orders left before it. The last ordered unit
    // is no longer 4 either, so that unit's next order is not taken for a repeat.
    EXPECT_EQ(leader.restoredOrders, std::vector<int16_t>{2});
    EXPECT_EQ(leader.lastOrderedUnit, 0x7FFF);

    log.commands.clear();
    PressUndo();
    // With the list empty the battle still hears an undo, now with unit -1, and no unit responds
    // to it.
    ASSERT_EQ(battle.undone.size(), 2u);
    EXPECT_EQ(battle.undone[1].unit, -1);
    EXPECT_TRUE(log.commands.empty());
    EXPECT_EQ(first->GetFacing(), DIRECTION_SOUTH_WEST);
    EXPECT_EQ(second->GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(leader.restoredOrders, std::vector<int16_t>{2});
}

TEST_F(Undo, UndoingAMoveTeleportsTheFigureBackAndGivesTheOrderBack) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    Select(*unit);
    unit->OnHexClicked(1205);
    // The figures finish before the checks and before undo is pressed, so that the unit has ended
    // its move at 1205.
    figures.Finish();
    ASSERT_EQ(unit->GetHex(), 1205);
    EXPECT_EQ(leader.ordersLeft, 2);
    // 255 is the number BindUnitCommands gives to "UnitUndo". The item is enabled while a state is
    // waiting and disabled once the last one is taken back.
    EXPECT_EQ(log.menu[255], true);

    log.commands.clear();
    log.highlighted.clear();
    PressUndo();
    EXPECT_EQ(unit->GetHex(), 1005);
    EXPECT_EQ(doubles::NumbersIn(map, 1005), std::vector<int16_t>{3});
    EXPECT_TRUE(doubles::NumbersIn(map, 1205).empty());
    EXPECT_EQ(unit->GetMovementRemaining(), 6);
    EXPECT_EQ(unit->GetFacing(), DIRECTION_EAST);
    ASSERT_EQ(log.CommandNames(), (std::vector<std::string>{"UnitTeleport", "RaiseFlags"}));
    EXPECT_EQ(log.commands[0].hex, 1005);
    // The path runs from the hex the figure leaves to the one it returns to, while the command's
    // own hex is the destination.
    EXPECT_EQ(doubles::FigureRecorder::PathOf(*log.commands[0].info), (std::vector<short>{1205, 1005}));
    EXPECT_EQ(leader.restoredOrders, std::vector<int16_t>{3});
    EXPECT_EQ(leader.ordersLeft, 3);
    EXPECT_EQ(leader.lastOrderedUnit, 0x7FFF);
    EXPECT_EQ(log.menu[255], false);
    // Still selected: its legal hexes are offered again from where it stands.
    ASSERT_FALSE(log.highlighted.empty());
    EXPECT_EQ(fixtures::Values(unit->GetLegalHexes()), log.highlighted.back());
    EXPECT_TRUE(unit->GetLegalHexes().Contains(1205));
}

TEST_F(Undo, TurnsAreUndoneAsAnAboutFaceOrAsAStepAboutThePivot) {
    UnitOnMap<Phalanx> phalanx(bus, map, Sketch(5, 1005, 1), &group);
    battle.Register(phalanx.get());
    ASSERT_EQ(phalanx->GetSecondHex(), 1006);

    phalanx->OnAboutFace();
    ASSERT_EQ(phalanx->GetFacing(), DIRECTION_WEST);
    ASSERT_EQ(phalanx->GetHex(), 1006);
    log.commands.clear();
    // West back to east is three steps again, so the figure gets an about-face, which needs
    // neither a facing nor a pivot.
    PressUndo();
    ASSERT_EQ(log.CommandNames(), (std::vector<std::string>{"AboutFaceNA", "RaiseFlags"}));
    EXPECT_EQ(log.commands[0].info->data, nullptr);
    EXPECT_EQ(log.commands[0].hex, 0);
    EXPECT_EQ(phalanx->GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(phalanx->GetHex(), 1005);
    EXPECT_EQ(phalanx->GetSecondHex(), 1006);
    EXPECT_EQ(doubles::NumbersIn(map, 1005), std::vector<int16_t>{5});
    EXPECT_EQ(doubles::NumbersIn(map, 1006), std::vector<int16_t>{5});
    EXPECT_EQ(phalanx->GetMovementRemaining(), 6);

    // Clockwise the hex swings about the second hex, which the figure turns on.
    phalanx->OnRotateRight();
    ASSERT_EQ(phalanx->GetFacing(), DIRECTION_SOUTH_EAST);
    ASSERT_EQ(phalanx->GetHex(), 1105);
    log.commands.clear();
    PressUndo();
    ASSERT_EQ(log.CommandNames(), (std::vector<std::string>{"ChangeFacingNA", "RaiseFlags"}));
    DIRECTION restored = DIRECTION_NONE;
    ASSERT_TRUE(ExtractPayload(log.commands[0].info->data.get(), restored));
    EXPECT_EQ(restored, DIRECTION_EAST);
    // Both states share 1006, so it is the pivot on the way back too, while the hex swings from
    // 1105 to 1005. A one-hex unit names its own hex here.
    EXPECT_EQ(log.commands[0].hex, 1006);
    EXPECT_EQ(phalanx->GetHex(), 1005);
    EXPECT_EQ(phalanx->GetSecondHex(), 1006);
    EXPECT_TRUE(doubles::NumbersIn(map, 1105).empty());
    EXPECT_EQ(doubles::NumbersIn(map, 1005), std::vector<int16_t>{5});
}

TEST_F(Undo, AUnitDeselectedAfterAMoveSelectsItselfAgain) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    SelectByClick(*unit);
    log.Post(REGION_SELECTED, Container<short>(1205));
    figures.Finish();
    log.PostNamedEmpty("UnitDeselected");
    ASSERT_EQ(unit->IsSelected(), 0);
    ASSERT_EQ(unit->IsUsedThisTurn(), 1);
    // One state is for the move and one for the deselection, so it takes two undos to get back to
    // 1005.
    ASSERT_EQ(VXUnit::GetUndoCount(), 2);

    log.trace.clear();
    PressUndo();
    // This takes back the deselection alone: the unit stays at 1205 with 4 of its 6 points, and it
    // is still the last unit ordered because its move stands. Undo remains enabled for the state
    // left.
    EXPECT_EQ(unit->IsSelected(), 1);
    EXPECT_EQ(unit->GetHex(), 1205);
    EXPECT_EQ(unit->IsUsedThisTurn(), 0);
    EXPECT_EQ(unit->GetMovementRemaining(), 4);
    EXPECT_NE(std::find(log.trace.begin(), log.trace.end(), "P LOGICAL_OBJECT_SELECTED"), log.trace.end());
    EXPECT_EQ(log.menu[255], true);
    EXPECT_EQ(leader.lastOrderedUnit, 3);

    PressUndo();
    EXPECT_EQ(unit->GetHex(), 1005);
    EXPECT_EQ(unit->IsSelected(), 1);
    EXPECT_EQ(log.menu[255], false);
}

TEST_F(Undo, TheLastStateSelectsNothingAgain) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    // The pushed state says selected, but the unit no longer is. Taking back the only state in the
    // list does not select it, whereas in the test above another state remained.
    unit->selected = 1;
    unit->PushUndoState();
    unit->selected = 0;

    log.trace.clear();
    PressUndo();
    EXPECT_EQ(unit->IsSelected(), 0);
    // Hex and facing are the same in both states, so no teleport or turn is sent, and
    // LOGICAL_OBJECT_SELECTED must not appear.
    EXPECT_EQ(log.trace, (std::vector<std::string>{"D DISABLE_MENU_ITEM 255", "Q LOGICAL_COMMAND RaiseFlags",
                                                   "P SetItemText", "P SetItemText"}));
}

TEST_F(Undo, AStateNoUnitCouldBeInIsRefusedWhole) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    // Each row spoils one field and keeps the others as the unit has them, so one bad value is
    // enough for refusal. The empty trace shows that nothing was announced first.
    const struct {
        int16_t hex;
        DIRECTION facing;
        int16_t points;
    } damaged[] = {{2525, DIRECTION_EAST, 6},
                   {1005, DIRECTION_SOUTH, 6},
                   {1005, DIRECTION(9), 6},
                   {1005, DIRECTION_EAST, -1}};
    for (const auto& d : damaged) {
        log.trace.clear();
        unit->ApplyUnitState(UndoStruct(3, 1, d.hex, -1, d.facing, d.points, 1, 0, 0, 3, 1, 0, 0));
        EXPECT_EQ(unit->GetHex(), 1005);
        EXPECT_EQ(unit->GetFacing(), DIRECTION_EAST);
        EXPECT_EQ(unit->GetMovementRemaining(), 6);
        EXPECT_TRUE(log.trace.empty());
    }

    // A two-hex unit at 1405 facing east covers 1406 and no other hex: another second hex would leave it
    // listed where it does not stand.
    UnitOnMap<Phalanx> phalanx(bus, map, Sketch(5, 1305, 1), &group);
    ASSERT_EQ(phalanx->GetSecondHex(), 1306);
    // 1506 is a hex elsewhere, 1405 repeats the unit's own, and -1 claims none. The checks on
    // 1305, 1306 and 1405 show that the state is not applied in part.
    for (int16_t secondHex : {1506, 1405, -1}) {
        SCOPED_TRACE(secondHex);
        log.trace.clear();
        phalanx->ApplyUnitState(UndoStruct(5, 1, 1405, secondHex, DIRECTION_EAST, 6, 1, 0, 0, 3, 1, 0, 0));
        EXPECT_EQ(phalanx->GetHex(), 1305);
        EXPECT_EQ(phalanx->GetSecondHex(), 1306);
        EXPECT_TRUE(doubles::NumbersIn(map, 1405).empty());
        EXPECT_TRUE(log.trace.empty());
    }
}

TEST_F(Undo, WhileBlockedStatesArePushedButUndoStaysDisabled) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(3, 1005), &group);
    battle.Register(unit.get());
    VXUnit::SetUndoBlocked(1);
    unit->OnRotateRight();
    unit->OnRotateRight();
    EXPECT_EQ(VXUnit::GetUndoCount(), 2);
    // count is used because log.menu[255] would insert an entry, and here the item must not have
    // been mentioned at all.
    EXPECT_EQ(log.menu.count(255), 0u);
    // Blocking withholds only the menu item: the message still works through both states,
    // south-west to south-east to east.
    PressUndo();
    PressUndo();
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    EXPECT_EQ(unit->GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(log.menu[255], false);
    EXPECT_EQ(std::count(log.enabled.begin(), log.enabled.end(), 255), 0);
}

}  // namespace
