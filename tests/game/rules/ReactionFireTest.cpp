// The battle bus's reactions to a unit ending its move: the volleys of enemy missile units next to it, and
// enemy units turning to face a charge into their flank.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/MissileCapable.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/FlowBattle.h"

namespace {

using fixtures::Archer;
using fixtures::Fighting;
using fixtures::FlowBattle;

// The mover, a home heavy foot unit (number 2), stands at 610. Visiting archers: 3 south of it facing it, 4
// south-west of it facing it, 5 south-east of it facing away.
std::vector<fixtures::ScenarioUnit> ArchersAround() {
    return {Fighting(6, 45, 2, 1610, 3), Archer(1, 1611, 2), Archer(1, 1510, 2), Archer(1, 1710, 6)};
}

std::string Volley(const FlowBattle& flow, int16_t firer, int hits) {
    return flow.Unit(firer)->GetCommentaryName() + " fires arrows at " + flow.Unit(2)->GetCommentaryName() +
           " for " + std::to_string(hits) + " cohesion hit" + (hits == 1 ? "" : "s") + ".";
}

std::vector<short> Firers(const FlowBattle& flow) {
    std::vector<short> firers;
    for (const MissileFireStruct& fire : flow.log.All<MissileFireStruct>("DoMissileFire")) {
        EXPECT_EQ(fire.targetHex, 610);
        firers.push_back(fire.unit);
    }
    return firers;
}

TEST(EntryReactionFire, EveryArcherFacingTheHexFiresItsOwnVolley) {
    FlowBattle flow(ArchersAround());
    ASSERT_EQ(flow.Neighbour(610, 5), 611);
    ASSERT_EQ(flow.Neighbour(610, 6), 510);
    ASSERT_EQ(flow.Neighbour(610, 4), 710);
    platform::DiceScript rolls{0, 0};
    static_cast<void>(flow.sender.DirectQuery(msg::EntryReactionFire, short{610}));
    flow.Run();

    EXPECT_EQ(Firers(flow), (std::vector<short>{3, 4}));
    EXPECT_EQ(flow.log.All<std::string>("AddCommentary"),
              (std::vector<std::string>{Volley(flow, 3, 1), Volley(flow, 4, 1)}));
    EXPECT_EQ(flow.Unit(2)->GetCohesionHits(), 2);
    EXPECT_EQ(static_cast<MissileCapable*>(flow.Unit(3))->GetMissileSupply(), 3);
    EXPECT_EQ(rolls.Remaining(), 0u);
}

TEST(EntryReactionFire, AnArcherFacingAwayFiresFromATowerAndAMissOnlyTellsIt) {
    FlowBattle flow(ArchersAround(), fixtures::MapFile(20, 20).Terrain(710, {14}));
    platform::DiceScript rolls{9, 9, 0};
    static_cast<void>(flow.sender.DirectQuery(msg::EntryReactionFire, short{610}));
    flow.Run();

    std::vector<short> firers = Firers(flow);
    std::sort(firers.begin(), firers.end());
    EXPECT_EQ(firers, (std::vector<short>{3, 4, 5}));
    EXPECT_EQ(flow.Unit(2)->GetCohesionHits(), 1);
    EXPECT_EQ(flow.log.All<std::string>("AddCommentary").front(), Volley(flow, Firers(flow).front(), 0));
}

TEST(EntryReactionFire, NobodyFiresAtALeaderNorWithoutMissiles) {
    // The home leader stands at 18; an archer without missiles faces the mover.
    FlowBattle flow({Fighting(6, 45, 2, 1610, 3), Archer(1, 1017, 6), Archer(1, 1611, 2, 0)});
    static_cast<void>(flow.sender.DirectQuery(msg::EntryReactionFire, short{18}));
    static_cast<void>(flow.sender.DirectQuery(msg::EntryReactionFire, short{610}));
    flow.Run();
    EXPECT_TRUE(flow.log.All<MissileFireStruct>("DoMissileFire").empty());
}

// The charger, a home heavy foot unit (2) at 710; one visiting unit (3) at 610 facing north-east, whose right
// flank looks at the charger.
struct RefaceCase {
    std::string what;
    uint32_t code;
    int16_t artwork;
    int16_t points;
    long roll;
    DIRECTION facingAfter;
};

class RefaceFromCharge : public testing::TestWithParam<RefaceCase> {};

TEST_P(RefaceFromCharge, TheFlankedUnitTurnsOneStepWhenItsRollPasses) {
    const RefaceCase& c = GetParam();
    FlowBattle flow({Fighting(6, 45, 2, 1710, 7), Fighting(c.code, c.artwork, 1, 1610, 2, 2)});
    // The turn is made through "ChangeFacing", which the other machines of a network game carry out too.
    fixtures::PayloadLog turns{"turns", {"ChangeFacing"}};
    turns.AttachToBus(&flow.battle.layer);
    platform::DiceScript rolls{c.roll};
    static_cast<void>(
        flow.sender.DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(710, c.points)));
    EXPECT_EQ(flow.Unit(3)->GetFacing(), c.facingAfter);
    const std::vector<ChangeFacingStruct> sent = turns.All<ChangeFacingStruct>("ChangeFacing");
    if (c.facingAfter == DIRECTION_NORTH_EAST)
        EXPECT_TRUE(sent.empty());
    else
        EXPECT_EQ(sent, (std::vector<ChangeFacingStruct>{ChangeFacingStruct(TURN_CLOCKWISE, 1, 3)}));
    turns.DetachFromBus();
}

