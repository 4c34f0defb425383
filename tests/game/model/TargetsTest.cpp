// The enemy searches of fighting units: which listed shock hex to attack, and the nearest enemy that no one
// else is fighting yet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/landscape/Direction.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;

class Targets : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12), "targets"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
    }
    void TearDown() override {
        battle.DetachFromBus();
        map.DetachFromBus();
        fixtures::ResetUnitStatics();
    }

    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
};

TEST_F(Targets, ARoutingTargetIsPreferredToANearlyBrokenOneEvenWhenFarther) {
    UnitOnMap<HeavyInfantry> attacker(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505});
    UnitOnMap<HeavyInfantry> worn(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 605});
    UnitOnMap<HeavyInfantry> routing(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 705});
    worn->CohesionHits = 4;
    routing->Routing = 1;
    ASSERT_LT(map.GetHexDistance(505, 605), map.GetHexDistance(505, 705));
    attacker->ShockHexes = fixtures::ListOf<short>({605, 705});
    EXPECT_EQ(attacker->ChooseShockTarget(), 705);

    routing->Routing = 0;
    EXPECT_EQ(attacker->ChooseShockTarget(), 605) << "two hits from its rout, the worn unit is next";
}

TEST_F(Targets, TheBestRankWinsOverDistanceAndTheNearestWinsWithinARank) {
    // A heavy infantry attacker beats light infantry outright and shifts fresh heavy infantry 7
    // columns.
    UnitOnMap<HeavyInfantry> attacker(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505});
    UnitOnMap<LightInfantry> beaten(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 705});
    UnitOnMap<HeavyInfantry> nearFresh(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 605});
    UnitOnMap<HeavyInfantry> farFresh(bus, map, UnitSketch{.number = 4, .side = 2, .hex = 805});
    UnitOnMap<HeavyInfantry> alsoNear(bus, map, UnitSketch{.number = 5, .side = 2, .hex = 504});
    ASSERT_EQ(map.GetHexDistance(505, 504), map.GetHexDistance(505, 605));

    struct Case {
        std::string label;
        std::vector<short> listed;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {"the beaten type before a better column, farther or not", {605, 705}, 705},
        {"the nearer of two in the same rank, whatever the order", {805, 605}, 605},
        {"of two at the same distance, the first listed", {504, 605}, 504},
        {"empty, own and off-map hexes are passed over", {506, 505, -1, 9999, 805}, 805},
        {"nothing listed", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        attacker->ShockHexes = List<short>();
        for (short listed : c.listed) attacker->ShockHexes.Append(listed);
        EXPECT_EQ(attacker->ChooseShockTarget(), c.expected);
    }
}

TEST_F(Targets, AFreshTargetThatShiftsTooFewColumnsIsNeverChosen) {
    UnitOnMap<Skirmisher> attacker(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505});
    UnitOnMap<HeavyInfantry> fresh(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 605});
    UnitOnMap<HeavyInfantry> worn(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 705});
    attacker->ShockHexes = fixtures::ListOf<short>({605});
    EXPECT_EQ(attacker->ChooseShockTarget(), -1);

    worn->CohesionHits = 4;
    attacker->ShockHexes = fixtures::ListOf<short>({605, 705});
    EXPECT_EQ(attacker->ChooseShockTarget(), 705);
}

// The neighbour of `hex` across `side`, asserted to be on the map.
int16_t Beside(const VXLogicalLandscape& map, int16_t hex, int16_t side) {
    const int16_t neighbour = map.GetNeighbourHex(hex, side);
    EXPECT_NE(neighbour, -1);
    return neighbour;
}

TEST_F(Targets, TheNearestOpenEnemySkipsOneAlreadyEngaged) {
    UnitOnMap<HeavyInfantry> seeker(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505});
    EXPECT_EQ(seeker->FindNearestOpenEnemy(), -1) << "no enemy on the map";

    UnitOnMap<HeavyInfantry> engaged(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 705});
    UnitOnMap<HeavyInfantry> open(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 909});
    ASSERT_EQ(map.GetHexDistance(505, 705), 2);
    ASSERT_GT(map.GetHexDistance(505, 909), 2);
    EXPECT_EQ(seeker->FindNearestOpenEnemy(), 705);

    UnitOnMap<HeavyInfantry> oneFriend(
        bus, map, UnitSketch{.number = 4, .side = 1, .hex = Beside(map, 705, landscape::kHexsides[1])});
    EXPECT_EQ(seeker->FindNearestOpenEnemy(), 705) << "one unit touching it leaves it open";

    UnitOnMap<HeavyInfantry> twoFriends(
        bus, map, UnitSketch{.number = 5, .side = 1, .hex = Beside(map, 705, landscape::kHexsides[2])});
    EXPECT_EQ(seeker->FindNearestOpenEnemy(), 909) << "two touching it: engaged";
}

