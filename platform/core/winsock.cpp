// The Windows Sockets calls over the host's sockets: a table of our socket handles, and the
// notifications chosen with WSAAsyncSelect, gathered by the message loop while it waits.
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/hostsockets.h"

namespace platform::detail {

namespace {

// One table entry, which doubles as the socket's state machine. A stream moves from fresh to
// listening, or through connecting to connected, and may end as closed; a datagram socket only
// ever becomes bound. The pending and armed flags hold back repeats, so one notification is posted
// and the next waits until the program makes the call that re-enables it.
struct Socket {
    int fd = -1;
    HWND window = nullptr;
    UINT message = 0;
    long events = 0;
    bool datagram = false;
    bool bound = false;
    bool listening = false;
    bool connecting = false;
    bool connected = false;
    bool readPending = false;    // FD_READ posted, no recv since
    bool acceptPending = false;  // FD_ACCEPT posted, no accept since
    bool writeArmed = false;     // FD_WRITE to be posted once the socket can send
    bool closed = false;         // the peer's close (or the connection's failure) has been seen

    // A null window means nothing is chosen, whatever the event mask holds.
    bool Wants(long event) const { return window != nullptr && (events & event) != 0; }
};

// The mutex guards every member. It is released around the host calls that may block (wait,
// accept, connect, send, receive), so code that continues afterwards must look its handle up again
// instead of keeping a Socket pointer.
struct SocketTable {
    std::mutex mutex;
    std::map<SOCKET, Socket> sockets;
    // Handles start at 256 and rise by 4: 256, 260, 264. The counter is not reset by closesocket
    // or WSACleanup, so a stale handle does not match a newer socket.
    SOCKET next = 0x100;
    // Startups not yet matched by a WSACleanup; at zero, Find and Started refuse with
    // WSANOTINITIALISED.
    int startups = 0;
};

SocketTable& Table() {
    static SocketTable table;
    return table;
}

// Kept per thread, so a failure on one thread does not disturb what another reads. Successful
// calls leave it alone, so it means something only right after a failure.
thread_local int lastError = 0;

// Returns SOCKET_ERROR so that callers can fail in one expression. Functions with another failure
// value use the comma operator, as in Fail(e), INVALID_SOCKET, to drop this result and return
// their own.
int Fail(int error) {
    lastError = error;
    return SOCKET_ERROR;
}

// The socket of a handle, or null with the error set; the table must be locked.
Socket* Find(SocketTable& table, SOCKET s) {
    // Checked before the handle, so after the last WSACleanup an old handle yields
    // WSANOTINITIALISED and not WSAENOTSOCK.
    if (table.startups == 0) {
        lastError = WSANOTINITIALISED;
        return nullptr;
    }
    auto it = table.sockets.find(s);
    if (it == table.sockets.end()) {
        lastError = WSAENOTSOCK;
        return nullptr;
    }
    // Map nodes stay put when others are inserted or erased, so the pointer holds until this entry
    // is erased, which can happen as soon as the lock is released.
    return &it->second;
}

// For calls that take no socket handle and so never reach Find. It locks the table itself, and the
// mutex is not recursive, so it must not be called with the table already locked.
bool Started() {
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (table.startups == 0) lastError = WSANOTINITIALISED;
    return table.startups != 0;
}

// An AF_INET address of the caller's, or the error it gets.
int ReadAddress(const sockaddr* name, int nameLength, uint32_t* address, uint16_t* port) {
    if (name == nullptr || nameLength < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
    sockaddr_in in;
    // Copied out because the caller's pointer need not be aligned for a sockaddr_in.
    std::memcpy(&in, name, sizeof in);
    if (in.sin_family != AF_INET) return WSAEAFNOSUPPORT;
    *address = in.sin_addr.s_addr;
    *port = in.sin_port;
    return 0;
}

// Gives the caller an AF_INET address; its buffer was checked to hold one.
void WriteAddress(uint32_t address, uint16_t port, sockaddr* name, int* nameLength) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = port;
    in.sin_addr.s_addr = address;
    std::memcpy(name, &in, sizeof in);
    *nameLength = sizeof in;
}

// Drops events the program did not choose. Callers change the entry's state whether or not a
// message results, so the state stays right for a later WSAAsyncSelect.
void Post(std::vector<MSG>* out, SOCKET s, const Socket& entry, int event, int error) {
    if (!entry.Wants(event)) return;
    // The event goes in the low word of lParam and the error in the high word: FD_CONNECT (0x10)
    // with WSAECONNREFUSED (10061, 0x274D) gives 0x274D0010.
    out->push_back(MSG{entry.window, entry.message, s, WSAMAKESELECTREPLY(event, error), 0, {0, 0}});
}

// Turns what the host reported for one socket into notifications.
void Examine(SOCKET s, Socket& entry, const host::Watch& watch, std::vector<MSG>* out) {
    if (entry.datagram) {
        // Further data is not announced until a recvfrom clears readPending, so a slow reader does
        // not get its queue filled with FD_READ.
        if (watch.gotData && !entry.readPending) {
            entry.readPending = true;
            Post(out, s, entry, FD_READ, 0);
        }
        return;
    }
    if (entry.listening) {
        if (watch.gotData || watch.gotHangup) {
            entry.acceptPending = true;
            Post(out, s, entry, FD_ACCEPT, 0);
        }
        return;
    }
    if (entry.connecting) {
        // Either sign ends the attempt, success or failure; which one it was comes from the
        // socket's pending error.
        if (!watch.gotWrite && !watch.gotHangup) return;
        int error = host::PendingError(entry.fd);
        entry.connecting = false;
        entry.connected = error == 0;
        entry.closed = error != 0;
        // After a successful connection FD_WRITE is still owed. It is posted by a later round,
        // once this entry is watched as connected, so it follows FD_CONNECT.
        entry.writeArmed = entry.connected;
        Post(out, s, entry, FD_CONNECT, error);
        return;
    }
    // Decides between FD_READ and FD_CLOSE. If the peer sends 10 bytes and closes, the hang-up
    // forces a peek, which finds data (state 1), so FD_READ is posted first. After a recv clears
    // readPending the socket is peeked again, and only when nothing is left does FD_CLOSE go out.
    if ((watch.gotData || watch.gotHangup) && !entry.readPending && !entry.closed &&
        (entry.Wants(FD_READ) || entry.Wants(FD_CLOSE))) {
        int error = 0;
        // Data without a hang-up needs no look: it is there to read.
        int state = watch.gotData && !watch.gotHangup ? 1 : host::PeekState(entry.fd, &error);
        if (state == 1 && entry.Wants(FD_READ)) {
            entry.readPending = true;
            Post(out, s, entry, FD_READ, 0);
        } else {
            // Data without FD_READ chosen can only come with the peer's hang-up: nobody reads what is
            // left, so the close is reported at once.
            entry.closed = true;
            // With unread data the peek did not go on to report how the connection ended, so the
            // error is taken from the socket itself.
            if (state == 1) error = host::PendingError(entry.fd);
            Post(out, s, entry, FD_CLOSE, error);
        }
    }
    if (entry.writeArmed && (watch.gotWrite || watch.gotHangup)) {
        // Disarmed after one report. A send that fails with WSAEWOULDBLOCK arms it again, so a
        // socket that stays writable does not produce a stream of messages.
        entry.writeArmed = false;
        Post(out, s, entry, FD_WRITE, 0);
    }
}

// Derives what to wait for from the entry's state alone. An event already posted and not yet
// answered is left out, otherwise the wait would return at once again and again for the same data.
// CollectSocketEvents also calls this after the wait to see whether the entry has changed.
host::Watch WatchOf(const Socket& entry) {
    host::Watch watch{entry.fd, false, false, false};
    if (entry.datagram) {
        // An unbound datagram socket has no port anything could arrive at.
        watch.data = entry.bound && entry.Wants(FD_READ) && !entry.readPending;
    } else if (entry.listening) {
        // Off until accept clears acceptPending, even if more connections are queued.
        watch.data = entry.Wants(FD_ACCEPT) && !entry.acceptPending;
    } else if (entry.connecting) {
        // Connecting is watched for FD_READ or FD_WRITE as well, because the entry must first
        // become connected before either can be reported; an unchosen FD_CONNECT is then dropped
        // by Post.
        watch.write = entry.Wants(FD_CONNECT) || entry.Wants(FD_WRITE) || entry.Wants(FD_READ);
    } else if (entry.connected && !entry.closed) {
        watch.data = entry.Wants(FD_READ) && !entry.readPending;
        // The host reports a peer's close as data too; the hang-up, watched with the data, tells them apart.
        watch.hangup = (entry.Wants(FD_READ) || entry.Wants(FD_CLOSE)) && !entry.readPending;
        // FD_WRITE has to be chosen too: an armed socket that can send would otherwise end every
        // wait without giving a message.
        watch.write = entry.writeArmed && entry.Wants(FD_WRITE);
    }
    return watch;
}

// The storage behind the entries that the lookups hand out.
struct HostEntry {
    std::string name;
    std::vector<std::array<char, 4>> addresses;
    std::vector<char*> addressList;
    std::array<char*, 1> aliases{nullptr};
    hostent entry{};

