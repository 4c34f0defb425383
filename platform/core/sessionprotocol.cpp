// What the session's host and client make of each message: the host admits, numbers and relays, and
// answers enquiries; the client hears its answers, the players who come and go, the data relayed to it, and
// the sessions that answer its enquiries.
#include <cstring>

#include "platform/core/sessionobject.h"

namespace platform::detail::sessions {

namespace {

// The body of a datagram that is one whole message of `kind`; false for anything else.
bool DatagramBody(const std::string& datagram, Kind kind, std::string* body) {
    // Size comes first: the magic test and the field reads below reach as far as byte 11 of the
    // header.
    if (datagram.size() < kHeaderSize || std::memcmp(datagram.data(), kMagic, 4) != 0) return false;
    // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended: 0xFF must
    // read as 255, not 0xFFFFFFFF.
    const auto byte = [&](std::size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(datagram[at]));
    };
    // Fields are little-endian, whatever the machine: bytes 01 02 read as 0x0201.
    const uint32_t version = byte(4) | (byte(5) << 8);
    const uint32_t got = byte(6) | (byte(7) << 8);
    const uint32_t length = byte(8) | (byte(9) << 8) | (byte(10) << 16) | (byte(11) << 24);
    // The stated length must match exactly, so a datagram cut short is refused and so is one with
    // bytes after its message.
    if (version != kVersion || got != kind || length != datagram.size() - kHeaderSize) return false;
    *body = datagram.substr(kHeaderSize);
    return true;
}

// A session as SESSION and JOINED carry it; false when it does not read whole or breaks the limits.
bool ReadSession(Reader& read, dp::SessionDesc* session, std::string* name, bool* hasPassword) {
    // The order of reads must match the order in which SessionMessage writes. Failed reads are not
    // caught one by one but by Whole() at the end, so on false the outputs may be partly filled
    // and must not be used.
    session->instance = read.Guid();
    session->application = read.Guid();
    session->maxPlayers = read.U32();
    session->currentPlayers = read.U32();
    *name = read.Text();
    const uint32_t passwordFlag = read.U32();
    if (hasPassword) *hasPassword = passwordFlag == 1;
    // Callers may rely on currentPlayers <= maxPlayers <= kMaxPlayers after true; a password flag
    // other than 0 or 1 fails the whole message.
    return read.Whole() && session->maxPlayers <= dp::kMaxPlayers &&
           session->currentPlayers <= session->maxPlayers && passwordFlag <= 1;
}

}  // namespace

// One body serves both SESSION and JOINED, and ReadSession takes it apart in the same order. The
// password itself is never put in it, only 1 or 0 for whether there is one.
Writer SessionObject::SessionMessage(Kind kind) const {
    Writer message(kind);
    message.Guid(instance)
        .Guid(application)
        .U32(maxPlayers)
        .U32(currentPlayers)
        .Text(sessionName)
        .U32(password.empty() ? 0 : 1);
    return message;
}

// Reaches only connections that have a player: a client that has joined but not yet created one
// hears nothing. `except` leaves out the connection the news came from.
void SessionObject::Broadcast(const Writer& message, SOCKET except) {
    for (auto& [s, connection] : connections)
        if (s != except && connection.player != 0) Queue(connection, message);
}

