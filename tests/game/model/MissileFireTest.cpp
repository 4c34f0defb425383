// Missile fire: the targets a missile unit sees, volley mode, a volley from the order to the landed missile
// and its hit, the repeated-order hit, replenishment and its carry-out, missiles dropped on a rout, and the
// missile unit's part of its saved state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/MissileCapable.h"
#include "game/model/ResultTables.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/UnitStateBytes.h"
#include "tests/game/model/AlwaysHit.h"
#include "tests/game/model/SmallBattle.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::Sorted;
using fixtures::UnitOnMap;
using fixtures::UnitSketch;
using Hexes = std::vector<short>;

// The logical layer's carry-out of volleys and replenishments as the battle bus will run it: the firer
// named by "DoMissileFire" is found by its number and launches its volley, and "ReplenishMissiles" goes
// through the model's carry-out. Records the leader's "MissileVolley" and the "UnitReplenished" reports.
class VolleyHarness : public Component {
  public:
    VolleyHarness() : Component("volley harness") {}

    // The two order messages are carried out as well as recorded, while the two report messages
    // are recorded and nothing more. A test can therefore compare what was asked for with what was
    // done.
    void RegisterHandlers() override {
        Subscribe<&VolleyHarness::OnDoMissileFire>(msg::DoMissileFire);
        Subscribe<&VolleyHarness::OnReplenishMissiles>(msg::ReplenishMissiles);
        Subscribe<&VolleyHarness::OnMissileVolley>(msg::MissileVolley);
        Subscribe<&VolleyHarness::OnUnitReplenished>(msg::UnitReplenished);
    }

    std::vector<MissileFireStruct> orders;
    std::vector<short> volleys;
    std::vector<ReplenishMissilesInfo> replenishments;
    std::vector<short> replenished;

  private:
    // The order is recorded before the firer is looked up, so it counts even when no volley
    // follows. An unanswered query gives null through value_or, and dynamic_cast turns both a null
    // unit and one that is not MissileCapable into null, so neither reaches LaunchVolley.
    ContainerBase* OnDoMissileFire(const MissileFireStruct& order) {
        orders.push_back(order);
        VXUnit* firer = DirectQuery(msg::GetUnitByNum, order.unit).value_or(nullptr);
        if (auto* missiles = dynamic_cast<MissileCapable*>(firer)) missiles->LaunchVolley(order.targetHex);
        return nullptr;
    }
    // Requests go into one list and reports of success into another: a request that the model
    // refuses appears in replenishments but adds nothing to replenished.
    ContainerBase* OnReplenishMissiles(const ReplenishMissilesInfo& info) {
        replenishments.push_back(info);
        model::CarryOutReplenishMissiles(*this, info);
        return nullptr;
    }
    ContainerBase* OnMissileVolley(const short& unit) {
        volleys.push_back(unit);
        return nullptr;
    }
    ContainerBase* OnUnitReplenished(const short& unit) {
        replenished.push_back(unit);
        return nullptr;
    }
};

// Number 90 keeps the leader apart from the numbers the tests give their units. The test of
// refused carry-outs relies on it to name a unit that is in play but has no missiles.
doubles::UnitOptions DuxOptions() {
    doubles::UnitOptions options;
    options.number = 90;
    options.name = "Dux";
    return options;
}

// Restores the switch however a test ends.
using fixtures::AlwaysHit;

// Open ground of 12 by 12 hexes with the battle's double, the figures and the volley harness; side 0 is
// group 1, led by the active leader.
class MissileFire : public fixtures::SmallBattle {
  protected:
    MissileFire() : SmallBattle(12, "Sagittarii", DuxOptions()) {}

    void SetUp() override {
        // The base comes first because the harness attaches to the bus of a battle that is set up.
        // TearDown runs in the reverse order, so the harness has left the bus before the base
        // takes the battle down.
        SmallBattle::SetUp();
        harness.AttachToBus(&bus);
    }
    void TearDown() override {
        harness.DetachFromBus();
        SmallBattle::TearDown();
    }

    // Unit `number` of `side` on `hex`, in group 1 for side 0; archers of 3 hexes' range with 4 volleys.
    static UnitSketch Sketch(int16_t number, int16_t hex, int32_t side = 0) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.groupId = side == 0 ? 1 : 2;
        // The two sides face each other. Facing east, a unit of side 0 has hex sides 2 and 4 in
        // front, which is why most tests place their enemies with Step across 2 or 4.
        sketch.facing = side == 0 ? DIRECTION_EAST : DIRECTION_WEST;
        sketch.name = side == 0 ? "Sagittarii" : "Hoplitai";
        sketch.missile = MISSILE_BOW;
        sketch.range = 3;
        // Later checks count down from this supply: 4 becomes 3 after one volley, and a unit that
        // keeps its missiles on a rout still has 4.
        sketch.supply = 4;
        return sketch;
    }
    // The hex `count` steps from `from` across `side`, each step asserted to stay on the map.
    int16_t Step(int16_t from, int16_t side, int count = 1) {
        // Each step crosses the same side, so the result lies on a straight line from the start. A
        // path that bends needs one call inside another.
        for (int i = 0; i < count; ++i) {
            from = map.GetNeighbourHex(from, side);
            EXPECT_NE(from, -1);
        }
        return from;
    }
    // The firer is told to fire at `target` as a computer opponent would, and the missile lands with
    // `roll` as its die: answers the hits the target was given ("TQHit"), 0 when none.
    int16_t Shoot(MissileCapable& firer, int16_t target, long roll) {
        // A unit fires once in an activation, so a new one is begun here; without it a second
        // Shoot with the same firer would have its Fire answered with 0.
        firer.OnBeginLeaderOrdersPhase();
        // The count before the shot separates a new hit from those of earlier shots. It does not
        // look at who was hit: a hit the firer takes for being ordered again would be answered
        // too.
        const size_t hitsBefore = battle.tqHits.size();
        // The die is rolled when the missile lands, which happens in Finish, so the script has to
        // be in place by then. The check of Remaining proves that the roll was really taken, even
        // for a shot that gives no hit.
        platform::DiceScript dice{roll};
        EXPECT_EQ(firer.Fire(target), 1);
        figures.Finish();
        EXPECT_EQ(dice.Remaining(), 0u);
        return battle.tqHits.size() > hitsBefore ? battle.tqHits.back().hits : 0;
    }

    VolleyHarness harness;
};

