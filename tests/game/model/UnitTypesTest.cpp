// The concrete fighting-unit types: what each fixes (type, abbreviation, type flag, rout points, weapons),
// their factories, their prototypes without a map, and the two-hex, cataphract, legion and cohort rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::MakeRecord;
using fixtures::UnitSketch;
using ::testing::ElementsAre;

// Builds a unit of class T from a record of its class filled from `sketch`, without a map.
template <class T>
std::unique_ptr<VXUnit> Build(const UnitSketch& sketch) {
    // The prototype is only the factory here: Create returns a new unit built from the record, and
    // the caller owns it through the unique_ptr. The prototype dies when Build returns, so the
    // checks that follow run on a unit whose maker is gone. The null passed to MakeRecord is the
    // map, which means zones and second hexes cannot be tested on units from here.
    T prototype(fixtures::RecordOf<T>(), "");
    return std::unique_ptr<VXUnit>(prototype.Create(MakeRecord<T>(sketch, nullptr)));
}

// One row of expectations for one concrete type. The build member holds an instance of Build, so a
// loop can make units of unrelated classes through a single signature.
struct TypeCase {
    const char* name;
    std::function<std::unique_ptr<VXUnit>(const UnitSketch&)> build;
    COMBATTYPE type;
    const char* abbreviation;
    // Independent of the missile column: MediumInfantry expects 1 in both, while Elephant expects
    // 0 here and 1 for missiles.
    int16_t typeFlag;
    // The column belongs to the tq of the sketches in the two tests that walk this table. If
    // either sketch gets another tq, these numbers have to be worked out again.
    int16_t routPoints;  // with TQ 6
    int16_t missile;
};

// Shared by the test of fixed properties and the test of rout reports, so one new row puts a type
// through both.
std::vector<TypeCase> Types() {
    return {
        {"HeavyInfantry", Build<HeavyInfantry>, COMBAT_HEAVY_INFANTRY, "HI", 1, 6, 0},
        {"Phalanx", Build<Phalanx>, COMBAT_PHALANX, "PH", 1, 12, 0},
        {"Hoplite", Build<Hoplite>, COMBAT_HEAVY_INFANTRY, "HI", 1, 6, 0},
        {"Hypaspist", Build<Hypaspist>, COMBAT_HEAVY_INFANTRY, "HI", 1, 6, 0},
        {"Triarii", Build<Triarii>, COMBAT_HEAVY_INFANTRY, "HI", 1, 6, 0},
        {"BarbarianInfantry", Build<BarbarianInfantry>, COMBAT_BARBARIAN_INFANTRY, "BI", 1, 6, 0},
        {"HeavyCav", Build<HeavyCav>, COMBAT_HEAVY_CAVALRY, "HC", 1, 6, 0},
        {"RomanCav", Build<RomanCav>, COMBAT_ROMAN_CAVALRY, "RC", 1, 6, 0},
        {"Lancer", Build<Lancer>, COMBAT_LANCER, "LN", 1, 6, 0},
        {"BarbarianCav", Build<BarbarianCav>, COMBAT_BARBARIAN_CAVALRY, "BC", 1, 6, 0},
        {"MediumInfantry", Build<MediumInfantry>, COMBAT_MEDIUM_INFANTRY, "MI", 1, 6, 1},
        {"LightInfantry", Build<LightInfantry>, COMBAT_LIGHT_INFANTRY, "LI", 0, 6, 1},
        {"Peltast", Build<Peltast>, COMBAT_PELTAST, "LP", 0, 6, 1},
        {"Skirmisher", Build<Skirmisher>, COMBAT_SKIRMISHER, "SK", 0, 1, 1},
        {"LightCav", Build<LightCav>, COMBAT_LIGHT_CAVALRY, "LC", 0, 6, 1},
        {"Chariot", Build<Chariot>, COMBAT_CHARIOT, "CH", 1, 2, 1},
        {"Elephant", Build<Elephant>, COMBAT_ELEPHANT, "EL", 0, 2, 1},
        {"Oxybele", Build<Oxybele>, COMBAT_ARTILLERY, "AT", 0, 0, 1},
        {"Ballista", Build<Ballista>, COMBAT_ARTILLERY, "AT", 0, 0, 1},
        {"Legionnaire", Build<Legionnaire>, COMBAT_LEGIONNAIRE, "LG", 0, 6, 1},
        {"Cohort", Build<Cohort>, COMBAT_COHORT, "CO", 0, 6, 1},
    };
}

