// Facing zones of fighting units: front, rear, flank and zone-of-control hexes for each facing, one-hex and
// two-hex, routing and refused steps, the map's edge, the reach tests and the two-hex rotate commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::Sorted;
using fixtures::Values;

// Heavy infantry that refuses every step into one hex, as a chariot refuses woods.
class Refusing : public HeavyInfantry {
  public:
    using HeavyInfantry::HeavyInfantry;
    // Every other step costs what HeavyInfantry charges. The -1 returned here is the answer that
    // means the step cannot be taken at all.
    int16_t GetStepCost(int16_t from, int16_t to) override {
        return to == refused ? -1 : HeavyInfantry::GetStepCost(from, to);
    }
    // No hex has the number -1, so a fresh unit refuses nothing extra. A test sets the field after
    // Put has already computed the zones, and so has to call RecomputeZones again to see its
    // effect.
    int16_t refused = -1;
};

// Around 1005 (even column): 1004 north, 1104 north-east, 1105 south-east, 1006 south, 905 south-west,
// 904 north-west. Around 1006: 1005, 1105, 1106, 1007, 906, 905.
class FacingZones : public ::testing::Test {
  protected:
    // A hex number is column times 100 plus row, so 1005 stands well inside this 20 by 20 map and
    // has all six neighbours.
    void SetUp() override { ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20), "zones"), 1); }

    CombatUnitData Record(int16_t number, int16_t hex, DIRECTION facing, int16_t twoHex = 0) {
        doubles::UnitOptions options;
        options.number = number;
        options.hex = hex;
        options.facing = facing;
        options.twoHex = twoHex;
        return fixtures::MakeRecord<CombatUnitData>(options, &map);
    }
    // The unit listed in its hexes for the length of the test, with its zones computed there.
    template <class T>
    T& Put(const CombatUnitData& record) {
        // The unit goes on the heap because callers keep the returned reference while later Put
        // and Occupy calls grow `units`. The vector may move its pointers, but the units
        // themselves stay where they are.
        auto unit = std::make_unique<T>(record, "Unit");
        map.AddUnitToHex(unit.get(), unit->GetHex());
        // A one-hex unit answers -1 here. A two-hex unit has to be listed in both hexes, or the
        // second would look empty to whatever asks who stands there.
        if (unit->GetSecondHex() != -1) map.AddUnitToHex(unit.get(), unit->GetSecondHex());
        unit->RecomputeZones();
        // Taken before the move, which leaves `unit` null.
        T& placed = *unit;
        units.push_back(std::move(unit));
        return placed;
    }
    // An occupant of `hex` that is not the unit under test.
    void Occupy(int16_t hex) { Put<HeavyInfantry>(Record(90, hex, DIRECTION_WEST)); }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    // Declared last and so destroyed first, while the map and the recording application still
    // exist.
    std::vector<std::unique_ptr<VXUnit>> units;
};

