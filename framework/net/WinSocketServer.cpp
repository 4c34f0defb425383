// The socket server: starting to listen, and taking each incoming connection into a link of its own.
#include "framework/net/WinSocketServer.h"

#include "framework/bus/Bus.h"
#include "framework/bus/Utils.h"

// A "StartServer" message makes this object listen on its port and post "ServerReady"; from then
// on FD_ACCEPT notifications reach WindowProc, which has Accept wrap each incoming socket in a
// WinSocketIO that the server owns and puts on its own bus. A start that fails is undone by
// FailStart, so a later "StartServer" can try again.
WinSocketServer::WinSocketServer(uint16_t port, Mode mode, const std::string& connectionName,
                                 uint32_t connectionValue, const std::string& componentName)
    : WinSocketIO(mode, connectionName, connectionValue, componentName), listeningPort(port) {}

WinSocketServer::~WinSocketServer() {
    // Accepted links take no hold of their own on the sockets library when made, so they close
    // here, before the base destructor releases the server's hold.
    accepted.clear();
}

void WinSocketServer::Init() {
    Subscribe<&WinSocketServer::OnStartServer>(Message<NoData>("StartServer"));
}

void WinSocketServer::FailStart(const std::string& message) {
    // Reported first, because the box shows the last socket error and the cleanup calls below
    // could replace it.
    ReportError(message);
    if (socket != INVALID_SOCKET) closesocket(socket);
    socket = INVALID_SOCKET;
    connected = 0;
    StopSockets();
}

void WinSocketServer::OnStartServer() {
    if (connected) return;
    WSADATA data;
    // Passing the structure makes StartSockets call WSAStartup even when the library is already
    // held, so szDescription is filled for the ready text.
    if (!StartSockets(&data)) {
        ReportError("Could not start Winsock.dll!");
        return;
    }
    char name[64];
    std::string hostName;
    if (gethostname(name, sizeof name) == 0) {
        hostName = name;
    } else if (WSAGetLastError() == WSANO_DATA) {
        // Only the name is lacking in this case, so the start goes on with a placeholder in the
        // text.
        hostName = "<Cannot resolve hostname>";
    } else {
        FailStart("Could not resolve local IP address. Network not found.");
        return;
    }
    readyText = connectionName + " ready on " + hostName + " at port " + std::to_string(listeningPort) +
                " using " + data.szDescription + ".";
    socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket == INVALID_SOCKET) {
        FailStart("Could not create IP socket for server.");
        return;
    }
    connected = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listeningPort);
    address.sin_addr.s_addr = INADDR_ANY;
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        FailStart("Could not start server.");
        return;
    }
    // Chosen before listen, so the notification is in place when the first connection can arrive.
    // It also makes the socket non-blocking, which keeps accept from stalling the GUI thread.
    if (WSAAsyncSelect(socket, linkWindow, kSocketMessage, FD_ACCEPT) != 0) {
        FailStart("Notification failed, could not start server.");
        return;
    }
    if (listen(socket, 5) != 0) {
        FailStart("Server failed to listen, could not start server");
        return;
    }
    PostNamed("ServerReady", Container<std::string>(readyText));
}

LRESULT WinSocketServer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kSocketMessage) return DefWindowProc(window, message, wParam, lParam);
    // A notification still queued for an earlier listening socket carries another wParam and is
    // dropped.
    if (socket == INVALID_SOCKET || wParam != socket || WSAGETSELECTEVENT(lParam) != FD_ACCEPT) return 0;
    if (WSAGETSELECTERROR(lParam) != 0) {
        ReportError("Error detected on server.");
        return 0;
    }
    Accept();
    return 0;
}

void WinSocketServer::Accept() {
    // Takes one connection per notification; Winsock posts FD_ACCEPT again while more are waiting.
    const SOCKET incoming = accept(socket, nullptr, nullptr);
    if (incoming == INVALID_SOCKET) {
        ReportError("Server is refusing connections. An incoming connection was denied.");
        return;
    }
    const std::string name = connectionName + " " + std::to_string(acceptedCount);
    ++acceptedCount;
    // The new socket inherits the listener's notification choice; this constructor replaces it
    // with the link's own window and events.
    auto link = std::make_unique<WinSocketIO>(incoming, mode, name, 0);
    for (const MessageType& type : acceptList) link->AddAcceptType(type);
    for (const MessageType& type : forwardList) link->AddForwardType(type);
    // Kept because the move below leaves the unique_ptr empty.
    WinSocketIO* added = link.get();
    accepted.push_back(std::move(link));
    if (GetBus()) added->AttachToBus(GetBus());
}
