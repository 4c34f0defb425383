// Tests of the link: the wire frame's bytes, cutting frames out of what arrives, posts and queries between
// two and three machines over an in-memory pipe, echo suppression, refused frames, the answer time-out and
// the text mode.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/net/SerialIO.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/Frames.h"
#include "tests/framework/net/LinkPipe.h"

// A payload that its sender writes but its receiver cannot read: an odd value fails the read, as a record
// whose field is out of its range does.
struct EvenOnly {
    // An even value survives the trip; 3 is written like any other short and fails only when it is
    // read back.
    short value = 0;
};
VX_TYPE_NAME(EvenOnly);
template <>
struct StreamForm<EvenOnly> {
    static void Write(SuperString& stream, const EvenOnly& in) { WriteShort(stream, in.value); }
    static void Read(SuperString& stream, EvenOnly& out) {
        // The failed read is tested first, so the parity test sees only a value that was really
        // read. Comparing with 0 also catches negative odd values, as -3 % 2 is -1.
        if (ReadShort(stream, out.value).Failed() || out.value % 2 != 0) stream.SetFailed();
    }
};

namespace {

using fixtures::FieldBytes;
using fixtures::Frame;
using fixtures::PipeHub;
using fixtures::PipeLink;
using fixtures::ScenarioChange;

// One machine: its bus, its link, a log of what arrives and a sender.
struct SerialMachine {
    // `peers` counts the machine itself: the tests pass 2 for two machines and 3 for three, and a
    // query then waits for one answer fewer than that.
    SerialMachine(PipeHub& hub, const std::string& name, int16_t peers) : bus(name), link(hub, name) {
        link.SetPeerCount(peers);
        link.AttachToBus(&bus);
        log.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }

    // Declared first and so destroyed last, after the link, the log and the sender that are
    // attached to it.
    Bus bus;
    PipeLink link;
    fixtures::PayloadLog log{
        "log", {"ScenarioChange", "Strength"}, {BEGIN_GAME, CONNECTION_CLOSED, STRING_IN, STRING_ECHO}};
    fixtures::Sender sender;
};

class LinkTest : public ::testing::Test {
  protected:
    LinkTest() {
        // Frames name their payload type in text, as "short" or "string". The results are dropped
        // here: the calls are made for their effect, before a test reads a frame with such a name.
        TypeInfo<short>();
        TypeInfo<std::string>();
    }

    // Lets the pipe deliver what is queued.
    void Run() { fixture.platform.DispatchPending(); }

    // Must stay above `hub`, whose window needs the platform both when it is created and when it
    // is destroyed.
    fixtures::AppFixture fixture;
    // Keeps plain pointers to the links that join and never drops them, so nothing may be
    // dispatched to a link that has gone out of scope.
    PipeHub hub;
};

class TwoMachines : public LinkTest {
  protected:
    TwoMachines() {
        // Both machines forward and accept the same message, so one that sent back what it had
        // received would show it in its own `written`.
        for (SerialIO* link : {&a.link, &b.link}) {
            link->ForwardByName("ScenarioChange", TypeInfo<std::string>());
            link->AcceptByName("ScenarioChange", TypeInfo<std::string>());
        }
    }

    SerialMachine a{hub, "A", 2};
    SerialMachine b{hub, "B", 2};
};

TEST_F(TwoMachines, PostTravelsAsTheGoldenFrameAndIsPostedOnTheOtherMachine) {
    // Read before the post, because the frame that the post writes carries this number.
    const uint32_t sequence = SerialIO::NextSequenceNumber();
    a.sender.PostNamed("ScenarioChange", Container<std::string>("Cannae"));
    // The frame is written during the post itself, with no Run() in between; only the delivery to
    // B waits for the message queue.
    ASSERT_EQ(a.link.written.size(), 1u);
    // The 44 counts the whole frame, markers included: 1 for the start marker, 2 for the length, 4
    // for the kind, 4 for the sequence, 16, 8 and 8 for the three strings with their two-byte
    // lengths, and 1 for the end marker.
    EXPECT_EQ(a.link.written[0], FieldBytes()
                                     .Byte(0xFF)
                                     .Short(44)
                                     .Long(3)
                                     .Long(sequence)
                                     .String("ScenarioChange")
                                     .String("string")
                                     .String("Cannae")
                                     .Byte(0xFE)
                                     .Bytes());
    // Ties the helper to the bytes spelled out above, so the tests that build their frames with it
    // rest on the same layout.
    EXPECT_EQ(a.link.written[0], ScenarioChange(sequence, "Cannae"));
    Run();
    EXPECT_EQ(b.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"Cannae"});
    // Delivered on B, the message does not travel back.
    EXPECT_TRUE(b.link.written.empty());
    EXPECT_EQ(a.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"Cannae"});
}

