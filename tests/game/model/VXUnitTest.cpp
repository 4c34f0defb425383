// The unit seam: a unit's place and its two-hex geometry, and the answers that fighting units, missile
// units and leaders give alike.
#include <gtest/gtest.h>

#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::StubCombat;
using doubles::StubMissileUnit;
using doubles::UnitOptions;

// Common ground for the unit tests: an open map of 20 by 20 and options for a unit number 4 of
// side 2. Options places the unit on the map by pointer, and a test that wants a unit without a
// map clears that pointer itself.
class Units : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20), "units"), 1); }

    UnitOptions Options(int16_t hex, DIRECTION facing, int16_t twoHex = 0) {
        UnitOptions options;
        options.number = 4;
        options.side = 2;
        options.hex = hex;
        options.facing = facing;
        options.twoHex = twoHex;
        options.landscape = &map;
        return options;
    }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
};

// Adjoining columns are offset by half a hex. From 1005, an even column, the neighbours next door
// are rows 4 and 5 (904, 905, 1104, 1105); from 1105, an odd one, they are rows 5 and 6 (1005,
// 1006, 1205, 1206). Opposite facings swap right and left, which makes a wrong row in the table
// easy to spot. Facings north and south have no side neighbours and give -1.
TEST_F(Units, SideNeighboursInEvenAndOddColumns) {
    struct Case {
        int16_t hex;
        DIRECTION facing;
        int16_t right;
        int16_t left;
    };
    const Case cases[] = {
        {1005, DIRECTION_NORTH_EAST, 1105, 904},
        {1005, DIRECTION_EAST, 1006, 1004},
        {1005, DIRECTION_SOUTH_EAST, 905, 1104},
        {1005, DIRECTION_SOUTH_WEST, 904, 1105},
        {1005, DIRECTION_WEST, 1004, 1006},
        {1005, DIRECTION_NORTH_WEST, 1104, 905},
        {1105, DIRECTION_NORTH_EAST, 1206, 1005},
        {1105, DIRECTION_EAST, 1106, 1104},
        {1105, DIRECTION_SOUTH_EAST, 1006, 1205},
        {1105, DIRECTION_SOUTH_WEST, 1005, 1206},
        {1105, DIRECTION_WEST, 1104, 1106},
        {1105, DIRECTION_NORTH_WEST, 1205, 1006},
        {1005, DIRECTION_NORTH, -1, -1},
        {1005, DIRECTION_SOUTH, -1, -1},
        {1905, DIRECTION_NORTH_EAST, -1, 1805},  // the last column has no south-east neighbour
        {1000, DIRECTION_WEST, -1, 1001},        // nor has row 0 a northern one
        {1118, DIRECTION_EAST, -1, 1117},        // 1119 is the half hex at the foot of column 11
        {2005, DIRECTION_EAST, -1, -1},          // not on the map
        {-1, DIRECTION_EAST, -1, -1},
    };
    // One unit answers for the whole table, since hex and facing are passed in; its own place does
    // not matter, only its map does.
    StubCombat unit(Options(1005, DIRECTION_EAST));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hex << " facing " << c.facing);
        EXPECT_EQ(unit.RightNeighbour(c.hex, c.facing), c.right);
        EXPECT_EQ(unit.LeftNeighbour(c.hex, c.facing), c.left);
    }
}

TEST_F(Units, FacingZeroMeansTheUnitsOwnAndAUnitWithoutAMapHasNoNeighbours) {
    StubCombat unit(Options(1005, DIRECTION_NORTH_WEST));
    // With the facing left out the unit's own is used, so these two match the north-west row for
    // 1005 in the table above.
    EXPECT_EQ(unit.RightNeighbour(1005), 1104);
    EXPECT_EQ(unit.LeftNeighbour(1005), 905);

    UnitOptions options = Options(1005, DIRECTION_EAST);
    options.landscape = nullptr;
    StubCombat lost(options);
    EXPECT_EQ(lost.RightNeighbour(1005), -1);
}

// The second hex is stored and worked out when the hex is set, not each time it is asked for. The
// order of SetFacing and SetHex therefore decides the result.
TEST_F(Units, ATwoHexUnitsSecondHexFollowsItsHex) {
    StubCombat unit(Options(1005, DIRECTION_NORTH_WEST, 1));
    EXPECT_EQ(unit.IsTwoHex(), 1);
    EXPECT_EQ(unit.GetSecondHex(), 1104);

    unit.SetHex(1105);
    EXPECT_EQ(unit.GetSecondHex(), 1205);
    unit.SetFacing(DIRECTION_EAST);
    EXPECT_EQ(unit.GetSecondHex(), 1205) << "the facing alone does not move it";
    // Setting the same hex again is enough to bring the second hex into line with the new facing:
    // 1105 facing east gives 1106.
    unit.SetHex(1105);
    EXPECT_EQ(unit.GetSecondHex(), 1106);
    unit.SetFacing(DIRECTION_NORTH);
    // Facing north there is no right-hand neighbour to take, so the second hex keeps its old value
    // 1106 although the unit now stands on 1205.
    unit.SetHex(1205);
    EXPECT_EQ(unit.GetSecondHex(), 1106) << "facings 1 and 5 leave it";
    // Taking the unit off the map does clear the second hex, whatever the facing.
    unit.SetHex(-1);
    EXPECT_EQ(unit.GetSecondHex(), -1);
    EXPECT_EQ(unit.IsOnMap(), 0);

    // Two-hex by its record, but its right-hand neighbour would lie beyond the last column, so a
    // two-hex unit can still answer -1.
    StubCombat edge(Options(1905, DIRECTION_NORTH_EAST, 1));
    EXPECT_EQ(edge.GetSecondHex(), -1);
    StubCombat single(Options(1005, DIRECTION_EAST));
    EXPECT_EQ(single.IsTwoHex(), 0);
    EXPECT_EQ(single.GetSecondHex(), -1);
}