TEST(UnitTypes, WhatEachTypeFixes) {
    UnitSketch sketch;
    sketch.number = 7;
    sketch.side = 1;
    sketch.name = "Men";
    sketch.tq = 6;
    // The same sketch serves each row, so any difference between the units comes from their class
    // and not from their data.
    for (const TypeCase& c : Types()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<VXUnit> unit = c.build(sketch);
        ASSERT_NE(unit, nullptr);
        // The factory hands back the general unit type, while rout points and the type flag are
        // asked of Combat. The ASSERT stops the test before a null pointer would be used.
        auto* fighter = dynamic_cast<Combat*>(unit.get());
        ASSERT_NE(fighter, nullptr);
        EXPECT_EQ(fighter->GetCombatType(), c.type);
        // The name is wrapped in formatting marks whose backslashes are real characters of the
        // text. With side 1, name Men and abbreviation HI the unit must answer \B\N1Men (HI)\n\b,
        // so the digit after N is the side.
        EXPECT_EQ(fighter->GetCommentaryName(), std::string("\\B\\N1Men (") + c.abbreviation + ")\\n\\b");
        EXPECT_EQ(fighter->GetTypeFlag(), c.typeFlag);
        EXPECT_EQ(fighter->GetRoutPoints(), c.routPoints);
        EXPECT_EQ(fighter->IsMissileCapable(), c.missile);
        EXPECT_EQ(fighter->IsCombatUnit(), 1);
        EXPECT_EQ(fighter->IsLeader(), 0);
        EXPECT_EQ(fighter->GetUnitNumber(), 7);
        EXPECT_EQ(fighter->QueryAttribute(9), c.type);
        // A cohort is left out because it fights as its legion grade and not as its own type;
        // ACohortFightsAsItsGradeButIsNamedACohort covers it.
        if (c.type != COMBAT_COHORT) {
            EXPECT_EQ(GetFightingType(*fighter), c.type) << "fights as what it is";
        }
    }
}

// Rout and rally must both carry the side, the type's rout points and its combat type. The two
// payloads are compared with the same expected value, so what a rout reports is exactly what the
// rally reports again.
TEST(UnitTypes, EveryTypeReportsItsRoutPointsWhenItRoutsAndWhenItRallies) {
    doubles::RecordingAppFixture fixture;
    Bus bus{"battle"};
    fixtures::PayloadLog log("rout log", {"UnitRouted", "UnitRallied"});
    log.AttachToBus(&bus);
    UnitSketch sketch;
    sketch.side = 2;
    sketch.tq = 6;
    for (const TypeCase& c : Types()) {
        SCOPED_TRACE(c.name);
        // One log serves the whole loop. Without emptying it, the second row would find two
        // payloads under each message and ElementsAre, which wants exactly one, would fail.
        log.names.clear();
        log.payloads.clear();
        std::unique_ptr<VXUnit> unit = c.build(sketch);
        auto& fighter = dynamic_cast<Combat&>(*unit);
        // The messages are read from the bus, so the unit has to be attached before it routs, and
        // it is detached again before the unique_ptr destroys it at the end of the pass.
        fighter.AttachToBus(&bus);
        fighter.Rout();
        fighter.Rally();
        fighter.DetachFromBus();
        // For the phalanx this is side 2, 12 points and COMBAT_PHALANX. The order of the arguments
        // matters, since side and points are both plain numbers underneath.
        const UnitRoutData expected(static_cast<NATION>(2), c.routPoints, c.type);
        EXPECT_THAT(log.All<UnitRoutData>("UnitRouted"), ElementsAre(expected));
        EXPECT_THAT(log.All<UnitRoutData>("UnitRallied"), ElementsAre(expected));
    }
    log.DetachFromBus();
}

