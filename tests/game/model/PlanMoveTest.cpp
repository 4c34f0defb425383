// Path choice: the straight line taken without a search, the cheapest searched path, paths cut short by a
// threat, an enemy zone or another unit, the start hex checked or not, the choice by weight and length, and
// the general direction that sets the search's two directions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using fixtures::ListOf;
using fixtures::Values;

TEST(SelectCheapestPaths, KeepsThePathsOfTheLowestWeightBelow999InListOrder) {
    List<PathWeight> candidates;
    candidates.Append(PathWeight{3, ListOf({1, 2})});
    candidates.Append(PathWeight{1, ListOf({1, 3})});
    candidates.Append(PathWeight{2, ListOf({1, 4})});
    candidates.Append(PathWeight{1, ListOf({1, 5, 6})});
    const List<List<short>> kept = SelectCheapestPaths(candidates);
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_THAT(Values(*kept.begin()), ElementsAre(1, 3));
    EXPECT_THAT(Values(*++kept.begin()), ElementsAre(1, 5, 6));

    List<PathWeight> tooDear;
    tooDear.Append(PathWeight{999, ListOf({1, 2})});
    tooDear.Append(PathWeight{1200, ListOf({1, 3})});
    EXPECT_TRUE(SelectCheapestPaths(tooDear).IsEmpty());
    EXPECT_TRUE(SelectCheapestPaths(List<PathWeight>()).IsEmpty());
}

// Heavy infantry with the real movement rules; the test may price the cohesion of entering chosen hexes,
// and counts the calls of the search's step cost.
class Walker : public HeavyInfantry {
  public:
    using HeavyInfantry::HeavyInfantry;
    using HeavyInfantry::movementRemaining;
    using HeavyInfantry::orderStartHex;
    using HeavyInfantry::ZoneHexes;

    uint16_t GetMoveCohesionCost(int16_t from, int16_t to, int16_t announce) override {
        auto priced = weights.find(to);
        return priced == weights.end() ? HeavyInfantry::GetMoveCohesionCost(from, to, announce)
                                       : priced->second;
    }
    StepCostFunction GetPathCostFunction() const override { return &CountedCost; }

    std::map<int16_t, uint16_t> weights;
    static int searchSteps;
    // The directions of the steps the search priced.
    static std::set<int16_t> searchDirections;

  private:
    static int16_t CountedCost(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit* unit) {
        ++searchSteps;
        searchDirections.insert(map->GetDirectionToNeighbour(from, to));
        return static_cast<Combat*>(unit)->IsLegalMove(from, to);
    }
};
int Walker::searchSteps = 0;
std::set<int16_t> Walker::searchDirections;

// Open ground, 12 by 12. Around 305 (odd column): 304 north, 405 north-east, 406 south-east, 306 south,
// 206 south-west, 205 north-west; 405 and 406 both lead on to 505.
class PlanMove : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12), "plan"), 1);
        Walker::searchSteps = 0;
        Walker::searchDirections.clear();
    }
    void TearDown() override {
        for (auto& unit : units) map.RemoveUnitFromHex(unit.get(), unit->GetHex());
    }
    template <class T, class Record = CombatUnitData>
    T& Place(int16_t number, int32_t side, int16_t hex, DIRECTION facing = DIRECTION_EAST) {
        doubles::UnitOptions options;
        options.number = number;
        options.side = side;
        options.hex = hex;
        options.facing = facing;
        options.allowance = 6;
        options.landscape = &map;
        auto unit = std::make_unique<T>(fixtures::MakeRecord<Record>(options, options.landscape), "Unit");
        map.AddUnitToHex(unit.get(), hex);
        T& placed = *unit;
        units.push_back(std::move(unit));
        return placed;
    }
    // An enemy whose zone of control is exactly `zone`, and who threatens nobody.
    void EnemyHolding(int16_t number, int16_t hex, std::initializer_list<short> zone) {
        Walker& enemy = Place<Walker>(number, 1, hex);
        enemy.ZoneHexes = ListOf(zone);
    }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    std::vector<std::unique_ptr<VXUnit>> units;
};

