// A unit's state in a saved game: the common part's bytes, reading it back into a rebuilt battle, a unit
// that had left play, hexes off the map, and damaged states refused with nothing changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/UnitMaps.h"
#include "tests/fixtures/UnitStateBytes.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

using fixtures::UnitOnMap;
using fixtures::UnitSketch;

// A leader writes the common part alone; its fields are published for the golden bytes.
struct StateLeader : fixtures::ActiveLeader {
    using fixtures::ActiveLeader::ActiveLeader;
    using VXUnit::actedThisActivation;
    using VXUnit::entryTurn;
    using VXUnit::groupId;
    using VXUnit::movementRemaining;
    using VXUnit::noOrdersSelection;
    using VXUnit::selected;
};

using fixtures::CombatStateBytes;
using fixtures::CommonStateBytes;
using fixtures::Fill;

// Writes into a fresh stream on each call, so two results can be compared directly. The tests use
// it both to get a saved state and to show that a unit has not changed.
template <class T>
std::string StateOf(T& unit) {
    SuperString stream;
    unit.WriteState(stream);
    return stream.Bytes();
}

class UnitState : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::ResetUnitStatics();
        ASSERT_EQ(doubles::LoadInto(map, fixtures::OpenGround(20, 20), "state"), 1);
        map.AttachToBus(&bus);
        log.AttachToBus(&bus);
    }
    void TearDown() override {
        log.DetachFromBus();
        map.DetachFromBus();
        fixtures::ResetUnitStatics();
    }

    // The sketch's defaults supply the rest: facing east and an allowance of 6, which is why the
    // expected states below have 6 movement points left.
    static UnitSketch Sketch(int16_t number, int16_t hex, int16_t twoHex = 0) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = 1;
        sketch.hex = hex;
        sketch.twoHex = twoHex;
        return sketch;
    }

    // Has to outlive the map and the log that attach to it; members are destroyed in reverse order
    // of declaration.
    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
    fixtures::MessageLog log;
};

TEST_F(UnitState, CommonPartBytesAre28Or32ForTheSelectedUnit) {
    doubles::UnitOptions options;
    options.number = 7;
    options.hex = 1005;
    options.facing = DIRECTION_EAST;
    options.allowance = 6;
    options.landscape = &map;
    StateLeader leader(options);
    leader.groupId = 5;
    leader.SetRoutEdge(1);
    // Differs from the allowance of 6, so the bytes show which of the two values is written.
    leader.movementRemaining = 4;
    leader.actedThisActivation = 1;

    CommonStateBytes golden;
    golden.groupId = 5;
    golden.routEdge = 1;
    golden.movementRemaining = 4;
    golden.acted = 1;
    golden.hex = 1005;
    EXPECT_EQ(StateOf(leader), golden.Bytes());
    EXPECT_EQ(StateOf(leader).size(), 28u);

    // Selection makes the state four bytes longer, 32 instead of 28. The added tail includes the
    // backward mode, which is shared by all units and so is saved only with the selected one.
    leader.selected = 1;
    VXUnit::SetBackwardMovement(1);
    golden.selected = 1;
    golden.backwardMovement = 1;
    EXPECT_EQ(StateOf(leader), golden.Bytes());
    EXPECT_EQ(StateOf(leader).size(), 32u);

    SuperString chained;
    // WriteUnitState returns its stream, so calls can be nested; the inner one writes first. Two
    // selected states of 32 bytes give 64.
    WriteUnitState(WriteUnitState(chained, leader), leader);
    EXPECT_EQ(chained.GetLength(), 64);
}