// A facing points between two neighbours, so front, rear and flank take two hexes each and
// together cover all six. Facing east at 1005, the front is 1104 and 1105, the rear 905 and 904,
// the left flank 1004 and the right flank 1006. Front and rear run clockwise and the flank list
// starts with the left; the comparisons depend on that order.
TEST_F(FacingZones, EachFacingOfAOneHexUnitOnOpenGround) {
    struct Case {
        DIRECTION facing;
        std::vector<short> zone, front, rear, flank;
    };
    const Case cases[] = {
        {DIRECTION_NORTH_EAST, {1104, 1004}, {1004, 1104}, {1006, 905}, {904, 1105}},
        {DIRECTION_EAST, {1105, 1104}, {1104, 1105}, {905, 904}, {1004, 1006}},
        {DIRECTION_SOUTH_EAST, {1006, 1105}, {1105, 1006}, {904, 1004}, {1104, 905}},
        {DIRECTION_SOUTH_WEST, {905, 1006}, {1006, 905}, {1004, 1104}, {1105, 904}},
        {DIRECTION_WEST, {904, 905}, {905, 904}, {1104, 1105}, {1006, 1004}},
        {DIRECTION_NORTH_WEST, {1004, 904}, {904, 1004}, {1105, 1006}, {905, 1104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        auto& unit = Put<HeavyInfantry>(Record(1, 1005, c.facing));
        EXPECT_EQ(Values(unit.GetZoneHexes()), c.zone);
        EXPECT_EQ(Values(unit.GetFrontHexes()), c.front);
        EXPECT_EQ(Values(unit.GetRearHexes()), c.rear);
        EXPECT_EQ(Values(unit.GetFlankHexes()), c.flank);
        // Asking about the hex the unit stands in must give the same list, in the same order, as
        // the stored zone.
        EXPECT_EQ(Values(unit.GetZoneHexesAt(1005)), c.zone);
        for (short zoneHex : c.zone) EXPECT_EQ(unit.IsHexInZone(zoneHex), 1);
        EXPECT_EQ(unit.IsHexInZone(c.rear.front()), 0);
        // Each pass places a new unit in 1005 while the earlier ones stay alive in `units`, so the
        // old one is taken off the map first.
        map.RemoveUnitFromHex(&unit, 1005);
    }
}

// Two different mechanisms are checked. Routing empties the zone when it is recomputed but leaves
// front, rear and flank alone, while removal from play leaves the stored list untouched and
// changes only the answer of IsHexInZone.
TEST_F(FacingZones, RoutingOrRemovedUnitsHoldNoZone) {
    auto& unit = Put<fixtures::Exposed<HeavyInfantry>>(Record(1, 1005, DIRECTION_EAST));
    unit.Routing = 1;
    unit.RecomputeZones();
    EXPECT_TRUE(unit.GetZoneHexes().IsEmpty());
    EXPECT_TRUE(unit.GetZoneHexesAt(1005).IsEmpty());
    EXPECT_EQ(Values(unit.GetFrontHexes()), (std::vector<short>{1104, 1105}));
    EXPECT_EQ(Values(unit.GetRearHexes()), (std::vector<short>{905, 904}));
    EXPECT_EQ(Values(unit.GetFlankHexes()), (std::vector<short>{1004, 1006}));

    unit.Routing = 0;
    // The zone is filled again before the unit is removed, so that the 0 for 1105 below comes from
    // the removal and not from an empty list.
    unit.RecomputeZones();
    unit.removedFromPlay = 1;
    EXPECT_EQ(unit.GetZoneHexes().Count(), 2) << "the list stays";
    EXPECT_EQ(unit.IsHexInZone(1105), 0);
}

// Front hexes follow from position and facing alone, whereas a zone hex must also be one the unit
// can step into. With 1104 refused the front keeps both hexes and the zone keeps only 1105.
TEST_F(FacingZones, AFrontHexTheUnitCannotEnterIsNoZoneHex) {
    auto& unit = Put<Refusing>(Record(1, 1005, DIRECTION_EAST));
    unit.refused = 1104;
    unit.RecomputeZones();
    EXPECT_EQ(Values(unit.GetFrontHexes()), (std::vector<short>{1104, 1105}));
    EXPECT_EQ(Values(unit.GetZoneHexes()), (std::vector<short>{1105}));
}

TEST_F(FacingZones, MissingNeighboursAtTheMapEdgeAreLeftOut) {
    // Column 0: nothing to the west of hex 5.
    auto& unit = Put<HeavyInfantry>(Record(1, 5, DIRECTION_WEST));
    // Facing west, both front hexes would lie in the column before 0. They are dropped from the
    // lists instead of being entered as -1, so a list may hold fewer than two hexes.
    EXPECT_TRUE(unit.GetZoneHexes().IsEmpty());
    EXPECT_TRUE(unit.GetFrontHexes().IsEmpty());
    EXPECT_EQ(Values(unit.GetRearHexes()), (std::vector<short>{104, 105}));
    EXPECT_EQ(Values(unit.GetFlankHexes()), (std::vector<short>{6, 4}));
}

// With its second hex at 1006, the unit has 1104 and 1105 ahead of the first hex and 1105 and 1106
// ahead of the second. The shared 1105 is listed once, which makes three front hexes. The flanks
// are the outer ends of the pair, 1004 and 1007.
TEST_F(FacingZones, ATwoHexUnitAddsTheHexesAheadOfItsSecondHex) {
    auto& unit = Put<Phalanx>(Record(1, 1005, DIRECTION_EAST, 1));
    ASSERT_EQ(unit.GetSecondHex(), 1006);
    EXPECT_EQ(Values(unit.GetFrontHexes()), (std::vector<short>{1104, 1105, 1106}));
    EXPECT_EQ(Values(unit.GetZoneHexes()), (std::vector<short>{1105, 1106, 1104}));
    EXPECT_EQ(Values(unit.GetFlankHexes()), (std::vector<short>{1004, 1007}));
    EXPECT_EQ(Sorted(Values(unit.GetRearHexes())), (std::vector<short>{904, 905, 906}));
    // Standing elsewhere with the same facing.
    EXPECT_EQ(Values(unit.GetZoneHexesAt(1105)), (std::vector<short>{1206, 1207, 1205}));
}

// The reach must be exactly 1: even a hex next to the unit is refused when asked for with reach 2.
TEST_F(FacingZones, FrontAndRearReachOnlyOneHex) {
    auto& unit = Put<HeavyInfantry>(Record(1, 1005, DIRECTION_EAST));
    EXPECT_EQ(IsInFrontReach(&unit, 1104, 1), 1);
    EXPECT_EQ(IsInFrontReach(&unit, 1104, 2), 0);
    EXPECT_EQ(IsInFrontReach(&unit, 905, 1), 0);
    EXPECT_EQ(IsInRearReach(&unit, 905, 1), 1);
    EXPECT_EQ(IsInRearReach(&unit, 905, 2), 0);
    EXPECT_EQ(IsInRearReach(&unit, 1104, 1), 0);
}

// Side 1 is the left flank, side 2 the right and side 0 either of them. Reach 1 is the flank hex
// itself and each further hex adds one, so 1008 needs reach 3 by way of 1006 and 1007. Hex 1105
// touches 1006 yet is not found with reach 2, because the search does not turn to the hex ahead of
// the unit.
TEST_F(FacingZones, FlankReachGoesOutThroughEmptyHexesOnly) {
    // Left flank 1004 (north), right flank 1006 (south).
    auto& unit = Put<HeavyInfantry>(Record(1, 1005, DIRECTION_EAST));
    struct Case {
        int16_t hex, reach, side, expected;
    };
    const Case cases[] = {
        {1004, 1, 0, 1}, {1006, 1, 0, 1}, {1105, 1, 0, 0},  // flank hexes themselves
        {1006, 1, 2, 1}, {1004, 1, 2, 0}, {1004, 1, 1, 1},  // one side only
        {1007, 2, 2, 1}, {1106, 2, 2, 1}, {906, 2, 2, 1},   // out from the right flank hex
        {1007, 2, 1, 0}, {1003, 2, 1, 1}, {1003, 2, 0, 1},  // the left flank searches north
        {1008, 2, 2, 0}, {1008, 3, 2, 1}, {1105, 2, 0, 0},  // reach counts hexes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInFlankReach(&unit, c.hex, c.reach, c.side), c.expected)
            << "hex " << c.hex << " reach " << c.reach << " side " << c.side;
    }

    // An occupied flank hex can still be reached, but the search stops there. The left side is
    // searched on its own and still gets to 1003.
    Occupy(1006);
    EXPECT_EQ(IsInFlankReach(&unit, 1006, 2, 2), 1) << "the flank hex itself";
    EXPECT_EQ(IsInFlankReach(&unit, 1007, 2, 2), 0) << "nothing goes on from an occupied hex";
    EXPECT_EQ(IsInFlankReach(&unit, 1003, 2, 1), 1);
}

TEST_F(FacingZones, ATwoHexUnitsRightFlankLiesBesideItsSecondHex) {
    auto& unit = Put<Phalanx>(Record(1, 1005, DIRECTION_EAST, 1));
    // The count starts beyond the second hex: 1007 is reach 1 here, where a one-hex unit in 1005
    // needs reach 2 for it.
    EXPECT_EQ(IsInFlankReach(&unit, 1007, 1, 2), 1);
    EXPECT_EQ(IsInFlankReach(&unit, 1008, 2, 2), 1);
    EXPECT_EQ(IsInFlankReach(&unit, 1006, 2, 2), 0) << "its own second hex";
}

TEST_F(FacingZones, HexesInADirectionNeedADepthAndADirection) {
    auto& unit = Put<HeavyInfantry>(Record(1, 1005, DIRECTION_EAST));
    EXPECT_TRUE(unit.GetHexesInDirection(0, DIRECTION_EAST).IsEmpty());
    EXPECT_TRUE(unit.GetHexesInDirection(2, DIRECTION_NONE).IsEmpty());
    // The unit's own hex takes up the first step of the depth, so a depth of 2 gets only as far as
    // the two hexes directly ahead.
    EXPECT_EQ(Values(unit.GetHexesInDirection(2, DIRECTION_EAST)), (std::vector<short>{1005, 1105, 1104}));
}

// Only the hex being left matters. Entering the occupied 1005 costs 1, so a search with this cost
// can arrive at an occupied hex but not pass through it.
TEST_F(FacingZones, OccupiedHexStepCostRefusesStepsOutOfOccupiedHexes) {
    Occupy(1005);
    EXPECT_EQ(OccupiedHexStepCost(1005, 1006, &map, nullptr), -1);
    EXPECT_EQ(OccupiedHexStepCost(1006, 1005, &map, nullptr), 1);
}

// A two-hex unit facing 3 at 1005/1006 looks for its front hex beside both hexes: 1105.
TEST_F(FacingZones, ATwoHexUnitCannotRotateWithTheHexAheadOfBothHexesOccupied) {
    // The bus ends with this test's body, while the units live on in the fixture until later. That
    // is why both are detached at the end.
    Bus bus{"battle"};
    fixtures::MessageLog menus;
    menus.AttachToBus(&bus);
    auto& unit = Put<Phalanx>(Record(1, 1005, DIRECTION_EAST, 1));
    unit.AttachToBus(&bus);

    Occupy(1104);
    unit.UpdateRotateCommands();
    EXPECT_TRUE(menus.disabled.empty()) << "1104 is ahead of the first hex only";

    Occupy(1105);
    unit.UpdateRotateCommands();
    // Both rotate commands go off together, 221 (right) before 220 (left).
    EXPECT_EQ(menus.disabled, (std::vector<int32_t>{221, 220}));

    // The log keeps adding to its list, so the two entries above would otherwise spoil the check
    // for the one-hex unit.
    menus.disabled.clear();
    auto& single = Put<HeavyInfantry>(Record(2, 1505, DIRECTION_EAST));
    single.AttachToBus(&bus);
    // Facing east from 1505, an odd column, the front hexes are 1605 and 1606, so this one does
    // stand directly ahead.
    Occupy(1605);
    single.UpdateRotateCommands();
    EXPECT_TRUE(menus.disabled.empty()) << "one-hex units rotate whatever stands ahead";
    single.DetachFromBus();
    unit.DetachFromBus();
}

}  // namespace
