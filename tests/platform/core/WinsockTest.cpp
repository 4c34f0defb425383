// Sockets on loopback: connecting by dotted address, accepting, the notifications WSAAsyncSelect posts
// through the message loop, sends continued after a partial write, closes, and the name lookups.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

constexpr UINT WM_SOCKET = WM_USER;

// The port is given in host order and swapped here; inet_addr already answers in network order.
sockaddr_in Loopback(u_short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    return address;
}

const sockaddr* AsName(const sockaddr_in& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

class WinsockTest : public ::testing::Test {
  protected:
    // Startup has to come before any socket call. The platform and recorder are members, so they
    // are ready by the time this body makes the window.
    WinsockTest() {
        WSADATA data;
        EXPECT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
        window = Recorder::Create();
    }
    // Balances the constructor's startup, and closes the sockets a test left open. It runs before
    // the members are destroyed, so the window and the platform still exist.
    ~WinsockTest() override { WSACleanup(); }

    // A socket listening on 127.0.0.1, at the first free port of a range; its port goes to `port`. Only a
    // listening socket holds its port against other programs (a bound stream socket may share it), so a
    // port whose listen fails, taken meanwhile by a test running beside this one, is left for the next.
    SOCKET Listen() {
        for (u_short candidate = 41000; candidate < 41400; ++candidate) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
            EXPECT_NE(INVALID_SOCKET, s);
            sockaddr_in address = Loopback(candidate);
            if (bind(s, AsName(address), sizeof address) == 0 && listen(s, 5) == 0) {
                port = candidate;
                return s;
            }
            // The bind may have worked and only the listen failed, and a bound socket cannot be
            // bound again, so the next port gets a new one.
            closesocket(s);
        }
        // This does not stop the test: the caller goes on with INVALID_SOCKET and fails at its
        // next step.
        ADD_FAILURE() << "no free port on loopback";
        return INVALID_SOCKET;
    }

    // The next message for the test's window, taken through the loop as a program takes it.
    MSG Next() {
        MSG msg{};
        // GetMessage waits until something comes. It answers 1 for an ordinary message, 0 for
        // WM_QUIT and -1 for an error, so 1 rules out the other two.
        EXPECT_EQ(1, GetMessage(&msg, window, 0, 0));
        return msg;
    }

    // The next socket notification, skipping anything else the window gets.
    MSG NextNotification() {
        for (;;) {
            MSG msg = Next();
            if (msg.message == WM_SOCKET) return msg;
        }
    }

    // Takes the notification off the queue, so calls must follow the order in which the events are
    // expected. An event that never comes leaves this waiting rather than failing.
    void ExpectNotification(SOCKET s, int event, int error = 0) {
        MSG msg = NextNotification();
        EXPECT_EQ(s, msg.wParam);
        EXPECT_EQ(event, WSAGETSELECTEVENT(msg.lParam));
        EXPECT_EQ(error, WSAGETSELECTERROR(msg.lParam));
    }

    // A client connected by dotted address, blocking until selected as a link opens its connection,
    // and the server's end of it.
    std::pair<SOCKET, SOCKET> ConnectedPair() {
        SOCKET server = Listen();
        SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(port);
        EXPECT_EQ(0, connect(client, AsName(address), sizeof address));
        SOCKET accepted = accept(server, nullptr, nullptr);
        EXPECT_NE(INVALID_SOCKET, accepted);
        return {client, accepted};
    }

    // Looks without waiting or removing, so a notification found here is still there for
    // NextNotification.
    bool NotificationQueued() {
        MSG msg;
        return PeekMessage(&msg, window, WM_SOCKET, WM_SOCKET, PM_NOREMOVE) != FALSE;
    }

    // Makes a single recv of at most 256 bytes. A close and an error both give an empty string.
    std::string Receive(SOCKET s) {
        char buffer[256];
        int got = recv(s, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    }

    // Declared before the recorder, so it is built first and destroyed last.
    platform::TestPlatform test;
    Recorder recorder;
    HWND window = nullptr;
    u_short port = 0;
};

TEST_F(WinsockTest, AsyncConnectAcceptReadAndCloseArriveThroughTheLoop) {
    SOCKET server = Listen();
    ASSERT_EQ(0, WSAAsyncSelect(server, window, WM_SOCKET, FD_ACCEPT));
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, WSAAsyncSelect(client, window, WM_SOCKET, FD_CONNECT | FD_READ | FD_CLOSE));
    sockaddr_in address = Loopback(port);
    int connected = connect(client, AsName(address), sizeof address);
    // Selecting made the client non-blocking, so connect may return before the connection is made;
    // FD_CONNECT then brings the result. A connect that succeeds at once is accepted too.
    if (connected == SOCKET_ERROR) {
        EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    }

    // The two ends hear in either order.
    std::set<std::pair<SOCKET, int>> seen;
    for (int i = 0; i < 2; ++i) {
        MSG msg = NextNotification();
        seen.emplace(msg.wParam, WSAGETSELECTEVENT(msg.lParam));
        EXPECT_EQ(0, WSAGETSELECTERROR(msg.lParam));
    }
    EXPECT_EQ((std::set<std::pair<SOCKET, int>>{{server, FD_ACCEPT}, {client, FD_CONNECT}}), seen);

    sockaddr_in peer{};
    int peerLength = sizeof peer;
    SOCKET accepted = accept(server, reinterpret_cast<sockaddr*>(&peer), &peerLength);
    ASSERT_NE(INVALID_SOCKET, accepted);
    EXPECT_EQ(inet_addr("127.0.0.1"), peer.sin_addr.s_addr);
    // The listening socket was selected for FD_ACCEPT alone, so the new one needs its own
    // selection to hear of data and of the close.
    ASSERT_EQ(0, WSAAsyncSelect(accepted, window, WM_SOCKET, FD_READ | FD_CLOSE));

    ASSERT_EQ(5, send(client, "hello", 5, 0));
    ExpectNotification(accepted, FD_READ);
    EXPECT_EQ("hello", Receive(accepted));
    ASSERT_EQ(3, send(accepted, "ack", 3, 0));
    ExpectNotification(client, FD_READ);
    EXPECT_EQ("ack", Receive(client));

    EXPECT_EQ(0, closesocket(client));
    ExpectNotification(accepted, FD_CLOSE);
    char byte;
    // A recv of 0 bytes is the orderly end of the stream, not an error.
    EXPECT_EQ(0, recv(accepted, &byte, 1, 0));
    EXPECT_FALSE(NotificationQueued());
    // The handle was closed on this side, so the failure is about the handle and not about the
    // connection.
    EXPECT_EQ(SOCKET_ERROR, send(client, "x", 1, 0));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

// A message posted by another thread wakes the loop's wait on the sockets at once, whether the wake comes
// before the wait has begun or during it; nothing arrives on the sockets meanwhile.
TEST_F(WinsockTest, AWakeEndsTheWaitOnTheSocketsAtOnce) {
    SOCKET server = Listen();
    // Gives the wait a socket to watch. Nobody connects to it, so nothing but the wake can end the
    // wait early.
    ASSERT_EQ(0, WSAAsyncSelect(server, window, WM_SOCKET, FD_ACCEPT));
    for (bool beforeTheWait : {true, false}) {
        SCOPED_TRACE(beforeTheWait ? "before the wait" : "from another thread");
        std::thread waker;
        if (beforeTheWait)
            platform::detail::WakeSocketWait();
        else
            waker = std::thread(&platform::detail::WakeSocketWait);
        const auto start = std::chrono::steady_clock::now();
        std::vector<MSG> events;
        EXPECT_TRUE(platform::detail::CollectSocketEvents(20000, &events));
        // A std::thread destroyed while still joinable ends the program, so it is joined before
        // the round is over.
        if (waker.joinable()) waker.join();
        // The limit is well short of the wait asked for, so a lost wake shows as a failure even on
        // a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // The call answers true although it brought no events: a wake alone is enough.
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(WinsockTest, ReadComesAgainOnlyAfterARecvThatLeavesData) {
    auto [client, accepted] = ConnectedPair();
    // Small writes go out at once; the bytes arrive as they would otherwise.
    const int on = 1;
    EXPECT_EQ(0,
              setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on));
    ASSERT_EQ(0, WSAAsyncSelect(client, window, WM_SOCKET, FD_READ | FD_CLOSE));

    ASSERT_EQ(6, send(accepted, "abcdef", 6, 0));
    ExpectNotification(client, FD_READ);
    // No recv has answered the first FD_READ yet, so more data brings no second one.
    ASSERT_EQ(3, send(accepted, "ghi", 3, 0));
    EXPECT_FALSE(NotificationQueued());

    char part[4];
    // Takes "abcd" of the nine bytes. The five left over make this recv bring a new FD_READ,
    // although nothing more was sent.
    ASSERT_EQ(4, recv(client, part, sizeof part, 0));
    ExpectNotification(client, FD_READ);
    EXPECT_EQ("efghi", Receive(client));
    // The data is used up and the selected socket does not block, so the call fails instead of
    // waiting.
    EXPECT_EQ(SOCKET_ERROR, recv(client, part, sizeof part, 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

TEST_F(WinsockTest, ALargeSendIsContinuedAfterFdWrite) {
    auto [client, accepted] = ConnectedPair();
    ASSERT_EQ(0, WSAAsyncSelect(client, window, WM_SOCKET, FD_WRITE | FD_CLOSE));
    // A connected socket that is selected for FD_WRITE hears at once that it may send.
    ExpectNotification(client, FD_WRITE);

    // 16 MiB, meant to be more than the two ends can buffer while nobody reads; the check in the
    // loop below confirms it.
    std::vector<char> bytes(16 << 20);
    // The second term shifts the pattern every 251 bytes, so it does not repeat every 256: byte 0
    // is 0 but byte 256 is 1792 + 1, which is 1 in eight bits. Misplaced blocks therefore show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::size_t sentTotal = 0;
    int waits = 0;
    // Fills the connection until it takes no more. A send may take part of what it is offered, so
    // sentTotal marks where the next one starts. The failing send at the end is also what makes a
    // later FD_WRITE due.
    for (;;) {
        int sent = send(client, bytes.data() + sentTotal, static_cast<int>(bytes.size() - sentTotal), 0);
        if (sent == SOCKET_ERROR) {
            ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
            break;
        }
        sentTotal += static_cast<std::size_t>(sent);
        ASSERT_LT(sentTotal, bytes.size()) << "the peer took every byte without reading";
    }

    // Reading starts only now; selected earlier, the peer's FD_READ could have come before the
    // FD_WRITE expected above.
    ASSERT_EQ(0, WSAAsyncSelect(accepted, window, WM_SOCKET, FD_READ));
    std::vector<char> received;
    std::vector<char> buffer(1 << 16);
    // One thread plays both ends: reading makes room, the room brings FD_WRITE to the client, and
    // the client then sends more for the reader.
    while (received.size() < bytes.size()) {
        MSG msg = NextNotification();
        if (msg.wParam == accepted && WSAGETSELECTEVENT(msg.lParam) == FD_READ) {
            int got = recv(accepted, buffer.data(), static_cast<int>(buffer.size()), 0);
            // Each notification brings bytes, so the loop ends even if the connection goes wrong.
            ASSERT_GT(got, 0) << "FD_READ with nothing to read after " << received.size() << " bytes";
            received.insert(received.end(), buffer.begin(), buffer.begin() + got);
            continue;
        }
        // Anything but the reader's FD_READ must be the client's FD_WRITE; an FD_CLOSE on the
        // client fails here.
        ASSERT_EQ(client, msg.wParam);
        ASSERT_EQ(FD_WRITE, WSAGETSELECTEVENT(msg.lParam));
        ++waits;
        // Sends until refused or done. Stopping earlier would stall the transfer, because FD_WRITE
        // comes again only after a send has failed with WSAEWOULDBLOCK.
        while (sentTotal < bytes.size()) {
            int sent = send(client, bytes.data() + sentTotal, static_cast<int>(bytes.size() - sentTotal), 0);
            if (sent == SOCKET_ERROR) {
                ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
                break;
            }
            sentTotal += static_cast<std::size_t>(sent);
        }
    }
    // The first loop left bytes unsent, and they can go out only after an FD_WRITE.
    EXPECT_GE(waits, 1);
    EXPECT_TRUE(received == bytes);
}

TEST_F(WinsockTest, ARefusedConnectionIsReportedEitherWay) {
    // Nothing can listen at port 0, so no program running meanwhile can take the refusal away.
    sockaddr_in address = Loopback(0);

    SOCKET blocking = socket(AF_INET, SOCK_STREAM, 0);
    // A blocking connect waits for the outcome and returns the refusal itself.
    EXPECT_EQ(SOCKET_ERROR, connect(blocking, AsName(address), sizeof address));
    EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());

    SOCKET selected = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, WSAAsyncSelect(selected, window, WM_SOCKET, FD_CONNECT | FD_READ | FD_CLOSE));
    // The refusal may be known at once, and then the call reports it and the test is over.
    // Otherwise connect answers WSAEWOULDBLOCK and the error comes with FD_CONNECT.
    if (connect(selected, AsName(address), sizeof address) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
        return;
    }
    ExpectNotification(selected, FD_CONNECT, WSAECONNREFUSED);
    // A connection that was never made reports no FD_CLOSE or FD_READ after its failure.
    EXPECT_FALSE(NotificationQueued());
}

TEST_F(WinsockTest, APeersCloseIsNoDataToRead) {
    auto [client, accepted] = ConnectedPair();
    ASSERT_EQ(0, closesocket(accepted));
    char byte;
    // Waits for the close to arrive, so that the selection below meets a stream that has already
    // ended.
    ASSERT_EQ(0, recv(client, &byte, 1, 0)) << "blocking until the close came";
    // Chosen without FD_CLOSE, the close is not reported at all, least of all as FD_READ after FD_READ.
    ASSERT_EQ(0, WSAAsyncSelect(client, window, WM_SOCKET, FD_READ));
    EXPECT_FALSE(NotificationQueued());
}

TEST_F(WinsockTest, BadCallsFailWithTheirErrors) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    SOCKET datagram = socket(AF_INET, SOCK_DGRAM, 0);
    char byte = 0;
    sockaddr_in address = Loopback(1);
    // Calls that return a SOCKET are cast to int, which makes INVALID_SOCKET equal to
    // SOCKET_ERROR, so one check serves all cases. The cases share `s`; as each is refused, it
    // stays unbound and unconnected for the next.
    struct Case {
        const char* call;
        std::function<int()> run;
        int error;
    };
    const Case cases[] = {
        {"send before connecting", [&] { return send(s, &byte, 1, 0); }, WSAENOTCONN},
        {"recv before connecting", [&] { return recv(s, &byte, 1, 0); }, WSAENOTCONN},
        {"listen before bind", [&] { return listen(s, 5); }, WSAEINVAL},
        {"accept without listening", [&] { return static_cast<int>(accept(s, nullptr, nullptr)); },
         WSAEINVAL},
        {"a handle that is no socket", [&] { return closesocket(s + 1); }, WSAENOTSOCK},
        {"a dead window", [&] { return WSAAsyncSelect(s, reinterpret_cast<HWND>(1), WM_SOCKET, FD_READ); },
         WSAEINVAL},
        {"a short address", [&] { return connect(s, AsName(address), 4); }, WSAEFAULT},
        {"a raw socket", [] { return static_cast<int>(socket(AF_INET, 3, 0)); }, WSAESOCKTNOSUPPORT},
        {"TCP for a datagram socket", [] { return static_cast<int>(socket(AF_INET, SOCK_DGRAM, 6)); },
         WSAEPROTONOSUPPORT},
        {"sendto on a stream", [&] { return sendto(s, &byte, 1, 0, AsName(address), sizeof address); },
         WSAEOPNOTSUPP},
        {"an option other than broadcast", [&] { return setsockopt(s, SOL_SOCKET, 4, &byte, 4); },
         WSAENOPROTOOPT},
        {"broadcast on a stream", [&] { return setsockopt(s, SOL_SOCKET, SO_BROADCAST, &byte, 4); },
         WSAENOPROTOOPT},
        {"no delay on a datagram socket",
         [&] { return setsockopt(datagram, IPPROTO_TCP, TCP_NODELAY, &byte, 4); }, WSAENOPROTOOPT},
        {"a short option", [&] { return setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &byte, 1); }, WSAEFAULT},
        {"another family", [] { return static_cast<int>(socket(23, SOCK_STREAM, 0)); }, WSAEAFNOSUPPORT},
        {"send flags", [&] { return send(s, &byte, 1, 1); }, WSAEOPNOTSUPP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(SOCKET_ERROR, c.run());
        // The error is read straight after the call, before another socket call can replace it.
        EXPECT_EQ(c.error, WSAGetLastError());
    }
}

TEST_F(WinsockTest, DatagramsArriveWholeWithTheirSenderThroughTheLoop) {
    SOCKET receiver = socket(AF_INET, SOCK_DGRAM, 0);
    // One socket names its protocol and the other leaves it at 0; both forms must be accepted.
    SOCKET sender = socket(AF_INET, SOCK_DGRAM, 17);
    ASSERT_NE(INVALID_SOCKET, receiver);
    ASSERT_NE(INVALID_SOCKET, sender);
    char byte = 0;
    sockaddr_in from{};
    int fromLength = sizeof from;
    // An unbound socket has no port to receive on, so the call must fail at once and not block.
    EXPECT_EQ(SOCKET_ERROR, recvfrom(receiver, &byte, 1, 0, nullptr, nullptr)) << "not bound";
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    sockaddr_in address{};
    bool bound = false;
    // Stops at the first port that binds, leaving `address` set to it for the sends below.
    for (u_short candidate = 41400; candidate < 41800 && !bound; ++candidate) {
        address = Loopback(candidate);
        bound = bind(receiver, AsName(address), sizeof address) == 0;
    }
    ASSERT_TRUE(bound);
    // A datagram port is held alone: a second socket is refused it, and cannot take the first one's
    // datagrams.
    SOCKET second = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(SOCKET_ERROR, bind(second, AsName(address), sizeof address));
    EXPECT_EQ(WSAEADDRINUSE, WSAGetLastError());
    // From here on the receiver does not block, while the sender, never selected, still does.
    ASSERT_EQ(0, WSAAsyncSelect(receiver, window, WM_SOCKET, FD_READ));
    const int on = 1;
    EXPECT_EQ(0, setsockopt(sender, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on));

    EXPECT_EQ(5, sendto(sender, "hello", 5, 0, AsName(address), sizeof address));
    // Longer than the 64-byte buffer it will be read into.
    EXPECT_EQ(300, sendto(sender, std::string(300, 'x').data(), 300, 0, AsName(address), sizeof address));
    // Two datagrams were sent, but the second FD_READ waits for the recvfrom that takes the first.
    ExpectNotification(receiver, FD_READ);
    char buffer[64];
    // Also fills `from` with the sender's address, which the answer further down is sent to.
    ASSERT_EQ(5,
              recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength));
    EXPECT_EQ("hello", std::string(buffer, 5));
    EXPECT_EQ(inet_addr("127.0.0.1"), from.sin_addr.s_addr);
    EXPECT_NE(0, from.sin_port) << "the sender was bound by its first send";
    // The next datagram does not fit: it is dropped whole, never cut.
    ExpectNotification(receiver, FD_READ);
    EXPECT_EQ(SOCKET_ERROR, recvfrom(receiver, buffer, sizeof buffer, 0, nullptr, nullptr));
    EXPECT_EQ(WSAEMSGSIZE, WSAGetLastError());
    // WSAEWOULDBLOCK shows that nothing of the 300 bytes was kept for a later read.
    EXPECT_EQ(SOCKET_ERROR, recvfrom(receiver, buffer, sizeof buffer, 0, nullptr, nullptr));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());

    // The sender's port answers back.
    EXPECT_EQ(2, sendto(receiver, "ok", 2, 0, reinterpret_cast<const sockaddr*>(&from), fromLength));
    EXPECT_EQ(2, recvfrom(sender, buffer, sizeof buffer, 0, nullptr, nullptr)) << "blocking until it came";
    EXPECT_EQ(0, closesocket(sender));
    EXPECT_EQ(0, closesocket(receiver));
}