// Troop quality 6: a value above 6 fails. Heavy foot adds 1, a chariot 99; a charge of 3 or 4 points takes 1
// off, of 5 or more 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefaceFromCharge,
    testing::Values(RefaceCase{"heavy foot passes", 6, 45, 0, 5, DIRECTION_EAST},
                    RefaceCase{"heavy foot fails", 6, 45, 0, 6, DIRECTION_NORTH_EAST},
                    RefaceCase{"after three points", 6, 45, 3, 6, DIRECTION_EAST},
                    RefaceCase{"after five points", 6, 45, 5, 7, DIRECTION_EAST},
                    RefaceCase{"after five points too high", 6, 45, 5, 8, DIRECTION_NORTH_EAST},
                    RefaceCase{"chariot never turns", 4, 39, 5, 0, DIRECTION_NORTH_EAST}),
    fixtures::NameFromWhat());

TEST(RefaceFromCharge, AUnitThatNeverTurnsEndsTheAttemptForTheUnitsAfterIt) {
    // A second visiting heavy foot unit (4) at 810 facing south-east has the charger on its right flank too.
    const auto battle = [](uint32_t code, int16_t artwork) {
        return std::vector<fixtures::ScenarioUnit>{Fighting(6, 45, 2, 1710, 7),
                                                   Fighting(code, artwork, 1, 1610, 2, 2),
                                                   Fighting(6, 45, 1, 1810, 4, 2)};
    };
    {
        FlowBattle flow(battle(6, 45));
        List<short> order;
        flow.Map().FindReachableHexes(order, 710, 2, UnitStepCost);
        const std::vector<short> listed = fixtures::Values(order);
        ASSERT_LT(std::find(listed.begin(), listed.end(), 610), std::find(listed.begin(), listed.end(), 810));
        platform::DiceScript rolls{0, 0};
        static_cast<void>(
            flow.sender.DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(710, 0)));
        EXPECT_EQ(flow.Unit(3)->GetFacing(), DIRECTION_EAST);
        EXPECT_EQ(flow.Unit(4)->GetFacing(), DIRECTION_SOUTH_WEST);
    }
    {
        // A unit of a type that never turns first (barbarian foot, as legions, cohorts and artillery): no
        // roll, nobody turns.
        FlowBattle flow(battle(15, 111));
        platform::DiceScript rolls{0, 0};
        static_cast<void>(
            flow.sender.DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(710, 0)));
        EXPECT_EQ(flow.Unit(3)->GetFacing(), DIRECTION_NORTH_EAST);
        EXPECT_EQ(flow.Unit(4)->GetFacing(), DIRECTION_SOUTH_EAST);
        EXPECT_EQ(rolls.Remaining(), 2u);
    }
    {
        // The first fails its roll: the second does not roll.
        FlowBattle flow(battle(6, 45));
        platform::DiceScript rolls{9, 0};
        static_cast<void>(
            flow.sender.DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(710, 0)));
        EXPECT_EQ(flow.Unit(4)->GetFacing(), DIRECTION_SOUTH_EAST);
        EXPECT_EQ(rolls.Remaining(), 1u);
    }
}

TEST(RefaceFromCharge, AUnitHeldByAnotherUnitOfTheChargersSideDoesNotTurn) {
    // A home unit (4) north of the flanked unit faces south-west: its zone holds 610.
    FlowBattle flow(
        {Fighting(6, 45, 2, 1710, 7), Fighting(6, 45, 1, 1610, 2, 2), Fighting(6, 45, 2, 1609, 6)});
    platform::DiceScript rolls{0};
    static_cast<void>(flow.sender.DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(710, 0)));
    EXPECT_EQ(flow.Unit(3)->GetFacing(), DIRECTION_NORTH_EAST);
    EXPECT_EQ(rolls.Remaining(), 1u);
}

}  // namespace