TEST_F(MissileFire, TargetsAreEnemiesWithinRangeOverTheTwoFrontSides) {
    // Facing north-east the unit fires across sides 1 (north) and 2 (north-east).
    UnitSketch archerSketch = Sketch(1, 606);
    archerSketch.facing = DIRECTION_NORTH_EAST;
    UnitOnMap<LightInfantry> archers(bus, map, archerSketch, &group);
    // The four targets cover the near and far ends of the arc: one hex and the full three hexes to
    // the north, two to the north-east, and one reached by a step north and a step north-east. The
    // last shows that the hexes between the two straight lines belong to the arc.
    const int16_t north = Step(606, 1);
    const int16_t northThree = Step(606, 1, 3);
    const int16_t northEastTwo = Step(606, 2, 2);
    const int16_t bent = Step(Step(606, 1), 2);
    // The first hex fails on distance alone, four steps against a range of 3. The other three are
    // adjacent and fail because they lie across sides 4, 5 and 8, which are not in front.
    const std::vector<int16_t> outside = {Step(606, 1, 4), Step(606, 4), Step(606, 5), Step(606, 8)};
    std::vector<std::unique_ptr<UnitOnMap<HeavyInfantry>>> enemies;
    int16_t number = 10;
    for (int16_t at : {north, northThree, northEastTwo, bent})
        enemies.push_back(std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, Sketch(number++, at, 1)));
    for (int16_t at : outside)
        enemies.push_back(std::make_unique<UnitOnMap<HeavyInfantry>>(bus, map, Sketch(number++, at, 1)));
    // The friendly unit stands between the archers and the enemy two hexes north-east. It must
    // neither be listed as a target nor hide the enemy behind it.
    UnitOnMap<HeavyInfantry> friends(bus, map, Sketch(20, Step(606, 2)), &group);

    EXPECT_EQ(Sorted(archers->GetMissileTargets()), Sorted(Hexes{north, northThree, northEastTwo, bent}))
        << "an enemy behind another is a target as well";
    EXPECT_EQ(archers->IsMissileTarget(bent), 1);
    EXPECT_EQ(archers->IsMissileTarget(Step(606, 4)), 0);

    // Artillery fires across every side.
    UnitSketch engineSketch = Sketch(2, 606);
    engineSketch.missile = MISSILE_BOLT;
    // The archers leave the hex so that the engine can stand on the same one and be measured
    // against the same enemies. They are put back at the end, so the map again holds them where
    // their fixture placed them.
    map.RemoveUnitFromHex(archers.get(), 606);
    UnitOnMap<Oxybele> engine(bus, map, engineSketch, &group);
    // The three adjacent hexes behind the front now count, but the hex four steps north is still
    // missing: firing all round does not lengthen the range of 3.
    EXPECT_EQ(Sorted(engine->GetMissileTargets()),
              Sorted(Hexes{north, northThree, northEastTwo, bent, Step(606, 4), Step(606, 5), Step(606, 8)}));
    map.AddUnitToHex(archers.get(), 606);
}

TEST_F(MissileFire, GroundHigherThanBothEndsHidesATarget) {
    // Elevation 1 everywhere but a hill of 3 two hexes north-east of 606 and a rise of 2 south-east of it,
    // with a unit on the rise's far side at 2 as well.
    const int16_t hill = Step(606, 2, 2);
    const int16_t rise = Step(606, 4);
    const int16_t beyondRise = Step(606, 4, 2);
    ASSERT_EQ(doubles::LoadInto(map,
                                fixtures::OpenGround(12, 12)
                                    .Elevation(hill, 3)
                                    .Elevation(rise, 2)
                                    .Elevation(beyondRise, 2)
                                    .Elevation(Step(606, 2, 4), 3),
                                "hills"),
              1);
    UnitSketch archerSketch = Sketch(1, 606);
    // A range of 5 brings in the unit four hexes away, so that a target left out of the list is
    // left out because of the ground and not the distance.
    archerSketch.range = 5;
    UnitOnMap<LightInfantry> archers(bus, map, archerSketch, &group);
    // This unit stands at elevation 1, as do the archers. The hill between them is 3, higher than
    // both ends, so the unit is hidden.
    UnitOnMap<HeavyInfantry> behindHill(bus, map, Sketch(10, Step(606, 2, 3), 1));
    UnitOnMap<HeavyInfantry> onHill(bus, map, Sketch(11, hill, 1));
    // Here the target's own hex is at 3. The hill at 3 is not higher than that end, so the line
    // stays open, although it crosses the same hill that hides the unit one hex nearer.
    UnitOnMap<HeavyInfantry> asHighAsHill(bus, map, Sketch(12, Step(606, 2, 4), 1));
    // The same rule on lower ground: the rise of 2 stands above the archers at 1 but not above
    // this target at 2, so it does not hide it.
    UnitOnMap<HeavyInfantry> asHighAsRise(bus, map, Sketch(13, beyondRise, 1));

    EXPECT_EQ(Sorted(archers->GetMissileTargets()), Sorted(Hexes{hill, Step(606, 2, 4), beyondRise}))
        << "the hill hides only the unit lower than itself; the rise hides nothing as high";
}

