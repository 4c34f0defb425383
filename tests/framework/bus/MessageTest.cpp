// Typed message declarations: posts, queries and subscriptions through one declaration reach the same
// handlers under the same numbers as the untyped forms, and a query's answer comes back typed and owned.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/Bus.h"
#include "framework/bus/Message.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

namespace {

inline constexpr Message<short, short> Doubled{"TestDoubled"};
inline constexpr Message<NoData> Ping{"TestPing"};
inline constexpr Message<std::string, long> Length{"TestLength"};
inline constexpr Message<short> Highlight{HIGHLIGHT_REGION};
// Both bound to members answering a plain value: the first declares the reply, the second none.
inline constexpr Message<short, short> Negated{"TestNegated"};
inline constexpr Message<short> NegatedUnanswered{"TestNegatedUnanswered"};

// A payload of another type than declared, or data for a message without any, does not compile.
template <class M, class... V>
concept Postable = requires(Component& component, const M& message, const V&... value) {
    component.Post(message, value...);
};
static_assert(Postable<Message<short, short>, short> && Postable<Message<NoData>>);
static_assert(!Postable<Message<short, short>, std::string> &&
              !Postable<Message<std::string, long>, List<short>>);
static_assert(!Postable<Message<NoData>, short> && !Postable<Message<short>>);

class Answerer : public Component {
  public:
    Answerer() : Component("answerer") {}
    void RegisterHandlers() override {
        doubledAt = __LINE__ + 1;
        Subscribe<&Answerer::OnDoubled>(Doubled);
        Subscribe<&Answerer::OnPing>(Ping);
        Subscribe<&Answerer::OnLength>(Length);
        Subscribe<&Answerer::OnHighlight>(Highlight);
        Subscribe<&Answerer::OnNegated>(Negated);
        Subscribe<&Answerer::OnNegated>(NegatedUnanswered);
    }
    ContainerBase* OnDoubled(short value) { return new Container<short>(static_cast<short>(value * 2)); }
    void OnPing() { ++pings; }
    ContainerBase* OnLength(const std::string& text) {
        return new Container<long>(static_cast<long>(text.size()));
    }
    void OnHighlight(short hex) { highlighted = hex; }
    int16_t OnNegated(int16_t value) {
        ++negations;
        return static_cast<int16_t>(-value);
    }

    int pings = 0;
    short highlighted = -1;
    int doubledAt = 0;
    int negations = 0;
};

class MessageTest : public testing::Test {
  protected:
    fixtures::AppFixture fixture;
    Bus bus{"bus"};
    Answerer answerer;
    fixtures::Sender sender;
    void SetUp() override {
        answerer.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }
};

TEST_F(MessageTest, TypedFormsTravelUnderTheWireNameAndFixedIds) {
    sender.Post(Ping);
    sender.PostNamedEmpty("TestPing");
    EXPECT_EQ(answerer.pings, 2);
    EXPECT_EQ(Ping.Id(), FindMessageId("TestPing"));

    sender.Post(Highlight, 17);
    EXPECT_EQ(answerer.highlighted, 17);
    EXPECT_EQ(Highlight.Id(), HIGHLIGHT_REGION);
}

TEST_F(MessageTest, QueriesAnswerTheDeclaredReplyOrNothing) {
    EXPECT_EQ(sender.Query(Doubled, 21), std::optional<short>(42));
    EXPECT_EQ(sender.DirectQuery(Length, std::string("abcd")), std::optional<long>(4));
    // Nobody answers: no value, nothing leaked.
    constexpr Message<short, short> Unanswered{"TestUnanswered"};
    EXPECT_EQ(sender.Query(Unanswered, 1), std::nullopt);
    // A handler that answers another type than declared: no value.
    constexpr Message<short, long> WrongReply{"TestDoubled"};
    EXPECT_EQ(sender.Query(WrongReply, 1), std::nullopt);
}

// A payload of another type than declared, sent through the untyped form, names the subscribing line of this
// module in the failure box.
TEST_F(MessageTest, AWrongPayloadIsReportedAtTheLineThatSubscribedTheHandler) {
    fixture.platform.ScriptMessageBox(IDNO);
    sender.PostNamed("TestDoubled", Container<std::string>("two"));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption,
              "Failure in MESSAGETEST at line " + std::to_string(answerer.doubledAt) + ".");
}

TEST_F(MessageTest, MembersAnsweringAPlainValueAnswerTheDeclaredReplyOnly) {
    EXPECT_EQ(sender.Query(Negated, 5), std::optional<short>(-5));
    // Without a declared reply the value is dropped: the untyped query sees no answer at all.
    EXPECT_EQ(sender.QueryNamed("TestNegatedUnanswered", Container<short>(5)), nullptr);
    answerer.Unsubscribe<&Answerer::OnNegated>(Negated);
    EXPECT_EQ(sender.Query(Negated, 5), std::nullopt);
    EXPECT_EQ(answerer.negations, 2);
}

TEST_F(MessageTest, SlotFormsReachTheNamedSlotsAndVectorQueriesAnswerPerSlot) {
    Answerer other;
    other.AttachToBus(&bus);
    List<short> slots;
    slots.Append(other.Slot());
    sender.PostToSlots(slots, Ping);
    sender.PostToSlots(slots, Highlight, 9);
    EXPECT_EQ(other.pings, 1);
    EXPECT_EQ(other.highlighted, 9);
    EXPECT_EQ(answerer.pings, 0);

    const auto replies = sender.VectorQuery(answerer.Slot(), Doubled, 4);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].slot, answerer.Slot());
    EXPECT_EQ(replies[0].reply, std::optional<short>(8));
    // A message without a reply: the answers are released, nothing comes back.
    static_assert(std::is_void_v<decltype(sender.VectorQuery(answerer.Slot(), Highlight, 1))>);
    sender.VectorQuery(answerer.Slot(), Highlight, 3);
    EXPECT_EQ(answerer.highlighted, 3);
}

}  // namespace
