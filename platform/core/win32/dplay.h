// The session service behind the DirectPlay interface the network link calls: one machine creates a
// session and listens on TCP, the others find it at an address of the settings and join it; the host
// relays every message so that "to all players" holds, gives the players their ids and tells everyone
// who came and went. Only the TCP/IP service exists. Its wire is our own, versioned and checked field by
// field. Only the network links use it, so it stays out of the umbrella header: include this one where
// needed. Everything runs on the GUI thread through the message loop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/win32/guid.h"
#include "platform/core/win32/types.h"

namespace dp {

using PlayerId = DWORD;
// The sender of system messages, and the receiver that means every player.
inline constexpr PlayerId kSystem = 0;
inline constexpr PlayerId kAllPlayers = 0;
// The receiver that means the player of the machine hosting the session, whatever its id.
inline constexpr PlayerId kServerPlayer = 1;

// The results of the session calls.
inline constexpr HRESULT kErrUnsupported = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT kErrGeneric = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT kErrAccessDenied = static_cast<HRESULT>(0x80070005u);  // the password was wrong
inline constexpr HRESULT kErrInvalidParams = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT kErrAlreadyInitialized = static_cast<HRESULT>(0x88770005u);
inline constexpr HRESULT kErrBufferTooSmall = static_cast<HRESULT>(0x8877001Eu);
inline constexpr HRESULT kErrCannotCreatePlayer = static_cast<HRESULT>(0x8877003Cu);  // the session is full
inline constexpr HRESULT kErrInvalidFlags = static_cast<HRESULT>(0x88770078u);
inline constexpr HRESULT kErrInvalidObject = static_cast<HRESULT>(0x88770082u);
inline constexpr HRESULT kErrInvalidPlayer = static_cast<HRESULT>(0x88770096u);
inline constexpr HRESULT kErrNoConnection = static_cast<HRESULT>(0x887700AAu);
inline constexpr HRESULT kErrNoMessages = static_cast<HRESULT>(0x887700BEu);
inline constexpr HRESULT kErrNoSessions = static_cast<HRESULT>(0x887700DCu);
inline constexpr HRESULT kErrSendTooBig = static_cast<HRESULT>(0x887700E6u);
inline constexpr HRESULT kErrUnavailable = static_cast<HRESULT>(0x887700FAu);
inline constexpr HRESULT kErrConnectionLost = static_cast<HRESULT>(0x88770136u);

// What the link tells apart on a received system message: its first 32-bit word.
inline constexpr DWORD kSysCreatePlayer = 0x0003;
inline constexpr DWORD kSysDestroyPlayer = 0x0005;
inline constexpr DWORD kSysSessionLost = 0x0031;

// Open: join the session of the description's instance, or create one.
inline constexpr DWORD kOpenJoin = 0x0001;
inline constexpr DWORD kOpenCreate = 0x0002;
// EnumSessions: only sessions that can be joined; its callback's flag: the round ended.
inline constexpr DWORD kEnumAvailable = 0x0001;
inline constexpr DWORD kEnumTimedOut = 0x0001;
// Receive: any message for any local player. Send: delivered whole and in order (the only way here).
inline constexpr DWORD kReceiveAll = 0x0001;
inline constexpr DWORD kSendGuaranteed = 0x0001;
// SetPlayerData: data kept on this machine only.
inline constexpr DWORD kSetLocal = 0x0001;

// The most players a session takes, the longest name or password, the largest message.
inline constexpr DWORD kMaxPlayers = 15;
inline constexpr std::size_t kMaxText = 255;
inline constexpr DWORD kMaxMessage = 65536;

// A session as Open, EnumSessions and GetSessionDesc give and take it. The texts are zero-terminated and
// at most kMaxText characters; GetSessionDesc places them in its buffer after the record.
struct SessionDesc {
    DWORD size;  // sizeof(SessionDesc)
    DWORD flags;
    GUID instance;
    GUID application;
    DWORD maxPlayers;
    DWORD currentPlayers;
    LPSTR sessionName;
    LPSTR password;
};

struct Name {
    LPSTR shortName;
    LPSTR longName;
};

// What GetPlayerCaps tells of a player: kCapsIsHost for the player of the machine hosting the session.
struct Caps {
    DWORD size;  // sizeof(Caps)
    DWORD flags;
};
inline constexpr DWORD kCapsIsHost = 0x0002;

// The system messages Receive gives (sender kSystem); the texts and data they point at lie in the
// receiving buffer after the record.
struct MsgCreatePlayer {
    DWORD type;  // kSysCreatePlayer
    PlayerId player;
    DWORD currentPlayers;
    Name name;
};
struct MsgDestroyPlayer {
    DWORD type;  // kSysDestroyPlayer
    PlayerId player;
    DWORD currentPlayers;
    // The data this machine kept for the player (SetPlayerData with kSetLocal), none when it kept none.
    const void* localData;
    DWORD localDataSize;
};
struct MsgSessionLost {
    DWORD type;  // kSysSessionLost
};

// The interface id of IDirectPlay2A, and the ids of the services a link knows.
extern const GUID kInterface2A;
extern const GUID kServiceIpx;
extern const GUID kServiceTcpIp;
extern const GUID kServiceModem;

// Whether two identifiers are the same.
bool SameGuid(const GUID& a, const GUID& b);

// Called once a service with its id and name; answers whether to go on.
using EnumServicesCallback = BOOL (*)(const GUID* service, LPCSTR name, DWORD major, DWORD minor,
                                      void* context);
// Called once a session found; then, with kEnumTimedOut and no session, at the end of a round: storing a
// time-out and answering TRUE asks for another round. Answers whether to go on.
using EnumSessionsCallback = BOOL (*)(const SessionDesc* session, DWORD* timeoutMs, DWORD flags,
                                      void* context);

}  // namespace dp

