// Rallies: the two dice against the leader's initiative and the rally table, the sentences, the failed rally
// that routs terminally, and the selection of a routing unit for a rally, which ends with its deselection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/bus/SuperString.h"
#include "game/model/Group.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/RoutHarness.h"

namespace {

using fixtures::UnitOnMap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kRallyCaption = "\\B\\N1Unit7 (HI)\\n\\b";

// One row of the rally table; the text in what also names the test through NameFromWhat.
struct RallyCase {
    std::string what;
    uint16_t tq;
    uint16_t hits;
    int16_t shockColumn;
    int16_t initiative;
    // In the order drawn. A single value means the first die already decides the rally; two values
    // mean the table is consulted as well.
    std::vector<long> dice;
    int16_t hitsAfter;  // -1: the rally fails
};

class Rally : public rout::Battlefield, public ::testing::WithParamInterface<RallyCase> {};

// Puts a routing unit straight into the wanted state, rolls once and checks one of two complete
// outcomes: hits restored and the rout over, or a terminal rout to the map edge and removal from
// play.
TEST_P(Rally, TheTwoDiceDecideAgainstTheInitiativeAndTheTable) {
    const RallyCase& c = GetParam();
    fixtures::UnitSketch sketch = Sketch(7, 1, 404);
    sketch.tq = c.tq;
    UnitOnMap<HeavyInfantry> unit(bus, map, sketch);
    // Enlisting has the unit's rout carried out, which the failing rows need: otherwise the rout
    // would be decided but the unit would not yet have left play.
    Enlist(*unit);
    unit->SetRoutEdge(1);
    unit->CohesionHits = c.hits;
    unit->Routing = 1;
    unit->ShockColumnFlag = c.shockColumn;

    platform::DiceScript dice{};
    for (long value : c.dice) dice.Add(value);
    const int16_t rallied = unit->RallyRoll(c.initiative);
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_EQ(log.menu[255], false);

    // Zero cannot mark failure, because a rally may remove the last hit: quality 5 with 4 hits and
    // a second die of 9 ends at 0.
    if (c.hitsAfter >= 0) {
        EXPECT_EQ(rallied, 1);
        EXPECT_THAT(log.commentary, ElementsAre(kRallyCaption + " has successfully rallied."));
        // The battle is told the hits that remain, not the number removed: 6 hits less 1 is sent
        // as 5.
        EXPECT_THAT(battle.restores, ElementsAre(RestoreCohesionInfo(c.hitsAfter, 7)));
        EXPECT_EQ(unit->CohesionHits, c.hitsAfter);
        EXPECT_EQ(unit->IsRouting(), 0);
        EXPECT_THAT(log.rallied,
                    ElementsAre(UnitRoutData(NATION(1), static_cast<int16_t>(c.tq), COMBAT_HEAVY_INFANTRY)));
    } else {
        EXPECT_EQ(rallied, 0);
        EXPECT_THAT(log.commentary,
                    ElementsAre(kRallyCaption + " unsuccessfully rallied.  He is now terminally routing!",
                                kRallyCaption + " is doing a terminal rout!"));
        EXPECT_THAT(battle.restores, IsEmpty());
        ASSERT_EQ(carrier.routs.size(), 1u);
        // Rout edge 1 leads up column 4 from the unit's hex to row 0, and the starting hex is part
        // of the path.
        EXPECT_EQ(fixtures::Values(carrier.routs[0].path), (std::vector<short>{404, 403, 402, 401, 400}));
        EXPECT_EQ(carrier.routs[0].terminal, 1);
        EXPECT_EQ(unit->IsRemovedFromPlay(), 1);
    }
}

// Initiative 3 lets a first die of up to 4 pass. With the flag a 4 counts as 5 and fails, while a
// 3 counts as 4 and passes; the 0 after it counts as 2 and takes 6 hits to 4, where an unmodified
// 0 takes them only to 5. A second die of 8 would count as 10 but is held at 9, which removes
// four: 6 becomes 2. Quality 3 fails on a second die of 6, yet a 5 still removes two.
INSTANTIATE_TEST_SUITE_P(
    Dice, Rally,
    ::testing::Values(RallyCase{"first die at initiative plus one passes", 6, 6, 0, 3, {4, 0}, 5},
                      RallyCase{"first die above initiative plus one fails", 6, 6, 0, 3, {5}, -1},
                      RallyCase{"shock column flag adds one to the first die", 6, 6, 1, 3, {4}, -1},
                      RallyCase{"shock column flag adds two to the second die", 6, 6, 1, 3, {3, 0}, 4},
                      RallyCase{"shock column flag holds the second die at nine", 6, 6, 1, 3, {0, 8}, 2},
                      RallyCase{"low quality fails on a second die of six", 3, 3, 0, 3, {0, 6}, -1},
                      RallyCase{"low quality passes on a second die of five", 3, 3, 0, 3, {0, 5}, 1},
                      RallyCase{"medium quality removes four on a nine", 5, 4, 0, 3, {0, 9}, 0},
                      RallyCase{"high quality removes three on a seven", 7, 7, 0, 3, {1, 7}, 4}),
    fixtures::NameFromWhat());

class RallyAfterRout : public rout::Battlefield {};

TEST_F(RallyAfterRout, NoRallyIsTriedUntilTheRoutDecidedHereIsCarriedOut) {
    // Not enlisted: its rout is decided but waits to be carried out.
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(7, 1, 404));
    unit->SetRoutEdge(1);
    unit->CohesionHits = 6;
    unit->Routing = 1;
    // Decides the rout and moves the unit. As the unit is not enlisted, the carrier only records
    // the path, which the test hands back itself further down.
    static_cast<void>(unit->RoutMove(2));
    ASSERT_EQ(carrier.routs.size(), 1u);
    const int16_t routedTo = unit->GetHex();
    log.commentary.clear();

