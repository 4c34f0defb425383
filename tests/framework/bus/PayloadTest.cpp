// Tests of payload containers, type names, ExtractPayload and the TypeInfo descriptors with their registry.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"

namespace {
// Checks how a value's C++ type turns into the name, number and descriptor it is streamed under. A
// container reports the spelled name of its type, and its number is whatever the message registry
// gives that name, so types and messages share one numbering. Constructing a TypeInfo makes the
// type findable by name and number, and the descriptor then writes and reads its values. The
// registry is shared state, so tests that expect exact numbers use the fixture that clears it.
struct Group {};
struct VXUnit {};
struct Outer {
    struct Inner {};
};
}  // namespace

// These stand at global scope, outside the unnamed namespace, and take the qualified spelling: the
// name given here is what TypeName() returns, "Outer::Inner" included.
VX_TYPE_NAME(Group);
VX_TYPE_NAME(VXUnit);
VX_TYPE_NAME(Outer::Inner);

namespace {

class PayloadTest : public testing::Test {
  protected:
    void SetUp() override { ClearMessageRegistry(); }
    void TearDown() override { ClearMessageRegistry(); }
};

// std::string is plain "string", a pointer has a space before its star, const is kept and nested
// lists close without a space. Registered payloads carry these names in the stream, so a changed
// spelling would no longer match on the reading side.
TEST(PayloadTypeNameTest, SpelledAsDeclared) {
    EXPECT_EQ(Container<short>().TypeName(), "short");
    EXPECT_EQ(Container<unsigned char>().TypeName(), "unsigned char");
    EXPECT_EQ(Container<unsigned short>().TypeName(), "unsigned short");
    EXPECT_EQ(Container<long>().TypeName(), "long");
    EXPECT_EQ(Container<unsigned long>().TypeName(), "unsigned long");
    EXPECT_EQ(Container<int>().TypeName(), "int");
    EXPECT_EQ(Container<std::string>().TypeName(), "string");
    EXPECT_EQ(Container<BusMessage>().TypeName(), "BusMessage");
    EXPECT_EQ(Container<List<short>>().TypeName(), "List<short>");
    EXPECT_EQ(Container<List<List<short>>>().TypeName(), "List<List<short>>");
    EXPECT_EQ(Container<List<unsigned short>>().TypeName(), "List<unsigned short>");
    EXPECT_EQ(Container<Queue<short>>().TypeName(), "Queue<short>");
    EXPECT_EQ(Container<Group*>().TypeName(), "Group *");
    EXPECT_EQ(Container<const VXUnit*>().TypeName(), "const VXUnit *");
    EXPECT_EQ(Container<List<Group*>>().TypeName(), "List<Group *>");
    EXPECT_EQ(Container<List<short>*>().TypeName(), "List<short> *");
    EXPECT_EQ(Container<Outer::Inner>().TypeName(), "Outer::Inner");
}

// The stored type must match exactly, with no conversion either way: a long 5 is not narrowed to
// short, nor a short 42 widened to int. A mismatch or a null payload returns 0 and leaves the
// output alone, which is why the 3 survives both calls.
TEST(ExtractPayloadTest, OnlyTheExactTypeIsExtracted) {
    const Container<long> wide(5);
    short out = 3;
    EXPECT_EQ(ExtractPayload(&wide, out), 0);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(ExtractPayload(static_cast<const ContainerBase*>(nullptr), out), 0);
    EXPECT_EQ(out, 3);
    const Container<short> narrow(42);
    EXPECT_EQ(ExtractPayload(&narrow, out), 1);
    EXPECT_EQ(out, 42);
    int asInt = 0;
    EXPECT_EQ(ExtractPayload(&narrow, asInt), 0);
}

// Clone() returns a new container that the caller deletes. For a value the list itself is copied,
// so appending to the clone leaves the original at one element. For a pointer only the address is
// copied; the list is a local here, so a container that deleted what it points to would break this
// test.
TEST(ContainerTest, ClonesCopyValuesAndShareWhatPointersPointTo) {
    List<short> list;
    list.Append(1);
    const Container<List<short>> byValue(list);
    ContainerBase* clone = byValue.Clone();
    static_cast<Container<List<short>>*>(clone)->Data()->Append(2);
    EXPECT_EQ(byValue.Data()->Count(), 1);
    delete clone;

    const Container<List<short>*> byPointer(&list);
    ContainerBase* pointerClone = byPointer.Clone();
    List<short>* shared = nullptr;
    ASSERT_EQ(ExtractPayload(pointerClone, shared), 1);
    EXPECT_EQ(shared, &list);
    delete pointerClone;
}

TEST_F(PayloadTest, TypeIdsAreTheNumbersOfTheTypeNames) {
    RegisterMessageName("SomeMessage");
    const TypeInfo<short> info;
    // Registering a known name returns its existing number, so this call serves as the lookup to
    // compare with.
    EXPECT_EQ(Container<short>().TypeId(), RegisterMessageName("short"));
    EXPECT_EQ(info.TypeId(), RegisterMessageName("short"));
    EXPECT_EQ(info.TypeName(), "short");
    const MessageId next = NextMessageId();
    const TypeInfo<short> second;
    EXPECT_EQ(NextMessageId(), next);
    EXPECT_EQ(FindTypeInfoByName("short"), FindTypeInfoById(info.TypeId()));
    ASSERT_NE(FindTypeInfoByName("short"), nullptr);
    EXPECT_TRUE(FindTypeInfoByName("short")->SameType(info));
    EXPECT_FALSE(TypeInfo<int>().SameType(info));
}

// After the clear, "Taken" receives 67, the first free number. A number remembered from before
// could now belong to another name, so TypeId() has to register "short" again and gives 68, the
// same for descriptor and container.
TEST_F(PayloadTest, CachedTypeIdsFollowAClearedRegistry) {
    const TypeInfo<short> info;
    ClearMessageRegistry();
    EXPECT_EQ(RegisterMessageName("Taken"), 67);
    EXPECT_EQ(info.TypeId(), 68);
    EXPECT_EQ(Container<short>().TypeId(), 68);
    EXPECT_EQ(MessageNameOf(68), "short");
    EXPECT_EQ(FindTypeInfoById(68), FindTypeInfoByName("short"));
    EXPECT_EQ(FindTypeInfoById(67), nullptr);
}

// Lookups must not add names. The next number is still 67, as in a freshly cleared registry, and 0
// means the name has no number.
TEST_F(PayloadTest, UnknownTypeNamesAreLookedUpWithoutRegistering) {
    EXPECT_EQ(FindTypeInfoByName("NoSuchType"), nullptr);
    EXPECT_EQ(FindMessageId("NoSuchType"), 0);
    EXPECT_EQ(NextMessageId(), 67);
}

TEST_F(PayloadTest, DeletedDescriptorsRegisterAgain) {
    { const TypeInfo<unsigned short> info; }
    // The local descriptor died with its block, yet the type is still found: registration outlives
    // the object that caused it.
    ASSERT_NE(FindTypeInfoByName("unsigned short"), nullptr);
    DeleteAllTypeInfos();
    EXPECT_EQ(FindTypeInfoByName("unsigned short"), nullptr);
    { const TypeInfo<unsigned short> info; }
    EXPECT_NE(FindTypeInfoByName("unsigned short"), nullptr);
}

// Bytes 2A 00 are the little-endian short 42. The container returned belongs to the caller. With
// one byte of the two missing there is no container, and the stream is marked failed.
TEST_F(PayloadTest, ReadPayloadBuildsANewContainer) {
    SuperString stream;
    stream.Append("\x2A\x00", 2);
    ContainerBase* payload = TypeInfo<short>().ReadPayload(stream);
    short value = 0;
    ASSERT_EQ(ExtractPayload(payload, value), 1);
    EXPECT_EQ(value, 42);
    delete payload;

    SuperString cut;
    cut.Append("\x2A", 1);
    EXPECT_EQ(TypeInfo<short>().ReadPayload(cut), nullptr);
    EXPECT_TRUE(cut.Failed());

    SuperString one;
    one.Append("\xFE", 1);
    std::unique_ptr<ContainerBase> byte(TypeInfo<unsigned char>().ReadPayload(one));
    unsigned char b = 0;
    ASSERT_EQ(ExtractPayload(byte.get(), b), 1);
    EXPECT_EQ(b, 0xFE);
}

// The type is checked before anything is written, so the refusal leaves the stream empty.
TEST_F(PayloadTest, WritePayloadRefusesAPayloadOfAnotherType) {
    SuperString stream;
    const Container<int> other(1);
    TypeInfo<short>().WritePayload(stream, &other);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.GetLength(), 0);
}

