// The elephant's rampage with scripted dice: the runs and their directions, where they end, what happens to
// every unit met, the animation the battle hands back and the elephant's end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for the battle's side of a rampage: keeps the units met and the path, and carries the rampage
// out as the battle does, by handing the path to the elephant of that number.
class RampageCarryOut : public Component {
  public:
    RampageCarryOut() : Component("rampage carry-out") {}
    void RegisterHandlers() override {
        Subscribe<&RampageCarryOut::OnRampagingActions>(msg::RampagingActions);
        Subscribe<&RampageCarryOut::OnDoRampagingActions>(msg::DoRampagingActions);
    }

    // Not owned. While it is null a rampage is only recorded, so tests that look at the path alone
    // play no animation; the test of the elephant's end sets it.
    Elephant* elephant = nullptr;
    // Replaced by each message, not added to, so after several rampages it holds the units met in
    // the last one.
    std::vector<RampageStruct> steps;
    std::vector<short> path;

  private:
    ContainerBase* OnRampagingActions(const List<RampageStruct>& met) {
        steps = fixtures::Values(met);
        return nullptr;
    }
    ContainerBase* OnDoRampagingActions(const DoRampageStruct& rampage) {
        path = fixtures::Values(rampage.path);
        // The number is compared because the message goes over the bus and names its elephant only
        // by unit number.
        if (elephant && rampage.unit == elephant->GetUnitNumber())
            elephant->StartRampageAnimation(rampage.path);
        return nullptr;
    }
};

// A unit type whose orderly withdrawal answers as the test says.
template <class T, int16_t Answer>
struct WithdrawsWith : T {
    using T::T;
    // Fixes the outcome at compile time, so a rampage case can choose between cavalry that gets
    // away (1) and cavalry that is caught (0) without arranging the map for it.
    int16_t Withdraw(int16_t, int16_t) override { return Answer; }
};

// A leader whose withdrawal answers `answer` and who remembers where the threat came from.
class DodgingLeader : public doubles::FakeLeader {
  public:
    using doubles::FakeLeader::FakeLeader;
    // Only records the question and answers it; the leader does not move itself.
    int16_t Withdraw(int16_t hexA, int16_t hexB) override {
        asked.push_back({hexA, hexB});
        return answer;
    }
    // The default of 0 means the leader fails to get away.
    int16_t answer = 0;
    std::vector<std::vector<int16_t>> asked;
};

// What one rampage left behind.
struct Outcome {
    std::vector<RampageStruct> steps;
    std::vector<TQHitInfo> hits;
    bool removed = false;  // the unit met has left play
};

// Hex numbers are the column times 100 plus the row, so this is column 6, row 6 of the 12 by 12
// map, with room for a full run of three hexes in each direction.
constexpr int16_t kElephantHex = 606;

class Rampage : public ::testing::Test {
  protected:
    // The unit statics are reset first, since they outlive a single test. A map that fails to load
    // stops the test here, before anything is attached to the bus.
    void SetUp() override {
        fixtures::ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12), "rampage"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        carryOut.AttachToBus(&bus);
        figures.AttachToBus(&bus);
        log.AttachToBus(&bus);
    }
    // Detaches in the reverse order of SetUp, so the log goes first and the map last.
    void TearDown() override {
        log.DetachFromBus();
        figures.DetachFromBus();
        carryOut.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
    }

    // Quality 5 is what lets five hits break this elephant in the rout test.
    UnitSketch ElephantSketch(int16_t hex = kElephantHex) {
        return UnitSketch{.number = 1, .side = 1, .hex = hex, .tq = 5, .name = "Surus"};
    }
    // The rampage of an elephant on `hex` with the dice `rolls`; answers the path the battle was given.
    std::vector<short> PathOf(std::initializer_list<long> rolls, int16_t hex = kElephantHex) {
        // A fresh elephant for each call, gone again on return, so PathOf can be called repeatedly
        // in one test without runs adding up.
        UnitOnMap<Elephant> elephant(bus, map, ElephantSketch(hex));
        platform::DiceScript dice(rolls);
        elephant->Rampage();
        EXPECT_EQ(dice.Remaining(), 0u) << "every roll scripted is drawn, and no more";
        return carryOut.path;
    }
    // A unit of type T sketched as `victim` stands north of the elephant, which runs north once.
    template <class T>
    Outcome MeetNorth(UnitSketch victim, const std::function<void(fixtures::Exposed<T>&)>& prepare = {}) {
        UnitOnMap<Elephant> elephant(bus, map, ElephantSketch());
        // Number and hex are set here whatever the sketch says: the expected steps and hits name
        // unit 2, and 605 is the first hex of a run north from 606.
        victim.number = 2;
        victim.hex = 605;
        UnitOnMap<T> unit(bus, map, victim);
        if (prepare) prepare(*unit);
        // Cleared after prepare, so that only hits dealt by the rampage are counted.
        battle.tqHits.clear();
        // The 0 sends the elephant north into the unit; the 7 stops it when it rolls again.
        platform::DiceScript dice{0, 7};
        elephant->Rampage();
        // Everything is copied out while both units still exist; they leave the map when this
        // returns.
        return {carryOut.steps, battle.tqHits, unit->IsRemovedFromPlay() != 0};
    }

    // Declared first, so it is constructed before the bus, map and battle and destroyed after
    // them.
    doubles::RecordingAppFixture fixture;
    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
    RampageCarryOut carryOut;
    doubles::FigureRecorder figures;
    // Keeps only the four messages listed, which lets the tests compare the whole sequence of
    // names exactly.
    fixtures::PayloadLog log{"rampage log",
                             {"BeginElephantRampage", "UnitRouted", "RoutingDone", "EliminateUnit"}};
};

