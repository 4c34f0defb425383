// The value operators of the byte stream, written byte by byte in little-endian order so that the layout does
// not depend on the host. The payload and bus-message forms built on them are in PayloadStream.cpp.
#include "framework/bus/Stream.h"

#include <bit>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

// Turns numbers and strings into stream bytes and back. Integers pass through WriteValue and
// ReadValue, which switch to the unsigned type of the same width, and floating-point values travel
// as their bit patterns; both end in WriteBytes or ReadBytes, where the byte order is fixed.
// Strings are a 16-bit length written by the same operators, followed by the raw text. Errors are
// reported only through the stream's failed state.
template <typename U>
SuperString& WriteBytes(SuperString& stream, U bits) {
    static_assert(std::is_unsigned_v<U>);
    // Append does not look at the failed state itself, so without this test a value that follows a
    // failed one would still be added.
    if (stream.Failed()) return stream;
    char bytes[sizeof(U)];
    // The lowest byte goes first: the 16-bit value 0x1234 becomes 0x34, 0x12.
    for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    // Append is virtual, so the state is set here too, for an override that only returns false.
    if (!stream.Append(bytes, sizeof(U))) stream.SetFailed();
    return stream;
}

// True, with the value in `bits`, when the bytes were there; `bits` is untouched otherwise.
template <typename U>
bool ReadBytes(SuperString& stream, U& bits) {
    static_assert(std::is_unsigned_v<U>);
    unsigned char bytes[sizeof(U)];
    if (!stream.Read(bytes, sizeof(U))) return false;
    U value = 0;
    // The byte is widened to U before the shift; as a promoted int it could not be shifted by the
    // 32 or more bits a 64-bit value needs.
    for (size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    bits = value;
    return true;
}

template <typename T>
SuperString& WriteValue(SuperString& stream, T value) {
    using U = std::make_unsigned_t<T>;
    // The cast keeps the two's complement bits: an int16_t of -2 goes out as 0xFFFE, and ReadValue
    // casts it back to -2.
    return WriteBytes(stream, static_cast<U>(value));
}

template <typename T>
SuperString& ReadValue(SuperString& stream, T& value) {
    std::make_unsigned_t<T> bits;
    if (ReadBytes(stream, bits)) value = static_cast<T>(bits);
    return stream;
}

}  // namespace

SuperString& WriteChar(SuperString& stream, char value) {
    return WriteValue(stream, value);
}
SuperString& ReadChar(SuperString& stream, char& value) {
    return ReadValue(stream, value);
}
SuperString& WriteUnsignedChar(SuperString& stream, uint8_t value) {
    return WriteValue(stream, value);
}
SuperString& ReadUnsignedChar(SuperString& stream, uint8_t& value) {
    return ReadValue(stream, value);
}
SuperString& WriteShort(SuperString& stream, int16_t value) {
    return WriteValue(stream, value);
}
SuperString& ReadShort(SuperString& stream, int16_t& value) {
    return ReadValue(stream, value);
}
SuperString& WriteUnsignedShort(SuperString& stream, uint16_t value) {
    return WriteValue(stream, value);
}
SuperString& ReadUnsignedShort(SuperString& stream, uint16_t& value) {
    return ReadValue(stream, value);
}
SuperString& WriteInt(SuperString& stream, int32_t value) {
    return WriteValue(stream, value);
}
SuperString& ReadInt(SuperString& stream, int32_t& value) {
    return ReadValue(stream, value);
}
SuperString& WriteUnsignedInt(SuperString& stream, uint32_t value) {
    return WriteValue(stream, value);
}
SuperString& ReadUnsignedInt(SuperString& stream, uint32_t& value) {
    return ReadValue(stream, value);
}

SuperString& WriteLong(SuperString& stream, int32_t value) {
    return WriteValue(stream, value);
}

SuperString& WriteLong(SuperString& stream, long value) {
    // Where long is itself 32 bits wide this test is never true.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        stream.SetFailed();
        return stream;
    }
    return WriteValue(stream, static_cast<int32_t>(value));
}

