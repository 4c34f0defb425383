// Bus payloads (ContainerBase, Container<T>, ExtractPayload), payload type names, and the registered type
// descriptors TypeInfo<T> with their registry. The composite stream forms are in PayloadStream.h.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Stream.h"

class SuperString;
template <class T>
class List;
template <class T>
class Queue;
template <class T>
class TypeInfo;

// The type name of a payload type T: the key under which T is registered and the name that travels in remote
// frames, so it must be spelled the same on every machine ("short", "List<short>", "Group *"). Give a class,
// record or enumeration its name with VX_TYPE_NAME at global scope, right after its declaration; lists,
// queues and pointers compose theirs from the element's.
template <class T>
struct PayloadTypeName {};

#define VX_TYPE_NAME(Type)                          \
    template <>                                     \
    struct PayloadTypeName<Type> {                  \
        static std::string Name() { return #Type; } \
    }

// The stream form of one value of T, used by TypeInfo<T>: a specialisation gives
// `static void Write(SuperString&, const T&)` and `static void Read(SuperString&, T&)`, written field by
// field with the operators of Stream.h. Read leaves the stream failed when the data ends early. A record
// takes both from its one field list by deriving from FieldsStreamForm (Fields.h).
template <class T>
struct StreamForm {};

namespace bus {
template <class T>
concept HasTypeName = requires {
    { PayloadTypeName<T>::Name() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasStreamForm = HasTypeName<T> && requires(SuperString& stream, const T& in, T& out) {
    StreamForm<T>::Write(stream, in);
    StreamForm<T>::Read(stream, out);
};
}  // namespace bus

#include "framework/bus/List.h"

VX_TYPE_NAME(short);
VX_TYPE_NAME(unsigned char);
VX_TYPE_NAME(unsigned short);
VX_TYPE_NAME(int);
// C++ long is 64 bits here; its payloads keep the game's name "long" and its 4-byte stream form, so "long"
// and "int" stay distinct types with distinct names.
VX_TYPE_NAME(long);
VX_TYPE_NAME(unsigned long);
VX_TYPE_NAME(BusMessage);
template <>
struct PayloadTypeName<std::string> {
    static std::string Name() { return "string"; }
};

namespace bus {
// T's type name, built once.
template <class T>
requires HasTypeName<T>
const std::string& TypeNameOf() {
    static const std::string name = PayloadTypeName<T>::Name();
    return name;
}
}  // namespace bus

template <class X>
requires bus::HasTypeName<X>
struct PayloadTypeName<List<X>> {
    static std::string Name() { return "List<" + bus::TypeNameOf<X>() + ">"; }
};
template <class X>
requires bus::HasTypeName<X>
struct PayloadTypeName<Queue<X>> {
    static std::string Name() { return "Queue<" + bus::TypeNameOf<X>() + ">"; }
};
template <class X>
requires bus::HasTypeName<X>
struct PayloadTypeName<X*> {
    static std::string Name() { return bus::TypeNameOf<X>() + " *"; }
};
template <class X>
requires bus::HasTypeName<X>
struct PayloadTypeName<const X*> {
    static std::string Name() { return "const " + bus::TypeNameOf<X>() + " *"; }
};

template <>
struct StreamForm<short> {
    static void Write(SuperString& stream, const short& value) { WriteShort(stream, value); }
    static void Read(SuperString& stream, short& value) { ReadShort(stream, value); }
};
template <>
struct StreamForm<unsigned char> {
    static void Write(SuperString& stream, const unsigned char& value) { WriteUnsignedChar(stream, value); }
    static void Read(SuperString& stream, unsigned char& value) { ReadUnsignedChar(stream, value); }
};
template <>
struct StreamForm<unsigned short> {
    static void Write(SuperString& stream, const unsigned short& value) { WriteUnsignedShort(stream, value); }
    static void Read(SuperString& stream, unsigned short& value) { ReadUnsignedShort(stream, value); }
};
template <>
struct StreamForm<int> {
    static void Write(SuperString& stream, const int& value) { WriteInt(stream, value); }
    static void Read(SuperString& stream, int& value) { ReadInt(stream, value); }
};
// 4 bytes; a value beyond 32 bits fails the stream instead of being cut.
template <>
struct StreamForm<long> {
    static void Write(SuperString& stream, const long& value) { WriteLong(stream, value); }
    static void Read(SuperString& stream, long& value) { ReadLong(stream, value); }
};
template <>
struct StreamForm<unsigned long> {
    static void Write(SuperString& stream, const unsigned long& value) { WriteUnsignedLong(stream, value); }
    static void Read(SuperString& stream, unsigned long& value) { ReadUnsignedLong(stream, value); }
};
template <>
struct StreamForm<std::string> {
    static void Write(SuperString& stream, const std::string& value) { WriteString(stream, value); }
    static void Read(SuperString& stream, std::string& value) { ReadString(stream, value); }
};
// By name when the id has a registered name, else by number (WriteBusMessage of PayloadStream.h).
template <>
struct StreamForm<BusMessage> {
    static void Write(SuperString& stream, const BusMessage& value);
    static void Read(SuperString& stream, BusMessage& value);
};
// The list's own form: a 16-bit count, then each element in its form.
template <class X>
requires bus::HasStreamForm<X>
struct StreamForm<List<X>> {
    static void Write(SuperString& stream, const List<X>& value) { value.Write(stream); }
    static void Read(SuperString& stream, List<X>& value) { value.Read(stream); }
};
template <class X>
requires bus::HasStreamForm<X>
struct StreamForm<Queue<X>> {
    static void Write(SuperString& stream, const Queue<X>& value) { value.Write(stream); }
    static void Read(SuperString& stream, Queue<X>& value) { value.Read(stream); }
};

// A bus payload. The bus never looks inside one: it clones it, asks its type, and hands it to handlers.
class ContainerBase {
  public:
    virtual ~ContainerBase() = default;
    // A new payload holding a copy of the value; the caller owns it.
    virtual ContainerBase* Clone() const = 0;
    // The message id of the type name (registered when new).
    virtual MessageId TypeId() const = 0;
    virtual std::string TypeName() const = 0;
};

// A payload holding one value of T. A clone of a pointer payload points to the same object.
template <class T>
class Container : public ContainerBase {
    static_assert(bus::HasTypeName<T>, "a payload type needs a type name: declare it with VX_TYPE_NAME");

  public:
    Container() : value() {}
    explicit Container(const T& v) : value(v) {}

    ContainerBase* Clone() const override { return new Container(value); }
    MessageId TypeId() const override;
    std::string TypeName() const override { return bus::TypeNameOf<T>(); }

    T Value() const { return value; }
    T* Data() { return &value; }
    const T* Data() const { return &value; }

  private:
    T value;
};

// The one way of reading a payload: when `payload` is a Container<T> (or derives from one), copies its value
// to `out` and answers 1; otherwise, a null payload included, answers 0 and leaves `out` unchanged.
template <class T>
int16_t ExtractPayload(const ContainerBase* payload, T& out) {
    const auto* container = dynamic_cast<const Container<T>*>(payload);
    if (!container) return 0;
    out = *container->Data();
    return 1;
}

// A registered payload-type descriptor: writes and reads payloads of its type on a stream.
class TypeInfoBase {
  public:
    virtual ~TypeInfoBase() = default;
    // Writes the value of `payload`, which must be of this type; a payload of another type fails the stream.
    virtual void WritePayload(SuperString& stream, const ContainerBase* payload) const = 0;
    // A new payload read from the stream, owned by the caller; null when the stream fails.
    virtual ContainerBase* ReadPayload(SuperString& stream) const = 0;
    virtual int16_t TypeId() const = 0;
    virtual std::string TypeName() const = 0;

    bool SameType(const TypeInfoBase& other) const { return TypeId() == other.TypeId(); }
};

// Adds `info` to the registry unless a descriptor with the same TypeId() is there already, in which case
// `info` is deleted. Takes ownership either way; answers whether `info` was added.
bool RegisterTypeInfo(TypeInfoBase* info);
// The first descriptor whose TypeId() equals `id`, or null (always for an id outside 1..65535).
TypeInfoBase* FindTypeInfoById(MessageId id);
// The descriptor registered under the type name `name`, or null. A look-up only: an unknown name is not
// registered as a message name.
TypeInfoBase* FindTypeInfoByName(const std::string& name);
// Deletes every descriptor; a type registers again at the next construction of its TypeInfo<T>.
void DeleteAllTypeInfos();

namespace bus {
// Counts DeleteAllTypeInfos, so that a type can tell that its descriptor is gone.
uint32_t TypeRegistryEpoch();

// The number of T's type name in this run, cached per type and taken again after the message registry has
// been cleared.
template <class T>
MessageId TypeIdOf() {
    static MessageId id = 0;
    static uint32_t epoch = 0;
    if (id == 0 || epoch != MessageRegistryEpoch()) {
        id = RegisterMessageName(TypeNameOf<T>());
        epoch = MessageRegistryEpoch();
    }
    return id;
}
}  // namespace bus

template <class T>
MessageId Container<T>::TypeId() const {
    return bus::TypeIdOf<T>();
}

// The descriptor of payload type T. Constructing one registers T: the first construction (and the first after
// DeleteAllTypeInfos) registers T's name and adds a heap copy of the descriptor to the registry, so a static
// TypeInfo<T> object is enough to make T known. The value form is StreamForm<T>'s.
template <class T>
class TypeInfo : public TypeInfoBase {
    static_assert(bus::HasTypeName<T>, "a payload type needs a type name: declare it with VX_TYPE_NAME");
    static_assert(bus::HasStreamForm<T>,
                  "a registered payload type needs a stream form: specialise StreamForm");

  public:
    TypeInfo();

    void WritePayload(SuperString& stream, const ContainerBase* payload) const override;
    ContainerBase* ReadPayload(SuperString& stream) const override;
    int16_t TypeId() const override { return static_cast<int16_t>(bus::TypeIdOf<T>()); }
    std::string TypeName() const override { return bus::TypeNameOf<T>(); }
    virtual void WriteValue(SuperString& stream, const T& value) const {
        StreamForm<T>::Write(stream, value);
    }
    // One value; check the stream's Failed() before using it.
    virtual T ReadValue(SuperString& stream) const {
        T value{};
        StreamForm<T>::Read(stream, value);
        return value;
    }

  private:
    inline static uint32_t registeredEpoch = 0;
};

template <class T>
TypeInfo<T>::TypeInfo() {
    bus::TypeIdOf<T>();
    if (registeredEpoch != bus::TypeRegistryEpoch()) {
        registeredEpoch = bus::TypeRegistryEpoch();
        RegisterTypeInfo(new TypeInfo<T>());
    }
}

template <class T>
void TypeInfo<T>::WritePayload(SuperString& stream, const ContainerBase* payload) const {
    const auto* container = dynamic_cast<const Container<T>*>(payload);
    if (!container) {
        stream.SetFailed();
        return;
    }
    WriteValue(stream, *container->Data());
}

template <class T>
ContainerBase* TypeInfo<T>::ReadPayload(SuperString& stream) const {
    T value = ReadValue(stream);
    if (stream.Failed()) return nullptr;
    return new Container<T>(value);
}
