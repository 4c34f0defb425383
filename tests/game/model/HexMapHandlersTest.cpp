// The hex map's bus handlers: moves, removals and insertions with the commands to the figures, locks,
// deployment held back and replayed, clicks on hexes, towers, and payloads of the wrong type.
#include <gtest/gtest.h>

#include <vector>

#include "framework/bus/Bus.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::FigureRecorder;
using doubles::NumbersIn;
using doubles::StubCombat;
using doubles::UnitOptions;
using fixtures::BattleDouble;
using Numbers = std::vector<int16_t>;

// Builds the payload of a move. The target hex is taken from the end of the path, so {305, 306,
// 307} aims at 307, and an empty path aims at -1, because back() on an empty vector is undefined.
LogicalCommandInfo MoveCommand(int16_t unitNumber, std::vector<short> hexes) {
    List<short> path;
    for (short hex : hexes) path.Append(hex);
    return LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<List<short>>(path),
                              hexes.empty() ? -1 : hexes.back(), RegisterMessageName("MoveUnit"));
}

// Puts the real map on one bus with a battle double, a figure recorder and a sender. A test posts
// through the sender, the map's handler runs, and the test reads the result from the map's hexes,
// the unit and figure.commands.
class HexMapHandlers : public ::testing::Test {
  protected:
    void SetUp() override {
        // A hex number is column * 100 + row, so on this 10 by 10 map 305 is column 3, row 5.
        // Columns 10 and up, as in 1205 or 1402, are off the map, which the refusal cases rely on.
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10), "handlers"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        figure.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }

    // A unit on the map and on the bus, listed in its hexes as the logical layer places it.
    void Place(VXUnit& unit) {
        // Registering with the battle double is what lets a unit be found by its number alone.
        // Insertions need that; a move finds its unit in the first hex of the path, as the two-hex
        // movement test shows by never registering its unit.
        unit.AttachToBus(&bus);
        map.AddUnitToHex(&unit, unit.GetHex());
        if (unit.GetSecondHex() != -1) map.AddUnitToHex(&unit, unit.GetSecondHex());
        battle.RegisterUnit(&unit);
    }

    // Hex -1 makes a unit that starts off the map, and a nonzero twoHex gives it a second hex.
    // Facing is left at the default, which the tests take to be east: a two-hex unit at 305 then
    // also covers 306.
    UnitOptions Options(int16_t number, int16_t hex, int16_t twoHex = 0) {
        UnitOptions options;
        options.number = number;
        options.hex = hex;
        options.twoHex = twoHex;
        options.landscape = &map;
        return options;
    }

    // Members are destroyed in reverse order, so the bus outlives the map, the doubles and the
    // sender attached to it. Keep it declared before them.
    doubles::RecordingAppFixture fixture;
    Bus bus{"battle"};
    VXLogicalLandscape map;
    BattleDouble battle;
    FigureRecorder figure;
    fixtures::Sender sender;
};

TEST_F(HexMapHandlers, UnitMovementMovesAOneHexUnitAndForwardsTheCommand) {
    StubCombat unit(Options(7, 305));
    Place(unit);

    // The first hex of the path is where the unit is looked for and the last is where it ends up;
    // 306 is only passed through.
    sender.PostNamed("UnitMovement", Container<LogicalCommandInfo>(MoveCommand(7, {305, 306, 307})));

    EXPECT_EQ(NumbersIn(map, 305), Numbers{});
    EXPECT_EQ(NumbersIn(map, 307), Numbers{7});
    EXPECT_EQ(unit.GetHex(), 307);
    ASSERT_EQ(figure.commands.size(), 1u);
    EXPECT_EQ(figure.commands[0].objectNumber, 7);
    EXPECT_EQ(figure.commands[0].hex, 307);
    EXPECT_EQ(FigureRecorder::CommandName(figure.commands[0]), "MoveUnit");
    EXPECT_EQ(FigureRecorder::PathOf(figure.commands[0]), (std::vector<short>{305, 306, 307}));
    // The path has two steps, yet one recomputation is expected: it belongs to the whole move, not
    // to each step.
    EXPECT_EQ(unit.recomputeCount, 1);
}