TEST_F(TwoMachines, OnlyTheForwardedPayloadTypeIsSent) {
    // The name is forwarded, but only with a string payload; the same name with a short stays on
    // this machine.
    a.sender.PostNamed("ScenarioChange", Container<short>(4));
    EXPECT_TRUE(a.link.written.empty());
}

TEST_F(TwoMachines, IdWithoutANameTravelsInTheNumericForm) {
    a.link.ForwardShortById(BEGIN_GAME);
    b.link.AcceptShortById(BEGIN_GAME);
    const uint32_t sequence = SerialIO::NextSequenceNumber();
    a.sender.Post(BEGIN_GAME, Container<short>(9));
    ASSERT_EQ(a.link.written.size(), 1u);
    // An empty name marks the numeric form: the id and the kind follow as longs, and after them
    // come the type name and the payload as usual.
    EXPECT_EQ(a.link.written[0],
              Frame(POST_KIND, sequence,
                    FieldBytes().String("").Long(BEGIN_GAME).Long(POST_KIND).String("short").Short(9)));
    Run();
    EXPECT_EQ(b.log.All<short>("BEGIN_GAME"), std::vector<short>{9});
}

// How the bytes of frames arrive: the cutting must find every frame whole, whatever the pieces.
struct Arrival {
    const char* name;
    // Gets the two complete frames and returns the reads they arrive in. A plain function pointer
    // is enough because the lambdas below capture nothing.
    std::vector<std::string> (*pieces)(const std::string& first, const std::string& second);
};

class ArrivalTest : public TwoMachines, public ::testing::WithParamInterface<Arrival> {};

