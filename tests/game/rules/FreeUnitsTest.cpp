// The battle bus's free units: coming back onto the map, turning towards the nearest enemy, and the shock
// phase that follows the last report of their actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/OneTask.h"
#include "tests/game/rules/FlowBattle.h"

namespace {

using fixtures::Fighting;
using fixtures::FlowBattle;

size_t ShocksPerformed(const FlowBattle& flow) {
    return flow.log.All<short>("PerformShock").size();
}

TEST(FreeUnits, WithoutFreeUnitsTheShockPhaseFollowsAtOnce) {
    FlowBattle flow({Fighting(6, 45, 2, 1510, 3), Fighting(6, 45, 1, 1505, 6, 2)});
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    EXPECT_EQ(ShocksPerformed(flow), 1u);
    EXPECT_TRUE(flow.battle.layer.FreeUnitsPending().IsEmpty());
}

TEST(FreeUnits, AnOffMapUnitComesBackOnItsEdgeAwayFromEnemyLeadersFacingTheOtherWay) {
    // The home army's edge is the north row, where the visiting leader stands next to 100; a visiting unit
    // holds 300. The free home unit (number 3) is off the map.
    fixtures::ScenarioFile file =
        fixtures::FlowScenario({Fighting(6, 45, 1, 1300, 6, 2), Fighting(6, 45, 2, 1510, 3, -1)});
    file.homeRoutEdge = 1;
    FlowBattle flow(file);
    flow.Place(3, -1, 0);
    ASSERT_TRUE(flow.Map().IsAdjacentToEnemy(100, flow.Unit(3)->GetSide(), 1));

    // The chance, then the edge hexes 100, 200, 300, ... drawn at positions 2 (300, held), 0 (100, by the
    // leader) and 0 (200, next to the visiting unit only).
    platform::DiceScript rolls{0, 2, 0, 0};
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();

    EXPECT_EQ(rolls.Remaining(), 0u);
    const std::vector<UnitLocationStruct> inserted = flow.log.All<UnitLocationStruct>("UnitInserted");
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].unit, 3);
    EXPECT_EQ(inserted[0].hex, 200);
    EXPECT_EQ(flow.Unit(3)->GetHex(), 200);
    EXPECT_EQ(flow.Unit(3)->GetFacing(), DIRECTION_WEST);
    // It looks out from where it came back, as the unit read back there from a saved battle does.
    const std::vector<short> zone = fixtures::Values(flow.Unit(3)->GetZoneHexes());
    EXPECT_FALSE(zone.empty());
    EXPECT_EQ(zone, fixtures::Values(flow.Unit(3)->GetZoneHexesAt(200)));
    EXPECT_EQ(ShocksPerformed(flow), 1u);
}

TEST(FreeUnits, AnOffMapUnitNeverComesBackOnTheHalfHexThatEndsAnOddEastColumn) {
    // The home army's edge is the east column, 19, whose last row (1919) is a half hex outside the map.
    fixtures::ScenarioFile file =
        fixtures::FlowScenario({Fighting(6, 45, 1, 1505, 6, 2), Fighting(6, 45, 2, 1510, 3, -1)});
    file.homeRoutEdge = 3;
    FlowBattle flow(file);
    flow.Place(3, -1, 0);
    ASSERT_FALSE(flow.Map().IsInsideMap(1919));

    // The chance, then the edge hexes 1900 to 1919 drawn at positions 19 (the half hex) and 0.
    platform::DiceScript rolls{0, 19, 0};
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    EXPECT_EQ(rolls.Remaining(), 0u);
    EXPECT_EQ(flow.Unit(3)->GetHex(), 1900);
}

TEST(FreeUnits, AnOffMapUnitNeverComesBackOnAClosedHex) {
    // On the home army's east edge, column 19, 1900 is sea (impassable) and 1901 is shut in by impassable
    // hexsides; 1902 is open ground.
    fixtures::ScenarioFile file =
        fixtures::FlowScenario({Fighting(6, 45, 1, 1505, 6, 2), Fighting(6, 45, 2, 1510, 3, -1)});
    file.homeRoutEdge = 3;
    fixtures::MapFile map(20, 20);
    map.Terrain(1900, {20});
    for (const int direction : {1, 2, 4, 5, 6, 8}) map.Side(1901, direction, {20});
    FlowBattle flow(file, map);
    flow.Place(3, -1, 0);

    // The chance, then the edge hexes 1900 to 1919 drawn at position 0 each time.
    platform::DiceScript rolls{0, 0, 0, 0};
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    EXPECT_EQ(rolls.Remaining(), 0u);
    EXPECT_EQ(flow.Unit(3)->GetHex(), 1902);
}

