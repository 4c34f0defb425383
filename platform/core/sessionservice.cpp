// The session service over our TCP sockets: its wire (versioned, every field checked on receipt), the
// host that listens, admits, numbers and relays, and the client that finds, joins and hears the session.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/hostsockets.h"
#include "platform/core/testing.h"
#include "platform/core/win32/dplay.h"
#include "platform/core/win32/sync.h"

namespace {

// The wire: every message is "VXSS", the version (u16), the kind (u16) and the body's length (u32),
// then the body; numbers little-endian, a text as its u16 length (at most dp::kMaxText) and its bytes.
// ENUM and SESSION travel as datagrams, one message each; the rest over the TCP connection.
constexpr char kMagic[4] = {'V', 'X', 'S', 'S'};
constexpr uint16_t kVersion = 2;
constexpr std::size_t kHeaderSize = 12;
constexpr uint32_t kMaxBody = dp::kMaxMessage + 64;

enum Kind : uint16_t {
    ENUM = 1,              // application (never the password: the enquiry may go to the whole network)
    SESSION = 2,           // the session (as JOINED)
    JOIN = 3,              // password, application, instance
    JOINED = 4,            // instance, application, max players, current players, name, has password
    REFUSED = 5,           // result
    CREATE_PLAYER = 6,     // short name, long name
    YOU_ARE = 7,           // player id, current players, the host's player id
    PLAYER_CREATED = 8,    // player id, current players, short name, long name
    PLAYER_DESTROYED = 9,  // player id, current players
    DATA = 10,             // from, to, the bytes to the body's end
};

class Writer {
  public:
    explicit Writer(Kind kind) : kind(kind) {}
    Writer& U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) body += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    Writer& Text(const std::string& text) {
        const std::size_t n = std::min(text.size(), dp::kMaxText);
        body += static_cast<char>(n & 0xFF);
        body += static_cast<char>(n >> 8);
        body.append(text, 0, n);
        return *this;
    }
    Writer& Guid(const GUID& guid) {
        U32(guid.Data1).U32(static_cast<uint32_t>(guid.Data2) | (static_cast<uint32_t>(guid.Data3) << 16));
        body.append(reinterpret_cast<const char*>(guid.Data4), 8);
        return *this;
    }
    Writer& Raw(const void* bytes, std::size_t n) {
        body.append(static_cast<const char*>(bytes), n);
        return *this;
    }
    std::string Message() const {
        std::string message(kMagic, 4);
        message += static_cast<char>(kVersion & 0xFF);
        message += static_cast<char>(kVersion >> 8);
        message += static_cast<char>(kind & 0xFF);
        message += static_cast<char>(kind >> 8);
        const auto n = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) message += static_cast<char>((n >> (8 * i)) & 0xFF);
        return message + body;
    }

  private:
    Kind kind;
    std::string body;
};

// Reads a body; any read past its end, or a text too long or holding a zero, fails the whole body.
class Reader {
  public:
    explicit Reader(const std::string& body) : body(body) {}
    uint32_t U32() {
        if (!Have(4)) return 0;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(body[at + i])) << (8 * i);
        at += 4;
        return value;
    }
    std::string Text() {
        if (!Have(2)) return {};
        const std::size_t n = static_cast<uint8_t>(body[at]) | (static_cast<uint8_t>(body[at + 1]) << 8);
        at += 2;
        if (n > dp::kMaxText || !Have(n)) return Fail();
        std::string text = body.substr(at, n);
        at += n;
        if (text.find('\0') != std::string::npos) return Fail();
        return text;
    }
    GUID Guid() {
        GUID guid{};
        guid.Data1 = U32();
        const uint32_t middle = U32();
        guid.Data2 = static_cast<WORD>(middle & 0xFFFF);
        guid.Data3 = static_cast<WORD>(middle >> 16);
        if (Have(8)) {
            std::memcpy(guid.Data4, body.data() + at, 8);
            at += 8;
        }
        return guid;
    }
    std::string Rest() {
        std::string rest = body.substr(at);
        at = body.size();
        return rest;
    }
    // True while every read held.
    bool Ok() const { return ok; }
    // True when every read held and the body was read to its end.
    bool Whole() const { return ok && at == body.size(); }

  private:
    bool Have(std::size_t n) {
        if (ok && body.size() - at >= n) return true;
        ok = false;
        return false;
    }
    std::string Fail() {
        ok = false;
        return {};
    }

    const std::string& body;
    std::size_t at = 0;
    bool ok = true;
};

// The longest datagram either side takes; anything longer is dropped unread.
constexpr int kMaxDatagram = 512;
// The most enquiries a host answers in one notification, so that a flood cannot hold the loop.
constexpr int kDatagramsPerTurn = 64;

// The body of a datagram that is one whole message of `kind`; false for anything else.
bool DatagramBody(const std::string& datagram, Kind kind, std::string* body) {
    if (datagram.size() < kHeaderSize || std::memcmp(datagram.data(), kMagic, 4) != 0) return false;
    const auto byte = [&](std::size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(datagram[at]));
    };
    const uint32_t version = byte(4) | (byte(5) << 8);
    const uint32_t got = byte(6) | (byte(7) << 8);
    const uint32_t length = byte(8) | (byte(9) << 8) | (byte(10) << 16) | (byte(11) << 24);
    if (version != kVersion || got != kind || length != datagram.size() - kHeaderSize) return false;
    *body = datagram.substr(kHeaderSize);
    return true;
}

// A session as SESSION and JOINED carry it; false when it does not read whole or breaks the limits.
bool ReadSession(Reader& read, dp::SessionDesc* session, std::string* name, bool* hasPassword) {
    session->instance = read.Guid();
    session->application = read.Guid();
    session->maxPlayers = read.U32();
    session->currentPlayers = read.U32();
    *name = read.Text();
    const uint32_t passwordFlag = read.U32();
    if (hasPassword) *hasPassword = passwordFlag == 1;
    return read.Whole() && session->maxPlayers <= dp::kMaxPlayers &&
           session->currentPlayers <= session->maxPlayers && passwordFlag <= 1;
}

