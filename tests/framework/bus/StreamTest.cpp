// Tests of the value operators: golden little-endian bytes and read-back for every value type, the string
// form, and reads at the end of the data.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "framework/bus/Stream.h"

namespace {

// Fixes the bytes that each value writer produces and checks that its reader takes them back.
// Values are appended to a SuperString and read from the same stream at its own read position, in
// the order they were written, since the bytes carry no field marks. Failure is a state of the
// stream: a refused write adds nothing, and a short read leaves both the value and the read
// position alone. Tables of cases drive the larger tests, with bytes compared as spaced hex.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // The unsigned type matters: 0xFE gives the digits 15 and 14, while a negative char would
    // index in front of the table.
    for (unsigned char b : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The std::function members hide the value's type, so chars, longs and doubles fit in one table.
// Call write first, then readsBack on the same stream.
struct GoldenCase {
    const char* name;
    std::function<void(SuperString&)> write;
    std::string hex;
    // Reads the value back from the stream and says whether it is the one written.
    std::function<bool(SuperString&)> readsBack;
};

// Callers spell out T because some operators are overloaded: Golden<long> picks the host long form
// of WriteLong, Golden<int32_t> the four-byte one. The lambdas hold the value by copy, as they
// outlive this call.
template <typename T>
GoldenCase Golden(const char* name, SuperString& (*write)(SuperString&, T),
                  SuperString& (*read)(SuperString&, T&), T value, const char* hex) {
    return GoldenCase{name, [write, value](SuperString& s) { write(s, value); }, hex,
                      [read, value](SuperString& s) {
                          // Starts at zero, and no golden value is zero, so a read that does
                          // nothing is caught.
                          T back{};
                          read(s, back);
                          return back == value;
                      }};
}

TEST(StreamTest, EveryValueOperatorWritesLittleEndianBytesAndReadsThemBack) {
    // The host long case, worked through: -0x01020304 is 0xFEFDFCFC in 32 bits, and with the low
    // byte first that is FC FC FD FE.
    const GoldenCase cases[] = {
        Golden<char>("char", WriteChar, ReadChar, 'A', "41"),
        Golden<uint8_t>("unsigned char", WriteUnsignedChar, ReadUnsignedChar, 0xFE, "FE"),
        Golden<int16_t>("short", WriteShort, ReadShort, 0x1234, "34 12"),
        Golden<int16_t>("negative short", WriteShort, ReadShort, -2, "FE FF"),
        Golden<uint16_t>("unsigned short", WriteUnsignedShort, ReadUnsignedShort, 0xABCD, "CD AB"),
        Golden<int32_t>("int", WriteInt, ReadInt, 0x12345678, "78 56 34 12"),
        Golden<int32_t>("negative int", WriteInt, ReadInt, -1, "FF FF FF FF"),
        Golden<uint32_t>("unsigned int", WriteUnsignedInt, ReadUnsignedInt, 0x89ABCDEF, "EF CD AB 89"),
        Golden<int32_t>("long", WriteLong, ReadLong, -2, "FE FF FF FF"),
        Golden<long>("host long", WriteLong, ReadLong, -0x01020304L, "FC FC FD FE"),
        Golden<uint32_t>("unsigned long", WriteUnsignedLong, ReadUnsignedLong, 0xDEADBEEF, "EF BE AD DE"),
        Golden<unsigned long>("host unsigned long", WriteUnsignedLong, ReadUnsignedLong, 0xFFFFFFFFUL,
                              "FF FF FF FF"),
        Golden<float>("float", WriteFloat, ReadFloat, 1.0f, "00 00 80 3F"),
        Golden<float>("negative float", WriteFloat, ReadFloat, -2.5f, "00 00 20 C0"),
        Golden<double>("double", WriteDouble, ReadDouble, 1.0, "00 00 00 00 00 00 F0 3F"),
        Golden<double>("negative double", WriteDouble, ReadDouble, -2.5, "00 00 00 00 00 00 04 C0"),
    };
    for (const GoldenCase& c : cases) {
        SuperString stream;
        c.write(stream);
        EXPECT_EQ(Hex(stream.Bytes()), c.hex) << c.name;
        EXPECT_TRUE(c.readsBack(stream)) << c.name;
        EXPECT_FALSE(stream.Failed()) << c.name;
        // The reader must take exactly as many bytes as the writer added, or the next field would
        // start at the wrong place.
        EXPECT_EQ(stream.GetReadPosition(), stream.GetLength()) << c.name;
    }
}

// Each operator returns its stream, so the innermost call runs first: short, int, then char.
// Reading nests the same way to keep that order.
TEST(StreamTest, OperatorsChainFieldByField) {
    SuperString stream;
    WriteChar(WriteInt(WriteShort(stream, 7), -9), 'z');
    EXPECT_EQ(Hex(stream.Bytes()), "07 00 F7 FF FF FF 7A");
    int16_t s = 0;
    int32_t i = 0;
    char c = 0;
    ReadChar(ReadInt(ReadShort(stream, s), i), c);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(i, -9);
    EXPECT_EQ(c, 'z');
}

// Cut to four bytes, both 1L << 40 and 1UL << 32 would become 0, a believable wrong value. They
// are refused before any byte is written.
TEST(StreamTest, HostLongsOutsideFourBytesAreRefused) {
    SuperString stream;
    WriteLong(stream, 1L << 40);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.GetLength(), 0);

    SuperString unsignedStream;
    WriteUnsignedLong(unsignedStream, 1UL << 32);
    EXPECT_TRUE(unsignedStream.Failed());
    EXPECT_EQ(unsignedStream.GetLength(), 0);
}

// The signed extreme must widen with its sign, to -2147483648, and the unsigned one without, to
// 4294967295 even though its bytes are all FF.
TEST(StreamTest, FourByteLongsWidenIntoHostLongs) {
    SuperString stream;
    WriteLong(stream, std::numeric_limits<int32_t>::min());
    WriteUnsignedLong(stream, std::numeric_limits<uint32_t>::max());
    long l = 0;
    unsigned long ul = 0;
    ReadUnsignedLong(ReadLong(stream, l), ul);
    EXPECT_EQ(l, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ul, std::numeric_limits<uint32_t>::max());
}

// The length counts bytes, so a zero inside the text survives; 300 is 0x012C, written 2C 01. 32767
// is the longest text a signed 16-bit length can hold. Only the head of the long texts is compared
// as hex.
TEST(StreamTest, StringFormIsASixteenBitLengthAndTheBytes) {
    struct Case {
        std::string text;
        std::string hexHead;
    };
    const Case cases[] = {
        {"", "00 00"},
        {"Hi", "02 00 48 69"},
        {std::string("a\0b", 3), "03 00 61 00 62"},
        {std::string(300, 'x'), "2C 01 78"},
        {std::string(32767, 'y'), "FF 7F 79"},
    };
    for (const Case& c : cases) {
        SuperString stream;
        WriteString(stream, c.text);
        const std::string bytes = stream.Bytes();
        ASSERT_EQ(bytes.size(), c.text.size() + 2);
        EXPECT_EQ(Hex(bytes).substr(0, c.hexHead.size()), c.hexHead);
        // Starts non-empty so that reading the empty string must really overwrite it.
        std::string back = "previous";
        ReadString(stream, back);
        EXPECT_EQ(back, c.text);
        EXPECT_FALSE(stream.Failed());
    }
}

// 32768 is one more than the signed length can hold and would read back as -32768. Neither length
// nor text is written, so only the first short's two bytes remain.
TEST(StreamTest, StringTooLongForItsLengthIsRefused) {
    SuperString stream;
    WriteShort(stream, 1);
    WriteCountedString(stream, std::string(32768, 'z'));
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.GetLength(), 2);
    // A failed stream takes no further fields, so the record is cut short rather than missing one.
    WriteShort(stream, 2);
    EXPECT_EQ(stream.GetLength(), 2);
}

