// The connection records every link, the network component and the lobby share: ConnectionInfo names a
// connection when a link opens or loses it, ConnectionEvent tells the lobby who joined, left or was refused.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Fields.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"

namespace net {
// A 32-bit unsigned field in 4 bytes (the wire's ids and sequence numbers).
struct UInt32Form {
    static void Write(SuperString& stream, const uint32_t& value) { WriteUnsignedInt(stream, value); }
    static void Read(SuperString& stream, uint32_t& value) { ReadUnsignedInt(stream, value); }
};
}  // namespace net

// The payload of CONNECTION_OPENED and CONNECTION_CLOSED. A local payload only: it never crosses the wire.
class ConnectionInfo {
  public:
    ConnectionInfo() = default;
    ConnectionInfo(const std::string& name, uint32_t id) : name(name), id(id) {}

    bool operator==(const ConnectionInfo&) const = default;

    std::string name;  // the player's name
    uint32_t id = 0;   // the connection's player id as the link gives it
};
VX_TYPE_NAME(ConnectionInfo);

// The payload of "ConnectionEvent", from the host to the lobby's players (any player for kind 3).
class ConnectionEvent {
  public:
    enum Kind : int32_t {
        UNSET = -1,
        LOGGED_ON = 0,      // name: player name, value: player id
        LEFT = 1,           // name: player name, value: player id
        REFUSED = 2,        // name: the text to show, value: id of the player who must leave
        LOBBY_MESSAGE = 3,  // name: the sender's name, ": " and the message
        SERVER_NAME = 4,    // name: the host's player name
        CANCELLED = 5,      // the host cancelled the lobby
        GAME_STARTED = 6,   // name: "ConnectNetDlg"
    };

    ConnectionEvent() = default;
    ConnectionEvent(int32_t kind, const std::string& name, uint32_t value = 0)
        : name(name), value(value), kind(kind) {}

    bool operator==(const ConnectionEvent&) const = default;

    std::string name;
    uint32_t value = 0;
    int32_t kind = UNSET;

    // i32 kind, the name in the string form, u32 value. A kind read outside 0..6 becomes UNSET, which the
    // lobby treats as a bad event.
    static void Fields(auto& f, auto& r) { f(r.kind, r.name, bus::As<net::UInt32Form>(r.value)); }
};
VX_TYPE_NAME(ConnectionEvent);

template <>
struct StreamForm<ConnectionEvent> {
    static void Write(SuperString& stream, const ConnectionEvent& value) { bus::WriteFields(stream, value); }
    static void Read(SuperString& stream, ConnectionEvent& value);
};

SuperString& WriteConnectionEvent(SuperString& stream, const ConnectionEvent& event);
SuperString& ReadConnectionEvent(SuperString& stream, ConnectionEvent& event);