TEST_F(MissileFire, AVolleyFromTheCommandToTheLandedMissile) {
    UnitSketch archerSketch = Sketch(1, 505);
    archerSketch.name = "Archers";
    // With a single volley the shot empties the supply, so the end of the test can show that a
    // unit without missiles is not offered the command.
    archerSketch.supply = 1;
    UnitOnMap<LightInfantry> archers(bus, map, archerSketch, &group);
    battle.Register(archers.get());
    UnitSketch targetSketch = Sketch(10, Step(505, 2, 2), 1);
    targetSketch.name = "Hoplites";
    UnitOnMap<Hoplite> hoplites(bus, map, targetSketch);
    const int16_t target = hoplites->GetHex();

    SelectByClick(*archers);
    EXPECT_TRUE(log.menu[219]);
    // Selecting the unit has enabled item 219, and its message switches the unit to volley mode.
    // From here on the targets are highlighted instead of the legal hexes, and items 220, 221 and
    // 246 are disabled until the mode ends.
    log.Post(msg::MissleVolley, short(0));
    EXPECT_EQ(archers->IsInVolleyMode(), 1);
    EXPECT_EQ(log.highlighted.back(), Hexes{target});
    EXPECT_FALSE(log.menu[220] || log.menu[221] || log.menu[246]);
    log.Post(REGION_FLYBY, Container<short>(target));
    EXPECT_EQ(log.cursors.back(), "arrow.ani");

    // This hex is empty and lies one step towards the target, within range and in front. The click
    // shows that reach is not enough and that a target has to stand there.
    Click(Step(505, 2));
    EXPECT_TRUE(harness.orders.empty()) << "a hex that is no target orders nothing";
    Click(target);
    EXPECT_EQ(harness.volleys, std::vector<short>{1});
    ASSERT_EQ(harness.orders.size(), 1u);
    EXPECT_EQ(harness.orders[0], MissileFireStruct(target, 1));
    // The volley is paid for at launch: supply has gone from 1 to 0 and volley mode is over while
    // the missile is still in flight.
    EXPECT_EQ(archers->GetMissileSupply(), 0);
    EXPECT_EQ(archers->IsInVolleyMode(), 0);
    EXPECT_FALSE(log.menu[219]);
    EXPECT_EQ(log.unchecked.back(), 219);
    ASSERT_FALSE(figures.commands.empty());
    const LogicalCommandInfo& missile = figures.commands.back();
    EXPECT_EQ(doubles::FigureRecorder::CommandName(missile), "MissileFire");
    EXPECT_EQ(missile.hex, target);
    // The figure command carries the bearing from the firer to the target as its payload, which is
    // compared with the map's own answer for the same two hexes.
    short bearing = -1;
    ASSERT_TRUE(ExtractPayload(missile.data.get(), bearing));
    EXPECT_EQ(bearing, map.GetBearing(505, target));

    {
        // The script lives just for the landing, so a die rolled earlier, at the click or the
        // launch, would not be covered by it. A 9 misses here, which gives the text with 0 hits
        // and no TQHit.
        platform::DiceScript dice{9};
        figures.Finish();
    }
    EXPECT_EQ(log.commentary.back(),
              "\\B\\N0Archers (LI)\\n\\b fires arrows at \\B\\N1Hoplites (HI)\\n\\b for 0 cohesion hits.");
    EXPECT_TRUE(battle.tqHits.empty());

    // Firing alone is not what this checks: the unit is asked whether it was used this turn once
    // its selection has ended.
    log.Post(msg::UnitDeselected);
    EXPECT_EQ(archers->IsUsedThisTurn(), 1);
    SelectByClick(*archers);
    EXPECT_FALSE(log.menu[219]) << "no missiles left: the command stays disabled";
    log.Post(msg::MissleVolley, short(0));
    EXPECT_EQ(archers->IsInVolleyMode(), 0);
}

