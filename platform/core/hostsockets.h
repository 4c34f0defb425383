// The host's POSIX sockets behind the Windows Sockets calls, in plain types, so that the host's headers
// and our Windows declarations never meet in one file. Failures answer a WSAE code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail::host {

// Each call answers 0 or a WSAE code; addresses and ports in network byte order.
int OpenStream(int* fd);
int OpenDatagram(int* fd);
int SetNonBlocking(int fd);
int SetBroadcast(int fd, bool on);
int SetNoDelay(int fd, bool on);
// A datagram port is held by one socket alone; a stream socket may share its port with connections of
// an earlier run still closing, and only a listening one holds it against others.
int Bind(int fd, uint32_t address, uint16_t port, bool stream);
int Listen(int fd, int backlog);
int Accept(int fd, int* accepted, uint32_t* address, uint16_t* port);
// WSAEWOULDBLOCK for a non-blocking connection still under way.
int Connect(int fd, uint32_t address, uint16_t port);
int Send(int fd, const char* buffer, int length, int* sent);
int Receive(int fd, char* buffer, int length, int* received);
// Datagrams: a datagram longer than `length` is dropped and answers WSAEMSGSIZE.
int SendTo(int fd, const char* buffer, int length, uint32_t address, uint16_t port, int* sent);
int ReceiveFrom(int fd, char* buffer, int length, int* received, uint32_t* address, uint16_t* port);
// The pending error of the socket (for a connection that was under way), as a WSAE code.
int PendingError(int fd);
// 1 when data is waiting, 0 when the peer has closed and nothing is left, -1 when the connection failed.
int PeekState(int fd, int* error);
void Close(int fd);

struct Watch {
    int fd;
    bool data;    // data or a pending connection
    bool hangup;  // the peer closing
    bool write;   // room to send, or a connection under way settled
    bool gotData = false;
    bool gotHangup = false;  // also a failed connection
    bool gotWrite = false;
};
// Waits up to `timeoutMs` for one of the watched conditions; marks what came. A call of Wake from any
// thread ends the wait under way, or else the next one, at once.
void Wait(std::vector<Watch>& watches, int timeoutMs);
void Wake();

bool ParseAddress(const char* text, uint32_t* address);
int ResolveName(const char* name, std::string* canonical, std::vector<uint32_t>* addresses);
int ResolveAddress(uint32_t address, std::string* name);
bool LookUpService(const char* name, const char* protocol, std::string* canonical, uint16_t* port,
                   std::string* serviceProtocol);
int HostName(std::string* name);
// The IPv4 addresses of the interfaces that are up, loopback ones included.
int InterfaceAddresses(std::vector<uint32_t>* addresses);

}  // namespace platform::detail::host