TEST_F(Rampage, ARoutedElephantRampagesAndIsEliminatedOnlyWhenItsFigureIsDone) {
    UnitOnMap<Elephant> elephant(bus, map, ElephantSketch());
    battle.Register(elephant.get());
    carryOut.elephant = elephant.get();
    // An 8 stops the elephant before its first step, which leaves a path of just its own hex.
    platform::DiceScript dice{8};
    // Five hits reach the elephant's quality of 5, so the call reports a rout.
    ASSERT_EQ(elephant->TakeTQHits(5, 0), 1);
    battle.HandBack();

    EXPECT_THAT(log.names, ElementsAre("UnitRouted", "BeginElephantRampage"));
    EXPECT_THAT(log.All<UnitRoutData>("UnitRouted"),
                ElementsAre(UnitRoutData(NATION(1), 2, COMBAT_ELEPHANT)));
    EXPECT_THAT(carryOut.steps, IsEmpty());
    EXPECT_THAT(carryOut.path, ElementsAre(kElephantHex));
    EXPECT_THAT(map.GetUnitsInHex(kElephantHex).IsEmpty(), true) << "the elephant stands in no hex";

    ASSERT_EQ(figures.commands.size(), 2u) << "the cohesion hit, then the rampage";
    const LogicalCommandInfo& command = figures.commands[1];
    EXPECT_EQ(doubles::FigureRecorder::CommandName(command), "ElephantRampage");
    EXPECT_THAT(doubles::FigureRecorder::PathOf(command), ElementsAre(kElephantHex));
    EXPECT_EQ(command.objectNumber, 1);
    // The follow-up is what ties the elimination to the figure: Finish below leads to
    // DoneRampaging, and the elephant answers with RoutingDone and then EliminateUnit.
    EXPECT_EQ(command.followUp.Id(), msg::DoneRampaging.Id());

    log.Post(msg::DoneRampaging, 9);
    EXPECT_THAT(log.All<short>("RoutingDone"), IsEmpty()) << "another unit's rampage is not the elephant's";
    figures.Finish();
    EXPECT_THAT(log.names, ElementsAre("UnitRouted", "BeginElephantRampage", "RoutingDone", "EliminateUnit"));
    EXPECT_THAT(log.All<short>("RoutingDone"), ElementsAre(1));
    EXPECT_THAT(log.All<short>("EliminateUnit"), ElementsAre(1));

    // Its own number this time, so a second elimination would show that the handler was still
    // subscribed.
    log.Post(msg::DoneRampaging, 1);
    EXPECT_EQ(log.All<short>("EliminateUnit").size(), 1u) << "the elephant stopped listening";
}