TEST(FreeUnits, AnOffMapUnitStaysOffWhenTheChanceFails) {
    FlowBattle flow({Fighting(6, 45, 1, 1505, 6, 2), Fighting(6, 45, 2, 1510, 3, -1)});
    flow.Place(3, -1, 0);
    platform::DiceScript rolls{40};
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    EXPECT_TRUE(flow.log.All<UnitLocationStruct>("UnitInserted").empty());
    EXPECT_EQ(ShocksPerformed(flow), 1u);
}

TEST(FreeUnits, AUnitThatCanTurnTowardsItsTargetOnlyTurns) {
    // The free home unit at 510 faces north-east; the nearest enemy is three hexes south.
    FlowBattle flow({Fighting(6, 45, 1, 1513, 2, 2), Fighting(6, 45, 2, 1510, 2, -1)});
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    EXPECT_EQ(flow.Unit(3)->GetHex(), 510);
    EXPECT_EQ(flow.Unit(3)->GetFacing(), flow.Map().GetFacingTowards(510, 513));
    EXPECT_EQ(ShocksPerformed(flow), 1u);
}

TEST(FreeUnits, TheShockPhaseFollowsTheLastReportOfTheUnitsUnderWay) {
    // The free home unit at 510 faces the enemy five hexes south and moves towards it.
    FlowBattle flow({Fighting(6, 45, 1, 1515, 2, 2), Fighting(6, 45, 2, 1510, 4, -1)});
    flow.Place(3, 510, 0, flow.Map().GetFacingTowards(510, 515));
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    ASSERT_FALSE(flow.battle.layer.FreeUnitsPending().IsEmpty());
    EXPECT_EQ(ShocksPerformed(flow), 0u);

    // Another unit's move is not the free unit's.
    flow.sender.Post(msg::MovementDone, MoveReturnStruct(MOVE_REACHES, 2));
    flow.Run();
    EXPECT_EQ(ShocksPerformed(flow), 0u);

    while (!flow.figures.Held().empty()) flow.Finish();
    EXPECT_NE(flow.Unit(3)->GetHex(), 510);
    EXPECT_EQ(ShocksPerformed(flow), 1u);
    EXPECT_TRUE(flow.battle.layer.FreeUnitsPending().IsEmpty());
}

TEST(FreeUnits, TheShockPhaseFollowsOnceWhenTheLastReportsComeTogether) {
    // As above; the free unit's move report and the end of another unit's withdrawal segment are both
    // posted before either is delivered, and each leaves nothing awaited.
    FlowBattle flow({Fighting(6, 45, 1, 1515, 2, 2), Fighting(6, 45, 2, 1510, 4, -1)});
    flow.Place(3, 510, 0, flow.Map().GetFacingTowards(510, 515));
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    while (flow.figures.Held().size() > 1) flow.Finish();
    ASSERT_EQ(flow.battle.layer.FreeUnitsPending().Count(), 1);
    fixtures::OneTask task;
    task.AttachToBus(&flow.battle.layer);
    task.Run([&] {
        flow.figures.ReleaseAll();
        task.Post(msg::EndOWSegment, EndOWStruct(0, flow.Unit(2)));
    });
    task.DetachFromBus();
    flow.Run();
    EXPECT_EQ(ShocksPerformed(flow), 1u);
}

TEST(FreeUnits, AFreeArcherThatCannotMoveShootsAndTheShockPhaseWaitsForTheMissile) {
    // The free home archer (3) at 610 faces north-east, with no points left; an enemy stands north of it.
    fixtures::ScenarioUnit archer = fixtures::Archer(2, 1610, 2);
    archer.groupId = -1;
    FlowBattle flow({Fighting(6, 45, 1, 1609, 4, 2), archer});
    flow.Place(3, 610, 0, DIRECTION_NORTH_EAST, 0);
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    EXPECT_EQ(flow.figures.WithFollowUp("ReturnFromMissileFire").size(), 1u);
    EXPECT_EQ(ShocksPerformed(flow), 0u);

    flow.Finish();
    EXPECT_EQ(ShocksPerformed(flow), 1u);
}

