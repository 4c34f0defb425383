// Reachable hexes of fighting units: the golden sets of each movement class on the movement sampler, the
// stops and exits of enemy zones, elephant zones for cavalry, backward moves, two-hex units beside
// occupied hexes, the shock hexes found on the way and the rotate commands of a selected unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/model/MovementFixture.h"

namespace {

using ReachableHexes = movement::Battlefield;
using movement::Placement;
using movement::Sorted;
using Hexes = std::vector<short>;

// Placement of a unit numbered `number` on `side` at `hex` facing `facing`.
Placement At(int16_t number, int32_t side, int16_t hex, DIRECTION facing, std::string name = "Unit") {
    Placement placement;
    placement.number = number;
    placement.side = side;
    placement.hex = hex;
    placement.facing = facing;
    placement.name = std::move(name);
    return placement;
}

// Sums the cone's costs by hand (see UnitMaps.h): foot pays 3 for the woods at 504, 3 for the ditch into
// the berm at 702 and 3 for the climb of 2 into 703, so its six points end at 702, 703, 806 and column 9's
// 903-905; 604 is a climb of 3, 802 and 807 lie behind a wall and an impassable side, 803 costs more
// than is left.
TEST_F(ReachableHexes, GoldenSetsOfEachMovementClass) {
    const Hexes foot = {304, 404, 405, 503, 504, 505, 603, 605, 606, 702,
                        703, 704, 705, 706, 804, 805, 806, 903, 904, 905};
    // Climbs three levels into 604, with nothing left there.
    const Hexes skirmisher = {304, 404, 405, 503, 504, 505, 603, 604, 605, 606, 702,
                              703, 704, 705, 706, 804, 805, 806, 903, 904, 905};
    // Climbs one level only: not 703 (the elevation 0 of 603 counts as 1, so 603 is no climb).
    const Hexes cavalry = {304, 404, 405, 503, 504, 505, 603, 605, 606, 702,
                           704, 705, 706, 804, 805, 806, 903, 904, 905};
    // No marsh (705); 806 is still reached across the minor river into 706.
    const Hexes elephant = {304, 404, 405, 503, 504, 505, 603, 605, 606,
                            702, 704, 706, 804, 805, 806, 903, 904, 905};
    // No woods (504), no marsh, nothing behind the ditch (702) or the minor river (706), so not 806.
    const Hexes chariot = {304, 404, 405, 503, 505, 603, 605, 606, 704, 804, 805, 903, 904, 905};

    EXPECT_EQ(
        Sorted(Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST)).GetReachableHexes(DIRECTION_NONE, 0)),
        foot);
    EXPECT_EQ(Sorted(Place<Skirmisher>(At(2, 0, 304, DIRECTION_EAST)).GetReachableHexes(DIRECTION_NONE, 0)),
              skirmisher);
    EXPECT_EQ(Sorted(Place<LightCav>(At(3, 0, 304, DIRECTION_EAST)).GetReachableHexes(DIRECTION_NONE, 0)),
              cavalry);
    EXPECT_EQ(Sorted(Place<Elephant>(At(4, 0, 304, DIRECTION_EAST)).GetReachableHexes(DIRECTION_NONE, 0)),
              elephant);
    EXPECT_EQ(Sorted(Place<Chariot>(At(5, 0, 304, DIRECTION_EAST)).GetReachableHexes(DIRECTION_NONE, 0)),
              chariot);
}

TEST_F(ReachableHexes, AUnitUnderAFriendlyLeaderSearchesAsItself) {
    // The leader is the hex's first occupant; the chariot's own bans still rule its search.
    doubles::UnitOptions options;
    options.number = 7;
    options.hex = 304;
    options.landscape = &map;
    doubles::FakeLeader leader(options);
    map.AddUnitToHex(&leader, 304);
    auto& chariot = Place<Chariot>(At(5, 0, 304, DIRECTION_EAST));
    EXPECT_EQ(Sorted(chariot.GetReachableHexes(DIRECTION_NONE, 0)),
              (Hexes{304, 404, 405, 503, 505, 603, 605, 606, 704, 804, 805, 903, 904, 905}));
    map.RemoveUnitFromHex(&leader, 304);
}

