// Moves on the hex map: the move order to a legal hex, walking a path (occupancy, points, cohesion hits per
// step), the orders of the computer opponent, and the cheapest of given paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"

namespace {

using ::testing::ElementsAre;

using fixtures::ListOf;
using fixtures::Values;

// A heavy infantry unit whose remaining points and pending hits are opened to the tests, to be
// read and, for the points, set by hand. The tests give it orders or paths, the attached map and
// unit exchange messages over the bus, and a log on the same bus records them, so a test can check
// the unit's state, the map's occupant lists and the message order together.
struct Mover : HeavyInfantry {
    using HeavyInfantry::HeavyInfantry;
    using HeavyInfantry::movementRemaining;
    using HeavyInfantry::PendingTQHits;
};

// The messages of a move, by name, with the payloads of "UnitMovementDone", "MovementDone" and "TQHit".
class MoveLog : public Component {
  public:
    MoveLog() : Component("move log") {}
    void RegisterHandlers() override {
        // Each handler adds to the shared list of names as well as to its own payload list. The
        // names keep the order across different messages, which the separate payload lists cannot
        // show.
        Subscribe<&MoveLog::OnMoved>(msg::UnitMovementDone);
        Subscribe<&MoveLog::OnDone>(msg::MovementDone);
        Subscribe<&MoveLog::OnHit>(msg::TQHit);
        Subscribe<&MoveLog::OnFigure>(msg::LogicalCommand);
    }
    std::vector<std::string> names;
    std::vector<UnitLocationStruct> locations;
    std::vector<MoveReturnStruct> done;
    std::vector<TQHitInfo> hits;
    std::vector<std::vector<short>> figurePaths;

  private:
    void OnMoved(const UnitLocationStruct& location) {
        names.push_back("UnitMovementDone");
        locations.push_back(location);
    }
    void OnDone(const MoveReturnStruct& result) {
        names.push_back("MovementDone");
        done.push_back(result);
    }
    void OnHit(const TQHitInfo& hit) {
        names.push_back("TQHit");
        hits.push_back(hit);
    }
    void OnFigure(const LogicalCommandInfo& info) {
        names.push_back("LOGICAL_COMMAND");
        // The path is taken out while the message is being handled, so tests compare plain hex
        // numbers.
        figurePaths.push_back(doubles::FigureRecorder::PathOf(info));
    }
};

// Open ground, 10 by 10, with woods at 307; the hex map is on the bus and moves the units.
class MoveOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10).Terrain(307, {1}), "orders"), 1);
        // Backward movement is a static setting shared by all units. It is reset here and in
        // TearDown so that the test that turns it on does not affect others.
        VXUnit::SetBackwardMovement(0);
        map.AttachToBus(&bus);
        log.AttachToBus(&bus);
        doubles::UnitOptions options;
        options.number = 4;
        options.side = 0;
        options.hex = 305;
        // With this facing 306 and 307 lie ahead and 304 behind, which decides what the order
        // tests accept or refuse.
        options.facing = DIRECTION_SOUTH_EAST;
        options.allowance = 4;
        options.landscape = &map;
        unit = std::make_unique<Mover>(fixtures::MakeRecord<CombatUnitData>(options, options.landscape),
                                       "Velites");
        unit->AttachToBus(&bus);
        // The map's occupant list is separate from the hex in the unit's record, so the unit has
        // to be entered here too; both must say 305 before a move starts.
        map.AddUnitToHex(unit.get(), 305);
    }
    void TearDown() override {
        // The tests move the unit, so it is removed from the hex it stands in now, not from 305.
        map.RemoveUnitFromHex(unit.get(), unit->GetHex());
        unit->DetachFromBus();
        log.DetachFromBus();
        map.DetachFromBus();
        VXUnit::SetBackwardMovement(0);
    }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    Bus bus{"battle"};
    MoveLog log;
    std::unique_ptr<Mover> unit;
};

TEST_F(MoveOrder, AnOrderedMoveWalksThePlannedPathOnTheMap) {
    // OrderMove returns 2 when it walks a clear path and 0 when it refuses the target.
    EXPECT_EQ(unit->OrderMove(306), 2) << "a clear path";
    EXPECT_EQ(unit->GetHex(), 306);
    EXPECT_THAT(doubles::NumbersIn(map, 306), ElementsAre(4));
    EXPECT_TRUE(map.GetUnitsInHex(305).IsEmpty());
    EXPECT_THAT(Values(unit->GetPlannedPath()), ElementsAre(305, 306));
    // One open hex costs 1 of the 4 points.
    EXPECT_EQ(unit->GetMovementRemaining(), 3);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
    // The figure is sent its whole path first; the new location is reported after that.
    EXPECT_THAT(log.names, ElementsAre("LOGICAL_COMMAND", "UnitMovementDone"));
    EXPECT_THAT(log.figurePaths, ElementsAre(ElementsAre(305, 306)));
    EXPECT_THAT(log.locations, ElementsAre(UnitLocationStruct(4, 306, -1, DIRECTION_NONE)));
    EXPECT_EQ(log.locations[0].hex, 306);
    EXPECT_FALSE(unit->GetLegalHexes().Contains(305)) << "the legal hexes are those ahead of the new hex";
}