TEST_F(Targets, ARoutingEnemyTouchedByOneUnitIsTakenAndAnAdjacentEnemyIsAlwaysOpen) {
    UnitOnMap<HeavyInfantry> seeker(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505});
    UnitOnMap<HeavyInfantry> routing(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 705});
    UnitOnMap<HeavyInfantry> open(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 909});
    UnitOnMap<HeavyInfantry> chaser(
        bus, map, UnitSketch{.number = 4, .side = 1, .hex = Beside(map, 705, landscape::kHexsides[2])});
    routing->Routing = 1;
    EXPECT_EQ(seeker->FindNearestOpenEnemy(), 909);

    // Next to the seeker, an
    // enemy counts whoever else
    // touches it.
    UnitOnMap<HeavyInfantry> adjacent(bus, map, UnitSketch{.number = 5, .side = 2, .hex = 605});
    UnitOnMap<HeavyInfantry> helperA(
        bus, map, UnitSketch{.number = 6, .side = 1, .hex = Beside(map, 605, landscape::kHexsides[1])});
    UnitOnMap<HeavyInfantry> helperB(
        bus, map, UnitSketch{.number = 7, .side = 1, .hex = Beside(map, 605, landscape::kHexsides[2])});
    ASSERT_EQ(map.GetHexDistance(505, 605), 1);
    EXPECT_EQ(seeker->FindNearestOpenEnemy(), 605);
}

TEST_F(Targets, EnemiesInFrontAndToTheRearAreSearchedOnlyAcrossThoseSides) {
    UnitOnMap<HeavyInfantry> seeker(bus, map,
                                    UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_EAST});
    EXPECT_EQ(seeker->NearestEnemyInFront(), -1);
    EXPECT_EQ(seeker->NearestEnemyToRear(), -1);

    // Straight north, nearer than any other, yet neither ahead nor behind a unit facing east.
    UnitOnMap<HeavyInfantry> aside(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 503});
    UnitOnMap<HeavyInfantry> ahead(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 805});
    UnitOnMap<HeavyInfantry> fartherAhead(bus, map, UnitSketch{.number = 4, .side = 2, .hex = 1005});
    UnitOnMap<HeavyInfantry> behind(bus, map, UnitSketch{.number = 5, .side = 2, .hex = 205});
    UnitOnMap<HeavyInfantry> friendBehind(bus, map, UnitSketch{.number = 6, .side = 1, .hex = 405});
    ASSERT_LT(map.GetHexDistance(505, 503), map.GetHexDistance(505, 805));
    EXPECT_EQ(seeker->NearestEnemyInFront(), 805);
    EXPECT_EQ(seeker->NearestEnemyToRear(), 205) << "a friend on the way is no enemy";

    seeker->facing = DIRECTION_WEST;
    EXPECT_EQ(seeker->NearestEnemyInFront(), 205);
    EXPECT_EQ(seeker->NearestEnemyToRear(), 805);
}

// A hex `distance` steps from `from` that a unit there faces with `facing`; -1 when the map has none.
int16_t HexToward(const VXLogicalLandscape& map, int16_t from, DIRECTION facing, int16_t distance) {
    for (int16_t column = 1; column <= 12; ++column) {
        for (int16_t row = 1; row <= 12; ++row) {
            const auto at = static_cast<int16_t>(column * 100 + row);
            if (map.IsInsideMap(at) && map.GetHexDistance(from, at) == distance &&
                map.GetFacingTowards(from, at) == facing)
                return at;
        }
    }
    ADD_FAILURE() << "no hex toward " << facing;
    return -1;
}

TEST_F(Targets, AUnitTurnsTheShorterWayToTheNearestEnemy) {
    UnitOnMap<HeavyInfantry> unit(
        bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_NORTH_EAST});
    battle.Register(unit.get());
    EXPECT_EQ(unit->FaceNearestEnemy(), 0) << "no enemy: no turn";
    EXPECT_TRUE(battle.facingChanges.empty());

    const int16_t behindHex = HexToward(map, 505, DIRECTION_SOUTH_WEST, 1);
    UnitOnMap<HeavyInfantry> behind(bus, map, UnitSketch{.number = 2, .side = 2, .hex = behindHex});
    EXPECT_EQ(unit->FaceNearestEnemy(), 1);
    ASSERT_EQ(battle.facingChanges.size(), 1u);
    EXPECT_EQ(battle.facingChanges[0], ChangeFacingStruct(TURN_COUNTER_CLOCKWISE, 3, 1))
        << "three either way";
    EXPECT_EQ(unit->GetFacing(), DIRECTION_SOUTH_WEST);

    EXPECT_EQ(unit->FaceNearestEnemy(), 1) << "already facing it";
    EXPECT_EQ(battle.facingChanges.size(), 1u);
}