TEST_F(UnitState, ARoundTripRestoresTheUnitInTheRebuiltBattle) {
    std::string saved;
    {
        UnitSketch sketch = Sketch(3, 1207, 1);
        sketch.facing = DIRECTION_SOUTH_EAST;
        UnitOnMap<Hoplite> original(bus, map, sketch);
        original->movementRemaining = 2;
        original->usedThisTurn = 1;
        original->ralliedOrReplenished = 1;
        original->selected = 1;
        original->noOrdersSelection = 1;
        VXUnit::SetBackwardMovement(1);
        saved = StateOf(*original);
        // 32 bytes for the common part of a selected unit and 14 for the rest of its state, 46 in
        // all.
        ASSERT_EQ(saved.size(), 32u + 10u + 4u);
        original->selected = 0;
    }
    // The mode is static and outlives the original unit. Without this reset, the 1 expected after
    // reading could be left over from above.
    VXUnit::SetBackwardMovement(0);

    UnitOnMap<Hoplite> rebuilt(bus, map, Sketch(3, 1005, 1));
    // Must be fetched before the read, which replaces the second hex; later there would be no way
    // to ask which hex has to be empty.
    const int16_t oldSecondHex = rebuilt->GetSecondHex();
    SuperString stream;
    Fill(stream, saved);
    ReadUnitState(stream, *rebuilt);
    ASSERT_FALSE(stream.Failed());
    // Writing the state again covers the fields that have no check of their own below.
    EXPECT_EQ(StateOf(*rebuilt), saved);
    EXPECT_EQ(rebuilt->GetHex(), 1207);
    EXPECT_EQ(rebuilt->GetFacing(), DIRECTION_SOUTH_EAST);
    EXPECT_EQ(VXUnit::GetBackwardMovement(), 1);
    EXPECT_EQ(rebuilt->noOrdersSelection, 1);
    EXPECT_EQ(doubles::NumbersIn(map, 1207), std::vector<int16_t>{3});
    EXPECT_EQ(doubles::NumbersIn(map, rebuilt->GetSecondHex()), std::vector<int16_t>{3});
    EXPECT_TRUE(doubles::NumbersIn(map, 1005).empty());
    EXPECT_TRUE(doubles::NumbersIn(map, oldSecondHex).empty());

    // An unselected unit's state carries no backward mode: the mode read earlier stays.
    UnitOnMap<HeavyInfantry> other(bus, map, Sketch(4, 1503));
    SuperString plain;
    other->WriteState(plain);
    other->ReadState(plain);
    EXPECT_FALSE(plain.Failed());
    EXPECT_EQ(VXUnit::GetBackwardMovement(), 1);
    // The unit was read back onto the hex where it already stood, and it must be listed there
    // once, not twice.
    EXPECT_EQ(doubles::NumbersIn(map, 1503), std::vector<int16_t>{4});
}