// False means the message broke the protocol: malformed, out of turn or of a kind a host does not
// take. A well-formed request that is turned down is answered with a refusal and still returns
// true.
bool SessionObject::HostHandles(Connection& connection, uint16_t kind, const std::string& body) {
    Reader read(body);
    switch (kind) {
        case JOIN: {
            if (connection.joined) return false;
            // The password comes first and is checked before anything else of the request is read.
            const std::string given = read.Text();
            if (!read.Ok()) return false;
            // A session without a password lets in any caller, whatever password was sent.
            if (!password.empty() && given != password) {
                Refuse(connection, dp::kErrAccessDenied);
                return true;
            }
            const GUID wantedApplication = read.Guid();
            const GUID wantedInstance = read.Guid();
            if (!read.Whole()) return false;
            // Both must match: the right application with the instance of another session is
            // refused too.
            if (!dp::SameGuid(wantedApplication, application) || !dp::SameGuid(wantedInstance, instance)) {
                Refuse(connection, dp::kErrNoSessions);
                return true;
            }
            // Joining takes no place in the session: currentPlayers rises only at CREATE_PLAYER.
            connection.joined = true;
            Queue(connection, SessionMessage(JOINED));
            return true;
        }
        case CREATE_PLAYER: {
            // A connection must have joined, and it gets one player at most.
            if (!connection.joined || connection.player != 0) return false;
            connection.shortName = read.Text();
            connection.longName = read.Text();
            if (!read.Whole()) return false;
            // The host's own player counts as well: with maxPlayers 2 and the host playing, the
            // second client is refused here. It stays joined and may ask again.
            if (currentPlayers >= maxPlayers) {
                Queue(connection, Writer(REFUSED).U32(static_cast<uint32_t>(dp::kErrCannotCreatePlayer)));
                return true;
            }
            // Number and count are settled before anything is queued, so the newcomer, the other
            // players and the host's program are all told the same total, newcomer included.
            connection.player = nextPlayer++;
            ++currentPlayers;
            // Queued ahead of any relayed data, since the client drops data until it knows its own
            // id. localPlayer is 0 here while the host has made no player.
            Queue(connection, Writer(YOU_ARE).U32(connection.player).U32(currentPlayers).U32(localPlayer));
            Broadcast(Writer(PLAYER_CREATED)
                          .U32(connection.player)
                          .U32(currentPlayers)
                          .Text(connection.shortName)
                          .Text(connection.longName),
                      connection.socket);
            // The host has no connection to itself, so Broadcast cannot reach its program; the
            // same news goes straight into its own queue.
            if (localPlayer != 0) {
                Inbound created;
                created.type = dp::kSysCreatePlayer;
                created.player = connection.player;
                created.currentPlayers = currentPlayers;
                created.shortName = connection.shortName;
                created.longName = connection.longName;
                Deliver(std::move(created));
            }
            return true;
        }
        case DATA: {
            const dp::PlayerId from = read.U32();
            const dp::PlayerId to = read.U32();
            const std::string bytes = read.Rest();
            // The sender is the connection the bytes came on: a player may not speak for another.
            if (!read.Whole() || connection.player == 0 || from != connection.player) return false;
            Writer relayed = Writer(DATA).U32(from).U32(to).Raw(bytes.data(), bytes.size());
            if (to == dp::kAllPlayers) {
                Broadcast(relayed, connection.socket);
            } else {
                // An id that matches no other connection sends nothing and is no error; the
                // message still counts as handled.
                for (auto& [s, other] : connections)
                    if (other.player == to && s != connection.socket) Queue(other, relayed);
            }
            // The host may be the addressee, alone or among all. Its copy carries its own id in
            // `to`, even when the message was for everyone.
            if (localPlayer != 0 && (to == dp::kAllPlayers || to == localPlayer)) {
                Inbound data;
                data.from = from;
                data.to = localPlayer;
                data.bytes = bytes;
                Deliver(std::move(data));
            }
            return true;
        }
        default:
            return false;
    }
}

