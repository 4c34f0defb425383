// Cohesion restoration: the Restore Cohesion order with its chances (the leader's initiative, the enemy zone
// penalty), what it tells the commentary and the battle, and the direct setting of the hits that ends a rout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Bus.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/model/Group.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The using-declarations republish inherited members as public, so the tests can set a unit's
// state directly and read it back. They compile only while those members are accessible to a
// derived class. T::T brings in the constructors too, which is why Make can pass a record and a
// name straight through.
template <class T>
struct OpenForRestore : T {
    using T::actedThisActivation;
    using T::CohesionHits;
    using T::legalToOrder;
    using T::movementRemaining;
    using T::ralliedOrReplenished;
    using T::Routing;
    using T::T;
    using T::ZoneHexes;
};

// What restoration sends, by message name, with its payload.
struct RestoreLog : fixtures::PayloadLog {
    // Both lists feed one record: messages given here by string and those given by id all end up
    // in log.names under a text name. A message in neither list is not part of what the order test
    // compares.
    RestoreLog()
        : PayloadLog(
              "restore log",
              {"AddCommentary", "DoRestoreCohesion", "CohesionRestored", "UnitDeselected", "UnitRallied"},
              {LOGICAL_COMMAND, DISABLE_MENU_ITEM}) {}
};

// Around 405 (even column): 404 north, 504 north-east, 505 south-east, 406 south, 305 south-west, 304
// north-west.
class RestoreCohesion : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(10, 10), "restore"), 1);
        // The undo list is reached through the class, not a unit, so entries could outlast an
        // earlier test. The order test expects a count of 0 and needs this clean start.
        VXUnit::ClearUndoList();
        log.AttachToBus(&bus);
        unit = Make(7, 3, 405, 6);
        unit->AttachToBus(&bus);
        map.AddUnitToHex(unit.get(), 405);
    }
    // The map and the bus were given plain pointers to the unit, so it is taken off both while it
    // still exists. The enemy was never attached to the bus and only has to leave the map.
    void TearDown() override {
        map.RemoveUnitFromHex(unit.get(), 405);
        if (enemy) map.RemoveUnitFromHex(enemy.get(), enemy->GetHex());
        unit->DetachFromBus();
        log.DetachFromBus();
    }
    // Builds a unit but does not place it; the caller owns it and puts it on the map. The fixed
    // name matters, because the commentary test spells it out.
    std::unique_ptr<OpenForRestore<HeavyInfantry>> Make(int16_t number, int32_t side, int16_t hex,
                                                        uint16_t tq) {
        doubles::UnitOptions options;
        options.number = number;
        options.side = side;
        options.hex = hex;
        options.name = "Principes";
        options.tq = tq;
        options.landscape = &map;
        return std::make_unique<OpenForRestore<HeavyInfantry>>(
            fixtures::MakeRecord<CombatUnitData>(options, options.landscape), options.name);
    }
    // An enemy next to the unit whose zone of control holds the unit's hex.
    void EnemyZoneOverUnit() {
        // The zone is overwritten by hand so that it holds exactly 405, whatever the unit would
        // have worked out for itself. Side 4 against the unit's side 3 makes it hostile.
        enemy = Make(9, 4, 504, 5);
        enemy->ZoneHexes.Clear();
        enemy->ZoneHexes.Append(405);
        map.AddUnitToHex(enemy.get(), 504);
    }
    // Restores with one scripted draw and answers (hits removed, commentary).
    std::pair<int, std::string> Restore(uint16_t hits, long draw) {
        // Each call sets the hits anew and empties the log, so a test can call this in a loop
        // without one case leaking into the next.
        unit->CohesionHits = hits;
        log.names.clear();
        log.payloads.clear();
        platform::DiceScript dice{draw};
        unit->OnCohesionRestored();
        const auto texts = log.All<std::string>("AddCommentary");
        // The removed count is the difference of the hits before and after, not a number taken
        // from the text, so the two answers check each other.
        return {hits - unit->CohesionHits, texts.empty() ? "" : texts.back()};
    }

    // Members are destroyed in reverse order: the units go first, then the log and the bus, then
    // the map, and the fixture last.
    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    Bus bus{"battle"};
    RestoreLog log;
    std::unique_ptr<OpenForRestore<HeavyInfantry>> unit;
    std::unique_ptr<OpenForRestore<HeavyInfantry>> enemy;
};

TEST_F(RestoreCohesion, BaseChancesRemoveNoneOneTwoOrThreeHits) {
    struct Case {
        long draw;
        int removed;
    };
    // 5 / 40 / 50 / 5: rolls 0-4 remove nothing, 5-44 one, 45-94 two, 95-99 three.
    for (const Case& c : std::vector<Case>{{4, 0}, {5, 1}, {44, 1}, {45, 2}, {94, 2}, {95, 3}, {199, 3}}) {
        // Starting from 3 hits leaves room for the largest result, so the count shows the chance
        // alone. The draw of 199 lies beyond the 0-99 range and still removes three.
        EXPECT_EQ(Restore(3, c.draw).first, c.removed) << "roll " << c.draw;
    }
}

TEST_F(RestoreCohesion, TheTextCountsTheHitsActuallyRemoved) {
    const std::string name = "\\B\\N3Principes (HI)\\n\\b";
    EXPECT_EQ(Restore(3, 0).second, name + " had 0 cohesion hits removed.");
    EXPECT_EQ(Restore(3, 5).second, name + " had 1 cohesion hit removed.");
    EXPECT_EQ(Restore(3, 45).second, name + " had 2 cohesion hits removed.");
    // Three would go, but the unit has only one.
    EXPECT_EQ(Restore(1, 95), std::make_pair(1, name + " had 1 cohesion hit removed."));
    // The hits are unsigned: taking three from one would wrap to 65534 instead of stopping at 0.
    EXPECT_EQ(unit->CohesionHits, 0);
}

