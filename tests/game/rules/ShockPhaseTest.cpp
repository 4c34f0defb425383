// The shock phase on the battle bus: a phase without combats, combats resolved together whatever order their
// fights end in, combats split into groups that each fit the map window, a combat taken away while the phase
// asks the window, and the window that does not answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tests/game/rules/ShockBattle.h"

namespace {

using fixtures::Home;
using fixtures::kHeavyInfantry;
using fixtures::Visitor;
using Trace = std::vector<std::string>;

class ShockPhase : public fixtures::ShockBattle {
  protected:
    // The attackers of each "UnitCombat", in order.
    std::vector<std::vector<short>> FightAttackers() const {
        std::vector<std::vector<short>> fights;
        for (const LogicalCommandInfo& command : log.All<LogicalCommandInfo>("UnitCombat")) {
            CombatInfo info;
            ExtractPayload(command.data.get(), info);
            fights.push_back(fixtures::Values(info.attackers));
        }
        return fights;
    }
};

TEST_F(ShockPhase, WithoutCombatsThePhaseEndsAtOnce) {
    Load({});
    PerformShock();
    EXPECT_EQ(Messages(), (Trace{"StartCombat", "CombatDone"}));
    EXPECT_TRUE(window.asked.empty());
}

// The fight that ends first: 0 the first combat's, 1 the second's.
class ShockPhaseOrder : public ShockPhase, public testing::WithParamInterface<int> {};

TEST_P(ShockPhaseOrder, CombatsThatFitEndAfterTheLastFight) {
    Load({Home(kHeavyInfantry, 1305), Visitor(kHeavyInfantry, 1405), Home(kHeavyInfantry, 1308),
          Visitor(kHeavyInfantry, 1408)});
    window.view = fixtures::MapWindowDouble::View{10, 10};
    figures.hold = true;
    Attack(2, {3}, 405);
    Attack(4, {5}, 408);
    platform::DiceScript dice{0, 0};
    PerformShock();
    EXPECT_EQ(Messages(),
              (Trace{"StartCombat", "CombatResults", "UnitCombat", "CombatResults", "UnitCombat"}));

    const std::vector<std::size_t> fights = figures.Held();
    ASSERT_EQ(fights.size(), 2u);
    const int first = GetParam();
    figures.Release(fights[static_cast<std::size_t>(first)]);
    Run();
    EXPECT_EQ(Messages().back(), "RoutingDone=" + std::to_string(-1 - first));
    figures.Release(fights[static_cast<std::size_t>(1 - first)]);
    Run();
    const Trace trace = Messages();
    EXPECT_EQ(Trace(trace.end() - 3, trace.end()),
              (Trace{"RoutingDone=" + std::to_string(first - 2), "SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(battle.layer.CombatResults().Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(EitherFightFirst, ShockPhaseOrder, testing::Values(0, 1));

TEST_F(ShockPhase, CombatsThatDoNotFitTogetherRunInGroupsOneAfterTheOther) {
    // Columns 3-4, 10-11 and 5-6: the first and the third fit a window four columns wide, the second fits
    // with neither.
    Load({Home(kHeavyInfantry, 1305), Visitor(kHeavyInfantry, 1405), Home(kHeavyInfantry, 2005),
          Visitor(kHeavyInfantry, 2105), Home(kHeavyInfantry, 1507), Visitor(kHeavyInfantry, 1607)});
    window.view = fixtures::MapWindowDouble::View{4, 10};
    Attack(2, {3}, 405);
    Attack(4, {5}, 1105);
    Attack(6, {7}, 607);
    platform::DiceScript dice{0, 0, 0};
    PerformShock();

    EXPECT_EQ(Messages(), (Trace{"StartCombat", "CombatResults", "UnitCombat", "CombatResults", "UnitCombat",
                                 "RoutingDone=-1", "RoutingDone=-2", "SomeCombatDone", "CombatResults",
                                 "UnitCombat", "RoutingDone=-3", "SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(FightAttackers(), (std::vector<std::vector<short>>{{2}, {6}, {4}}));
    // The view centres on the units of {1, 3}, then on those of {2}.
    EXPECT_EQ(window.centres, (std::vector<short>{406, 1005}));
    EXPECT_EQ(battle.layer.CombatResults().Count(), 3);
    EXPECT_TRUE(battle.layer.PendingCombats()->IsEmpty());
}

// Posts the shock phase and, behind it, the removal of a unit from its combat, as a volley that eliminates a
// defender just before the phase does: the removal reaches the battle while the phase asks the map window.
class LateRemoval : public Component {
  public:
    static constexpr Message<NoData> kPostBoth{"TestPostShockAndRemoval"};
    explicit LateRemoval(short unit) : Component("late removal"), unit(unit) {}
    void RegisterHandlers() override { Subscribe<&LateRemoval::PostBoth>(kPostBoth); }

  private:
    short unit;
    void PostBoth() {
        Post(msg::PerformShock);
        Post(msg::RemoveFromCombat, unit);
    }
};

TEST_F(ShockPhase, ACombatRemovedWhileThePhaseAsksTheWindowEndsThePhase) {
    Load({Home(kHeavyInfantry, 1305), Visitor(kHeavyInfantry, 1405)});
    window.view = fixtures::MapWindowDouble::View{10, 10};
    Attack(2, {3}, 405);
    LateRemoval removal(3);
    removal.AttachToBus(&battle.layer);
    sender.Post(LateRemoval::kPostBoth);
    Run();
    removal.DetachFromBus();
    EXPECT_EQ(Messages(), (Trace{"StartCombat", "CombatDone"}));
    EXPECT_TRUE(battle.layer.PendingCombats()->IsEmpty());
}

// Removes a unit from its combat when the map window is asked whether the combats fit, as a withdrawal under
// way does: the removal reaches the battle while the phase centres the view.
class RemovalWhileAsked : public Component {
  public:
    explicit RemovalWhileAsked(short unit) : Component("removal while asked"), unit(unit) {}
    void RegisterHandlers() override { Subscribe<&RemovalWhileAsked::OnAsked>(msg::WillCombatFit); }

  private:
    short unit;
    // It watches the question and leaves the answer to the map window.
    ContainerBase* OnAsked(const WillCombatFitStruct&) {
        Post(msg::RemoveFromCombat, unit);
        return nullptr;
    }
};

TEST_F(ShockPhase, ACombatRemovedWhileThePhaseCentresTheViewEndsThePhase) {
    Load({Home(kHeavyInfantry, 1305), Visitor(kHeavyInfantry, 1405)});
    window.view = fixtures::MapWindowDouble::View{10, 10};
    Attack(2, {3}, 405);
    RemovalWhileAsked removal(3);
    removal.AttachToBus(&battle.layer);
    PerformShock();
    removal.DetachFromBus();
    EXPECT_EQ(window.centres.size(), 1u);
    EXPECT_EQ(Messages(), (Trace{"StartCombat", "CombatDone"}));
}

// No map window answers while none is the active child, as always without a display: the combats are then
// shown as one batch rather than left waiting for an answer.
TEST_F(ShockPhase, WithoutAMapWindowTheCombatsRunTogether) {
    Load({Home(kHeavyInfantry, 1501), Visitor(kHeavyInfantry, 1105), Home(kHeavyInfantry, 2015),
          Visitor(kHeavyInfantry, 2115)});
    Attack(2, {3}, 105);
    Attack(4, {5}, 1115);
    platform::DiceScript dice{0, 0};
    PerformShock();

    EXPECT_EQ(Messages(), (Trace{"StartCombat", "CombatResults", "UnitCombat", "CombatResults", "UnitCombat",
                                 "RoutingDone=-1", "RoutingDone=-2", "SomeCombatDone", "CombatDone"}));
    ASSERT_EQ(window.asked.size(), 1u);
    // Corners move only outwards on both coordinates: after (5,1) the unit at (1,5) moves only the corner
    // of the lowest column and highest row, and the far combat's units at (10,15) and (11,15) move the
    // corners to their right.
    EXPECT_EQ(window.asked[0], WillCombatFitStruct(105, 501, 1115, 501));
}

}  // namespace