// Facing east, a two-hex unit's second hex is the one below it.
TEST_F(HexMapHandlers, UnitMovementMovesBothHexesOfATwoHexUnit) {
    // The at fields hold the unit numbers expected in each hex after the move: the old pair 305
    // and 306, then the new pair 505 and 506.
    struct Case {
        const char* what;
        std::vector<short> path;
        bool listedInSecondHex;
        Numbers at305, at306, at505, at506;
    };
    const Case cases[] = {
        {"listed in both hexes", {305, 405, 505}, true, {}, {}, {7}, {7}},
        // The move must not stop half way here: the figure gets its command all the same.
        {"missing from its old second hex", {305, 405, 505}, false, {}, {}, {7}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        figure.commands.clear();
        StubCombat unit(Options(7, 305, 1));
        ASSERT_EQ(unit.GetSecondHex(), 306);
        unit.AttachToBus(&bus);
        map.AddUnitToHex(&unit, 305);
        // In the second case the unit itself still reports 306 as its second hex, as asserted
        // above, but the map does not list it there. Taking it off 306 therefore finds nothing,
        // and the rest of the move must still run.
        if (c.listedInSecondHex) map.AddUnitToHex(&unit, 306);

        sender.PostNamed("UnitMovement", Container<LogicalCommandInfo>(MoveCommand(7, c.path)));

        EXPECT_EQ(NumbersIn(map, 305), c.at305);
        EXPECT_EQ(NumbersIn(map, 306), c.at306);
        EXPECT_EQ(NumbersIn(map, 505), c.at505);
        EXPECT_EQ(NumbersIn(map, 506), c.at506);
        EXPECT_EQ(unit.GetSecondHex(), 506);
        EXPECT_EQ(figure.commands.size(), 1u);
        EXPECT_EQ(unit.recomputeCount, 1);
        // The map lists units by pointer and this unit dies at the end of the round, so it has to
        // leave both hexes first. Otherwise the next round would find a dangling entry at 505 and
        // 506.
        map.RemoveUnitFromHex(&unit, 505);
        map.RemoveUnitFromHex(&unit, 506);
    }
}

// Hex 306 is the old second hex and the new first one. Clearing the old place after filling the
// new one would wipe the unit from 306; the expected single 7 there also rules out a double entry.
TEST_F(HexMapHandlers, TwoHexUnitStepsOntoItsOwnSecondHex) {
    StubCombat unit(Options(7, 305, 1));
    Place(unit);

    sender.PostNamed("UnitMovement", Container<LogicalCommandInfo>(MoveCommand(7, {305, 306})));

    EXPECT_EQ(NumbersIn(map, 305), Numbers{});
    EXPECT_EQ(NumbersIn(map, 306), Numbers{7});
    EXPECT_EQ(NumbersIn(map, 307), Numbers{7});
    EXPECT_EQ(unit.GetSecondHex(), 307);
}

// A move counts only if the numbered unit stands in the first hex of the path and the target is on
// the map. Anything else must leave map, unit and figure as they were.
TEST_F(HexMapHandlers, UnitMovementThatNamesNoUnitWhereItSaysChangesNothing) {
    StubCombat unit(Options(7, 305));
    Place(unit);
    struct Case {
        const char* what;
        LogicalCommandInfo info;
    };
    // Each row breaks one condition and keeps the others plausible. The last two reach the payload
    // itself: one carries a single short where a list of hexes is expected, the other a null
    // pointer, and both must be survived without a move.
    const Case cases[] = {
        {"another unit number", MoveCommand(8, {305, 306})},
        {"the unit is not in the first hex", MoveCommand(7, {304, 306})},
        {"a target off the map", MoveCommand(7, {305, 1205})},
        {"a negative target", MoveCommand(7, {305, -1})},
        {"an empty path", MoveCommand(7, {})},
        {"no path at all", LogicalCommandInfo(7, new Container<short>(306), 306, 0)},
        {"no data", LogicalCommandInfo(7, nullptr, 306, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sender.PostNamed("UnitMovement", Container<LogicalCommandInfo>(c.info));
        // Checked in every round because one unit serves all the rows: a case that moved it would
        // spoil the starting point of the next.
        EXPECT_EQ(NumbersIn(map, 305), Numbers{7});
        EXPECT_EQ(unit.GetHex(), 305);
    }
    EXPECT_TRUE(figure.commands.empty());
    EXPECT_EQ(unit.recomputeCount, 0);
}

TEST_F(HexMapHandlers, PayloadOfTheWrongTypeIsReportedInTheMapsNameAndSkipped) {
    StubCombat unit(Options(7, 305));
    Place(unit);
    // One answer is scripted for each of the two bad messages below, so both reports find a reply
    // waiting. The count of two boxes then shows that each message is reported once.
    fixture.platform.ScriptMessageBox(IDNO);
    fixture.platform.ScriptMessageBox(IDNO);

    sender.PostNamed("UnitMovement", Container<short>(305));
    sender.PostNamed("UnitRemoved", Container<short>(305));

    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    // Only a part of the caption is compared: what matters is that the report carries the map's
    // own name, so that the receiver of the bad payload can be told from the others on the bus.
    EXPECT_NE(fixture.platform.MessageBoxes()[0].caption.find("VXLGLND"), std::string::npos);
    EXPECT_NE(fixture.platform.MessageBoxes()[0].text.find("Bad data passed in bus message to function"),
              std::string::npos);
    EXPECT_EQ(NumbersIn(map, 305), Numbers{7});
    EXPECT_TRUE(figure.commands.empty());
}

// Both message names must have the same effect. The unit has left both hexes by the end of a
// round, so no clean-up is needed before the next one is created.
TEST_F(HexMapHandlers, UnitRemovedTakesTheUnitOffBothHexesAndTellsTheFigure) {
    for (const char* message : {"UnitRemoved", "UnitRemovedLocal"}) {
        SCOPED_TRACE(message);
        figure.commands.clear();
        StubCombat unit(Options(7, 305, 1));
        Place(unit);

        sender.PostNamed(message,
                         Container<UnitLocationStruct>(UnitLocationStruct(7, 305, 306, DIRECTION_NONE)));

        EXPECT_EQ(unit.GetHex(), -1);
        EXPECT_EQ(unit.GetSecondHex(), -1);
        EXPECT_EQ(NumbersIn(map, 305), Numbers{});
        EXPECT_EQ(NumbersIn(map, 306), Numbers{});
        ASSERT_EQ(figure.commands.size(), 1u);
        const LogicalCommandInfo& command = figure.commands[0];
        EXPECT_EQ(command.objectNumber, 7);
        // The figure is told the first hex only, even though the unit stood in two.
        EXPECT_EQ(command.hex, 305);
        // The local variant is forwarded under this name as well, so the figure has a single
        // removal command to handle. It carries no data, follow-up or extra.
        EXPECT_EQ(FigureRecorder::CommandName(command), "UnitRemoved");
        EXPECT_EQ(command.data, nullptr);
        EXPECT_EQ(command.followUp.Id(), 0);
        EXPECT_EQ(command.extra, nullptr);
    }
}

// Number and hex must both match. The first message has the right unit in the wrong hex, the
// second the right hex with the wrong unit.
TEST_F(HexMapHandlers, UnitRemovedForAUnitNotInTheHexDoesNothing) {
    StubCombat unit(Options(7, 305));
    Place(unit);

    sender.PostNamed("UnitRemoved",
                     Container<UnitLocationStruct>(UnitLocationStruct(7, 306, -1, DIRECTION_NONE)));
    sender.PostNamed("UnitRemoved",
                     Container<UnitLocationStruct>(UnitLocationStruct(8, 305, -1, DIRECTION_NONE)));

    EXPECT_EQ(unit.GetHex(), 305);
    EXPECT_EQ(NumbersIn(map, 305), Numbers{7});
    EXPECT_TRUE(figure.commands.empty());
}

TEST_F(HexMapHandlers, UnitInsertedPlacesTheUnitTheBattleBusNames) {
    for (const char* message : {"UnitInserted", "UnitInsertedLocal"}) {
        SCOPED_TRACE(message);
        figure.commands.clear();
        // The unit starts at -1 and is not placed by the fixture. It is attached and registered by
        // hand, since the message carries only its number and the map has to get the unit itself
        // from the battle.
        StubCombat unit(Options(7, -1, 1));
        unit.AttachToBus(&bus);
        battle.RegisterUnit(&unit);

        // The two hexes fit the facing: the second hex lies two direction steps clockwise from it,
        // so south-east gives south-west, and the south-west neighbour of 402, in an even column,
        // is 302.
        sender.PostNamed(
            message, Container<UnitLocationStruct>(UnitLocationStruct(7, 402, 302, DIRECTION_SOUTH_EAST)));

        EXPECT_EQ(unit.GetFacing(), DIRECTION_SOUTH_EAST);
        EXPECT_EQ(unit.GetHex(), 402);
        EXPECT_EQ(unit.GetSecondHex(), 302);
        EXPECT_EQ(NumbersIn(map, 402), Numbers{7});
        EXPECT_EQ(NumbersIn(map, 302), Numbers{7});
        ASSERT_EQ(figure.commands.size(), 1u);
        const LogicalCommandInfo& command = figure.commands[0];
        EXPECT_EQ(command.objectNumber, 7);
        EXPECT_EQ(command.hex, 402);
        EXPECT_EQ(FigureRecorder::CommandName(command), "UnitInserted");
        // Starts as null so that a failed extraction cannot pass the pointer comparison. The
        // command must carry the very unit that was inserted.
        VXUnit* carried = nullptr;
        EXPECT_TRUE(ExtractPayload(command.data.get(), carried));
        EXPECT_EQ(carried, &unit);
        map.RemoveUnitFromHex(&unit, 402);
        map.RemoveUnitFromHex(&unit, 302);
    }
}

TEST_F(HexMapHandlers, UnitInsertedKeepsTheFacingForFacingZeroAndIgnoresUnknownUnitsAndBadHexes) {
    StubCombat unit(Options(7, -1));
    unit.AttachToBus(&bus);
    battle.RegisterUnit(&unit);

    // Three refusals in turn: a number the battle does not know, a first hex off the map, and a
    // valid first hex with a second one off the map. The last shows that a unit is not placed by
    // half.
    sender.PostNamed("UnitInserted",
                     Container<UnitLocationStruct>(UnitLocationStruct(8, 402, -1, DIRECTION_NONE)));
    sender.PostNamed("UnitInserted",
                     Container<UnitLocationStruct>(UnitLocationStruct(7, 1402, -1, DIRECTION_NONE)));
    sender.PostNamed("UnitInserted",
                     Container<UnitLocationStruct>(UnitLocationStruct(7, 402, 1403, DIRECTION_NONE)));
    EXPECT_TRUE(figure.commands.empty());
    EXPECT_EQ(unit.GetHex(), -1);

    sender.PostNamed("UnitInserted",
                     Container<UnitLocationStruct>(UnitLocationStruct(7, 402, -1, DIRECTION_NONE)));
    // DIRECTION_NONE in the message means no change of facing, so the unit keeps the one it was
    // created with.
    EXPECT_EQ(unit.GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(NumbersIn(map, 402), Numbers{7});
    EXPECT_EQ(figure.commands.size(), 1u);
}

// Adds two leaders with their groups and turns deployment on. Only the enemy leader is entered as
// unfriendly, so whether a unit's placement is held back follows from the leader of its group.
class Deployment : public HexMapHandlers {
  protected:
    void SetUp() override {
        // The base set-up has to come first: it loads the map and attaches it to the bus, on which
        // the leaders and the deployment mode depend.
        HexMapHandlers::SetUp();
        friendLeader.AttachToBus(&bus);
        enemyLeader.AttachToBus(&bus);
        friends.SetLeader(&friendLeader);
        enemies.SetLeader(&enemyLeader);
        battle.unfriendly.insert(&enemyLeader);
        map.SetDeploymentMode(1);
    }

    FakeLeader friendLeader{Options(1, -1)};
    FakeLeader enemyLeader{Options(2, -1)};
    Group friends{1, "friends"};
    Group enemies{2, "enemies"};
};

TEST_F(Deployment, AnEnemyUnitIsHeldBackUntilTheDeploymentsAreShown) {
    StubCombat enemy(Options(9, 305));
    enemy.SetGroup(&enemies);
    Place(enemy);
    const UnitLocationStruct first(9, 305, -1, DIRECTION_NONE);
    const UnitLocationStruct moved(9, 407, -1, DIRECTION_WEST);
    const UnitLocationStruct last(9, 408, -1, DIRECTION_NONE);

    // Four messages are sent while the mode is on: 305 is left twice, then 407 and 408 are
    // entered. Until the replay the map, the unit and the figure must show none of it.
    sender.PostNamed("UnitRemoved", Container<UnitLocationStruct>(first));
    sender.PostNamed("UnitRemoved", Container<UnitLocationStruct>(first));
    sender.PostNamed("UnitInserted", Container<UnitLocationStruct>(moved));
    sender.PostNamed("UnitInserted", Container<UnitLocationStruct>(last));

    EXPECT_TRUE(figure.commands.empty());
    EXPECT_EQ(NumbersIn(map, 305), Numbers{9});
    EXPECT_EQ(enemy.GetHex(), 305);
    // The battle is asked about the leader once per message, four times here; the answer is not
    // remembered from one message to the next.
    EXPECT_EQ(battle.leadersAsked, (std::vector<const Leader*>(4, &enemyLeader)));

    map.SetDeploymentMode(0);
    map.ApplyDeferredPlacements();

    // Two removals held back: the second finds the unit gone. Two insertions: only the later one is kept.
    EXPECT_EQ(NumbersIn(map, 305), Numbers{});
    EXPECT_EQ(NumbersIn(map, 407), Numbers{});
    EXPECT_EQ(NumbersIn(map, 408), Numbers{9});
    EXPECT_EQ(enemy.GetHex(), 408);
    // Four messages become two commands: the repeated removal finds no unit and sends nothing, and
    // the insertion at 407 was replaced by the one at 408. The removal comes first, so the unit
    // leaves 305 before it enters 408.
    ASSERT_EQ(figure.commands.size(), 2u);
    EXPECT_EQ(FigureRecorder::CommandName(figure.commands[0]), "UnitRemoved");
    EXPECT_EQ(FigureRecorder::CommandName(figure.commands[1]), "UnitInserted");
    EXPECT_EQ(figure.commands[1].hex, 408);

    // A replay uses up what was held back, so a second call adds no command.
    map.ApplyDeferredPlacements();
    EXPECT_EQ(figure.commands.size(), 2u);
}

TEST_F(Deployment, FriendlyAndLeaderlessUnitsArePlacedAtOnce) {
    StubCombat friendly(Options(5, 305));
    friendly.SetGroup(&friends);
    Place(friendly);
    StubCombat groupless(Options(6, 505));
    Place(groupless);

    sender.PostNamed("UnitRemoved",
                     Container<UnitLocationStruct>(UnitLocationStruct(5, 305, -1, DIRECTION_NONE)));
    sender.PostNamed("UnitRemoved",
                     Container<UnitLocationStruct>(UnitLocationStruct(6, 505, -1, DIRECTION_NONE)));

    EXPECT_EQ(NumbersIn(map, 305), Numbers{});
    EXPECT_EQ(NumbersIn(map, 505), Numbers{});
    EXPECT_EQ(figure.commands.size(), 2u);
    // A unit without a leader is not asked about: there is no leader to name.
    EXPECT_EQ(battle.leadersAsked, std::vector<const Leader*>{&friendLeader});
}

TEST_F(Deployment, NoAnswerToIsLeaderFriendlyCountsAsFriendly) {
    // The enemy leader is still entered as unfriendly, so the immediate removal below can only
    // come from the query going unanswered.
    battle.answerFriendly = false;
    StubCombat enemy(Options(9, 305));
    enemy.SetGroup(&enemies);
    Place(enemy);

    sender.PostNamed("UnitRemoved",
                     Container<UnitLocationStruct>(UnitLocationStruct(9, 305, -1, DIRECTION_NONE)));

    EXPECT_EQ(NumbersIn(map, 305), Numbers{});
    EXPECT_EQ(figure.commands.size(), 1u);
}

TEST_F(HexMapHandlers, LocksAreRefusedWhileHeldAndFreedOnlyByTheirHolder) {
    // A lock counts as refused only when the reply holds a short of 0. The value starts at 1 and a
    // missing or different reply passes as granted. The reply belongs to the caller, who deletes
    // it; deleting null is harmless.
    auto lock = [&](int16_t unit, int16_t hex, int16_t secondHex) {
        ContainerBase* reply = sender.DirectQueryNamed(
            "LockLocation",
            Container<UnitLocationStruct>(UnitLocationStruct(unit, hex, secondHex, DIRECTION_NONE)));
        short value = 1;
        const bool refused = ExtractPayload(reply, value) && value == 0;
        delete reply;
        return !refused;
    };
    auto unlock = [&](int16_t unit, int16_t hex, int16_t secondHex) {
        delete sender.DirectQueryNamed("UnlockLocation", Container<UnitLocationStruct>(UnitLocationStruct(
                                                             unit, hex, secondHex, DIRECTION_NONE)));
    };

    EXPECT_TRUE(lock(1, 305, 306));
    EXPECT_FALSE(lock(1, 305, -1)) << "held by the same unit";
    EXPECT_FALSE(lock(2, 306, -1)) << "a second hex is held too";
    EXPECT_FALSE(lock(2, 307, 306)) << "its second hex is held";
    // Works as proof because a hex is refused even to the unit that already holds it: had the
    // refused request for 307 and 306 kept 307, this one would fail. The check on 405 below uses
    // the same reasoning.
    EXPECT_TRUE(lock(2, 307, -1)) << "a refusal takes no lock";
    EXPECT_FALSE(lock(3, 1205, -1)) << "off the map";
    EXPECT_FALSE(lock(3, 405, 1205)) << "second hex off the map";
    EXPECT_TRUE(lock(3, 405, -1));

    unlock(2, 305, 306);
    EXPECT_FALSE(lock(4, 305, -1)) << "only the holder frees a lock";
    unlock(1, 305, 306);
    EXPECT_TRUE(lock(4, 305, 306));

    map.SetDeploymentMode(1);
    EXPECT_TRUE(lock(5, 305, 306)) << "entering deployment frees every lock";
    // Until the mode changed, 307 was held by unit 2 and 405 by unit 3, so this covers the locks
    // of other holders than the one at 305 and 306.
    EXPECT_TRUE(lock(5, 307, 405));
}

TEST_F(HexMapHandlers, TryLockLocationGivesUpTheUnitsLocksWhenRefused) {
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(1, 305, 306, DIRECTION_NONE)), 1);
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(2, 405, -1, DIRECTION_NONE)), 1);

    // Unit 2 asks for a place that collides with unit 1: refused, and its own lock on 405 is gone.
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(2, 405, 306, DIRECTION_NONE)), 0);
    // Unit 3 can take 405 only because unit 2 lost it in the refusal. The next line shows that
    // unit 1, the holder of 306, lost nothing by it.
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(3, 405, -1, DIRECTION_NONE)), 1);
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(3, 306, -1, DIRECTION_NONE)), 0);

    map.UnlockLocation(UnitLocationStruct(1, 305, 306, DIRECTION_NONE));
    EXPECT_EQ(map.TryLockLocation(UnitLocationStruct(3, 306, -1, DIRECTION_NONE)), 1);
}