TEST_F(MissileFire, TheVolleyCommandAgainLeavesVolleyModeAndWithdrawalsRefreshTheTargets) {
    UnitOnMap<LightInfantry> archers(bus, map, Sketch(1, 505), &group);
    UnitOnMap<HeavyInfantry> near(bus, map, Sketch(10, Step(505, 2), 1));
    SelectByClick(*archers);
    log.Post(msg::MissleVolley, short(0));
    ASSERT_EQ(archers->IsInVolleyMode(), 1);

    // The enemy withdrew out of reach, another came into it.
    const int16_t gone = near->GetHex();
    // The map is changed behind the unit's back and the resolved withdrawal is then posted. The
    // unit has to work out its targets anew: the old hex loses its highlight and the hex of the
    // newcomer gains one.
    map.RemoveUnitFromHex(near.get(), gone);
    UnitOnMap<HeavyInfantry> come(bus, map, Sketch(11, Step(505, 4, 2), 1));
    log.Post(msg::OWResolved, ResolveOWStruct(1, gone));
    EXPECT_EQ(log.dehighlighted.back(), Hexes{gone});
    EXPECT_EQ(log.highlighted.back(), Hexes{come->GetHex()});
    map.AddUnitToHex(near.get(), gone);

    // The same message that started volley mode ends it, so it acts as a switch. The three
    // disabled items come back together with the legal hexes.
    log.Post(msg::MissleVolley, short(0));
    EXPECT_EQ(archers->IsInVolleyMode(), 0);
    EXPECT_TRUE(log.menu[220] && log.menu[221] && log.menu[246]);
    EXPECT_FALSE(log.highlighted.back().empty());
    EXPECT_EQ(log.highlighted.back(), fixtures::Values(archers->GetLegalHexes()))
        << "the legal hexes are offered again";
    // The hex clicked holds an enemy that was a target a moment ago, so an order here would mean
    // that the click was still taken as a shot.
    Click(come->GetHex());
    EXPECT_TRUE(harness.orders.empty()) << "clicks are move orders again";

    // Deselected in volley mode: the mode ends with the selection.
    log.Post(msg::MissleVolley, short(0));
    ASSERT_EQ(archers->IsInVolleyMode(), 1);
    log.Post(msg::UnitDeselected);
    EXPECT_EQ(archers->IsInVolleyMode(), 0);
    EXPECT_THAT(log.unchecked, ::testing::Contains(219));
    EXPECT_FALSE(log.menu[219]);
    // After the deselection the former target is clicked once more, to show that the unit no
    // longer listens for targets.
    Click(come->GetHex());
    EXPECT_TRUE(harness.orders.empty());
}

// The volley command stays off while the unit's own withdrawal segment runs, whatever other segments end.
TEST_F(MissileFire, OnlyTheUnitsOwnSegmentEndingOffersTheVolleyAgain) {
    UnitOnMap<LightInfantry> archers(bus, map, Sketch(1, 505), &group);
    UnitOnMap<LightInfantry> others(bus, map, Sketch(2, 303), &group);
    // Horse beside the archers may withdraw before them: it is asked, and the segment waits for its answer.
    UnitOnMap<LightCav> horse(bus, map, Sketch(10, Step(505, 2), 1));
    SelectByClick(*archers);
    ASSERT_TRUE(log.menu[219]);
    archers->BeginOWSegment();
    ASSERT_FALSE(log.menu[219]);

    // The two posts differ only in the unit they name, so it is the unit that decides whether the
    // command is enabled again.
    log.Post(msg::EndOWSegment, EndOWStruct(1, others.get()));
    EXPECT_FALSE(log.menu[219]) << "another unit's segment ended";
    log.Post(msg::EndOWSegment, EndOWStruct(1, archers.get()));
    EXPECT_TRUE(log.menu[219]);
}

TEST_F(MissileFire, OnlyTheSelectedFirerShowsItsFiguresInTheStatusBar) {
    UnitOnMap<LightInfantry> archers(bus, map, Sketch(1, 505), &group);
    battle.Register(archers.get());
    UnitOnMap<Hoplite> hoplites(bus, map, Sketch(10, Step(505, 2, 2), 1));

    // A volley of a unit nobody selected, as the computer's or a reaction's, leaves the selected unit's
    // texts as they are: they name no unit while none is selected.
    log.itemTexts.clear();
    EXPECT_EQ(Shoot(*archers, hoplites->GetHex(), 9), 0);
    EXPECT_EQ(archers->GetMissileSupply(), 3);
    // The message reads the first text only when the check has failed, that is when the list is
    // not empty, so front() is not called on an empty list.
    EXPECT_TRUE(log.itemTexts.empty()) << log.itemTexts.front().text;

    SelectByClick(*archers);
    log.itemTexts.clear();
    EXPECT_EQ(Shoot(*archers, hoplites->GetHex(), 9), 0);
    // The count is asserted, not merely expected, because the next lines index both entries.
    ASSERT_EQ(log.itemTexts.size(), 2u);
    EXPECT_EQ(log.itemTexts[0].text, "Sagittarii (LI)");
    EXPECT_FALSE(log.itemTexts[1].text.empty());
}

