// The stream forms of bus messages and of registered and optional payloads.
#include "framework/bus/PayloadStream.h"

#include <string>
#include <utility>

#include "framework/bus/Stream.h"
#include "framework/bus/Utils.h"
#include "platform/core/win32.h"

namespace {

// The top four bits as the sender's 32-bit id held them, sign-extended.
int32_t SignedKind(const BusMessage& message) {
    return message.Value() >> 28;
}

// The id proper sign-extended from its 28 bits.
int32_t SignedId(const BusMessage& message) {
    return static_cast<int32_t>(static_cast<uint32_t>(message.Value()) << 4) >> 4;
}

// The numbers a message can have on any machine: the fixed ids and the registry's 16-bit numbers. A larger
// one cut to 16 bits would name another message.
bool InNumbering(int32_t id) {
    return id == NULL_EVENT || bus::IsRegistryNumber(id);
}

// How deep the payload reads under way on this thread are nested.
thread_local int32_t payloadNesting = 0;
// How deep the payload writes under way on this thread are nested, and the type of the first payload
// refused under the outermost.
thread_local int32_t writeNesting = 0;
thread_local std::string refusedType;

class NestedPayloadWrite {
  public:
    NestedPayloadWrite() { ++writeNesting; }
    ~NestedPayloadWrite() { --writeNesting; }
    NestedPayloadWrite(const NestedPayloadWrite&) = delete;
    NestedPayloadWrite& operator=(const NestedPayloadWrite&) = delete;
};

class NestedPayloadRead {
  public:
    NestedPayloadRead() { ++payloadNesting; }
    ~NestedPayloadRead() { --payloadNesting; }
    NestedPayloadRead(const NestedPayloadRead&) = delete;
    NestedPayloadRead& operator=(const NestedPayloadRead&) = delete;
};

}  // namespace

SuperString& WriteBusMessage(SuperString& stream, const BusMessage& message) {
    const std::string name = MessageNameOf(message.Id());
    WriteInt(stream, static_cast<int32_t>(name.size()));
    if (name.empty()) return WriteBusMessageNumber(stream, message);
    for (char c : name) WriteChar(stream, c);
    return WriteShort(stream, static_cast<int16_t>(SignedKind(message)));
}

SuperString& ReadBusMessage(SuperString& stream, BusMessage& message) {
    int32_t length = 0;
    if (ReadInt(stream, length).Failed()) return stream;
    if (length == 0) return ReadBusMessageNumber(stream, message);
    if (length < 0 || length > stream.GetLength() - stream.GetReadPosition()) {
        stream.SetFailed();
        return stream;
    }
    std::string name(static_cast<std::size_t>(length), '\0');
    int16_t kind = 0;
    if (!stream.Read(name.data(), length) || ReadShort(stream, kind).Failed()) return stream;
    const MessageId id = FindMessageId(name);
    if (id == 0) {
        stream.SetFailed();
        return stream;
    }
    message = BusMessage(WithKind(id, kind));
    return stream;
}

SuperString& WriteBusMessageNumber(SuperString& stream, const BusMessage& message) {
    if (!InNumbering(SignedId(message))) {
        stream.SetFailed();
        return stream;
    }
    WriteInt(stream, SignedId(message));
    return WriteInt(stream, SignedKind(message));
}

SuperString& ReadBusMessageNumber(SuperString& stream, BusMessage& message) {
    int32_t id = 0;
    int32_t kind = 0;
    if (ReadInt(ReadInt(stream, id), kind).Failed()) return stream;
    if (!InNumbering(id)) {
        stream.SetFailed();
        return stream;
    }
    message = BusMessage(WithKind(id, kind));
    return stream;
}

SuperString& WriteRegisteredPayload(SuperString& stream, const ContainerBase* payload) {
    if (!payload) {
        stream.SetFailed();
        return stream;
    }
    const TypeInfoBase* info = FindTypeInfoById(payload->TypeId());
    if (!info) {
        if (refusedType.empty()) refusedType = payload->TypeName();
        stream.SetFailed();
    } else {
        const NestedPayloadWrite nested;
        WriteString(stream, payload->TypeName());
        info->WritePayload(stream, payload);
    }
    // The box waits for the outermost write to end: a payload nested in a list is refused while the list
    // is walked, and the box's message loop may change what the walk holds.
    if (writeNesting == 0 && !refusedType.empty()) {
        const std::string type = std::exchange(refusedType, std::string());
        AppMessageBox("Error",
                      "Error: " + type + " is not a registered class and cannot be sent to a remote machine.",
                      MB_OK | MB_ICONINFORMATION);
    }
    return stream;
}

SuperString& WritePayload(SuperString& stream, const ContainerBase& payload) {
    return WriteRegisteredPayload(stream, &payload);
}

SuperString& ReadRegisteredPayload(SuperString& stream, ContainerBase*& payload) {
    payload = nullptr;
    if (payloadNesting >= bus::kMaxPayloadNesting) stream.SetFailed();
    if (stream.Failed()) return stream;
    const NestedPayloadRead nested;
    std::string name;
    if (ReadString(stream, name).Failed()) return stream;
    const TypeInfoBase* info = FindTypeInfoByName(name);
    if (!info) {
        stream.SetFailed();
        return stream;
    }
    ContainerBase* read = info->ReadPayload(stream);
    if (stream.Failed()) {
        delete read;
        return stream;
    }
    payload = read;
    return stream;
}

SuperString& WriteOptionalPayload(SuperString& stream, const ContainerBase* payload) {
    if (!payload) return WriteShort(stream, 0);
    WriteShort(stream, 1);
    return WriteRegisteredPayload(stream, payload);
}

SuperString& ReadOptionalPayload(SuperString& stream, ContainerBase*& payload) {
    payload = nullptr;
    int16_t present = 0;
    if (ReadShort(stream, present).Failed() || present == 0) return stream;
    return ReadRegisteredPayload(stream, payload);
}