// The first case announces five bytes but holds three, and FF FF is a length of -1. The read
// position is back at 0 even where the length itself could be read.
TEST(StreamTest, StringReadRunningPastTheEndFailsAndConsumesNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"length past the end", std::string("\x05\x00"
                                            "abc",
                                            5)},
        {"negative length", std::string("\xFF\xFF"
                                        "abc",
                                        5)},
        {"half a length", std::string("\x01", 1)},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SuperString stream;
        if (!c.bytes.empty()) stream.Append(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        std::string value = "unchanged";
        ReadCountedString(stream, value);
        EXPECT_TRUE(stream.Failed()) << c.name;
        EXPECT_EQ(value, "unchanged") << c.name;
        EXPECT_EQ(stream.GetReadPosition(), 0) << c.name;
    }
}

TEST(StreamTest, ReadsShortOfBytesFailAndLeaveTheValue) {
    // Each read finds one byte fewer than it needs after a value that was read correctly.
    struct Case {
        const char* name;
        int bytesNeeded;
        std::function<bool(SuperString&)> readKeepsValue;
    };
    // Builds a check that reads into a copy of the sentinel and reports whether it is unchanged.
    // An auto parameter cannot choose among overloads, so ReadLong and ReadUnsignedLong are cast
    // to one signature in the table.
    const auto keeps = [](auto read, auto sentinel) {
        return [read, sentinel](SuperString& s) {
            auto value = sentinel;
            read(s, value);
            return value == sentinel;
        };
    };
    const Case cases[] = {
        {"char", 1, keeps(ReadChar, 'q')},
        {"unsigned char", 1, keeps(ReadUnsignedChar, uint8_t{9})},
        {"short", 2, keeps(ReadShort, int16_t{-7})},
        {"unsigned short", 2, keeps(ReadUnsignedShort, uint16_t{7})},
        {"int", 4, keeps(ReadInt, int32_t{-7})},
        {"unsigned int", 4, keeps(ReadUnsignedInt, uint32_t{7})},
        {"long", 4, keeps(static_cast<SuperString& (*)(SuperString&, int32_t&)>(ReadLong), int32_t{-7})},
        {"host long", 4, keeps(static_cast<SuperString& (*)(SuperString&, long&)>(ReadLong), -7L)},
        {"unsigned long", 4,
         keeps(static_cast<SuperString& (*)(SuperString&, uint32_t&)>(ReadUnsignedLong), uint32_t{7})},
        {"float", 4, keeps(ReadFloat, 0.5f)},
        {"double", 8, keeps(ReadDouble, 0.25)},
    };
    for (const Case& c : cases) {
        SuperString stream;
        WriteShort(stream, 99);
        // For a double this is seven bytes of 0x55, which would show in the value if a partial
        // read were stored. For a char it is empty.
        const std::string partial(static_cast<size_t>(c.bytesNeeded - 1), '\x55');
        if (!partial.empty()) stream.Append(partial.data(), static_cast<int32_t>(partial.size()));
        int16_t first = 0;
        ReadShort(stream, first);
        ASSERT_EQ(first, 99) << c.name;
        EXPECT_TRUE(c.readKeepsValue(stream)) << c.name;
        EXPECT_TRUE(stream.Failed()) << c.name;
        // Two is the position just after the leading short: the failed read consumed none of the
        // partial bytes.
        EXPECT_EQ(stream.GetReadPosition(), 2) << c.name;
    }
}

}  // namespace