    hostent* Fill(const std::string& canonical, const std::vector<uint32_t>& found) {
        name = canonical;
        // Sized in full before any pointer is taken; growing it inside the loop could move the
        // elements and leave addressList dangling.
        addresses.assign(found.size(), {});
        addressList.clear();
        for (std::size_t i = 0; i < found.size(); ++i) {
            std::memcpy(addresses[i].data(), &found[i], 4);
            addressList.push_back(addresses[i].data());
        }
        // The list ends with a null pointer, so two addresses make three entries and none makes
        // just the null.
        addressList.push_back(nullptr);
        entry = hostent{name.data(), aliases.data(), AF_INET, 4, addressList.data()};
        return &entry;
    }
};

}  // namespace

// Returns false at once, without waiting, when no socket has anything to watch, so the caller must
// then do its own waiting. True means that a wait took place, not that an event was added. The
// wait runs on a snapshot with the table unlocked, so other threads can use sockets meanwhile.
bool CollectSocketEvents(int timeoutMs, std::vector<MSG>* events) {
    SocketTable& table = Table();
    std::vector<SOCKET> handles;
    std::vector<host::Watch> watches;
    {
        std::lock_guard lock(table.mutex);
        for (auto& [s, entry] : table.sockets) {
            host::Watch watch = WatchOf(entry);
            if (!watch.data && !watch.hangup && !watch.write) continue;
            handles.push_back(s);
            watches.push_back(watch);
        }
    }
    if (watches.empty()) return false;
    host::Wait(watches, timeoutMs);
    std::lock_guard lock(table.mutex);
    for (std::size_t i = 0; i < watches.size(); ++i) {
        auto it = table.sockets.find(handles[i]);
        // Closed or chosen anew meanwhile: the next round looks again.
        if (it == table.sockets.end() || it->second.fd != watches[i].fd) continue;
        // The answer counts only if the same question would be asked now. If another thread called
        // recv or WSAAsyncSelect during the wait, so that the wanted events differ, the old result
        // is dropped and nothing is lost, since the state is asked for again next time.
        host::Watch now = WatchOf(it->second);
        if (now.data != watches[i].data || now.hangup != watches[i].hangup || now.write != watches[i].write)
            continue;
        Examine(handles[i], it->second, watches[i], events);
    }
    return true;
}

void WakeSocketWait() {
    host::Wake();
}

}  // namespace platform::detail