// Create checks the class of the record at run time. A record that is too general gives null
// instead of a half-filled unit, so callers have to test the result.
TEST(UnitTypes, AFactoryRefusesARecordOfAnotherClassAndTakesADerivedOne) {
    HeavyCav cavalry(HeavyCavUnitData(), "");
    EXPECT_EQ(cavalry.Create(CombatUnitData()), nullptr);
    EXPECT_EQ(cavalry.Create(VXUnitData()), nullptr);
    Elephant elephant(ElephantUnitData(), "");
    // Being a missile record is not enough for an elephant, just as a legion's record is not
    // enough for a cohort below: the factory wants its own record class or one derived from it.
    EXPECT_EQ(elephant.Create(MissileCapableUnitData()), nullptr);
    Cohort cohort(CohortUnitData(), "");
    EXPECT_EQ(cohort.Create(LegionUnitData()), nullptr);
    Skirmisher skirmisher(MissileCapableUnitData(), "");
    EXPECT_EQ(skirmisher.Create(CombatUnitData()), nullptr);

    HeavyInfantry infantry(CombatUnitData(), "");
    // The record is more specific than infantry needs and is accepted. The class of the result
    // follows the prototype, not the record: a cavalry record given to a HeavyInfantry prototype
    // makes a HeavyInfantry.
    std::unique_ptr<VXUnit> fromDerived(infantry.Create(HeavyCavUnitData()));
    ASSERT_NE(fromDerived, nullptr);
    EXPECT_NE(dynamic_cast<HeavyInfantry*>(fromDerived.get()), nullptr);
}

TEST(UnitTypes, PrototypesWithoutAMapHaveNoZones) {
    Phalanx phalanx(CombatUnitData(), "");
    // A default record leaves the hex at 0, not -1, so on a prototype a hex of 0 does not show
    // that the unit stands anywhere. The missing second hex is -1 even for a phalanx, which has
    // two hexes on a map.
    EXPECT_EQ(phalanx.GetHex(), 0);
    EXPECT_EQ(phalanx.GetLandscape(), nullptr);
    EXPECT_TRUE(phalanx.GetZoneHexes().IsEmpty());
    EXPECT_TRUE(phalanx.GetFrontHexes().IsEmpty());
    EXPECT_TRUE(phalanx.GetFlankHexes().IsEmpty());
    EXPECT_TRUE(phalanx.GetRearHexes().IsEmpty());
    EXPECT_EQ(phalanx.GetSecondHex(), -1);
}

// Tests that need real ground. Hex numbers are column times 100 plus row, so 1005 is column 10,
// row 5, well inside this map of 20 by 20.
class TypesOnMap : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20), "types"), 1); }

    UnitSketch Sketch(int16_t hex, DIRECTION facing, int16_t twoHex) {
        UnitSketch sketch;
        sketch.hex = hex;
        sketch.facing = facing;
        sketch.twoHex = twoHex;
        return sketch;
    }

    // Declared before the map, so it is constructed first and destroyed last.
    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
};

TEST_F(TypesOnMap, APhalanxIsAlwaysTwoHexAndKnowsItsSecondHexAtOnce) {
    // The record says one hex and the phalanx overrides it. The second hex must already be known
    // after construction, with no SetHex in between: facing east from 1005 it is 1006, the
    // neighbour on the unit's right.
    Phalanx fromOneHex(MakeRecord<Phalanx>(Sketch(1005, DIRECTION_EAST, 0), &map), "Phalanx");
    EXPECT_EQ(fromOneHex.IsTwoHex(), 1);
    EXPECT_EQ(fromOneHex.GetSecondHex(), 1006);
    Phalanx fromTwoHex(MakeRecord<Phalanx>(Sketch(1005, DIRECTION_NORTH_WEST, 1), &map), "Phalanx");
    EXPECT_EQ(fromTwoHex.GetSecondHex(), 1104);
}

TEST_F(TypesOnMap, AHopliteAndOtherTypesFollowTheirRecord) {
    // Unlike the phalanx, a hoplite takes the two-hex flag as the record gives it, so the same
    // class appears here in both shapes.
    Hoplite single(MakeRecord<Hoplite>(Sketch(1005, DIRECTION_EAST, 0), &map), "Hoplites");
    EXPECT_EQ(single.IsTwoHex(), 0);
    EXPECT_EQ(single.GetSecondHex(), -1);
    Hoplite twin(MakeRecord<Hoplite>(Sketch(1005, DIRECTION_EAST, 1), &map), "Hoplites");
    EXPECT_EQ(twin.IsTwoHex(), 1);
    EXPECT_EQ(twin.GetSecondHex(), 1006);
    // Facing west the right-hand side is the other way round, so the second hex is 1004 where an
    // eastward unit has 1006.
    LightCav cavalry(MakeRecord<LightCav>(Sketch(1005, DIRECTION_WEST, 1), &map), "Numidians");
    EXPECT_EQ(cavalry.GetSecondHex(), 1004);
}