TEST_P(ArrivalTest, EveryFrameIsDeliveredWholeAndInOrder) {
    // Each piece becomes one queued message and therefore one TakeReceived call, so the cuts made
    // by `pieces` are the cuts the link sees.
    for (const std::string& piece :
         GetParam().pieces(ScenarioChange(1, "first"), ScenarioChange(2, "second")))
        hub.Deliver(&b.link, piece);
    Run();
    EXPECT_EQ(b.log.All<std::string>("ScenarioChange"), (std::vector<std::string>{"first", "second"}));
    // Bytes skipped between frames do not count as a refused frame, and they must not stay in the
    // buffer either.
    EXPECT_EQ(b.link.RefusedFrames(), 0);
    EXPECT_EQ(b.link.ReceiveBuffer().GetLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ArrivalTest,
    ::testing::Values(
        Arrival{"TwoFramesInOneRead",
                [](const std::string& x, const std::string& y) { return std::vector{x + y}; }},
        Arrival{"GarbageBeforeEachFrame",
                [](const std::string& x, const std::string& y) {
                    // The second garbage holds a zero byte, so its length of 4 is given; without
                    // it the string would end after 0xFE. That byte is also the end marker, which
                    // means nothing before a start marker has been seen.
                    return std::vector{std::string("\x01\x02garbage") + x, std::string("\xFE\x00zz", 4) + y};
                }},
        Arrival{"OneByteAtATime",
                [](const std::string& x, const std::string& y) {
                    std::vector<std::string> bytes;
                    for (char c : x + y) bytes.emplace_back(1, c);
                    return bytes;
                }},
        Arrival{"SplitInsideTheLength",
                [](const std::string& x, const std::string& y) {
                    // The first read ends after the start marker and one of the two length bytes,
                    // so the length cannot be known yet. The second read completes the first frame
                    // and brings 20 bytes of the next, which have to be kept for the third.
                    return std::vector{x.substr(0, 2), x.substr(2) + y.substr(0, 20), y.substr(20)};
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoMachines, FrameWhoseRestNeverComesWaitsForTheNextArrival) {
    const std::string frame = ScenarioChange(1, "late");
    // Ten bytes hold the marker, the length, the kind and three of the four sequence bytes. The
    // length is already known, so the link has to keep all ten and wait for the other 32 of the
    // 42.
    b.link.TakeReceived(frame.data(), 10);
    EXPECT_TRUE(b.log.All<std::string>("ScenarioChange").empty());
    EXPECT_EQ(b.link.ReceiveBuffer().GetLength(), 10);
    b.link.TakeReceived(frame.data() + 10, static_cast<int32_t>(frame.size() - 10));
    EXPECT_EQ(b.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"late"});
}

TEST_F(TwoMachines, GarbageWithoutAStartMarkerIsNotKept) {
    const std::string garbage(5000, 'x');
    // This makes 200,000 bytes without a single 0xFF. Since no frame can begin in them they are
    // dropped as they come, and the link stays open.
    for (int i = 0; i < 40; ++i) b.link.TakeReceived(garbage.data(), static_cast<int32_t>(garbage.size()));
    EXPECT_EQ(b.link.ReceiveBuffer().GetLength(), 0);
    EXPECT_EQ(b.link.closes, 0);
}

TEST_F(TwoMachines, ReceiveBufferFilledPastItsLimitFailsTheLink) {
    // The answer is scripted before the box can appear, as the box is shown from inside
    // TakeReceived.
    fixture.platform.ScriptMessageBox(IDOK);
    std::string flood = "\xFF\x00\x7F";
    flood.resize(SuperString::kDefaultSizeLimit + 1, 'x');
    // The read is one byte longer than the default stream limit. Unlike a refused frame, this ends
    // the connection: the call returns false, the link is closed once and the buffer is emptied.
    EXPECT_FALSE(b.link.TakeReceived(flood.data(), static_cast<int32_t>(flood.size())));
    EXPECT_EQ(b.link.closes, 1);
    EXPECT_EQ(b.log.All<ConnectionInfo>("CONNECTION_CLOSED").size(), 1u);
    EXPECT_EQ(b.link.ReceiveBuffer().GetLength(), 0);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Communications Error");
}

// A hostile frame, and what must not come of it.
struct Hostile {
    const char* name;
    // The whole frame as it would arrive, markers included, except for the cases built by
    // WithLength, which stop early.
    std::string bytes;
};

class HostileFrameTest : public TwoMachines, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFrameTest, IsRefusedOnceAndTheNextFrameStillArrives) {
    fixture.platform.ScriptMessageBox(IDOK);
    // Compared again after the frames are read: registering a name such as "NoSuchMessage" would
    // move the next id on.
    const MessageId nextId = NextMessageId();
    // The good frame comes in the same read, so the link has to find its start marker right after
    // the bytes it refused.
    const std::string bytes = GetParam().bytes + ScenarioChange(7, "after");
    b.link.TakeReceived(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(b.link.RefusedFrames(), 1);
    EXPECT_EQ(b.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"after"});
    EXPECT_EQ(NextMessageId(), nextId) << "names read from a frame are never registered";
    // A refused post gets no reply, whereas a refused query is answered with an empty one.
    EXPECT_TRUE(b.link.written.empty());
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Communications Error");
}

// Builds only the first 27 bytes of a frame, with no payload and no end marker, so the claimed
// length is what must get it refused. A length of 5 would not even cover the marker, the length
// and the kind, which take 7 bytes.
std::string WithLength(int32_t length) {
    return FieldBytes().Byte(0xFF).Short(length).Long(3).Long(0).String("ScenarioChange").Bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HostileFrameTest,
    ::testing::Values(
        Hostile{"KindFour", Frame(4, 0, FieldBytes().String("ScenarioChange").String("string").String("x"))},
        Hostile{"KindMinusOne", Frame(-1, 0, FieldBytes().String("ScenarioChange").String("string").String("x"))},
        Hostile{"UnknownMessageName", Frame(3, 0, FieldBytes().String("NoSuchMessage").String("string").String("x"))},
        Hostile{"UnknownTypeName", Frame(3, 0, FieldBytes().String("ScenarioChange").String("strung").String("x"))},
        Hostile{"PayloadCutShort", Frame(3, 0, FieldBytes().String("ScenarioChange").String("string").Short(9).Raw("abc"))},
        Hostile{"PayloadWithBytesLeftOver",
                Frame(3, 0, FieldBytes().String("ScenarioChange").String("string").String("x").Raw("left"))},
        Hostile{"NumericIdBeyondSixteenBits", Frame(3, 0, FieldBytes().String("").Long(0x10000).Long(3).String("short").Short(1))},
        Hostile{"TooShortForAFrame", WithLength(5)},
        Hostile{"LongerThanAFrame", WithLength(SerialIO::kMaxFrameLength + 1)},
        Hostile{"WrongEndMarker",
                [] {
                    // Only the last byte is changed, so the length still points at the right place
                    // and the end marker alone is wrong.
                    std::string frame = ScenarioChange(0, "x");
                    frame.back() = '\x01';
                    return frame;
                }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoMachines, OnlyTheFirstRefusalIsShown) {
    fixture.platform.ScriptMessageBox(IDOK);
    const std::string bad = Frame(9, 0, FieldBytes().String("ScenarioChange").String("string").String("x"));
    // The count rises with each refusal, but the user is told once. One scripted answer is
    // therefore enough for five bad frames.
    for (int i = 0; i < 5; ++i) b.link.TakeReceived(bad.data(), static_cast<int32_t>(bad.size()));
    EXPECT_EQ(b.link.RefusedFrames(), 5);
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 1u);
}

TEST_F(TwoMachines, MessageNotAcceptedIsDroppedWithoutAWord) {
    // Registering makes the name known, which sets this case apart from "UnknownMessageName"
    // above: a known message that the link was not told to accept is dropped, not refused.
    RegisterMessageName("Elsewhere");
    const std::string frame = Frame(3, 0, FieldBytes().String("Elsewhere").String("string").String("x"));
    b.link.TakeReceived(frame.data(), static_cast<int32_t>(frame.size()));
    EXPECT_EQ(b.link.RefusedFrames(), 0);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    EXPECT_TRUE(b.link.written.empty());
}

const Message<short> kHit{"Hit"};
// The first type is what the query carries and the second is what the answer carries.
const Message<short, short> kFace{"Face"};

// Takes a hit and, handling it, asks at once which way to face, as the rules do.
class Reactor : public Component {
  public:
    Reactor() : Component("reactor") {}
    void RegisterHandlers() override { Subscribe<&Reactor::OnHit>(kHit); }
    // The answer is not used. The call matters because it makes the link write a query while the
    // post is still being handled.
    void OnHit(short) { static_cast<void>(DirectQuery(kFace, short{1})); }
};

// On the application's bus a post waits in the task queue for the link, while a query that its handler
// asks reaches the link at once: the post must still leave first, in the order the machine made them.
TEST_F(LinkTest, APostLeavesBeforeTheQueryItsHandlerAsks) {
    Reactor reactor;
    reactor.AttachToBus(&fixture.app);
    PipeLink a(hub, "A");
    a.SetPeerCount(2);
    a.ForwardShortByName("Hit");
    a.ForwardShortByName("Face");
    a.AttachToBus(&fixture.app);
    // B has a bus of its own, so what `heard` logs there can only have come through the pipe.
    // Nobody on B answers "Face", and its empty answer is enough to end the query.
    SerialMachine b(hub, "B", 2);
    b.link.AcceptShortByName("Hit");
    b.link.AcceptShortByName("Face");
    fixtures::PayloadLog heard("heard", {"Hit", "Face"});
    heard.AttachToBus(&b.bus);
    fixtures::Sender sender;
    sender.AttachToBus(&fixture.app);
    sender.Post(kHit, short{3});
    Run();
    EXPECT_EQ(heard.names, (std::vector<std::string>{"Hit", "Face"}));
    // A close would mean that the query had run into the answer time-out.
    EXPECT_EQ(a.closes, 0);
}

// Queries travel as kind 2, direct queries as kind 1; both wait for the answers.
class QueryTest : public LinkTest, public ::testing::WithParamInterface<bool> {
  protected:
    // No Run() is needed around it: the hub delivers only through window messages, so the link
    // itself dispatches them while it waits. An empty result stands for a query that nobody gave a
    // value for.
    std::optional<short> Ask(SerialMachine& machine) {
        const Message<NoData, short> strength{"Strength"};
        return GetParam() ? machine.sender.DirectQuery(strength) : machine.sender.Query(strength);
    }
    // Each machine forwards and takes "Strength"; `answers` gives each one's answer (none: no handler).
    void Join(std::vector<SerialMachine*> machines, std::vector<std::optional<short>> answers) {
        // The two lists run in parallel, so `answers` needs an entry for each machine.
        for (std::size_t i = 0; i < machines.size(); ++i) {
            machines[i]->link.ForwardShortByName("Strength");
            machines[i]->link.AcceptShortByName("Strength");
            if (answers[i]) {
                // The recorders share one trace, whose size then tells how many handlers were
                // asked. The fixture owns them through pointers, so their addresses hold while the
                // list grows and they outlive the machines local to a test.
                answerers.push_back(std::make_unique<fixtures::Recorder>(
                    "answer", &trace, std::vector<int32_t>{RegisterMessageName("Strength")}, answers[i]));
                answerers.back()->AttachToBus(&machines[i]->bus);
            }
        }
    }

    fixtures::Trace trace;
    std::vector<std::unique_ptr<fixtures::Recorder>> answerers;
};

TEST_P(QueryTest, TwoMachinesTheOtherMachineAnswers) {
    SerialMachine a(hub, "A", 2), b(hub, "B", 2);
    // A has no handler of its own, so the 5 can only come from B.
    Join({&a, &b}, {std::nullopt, 5});
    EXPECT_EQ(Ask(a), std::optional<short>(5));
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(b.link.written.size(), 1u) << "B sends its answer and nothing else";
}

TEST_P(QueryTest, ThreeMachinesReturnAfterBothAnswersAndTheLastNonEmptyWins) {
    SerialMachine a(hub, "A", 3), b(hub, "B", 3), c(hub, "C", 3);
    Join({&a, &b, &c}, {std::nullopt, 5, 7});
    // The hub hands the query to B before C, as they joined in that order, so 5 arrives first and
    // 7 replaces it. A link that returned at the first answer would give 5.
    EXPECT_EQ(Ask(a), std::optional<short>(7));
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(a.link.closes, 0);
}

TEST_P(QueryTest, ThreeMachinesAnEmptyAnswerCountsButDoesNotReplace) {
    SerialMachine a(hub, "A", 3), b(hub, "B", 3), c(hub, "C", 3);
    Join({&a, &b, &c}, {std::nullopt, 5, std::nullopt});
    // C's empty answer comes last and leaves the 5 in place. It still counts towards the two that
    // A waits for; otherwise the wait would end in a time-out and a close.
    EXPECT_EQ(Ask(a), std::optional<short>(5));
    EXPECT_EQ(a.link.closes, 0);
}

TEST_P(QueryTest, PeerThatDoesNotAcceptTheQueryAnswersEmpty) {
    SerialMachine a(hub, "A", 2), b(hub, "B", 2);
    // Only A is set up. B must answer a query it does not accept, or A would wait for the full
    // time-out and close.
    a.link.ForwardShortByName("Strength");
    EXPECT_EQ(Ask(a), std::nullopt);
    EXPECT_EQ(a.link.closes, 0);
    EXPECT_EQ(b.link.written.size(), 1u);
}

TEST_P(QueryTest, PeerThatCannotReadTheQueryAnswersEmptyAtOnce) {
    // One answer covers all three refusals in this test, since only the first one is shown.
    fixture.platform.ScriptMessageBox(IDOK);
    SerialMachine a(hub, "A", 2), b(hub, "B", 2);
    const Message<EvenOnly, short> odd{"Odd"};
    a.link.ForwardByName("Odd", TypeInfo<EvenOnly>());
    b.link.AcceptByName("Odd", TypeInfo<EvenOnly>());
    fixtures::Recorder answerer("answer", &trace, {RegisterMessageName("Odd")}, short{5});
    answerer.AttachToBus(&b.bus);
    const DWORD start = GetTickCount();
    // The 3 is odd, so B fails to read the payload and its handler, which would answer 5, is not
    // reached.
    EXPECT_EQ(GetParam() ? a.sender.DirectQuery(odd, EvenOnly{3}) : a.sender.Query(odd, EvenOnly{3}),
              std::nullopt);
    // The unsigned difference stays right even when the tick count wraps to zero in between.
    EXPECT_LT(GetTickCount() - start, SerialIO::kAnswerTimeoutMs);
    EXPECT_EQ(a.link.closes, 0);
    EXPECT_EQ(b.link.RefusedFrames(), 1);
    EXPECT_TRUE(trace.empty());
    // A query B cannot take for what it names is answered empty as well.
    const std::vector<std::string> unknown = {
        Frame(QUERY_KIND, 41, FieldBytes().String("NoSuchMessage").String("short").Short(1)),
        Frame(DIRECT_QUERY_KIND, 42, FieldBytes().String("Odd").String("strung").Short(1))};
    for (const std::string& frame : unknown)
        b.link.TakeReceived(frame.data(), static_cast<int32_t>(frame.size()));
    ASSERT_EQ(b.link.written.size(), 3u);
    // Index 0 holds the answer to the "Odd" query, so 41 is found at index 1 and 42 at index 2.
    // Each answer ends with the number of its query, a zero short and the end marker.
    for (uint32_t sequence : {41u, 42u})
        EXPECT_TRUE(
            b.link.written[sequence - 40].ends_with(FieldBytes().Long(sequence).Short(0).Byte(0xFE).Bytes()))
            << "the answer to " << sequence << " carries nothing";
}

TEST_P(QueryTest, SilentPeerIsTakenForGoneAfterTheTimeOut) {
    SerialMachine a(hub, "A", 2), b(hub, "B", 2);
    Join({&a, &b}, {std::nullopt, 5});
    // B is still joined and counted as a peer, but the query never reaches it, so no answer can
    // come.
    b.link.muted = true;
    const DWORD start = GetTickCount();
    EXPECT_EQ(Ask(a), std::nullopt);
    // The wait really runs to its end here, so the test takes at least as long as the time-out.
    EXPECT_GT(GetTickCount() - start, SerialIO::kAnswerTimeoutMs);
    EXPECT_EQ(a.link.closes, 1);
    // The event carries the name of A's own connection, the one that was given up.
    EXPECT_EQ(a.log.All<ConnectionInfo>("CONNECTION_CLOSED"),
              std::vector<ConnectionInfo>{ConnectionInfo("A", 0)});
}

INSTANTIATE_TEST_SUITE_P(Kinds, QueryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DirectQuery" : "Query"; });

TEST_F(LinkTest, TextModePostsWhatArrivesAndWritesWhatIsPosted) {
    PipeLink link(hub, "modem", SerialIO::TEXT_MODE);
    Bus bus("text");
    link.AttachToBus(&bus);
    fixtures::PayloadLog log("log", {}, {STRING_IN, STRING_ECHO});
    log.AttachToBus(&bus);
    fixtures::Sender sender;
    sender.AttachToBus(&bus);

    // The 14 is the length of the text with its line end. It is posted as it arrives, with no
    // markers and no length around it.
    link.TakeReceived("CONNECT 2400\r\n", 14);
    EXPECT_EQ(log.All<std::string>("STRING_IN"), std::vector<std::string>{"CONNECT 2400\r\n"});

    sender.Post(STRING_OUT, Container<std::string>("ATDT"));
    EXPECT_EQ(link.written, std::vector<std::string>{"ATDT"});
    // No test code opened the link: the first text sent did.
    EXPECT_EQ(link.opens, 1);
    EXPECT_TRUE(log.All<std::string>("STRING_ECHO").empty());
    // The flag is a negative one, so 0 turns the echo on. Until then the text just sent was not
    // echoed.
    link.SetNoEcho(0);
    sender.Post(STRING_OUT, Container<std::string>("ATH"));
    EXPECT_EQ(log.All<std::string>("STRING_ECHO"), std::vector<std::string>{"ATH"});
}

TEST_F(LinkTest, TextToALinkThatCannotOpenIsStillWrittenAfterTheWarning) {
    PipeLink link(hub, "modem", SerialIO::TEXT_MODE);
    link.openSucceeds = false;
    Bus bus("text");
    link.AttachToBus(&bus);
    fixtures::Sender sender;
    sender.AttachToBus(&bus);
    fixture.platform.ScriptMessageBox(IDOK);
    sender.Post(STRING_OUT, Container<std::string>("ATZ"));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Communications");
    // A failed open warns the user but does not hold the text back.
    EXPECT_EQ(link.written, std::vector<std::string>{"ATZ"});
}

TEST_F(LinkTest, WaitEndsOnCancelAndClearsTheFlag) {
    PipeLink link(hub, "modem", SerialIO::TEXT_MODE);
    Bus bus("text");
    link.AttachToBus(&bus);
    fixtures::Sender sender;
    sender.AttachToBus(&bus);
    // The cancel comes before the wait begins, so the wait must notice a flag that is already set
    // and return 0 at once.
    sender.PostNamedEmpty("CommCancel");
    EXPECT_EQ(link.WaitForChar(0, "\r"), 0);
    // A flag left set would end the next wait, below, before its text arrived.
    EXPECT_FALSE(link.IsCancelled());
    hub.Deliver(&link, "xxOK\r");
    // The result is the position in the list counted from 1, which leaves 0 for no match. "ok" is
    // second and matches the "OK" inside "xxOK\r", so case and the text around it do not matter.
    EXPECT_EQ(link.WaitForText(0, fixtures::ListOf<std::string>({"ERROR", "ok"})), 2);
}

}  // namespace
