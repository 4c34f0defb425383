// Group records and their refusal of damaged ones, the text form of orders, and identifier names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editor/model/CGroup.h"
#include "editor/model/Units.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using fixtures::FieldBytes;

// Pins down the byte record of a group, the text form of an order and the making of identifiers.
// Record writes a group into a fresh byte string and ReadInto feeds such bytes to a group that
// already exists, so a test can compare the bytes, send them round, or damage them between the two
// calls. Because reading fills a group in place, the tests also check what it held beforehand.
std::string Record(const CGroup& group) {
    editor::ByteWriter out;
    group.Write(out);
    return out.Bytes();
}

bool ReadInto(CGroup& group, const std::string& bytes) {
    editor::ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return group.Read(in);
}

// An id of 2 bytes, a name length of 2, twenty orders of 8 and a behaviour of 4 make 2 + 2 + 160 +
// 4 = 168. Unused order slots are written in full.
TEST(CGroup, ADefaultGroupWritesItsHundredAndSixtyEightBytes) {
    FieldBytes expected;
    expected.Short(-1).Short(0);
    for (int slot = 0; slot < 20; ++slot) expected.Long(0).Short(0).Short(0);
    expected.Long(3);
    EXPECT_EQ(Record(CGroup()), expected.Bytes());
    EXPECT_EQ(expected.Bytes().size(), 168u);
}

TEST(CGroup, ReadsBackWhatItWroteKeepingItsLeader) {
    CGroup written(7, "Left_Wing");
    written.orders[0] = CAIOrder{};
    written.orders[0].kind = 2;
    written.orders[0].duration = 5;
    written.orders[0].targetHex = 1204;
    written.orders[19].kind = 3;
    // The largest unsigned sixteen-bit value, in the last slot; taken as signed it would come back
    // as -1.
    written.orders[19].duration = 65535;
    written.behaviour = CGroup::kDefensive;

    CLeader leader;
    CGroup read;
    // The leader has no place in the record, so Read must leave the pointer the group already
    // holds.
    read.leader = &leader;
    ASSERT_TRUE(ReadInto(read, Record(written)));
    EXPECT_EQ(read.id, 7);
    EXPECT_EQ(read.name, "Left_Wing");
    EXPECT_EQ(read.orders, written.orders);
    EXPECT_EQ(read.behaviour, CGroup::kDefensive);
    EXPECT_EQ(read.leader, &leader);
}

TEST(CGroup, RefusesADamagedRecordAndStaysAsItWas) {
    // Dropping the first 4 bytes removes id and name length, so a false length can precede the
    // intact rest. With "Centre" the orders start at byte 10, and a cut at 50 leaves five whole
    // ones.
    const std::string whole = Record(CGroup(4, "Centre"));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a negative name length", FieldBytes().Short(4).Short(-2).Raw(whole.substr(4)).Bytes()},
        {"a name longer than the record", FieldBytes().Short(4).Short(3000).Raw(whole.substr(4)).Bytes()},
        {"a record cut in its orders", whole.substr(0, 50)},
        {"a record cut before its behaviour", whole.substr(0, whole.size() - 1)},
    };
    for (const auto& c : cases) {
        CGroup group(1, "Kept");
        EXPECT_FALSE(ReadInto(group, c.bytes)) << c.what;
        EXPECT_EQ(group.id, 1) << c.what;
        EXPECT_EQ(group.name, "Kept") << c.what;
    }
}

TEST(CAIOrder, WritesItsTextForm) {
    CAIOrder order;
    std::ostringstream empty;
    order.Write(empty);
    order.kind = 2;
    order.duration = 5;
    order.targetHex = 1204;
    std::ostringstream text;
    // Write returns the stream, and the bar shows that nothing follows the tilde.
    order.Write(text) << "|";
    EXPECT_EQ(empty.str(), "0,0,0~");
    EXPECT_EQ(text.str(), "2,5,1204~|");
}

// Each replaced byte gives one underscore, digits included, so the length stays the same.
TEST(MakeIdentifier, ReplacesEverythingButLettersWithUnderscores) {
    EXPECT_EQ(MakeIdentifier("Left Wing 2"), "Left_Wing__");
    EXPECT_EQ(MakeIdentifier("Cavalry"), "Cavalry");
    EXPECT_EQ(MakeIdentifier(""), "");
    EXPECT_EQ(MakeIdentifier("\xE9t\xE9-1"), "_t___");
}

}  // namespace
