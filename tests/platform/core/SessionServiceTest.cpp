// The session service on loopback: finding, joining and hearing a session, relaying between players,
// the password, the player limit, parting players, and peers that break the wire or speak for another player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/testing.h"
#include "platform/core/win32/dplay.h"
#include "platform/core/win32/sync.h"
#include "tests/fixtures/Loopback.h"

namespace {

// Runs hosts and clients of the session service in one process over 127.0.0.1. Session wraps one
// service object as a player would use it, and the fixture chooses a free port, stores the
// settings and pumps the message loop, without which nothing arrives. A host must be created
// before a client can find and join it, and a player is created last. Other tests build the wire's
// bytes by hand and speak to the host, or answer as one, over plain sockets. All of them use this
// game id unless they want to be ignored.
const GUID kGame = {0x5EC0DE02, 0x0BA7, 0x7E11, {1, 2, 3, 4, 5, 6, 7, 8}};

// A session object's second interface, released at the end.
struct Session {
    // Gets the first interface, asks it for the second and lets the first go; the reference held
    // by the second keeps the object alive until the destructor.
    Session() {
        IDirectPlay* first = nullptr;
        EXPECT_EQ(DirectPlayCreate(&dp::kServiceTcpIp, &first, nullptr), S_OK);
        void* second = nullptr;
        EXPECT_EQ(first->QueryInterface(dp::kInterface2A, &second), S_OK);
        first->Release();
        object = static_cast<IDirectPlay2A*>(second);
    }
    // Releases the object before closing the event, since the object was given that event to
    // signal. A session that never tried to create a player has no event to close.
    ~Session() {
        object->Release();
        if (event) CloseHandle(event);
    }
    IDirectPlay2A* operator->() const { return object; }

    // Opens the session as host. The default limit of 0 leaves room for the three players most
    // tests use.
    HRESULT Create(const char* password = nullptr, DWORD maxPlayers = 0) {
        dp::SessionDesc desc{};
        desc.size = sizeof desc;
        desc.application = kGame;
        desc.maxPlayers = maxPlayers;
        desc.sessionName = name.data();
        desc.password = const_cast<char*>(password);
        return object->Open(&desc, dp::kOpenCreate);
    }
    // Finds the session at the settings' address and joins it.
    HRESULT Join(const char* password = nullptr) {
        dp::SessionDesc desc{};
        desc.size = sizeof desc;
        desc.application = kGame;
        desc.password = const_cast<char*>(password);
        // Forgets an earlier round, so that a second Join cannot succeed on what the first one
        // found.
        found.clear();
        // The result is not looked at: whatever ended the round, an empty list is reported as
        // kErrNoSessions. A test that needs the call's own answer calls EnumSessions directly.
        object->EnumSessions(&desc, 0, &Session::Found, this, dp::kEnumAvailable);
        if (found.empty()) return dp::kErrNoSessions;
        // Found stored this instance; it picks out the session to open.
        desc.instance = instance;
        return object->Open(&desc, dp::kOpenJoin);
    }
    HRESULT Player(const std::string& playerName) {
        std::string text = playerName;
        // The same text serves as both names.
        dp::Name names{text.data(), text.data()};
        // An auto-reset event, not signalled yet; a wait that succeeds on it also clears it. It
        // has to exist before the player, which takes it over.
        event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        return object->CreatePlayer(&id, &names, event, nullptr, 0, 0);
    }
    // The instance of the session this object has open.
    GUID Instance() const {
        DWORD size = 0;
        // The first call, without a buffer, only fills in the size needed; the second fetches the
        // description.
        object->GetSessionDesc(nullptr, &size);
        std::string desc(size, '\0');
        EXPECT_EQ(object->GetSessionDesc(desc.data(), &size), S_OK);
        dp::SessionDesc session{};
        // Copied out because a string's bytes need not be aligned for the structure, and only if
        // they are enough to fill it.
        if (desc.size() >= sizeof session) std::memcpy(&session, desc.data(), sizeof session);
        return session.instance;
    }
    // The next message, when one waits.
    bool Next(dp::PlayerId* from, std::string* bytes) {
        dp::PlayerId to = 0;
        DWORD size = 0;
        // Asking without a buffer leaves the message in the queue and tells its size. Any other
        // answer counts as no message, so a message of zero bytes, which is received at once with
        // S_OK, also gives false here.
        if (object->Receive(from, &to, dp::kReceiveAll, nullptr, &size) != dp::kErrBufferTooSmall)
            return false;
        bytes->assign(size, '\0');
        return object->Receive(from, &to, dp::kReceiveAll, bytes->data(), &size) == S_OK;
    }