TEST_F(RestoreCohesion, ALeaderOfInitiativeSixShiftsTheChancesTowardMoreHits) {
    // 5 - 8 folds into the second chance: 0 / 37 / 50 / 13.
    doubles::UnitOptions options;
    options.number = 20;
    options.side = 3;
    doubles::FakeLeader leader(options);
    leader.initiative = 6;
    Group group(1, "Left wing");
    group.SetLeader(&leader);
    group.AddUnit(unit.get());
    unit->SetGroup(&group);
    struct Case {
        long draw;
        int removed;
    };
    // The draws sit on both sides of each bound: 0-36 remove one, 37-86 two (37 + 50 = 87) and
    // 87-99 three. Nothing is left of the chance to remove none, so even a draw of 0 removes one.
    for (const Case& c : std::vector<Case>{{0, 1}, {36, 1}, {37, 2}, {86, 2}, {87, 3}, {99, 3}}) {
        EXPECT_EQ(Restore(3, c.draw).first, c.removed) << "roll " << c.draw;
    }
    // The leader and the group are locals, while the unit lives on until the fixture goes, so the
    // link is cut before they are destroyed.
    unit->SetGroup(nullptr);
}

TEST_F(RestoreCohesion, InAnEnemyZoneTheRollLosesSixty) {
    EnemyZoneOverUnit();
    // 64 - 60 = 4 is the last roll that removes nothing, and 65 - 60 = 5 the first that removes
    // one.
    EXPECT_EQ(Restore(3, 64).first, 0);
    EXPECT_EQ(Restore(3, 65).first, 1);
    EXPECT_EQ(Restore(3, 0).first, 0) << "a negative roll counts as 0";
}

TEST_F(RestoreCohesion, TheOrderEndsTheUnitsActivationAndTellsTheBattle) {
    // Both fields start non-zero so that the zeros below can only come from the order.
    unit->legalToOrder = 1;
    unit->movementRemaining = 4;
    Restore(3, 45);

    EXPECT_EQ(unit->CohesionHits, 1);
    EXPECT_EQ(unit->movementRemaining, 0);
    EXPECT_EQ(unit->legalToOrder, 0);
    EXPECT_EQ(unit->actedThisActivation, 1);
    EXPECT_EQ(VXUnit::GetUndoCount(), 0);
    // ElementsAre checks order and number as well: no LOGICAL_COMMAND and no UnitRallied may
    // appear for a unit that was not routing.
    EXPECT_THAT(log.names, ElementsAre("DISABLE_MENU_ITEM", "AddCommentary", "DoRestoreCohesion",
                                       "CohesionRestored", "UnitDeselected"));
    EXPECT_THAT(log.All<BusMessage>("DISABLE_MENU_ITEM"), ElementsAre(BusMessage(255)));
    // The 1 matches the hits left after the roll (3 - 2), not the two removed; 7 is the unit's
    // number.
    EXPECT_THAT(log.All<RestoreCohesionInfo>("DoRestoreCohesion"), ElementsAre(RestoreCohesionInfo(1, 7)));
    EXPECT_THAT(log.All<unsigned short>("CohesionRestored"), ElementsAre(7));
}

TEST_F(RestoreCohesion, SettingTheHitsShowsThemAndEndsARoutWithARally) {
    // Unlike the order, this call draws no dice: its argument becomes the new count of hits, not
    // the number to take away.
    unit->RestoreCohesion(2);
    EXPECT_EQ(unit->CohesionHits, 2);
    const auto commands = log.All<LogicalCommandInfo>("LOGICAL_COMMAND");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(doubles::FigureRecorder::CommandName(commands[0]), "RestoreCohesion");
    EXPECT_EQ(commands[0].hex, 405);
    short percent = 0;
    ASSERT_TRUE(ExtractPayload(commands[0].data.get(), percent));
    // Two hits against a troop quality of 6 are 33.3 percent, sent as the whole number 33.
    EXPECT_EQ(percent, 33);
    EXPECT_THAT(log.All<UnitRoutData>("UnitRallied"), IsEmpty()) << "not routing: no rally";

    unit->Routing = 2;
    unit->movementRemaining = 4;
    unit->RestoreCohesion(1);
    EXPECT_EQ(unit->Routing, 0);
    EXPECT_EQ(unit->movementRemaining, 0);
    EXPECT_EQ(unit->legalToOrder, 0);
    EXPECT_EQ(unit->actedThisActivation, 1);
    EXPECT_EQ(unit->ralliedOrReplenished, 1);
    // The log is not cleared between the two calls, so this also shows that only the second one,
    // made while routing, sent a rally. The payload carries side 3, troop quality 6 and the unit's
    // type.
    EXPECT_THAT(log.All<UnitRoutData>("UnitRallied"),
                ElementsAre(UnitRoutData(static_cast<NATION>(3), 6, COMBAT_HEAVY_INFANTRY)));
}

TEST_F(RestoreCohesion, ACountFromOutsideIsHeldBetweenZeroAndTroopQuality) {
    // Without the lower bound -3 would wrap to a huge count in the unsigned field. The upper bound
    // of 6 is the troop quality given in SetUp.
    unit->RestoreCohesion(-3);
    EXPECT_EQ(unit->CohesionHits, 0);
    unit->RestoreCohesion(40);
    EXPECT_EQ(unit->CohesionHits, 6);
}

}  // namespace
