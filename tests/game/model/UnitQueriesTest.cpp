// The answers a unit gives the computer opponent: the nearest enemy, enemies within a range, occupants,
// distances, the distance to the group's leader and the command range.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;

// Answers "UnitInCommandRange" with a set value and keeps what was asked.
class CommandRangeAnswer : public Component {
  public:
    CommandRangeAnswer() : Component("command range answer") {}
    void RegisterHandlers() override { Subscribe<&CommandRangeAnswer::OnAsked>(msg::UnitInCommandRange); }

    short answer = 1;
    std::vector<UnitInCommandRangeStruct> asked;

  private:
    // Each question is copied into `asked` before the reply is built, and each reply is a new
    // container, so a change to `answer` affects only the questions that come after it.
    ContainerBase* OnAsked(const UnitInCommandRangeStruct& question) {
        asked.push_back(question);
        return new Container<short>(answer);
    }
};

class UnitQueries : public ::testing::Test {
  protected:
    // The unit statics outlive a single test, so they are reset here and again in TearDown; a mode
    // left set by one test would otherwise leak into the next.
    void SetUp() override {
        fixtures::ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(12, 12), "queries"), 1);
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        log.AttachToBus(&bus);
    }
    void TearDown() override {
        log.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
        fixtures::ResetUnitStatics();
    }

    static UnitSketch Sketch(int16_t number, int32_t side, int16_t hex, int16_t groupId = -1) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = side;
        sketch.hex = hex;
        sketch.groupId = groupId;
        return sketch;
    }

    // Declared first and so destroyed last, after the components that attach to it.
    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::BattleDouble battle;
    fixtures::MessageLog log;
};

TEST_F(UnitQueries, TheNearestEnemyIsSearchedRingByRingAndTheSearchEnds) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 1, 505));
    EXPECT_EQ(unit->FindNearestEnemyHex(), -1);  // nobody else on the map: the rings run dry

    UnitOnMap<HeavyInfantry> friendNear(bus, map, Sketch(2, 1, 605));
    EXPECT_EQ(unit->FindNearestEnemyHex(), -1);

    // An enemy sharing a hex with a friend still counts: any occupant of another side.
    UnitOnMap<HeavyInfantry> friendFar(bus, map, Sketch(3, 1, 805));
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(4, 2, 805));
    EXPECT_EQ(map.GetHexDistance(505, 805), 3);
    EXPECT_EQ(unit->FindNearestEnemyHex(), 805);

    // 503 is two rows from 505 in the same column, distance 2, so it is met one ring before 805 at
    // distance 3, although this enemy was placed last.
    UnitOnMap<HeavyInfantry> nearer(bus, map, Sketch(5, 2, 503));
    EXPECT_EQ(unit->FindNearestEnemyHex(), 503);
}

TEST_F(UnitQueries, TwoEnemiesInOneRingGiveTheFirstInRingOrder) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 1, 505));
    List<short> ring;
    map.FindHexesAtExactCost(ring, 505, 2, UnitStepCost);
    // The unit's own hex must not count as part of the ring, or the indices used below would
    // shift.
    ring.RemoveAll(505);
    ASSERT_GE(ring.Count(), 2);
    const std::vector<short> hexes = fixtures::Values(ring);
    // The enemy placed first stands on the last hex of the ring, so a search that followed the
    // order of placement would give the wrong hex.
    UnitOnMap<HeavyInfantry> later(bus, map, Sketch(2, 2, hexes.back()));
    UnitOnMap<HeavyInfantry> first(bus, map, Sketch(3, 2, hexes[1]));
    EXPECT_EQ(unit->FindNearestEnemyHex(), hexes[1]);
}

TEST_F(UnitQueries, AUnitOffTheMapFindsNoEnemy) {
    // Hex -1 gives the search no centre, so both questions come back empty-handed even though an
    // enemy stands on the map.
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 1, -1));
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(2, 2, 605));
    EXPECT_EQ(unit->FindNearestEnemyHex(), -1);
    EXPECT_EQ(unit->IsEnemyWithin(5), 0);
}

TEST_F(UnitQueries, EnemiesWithinARangeAndTheOccupantsOfAHex) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 1, 505));
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(2, 2, 805));
    EXPECT_EQ(unit->IsEnemyWithin(2), 0);
    EXPECT_EQ(unit->IsEnemyWithin(3), 1);

    // Only the first occupant counts here.
    UnitOnMap<HeavyInfantry> friendFirst(bus, map, Sketch(3, 1, 705));
    // The friend hides this enemy: 705 is at distance 2, yet the answer for range 2 stays 0.
    // FindNearestEnemyHex differs, since it looks at every occupant of a hex.
    UnitOnMap<HeavyInfantry> enemyBehind(bus, map, Sketch(4, 2, 705));
    EXPECT_EQ(unit->IsEnemyWithin(2), 0);

    EXPECT_EQ(unit->GetOccupantNumber(705), 3);
    // An empty hex and a number that is no hex of the map both give -1, so a caller cannot tell
    // them apart by the answer.
    EXPECT_EQ(unit->GetOccupantNumber(606), -1);
    EXPECT_EQ(unit->GetOccupantNumber(9999), -1);
    EXPECT_EQ(unit->GetDistanceTo(805), 3);
    EXPECT_EQ(unit->GetDistanceTo(9999), -1);
}

TEST_F(UnitQueries, TheLeaderDistanceNeedsALeaderWhoIsFound) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 1, 505, 5));
    EXPECT_EQ(unit->GetLeaderDistance(), -1);  // nobody answers

    battle.leaderHexes[5] = -1;  // the group has no leader
    EXPECT_EQ(unit->GetLeaderDistance(), -1);

    battle.leaderHexes[5] = 507;
    EXPECT_EQ(unit->GetLeaderDistance(), 2);

    // Without a group nothing is asked: the answer would name the first leader without a group.
    UnitOnMap<HeavyInfantry> groupless(bus, map, Sketch(2, 1, 305));
    // A prepared answer at distance 2 makes a wrong question visible twice: the result would be 2
    // instead of -1, and the trace, cleared just before the call, would hold the message.
    battle.leaderHexes[-1] = 307;
    log.trace.clear();
    EXPECT_EQ(groupless->GetLeaderDistance(), -1);
    EXPECT_TRUE(log.trace.empty());
}

TEST_F(UnitQueries, CommandRangeWithoutAnAnswerIsOutOfRange) {
    UnitOnMap<HeavyInfantry> unit(bus, map, Sketch(1, 1, 505, 5));
    EXPECT_EQ(unit->IsInCommandRange(), 0);

    CommandRangeAnswer answer;
    answer.AttachToBus(&bus);
    EXPECT_EQ(unit->IsInCommandRange(), 1);
    answer.answer = 0;
    EXPECT_EQ(unit->IsInCommandRange(), 0);
    // Each question carries the unit's group and hex. The call made before `answer` joined the bus
    // is not recorded, which leaves two entries.
    EXPECT_EQ(answer.asked, (std::vector<UnitInCommandRangeStruct>{{5, 505}, {5, 505}}));
    answer.DetachFromBus();
}

}  // namespace