    // Called for each session found and when the wait runs out. Returning FALSE ends the round in
    // both cases, so a client takes the first session that answers and does not wait again.
    static BOOL Found(const dp::SessionDesc* session, DWORD*, DWORD flags, void* context) {
        auto* self = static_cast<Session*>(context);
        if (flags & dp::kEnumTimedOut) return FALSE;
        self->found.push_back(session->sessionName);
        self->instance = session->instance;
        self->foundPlayers = session->currentPlayers;
        return FALSE;
    }

    IDirectPlay2A* object = nullptr;
    std::string name = "Cannae";
    std::vector<std::string> found;
    GUID instance{};
    DWORD foundPlayers = 0;
    dp::PlayerId id = 0;
    HANDLE event = nullptr;
};

// Reads the type that leads a system message. The bytes must number at least four; tests that send
// data put four zero bytes in front where the type would be read.
DWORD TypeOf(const std::string& bytes) {
    DWORD type = 0;
    std::memcpy(&type, bytes.data(), 4);
    return type;
}

// Members are built before the constructor's body runs, so the test platform is in place when the
// settings are stored.
class SessionServiceTest : public ::testing::Test {
  protected:
    SessionServiceTest() {
        WSADATA data;
        // Sockets must be started before FreePort looks for a port.
        WSAStartup(MAKEWORD(1, 1), &data);
        platform::SessionSettings settings;
        settings.address = "127.0.0.1";
        // The constructor cannot use the fatal checks, so tests that depend on the port check that
        // it is not 0.
        settings.port = fixtures::FreePort(49000);
        // Long enough for a loaded machine; a test that expects no answer shortens it.
        settings.answerTimeoutMs = 2000;
        platform::SetSessionSettings(settings);
        port = settings.port;
    }
    // Sessions held by a test or by a derived fixture are gone by now, so their sockets close
    // before the cleanup.
    ~SessionServiceTest() override { WSACleanup(); }

    // Runs the loop until `done`, polling the sockets for at most about five seconds.
    bool Pump(const std::function<bool()>& done) { return fixtures::PumpUntil(done); }

    // Waits for the next message of `session`.
    bool Receive(Session& session, dp::PlayerId* from, std::string* bytes) {
        // Each turn runs the message loop before giving up on the message, so hosts and clients of
        // this process make progress while one of them waits.
        return Pump([&] { return session.Next(from, bytes); });
    }

    // 127.0.0.1 at the sessions' port.
    sockaddr_in SessionPort() const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        return address;
    }

    // A plain connection to the host, not blocking.
    SOCKET Raw() {
        // Connects while the socket still blocks, so the connection stands on return; the system
        // completes it for a listening socket without the host's loop running.
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in loopback = SessionPort();
        EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback), 0);
        // Asks for no events, but the call also switches the socket to non-blocking, which
        // ClosedByHost needs to poll.
        WSAAsyncSelect(s, nullptr, 0, 0);
        return s;
    }

    // True once the host has closed the plain connection.
    bool ClosedByHost(SOCKET s) {
        return Pump([&] {
            char buffer[512];
            const int n = recv(s, buffer, sizeof buffer, 0);
            // Bytes that arrive first are read and dropped. 0 is an orderly close, and an error
            // other than "would block", such as a reset, counts as closed too.
            return n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
        });
    }

    platform::TestPlatform test;
    u_short port = 0;
};

// A session of three: the host's player Scipio, then Hannibal and Hasdrubal joined as clients in turn.
class SessionOfThreeTest : public SessionServiceTest {
  protected:
    // Done here and not in a constructor because the fatal checks need a function that returns
    // nothing. The order matters: Hannibal finds one player and Hasdrubal two, and the tests rely
    // on who hears of whom.
    void SetUp() override {
        ASSERT_NE(port, 0);
        ASSERT_EQ(host.Create(), S_OK);
        ASSERT_EQ(host.Player("Scipio"), S_OK);
        ASSERT_EQ(first.Join(), S_OK);
        ASSERT_EQ(first.Player("Hannibal"), S_OK);
        ASSERT_EQ(second.Join(), S_OK);
        ASSERT_EQ(second.Player("Hasdrubal"), S_OK);
    }

    // Built after the base has stored the settings, and destroyed before the base ends the
    // sockets.
    Session host, first, second;
};