TEST_F(Units, WhatARecordGivesAUnit) {
    UnitOptions options = Options(1005, DIRECTION_WEST);
    options.allowance = 6;
    options.tq = 7;
    options.size = 3;
    options.name = "Hastati";
    StubCombat unit(options);

    EXPECT_EQ(unit.Name(), "Hastati");
    EXPECT_EQ(unit.GetUnitNumber(), 4);
    EXPECT_EQ(unit.GetHex(), 1005);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_WEST);
    EXPECT_EQ(unit.GetSide(), 2);
    EXPECT_EQ(unit.GetMovementAllowance(), 6);
    // A fresh unit starts with its whole allowance unspent.
    EXPECT_EQ(unit.GetMovementRemaining(), 6);
    EXPECT_EQ(unit.GetTroopQuality(), 7);
    EXPECT_EQ(unit.GetSize(), 3);
    EXPECT_EQ(unit.GetCohesionHits(), 0);
    EXPECT_EQ(unit.GetLandscape(), &map);
    EXPECT_EQ(unit.GetGroup(), nullptr);
    EXPECT_EQ(unit.GetGroupId(), -1);
    EXPECT_EQ(unit.IsOnMap(), 1);
    // Enmity is a matter of differing sides: the unit is of side 2, so 2 is no enemy and 3 is.
    EXPECT_EQ(unit.IsEnemyOf(2), 0);
    EXPECT_EQ(unit.IsEnemyOf(3), 1);
}

TEST_F(Units, SetGroupNullLeavesTheUnitWithoutAGroup) {
    FakeLeader leader(Options(1005, DIRECTION_EAST));
    Group group(5, "cohors");
    leader.SetGroup(&group);
    EXPECT_EQ(leader.GetGroup(), &group);
    leader.SetGroup(nullptr);
    EXPECT_EQ(leader.GetGroup(), nullptr);
    // Leaving a group must reset the id as well as the pointer, back to the -1 of a unit that
    // never had one.
    EXPECT_EQ(leader.GetGroupId(), -1);
}

TEST_F(Units, FightingUnitsMissileUnitsAndLeaders) {
    StubCombat fighter(Options(1005, DIRECTION_EAST));
    StubMissileUnit archers(Options(1006, DIRECTION_EAST), MISSILE_BOW, 3, 6);
    FakeLeader leader(Options(1007, DIRECTION_EAST));

    EXPECT_EQ(fighter.IsCombatUnit(), 1);
    EXPECT_EQ(fighter.IsMissileCapable(), 0);
    EXPECT_EQ(fighter.IsLeader(), 0);
    EXPECT_EQ(archers.IsCombatUnit(), 1);
    EXPECT_EQ(archers.IsMissileCapable(), 1);
    EXPECT_EQ(archers.GetMissileType(), MISSILE_BOW);
    EXPECT_EQ(archers.GetMissileRange(), 3);
    EXPECT_EQ(archers.GetFullSupply(), 6);
    EXPECT_EQ(archers.GetMissileSupply(), 6);
    EXPECT_EQ(archers.IsInTower(), 0);
    EXPECT_EQ(leader.IsCombatUnit(), 0);
    EXPECT_EQ(leader.IsMissileCapable(), 0);
    EXPECT_EQ(leader.IsLeader(), 1);
    // A leader has no zone, so even the hex beside him answers 0.
    EXPECT_EQ(leader.IsHexInZone(1006), 0);

    fighter.SetZone({1105});
    EXPECT_EQ(fighter.IsHexInZone(1105), 1);
    EXPECT_EQ(fighter.IsHexInZone(1006), 0);
    // Once out of play the unit stops controlling hexes although its zone was set just before, and
    // it no longer counts as on the map.
    fighter.SetRemovedFromPlay(1);
    EXPECT_EQ(fighter.IsHexInZone(1105), 0);
    EXPECT_EQ(fighter.IsOnMap(), 0);

    EXPECT_EQ(fighter.IsRouting(), 0);
    // The stored value 2 must come back as plain 1, so callers can compare the answer with 1.
    fighter.SetRouting(2);
    EXPECT_EQ(fighter.IsRouting(), 1);
    EXPECT_EQ(leader.IsRouting(), 0);
}

TEST(MissileUnitsInTowers, AUnitBuiltOnATowerHexIsInTheTower) {
    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    ASSERT_EQ(doubles::LoadInto(map, fixtures::Sampler(), "tower"), 1);
    // Checks the ground first: if the sample map changed and 702 lost this terrain, the test stops
    // here instead of blaming the unit.
    ASSERT_EQ(map.HexHasTerrain(702, 14), 1);
    UnitOptions options;
    options.landscape = &map;
    options.hex = 702;
    EXPECT_EQ(StubMissileUnit(options, MISSILE_SLING, 2, 4).IsInTower(), 1);
    options.hex = 703;
    EXPECT_EQ(StubMissileUnit(options, MISSILE_SLING, 2, 4).IsInTower(), 0);
}

}  // namespace
