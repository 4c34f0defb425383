// Deployment before the battle: which hexes a unit may be put on, lifting and putting down through the hex
// map's clicks, moving while lifted, turning a lifted unit and the pointer's markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/Group.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::Exposed;
using fixtures::UnitOnMap;
using fixtures::UnitSketch;
using Trace = std::vector<std::string>;

// The leader stands on 801, inside the north rows, and has number 9, apart from the units the
// tests place (1 to 4) and from the 7 used for taking locks. The fixture declares its map before
// its leader, so the map passed in here is already constructed.
doubles::UnitOptions LeaderOptions(VXLogicalLandscape* map) {
    doubles::UnitOptions options;
    options.number = 9;
    options.hex = 801;
    options.landscape = map;
    options.name = "Leader";
    return options;
}

// A north army (rout edge 1) deploys in rows 0 to 4 of the deployment field.
constexpr int16_t kNorth = 1;
// In a hex number the last two digits are the row and those before them the column. The line
// itself belongs to no side: with 5, a north army gets rows 0 to 4 and a south army rows from 6
// on, so 105 and 205 are refused to them, and column 5 is refused to east and west alike.
constexpr int16_t kLine = 5;

// The player's side of the bus: clicks, pointer moves and menu commands.
class Input : public Component {
  public:
    // Registers no handlers, so it takes part in the bus as a sender only and cannot disturb what
    // the tests observe.
    Input() : Component("input") {}
    void RegisterHandlers() override {}
};

// The last "RaiseFlags" payloads, in order.
class FlagProbe : public Component {
  public:
    FlagProbe() : Component("flag probe") {}
    void RegisterHandlers() override { Subscribe<&FlagProbe::OnFlags>(msg::RaiseFlags); }
    std::vector<RaiseFlagsStruct> received;

  private:
    ContainerBase* OnFlags(const RaiseFlagsStruct& raised) {
        // Stored by value, so the payload can still be compared once the message has been handled.
        received.push_back(raised);
        return nullptr;
    }
};

// Sets up one bus with a map in deployment mode, a battle double, a message log and a sender
// standing for the player. Registry, unit statics and deployment line are shared beyond a single
// test, so they are put in a known state before and after each one.
class DeploymentTest : public ::testing::Test {
  protected:
    DeploymentTest() {
        ClearMessageRegistry();
        fixtures::BindUnitCommands();
        fixtures::ResetUnitStatics();
        // The line is static and thus common to all units. It is set after the statics are reset,
        // so that the reset cannot undo it.
        VXUnit::SetDeploymentLine(kLine);
        map.AttachToBus(&bus);
        // An EXPECT because a constructor cannot use gtest's ASSERT macros, which return from the
        // function. If the load fails, the test body still runs, so look at this failure before
        // any later one.
        EXPECT_EQ(doubles::LoadInto(map, fixtures::DeploymentField(), "deployment.map"), 1);
        map.SetDeploymentMode(1);
        battle.AttachToBus(&bus);
        log.AttachToBus(&bus);
        input.AttachToBus(&bus);
        // A unit can be lifted only through its group's leader, who must be commanded by a human
        // and not controlled by the computer. With no leader set, clicks on the group's units
        // would lift nothing.
        group.SetLeader(&leader);
    }
    // Units held in a test's locals, or in a member of a derived fixture, are already destroyed
    // when this body runs, so they go while map, battle and bus are still connected. Components
    // are then detached in the reverse of the order they were attached.
    ~DeploymentTest() override {
        fixtures::ResetUnitStatics();
        input.DetachFromBus();
        log.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
        ClearMessageRegistry();
    }

