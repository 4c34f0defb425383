// The host's POSIX sockets behind the Windows Sockets calls, with errno turned into WSAE codes.
#include "platform/core/hostsockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform::detail::host {

namespace {

// The WSAE codes, numbered as the Windows Sockets interface numbers them.
int WsaError(int error) {
    // Codes not listed fall to 10022 (WSAEINVAL). EINPROGRESS joins EAGAIN because Windows reports
    // a non-blocking connect under way as WSAEWOULDBLOCK; EWOULDBLOCK needs no case, being the
    // same number as EAGAIN on Linux.
    switch (error) {
        case 0:
            return 0;
        case EINTR:
            return 10004;
        case EACCES:
        case EPERM:
            return 10013;
        case EFAULT:
            return 10014;
        case EMFILE:
        case ENFILE:
            return 10024;
        case EAGAIN:
        case EINPROGRESS:
            return 10035;
        case EALREADY:
            return 10037;
        case EBADF:
        case ENOTSOCK:
            return 10038;
        case EMSGSIZE:
            return 10040;
        case EPROTONOSUPPORT:
            return 10043;
        case EOPNOTSUPP:
            return 10045;
        case EAFNOSUPPORT:
            return 10047;
        case EADDRINUSE:
            return 10048;
        case EADDRNOTAVAIL:
            return 10049;
        case ENETDOWN:
            return 10050;
        case ENETUNREACH:
            return 10051;
        case ECONNABORTED:
            return 10053;
        case ECONNRESET:
        case EPIPE:
            return 10054;
        case ENOBUFS:
        case ENOMEM:
            return 10055;
        case EISCONN:
            return 10056;
        case ENOTCONN:
            return 10057;
        case ETIMEDOUT:
            return 10060;
        case ECONNREFUSED:
            return 10061;
        case EHOSTUNREACH:
            return 10065;
        default:
            return 10022;
    }
}

// Call it directly after the failed call, before another one can change errno.
int LastError() {
    return WsaError(errno);
}

// Both values are already in network byte order, so nothing is swapped here.
sockaddr_in Address(uint32_t address, uint16_t port) {
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_port = port;
    name.sin_addr.s_addr = address;
    return name;
}

}  // namespace

// The descriptor is closed on exec, so a program started from this one does not inherit it. On
// failure `*fd` is -1.
int OpenStream(int* fd) {
    *fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return *fd < 0 ? LastError() : 0;
}

int OpenDatagram(int* fd) {
    *fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return *fd < 0 ? LastError() : 0;
}

int SetBroadcast(int fd, bool on) {
    int value = on ? 1 : 0;
    return setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) < 0 ? LastError() : 0;
}

int SetNoDelay(int fd, bool on) {
    int value = on ? 1 : 0;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) < 0 ? LastError() : 0;
}

// The present flags are read first, so that setting O_NONBLOCK keeps the others.
int SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return LastError();
    return 0;
}

int Bind(int fd, uint32_t address, uint16_t port, bool stream) {
    // A server started again at once must not be refused its port for the old connections' sake. A
    // datagram socket has no such connections, and the option would let a second socket share its port
    // and take its datagrams.
    int on = 1;
    // The result is not checked: if the option fails, bind still decides whether the port can be
    // had.
    if (stream) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in name = Address(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&name), sizeof name) < 0 ? LastError() : 0;
}

int Listen(int fd, int backlog) {
    return ::listen(fd, backlog) < 0 ? LastError() : 0;
}

// On Linux the accepted socket does not inherit O_NONBLOCK from the listening one, so it starts
// out blocking. On failure `*accepted` is -1 and the peer's address and port are not written.
int Accept(int fd, int* accepted, uint32_t* address, uint16_t* port) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    *accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (*accepted < 0) return LastError();
    *address = peer.sin_addr.s_addr;
    *port = peer.sin_port;
    return 0;
}