TEST_F(HexMapHandlers, TowerRegionAddsATower) {
    // The hex in the payload gains terrain 14, while the hex just south of it stays as it was.
    sender.PostNamed("TowerRegion", Container<short>(404));
    EXPECT_EQ(map.HexHasTerrain(404, 14), 1);
    EXPECT_EQ(map.HexHasTerrain(405, 14), 0);
}

// Sets up a clickable unit at 305 and its leader at 505, while the battle's active group is
// another one. Tests then switch on the unit's own leader or vary the other leader to reach the
// different ways a click is judged.
class RegionSelected : public HexMapHandlers {
  protected:
    void SetUp() override {
        HexMapHandlers::SetUp();
        leader.AttachToBus(&bus);
        otherLeader.AttachToBus(&bus);
        group.SetLeader(&leader);
        otherGroup.SetLeader(&otherLeader);
        unit.SetGroup(&group);
        Place(unit);
        // A leader is a unit as well: it belongs to its own group and stands in a hex, so it can
        // be clicked like the others.
        leader.SetGroup(&group);
        Place(leader);
        battle.activeGroup = &otherGroup;
    }

    void Click(int16_t hex) { sender.Post(REGION_SELECTED, Container<short>(hex)); }

    FakeLeader leader{Options(1, 505)};
    FakeLeader otherLeader{Options(2, -1)};
    Group group{1, "first"};
    Group otherGroup{2, "second"};
    StubCombat unit{Options(7, 305)};
};

