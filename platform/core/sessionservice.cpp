// The session service's calls: sessions found, opened (created or joined) and closed, players made and
// destroyed, messages sent and received; the service's settings, and the session objects a program makes.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/sessionobject.h"
#include "platform/core/testing.h"

namespace platform::detail::sessions {

namespace {

// The 16 raw bytes serve as a key for maps and sets, as GUID has no ordering of its own. The
// explicit length matters: a GUID may contain zero bytes, at which a plain C string would end.
std::string GuidKey(const GUID& guid) {
    return std::string(reinterpret_cast<const char*>(&guid), sizeof guid);
}

}  // namespace

// Asks in rounds until the callback returns FALSE. Each round sends one enquiry, lets
// HandleDatagram collect answers in `sightings` while Await runs, and passes them to the callback.
// The addresses learned stay in foundInstances, without which Open cannot join. Works only while
// no session is open, as a session may need `finder` for itself.
HRESULT SessionObject::EnumSessions(const dp::SessionDesc* session, DWORD timeoutMs,
                                    dp::EnumSessionsCallback callback, void* context, DWORD) {
    if (!session || !callback) return dp::kErrInvalidParams;
    if (role != NONE) return dp::kErrAlreadyInitialized;
    // A null password and an empty one mean the same: only sessions without a password are wanted.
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
    // Answers are announced to the window as kSocketMessage, so they arrive only while messages
    // are being handled, as during the wait below.
    if (finder == INVALID_SOCKET ||
        setsockopt(finder, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
        WSAAsyncSelect(finder, window, kSocketMessage, FD_READ) != 0) {
        if (finder != INVALID_SOCKET) closesocket(finder);
        finder = INVALID_SOCKET;
        return dp::kErrGeneric;
    }
    // Must be set before the enquiry goes out: HandleDatagram drops answers whose application
    // differs from this.
    application = session->application;
    const std::string enquiry = Writer(ENUM).Guid(session->application).Message();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(settings.port);
    to.sin_addr.s_addr = target;
    bool going = true;
    while (going) {
        // `told` lives for one round, so a session that answers again in the next round is told
        // again, but twice in one round only once.
        sightings.clear();
        std::set<std::string> told;
        sendto(finder, enquiry.data(), static_cast<int>(enquiry.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // The round ends when its time is up; every session heard meanwhile is told at once.
        Await(
            [&] {
                // The list is swapped out before the callback runs: a sighting added meanwhile
                // goes into the emptied member and cannot move the one being told.
                std::vector<Sighting> heard;
                heard.swap(sightings);
                for (Sighting& sighting : heard) {
                    // In the test below `going` comes first, so nothing more is told after the
                    // callback said stop, and the insert comes last, so only a session that fits
                    // is marked as told. With a password given, a session without one is skipped,
                    // and the other way round.
                    const std::string key = GuidKey(sighting.session.instance);
                    // Only sessions the caller's password fits: none without one, a password-kept one with
                    // one.
                    if (!going || sighting.hasPassword != !given.empty() || !told.insert(key).second)
                        continue;
                    // Remembered before the callback runs; a later sighting of the same instance
                    // replaces the address.
                    foundInstances[key] = sighting.address;
                    sighting.session.size = sizeof sighting.session;
                    // Points into the local sighting, so the name is valid only during the
                    // callback; a program that wants to keep it must copy it.
                    sighting.session.sessionName = sighting.name.data();
                    sighting.session.password = nullptr;
                    // The callback gets the timeout by pointer and may change it; the new value
                    // counts from the next round.
                    going = callback(&sighting.session, &timeoutMs, 0, context) != FALSE;
                }
                // True ends the wait early, once the callback has had enough.
                return !going;
            },
            timeoutMs != 0 ? timeoutMs : settings.answerTimeoutMs);
        // A null session marks the end of a round. Returning anything but FALSE here starts
        // another, so a callback that never returns FALSE keeps this call from returning.
        if (going) going = callback(nullptr, &timeoutMs, dp::kEnumTimedOut, context) != FALSE;
    }
    closesocket(finder);
    finder = INVALID_SOCKET;
    sightings.clear();
    return S_OK;
}

// Creates a session as host or joins one as client, by exact flag value. Joining needs an earlier
// EnumSessions that told of the instance, since its address comes from there. On every failure the
// role is NONE again, or still, so Open can be called anew.
HRESULT SessionObject::Open(const dp::SessionDesc* session, DWORD flags) {
    if (!session) return dp::kErrInvalidParams;
    if (role != NONE) return dp::kErrAlreadyInitialized;
    if (!started || !window) return dp::kErrGeneric;
    // Null texts become empty ones, and the copies outlive the caller's strings.
    const std::string given = session->password ? std::string(session->password) : std::string();
    const std::string name = session->sessionName ? std::string(session->sessionName) : std::string();
    if (given.size() > dp::kMaxText || name.size() > dp::kMaxText) return dp::kErrInvalidParams;
    application = session->application;
    if (flags == dp::kOpenCreate) {
        // Two sockets share the port number: this one takes the clients' connections, `finder`
        // below the enquiries.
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
            // The listener is already open and watched at this point, so Close is used to undo
            // that too.
            Close();
            return dp::kErrUnavailable;
        }
        // A fresh instance for each session created, from which the first player id is taken as
        // well: a Data1 of 0xAB123456 masks to 0x00123456 and becomes 0x01123456.
        CoCreateGuid(&instance);
        sessionName = name;
        password = given;
        // 0 asks for as many as the service allows, and a larger wish is cut down to kMaxPlayers.
        // Clients rely on it: ReadSession rejects a session that claims more.
        maxPlayers =
            session->maxPlayers == 0 ? dp::kMaxPlayers : std::min(session->maxPlayers, dp::kMaxPlayers);
        // The host itself counts only once it calls CreatePlayer.
        currentPlayers = 0;
        // Player ids differ from session to session and are never 0 (every player).
        nextPlayer = (instance.Data1 & 0x00FFFFFFu) | 0x01000000u;
        // Set last, when everything a host answers with is in place; HandleDatagram replies to
        // enquiries only in this role.
        role = HOST;
        return S_OK;
    }
    if (flags != dp::kOpenJoin) return dp::kErrInvalidFlags;
    // Only the instance of the description is looked up; the name and limits come from the host's
    // answer.
    const auto found = foundInstances.find(GuidKey(session->instance));
    if (found == foundInstances.end()) return dp::kErrNoSessions;
    Connection* connection = Connect(found->second);
    if (!connection) return dp::kErrNoConnection;
    // Must be known before the wait: ClientHandles accepts JOINED only from this socket.
    host = connection->socket;
    role = CLIENT;
    // Cleared before the request is queued, so an answer left from an earlier call is not taken
    // for this one.
    answer = Answer{};
    // Password first, then application, then instance: the order in which HostHandles reads them.
    Queue(*connection, Writer(JOIN).Text(given).Guid(application).Guid(session->instance));
    if (!Await(answer) || answer.result != S_OK) {
        // `came` tells a refusal, whose code is passed on, from no answer at all, which becomes
        // kErrNoConnection.
        const HRESULT result = answer.came ? answer.result : dp::kErrNoConnection;
        Close();
        return result;
    }
    // From here the client describes the session as the host did, not as the caller's description
    // had it.
    instance = answer.session.instance;
    maxPlayers = answer.session.maxPlayers;
    currentPlayers = answer.session.currentPlayers;
    sessionName = answer.name;
    password = given;
    return S_OK;
}

// Puts the object back to where Open or EnumSessions may be called, and may be called with nothing
// open. foundInstances is kept, so a session found earlier can be joined without asking again.
HRESULT SessionObject::Close() {
    std::vector<SOCKET> open;
    for (const auto& [s, connection] : connections) open.push_back(s);
    for (SOCKET s : open) {
        // An event mask of 0 stops the window being notified about this socket before it is
        // closed.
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
    // The handle is only forgotten, not closed.
    event = nullptr;
    // Messages not yet received are lost with the session.
    inbound.clear();
    localData.clear();
    return S_OK;
}

// Gives this program its one player. A host takes the next number itself; a client asks the host
// and waits, and ClientHandles sets localPlayer when YOU_ARE comes.
HRESULT SessionObject::CreatePlayer(dp::PlayerId* player, const dp::Name* name, HANDLE playerEvent,
                                    const void*, DWORD, DWORD) {
    if (!player) return dp::kErrInvalidParams;
    if (role == NONE) return dp::kErrInvalidObject;
    if (localPlayer != 0) return dp::kErrCannotCreatePlayer;
    const std::string shortName = name && name->shortName ? std::string(name->shortName) : std::string();
    const std::string longName = name && name->longName ? std::string(name->longName) : std::string();
    if (shortName.size() > dp::kMaxText || longName.size() > dp::kMaxText) return dp::kErrInvalidParams;
    if (role == HOST) {
        // The same limit HostHandles applies to clients, so the host can find its own session
        // full.
        if (currentPlayers >= maxPlayers) return dp::kErrCannotCreatePlayer;
        localPlayer = nextPlayer++;
        ++currentPlayers;
    } else {
        auto it = connections.find(host);
        // The role may still be CLIENT when the connection to the host is gone.
        if (it == connections.end()) return dp::kErrNoConnection;
        answer = Answer{};
        // Set before asking, because messages for the new player may be delivered as soon as
        // YOU_ARE is read, before Await returns.
        event = playerEvent;
        Queue(it->second, Writer(CREATE_PLAYER).Text(shortName).Text(longName));
        if (!Await(answer) || answer.result != S_OK) {
            // The event was set ahead of the answer, so a failure has to take it back.
            event = nullptr;
            localPlayer = 0;
            return answer.came ? answer.result : dp::kErrNoConnection;
        }
    }
    event = playerEvent;
    *player = localPlayer;
    return S_OK;
}

// Fills in only the flags, and those only tell whether the player is the host's. The caller must
// have set `size`, and this program must have a player of its own.
HRESULT SessionObject::GetPlayerCaps(dp::PlayerId player, dp::Caps* caps, DWORD) {
    if (!caps || caps->size != sizeof(dp::Caps)) return dp::kErrInvalidParams;
    if (role == NONE || localPlayer == 0) return dp::kErrNoConnection;
    // On a client this is 0 when the host had no player at the time of YOU_ARE, so player 0 is
    // refused before the comparison and can never pass for the host.
    const dp::PlayerId hosting = role == HOST ? localPlayer : hostPlayer;
    if (player == 0) return dp::kErrInvalidPlayer;
    caps->flags = player == hosting ? dp::kCapsIsHost : 0;
    return S_OK;
}

// A player is removed by dropping its connection. A host can remove any client's player but not
// its own, which has no connection; a client can name only the host, which ends its own part in
// the session.
HRESULT SessionObject::DestroyPlayer(dp::PlayerId player) {
    if (role == NONE || localPlayer == 0) return dp::kErrNoConnection;
    if (role == CLIENT) {
        if (player != dp::kServerPlayer && player != hostPlayer) return dp::kErrInvalidPlayer;
        Drop(host);
        return S_OK;
    }
    SOCKET parted = INVALID_SOCKET;
    // Player 0 is excluded because connections without a player carry 0 too. Drop waits until the
    // walk is over, so that `connections` is not changed during it.
    for (const auto& [s, connection] : connections)
        if (player != 0 && connection.player == player) parted = s;
    if (parted == INVALID_SOCKET) return dp::kErrInvalidPlayer;
    Drop(parted);
    return S_OK;
}

// Writes the description with the name right behind it in one block. Called with no buffer or a
// small one, it returns kErrBufferTooSmall and the size to bring: a name of 3 characters needs the
// structure plus 4 bytes.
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
    // Built here and copied in, so the caller's buffer needs no particular alignment. The password
    // stays null.
    dp::SessionDesc desc{};
    desc.size = sizeof desc;
    desc.instance = instance;
    desc.application = application;
    desc.maxPlayers = maxPlayers;
    desc.currentPlayers = currentPlayers;
    // Points into the caller's own buffer, so a block moved or copied elsewhere keeps a pointer to
    // the old place.
    desc.sessionName = name;
    std::memcpy(buffer, &desc, sizeof desc);
    *size = needed;
    return S_OK;
}

// Hands over the oldest message and takes it off the queue only once it has been copied, so after
// kErrBufferTooSmall the same message is there for the next call. The order is strictly first in,
// first out.
HRESULT SessionObject::Receive(dp::PlayerId* from, dp::PlayerId* to, DWORD, void* buffer, DWORD* size) {
    if (!from || !to || !size) return dp::kErrInvalidParams;
    if (inbound.empty()) return dp::kErrNoMessages;
    const Inbound& next = inbound.front();
    std::size_t needed = next.bytes.size();
    // System messages are a structure followed by their variable part. Names "Al" and "Bo" add 6
    // bytes: 2 + 2 and a terminator each.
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
        // With a short name "Al" the long name starts 3 bytes after it; the message's pointers
        // lead to these copies in the caller's buffer.
        char* shortName = bytes + sizeof(dp::MsgCreatePlayer);
        char* longName = shortName + next.shortName.size() + 1;
        std::memcpy(shortName, next.shortName.c_str(), next.shortName.size() + 1);
        std::memcpy(longName, next.longName.c_str(), next.longName.size() + 1);
        const dp::MsgCreatePlayer message{next.type, next.player, next.currentPlayers, {shortName, longName}};
        std::memcpy(bytes, &message, sizeof message);
    } else if (next.type == dp::kSysDestroyPlayer) {
        char* data = bytes + sizeof(dp::MsgDestroyPlayer);
        std::memcpy(data, next.bytes.data(), next.bytes.size());
        // A player without stored data gets a null pointer and size 0, not a pointer just past the
        // structure.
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
    // Ends the life of `next`, so everything taken from it has to be read before this line.
    inbound.pop_front();
    return S_OK;
}

// A client sends everything to the host, which relays it; a host sends straight to the players
// concerned. S_OK means the message was queued, or had nobody to go to, not that it arrived.
HRESULT SessionObject::Send(dp::PlayerId from, dp::PlayerId to, DWORD, const void* data, DWORD size) {
    // When both faults apply, the size is the one reported.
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
        // Here a missing host connection means the session was lost after joining.
        if (it == connections.end()) return dp::kErrConnectionLost;
        Queue(it->second, message);
        return S_OK;
    }
    // `to` may match no connection, as when a player has just left; nothing is queued then and the
    // result is still S_OK.
    for (auto& [s, connection] : connections)
        if (connection.player != 0 && (to == dp::kAllPlayers || to == connection.player))
            Queue(connection, message);
    return S_OK;
}

// Keeps a copy on this machine only and sends nothing; without kSetLocal the call is refused. New
// data replaces the old, and ClientHandles returns it when the player is destroyed.
HRESULT SessionObject::SetPlayerData(dp::PlayerId player, const void* data, DWORD size, DWORD flags) {
    if ((flags & dp::kSetLocal) == 0) return dp::kErrUnsupported;
    if (!data && size > 0) return dp::kErrInvalidParams;
    localData[player] = std::string(static_cast<const char*>(data), size);
    return S_OK;
}

// Runs the bytes through both readers, as a datagram and as a stream from one connection, on an
// object made for this call and opened on no network. Returns what TakeMessages said of the
// stream.
bool SessionObject::Feed(const std::string& bytes, bool asHost) {
    SessionObject object;
    object.role = asHost ? HOST : CLIENT;
    // Fixed values, so that input can be written that matches the application, instance and
    // password and gets past those checks.
    object.application = dp::kServiceTcpIp;
    object.instance = dp::kInterface2A;
    object.password = "secret";
    // A local player exists from the start, since without one most messages would never reach the
    // inbound queue.
    object.localPlayer = 0x01000001;
    object.nextPlayer = 0x01000002;
    object.currentPlayers = 1;
    // Not a socket: whatever the reader answers is sent nowhere.
    const SOCKET peer = INVALID_SOCKET - 1;
    Connection& connection = object.connections[peer];
    connection.socket = peer;
    connection.in = bytes;
    // As a client the peer has to be the host, or ClientHandles would turn down nearly every kind.
    if (!asHost) object.host = peer;
    object.HandleDatagram(bytes, inet_addr("127.0.0.1"), htons(1));
    const bool kept = object.TakeMessages(connection);
    dp::PlayerId from = 0;
    dp::PlayerId to = 0;
    std::vector<char> buffer;
    // Empties the queue so that Receive's packing runs too. The buffer starts empty and grows to
    // the size asked for, then the same message is tried again; the loop ends at the first other
    // result, as when no messages are left.
    for (;;) {
        auto size = static_cast<DWORD>(buffer.size());
        const HRESULT result = object.Receive(&from, &to, dp::kReceiveAll, buffer.data(), &size);
        if (result == dp::kErrBufferTooSmall) {
            buffer.resize(size);
            continue;
        }
        if (result != S_OK) break;
    }
    // Forgotten before the object goes, so that the made-up socket value is not there to be
    // closed.
    object.connections.clear();
    object.host = INVALID_SOCKET;
    return kept;
}

}  // namespace platform::detail::sessions

namespace {

using platform::detail::sessions::SessionObject;

// Made at first use, so it is ready even for a call from another file's static initialisation.
std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold SettingsMutex for as long as the reference is used; the accessor does not lock.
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

// Comparing bytes equals comparing fields, because a GUID is 4 + 2 + 2 + 8 bytes with no padding
// between.
bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace dp

// Names TCP/IP alone, the one service DirectPlayCreate accepts. With a single entry there is
// nothing to stop, so the callback's result is not looked at.
HRESULT DirectPlayEnumerateA(dp::EnumServicesCallback callback, void* context) {
    if (!callback) return dp::kErrInvalidParams;
    callback(&dp::kServiceTcpIp, "Internet TCP/IP Connection For DirectPlay", 1, 0, context);
    return S_OK;
}

// A non-null `outer` is refused, as aggregation is not supported. For an unsupported service the
// caller's pointer is set to null; for invalid parameters it is left as it was.
HRESULT DirectPlayCreate(const GUID* service, IDirectPlay** object, void* outer) {
    if (!service || !object || outer) return dp::kErrInvalidParams;
    *object = nullptr;
    if (!dp::SameGuid(*service, dp::kServiceTcpIp)) return dp::kErrUnavailable;
    *object = new SessionObject;
    return S_OK;
}

namespace platform {

// Affects later calls: an EnumSessions already going on works with the copy it took at its start.
void SetSessionSettings(const SessionSettings& settings) {
    std::lock_guard lock(SettingsMutex());
    Settings() = settings;
}

// Returns a copy, made while the lock is still held, so a caller never sees settings half
// replaced.
SessionSettings GetSessionSettings() {
    std::lock_guard lock(SettingsMutex());
    return Settings();
}

bool FeedSessionWire(const std::string& bytes, bool asHost) {
    return SessionObject::Feed(bytes, asHost);
}

}  // namespace platform