TEST_F(PlanMove, AStraightLineWithoutCohesionCostIsTakenWithoutASearch) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(309, path, 1);
    EXPECT_EQ(plan.result, MOVE_REACHES);
    EXPECT_EQ(plan.hex, 309);
    EXPECT_THAT(Values(path), ElementsAre(305, 306, 307, 308, 309));
    EXPECT_EQ(Walker::searchSteps, 0);
}

TEST_F(PlanMove, ACostlyLineIsWeighedAgainstTheSearchedPathsAndTheCheapestWins) {
    // Equal weights go to the path the search found first: it tries north-east (405) before south-east.
    // (Every searched path to a target has the same number of hexes, so only the order decides.)
    const struct {
        uint16_t through405, through406;
        short chosen;
    } cases[] = {{2, 1, 406}, {1, 2, 405}, {1, 1, 405}};
    Walker& unit = Place<Walker>(1, 0, 305);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.through405 << " against " << c.through406);
        unit.weights = {{405, c.through405}, {406, c.through406}};
        List<short> path;
        const MoveResultStruct plan = unit.PlanMove(505, path, 1);
        EXPECT_EQ(plan.result, MOVE_REACHES);
        EXPECT_THAT(Values(path), ElementsAre(305, c.chosen, 505));
        EXPECT_GT(Walker::searchSteps, 0);
    }
}

TEST_F(PlanMove, AWeightOf999IsNeverChosen) {
    Walker& unit = Place<Walker>(1, 0, 305);
    unit.weights = {{405, 999}, {406, 5}};
    List<short> path;
    EXPECT_EQ(unit.PlanMove(505, path, 1).result, MOVE_REACHES);
    EXPECT_THAT(Values(path), ElementsAre(305, 406, 505));

    // Nothing else: no candidate at all, and the plan says so with an empty path.
    unit.weights = {{405, 999}, {406, 999}};
    const MoveResultStruct plan = unit.PlanMove(505, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_EQ(plan.hex, -1);
    EXPECT_THAT(Values(path), IsEmpty());
}

TEST_F(PlanMove, ASearchedPathThatOverspendsThePointsIsNeverChosen) {
    // A minor river on the side 406|505 makes the way through 406 cost 3 points.
    ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12).Side(406, 2, {6}), "river"), 1);
    Walker& unit = Place<Walker>(1, 0, 305);
    unit.movementRemaining = 2;
    unit.weights = {{406, 1}, {405, 2}, {505, 0}};
    List<short> path;
    EXPECT_EQ(unit.PlanMove(505, path, 1).result, MOVE_REACHES);
    EXPECT_THAT(Values(path), ElementsAre(305, 405, 505)) << "the dearer path the unit can pay for";
}

TEST_F(PlanMove, ATargetOnlyReachedThroughAnEnemyZoneStopsAtTheZoneHex) {
    Walker& unit = Place<Walker>(1, 0, 305);
    EnemyHolding(2, 504, {405});
    EnemyHolding(3, 506, {406});
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(505, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_ZONE);
    // Every way stops after two hexes; the straight line, through 406, was walked first.
    EXPECT_THAT(Values(path), ElementsAre(305, 406));
    EXPECT_EQ(plan.hex, 406);
}

TEST_F(PlanMove, AFriendlyLeaderInTheZoneHexIsPassedButNotStoppedOn) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    EnemyHolding(2, 208, {307});
    doubles::UnitOptions options;
    options.number = 5;
    options.side = 0;
    options.hex = 307;
    doubles::FakeLeader leader(options);
    map.AddUnitToHex(&leader, 307);
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(309, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_THAT(Values(path), ElementsAre(305, 306));
    map.RemoveUnitFromHex(&leader, 307);
}

TEST_F(PlanMove, AnotherUnitOnTheWayBlocksIt) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    Place<Walker>(2, 0, 307);
    List<short> path;
    EXPECT_EQ(unit.PlanMove(309, path, 1).result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_THAT(Values(path), IsEmpty()) << "no way round it in the two directions of the search";
    for (int16_t nowhere : {-1, 1212, 2000}) {
        EXPECT_EQ(unit.PlanMove(nowhere, path, 1).result, MOVE_STOPS_IN_ENEMY_ZONE) << nowhere;
        EXPECT_THAT(Values(path), IsEmpty());
    }
}