using HostLookup = std::function<bool(const std::string& name, uint32_t* address)>;
std::mutex& LookupMutex() {
    static std::mutex mutex;
    return mutex;
}
// The look-up a test put in place of the name service, or none.
HostLookup& ScriptedLookup() {
    static HostLookup lookUp;
    return lookUp;
}

// The first address of a host name, in network byte order; false for a name of no machine.
bool LookUpName(const std::string& name, uint32_t* address) {
    HostLookup scripted;
    {
        std::lock_guard lock(LookupMutex());
        scripted = ScriptedLookup();
    }
    if (scripted) return scripted(name, address);
    std::string canonical;
    std::vector<uint32_t> addresses;
    if (platform::detail::host::ResolveName(name.c_str(), &canonical, &addresses) != 0 || addresses.empty())
        return false;
    *address = addresses.front();
    return true;
}

bool IsInput(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

// A dotted address at once, a host name in network byte order. The name service may take many seconds
// to find that a name names no machine, so the name is looked up on a thread of its own while this thread
// keeps its windows answering: the display's events are taken and what is posted or falls due is handled,
// but the person's input is dropped, as in any wait he cannot act in.
bool Resolve(const std::string& text, uint32_t* address) {
    *address = inet_addr(text.c_str());
    if (*address != INADDR_NONE || text == "255.255.255.255") return true;
    struct LookUp {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool found = false;
        uint32_t address = 0;
    };
    auto lookUp = std::make_shared<LookUp>();
    std::thread looking([lookUp, text] {
        uint32_t found = 0;
        const bool named = LookUpName(text, &found);
        {
            std::lock_guard lock(lookUp->mutex);
            lookUp->done = true;
            lookUp->found = named;
            lookUp->address = found;
        }
        lookUp->ended.notify_all();
        // Ends the wait for a message under way.
        PostMessage(nullptr, WM_NULL, 0, 0);
    });
    constexpr auto kLookMs = std::chrono::milliseconds(1);
    constexpr DWORD kSliceMs = 10;
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        {
            std::unique_lock lock(lookUp->mutex);
            // After a request to end the program only the look-up is waited for.
            if (quit) lookUp->ended.wait(lock, [&] { return lookUp->done; });
            if (lookUp->ended.wait_for(lock, kLookMs, [&] { return lookUp->done; })) break;
        }
        MSG msg;
        while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
            } else if (!IsInput(msg.message)) {
                DispatchMessage(&msg);
            }
        }
        if (!quit) MsgWaitForMultipleObjects(0, nullptr, FALSE, kSliceMs, QS_ALLINPUT);
    }
    looking.join();
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    *address = lookUp->address;
    return lookUp->found;
}

constexpr UINT kSocketMessage = WM_USER + 1;
// Posted as a connection's own event (no socket event has this bit) when its peer let more than
// platform::kMaxQueuedBytes wait: the connection is dropped from the loop, outside every walk of the
// connections.
constexpr int kOverfullEvent = 0x4000;
constexpr const char* kWindowClass = "SessionService";

struct Connection {
    SOCKET socket = INVALID_SOCKET;
    std::string in;
    std::string out;
    bool joined = false;
    bool closing = false;     // refused: closed once its answer is sent
    bool overfull = false;    // its peer let too much wait: nothing more is kept for it, and it goes
    dp::PlayerId player = 0;  // 0 until the connection's player exists
    std::string shortName;
    std::string longName;
};

// A message waiting for the local player.
struct Inbound {
    dp::PlayerId from = dp::kSystem;
    dp::PlayerId to = 0;
    DWORD type = 0;  // 0: application bytes; else the system message's type
    dp::PlayerId player = 0;
    DWORD currentPlayers = 0;
    std::string shortName;
    std::string longName;
    std::string bytes;  // the application's bytes, or the local data of a destroyed player
};

// What a client waits for: the host's answer to its last request.
struct Answer {
    bool came = false;
    HRESULT result = S_OK;
    dp::SessionDesc session{};
    std::string name;
    dp::PlayerId player = 0;
};

// A session a client heard of while enumerating, and the host's address.
struct Sighting {
    dp::SessionDesc session{};
    std::string name;
    bool hasPassword = false;
    uint32_t address = 0;
};

class SessionObject;

std::mutex& WindowsMutex() {
    static std::mutex mutex;
    return mutex;
}
// Every session object's window: a wait for a host's answer lets them all run, so that a host and its
// clients in one program can answer each other.
std::set<HWND>& ServiceWindows() {
    static std::set<HWND> windows;
    return windows;
}

class SessionObject : public IDirectPlay2A {
  public:
    SessionObject() {
        WSADATA data;
        started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &SessionObject::WindowProc;
        windowClass.cbWndExtra = sizeof(LONG_PTR);
        windowClass.lpszClassName = kWindowClass;
        RegisterClass(&windowClass);
        window = CreateWindow(kWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        if (window) {
            SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(this));
            std::lock_guard lock(WindowsMutex());
            ServiceWindows().insert(window);
        }
    }
    ~SessionObject() override {
        Close();
        if (window) {
            {
                std::lock_guard lock(WindowsMutex());
                ServiceWindows().erase(window);
            }
            SetWindowLongPtr(window, 0, 0);
            DestroyWindow(window);
        }
        if (started) WSACleanup();
    }