using platform::detail::Fail;
using platform::detail::Find;
using platform::detail::Socket;
using platform::detail::SocketTable;
using platform::detail::Table;
namespace host = platform::detail::host;

// Errors are returned directly and not left for WSAGetLastError. Each success needs its own
// WSACleanup.
int WSAStartup(WORD versionRequested, LPWSADATA data) {
    if (data == nullptr) return WSAEFAULT;
    // The major version is the low byte and the minor the high byte. 0x0101 is 1.1 and accepted;
    // 0x0001 is 1.0 and refused; 0x0202 is 2.2, accepted but answered with 1.1.
    int major = versionRequested & 0xFF;
    int minor = versionRequested >> 8;
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    std::memset(data, 0, sizeof *data);
    data->wVersion = MAKEWORD(1, 1);
    data->wHighVersion = MAKEWORD(1, 1);
    // The memset above has zeroed the structure, so the text stays terminated even though strncpy
    // adds no terminator when it fills its limit.
    std::strncpy(data->szDescription, "TCP/IP sockets", WSADESCRIPTION_LEN);
    std::strncpy(data->szSystemStatus, "Running", WSASYS_STATUS_LEN);
    data->iMaxSockets = 1024;
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    ++table.startups;
    return 0;
}

int WSACleanup() {
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (table.startups == 0) return Fail(WSANOTINITIALISED);
    // Only the call that matches the last startup tears down: after two startups the first cleanup
    // just lowers the count, and the second closes every socket still open.
    if (--table.startups == 0) {
        for (auto& [s, entry] : table.sockets) host::Close(entry.fd);
        table.sockets.clear();
    }
    return 0;
}