TEST_F(Rampage, EachRollRunsUpToThreeHexesInItsDirectionAndSevenToNineStop) {
    struct Case {
        long roll;
        std::vector<short> path;
    };
    // Going east or west, the row changes only on every other step, because neighbouring columns
    // are offset by half a hex: north-east from 606 is 705, then 805 in the same row, then 904.
    const std::vector<Case> cases = {
        {0, {606, 605, 604, 603}},  // north
        {1, {606, 605, 604, 603}},  // north
        {2, {606, 705, 805, 904}},  // north-east
        {3, {606, 706, 807, 907}},  // south-east
        {4, {606, 607, 608, 609}},  // south
        {5, {606, 506, 407, 307}},  // south-west
        {6, {606, 505, 405, 304}},  // north-west
        {7, {606}},
        {8, {606}},
        {9, {606}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        const bool stops = c.roll >= 7;
        // A stopping roll is the only one drawn. After a full run the elephant rolls again, so the
        // other cases need a 7 to end the rampage.
        EXPECT_EQ(stops ? PathOf({c.roll}) : PathOf({c.roll, 7}), c.path);
        EXPECT_THAT(carryOut.steps, IsEmpty()) << "nobody met on open ground";
    }
}

// Four runs of three hexes and the starting hex make a path of 13 entries; hexes crossed again are
// listed again.
TEST_F(Rampage, ARampageRunsAtMostFourTimes) {
    // North, south, north, south: the fifth roll is never drawn.
    EXPECT_THAT(PathOf({0, 4, 0, 4}),
                ElementsAre(606, 605, 604, 603, 604, 605, 606, 605, 604, 603, 604, 605, 606));
}

// Each script holds a single die without a closing 7: being blocked ends the whole rampage, not
// just the run, so no further roll is due.
TEST_F(Rampage, TheMapEdgeAndImpassableHexsidesEndTheRampageAtOnce) {
    EXPECT_THAT(PathOf({0}, 600), ElementsAre(600)) << "north off the top row";
    EXPECT_THAT(PathOf({3}, 1110), ElementsAre(1110)) << "south-east off the right column";
    EXPECT_THAT(PathOf({0}, 601), ElementsAre(601, 600)) << "one step north, then the edge";

    // The reload puts feature 20 on side 1 of hex 604, and the next check confirms that this is
    // the side towards 603. The run from 606 therefore gets as far as 604.
    ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12).Side(604, 1, {20}), "walled"), 1);
    ASSERT_EQ(map.HexsideBetweenHasFeature(604, 603, 20), 1);
    EXPECT_THAT(PathOf({0}), ElementsAre(606, 605, 604));
}

