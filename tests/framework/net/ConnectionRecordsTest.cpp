// Tests of the connection records: ConnectionInfo's equality and ConnectionEvent's stream form.
#include <gtest/gtest.h>

#include "framework/net/ConnectionRecords.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using fixtures::FieldBytes;

TEST(ConnectionInfoTest, EqualOnlyWhenNameAndIdAgree) {
    EXPECT_EQ(ConnectionInfo("Ann", 7), ConnectionInfo("Ann", 7));
    // Each unequal pair differs in one field only, so a comparison that skipped either the id or
    // the name would fail here.
    EXPECT_NE(ConnectionInfo("Ann", 7), ConnectionInfo("Ann", 8));
    EXPECT_NE(ConnectionInfo("Ann", 7), ConnectionInfo("Bob", 7));
    EXPECT_EQ(ConnectionInfo(), ConnectionInfo("", 0));
}

TEST(ConnectionEventTest, WritesKindNameAndValue) {
    SuperString stream;
    // The value's four bytes all differ, so a wrong byte order or a dropped byte shows in the
    // comparison below.
    WriteConnectionEvent(stream, ConnectionEvent(ConnectionEvent::LEFT, "Ann", 0x01020304));
    EXPECT_EQ(stream.Bytes(), FieldBytes().Long(1).String("Ann").Long(0x01020304).Bytes());

    ConnectionEvent read;
    ReadConnectionEvent(stream, read);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(read, ConnectionEvent(ConnectionEvent::LEFT, "Ann", 0x01020304));
}

TEST(ConnectionEventTest, KindOutsideTheTableReadsAsUnset) {
    for (int32_t kind : {-2, -1, 7, 1000}) {
        SuperString stream;
        const std::string bytes = FieldBytes().Long(kind).String("x").Long(5).Bytes();
        stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
        ConnectionEvent read;
        ReadConnectionEvent(stream, read);
        // An unknown kind is not a stream failure: it becomes UNSET, and the name after it is
        // still read.
        EXPECT_FALSE(stream.Failed()) << kind;
        EXPECT_EQ(read.kind, ConnectionEvent::UNSET) << kind;
        EXPECT_EQ(read.name, "x") << kind;
    }
}

TEST(ConnectionEventTest, ShortRecordFailsAndChangesNothing) {
    const std::string whole = FieldBytes().Long(3).String("Ann: hi").Long(0).Bytes();
    // The cuts leave nothing, part of the kind, the kind with an incomplete name, and all but the
    // value's last byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{8}, whole.size() - 1}) {
        SuperString stream;
        stream.Append(whole.data(), static_cast<int32_t>(cut));
        // Name and value differ from the record's, so storing fields before the whole record has
        // been read would show, above all at the last cut, where kind and name are complete.
        ConnectionEvent read(ConnectionEvent::SERVER_NAME, "Host", 9);
        ReadConnectionEvent(stream, read);
        EXPECT_TRUE(stream.Failed()) << cut;
        EXPECT_EQ(read, ConnectionEvent(ConnectionEvent::SERVER_NAME, "Host", 9)) << cut;
    }
}

}  // namespace