    HRESULT QueryInterface(const GUID& interfaceId, void** object) override {
        if (!object) return dp::kErrInvalidParams;
        *object = nullptr;
        if (!dp::SameGuid(interfaceId, dp::kInterface2A)) return static_cast<HRESULT>(0x80004002u);
        AddRef();
        *object = static_cast<IDirectPlay2A*>(this);
        return S_OK;
    }
    DWORD AddRef() override { return ++references; }
    DWORD Release() override {
        const DWORD left = --references;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Close() override;
    HRESULT CreatePlayer(dp::PlayerId* player, const dp::Name* name, HANDLE event, const void*, DWORD,
                         DWORD) override;
    HRESULT EnumSessions(const dp::SessionDesc* session, DWORD timeoutMs, dp::EnumSessionsCallback callback,
                         void* context, DWORD flags) override;
    HRESULT GetSessionDesc(void* buffer, DWORD* size) override;
    HRESULT Open(const dp::SessionDesc* session, DWORD flags) override;
    HRESULT Receive(dp::PlayerId* from, dp::PlayerId* to, DWORD flags, void* buffer, DWORD* size) override;
    HRESULT Send(dp::PlayerId from, dp::PlayerId to, DWORD flags, const void* data, DWORD size) override;
    HRESULT SetPlayerData(dp::PlayerId player, const void* data, DWORD size, DWORD flags) override;
    HRESULT GetPlayerCaps(dp::PlayerId player, dp::Caps* caps, DWORD flags) override;
    HRESULT DestroyPlayer(dp::PlayerId player) override;

    // See platform::FeedSessionWire.
    static bool Feed(const std::string& bytes, bool asHost);

  private:
    enum Role { NONE, HOST, CLIENT };

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSocket(SOCKET s, int event);
    // Reads the waiting datagrams of the host's or the client's datagram socket.
    void OnDatagrams();
    // A host answers an enquiry; a client notes a session. Anything else is dropped.
    void HandleDatagram(const std::string& datagram, uint32_t address, uint16_t port);
    // Connects to the session port at `address`; the connection, or null.
    Connection* Connect(uint32_t address);
    // Makes `s` the connection's socket, heard through the window. Every message goes out as soon as it
    // is written: a peer that waits for an answer before it writes again would otherwise hold each
    // message until the acknowledgement of the one before.
    void Watch(Connection& connection, SOCKET s);
    void Queue(Connection& connection, const Writer& message);
    // Answers a request with `result` and closes the connection once the answer is sent.
    void Refuse(Connection& connection, HRESULT result);
    // Sends what waits for the connection; drops a refused one once its answer is gone, and gives up on
    // one whose peer lets more than platform::kMaxQueuedBytes wait.
    void Flush(Connection& connection);
    void Drop(SOCKET s);
    // Cuts whole messages off the connection's bytes and handles them; false when the peer broke the wire.
    bool TakeMessages(Connection& connection);
    bool HostHandles(Connection& connection, uint16_t kind, const std::string& body);
    bool ClientHandles(Connection& connection, uint16_t kind, const std::string& body);
    // Runs the service windows until `done` holds or `timeoutMs` passed; answers whether it held.
    bool Await(const std::function<bool()>& done, DWORD timeoutMs);
    bool Await(const Answer& awaited);
    void Deliver(Inbound inbound);
    Writer SessionMessage(Kind kind) const;
    void Broadcast(const Writer& message, SOCKET except);

    DWORD references = 1;
    bool started = false;
    HWND window = nullptr;
    Role role = NONE;
    SOCKET listener = INVALID_SOCKET;
    std::map<SOCKET, Connection> connections;
    SOCKET host = INVALID_SOCKET;    // a client's connection to its host
    SOCKET finder = INVALID_SOCKET;  // a host's socket for enquiries, a client's while it enumerates
    Answer answer;
    // The session: for a host its own, for a client as the host told it.
    GUID instance{};
    GUID application{};
    std::string sessionName;
    std::string password;
    DWORD maxPlayers = dp::kMaxPlayers;
    DWORD currentPlayers = 0;
    std::vector<Sighting> sightings;  // heard in the current round, not yet given to the callback
    std::map<std::string, uint32_t> foundInstances;  // the address of each session found
    dp::PlayerId localPlayer = 0;
    dp::PlayerId hostPlayer = 0;
    dp::PlayerId nextPlayer = 0;
    HANDLE event = nullptr;
    std::deque<Inbound> inbound;
    std::map<dp::PlayerId, std::string> localData;
};

std::string GuidKey(const GUID& guid) {
    return std::string(reinterpret_cast<const char*>(&guid), sizeof guid);
}

LRESULT SessionObject::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SessionObject*>(GetWindowLongPtr(window, 0));
    if (message != kSocketMessage || !self) return DefWindowProc(window, message, wParam, lParam);
    self->OnSocket(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam));
    return 0;
}

void SessionObject::OnSocket(SOCKET s, int event) {
    if (s == finder) {
        if (event == FD_READ) OnDatagrams();
        return;
    }
    if (s == listener && event == FD_ACCEPT) {
        const SOCKET accepted = accept(listener, nullptr, nullptr);
        if (accepted == INVALID_SOCKET) return;
        Watch(connections[accepted], accepted);
        return;
    }
    auto it = connections.find(s);
    if (it == connections.end()) return;
    Connection& connection = it->second;
    if (event == kOverfullEvent) {
        if (connection.overfull) Drop(s);
        return;
    }
    if (event == FD_WRITE) {
        Flush(connection);
        return;
    }
    char piece[4096];
    for (;;) {
        const int n = recv(s, piece, sizeof piece, 0);
        if (n <= 0) break;
        connection.in.append(piece, static_cast<std::size_t>(n));
        if (!TakeMessages(connection)) {
            Drop(s);
            return;
        }
        if (connections.find(s) == connections.end()) return;
        // A short read took all there was; what comes later brings its own notification.
        if (n < static_cast<int>(sizeof piece)) break;
    }
    if (event == FD_CLOSE) Drop(s);
}