TEST_F(MissileFire, TheHitIsRolledForTheFirerAndTargetAsTheyStand) {
    // A phalanx facing west at 707: the firers stand in its front hex.
    UnitSketch phalanxSketch = Sketch(10, 707, 1);
    UnitOnMap<Phalanx> phalanx(bus, map, phalanxSketch);
    // The zones are recomputed before FrontHexes is read, since the firers are placed on its first
    // hex.
    phalanx->RecomputeZones();
    short front = -1;
    ASSERT_TRUE(phalanx->FrontHexes.PeekFirst(front));

    UnitSketch javelinSketch = Sketch(1, front);
    javelinSketch.missile = MISSILE_JAVELIN;
    javelinSketch.range = 1;
    // The range of 1 makes the firer depend on an adjacent hex, and the copy made for the bows
    // keeps both values.
    javelinSketch.supply = 9;
    UnitOnMap<LightInfantry> javelins(bus, map, javelinSketch, &group);
    battle.Register(javelins.get());
    // The phalanx covers two hexes, and which of them the firer can reach depends on the front hex
    // that was listed first. The one that is a target is used for all four shots.
    const int16_t phalanxHex = javelins->IsMissileTarget(707) ? 707 : phalanx->GetSecondHex();
    ASSERT_EQ(javelins->IsMissileTarget(phalanxHex), 1);
    // Javelins: the entry 5 less only the +1 of the close order; no +3 for the front.
    EXPECT_EQ(Shoot(*javelins, phalanxHex, 4), 1);
    EXPECT_EQ(Shoot(*javelins, phalanxHex, 5), 0);
    // Javelins and bows fire from the same hex in turn, so only the kind of missile differs
    // between the two pairs of shots. The javelins are put back after the bows have fired.
    map.RemoveUnitFromHex(javelins.get(), front);

    UnitSketch bowSketch = javelinSketch;
    bowSketch.number = 2;
    bowSketch.missile = MISSILE_BOW;
    UnitOnMap<LightInfantry> bows(bus, map, bowSketch, &group);
    battle.Register(bows.get());
    // Bows: entry 5 less 1 and 3.
    EXPECT_EQ(Shoot(*bows, phalanxHex, 1), 1);
    EXPECT_EQ(Shoot(*bows, phalanxHex, 2), 0);
    map.AddUnitToHex(javelins.get(), front);

    // Chariots and elephants take two hits; the switch makes every shot hit.
    UnitOnMap<Chariot> chariot(bus, map, Sketch(11, Step(505, 2), 1));
    UnitOnMap<Elephant> elephant(bus, map, Sketch(12, Step(505, 4), 1));
    UnitSketch farSketch = Sketch(13, Step(505, 4, 3), 1);
    UnitOnMap<MediumInfantry> far(bus, map, farSketch);
    // The four shots below use up the default supply of 4, so a further shot by these archers
    // needs a larger supply in the sketch.
    UnitOnMap<LightInfantry> archers(bus, map, Sketch(3, 505), &group);
    battle.Register(archers.get());
    EXPECT_EQ(Shoot(*archers, chariot->GetHex(), 0), 2);
    EXPECT_EQ(Shoot(*archers, elephant->GetHex(), 5), 2);
    EXPECT_EQ(Shoot(*archers, far->GetHex(), 4), 0) << "range 3 of a bow: entry 3";
    // The switch stays on until the end of the test. The die is still rolled, as Shoot checks, but
    // its 9 against an entry of 3 no longer matters and the target takes one hit.
    AlwaysHit always(1);
    EXPECT_EQ(Shoot(*archers, far->GetHex(), 9), 1);
    EXPECT_EQ(battle.tqHits.back().cause, DEATH_MISSILE);
    // The expected ending is 20 characters long, which is the number cut from the end of the text.
    // A single hit is told in the singular, unlike the 0 cohesion hits of a miss.
    EXPECT_EQ(log.commentary.back().substr(log.commentary.back().size() - 20), " for 1 cohesion hit.");
}

TEST_F(MissileFire, AHitOnARoutingTargetEliminatesIt) {
    UnitSketch cohortSketch = Sketch(1, 505);
    cohortSketch.name = "Cohors";
    cohortSketch.missile = MISSILE_JAVELIN;
    cohortSketch.range = 1;
    UnitOnMap<Cohort> cohort(bus, map, cohortSketch, &group);
    battle.Register(cohort.get());
    UnitSketch targetSketch = Sketch(10, Step(505, 2), 1);
    targetSketch.name = "Galli";
    UnitOnMap<BarbarianInfantry> routing(bus, map, targetSketch);
    routing->Routing = 1;

    // The roll of 0 hits, yet the answer is 0: against a routing unit no TQHit is sent, and the
    // elimination takes its place.
    EXPECT_EQ(Shoot(*cohort, routing->GetHex(), 0), 0);
    EXPECT_EQ(log.eliminated, std::vector<short>{10});
    EXPECT_EQ(log.commentary.back(),
              "\\B\\N0Cohors (CO)\\n\\b throws pila at \\B\\N1Galli (BI)\\n\\b and "
              "\\B\\N1Galli (BI)\\n\\b is \\Beliminated\\b.");
}

// An enemy leader who counts the volleys that reach him.
struct TargetLeader : fixtures::ActiveLeader {
    using fixtures::ActiveLeader::ActiveLeader;
    // The override stands in for the leader's own reaction to a missile, so the test sees that the
    // volley reached him and nothing that would follow from it.
    void OnMissileHit() override { ++volleys; }
    int volleys = 0;
};

TEST_F(MissileFire, AVolleyAtALeaderIsToldAndHandedToHimWithoutARoll) {
    UnitSketch archerSketch = Sketch(1, 505);
    archerSketch.name = "Archers";
    UnitOnMap<LightInfantry> archers(bus, map, archerSketch, &group);
    battle.Register(archers.get());
    doubles::UnitOptions options;
    options.number = 91;
    options.side = 1;
    options.hex = Step(505, 2, 2);
    options.name = "Hanno";
    options.landscape = &map;
    TargetLeader hanno(options);
    // The leader is not held by a UnitOnMap, so he is attached to the bus and placed on the map by
    // hand. Both steps are undone at the end, because the map and the bus outlive this local
    // object and would otherwise keep a pointer to it.
    hanno.AttachToBus(&bus);
    map.AddUnitToHex(&hanno, hanno.GetHex());

    ASSERT_EQ(archers->Fire(hanno.GetHex()), 1);
    figures.Finish();  // no die is scripted: a roll would fail the test
    EXPECT_EQ(hanno.volleys, 1);
    EXPECT_EQ(log.commentary.back(),
              "\\B\\N0Archers (LI)\\n\\b fires arrows at " + hanno.GetCommentaryName() + ".");
    EXPECT_TRUE(battle.tqHits.empty());
    map.RemoveUnitFromHex(&hanno, hanno.GetHex());
    hanno.DetachFromBus();
}

