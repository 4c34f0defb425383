// Zones of control and threats: enemies next to a hex, hexes held in an enemy's zone, and which enemies
// next to a unit could attack it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tests/fixtures/Lists.h"
#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::StubCombat;
using doubles::UnitOptions;

// Around hex 405 (even column): 404 north, 504 north-east, 505 south-east, 406 south, 305 south-west,
// 304 north-west. Around 504: 503, 604, 605, 505, 405, 404.
class Zones : public ::testing::Test {
  protected:
    // An ASSERT that fails in SetUp keeps the test body from running, so no test goes on with a
    // map that did not load.
    void SetUp() override { ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10), "zones"), 1); }

    UnitOptions Options(int16_t number, int32_t side, int16_t hex, COMBATTYPE type = COMBAT_HEAVY_INFANTRY) {
        UnitOptions options;
        options.number = number;
        options.side = side;
        options.hex = hex;
        options.type = type;
        options.landscape = &map;
        return options;
    }
    // Lists the unit in its hex for the length of the test.
    template <class T>
    T& Put(std::unique_ptr<T> unit) {
        // The map gets only the raw pointer, while `units` keeps the ownership. The reference is
        // taken before the move because `unit` is null afterwards; the object itself stays where
        // it is on the heap.
        map.AddUnitToHex(unit.get(), unit->GetHex());
        T& placed = *unit;
        units.push_back(std::move(unit));
        return placed;
    }

    // Members are destroyed in reverse order: the units go first, while the map they were given in
    // their options still exists, then the map, then the fixture. Keep `units` declared after
    // `map`.
    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    std::vector<std::unique_ptr<VXUnit>> units;
};

TEST_F(Zones, AdjacentEnemiesAndAdjacentEnemyLeaders) {
    Put(std::make_unique<StubCombat>(Options(1, 0, 404)));
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 0, 0), 0);

    Put(std::make_unique<StubCombat>(Options(2, 1, 504)));
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 0, 0), 1);
    // Seen from side 1 the enemy is the unit at 404, so both sides have one next to 405. The last
    // argument asks for leaders when it is 1, and neither unit is a leader yet.
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 1, 0), 1);
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 0, 1), 0);
    EXPECT_EQ(map.IsAdjacentToEnemy(305, 1, 0), 0) << "504 is two hexes from 305";

    Put(std::make_unique<FakeLeader>(Options(3, 1, 304)));
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 0, 1), 1);
    // Side 2 has no units here, so the leader of side 1 is its enemy too. For side 1 the same
    // leader is its own and does not count.
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 2, 1), 1);
    EXPECT_EQ(map.IsAdjacentToEnemy(405, 1, 1), 0);
}

TEST_F(Zones, AHexIsInAnEnemyZoneWhenANeighbouringEnemyHoldsIt) {
    StubCombat& enemy = Put(std::make_unique<StubCombat>(Options(2, 1, 504)));
    // Standing next to a hex is not enough: 504 touches 405, but the answer stays 0 until the zone
    // lists 405.
    EXPECT_EQ(map.IsInEnemyZone(405, 0), 0) << "the enemy's zone does not hold 405";

    enemy.SetZone({405, 404});
    EXPECT_EQ(map.IsInEnemyZone(405, 0), 1);
    EXPECT_EQ(map.IsInEnemyZone(404, 0), 1);
    EXPECT_EQ(map.IsInEnemyZone(405, 1), 0) << "a unit's own side";
    EXPECT_EQ(map.IsInEnemyZone(305, 0), 0);

    // Skirmishers ignore zones of control; any other unit standing in the hex does not.
    Put(std::make_unique<StubCombat>(Options(3, 0, 405, COMBAT_SKIRMISHER)));
    EXPECT_EQ(map.IsInEnemyZone(405, 0), 0);
    Put(std::make_unique<StubCombat>(Options(4, 0, 404, COMBAT_LIGHT_INFANTRY)));
    EXPECT_EQ(map.IsInEnemyZone(404, 0), 1);

    // The unit is still listed at 504 and its zone still holds 404, so the flag alone must turn
    // the answer from 1 to 0.
    enemy.SetRemovedFromPlay(1);
    EXPECT_EQ(map.IsInEnemyZone(404, 0), 0);
}