    // A unit of the north army's group, registered with the battle double.
    template <class T>
    std::unique_ptr<UnitOnMap<T>> Place(int16_t number, int16_t hex,
                                        DIRECTION facing = DIRECTION_SOUTH_EAST) {
        // The group number matches the fixture's group, which is also passed to the unit by
        // pointer.
        UnitSketch sketch;
        sketch.number = number;
        sketch.hex = hex;
        sketch.facing = facing;
        sketch.groupId = 1;
        auto unit = std::make_unique<UnitOnMap<T>>(bus, map, sketch, &group);
        (*unit)->SetRoutEdge(kNorth);
        // The battle gets a plain pointer while the caller owns the unit. Keep the result in a
        // variable for as long as the test needs the unit, since a dropped result destroys it at
        // once.
        battle.RegisterUnit(unit->get());
        return unit;
    }
    // The tests read unit state and trace straight after a click, so they rely on the message
    // being fully handled by the time Post returns.
    void Click(int16_t hex) { input.Post(REGION_SELECTED, Container<short>(hex)); }
    void Point(int16_t hex) { input.Post(REGION_FLYBY, Container<short>(hex)); }
    // The trace from here on.
    Trace TakeTrace() {
        // Empties the trace alone. The log's lists of highlighted, dehighlighted and disabled
        // entries keep growing over the whole test, which is why some checks look at back() and
        // others at the complete list.
        Trace taken = log.trace;
        log.trace.clear();
        return taken;
    }

    // Declared first and so destroyed last, after the components that were attached to it.
    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
    fixtures::MessageLog log;
    Input input;
    Group group{1, "Right wing"};
    fixtures::ActiveLeader leader{LeaderOptions(&map)};  // on the bus and the map only when a test says so
};

// The army's edge sets the bound, but ground, occupants and map limits are tested as well. The
// off-map cases show why: -1 would pass a bare "column below 5" for the west, and 1004 a bare
// "column above 5" for the east.
TEST_F(DeploymentTest, DeploymentHexesFollowTheArmysEdgeAndTheGround) {
    auto unit = Place<HeavyInfantry>(1, 203);
    auto other = Place<HeavyInfantry>(2, 204);
    struct Case {
        int32_t edge;
        int16_t line;
        int16_t hex;
        int16_t expected;
    };
    const Case cases[] = {
        {kNorth, kLine, 104, 1},  // row 4: the last row of a north army
        {kNorth, kLine, 0, 1},   {kNorth, kLine, 105, 0},  {kNorth, kLine, 909, 0},
        {kNorth, kLine, 302, 0},                                                     // enclosed
        {kNorth, kLine, 403, 0},                                                     // terrain 20
        {kNorth, kLine, 204, 0},                                                     // another unit's hex
        {kNorth, kLine, 203, 1},                                                     // its own hex
        {kNorth, kLine, -1, 0},  {kNorth, kLine, 1004, 0}, {kNorth, kLine, 109, 0},  // off the map, half hex
        {3, kLine, 605, 1},      {3, kLine, 505, 0},       {3, kLine, 1004, 0},      // east: columns past D
        {5, kLine, 206, 1},      {5, kLine, 205, 0},                                 // south: rows past D
        {7, kLine, 405, 1},      {7, kLine, 505, 0},       {7, kLine, -1, 0},        // west: columns before D
        {0, kLine, 908, 1},      {0, kLine, 302, 0},       {0, kLine, 204, 0},       // no edge: no bound
    };
    // One unit serves all rows. It stays on 203 while its edge changes, so 203 counts as its own
    // hex and 204 as another's throughout.
    for (const Case& c : cases) {
        (*unit)->SetRoutEdge(c.edge);
        VXUnit::SetDeploymentLine(c.line);
        EXPECT_EQ((*unit)->IsDeploymentHex(c.hex), c.expected) << "edge " << c.edge << " hex " << c.hex;
    }
}