int WSAGetLastError() {
    return platform::detail::lastError;
}

SOCKET socket(int family, int type, int protocol) {
    if (!platform::detail::Started()) return INVALID_SOCKET;
    if (family != AF_INET) return Fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
    if (type != SOCK_STREAM && type != SOCK_DGRAM) return Fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
    // 6 is TCP, the one stream protocol; 17 is UDP, the one datagram protocol.
    if (protocol != 0 && protocol != (type == SOCK_STREAM ? 6 : 17))
        return Fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
    // The descriptor is opened before the table is locked, and the entry is made only after
    // success, so a failed open uses up no handle.
    int fd = -1;
    int error = type == SOCK_STREAM ? host::OpenStream(&fd) : host::OpenDatagram(&fd);
    if (error != 0) return Fail(error), INVALID_SOCKET;
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    SOCKET s = table.next;
    table.next += 4;
    table.sockets[s].fd = fd;
    table.sockets[s].datagram = type == SOCK_DGRAM;
    return s;
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
    uint32_t address = 0;
    uint16_t port = 0;
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    if (int error = platform::detail::ReadAddress(name, nameLength, &address, &port); error != 0)
        return Fail(error);
    // Connect, accept and sendto also set bound, so a bind after any of them is refused here as
    // well.
    if (entry->bound) return Fail(WSAEINVAL);
    if (int error = host::Bind(entry->fd, address, port, !entry->datagram); error != 0) return Fail(error);
    entry->bound = true;
    return 0;
}

int listen(SOCKET s, int backlog) {
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    if (entry->datagram) return Fail(WSAEOPNOTSUPP);
    // A stream must have been given an address with bind first, and one that is connected or
    // connecting cannot become a listener.
    if (!entry->bound || entry->connected || entry->connecting) return Fail(WSAEINVAL);
    // A backlog of zero or less is raised to 1.
    if (int error = host::Listen(entry->fd, backlog < 1 ? 1 : backlog); error != 0) return Fail(error);
    entry->listening = true;
    return 0;
}

// Works in two locked steps with the host's accept between them: first the listener is checked and
// its descriptor taken, then the listener is looked up again and the new socket entered.
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
    if (address != nullptr &&
        (addressLength == nullptr || *addressLength < static_cast<int>(sizeof(sockaddr_in))))
        return Fail(WSAEFAULT), INVALID_SOCKET;
    SocketTable& table = Table();
    int fd = -1;
    {
        std::lock_guard lock(table.mutex);
        Socket* entry = Find(table, s);
        if (entry == nullptr) return INVALID_SOCKET;
        if (!entry->listening) return Fail(WSAEINVAL), INVALID_SOCKET;
        // Cleared before the host call, so even a failed accept lets the next FD_ACCEPT come, and
        // connections still queued are announced in turn.
        entry->acceptPending = false;
        fd = entry->fd;
    }
    int accepted = -1;
    uint32_t peer = 0;
    uint16_t port = 0;
    // A blocking accept waits without holding the table.
    if (int error = host::Accept(fd, &accepted, &peer, &port); error != 0) return Fail(error), INVALID_SOCKET;
    std::lock_guard lock(table.mutex);
    Socket* listener = Find(table, s);
    // The listener was closed while this call waited. Find has set the error, and the new
    // connection has no handle yet, so its descriptor must be closed here or it would leak.
    if (listener == nullptr) {
        host::Close(accepted);
        return INVALID_SOCKET;
    }
    SOCKET result = table.next;
    table.next += 4;
    Socket& entry = table.sockets[result];
    entry.fd = accepted;
    entry.bound = true;
    entry.connected = true;
    // As in Winsock, an accepted socket inherits the listener's window, message and events. It is
    // made non-blocking like any socket with notifications, and armed so that its first FD_WRITE
    // is sent.
    if (listener->window != nullptr) {
        entry.window = listener->window;
        entry.message = listener->message;
        entry.events = listener->events;
        host::SetNonBlocking(accepted);
        entry.writeArmed = true;
    }
    if (address != nullptr) platform::detail::WriteAddress(peer, port, address, addressLength);
    return result;
}