TEST_F(MissileFire, AVolleyWhoseTargetLeftEndsSilentlyAndOtherUnitsMissilesAreIgnored) {
    UnitOnMap<LightInfantry> archers(bus, map, Sketch(1, 505), &group);
    battle.Register(archers.get());
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(10, Step(505, 2), 1));
    const int16_t target = enemy->GetHex();
    // Fire answers 1 as soon as the volley is ordered. The missile stays in flight until Finish,
    // which leaves room for the events below.
    ASSERT_EQ(archers->Fire(target), 1);

    // The report names unit 7 instead of unit 1. The archers are waiting for a landing at this
    // very hex, so the number is what makes them ignore it.
    log.Post(msg::ReturnFromMissileFire, MissileDebrisStruct(target, MISSILE_BOW, 7, COMBAT_LIGHT_INFANTRY));
    EXPECT_TRUE(log.commentary.empty()) << "another unit's missile";

    // The target leaves before the missile lands. No die is scripted and no text or hit may
    // follow: the volley ends without a roll.
    map.RemoveUnitFromHex(enemy.get(), target);
    figures.Finish();
    map.AddUnitToHex(enemy.get(), target);
    EXPECT_TRUE(log.commentary.empty());
    EXPECT_TRUE(battle.tqHits.empty());
    // This time the report names the right unit and the enemy is back in its hex, so it would
    // count if the archers were still waiting for it.
    log.Post(msg::ReturnFromMissileFire, MissileDebrisStruct(target, MISSILE_BOW, 1, COMBAT_LIGHT_INFANTRY));
    EXPECT_TRUE(log.commentary.empty()) << "the volley's handler is gone with it";
}

TEST_F(MissileFire, AnOrderAgainInTheTurnCostsOneHitButArtilleryFiresEveryActivationFree) {
    UnitSketch archerSketch = Sketch(1, 505);
    archerSketch.name = "Archers";
    UnitOnMap<LightInfantry> archers(bus, map, archerSketch, &group);
    battle.Register(archers.get());
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(10, Step(505, 2, 2), 1));
    archers->usedThisTurn = 1;
    // The answer is not used, because the hit that Shoot would find is the one the archers take
    // themselves. The volley's own die of 9 misses, which is why exactly one hit is recorded.
    Shoot(*archers, enemy->GetHex(), 9);
    ASSERT_EQ(battle.tqHits.size(), 1u);
    EXPECT_EQ(battle.tqHits[0], TQHitInfo(1, DEATH_OTHER_RULE, 1));
    EXPECT_EQ(log.commentary[0],
              "\\B\\N0Archers (LI)\\n\\b is taking a cohesion hit for being ordered again "
              "this turn.");
    EXPECT_EQ(harness.orders.size(), 1u);

    // A hit that routs the unit stops the volley.
    archers->OnBeginLeaderOrdersPhase();
    // The repeated order costs a further hit, and on top of 5 that is enough to rout the archers.
    // Fire then answers 0 and the number of orders stays at 1.
    archers->CohesionHits = 5;
    EXPECT_EQ(archers->Fire(enemy->GetHex()), 0);
    EXPECT_EQ(harness.orders.size(), 1u);

    UnitSketch engineSketch = Sketch(2, 506);
    engineSketch.missile = MISSILE_BOLT;
    UnitOnMap<Oxybele> engine(bus, map, engineSketch, &group);
    battle.Register(engine.get());
    engine->usedThisTurn = 1;
    battle.tqHits.clear();
    // Shoot begins a new activation each time, and the engine, though marked as used, pays no hit.
    // Its three volleys bring the orders from 1 to 4, within its supply of 4.
    for (int activation = 0; activation < 3; ++activation) Shoot(*engine, enemy->GetHex(), 9);
    EXPECT_EQ(harness.orders.size(), 4u);
    EXPECT_TRUE(battle.tqHits.empty());
}

TEST_F(MissileFire, FiringAtAZoneEnemyAnswers1OnlyForAVolleyOrdered) {
    UnitSketch sketch = Sketch(1, 505);
    sketch.supply = 1;
    UnitOnMap<LightInfantry> archers(bus, map, sketch, &group);
    battle.Register(archers.get());
    EXPECT_EQ(archers->FireAtZoneEnemy(), 0) << "no enemy in the zone";
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(10, Step(505, 4), 1));
    EXPECT_EQ(archers->FireAtZoneEnemy(), 1);
    EXPECT_EQ(archers->FireAtZoneEnemy(), 0) << "fired in this activation";
    // The new activation lifts the bar of having fired already, so the empty supply is the one
    // reason left for the refusal that follows.
    archers->OnBeginLeaderOrdersPhase();
    EXPECT_EQ(archers->FireAtZoneEnemy(), 0) << "no missiles left";
    EXPECT_EQ(harness.orders.size(), 1u);
}

