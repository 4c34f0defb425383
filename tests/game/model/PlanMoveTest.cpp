// Path choice: the straight line taken without a search, the cheapest searched path, paths cut short by a
// threat, an enemy zone or another unit, the start hex checked or not, and the choice by weight.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using fixtures::Hexes;
using fixtures::ListOf;

TEST(SelectCheapestPaths, KeepsThePathsOfTheLowestWeightBelow999InListOrder) {
    List<PathWeight> candidates;
    candidates.Append(PathWeight{3, ListOf({1, 2})});
    candidates.Append(PathWeight{1, ListOf({1, 3})});
    candidates.Append(PathWeight{2, ListOf({1, 4})});
    candidates.Append(PathWeight{1, ListOf({1, 5, 6})});
    const List<List<short>> kept = SelectCheapestPaths(candidates);
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_THAT(Hexes(*kept.begin()), ElementsAre(1, 3));
    EXPECT_THAT(Hexes(*++kept.begin()), ElementsAre(1, 5, 6));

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

  private:
    static int16_t CountedCost(int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) {
        ++searchSteps;
        return static_cast<Combat*>(unit)->IsLegalMove(from, to);
    }
};
int Walker::searchSteps = 0;

// Open ground, 12 by 12. Around 305 (odd column): 304 north, 405 north-east, 406 south-east, 306 south,
// 206 south-west, 205 north-west; 405 and 406 both lead on to 505.
class PlanMove : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12), "plan"), 1);
        Walker::searchSteps = 0;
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
        auto unit = std::make_unique<T>(doubles::MakeRecord<Record>(options), "Unit");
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
    EXPECT_THAT(Hexes(path), ElementsAre(305, 306, 307, 308, 309));
    EXPECT_EQ(Walker::searchSteps, 0);
}

TEST_F(PlanMove, ACostlyLineIsWeighedAgainstTheSearchedPathsAndTheCheapestWins) {
    Walker& unit = Place<Walker>(1, 0, 305);
    for (short dear : {405, 406}) {
        SCOPED_TRACE(dear);
        const short cheap = dear == 405 ? 406 : 405;
        unit.weights = {{dear, 2}, {cheap, 1}};
        List<short> path;
        const MoveResultStruct plan = unit.PlanMove(505, path, 1);
        EXPECT_EQ(plan.result, MOVE_REACHES);
        EXPECT_THAT(Hexes(path), ElementsAre(305, cheap, 505));
        EXPECT_GT(Walker::searchSteps, 0);
    }
}

TEST_F(PlanMove, AWeightOf999IsNeverChosen) {
    Walker& unit = Place<Walker>(1, 0, 305);
    unit.weights = {{405, 999}, {406, 5}};
    List<short> path;
    EXPECT_EQ(unit.PlanMove(505, path, 1).result, MOVE_REACHES);
    EXPECT_THAT(Hexes(path), ElementsAre(305, 406, 505));

    // Nothing else: no candidate at all, and the plan says so with an empty path.
    unit.weights = {{405, 999}, {406, 999}};
    const MoveResultStruct plan = unit.PlanMove(505, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_EQ(plan.hex, -1);
    EXPECT_THAT(Hexes(path), IsEmpty());
}

TEST_F(PlanMove, ASearchedPathThatOverspendsThePointsIsNeverChosen) {
    // A minor river on the side 406|505 makes the way through 406 cost 3 points.
    ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12).Side(406, 2, {6}), "river"), 1);
    Walker& unit = Place<Walker>(1, 0, 305);
    unit.movementRemaining = 2;
    unit.weights = {{406, 1}, {405, 2}, {505, 0}};
    List<short> path;
    EXPECT_EQ(unit.PlanMove(505, path, 1).result, MOVE_REACHES);
    EXPECT_THAT(Hexes(path), ElementsAre(305, 405, 505)) << "the dearer path the unit can pay for";
}

TEST_F(PlanMove, ATargetOnlyReachedThroughAnEnemyZoneStopsAtTheZoneHex) {
    Walker& unit = Place<Walker>(1, 0, 305);
    EnemyHolding(2, 504, {405});
    EnemyHolding(3, 506, {406});
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(505, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_ZONE);
    ASSERT_EQ(path.Count(), 2);
    EXPECT_EQ(*path.begin(), 305);
    EXPECT_THAT(std::vector<short>{plan.hex}, ::testing::AnyOf(ElementsAre(405), ElementsAre(406)));
    EXPECT_EQ(plan.hex, Hexes(path).back());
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
    EXPECT_THAT(Hexes(path), ElementsAre(305, 306));
    map.RemoveUnitFromHex(&leader, 307);
}

TEST_F(PlanMove, AnotherUnitOnTheWayBlocksIt) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    Place<Walker>(2, 0, 307);
    List<short> path;
    EXPECT_EQ(unit.PlanMove(309, path, 1).result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_THAT(Hexes(path), IsEmpty()) << "no way round it in the two directions of the search";
    for (int16_t nowhere : {-1, 1212, 2000}) {
        EXPECT_EQ(unit.PlanMove(nowhere, path, 1).result, MOVE_STOPS_IN_ENEMY_ZONE) << nowhere;
        EXPECT_THAT(Hexes(path), IsEmpty());
    }
}

TEST_F(PlanMove, TheStartHexIsCheckedOnlyWhenAskedAndNotWhereTheOrderBegan) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    EnemyHolding(2, 205, {305});
    List<short> path;
    EXPECT_EQ(unit.PlanMove(309, path, 1).result, MOVE_STOPS_IN_ENEMY_ZONE);
    EXPECT_THAT(Hexes(path), ElementsAre(305));

    EXPECT_EQ(unit.PlanMove(309, path, 0).result, MOVE_REACHES);
    EXPECT_THAT(Hexes(path), ElementsAre(305, 306, 307, 308, 309));

    unit.MarkOrderStart();
    EXPECT_EQ(unit.PlanMove(309, path, 1).result, MOVE_REACHES);
    EXPECT_THAT(Hexes(path), ElementsAre(305, 306, 307, 308, 309));
}

TEST_F(PlanMove, AThreatenedPathEndsAtItsFirstThreatenedHex) {
    Walker& unit = Place<Walker>(1, 0, 305, DIRECTION_SOUTH_EAST);
    // Facing away, so that its zone does not reach the path: only its threat does.
    Place<LightCav, MissileCapableUnitData>(2, 1, 209, DIRECTION_WEST);
    List<short> path;
    const MoveResultStruct plan = unit.PlanMove(309, path, 1);
    EXPECT_EQ(plan.result, MOVE_STOPS_IN_ENEMY_REACH);
    EXPECT_THAT(Hexes(path), ElementsAre(305, 306, 307, 308));
}

}  // namespace
