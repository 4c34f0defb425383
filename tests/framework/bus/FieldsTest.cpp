// Tests of records declared by their field list: each field in its form, fields that depend on earlier
// ones, and all-or-nothing reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"

namespace {

// COLOUR_WIDE does not fit in 16 signed bits: its low 16 bits are FFFF, which read back as -1, the
// value of COLOUR_NONE. The third case below rests on this.
enum Colour : int32_t { COLOUR_NONE = -1, COLOUR_RED = 1, COLOUR_WIDE = 65535 };

struct Patrol {
    friend bool operator==(const Patrol&, const Patrol&) = default;

    int16_t unit = -1;
    Colour banner = COLOUR_NONE;  // 16 bits
    Colour shield = COLOUR_NONE;  // 32 bits
    std::string name;
    List<short> path;
    int16_t mounted = 0;
    int16_t horses = 0;  // travels only when mounted

    // One list serves both Write and Read, so its order is the byte order. mounted has to come
    // before the test of it: on reading, the condition sees the value that has just arrived.
    static void Fields(auto& f, auto& r) {
        f(r.unit, r.banner, bus::AsInt32(r.shield), r.name, r.path, r.mounted);
        if (r.mounted) f(r.horses);
    }
};

}  // namespace

// This is the default form of a Colour field. banner travels in it, while shield overrides it with
// AsInt32.
template <>
struct StreamForm<Colour> : bus::Int16Form {};
template <>
struct StreamForm<Patrol> : FieldsStreamForm<Patrol> {};

namespace {

using fixtures::FieldBytes;
using fixtures::ListOf;

Patrol MakePatrol(Colour banner, Colour shield, int16_t mounted, int16_t horses) {
    Patrol patrol;
    patrol.unit = 7;
    patrol.banner = banner;
    patrol.shield = shield;
    patrol.name = "Ala";
    patrol.path = ListOf({1203, 1204});
    patrol.mounted = mounted;
    patrol.horses = horses;
    return patrol;
}

// The bytes stop after mounted, so a mounted case adds the horses itself with Short(9). The
// Short(2) is the count of the path.
FieldBytes PatrolBytes(int32_t banner, int32_t shield, int16_t mounted) {
    return FieldBytes()
        .Short(7)
        .Short(banner)
        .Long(shield)
        .String("Ala")
        .Short(2)
        .Short(1203)
        .Short(1204)
        .Short(mounted);
}

TEST(FieldsTest, EachFieldTravelsInItsFormAndReadsBack) {
    const struct {
        const char* label;
        Patrol written;
        std::string bytes;
        Patrol readBack;
    } cases[] = {
        {"on foot: horses stay home", MakePatrol(COLOUR_RED, COLOUR_RED, 0, 9), PatrolBytes(1, 1, 0).Bytes(),
         MakePatrol(COLOUR_RED, COLOUR_RED, 0, 0)},
        {"mounted", MakePatrol(COLOUR_NONE, COLOUR_NONE, 1, 9), PatrolBytes(-1, -1, 1).Short(9).Bytes(),
         MakePatrol(COLOUR_NONE, COLOUR_NONE, 1, 9)},
        {"16 bits widen with their sign, 32 bits do not", MakePatrol(COLOUR_WIDE, COLOUR_WIDE, 0, 0),
         PatrolBytes(-1, 65535, 0).Bytes(), MakePatrol(COLOUR_NONE, COLOUR_WIDE, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SuperString stream;
        StreamForm<Patrol>::Write(stream, c.written);
        ASSERT_FALSE(stream.Failed());
        EXPECT_EQ(stream.Bytes(), c.bytes);

        // Starts from the defaults, so in the first case the written 9 horses are expected back as
        // 0.
        Patrol read;
        StreamForm<Patrol>::Read(stream, read);
        ASSERT_FALSE(stream.Failed());
        EXPECT_EQ(read, c.readBack);
        // Nothing may be left over: a field written but not read would show here.
        EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
    }
}

TEST(FieldsTest, ARecordCutAnywhereFailsAndChangesNothing) {
    const std::string bytes = PatrolBytes(1, 1, 1).Short(9).Bytes();
    // banner, mounted and horses differ from the record in the bytes, so any of them leaking from
    // a failed read is noticed.
    const Patrol kept = MakePatrol(COLOUR_NONE, COLOUR_RED, 0, 3);
    // Stops one byte short of the whole record, which would succeed. At size - 2, mounted has
    // already arrived as 1 and only the horses are missing, so the dependent field is covered too.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        SuperString stream;
        stream.Append(bytes.data(), static_cast<int32_t>(cut));
        Patrol read = kept;
        StreamForm<Patrol>::Read(stream, read);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(read, kept);
    }
}

}  // namespace
