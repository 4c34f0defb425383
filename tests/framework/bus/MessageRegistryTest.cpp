// Tests of the message ids, the fixed name table and the message-name registry's numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "platform/core/testing.h"

namespace {

// The registry is shared by the whole program, and the tests expect numbering to start at 67.
// Clearing on both sides keeps names from leaking in from other tests or out to them.
class MessageRegistryTest : public testing::Test {
  protected:
    void SetUp() override { ClearMessageRegistry(); }
    void TearDown() override { ClearMessageRegistry(); }
};

// NextMessageId only reports the number and does not reserve it, so the first name still gets 67.
// Registering a known name again returns its old number.
TEST_F(MessageRegistryTest, NamesCountUpFromOnePastTheFixedIds) {
    EXPECT_EQ(NextMessageId(), 67);
    EXPECT_EQ(RegisterMessageName("First"), 67);
    EXPECT_EQ(RegisterMessageName("Second"), 68);
    EXPECT_EQ(RegisterMessageName("First"), 67);
    EXPECT_EQ(MessageNameOf(68), "Second");
}

TEST_F(MessageRegistryTest, ABoundCommandNumberMovesNewNamesPastTheBand) {
    for (int i = 0; i < 14; ++i) RegisterMessageName("Early" + std::to_string(i));  // 67..80
    // The next number follows from the one given last. Without this binding it would be 81; after
    // 102, which lies in the band, numbering jumps to 4001.
    ASSERT_TRUE(RegisterMessageNameWithId(102, "NewGame"));
    EXPECT_EQ(RegisterMessageName("After1"), 4001);
    EXPECT_EQ(RegisterMessageName("After2"), 4002);
    EXPECT_EQ(RegisterMessageName("NewGame"), 102);
}

// Numbering reaches 100 because 99 is still below the band. With 100 handed out the last number
// lies inside it, so the next name gets 4001 and not 101.
TEST_F(MessageRegistryTest, NamesRunIntoTheBandOnlyFromBelowIt) {
    for (int id = 67; id <= 99; ++id) ASSERT_EQ(RegisterMessageName("Name" + std::to_string(id)), id);
    EXPECT_EQ(RegisterMessageName("Hundred"), 100);
    EXPECT_EQ(RegisterMessageName("Next"), 4001);
}

TEST_F(MessageRegistryTest, NamesAreCaseSensitive) {
    const MessageId id = RegisterMessageName("CloseGame");
    EXPECT_EQ(RegisterMessageName("CloseGame"), id);
    EXPECT_NE(RegisterMessageName("closegame"), id);
}

TEST_F(MessageRegistryTest, BindingANumberKeepsTheFirstBinding) {
    EXPECT_TRUE(RegisterMessageNameWithId(211, "GameClose"));
    // Repeating the same pair succeeds. A different name for a taken number is refused and leaves
    // no trace, so it cannot be found afterwards.
    EXPECT_TRUE(RegisterMessageNameWithId(211, "GameClose"));
    EXPECT_FALSE(RegisterMessageNameWithId(211, "Other"));
    EXPECT_EQ(MessageNameOf(211), "GameClose");
    EXPECT_EQ(FindMessageId("Other"), 0);

    // The name is not looked for: its earlier number keeps being found.
    const MessageId first = RegisterMessageName("Twice");
    // One name may thus hold two numbers. Looking up by name gives the earlier one, while each
    // number leads back to the name.
    EXPECT_TRUE(RegisterMessageNameWithId(300, "Twice"));
    EXPECT_EQ(RegisterMessageName("Twice"), first);
    EXPECT_EQ(MessageNameOf(300), "Twice");
}

TEST_F(MessageRegistryTest, FixedNamesAreNotRegistryEntries) {
    EXPECT_EQ(MessageNameOf(TIMER_CLICK), "");
    EXPECT_EQ(MessageNameOf(SCROLL_TO), "");
    // The text of a fixed id is free in the registry and gets a number of its own, apart from
    // SCROLL_TO.
    EXPECT_GE(RegisterMessageName("SCROLL_TO"), 67);
}

TEST_F(MessageRegistryTest, FindingANameRegistersNothing) {
    EXPECT_EQ(FindMessageId("Unknown"), 0);
    EXPECT_EQ(NextMessageId(), 67);
    const MessageId id = RegisterMessageName("Known");
    EXPECT_EQ(FindMessageId("Known"), id);
}

// Only the program's own names are registered, so running out is a failure of our own code: it is reported,
// and the name gets 0, which is never delivered, rather than a number that is not kept.
void ExpectRefusedAndReported(platform::TestPlatform& platform, const std::string& name) {
    // The answer is scripted first because the refused call shows a box. The count taken next lets
    // the helper run after other boxes have been shown.
    platform.ScriptMessageBox(IDNO);
    const size_t shown = platform.MessageBoxes().size();
    EXPECT_EQ(RegisterMessageName(name), NULL_EVENT);
    EXPECT_EQ(FindMessageId(name), 0);
    // Has to stop the helper on a mismatch, because the next line reads the last box.
    ASSERT_EQ(platform.MessageBoxes().size(), shown + 1);
    EXPECT_EQ(platform.MessageBoxes().back().text, "No message number is left for \"" + name + "\".  Abort?");
}

TEST_F(MessageRegistryTest, NumbersAboveSixteenBitsAreNeverGiven) {
    platform::TestPlatform platform;
    // Brings the numbering to one short of the 16-bit limit without registering thousands of
    // names. 65535 is still given; after it NextMessageId answers 0 instead of wrapping round.
    ASSERT_TRUE(RegisterMessageNameWithId(65534, "AlmostLast"));
    EXPECT_EQ(RegisterMessageName("Last"), 65535);
    EXPECT_EQ(MessageNameOf(65535), "Last");
    EXPECT_EQ(NextMessageId(), 0);
    ExpectRefusedAndReported(platform, "TooMany");
    // The refused name must not have been stored under the 0 it was given.
    EXPECT_EQ(MessageNameOf(0), "");
}

TEST_F(MessageRegistryTest, AFullRegistryStoresNothingMoreAndHandsOutNoNumber) {
    platform::TestPlatform platform;
    std::vector<MessageId> ids;
    // Here the limit is the number of stored names and not the range of numbers: 60000 is still
    // unused below, yet it cannot be bound.
    for (int i = 0; i < bus::kMaxListCount; ++i)
        ids.push_back(RegisterMessageName("Name" + std::to_string(i)));
    ASSERT_NE(ids.back(), NULL_EVENT);
    EXPECT_EQ(NextMessageId(), 0);
    ExpectRefusedAndReported(platform, "OneTooMany");

    platform.ScriptMessageBox(IDNO);
    EXPECT_FALSE(RegisterMessageNameWithId(60000, "Bound"));
    EXPECT_EQ(MessageNameOf(60000), "");
    // One box from the helper and one from the refused binding.
    EXPECT_EQ(platform.MessageBoxes().size(), 2u);

    // Every stored name keeps its number, both ways.
    for (int i = 0; i < bus::kMaxListCount; i += 997) {
        EXPECT_EQ(FindMessageId("Name" + std::to_string(i)), ids[static_cast<size_t>(i)]);
        EXPECT_EQ(MessageNameOf(ids[static_cast<size_t>(i)]), "Name" + std::to_string(i));
    }
}

TEST_F(MessageRegistryTest, IdsBeyondSixteenBitsAreNeverCutToFindOrBindAName) {
    ASSERT_EQ(RegisterMessageName("COMBATTYPE"), 67);
    // 67 + 0x10000 and 67 - 0x10000 both have 67 in their low 16 bits. Cutting them to 16 bits
    // would wrongly find COMBATTYPE.
    EXPECT_EQ(MessageNameOf(67 + 0x10000), "");
    EXPECT_EQ(MessageNameOf(67 - 0x10000), "");
    // Binding refuses these ids outright, and 0 and -1 as well, and stores nothing for them.
    for (const MessageId id : {67 + 0x10000, 0, -1}) {
        EXPECT_FALSE(RegisterMessageNameWithId(id, "Other")) << id;
        EXPECT_EQ(FindMessageId("Other"), 0) << id;
    }
    EXPECT_EQ(MessageNameOf(67), "COMBATTYPE");
    EXPECT_EQ(MessageNameOf(WithKind(67, POST_KIND)), "COMBATTYPE");  // the kind is no part of the number
}

TEST_F(MessageRegistryTest, ClearingStartsTheNumberingAgain) {
    RegisterMessageName("Gone");
    ClearMessageRegistry();
    EXPECT_EQ(FindMessageId("Gone"), 0);
    EXPECT_EQ(MessageNameOf(67), "");
    EXPECT_EQ(RegisterMessageName("New"), 67);
}

// A declared message remembers its number by its name's text; the numbers of a cleared registry are not
// kept.
TEST_F(MessageRegistryTest, ADeclaredMessageTakesItsNumberAgainAfterAClear) {
    static constexpr Message<short> declared{"Declared"};
    // Asking for the id registers the name, which the lookup two lines down confirms.
    const MessageId first = declared.Id();
    EXPECT_EQ(declared.Id(), first);
    EXPECT_EQ(FindMessageId("Declared"), first);
    ClearMessageRegistry();
    // Takes the number that the declaration held before the clear. If Id() kept returning its
    // remembered number, two messages would share 67.
    const MessageId other = RegisterMessageName("RegisteredFirst");
    EXPECT_EQ(other, first);  // the number the declaration had is someone else's now
    EXPECT_NE(declared.Id(), other);
    EXPECT_EQ(FindMessageId("Declared"), declared.Id());
}

// The table is constant, so this test needs no cleared registry. Ids outside it, such as -1 and
// 67, give an empty string and not a null pointer. The text of LOGIN_FINISHED has a space where
// the identifier has an underscore.
TEST(PredefinedMessageNameTest, FixedTable) {
    const struct {
        MessageId id;
        const char* text;
    } cases[] = {
        {NULL_EVENT, "NULL_EVENT"},
        {TIMER_CLICK, "TIMER_CLICK"},
        {AGENT, "AGENT"},
        {LOGIN_FINISHED, "LOGIN FINISHED"},
        {FIND_REGION, "FIND_REGION"},
        {PHYSICAL_OBJECT_ACTIVATED, "PHYSICAL_OBJECT_ACTIVATED"},
        {SPRITE_ENABLED, "SPRITE_ENABLED"},
        {TOGGLE_REGION_HALF_HIGHLIGHT, "TOGGLE_REGION_HALF_HIGHLIGHT"},
        {SCROLL_TO, "SCROLL_TO"},
        {VIEWPORT_DESTROYED, "VIEWPORT_DESTROYED"},
        {CAN_TERMINATE, "CAN_TERMINATE"},
        {MESSAGE_RESPONSE, "MESSAGE_RESPONSE"},
        {NumBusEvents, "NumBusEvents"},
        {-1, ""},
        {67, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(PredefinedMessageName(c.id), c.text) << c.id;
}

TEST(BusMessageTest, EqualityIgnoresTheKindBits) {
    const MessageId posted = WithKind(5, POST_KIND);
    // The kind sits in the top four bits: POST_KIND is 3, so id 5 becomes 0x30000005. Comparison
    // ignores those bits, but Value still returns them.
    EXPECT_EQ(posted, 0x30000005);
    EXPECT_EQ(BusMessage(posted), BusMessage(5));
    EXPECT_NE(BusMessage(posted), BusMessage(6));
    EXPECT_EQ(BusMessage(posted).Value(), posted);
    EXPECT_EQ(MessageIdOf(posted), 5);
    EXPECT_EQ(MessageKindOf(posted), POST_KIND);
    // A set kind on id 0 is still the null event.
    EXPECT_EQ(MessageIdOf(WithKind(NULL_EVENT, QUERY_KIND)), NULL_EVENT);
    // A kind wider than four bits is cut: 0x1F becomes 0xF.
    EXPECT_EQ(MessageKindOf(WithKind(7, 0x1F)), 0xF);
    // A new kind replaces the old one. Merely combining the bits of 3 and 1 would leave
    // 0x30000007.
    EXPECT_EQ(WithKind(WithKind(7, POST_KIND), DIRECT_QUERY_KIND), 0x10000007);
}

}  // namespace