    EXPECT_EQ(unit->RallyRoll(3), 0);
    EXPECT_EQ(unit->GetHex(), routedTo);
    EXPECT_EQ(carrier.routs.size(), 1u) << "no second rout before the first is run";
    EXPECT_THAT(log.commentary, IsEmpty());

    unit->PerformRout(carrier.routs[0].path, carrier.routs[0].terminal);
    // The same initiative now succeeds: the 4 equals 3 plus one, and the 0 is left for the table.
    platform::DiceScript dice{4, 0};
    EXPECT_EQ(unit->RallyRoll(3), 1);
    EXPECT_EQ(dice.Remaining(), 0u);
}

// A unit's zone of control is the one its hex and facing give it, as a unit read back from a saved battle
// works it out: a unit that rallies holds its zone again at once, not only once it next moves or turns, and
// so attacks the same enemies whether its battle went on or was saved and opened again.
class RallyZone : public rout::Battlefield, public ::testing::WithParamInterface<int16_t> {};

TEST_P(RallyZone, ARalliedUnitHoldsTheZoneARebuiltOneHasWhereItStands) {
    fixtures::UnitSketch sketch = Sketch(7, 1, 505);
    sketch.twoHex = GetParam();
    sketch.tq = 6;
    UnitOnMap<HeavyInfantry> unit(bus, map, sketch);
    Enlist(*unit, true);
    unit->SetRoutEdge(1);
    unit->CohesionHits = 6;
    unit->Routing = 1;
    unit->Rout();
    ASSERT_EQ(carrier.routs.size(), 1u);
    // Had the unit stayed in 505, a zone kept from before the rout could still be right, and the
    // comparison after the rally would prove little.
    ASSERT_NE(unit->GetHex(), 505) << "the rout moved the unit";
    EXPECT_THAT(fixtures::Values(unit->GetZoneHexes()), IsEmpty()) << "no zone while routing";

    platform::DiceScript dice{0, 0};
    ASSERT_EQ(unit->RallyRoll(3), 1);
    ASSERT_EQ(unit->IsRouting(), 0);
    const std::vector<short> zone = fixtures::Values(unit->GetZoneHexes());
    // Ruled out first, because two empty lists would also compare equal.
    EXPECT_FALSE(zone.empty());
    EXPECT_EQ(zone, fixtures::Values(unit->GetZoneHexesAt(unit->GetHex())));

    SuperString saved;
    unit->WriteState(saved);
    // The second unit starts under another number and in another hex, so a matching hex and zone
    // must come from the state it reads.
    fixtures::UnitSketch elsewhere = sketch;
    elsewhere.number = 8;
    elsewhere.hex = 808;
    UnitOnMap<HeavyInfantry> rebuilt(bus, map, elsewhere);
    rebuilt->ReadState(saved);
    ASSERT_FALSE(saved.Failed());
    EXPECT_EQ(rebuilt->GetHex(), unit->GetHex());
    EXPECT_EQ(fixtures::Values(rebuilt->GetZoneHexes()), zone);
}

