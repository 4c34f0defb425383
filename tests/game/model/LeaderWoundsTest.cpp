// A leader under fire: missile hits across every band of the roll, the debug switches, death and the
// replacement with his predecessors, the danger of a withdrawal and its bounded search, and his saved state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/game/model/LeaderHarness.h"

namespace {

using fixtures::UnitOnMap;
using leaders::PlacedLeader;
using ::testing::ElementsAre;

// The commentary wraps the leader's name in this markup, so each case needs to list only the words
// that follow it.
const std::string kName = "\\B\\N0Unit9\\n\\b";

class LeaderWounds : public leaders::LeaderField {};

struct HitCase {
    const char* name;
    // A case with one roll is a miss and one with two is a hit; the test derives its expectation
    // from this length.
    std::vector<long> rolls;  // whether it matters, then the band
    bool woundedBefore;
    const char* commentary;
    int16_t initiativeAfter;  // initiative 4 before
};

class MissileHits : public LeaderWounds, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MissileHits, TheRollsDecideTheOutcome) {
    const HitCase& c = GetParam();
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group, {4, 5, 2, 0});
    recorder.leader = leader.get();
    if (c.woundedBefore) {
        // Called with 0, Wound marks him as wounded but leaves the ratings alone: the case of a
        // wounded leader who is distracted still expects an initiative of 4.
        leader->Wound(0);
        log.commands.clear();
    }
    // The scripted rolls are drawn in the order they are added.
    platform::DiceScript dice({});
    for (long roll : c.rolls) dice.Add(roll);

    leader->OnMissileHit();
    // Nothing may be left over: a hit draws two rolls, while a miss must stop after the first.
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_THAT(log.commentary, ElementsAre(kName + c.commentary));
    EXPECT_EQ(leader->GetInitiative(), c.initiativeAfter);
    const bool hit = c.rolls.size() > 1;
    // A mere distraction also finishes the leader, so the message is expected for each kind of hit
    // and not just for a wound or a death.
    EXPECT_EQ(std::count(recorder.trace.begin(), recorder.trace.end(), "FinishedLeader 9"), hit ? 1 : 0);
}

const char* const kDistracted = " was \\Bdistracted\\b by missile fire. He will give no orders this turn.";
const char* const kWounded = " was hit and is \\Bwounded\\b!";
const char* const kKilled =
    " was hit and was \\Bkilled\\b! A soldier from the ranks will replace him in command.";

// Rolls count by their last two digits: 115 acts as 15 and 125 as 25. A first roll of 15 matters
// and 16 does not. The second distracts up to 24, wounds from 25 to 69 and kills from 70. For a
// leader already wounded, 25 kills instead. After a death the initiative is 2, that of the
// replacement, and not the old 4 less one.
INSTANTIATE_TEST_SUITE_P(
    Leaders, MissileHits,
    ::testing::Values(HitCase{"Unharmed", {16}, false, " was not harmed by missile fire.", 4},
                      HitCase{"Distracted", {115, 24}, false, kDistracted, 4},
                      HitCase{"WoundedFrom25", {0, 125}, false, kWounded, 3},
                      HitCase{"WoundedTo69", {0, 69}, false, kWounded, 3},
                      HitCase{"KilledFrom70", {0, 70}, false, kKilled, 2},
                      HitCase{"KilledAt99", {15, 99}, false, kKilled, 2},
                      HitCase{"AWoundedLeaderIsKilled", {0, 25}, true, kKilled, 2},
                      HitCase{"AWoundedLeaderCanBeDistracted", {0, 0}, true, kDistracted, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderWounds, TheDebugSwitchesMakeEveryHitWoundOrKill) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group, {4, 5, 2, 0});
    recorder.leader = leader.get();
    Leader::SetDebugMissileWound(1);
    // A second roll of 0 would normally only distract, so the wound and the deaths below must come
    // from the switches.
    platform::DiceScript dice({0, 0, 0});

    leader->OnMissileHit();
    EXPECT_EQ(leader->IsWounded(), 1);
    // A wound takes one from each of three ratings: initiative 4 to 3, command range 5 to 4 and
    // rating 2 to 1. The modifier of -1 records this.
    EXPECT_EQ(leader->GetInitiative(), 3);
    EXPECT_EQ(leader->GetCommandRange(), 4);
    EXPECT_EQ(leader->GetRating(), 1);
    EXPECT_EQ(leader->GetWoundModifier(), -1);
    leader->OnMissileHit();
    EXPECT_EQ(leader->Name(), "Unit9 (R)") << "a second wound kills";

    // One switch is lowered before the other is raised, so that the third hit tests the kill
    // switch alone.
    Leader::SetDebugMissileWound(0);
    Leader::SetDebugMissileKill(1);
    leader->OnMissileHit();
    EXPECT_EQ(dice.Remaining(), 0u) << "one draw for each resolution, none for whether it matters";
    // Three hits made one wound and two deaths. The newest predecessor is therefore the first
    // replacement, and the original leader stands one step further back.
    EXPECT_EQ(leader->GetPredecessors()->GetPredecessors()->Name(), "Unit9");
}

