// Tests of the stream forms of bus messages and of registered and optional payloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PayloadStream.h"
#include "framework/bus/Utils.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"

namespace {
// A payload type that has a name but no registered descriptor.
struct LocalOnly {
    short value = 0;
};
// A payload that may carry another payload, as a command record carries its data.
struct Nest {
    std::shared_ptr<const ContainerBase> inner;
};
}  // namespace

VX_TYPE_NAME(LocalOnly);
VX_TYPE_NAME(Nest);
// How many Nest records were written.
inline int nestsWritten = 0;
template <>
struct StreamForm<Nest> {
    static void Write(SuperString& stream, const Nest& value) {
        WriteOptionalPayload(stream, value.inner.get());
        ++nestsWritten;
    }
    static void Read(SuperString& stream, Nest& value) {
        ContainerBase* inner = nullptr;
        ReadOptionalPayload(stream, inner);
        value.inner.reset(inner);
    }
};

namespace {

class PayloadStreamTest : public testing::Test {
  protected:
    void SetUp() override {
        ClearMessageRegistry();
        const TypeInfo<short> shortInfo;
        const TypeInfo<List<short>> listInfo;
        const TypeInfo<Nest> nestInfo;
    }
    void TearDown() override { ClearMessageRegistry(); }
};

using fixtures::Fill;

TEST_F(PayloadStreamTest, RegisteredMessagesTravelByName) {
    const MessageId id = RegisterMessageName("CloseGame");
    SuperString stream;
    WriteBusMessage(stream, BusMessage(WithKind(id, POST_KIND)));
    EXPECT_EQ(stream.Bytes(), std::string("\x09\x00\x00\x00"
                                          "CloseGame"
                                          "\x03\x00",
                                          15));
    BusMessage read;
    ReadBusMessage(stream, read);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(read.Value(), WithKind(id, POST_KIND));
}

TEST_F(PayloadStreamTest, UnnamedMessagesTravelByNumber) {
    SuperString stream;
    WriteBusMessage(stream, BusMessage(WithKind(TIMER_CLICK, QUERY_KIND)));
    const std::string numeric(
        "\x00\x00\x00\x00"
        "\x03\x00\x00\x00"
        "\x02\x00\x00\x00",
        12);
    EXPECT_EQ(stream.Bytes(), numeric);
    BusMessage read;
    ReadBusMessage(stream, read);
    EXPECT_EQ(read.Value(), WithKind(TIMER_CLICK, QUERY_KIND));

    SuperString number;
    WriteBusMessageNumber(number, BusMessage(WithKind(70, DIRECT_QUERY_KIND)));
    EXPECT_EQ(number.Bytes(), std::string("\x46\x00\x00\x00\x01\x00\x00\x00", 8));
    ReadBusMessageNumber(number, read);
    EXPECT_EQ(read.Value(), WithKind(70, DIRECT_QUERY_KIND));
}

// A name this machine does not know is refused like damage: a peer must not be able to fill the registry.
TEST_F(PayloadStreamTest, DamagedOrUnknownMessagesAreRefused) {
    RegisterMessageName("Local");
    const std::string cases[] = {
        std::string("\x06\x00\x00\x00Remote\x02\x00", 12),                    // a name unknown here
        std::string("\x06\x00\x00", 3),                                       // length cut
        std::string("\x06\x00\x00\x00Remo", 8),                               // name cut
        std::string("\x06\x00\x00\x00Remote\x02", 11),                        // kind cut
        std::string("\xFF\xFF\xFF\xFF\x03\x00", 6),                           // negative length
        std::string("\x00\x00\x01\x00x", 5),                                  // length beyond the data
        std::string("\x00\x00\x00\x00\x03\x00\x00\x00\x02", 9),               // numeric kind cut
        std::string("\x00\x00\x00\x00\x43\x00\x01\x00\x03\x00\x00\x00", 12),  // id 65603
        std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x03\x00\x00\x00", 12),  // id -1
    };
    for (const std::string& bytes : cases) {
        const MessageId next = NextMessageId();
        SuperString stream;
        BusMessage read(12345);
        ReadBusMessage(Fill(stream, bytes), read);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(read.Value(), 12345);
        EXPECT_EQ(NextMessageId(), next);  // nothing read was registered
    }
}

// An id beyond 16 bits cut to 16 bits is the number of another message; it must not travel under that one's
// name.
TEST_F(PayloadStreamTest, IdsBeyondSixteenBitsAreRefusedOnTheWayOut) {
    const MessageId named = RegisterMessageName("COMBATTYPE");
    for (const MessageId id : {named + 0x10000, 0x0FFFFFFF}) {
        SuperString stream;
        WriteBusMessage(stream, BusMessage(WithKind(id, POST_KIND)));
        EXPECT_TRUE(stream.Failed()) << id;
        EXPECT_EQ(stream.Bytes().find("COMBATTYPE"), std::string::npos) << id;
    }
}

TEST_F(PayloadStreamTest, RegisteredPayloadsCarryTheirTypeName) {
    SuperString stream;
    WritePayload(stream, Container<short>(42));
    EXPECT_EQ(stream.Bytes(), std::string("\x05\x00short\x2A\x00", 9));
    ContainerBase* payload = nullptr;
    ReadRegisteredPayload(stream, payload);
    short value = 0;
    ASSERT_EQ(ExtractPayload(payload, value), 1);
    EXPECT_EQ(value, 42);
    delete payload;
}

TEST_F(PayloadStreamTest, AnUnregisteredPayloadIsRefusedWhole) {
    platform::TestPlatform platform;
    platform.ScriptMessageBox(IDOK);
    SuperString stream;
    const Container<LocalOnly> payload;
    WriteOptionalPayload(stream, &payload);
    EXPECT_TRUE(stream.Failed());
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(platform.MessageBoxes()[0].text,
              "Error: LocalOnly is not a registered class and cannot be sent to a remote machine.");
    EXPECT_EQ(platform.MessageBoxes()[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(stream.Bytes(), std::string("\x01\x00", 2));  // only the presence flag went before the refusal

    SuperString none;
    WriteRegisteredPayload(none, nullptr);
    EXPECT_TRUE(none.Failed());
}

// How many records were written when each box opened.
std::vector<int> writtenAtTheBox;

int NoteTheRecordsWritten(const std::string&, const std::string&, unsigned) {
    writtenAtTheBox.push_back(nestsWritten);
    return IDOK;
}

// Payloads refused inside a list are told of once, when the whole list is written: the box's message loop
// may change the list, which the write must no longer be walking.
TEST_F(PayloadStreamTest, APayloadRefusedInsideAListIsToldOfOnceTheListIsWritten) {
    const TypeInfo<List<Nest>> listInfo;
    List<Nest> records;
    for (int i = 0; i < 3; ++i) records.Append(Nest{std::make_shared<const Container<LocalOnly>>()});
    nestsWritten = 0;
    writtenAtTheBox.clear();
    SetAppMessageBoxHook(&NoteTheRecordsWritten);
    SuperString stream;
    WriteRegisteredPayload(stream, &static_cast<const ContainerBase&>(Container<List<Nest>>(records)));
    SetAppMessageBoxHook(nullptr);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(writtenAtTheBox, std::vector<int>{3});
}

TEST_F(PayloadStreamTest, AnUnknownTypeNameIsRefusedWithoutRegisteringIt) {
    const std::string cases[] = {
        std::string("\x07\x00Unknown\x2A\x00", 11),  // no such type here
        std::string("\x05\x00short\x2A", 8),         // value cut
        std::string("\x05\x00sho", 5),               // name cut
    };
    for (const std::string& bytes : cases) {
        SuperString stream;
        ContainerBase* payload = nullptr;
        ReadRegisteredPayload(Fill(stream, bytes), payload);
        EXPECT_EQ(payload, nullptr);
        EXPECT_TRUE(stream.Failed());
    }
    EXPECT_EQ(FindMessageId("Unknown"), 0);
}

TEST_F(PayloadStreamTest, OptionalPayloads) {
    SuperString stream;
    WriteOptionalPayload(stream, nullptr);
    const Container<short> present(7);
    WriteOptionalPayload(stream, &present);
    EXPECT_EQ(stream.Bytes(), std::string("\x00\x00\x01\x00\x05\x00short\x07\x00", 13));
    ContainerBase* payload = nullptr;
    ReadOptionalPayload(stream, payload);
    EXPECT_EQ(payload, nullptr);
    ReadOptionalPayload(stream, payload);
    short value = 0;
    ASSERT_EQ(ExtractPayload(payload, value), 1);
    EXPECT_EQ(value, 7);
    delete payload;
    ReadOptionalPayload(stream, payload);
    EXPECT_EQ(payload, nullptr);
    EXPECT_TRUE(stream.Failed());
}

// `levels` Nest payloads, each carrying the next, the last carrying none.
std::string NestedFrame(int levels) {
    std::string bytes;
    for (int i = 1; i < levels; ++i) bytes += std::string("\x04\x00Nest\x01\x00", 8);
    return bytes + std::string("\x04\x00Nest\x00\x00", 8);
}

TEST_F(PayloadStreamTest, PayloadsNestedTooDeepAreRefused) {
    struct Case {
        int levels;
        bool read;
    };
    // The last is a hostile frame of 800 KB that would run the reader out of stack.
    for (const Case c : {Case{bus::kMaxPayloadNesting, true}, Case{bus::kMaxPayloadNesting + 1, false},
                         Case{100000, false}}) {
        SuperString stream(1 << 20);
        ContainerBase* payload = nullptr;
        ReadRegisteredPayload(Fill(stream, NestedFrame(c.levels)), payload);
        EXPECT_EQ(!stream.Failed(), c.read) << c.levels;
        EXPECT_EQ(payload != nullptr, c.read) << c.levels;
        int depth = 0;
        for (const ContainerBase* p = payload; p != nullptr; ++depth) {
            Nest nest;
            ASSERT_EQ(ExtractPayload(p, nest), 1);
            p = nest.inner.get();
        }
        EXPECT_EQ(depth, c.read ? c.levels : 0);
        delete payload;
    }
    // The refusal leaves nothing behind: the next frame reads from the top again.
    SuperString next;
    ContainerBase* payload = nullptr;
    ReadRegisteredPayload(Fill(next, NestedFrame(bus::kMaxPayloadNesting)), payload);
    EXPECT_NE(payload, nullptr);
    delete payload;
}

// Two machines number names in their own order of first use; a frame written on one decodes on the other
// because only names cross.
TEST_F(PayloadStreamTest, MachinesNumberingInDifferentOrdersUnderstandEachOther) {
    ClearMessageRegistry();
    RegisterMessageName("Alpha");
    const MessageId senderBeta = RegisterMessageName("Beta");
    List<short> list;
    list.Append(1);
    list.Append(2);
    const Container<List<short>> payload(list);
    const MessageId senderListId = payload.TypeId();
    SuperString frame;
    WriteBusMessage(frame, BusMessage(WithKind(senderBeta, POST_KIND)));
    WritePayload(frame, payload);
    ASSERT_FALSE(frame.Failed());
    const std::string bytes = frame.Bytes();

    ClearMessageRegistry();
    const MessageId receiverListId = Container<List<short>>().TypeId();
    RegisterMessageName("Gamma");
    const MessageId receiverBeta = RegisterMessageName("Beta");
    ASSERT_NE(receiverBeta, senderBeta);
    ASSERT_NE(receiverListId, senderListId);

    SuperString received;
    Fill(received, bytes);
    BusMessage message;
    ContainerBase* read = nullptr;
    ReadRegisteredPayload(ReadBusMessage(received, message), read);
    ASSERT_FALSE(received.Failed());
    EXPECT_EQ(message.Value(), WithKind(receiverBeta, POST_KIND));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TypeId(), receiverListId);
    List<short> got;
    ASSERT_EQ(ExtractPayload(read, got), 1);
    EXPECT_EQ(got.Equals(list), 1);
    delete read;
}

}  // namespace
