// The session service's transport: the window its sockets are heard through, the bytes of each connection
// cut into messages and sent as its peer takes them, the datagrams read, and the waits for an answer.
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/sessionobject.h"
#include "platform/core/win32/sync.h"

namespace platform::detail::sessions {

namespace {

// The longest datagram either side takes; anything longer is dropped unread.
constexpr int kMaxDatagram = 512;
// The most enquiries a host answers in one notification, so that a flood cannot hold the loop.
constexpr int kDatagramsPerTurn = 64;

}  // namespace

// Guards ServiceWindows. As a static inside the function it is made on first use, so no other
// file's start-up order can reach it too early.
std::mutex& WindowsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returned by reference with no lock taken, so the caller holds WindowsMutex for as long as it
// uses the set.
std::set<HWND>& ServiceWindows() {
    static std::set<HWND> windows;
    return windows;
}

LRESULT SessionObject::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object's pointer sits in the window's extra bytes at offset 0; while it is still null,
    // messages get the default handling.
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
        // The entry is made under the socket's own number, which is how later notifications find
        // it; Watch then fills it in and subscribes to its events.
        Watch(connections[accepted], accepted);
        return;
    }
    // A notification can still be queued for a socket that Drop has since closed; the failed
    // lookup discards it.
    auto it = connections.find(s);
    if (it == connections.end()) return;
    Connection& connection = it->second;
    if (event == kOverfullEvent) {
        // This event is posted by Flush, not by the network. The flag is tested again so that a
        // late post cannot drop a newer connection that was given the same socket number.
        if (connection.overfull) Drop(s);
        return;
    }
    if (event == FD_WRITE) {
        Flush(connection);
        return;
    }
    // FD_READ and FD_CLOSE both come here, so whatever the peer sent before closing is read and
    // handled before the connection is dropped. A recv that yields nothing only ends the loop; the
    // drop waits for FD_CLOSE.
    char piece[4096];
    for (;;) {
        const int n = recv(s, piece, sizeof piece, 0);
        if (n <= 0) break;
        connection.in.append(piece, static_cast<std::size_t>(n));
        if (!TakeMessages(connection)) {
            Drop(s);
            return;
        }
        // The connection reference points into the map and dangles once a handler has dropped the
        // socket, so the map is asked before the next pass.
        if (connections.find(s) == connections.end()) return;
        // A short read took all there was; what comes later brings its own notification.
        if (n < static_cast<int>(sizeof piece)) break;
    }
    if (event == FD_CLOSE) Drop(s);
}

// Returns false when the stream is malformed or a handler rejects a message, and the caller then
// drops the connection. An incomplete message is no failure: with a body length of 8 a message
// takes 20 bytes, so 15 buffered bytes wait for more, while 25 yield one message and leave 5.
bool SessionObject::TakeMessages(Connection& connection) {
    // Copied because the connection itself may be gone after a handler has run.
    const SOCKET s = connection.socket;
    while (connection.in.size() >= kHeaderSize) {
        const std::string& in = connection.in;
        const auto u16 = [&](std::size_t at) {
            // Going through uint8_t keeps bytes from 0x80 up from being sign-extended: 0x34 then
            // 0x82 reads as 0x8234.
            return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) |
                                         (static_cast<uint8_t>(in[at + 1]) << 8));
        };
        if (std::memcmp(in.data(), kMagic, 4) != 0 || u16(4) != kVersion) return false;
        const uint16_t kind = u16(6);
        const uint32_t length = static_cast<uint32_t>(u16(8)) | (static_cast<uint32_t>(u16(10)) << 16);
        // Tested before waiting for the body, so that a huge claimed length cannot keep the buffer
        // growing.
        if (length > kMaxBody) return false;
        if (in.size() < kHeaderSize + length) return true;
        const std::string body = in.substr(kHeaderSize, length);
        // The message leaves the buffer before its handler runs, since the handler may destroy the
        // connection and the buffer with it.
        connection.in.erase(0, kHeaderSize + length);
        const bool ok =
            role == HOST ? HostHandles(connection, kind, body) : ClientHandles(connection, kind, body);
        if (!ok) return false;
        // A handler may have closed the connection (a refusal) or the whole session.
        if (connections.find(s) == connections.end()) return true;
    }
    return true;
}