// Checks the state under the lock, connects without it, then finds the entry again to record the
// outcome, since the socket may have been closed meanwhile.
int connect(SOCKET s, const sockaddr* name, int nameLength) {
    uint32_t address = 0;
    uint16_t port = 0;
    SocketTable& table = Table();
    int fd = -1;
    {
        std::lock_guard lock(table.mutex);
        Socket* entry = Find(table, s);
        if (entry == nullptr) return SOCKET_ERROR;
        if (int error = platform::detail::ReadAddress(name, nameLength, &address, &port); error != 0)
            return Fail(error);
        if (entry->datagram) return Fail(WSAEOPNOTSUPP);
        if (entry->connected) return Fail(WSAEISCONN);
        if (entry->connecting) return Fail(WSAEALREADY);
        if (entry->listening) return Fail(WSAEINVAL);
        fd = entry->fd;
    }
    int error = host::Connect(fd, address, port);
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    // Set whatever the outcome, so a bind after a connect attempt is refused.
    entry->bound = true;
    // The normal path for a non-blocking socket: the call reports WSAEWOULDBLOCK, and Examine
    // later settles the attempt and posts FD_CONNECT with its result.
    if (error == WSAEWOULDBLOCK) {
        entry->connecting = true;
        return Fail(error);
    }
    if (error != 0) return Fail(error);
    entry->connected = true;
    entry->writeArmed = true;
    return 0;
}

namespace platform::detail {
namespace {

// The descriptor behind a socket for a send or a receive: a connected stream (send, recv) or a datagram
// socket (sendto, recvfrom); SOCKET_ERROR with the error set for anything else. A receive lets the next
// FD_READ come, whether or not it empties the socket; a datagram sent from an unbound socket binds it to
// a free port, and an unbound one has nothing to receive.
int TransferFd(SOCKET s, const char* buffer, int length, int flags, bool receiving, bool datagram) {
    // No flags are supported, so MSG_PEEK or MSG_OOB is refused instead of being quietly ignored.
    if (flags != 0) return Fail(WSAEOPNOTSUPP);
    // A null buffer is accepted when the length is 0.
    if (length < 0 || (buffer == nullptr && length > 0)) return Fail(WSAEFAULT);
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    // The wrong kind of socket gets an error by call: sendto or recvfrom on a stream gives
    // WSAEOPNOTSUPP, send or recv on a datagram socket gives WSAENOTCONN.
    if (entry->datagram != datagram) return Fail(datagram ? WSAEOPNOTSUPP : WSAENOTCONN);
    if (!datagram && !entry->connected) return Fail(WSAENOTCONN);
    if (datagram && receiving && !entry->bound) return Fail(WSAEINVAL);
    if (datagram) entry->bound = true;
    // With 100 bytes waiting, a recv of 40 leaves 60, and since the flag is now clear the next
    // wait announces them with another FD_READ.
    if (receiving) entry->readPending = false;
    return entry->fd;
}

}  // namespace
}  // namespace platform::detail

// May send less than was asked; the count returned is what the host took, and the caller must send
// the rest.
int send(SOCKET s, const char* buffer, int length, int flags) {
    int fd = platform::detail::TransferFd(s, buffer, length, flags, false, false);
    if (fd == SOCKET_ERROR) return SOCKET_ERROR;
    int sent = 0;
    int error = host::Send(fd, buffer, length, &sent);
    if (error == 0) return sent;
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    // Only a send that would block arms FD_WRITE, so the program hears when it can go on, not
    // after every send.
    if (entry != nullptr && error == WSAEWOULDBLOCK) entry->writeArmed = true;
    // Set last, because the lookup above may have replaced the error with its own if the socket
    // was closed meanwhile.
    return Fail(error);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    int fd = platform::detail::TransferFd(s, buffer, length, flags, true, false);
    if (fd == SOCKET_ERROR) return SOCKET_ERROR;
    int received = 0;
    int error = host::Receive(fd, buffer, length, &received);
    return error == 0 ? received : Fail(error);
}

