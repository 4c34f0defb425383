// The composite stream forms that cross to other machines: bus messages by name or by number, and payloads
// with their type names. The value operators are in Stream.h.
#pragma once

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"

namespace bus {
// Far more than any record of the game nests (a command carrying a command's payload).
constexpr int32_t kMaxPayloadNesting = 16;
}  // namespace bus

// Every operation returns the stream. A read that fails (data ending early, a bad length, an unknown type)
// leaves the stream failed and the output as it was (payload readers answer null), so the caller drops the
// frame or record; a write that is refused fails the stream in the same way.

// By name when the id proper has a registered name: i32 name length, the name's bytes, i16 delivery kind.
// Otherwise i32 0 followed by the numeric form. Reading looks the name up and never registers it: a name this
// machine does not know refuses the frame (the stream fails), so that a peer cannot fill the registry.
SuperString& WriteBusMessage(SuperString& stream, const BusMessage& message);
SuperString& ReadBusMessage(SuperString& stream, BusMessage& message);
// i32 id proper, then i32 delivery kind. An id outside 0..65535 is refused both ways (the stream fails): no
// machine numbers a message beyond 16 bits.
SuperString& WriteBusMessageNumber(SuperString& stream, const BusMessage& message);
SuperString& ReadBusMessageNumber(SuperString& stream, BusMessage& message);

// The payload's type name in the string form, then its value as its TypeInfo<T> writes it. A payload whose
// type has no registered descriptor is refused as a whole: nothing of the payload is written, the stream
// fails and the "Error" box names the type once the outermost payload write under way has ended, not while
// a payload carrying it is still being written. A null payload is refused too.
SuperString& WriteRegisteredPayload(SuperString& stream, const ContainerBase* payload);
SuperString& WritePayload(SuperString& stream, const ContainerBase& payload);
// A new payload, owned by the caller, or null when the stream fails or the type name is not registered here
// (the stream is failed then; the unknown name is not registered). `payload`'s old value is not deleted.
// A payload may carry payloads of its own, read through here again; a payload nested deeper than
// bus::kMaxPayloadNesting (the outermost counts 1) fails the stream, so that a hostile frame cannot run the
// reader out of stack.
SuperString& ReadRegisteredPayload(SuperString& stream, ContainerBase*& payload);
// i16 1 followed by the registered form, or i16 0 for no payload.
SuperString& WriteOptionalPayload(SuperString& stream, const ContainerBase* payload);
SuperString& ReadOptionalPayload(SuperString& stream, ContainerBase*& payload);