TEST_F(ReachableHexes, TurningOrMovingEndsCohesionRestoration) {
    auto& unit = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    EXPECT_EQ(unit.ChangeFacing(TURN_CLOCKWISE, 1), 2);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(Sorted(unit.GetZoneHexes()), (Hexes{305, 405})) << "the zones follow the new facing";
    EXPECT_EQ(log.menus, (std::vector<std::string>{"-214"}));

    log.menus.clear();
    List<short> path;
    path.Append(304);
    path.Append(405);
    unit.MoveAlongPath(path, 0, nullptr);
    EXPECT_EQ(log.menus.back(), "-214");
}

TEST_F(ReachableHexes, FacingAndAllowanceArgumentsAndTheOrderOfTheSearch) {
    auto& unit = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_WEST));
    // Facing 3 with 2 points, whatever the unit's own facing: the search's acceptance order.
    const List<short> reached = unit.GetReachableHexes(DIRECTION_EAST, 2);
    EXPECT_EQ(fixtures::Values(reached), (Hexes{304, 404, 405, 503, 505})) << "woods cost 2";
    EXPECT_EQ(Sorted(unit.GetReachableHexes(DIRECTION_NONE, 1)), (Hexes{204, 205, 304}));
    EXPECT_EQ(Sorted(unit.GetReachableHexes(DIRECTION_NORTH, 3)), (Hexes{304})) << "no search directions";
    unit.movementRemaining = 0;
    EXPECT_EQ(Sorted(unit.GetReachableHexes(DIRECTION_EAST, 0)), (Hexes{304}));
}

TEST_F(ReachableHexes, CavalryKeepsOutOfEveryElephantsZone) {
    for (int32_t elephantSide : {0, 1}) {
        SCOPED_TRACE(elephantSide);
        // Facing west from 606 the elephant holds 505 and 506.
        Place<Elephant>(At(9, elephantSide, 606, DIRECTION_WEST));
        auto& cavalry = Place<LightCav>(At(1, 0, 304, DIRECTION_EAST));
        auto& foot = Place<HeavyInfantry>(At(2, 0, 304, DIRECTION_EAST));
        EXPECT_FALSE(cavalry.GetReachableHexes(DIRECTION_NONE, 0).Contains(505));
        EXPECT_EQ(cavalry.GetStepCost(405, 505), -1);
        EXPECT_TRUE(foot.GetReachableHexes(DIRECTION_NONE, 0).Contains(505));
        TearDown();
        SetUp();
    }
}

TEST_F(ReachableHexes, EnteringAnEnemyZoneEndsTheMove) {
    // Facing west from 705 the enemy holds 605 and 606: they are reached, nothing beyond them is.
    Place<HeavyInfantry>(At(9, 1, 705, DIRECTION_WEST));
    auto& unit = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    EXPECT_EQ(Sorted(unit.GetReachableHexes(DIRECTION_NONE, 0)),
              (Hexes{304, 404, 405, 503, 504, 505, 603, 605, 606, 702, 703}));
}

TEST_F(ReachableHexes, AUnitInAnEnemyZoneStepsOutOnlyFromWhereItsOrderBegan) {
    // Facing south-east from 303 the enemy holds 304 and 404.
    Place<HeavyInfantry>(At(9, 1, 303, DIRECTION_SOUTH_EAST));
    auto& unit = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    EXPECT_EQ(unit.GetOrderStartHex(), -1);
    EXPECT_EQ(Sorted(unit.GetReachableHexes(DIRECTION_NONE, 0)), (Hexes{304}));

    unit.MarkOrderStart();
    const List<short> reached = unit.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_TRUE(reached.Contains(404)) << "a zone hex is entered, and ends the move";
    EXPECT_FALSE(reached.Contains(503)) << "503 is reached only through 404";
    EXPECT_TRUE(reached.Contains(405));
    EXPECT_TRUE(reached.Contains(905)) << "out of the zone, the move goes on";

    unit.withdrawing = 1;
    EXPECT_TRUE(unit.GetReachableHexes(DIRECTION_NONE, 0).Contains(503)) << "a withdrawal ignores zones";
}

TEST_F(ReachableHexes, BackwardMovementSearchesBehindWithTwoPointsAtMost) {
    auto& unit = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    VXUnit::SetBackwardMovement(1);
    const List<short> reached = unit.GetReachableHexes(DIRECTION_NONE, 0);
    VXUnit::SetBackwardMovement(0);
    // Facing 7: south-west and north-west from 304.
    EXPECT_EQ(Sorted(reached), (Hexes{103, 104, 105, 204, 205, 304}));
}