// Steps out of a hex held in the zone of side 0's enemies but not of side 1's are refused, and so are steps
// out of a hex next to an enemy of side 0 that is no leader: a search asks each hex both questions twice.
int16_t StopInZoneOfSideZero(int16_t from, int16_t, VXLogicalLandscape* map, VXUnit*) {
    // In the test below the only enemy belongs to side 1, so the second question must answer 0. If
    // it were given the answer for side 0, no step would be refused and the search would run on to
    // 407.
    return map->IsInEnemyZone(from, 0) && !map->IsInEnemyZone(from, 1) ? int16_t{-1} : int16_t{1};
}
int16_t StopBesideEnemyTroops(int16_t from, int16_t, VXLogicalLandscape* map, VXUnit*) {
    // The same trap with the leader argument: the enemy at 504 is no leader, so mixing up the two
    // answers would let each step through.
    return map->IsAdjacentToEnemy(from, 0, 0) && !map->IsAdjacentToEnemy(from, 0, 1) ? int16_t{-1}
                                                                                     : int16_t{1};
}

TEST_F(Zones, SearchesTellTheQuestionsApartAndSeeChangesBetweenThem) {
    // Only steps south are allowed, so the result is a piece of column 4 whose last hex shows
    // where the search stopped. With no step refused, four steps of cost 1 lead from 403 to 407.
    // The unit may be null because neither cost function looks at it.
    const auto south = [&](StepCostFunction cost) {
        List<DIRECTION> directions;
        directions.Append(DIRECTION_SOUTH);
        List<short> reached;
        map.FloodFillAs(nullptr, reached, directions, 403, 4, 1, cost);
        return fixtures::Values(reached);
    };
    // The cost is judged on the hex being left, so the hex that stops the search is still reached.
    // A zone on 405 gives 403, 404, 405; the enemy at 504 touches 404 but not 403, which gives
    // 403, 404.
    const std::vector<short> stopAt404{403, 404}, stopAt405{403, 404, 405}, whole{403, 404, 405, 406, 407};
    StubCombat& enemy = Put(std::make_unique<StubCombat>(Options(2, 1, 504)));
    enemy.SetZone({405});
    EXPECT_EQ(south(StopInZoneOfSideZero), stopAt405);
    EXPECT_EQ(south(StopBesideEnemyTroops), stopAt404);
    // Nothing but the zone changes between the two searches, so an answer kept from the earlier
    // one would still stop at 405.
    enemy.SetZone({});
    EXPECT_EQ(south(StopInZoneOfSideZero), whole);
    map.RemoveUnitFromHex(&enemy, 504);
    EXPECT_EQ(south(StopBesideEnemyTroops), whole);
    // Both changes are undone, the place in the hex and the zone, and both searches must stop
    // where they did at first.
    map.AddUnitToHex(&enemy, 504);
    enemy.SetZone({405});
    EXPECT_EQ(south(StopInZoneOfSideZero), stopAt405);
    EXPECT_EQ(south(StopBesideEnemyTroops), stopAt404);
}

TEST_F(Zones, ARecomputedFrontZoneHoldsTheTwoHexesAhead) {
    UnitOptions options = Options(2, 1, 405);
    options.frontZone = true;
    StubCombat& enemy = Put(std::make_unique<StubCombat>(options));
    // Here the zone comes from the recomputation and not from SetZone. No facing is set either, so
    // the expected hexes 504 and 505 rest on the default facing in UnitOptions.
    enemy.RecomputeZones();

    EXPECT_EQ(map.IsInEnemyZone(504, 0), 1);
    EXPECT_EQ(map.IsInEnemyZone(505, 0), 1);
    // 404 and 305 are neighbours of the unit as well, so these zeros come from the zone and not
    // from the distance.
    EXPECT_EQ(map.IsInEnemyZone(404, 0), 0);
    EXPECT_EQ(map.IsInEnemyZone(305, 0), 0);
}