// On a non-blocking socket EINPROGRESS comes back as 10035; the outcome is then learned by a Wait
// for `write` followed by PendingError.
int Connect(int fd, uint32_t address, uint16_t port) {
    sockaddr_in name = Address(address, port);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&name), sizeof name);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? LastError() : 0;
}

// A stream may take fewer bytes than given, so callers must go by `*sent`, which is -1 on failure.
int Send(int fd, const char* buffer, int length, int* sent) {
    // A peer gone away fails the send instead of raising SIGPIPE.
    ssize_t result = ::send(fd, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    *sent = static_cast<int>(result);
    return result < 0 ? LastError() : 0;
}

// Success with `*received` 0 on a stream, for a length above 0, means that the peer has closed its
// side.
int Receive(int fd, char* buffer, int length, int* received) {
    ssize_t result = ::recv(fd, buffer, static_cast<std::size_t>(length), 0);
    *received = static_cast<int>(result);
    return result < 0 ? LastError() : 0;
}

int SendTo(int fd, const char* buffer, int length, uint32_t address, uint16_t port, int* sent) {
    sockaddr_in name = Address(address, port);
    ssize_t result = ::sendto(fd, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&name), sizeof name);
    *sent = static_cast<int>(result);
    return result < 0 ? LastError() : 0;
}

int ReceiveFrom(int fd, char* buffer, int length, int* received, uint32_t* address, uint16_t* port) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // MSG_TRUNC answers the datagram's whole length, so that a cut one is told apart.
    ssize_t result = ::recvfrom(fd, buffer, static_cast<std::size_t>(length), MSG_TRUNC,
                                reinterpret_cast<sockaddr*>(&peer), &peerLength);
    // On failure, as for a datagram too long, the output values keep what they held.
    if (result < 0) return LastError();
    // For a buffer of 512 bytes and a datagram of 600 the result is 600: the buffer holds the
    // first 512, the rest is gone, and the answer is WSAEMSGSIZE.
    if (result > length) return 10040;
    *received = static_cast<int>(result);
    *address = peer.sin_addr.s_addr;
    *port = peer.sin_port;
    return 0;
}

// Reading SO_ERROR also clears it, so a second call answers 0 unless a new error has come. A
// failure of getsockopt itself is answered in the same way.
int PendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return LastError();
    return WsaError(error);
}

// Peeking leaves the byte for the next Receive, and MSG_DONTWAIT keeps even a blocking socket from
// waiting.
int PeekState(int fd, int* error) {
    char byte;
    ssize_t result = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    *error = 0;
    if (result > 0) return 1;
    if (result == 0) return 0;
    // An open connection with nothing to read yet also answers 1; only an orderly close answers 0.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 1;
    *error = LastError();
    return -1;
}

void Close(int fd) {
    ::close(fd);
}

