// Tests of the payload records: their golden stream forms, round trips through the remote frame, cut
// frames, and the equalities that compare only some fields.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/PayloadStream.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "platform/core/testing.h"
#include "tests/game/control/payloads/PayloadCases.h"

namespace {

using fixtures::Fill;
using fixtures::ListOf;
using payloads_test::FieldBytes;
using payloads_test::Frame;
using payloads_test::GoldenCase;

class PayloadRecordsTest : public payloads_test::RegisteredPayloads {
  protected:
    platform::TestPlatform platform;  // any message box not scripted fails the test
};

TEST_F(PayloadRecordsTest, TheTableCoversEveryRegisteredType) {
    std::set<std::string> covered;
    for (const GoldenCase& c : payloads_test::GoldenCases()) covered.insert(c.typeName);
    const auto& names = payloads_test::RegisteredTypeNames();
    EXPECT_EQ(covered, std::set<std::string>(names.begin(), names.end()));
}

// Each value travels as its type name and its golden bytes, and reads back whole: an equal value, the
// stream used up, and the same bytes when written again.
TEST_F(PayloadRecordsTest, EveryRegisteredTypeWritesItsGoldenFormAndReadsBack) {
    for (const GoldenCase& c : payloads_test::GoldenCases()) {
        SCOPED_TRACE(c.typeName + " " + c.label);
        SuperString out;
        WriteRegisteredPayload(out, c.payload.get());
        ASSERT_FALSE(out.Failed());
        const std::string frame = out.Bytes();
        EXPECT_EQ(frame, Frame(c.typeName, c.bytes));

        SuperString in;
        ContainerBase* read = nullptr;
        ReadRegisteredPayload(Fill(in, frame), read);
        ASSERT_FALSE(in.Failed());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->TypeName(), c.typeName);
        EXPECT_EQ(in.GetReadPosition(), in.GetLength());
        EXPECT_TRUE(c.equalsWritten(read));

        SuperString again;
        WriteRegisteredPayload(again, read);
        EXPECT_EQ(again.Bytes(), frame);
        delete read;
    }
}

// A frame cut anywhere is refused as a whole: no payload, a failed stream, nothing leaked.
TEST_F(PayloadRecordsTest, ACutFrameIsRefused) {
    for (const GoldenCase& c : payloads_test::GoldenCases()) {
        const std::string frame = Frame(c.typeName, c.bytes);
        for (std::size_t cut = 0; cut < frame.size(); ++cut) {
            SCOPED_TRACE(c.typeName + " " + c.label + " cut at " + std::to_string(cut));
            SuperString in;
            ContainerBase* read = nullptr;
            ReadRegisteredPayload(Fill(in, frame.substr(0, cut)), read);
            EXPECT_TRUE(in.Failed());
            EXPECT_EQ(read, nullptr);
            delete read;
        }
    }
}

// Reading is all or nothing: a record cut anywhere leaves the record read into as it was, every field of it.
TEST_F(PayloadRecordsTest, AReadCutShortLeavesTheRecordAsItWas) {
    for (const GoldenCase& c : payloads_test::GoldenCases()) {
        SuperString empty;
        const std::string untouched = c.readIntoDefault(empty);
        for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(c.typeName + " " + c.label + " cut at " + std::to_string(cut));
            SuperString in;
            EXPECT_EQ(c.readIntoDefault(Fill(in, c.bytes.substr(0, cut))), untouched);
            EXPECT_TRUE(in.Failed());
        }
    }
}

// Enumeration fields keep their 32-bit memory form inside a raw record and take 16 bits in a record
// written field by field; either way a 32-bit value outside 16 bits does not survive whole.
TEST_F(PayloadRecordsTest, EnumerationFieldsTakeTheWidthOfTheirRecordForm) {
    SuperString raw;
    StreamForm<UnitLocationStruct>::Write(raw, UnitLocationStruct(1, 2, 3, static_cast<DIRECTION>(65535)));
    EXPECT_EQ(raw.Bytes(), FieldBytes().Short(1).Short(2).Short(3).Long(65535).Bytes());
    UnitLocationStruct location;
    StreamForm<UnitLocationStruct>::Read(raw, location);
    EXPECT_EQ(location.facing, 65535);

    SuperString fieldByField;
    StreamForm<ChangeFacingStruct>::Write(fieldByField,
                                          ChangeFacingStruct(static_cast<TURN_DIRECTION>(65535), 1, 2));
    EXPECT_EQ(fieldByField.Bytes(), FieldBytes().Short(-1).Short(0).Short(1).Short(2).Bytes());
    ChangeFacingStruct facing;
    StreamForm<ChangeFacingStruct>::Read(fieldByField, facing);
    EXPECT_EQ(facing.turn, -1);
}