// Answers to the client's own requests are left in `answer`, where Open and CreatePlayer wait for
// them; news and data go to the inbound queue for Receive. False means the message was malformed
// or not acceptable.
bool SessionObject::ClientHandles(Connection& connection, uint16_t kind, const std::string& body) {
    Reader read(body);
    const bool fromHost = connection.socket == host;
    switch (kind) {
        case JOINED: {
            // Read into a local first, so a malformed JOINED leaves the answer being waited for
            // untouched.
            Answer got;
            if (!ReadSession(read, &got.session, &got.name, nullptr) || !fromHost) return false;
            got.came = true;
            answer = got;
            return true;
        }
        case REFUSED: {
            const auto result = static_cast<HRESULT>(read.U32());
            // Only failure codes, which are negative as HRESULT, count as a refusal: 0x80004005
            // passes, while 0 or 1 would make a refusal look like success.
            if (!read.Whole() || result >= 0) return false;
            answer = Answer{true, result, {}, {}, 0};
            return true;
        }
        case YOU_ARE: {
            const dp::PlayerId player = read.U32();
            const DWORD current = read.U32();
            const dp::PlayerId hostsPlayer = read.U32();
            if (!read.Whole() || !fromHost || player == 0 || current > dp::kMaxPlayers) return false;
            // Nothing is stored until the whole message has been checked, so a bad one leaves
            // count and ids as they were.
            currentPlayers = current;
            hostPlayer = hostsPlayer;
            // What comes after this answer in the same read is already the player's.
            localPlayer = player;
            answer = Answer{true, S_OK, {}, {}, player};
            return true;
        }
        case PLAYER_CREATED:
        case PLAYER_DESTROYED: {
            // Both kinds start with player and count; only PLAYER_CREATED goes on with the two
            // names.
            Inbound system;
            system.type = kind == PLAYER_CREATED ? dp::kSysCreatePlayer : dp::kSysDestroyPlayer;
            system.player = read.U32();
            system.currentPlayers = read.U32();
            if (kind == PLAYER_CREATED) {
                system.shortName = read.Text();
                system.longName = read.Text();
            }
            if (!read.Whole() || !fromHost || system.player == 0 || system.currentPlayers > dp::kMaxPlayers)
                return false;
            // The host sends the total, not a change, so it is copied rather than counted up or
            // down here.
            currentPlayers = system.currentPlayers;
            if (kind == PLAYER_DESTROYED) {
                // Data the program stored with SetPlayerData goes back to it with the news that
                // the player left, and the entry is erased with it.
                auto data = localData.find(system.player);
                if (data != localData.end()) {
                    system.bytes = data->second;
                    localData.erase(data);
                }
            }
            // Before this client has a player the news only updates the count and is not queued.
            if (localPlayer != 0) Deliver(std::move(system));
            return true;
        }
        case DATA: {
            Inbound data;
            data.from = read.U32();
            data.to = read.U32();
            data.bytes = read.Rest();
            if (!read.Whole() || !fromHost || data.from == 0) return false;
            // Data for another player, or arriving before this client has a player, is dropped
            // without being an error.
            if (localPlayer != 0 && (data.to == dp::kAllPlayers || data.to == localPlayer)) {
                data.to = localPlayer;
                Deliver(std::move(data));
            }
            return true;
        }
        default:
            return false;
    }
}

// A host answers enquiries; in any other role only SESSION answers are taken, and collected for
// EnumSessions. Whatever does not fit is dropped without a reply. Address and port are in network
// byte order and go into sockaddr_in unconverted.
void SessionObject::HandleDatagram(const std::string& datagram, uint32_t address, uint16_t port) {
    std::string body;
    if (role == HOST) {
        if (!DatagramBody(datagram, ENUM, &body)) return;
        Reader read(body);
        const GUID wanted = read.Guid();
        // An enquiry for another application gets silence, not a refusal.
        if (!read.Whole() || !dp::SameGuid(wanted, application)) return;
        const std::string answer = SessionMessage(SESSION).Message();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = port;
        to.sin_addr.s_addr = address;
        sendto(finder, answer.data(), static_cast<int>(answer.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return;
    }
    if (!DatagramBody(datagram, SESSION, &body)) return;
    Reader read(body);
    Sighting sighting;
    if (!ReadSession(read, &sighting.session, &sighting.name, &sighting.hasPassword) ||
        !dp::SameGuid(sighting.session.application, application))
        return;
    // The message does not carry the sender's address, and Open needs it later to connect.
    sighting.address = address;
    sightings.push_back(std::move(sighting));
}

}  // namespace platform::detail::sessions
