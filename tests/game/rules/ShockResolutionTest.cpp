// One shock combat decided on the battle bus: the result lists of a three-attacker, two-defender combat,
// the charge tests, defenders that were routing already, and who pursues or advances after the shock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/game/rules/ShockBattle.h"

namespace {

using fixtures::Home;
using fixtures::Values;
using fixtures::Visitor;
using Shorts = std::vector<short>;
using Trace = std::vector<std::string>;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ShockResolution : public fixtures::ShockBattle {
  protected:
    std::vector<std::string> CommentaryEndingWith(const std::string& end) const {
        std::vector<std::string> lines;
        for (const std::string& line : Commentary())
            if (EndsWith(line, end)) lines.push_back(line);
        return lines;
    }
};

// The one-hit-short unit's roll and what it does to the unit's share of the hits.
struct ShortRoll {
    const char* what;
    long roll;
    short hits;  // the share it ends with
    bool routs;
};

class GoldenShock : public ShockResolution, public testing::WithParamInterface<ShortRoll> {};

// Three light infantry units (2 and 3 in the phalanx 5's front, 4 away from it, so from its flank) against
// two phalanxes; 2 is one hit short of routing, in 5's zone. Table column 0 (sizes 3 against 60) at roll 2:
// the attackers take 5 hits and the defenders 1, doubled by the flank attack. 5 over 3 attackers: shares 1, 1
// and 1 + 2 for the flanking leader, whose 3 is three times the defenders' share, so 2 more.
TEST_P(GoldenShock, ResultListsOfThreeAttackersAndTwoDefenders) {
    const ShortRoll& param = GetParam();
    Load({Home(fixtures::kLightInfantry, 1405, 6, 1), Home(fixtures::kLightInfantry, 1406, 6, 1),
          Home(fixtures::kLightInfantry, 1205, 6, 1), Visitor(fixtures::kPhalanx, 1505, 7, 30),
          Visitor(fixtures::kPhalanx, 1506, 7, 30)});
    ASSERT_EQ(fixtures::Sorted(Fighter(5)->GetFrontHexes()), (Shorts{404, 405, 406}));
    Fighter(2)->ApplyCohesionHits(5, 0);
    Attack(2, {5, 6}, 505);
    Attack(3, {5}, 505);
    Attack(4, {5}, 505);
    platform::DiceScript dice{2, param.roll};
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);

    const std::vector<SingleCombatResult> results = log.All<SingleCombatResult>("CombatResults");
    ASSERT_EQ(results.size(), 1u);
    const SingleCombatResult& result = results[0];
    const short shown = std::min<short>(param.hits, 1);
    EXPECT_EQ(Values(result.attackerNames), (std::vector<std::string>{"U2", "U3", "U4"}));
    EXPECT_EQ(Values(result.defenderNames), (std::vector<std::string>{"U5", "U6"}));
    EXPECT_EQ(Values(result.attackerHexes), (Shorts{405, 406, 205}));
    EXPECT_EQ(Values(result.defenderHexes), (Shorts{505, 506}));
    EXPECT_EQ(Values(result.attackerHitsTaken), (Shorts{shown, 1, 5}));
    EXPECT_EQ(Values(result.defenderHitsTaken), (Shorts{1, 1}));
    EXPECT_EQ(Values(result.attackerTotalHits),
              (Shorts{static_cast<short>(std::min(5 + param.hits, 6)), 1, 5}));
    EXPECT_EQ(Values(result.defenderTotalHits), (Shorts{1, 1}));
    EXPECT_EQ(Values(result.attackerMargins), (Shorts{static_cast<short>(1 - param.hits), 5, 1}));
    EXPECT_EQ(Values(result.defenderMargins), (Shorts{6, 6}));
    EXPECT_EQ(Values(result.attackerRouts), (Shorts{param.routs ? short{1} : short{0}, 0, 0}));
    EXPECT_EQ(Values(result.defenderRouts), (Shorts{0, 0}));
    EXPECT_EQ(Values(result.attackerSpare), (Shorts{0, 0, 0}));
    EXPECT_EQ(Values(result.defenderSpare), (Shorts{0, 0}));