TEST_F(PlanMove, TheStartHexIsCheckedOnlyWhenAskedAndNotWhereTheOrderBegan) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    EnemyHolding(2, 205, {305});
    List<short> path;
    EXPECT_EQ(unit.PlanMove(309, path, 1).result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_THAT(Values(path), ElementsAre(305));

    EXPECT_EQ(unit.PlanMove(309, path, 0).result, MOVE_REACHES);
    EXPECT_THAT(Values(path), ElementsAre(305, 306, 307, 308, 309));

    unit.MarkOrderStart();
    EXPECT_EQ(unit.PlanMove(309, path, 1).result, MOVE_REACHES);
    EXPECT_THAT(Values(path), ElementsAre(305, 306, 307, 308, 309));
}

TEST_F(PlanMove, AThreatenedPathEndsAtItsFirstThreatenedHex) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    // Facing away, so that its zone does not reach the path: only its threat does.
    Place<LightCav, MissileCapableUnitData>(2, 1, 209, DIRECTION_WEST);
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(309, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_REACH);
    EXPECT_THAT(Values(path), ElementsAre(305, 306, 307, 308));
}

TEST_F(PlanMove, AmongThreatenedPathsTheLongestWinsThenTheFirstFound) {
    // Enemy cavalry, facing away, threatens 406 (from 407), 504 (from 503 and 604), 605 (from 604) and
    // 606 (from 706). Every way to 705 meets a threat: the straight line at 406 after two hexes, the
    // searched paths at 504 after three or at 605 and 606 after four.
    Walker& unit = Place<Walker>(1, 0, 305);
    for (int16_t at : {407, 503, 604, 706})
        Place<LightCav, MissileCapableUnitData>(at, 1, at, DIRECTION_EAST);
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(705, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_REACH);
    EXPECT_THAT(Values(path), ElementsAre(305, 405, 505, 605));
    EXPECT_EQ(plan.hex, 605);
}

// From 404, 702 lies on the boundary between the sectors of facings 2 and 3 (bearing 4), 803 inside the
// sector of facing 3 (bearing 5). The general direction picks the two directions the search steps in:
// 3 gives north-east and south-east, 2 north and north-east.
TEST_F(PlanMove, OnASectorBoundaryTheGeneralDirectionLeansTowardsTheFacing) {
    ASSERT_EQ(map.GetBearing(404, 702), 4);
    ASSERT_EQ(map.GetBearing(404, 803), 5);
    const std::set<int16_t> eastward = {DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST};
    const std::set<int16_t> northward = {DIRECTION_NORTH, DIRECTION_NORTH_EAST};
    const struct {
        DIRECTION facing;
        int16_t target;
        std::set<int16_t> searched;
    } cases[] = {
        {DIRECTION_EAST, 702, eastward},
        {DIRECTION_NORTH_EAST, 702, northward},  // one step counter-clockwise of 3
        {DIRECTION_NORTH_WEST, 702, northward},  // two steps
        {DIRECTION_WEST, 702, eastward},         // three steps
        {DIRECTION_SOUTH_EAST, 702, eastward},   // clockwise of 3
        {DIRECTION_NORTH_EAST, 803, eastward},   // not on a boundary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " to " << c.target);
        Walker& unit = Place<Walker>(static_cast<int16_t>(units.size() + 1), 0, 404, c.facing);
        // A cohesion cost on the target: the straight line is not taken without a search.
        unit.weights = {{c.target, 1}};
        Walker::searchDirections.clear();
        List<short> path;
        EXPECT_EQ(unit.PlanMove(c.target, path, 1).result, MOVE_REACHES);
        EXPECT_EQ(Walker::searchDirections, c.searched);
        map.RemoveUnitFromHex(&unit, 404);
    }
}

}  // namespace