TEST_F(MissileFire, ReplenishmentGivesTheWeaponsDrawAndEndsTheUnitsTurn) {
    struct Case {
        const char* name;
        MISSILETYPE missile;
        // The random numbers handed out before any modulo, and below them the supply they must
        // lead to. For example 2000000007 modulo 5 is 2, and 3 modulo 2 is 1. An empty list means
        // that nothing may be drawn.
        std::vector<long> draws;
        int16_t supply;
    };
    const Case cases[] = {
        {"bow: modulo 5", MISSILE_BOW, {2000000007}, 2},
        {"sling: modulo 5", MISSILE_SLING, {9}, 4},
        {"bolt: modulo 5", MISSILE_BOLT, {4}, 4},
        {"javelin: modulo 2", MISSILE_JAVELIN, {3}, 1},
        {"second javelin: modulo 2", MISSILE_JAVELIN_7, {4}, 0},
        {"axe: nothing drawn", MISSILE_AXE, {}, 0},
    };
    std::vector<std::unique_ptr<UnitOnMap<Skirmisher>>> units;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto number = static_cast<int16_t>(units.size() + 1);
        // The units stay alive until the test ends, so each gets its own number and hex: the first
        // is number 1 on 302 and the sixth is number 6 on 802.
        UnitSketch sketch = Sketch(number, static_cast<int16_t>(200 + 100 * number + 2));
        sketch.name = "Velites";
        sketch.missile = c.missile;
        sketch.supply = 0;
        units.push_back(std::make_unique<UnitOnMap<Skirmisher>>(bus, map, sketch, &group));
        auto& unit = *units.back();
        battle.Register(unit.get());
        // The unit is made legal to order first, so that the 0 checked below is a change made by
        // the replenishment.
        unit->legalToOrder = 1;
        platform::DiceScript dice{};
        for (long draw : c.draws) dice.Add(draw);
        unit->ReplenishMissiles();
        EXPECT_EQ(dice.Remaining(), 0u);
        EXPECT_EQ(harness.replenishments.back(), ReplenishMissilesInfo(c.supply, number));
        EXPECT_EQ(unit->GetMissileSupply(), c.supply);
        // The unit's turn is spent even when it gains nothing, as with the second javelin, whose
        // draw of 4 modulo 2 leaves a supply of 0.
        EXPECT_EQ(unit->HasRalliedOrReplenished(), 1);
        EXPECT_EQ(unit->HasActedThisActivation(), 1);
        EXPECT_EQ(unit->IsLegalToOrder(), 0);
        EXPECT_EQ(harness.replenished.back(), number);
        EXPECT_EQ(log.commentary.back(),
                  "\\B\\N0Velites (SK)\\n\\b replenished missiles and cannot be moved again this turn.");
    }

    // Only a unit out of missiles and not routing replenishes; legions and cohorts never do.
    const size_t before = harness.replenishments.size();
    UnitOnMap<Skirmisher> stocked(bus, map, Sketch(20, 707), &group);
    stocked->ReplenishMissiles();
    UnitSketch routingSketch = Sketch(21, 708);
    routingSketch.supply = 0;
    UnitOnMap<Skirmisher> routing(bus, map, routingSketch, &group);
    routing->Routing = 1;
    routing->ReplenishMissiles();
    UnitSketch legionSketch = Sketch(22, 709);
    legionSketch.missile = MISSILE_JAVELIN;
    UnitOnMap<Legionnaire> legion(bus, map, legionSketch, &group);
    UnitSketch cohortSketch = Sketch(23, 710);
    cohortSketch.missile = MISSILE_JAVELIN;
    UnitOnMap<Cohort> cohort(bus, map, cohortSketch, &group);
    // The list type is spelled out because the two pointers have different types and meet only in
    // MissileCapable.
    for (MissileCapable* pila : std::initializer_list<MissileCapable*>{legion.get(), cohort.get()}) {
        // The supply is emptied so that the refusal comes from the kind of unit and not from
        // missiles still in hand.
        pila->SetMissileSupply(0);
        pila->ReplenishMissiles();
        EXPECT_EQ(pila->GetMissileSupply(), 0);
    }
    EXPECT_EQ(harness.replenishments.size(), before);
}

TEST_F(MissileFire, ACarryOutOrVolleyNamingNoUnitOrHexInPlayIsReportedAndIgnored) {
    UnitOnMap<LightInfantry> archers(bus, map, Sketch(1, 505), &group);
    UnitOnMap<HeavyInfantry> spearmen(bus, map, Sketch(2, 506), &group);
    UnitOnMap<LightInfantry> gone(bus, map, Sketch(3, 507), &group);
    for (VXUnit* unit : std::initializer_list<VXUnit*>{archers.get(), spearmen.get(), gone.get(), &leader})
        battle.RegisterUnit(unit);
    gone->removedFromPlay = 1;

    // In order: a number no unit has, heavy infantry without missiles, a unit removed from play,
    // the leader, and a negative supply for archers who could otherwise take it. The first value
    // is the supply and the second the unit.
    const std::vector<ReplenishMissilesInfo> refused = {{2, 99}, {2, 2}, {2, 3}, {2, 90}, {-1, 1}};
    // Each refusal shows one message box, and each box needs an answer scripted beforehand: five
    // for the replenishments and two for the volleys below.
    for (size_t i = 0; i < refused.size() + 2; ++i) fixture.platform.ScriptMessageBox(IDNO);
    for (const ReplenishMissilesInfo& info : refused) model::CarryOutReplenishMissiles(harness, info);
    EXPECT_EQ(archers->GetMissileSupply(), 4);
    EXPECT_EQ(gone->GetMissileSupply(), 4);
    EXPECT_TRUE(harness.replenished.empty());

    // The first hex is not on the map and the second is the archers' own, where no enemy stands.
    // Both are refused before a missile is spent or a figure command is sent.
    archers->LaunchVolley(9999);
    archers->LaunchVolley(505);
    EXPECT_EQ(archers->GetMissileSupply(), 4);
    EXPECT_TRUE(figures.commands.empty());
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), refused.size() + 2);
    EXPECT_NE(fixture.platform.MessageBoxes()[0].caption.find("MISSCAP"), std::string::npos);
}