// Reference counted: Release of the last reference closes the session and frees the object.
struct IDirectPlay {
    virtual HRESULT QueryInterface(const GUID& interfaceId, void** object) = 0;
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;

  protected:
    virtual ~IDirectPlay() = default;
};

struct IDirectPlay2A : IDirectPlay {
    // Leaves the session: a host ends it for everyone, a client leaves it. The object can open again.
    virtual HRESULT Close() = 0;
    // The one local player; `event` is signalled whenever a message waits for it. Its id goes to `player`.
    virtual HRESULT CreatePlayer(dp::PlayerId* player, const dp::Name* name, HANDLE event, const void* data,
                                 DWORD dataSize, DWORD flags) = 0;
    // Asks the settings' address (or the local network) for sessions of the description's application;
    // a round lasts `timeoutMs` (0: the settings' time-out). Only sessions the description's password
    // fits are given: those without a password when it has none, those with one when it has one (the
    // password itself is checked on Open). kErrInvalidParams when the address names no machine. See
    // dp::EnumSessionsCallback.
    virtual HRESULT EnumSessions(const dp::SessionDesc* session, DWORD timeoutMs,
                                 dp::EnumSessionsCallback callback, void* context, DWORD flags) = 0;
    // With no buffer (or one too small): kErrBufferTooSmall and the size needed in `size`.
    virtual HRESULT GetSessionDesc(void* buffer, DWORD* size) = 0;
    // kOpenCreate: a new session (name, password, at most kMaxPlayers players) listening at the
    // settings' port. kOpenJoin: the session of the instance that EnumSessions found.
    virtual HRESULT Open(const dp::SessionDesc* session, DWORD flags) = 0;
    // The next message for the local player, oldest first: the sender in `from` (kSystem for a system
    // message). kErrNoMessages when none waits; kErrBufferTooSmall with the size needed, the message kept.
    virtual HRESULT Receive(dp::PlayerId* from, dp::PlayerId* to, DWORD flags, void* buffer, DWORD* size) = 0;
    // From the local player to one player, to the host's (kServerPlayer) or to all the others (kAllPlayers),
    // in order.
    virtual HRESULT Send(dp::PlayerId from, dp::PlayerId to, DWORD flags, const void* data, DWORD size) = 0;
    // With kSetLocal, data this machine keeps for the player; it comes back with the player's destroy
    // message.
    virtual HRESULT SetPlayerData(dp::PlayerId player, const void* data, DWORD size, DWORD flags) = 0;
    // The capabilities of a player of the open session; kErrInvalidPlayer for an id of no player known here.
    virtual HRESULT GetPlayerCaps(dp::PlayerId player, dp::Caps* caps, DWORD flags) = 0;
    // Parts a player from the session as if its machine had left: the host may part any other player (its
    // connection closes and every machine is told the player left), a client only the host's player
    // (kServerPlayer or its id), which leaves this machine out of the session. kErrInvalidPlayer for a
    // player this machine may not part.
    virtual HRESULT DestroyPlayer(dp::PlayerId player) = 0;
};

// Calls `callback` for each service there is (here only TCP/IP).
HRESULT DirectPlayEnumerateA(dp::EnumServicesCallback callback, void* context);
// A new session object of the service; kErrUnavailable for a service that does not exist here. `outer` must
// be null.
HRESULT DirectPlayCreate(const GUID* service, IDirectPlay** object, void* outer);

namespace platform {

// Where sessions are: the port hosts listen at (TCP for the players, UDP for enquiries), and where clients
// ask for sessions: the address the player typed (a host name or a dotted address), or when there is
// none, the broadcast address of the local network (tests point it at loopback).
struct SessionSettings {
    std::string address;
    std::string broadcastAddress = "255.255.255.255";
    uint16_t port = 47700;
    // How long a client waits for the host's answer before it gives up on it.
    DWORD answerTimeoutMs = 5000;
};
// What a session keeps for one connection that its peer has not taken yet. A peer that lets more than this
// wait is taken for gone and dropped (its player leaves the session), so that a player who stops reading
// cannot make the host hold without bound what it sends to everyone; 128 of the largest messages.
inline constexpr std::size_t kMaxQueuedBytes = std::size_t{128} * dp::kMaxMessage;
void SetSessionSettings(const SessionSettings& settings);
SessionSettings GetSessionSettings();

}  // namespace platform