TEST_F(LeaderWounds, AKilledLeaderIsReplacedOnTheSpotAndYieldsHisRoutPointsEachTime) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group, {4, 5, 2, 0});

    // The same object lives on as the replacement: name and ratings change in place, and the
    // fallen leader is kept as a predecessor.
    leader->LeaveBattle();
    EXPECT_EQ(leader->Name(), "Unit9 (R)");
    EXPECT_EQ(leader->GetCommandRange(), 4);
    EXPECT_EQ(leader->GetInitiative(), 2);
    EXPECT_EQ(leader->IsFinished(), 1);
    EXPECT_EQ(leader->IsOnMap(), 1) << "the soldier from the ranks stays on the map";
    leader->LeaveBattle();
    EXPECT_EQ(leader->Name(), "Unit9 (R)") << "the mark is added once";
    // The replacement yields 20 points as well, the same as the original leader.
    EXPECT_THAT(carrier.eliminated, ElementsAre(EliminateUnitData(NATION(0), 20, COMBAT_NONE, 9),
                                                EliminateUnitData(NATION(0), 20, COMBAT_NONE, 9)));
    EXPECT_THAT(log.CommandNames(), ElementsAre("UnitEliminated", "UnitEliminated"));

    // The chain runs from the newest predecessor to the oldest and ends in null.
    const Leader* newest = leader->GetPredecessors();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->Name(), "Unit9 (R)");
    EXPECT_EQ(newest->GetInitiative(), 2);
    // The predecessor is out of play while the leader holding him is still on the map, so the two
    // states must not be confused.
    EXPECT_EQ(newest->IsRemovedFromPlay(), 1);
    ASSERT_NE(newest->GetPredecessors(), nullptr);
    EXPECT_EQ(newest->GetPredecessors()->Name(), "Unit9");
    // The original keeps the initiative of 4 he had when he fell, untouched by the replacement's
    // 2.
    EXPECT_EQ(newest->GetPredecessors()->GetInitiative(), 4);
    EXPECT_EQ(newest->GetPredecessors()->GetPredecessors(), nullptr);
}

// Around 404 (an even column): 403 north, 503 north-east, 504 south-east, 405 south, 304 south-west, 303
// north-west. The infantry at 606 faces west, so its zone takes 505 and 506.
TEST_F(LeaderWounds, TheDangerOfAWithdrawalIsTheWorstHexOnItsPath) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group);
    fixtures::UnitSketch cavalry = Sketch(5, 1, 204);
    UnitOnMap<HeavyCav> horse(bus, map, cavalry);
    UnitOnMap<Ballista> engine(bus, map, Sketch(6, 1, 206));
    UnitOnMap<HeavyInfantry> foot(bus, map, Sketch(7, 1, 606, DIRECTION_WEST));
    // A unit of the leader's own side, to show that entering its hex brings no danger.
    UnitOnMap<HeavyInfantry> friend_(bus, map, Sketch(8, 0, 208));
    // Confirms that the infantry's zone covers 505 without a unit standing there; the value of 20
    // expected below depends on it.
    ASSERT_TRUE(map.IsInEnemyZone(505, 0));

    // Cavalry counts 90, infantry 60, an enemy zone 20, and the engine or a friend 0. The largest
    // value on the path is taken, not the sum: 505, 606 and 204 give 90 and not 170. The listed
    // hexes need not touch, since the method looks at each hex and not at the steps between.
    const struct {
        std::vector<short> path;
        int16_t danger;
    } cases[] = {
        {{202}, 0},
        {{202, 203}, 0},
        {{202, 203, 204}, 90},
        {{202, 206}, 0},
        {{202, 606}, 60},
        {{202, 505}, 20},
        {{202, 208}, 0},
        {{202, 505, 606, 204}, 90},
        {{202, 505, 206}, 20},
    };
    for (const auto& c : cases) {
        List<short> path;
        for (short at : c.path) path.Append(at);
        EXPECT_EQ(leader->WithdrawalDanger(path), c.danger) << ::testing::PrintToString(c.path);
    }
}