    const std::vector<LogicalCommandInfo> fights = log.All<LogicalCommandInfo>("UnitCombat");
    ASSERT_EQ(fights.size(), 1u);
    CombatInfo info;
    ASSERT_TRUE(ExtractPayload(fights[0].data.get(), info));
    EXPECT_EQ(Values(info.attackers), (Shorts{2, 3, 4}));
    EXPECT_EQ(Values(info.defenders), (Shorts{5, 6}));
    std::vector<MethodOfDeathStruct> hits;
    if (param.hits != 0)
        hits.emplace_back(static_cast<short>((5 + param.hits) * 100 / 6), DEATH_SHOCK_ENTRY, 2);
    hits.emplace_back(16, DEATH_SHOCK_ENTRY, 3);
    hits.emplace_back(83, DEATH_SHOCK_ENTRY, 4);
    hits.emplace_back(14, DEATH_SHOCK_ENTRY, 5);
    hits.emplace_back(14, DEATH_SHOCK_ENTRY, 6);
    EXPECT_EQ(Values(info.hits), hits);

    // The phase waits for the fight and for the rout of a unit it broke, and for nothing else.
    const Trace trace = Messages();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()), (Trace{"SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "RoutingDone=2"), param.routs ? 1 : 0);
    EXPECT_EQ(Fighter(2)->IsRouting() != 0, param.routs);
    EXPECT_EQ(battle.layer.CombatResults().Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(OneHitShort, GoldenShock,
                         testing::Values(ShortRoll{"FailsAndTakesOneMore", 7, 2, true},
                                         ShortRoll{"PassesAndTakesOneLess", 3, 0, false}),
                         fixtures::NameFromWhat{});

TEST_F(ShockResolution, ALightInfantryChargeSparesAPhalanxButNotMediumInfantry) {
    Load({Home(fixtures::kLightInfantry, 1405, 6), Visitor(fixtures::kPhalanx, 1505, 6),
          Visitor({8, 70}, 1506, 5)});
    Attack(2, {3, 4}, 505, 1);
    // The charger's roll, the medium infantry's roll (9 against 5: 4 hits), the shock.
    platform::DiceScript dice{0, 9, 0};
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);
    const std::vector<std::string> took = CommentaryEndingWith(" cohesion hits during the charge.");
    ASSERT_EQ(took.size(), 1u);
    EXPECT_NE(took[0].find("U4"), std::string::npos);
    EXPECT_NE(took[0].find(" took 4 "), std::string::npos);
}

// A chariot among the chargers adds 1 to the charged units' rolls: 9 becomes 10 and fails troop quality 9.
struct Charger {
    const char* what;
    std::pair<uint32_t, int16_t> type;
    size_t hitLines;
};

class ChargeOnNine : public ShockResolution, public testing::WithParamInterface<Charger> {};

TEST_P(ChargeOnNine, OnlyAChariotFailsTroopQualityNine) {
    Load({Home(GetParam().type, 1405, 9), Visitor(fixtures::kHeavyInfantry, 1505, 9)});
    Attack(2, {3}, 505, 1);
    platform::DiceScript dice{0, 9, 0};
    PerformShock();
    EXPECT_EQ(CommentaryEndingWith(" took 1 cohesion hits during the charge.").size(), GetParam().hitLines);
}

INSTANTIATE_TEST_SUITE_P(Chargers, ChargeOnNine,
                         testing::Values(Charger{"Chariots", fixtures::kChariots, 1},
                                         Charger{"HeavyCavalry", fixtures::kHeavyCavalry, 0}),
                         fixtures::NameFromWhat{});

TEST_F(ShockResolution, DefendersAllRoutingAlreadyAreEliminatedWithoutAShock) {
    Load({Home(fixtures::kHeavyInfantry, 1405), Visitor(fixtures::kHeavyInfantry, 1505, 5),
          Visitor(fixtures::kHeavyInfantry, 1506, 5)});
    Attack(2, {3, 4}, 505);
    Fighter(3)->ApplyCohesionHits(5, 0);
    Fighter(4)->ApplyCohesionHits(5, 0);
    Run();
    platform::DiceScript dice{};
    PerformShock();
    EXPECT_EQ(Messages(), (Trace{"StartCombat", "EliminateUnit=3", "AddCommentary", "EliminateUnit=4",
                                 "AddCommentary", "RoutingDone=-1", "SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(CommentaryEndingWith(" was eliminated!").size(), 2u);
    EXPECT_EQ(battle.layer.CombatResults().Count(), 0);
}

// An attacker whose rout began after it designated its attack (it stood in another combat too, which it
// left) fights no more, and the shock phase does not wait for a second rout of it.
TEST_F(ShockResolution, AnAttackerRoutingAlreadyTakesNoPartAndTheCombatEndsWithoutAShock) {
    Load({Home(fixtures::kHeavyInfantry, 1405, 5), Visitor(fixtures::kHeavyInfantry, 1505)});
    Attack(2, {3}, 505);
    Fighter(2)->ApplyCohesionHits(5, 0);
    Run();
    ASSERT_NE(Fighter(2)->IsRouting(), 0);
    platform::DiceScript dice{};
    PerformShock();
    EXPECT_EQ(Messages(), (Trace{"StartCombat", "RoutingDone=-1", "SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(battle.layer.CombatResults().Count(), 0);
}

// A unit one hit short of routing stands in two combats of one shock. In the first it attacks beside unit 3
// and its share of the one hit they take (column 12 at roll 4) is 0, so its passed roll gives it a hit less;
// in the second, unit 5 strikes it from its rear for 2 hits (column 0 at roll 0, doubled), one less for
// its passed roll. That combat breaks it, yet its hits come to 5 of 6 once both are applied: it stands, and
// the shock phase does not wait for its rout.
TEST_F(ShockResolution, AUnitBrokenInOneCombatAndGivenAHitLessInAnotherStandsAndThePhaseEnds) {
    Load({Home(fixtures::kHeavyInfantry, 1405, 6, 20), Home(fixtures::kHeavyInfantry, 1406, 20, 10),
          Visitor(fixtures::kHeavyInfantry, 1505, 20, 1), Visitor(fixtures::kHeavyInfantry, 1305, 20, 1, 3)});
    Fighter(2)->ApplyCohesionHits(5, 0);
    Attack(2, {4}, 505);
    Attack(3, {4}, 505);
    Attack(5, {2}, 405);
    platform::DiceScript dice{4, 0, 0, 0};
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);

    const std::vector<SingleCombatResult> results = log.All<SingleCombatResult>("CombatResults");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(Values(results[0].attackerRouts), (Shorts{0, 0}));
    EXPECT_EQ(Values(results[1].defenderRouts), (Shorts{1}));
    EXPECT_EQ(Fighter(2)->GetCohesionHits(), 5);
    EXPECT_EQ(Fighter(2)->IsRouting(), 0);
    EXPECT_EQ(Fighter(2)->IsRoutPending(), 0);
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "RoutingDone=2"), 1);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()), (Trace{"SomeCombatDone", "CombatDone"}));
}

// A routed defender is pursued by the first horse among the attackers, unless it is an elephant: the
// leading attacker then advances into its hex. The horse that fails its pursuit roll advances instead.
struct Routed {
    const char* what;
    std::pair<uint32_t, int16_t> type;
    std::vector<long> dice;  // the shock, then any pursuit roll
    size_t pursuits;
};

class AfterTheShock : public ShockResolution, public testing::WithParamInterface<Routed> {};

TEST_P(AfterTheShock, HorsePursuesAnythingButAnElephant) {
    const Routed& param = GetParam();
    Load({Home(fixtures::kLightCavalry, 1405), Visitor(param.type, 1505, 2)});
    Attack(2, {3}, 505);
    platform::DiceScript dice{};
    for (long value : param.dice) dice.Add(value);
    PerformShock();

    EXPECT_EQ(battle.layer.Pursuits().Count(), param.pursuits);
    const std::vector<CombatAdvance> advances = Values(battle.layer.Advances());
    ASSERT_EQ(advances.size(), 1u);
    EXPECT_EQ(advances[0], CombatAdvance(Fighter(2), 505, 0));
    const Trace trace = Messages();
    EXPECT_EQ(Trace(trace.end() - 3, trace.end()),
              (Trace{"AdvancingDone=2", "SomeCombatDone", "CombatDone"}));
    EXPECT_EQ(Fighter(2)->GetHex(), 505);
}

INSTANTIATE_TEST_SUITE_P(
    Defenders, AfterTheShock,
    testing::Values(Routed{"Elephant", fixtures::kElephants, {9, 7}, 0},
                    Routed{"FootThatOutrunsItsPursuer", fixtures::kHeavyInfantry, {9, 0}, 1}),
    fixtures::NameFromWhat{});

}  // namespace

namespace {

// A charger that breaks on its own charge test takes no part in the shock; the phase waits for its rout,
// but not for a chariot, which is eliminated outright.
struct BrokenCharger {
    const char* what;
    std::pair<uint32_t, int16_t> type;
    std::vector<long> dice;  // its charge test, the defender's (which a light infantry charge spares), then
                             // any rampage
    const char* line;
    bool awaited;
};

class ChargerBreaks : public ShockResolution, public testing::WithParamInterface<BrokenCharger> {};

TEST_P(ChargerBreaks, OnItsOwnChargeTest) {
    const BrokenCharger& param = GetParam();
    Load({Home(param.type, 1405, 2), Visitor(fixtures::kHeavyInfantry, 1505, 9)});
    Attack(2, {3}, 505, 1);
    platform::DiceScript dice{};
    for (long value : param.dice) dice.Add(value);
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);

    EXPECT_EQ(CommentaryEndingWith(param.line).size(), 1u);
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "CombatResults"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "RoutingDone=2"), param.awaited ? 1 : 0);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()), (Trace{"SomeCombatDone", "CombatDone"}));
}