TEST_F(UnitState, AUnitThatHadLeftPlayLeavesItAgainWhereItStands) {
    std::string saved;
    {
        UnitOnMap<HeavyInfantry> original(bus, map, Sketch(3, 1005));
        // The flag is set by hand to get the bytes of a unit out of play, then cleared before the
        // unit goes out of scope.
        original->removedFromPlay = 1;
        saved = StateOf(*original);
        original->removedFromPlay = 0;
    }

    UnitOnMap<HeavyInfantry> rebuilt(bus, map, Sketch(3, 1207));
    // Shows that the unit answers for its hex while it is in play, so that the missing answer at
    // the end means something. The asker owns the answer and deletes it.
    ContainerBase* answer = log.QueryNamed("UnitSelected", Container<short>(1207));
    ASSERT_NE(answer, nullptr);
    delete answer;
    SuperString stream;
    Fill(stream, saved);
    rebuilt->ReadState(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(rebuilt->IsRemovedFromPlay(), 1);
    // The saved hex 1005 is not applied: the unit stays at 1207 but is no longer listed among the
    // occupants of that hex.
    EXPECT_EQ(rebuilt->GetHex(), 1207);
    EXPECT_TRUE(doubles::NumbersIn(map, 1207).empty());
    EXPECT_TRUE(doubles::NumbersIn(map, 1005).empty());
    EXPECT_EQ(log.QueryNamed("UnitSelected", Container<short>(1207)), nullptr);
}

TEST_F(UnitState, AUnitSavedOffTheMapJoinsNoHexAndAGrouplessOneLeavesItsGroup) {
    Group group(5, "Legio");
    UnitSketch sketch = Sketch(3, 1005);
    sketch.groupId = 5;
    UnitOnMap<HeavyInfantry> unit(bus, map, sketch, &group);
    CommonStateBytes saved;
    saved.groupId = 5;
    saved.movementRemaining = 6;
    saved.hex = 1005;
    // Confirms that the hand-built state is the unit's own, so the group and the hex changed next
    // are the only differences.
    ASSERT_EQ(StateOf(*unit), fixtures::CombatState(saved, {}));
    saved.groupId = -1;
    saved.hex = -1;

    SuperString stream;
    Fill(stream, fixtures::CombatState(saved, {}));
    unit->ReadState(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(unit->GetHex(), -1);
    EXPECT_TRUE(doubles::NumbersIn(map, 1005).empty());
    EXPECT_EQ(unit->GetGroup(), nullptr);
    EXPECT_EQ(unit->GetGroupId(), -1);
    EXPECT_TRUE(group.GetUnits().IsEmpty());
}

TEST_F(UnitState, ATwoHexUnitWithoutASecondHexComesBackWithoutOne) {
    // At 1019, the bottom of an even column, facing east: the second hex would lie below the map.
    for (const int16_t savedHex : {int16_t{1019}, int16_t{-1}}) {
        SCOPED_TRACE(savedHex);
        std::string saved;
        {
            UnitOnMap<Hoplite> original(bus, map, Sketch(3, savedHex, 1));
            ASSERT_EQ(original->GetSecondHex(), -1);
            saved = StateOf(*original);
        }
        // Starts with a second hex at 1006, so reading has to clear that one as well as move or
        // remove the unit itself.
        UnitOnMap<Hoplite> rebuilt(bus, map, Sketch(3, 1005, 1));
        SuperString stream;
        Fill(stream, saved);
        rebuilt->ReadState(stream);
        ASSERT_FALSE(stream.Failed());
        EXPECT_EQ(rebuilt->GetHex(), savedHex);
        EXPECT_EQ(rebuilt->GetSecondHex(), -1);
        EXPECT_TRUE(doubles::NumbersIn(map, 1006).empty());
    }
}

TEST_F(UnitState, ADamagedStateIsRefusedAndChangesNothing) {
    Group group(5, "Legio");
    UnitSketch sketch = Sketch(3, 1005, 1);
    sketch.groupId = 5;
    UnitOnMap<Hoplite> unit(bus, map, sketch, &group);
    const int16_t secondHex = unit->GetSecondHex();
    UnitOnMap<HeavyInfantry> single(bus, map, Sketch(4, 1503));
    VXUnit::SetBackwardMovement(0);

    // Selected only long enough to compare the 32-byte form with `sound`, then put back. If a
    // damaged state were applied in part, the selection and the mode would show it.
    unit->selected = 1;
    VXUnit::SetBackwardMovement(1);
    CommonStateBytes sound;
    sound.groupId = 5;
    sound.movementRemaining = 6;
    sound.hex = 1005;
    sound.secondHex = 1006;
    sound.selected = 1;
    sound.backwardMovement = 1;
    ASSERT_EQ(StateOf(*unit), fixtures::CombatState(sound, {}));
    unit->selected = 0;
    VXUnit::SetBackwardMovement(0);
    sound.groupId = -1;  // no group: applying any of it would be seen
    const std::string before = StateOf(*unit);
    const std::string singleBefore = StateOf(*single);

    struct Damage {
        const char* what;
        void (*change)(CommonStateBytes&);
        // 27 is one byte short of the common part, and 30 falls in the middle of the four-byte
        // tail of a selected unit.
        size_t cutAt;  // 0: whole
    };
    // Each hex must lie on the map, and the second hex must be the one that position and facing
    // give. Facing 0 is refused here, whereas the scenario reader turns it into east. The hex
    // 0x8000 is negative as a signed short, but only 0xFFFF stands for no hex.
    const std::vector<Damage> damages = {
        {"hex 9999", [](CommonStateBytes& s) { s.hex = 9999; }, 0},
        {"hex 0x0FFF", [](CommonStateBytes& s) { s.hex = 0x0FFF; }, 0},
        {"hex 0x8000", [](CommonStateBytes& s) { s.hex = 0x8000; }, 0},
        {"second hex off the map", [](CommonStateBytes& s) { s.secondHex = 9999; }, 0},
        {"facing 5", [](CommonStateBytes& s) { s.facing = 5; }, 0},
        {"facing 0", [](CommonStateBytes& s) { s.facing = 0; }, 0},
        {"cut in the common part", [](CommonStateBytes&) {}, 27},
        {"cut in the selected tail", [](CommonStateBytes&) {}, 30},
        // Beside 1005 facing east the second hex can only be 1006.
        {"second hex 1510, elsewhere on the map", [](CommonStateBytes& s) { s.secondHex = 1510; }, 0},
        {"second hex its own hex", [](CommonStateBytes& s) { s.secondHex = 1005; }, 0},
        {"no second hex beside a hex that has one", [](CommonStateBytes& s) { s.secondHex = -1; }, 0},
        {"a second hex while off the map", [](CommonStateBytes& s) { s.hex = -1; }, 0},
        {"out of play with a second hex off the map",
         [](CommonStateBytes& s) {
             // A unit out of play keeps its present place, so the saved hexes would not be used,
             // yet they are still checked.
             s.removedFromPlay = 1;
             s.secondHex = 9999;
         },
         0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Starts from the sound state each time, so that damages do not add up and each row is
        // refused for its own reason.
        CommonStateBytes damaged = sound;
        damage.change(damaged);
        std::string bytes = fixtures::CombatState(damaged, {});
        if (damage.cutAt) bytes.resize(damage.cutAt);
        SuperString stream;
        Fill(stream, bytes);
        unit->ReadState(stream);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(StateOf(*unit), before);
        // The damaged state carries mode 1. A reader that set the shared mode before it had
        // checked everything would leave a 1 here.
        EXPECT_EQ(VXUnit::GetBackwardMovement(), 0);
        EXPECT_EQ(unit->GetGroup(), &group);
        EXPECT_EQ(doubles::NumbersIn(map, 1005), std::vector<int16_t>{3});
        EXPECT_EQ(doubles::NumbersIn(map, secondHex), std::vector<int16_t>{3});
    }

    // A unit that covers one hex has no second hex to restore.
    CommonStateBytes withSecondHex;
    withSecondHex.movementRemaining = 6;
    withSecondHex.hex = 1503;
    ASSERT_EQ(singleBefore, fixtures::CombatState(withSecondHex, {}));
    withSecondHex.secondHex = 1540;
    SuperString stream;
    Fill(stream, fixtures::CombatState(withSecondHex, {}));
    single->ReadState(stream);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(StateOf(*single), singleBefore);
    EXPECT_TRUE(doubles::NumbersIn(map, 1540).empty());

    // Without a map every hex but 0xFFFF is refused.
    doubles::UnitOptions options;
    options.number = 9;
    // The options name no map, so there is nothing to check a hex against. 1005 would be accepted
    // with the map of this fixture but is refused here, and the leader stays at -1.
    StateLeader stray(options);
    CommonStateBytes onMap;
    onMap.movementRemaining = 4;
    ASSERT_EQ(StateOf(stray), onMap.Bytes());
    onMap.hex = 1005;
    SuperString strayStream;
    Fill(strayStream, onMap.Bytes());
    stray.ReadState(strayStream);
    EXPECT_TRUE(strayStream.Failed());
    EXPECT_EQ(stray.GetHex(), -1);
}

}  // namespace