// Follows one unit through a lift, three refused drops and an accepted one. A lift changes menu,
// marker and highlight, while an accepted drop moves the unit and leaves it lifted for further
// clicks.
TEST_F(DeploymentTest, ANorthArmyDeploysOnlyInItsRows) {
    auto unit = Place<HeavyInfantry>(1, 203);

    Click(203);
    EXPECT_EQ((*unit)->selected, 1);
    // UnitDropped comes first, so that a unit lifted earlier can clear its menu items and markers
    // before the new unit's are switched on. Sent afterwards, it would leave 220 and 221 disabled.
    EXPECT_EQ(TakeTrace(), (Trace{"D UnitDropped -1", "D ENABLE_MENU_ITEM 220", "D ENABLE_MENU_ITEM 221",
                                  "D ShowHexToMoveTo 203", "D HIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));

    // Rows 6, 5 and 9 all lie past the last permitted row, 4. A refused drop leaves no message at
    // all, so nothing on the view has to be undone.
    for (int16_t outside : {106, 505, 909}) Click(outside);
    EXPECT_EQ((*unit)->GetHex(), 203);
    EXPECT_TRUE(TakeTrace().empty());

    Click(104);
    EXPECT_EQ((*unit)->GetHex(), 104);
    EXPECT_EQ(doubles::NumbersIn(map, 104), std::vector<int16_t>{1});
    EXPECT_TRUE(doubles::NumbersIn(map, 203).empty());
    // The removal is announced before the insertion, so a listener never sees the unit counted on
    // both hexes.
    EXPECT_EQ(TakeTrace(), (Trace{"P DEHIGHLIGHT_REGION", "P HIGHLIGHT_REGION", "D INVALIDATE_VIEW",
                                  "P LOGICAL_COMMAND UnitRemoved", "D UnitRemoved",
                                  "P LOGICAL_COMMAND UnitInserted", "D UnitInserted"}));
    EXPECT_EQ(log.dehighlighted.back(), std::vector<short>{203});
    EXPECT_EQ(log.highlighted.back(), std::vector<short>{104});
    EXPECT_EQ((*unit)->selected, 1) << "still lifted after a move";
    // The lock was given back: another unit may lock the hex now.
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(7, 104, -1, DIRECTION_NONE)), 1);
}

TEST_F(DeploymentTest, ALockedOrForbiddenDropKeepsTheUnitLifted) {
    auto unit = Place<HeavyInfantry>(1, 203);
    auto other = Place<HeavyInfantry>(2, 204);
    Click(203);
    ASSERT_EQ(map.TryLockLocation(UnitLocationStruct(7, 103, -1, DIRECTION_NONE)), 1);
    // Discards the messages of the lift, so that the empty trace below speaks for the refused
    // clicks alone.
    TakeTrace();

    // Four separate reasons to refuse: 103 is locked by unit 7, 106 lies outside the rows, 302 is
    // enclosed and 403 has terrain 20.
    for (int16_t refused : {103, 106, 302, 403}) Click(refused);
    EXPECT_EQ((*unit)->GetHex(), 203);
    EXPECT_EQ((*unit)->selected, 1);
    EXPECT_EQ(doubles::NumbersIn(map, 203), std::vector<int16_t>{1});
    EXPECT_TRUE(TakeTrace().empty());

    // The same click succeeds once the lock is gone, which proves that the lock was the sole
    // obstacle on 103.
    map.UnlockLocation(UnitLocationStruct(7, 103, -1, DIRECTION_NONE));
    Click(103);
    EXPECT_EQ((*unit)->GetHex(), 103);
}

TEST_F(DeploymentTest, ClickingItsOwnHexPutsTheUnitDown) {
    auto unit = Place<HeavyInfantry>(1, 203);
    Click(203);
    // Moves the marker away from the unit, which stays on 203. Putting it down must then hide the
    // marker on 104 but remove the highlight on 203, so the two hexes have to be remembered
    // separately.
    Point(104);
    TakeTrace();

    Click(203);
    EXPECT_EQ((*unit)->selected, 0);
    EXPECT_EQ(TakeTrace(), (Trace{"D DISABLE_MENU_ITEM 220", "D DISABLE_MENU_ITEM 221",
                                  "D HideHexToMoveTo 104", "D DEHIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));
    EXPECT_EQ(log.dehighlighted.back(), std::vector<short>{203});

    // Put down, it no longer follows clicks, the pointer or the rotation commands.
    Click(104);
    Point(104);
    input.PostNamedEmpty("RotateLeft");
    EXPECT_EQ((*unit)->GetHex(), 203);
    EXPECT_EQ((*unit)->GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(DeploymentTest, LiftingASecondUnitPutsTheFirstDownWhereItStands) {
    auto first = Place<HeavyInfantry>(1, 203);
    auto second = Place<HeavyInfantry>(2, 206);
    Click(203);
    TakeTrace();

    // 206 is in row 6, outside the north rows, and can still be lifted: the zone limits where a
    // unit is put, not where it is picked up. The first unit gives up its menu items and marker
    // before the second claims them.
    Click(206);
    EXPECT_EQ((*first)->selected, 0);
    EXPECT_EQ((*second)->selected, 1);
    EXPECT_EQ(TakeTrace(), (Trace{"D UnitDropped -1", "D DISABLE_MENU_ITEM 220", "D DISABLE_MENU_ITEM 221",
                                  "D HideHexToMoveTo 203", "D DEHIGHLIGHT_REGION", "D INVALIDATE_VIEW",
                                  "D ENABLE_MENU_ITEM 220", "D ENABLE_MENU_ITEM 221", "D ShowHexToMoveTo 206",
                                  "D HIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));

    // Both units belong to the same group, yet this click moves just the one that is lifted.
    Click(104);
    EXPECT_EQ((*first)->GetHex(), 203);
    EXPECT_EQ((*second)->GetHex(), 104) << "a unit standing outside the zone is moved into it";
}

// Lifting does not ask whether the unit's present hex is a deployment hex, so a unit on enclosed
// 302 is selected. 104 would be a valid target for a unit elsewhere, so it is the hex it stands on
// that holds this one back.
TEST_F(DeploymentTest, AUnitLiftedInAnEnclosedHexIgnoresClicksUntilAnotherIsLifted) {
    auto enclosed = Place<HeavyInfantry>(1, 302);
    auto other = Place<HeavyInfantry>(2, 203);
    Click(302);
    ASSERT_EQ((*enclosed)->selected, 1);
    Click(104);
    Point(104);
    EXPECT_EQ((*enclosed)->GetHex(), 302);
    Click(203);
    EXPECT_EQ((*enclosed)->selected, 0);
    EXPECT_EQ((*other)->selected, 1);
}

TEST_F(DeploymentTest, OnlyAHumanLeadersUnitsAreLifted) {
    auto unit = Place<HeavyInfantry>(1, 203);
    struct Case {
        int16_t human;
        int16_t computer;
    };
    // These are all the combinations of the two flags except human 1 with computer 0, the one that
    // allows a lift.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        leader.humanCommanded = c.human;
        leader.computerControlled = c.computer;
        Click(203);
        EXPECT_EQ((*unit)->selected, 0) << c.human << c.computer;
    }
    // Without a leader the handler is called directly, bypassing the map's click, and has to cope
    // with the null pointer.
    group.SetLeader(nullptr);
    (*unit)->OnUnitLifted(203);
    EXPECT_EQ((*unit)->selected, 0);
    // Covers all four attempts, as the trace was not taken in between. A refused lift does not
    // even send UnitDropped.
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(DeploymentTest, ALiftedLeaderRaisesHisGroupsFlagsAndOffersNoTurns) {
    auto first = Place<HeavyInfantry>(1, 203);
    auto second = Place<HeavyInfantry>(2, 206);
    FlagProbe probe;
    probe.AttachToBus(&bus);
    leader.AttachToBus(&bus);
    leader.SetGroup(&group);
    // The leader is a fixture member not created through Place, so the test itself puts him on the
    // bus, in the group and on the map.
    map.AddUnitToHex(&leader, 801);

    Click(801);
    EXPECT_EQ(leader.IsSelected(), 1);
    // The flags go up before the lift is announced, and no ENABLE_MENU_ITEM follows, in contrast
    // to the infantry.
    EXPECT_EQ(TakeTrace(), (Trace{"P RaiseFlags", "D UnitDropped -1", "D ShowHexToMoveTo 801",
                                  "D HIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));
    List<unsigned short> members;
    members.Append(1);
    members.Append(2);
    ASSERT_EQ(probe.received.size(), 1u);
    // The group's units travel in the second list, in order of number, with the first list empty.
    // The leader's own number 9 is not among them.
    EXPECT_EQ(probe.received[0], RaiseFlagsStruct({}, members, -1));

    // The command is sent despite the missing menu items: the leader himself must ignore it, and
    // he still faces east afterwards.
    input.PostNamedEmpty("RotateLeft");
    Click(801);
    EXPECT_EQ(leader.IsSelected(), 0);
    EXPECT_EQ(leader.GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(TakeTrace(), (Trace{"D HideHexToMoveTo 801", "D DEHIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));

    // Undone by hand, because bus and map outlive this test body while the probe is a local that
    // ends with it.
    map.RemoveUnitFromHex(&leader, leader.GetHex());
    leader.DetachFromBus();
    probe.DetachFromBus();
}

// Facing goes from 4 to 3 with the left turn, then back to 4 and on to 6 with the two right turns.
// A unit on one hex needs no free neighbour for this.
TEST_F(DeploymentTest, ALiftedOneHexUnitTurnsInPlace) {
    auto unit = Place<HeavyInfantry>(1, 203, DIRECTION_SOUTH_EAST);
    Click(203);
    TakeTrace();

    input.PostNamedEmpty("RotateLeft");
    EXPECT_EQ((*unit)->GetFacing(), DIRECTION_EAST);
    input.PostNamedEmpty("RotateRight");
    input.PostNamedEmpty("RotateRight");
    EXPECT_EQ((*unit)->GetFacing(), DIRECTION_SOUTH_WEST) << "a step skips facing 5";
    EXPECT_EQ((*unit)->GetHex(), 203);
    EXPECT_EQ(doubles::NumbersIn(map, 203), std::vector<int16_t>{1});
    const Trace trace = TakeTrace();
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + 4),
              (Trace{"P LOGICAL_COMMAND UnitRemoved", "D UnitRemoved", "P LOGICAL_COMMAND UnitInserted",
                     "D UnitInserted"}));
    // Three turns at four messages each. The hex stays the same, so no highlight changes and no
    // marker moves.
    EXPECT_EQ(trace.size(), 12u);
}

// A phalanx at 603 facing east holds 603 and 604 (its right, to the south). Turned counter-clockwise about
// 603 (facing north-east) its second hex becomes 703; turned clockwise about 604 (facing south-east) its hex
// becomes 703.
class LiftedPhalanxTest : public DeploymentTest {
  protected:
    // The base fixture is complete when this initializer runs, so bus, map and group are ready for
    // the unit.
    LiftedPhalanxTest() : phalanx(Place<Phalanx>(3, 603, DIRECTION_EAST)) {}
    void Lift() {
        Click(603);
        TakeTrace();
        // The menu record is separate from the trace and has to be cleared on its own.
        log.menu.clear();
    }

    std::unique_ptr<UnitOnMap<Phalanx>> phalanx;
};

// Clicking either hex lifts the phalanx, here the second one, but markers and highlights still
// start from 603. Item 235 is switched on as well, which the one-hex infantry does not get.
TEST_F(LiftedPhalanxTest, LiftingEnablesTheTurnsThatFitTheZone) {
    ASSERT_EQ((*phalanx)->GetSecondHex(), 604);
    Click(604);
    EXPECT_EQ((*phalanx)->selected, 1);
    EXPECT_EQ(TakeTrace(), (Trace{"D UnitDropped -1", "D ENABLE_MENU_ITEM 235", "P ENABLE_MENU_ITEM 220",
                                  "P ENABLE_MENU_ITEM 221", "D ShowHexToMoveTo 603", "D HIGHLIGHT_REGION",
                                  "D ShowHexToMoveTo 604", "D HIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));

    // A unit set down on the swept hex disables both turns; taken away again, they come back.
    auto blocker = Place<HeavyInfantry>(4, 204);
    input.PostNamed("UnitRemoved",
                    Container<UnitLocationStruct>(UnitLocationStruct(4, 204, -1, DIRECTION_NONE)));
    // One blocker is enough for both turns, since 703 is the new second hex of the left turn and
    // the new first hex of the right turn. The phalanx reacts to the announcements while lifted,
    // without another click.
    input.PostNamed("UnitInserted",
                    Container<UnitLocationStruct>(UnitLocationStruct(4, 703, -1, DIRECTION_NONE)));
    EXPECT_FALSE(log.menu[220]);
    EXPECT_FALSE(log.menu[221]);
    input.PostNamed("UnitRemoved",
                    Container<UnitLocationStruct>(UnitLocationStruct(4, 703, -1, DIRECTION_NONE)));
    input.PostNamed("UnitInserted",
                    Container<UnitLocationStruct>(UnitLocationStruct(4, 204, -1, DIRECTION_NONE)));
    EXPECT_TRUE(log.menu[220]);
    EXPECT_TRUE(log.menu[221]);

    TakeTrace();
    Click(603);
    EXPECT_EQ((*phalanx)->selected, 0);
    EXPECT_EQ(TakeTrace(), (Trace{"D DISABLE_MENU_ITEM 220", "D DISABLE_MENU_ITEM 221",
                                  "D DISABLE_MENU_ITEM 235", "D HideHexToMoveTo 603", "D DEHIGHLIGHT_REGION",
                                  "D HideHexToMoveTo 604", "D DEHIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));
    // The first two entries come from the blocker's arrival on 703, the last three from putting
    // the phalanx down.
    EXPECT_EQ(log.disabled, (std::vector<int32_t>{220, 221, 220, 221, 235}));
}

TEST_F(LiftedPhalanxTest, TurnsPivotAboutTheHexOrTheSecondHex) {
    Lift();
    input.PostNamedEmpty("RotateLeft");
    EXPECT_EQ((*phalanx)->GetFacing(), DIRECTION_NORTH_EAST);
    EXPECT_EQ((*phalanx)->GetHex(), 603);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 703);
    EXPECT_TRUE(doubles::NumbersIn(map, 604).empty());
    EXPECT_EQ(doubles::NumbersIn(map, 703), std::vector<int16_t>{3});
    const Trace left = TakeTrace();
    EXPECT_EQ(Trace(left.begin(), left.begin() + 3),
              (Trace{"D DEHIGHLIGHT_REGION", "D HIGHLIGHT_REGION", "D INVALIDATE_VIEW"}));
    // Only the hex that changes is redrawn. The pivot 603 is held before and after the turn, so it
    // appears in neither list.
    EXPECT_EQ(log.dehighlighted.back(), std::vector<short>{604});
    EXPECT_EQ(log.highlighted.back(), std::vector<short>{703});
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(7, 703, -1, DIRECTION_NONE)), 1) << "lock given back";
    // Releases the test's own lock, so that it has no bearing on the next turn.
    map.UnlockLocation(UnitLocationStruct(7, 703, -1, DIRECTION_NONE));

    // Clockwise about the second hex 703: the new hex is the left of 703 facing east, 702.
    input.PostNamedEmpty("RotateRight");
    EXPECT_EQ((*phalanx)->GetFacing(), DIRECTION_EAST);
    // A left turn followed by a right turn restores the facing but not the place, because the
    // pivots differ: 603 and 604 become 603 and 703, then 702 and 703.
    EXPECT_EQ((*phalanx)->GetHex(), 702);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 703);
    EXPECT_TRUE(doubles::NumbersIn(map, 603).empty());
    EXPECT_EQ(log.dehighlighted.back(), std::vector<short>{603});
    EXPECT_EQ(log.highlighted.back(), std::vector<short>{702});
}

TEST_F(LiftedPhalanxTest, AClockwiseTurnPivotsAboutTheSecondHex) {
    Lift();
    input.PostNamedEmpty("RotateRight");
    // 604 remains the second hex and 603 is vacated, the mirror image of the left turn, which
    // keeps the first hex and gives up the second.
    EXPECT_EQ((*phalanx)->GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ((*phalanx)->GetHex(), 703);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 604);
    EXPECT_EQ(doubles::NumbersIn(map, 703), std::vector<int16_t>{3});
    EXPECT_TRUE(doubles::NumbersIn(map, 603).empty());
}

TEST_F(LiftedPhalanxTest, ATurnOntoAnOccupiedHexDoesNothing) {
    auto blocker = Place<HeavyInfantry>(4, 703);
    Lift();
    // Commands posted directly reach the unit whatever the menu shows, so the turn has to check
    // the hex itself. It does so before changing anything: facing, both hexes and the trace stay
    // untouched.
    input.PostNamedEmpty("RotateLeft");
    input.PostNamedEmpty("RotateRight");
    EXPECT_EQ((*phalanx)->GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(doubles::NumbersIn(map, 603), std::vector<int16_t>{3});
    EXPECT_EQ(doubles::NumbersIn(map, 604), std::vector<int16_t>{3});
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(LiftedPhalanxTest, ATurnOntoALockedHexDoesNothing) {
    Lift();
    // No unit stands on 703 here, so the lock alone stops the turn.
    ASSERT_EQ(map.TryLockLocation(UnitLocationStruct(7, 703, -1, DIRECTION_NONE)), 1);
    input.PostNamedEmpty("RotateLeft");
    EXPECT_EQ((*phalanx)->GetFacing(), DIRECTION_EAST);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 604);
}

TEST_F(LiftedPhalanxTest, AboutFaceSwapsTheHexes) {
    Lift();
    // An about-face needs no new hex. First and second hex trade roles, and each hex still lists
    // the unit exactly once.
    input.PostNamedEmpty("UnitAboutFace");
    EXPECT_EQ((*phalanx)->GetFacing(), DIRECTION_WEST);
    EXPECT_EQ((*phalanx)->GetHex(), 604);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 603);
    EXPECT_EQ(doubles::NumbersIn(map, 603), std::vector<int16_t>{3});
    EXPECT_EQ(doubles::NumbersIn(map, 604), std::vector<int16_t>{3});
}

TEST_F(LiftedPhalanxTest, ADropNeedsBothHexesInTheZone) {
    Lift();
    Click(104);  // its second hex would be 105, outside the rows
    EXPECT_EQ((*phalanx)->GetHex(), 603);
    // 103 and 104 are in rows 3 and 4, so the whole unit just fits.
    Click(103);
    EXPECT_EQ((*phalanx)->GetHex(), 103);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 104);
    EXPECT_EQ(doubles::NumbersIn(map, 104), std::vector<int16_t>{3});
    EXPECT_TRUE(doubles::NumbersIn(map, 603).empty());
    EXPECT_TRUE(doubles::NumbersIn(map, 604).empty());
    // One entry for each vacated hex in the whole test, which also shows that the refused click on
    // 104 removed no highlight.
    EXPECT_EQ(log.dehighlighted, (std::vector<std::vector<short>>{{603}, {604}}));
    EXPECT_EQ(log.highlighted.back(), std::vector<short>{104});
    EXPECT_EQ((*phalanx)->selected, 1);

    Click(102);  // its second hex would be its own hex 103: allowed
    // 103 passes from first to second hex. A check that treated every occupied hex as taken would
    // refuse this shift by one.
    EXPECT_EQ((*phalanx)->GetHex(), 102);
    EXPECT_EQ((*phalanx)->GetSecondHex(), 103);
}

TEST_F(DeploymentTest, ThePointerMarksTheHexesTheUnitMayBePutOn) {
    auto unit = Place<HeavyInfantry>(1, 203);
    Click(203);
    TakeTrace();

    Point(104);
    Point(104);  // resting on the marked hex hides its marker
    Point(106);  // outside the rows: nothing shown
    Point(103);
    // Each move hides the hex pointed at before, then shows the new one if it is permitted. The
    // old hex is remembered even if it was refused: leaving 104 for 106 hides 104 again, and going
    // on to 103 hides 106, which was never shown.
    EXPECT_EQ(TakeTrace(),
              (Trace{"P HideHexToMoveTo 203", "P ShowHexToMoveTo 104", "P HideHexToMoveTo 104",
                     "P HideHexToMoveTo 104", "P HideHexToMoveTo 106", "P ShowHexToMoveTo 103"}));
}

TEST_F(LiftedPhalanxTest, ThePointerMarksBothHexesOfATwoHexUnit) {
    Lift();
    Point(103);
    Point(104);  // its second hex 105 lies outside the rows
    // Both markers go together. At 104 the first hex would be permitted by itself, but with 105
    // refused neither is shown, and the previous pair is still hidden.
    EXPECT_EQ(TakeTrace(),
              (Trace{"P HideHexToMoveTo 603", "P HideHexToMoveTo 604", "P ShowHexToMoveTo 103",
                     "P ShowHexToMoveTo 104", "P HideHexToMoveTo 103", "P HideHexToMoveTo 104"}));
}

}  // namespace
