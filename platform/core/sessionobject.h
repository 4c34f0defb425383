// The session object of the session service, and what its parts share (the transport, the protocol, the
// service's calls and the host name look-up); not for other folders.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/sessionwire.h"
#include "platform/core/win32/dplay.h"

namespace platform::detail::sessions {

// A dotted address at once, a host name in network byte order. The name service may take many seconds
// to find that a name names no machine, so the name is looked up on a thread of its own while this thread
// keeps its windows answering: the display's events are taken and what is posted or falls due is handled,
// but the person's input is dropped, as in any wait he cannot act in.
bool Resolve(const std::string& text, uint32_t* address);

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

std::mutex& WindowsMutex();
// Every session object's window: a wait for a host's answer lets them all run, so that a host and its
// clients in one program can answer each other.
std::set<HWND>& ServiceWindows();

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

}  // namespace platform::detail::sessions