TEST_F(RegionSelected, ClicksThatSelectNothing) {
    StubCombat selected(Options(8, 308));
    selected.SetGroup(&group);
    selected.SetSelected(1);
    Place(selected);
    StubCombat groupless(Options(9, 309));
    Place(groupless);
    // With the leader active a click on a unit of the group would normally select it, so each
    // refusal below comes from the clicked hex or unit and not from the leader.
    leader.active = 1;

    Click(306);   // empty
    Click(308);   // already selected
    Click(309);   // no group
    Click(1205);  // off the map
    Click(-1);

    EXPECT_TRUE(selected.log.selected.empty());
    EXPECT_TRUE(groupless.log.selected.empty());
    EXPECT_TRUE(unit.log.selected.empty());
}

TEST_F(RegionSelected, DeploymentLiftsTheClickedUnitOnly) {
    StubCombat other(Options(8, 306));
    other.SetGroup(&group);
    Place(other);
    map.SetDeploymentMode(1);

    Click(305);

    // During deployment the clicked unit is lifted with its hex instead of being selected. The
    // unit next to it shares its group and must stay where it is.
    EXPECT_EQ(unit.log.lifted, std::vector<short>{305});
    EXPECT_TRUE(unit.log.selected.empty());
    EXPECT_TRUE(other.log.lifted.empty());
}