TEST_F(ReachableHexes, TwoHexUnitsBesideAnOccupiedHex) {
    // A phalanx at 105 facing east covers 106; its second hex is always the one to the south.
    Placement placement = At(1, 0, 105, DIRECTION_EAST);
    placement.twoHex = 1;
    auto& phalanx = Place<Phalanx>(placement);
    ASSERT_EQ(phalanx.GetSecondHex(), 106);
    EXPECT_EQ(Sorted(phalanx.GetReachableHexes(DIRECTION_NONE, 2)),
              (Hexes{105, 106, 205, 206, 207, 304, 305, 306, 307}));
    EXPECT_EQ(Sorted(phalanx.GetBlockedHexes()), (Hexes{207, 307})) << "covered only as second hexes";

    // A friendly leader at 305 may be passed but not stood on: 305 goes, and with it 304 (the hex on its
    // left, whose second hex it would be) since 303 is not reached; 306 stays, 307 beyond it being free.
    doubles::UnitOptions options;
    options.number = 7;
    options.side = 0;
    options.hex = 305;
    options.landscape = &map;
    doubles::FakeLeader leader(options);
    map.AddUnitToHex(&leader, 305);
    EXPECT_EQ(Sorted(phalanx.GetReachableHexes(DIRECTION_NONE, 2)),
              (Hexes{105, 106, 205, 206, 207, 306, 307}));
    map.RemoveUnitFromHex(&leader, 305);

    // Another fighting unit at 306 is never entered, by either hex.
    Place<HeavyInfantry>(At(8, 0, 306, DIRECTION_EAST));
    EXPECT_EQ(Sorted(phalanx.GetReachableHexes(DIRECTION_NONE, 2)),
              (Hexes{105, 106, 205, 206, 207, 304, 305}));
}

TEST_F(ReachableHexes, ATwoHexUnitWithItsSecondHexOffTheMapListsNoHexThatIsNone) {
    // At 208 on the bottom row facing east, the second hex would lie below the map.
    Placement placement = At(1, 0, 208, DIRECTION_EAST);
    placement.twoHex = 1;
    auto& phalanx = Place<Phalanx>(placement);
    ASSERT_EQ(phalanx.GetSecondHex(), -1);
    const List<short> reached = phalanx.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_TRUE(reached.Contains(208));
    EXPECT_FALSE(reached.Contains(-1));
}

TEST_F(ReachableHexes, ShockHexesAreTheEnemiesMetInTheZoneOnTheWay) {
    // Enemies at 504 and 505 facing away; from 405 the unit's zone holds both.
    auto& first = Place<HeavyInfantry>(At(8, 1, 505, DIRECTION_EAST));
    auto& second = Place<HeavyInfantry>(At(9, 1, 504, DIRECTION_EAST));
    auto& foot = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    auto& velites = Place<Skirmisher>(At(2, 0, 304, DIRECTION_EAST, "Velites"));
    auto& agrianians = Place<Skirmisher>(At(3, 0, 304, DIRECTION_EAST, "Agrianians"));

    foot.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_EQ(Sorted(foot.GetShockHexes()), (Hexes{504, 505}));
    velites.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_TRUE(velites.GetShockHexes().IsEmpty());
    agrianians.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_EQ(Sorted(agrianians.GetShockHexes()), (Hexes{504, 505}));

    // The enemy at 505 is attacked already while the one at 504, in the same zone, is not: 505 is left to
    // that attack.
    CombatStruct onFirst;
    onFirst.targetHex = 505;
    onFirst.defenders.Append(&first);
    bus.pending.Append(onFirst);
    foot.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_EQ(Sorted(foot.GetShockHexes()), (Hexes{504}));

    // Once 504's enemy defends in an attack of its own, 505 may be joined again.
    CombatStruct onSecond;
    onSecond.targetHex = 504;
    onSecond.defenders.Append(&second);
    bus.pending.Append(onSecond);
    foot.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_EQ(Sorted(foot.GetShockHexes()), (Hexes{504, 505}));
}

