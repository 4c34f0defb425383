// The socket links on loopback: a server and its clients in one process through the message loop, frames
// of every size, partial sends, hostile frames, a peer closing mid-frame, opening errors, telnet
// negotiation and a long text session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/net/WinSocketServer.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/Frames.h"

namespace {

using namespace std::string_literals;
using fixtures::Frame;
using fixtures::kScenarioChangeOverhead;
using fixtures::ScenarioChange;

// The address is expected in network byte order, as inet_addr returns it, while the port is given
// in host order and converted here.
sockaddr_in Address(uint32_t address, u_short port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = address;
    return in;
}

// One machine: a bus, a log of what arrives there and a sender.
struct SocketMachine {
    // The body runs after all members exist, so the log and the sender can be attached to the
    // finished bus.
    explicit SocketMachine(const std::string& name) : bus(name) {
        log.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }

    // The names of the connections opened (or closed) here.
    std::vector<std::string> Connections(const std::string& message) const {
        std::vector<std::string> names;
        for (const ConnectionInfo& info : log.All<ConnectionInfo>(message)) names.push_back(info.name);
        return names;
    }

    // The bus is declared before the log and the sender, so it is built first and destroyed last,
    // and neither of them outlives the bus it is attached to.
    Bus bus;
    fixtures::PayloadLog log{"log",
                             {"ScenarioChange", "ServerReady"},
                             {CONNECTION_OPENED, CONNECTION_CLOSED, STRING_IN, STRING_ECHO}};
    fixtures::Sender sender;
};

// A link passes a message on only where it is named: forwarding covers posts on the local bus that
// go out, accepting covers frames that come in. Both ends of a connection call this, so the
// message can travel either way.
void Relay(SerialIO& link) {
    link.ForwardByName("ScenarioChange", TypeInfo<std::string>());
    link.AcceptByName("ScenarioChange", TypeInfo<std::string>());
}

class SocketLinkTest : public ::testing::Test {
  protected:
    // WSAStartup has to come before the first socket call, and the destructor's WSACleanup
    // balances it. A port of 0 means that no free one was found, which is why tests assert on it
    // before they listen or connect.
    SocketLinkTest() {
        TypeInfo<std::string>();
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        port = fixtures::FreePort(45000);
    }
    ~SocketLinkTest() override { WSACleanup(); }

    // The links do their socket work from the message loop, so a test waits by pumping, not by
    // sleeping. The condition is called again and again and may do work of its own: RawReceive
    // reads in it, and the long telnet test sends in it.
    bool Pump(const std::function<bool()>& done) { return fixtures::PumpUntil(done); }

    // A server "Host" relaying "ScenarioChange", listening at `port`.
    std::unique_ptr<WinSocketServer> StartServer() {
        auto server = std::make_unique<WinSocketServer>(port, SerialIO::FRAME_MODE, "Host");
        Relay(*server);
        server->AttachToBus(&host.bus);
        // The server starts on a bus message, so it must be attached by now. The first test finds
        // "ServerReady" logged without pumping, so the post takes effect before this function
        // returns. The caller owns the server and has to keep it for as long as links are needed.
        host.sender.PostNamedEmpty("StartServer");
        return server;
    }

    std::unique_ptr<WinSocketIO> Client(SocketMachine& machine, const std::string& name) {
        // The client is returned attached but not connected; the test calls Open itself, which
        // lets it check the result.
        auto client = std::make_unique<WinSocketIO>(port, "127.0.0.1", SerialIO::FRAME_MODE, name);
        Relay(*client);
        client->AttachToBus(&machine.bus);
        return client;
    }

    // A plain socket connected to `port`, not blocking.
    SOCKET RawClient() {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in loopback = Address(inet_addr("127.0.0.1"), port);
        // The connect is made while the socket still blocks, so it has succeeded or failed on
        // return. WSAAsyncSelect then makes the socket non-blocking, even with no events asked
        // for; done earlier, connect would report WSAEWOULDBLOCK instead of 0.
        EXPECT_EQ(0, connect(s, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback));
        WSAAsyncSelect(s, nullptr, 0, 0);
        return s;
    }

    // A plain socket listening at `port` on loopback.
    SOCKET RawListener() {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in loopback = Address(inet_addr("127.0.0.1"), port);
        EXPECT_EQ(0, bind(s, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback));
        // A connection completes in the backlog without accept being called, so a link can open
        // against this listener while the same thread has yet to accept.
        EXPECT_EQ(0, listen(s, 1));
        return s;
    }