TEST_F(MissileFire, BowsSlingsJavelinsAndAxesAreDroppedOnARout) {
    const MISSILETYPE dropped[] = {MISSILE_BOW, MISSILE_BOW_2, MISSILE_SLING, MISSILE_JAVELIN, MISSILE_AXE};
    const MISSILETYPE kept[] = {MISSILE_BOW_5, MISSILE_BOW_6, MISSILE_JAVELIN_7, MISSILE_BOLT};
    int16_t number = 1;
    for (bool drops : {true, false}) {
        // The arrays differ in length, five entries against four, so both are turned into vectors
        // to give the conditional expression one type.
        for (MISSILETYPE missile : drops ? std::vector<MISSILETYPE>(std::begin(dropped), std::end(dropped))
                                         : std::vector<MISSILETYPE>(std::begin(kept), std::end(kept))) {
            SCOPED_TRACE(missile);
            UnitSketch sketch = Sketch(number++, 505);
            sketch.missile = missile;
            // The unit lives for one pass of the loop, which lets each kind of missile be tried on
            // the same hex with a fresh supply of 4.
            UnitOnMap<LightInfantry> unit(bus, map, sketch, &group);
            unit->BeginRout();
            EXPECT_EQ(unit->GetMissileSupply(), drops ? 0 : 4);
        }
    }
}

TEST_F(MissileFire, TheSavedStateAddsSupplyFiredAndTheSelectedUnitsVolleyMode) {
    UnitSketch sketch = Sketch(1, 505);
    UnitOnMap<LightInfantry> archers(bus, map, sketch, &group);
    battle.Register(archers.get());
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(10, Step(505, 2), 1));
    // The shot sets up the values to be saved: the supply falls from 4 to 3 and the unit counts as
    // having fired.
    ASSERT_EQ(archers->Fire(enemy->GetHex()), 1);

    fixtures::CommonStateBytes common;
    common.groupId = 1;
    common.movementRemaining = 6;
    common.acted = 1;
    common.hex = 505;
    SuperString written;
    archers->WriteState(written);
    // The missile part comes last: supply 3, then 1 for having fired. An unselected unit writes no
    // third value for volley mode.
    EXPECT_EQ(written.Bytes(), common.Fields()
                                   .Append(fixtures::CombatStateBytes{}.Fields(false))
                                   .Append(fixtures::FieldBytes().Short(3).Short(1))
                                   .Bytes());

    // The selected unit in volley mode: it takes volley mode up again when selected after loading.
    UnitOnMap<LightInfantry> loaded(bus, map, Sketch(2, 707), &group);
    common.hex = 707;
    common.acted = 0;
    common.selected = 1;
    fixtures::CombatStateBytes combat;
    // The hits tell whether the part ahead of the missile values was taken over: 2 from the good
    // state, and later 4 in the damaged one.
    combat.cohesionHits = 2;
    SuperString stream;
    // The three last values are a supply of 1, not yet fired, and volley mode on. The third is
    // there because this state belongs to a selected unit.
    fixtures::Fill(
        stream,
        common.Fields().Append(combat.Fields(true)).Append(fixtures::FieldBytes().Shorts({1, 0, 1})).Bytes());
    loaded->ReadState(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(loaded->GetMissileSupply(), 1);
    EXPECT_EQ(loaded->GetCohesionHits(), 2);
    EXPECT_EQ(loaded->IsInVolleyMode(), 1);
    // The loaded state marks the unit as selected. The mark is cleared so that the click below
    // goes through a full selection, which is what must check item 219 and highlight the target.
    loaded->selected = 0;
    UnitOnMap<HeavyInfantry> inReach(bus, map, Sketch(11, Step(707, 2), 1));
    SelectByClick(*loaded);
    EXPECT_EQ(log.checked.back(), 219);
    EXPECT_EQ(loaded->IsInVolleyMode(), 1);
    EXPECT_EQ(log.highlighted.back(), Hexes{inReach->GetHex()});

    // A negative supply refuses the whole state.
    combat.cohesionHits = 4;
    SuperString damaged;
    fixtures::Fill(damaged, common.Fields()
                                .Append(combat.Fields(true))
                                .Append(fixtures::FieldBytes().Shorts({-1, 0, 0}))
                                .Bytes());
    loaded->ReadState(damaged);
    EXPECT_TRUE(damaged.Failed());
    // The hits stay at 2 although the damaged state carried a readable 4 ahead of the bad supply.
    // Nothing may be taken over before the whole state has been read and accepted.
    EXPECT_EQ(loaded->GetCohesionHits(), 2);
    EXPECT_EQ(loaded->GetMissileSupply(), 1);
}

TEST_F(MissileFire, AUnitInATowerIsAlwaysLegalToOrder) {
    ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12).Terrain(505, {14}), "tower"), 1);
    UnitSketch sketch = Sketch(1, 505);
    // The unit belongs to no group, so its being legal to order cannot come from the group of an
    // activated leader.
    sketch.groupId = -1;
    UnitOnMap<LightInfantry> tower(bus, map, sketch);
    UnitOnMap<LightInfantry> field(bus, map, Sketch(2, 707));
    EXPECT_EQ(tower->IsInTower(), 1);
    // The activation names no units. The unit in the open is therefore not legal to order, and the
    // tower is the difference that makes the other one legal.
    Activate({}, 1);
    EXPECT_EQ(tower->IsLegalToOrder(), 1);
    EXPECT_EQ(field->IsLegalToOrder(), 0);
}

}  // namespace