TEST_F(ReachableHexes, AnAttackWithADefenderOutsideTheZoneIsNotJoined) {
    auto& first = Place<HeavyInfantry>(At(8, 1, 505, DIRECTION_EAST));
    auto& far = Place<HeavyInfantry>(At(9, 1, 706, DIRECTION_EAST));
    auto& foot = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    CombatStruct attack;
    attack.targetHex = 505;
    attack.defenders.Append(&first);
    bus.pending.Append(attack);
    foot.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_EQ(Sorted(foot.GetShockHexes()), (Hexes{505})) << "alone in the zone, the enemy may be joined";

    bus.pending.Clear();
    attack.defenders.Append(&far);
    bus.pending.Append(attack);
    foot.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_TRUE(foot.GetShockHexes().IsEmpty());
}

TEST_F(ReachableHexes, RotateCommandsOfASelectedUnit) {
    struct Case {
        const char* what;
        bool skirmisher;
        uint16_t remaining;
        int16_t turned;
        std::vector<std::string> menus;
    };
    const Case cases[] = {
        {"foot with points", false, 2, 0, {"-235", "+220", "+221"}},
        {"foot without points", false, 0, 0, {"-235", "-220", "-221"}},
        {"skirmisher that turned", true, 0, 1, {"-235", "+220", "+221"}},
        {"skirmisher that did not", true, 0, 0, {"-235", "-220", "-221"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Combat* unit = nullptr;
        if (c.skirmisher) {
            auto& placed = Place<Skirmisher>(At(1, 0, 304, DIRECTION_EAST));
            placed.selected = 1;
            placed.movementRemaining = c.remaining;
            placed.TurnedThisActivation = c.turned;
            unit = &placed;
        } else {
            auto& placed = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
            placed.selected = 1;
            placed.movementRemaining = c.remaining;
            placed.TurnedThisActivation = c.turned;
            unit = &placed;
        }
        log.menus.clear();
        unit->GetReachableHexes(DIRECTION_NONE, 0);
        EXPECT_EQ(log.menus, c.menus);
        TearDown();
        SetUp();
    }

    auto& idle = Place<HeavyInfantry>(At(1, 0, 304, DIRECTION_EAST));
    log.menus.clear();
    idle.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_TRUE(log.menus.empty()) << "only a selected unit sets the commands";
}

TEST_F(ReachableHexes, RotateCommandsOfASelectedTwoHexUnit) {
    // At 105 facing east with 106 behind: both pivots swing into 206.
    Placement placement = At(1, 0, 105, DIRECTION_EAST);
    placement.twoHex = 1;
    auto& phalanx = Place<Phalanx>(placement);
    phalanx.selected = 1;
    struct Case {
        uint16_t remaining;
        std::vector<std::string> menus;
    };
    for (const Case& c : {Case{3, {"+235", "+220", "+221"}}, Case{2, {"-235", "+220", "+221"}},
                          Case{0, {"-235", "-220", "-221"}}}) {
        SCOPED_TRACE(c.remaining);
        phalanx.movementRemaining = c.remaining;
        log.menus.clear();
        phalanx.GetReachableHexes(DIRECTION_NONE, 1);
        EXPECT_EQ(log.menus, c.menus);
    }
    Place<HeavyInfantry>(At(2, 0, 206, DIRECTION_EAST));
    phalanx.movementRemaining = 3;
    log.menus.clear();
    phalanx.GetReachableHexes(DIRECTION_NONE, 0);
    EXPECT_EQ(log.menus, (std::vector<std::string>{"+235", "-220", "-221"})) << "the swing hex is occupied";
}

TEST_F(ReachableHexes, ARotationIsOfferedOnlyWhereTheUnitsOwnRulesLetItSwing) {
    // At 705 facing south-east with 606 beside it, both pivots swing into 706: counter-clockwise the
    // second hex crosses the minor river 606|706, which no chariot crosses; clockwise the first hex steps
    // plainly from 705.
    Placement placement = At(1, 0, 705, DIRECTION_SOUTH_EAST);
    placement.twoHex = 1;
    const auto offered = [this](auto& unit) {
        EXPECT_EQ(unit.GetSecondHex(), 606);
        unit.selected = 1;
        unit.movementRemaining = 3;
        log.menus.clear();
        unit.GetReachableHexes(DIRECTION_NONE, 1);
        return log.menus;
    };
    EXPECT_EQ(offered(Place<Phalanx>(placement)), (std::vector<std::string>{"+235", "+220", "+221"}));
    TearDown();
    SetUp();
    EXPECT_EQ(offered(Place<Chariot>(placement)), (std::vector<std::string>{"+235", "-220", "+221"}));
}

}  // namespace
