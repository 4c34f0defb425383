// Step costs of fighting units by movement class: terrain and hexside bans, elevation limits, elephant
// zones for cavalry, two-hex units, and the legal-move rules of occupancy and zones around them.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/model/MovementFixture.h"

namespace {

using StepCost = movement::Battlefield;
using movement::Placement;

Placement PlaceAt(int16_t number, int32_t side, int16_t hex, DIRECTION facing) {
    Placement placement;
    placement.number = number;
    placement.side = side;
    placement.hex = hex;
    placement.facing = facing;
    return placement;
}

TEST_F(StepCost, StepCostsByMovementClass) {
    Combat* units[] = {
        &Place<HeavyInfantry>(PlaceAt(1, 0, 1, DIRECTION_EAST)),
        &Place<Skirmisher>(PlaceAt(2, 0, 1, DIRECTION_EAST)),
        &Place<LightCav>(PlaceAt(3, 0, 1, DIRECTION_EAST)),
        &Place<Elephant>(PlaceAt(4, 0, 1, DIRECTION_EAST)),
        &Place<Chariot>(PlaceAt(5, 0, 1, DIRECTION_EAST)),
    };
    struct Case {
        const char* what;
        int16_t from, to;
        int16_t cost[5];  // foot, skirmisher, cavalry, elephant, chariot
    };
    const Case cases[] = {
        {"open ground", 304, 404, {1, 1, 1, 1, 1}},
        {"woods", 404, 504, {2, 2, 2, 2, -1}},
        {"woods across a minor river", 405, 504, {3, 3, 3, 3, -1}},
        {"marsh", 605, 705, {2, 2, 2, -1, -1}},
        {"major river", 702, 803, {2, 2, 2, -1, -1}},
        {"hidden major river at elevation 0", 905, 1005, {1, 1, 1, -1, -1}},
        {"ditch into a berm", 603, 702, {3, 3, 3, 3, -1}},
        {"minor river", 606, 706, {2, 2, 2, 2, -1}},
        {"wall", 702, 802, {-1, -1, -1, -1, -1}},
        {"impassable side", 706, 807, {-1, -1, -1, -1, -1}},
        {"elevation 1 to 0 is no change", 503, 603, {1, 1, 1, 1, 1}},
        {"up 2 levels", 603, 703, {3, 3, -1, -1, -1}},
        {"up 3 levels", 503, 604, {-1, 4, -1, -1, -1}},
        {"down 1 level", 604, 703, {2, 2, 2, 2, 2}},
        {"not neighbours", 304, 504, {-1, -1, -1, -1, -1}},
        {"off the map", 304, -1, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(std::string(c.what) + " for class " + std::to_string(k));
            EXPECT_EQ(units[k]->GetStepCost(c.from, c.to), c.cost[k]);
        }
    }
}

TEST_F(StepCost, WithoutAMapNoStepIsAllowed) {
    CombatUnitData record;
    record.troopQuality = 5;
    record.size = 2;
    record.hex = 304;
    HeavyInfantry unit(record, "Unit");
    EXPECT_EQ(unit.GetStepCost(304, 404), -1);
    EXPECT_EQ(unit.IsLegalMove(304, 404), -1);
    EXPECT_EQ(unit.GetMoveCohesionCost(304, 404, 1), 0);
    EXPECT_TRUE(unit.GetReachableHexes(DIRECTION_NONE, 3).IsEmpty());
}

TEST_F(StepCost, TwoHexUnitsPriceBothHexes) {
    // A phalanx at 503 facing east covers 504; stepping north-east its second hex would climb from 504 into
    // 604, three levels up.
    Placement placement = PlaceAt(1, 0, 503, DIRECTION_EAST);
    placement.twoHex = 1;
    auto& phalanx = Place<Phalanx>(placement);
    auto& single = Place<HeavyInfantry>(PlaceAt(2, 0, 503, DIRECTION_EAST));
    EXPECT_EQ(single.GetStepCost(503, 603), 1);
    EXPECT_EQ(phalanx.GetStepCost(503, 603), -1);

    // At the foot of the map the second hex of the hex entered is missing.
    Placement low = PlaceAt(3, 0, 407, DIRECTION_EAST);
    low.twoHex = 1;
    auto& edge = Place<Phalanx>(low);
    ASSERT_EQ(edge.GetSecondHex(), 408);
    EXPECT_EQ(edge.GetStepCost(407, 506), 1);
    EXPECT_EQ(edge.GetStepCost(407, 507), -1) << "508 is the half hex below the odd column";
    EXPECT_EQ(edge.IsLegalMove(407, 507), -1);
}

TEST_F(StepCost, CavalryNeverStepsIntoAnElephantsZone) {
    auto& cavalry = Place<LightCav>(PlaceAt(1, 0, 405, DIRECTION_EAST));
    auto& foot = Place<HeavyInfantry>(PlaceAt(2, 0, 405, DIRECTION_EAST));
    // Facing west from 606 the elephant holds 505 and 506; 605 is beside it but not in its zone.
    auto& elephant = Place<Elephant>(PlaceAt(9, 0, 606, DIRECTION_WEST));
    EXPECT_EQ(cavalry.GetStepCost(405, 505), -1);
    EXPECT_EQ(cavalry.GetStepCost(504, 605), 1);
    EXPECT_EQ(foot.GetStepCost(405, 505), 1);

    map.RemoveUnitFromHex(&elephant, 606);
    EXPECT_EQ(cavalry.GetStepCost(405, 505), 1) << "no elephant beside 505 any more";
}

TEST_F(StepCost, LegalMovesAndOccupiedHexes) {
    auto& unit = Place<HeavyInfantry>(PlaceAt(1, 0, 304, DIRECTION_EAST));
    Place<HeavyInfantry>(PlaceAt(2, 0, 404, DIRECTION_EAST));
    EXPECT_EQ(unit.IsLegalMove(304, 404), -1) << "a friendly fighting unit";
    EXPECT_EQ(unit.IsLegalMove(304, 405), 1);

    doubles::UnitOptions options;
    options.number = 7;
    options.hex = 405;
    options.landscape = &map;
    doubles::FakeLeader friendLeader(options);
    map.AddUnitToHex(&friendLeader, 405);
    EXPECT_EQ(unit.IsLegalMove(304, 405), 1) << "a leader of the unit's side is passed";
    unit.withdrawing = 1;
    EXPECT_EQ(unit.IsLegalMove(304, 405), -1) << "but not while withdrawing";
    unit.withdrawing = 0;
    map.RemoveUnitFromHex(&friendLeader, 405);

    options.side = 1;
    options.number = 8;
    doubles::FakeLeader enemyLeader(options);
    map.AddUnitToHex(&enemyLeader, 405);
    EXPECT_EQ(unit.IsLegalMove(304, 405), -1) << "an enemy leader";
    map.RemoveUnitFromHex(&enemyLeader, 405);

    EXPECT_EQ(unit.GetPathCostFunction()(304, 405, &map, &unit), 1);
    EXPECT_EQ(unit.GetPathCostFunction()(304, 405, &map, nullptr), -1);
    EXPECT_EQ(unit.GetPathCostFunction()(304, 405, &map, &friendLeader), -1) << "a leader has no such rules";
}

TEST_F(StepCost, ATwoHexUnitLeavesNoEnemyZoneWithItsSecondHex) {
    // Facing north-east from 107 the enemy holds 106 (the phalanx's second hex) and 207.
    Place<HeavyInfantry>(PlaceAt(9, 1, 107, DIRECTION_NORTH_EAST));
    Placement placement = PlaceAt(1, 0, 105, DIRECTION_EAST);
    placement.twoHex = 1;
    auto& phalanx = Place<Phalanx>(placement);
    phalanx.MarkOrderStart();
    EXPECT_EQ(phalanx.IsLegalMove(105, 205), -1) << "the start hex excuses the first hex only";

    auto& single = Place<HeavyInfantry>(PlaceAt(2, 0, 106, DIRECTION_EAST));
    EXPECT_EQ(single.IsLegalMove(106, 206), -1);
    single.MarkOrderStart();
    EXPECT_EQ(single.IsLegalMove(106, 206), 1);
}

}  // namespace