int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength) {
    uint32_t address = 0;
    uint16_t port = 0;
    // The address is checked before the socket, so a bad address is reported even for an invalid
    // handle.
    if (int error = platform::detail::ReadAddress(to, toLength, &address, &port); error != 0)
        return Fail(error);
    int fd = platform::detail::TransferFd(s, buffer, length, flags, false, true);
    if (fd == SOCKET_ERROR) return SOCKET_ERROR;
    int sent = 0;
    int error = host::SendTo(fd, buffer, length, address, port, &sent);
    return error == 0 ? sent : Fail(error);
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength) {
    // Checked before receiving: a datagram leaves the queue when it is read, so finding the
    // address buffer too small afterwards would lose it.
    if (from != nullptr && (fromLength == nullptr || *fromLength < static_cast<int>(sizeof(sockaddr_in))))
        return Fail(WSAEFAULT);
    int fd = platform::detail::TransferFd(s, buffer, length, flags, true, true);
    if (fd == SOCKET_ERROR) return SOCKET_ERROR;
    int received = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    if (int error = host::ReceiveFrom(fd, buffer, length, &received, &address, &port); error != 0)
        return Fail(error);
    if (from != nullptr) platform::detail::WriteAddress(address, port, from, fromLength);
    return received;
}

int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength) {
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    // Each option belongs to one kind of socket: SO_BROADCAST to datagrams, TCP_NODELAY to
    // streams. Any other pairing gets WSAENOPROTOOPT.
    const bool broadcast = level == SOL_SOCKET && option == SO_BROADCAST && entry->datagram;
    const bool noDelay = level == IPPROTO_TCP && option == TCP_NODELAY && !entry->datagram;
    if (!broadcast && !noDelay) return Fail(WSAENOPROTOOPT);
    if (value == nullptr || valueLength < static_cast<int>(sizeof(int))) return Fail(WSAEFAULT);
    int on = 0;
    std::memcpy(&on, value, sizeof on);
    const int error =
        broadcast ? host::SetBroadcast(entry->fd, on != 0) : host::SetNoDelay(entry->fd, on != 0);
    if (error != 0) return Fail(error);
    return 0;
}

int closesocket(SOCKET s) {
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    host::Close(entry->fd);
    // With the entry gone, a wait in progress finds no such handle and discards its result, so it
    // posts nothing for this socket.
    table.sockets.erase(s);
    return 0;
}

// Replaces the earlier choice as a whole; events do not add up over calls. Zero events cancels,
// and then the window is not checked.
int WSAAsyncSelect(SOCKET s, HWND window, u_int message, long events) {
    if (events != 0 && !IsWindow(window)) return Fail(WSAEINVAL);
    if ((events & ~static_cast<long>(FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE)) != 0)
        return Fail(WSAEINVAL);
    SocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    Socket* entry = Find(table, s);
    if (entry == nullptr) return SOCKET_ERROR;
    // Done before the entry is touched, so a failure leaves the earlier choice in force.
    // Cancelling does not make the socket blocking again.
    if (int error = host::SetNonBlocking(entry->fd); error != 0) return Fail(error);
    entry->window = events != 0 ? window : nullptr;
    entry->message = message;
    entry->events = events;
    // Whatever is already there is reported anew under the new choice.
    entry->readPending = false;
    entry->acceptPending = false;
    // A connected socket gets a fresh FD_WRITE as soon as it can send; one still connecting is
    // armed when its connection succeeds.
    entry->writeArmed = entry->connected;
    return 0;
}

// Needs no startup and leaves the last error alone; INADDR_NONE is the only sign of failure.
uint32_t inet_addr(const char* text) {
    uint32_t address = 0;
    if (text == nullptr || !host::ParseAddress(text, &address)) return INADDR_NONE;
    return address;
}

// Writes the high byte first in memory. Port 80 is 0x0050, stored as 00 50, which a little-endian
// host reads back as 0x5000, or 20480.
u_short htons(u_short value) {
    // Network order is big-endian whatever the host's order is.
    const unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value)};
    u_short result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