SuperString& ReadLong(SuperString& stream, int32_t& value) {
    return ReadValue(stream, value);
}

SuperString& ReadLong(SuperString& stream, long& value) {
    uint32_t bits;
    // The step through int32_t extends the sign: 0xFFFFFFFF on the wire becomes -1 in a 64-bit
    // long, not 4294967295.
    if (ReadBytes(stream, bits)) value = static_cast<int32_t>(bits);
    return stream;
}

SuperString& WriteUnsignedLong(SuperString& stream, uint32_t value) {
    return WriteValue(stream, value);
}

SuperString& WriteUnsignedLong(SuperString& stream, unsigned long value) {
    if (value > std::numeric_limits<uint32_t>::max()) {
        stream.SetFailed();
        return stream;
    }
    return WriteValue(stream, static_cast<uint32_t>(value));
}

SuperString& ReadUnsignedLong(SuperString& stream, uint32_t& value) {
    return ReadValue(stream, value);
}

SuperString& ReadUnsignedLong(SuperString& stream, unsigned long& value) {
    uint32_t wire;
    // Unsigned widening fills with zeros, so 0xFFFFFFFF stays 4294967295.
    if (ReadBytes(stream, wire)) value = wire;
    return stream;
}

SuperString& WriteFloat(SuperString& stream, float value) {
    // The bits are moved without a numeric conversion: 1.0f travels as 0x3F800000, bytes 00 00 80
    // 3F.
    return WriteBytes(stream, std::bit_cast<uint32_t>(value));
}

SuperString& ReadFloat(SuperString& stream, float& value) {
    uint32_t bits;
    if (ReadBytes(stream, bits)) value = std::bit_cast<float>(bits);
    return stream;
}

SuperString& WriteDouble(SuperString& stream, double value) {
    return WriteBytes(stream, std::bit_cast<uint64_t>(value));
}

SuperString& ReadDouble(SuperString& stream, double& value) {
    uint64_t bits;
    if (ReadBytes(stream, bits)) value = std::bit_cast<double>(bits);
    return stream;
}

SuperString& WriteCountedString(SuperString& stream, const std::string& value) {
    if (stream.Failed()) return stream;
    if (value.size() > static_cast<size_t>(bus::kMaxStreamString)) {
        stream.SetFailed();
        return stream;
    }
    // The size is at most 32767 here, so ReadShort gets the same number back and never a negative
    // one.
    WriteUnsignedShort(stream, static_cast<uint16_t>(value.size()));
    // Append with a count of 0 would mean "up to the terminator": an empty string appends nothing at all.
    if (!value.empty() && !stream.Append(value.data(), static_cast<int32_t>(value.size())))
        stream.SetFailed();
    return stream;
}

SuperString& ReadCountedString(SuperString& stream, std::string& value) {
    // Kept because the two length bytes are already consumed when the length turns out to be
    // wrong.
    const int32_t start = stream.GetReadPosition();
    int16_t length = 0;
    // The length is compared with what remains after its own two bytes: with 5 bytes left, 5
    // passes and 6 fails. Testing it first also means that no string is allocated for a length the
    // data cannot fill. If ReadShort itself failed, the position never moved and the next test
    // returns.
    if (!ReadShort(stream, length).Failed() &&
        (length < 0 || length > stream.GetLength() - stream.GetReadPosition())) {
        stream.SetReadPosition(start);
        stream.SetFailed();
    }
    if (stream.Failed()) return stream;
    std::string text(static_cast<size_t>(length), '\0');
    // This read cannot run short, as the length was checked above; a length of 0 reads nothing and
    // yields an empty string.
    stream.Read(text.data(), length);
    value = std::move(text);
    return stream;
}

SuperString& WriteString(SuperString& stream, const std::string& value) {
    return WriteCountedString(stream, value);
}

SuperString& ReadString(SuperString& stream, std::string& value) {
    return ReadCountedString(stream, value);
}