// A message of the service's wire.
std::string WireMessage(uint16_t kind, const std::string& body, uint16_t version = 2) {
    // A header of 12 bytes goes before the body: the mark, the version in the low half and the
    // kind in the high half of one number, then the body's length. Kind 3 in version 2 becomes 02
    // 00 03 00, lowest byte first.
    std::string message = "VXSS";
    for (uint32_t value : {static_cast<uint32_t>(version) | (static_cast<uint32_t>(kind) << 16),
                           static_cast<uint32_t>(body.size())})
        for (int i = 0; i < 4; ++i) message += static_cast<char>((value >> (8 * i)) & 0xFF);
    return message + body;
}

// Four bytes, lowest first, whatever the machine's own order: 258 becomes 02 01 00 00.
std::string U32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Sixteen bytes. Data2 goes in the low half and Data3 in the high half of one number, so each
// comes out lowest byte first: kGame begins 02 DE C0 5E A7 0B 11 7E, and its last eight bytes
// follow unchanged.
std::string GuidBytes(const GUID& guid) {
    return U32(guid.Data1) + U32(guid.Data2 | (static_cast<uint32_t>(guid.Data3) << 16)) +
           std::string(reinterpret_cast<const char*>(guid.Data4), 8);
}

TEST_F(SessionOfThreeTest, ClientsFindJoinAndHearEachOtherThroughTheHost) {
    // The first client found the session with the host's player alone in it.
    EXPECT_EQ(first.found, std::vector<std::string>{"Cannae"});
    // The counts are those at the moment of finding: a client is not yet a player when it asks.
    EXPECT_EQ(first.foundPlayers, 1u);
    EXPECT_EQ(second.foundPlayers, 2u);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.id, host.id);

    DWORD size = 0;
    EXPECT_EQ(second->GetSessionDesc(nullptr, &size), dp::kErrBufferTooSmall);
    std::string desc(size, '\0');
    ASSERT_EQ(second->GetSessionDesc(desc.data(), &size), S_OK);
    dp::SessionDesc session;
    std::memcpy(&session, desc.data(), sizeof session);
    EXPECT_EQ(session.currentPlayers, 3u);
    EXPECT_STREQ(session.sessionName, "Cannae");

    // The host and the first client hear of the second player.
    dp::PlayerId from = 0;
    std::string bytes;
    // The host has two arrivals waiting and the first client one, because a client is not told of
    // players who were there before it.
    for (Session* hearing : {&host, &first}) {
        ASSERT_TRUE(Receive(*hearing, &from, &bytes));
        if (hearing == &host) {
            ASSERT_EQ(TypeOf(bytes), dp::kSysCreatePlayer);  // the first client came first
            ASSERT_TRUE(Receive(*hearing, &from, &bytes));
        }
        ASSERT_EQ(TypeOf(bytes), dp::kSysCreatePlayer);
        dp::MsgCreatePlayer created;
        std::memcpy(&created, bytes.data(), sizeof created);
        EXPECT_EQ(from, dp::kSystem);
        EXPECT_EQ(created.player, second.id);
        EXPECT_STREQ(created.name.shortName, "Hasdrubal");
    }
    // A wait of zero only looks. Nothing has waited on the auto-reset event before, so the signal
    // is still there.
    EXPECT_EQ(WaitForSingleObject(host.event, 0), WAIT_OBJECT_0) << "the event told of the messages";

    // Four zero bytes and five letters make the 9 bytes sent; read as a type, they cannot pass for
    // one of the system messages.
    const std::string hello = std::string(4, '\0') + "hello";
    ASSERT_EQ(second->Send(second.id, dp::kAllPlayers, dp::kSendGuaranteed, hello.data(), 9), S_OK);
    for (Session* hearing : {&host, &first}) {
        ASSERT_TRUE(Receive(*hearing, &from, &bytes));
        EXPECT_EQ(from, second.id);
        EXPECT_EQ(bytes, hello);
    }
    // Both others have the message by now, so an echo would have had its chance to arrive.
    EXPECT_FALSE(second.Next(&from, &bytes)) << "no echo to the sender";

    // A message of no bytes fits in no buffer: a reader that has none yet is not told to grow it.
    ASSERT_EQ(second->Send(second.id, dp::kAllPlayers, dp::kSendGuaranteed, hello.data(), 0), S_OK);
    for (Session* hearing : {&host, &first}) {
        DWORD size = 0;
        dp::PlayerId to = 0;
        // Polls the object directly, since Session::Next takes an empty message for no message.
        ASSERT_TRUE(Pump([&] {
            // The call writes to the size, so each try has to state again that there is no buffer.
            size = 0;
            return (*hearing)->Receive(&from, &to, dp::kReceiveAll, nullptr, &size) == S_OK;
        }));
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(from, second.id);
    }

    // Sending as another player is refused at once.
    EXPECT_EQ(first->Send(second.id, dp::kAllPlayers, dp::kSendGuaranteed, hello.data(), 9),
              dp::kErrInvalidPlayer);

    // A client leaving is told to the others; data kept for it comes back with the message.
    ASSERT_EQ(host->SetPlayerData(first.id, "IGNORE", 7, dp::kSetLocal), S_OK);
    first->Close();
    ASSERT_TRUE(Receive(host, &from, &bytes));
    ASSERT_EQ(TypeOf(bytes), dp::kSysDestroyPlayer);
    dp::MsgDestroyPlayer destroyed;
    std::memcpy(&destroyed, bytes.data(), sizeof destroyed);
    EXPECT_EQ(destroyed.player, first.id);
    // Six letters and the terminator, as many as were stored.
    ASSERT_EQ(destroyed.localDataSize, 7u);
    EXPECT_STREQ(static_cast<const char*>(destroyed.localData), "IGNORE");

    // The host leaving ends the session.
    host->Close();
    ASSERT_TRUE(Receive(second, &from, &bytes));
    ASSERT_EQ(TypeOf(bytes), dp::kSysDestroyPlayer);  // the first client
    ASSERT_TRUE(Receive(second, &from, &bytes));
    ASSERT_EQ(TypeOf(bytes), dp::kSysDestroyPlayer);  // the host's player
    std::memcpy(&destroyed, bytes.data(), sizeof destroyed);
    EXPECT_EQ(destroyed.player, host.id);
    ASSERT_TRUE(Receive(second, &from, &bytes));
    EXPECT_EQ(TypeOf(bytes), dp::kSysSessionLost);
}