// In the expected steps, 16 goes with one hit shown and 33 with two. The fourth value is 1 only
// where the hits break the unit, and the last is 1 only where the unit withdrew.
TEST_F(Rampage, UnitsMetTakeHitsBySideOfContactFriendOrFoe) {
    // Facing south-east the elephant's approach from the south is in front; facing north-east it is not.
    const UnitSketch facingIt{.side = 2, .facing = DIRECTION_SOUTH_EAST};
    const UnitSketch facingAway{.side = 2, .facing = DIRECTION_NORTH_EAST};
    UnitSketch friendFacingAway = facingAway;
    // Side 1 is the elephant's own side; nothing else differs from the enemy case, so equal
    // results show that sides do not matter.
    friendFacingAway.side = 1;
    // The closing 2 is the number MeetNorth gives the unit met.
    const auto hit = [](int16_t hits) { return TQHitInfo(hits, DEATH_SHOWN_BY_COMBAT, 2); };
    struct Case {
        std::string label;
        // A function and not a result, so that each scene is built only when its turn in the loop
        // comes and runs under its own trace label.
        std::function<Outcome()> meet;
        RampageStruct expected;
        std::vector<TQHitInfo> hits;
        bool removed = false;
    };
    const std::vector<Case> cases = {
        {"infantry met in front",
         [&] { return MeetNorth<HeavyInfantry>(facingIt); },
         {2, 16, 605, 0, 0},
         {hit(1)}},
        {"infantry met from behind",
         [&] { return MeetNorth<HeavyInfantry>(facingAway); },
         {2, 33, 605, 0, 0},
         {hit(2)}},
        {"a friend is trampled alike",
         [&] { return MeetNorth<HeavyInfantry>(friendFacingAway); },
         {2, 33, 605, 0, 0},
         {hit(2)}},
        {"hits that break the unit",
         [&] { return MeetNorth<HeavyInfantry>(facingAway, [](auto& unit) { unit.CohesionHits = 5; }); },
         {2, 33, 605, 1, 0},
         {hit(2)}},
        {"a rout-pending unit takes none",
         [&] { return MeetNorth<HeavyInfantry>(facingAway, [](auto& unit) { unit.RoutPending = 1; }); },
         {2, 33, 605, 0, 0},
         {}},
        {"a chariot shows two hits and takes none",
         [&] { return MeetNorth<Chariot>(facingIt); },
         {2, 33, 605, 0, 0},
         {}},
        {"artillery shows its hits and takes none",
         [&] { return MeetNorth<Oxybele>(facingIt); },
         {2, 16, 605, 0, 0},
         {}},
        {"cavalry that cannot withdraw takes two even in front",
         [&] { return MeetNorth<WithdrawsWith<LightCav, 0>>(facingIt); },
         {2, 33, 605, 0, 0},
         {hit(2)}},
        {"cavalry that withdraws is out of the way, at the elephant's hex",
         [&] { return MeetNorth<WithdrawsWith<LightCav, 1>>(facingIt); },
         {2, 0, 606, 0, 1},
         {}},
        {"a routing unit is eliminated",
         [&] { return MeetNorth<HeavyInfantry>(facingIt, [](auto& unit) { unit.Routing = 1; }); },
         {2, 100, 605, 0, 0},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = c.meet();
        EXPECT_THAT(outcome.steps, ElementsAre(c.expected));
        // Compared apart from the steps because the two can differ: a chariot's step shows 33
        // while no hit reaches the battle.
        EXPECT_EQ(outcome.hits, c.hits);
        EXPECT_EQ(outcome.removed, c.removed);
    }
}

TEST_F(Rampage, ALeaderMetGetsOutOfTheWayOrDies) {
    for (const int16_t escapes : {1, 0}) {
        SCOPED_TRACE(escapes ? "escapes" : "fails to move");
        UnitOnMap<Elephant> elephant(bus, map, ElephantSketch());
        doubles::UnitOptions options;
        options.number = 3;
        options.side = 2;
        options.hex = 605;
        options.landscape = &map;
        DodgingLeader leader(options);
        leader.answer = escapes;
        leader.AttachToBus(&bus);
        map.AddUnitToHex(&leader, 605);
        // The log outlives the pass, so what the first leader caused must not be counted for the
        // second.
        log.names.clear();
        log.payloads.clear();
        platform::DiceScript dice{0, 7};
        elephant->Rampage();

        // Asked exactly once, with the hex the elephant comes from and -1 as the second hex.
        EXPECT_THAT(leader.asked, ElementsAre(ElementsAre(kElephantHex, -1)));
        if (escapes) {
            // A leader who gets away is recorded at the elephant's hex, 606, with the last value
            // 1; one who fails is recorded at 605, where he stood, and eliminated.
            EXPECT_THAT(carryOut.steps, ElementsAre(RampageStruct(3, 0, kElephantHex, 0, 1)));
            EXPECT_THAT(log.All<short>("EliminateUnit"), IsEmpty());
        } else {
            EXPECT_THAT(carryOut.steps, ElementsAre(RampageStruct(3, 0, 605, 0, 0)));
            EXPECT_THAT(log.All<short>("EliminateUnit"), ElementsAre(3));
        }
        // The map and the bus were given this local leader's address, so he must be taken off both
        // before the pass ends.
        map.RemoveUnitFromHex(&leader, 605);
        leader.DetachFromBus();
    }
}

TEST_F(Rampage, APathHandedBackMustWalkFromTheElephantOverNeighbours) {
    UnitOnMap<Elephant> elephant(bus, map, ElephantSketch());
    struct Case {
        std::string label;
        std::vector<short> handed;
        bool refused;
        std::vector<short> played;
    };
    // An empty path is accepted without a message and plays the elephant's own hex. The last case
    // consists of neighbours but starts at 605 and not at 606, so it is refused too.
    const std::vector<Case> cases = {
        {"a path of neighbours", {606, 605, 604}, false, {606, 605, 604}},
        {"an empty path", {}, false, {606}},
        {"steps that are not neighbours", {606, 604}, true, {606}},
        {"a hex off the map", {606, 605, -1}, true, {606}},
        {"a hex number beyond the map", {606, 605, 9999}, true, {606}},
        {"a path from elsewhere", {605, 604}, true, {606}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Message boxes pile up over the cases, so each case is measured against the count before
        // it.
        const size_t boxes = fixture.platform.MessageBoxes().size();
        // The refusal asks whether to abort; the scripted No lets the elephant carry on with the
        // fallback path.
        if (c.refused) fixture.platform.ScriptMessageBox(IDNO);
        figures.commands.clear();
        List<short> handed;
        for (short hex : c.handed) handed.Append(hex);
        elephant->StartRampageAnimation(handed);

        ASSERT_EQ(fixture.platform.MessageBoxes().size(), boxes + (c.refused ? 1u : 0u));
        if (c.refused) {
            EXPECT_EQ(
                fixture.platform.MessageBoxes().back().text,
                "A rampage path that does not walk from the elephant over neighbouring hexes was ignored  "
                "Abort?");
        }
        // A refused path still has to produce a command, because the elephant's removal hangs on
        // the DoneRampaging that follows it.
        ASSERT_EQ(figures.commands.size(), 1u) << "the elephant still plays its end";
        EXPECT_EQ(doubles::FigureRecorder::PathOf(figures.commands[0]), c.played);
        EXPECT_EQ(figures.commands[0].followUp.Id(), msg::DoneRampaging.Id());
    }
}

}  // namespace
