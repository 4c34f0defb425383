// Who stands in each hex: the occupant lists and their queries, including hex numbers that are not on
// the map.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::NumbersIn;
using doubles::StubCombat;
using doubles::UnitOptions;
using Numbers = std::vector<int16_t>;

// A loaded 4 by 4 map with no units on it; each test makes its own and enters them by hand. Hex
// numbers are the column times 100 plus the row, so rows and columns run from 0 to 3. Entering a
// unit changes the map's list for the given hex, whatever hex the unit's own record names, which
// lets a test put one unit in several hexes.
class Occupancy : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(4, 4), "occupancy"), 1); }

    UnitOptions Options(int16_t number, int32_t side) {
        UnitOptions options;
        options.number = number;
        options.side = side;
        options.hex = 101;
        options.landscape = &map;
        return options;
    }

    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
};

TEST_F(Occupancy, UnitsAreListedInArrivalOrderAndRemovedOneByOne) {
    StubCombat first(Options(1, 0));
    StubCombat second(Options(2, 0));
    StubCombat third(Options(3, 1));

    EXPECT_EQ(map.IsHexOccupied(101), 0);
    // Unit 2 arrives before unit 1 so that arrival order differs from number order.
    map.AddUnitToHex(&second, 101);
    map.AddUnitToHex(&first, 101);
    map.AddUnitToHex(&third, 101);
    EXPECT_EQ(NumbersIn(map, 101), (Numbers{2, 1, 3}));
    EXPECT_EQ(map.IsHexOccupied(101), 1);
    EXPECT_EQ(map.IsHexOccupied(102), 0);

    // Removal by pointer returns the unit, or null when it is not in that hex; removal by number
    // returns 1 or 0. Repeating either one is harmless to the remaining list.
    EXPECT_EQ(map.RemoveUnitFromHex(&first, 101), &first);
    EXPECT_EQ(map.RemoveUnitFromHex(&first, 101), nullptr);
    EXPECT_EQ(map.RemoveUnitNumberFromHex(3, 101), 1);
    EXPECT_EQ(map.RemoveUnitNumberFromHex(3, 101), 0);
    EXPECT_EQ(NumbersIn(map, 101), Numbers{2});
}

TEST_F(Occupancy, EnemyOccupationIsDecidedByTheFirstOccupant) {
    StubCombat ours(Options(1, 0));
    StubCombat theirs(Options(2, 1));
    map.AddUnitToHex(&ours, 101);
    map.AddUnitToHex(&theirs, 101);
    map.AddUnitToHex(&theirs, 202);

    // Both sides stand in 101, but ours came first: side 0 sees no enemy there and side 1 does.
    EXPECT_EQ(map.IsEnemyOccupied(101, 0), 0);
    EXPECT_EQ(map.IsEnemyOccupied(101, 1), 1);
    EXPECT_EQ(map.IsEnemyOccupied(202, 0), 1);
    EXPECT_EQ(map.IsEnemyOccupied(203, 0), 0);
}

TEST_F(Occupancy, HexesOffTheMapHoldNobody) {
    StubCombat unit(Options(1, 0));
    // These are a negative number, row 4 of column 0, column 4, a negative multiple of 100 and the
    // largest 16-bit value. Adding to them must be ignored without an error, so each later query
    // finds nothing.
    for (int16_t hex : {int16_t(-1), int16_t(4), int16_t(400), int16_t(-100), int16_t(32767)}) {
        SCOPED_TRACE(hex);
        map.AddUnitToHex(&unit, hex);
        EXPECT_TRUE(map.GetUnitsInHex(hex).IsEmpty());
        EXPECT_EQ(map.IsHexOccupied(hex), 0);
        EXPECT_EQ(map.IsEnemyOccupied(hex, 1), 0);
        EXPECT_EQ(map.RemoveUnitFromHex(&unit, hex), nullptr);
        EXPECT_EQ(map.RemoveUnitNumberFromHex(1, hex), 0);
    }
    // The half hex at the foot of an odd column is a region: it can be listed.
    map.AddUnitToHex(&unit, 103);
    EXPECT_EQ(NumbersIn(map, 103), Numbers{1});
    map.RemoveUnitFromHex(&unit, 103);
}

// Whatever units came and went, in whatever order, each hex's first unit is the first its list holds: the
// searches read it instead of the list.
TEST_F(Occupancy, TheFirstUnitOfEveryHexIsTheFirstOfItsListAfterAnyArrivalsAndDepartures) {
    std::vector<std::unique_ptr<StubCombat>> units;
    for (int16_t number = 0; number < 6; ++number)
        units.push_back(std::make_unique<StubCombat>(Options(number, number % 2)));
    // Hexes on the map are mixed with 4 and -1, which lie off it and must go on answering null.
    const std::vector<int16_t> hexes{0, 1, 101, 102, 203, 303, 4, -1};
    // The fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(55u);
    for (int step = 0; step < 2000; ++step) {
        StubCombat& unit = *units[random() % units.size()];
        const int16_t hex = hexes[random() % hexes.size()];
        switch (random() % 3) {
            case 0:
            // Two draws in three add a unit, so the lists tend to fill. A unit may be added where
            // it already stands, or removed where it is absent; both are part of the test.
            case 1:
                map.AddUnitToHex(&unit, hex);
                break;
            default:
                static_cast<void>(map.RemoveUnitFromHex(&unit, hex));
                break;
        }
        // The whole set is compared after each step, not just the hex that changed, so a change
        // that spoils another hex's first unit is caught at once. For an empty list the pointer
        // stays null, which FirstUnitInHex must match.
        for (int16_t at : hexes) {
            const VXUnit* first = nullptr;
            static_cast<void>(map.GetUnitsInHex(at).PeekFirst(first));
            ASSERT_EQ(map.FirstUnitInHex(at), first) << "step " << step << ", hex " << at;
        }
    }
}

TEST_F(Occupancy, AMapWithoutRegionsHoldsNobody) {
    // This landscape is never loaded, so even hex 0 does not exist and the queries must answer
    // without a region to look at.
    VXLogicalLandscape empty;
    StubCombat unit(Options(1, 0));
    empty.AddUnitToHex(&unit, 0);
    EXPECT_TRUE(empty.GetUnitsInHex(0).IsEmpty());
    EXPECT_EQ(empty.FirstUnitInHex(0), nullptr);
    EXPECT_EQ(empty.IsAdjacentToEnemy(0, 1, 0), 0);
    EXPECT_EQ(empty.IsInEnemyZone(0, 1), 0);
    // A lock request is answered by a payload when it is refused. The caller owns that payload,
    // hence the unique_ptr.
    const std::unique_ptr<ContainerBase> refusal(
        empty.OnLockLocation(UnitLocationStruct(1, 0, -1, DIRECTION_NONE)));
    EXPECT_NE(refusal, nullptr);
}

}  // namespace