bool SessionObject::TakeMessages(Connection& connection) {
    const SOCKET s = connection.socket;
    while (connection.in.size() >= kHeaderSize) {
        const std::string& in = connection.in;
        const auto u16 = [&](std::size_t at) {
            return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) |
                                         (static_cast<uint8_t>(in[at + 1]) << 8));
        };
        if (std::memcmp(in.data(), kMagic, 4) != 0 || u16(4) != kVersion) return false;
        const uint16_t kind = u16(6);
        const uint32_t length = static_cast<uint32_t>(u16(8)) | (static_cast<uint32_t>(u16(10)) << 16);
        if (length > kMaxBody) return false;
        if (in.size() < kHeaderSize + length) return true;
        const std::string body = in.substr(kHeaderSize, length);
        connection.in.erase(0, kHeaderSize + length);
        const bool ok =
            role == HOST ? HostHandles(connection, kind, body) : ClientHandles(connection, kind, body);
        if (!ok) return false;
        // A handler may have closed the connection (a refusal) or the whole session.
        if (connections.find(s) == connections.end()) return true;
    }
    return true;
}

Writer SessionObject::SessionMessage(Kind kind) const {
    Writer message(kind);
    message.Guid(instance)
        .Guid(application)
        .U32(maxPlayers)
        .U32(currentPlayers)
        .Text(sessionName)
        .U32(password.empty() ? 0 : 1);
    return message;
}

void SessionObject::Broadcast(const Writer& message, SOCKET except) {
    for (auto& [s, connection] : connections)
        if (s != except && connection.player != 0) Queue(connection, message);
}

bool SessionObject::HostHandles(Connection& connection, uint16_t kind, const std::string& body) {
    Reader read(body);
    switch (kind) {
        case JOIN: {
            if (connection.joined) return false;
            // The password comes first and is checked before anything else of the request is read.
            const std::string given = read.Text();
            if (!read.Ok()) return false;
            if (!password.empty() && given != password) {
                Refuse(connection, dp::kErrAccessDenied);
                return true;
            }
            const GUID wantedApplication = read.Guid();
            const GUID wantedInstance = read.Guid();
            if (!read.Whole()) return false;
            if (!dp::SameGuid(wantedApplication, application) || !dp::SameGuid(wantedInstance, instance)) {
                Refuse(connection, dp::kErrNoSessions);
                return true;
            }
            connection.joined = true;
            Queue(connection, SessionMessage(JOINED));
            return true;
        }
        case CREATE_PLAYER: {
            if (!connection.joined || connection.player != 0) return false;
            connection.shortName = read.Text();
            connection.longName = read.Text();
            if (!read.Whole()) return false;
            if (currentPlayers >= maxPlayers) {
                Queue(connection, Writer(REFUSED).U32(static_cast<uint32_t>(dp::kErrCannotCreatePlayer)));
                return true;
            }
            connection.player = nextPlayer++;
            ++currentPlayers;
            Queue(connection, Writer(YOU_ARE).U32(connection.player).U32(currentPlayers).U32(localPlayer));
            Broadcast(Writer(PLAYER_CREATED)
                          .U32(connection.player)
                          .U32(currentPlayers)
                          .Text(connection.shortName)
                          .Text(connection.longName),
                      connection.socket);
            if (localPlayer != 0) {
                Inbound created;
                created.type = dp::kSysCreatePlayer;
                created.player = connection.player;
                created.currentPlayers = currentPlayers;
                created.shortName = connection.shortName;
                created.longName = connection.longName;
                Deliver(std::move(created));
            }
            return true;
        }
        case DATA: {
            const dp::PlayerId from = read.U32();
            const dp::PlayerId to = read.U32();
            const std::string bytes = read.Rest();
            // The sender is the connection the bytes came on: a player may not speak for another.
            if (!read.Whole() || connection.player == 0 || from != connection.player) return false;
            Writer relayed = Writer(DATA).U32(from).U32(to).Raw(bytes.data(), bytes.size());
            if (to == dp::kAllPlayers) {
                Broadcast(relayed, connection.socket);
            } else {
                for (auto& [s, other] : connections)
                    if (other.player == to && s != connection.socket) Queue(other, relayed);
            }
            if (localPlayer != 0 && (to == dp::kAllPlayers || to == localPlayer)) {
                Inbound data;
                data.from = from;
                data.to = localPlayer;
                data.bytes = bytes;
                Deliver(std::move(data));
            }
            return true;
        }
        default:
            return false;
    }
}

bool SessionObject::ClientHandles(Connection& connection, uint16_t kind, const std::string& body) {
    Reader read(body);
    const bool fromHost = connection.socket == host;
    switch (kind) {
        case JOINED: {
            Answer got;
            if (!ReadSession(read, &got.session, &got.name, nullptr) || !fromHost) return false;
            got.came = true;
            answer = got;
            return true;
        }
        case REFUSED: {
            const auto result = static_cast<HRESULT>(read.U32());
            if (!read.Whole() || result >= 0) return false;
            answer = Answer{true, result, {}, {}, 0};
            return true;
        }
        case YOU_ARE: {
            const dp::PlayerId player = read.U32();
            const DWORD current = read.U32();
            const dp::PlayerId hostsPlayer = read.U32();
            if (!read.Whole() || !fromHost || player == 0 || current > dp::kMaxPlayers) return false;
            currentPlayers = current;
            hostPlayer = hostsPlayer;
            // What comes after this answer in the same read is already the player's.
            localPlayer = player;
            answer = Answer{true, S_OK, {}, {}, player};
            return true;
        }
        case PLAYER_CREATED:
        case PLAYER_DESTROYED: {
            Inbound system;
            system.type = kind == PLAYER_CREATED ? dp::kSysCreatePlayer : dp::kSysDestroyPlayer;
            system.player = read.U32();
            system.currentPlayers = read.U32();
            if (kind == PLAYER_CREATED) {
                system.shortName = read.Text();
                system.longName = read.Text();
            }
            if (!read.Whole() || !fromHost || system.player == 0 || system.currentPlayers > dp::kMaxPlayers)
                return false;
            currentPlayers = system.currentPlayers;
            if (kind == PLAYER_DESTROYED) {
                auto data = localData.find(system.player);
                if (data != localData.end()) {
                    system.bytes = data->second;
                    localData.erase(data);
                }
            }
            if (localPlayer != 0) Deliver(std::move(system));
            return true;
        }
        case DATA: {
            Inbound data;
            data.from = read.U32();
            data.to = read.U32();
            data.bytes = read.Rest();
            if (!read.Whole() || !fromHost || data.from == 0) return false;
            if (localPlayer != 0 && (data.to == dp::kAllPlayers || data.to == localPlayer)) {
                data.to = localPlayer;
                Deliver(std::move(data));
            }
            return true;
        }
        default:
            return false;
    }
}

