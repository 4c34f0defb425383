// Tests of the command record: ownership of its payloads, equality, and its all-or-nothing stream form.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PayloadStream.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"

namespace {
// A payload type with a name but no registered descriptor.
struct Unsendable {
    short value = 0;
};
}  // namespace

// The macro is used outside the unnamed namespace, which is therefore closed and opened again
// around it. The name given here is the one the refusal message shows.
VX_TYPE_NAME(Unsendable);

namespace {

using fixtures::FieldBytes;
using fixtures::ListOf;

// An optional payload present: its type name, then its value.
FieldBytes Present(const std::string& typeName, const FieldBytes& value) {
    // The leading 1 says that a payload follows; an absent one is a lone 0. A short of 5 is
    // written as 1, "short", 5.
    return FieldBytes().Short(1).String(typeName).Append(value);
}

FieldBytes ThePath() {
    // A list is its element count and then its elements: 2, 1203, 1204.
    return FieldBytes().Short(2).Short(1203).Short(1204);
}

// A bus message by name: i32 name length, the name, i16 delivery kind.
FieldBytes ByName(const std::string& name, int16_t kind) {
    return FieldBytes().Long(static_cast<int64_t>(name.size())).Raw(name).Short(kind);
}

// Message 0 has no name: i32 0, then the numeric form, i32 id and i32 kind.
FieldBytes NoMessage() {
    return FieldBytes().Long(0).Long(0).Long(0);
}

List<short> PathOf(const ContainerBase* payload) {
    List<short> path;
    ExtractPayload(payload, path);
    return path;
}

class LogicalCommandInfoTest : public testing::Test {
  protected:
    // The registry is shared by the whole process, so each test starts from an empty one. The
    // payload types used here are then registered, because a payload is written and read by its
    // type's name; LogicalCommandInfo is among them for the test that sends a record as a payload.
    void SetUp() override {
        ClearMessageRegistry();
        TypeInfo<short>{};
        TypeInfo<List<short>>{};
        TypeInfo<LogicalCommandInfo>{};
    }
    void TearDown() override { ClearMessageRegistry(); }