TEST_F(RegionSelected, UnitsOfTheActiveLeader) {
    leader.active = 1;
    Click(305);
    EXPECT_EQ(unit.log.selected, std::vector<short>{305});

    // A group move in progress keeps the clicks on the group's units for the leader.
    leader.groupMoveInProgress = 1;
    Click(305);
    // The count is still 1 from the first click, so the second one was not passed to the unit. The
    // leader's own hex keeps responding during the group move, as the next click shows.
    EXPECT_EQ(unit.log.selected.size(), 1u);
    Click(505);
    EXPECT_EQ(leader.log.selected, std::vector<short>{505});
}

TEST_F(RegionSelected, UnitsOutsideTheActiveGroup) {
    struct Case {
        const char* what;
        int32_t activeSide;
        int16_t commandsNoUnits;
        int16_t ordersLeft;
        bool noActiveGroup;
        bool selected;
        bool commentary;
    };
    // Moving a unit of another group takes more than one order: two are enough, one brings the
    // commentary. A leader who commands no units is exempt and gets by with one. An enemy leader
    // or no active group stops the click silently, even with three orders left.
    const Case cases[] = {
        {"two orders left", 0, 0, 2, false, true, false},
        {"one order left", 0, 0, 1, false, false, true},
        {"one order left, leader without units", 0, 1, 1, false, true, false},
        {"an enemy of the active leader", 1, 0, 3, false, false, false},
        {"no active group", 0, 0, 3, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unit and the battle double are shared by all rows, so their logs are emptied first.
        // The unit double only records a selection and does not become selected; otherwise the
        // third row would be refused as already selected.
        unit.log.selected.clear();
        battle.commentary.clear();
        otherLeader.SetSide(c.activeSide);
        otherLeader.commandsNoUnits = c.commandsNoUnits;
        otherLeader.ordersLeft = c.ordersLeft;
        battle.activeGroup = c.noActiveGroup ? nullptr : &otherGroup;

        Click(305);

        EXPECT_EQ(unit.log.selected.size(), c.selected ? 1u : 0u);
        if (c.commentary) {
            EXPECT_EQ(
                battle.commentary,
                std::vector<std::string>{
                    "You do not have enough orders to move a unit that does not belong to your group."});
        } else {
            EXPECT_TRUE(battle.commentary.empty());
        }
    }
}

// The counterpart of the click on 505 under an active leader: the same hex gives no selection
// while the leader is inactive.
TEST_F(RegionSelected, AnInactiveLeaderIsNotSelectedByAClick) {
    Click(505);
    EXPECT_TRUE(leader.log.selected.empty());
}

}  // namespace