TEST_F(TypesOnMap, EachTypeIsBuiltWithTheZoneOfItsOwnRules) {
    // A minor river on the side 1005|1105. Facing east from 1005 the zone looks at 1104 and across the
    // river at 1105, which a chariot never enters; a phalanx adds what lies ahead of its second hex, 1006.
    ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20).Side(1005, 4, {6}), "river"), 1);
    // The hexes are sorted because the order in which a zone lists them is not part of the rule.
    // Duplicates would still show, since vectors are compared and not sets.
    const auto zone = [](const Combat& unit) {
        std::vector<short> hexes(unit.GetZoneHexes().begin(), unit.GetZoneHexes().end());
        std::sort(hexes.begin(), hexes.end());
        return hexes;
    };
    const UnitSketch sketch = Sketch(1005, DIRECTION_EAST, 0);
    EXPECT_EQ(zone(LightCav(MakeRecord<LightCav>(sketch, &map), "")), (std::vector<short>{1104, 1105}));
    EXPECT_EQ(zone(Chariot(MakeRecord<Chariot>(sketch, &map), "")), (std::vector<short>{1104}));
    // 1105 lies ahead of both 1005 and 1006 but is expected once. The sketch asks for a single
    // hex, so 1106 also proves that the forced second hex was known when the zone was built.
    EXPECT_EQ(zone(Phalanx(MakeRecord<Phalanx>(sketch, &map), "")), (std::vector<short>{1104, 1105, 1106}));
}

TEST_F(TypesOnMap, AMissileUnitOnATowerHexIsInTheTower) {
    // The tower is put on the map before the units are made, because the test asks them straight
    // after construction and never moves them onto the hex.
    map.AddTower(1005);
    EXPECT_EQ(
        Skirmisher(MakeRecord<Skirmisher>(Sketch(1005, DIRECTION_EAST, 0), &map), "Archers").IsInTower(), 1);
    EXPECT_EQ(
        Skirmisher(MakeRecord<Skirmisher>(Sketch(1006, DIRECTION_EAST, 0), &map), "Archers").IsInTower(), 0);
}

TEST(UnitTypes, CataphractsAndBallistas) {
    UnitSketch sketch;
    // The flag comes from the record. Both cavalry classes that are tried must pass it on, and
    // clearing it in the same sketch shows that it is not fixed by the class.
    sketch.cataphract = 1;
    EXPECT_EQ(HeavyCav(MakeRecord<HeavyCav>(sketch, nullptr), "").IsCataphracted(), 1);
    EXPECT_EQ(RomanCav(MakeRecord<RomanCav>(sketch, nullptr), "").IsCataphracted(), 1);
    sketch.cataphract = 0;
    EXPECT_EQ(HeavyCav(MakeRecord<HeavyCav>(sketch, nullptr), "").IsCataphracted(), 0);
    // Both artillery types report COMBAT_ARTILLERY and AT in the table above, so IsBallista is
    // what tells them apart.
    EXPECT_EQ(Oxybele(MissileCapableUnitData(), "").IsBallista(), 0);
    EXPECT_EQ(Ballista(MissileCapableUnitData(), "").IsBallista(), 1);
    EXPECT_EQ(Skirmisher(MissileCapableUnitData(), "").IsShockHex(1005), 0);
}

TEST(UnitTypes, LegionsAndCohortsCarryOneVolleyOfPilaOnlyWithAWeapon) {
    UnitSketch sketch;
    sketch.missile = MISSILE_JAVELIN;
    sketch.range = 1;
    // The record offers four volleys, but both units start with one. The legion still reports 4 as
    // its full supply while the cohort reports 1, so full supply and current supply must not be
    // taken for the same number on a legion.
    sketch.supply = 4;
    sketch.legion = LEGION_GRADE_2;
    Legionnaire legion(MakeRecord<Legionnaire>(sketch, nullptr), "");
    EXPECT_EQ(legion.GetMissileSupply(), 1);
    EXPECT_EQ(legion.GetFullSupply(), 4);
    EXPECT_EQ(legion.GetLegionType(), LEGION_GRADE_2);
    Cohort cohort(MakeRecord<Cohort>(sketch, nullptr), "");
    EXPECT_EQ(cohort.GetMissileSupply(), 1);
    EXPECT_EQ(cohort.GetFullSupply(), 1);

    // Without a weapon the single volley must not appear either: the start value of 1 depends on
    // the missile type and is not given to each legion or cohort.
    sketch.missile = MISSILE_NONE;
    sketch.supply = 0;
    EXPECT_EQ(Legionnaire(MakeRecord<Legionnaire>(sketch, nullptr), "").GetMissileSupply(), 0);
    Cohort unarmed(MakeRecord<Cohort>(sketch, nullptr), "");
    EXPECT_EQ(unarmed.GetMissileSupply(), 0);
    EXPECT_EQ(unarmed.GetFullSupply(), 0);
}

