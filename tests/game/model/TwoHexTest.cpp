// Two-hex geometry: the second hex for each facing, the pivots of a turn (clockwise about the second hex,
// counter-clockwise about the hex), the about-face, turns cut short by a threat, a rout or the map's edge,
// and whether a pivot's swing is free.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using doubles::FigureRecorder;
using doubles::NumbersIn;

// The result of ExtractPayload is ignored: facing starts as DIRECTION_NONE, which no test here
// expects, so a command without a facing payload shows up as a mismatch.
DIRECTION FacingOf(const LogicalCommandInfo& command) {
    DIRECTION facing = DIRECTION_NONE;
    ExtractPayload(command.data.get(), facing);
    return facing;
}

// Gives a two-hex record; callers that want a one-hex unit clear twoHex on the result before they
// build the unit, because the second hex is already settled once the unit is constructed.
CombatUnitData Record(int16_t number, int32_t side, int16_t hex, DIRECTION facing, VXLogicalLandscape* map) {
    doubles::UnitOptions options;
    options.number = number;
    options.side = side;
    options.hex = hex;
    options.facing = facing;
    options.twoHex = 1;
    return fixtures::MakeRecord<CombatUnitData>(options, map);
}

// Hex numbers around 1005 (even column): 1004 N, 1104 NE, 1105 SE, 1006 S, 905 SW, 904 NW; around 1006:
// 1105 NE, 1106 SE, 1007 S, 906 SW, 905 NW.
class TwoHex : public ::testing::Test {
  protected:
    void SetUp() override {
        Load(fixtures::OpenGround(20, 20));
        figure.AttachToBus(&bus);
    }
    void TearDown() override {
        for (auto& unit : units) unit->DetachFromBus();
    }

    // ASSERT_EQ returns from Load alone, so after a failed load the calling test runs on. A test
    // that wants other ground calls Load again before it places units, since they all refer to
    // this one map.
    void Load(const fixtures::MapFile& file) { ASSERT_EQ(doubles::LoadInto(map, file, "twohex"), 1); }

    // A phalanx on the map and on the bus, listed in both of its hexes.
    fixtures::Exposed<Phalanx>& PutPhalanx(int16_t hex, DIRECTION facing, int16_t number = 1) {
        auto unit =
            std::make_unique<fixtures::Exposed<Phalanx>>(Record(number, 0, hex, facing, &map), "Phalanx");
        return Place(std::move(unit));
    }
    // A second hex of -1 means the unit has none. The returned reference outlives the move into
    // units, because only ownership moves and a growing vector shifts the pointers, not the units.
    template <class T>
    T& Place(std::unique_ptr<T> unit) {
        unit->AttachToBus(&bus);
        map.AddUnitToHex(unit.get(), unit->GetHex());
        if (unit->GetSecondHex() != -1) map.AddUnitToHex(unit.get(), unit->GetSecondHex());
        T& placed = *unit;
        units.push_back(std::move(unit));
        return placed;
    }
    // Blockers are on side 0 like the phalanx, so they block by occupying a hex and not as an
    // enemy threat. With twoHex cleared, each fills just the hex named.
    void Occupy(int16_t hex) {
        CombatUnitData record = Record(90, 0, hex, DIRECTION_EAST, &map);
        record.twoHex = 0;
        Place(std::make_unique<HeavyInfantry>(record, "Blocker"));
    }

    doubles::RecordingAppFixture fixture;
    Bus bus{"battle"};
    VXLogicalLandscape map;
    FigureRecorder figure;
    std::vector<std::unique_ptr<VXUnit>> units;
};

TEST_F(TwoHex, TheSecondHexLiesToTheRightOfTheFacing) {
    struct Case {
        DIRECTION facing;
        // Odd columns sit half a hex lower, so one direction gives different row numbers:
        // south-east of 1005 is 1105, but south-east of 1105 is 1206. A neighbour rule that is
        // right for one parity can fail for the other.
        int16_t evenColumn, oddColumn;  // second hex of 1005 and of 1105
    };
    const Case cases[] = {
        {DIRECTION_NORTH_EAST, 1105, 1206}, {DIRECTION_EAST, 1006, 1106}, {DIRECTION_SOUTH_EAST, 905, 1006},
        {DIRECTION_SOUTH_WEST, 904, 1005},  {DIRECTION_WEST, 1004, 1104}, {DIRECTION_NORTH_WEST, 1104, 1205},
    };
    for (const Case& c : cases) {
        Phalanx even(Record(1, 0, 1005, c.facing, &map), "Even");
        Phalanx odd(Record(2, 0, 1105, c.facing, &map), "Odd");
        EXPECT_EQ(even.GetSecondHex(), c.evenColumn) << "facing " << c.facing;
        EXPECT_EQ(odd.GetSecondHex(), c.oddColumn) << "facing " << c.facing;
    }
}