    // What a plain socket receives while the loop runs, until `size` bytes came.
    std::string RawReceive(SOCKET s, std::size_t size) {
        std::string got;
        Pump([&] {
            char buffer[4096];
            // With nothing to read, recv on a non-blocking socket fails at once and the loop goes
            // on, which gives the link under test its turn to send. A blocking socket would stall
            // both sides here. The result can be shorter than `size` if the wait gives up, or
            // longer if more came, so callers compare the whole string.
            const int n = recv(s, buffer, sizeof buffer, 0);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
            return got.size() >= size;
        });
        return got;
    }

    // These members outlive the servers and clients, which are locals of the test bodies, so a
    // link can still reach its bus and the platform while it is destroyed.
    fixtures::AppFixture fixture;
    u_short port = 0;
    SocketMachine host{"host"};
    SocketMachine guest{"guest"};
    SocketMachine other{"other"};
};

TEST_F(SocketLinkTest, ServerNamesItsLinksAndRelaysPostsBetweenClientsWithoutEcho) {
    ASSERT_NE(port, 0);
    auto server = StartServer();
    ASSERT_EQ(host.log.All<std::string>("ServerReady").size(), 1u);
    // A find result of 0 means that the text begins with these words.
    EXPECT_EQ(host.log.All<std::string>("ServerReady")[0].find("Host ready on "), 0u);
    EXPECT_NE(
        host.log.All<std::string>("ServerReady")[0].find(" at port " + std::to_string(port) + " using "),
        std::string::npos);

    auto first = Client(guest, "Guest");
    auto second = Client(other, "Other");
    ASSERT_EQ(first->Open(), 1);
    EXPECT_EQ(first->Open(), 1) << "opening a connected link changes nothing";
    ASSERT_EQ(second->Open(), 1);
    // The server learns of its clients only through the loop, while the guest's own opening is
    // already logged when Open returns. Accepted links are named after the server and numbered
    // from 0 in the order they came.
    ASSERT_TRUE(Pump([&] { return host.Connections("CONNECTION_OPENED").size() == 2; }));
    EXPECT_EQ(host.Connections("CONNECTION_OPENED"), (std::vector<std::string>{"Host 0", "Host 1"}));
    EXPECT_EQ(guest.Connections("CONNECTION_OPENED"), std::vector<std::string>{"Guest"});

    // The post goes from the guest's bus over its link to the host's bus, and from there over the
    // server's other link to the third machine.
    guest.sender.PostNamed("ScenarioChange", Container<std::string>("Zama"));
    ASSERT_TRUE(Pump([&] { return other.log.All<std::string>("ScenarioChange").size() == 1; }));
    EXPECT_EQ(host.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"Zama"});
    EXPECT_EQ(other.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"Zama"});
    // Let anything that would come back arrive.
    other.sender.PostNamed("ScenarioChange", Container<std::string>("Ilipa"));
    // The two entries are the guest's own "Zama", logged when it was posted, and "Ilipa" from the
    // other client. Had the server sent "Zama" back, it would arrive ahead of "Ilipa" on the same
    // connection and the list would read "Zama", "Zama".
    ASSERT_TRUE(Pump([&] { return guest.log.All<std::string>("ScenarioChange").size() == 2; }));
    EXPECT_EQ(guest.log.All<std::string>("ScenarioChange"), (std::vector<std::string>{"Zama", "Ilipa"}));
    EXPECT_EQ(other.log.All<std::string>("ScenarioChange"), (std::vector<std::string>{"Zama", "Ilipa"}));
}