TEST_F(LeaderWounds, AWithdrawalGoesAsFarAsItsAllowanceLetsItAndRollsForTheDanger) {
    fixtures::UnitSketch sketch = Sketch(9, 0, 404);
    sketch.allowance = 6;
    PlacedLeader leader(bus, map, sketch, &group);
    UnitOnMap<HeavyInfantry> enemy(bus, map, Sketch(5, 1, 403, DIRECTION_SOUTH_EAST));
    // One roll for the danger, which must have been drawn by the end of the test.
    platform::DiceScript dice({99});

    EXPECT_EQ(leader->Withdraw(403, -1), 1);
    // The figures' movement is brought to its end before the recorded resolution is read.
    figures.Finish();
    ASSERT_EQ(recorder.resolved.size(), 1u);
    EXPECT_EQ(recorder.resolved[0].withdrew, 1);
    // The hex reported must be the one where the leader really ended up.
    EXPECT_EQ(recorder.resolved[0].hex, leader->GetHex());
    // He starts next to 403, at distance 1, and has to end at distance 3.
    EXPECT_EQ(map.GetHexDistance(leader->GetHex(), 403), 3) << "the first ring with room, its farthest hex";
    EXPECT_EQ(dice.Remaining(), 0u);
}

TEST_F(LeaderWounds, ALeaderWithTooSmallAnAllowanceNeverWithdraws) {
    // The previous test withdraws with an allowance of 6; here 3 and everything below it is too
    // little.
    for (uint16_t allowance : {uint16_t{3}, uint16_t{2}, uint16_t{1}, uint16_t{0}}) {
        fixtures::UnitSketch sketch = Sketch(9, 0, 404);
        sketch.allowance = allowance;
        PlacedLeader leader(bus, map, sketch, &group);
        recorder.resolved.clear();
        EXPECT_EQ(leader->Withdraw(403, -1), 0) << allowance;
        // A refusal is reported as well, with 0 for the withdrawal and the hex he still holds, so
        // whoever waits for the resolution gets an answer.
        EXPECT_THAT(recorder.resolved, ElementsAre(ResolveOWStruct(0, 404))) << allowance;
        EXPECT_EQ(leader->GetHex(), 404);
    }
}

class LeaderState : public LeaderWounds {
  protected:
    // A leader built from the same record, as a loaded battle rebuilds him.
    std::unique_ptr<PlacedLeader> Rebuilt() {
        // Built with the original ratings and no group, so replaced ratings, orders or
        // predecessors seen after loading must have come from the saved state.
        return std::make_unique<PlacedLeader>(bus, map, Sketch(9, 0, 202), nullptr,
                                              leaders::Ratings{4, 5, 2, 0});
    }
};