TEST_F(MoveOrder, EachStepCostsItsPointsAndItsCohesionHits) {
    // 306 open (1 point), 307 woods (2 points, 1 hit).
    const List<short> costs = unit->MoveAlongPath(ListOf({305, 306, 307}), 0, nullptr);
    // There is one cost per step, not per hex: three hexes give 1 and 2, which leaves 4 - 3 = 1
    // point.
    EXPECT_THAT(Values(costs), ElementsAre(1, 2));
    EXPECT_EQ(unit->GetMovementRemaining(), 1);
    EXPECT_EQ(unit->GetHex(), 307);
    // Only the step into the woods sends a hit. Its arguments are the number of hits, the cause
    // and the unit's number, and the same hit is then pending on the unit.
    EXPECT_THAT(log.hits, ElementsAre(TQHitInfo(1, DEATH_OTHER_RULE, 4)));
    EXPECT_EQ(unit->PendingTQHits, 1);

    // A path priced elsewhere never takes the points below 0.
    unit->MoveAlongPath(ListOf({307, 308, 309}), 0, nullptr);
    EXPECT_EQ(unit->GetMovementRemaining(), 0);
}

TEST_F(MoveOrder, InBackwardMovementAUnitThatHasNotMovedHasTwoPoints) {
    VXUnit::SetBackwardMovement(1);
    // The allowance of 4 is replaced by 2 for this unit, and the open step back to 304 costs 1,
    // leaving 1.
    unit->MoveAlongPath(ListOf({305, 304}), 0, nullptr);
    EXPECT_EQ(unit->GetMovementRemaining(), 1);
}

TEST_F(MoveOrder, AMoveToAHexOutOfReachIsRefusedAndSendsNothing) {
    EXPECT_EQ(unit->OrderMove(905), 0) << "out of reach";
    EXPECT_EQ(unit->OrderMove(304), 0) << "behind the unit";
    EXPECT_EQ(unit->GetHex(), 305);
    // The refusal comes before anything is sent, so neither the figure nor the map hears of the
    // order.
    EXPECT_TRUE(log.names.empty());
}

TEST_F(MoveOrder, ATargetWithNothingToWalkEndsTheMoveAtOnce) {
    unit->CanMoveTo(306);
    // The target is the unit's own hex, so there is no step to walk. The move still reports
    // MovementDone for unit 4, with MOVE_REACHES, so a listener waiting for the end gets its
    // answer.
    EXPECT_EQ(unit->MoveToHex(305, 1), 0);
    EXPECT_THAT(log.done, ElementsAre(MoveReturnStruct(MOVE_REACHES, 4)));
    EXPECT_EQ(unit->GetHex(), 305);
}

TEST_F(MoveOrder, TheComputerMovesTowardTheNearestLegalHex) {
    EXPECT_EQ(unit->CanMoveTo(307), 1);
    EXPECT_EQ(unit->CanMoveTo(304), 0);
    EXPECT_EQ(unit->NearestLegalHex(306), 306);
    // 309 lies beyond the points (woods at 307): the nearest reachable hex on its way.
    const int16_t nearest = unit->NearestLegalHex(309);
    EXPECT_EQ(map.GetHexDistance(nearest, 309), 1);
    EXPECT_EQ(unit->MoveToward(309), 2);
    EXPECT_EQ(unit->GetHex(), nearest);

    // Without points no other hex is reachable. NearestLegalHex answers -1 and MoveToward must
    // turn that into a refusal, not into a move.
    unit->movementRemaining = 0;
    EXPECT_EQ(unit->NearestLegalHex(309), -1) << "only its own hex is reachable";
    EXPECT_EQ(unit->MoveToward(309), 0);
}

TEST_F(MoveOrder, TheCheapestGivenPathsByCohesion) {
    List<List<short>> paths;
    paths.Append(ListOf({305, 306, 307}));
    paths.Append(ListOf({305, 406, 407}));
    paths.Append(ListOf({305, 306, 407}));
    // The first path enters the woods at 307 and takes 1 hit; the other two take none. Both of
    // those tie and are kept, in the order given.
    const List<List<short>> cheapest = unit->ChooseCheapestPaths(paths);
    ASSERT_EQ(cheapest.Count(), 2);
    EXPECT_THAT(Values(*cheapest.begin()), ElementsAre(305, 406, 407));
    EXPECT_THAT(Values(*++cheapest.begin()), ElementsAre(305, 306, 407));
}

}  // namespace