TEST_F(SessionOfThreeTest, TheHostPartsAnyOtherPlayerAndAClientOnlyItselfFromTheHost) {
    // The system messages each hears next, players coming aside, as type and player.
    const auto next = [&](Session& session) {
        dp::PlayerId from = 0;
        std::string bytes;
        // Skips arrivals. When nothing comes in time the loop ends too, and the bytes keep the
        // last message read or stay empty.
        while (Receive(session, &from, &bytes) && TypeOf(bytes) == dp::kSysCreatePlayer) {
        }
        dp::MsgDestroyPlayer message{};
        // Copies no more than arrived, because a message may be shorter than this structure; the
        // remainder stays zero.
        std::memcpy(&message, bytes.data(), std::min(bytes.size(), sizeof message));
        // A lost session names no player, so 0 is put in its place to make the pair comparable.
        return std::make_pair(message.type, message.type == dp::kSysSessionLost ? 0 : message.player);
    };

    EXPECT_EQ(first->DestroyPlayer(second.id), dp::kErrInvalidPlayer) << "a client parts nobody else";
    EXPECT_EQ(host->DestroyPlayer(host.id), dp::kErrInvalidPlayer) << "the host's own player is no peer";
    // An id that belongs to nobody is refused in the same way.
    EXPECT_EQ(host->DestroyPlayer(0x7777), dp::kErrInvalidPlayer);

    // Parted by the host, a player leaves as one who left, and its machine loses the session.
    ASSERT_EQ(host->DestroyPlayer(second.id), S_OK);
    EXPECT_EQ(next(host), std::make_pair(dp::kSysDestroyPlayer, second.id));
    EXPECT_EQ(next(first), std::make_pair(dp::kSysDestroyPlayer, second.id));
    // The parted machine hears only that the host's player is gone and then that the session is
    // lost. Hannibal, who is still playing, is not reported to it.
    EXPECT_EQ(next(second), std::make_pair(dp::kSysDestroyPlayer, host.id));
    EXPECT_EQ(next(second), std::make_pair(dp::kSysSessionLost, dp::PlayerId{0}));
    // A client parting itself from the host leaves the session.
    ASSERT_EQ(first->DestroyPlayer(dp::kServerPlayer), S_OK);
    EXPECT_EQ(next(first), std::make_pair(dp::kSysDestroyPlayer, host.id));
    EXPECT_EQ(next(first), std::make_pair(dp::kSysSessionLost, dp::PlayerId{0}));
    EXPECT_EQ(next(host), std::make_pair(dp::kSysDestroyPlayer, first.id));
}

