// After a shock on the battle bus: the hex a two-hex victor advances into by how it touches a two-hex
// enemy, a pursuer held by an enemy zone, and a pursuer that left the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/model/Group.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/game/rules/ShockBattle.h"

namespace {

using fixtures::Home;
using fixtures::Visitor;
using Trace = std::vector<std::string>;

// The advancing unit (2) stands on 405 and 406, facing east. The enemy (3) stands on d1 and, turned by its
// facing, d2; units stand on the blocked hexes.
struct AdvanceCase {
    const char* what;
    int16_t d1;
    uint32_t facing;
    int16_t d2;  // -1: a one-hex enemy
    std::vector<int16_t> blocked;
    int16_t expected;
    bool twoHexAdvancer = true;
};

class AdvanceHex : public fixtures::ShockBattle, public testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceHex, FollowsHowTheTwoUnitsTouch) {
    const AdvanceCase& c = GetParam();
    fixtures::ShockUnit advancer = Home(fixtures::kHeavyInfantry, 1405);
    advancer.twoHex = c.twoHexAdvancer ? 1 : 0;
    // A phalanx always stands on two hexes.
    fixtures::ShockUnit enemy = Visitor(c.d2 != -1 ? fixtures::kPhalanx : fixtures::kHeavyInfantry,
                                        static_cast<int16_t>(c.d1 + 1000), 20, 3, c.facing);
    enemy.twoHex = c.d2 != -1 ? 1 : 0;
    std::vector<fixtures::ShockUnit> units{advancer, enemy};
    for (int16_t hex : c.blocked)
        units.push_back(Visitor(fixtures::kHeavyInfantry, static_cast<int16_t>(hex + 1000)));
    Load(units);
    ASSERT_EQ(Fighter(2)->GetSecondHex(), c.twoHexAdvancer ? 406 : -1);
    ASSERT_EQ(Fighter(3)->GetSecondHex(), c.d2);