namespace {

// Rung by Wake; read empty by the wait it ends.
int WakeFd() {
    // Made once, at first use, and shared by all threads. Being non-blocking, it never holds up a
    // read when its counter is zero.
    static const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

}  // namespace

// The write adds to the eventfd's counter, which stays up until read. A ring before Wait therefore
// is not lost, and several rings before one read end just one wait.
void Wake() {
    const uint64_t one = 1;
    if (WakeFd() >= 0) static_cast<void>(::write(WakeFd(), &one, sizeof one));
}

// Entry i of `fds` belongs to watches[i], with the wake descriptor added last; the loop at the end
// relies on this order. Should the eventfd not have been made, its descriptor is -1, which poll
// ignores.
void Wait(std::vector<Watch>& watches, int timeoutMs) {
    std::vector<pollfd> fds;
    fds.reserve(watches.size() + 1);
    for (const Watch& watch : watches) {
        short events = 0;
        if (watch.data) events |= POLLIN;
        if (watch.hangup) events |= POLLRDHUP;
        if (watch.write) events |= POLLOUT;
        fds.push_back(pollfd{watch.fd, events, 0});
    }
    fds.push_back(pollfd{WakeFd(), POLLIN, 0});
    // On a timeout or a failed poll the got flags are left as the caller passed them, so a list
    // used again must have them cleared first.
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
    if ((fds.back().revents & POLLIN) != 0) {
        uint64_t rung = 0;
        // One read takes the whole count and sets it to zero; left unread, it would end every
        // later poll at once.
        static_cast<void>(::read(WakeFd(), &rung, sizeof rung));
    }
    for (std::size_t i = 0; i < watches.size(); ++i) {
        watches[i].gotData = (fds[i].revents & POLLIN) != 0;
        // poll reports POLLHUP and POLLERR even when not asked for, so gotHangup can be set on a
        // watch whose `hangup` is false.
        watches[i].gotHangup = (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
        watches[i].gotWrite = (fds[i].revents & POLLOUT) != 0;
    }
}

// inet_aton also takes the short forms, so "10.1" is 10.0.0.1. `*address` is written only on
// success, in network byte order.
bool ParseAddress(const char* text, uint32_t* address) {
    in_addr parsed{};
    if (inet_aton(text, &parsed) == 0) return false;
    *address = parsed.s_addr;
    return true;
}

int ResolveName(const char* name, std::string* canonical, std::vector<uint32_t>* addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo would list each address once for every type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int result = getaddrinfo(name, nullptr, &hints, &found);
    // 11001 is WSAHOST_NOT_FOUND; other resolver failures are reported as 11004, WSANO_DATA.
    if (result != 0) return result == EAI_NONAME ? 11001 : 11004;
    *canonical = found->ai_canonname != nullptr ? found->ai_canonname : name;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        // Repeats are dropped and the resolver's order is kept. Addresses already in the caller's
        // vector count as seen, and new ones go after them.
        for (uint32_t other : *addresses) seen = seen || other == address;
        if (!seen) addresses->push_back(address);
    }
    freeaddrinfo(found);
    return addresses->empty() ? 11004 : 0;
}

// NI_NAMEREQD makes an address without a name fail; otherwise its digits would come back as the
// name. The port is 0 because no service name is asked for.
int ResolveAddress(uint32_t address, std::string* name) {
    sockaddr_in peer = Address(address, 0);
    std::array<char, NI_MAXHOST> host{};
    int result = getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host.data(), host.size(),
                             nullptr, 0, NI_NAMEREQD);
    if (result != 0) return result == EAI_NONAME ? 11001 : 11004;
    *name = host.data();
    return 0;
}

// A service that is not found can still return 0, with `found` null, so both are tested. The
// strings found lie in the local `buffer` and are copied out before it goes; the port stays in
// network byte order.
bool LookUpService(const char* name, const char* protocol, std::string* canonical, uint16_t* port,
                   std::string* serviceProtocol) {
    servent entry{};
    servent* found = nullptr;
    std::array<char, 4096> buffer{};
    if (getservbyname_r(name, protocol, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr)
        return false;
    *canonical = found->s_name;
    *port = static_cast<uint16_t>(found->s_port);
    *serviceProtocol = found->s_proto;
    return true;
}

int InterfaceAddresses(std::vector<uint32_t>* addresses) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return LastError();
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface can be listed without an address, so the null test must come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
            continue;
        sockaddr_in address{};
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        // An interface with several IPv4 addresses has an entry for each, and so adds each of
        // them.
        addresses->push_back(address.sin_addr.s_addr);
    }
    freeifaddrs(list);
    return 0;
}

int HostName(std::string* name) {
    std::array<char, 256> buffer{};
    // The last byte is kept out of the call and stays zero, so that a name cut to fit still ends.
    if (::gethostname(buffer.data(), buffer.size() - 1) < 0) return LastError();
    *name = buffer.data();
    return 0;
}

}  // namespace platform::detail::host
