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

class Answerer : public Component {
  public:
    Answerer() : Component("answerer") {}
    void RegisterHandlers() override {
        doubledAt = __LINE__ + 1;
        Subscribe<&Answerer::OnDoubled>(Doubled);
        Subscribe<&Answerer::OnPing>(Ping);
        Subscribe<&Answerer::OnLength>(Length);
        Subscribe<&Answerer::OnHighlight>(Highlight);
    }
    ContainerBase* OnDoubled(short value) { return new Container<short>(static_cast<short>(value * 2)); }
    void OnPing() { ++pings; }
    ContainerBase* OnLength(const std::string& text) {
        return new Container<long>(static_cast<long>(text.size()));
    }
    void OnHighlight(short hex) { highlighted = hex; }

    int pings = 0;
    short highlighted = -1;
    int doubledAt = 0;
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

}  // namespace