    EXPECT_EQ(battle.layer.ComputeAdvanceHex(c.d1, Fighter(2)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AdvanceHex,
    testing::Values(
        AdvanceCase{"no rule: the first hex next to one, the second to both", 505, 3, 506, {}, 505},
        AdvanceCase{"first touches both, second d1", 505, 7, 504, {}, 504},
        AdvanceCase{"first touches d2, second both", 506, 7, 505, {}, 505},
        AdvanceCase{"only the second touches d2", 606, 4, 506, {}, 505},
        AdvanceCase{"only the second touches d2, its side step taken", 606, 4, 506, {505}, -1},
        AdvanceCase{"only the first touches d1", 504, 2, 605, {}, 504},
        AdvanceCase{"only the first touches d1, the step of the second taken", 504, 2, 605, {505}, -1},
        AdvanceCase{"both touch d2 only", 605, 4, 505, {}, 505},
        AdvanceCase{"both touch d2 only, the step of the second taken", 605, 4, 505, {506}, 504},
        AdvanceCase{"both touch d2 only, both steps taken", 605, 4, 505, {506, 504}, -1},
        AdvanceCase{"both touch d1 only", 505, 8, 605, {}, 505},
        AdvanceCase{"both touch d1 only, the step of the second taken", 505, 8, 605, {506}, 504},
        AdvanceCase{"both touch d1 only, both steps taken", 505, 8, 605, {506, 504}, -1},
        AdvanceCase{"first touches both, second d2", 504, 3, 505, {}, 504},
        AdvanceCase{"only the second touches d1", 506, 3, 507, {}, 505},
        AdvanceCase{"only the second touches d1, the side step taken", 506, 3, 507, {505}, -1},
        AdvanceCase{"only the first touches d2", 503, 3, 504, {}, 504},
        AdvanceCase{"only the first touches d2, the step of the second taken", 503, 3, 504, {505}, -1},
        AdvanceCase{"a one-hex enemy", 505, 7, -1, {}, 505},
        AdvanceCase{"a one-hex advancer", 505, 7, 504, {}, 505, false}),
    fixtures::NameFromWhat{});

class AfterShock : public fixtures::ShockBattle {
  protected:
    // The figures end everything they play but the commands `kept` names, and what that brings is delivered.
    template <class Kept>
    void ReleaseAllBut(Kept kept) {
        for (bool released = true; released;) {
            released = false;
            for (std::size_t index : figures.Held()) {
                if (kept(index)) continue;
                figures.Release(index);
                released = true;
            }
            Run();
        }
    }
};

TEST_F(AfterShock, APursuerInAnEnemyZoneNeitherPursuesNorAdvances) {
    // The horse on 405 breaks the foot on 505; the unit on 304 holds 405 in its zone.
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 2),
          Visitor(fixtures::kHeavyInfantry, 1304, 20, 3, 3)});
    ASSERT_TRUE(battle.layer.GetLandscape()->IsInEnemyZone(405, Fighter(2)->GetSide()));
    Attack(2, {3}, 505);
    platform::DiceScript dice{9};
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_EQ(battle.layer.Pursuits().Count(), 1);
    EXPECT_TRUE(battle.layer.Advances().IsEmpty());
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "RoutingDone=3"), 1);
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()), (Trace{"SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(Fighter(2)->GetHex(), 405);
}

TEST_F(AfterShock, APursuerOffTheMapLeavesItsGroupAndBadReportsAreRefused) {
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505)});
    Group* group = Fighter(2)->GetGroup();
    ASSERT_NE(group, nullptr);

    for (const PursuitInfo& bad :
         {PursuitInfo(77, 1), PursuitInfo(-1, 1), PursuitInfo(2, 2), PursuitInfo(2, 0)}) {
        battle.fixture.platform.ScriptMessageBox(IDNO);
        sender.Post(msg::PursuitOffMap, bad);
        Run();
    }
    EXPECT_EQ(battle.fixture.platform.MessageBoxes().size(), 4u);
    EXPECT_EQ(Fighter(2)->GetGroup(), group);

    sender.Post(msg::PursuitOffMap, PursuitInfo(2, 7));
    Run();
    EXPECT_EQ(Fighter(2)->GetGroup(), nullptr);
    EXPECT_EQ(Fighter(2)->GetRoutEdge(), 7);
    EXPECT_FALSE(group->Contains(Fighter(2)));
}

}  // namespace

TEST_F(AfterShock, AHorsePursuitEndsWithThePursuersReport) {
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 2)});
    Attack(2, {3}, 505);
    // The shock breaks the foot; the horse pursues (6 + 2 against foot), reaches it and cuts it down.
    platform::DiceScript dice{9, 6, 0, 9, 0, 0, 0, 0};
    PerformShock();
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "EliminateUnit=3"), 1);
    EXPECT_EQ(Trace(trace.end() - 3, trace.end()), (Trace{"PursuitDone=2", "SomeCombatDone", "CombatDone"}));
}

// A battle closed while its shock phase still waits keeps nothing a late report could wake: the pursuit
// it decided named units that are gone.
TEST_F(AfterShock, ClosingTheBattleForgetsTheWaitingShockPhase) {
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 2)});
    Attack(2, {3}, 505);
    figures.hold = true;
    platform::DiceScript dice{9};
    PerformShock();
    ASSERT_EQ(battle.layer.Pursuits().Count(), 1);
    const std::vector<std::size_t> held = figures.Held();

    sender.Post(msg::CloseGame);
    Run();
    for (std::size_t index : held) figures.Release(index);
    Run();
    EXPECT_TRUE(battle.layer.Pursuits().IsEmpty());
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SomeCombatDone"), 0);
}