TEST_F(PayloadTest, ValueFormsRoundTrip) {
    SuperString stream;
    TypeInfo<long>().WriteValue(stream, -2);
    TypeInfo<unsigned long>().WriteValue(stream, 0xFFFFFFFFul);
    TypeInfo<int>().WriteValue(stream, 7);
    TypeInfo<std::string>().WriteValue(stream, "ab");
    TypeInfo<unsigned short>().WriteValue(stream, 0xBEEF);
    EXPECT_EQ(stream.Bytes(), std::string("\xFE\xFF\xFF\xFF"
                                          "\xFF\xFF\xFF\xFF"
                                          "\x07\x00\x00\x00"
                                          "\x02\x00"
                                          "ab"
                                          "\xEF\xBE",
                                          18));
    EXPECT_EQ(TypeInfo<long>().ReadValue(stream), -2);
    EXPECT_EQ(TypeInfo<unsigned long>().ReadValue(stream), 0xFFFFFFFFul);
    EXPECT_EQ(TypeInfo<int>().ReadValue(stream), 7);
    EXPECT_EQ(TypeInfo<std::string>().ReadValue(stream), "ab");
    EXPECT_EQ(TypeInfo<unsigned short>().ReadValue(stream), 0xBEEF);
    EXPECT_FALSE(stream.Failed());

    // One above INT_MAX fits a wider host long but not the four-byte field, so it is refused. The
    // cast comes before the addition because the sum would overflow an int.
    SuperString tooWide;
    TypeInfo<long>().WriteValue(tooWide, static_cast<long>(INT_MAX) + 1);
    EXPECT_TRUE(tooWide.Failed());
}

}  // namespace