TEST_F(Targets, ATwoHexUnitTurnsOnlyAsFarAsTheHexBeforeAnOccupiedOne) {
    UnitOnMap<HeavyInfantry> unit(
        bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_EAST, .twoHex = 1});
    battle.Register(unit.get());
    const int16_t second = unit->GetSecondHex();
    ASSERT_NE(second, -1);
    // South-west of the unit: two steps clockwise, four the other way.
    const int16_t enemyHex = HexToward(map, 505, DIRECTION_SOUTH_WEST, 3);
    UnitOnMap<HeavyInfantry> enemy(bus, map, UnitSketch{.number = 2, .side = 2, .hex = enemyHex});
    const int16_t sweptSecond = unit->LeftNeighbour(second, DIRECTION_SOUTH_WEST);
    ASSERT_NE(sweptSecond, -1);
    UnitOnMap<HeavyInfantry> blocker(bus, map, UnitSketch{.number = 3, .side = 1, .hex = sweptSecond});

    EXPECT_EQ(unit->FaceNearestEnemy(), 1);
    ASSERT_EQ(battle.facingChanges.size(), 1u);
    EXPECT_EQ(battle.facingChanges[0], ChangeFacingStruct(TURN_CLOCKWISE, 1, 1));
}

TEST_F(Targets, AUnitTurnsClockwiseFirstUntilAnEnemyEntersItsZone) {
    struct Case {
        std::string label;
        int16_t enemySide;  // the hexside of 505 the enemy stands across
        DIRECTION expected;
    };
    const std::vector<Case> cases = {
        {"south: one step clockwise", DIRECTION_SOUTH, DIRECTION_SOUTH_EAST},
        {"north: no clockwise facing reaches it, one step the other way", DIRECTION_NORTH,
         DIRECTION_NORTH_EAST},
    };
    UnitOnMap<HeavyInfantry> unit(bus, map, UnitSketch{.number = 1, .side = 1, .hex = 505});
    battle.Register(unit.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        battle.facingChanges.clear();
        unit->facing = DIRECTION_EAST;
        EXPECT_EQ(unit->FindFacingToEngage(), 0) << "nobody to engage";
        EXPECT_EQ(unit->GetFacing(), DIRECTION_EAST);

        UnitOnMap<HeavyInfantry> enemy(
            bus, map, UnitSketch{.number = 2, .side = 2, .hex = Beside(map, 505, c.enemySide)});
        unit->FindFacingToEngage();
        EXPECT_EQ(unit->GetFacing(), c.expected);
        EXPECT_EQ(battle.facingChanges.size(), 1u);
    }
}

TEST_F(Targets, EnemiesOnTheFlanksAreSearchedOutwardFromEachFlankHex) {
    UnitOnMap<HeavyInfantry> unit(bus, map,
                                  UnitSketch{.number = 1, .side = 1, .hex = 505, .facing = DIRECTION_EAST});
    ASSERT_EQ(unit->GetFlankHexes().Count(), 2);
    UnitOnMap<HeavyInfantry> ahead(bus, map, UnitSketch{.number = 2, .side = 2, .hex = 705});
    UnitOnMap<HeavyInfantry> behind(bus, map, UnitSketch{.number = 3, .side = 2, .hex = 305});
    EXPECT_EQ(unit->NearestEnemyOnFlank(), -1) << "ahead and behind are no flank";

    UnitOnMap<HeavyInfantry> south(bus, map, UnitSketch{.number = 4, .side = 2, .hex = 508});
    EXPECT_EQ(unit->NearestEnemyOnFlank(), 508);
    UnitOnMap<HeavyInfantry> north(bus, map, UnitSketch{.number = 5, .side = 2, .hex = 503});
    ASSERT_LT(map.GetHexDistance(505, 503), map.GetHexDistance(505, 508));
    EXPECT_EQ(unit->NearestEnemyOnFlank(), 503) << "the nearer of the two flanks";
}

}  // namespace