// The pursuer's figure never reports once the battle is gone: the battle's teardown itself must end the
// wait for the pursuer, or the next battle's eliminations reach the closed one's pursuit.
TEST_F(AfterShock, ABattleTornDownWhileAPursuitRunsLeavesNothingWaitingForThePursuer) {
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 2)});
    Attack(2, {3}, 505);
    figures.hold = true;
    platform::DiceScript dice{9, 6, 0, 0};
    PerformShock();
    ReleaseAllBut([this](std::size_t index) {
        return MessageNameOf(figures.commands[index].followUp.Id()) == "PursuitDone";
    });
    const auto waitsForThePursuer = [this] {
        return battle.layer.IsSubscribed<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
    };
    ASSERT_TRUE(waitsForThePursuer()) << "the pursuit runs";

    battle.layer.ResetBattle();
    EXPECT_FALSE(waitsForThePursuer());
}

namespace {

TEST_F(AfterShock, OneHorsePursuingTwoRoutedUnitsIsWaitedForTwice) {
    // Both foot units stand in the horse's front, one hit short of routing: the shock and their rolls
    // break both.
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 1),
          Visitor(fixtures::kHeavyInfantry, 1504, 1)});
    Attack(2, {3, 4}, 505);
    // Then each pursuit: 6 (and 2 against foot) to go, 0 to reach the prey, and for the first, whose prey
    // it reaches, 0 for the prey to get away.
    platform::DiceScript dice{9, 9, 9, 6, 0, 0, 6, 0};
    figures.hold = true;
    PerformShock();
    // Every figure ends what it plays except the two pursuits.
    const auto isReport = [this](std::size_t index) {
        return MessageNameOf(figures.commands[index].followUp.Id()) == "PursuitDone";
    };
    ReleaseAllBut(isReport);
    EXPECT_EQ(dice.Remaining(), 0u);
    ASSERT_EQ(battle.layer.Pursuits().Count(), 2);
    for (const CombatPursuit& pursuit : battle.layer.Pursuits()) EXPECT_EQ(pursuit.pursuer, Fighter(2));
    const std::vector<std::size_t> reports = figures.Held();
    ASSERT_EQ(reports.size(), 2u);

    figures.Release(reports[0]);
    Run();
    Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SomeCombatDone"), 0);
    figures.Release(reports[1]);
    Run();
    trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PursuitDone=2"), 2);
    EXPECT_EQ(Trace(trace.end() - 3, trace.end()), (Trace{"PursuitDone=2", "SomeCombatDone", "CombatDone"}));
}

}  // namespace

namespace {

// The horse is eliminated while it pursues (a rout decided before it set off runs it off the field): its
// pursuit's report never comes, and the shock phase waits for it no longer.
TEST_F(AfterShock, APursuerGoneOnItsWayIsWaitedForNoLonger) {
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 2)});
    Attack(2, {3}, 505);
    platform::DiceScript dice{9, 6, 0, 9, 0, 0, 0, 0};
    figures.hold = true;
    PerformShock();
    // Every figure ends what it plays except the pursuit's.
    const auto isPursuit = [this](std::size_t index) {
        const std::string followUp = MessageNameOf(figures.commands[index].followUp.Id());
        return followUp == "PursuitDone" || followUp == "ContinuePursuit";
    };
    ReleaseAllBut(isPursuit);
    const std::vector<std::size_t> held = figures.Held();
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(isPursuit(held.front()));
    Fighter(2)->LeaveBattle();
    Run();
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PursuitDone=2"), 0);
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()), (Trace{"SomeCombatDone", "CombatDone"}));
}

// The horse is broken after the shock decided its pursuit, before the pursuits start.
TEST_F(AfterShock, APursuerBrokenSinceTheShockDoesNotPursue) {
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 2)});
    Attack(2, {3}, 505);
    platform::DiceScript dice{9};
    figures.hold = true;
    PerformShock();
    ASSERT_EQ(battle.layer.Pursuits().Count(), 1);
    Fighter(2)->ApplyCohesionHits(20, 0);
    ASSERT_TRUE(Fighter(2)->IsRouting());
    for (bool released = true; released;) {
        released = !figures.Held().empty();
        figures.ReleaseAll();
        Run();
    }
    EXPECT_EQ(dice.Remaining(), 0u);
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "PursuitDone=2"), 0);
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()), (Trace{"SomeCombatDone", "CombatDone"}));
}

}  // namespace
