// The socket links: opening a connection by name, address, port or service, reading and sending through
// the socket's notifications, closing, and the telnet negotiation.
#include "framework/net/WinSocketIO.h"

#include <cstring>

#include "framework/bus/Utils.h"

namespace {

int16_t socketLinks = 0;

constexpr uint8_t kIac = 0xFF;
constexpr uint8_t kWill = 0xFB;
constexpr uint8_t kWont = 0xFC;
constexpr uint8_t kDo = 0xFD;
constexpr uint8_t kDont = 0xFE;
constexpr uint8_t kEchoOption = 1;
constexpr char kDelete = 127;

void InternetError(const std::string& text) {
    AppMessageBox("Internet Error", text, MB_OK | MB_ICONINFORMATION);
}

// The notifications a link chooses: FD_WRITE as well, so that bytes a slow peer could not take yet go
// out as soon as there is room.
constexpr long kLinkEvents = FD_READ | FD_WRITE | FD_CLOSE;

}  // namespace

WinSocketIO::WinSocketIO(const std::string& serviceName, const std::string& host, Mode mode,
                         const std::string& connectionName, uint32_t connectionValue,
                         const std::string& componentName)
    : WinSerialIO(mode, connectionName, connectionValue, componentName),
      serviceName(serviceName),
      host(host) {
    ++socketLinks;
}

WinSocketIO::WinSocketIO(uint16_t port, const std::string& host, Mode mode, const std::string& connectionName,
                         uint32_t connectionValue, const std::string& componentName)
    : WinSerialIO(mode, connectionName, connectionValue, componentName), host(host), port(port) {
    ++socketLinks;
}

WinSocketIO::WinSocketIO(SOCKET socket, Mode mode, const std::string& connectionName,
                         uint32_t connectionValue, const std::string& componentName)
    : WinSerialIO(mode, connectionName, connectionValue, componentName), socket(socket) {
    ++socketLinks;
    StartAsyncSelect();
}

WinSocketIO::WinSocketIO(Mode mode, const std::string& connectionName, uint32_t connectionValue,
                         const std::string& componentName)
    : WinSerialIO(mode, connectionName, connectionValue, componentName) {
    ++socketLinks;
}

WinSocketIO::~WinSocketIO() {
    --socketLinks;
    if (connected) Close();
    // An accepted socket that was never connected, or a failed open's socket, still goes.
    if (socket != INVALID_SOCKET) closesocket(socket);
    StopSockets();
}

int16_t WinSocketIO::Count() {
    return socketLinks;
}

void WinSocketIO::Init() {
    SerialIO::Init();
    Subscribe<&WinSocketIO::OnSetHost>(Message<std::string>("TCPIP Set Host"));
}

void WinSocketIO::OnSetHost(const std::string& text) {
    host = text;
}

bool WinSocketIO::StartSockets(WSADATA* data) {
    WSADATA local;
    if (holdsSockets && !data) return true;
    if (WSAStartup(MAKEWORD(1, 1), data ? data : &local) != 0) return false;
    // A second start of a link that holds the library already only fetched the description.
    if (holdsSockets) WSACleanup();
    holdsSockets = true;
    return true;
}

void WinSocketIO::StopSockets() {
    if (!holdsSockets) return;
    holdsSockets = false;
    WSACleanup();
}

int16_t WinSocketIO::Open() {
    if (connected) return 1;
    if (!StartSockets()) {
        InternetError("Could not load Winsock.dll.");
        return 0;
    }
    uint32_t address = INADDR_NONE;
    if (const hostent* entry = gethostbyname(host.c_str()); entry && entry->h_addr_list[0]) {
        std::memcpy(&address, entry->h_addr_list[0], 4);
    } else {
        address = inet_addr(host.c_str());
        if (address == INADDR_NONE) {
            ReportError("Invalid address: " + host);
            StopSockets();
            return 0;
        }
    }
    socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket == INVALID_SOCKET) {
        InternetError("Could not create socket.");
        StopSockets();
        return 0;
    }
    if (port == 0) {
        const servent* service = getservbyname(serviceName.c_str(), nullptr);
        if (!service) {
            InternetError("Unknown service requested at connection time.");
            closesocket(socket);
            socket = INVALID_SOCKET;
            StopSockets();
            return 0;
        }
        port = ntohs(static_cast<u_short>(service->s_port));
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        ReportError("Could not connect to host.");
        closesocket(socket);
        socket = INVALID_SOCKET;
        StopSockets();
        return 0;
    }
    StartAsyncSelect();
    return 1;
}

void WinSocketIO::StartAsyncSelect() {
    WSAAsyncSelect(socket, linkWindow, kSocketMessage, kLinkEvents);
    // This machine and the one at the other end.
    peerCount = 2;
    PostConnectionOpened();
}