TEST(FreeUnits, AMoveThatEndsThreatenedWaitsForTheWithdrawalItSetsOff) {
    // The free home foot (3) at 510 faces visiting light cavalry four columns east, which may withdraw from a
    // unit that ends its move next to it.
    FlowBattle flow({Fighting(3, 35, 1, 1910, 7, 2), Fighting(6, 45, 2, 1510, 3, -1)});
    fixtures::PayloadLog order{"order", {"BeginOWSegment", "EndOWSegment", "PerformShock"}};
    order.AttachToBus(&flow.battle.layer);
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    for (int round = 0; round < 20 && !flow.figures.Held().empty(); ++round) flow.Finish();
    EXPECT_EQ(order.names, (std::vector<std::string>{"BeginOWSegment", "EndOWSegment", "PerformShock"}));
    order.DetachFromBus();
}

// Reaction fire may destroy a unit whose move ends threatened before the move has reported: no segment
// follows, and the shock phase does not wait for one.
TEST(FreeUnits, AUnitGoneBeforeItsReportIsWaitedForNoLonger) {
    FlowBattle flow({Fighting(3, 35, 1, 1910, 7, 2), Fighting(6, 45, 2, 1510, 3, -1)});
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    ASSERT_FALSE(flow.battle.layer.FreeUnitsPending().IsEmpty());
    flow.Unit(3)->LeaveBattle();
    flow.Run();
    for (int round = 0; round < 20 && !flow.figures.Held().empty(); ++round) flow.Finish();
    EXPECT_EQ(ShocksPerformed(flow), 1u);
    EXPECT_TRUE(flow.battle.layer.FreeUnitsPending().IsEmpty());
}

// Whether a move sets off a segment is learnt from the unit when it acts on the move's report: enemy
// cavalry that comes beside it meanwhile threatens it then, and the shock phase waits for the withdrawal.
TEST(FreeUnits, ASegmentNotForeseenAtTheMoveHoldsTheShockPhase) {
    FlowBattle flow(
        {Fighting(6, 45, 1, 1515, 2, 2), Fighting(6, 45, 2, 1510, 4, -1), Fighting(3, 35, 1, 1901, 7, 2)});
    flow.Place(3, 510, 0, flow.Map().GetFacingTowards(510, 515));
    fixtures::PayloadLog order{"order", {"BeginOWSegment", "EndOWSegment", "PerformShock"}};
    order.AttachToBus(&flow.battle.layer);
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    const int16_t stop = flow.Unit(3)->GetHex();
    ASSERT_EQ(flow.Map().IsThreatened(stop, flow.Unit(3)->GetSide(), flow.Unit(3)), 0);
    flow.Place(4, flow.Neighbour(stop, 4), 0, 7);
    ASSERT_EQ(flow.Map().IsThreatened(stop, flow.Unit(3)->GetSide(), flow.Unit(3)), 1);
    for (int round = 0; round < 20 && !flow.figures.Held().empty(); ++round) flow.Finish();
    EXPECT_EQ(order.names, (std::vector<std::string>{"BeginOWSegment", "EndOWSegment", "PerformShock"}));
    order.DetachFromBus();
}

TEST(FreeUnits, AMoveWithNoStepToTakeWaitsForItsReportAndTheWithdrawalItSetsOff) {
    // The free home archer (3) at 610 faces visiting foot north of it; the visiting leader stands south of
    // it, so the archer's own hex is threatened and its move toward the foot stops before its first step. The
    // unit still reports that move and opens a withdrawal segment on the report; it also shoots at the foot.
    fixtures::ScenarioUnit archer = fixtures::Archer(2, 1610, 2);
    archer.groupId = -1;
    fixtures::ScenarioFile file = fixtures::FlowScenario({Fighting(6, 45, 1, 1609, 4, 2), archer});
    file.units[1].label = 1611;
    FlowBattle flow(file);
    flow.Place(3, 610, 0, DIRECTION_NORTH_EAST);
    fixtures::PayloadLog order{"order",
                               {"BeginOWSegment", "EndOWSegment", "ReturnFromMissileFire", "PerformShock"}};
    order.AttachToBus(&flow.battle.layer);
    flow.sender.Post(msg::ActivateFreeUnits);
    flow.Run();
    for (int round = 0; round < 20 && !flow.figures.Held().empty(); ++round) flow.Finish();
    EXPECT_EQ(order.names, (std::vector<std::string>{"BeginOWSegment", "EndOWSegment",
                                                     "ReturnFromMissileFire", "PerformShock"}));
    EXPECT_TRUE(flow.battle.layer.FreeUnitsPending().IsEmpty());
    order.DetachFromBus();
}

}  // namespace