TEST_F(LeaderState, AReplacedWoundedActiveLeaderRoundTrips) {
    UnitOnMap<HeavyInfantry> member(bus, map, Member(1, 302), &group);
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group, {4, 5, 2, 0});
    leader->Activate(9);
    leader->BeginOrdersPhase();
    leader->CountOrder(1);
    // With 1 the wound also lowers the ratings, so the original falls with an initiative of 4 - 1
    // = 3, the value expected at the end of the chain.
    leader->Wound(1);
    leader->LeaveBattle();
    leader->LeaveBattle();

    SuperString saved;
    leader->WriteState(saved);
    // The first leader still exists, so he is taken off 202 before his rebuilt double is placed
    // there.
    map.RemoveUnitFromHex(leader.get(), 202);
    auto loaded = Rebuilt();
    (*loaded)->ReadState(saved);
    ASSERT_FALSE(saved.Failed());
    // The reader must consume exactly what the writer produced; bytes left over would shift
    // whatever follows in a save.
    EXPECT_EQ(saved.GetReadPosition(), saved.GetLength());
    Leader& copy = *loaded->get();
    EXPECT_EQ(copy.Name(), "Unit9 (R)");
    EXPECT_EQ(copy.GetInitiative(), 2) << "a replacement's ratings, whatever the wound saved";
    EXPECT_EQ(copy.GetCommandRange(), 4);
    EXPECT_EQ(copy.GetRating(), 1);
    EXPECT_EQ(copy.GetWoundModifier(), -1);
    // The wound mark and its modifier survive the replacement, although the initiative is the
    // replacement's own 2.
    EXPECT_EQ(copy.IsWounded(), 1);
    EXPECT_EQ(copy.IsActive(), 1);
    EXPECT_EQ(copy.GetOrdersUsed(), 1);
    EXPECT_EQ(copy.GetLastOrderedUnit(), 1);
    ASSERT_NE(copy.GetPredecessors(), nullptr);
    EXPECT_EQ(copy.GetPredecessors()->Name(), "Unit9 (R)");
    EXPECT_EQ(copy.GetPredecessors()->GetInitiative(), 2);
    EXPECT_EQ(copy.GetPredecessors()->GetPredecessors()->Name(), "Unit9");
    EXPECT_EQ(copy.GetPredecessors()->GetPredecessors()->GetInitiative(), 3) << "wounded when he fell";

    SuperString again;
    copy.WriteState(again);
    // Writing the copy again must give identical bytes, which also covers saved fields that have
    // no check of their own above.
    EXPECT_EQ(again.Bytes(), saved.Bytes());
}

TEST_F(LeaderState, ADamagedStateIsRefusedWhole) {
    PlacedLeader leader(bus, map, Sketch(9, 0, 202), &group, {4, 5, 2, 0});
    leader->LeaveBattle();
    // The wound comes after the replacement this time, so the state holds both a predecessor and a
    // wounded leader.
    leader->Wound(1);
    SuperString saved;
    leader->WriteState(saved);
    const std::string bytes = saved.Bytes();
    map.RemoveUnitFromHex(leader.get(), 202);

    // Cuts the state after each possible number of bytes, from none to one short of the whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SuperString stream;
        ASSERT_TRUE(stream.Append(bytes.data(), static_cast<int32_t>(cut)));
        // A new leader for each cut, so nothing taken from an earlier attempt can show up in this
        // one.
        auto loaded = Rebuilt();
        (*loaded)->ReadState(stream);
        EXPECT_TRUE(stream.Failed()) << cut;
        // Name, initiative and predecessors must still be those he was built with. Reading
        // therefore has to succeed as a whole before it changes the leader; assigning field by
        // field would leave him half loaded.
        EXPECT_EQ((*loaded)->Name(), "Unit9") << cut;
        EXPECT_EQ((*loaded)->GetInitiative(), 4) << cut;
        EXPECT_EQ((*loaded)->GetPredecessors(), nullptr) << cut;
    }

    // A predecessor marker other than 0 or 1.
    std::string marked = bytes;
    // The marker sits at offset 2 + 2 + 8 = 12. The index depends on the layout of what is written
    // before it and must move if that changes.
    marked[2 + 2 + 8] = 2;
    SuperString stream;
    ASSERT_TRUE(stream.Append(marked.data(), static_cast<int32_t>(marked.size())));
    auto loaded = Rebuilt();
    (*loaded)->ReadState(stream);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ((*loaded)->GetPredecessors(), nullptr);
}

}  // namespace