    platform::TestPlatform platform;
};

TEST_F(LogicalCommandInfoTest, CopiesCloneBothPayloads) {
    // The arguments are the object number, data, hex, command, follow-up and extra payload. The
    // record takes ownership of both payload pointers.
    const LogicalCommandInfo original(7, new Container<List<short>>(ListOf({1203, 1204})), 1204, 80, 81,
                                      new Container<short>(5));
    const LogicalCommandInfo copy(original);
    ASSERT_NE(copy.data, nullptr);
    // Different addresses with equal contents show a clone, so destroying one record leaves the
    // other's payloads alone.
    EXPECT_NE(copy.data.get(), original.data.get());
    EXPECT_EQ(PathOf(copy.data.get()), ListOf({1203, 1204}));
    ASSERT_NE(copy.extra, nullptr);
    EXPECT_NE(copy.extra.get(), original.extra.get());

    // The target starts with a payload of its own and no extra, so the assignment has to replace
    // one and add the other.
    LogicalCommandInfo assigned(1, new Container<short>(9), 2, 3);
    assigned = original;
    EXPECT_EQ(assigned.objectNumber, 7);
    EXPECT_EQ(assigned.hex, 1204);
    EXPECT_EQ(assigned.followUp, BusMessage(81));
    EXPECT_EQ(PathOf(assigned.data.get()), ListOf({1203, 1204}));
    EXPECT_NE(assigned.extra.get(), original.extra.get());

    // Assigning an empty record must drop both payloads, not merely skip the null ones.
    assigned = LogicalCommandInfo();
    EXPECT_EQ(assigned.data, nullptr);
    EXPECT_EQ(assigned.extra, nullptr);
    EXPECT_EQ(assigned.objectNumber, 0);
}

TEST_F(LogicalCommandInfoTest, AssigningARecordToItselfKeepsItsPayloads) {
    LogicalCommandInfo info(7, new Container<short>(1), 100, 80, 0, new Container<short>(2));
    // The addresses are kept because self-assignment must leave the very same objects in place;
    // releasing them before cloning would read freed memory.
    const ContainerBase* data = info.data.get();
    const ContainerBase* extra = info.extra.get();
    LogicalCommandInfo& self = info;
    info = self;
    EXPECT_EQ(info.data.get(), data);
    EXPECT_EQ(info.extra.get(), extra);
}

TEST_F(LogicalCommandInfoTest, EqualityIgnoresPayloadsAndDeliveryKinds) {
    const LogicalCommandInfo base(7, nullptr, 1204, 80, 81);
    // This record differs from the base in both payloads and in the command's delivery kind, and
    // still counts as equal. Comparing records therefore says nothing about payloads or kinds, and
    // the tests below check those separately.
    EXPECT_EQ(LogicalCommandInfo(7, new Container<short>(3), 1204, WithKind(80, POST_KIND), 81,
                                 new Container<short>(4)),
              base);
    EXPECT_NE(LogicalCommandInfo(8, nullptr, 1204, 80, 81), base);
    EXPECT_NE(LogicalCommandInfo(7, nullptr, 1205, 80, 81), base);
    EXPECT_NE(LogicalCommandInfo(7, nullptr, 1204, 82, 81), base);
    EXPECT_NE(LogicalCommandInfo(7, nullptr, 1204, 80, 0), base);
}

TEST_F(LogicalCommandInfoTest, WritesItsFieldsInTheStreamOrder) {
    const MessageId movement = RegisterMessageName("UnitMovement");
    const LogicalCommandInfo info(7, new Container<List<short>>(ListOf({1203, 1204})), 1204,
                                  WithKind(movement, POST_KIND), 0);
    SuperString stream;
    WriteLogicalCommandInfo(stream, info);
    ASSERT_FALSE(stream.Failed());
    // The stream order differs from the constructor's: the extra payload comes before the two
    // messages. The command travels by its registered name, not its number, and the follow-up of 0
    // takes the nameless form.
    const std::string expected = FieldBytes()
                                     .Short(7)
                                     .Append(Present("List<short>", ThePath()))
                                     .Short(1204)
                                     .Short(0)  // no extra
                                     .Append(ByName("UnitMovement", POST_KIND))
                                     .Append(NoMessage())
                                     .Bytes();
    EXPECT_EQ(stream.Bytes(), expected);

    LogicalCommandInfo read;
    ReadLogicalCommandInfo(stream, read);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(read, info);
    // Equality ignores the delivery kind, so the full value is compared to see that POST_KIND
    // survived.
    EXPECT_EQ(read.command.Value(), WithKind(movement, POST_KIND));
    EXPECT_EQ(PathOf(read.data.get()), ListOf({1203, 1204}));
    EXPECT_EQ(read.extra, nullptr);
    // The reader must consume exactly what the writer produced, or whatever follows in a stream
    // would be misread.
    EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
}

TEST_F(LogicalCommandInfoTest, RoundTripsWithAndWithoutPayloadsAlsoAsAPayloadItself) {
    // The cases cover an empty record, edge values without payloads, and both payloads together.
    // Messages appear with a registered name, as a bare number (4321) and as 0.
    const LogicalCommandInfo cases[] = {
        LogicalCommandInfo(),
        LogicalCommandInfo(65535, nullptr, -1, RegisterMessageName("UnitRemoved"), 0),
        LogicalCommandInfo(3, new Container<short>(-4), 305, 4321, RegisterMessageName("MovementDone"),
                           new Container<List<short>>(ListOf({305, 306, 307}))),
    };
    for (const LogicalCommandInfo& info : cases) {
        SuperString stream;
        WritePayload(stream, Container<LogicalCommandInfo>(info));
        ContainerBase* payload = nullptr;
        ReadRegisteredPayload(stream, payload);
        ASSERT_FALSE(stream.Failed());
        LogicalCommandInfo read;
        // Extraction copies the record with its payloads, so `read` stays valid after the payload,
        // which the caller owns, is deleted.
        ASSERT_EQ(ExtractPayload(payload, read), 1);
        delete payload;
        EXPECT_EQ(read, info);
        EXPECT_EQ(read.data == nullptr, info.data == nullptr);
        EXPECT_EQ(read.extra == nullptr, info.extra == nullptr);
        // Only the third case carries data, so its values can be written out here.
        if (info.data) {
            short value = 0;
            ASSERT_EQ(ExtractPayload(read.data.get(), value), 1);
            EXPECT_EQ(value, -4);
            EXPECT_EQ(PathOf(read.extra.get()), ListOf({305, 306, 307}));
        }
    }
}

TEST_F(LogicalCommandInfoTest, AnUnregisteredPayloadRefusesTheWholeRecordOnce) {
    platform.ScriptMessageBox(IDOK);
    // Neither payload can be sent, yet one box is expected: writing stops reporting after the
    // first failure.
    const LogicalCommandInfo info(7, new Container<Unsendable>(), 1204, 80, 0, new Container<Unsendable>());
    SuperString stream;
    WriteLogicalCommandInfo(stream, info);
    EXPECT_TRUE(stream.Failed());
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(platform.MessageBoxes()[0].text,
              "Error: Unsendable is not a registered class and cannot be sent to a remote machine.");

    platform.ScriptMessageBox(IDOK);
    SuperString late;
    // Here the failure comes at the extra payload, after earlier fields were handled, and must
    // still mark the whole stream as failed.
    WriteLogicalCommandInfo(late, LogicalCommandInfo(7, nullptr, 1204, 80, 0, new Container<Unsendable>()));
    EXPECT_TRUE(late.Failed());
    EXPECT_EQ(platform.MessageBoxes().size(), 2u);
}

TEST_F(LogicalCommandInfoTest, ADamagedFrameChangesNothingAndLeaksNothing) {
    const LogicalCommandInfo info(7, new Container<List<short>>(ListOf({1203, 1204})), 1204,
                                  RegisterMessageName("UnitMovement"), 0, new Container<short>(5));
    // The record with its extra payload under the type name `extraType`.
    auto bytesWithExtra = [](const std::string& extraType) {
        return FieldBytes()
            .Short(7)
            .Append(Present("List<short>", ThePath()))
            .Short(1204)
            .Append(Present(extraType, FieldBytes().Short(5)))
            .Append(ByName("UnitMovement", NO_KIND))
            .Append(NoMessage())
            .Bytes();
    };
    SuperString whole;
    WriteLogicalCommandInfo(whole, info);
    const std::string bytes = whole.Bytes();
    // The hand-built bytes must equal the writer's output; only then does the "shirt" variant
    // below differ from a valid record in nothing but the type name.
    ASSERT_EQ(bytes, bytesWithExtra("short"));
    // Every shorter length is tried, from no bytes at all to one byte short of the record, so a
    // cut falls inside each field.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        SuperString stream;
        stream.Append(bytes.data(), static_cast<int32_t>(cut));
        LogicalCommandInfo read(1, new Container<short>(9), 2, 3);
        ReadLogicalCommandInfo(stream, read);
        EXPECT_TRUE(stream.Failed());
        // The old fields must survive, so the reader may change the target only after everything
        // was read. Equality skips payloads, which is why the old data value 9 is extracted and
        // checked as well.
        EXPECT_EQ(read, LogicalCommandInfo(1, nullptr, 2, 3));
        short kept = 0;
        EXPECT_EQ(ExtractPayload(read.data.get(), kept), 1);
        EXPECT_EQ(kept, 9);
    }

    // The extra payload names a type this machine does not know: the data read before it is dropped.
    const std::string unknown = bytesWithExtra("shirt");
    // "shirt" is as long as "short", so all lengths still fit and only the lookup of the type can
    // fail.
    SuperString stream;
    stream.Append(unknown.data(), static_cast<int32_t>(unknown.size()));
    LogicalCommandInfo read;
    ReadLogicalCommandInfo(stream, read);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(read.data, nullptr);
    EXPECT_EQ(FindMessageId("shirt"), 0);
}

}  // namespace