void SessionObject::OnDatagrams() {
    for (int i = 0; i < kDatagramsPerTurn && finder != INVALID_SOCKET; ++i) {
        char datagram[kMaxDatagram];
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int n =
            recvfrom(finder, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEMSGSIZE) continue;
            return;
        }
        HandleDatagram(std::string(datagram, static_cast<std::size_t>(n)), from.sin_addr.s_addr,
                       from.sin_port);
    }
}

void SessionObject::HandleDatagram(const std::string& datagram, uint32_t address, uint16_t port) {
    std::string body;
    if (role == HOST) {
        if (!DatagramBody(datagram, ENUM, &body)) return;
        Reader read(body);
        const GUID wanted = read.Guid();
        if (!read.Whole() || !dp::SameGuid(wanted, application)) return;
        const std::string answer = SessionMessage(SESSION).Message();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = port;
        to.sin_addr.s_addr = address;
        sendto(finder, answer.data(), static_cast<int>(answer.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return;
    }
    if (!DatagramBody(datagram, SESSION, &body)) return;
    Reader read(body);
    Sighting sighting;
    if (!ReadSession(read, &sighting.session, &sighting.name, &sighting.hasPassword) ||
        !dp::SameGuid(sighting.session.application, application))
        return;
    sighting.address = address;
    sightings.push_back(std::move(sighting));
}

void SessionObject::Deliver(Inbound message) {
    inbound.push_back(std::move(message));
    if (event) SetEvent(event);
}

void SessionObject::Queue(Connection& connection, const Writer& message) {
    if (connection.overfull) return;
    connection.out += message.Message();
    Flush(connection);
}

void SessionObject::Refuse(Connection& connection, HRESULT result) {
    connection.closing = true;
    Queue(connection, Writer(REFUSED).U32(static_cast<uint32_t>(result)));
}

void SessionObject::Flush(Connection& connection) {
    std::size_t sent = 0;
    while (sent < connection.out.size()) {
        const int n = send(connection.socket, connection.out.data() + sent,
                           static_cast<int>(connection.out.size() - sent), 0);
        if (n == SOCKET_ERROR) break;
        sent += static_cast<std::size_t>(n);
    }
    connection.out.erase(0, sent);
    if (connection.closing && connection.out.empty()) {
        Drop(connection.socket);
        return;
    }
    if (connection.out.size() > platform::kMaxQueuedBytes && !connection.overfull) {
        // The peer takes too little to keep up: what waits is let go at once, and the connection is
        // dropped (its player leaving, as when it closes) once the loop runs again, since the caller may
        // be walking the connections.
        connection.overfull = true;
        std::string().swap(connection.out);
        PostMessage(window, kSocketMessage, connection.socket, WSAMAKESELECTREPLY(kOverfullEvent, 0));
    }
}

void SessionObject::Drop(SOCKET s) {
    auto it = connections.find(s);
    if (it == connections.end()) return;
    const dp::PlayerId player = it->second.player;
    WSAAsyncSelect(s, window, 0, 0);
    closesocket(s);
    connections.erase(it);
    if (role == CLIENT && s == host) {
        host = INVALID_SOCKET;
        if (localPlayer != 0 && hostPlayer != 0) {
            // The host's player leaves with its session.
            Inbound destroyed;
            destroyed.type = dp::kSysDestroyPlayer;
            destroyed.player = hostPlayer;
            destroyed.currentPlayers = currentPlayers > 0 ? currentPlayers - 1 : 0;
            Deliver(std::move(destroyed));
        }
        if (localPlayer != 0) {
            Inbound lost;
            lost.type = dp::kSysSessionLost;
            Deliver(std::move(lost));
        }
        // A refusal is followed by the host's close: the refusal stays the answer.
        if (!answer.came) answer = Answer{true, dp::kErrNoConnection, {}, {}, 0};
        return;
    }
    if (role == HOST && player != 0) {
        --currentPlayers;
        Broadcast(Writer(PLAYER_DESTROYED).U32(player).U32(currentPlayers), INVALID_SOCKET);
        if (localPlayer != 0) {
            Inbound destroyed;
            destroyed.type = dp::kSysDestroyPlayer;
            destroyed.player = player;
            destroyed.currentPlayers = currentPlayers;
            auto data = localData.find(player);
            if (data != localData.end()) {
                destroyed.bytes = data->second;
                localData.erase(data);
            }
            Deliver(std::move(destroyed));
        }
    }
}

void SessionObject::Watch(Connection& connection, SOCKET s) {
    connection.socket = s;
    const int on = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    WSAAsyncSelect(s, window, kSocketMessage, FD_READ | FD_WRITE | FD_CLOSE);
}

Connection* SessionObject::Connect(uint32_t address) {
    const platform::SessionSettings settings = platform::GetSessionSettings();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return nullptr;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(settings.port);
    peer.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        closesocket(s);
        return nullptr;
    }
    Connection& connection = connections[s];
    Watch(connection, s);
    return &connection;
}

bool SessionObject::Await(const Answer& awaited) {
    return Await([&] { return awaited.came; }, platform::GetSessionSettings().answerTimeoutMs);
}

bool SessionObject::Await(const std::function<bool()>& done, DWORD timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::vector<HWND> windows;
        {
            std::lock_guard lock(WindowsMutex());
            windows.assign(ServiceWindows().begin(), ServiceWindows().end());
        }
        bool handled = false;
        for (HWND service : windows) {
            MSG msg;
            while (PeekMessage(&msg, service, kSocketMessage, kSocketMessage, PM_REMOVE)) {
                DispatchMessage(&msg);
                handled = true;
            }
        }
        if (!handled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

HRESULT SessionObject::EnumSessions(const dp::SessionDesc* session, DWORD timeoutMs,
                                    dp::EnumSessionsCallback callback, void* context, DWORD) {
    if (!session || !callback) return dp::kErrInvalidParams;
    if (role != NONE) return dp::kErrAlreadyInitialized;
    const std::string given = session->password ? std::string(session->password) : std::string();
    if (given.size() > dp::kMaxText) return dp::kErrInvalidParams;
    const platform::SessionSettings settings = platform::GetSessionSettings();
    // An address typed by the player is asked alone; without one the whole local network is asked. The
    // player may type a broadcast address too, so broadcasting is always allowed.
    // An address that names no machine is the caller's to report: it is not a session that did not answer.
    uint32_t target = 0;
    if (!Resolve(settings.address.empty() ? settings.broadcastAddress : settings.address, &target))
        return dp::kErrInvalidParams;
    finder = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    if (finder == INVALID_SOCKET ||
        setsockopt(finder, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
        WSAAsyncSelect(finder, window, kSocketMessage, FD_READ) != 0) {
        if (finder != INVALID_SOCKET) closesocket(finder);
        finder = INVALID_SOCKET;
        return dp::kErrGeneric;
    }
    application = session->application;
    const std::string enquiry = Writer(ENUM).Guid(session->application).Message();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(settings.port);
    to.sin_addr.s_addr = target;
    bool going = true;
    while (going) {
        sightings.clear();
        std::set<std::string> told;
        sendto(finder, enquiry.data(), static_cast<int>(enquiry.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // The round ends when its time is up; every session heard meanwhile is told at once.
        Await(
            [&] {
                std::vector<Sighting> heard;
                heard.swap(sightings);
                for (Sighting& sighting : heard) {
                    const std::string key = GuidKey(sighting.session.instance);
                    // Only sessions the caller's password fits: none without one, a password-kept one with
                    // one.
                    if (!going || sighting.hasPassword != !given.empty() || !told.insert(key).second)
                        continue;
                    foundInstances[key] = sighting.address;
                    sighting.session.size = sizeof sighting.session;
                    sighting.session.sessionName = sighting.name.data();
                    sighting.session.password = nullptr;
                    going = callback(&sighting.session, &timeoutMs, 0, context) != FALSE;
                }
                return !going;
            },
            timeoutMs != 0 ? timeoutMs : settings.answerTimeoutMs);
        if (going) going = callback(nullptr, &timeoutMs, dp::kEnumTimedOut, context) != FALSE;
    }
    closesocket(finder);
    finder = INVALID_SOCKET;
    sightings.clear();
    return S_OK;
}

HRESULT SessionObject::Open(const dp::SessionDesc* session, DWORD flags) {
    if (!session) return dp::kErrInvalidParams;
    if (role != NONE) return dp::kErrAlreadyInitialized;
    if (!started || !window) return dp::kErrGeneric;
    const std::string given = session->password ? std::string(session->password) : std::string();
    const std::string name = session->sessionName ? std::string(session->sessionName) : std::string();
    if (given.size() > dp::kMaxText || name.size() > dp::kMaxText) return dp::kErrInvalidParams;
    application = session->application;
    if (flags == dp::kOpenCreate) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(platform::GetSessionSettings().port);
        any.sin_addr.s_addr = INADDR_ANY;
        if (listener == INVALID_SOCKET ||
            bind(listener, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
            listen(listener, 5) != 0 || WSAAsyncSelect(listener, window, kSocketMessage, FD_ACCEPT) != 0) {
            if (listener != INVALID_SOCKET) closesocket(listener);
            listener = INVALID_SOCKET;
            return dp::kErrUnavailable;
        }
        // Enquiries come as datagrams to the same port number, sent to this machine or broadcast.
        finder = socket(AF_INET, SOCK_DGRAM, 0);
        if (finder == INVALID_SOCKET ||
            bind(finder, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
            WSAAsyncSelect(finder, window, kSocketMessage, FD_READ) != 0) {
            Close();
            return dp::kErrUnavailable;
        }
        CoCreateGuid(&instance);
        sessionName = name;
        password = given;
        maxPlayers =
            session->maxPlayers == 0 ? dp::kMaxPlayers : std::min(session->maxPlayers, dp::kMaxPlayers);
        currentPlayers = 0;
        // Player ids differ from session to session and are never 0 (every player).
        nextPlayer = (instance.Data1 & 0x00FFFFFFu) | 0x01000000u;
        role = HOST;
        return S_OK;
    }
    if (flags != dp::kOpenJoin) return dp::kErrInvalidFlags;
    const auto found = foundInstances.find(GuidKey(session->instance));
    if (found == foundInstances.end()) return dp::kErrNoSessions;
    Connection* connection = Connect(found->second);
    if (!connection) return dp::kErrNoConnection;
    host = connection->socket;
    role = CLIENT;
    answer = Answer{};
    Queue(*connection, Writer(JOIN).Text(given).Guid(application).Guid(session->instance));
    if (!Await(answer) || answer.result != S_OK) {
        const HRESULT result = answer.came ? answer.result : dp::kErrNoConnection;
        Close();
        return result;
    }
    instance = answer.session.instance;
    maxPlayers = answer.session.maxPlayers;
    currentPlayers = answer.session.currentPlayers;
    sessionName = answer.name;
    password = given;
    return S_OK;
}

HRESULT SessionObject::Close() {
    std::vector<SOCKET> open;
    for (const auto& [s, connection] : connections) open.push_back(s);
    for (SOCKET s : open) {
        WSAAsyncSelect(s, window, 0, 0);
        closesocket(s);
    }
    connections.clear();
    if (listener != INVALID_SOCKET) {
        WSAAsyncSelect(listener, window, 0, 0);
        closesocket(listener);
    }
    if (finder != INVALID_SOCKET) closesocket(finder);
    listener = host = finder = INVALID_SOCKET;
    role = NONE;
    localPlayer = hostPlayer = 0;
    currentPlayers = 0;
    event = nullptr;
    inbound.clear();
    localData.clear();
    return S_OK;
}

HRESULT SessionObject::CreatePlayer(dp::PlayerId* player, const dp::Name* name, HANDLE playerEvent,
                                    const void*, DWORD, DWORD) {
    if (!player) return dp::kErrInvalidParams;
    if (role == NONE) return dp::kErrInvalidObject;
    if (localPlayer != 0) return dp::kErrCannotCreatePlayer;
    const std::string shortName = name && name->shortName ? std::string(name->shortName) : std::string();
    const std::string longName = name && name->longName ? std::string(name->longName) : std::string();
    if (shortName.size() > dp::kMaxText || longName.size() > dp::kMaxText) return dp::kErrInvalidParams;
    if (role == HOST) {
        if (currentPlayers >= maxPlayers) return dp::kErrCannotCreatePlayer;
        localPlayer = nextPlayer++;
        ++currentPlayers;
    } else {
        auto it = connections.find(host);
        if (it == connections.end()) return dp::kErrNoConnection;
        answer = Answer{};
        event = playerEvent;
        Queue(it->second, Writer(CREATE_PLAYER).Text(shortName).Text(longName));
        if (!Await(answer) || answer.result != S_OK) {
            event = nullptr;
            localPlayer = 0;
            return answer.came ? answer.result : dp::kErrNoConnection;
        }
    }
    event = playerEvent;
    *player = localPlayer;
    return S_OK;
}

HRESULT SessionObject::GetPlayerCaps(dp::PlayerId player, dp::Caps* caps, DWORD) {
    if (!caps || caps->size != sizeof(dp::Caps)) return dp::kErrInvalidParams;
    if (role == NONE || localPlayer == 0) return dp::kErrNoConnection;
    const dp::PlayerId hosting = role == HOST ? localPlayer : hostPlayer;
    if (player == 0) return dp::kErrInvalidPlayer;
    caps->flags = player == hosting ? dp::kCapsIsHost : 0;
    return S_OK;
}

HRESULT SessionObject::DestroyPlayer(dp::PlayerId player) {
    if (role == NONE || localPlayer == 0) return dp::kErrNoConnection;
    if (role == CLIENT) {
        if (player != dp::kServerPlayer && player != hostPlayer) return dp::kErrInvalidPlayer;
        Drop(host);
        return S_OK;
    }
    SOCKET parted = INVALID_SOCKET;
    for (const auto& [s, connection] : connections)
        if (player != 0 && connection.player == player) parted = s;
    if (parted == INVALID_SOCKET) return dp::kErrInvalidPlayer;
    Drop(parted);
    return S_OK;
}

HRESULT SessionObject::GetSessionDesc(void* buffer, DWORD* size) {
    if (!size) return dp::kErrInvalidParams;
    if (role == NONE) return dp::kErrNoConnection;
    const DWORD needed = static_cast<DWORD>(sizeof(dp::SessionDesc) + sessionName.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        return dp::kErrBufferTooSmall;
    }
    auto* bytes = static_cast<char*>(buffer);
    char* name = bytes + sizeof(dp::SessionDesc);
    std::memcpy(name, sessionName.c_str(), sessionName.size() + 1);
    dp::SessionDesc desc{};
    desc.size = sizeof desc;
    desc.instance = instance;
    desc.application = application;
    desc.maxPlayers = maxPlayers;
    desc.currentPlayers = currentPlayers;
    desc.sessionName = name;
    std::memcpy(buffer, &desc, sizeof desc);
    *size = needed;
    return S_OK;
}

HRESULT SessionObject::Receive(dp::PlayerId* from, dp::PlayerId* to, DWORD, void* buffer, DWORD* size) {
    if (!from || !to || !size) return dp::kErrInvalidParams;
    if (inbound.empty()) return dp::kErrNoMessages;
    const Inbound& next = inbound.front();
    std::size_t needed = next.bytes.size();
    if (next.type == dp::kSysCreatePlayer)
        needed = sizeof(dp::MsgCreatePlayer) + next.shortName.size() + next.longName.size() + 2;
    else if (next.type == dp::kSysDestroyPlayer)
        needed = sizeof(dp::MsgDestroyPlayer) + next.bytes.size();
    else if (next.type == dp::kSysSessionLost)
        needed = sizeof(dp::MsgSessionLost);
    // A message of no bytes fits in no buffer: answering "too small" for it would send a caller that grows
    // its buffer to the size asked round for ever.
    if ((!buffer && needed > 0) || *size < needed) {
        *size = static_cast<DWORD>(needed);
        return dp::kErrBufferTooSmall;
    }
    auto* bytes = static_cast<char*>(buffer);
    if (next.type == dp::kSysCreatePlayer) {
        char* shortName = bytes + sizeof(dp::MsgCreatePlayer);
        char* longName = shortName + next.shortName.size() + 1;
        std::memcpy(shortName, next.shortName.c_str(), next.shortName.size() + 1);
        std::memcpy(longName, next.longName.c_str(), next.longName.size() + 1);
        const dp::MsgCreatePlayer message{next.type, next.player, next.currentPlayers, {shortName, longName}};
        std::memcpy(bytes, &message, sizeof message);
    } else if (next.type == dp::kSysDestroyPlayer) {
        char* data = bytes + sizeof(dp::MsgDestroyPlayer);
        std::memcpy(data, next.bytes.data(), next.bytes.size());
        const dp::MsgDestroyPlayer message{next.type, next.player, next.currentPlayers,
                                           next.bytes.empty() ? nullptr : data,
                                           static_cast<DWORD>(next.bytes.size())};
        std::memcpy(bytes, &message, sizeof message);
    } else if (next.type == dp::kSysSessionLost) {
        const dp::MsgSessionLost message{next.type};
        std::memcpy(bytes, &message, sizeof message);
    } else if (needed > 0) {
        std::memcpy(bytes, next.bytes.data(), next.bytes.size());
    }
    *from = next.from;
    *to = next.type == 0 ? next.to : localPlayer;
    *size = static_cast<DWORD>(needed);
    inbound.pop_front();
    return S_OK;
}

HRESULT SessionObject::Send(dp::PlayerId from, dp::PlayerId to, DWORD, const void* data, DWORD size) {
    if ((!data && size > 0) || size > dp::kMaxMessage)
        return size > dp::kMaxMessage ? dp::kErrSendTooBig : dp::kErrInvalidParams;
    if (role == NONE || localPlayer == 0 || from != localPlayer) return dp::kErrInvalidPlayer;
    if (to == dp::kServerPlayer) {
        // The host has nobody to send to as its own server.
        if (role == HOST) return S_OK;
        to = hostPlayer;
    }
    Writer message = Writer(DATA).U32(from).U32(to).Raw(data, size);
    if (role == CLIENT) {
        auto it = connections.find(host);
        if (it == connections.end()) return dp::kErrConnectionLost;
        Queue(it->second, message);
        return S_OK;
    }
    for (auto& [s, connection] : connections)
        if (connection.player != 0 && (to == dp::kAllPlayers || to == connection.player))
            Queue(connection, message);
    return S_OK;
}

HRESULT SessionObject::SetPlayerData(dp::PlayerId player, const void* data, DWORD size, DWORD flags) {
    if ((flags & dp::kSetLocal) == 0) return dp::kErrUnsupported;
    if (!data && size > 0) return dp::kErrInvalidParams;
    localData[player] = std::string(static_cast<const char*>(data), size);
    return S_OK;
}

bool SessionObject::Feed(const std::string& bytes, bool asHost) {
    SessionObject object;
    object.role = asHost ? HOST : CLIENT;
    object.application = dp::kServiceTcpIp;
    object.instance = dp::kInterface2A;
    object.password = "secret";
    object.localPlayer = 0x01000001;
    object.nextPlayer = 0x01000002;
    object.currentPlayers = 1;
    // Not a socket: whatever the reader answers is sent nowhere.
    const SOCKET peer = INVALID_SOCKET - 1;
    Connection& connection = object.connections[peer];
    connection.socket = peer;
    connection.in = bytes;
    if (!asHost) object.host = peer;
    object.HandleDatagram(bytes, inet_addr("127.0.0.1"), htons(1));
    const bool kept = object.TakeMessages(connection);
    dp::PlayerId from = 0;
    dp::PlayerId to = 0;
    std::vector<char> buffer;
    for (;;) {
        auto size = static_cast<DWORD>(buffer.size());
        const HRESULT result = object.Receive(&from, &to, dp::kReceiveAll, buffer.data(), &size);
        if (result == dp::kErrBufferTooSmall) {
            buffer.resize(size);
            continue;
        }
        if (result != S_OK) break;
    }
    object.connections.clear();
    object.host = INVALID_SOCKET;
    return kept;
}

std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

platform::SessionSettings& Settings() {
    static platform::SessionSettings settings;
    return settings;
}

}  // namespace

namespace dp {

const GUID kInterface2A = {0x9D460580, 0xA822, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};
const GUID kServiceIpx = {0x685BC400, 0x9D2C, 0x11CF, {0xA9, 0xCD, 0x00, 0xAA, 0x00, 0x68, 0x86, 0xE3}};
const GUID kServiceTcpIp = {0x36E95EE0, 0x8577, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};
const GUID kServiceModem = {0x44EAA760, 0xCB68, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};

bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace dp

HRESULT DirectPlayEnumerateA(dp::EnumServicesCallback callback, void* context) {
    if (!callback) return dp::kErrInvalidParams;
    callback(&dp::kServiceTcpIp, "Internet TCP/IP Connection For DirectPlay", 1, 0, context);
    return S_OK;
}

HRESULT DirectPlayCreate(const GUID* service, IDirectPlay** object, void* outer) {
    if (!service || !object || outer) return dp::kErrInvalidParams;
    *object = nullptr;
    if (!dp::SameGuid(*service, dp::kServiceTcpIp)) return dp::kErrUnavailable;
    *object = new SessionObject;
    return S_OK;
}

namespace platform {

void SetSessionSettings(const SessionSettings& settings) {
    std::lock_guard lock(SettingsMutex());
    Settings() = settings;
}

SessionSettings GetSessionSettings() {
    std::lock_guard lock(SettingsMutex());
    return Settings();
}

bool FeedSessionWire(const std::string& bytes, bool asHost) {
    return SessionObject::Feed(bytes, asHost);
}

HostLookupScript::HostLookupScript(std::function<bool(const std::string& name, uint32_t* address)> lookUp) {
    std::lock_guard lock(LookupMutex());
    previous_ = std::move(ScriptedLookup());
    ScriptedLookup() = std::move(lookUp);
}

HostLookupScript::~HostLookupScript() {
    std::lock_guard lock(LookupMutex());
    ScriptedLookup() = std::move(previous_);
}

}  // namespace platform