TEST_F(TwoHex, TurningClockwisePivotsAboutTheSecondHex) {
    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    // The hex swings from north of 1006 to north-east of it, 1005 to 1105, and 1006 stays put as
    // the south-west neighbour that the new facing calls for. The result 2 means that nothing cut
    // the turn short.
    EXPECT_EQ(unit.ChangeFacing(TURN_CLOCKWISE, 1), 2);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(unit.GetHex(), 1105);
    EXPECT_EQ(unit.GetSecondHex(), 1006);
    EXPECT_TRUE(NumbersIn(map, 1005).empty());
    EXPECT_EQ(NumbersIn(map, 1105), (std::vector<int16_t>{1}));
    EXPECT_EQ(NumbersIn(map, 1006), (std::vector<int16_t>{1}));

    ASSERT_EQ(figure.commands.size(), 1u);
    const LogicalCommandInfo& command = figure.commands[0];
    EXPECT_EQ(command.command, BusMessage(CHANGE_UNIT_FACING));
    EXPECT_EQ(command.hex, 1006) << "the pivot";
    EXPECT_EQ(FacingOf(command), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(MessageNameOf(command.followUp.Id()), "ChangeFacingDone");

    // A second step pivots about 1006 again.
    EXPECT_EQ(unit.ChangeFacing(TURN_CLOCKWISE, 1), 2);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_SOUTH_WEST);
    EXPECT_EQ(unit.GetHex(), 1106);
    EXPECT_EQ(unit.GetSecondHex(), 1006);
}

TEST_F(TwoHex, TurningCounterClockwisePivotsAboutTheHex) {
    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    // Each step is a pivot with its own figure command: the second hex goes 1006, 1105, 1104 while
    // 1005 stays. Hence 1105, entered on the way, has to be empty again at the end.
    EXPECT_EQ(unit.ChangeFacing(TURN_COUNTER_CLOCKWISE, 2), 2);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_NORTH_WEST);
    EXPECT_EQ(unit.GetHex(), 1005);
    EXPECT_EQ(unit.GetSecondHex(), 1104);
    EXPECT_TRUE(NumbersIn(map, 1006).empty());
    EXPECT_TRUE(NumbersIn(map, 1105).empty());
    EXPECT_EQ(NumbersIn(map, 1104), (std::vector<int16_t>{1}));

    ASSERT_EQ(figure.commands.size(), 2u);
    EXPECT_EQ(figure.commands[0].hex, 1005);
    EXPECT_EQ(FacingOf(figure.commands[0]), DIRECTION_NORTH_EAST);
    EXPECT_EQ(FacingOf(figure.commands[1]), DIRECTION_NORTH_WEST);
}

TEST_F(TwoHex, AnAboutFaceExchangesTheTwoHexes) {
    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    // Three steps reverse the unit in place, so there is one command instead of three, it names no
    // pivot, and no hex outside the pair is entered.
    EXPECT_EQ(unit.ChangeFacing(TURN_CLOCKWISE, 3), 2);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_WEST);
    EXPECT_EQ(unit.GetHex(), 1006);
    EXPECT_EQ(unit.GetSecondHex(), 1005);
    EXPECT_EQ(NumbersIn(map, 1005), (std::vector<int16_t>{1}));
    EXPECT_EQ(NumbersIn(map, 1006), (std::vector<int16_t>{1}));
    ASSERT_EQ(figure.commands.size(), 1u);
    EXPECT_EQ(FigureRecorder::CommandName(figure.commands[0]), "AboutFace");
    EXPECT_EQ(MessageNameOf(figure.commands[0].followUp.Id()), "AboutFaceDone");
    EXPECT_EQ(figure.commands[0].hex, 0);
}