TEST_F(SocketLinkTest, FramesOfEverySizeAndABurstBeyondTheSocketsRoomArriveWholeAndInOrder) {
    ASSERT_NE(port, 0);
    auto server = StartServer();
    auto client = Client(guest, "Guest");
    ASSERT_EQ(client->Open(), 1);
    std::vector<std::string> sent;
    // The sizes are those of whole frames, so the overhead is taken off each text. The texts use
    // the letters 'a' to 'e' in turn, which makes a swapped or mixed one show.
    for (std::size_t size : {255u, 256u, 300u, 512u, 32767u})
        sent.push_back(std::string(size - kScenarioChangeOverhead, 'a' + static_cast<char>(sent.size())));
    // Far more than the sockets hold at once, sent without the receiver reading meanwhile.
    for (int i = 0; i < 150; ++i) sent.push_back(std::string(30000, static_cast<char>('A' + i % 26)));
    // No messages are pumped between these posts. The burst alone is 150 * 30000 = 4,500,000
    // characters, so the link has to keep what the socket will not take and send it later, in
    // order.
    for (const std::string& text : sent)
        guest.sender.PostNamed("ScenarioChange", Container<std::string>(text));
    ASSERT_TRUE(Pump([&] { return host.log.All<std::string>("ScenarioChange").size() == sent.size(); }));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the long texts.
    EXPECT_TRUE(host.log.All<std::string>("ScenarioChange") == sent);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(SocketLinkTest, HostileBytesAreDroppedAndReportedOnceAndTheNextFrameStillArrives) {
    ASSERT_NE(port, 0);
    auto server = StartServer();
    SOCKET peer = RawClient();
    ASSERT_TRUE(Pump([&] { return server->AcceptedLinks().size() == 1; }));
    fixture.platform.ScriptMessageBox(IDOK);
    // Three bad pieces come before a good frame: loose bytes, a frame that differs from the
    // accepted form in its first number (9, not 3), and one naming a message the server does not
    // accept. They go out in one send, so the link must find where each piece ends.
    const std::string hostile =
        "garbage" +
        Frame(9, 1, fixtures::FieldBytes().String("ScenarioChange").String("string").String("x")) +
        Frame(3, 2, fixtures::FieldBytes().String("NoSuchMessage").String("string").String("x")) +
        ScenarioChange(3, "Trebia");
    ASSERT_EQ(send(peer, hostile.data(), static_cast<int>(hostile.size()), 0),
              static_cast<int>(hostile.size()));
    // Bytes are handled in order, so once "Trebia" is logged the bad pieces before it have been
    // dealt with and the counts below are final.
    ASSERT_TRUE(Pump([&] { return host.log.All<std::string>("ScenarioChange").size() == 1; }));
    EXPECT_EQ(host.log.All<std::string>("ScenarioChange"), std::vector<std::string>{"Trebia"});
    // Three bad pieces give a count of 2 and a single box; the box is not repeated for each
    // refusal.
    EXPECT_EQ(server->AcceptedLinks()[0]->RefusedFrames(), 2);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Communications Error");
    closesocket(peer);
}

TEST_F(SocketLinkTest, PeerClosingMidFrameClosesTheLinkAndDeliversNothing) {
    ASSERT_NE(port, 0);
    auto server = StartServer();
    SOCKET peer = RawClient();
    ASSERT_TRUE(Pump([&] { return host.Connections("CONNECTION_OPENED").size() == 1; }));
    const std::string frame = ScenarioChange(1, "Cannae");
    // Only the first 20 bytes are sent, so the link holds an unfinished frame when the close
    // arrives.
    ASSERT_EQ(send(peer, frame.data(), 20, 0), 20);
    closesocket(peer);
    ASSERT_TRUE(Pump([&] { return host.Connections("CONNECTION_CLOSED").size() == 1; }));
    EXPECT_EQ(host.Connections("CONNECTION_CLOSED"), std::vector<std::string>{"Host 0"});
    EXPECT_TRUE(host.log.All<std::string>("ScenarioChange").empty());
    // A closed link stays in AcceptedLinks, so index 0 is still valid here. Its partial frame is
    // gone and cannot be joined to later bytes.
    EXPECT_EQ(server->AcceptedLinks()[0]->ReceiveBuffer().GetLength(), 0);
    // A peer that closes is reported on the bus alone, not as an error box.
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(SocketLinkTest, ClosingOneLinkKeepsTheOthersWorkingAndReopensAtTheSamePort) {
    ASSERT_NE(port, 0);
    auto server = StartServer();
    auto first = Client(guest, "Guest");
    auto second = Client(other, "Other");
    ASSERT_EQ(first->Open(), 1);
    ASSERT_EQ(second->Open(), 1);
    first->Close();
    EXPECT_FALSE(first->IsConnected());
    EXPECT_EQ(guest.Connections("CONNECTION_CLOSED"), std::vector<std::string>{"Guest"});
    first->Close();
    EXPECT_EQ(guest.Connections("CONNECTION_CLOSED").size(), 1u) << "a closed link is not lost twice";

    other.sender.PostNamed("ScenarioChange", Container<std::string>("Metaurus"));
    ASSERT_TRUE(Pump([&] { return host.log.All<std::string>("ScenarioChange").size() == 1; }));
    // The same client object connects again. To the server this is a new connection, so it gets
    // the next name, "Host 2", and the name "Host 0" is not used again.
    ASSERT_EQ(first->Open(), 1);
    EXPECT_EQ(first->Port(), port);
    guest.sender.PostNamed("ScenarioChange", Container<std::string>("Baecula"));
    ASSERT_TRUE(Pump([&] { return host.log.All<std::string>("ScenarioChange").size() == 2; }));
    EXPECT_EQ(host.Connections("CONNECTION_OPENED"),
              (std::vector<std::string>{"Host 0", "Host 1", "Host 2"}));
}

TEST_F(SocketLinkTest, ConnectsByServiceNameAndRemembersItsPort) {
    // A registered service whose port nothing here listens at.
    std::string service;
    u_short servicePort = 0;
    for (const char* name : {"x11", "svn", "git", "nut", "amanda", "postgresql", "mysql"}) {
        const servent* entry = getservbyname(name, "tcp");
        // getservbyname returns null for a name the machine does not list, and gives the port in
        // network byte order. Ports below 1024 are passed over because listening there usually
        // needs special rights.
        if (entry && ntohs(static_cast<u_short>(entry->s_port)) >= 1024 &&
            fixtures::PortIsFree(ntohs(static_cast<u_short>(entry->s_port)))) {
            service = name;
            servicePort = ntohs(static_cast<u_short>(entry->s_port));
            break;
        }
    }
    if (service.empty()) GTEST_SKIP() << "no registered service port is free here";
    // StartServer listens at `port`, so it must be replaced before the call for the server and the
    // named service to meet.
    port = servicePort;
    auto server = StartServer();
    WinSocketIO client(service, "127.0.0.1", SerialIO::FRAME_MODE, "Guest");
    // Relay is not called for this client, since only the connection messages are checked.
    client.AttachToBus(&guest.bus);
    ASSERT_EQ(client.Open(), 1);
    EXPECT_EQ(client.Port(), servicePort);
    client.Close();
    ASSERT_EQ(client.Open(), 1);
    ASSERT_TRUE(Pump([&] { return host.Connections("CONNECTION_OPENED").size() == 2; }));
}

TEST_F(SocketLinkTest, OpeningErrorsAreShownAndTheLinkStaysClosed) {
    ASSERT_NE(port, 0);
    struct Case {
        std::unique_ptr<WinSocketIO> link;
        std::string caption;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back(
        {std::make_unique<WinSocketIO>("no-such-service", "127.0.0.1", SerialIO::FRAME_MODE, "Guest"),
         "Internet Error", "Unknown service requested at connection time."});
    // No server is started in this test, so the connect is refused; 10061 is Winsock's
    // WSAECONNREFUSED.
    cases.push_back({std::make_unique<WinSocketIO>(port, "127.0.0.1", SerialIO::FRAME_MODE, "Guest"),
                     "Network Error", "Error 10061 in connection Guest: Could not connect to host."});
    for (Case& c : cases) {
        fixture.platform.ScriptMessageBox(IDOK);
        EXPECT_EQ(c.link->Open(), 0);
        EXPECT_FALSE(c.link->IsConnected());
        // Boxes add up over the cases, so the latest is the one to compare, and back() needs a
        // list that is not empty.
        ASSERT_FALSE(fixture.platform.MessageBoxes().empty());
        EXPECT_EQ(fixture.platform.MessageBoxes().back().caption, c.caption);
        EXPECT_EQ(fixture.platform.MessageBoxes().back().text, c.text);
    }
}

TEST_F(SocketLinkTest, PeerThatTakesNothingFailsTheLinkInsteadOfGrowingWithoutBound) {
    ASSERT_NE(port, 0);
    // This listener never accepts. The client's connection completes in the backlog, but nobody
    // reads from it, so its data soon has nowhere to go.
    SOCKET listener = RawListener();
    auto client = Client(guest, "Guest");
    ASSERT_EQ(client->Open(), 1);
    fixture.platform.ScriptMessageBox(IDOK);
    const std::string text(30000, 'x');
    // At most 1000 * 30000 = 30,000,000 characters are offered, and the link has to give up before
    // that. Nothing is pumped, so the failure must come from within a post.
    for (int i = 0; i < 1000 && client->IsConnected(); ++i)
        guest.sender.PostNamed("ScenarioChange", Container<std::string>(text));
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(guest.Connections("CONNECTION_CLOSED"), std::vector<std::string>{"Guest"});
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Network Error");
    closesocket(listener);
}

// A telnet link to a port of the test's choosing (the telnet port itself is not ours to listen at).
class TestTelnet : public WinTelnetIO {
  public:
    // The base class takes only a host, so the inherited port is replaced here, before anything
    // calls Open.
    explicit TestTelnet(u_short at) : WinTelnetIO("127.0.0.1") { port = at; }
};

// A telnet link on the guest's bus, connected to a plain socket that plays the telnet server.
class TelnetTest : public SocketLinkTest {
  protected:
    // The listener has to exist before Open connects to it. The connection then waits in the
    // backlog, so the blocking accept returns without the loop running. The accepted socket is
    // made non-blocking afterwards, as RawReceive needs.
    void SetUp() override {
        ASSERT_NE(port, 0);
        listener = RawListener();
        telnet.AttachToBus(&guest.bus);
        ASSERT_EQ(telnet.Open(), 1);
        peer = accept(listener, nullptr, nullptr);
        ASSERT_NE(peer, INVALID_SOCKET);
        WSAAsyncSelect(peer, nullptr, 0, 0);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp stopped it early, so there may be no
        // accepted socket yet.
        if (peer != INVALID_SOCKET) closesocket(peer);
        closesocket(listener);
    }

    SOCKET listener = INVALID_SOCKET;
    SOCKET peer = INVALID_SOCKET;
    // The base fixture's constructor has already chosen `port` when this member is built.
    TestTelnet telnet{port};
};

TEST_F(TelnetTest, RefusesEveryOptionTakesTheEchoAndPostsTheText) {
    // DO 24, WILL ECHO, an escaped 0xFF, DEL and the filler zero dropped, and a command cut in two.
    const std::string first = "\xFF\xFD\x18\xFF\xFB\x01login\xFF\xFF\x7F\0: \xFF"s;
    // These bytes complete the command that the first text left open: its last 0xFF with 0xFD 0x1F
    // makes DO 31. The link has to keep the lone 0xFF between two reads.
    const std::string second = "\xFD\x1Fok"s;
    send(peer, first.data(), static_cast<int>(first.size()), 0);
    // Waiting for the first text before sending the second makes sure the command really reaches
    // the link in two parts.
    ASSERT_TRUE(Pump([&] { return guest.log.All<std::string>("STRING_IN").size() == 1; }));
    send(peer, second.data(), static_cast<int>(second.size()), 0);
    ASSERT_TRUE(Pump([&] { return guest.log.All<std::string>("STRING_IN").size() == 2; }));
    EXPECT_EQ(guest.log.All<std::string>("STRING_IN"), (std::vector<std::string>{"login\xFF: ", "ok"}));
    // DO 24 is answered with WONT 24, WILL 1 with DONT 1 and DO 31 with WONT 31, three bytes each,
    // which makes nine.
    EXPECT_EQ(RawReceive(peer, 9), "\xFF\xFC\x18\xFF\xFE\x01\xFF\xFC\x1F");

    guest.sender.Post(STRING_OUT, Container<std::string>("guest"));
    EXPECT_EQ(RawReceive(peer, 5), "guest");
    // The server was told not to echo, so the link itself posts what it sends as STRING_ECHO.
    EXPECT_EQ(guest.log.All<std::string>("STRING_ECHO"), std::vector<std::string>{"guest"});
}

TEST_F(TelnetTest, TextBeyondTheBufferLimitKeepsTheLinkOpenAndTheLatestTextAtHand) {
    // A long session's text: far more than the receive buffer holds, then a prompt.
    const std::string line = std::string(99, '.') + "\n";
    std::string text;
    while (text.size() < 3 * static_cast<std::size_t>(SuperString::kDefaultSizeLimit)) text += line;
    text += "login: ";
    std::size_t sent = 0;
    std::size_t posted = 0;
    // Sending and receiving share this loop. The text is too long to hand over in one go, so each
    // turn offers at most 4096 bytes and counts what send took; a full socket returns an error and
    // the same bytes are offered again next turn.
    ASSERT_TRUE(Pump([&] {
        if (sent < text.size()) {
            const int n = send(peer, text.data() + sent,
                               static_cast<int>(std::min<std::size_t>(4096, text.size() - sent)), 0);
            if (n > 0) sent += static_cast<std::size_t>(n);
        }
        // The log keeps every piece, so the sum starts from zero on each turn.
        posted = 0;
        for (const std::string& piece : guest.log.All<std::string>("STRING_IN")) posted += piece.size();
        // The wait also ends when the link closes, so that the check below names the cause.
        return posted == text.size() || !telnet.IsConnected();
    }));
    EXPECT_TRUE(telnet.IsConnected());
    EXPECT_EQ(posted, text.size());
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    const std::string held = telnet.ReceiveBuffer().Bytes();
    EXPECT_EQ(held.size(), static_cast<std::size_t>(SuperString::kDefaultSizeLimit));
    // The buffer drops its oldest bytes at the limit: it holds exactly the end of the text, though
    // every byte was posted on the bus.
    EXPECT_EQ(held, text.substr(text.size() - held.size()));
    // The result counts from 1, so 2 stands for "LOGIN:". It matches the "login: " already held,
    // so letter case does not matter.
    EXPECT_EQ(telnet.WaitForText(0, fixtures::ListOf<std::string>({"password:", "LOGIN:"})), 2);
}

}  // namespace