// Swapping two bytes, or leaving them as they are, undoes itself, so one function serves both
// directions.
u_short ntohs(u_short value) {
    return htons(value);
}

hostent* gethostbyname(const char* name) {
    if (!platform::detail::Started()) return nullptr;
    if (name == nullptr) return Fail(WSAEFAULT), nullptr;
    std::string canonical;
    std::vector<uint32_t> addresses;
    if (int error = host::ResolveName(name, &canonical, &addresses); error != 0) return Fail(error), nullptr;
    // One result per thread, overwritten by that thread's next successful call. A caller must copy
    // what it wants to keep and must not free it. gethostbyaddr has an entry of its own, so the
    // two do not overwrite each other.
    thread_local platform::detail::HostEntry entry;
    return entry.Fill(canonical, addresses);
}

hostent* gethostbyaddr(const char* address, int length, int type) {
    if (!platform::detail::Started()) return nullptr;
    if (address == nullptr || length != 4) return Fail(WSAEFAULT), nullptr;
    if (type != AF_INET) return Fail(WSAEAFNOSUPPORT), nullptr;
    uint32_t value;
    // Copied because the caller's bytes need not be aligned; they are passed on in the order
    // given.
    std::memcpy(&value, address, 4);
    std::string name;
    if (int error = host::ResolveAddress(value, &name); error != 0) return Fail(error), nullptr;
    thread_local platform::detail::HostEntry entry;
    return entry.Fill(name, {value});
}

servent* getservbyname(const char* name, const char* protocol) {
    if (!platform::detail::Started()) return nullptr;
    if (name == nullptr) return Fail(WSAEFAULT), nullptr;
    struct Storage {
        std::string name;
        std::string protocol;
        std::array<char*, 1> aliases{nullptr};
        servent entry{};
    };
    thread_local Storage storage;
    uint16_t port = 0;
    if (!host::LookUpService(name, protocol, &storage.name, &port, &storage.protocol))
        return Fail(WSANO_DATA), nullptr;
    // The pointers are taken anew on each call because assigning to the strings may have moved
    // their text. The cast keeps the port's 16 bits, so a value such as 40000 shows as -25536 in
    // the signed field.
    storage.entry = servent{storage.name.data(), storage.aliases.data(), static_cast<short>(port),
                            storage.protocol.data()};
    return &storage.entry;
}

int gethostname(char* name, int length) {
    if (!platform::detail::Started()) return SOCKET_ERROR;
    std::string host;
    if (int error = host::HostName(&host); error != 0) return Fail(error);
    // The terminator needs room too: a name of 4 characters takes a buffer of at least 5. A
    // shorter buffer is refused, not filled with a cut-off name.
    if (name == nullptr || length <= 0 || static_cast<std::size_t>(length) < host.size() + 1)
        return Fail(WSAEFAULT);
    std::memcpy(name, host.c_str(), host.size() + 1);
    return 0;
}

namespace platform {

namespace {
std::mutex& InterfacesMutex() {
    static std::mutex mutex;
    return mutex;
}
// Empty optional means that the host is asked; a list, even one with no addresses, is used in its
// place. Access it only with InterfacesMutex held.
std::optional<std::vector<uint32_t>>& GivenInterfaces() {
    static std::optional<std::vector<uint32_t>> given;
    return given;
}
}  // namespace

// Returns a copy, so a later SetInterfaceAddresses does not affect it. The lock is released before
// the host is asked, and a failed query gives an empty list, the same as having no interfaces.
std::vector<uint32_t> InterfaceAddresses() {
    {
        std::lock_guard lock(InterfacesMutex());
        if (GivenInterfaces()) return *GivenInterfaces();
    }
    std::vector<uint32_t> addresses;
    if (detail::host::InterfaceAddresses(&addresses) != 0) return {};
    return addresses;
}

// Passing nullopt goes back to the host's own list. Later calls of InterfaceAddresses see the
// change; lists already returned do not.
void SetInterfaceAddresses(std::optional<std::vector<uint32_t>> addresses) {
    std::lock_guard lock(InterfacesMutex());
    GivenInterfaces() = std::move(addresses);
}

}  // namespace platform