TEST_F(WinsockTest, StartupIsCountedAndGuardsEveryCall) {
    WSADATA data;
    // A refused startup is not counted. If it were, the two cleanups below would not reach the
    // last one.
    EXPECT_EQ(WSAVERNOTSUPPORTED, WSAStartup(MAKEWORD(1, 0), &data));
    // Asking for more than is supported succeeds and answers with the version actually given, 1.1.
    // The count is now 2 with the fixture's own startup.
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
    EXPECT_NE(0u, std::strlen(data.szDescription));
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(0, WSACleanup());
    // The fixture's startup still holds, so the socket lives on.
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(0, bind(s, AsName(address), sizeof address));
    // The count goes from 1 to 0 here.
    EXPECT_EQ(0, WSACleanup());
    // The last cleanup closed it.
    EXPECT_EQ(SOCKET_ERROR, closesocket(s));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    EXPECT_EQ(nullptr, gethostbyname("localhost"));
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());
    // Brings the count back to 1, so that the cleanup in the fixture's destructor has a startup to
    // match.
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
}

TEST_F(WinsockTest, AddressesAndNamesAreLookedUp) {
    struct Dotted {
        const char* text;
        uint32_t address;  // in host order
    };
    // The refused texts are a part above 255, an empty one, a name, which inet_addr does not look
    // up, and one with five parts.
    const Dotted dotted[] = {
        {"127.0.0.1", 0x7F000001u}, {"10.1.2.3", 0x0A010203u},  {"1.2.3.256", INADDR_NONE},
        {"", INADDR_NONE},          {"localhost", INADDR_NONE}, {"1.2.3.4.5", INADDR_NONE},
    };
    for (const Dotted& d : dotted) {
        SCOPED_TRACE(d.text);
        uint32_t address = inet_addr(d.text);
        unsigned char bytes[4];
        std::memcpy(bytes, &address, 4);
        // The bytes are in network order, so joining them from the first gives the value in host
        // order on any machine: 10, 1, 2, 3 becomes 0x0A010203. INADDR_NONE is an error value and
        // is compared as it came.
        uint32_t host = d.address == INADDR_NONE
                            ? address
                            : (uint32_t{bytes[0]} << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
        EXPECT_EQ(d.address, host);
    }
    u_short port = htons(0x1234);
    unsigned char bytes[2];
    // Looking at the bytes in memory shows the order: the high byte 0x12 comes first, whatever the
    // machine's own order.
    std::memcpy(bytes, &port, 2);
    EXPECT_EQ(0x12, bytes[0]);
    EXPECT_EQ(0x1234, ntohs(port));

    hostent* local = gethostbyname("localhost");
    ASSERT_NE(nullptr, local);
    ASSERT_NE(nullptr, local->h_addr);
    EXPECT_EQ(4, local->h_length);
    EXPECT_EQ(127, static_cast<unsigned char>(local->h_addr[0]));
    // The .invalid domain is reserved and never resolves, so the answer does not depend on the
    // network.
    EXPECT_EQ(nullptr, gethostbyname("no-such-host.invalid"));

    uint32_t loopback = inet_addr("127.0.0.1");
    // Takes the four address bytes in network order, as inet_addr leaves them. The name differs
    // between machines, so it is checked only for being there.
    hostent* named = gethostbyaddr(reinterpret_cast<const char*>(&loopback), 4, AF_INET);
    ASSERT_NE(nullptr, named);
    EXPECT_NE(nullptr, named->h_name);

    servent* telnet = getservbyname("telnet", nullptr);
    ASSERT_NE(nullptr, telnet);
    // s_port holds the port in network order in a wider type, so it is narrowed before the swap.
    EXPECT_EQ(23, ntohs(static_cast<u_short>(telnet->s_port)));
    EXPECT_EQ(nullptr, getservbyname("no-such-service", nullptr));
    EXPECT_EQ(WSANO_DATA, WSAGetLastError());

    char name[64];
    EXPECT_EQ(0, gethostname(name, sizeof name));
    // One byte has room for the terminator alone, so the name is refused rather than cut.
    EXPECT_EQ(SOCKET_ERROR, gethostname(name, 1));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
}

}  // namespace