// A missile unit whose supply the test can spend.
template <class T>
struct Spent : T {
    using T::MissileSupply;
    using T::T;
};

// Replenishing must leave an empty supply at 0. The record's supply is 3, so a refill by the
// ordinary rule would show up as a number above zero.
TEST(UnitTypes, LegionsAndCohortsNeverReplenishTheirPila) {
    UnitSketch sketch;
    sketch.missile = MISSILE_JAVELIN;
    sketch.range = 1;
    sketch.supply = 3;
    Spent<Legionnaire> legion(MakeRecord<Legionnaire>(sketch, nullptr), "");
    Spent<Cohort> cohort(MakeRecord<Cohort>(sketch, nullptr), "");
    // Assigned directly, through the using declaration in Spent, so that the test needs no firing
    // rules to use up the volley.
    legion.MissileSupply = 0;
    cohort.MissileSupply = 0;
    legion.ReplenishMissiles();
    cohort.ReplenishMissiles();
    EXPECT_EQ(legion.GetMissileSupply(), 0);
    EXPECT_EQ(cohort.GetMissileSupply(), 0);
}

TEST(UnitTypes, ACohortFightsAsItsGradeButIsNamedACohort) {
    // The grade decides how the cohort fights, and each of the three grades maps to a different
    // type. What it is called and what GetCombatType answers stay the same for all of them.
    const struct {
        LEGIONSUBTYPE grade;
        COMBATTYPE fightsAs;
    } cases[] = {{LEGION_GRADE_1, COMBAT_LEGIONNAIRE},
                 {LEGION_GRADE_2, COMBAT_HEAVY_INFANTRY},
                 {LEGION_GRADE_3, COMBAT_LIGHT_INFANTRY}};
    for (const auto& c : cases) {
        UnitSketch sketch;
        sketch.side = 6;
        sketch.name = "Coh. III";
        sketch.legion = c.grade;
        Cohort cohort(MakeRecord<Cohort>(sketch, nullptr), sketch.name);
        EXPECT_EQ(cohort.GetEffectiveCombatType(), c.fightsAs);
        // GetFightingType must agree with the cohort's effective type, while GetCombatType goes on
        // answering COMBAT_COHORT. Code that needs the type for fighting has to ask the former.
        EXPECT_EQ(GetFightingType(cohort), c.fightsAs);
        EXPECT_EQ(cohort.GetCombatType(), COMBAT_COHORT);
        EXPECT_EQ(cohort.GetCommentaryName(), "\\B\\N6Coh. III (CO)\\n\\b");
    }
}

TEST(UnitTypes, MissileUnitsAnswerTheirWeaponAndStartOutOfVolleyMode) {
    // Volley mode is set by a static call, not on one unit. It is switched on before the unit
    // exists so that the 0 expected after construction cannot be a mere leftover of the initial
    // state.
    MissileCapable::SetVolleyMode(1);
    UnitSketch sketch;
    sketch.missile = MISSILE_SLING;
    sketch.range = 3;
    sketch.supply = 5;
    Skirmisher slingers(MakeRecord<Skirmisher>(sketch, nullptr), "Slingers");
    EXPECT_EQ(slingers.IsInVolleyMode(), 0);
    // Attributes 6, 7 and 8 answer the weapon, its range and its supply, matching the sketch's
    // sling, 3 and 5.
    EXPECT_EQ(slingers.QueryAttribute(6), MISSILE_SLING);
    EXPECT_EQ(slingers.QueryAttribute(7), 3);
    EXPECT_EQ(slingers.QueryAttribute(8), 5);
    EXPECT_EQ(slingers.QueryAttribute(20), 1);
    EXPECT_EQ(slingers.QueryAttribute(1), 6) << "others go on to the fighting unit's answers";
    EXPECT_EQ(slingers.IsInTower(), 0);
    MissileCapable::SetVolleyMode(1);
    EXPECT_EQ(slingers.IsInVolleyMode(), 1);
    // Static state outlives this test, so it is switched off again for whatever runs next in the
    // same process.
    MissileCapable::SetVolleyMode(0);
}

}  // namespace
