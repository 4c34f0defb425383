// A unit's state in a saved game: the common part's bytes, reading it back into a rebuilt battle, a unit
// that had left play, hexes off the map, and damaged states refused with nothing changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/UnitMaps.h"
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

std::vector<uint8_t> BytesOf(SuperString& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetLength()));
    stream.SetReadPosition(0);
    stream.Read(bytes.data(), stream.GetLength());
    stream.SetReadPosition(0);
    return bytes;
}

void Fill(SuperString& stream, const std::vector<uint8_t>& bytes) {
    stream.Append(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

template <class T>
std::vector<uint8_t> StateOf(T& unit) {
    SuperString stream;
    unit.WriteState(stream);
    return BytesOf(stream);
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

    static UnitSketch Sketch(int16_t number, int16_t hex, int16_t twoHex = 0) {
        UnitSketch sketch;
        sketch.number = number;
        sketch.side = 1;
        sketch.hex = hex;
        sketch.twoHex = twoHex;
        return sketch;
    }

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
    leader.movementRemaining = 4;
    leader.actedThisActivation = 1;

    const std::vector<uint8_t> golden{0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00,
                                      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xED, 0x03, 0xFF, 0xFF,
                                      0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(StateOf(leader), golden);

    leader.selected = 1;
    VXUnit::SetBackwardMovement(1);
    std::vector<uint8_t> selectedGolden = golden;
    selectedGolden[26] = 0x01;
    selectedGolden.insert(selectedGolden.end(), {0x00, 0x00, 0x01, 0x00});
    EXPECT_EQ(StateOf(leader), selectedGolden);

    SuperString chained;
    WriteUnitState(WriteUnitState(chained, leader), leader);
    EXPECT_EQ(chained.GetLength(), 64);
}

TEST_F(UnitState, ARoundTripRestoresTheUnitInTheRebuiltBattle) {
    std::vector<uint8_t> saved;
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
        ASSERT_EQ(saved.size(), 32u + 10u + 4u);
        original->selected = 0;
    }
    VXUnit::SetBackwardMovement(0);

    UnitOnMap<Hoplite> rebuilt(bus, map, Sketch(3, 1005, 1));
    const int16_t oldSecondHex = rebuilt->GetSecondHex();
    SuperString stream;
    Fill(stream, saved);
    ReadUnitState(stream, *rebuilt);
    ASSERT_FALSE(stream.Failed());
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
    EXPECT_EQ(doubles::NumbersIn(map, 1503), std::vector<int16_t>{4});
}

TEST_F(UnitState, AUnitThatHadLeftPlayLeavesItAgainWhereItStands) {
    std::vector<uint8_t> saved;
    {
        UnitOnMap<HeavyInfantry> original(bus, map, Sketch(3, 1005));
        original->removedFromPlay = 1;
        saved = StateOf(*original);
        original->removedFromPlay = 0;
    }

    UnitOnMap<HeavyInfantry> rebuilt(bus, map, Sketch(3, 1207));
    ContainerBase* answer = log.QueryNamed("UnitSelected", Container<short>(1207));
    ASSERT_NE(answer, nullptr);
    delete answer;
    SuperString stream;
    Fill(stream, saved);
    rebuilt->ReadState(stream);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(rebuilt->IsRemovedFromPlay(), 1);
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
    std::vector<uint8_t> saved = StateOf(*unit);
    saved[2] = 0xFF;  // no group
    saved[3] = 0xFF;
    saved[16] = 0xFF;  // off the map
    saved[17] = 0xFF;

    SuperString stream;
    Fill(stream, saved);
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
        std::vector<uint8_t> saved;
        {
            UnitOnMap<Hoplite> original(bus, map, Sketch(3, savedHex, 1));
            ASSERT_EQ(original->GetSecondHex(), -1);
            saved = StateOf(*original);
        }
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

    unit->selected = 1;
    VXUnit::SetBackwardMovement(1);
    std::vector<uint8_t> sound = StateOf(*unit);
    unit->selected = 0;
    VXUnit::SetBackwardMovement(0);
    sound[2] = 0xFF;  // no group: applying any of it would be seen
    sound[3] = 0xFF;
    const std::vector<uint8_t> before = StateOf(*unit);
    const std::vector<uint8_t> singleBefore = StateOf(*single);

    struct Damage {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        size_t cutAt;  // 0: whole
    };
    const std::vector<Damage> damages = {
        {"hex 9999", 16, {0x0F, 0x27}, 0},
        {"hex 0x0FFF", 16, {0xFF, 0x0F}, 0},
        {"hex 0x8000", 16, {0x00, 0x80}, 0},
        {"second hex off the map", 18, {0x0F, 0x27}, 0},
        {"facing 5", 20, {0x05, 0, 0, 0}, 0},
        {"facing 0", 20, {0x00, 0, 0, 0}, 0},
        {"cut in the common part", 0, {}, 27},
        {"cut in the selected tail", 0, {}, 30},
        // Beside 1005 facing east the second hex can only be 1006.
        {"second hex 1510, elsewhere on the map", 18, {0xE6, 0x05}, 0},
        {"second hex its own hex", 18, {0xED, 0x03}, 0},
        {"no second hex beside a hex that has one", 18, {0xFF, 0xFF}, 0},
        {"a second hex while off the map", 16, {0xFF, 0xFF}, 0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<uint8_t> bytes = sound;
        for (size_t i = 0; i < damage.bytes.size(); ++i) bytes[damage.offset + i] = damage.bytes[i];
        if (damage.cutAt) bytes.resize(damage.cutAt);
        SuperString stream;
        Fill(stream, bytes);
        unit->ReadState(stream);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(StateOf(*unit), before);
        EXPECT_EQ(VXUnit::GetBackwardMovement(), 0);
        EXPECT_EQ(unit->GetGroup(), &group);
        EXPECT_EQ(doubles::NumbersIn(map, 1005), std::vector<int16_t>{3});
        EXPECT_EQ(doubles::NumbersIn(map, secondHex), std::vector<int16_t>{3});
    }

    // A unit that covers one hex has no second hex to restore.
    std::vector<uint8_t> withSecondHex = StateOf(*single);
    withSecondHex[18] = 0x04;  // 1540
    withSecondHex[19] = 0x06;
    SuperString stream;
    Fill(stream, withSecondHex);
    single->ReadState(stream);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(StateOf(*single), singleBefore);
    EXPECT_TRUE(doubles::NumbersIn(map, 1540).empty());

    // Without a map every hex but 0xFFFF is refused.
    doubles::UnitOptions options;
    options.number = 9;
    StateLeader stray(options);
    std::vector<uint8_t> onMap = StateOf(stray);
    onMap[16] = 0xED;
    onMap[17] = 0x03;
    SuperString strayStream;
    Fill(strayStream, onMap);
    stray.ReadState(strayStream);
    EXPECT_TRUE(strayStream.Failed());
    EXPECT_EQ(stray.GetHex(), -1);
}

}  // namespace
