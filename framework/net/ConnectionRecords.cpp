// The stream form of ConnectionEvent.
#include "framework/net/ConnectionRecords.h"

void StreamForm<ConnectionEvent>::Read(SuperString& stream, ConnectionEvent& value) {
    FieldsStreamForm<ConnectionEvent>::Read(stream, value);
    // The range check runs after a complete read, so a kind of 7 becomes UNSET while name and
    // value keep what was read; on a failed stream nothing is checked, and the caller must ask the
    // stream.
    if (stream.Failed()) return;
    if (value.kind < ConnectionEvent::LOGGED_ON || value.kind > ConnectionEvent::GAME_STARTED)
        value.kind = ConnectionEvent::UNSET;
}

SuperString& WriteConnectionEvent(SuperString& stream, const ConnectionEvent& event) {
    StreamForm<ConnectionEvent>::Write(stream, event);
    return stream;
}

SuperString& ReadConnectionEvent(SuperString& stream, ConnectionEvent& event) {
    StreamForm<ConnectionEvent>::Read(stream, event);
    return stream;
}