TEST_F(SessionServiceTest, SessionsAreFoundByBroadcastOrAtATypedAddressOnly) {
    ASSERT_NE(port, 0);
    Session host;
    ASSERT_EQ(host.Create(), S_OK);
    ASSERT_EQ(host.Player("Scipio"), S_OK);
    platform::SessionSettings settings = platform::GetSessionSettings();
    // With no address typed, the enquiry goes to the broadcast address, here that of the loopback
    // network, so it stays on this machine.
    settings.address.clear();
    settings.broadcastAddress = "127.255.255.255";
    platform::SetSessionSettings(settings);
    Session broadcasting;
    EXPECT_EQ(broadcasting.Join(), S_OK);
    EXPECT_EQ(broadcasting.found, std::vector<std::string>{"Cannae"});

    // A name works as well as numbers, so it must be resolved before the enquiry is sent.
    settings.address = "localhost";
    platform::SetSessionSettings(settings);
    Session typed;
    EXPECT_EQ(typed.Join(), S_OK);

    // Nobody answers at another port: the round ends by itself.
    settings.port = static_cast<u_short>(port + 1);
    // Nobody will answer, so the full two seconds would only slow the test.
    settings.answerTimeoutMs = 100;
    platform::SetSessionSettings(settings);
    Session nowhere;
    EXPECT_EQ(nowhere.Join(), dp::kErrNoSessions);
}

// A window that notes when it hears the message a slow look-up posts.
std::atomic<bool> heardDuringLookUp{false};
constexpr UINT kPostedDuringLookUp = WM_USER + 1;
// Runs on the window's thread while the look-up reads the flag on another, which is why the flag
// is atomic.
LRESULT LookUpWatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPostedDuringLookUp) heardDuringLookUp = true;
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(SessionServiceTest, AHostNameIsLookedUpWhileTheWindowGoesOnAnsweringAndNoMachineIsTheCallersToReport) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = LookUpWatcherProc;
    windowClass.lpszClassName = "LookUpWatcher";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("LookUpWatcher", "Joining", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    // The flag is global and would otherwise keep its value when the test is repeated in one
    // process.
    heardDuringLookUp = false;
    bool heard = false;
    std::thread::id lookedUpOn;
    // A name service that takes its time: it answers only once the window has heard what it posted (or
    // after three seconds), and then finds no machine.
    platform::HostLookupScript slow([&](const std::string& name, uint32_t*) {
        // Notes the thread, to show below that the look-up does not run on the caller's.
        lookedUpOn = std::this_thread::get_id();
        PostMessage(window, kPostedDuringLookUp, 0, 0);
        // The limit makes a blocked window end in a failed check instead of a test that hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!heardDuringLookUp && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Taken before the look-up returns: a message handled only afterwards would set the flag
        // as well and hide that the window had been blocked.
        heard = heardDuringLookUp;
        // False says that no machine has this name.
        return name != "no-such-host.example";
    });
    platform::SessionSettings settings = platform::GetSessionSettings();
    settings.address = "no-such-host.example";
    platform::SetSessionSettings(settings);
    Session client;
    dp::SessionDesc desc{};
    desc.size = sizeof desc;
    desc.application = kGame;
    // Called directly because Join would turn the answer into kErrNoSessions, and this test is
    // about telling an unknown machine from an empty round.
    EXPECT_EQ(client->EnumSessions(&desc, 0, &Session::Found, &client, dp::kEnumAvailable),
              dp::kErrInvalidParams);
    EXPECT_TRUE(heard) << "the window heard nothing while the name was looked up";
    EXPECT_NE(lookedUpOn, std::this_thread::get_id());
    EXPECT_TRUE(client.found.empty());
    DestroyWindow(window);
}

