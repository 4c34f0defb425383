// TCP sockets with the Windows Sockets 1.1 calls, over the host's POSIX sockets. Notifications chosen
// with WSAAsyncSelect are posted to the window as it asks, produced while the message loop waits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/win32/types.h"

// Handles are never reused while the program runs, so a stale one is simply not a socket.
using SOCKET = UINT_PTR;
using u_char = unsigned char;
using u_short = unsigned short;
using u_int = unsigned int;

#define INVALID_SOCKET (~static_cast<SOCKET>(0))
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define INADDR_BROADCAST 0xFFFFFFFFu
#define INADDR_ANY 0x00000000u
#define INADDR_NONE 0xFFFFFFFFu

#define MAKEWORD(lo, hi) \
    (static_cast<WORD>((static_cast<WORD>(lo) & 0xFF) | ((static_cast<WORD>(hi) & 0xFF) << 8)))

// setsockopt: letting a datagram socket send to a broadcast address, and sending a stream socket's small
// writes at once instead of holding them back until the peer acknowledges what went before.
#define SOL_SOCKET 0xFFFF
#define SO_BROADCAST 0x0020
#define IPPROTO_TCP 6
#define TCP_NODELAY 0x0001

#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20

// The lParam of a notification: the event in the low word, the error (0 or a WSAE code) in the high word.
#define WSAMAKESELECTREPLY(event, error) MAKELPARAM(event, error)
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

#define WSAEINTR 10004
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSANO_DATA 11004

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// The address records sit in a namespace of their own and are named at global scope from there: the host's
// socket headers, which the platform's socket layer uses in the same programs, define records of the same
// names with other layouts. Addresses and ports are kept in network byte order.
namespace winsock {

struct in_addr {
    union {
        struct {
            u_char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        uint32_t S_addr;
    } S_un;
};
#define s_addr S_un.S_addr

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;  // ends with a null entry
};
#define h_addr h_addr_list[0]

struct servent {
    char* s_name;
    char** s_aliases;
    short s_port;  // network byte order
    char* s_proto;
};

}  // namespace winsock

using winsock::hostent;
using winsock::in_addr;
using winsock::servent;
using winsock::sockaddr;
using winsock::sockaddr_in;

// The layouts the Windows Sockets interface gives them.
static_assert(sizeof(in_addr) == 4 && sizeof(sockaddr) == 16 && sizeof(sockaddr_in) == 16);

// Version 1.1 is the one offered; a request below it answers WSAVERNOTSUPPORTED. Every successful call
// needs its WSACleanup; the other calls fail with WSANOTINITIALISED while none is outstanding.
int WSAStartup(WORD versionRequested, LPWSADATA data);
// The last one closes every socket still open.
int WSACleanup();
// The error of this thread's last failed call.
int WSAGetLastError();

// Only AF_INET sockets: streams (TCP) and datagrams (UDP). A new socket blocks in its calls until
// WSAAsyncSelect makes it non-blocking; a call that would then block fails with WSAEWOULDBLOCK.
SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
// The accepted socket takes over the listening socket's notifications.
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
int connect(SOCKET s, const sockaddr* name, int nameLength);
// Flags must be 0. Answers the bytes sent, which may be fewer than asked on a non-blocking socket.
int send(SOCKET s, const char* buffer, int length, int flags);
// Flags must be 0. Answers 0 once the peer has closed and everything it sent has been read.
int recv(SOCKET s, char* buffer, int length, int flags);
int closesocket(SOCKET s);
// Datagram sockets: one datagram to `to`, sent whole or not at all (an unbound socket is bound to a free
// port first); and the next datagram with its sender. A datagram longer than `length` is dropped with
// WSAEMSGSIZE. Flags must be 0.
int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
// Only SO_BROADCAST at SOL_SOCKET on a datagram socket and TCP_NODELAY at IPPROTO_TCP on a stream socket,
// each an int; anything else fails with WSAENOPROTOOPT.
int setsockopt(SOCKET s, int level, int option, const char* value, int valueLength);

// Posts `message` to `window` (wParam the socket, lParam WSAMAKESELECTREPLY) for the chosen FD_ events,
// replacing any earlier choice; 0 events stops them (messages already queued stay). Makes the socket
// non-blocking. FD_READ comes again only after a recv (a recvfrom on a datagram socket), FD_ACCEPT after an
// accept, FD_WRITE once connected and again after a send that failed with WSAEWOULDBLOCK; FD_CONNECT and
// FD_CLOSE come once.
int WSAAsyncSelect(SOCKET s, HWND window, u_int message, long events);

// A dotted address ("a.b.c.d", or the shorter forms) in network byte order; INADDR_NONE when the text is
// not one.
uint32_t inet_addr(const char* text);
u_short htons(u_short value);
u_short ntohs(u_short value);
// The entry stays valid until this thread's next call of the same function; null on failure, with
// WSAHOST_NOT_FOUND or WSANO_DATA.
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const char* address, int length, int type);
// `protocol` null: any. Null when the service is not known.
servent* getservbyname(const char* name, const char* protocol);
// WSAEFAULT when the name does not fit in `length` bytes with its terminator.
int gethostname(char* name, int length);

namespace platform {
// The IPv4 addresses of this machine's network interfaces that are up, loopback ones included, in network
// byte order and in the order the machine lists them; empty when they cannot be read. Needs no WSAStartup.
std::vector<uint32_t> InterfaceAddresses();
// Tests give the list InterfaceAddresses answers; nullopt gives the machine's own again.
void SetInterfaceAddresses(std::optional<std::vector<uint32_t>> addresses);
}  // namespace platform
