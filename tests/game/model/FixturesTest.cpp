// The test doubles the unit tests lean on: the message trace's format, the figure recorder's finish, the
// menu command names, the active leader's order count and the battle double's undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

// Puts the map, the battle double, the message log and the figure recorder on one bus, as the unit
// tests do, and checks what each double records or answers. The tests mostly speak through the
// log, which posts and queries messages and also keeps a trace of them. TearDown detaches in the
// reverse order of SetUp.
class Fixtures : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names registered by an earlier test in the same process could already hold other ids, so
        // the registry is emptied before the unit commands are bound to their menu numbers.
        ClearMessageRegistry();
        fixtures::BindUnitCommands();
        fixtures::ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10), "fixtures"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        log.AttachToBus(&bus);
        figures.AttachToBus(&bus);
    }
    void TearDown() override {
        figures.DetachFromBus();
        log.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
        // The undo count is static in VXUnit, so whatever a test pushes would otherwise carry over
        // into the next one.
        fixtures::ResetUnitStatics();
    }

    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
    fixtures::MessageLog log;
    doubles::FigureRecorder figures;
};

TEST_F(Fixtures, UnitCommandsHaveTheirMenuNumbers) {
    const std::vector<std::pair<MessageId, std::string>> commands = {
        {213, "RallyUnit"},     {219, "MissleVolley"},         {220, "RotateLeft"},
        {221, "RotateRight"},   {222, "UnitCenterOnUnit"},     {225, "UnitViewDetails"},
        {235, "UnitAboutFace"}, {246, "UnitBackwardMovement"}, {255, "UnitUndo"}};
    for (const auto& [id, name] : commands) {
        EXPECT_EQ(FindMessageId(name), id) << name;
        // Registering a name that is already bound must hand back the same id, not a new one.
        EXPECT_EQ(RegisterMessageName(name), id) << name;
    }
}

TEST_F(Fixtures, TheTraceNamesKindMessageAndDetail) {
    // With the recorder off the bus, it cannot take up the logical command posted below or add
    // messages of its own to the trace.
    figures.DetachFromBus();
    log.Post(INVALIDATE_VIEW, Container<short>(0));
    // A query hands its answer to the caller, who deletes it. Deleting a null answer does nothing.
    delete log.DirectQuery(ENABLE_MENU_ITEM, Container<BusMessage>(BusMessage(222)));
    log.Post(DISABLE_MENU_ITEM, Container<BusMessage>(BusMessage(255)));
    log.Post(CHECK_MENU_ITEM, Container<BusMessage>(BusMessage(246)));
    log.PostNamed("ShowHexToMoveTo", Container<short>(305));
    log.PostNamed("GiveOrder", Container<unsigned short>(7));
    delete log.QueryNamedEmpty("UnitDeselected");
    delete log.Query(LOGICAL_COMMAND, Container<LogicalCommandInfo>(LogicalCommandInfo(
                                          3, nullptr, 0, RegisterMessageName("AboutFaceNA"))));
    EXPECT_EQ(log.trace, (std::vector<std::string>{"P INVALIDATE_VIEW", "D ENABLE_MENU_ITEM 222",
                                                   "P DISABLE_MENU_ITEM 255", "P CHECK_MENU_ITEM 246",
                                                   "P ShowHexToMoveTo 305", "P GiveOrder 7",
                                                   "Q UnitDeselected 0", "Q LOGICAL_COMMAND AboutFaceNA"}));
    // The map keeps the enabled state by command number, so 222 is on and 255 is off. Check marks
    // go into a list of their own.
    EXPECT_EQ(log.menu, (std::map<int32_t, bool>{{222, true}, {255, false}}));
    EXPECT_EQ(log.checked, std::vector<int32_t>{246});
    // TearDown detaches the recorder and expects to find it on the bus.
    figures.AttachToBus(&bus);
}

// The first command names MovementDone as its follow-up and the second names none. Finish
// therefore counts two finished figures but posts a single message, and calling it again posts
// nothing more.
TEST_F(Fixtures, FinishingTheFiguresPostsEachFollowUpOnce) {
    const MessageId done = RegisterMessageName("MovementDone");
    log.Post(LOGICAL_COMMAND, Container<LogicalCommandInfo>(LogicalCommandInfo(
                                  3, nullptr, 505, RegisterMessageName("UnitMovement"), done,
                                  new Container<MoveReturnStruct>(MoveReturnStruct(MOVE_REACHES, 3)))));
    log.Post(LOGICAL_COMMAND, Container<LogicalCommandInfo>(
                                  LogicalCommandInfo(3, nullptr, 505, RegisterMessageName("UnitTeleport"))));
    EXPECT_TRUE(log.movementsDone.empty());  // never inside the command's delivery

    figures.Finish();
    ASSERT_EQ(log.movementsDone.size(), 1u);
    EXPECT_EQ(log.movementsDone[0].unit, 3);
    EXPECT_EQ(figures.finished, 2);
    figures.Finish();
    EXPECT_EQ(log.movementsDone.size(), 1u);
}

TEST_F(Fixtures, TheActiveLeaderCountsOneOrderPerUnitInARow) {
    doubles::UnitOptions options;
    options.number = 9;
    fixtures::ActiveLeader leader(options);
    leader.AttachToBus(&bus);
    leader.active = 1;
    // The repeated 3 is not counted, so the four messages make three orders: 3, 4 and 3 again. The
    // `orders` list still keeps all four.
    for (unsigned short unit : {3, 3, 4, 3}) log.PostNamed("GiveOrder", Container<unsigned short>(unit));
    EXPECT_EQ(leader.orders, (std::vector<unsigned short>{3, 3, 4, 3}));
    EXPECT_EQ(leader.ordersLeft, 0);
    EXPECT_EQ(leader.lastOrderedUnit, 3);

    leader.active = 0;
    leader.ordersLeft = 2;
    // Unit 4 differs from the last ordered unit, so an active leader would count this order. Being
    // inactive is what leaves the count at 2.
    log.PostNamed("GiveOrder", Container<unsigned short>(4));
    EXPECT_EQ(leader.ordersLeft, 2);
    leader.DetachFromBus();
}

TEST_F(Fixtures, TheBattleDoubleUndoesTheLastStateThroughTheUnit) {
    fixtures::UnitSketch sketch;
    sketch.number = 3;
    sketch.hex = 505;
    fixtures::UnitOnMap<HeavyInfantry> unit(bus, map, sketch);
    // The battle double finds units by number among those registered with it, both for the undo
    // and for GetUnitByNum below.
    battle.Register(unit.get());
    unit->PushUndoState();
    ASSERT_EQ(VXUnit::GetUndoCount(), 1);

    // The unit's only saved state is used up, and the double notes which unit went back and to
    // which hex.
    log.PostNamedEmpty("UnitUndo");
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    ASSERT_EQ(battle.undone.size(), 1u);
    EXPECT_EQ(battle.undone[0].unit, 3);
    EXPECT_EQ(battle.undone[0].hex, 505);

    log.PostNamed("UsedThisTurn", Container<short>(3));
    EXPECT_EQ(unit->IsUsedThisTurn(), 1);
    // The container belongs to this test, but the unit inside does not, so deleting the answer
    // leaves the unit alone.
    ContainerBase* found = log.DirectQueryNamed("GetUnitByNum", Container<short>(3));
    VXUnit* answered = nullptr;
    EXPECT_TRUE(ExtractPayload(found, answered));
    EXPECT_EQ(answered, unit.get());
    delete found;
}

}  // namespace