TEST_F(SessionServiceTest, OnlyWholeEnquiriesOfTheGameAreAnswered) {
    ASSERT_NE(port, 0);
    Session host;
    ASSERT_EQ(host.Create(), S_OK);
    ASSERT_EQ(host.Player("Scipio"), S_OK);
    SOCKET asking = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = SessionPort();
    const auto ask = [&](const std::string& datagram) {
        sendto(asking, datagram.data(), static_cast<int>(datagram.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    const GUID otherGame = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const std::string enquiry = WireMessage(1, GuidBytes(kGame));
    // Each differs from the good enquiry in one respect or is plain noise: an old version, the
    // kind of an answer, another game, an extra byte counted in the length, a missing last byte,
    // an extra byte not counted, and 600 bytes without a valid header.
    for (const std::string& bad :
         {WireMessage(1, GuidBytes(kGame), 1), WireMessage(2, GuidBytes(kGame)),
          WireMessage(1, GuidBytes(otherGame)), WireMessage(1, GuidBytes(kGame) + "x"),
          enquiry.substr(0, enquiry.size() - 1), enquiry + "x", std::string(600, 'V')})
        ask(bad);
    // Sent after the bad ones, and twice, so that exactly two answers are due; a reply to a bad
    // one would be a third.
    ask(enquiry);
    ask(enquiry);
    // Makes the socket non-blocking, so the loop below can go on serving the host between reads.
    WSAAsyncSelect(asking, nullptr, 0, 0);
    int answers = 0;
    std::string answer(512, '\0');
    int length = 0;
    ASSERT_TRUE(Pump([&] {
        const int n = recvfrom(asking, answer.data(), 512, 0, nullptr, nullptr);
        if (n > 0) {
            ++answers;
            length = n;
        }
        return answers == 2;
    }));
    // With both answers taken, nothing more may be waiting.
    EXPECT_EQ(recvfrom(asking, answer.data(), 512, 0, nullptr, nullptr), SOCKET_ERROR)
        << "bad ones unanswered";
    answer.resize(static_cast<std::size_t>(length));
    // Compares the header alone: the body built here is filler of the right length, so mark,
    // version, kind 2 and length must agree.
    EXPECT_EQ(answer.substr(0, 12), WireMessage(2, std::string(answer.size() - 12, '\0')).substr(0, 12));
    // The body starts with two ids of 16 bytes, the session's instance and then the game.
    EXPECT_EQ(answer.substr(12, 32), GuidBytes(host.Instance()) + GuidBytes(kGame));
    closesocket(asking);
}

TEST_F(SessionServiceTest, AClientTakesOnlyWholeAnswersOfItsGame) {
    ASSERT_NE(port, 0);
    // A stand-in host that answers the enquiry with broken answers first, then with a sound one.
    SOCKET fake = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in at = SessionPort();
    // Takes the port at which the client will ask, in the place of a real host.
    ASSERT_EQ(bind(fake, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    const GUID instance = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    const auto answer = [&](const GUID& game, uint32_t maxPlayers, uint32_t players, const std::string& name,
                            uint32_t passwordFlag) {
        // After the two ids and two numbers comes the name with its length in two bytes, lowest
        // first ("Zama" gives 04 00), and then the password flag. The zero high byte limits names
        // here to 255 characters.
        return GuidBytes(instance) + GuidBytes(game) + U32(maxPlayers) + U32(players) +
               static_cast<char>(name.size()) + '\0' + name + U32(passwordFlag);
    };
    const GUID otherGame = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // The sound answer comes last. Each one before it has one fault, such as 16 players where 15
    // is accepted, 5 players in a session for 4, or a flag of 2.
    const std::vector<std::string> answers = {
        WireMessage(2, answer(kGame, 15, 1, "old version", 0), 1),
        WireMessage(4, answer(kGame, 15, 1, "joined kind", 0)),
        WireMessage(2, answer(otherGame, 15, 1, "other game", 0)),
        WireMessage(2, answer(kGame, 16, 1, "too many players", 0)),
        WireMessage(2, answer(kGame, 4, 5, "more players than room", 0)),
        WireMessage(2, answer(kGame, 15, 1, "password flag 2", 2)),
        WireMessage(2, answer(kGame, 15, 1, "trailing byte", 0) + "x"),
        WireMessage(2, answer(kGame, 15, 1, "Zama", 0)),
    };
    std::thread host([&] {
        char enquiry[512];
        sockaddr_in from{};
        int fromLength = sizeof from;
        if (recvfrom(fake, enquiry, sizeof enquiry, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) <= 0)
            return;
        for (const std::string& a : answers)
            sendto(fake, a.data(), static_cast<int>(a.size()), 0, reinterpret_cast<const sockaddr*>(&from),
                   fromLength);
    });
    Session client;
    EXPECT_EQ(client.Join(), dp::kErrNoConnection) << "nobody listens for the join";
    // The thread uses the socket and the answers by reference, so it must end before either goes
    // away.
    host.join();
    // Found stops at the first session accepted, so a broken answer let through would stand here
    // instead of Zama.
    EXPECT_EQ(client.found, std::vector<std::string>{"Zama"});
    closesocket(fake);
}

TEST_F(SessionServiceTest, PasswordAndPlayerLimitAreKept) {
    ASSERT_NE(port, 0);
    Session host;
    // The limit of 2 includes the host's own player, which leaves one place.
    ASSERT_EQ(host.Create("12AB-0001 2", 2), S_OK);
    ASSERT_EQ(host.Player("Scipio"), S_OK);
    Session stranger;
    EXPECT_EQ(stranger.Join(), dp::kErrNoSessions) << "a session with a password is found only with it";
    // Given a password, even a wrong one, the session is found; the refusal comes on opening it.
    EXPECT_EQ(stranger.Join("wrong"), dp::kErrAccessDenied);
    // A join with a wrong password is refused and its connection closed.
    const std::string join =
        WireMessage(3, std::string("\x05\x00wrong", 7) + GuidBytes(kGame) + GuidBytes(host.Instance()));
    SOCKET peer = Raw();
    // Skips the client's own steps and sends the join as bytes, so that the host's check is tested
    // by itself.
    send(peer, join.data(), static_cast<int>(join.size()), 0);
    EXPECT_TRUE(ClosedByHost(peer));
    closesocket(peer);

    Session first;
    ASSERT_EQ(first.Join("12AB-0001 2"), S_OK);
    ASSERT_EQ(first.Player("Hannibal"), S_OK);
    Session second;
    ASSERT_EQ(second.Join("12AB-0001 2"), S_OK);
    // Joining takes no place, so the second client gets in; the limit counts players and applies
    // here, where a third would be created.
    EXPECT_EQ(second.Player("Hasdrubal"), dp::kErrCannotCreatePlayer);
}

TEST_F(SessionServiceTest, PeersThatBreakTheWireOrSpeakForAnotherAreDropped) {
    ASSERT_NE(port, 0);
    Session host;
    ASSERT_EQ(host.Create("secret"), S_OK);
    ASSERT_EQ(host.Player("Scipio"), S_OK);
    // The name of the right password takes 2 bytes for its length and 6 for its letters. The count
    // of 8 must be given, because the zero byte would otherwise end the text.
    const std::string join =
        WireMessage(3, std::string("\x06\x00secret", 8) + GuidBytes(kGame) + GuidBytes(host.Instance()));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case must cost the sender its connection. The one beyond the limit sends only a header
    // that promises 0x7FFFFFFF bytes, so the host must refuse on the length alone. The text case
    // claims 255 letters in a body that ends right there. The second join is faulty only because
    // the first succeeded.
    const std::vector<Case> cases = {
        {"wrong magic", "XXSS" + WireMessage(1, "").substr(4)},
        {"newer version", WireMessage(3, std::string("\0\0", 2) + GuidBytes(kGame), 3)},
        {"unknown kind", WireMessage(77, "")},
        {"body beyond its limit", WireMessage(10, "").substr(0, 8) + U32(0x7FFFFFFF)},
        {"text past the body", WireMessage(3, std::string("\xFF\x00", 2))},
        {"an enquiry, which comes only as a datagram", WireMessage(1, GuidBytes(kGame))},
        {"player before joining", WireMessage(6, std::string("\x01\x00x\x01\x00x", 6))},
        {"data before joining", WireMessage(10, U32(host.id) + U32(0) + "x")},
        {"a second join", join + join},
    };
    for (const Case& c : cases) {
        // Names the case in any failure inside this round.
        SCOPED_TRACE(c.name);
        SOCKET peer = Raw();
        send(peer, c.bytes.data(), static_cast<int>(c.bytes.size()), 0);
        EXPECT_TRUE(ClosedByHost(peer));
        closesocket(peer);
    }

    // A joined player that claims to be another is cut off; the others hear it leave.
    SOCKET peer = Raw();
    // Two names, each with a length of 4 in two bytes and four letters: 12 bytes.
    const std::string create = WireMessage(6, std::string("\x04\x00Mago\x04\x00Mago", 12));
    send(peer, join.data(), static_cast<int>(join.size()), 0);
    // Sent without waiting for an answer to the join; the stream keeps the order, so the host
    // handles the join first.
    send(peer, create.data(), static_cast<int>(create.size()), 0);
    dp::PlayerId from = 0;
    std::string bytes;
    ASSERT_TRUE(Receive(host, &from, &bytes));
    ASSERT_EQ(TypeOf(bytes), dp::kSysCreatePlayer);
    // The first field of the body is the sender, and it carries the host's id although this
    // connection belongs to Mago.
    const std::string forged = WireMessage(10, U32(host.id) + U32(0) + std::string(4, '\0') + "forged");
    send(peer, forged.data(), static_cast<int>(forged.size()), 0);
    EXPECT_TRUE(ClosedByHost(peer));
    ASSERT_TRUE(Receive(host, &from, &bytes));
    // Losing the connection also removes the player, as if it had left.
    EXPECT_EQ(TypeOf(bytes), dp::kSysDestroyPlayer);
    EXPECT_FALSE(host.Next(&from, &bytes)) << "the forged data never arrived";
    closesocket(peer);
}

TEST_F(SessionServiceTest, APlayerWhoStopsReadingIsDroppedPastTheQueueBoundWhileAReaderKeepsUp) {
    ASSERT_NE(port, 0);
    Session host;
    ASSERT_EQ(host.Create(), S_OK);
    ASSERT_EQ(host.Player("Scipio"), S_OK);
    Session reader;
    ASSERT_EQ(reader.Join(), S_OK);
    ASSERT_EQ(reader.Player("Hannibal"), S_OK);
    // A player who joins and then never reads again.
    SOCKET stalled = Raw();
    const std::string joinAndCreate =
        WireMessage(3, std::string("\0\0", 2) + GuidBytes(kGame) + GuidBytes(host.Instance())) +
        WireMessage(6, std::string("\x04\x00Mago\x04\x00Mago", 12));
    // Both messages go out at once; after this the socket is not read again, so what the host
    // sends to it piles up.
    send(stalled, joinAndCreate.data(), static_cast<int>(joinAndCreate.size()), 0);
    dp::PlayerId from = 0;
    std::string bytes;
    // The host hears of Hannibal and Mago, the reader of Mago alone. The reader comes last, so the
    // bytes left over announce Mago and give the id below.
    for (Session* hearing : {&host, &host, &reader}) {
        ASSERT_TRUE(Receive(*hearing, &from, &bytes));
        ASSERT_EQ(TypeOf(bytes), dp::kSysCreatePlayer);
    }
    dp::MsgCreatePlayer created;
    std::memcpy(&created, bytes.data(), sizeof created);
    const dp::PlayerId mago = created.player;

    // The host sends its largest messages to everyone; the reader takes each as it comes.
    const std::string burst(dp::kMaxMessage, 'x');
    std::size_t sent = 0;
    bool dropped = false;
    // Ends at four times the bound, so a player who is never dropped fails the test instead of
    // filling memory for ever.
    while (!dropped && sent < 4 * platform::kMaxQueuedBytes) {
        ASSERT_EQ(host->Send(host.id, dp::kAllPlayers, dp::kSendGuaranteed, burst.data(), dp::kMaxMessage),
                  S_OK);
        sent += burst.size();
        // Waiting here also runs the loop, which lets the host write and the reader empty its own
        // queue, so only the stalled player falls behind.
        ASSERT_TRUE(Receive(reader, &from, &bytes)) << "after " << sent << " bytes";
        ASSERT_EQ(from, host.id);
        ASSERT_EQ(bytes.size(), burst.size());
        while (host.Next(&from, &bytes)) dropped = dropped || TypeOf(bytes) == dp::kSysDestroyPlayer;
    }
    ASSERT_TRUE(dropped) << "still kept after " << sent << " bytes";
    // Dropping the player sooner would punish a short delay; the amount sent must first have
    // passed the bound.
    EXPECT_GT(sent, platform::kMaxQueuedBytes) << "a burst within the bound is kept";

    // The reader hears the player leave and stays in the session.
    ASSERT_TRUE(Receive(reader, &from, &bytes));
    ASSERT_EQ(TypeOf(bytes), dp::kSysDestroyPlayer);
    dp::MsgDestroyPlayer destroyed;
    std::memcpy(&destroyed, bytes.data(), sizeof destroyed);
    EXPECT_EQ(destroyed.player, mago);
    // Three players less Mago.
    EXPECT_EQ(destroyed.currentPlayers, 2u);
    // Shows that the host can still reach the reader after the drop.
    ASSERT_EQ(host->Send(host.id, dp::kAllPlayers, dp::kSendGuaranteed, "last", 4), S_OK);
    ASSERT_TRUE(Receive(reader, &from, &bytes));
    EXPECT_EQ(bytes, "last");
    closesocket(stalled);
}

}  // namespace