void WinSocketIO::Close() {
    if (!connected) return;
    WSAAsyncSelect(socket, linkWindow, 0, 0);
    closesocket(socket);
    socket = INVALID_SOCKET;
    unsent.clear();
    // A frame cut off by the close must not run into what a later connection brings.
    receiveBuffer.Clear();
    peerCount = 0;
    StopSockets();
    PostConnectionClosed();
}

int16_t WinSocketIO::Read() {
    char piece[kReadPiece];
    while (connected) {
        const int got = recv(socket, piece, kReadPiece, 0);
        if (got <= 0) break;
        if (!TakeReceived(piece, got)) break;
        // A short read took all there was; what comes later brings its own notification.
        if (got < kReadPiece) break;
        // A frame waiting for its rest takes one piece at a time, so that a peer sending faster than the
        // frames are cut cannot fill the receive buffer; the next notification brings the next piece.
        if (receiveGuard) break;
    }
    return 1;
}

int16_t WinSocketIO::Write(const char* bytes, uint16_t length, int16_t) {
    if (!connected) return 1;
    if (unsent.size() + length > kMaxUnsent) {
        ReportError("The peer takes nothing; the connection was closed.");
        Close();
        return 1;
    }
    unsent.append(bytes, length);
    if (!SendUnsent()) {
        unsent.clear();
        ReportError("Binary send error");
    }
    return 1;
}

bool WinSocketIO::SendUnsent() {
    std::size_t sent = 0;
    while (sent < unsent.size()) {
        const int n = send(socket, unsent.data() + sent, static_cast<int>(unsent.size() - sent), 0);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    unsent.erase(0, sent);
    return true;
}

LRESULT WinSocketIO::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kSocketMessage) return DefWindowProc(window, message, wParam, lParam);
    // A notification queued for a socket since closed says nothing about this one.
    if (socket == INVALID_SOCKET || wParam != socket) return 0;
    switch (WSAGETSELECTEVENT(lParam)) {
        case FD_READ:
            if (!downloading) Read();
            break;
        case FD_WRITE:
            if (!unsent.empty() && !SendUnsent()) {
                unsent.clear();
                ReportError("Binary send error");
            }
            break;
        case FD_CLOSE:
            // Whatever the peer sent before it closed is taken first.
            Read();
            Close();
            break;
        default:
            break;
    }
    return 0;
}

void WinSocketIO::ReportError(const std::string& message) {
    AppMessageBox(
        "Network Error",
        "Error " + std::to_string(WSAGetLastError()) + " in connection " + connectionName + ": " + message,
        MB_OK | MB_ICONINFORMATION);
}

WinTelnetIO::WinTelnetIO(const std::string& host)
    : WinSocketIO("telnet", host, TEXT_MODE, "Unnamed Winsock Connection", 0) {
    noEcho = 0;
}

WinTelnetIO::~WinTelnetIO() = default;

int16_t WinTelnetIO::Read() {
    char piece[kReadPiece];
    while (connected) {
        const int got = recv(socket, piece, kReadPiece, 0);
        if (got <= 0) break;
        const std::string text = Negotiate(std::string(piece, static_cast<std::size_t>(got)));
        if (!text.empty() && !TakeReceived(text.data(), static_cast<int32_t>(text.size()))) break;
    }
    return 1;
}

std::string WinTelnetIO::Negotiate(const std::string& received) {
    const std::string bytes = partialCommand + received;
    partialCommand.clear();
    std::string text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        if (byte != kIac) {
            // A zero byte (the filler after a carriage return) and DEL carry no text.
            if (byte != 0 && bytes[i] != kDelete) text += bytes[i];
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size()) break;
        const auto command = static_cast<uint8_t>(bytes[i + 1]);
        if (command == kIac) {
            text += bytes[i + 1];
            i += 2;
            continue;
        }
        if (command < kWill) {
            i += 2;
            continue;
        }
        if (i + 2 >= bytes.size()) break;
        const auto option = static_cast<uint8_t>(bytes[i + 2]);
        const auto reply = [&](uint8_t answer) {
            const char answerBytes[] = {static_cast<char>(kIac), static_cast<char>(answer),
                                        static_cast<char>(option)};
            WriteText(std::string(answerBytes, 3), 0);
        };
        switch (command) {
            case kWill:
                reply(kDont);
                if (option == kEchoOption) noEcho = 0;
                break;
            case kWont:
                if (option == kEchoOption) noEcho = 0;
                break;
            case kDo:
                reply(kWont);
                break;
            default:
                break;
        }
        i += 3;
    }
    partialCommand = bytes.substr(i);
    return text;
}
