// The value operators of the byte stream: one write and one read per value type, and the string form.
// Every value is little-endian, field by field, whatever the host. Payload and bus-message forms are
// elsewhere.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/SuperString.h"

// Each operator returns the stream so that calls chain. A write appends the value's bytes at the end; a read
// copies them from the read position. A read past the end fails the stream and leaves the value unchanged
// (see SuperString). A failed stream takes no more bytes either, so a record whose write failed is cut short
// instead of being written with a field missing: check Failed() after writing as after reading.

SuperString& WriteChar(SuperString& stream, char value);
SuperString& ReadChar(SuperString& stream, char& value);
SuperString& WriteUnsignedChar(SuperString& stream, uint8_t value);
SuperString& ReadUnsignedChar(SuperString& stream, uint8_t& value);
SuperString& WriteShort(SuperString& stream, int16_t value);
SuperString& ReadShort(SuperString& stream, int16_t& value);
SuperString& WriteUnsignedShort(SuperString& stream, uint16_t value);
SuperString& ReadUnsignedShort(SuperString& stream, uint16_t& value);
SuperString& WriteInt(SuperString& stream, int32_t value);
SuperString& ReadInt(SuperString& stream, int32_t& value);
SuperString& WriteUnsignedInt(SuperString& stream, uint32_t value);
SuperString& ReadUnsignedInt(SuperString& stream, uint32_t& value);

// "long" is 4 bytes on the wire. The overloads for the host's 64-bit long write 4 bytes too: a value that
// does not fit fails the stream and writes nothing rather than being cut; reading into them always fits.
SuperString& WriteLong(SuperString& stream, int32_t value);
SuperString& WriteLong(SuperString& stream, long value);
SuperString& ReadLong(SuperString& stream, int32_t& value);
SuperString& ReadLong(SuperString& stream, long& value);
SuperString& WriteUnsignedLong(SuperString& stream, uint32_t value);
SuperString& WriteUnsignedLong(SuperString& stream, unsigned long value);
SuperString& ReadUnsignedLong(SuperString& stream, uint32_t& value);
SuperString& ReadUnsignedLong(SuperString& stream, unsigned long& value);

// IEEE-754 single and double precision, their bit patterns in little-endian order.
SuperString& WriteFloat(SuperString& stream, float value);
SuperString& ReadFloat(SuperString& stream, float& value);
SuperString& WriteDouble(SuperString& stream, double value);
SuperString& ReadDouble(SuperString& stream, double& value);

// The string form: a 16-bit length, then that many bytes, no terminator. The length is read back as a signed
// value, so a string longer than bus::kMaxStreamString is refused: the stream fails and nothing is written.
// A read whose length is negative or runs past the end fails the stream, consumes nothing and leaves the
// string unchanged. WriteCountedString and ReadCountedString are the same operations.
namespace bus {
constexpr int32_t kMaxStreamString = 32767;
}
SuperString& WriteString(SuperString& stream, const std::string& value);
SuperString& ReadString(SuperString& stream, std::string& value);
SuperString& WriteCountedString(SuperString& stream, const std::string& value);
SuperString& ReadCountedString(SuperString& stream, std::string& value);
