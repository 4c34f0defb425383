// The turn control's part of a saved battle: its bytes, the round trip, and damaged blocks refused whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/control/ControlBattle.h"

namespace {

using control_test::ControlBattle;
using control_test::LeaderSketch;
using control_test::StateSketch;

// Writes into a fresh stream, so the bytes hold this block alone and two controls can be compared
// with ==.
std::string Saved(GameControl& control) {
    SuperString stream;
    control.Save(stream);
    return stream.Bytes();
}

// A battle in its third turn: Caesar acted and tries momentum, two Gallic units routed and one eliminated.
void PlayTwoTurns(ControlBattle& battle) {
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
    StateSketch state;
    // The block carries no entry count, so the flags must match the table: the free units plus two
    // leaders make three.
    state.done = {0, 0, 0};
    state.turn = 2;
    state.eliteInitiativesUsed = 2;
    battle.Load(state);
    // Set after Load, which would otherwise overwrite the limit with the sketch's 0, -1 and 0.
    battle.control.SetTurnLimitOn(1);
    battle.control.SetLastTurn(7);
    battle.control.SetTurnLimitWinner(1);
    // With three entries of weight 3, a draw of 3 passes the free units (0 to 2) and takes Caesar
    // (3 to 5).
    platform::DiceScript dice{3};
    battle.Start();
    battle.input.Post(msg::UnitRouted, UnitRoutData(NATION_GALLIC, 4, COMBAT_HEAVY_INFANTRY));
    battle.input.Post(msg::UnitRouted, UnitRoutData(NATION_GALLIC, 3, COMBAT_LIGHT_INFANTRY));
    battle.input.Post(msg::UnitEliminated, EliminateUnitData(NATION_GALLIC, 3, COMBAT_LIGHT_INFANTRY, 9));
}

// Three flags take 6 bytes and the 19 shorts after them 38, hence 44. The tallies come in pairs,
// Roman then Gallic: the light infantry's 3 points have moved from routed to eliminated, 4 stay
// routed, and each kind counts one unit.
TEST(ControlState, TwoBytesAnEntryAndThirtyEightMore) {
    ControlBattle battle;
    PlayTwoTurns(battle);
    EXPECT_EQ(Saved(battle.control), fixtures::FieldBytes()
                                         .Shorts({0, 1, 0})
                                         .Shorts({0, 1, 2, 0})
                                         .Shorts({30, 40})
                                         .Shorts({0, 3, 0, 4, 0, 1, 0, 1})
                                         .Short(2)
                                         .Shorts({1, 7, 1, 0})
                                         .Bytes());
}

TEST(ControlState, WhatIsSavedIsLoadedBack) {
    ControlBattle battle;
    PlayTwoTurns(battle);
    ControlBattle restored;
    restored.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
    SuperString stream;
    battle.control.Save(stream);
    // One byte beyond the 44 shows that Load stops at the end of its own block and accepts a
    // stream that goes on.
    stream.Append("x", 1);
    ASSERT_TRUE(restored.control.Load(stream));
    EXPECT_EQ(stream.GetReadPosition(), 44) << "the next block's byte stays unread";
    EXPECT_EQ(Saved(restored.control), Saved(battle.control));
    EXPECT_EQ(restored.control.GetGameResults(), battle.control.GetGameResults());
    EXPECT_EQ(restored.control.GetLastTurn(), 7);
}

struct DamageCase {
    std::string name;
    StateSketch state;
    size_t cut;  // bytes kept; 0 keeps them all
};

// Fits a table of three entries; each case below departs from it in one respect, so a refusal
// points at that one.
StateSketch Sound() {
    StateSketch state;
    state.done = {0, 1, 0};
    state.current = 1;
    state.turn = 3;
    state.momentumCount = 1;
    return state;
}

StateSketch With(auto change) {
    StateSketch state = Sound();
    change(state);
    return state;
}

class DamagedState : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedState, IsRefusedAndChangesNothing) {
    ControlBattle battle;
    battle.AddLeaders({LeaderSketch{1, "Caesar"}, LeaderSketch{2, "Ambiorix", NATION_GALLIC}});
    // Taken once the table is filled, since its length decides how many flags are saved. The
    // comparison at the end catches a Load that stores fields before it meets the bad one.
    const std::string before = Saved(battle.control);
    std::string bytes = GetParam().state.Bytes();
    if (GetParam().cut) bytes.resize(GetParam().cut);
    SuperString stream;
    stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));

    EXPECT_FALSE(battle.control.Load(stream));
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(Saved(battle.control), before);
}

// A cut at 5 splits the third flag, one at 43 the last field. Entries run from 0 to 2, with -1 for
// none, so 3 and -2 lie just outside; momentum counts stop at 2 and elite initiatives at 3.
INSTANTIATE_TEST_SUITE_P(
    ControlState, DamagedState,
    testing::Values(
        DamageCase{"CutInTheFlags", Sound(), 5}, DamageCase{"CutInTheTallies", Sound(), 43},
        DamageCase{"ADoneFlagOfTwo", With([](StateSketch& s) { s.done[2] = 2; }), 0},
        DamageCase{"CurrentEntryPastTheTable", With([](StateSketch& s) { s.current = 3; }), 0},
        DamageCase{"CurrentEntryBelowNone", With([](StateSketch& s) { s.current = -2; }), 0},
        DamageCase{"NegativeTurn", With([](StateSketch& s) { s.turn = -1; }), 0},
        DamageCase{"ThirdMomentum", With([](StateSketch& s) { s.momentumCount = 3; }), 0},
        DamageCase{"FourEliteInitiatives", With([](StateSketch& s) { s.eliteInitiativesUsed = 4; }), 0},
        DamageCase{"NegativeRoutPoints", With([](StateSketch& s) { s.secondRoutPoints = -5; }), 0}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