TEST_F(Zones, AZoneTwoHexesAwayDoesNotCount) {
    // 604 reaches 405 only through 504. The zone lists 405, yet only enemies in neighbouring hexes
    // are asked.
    StubCombat& far = Put(std::make_unique<StubCombat>(Options(2, 1, 604)));
    far.SetZone({405});
    EXPECT_EQ(map.IsInEnemyZone(405, 0), 0);
}

TEST_F(Zones, IsThreatened) {
    struct Case {
        const char* what;
        COMBATTYPE unitType;
        bool enemyIsLeader;
        COMBATTYPE enemyType;
        uint16_t enemyAllowance;
        int16_t enemyRouting;
        bool friendHoldsEnemy;  // a friendly unit at 604 holds the enemy's hex 504 in its zone
        int16_t expected;
    };
    // The threatened unit keeps the default allowance. Since a skirmisher must be strictly faster,
    // the rows with 5 and 4 hold together only if that default is 4. The infantry row with 9 shows
    // that speed does not matter for other types.
    const Case cases[] = {
        {"cavalry next to infantry", COMBAT_HEAVY_INFANTRY, false, COMBAT_HEAVY_CAVALRY, 4, 0, false, 1},
        {"light cavalry next to a phalanx", COMBAT_PHALANX, false, COMBAT_LIGHT_CAVALRY, 4, 0, false, 1},
        {"cavalry next to cavalry", COMBAT_LANCER, false, COMBAT_HEAVY_CAVALRY, 4, 0, false, 0},
        {"infantry next to infantry", COMBAT_HEAVY_INFANTRY, false, COMBAT_MEDIUM_INFANTRY, 9, 0, false, 0},
        {"faster skirmishers", COMBAT_HEAVY_INFANTRY, false, COMBAT_SKIRMISHER, 5, 0, false, 1},
        {"skirmishers as fast", COMBAT_HEAVY_INFANTRY, false, COMBAT_SKIRMISHER, 4, 0, false, 0},
        {"an enemy leader", COMBAT_HEAVY_INFANTRY, true, COMBAT_NONE, 4, 0, false, 1},
        {"an enemy leader is never engaged", COMBAT_HEAVY_INFANTRY, true, COMBAT_NONE, 4, 0, true, 1},
        {"routing cavalry", COMBAT_HEAVY_INFANTRY, false, COMBAT_HEAVY_CAVALRY, 4, 1, false, 0},
        {"cavalry engaged by a friend", COMBAT_HEAVY_INFANTRY, false, COMBAT_HEAVY_CAVALRY, 4, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubCombat unit(Options(1, 0, 405, c.unitType));
        map.AddUnitToHex(&unit, 405);
        std::unique_ptr<VXUnit> enemy;
        if (c.enemyIsLeader) {
            // For a leader the type, allowance and routing columns of the case are not read.
            enemy = std::make_unique<FakeLeader>(Options(2, 1, 504));
        } else {
            UnitOptions options = Options(2, 1, 504, c.enemyType);
            options.allowance = c.enemyAllowance;
            auto fighter = std::make_unique<StubCombat>(options);
            fighter->SetRouting(c.enemyRouting);
            enemy = std::move(fighter);
        }
        map.AddUnitToHex(enemy.get(), 504);
        // The friend stands at 604 in each case, next to the enemy but not to the unit; only its
        // zone decides whether it engages.
        StubCombat friendUnit(Options(3, 0, 604));
        if (c.friendHoldsEnemy) friendUnit.SetZone({504});
        map.AddUnitToHex(&friendUnit, 604);

        // This is EXPECT and not ASSERT so that a failed case still reaches the removals below.
        EXPECT_EQ(map.IsThreatened(405, 0, &unit), c.expected);

        // These units end with this pass of the loop, so the map must drop its pointers to them
        // before the next case.
        map.RemoveUnitFromHex(&unit, 405);
        map.RemoveUnitFromHex(enemy.get(), 504);
        map.RemoveUnitFromHex(&friendUnit, 604);
    }
}

TEST_F(Zones, TheThreatenedUnitDoesNotEngageTheEnemyItself) {
    StubCombat& unit = Put(std::make_unique<StubCombat>(Options(1, 0, 405)));
    // The unit's own zone holds the cavalry's hex. If it counted as a friend engaging the enemy,
    // the threat would vanish and the answer would be 0.
    unit.SetZone({504});
    Put(std::make_unique<StubCombat>(Options(2, 1, 504, COMBAT_HEAVY_CAVALRY)));

    EXPECT_EQ(map.IsThreatened(405, 0, &unit), 1);
}

TEST_F(Zones, LeadersAndHexesOffTheMapAreNeverThreatened) {
    FakeLeader& leader = Put(std::make_unique<FakeLeader>(Options(1, 0, 405)));
    Put(std::make_unique<StubCombat>(Options(2, 1, 504, COMBAT_HEAVY_CAVALRY)));
    // This unit is not listed in any hex; the hex asked about comes from the argument alone. The
    // last check uses it at 405 to show that the cavalry does threaten there, so the zeros before
    // it come from the leader, the hexes and the null.
    StubCombat unit(Options(3, 0, -1));

    EXPECT_EQ(map.IsThreatened(405, 0, &leader), 0);
    EXPECT_EQ(map.IsThreatened(-1, 0, &unit), 0);
    EXPECT_EQ(map.IsThreatened(1205, 0, &unit), 0);
    EXPECT_EQ(map.IsThreatened(405, 0, nullptr), 0);
    EXPECT_EQ(map.IsThreatened(405, 0, &unit), 1) << "a unit that would stand at 405";
}

// The threat as the rings of the exact-cost search of one point list the hexes around a hex: the law the
// threat's own look at the neighbours keeps, second hexes of a two-hex unit standing first there included.
int16_t ThreatenedAsTheRingsList(VXLogicalLandscape& map, int16_t hex, int32_t side, VXUnit* unit) {
    if (!unit || unit->IsLeader() || !map.IsMapHex(hex)) return 0;
    const int16_t secondHex = unit->GetSecondHex();
    // Serves both for the hexes around the unit and for those around each enemy. Leaving out the
    // unit's own two hexes in the second use is what keeps the unit from engaging the enemy
    // itself.
    const auto ringAround = [&](int16_t centre) {
        List<short> ring;
        map.FindHexesAtExactCost(ring, centre, 1, UnitStepCost);
        ring.RemoveAll(centre);
        ring.RemoveAll(hex);
        if (secondHex != -1) ring.RemoveAll(secondHex);
        return ring;
    };
    // The cast is valid only for combat units; others count as COMBAT_NONE, which matches none of
    // the type rules below.
    const auto typeOf = [](const VXUnit* of) {
        return of->IsCombatUnit() ? static_cast<const Combat*>(of)->GetCombatType() : COMBAT_NONE;
    };
    for (short nearHex : ringAround(hex)) {
        for (const VXUnit* enemy : map.GetUnitsInHex(nearHex)) {
            if (!enemy->IsEnemyOf(side) || enemy->IsRouting()) continue;
            bool engaged = false;
            // With the unit at 405 and an enemy at 504, the hexes searched are 503, 604, 605, 505
            // and 404. One combat unit there, hostile to the enemy and with 504 in its zone, is
            // enough to engage it.
            if (!enemy->IsLeader())
                for (short around : ringAround(nearHex))
                    for (const VXUnit* other : map.GetUnitsInHex(around))
                        engaged = engaged || (other->IsCombatUnit() && other->IsEnemyOf(enemy->GetSide()) &&
                                              other->IsHexInZone(nearHex));
            if (engaged) continue;
            if (enemy->IsLeader()) return 1;
            if (model::IsCavalryType(typeOf(enemy)) && !model::IsCavalryType(typeOf(unit))) return 1;
            if (typeOf(enemy) == COMBAT_SKIRMISHER &&
                enemy->GetMovementAllowance() > unit->GetMovementAllowance())
                return 1;
        }
    }
    return 0;
}

// Seeded crowds of both sides on a small map (leaders, cavalry, skirmishers, routing units, zones held, and
// two-hex units of every facing standing first in their hexes): every hex is threatened for a unit of each
// side exactly when the rings say so.
TEST_F(Zones, TheThreatIsWhatTheRingsAroundTheHexShow) {
    const COMBATTYPE kTypes[] = {COMBAT_HEAVY_INFANTRY, COMBAT_HEAVY_CAVALRY, COMBAT_LIGHT_CAVALRY,
                                 COMBAT_SKIRMISHER, COMBAT_PHALANX};
    const DIRECTION kFacings[] = {DIRECTION_NORTH_EAST, DIRECTION_EAST, DIRECTION_SOUTH_EAST,
                                  DIRECTION_SOUTH_WEST, DIRECTION_WEST, DIRECTION_NORTH_WEST};
    int threatened = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 dice(seed);
        const auto roll = [&](unsigned sides) { return static_cast<int>(dice() % sides); };
        units.clear();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(7, 6), "zones"), 1);
        for (int16_t number = 1; number <= 14; ++number) {
            // Column times 100 plus row, within the 7 by 6 map: column 4 and row 3 give 403.
            // Several units may land in one hex.
            const auto hex = static_cast<int16_t>(roll(7) * 100 + roll(6));
            UnitOptions options = Options(number, roll(2), hex, kTypes[roll(5)]);
            options.allowance = static_cast<uint16_t>(3 + roll(4));
            if (roll(6) == 0) {
                Put(std::make_unique<FakeLeader>(options));
                continue;
            }
            options.facing = kFacings[roll(6)];
            options.twoHex = roll(3) == 0 ? 1 : 0;
            // The roll comes before the neighbour is looked up, and neighbours off the map, given
            // as -1, are kept out of the zone.
            for (int16_t direction : landscape::kHexsides)
                if (roll(3) == 0 && map.GetNeighbourHex(hex, direction) != -1)
                    options.zone.push_back(map.GetNeighbourHex(hex, direction));
            StubCombat& unit = Put(std::make_unique<StubCombat>(options));
            unit.SetRouting(roll(8) == 0 ? 1 : 0);
        }
        for (int16_t index = 0; index < map.GetRegionCount(); ++index) {
            const int16_t hex = map.IndexToHex(index);
            for (int32_t side : {0, 1}) {
                // One type is infantry and the other cavalry, so both outcomes of the cavalry rule
                // are tried in each hex. The unit asked about is not placed on the map.
                for (COMBATTYPE type : {COMBAT_HEAVY_INFANTRY, COMBAT_LANCER}) {
                    StubCombat unit(Options(99, side, hex, type));
                    const int16_t expected = ThreatenedAsTheRingsList(map, hex, side, &unit);
                    ASSERT_EQ(map.IsThreatened(hex, side, &unit), expected)
                        << "seed " << seed << ", hex " << hex << ", side " << side << ", type " << type;
                    threatened += expected;
                }
            }
        }
    }
    // Guards against a comparison that agrees only because both sides answer 0 everywhere.
    EXPECT_GT(threatened, 100) << "the crowds threaten enough hexes to tell";
}

}  // namespace