TEST_F(TwoHex, AThreatenedSwingStopsTheTurn) {
    // Enemy cavalry at 1205 threatens 1105, where the second hex swings first.
    MissileCapableUnitData record;
    static_cast<CombatUnitData&>(record) = Record(7, 1, 1205, DIRECTION_WEST, &map);
    record.twoHex = 0;
    Place(std::make_unique<LightCav>(record, "Horse"));

    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    // The threat does not forbid the step into 1105; it ends the turn after it. One of the two
    // steps is made, and the result is 1 instead of 2.
    EXPECT_EQ(unit.ChangeFacing(TURN_COUNTER_CLOCKWISE, 2), 1);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_NORTH_EAST);
    EXPECT_EQ(unit.GetSecondHex(), 1105);
    EXPECT_EQ(figure.commands.size(), 1u);
}

TEST_F(TwoHex, ARoutingUnitStopsAfterOneClockwisePivot) {
    fixtures::Trace trace;
    fixtures::Recorder done("done", &trace, {RegisterMessageName("ChangeFacingDone")});
    done.AttachToBus(&bus);
    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    unit.Routing = 1;
    // The result 0 sets a rout apart from a threat's 1. The recorder joined the bus before the
    // turn, so its single entry shows that the second step never began.
    EXPECT_EQ(unit.ChangeFacing(TURN_CLOCKWISE, 2), 0);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(unit.GetHex(), 1105);
    EXPECT_EQ(trace.size(), 1u);
    done.DetachFromBus();
}

TEST_F(TwoHex, APivotOffTheMapIsNotMade) {
    // Last column: the hex would swing to the north-east of 1906, which does not exist.
    auto& unit = PutPhalanx(1905, DIRECTION_EAST);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_EAST), 0);
    // The query answers 0, yet the turn answers 2 while it moves nothing and sends no command, so
    // a caller cannot take 2 as proof of a new facing.
    EXPECT_EQ(unit.ChangeFacing(TURN_CLOCKWISE, 1), 2);
    EXPECT_EQ(unit.GetFacing(), DIRECTION_EAST);
    EXPECT_EQ(unit.GetHex(), 1905);
    EXPECT_EQ(NumbersIn(map, 1905), (std::vector<int16_t>{1}));
    EXPECT_TRUE(figure.commands.empty());
}

TEST_F(TwoHex, APivotNeedsEveryHexItSwingsThroughEmpty) {
    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    // Clockwise to 4 swings the hex into 1105; on to 6 into 1106.
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_EAST), 1);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_WEST), 1);
    Occupy(1106);
    // 1106 is entered only on the second step, so the single step to south-east stays free while
    // the two-step turn does not.
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_EAST), 1);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_WEST), 0);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH), 0) << "5 counts as 6";
    Occupy(1105);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_EAST), 0);
    // Counter-clockwise to 2 swings the second hex into 1105 too; 7 is an about-face.
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_NORTH_EAST), 0);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_WEST), 1);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_EAST), 1) << "no turn at all";
    for (int wanted : {0, 9, -1, 100}) {
        EXPECT_EQ(unit.CanRotateTo(static_cast<DIRECTION>(wanted)), 0) << wanted;
    }
}

TEST_F(TwoHex, APivotCannotSwingAcrossAnImpassableHexside) {
    fixtures::MapFile file = fixtures::OpenGround(20, 20);
    // Side 4 of 1005 is the one it shares with 1105. Clockwise the hex crosses it;
    // counter-clockwise the second hex enters the same 1105 across a different side, so the answer
    // depends on the side crossed and not on the hex entered.
    file.Side(1005, 4, {20});
    Load(file);
    auto& unit = PutPhalanx(1005, DIRECTION_EAST);
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_SOUTH_EAST), 0) << "1005 | 1105 is impassable";
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_NORTH_EAST), 1) << "the second hex swings 1006 -> 1105";
}

TEST_F(TwoHex, AOneHexUnitCanAlwaysRotate) {
    CombatUnitData record = Record(1, 0, 1005, DIRECTION_EAST, &map);
    record.twoHex = 0;
    auto& unit = Place(std::make_unique<HeavyInfantry>(record, "Single"));
    for (int neighbour : {1004, 1104, 1105, 1006, 905, 904}) Occupy(static_cast<int16_t>(neighbour));
    // All six neighbours are filled, yet each value from 1 to 8 is accepted, north and south
    // included, because a one-hex unit sweeps no other hex when it turns.
    for (int wanted = 1; wanted <= 8; ++wanted) {
        EXPECT_EQ(unit.CanRotateTo(static_cast<DIRECTION>(wanted)), 1) << wanted;
    }
    EXPECT_EQ(unit.CanRotateTo(DIRECTION_NONE), 0);
}

}  // namespace
