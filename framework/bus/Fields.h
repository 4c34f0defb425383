// Stream records declared once: a record lists its fields in stream order, and both its writing and its
// reading are derived from that one list, so the two directions cannot drift apart.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PayloadStream.h"
#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"

// How a record declares its fields: a static member `Fields` hands them, in stream order, to `f`; `r` is the
// record (const when it is being written). The stream form then comes from FieldsStreamForm:
//
//     struct Sighting {
//         int16_t unit = -1;
//         NATION side = NATION_NONE;  // 4 bytes on the stream
//         List<short> path;
//         static void Fields(auto& f, auto& r) { f(r.unit, bus::AsInt32(r.side), r.path); }
//     };
//     template <>
//     struct StreamForm<Sighting> : FieldsStreamForm<Sighting> {};
//
// Each field travels in its type's StreamForm, unless a wrapper names another form: bus::AsInt32 for an
// enumeration kept in its 4-byte memory form, bus::AsMessageNumber, bus::AsOptionalPayload, or
// bus::As<Form> for a form of the record's own (a class with static Write and Read, as a StreamForm).
// `f` may be called once with every field or once per field, and a field may depend on one listed before
// it (`if (r.selected) f(r.extra);`): when reading, that one has been read by then.
namespace bus {

// A field handed to `f` together with the form it travels in. `V` is const when the record is written.
template <class F, class V>
struct FieldAs {
    using Form = F;
    V& value;
};

template <class Form, class V>
FieldAs<Form, V> As(V& value) {
    return {value};
}

template <class T>
struct IsFieldAs : std::false_type {};
template <class Form, class V>
struct IsFieldAs<FieldAs<Form, V>> : std::true_type {};

template <class V>
concept IntegerLike = std::is_enum_v<V> || std::is_integral_v<V>;

// A 32-bit value (an enumeration, as a rule) as one 16-bit value: its low 16 bits are written, and reading
// widens them with their sign, so 65535 reads back as -1. A read past the end leaves the value unchanged.
struct Int16Form {
    template <IntegerLike V>
    static void Write(SuperString& stream, const V& value) {
        WriteShort(stream, static_cast<int16_t>(static_cast<int32_t>(value)));
    }
    template <IntegerLike V>
    static void Read(SuperString& stream, V& value) {
        int16_t raw = 0;
        ReadShort(stream, raw);
        if (!stream.Failed()) value = static_cast<V>(static_cast<int32_t>(raw));
    }
};

// A value in its 32-bit memory form, 4 bytes: the form of an enumeration inside a record's raw image.
struct Int32Form {
    template <IntegerLike V>
    static void Write(SuperString& stream, const V& value) {
        WriteInt(stream, static_cast<int32_t>(value));
    }
    template <IntegerLike V>
    static void Read(SuperString& stream, V& value) {
        int32_t raw = 0;
        ReadInt(stream, raw);
        if (!stream.Failed()) value = static_cast<V>(raw);
    }
};

// A bus message in the numeric form (WriteBusMessageNumber), whether or not its id has a name.
struct MessageNumberForm {
    static void Write(SuperString& stream, const BusMessage& value) { WriteBusMessageNumber(stream, value); }
    static void Read(SuperString& stream, BusMessage& value) { ReadBusMessageNumber(stream, value); }
};

// An owned payload that may be missing, in the optional-payload form (WriteOptionalPayload).
struct OptionalPayloadForm {
    static void Write(SuperString& stream, const std::unique_ptr<ContainerBase>& value) {
        WriteOptionalPayload(stream, value.get());
    }
    static void Read(SuperString& stream, std::unique_ptr<ContainerBase>& value) {
        ContainerBase* payload = nullptr;
        ReadOptionalPayload(stream, payload);
        if (!stream.Failed()) value.reset(payload);
    }
};

template <class V>
auto AsInt32(V& value) {
    return As<Int32Form>(value);
}
template <class V>
auto AsMessageNumber(V& value) {
    return As<MessageNumberForm>(value);
}
template <class V>
auto AsOptionalPayload(V& value) {
    return As<OptionalPayloadForm>(value);
}

// The `f` that writes. Once the stream has failed it writes nothing more, so a field that refuses (with a
// message box, say) stops the record there.
class FieldWriter {
  public:
    explicit FieldWriter(SuperString& stream) : stream(stream) {}

    template <class... V>
    void operator()(const V&... fields) {
        (Write(fields), ...);
    }

  private:
    template <class V>
    void Write(const V& field) {
        if (stream.Failed()) return;
        if constexpr (IsFieldAs<V>::value) {
            V::Form::Write(stream, field.value);
        } else {
            StreamForm<V>::Write(stream, field);
        }
    }

    SuperString& stream;
};

// The `f` that reads, into the record's own fields. Once the stream has failed it reads nothing more.
class FieldReader {
  public:
    explicit FieldReader(SuperString& stream) : stream(stream) {}

    template <class... V>
    void operator()(V&&... fields) {
        (Read(fields), ...);
    }

  private:
    template <class V>
    void Read(V& field) {
        if (stream.Failed()) return;
        if constexpr (IsFieldAs<std::remove_const_t<V>>::value) {
            std::remove_const_t<V>::Form::Read(stream, field.value);
        } else {
            StreamForm<V>::Read(stream, field);
        }
    }

    SuperString& stream;
};

template <class T>
concept HasFields = requires(FieldWriter& writer, FieldReader& reader, const T& in, T& out) {
    T::Fields(writer, in);
    T::Fields(reader, out);
};

// Every field of `value` in order; check the stream's Failed() after writing.
template <HasFields T>
void WriteFields(SuperString& stream, const T& value) {
    FieldWriter writer(stream);
    T::Fields(writer, value);
}

// Every field in place, in order. When the stream fails, the fields read before stay changed: read into a
// fresh record and keep it only when the stream is sound, as FieldsStreamForm does. A record that checks the
// values it read does so after this.
template <HasFields T>
void ReadFields(SuperString& stream, T& value) {
    FieldReader reader(stream);
    T::Fields(reader, value);
}

}  // namespace bus

// The stream form of a record that declares its fields. Reading is all or nothing: `value` changes only when
// the whole record was read, and the stream fails when the data ends early.
template <bus::HasFields T>
struct FieldsStreamForm {
    static void Write(SuperString& stream, const T& value) { bus::WriteFields(stream, value); }
    static void Read(SuperString& stream, T& value) {
        T read{};
        bus::ReadFields(stream, read);
        if (!stream.Failed()) value = std::move(read);
    }
};