TEST_F(PayloadRecordsTest, ABattleArrowArrivesWithoutItsSprite) {
    BattleArrowStruct sent(1203, 1204, DIRECTION_SOUTH);
    sent.arrow = reinterpret_cast<Sprite*>(&sent);
    SuperString stream;
    StreamForm<BattleArrowStruct>::Write(stream, sent);
    BattleArrowStruct received;
    received.arrow = reinterpret_cast<Sprite*>(&received);
    StreamForm<BattleArrowStruct>::Read(stream, received);
    EXPECT_EQ(received.arrow, nullptr);
    EXPECT_EQ(received.direction, DIRECTION_SOUTH);
}

// Records whose equality looks at some fields only: pairs that differ elsewhere are equal, pairs that
// differ in a compared field are not.
TEST_F(PayloadRecordsTest, PartialEqualities) {
    EXPECT_EQ(UnitLocationStruct(5, 101, 102, DIRECTION_NORTH_EAST),
              UnitLocationStruct(5, 303, -1, DIRECTION_NONE));
    EXPECT_NE(UnitLocationStruct(5, 101, 102, DIRECTION_NORTH_EAST),
              UnitLocationStruct(6, 101, 102, DIRECTION_NORTH_EAST));

    BattleArrowStruct withSprite(101, 102, DIRECTION_SOUTH);
    withSprite.arrow = reinterpret_cast<Sprite*>(&withSprite);
    EXPECT_EQ(withSprite, BattleArrowStruct(101, 102, DIRECTION_NORTH));
    EXPECT_NE(BattleArrowStruct(101, 102, DIRECTION_SOUTH), BattleArrowStruct(101, 103, DIRECTION_SOUTH));
    EXPECT_NE(BattleArrowStruct(101, 102, DIRECTION_SOUTH), BattleArrowStruct(100, 102, DIRECTION_SOUTH));

    EXPECT_EQ(DoRampageStruct(4, ListOf({1, 2})), DoRampageStruct(4, ListOf({})));
    EXPECT_NE(DoRampageStruct(4, ListOf({1})), DoRampageStruct(5, ListOf({1})));

    EXPECT_EQ(OWStruct(1, 2, 3, 4), OWStruct(1, 2, 3, 2));
    EXPECT_NE(OWStruct(1, 2, 3, 4), OWStruct(1, 2, -1, 4));

    EXPECT_NE(LeaderInfo("Ann", "Caesar"), LeaderInfo("Caesar", "Ann"));

    EXPECT_EQ(LeaderUnitInfo("Caesar", "Ann", 5, NATION_ROMAN, 1, nullptr),
              LeaderUnitInfo("Caesar", "", 0, NATION_NONE, 0, nullptr));
    EXPECT_NE(LeaderUnitInfo("Caesar", "Ann", 5, NATION_ROMAN, 1, nullptr),
              LeaderUnitInfo("Brutus", "Ann", 5, NATION_ROMAN, 1, nullptr));

    CombatStruct combat;
    combat.targetHex = 305;
    combat.chargeFlags = ListOf({1});
    CombatStruct sameHex;
    sameHex.targetHex = 305;
    EXPECT_EQ(combat, sameHex);
    EXPECT_NE(combat, CombatStruct());

    EXPECT_EQ(CombatNameStruct(3, {}, -1, {}, 1, 305), CombatNameStruct(3, {}, -1, {}, 0, 306));
    EXPECT_NE(CombatNameStruct(3, {}, -1, {}, 1, 305), CombatNameStruct(4, {}, -1, {}, 1, 305));
}

// Two combat results are the same when their first attackers have the same name; no attacker counts as an
// empty name.
TEST_F(PayloadRecordsTest, CombatResultsCompareByTheirFirstAttacker) {
    SingleCombatResult velites = payloads_test::OneOnOneCombat();
    SingleCombatResult otherCombat;
    otherCombat.attackerNames = ListOf<std::string>({"Velites", "Hastati"});
    EXPECT_EQ(velites, otherCombat);
    EXPECT_EQ(SingleCombatResult(), SingleCombatResult());
    EXPECT_NE(velites, SingleCombatResult());
    SingleCombatResult emptyName;
    emptyName.attackerNames = ListOf<std::string>({""});
    EXPECT_EQ(emptyName, SingleCombatResult());
}

}  // namespace