INSTANTIATE_TEST_SUITE_P(
    Chargers, ChargerBreaks,
    testing::Values(
        BrokenCharger{"LightInfantry", fixtures::kLightInfantry, {9}, " routed during the charge!", true},
        BrokenCharger{"Elephant", fixtures::kElephants, {9, 0, 7}, " rampaged during the charge!", true},
        BrokenCharger{"Chariot", fixtures::kChariots, {9, 0}, " was eliminated during the charge!", false}),
    fixtures::NameFromWhat{});

TEST_F(ShockResolution, DefendersBrokenByTheChargeLetTheFirstAttackerAdvanceWithoutAShock) {
    Load({Home(fixtures::kHeavyInfantry, 1405), Home(fixtures::kHeavyInfantry, 1406),
          Visitor(fixtures::kLightInfantry, 1505, 2)});
    Attack(2, {4}, 505, 0);
    Attack(3, {4}, 505, 1);
    // The charger passes, the defender fails by 7.
    platform::DiceScript dice{0, 9};
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_EQ(Values(battle.layer.Advances()),
              (std::vector<CombatAdvance>{CombatAdvance(Fighter(2), 505, 1)}));
    const Trace trace = Messages();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "CombatResults"), 0);
    EXPECT_EQ(Trace(trace.end() - 3, trace.end()),
              (Trace{"AdvancingDone=2", "SomeCombatDone", "CombatDone"}));
}

}  // namespace

namespace {

// Heavy infantry against heavy infantry, column 6 at roll 9: the defender takes 4 hits with troop quality 1.
// The attacker faces away, so the defender is in no enemy zone and does not roll again.
TEST_F(ShockResolution, ADefenderShowsNoMoreHitsThanItsTroopQuality) {
    Load({Home(fixtures::kHeavyInfantry, 1405, 20, 3, 7), Visitor(fixtures::kHeavyInfantry, 1505, 1)});
    Attack(2, {3}, 505);
    platform::DiceScript dice{9};
    PerformShock();
    EXPECT_EQ(dice.Remaining(), 0u);
    const std::vector<SingleCombatResult> results = log.All<SingleCombatResult>("CombatResults");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Values(results[0].defenderHitsTaken), (Shorts{1}));
    EXPECT_EQ(Values(results[0].defenderTotalHits), (Shorts{1}));
    EXPECT_EQ(Values(results[0].defenderMargins), (Shorts{0}));
    EXPECT_EQ(Values(results[0].defenderRouts), (Shorts{1}));
    EXPECT_EQ(Values(results[0].attackerHitsTaken), (Shorts{2}));
}

}  // namespace