INSTANTIATE_TEST_SUITE_P(Units, RallyZone, ::testing::Values(int16_t{0}, int16_t{1}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return std::string(info.param != 0 ? "TwoHex" : "OneHex");
                         });

// A routing unit of group 1, whose leader is active.
class RallySelection : public rout::Battlefield, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        rout::Battlefield::SetUp();
        // Follows the base's SetUp because it works on that fixture's battle and bus; TearDown
        // goes the other way round and detaches the leader first.
        fixtures::TakeCommand(leader, group, battle, bus);
    }
    void TearDown() override {
        leader.DetachFromBus();
        rout::Battlefield::TearDown();
    }
    static doubles::UnitOptions LeaderOptions() {
        doubles::UnitOptions options;
        options.number = 20;
        options.side = 1;
        return options;
    }

    Group group{1, "Left wing"};
    fixtures::ActiveLeader leader{LeaderOptions()};
};

TEST_P(RallySelection, ARoutingUnitSelectedForARallyIsDeselectedAgainWithItsHighlightAndCommandsCleared) {
    const bool rallies = GetParam();
    fixtures::UnitSketch sketch = Sketch(7, 1, 404);
    sketch.groupId = 1;
    UnitOnMap<HeavyInfantry> unit(bus, map, sketch, &group);
    Enlist(*unit);
    unit->SetRoutEdge(1);
    unit->CohesionHits = 6;
    unit->Routing = 1;

    // Three messages lead up to the selection: the phase opens, the unit's hex is declared legal,
    // and then choosing region 404 selects the unit standing there.
    log.Post(msg::BeginLeaderOrdersPhase);
    log.Post(msg::LegalUnits, PossibleMoveData(1, fixtures::ListOf({404})));
    log.Post(REGION_SELECTED, Container<short>(404));
    ASSERT_EQ(unit->IsSelected(), 1);
    ASSERT_EQ(unit->rallyOnly, 1);
    EXPECT_EQ(log.menu[213], true);
    EXPECT_THAT(log.highlighted, ElementsAre(std::vector<short>{404}));

    log.trace.clear();
    log.dehighlighted.clear();
    {
        platform::DiceScript dice{};
        // Two zeros rally the unit. A single 9 exceeds initiative 3 plus one, so the failure needs
        // no second die.
        for (long value : rallies ? std::vector<long>{0, 0} : std::vector<long>{9}) dice.Add(value);
        log.Post(msg::Rally, short{3});
        EXPECT_EQ(dice.Remaining(), 0u);
    }

    EXPECT_EQ(unit->IsSelected(), 0);
    EXPECT_EQ(log.menu[213], false);
    EXPECT_EQ(unit->IsLegalToOrder(), 0);
    EXPECT_EQ(unit->HasActedThisActivation(), 1);
    // Zero in both outcomes: a unit that failed has finished its rout and left play.
    EXPECT_EQ(unit->IsRouting(), 0);
    EXPECT_EQ(unit->IsRemovedFromPlay(), rallies ? 0 : 1);
    const auto& trace = log.trace;
    // The trace was emptied just before the rally, so its front shows that the order is given
    // ahead of the deselection.
    EXPECT_EQ(trace.front(), "P GiveOrder 7");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "P UnitDeselected 0"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "P LOGICAL_OBJECT_DESELECTED"), trace.end());
    // The unit's hex is dehighlighted when the order is given and again when the selection ends.
    EXPECT_EQ(std::count(log.dehighlighted.begin(), log.dehighlighted.end(), std::vector<short>{404}),
              rallies ? 2 : 1);

    // The rally handlers are gone: neither a second rally nor a deselection reaches the unit.
    const auto disabled = log.disabled.size();
    // The count of disabled commands serves as the witness: it must stay where the first rally
    // left it.
    log.Post(msg::Rally, short{3});
    log.Post(msg::UnitDeselected);
    EXPECT_EQ(log.disabled.size(), disabled);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RallySelection, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Rallied" : "FailedAndRouted");
                         });

}  // namespace