void SessionObject::OnDatagrams() {
    for (int i = 0; i < kDatagramsPerTurn && finder != INVALID_SOCKET; ++i) {
        char datagram[kMaxDatagram];
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int n =
            recvfrom(finder, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n == SOCKET_ERROR) {
            // An oversized datagram is skipped but still uses up one of the turn's reads; any
            // other error, including nothing left to read, ends the turn.
            if (WSAGetLastError() == WSAEMSGSIZE) continue;
            return;
        }
        HandleDatagram(std::string(datagram, static_cast<std::size_t>(n)), from.sin_addr.s_addr,
                       from.sin_port);
    }
}

void SessionObject::Deliver(Inbound message) {
    // The message is queued before the event is set, so a thread woken by the event finds it
    // there.
    inbound.push_back(std::move(message));
    if (event) SetEvent(event);
}

// Sends at once what the socket will take. Once overfull, the waiting bytes have been discarded,
// perhaps in mid-message, so nothing more may follow them. A closing connection may be destroyed
// in here.
void SessionObject::Queue(Connection& connection, const Writer& message) {
    if (connection.overfull) return;
    connection.out += message.Message();
    Flush(connection);
}

void SessionObject::Refuse(Connection& connection, HRESULT result) {
    // Set before queueing, because the Flush inside Queue may send everything and must then
    // already know to close. The caller must not use the connection afterwards.
    connection.closing = true;
    Queue(connection, Writer(REFUSED).U32(static_cast<uint32_t>(result)));
}

void SessionObject::Flush(Connection& connection) {
    std::size_t sent = 0;
    while (sent < connection.out.size()) {
        const int n = send(connection.socket, connection.out.data() + sent,
                           static_cast<int>(connection.out.size() - sent), 0);
        // Any error stops the sending; what is left keeps its order and is tried again at the next
        // FD_WRITE or Queue.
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
        // Swapping with an empty string frees the memory too, which clear() need not do.
        std::string().swap(connection.out);
        PostMessage(window, kSocketMessage, connection.socket, WSAMAKESELECTREPLY(kOverfullEvent, 0));
    }
}

// Does nothing for a socket not in the map, so a second call is harmless. What follows the close
// depends on the role: a client loses its session, a host loses one player.
void SessionObject::Drop(SOCKET s) {
    auto it = connections.find(s);
    if (it == connections.end()) return;
    // Read before the erase below destroys the entry.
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
            // Held at zero so that the count cannot wrap below it.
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
    // Player 0 means the peer never got a player, so there is nobody to announce. The entry is
    // already erased, so the notice cannot go to the peer that left.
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
    // This also makes the socket non-blocking, which is what lets the recv and send loops end
    // instead of hanging.
    WSAAsyncSelect(s, window, kSocketMessage, FD_READ | FD_WRITE | FD_CLOSE);
}

// The address is expected in network byte order. The connect blocks, since Watch comes only after
// it. The returned pointer leads into the map and is good until Drop erases the entry.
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

// Runs the socket messages of the listed service windows while waiting, so a host and a client
// waited on from the same thread can answer each other. Handlers therefore run inside this call
// and may drop connections the caller holds.
bool SessionObject::Await(const std::function<bool()>& done, DWORD timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::vector<HWND> windows;
        {
            std::lock_guard lock(WindowsMutex());
            // Copied so that the lock is free during dispatch; a handler needing it would
            // otherwise block forever.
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
    // Asked once more, so an answer handled in the last round still counts.
    return done();
}

}  // namespace platform::detail::sessions
