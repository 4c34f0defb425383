// The scenario-file readers of the unit records: golden records, the translations of codes, the long name,
// and the refusal of records whose values the rules cannot use, for every record class.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Fields.h"
#include "framework/bus/SuperString.h"
#include "game/model/UnitTypes.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using fixtures::FieldBytes;
using fixtures::Fill;

// A record's fields as the scenario file holds them, written in its layout.
struct RecordBytes {
    // The defaults form a record that every class accepts. The tests change one or two fields at a
    // time, so a refusal can be put down to the changed values.
    std::string name = "Hastati";
    uint32_t facing = 3;
    uint16_t allowance = 4;
    uint32_t side = 6;
    int16_t hex = 1203;
    int16_t artwork = 17;
    int16_t group = 2;
    uint16_t tq = 6;
    uint16_t size = 3;
    uint8_t twoHex = 0;
    uint32_t missileCode = 1;
    uint16_t range = 3;
    uint16_t supply = 4;
    uint8_t last = 1;  // cataphract flag or legion grade byte

    // The order of the calls is the file layout: a length byte and the name, then 22 bytes of
    // fixed-width fields. The two -1 values fill a short and a long that these tests never
    // compare, but they must be there to keep the later fields in place.
    FieldBytes Common() const {
        FieldBytes fields;
        fields.ShortString(name).Long(facing).Short(allowance).Long(side).Short(hex).Short(-1).Short(artwork);
        return std::move(fields.Long(-1).Short(group));
    }
    // Each layout starts with the whole of the one it extends, just as the record classes do, so a
    // change to Common moves the fields of all of them.
    FieldBytes Combat() const { return std::move(Common().Short(tq).Short(size).Byte(twoHex)); }
    FieldBytes Missile() const { return std::move(Combat().Long(missileCode).Short(range).Short(supply)); }
};

// One record class: how to make it and what its file form holds.
struct RecordKind {
    const char* name;
    std::function<std::unique_ptr<VXUnitData>()> make;
    std::function<FieldBytes(const RecordBytes&)> write;
    // Says whether the record holds troop quality and size; the tests of those fields skip the
    // kinds without them, as `missile` does for weapon, range and supply.
    bool combat;
    bool missile;
};

// A new record class needs an entry here to be covered by the tests that loop over the kinds.
// Elephants add nothing to the missile layout, while heavy cavalry adds one byte to the combat
// layout and legions and cohorts add one to the missile layout.
std::vector<RecordKind> Kinds() {
    auto common = [](const RecordBytes& r) { return r.Common(); };
    auto combat = [](const RecordBytes& r) { return r.Combat(); };
    auto missile = [](const RecordBytes& r) { return r.Missile(); };
    // `base` is captured by value because the returned writer is stored in the table and used
    // after this function has ended.
    auto withByte = [](auto base) {
        return [base](const RecordBytes& r) { return std::move(base(r).Byte(r.last)); };
    };
    return {
        {"VXUnitData", [] { return std::make_unique<VXUnitData>(); }, common, false, false},
        {"CombatUnitData", [] { return std::make_unique<CombatUnitData>(); }, combat, true, false},
        {"HeavyCavUnitData", [] { return std::make_unique<HeavyCavUnitData>(); }, withByte(combat), true,
         false},
        {"MissileCapableUnitData", [] { return std::make_unique<MissileCapableUnitData>(); }, missile, true,
         true},
        {"ElephantUnitData", [] { return std::make_unique<ElephantUnitData>(); }, missile, true, true},
        {"LegionUnitData", [] { return std::make_unique<LegionUnitData>(); }, withByte(missile), true, true},
        {"CohortUnitData", [] { return std::make_unique<CohortUnitData>(); }, withByte(missile), true, true},
    };
}

// Writes `bytes` in `kind`'s layout and reads them into a fresh record of the kind, whose answer goes to
// `answer`; a refusal must leave the stream failed, an acceptance must not.
std::unique_ptr<VXUnitData> ReadAs(const RecordKind& kind, const RecordBytes& bytes, int16_t& answer) {
    SuperString stream;
    Fill(stream, kind.write(bytes).Bytes());
    auto record = kind.make();
    answer = record->Read(stream);
    // This check does not stop the test, and the record is returned even after a refusal. Callers
    // therefore look at the answer before they compare any field.
    EXPECT_EQ(stream.Failed(), answer == 0);
    return record;
}

TEST(UnitRecords, AFightingUnitsGoldenRecord) {
    SuperString stream;
    // Name, facing, allowance, side, hex, a short and the artwork, a long and the group; TQ, size, two-hex.
    Fill(stream, FieldBytes()
                     .ShortString("AB")
                     .Long(0)
                     .Short(4)
                     .Long(6)
                     .Short(1203)
                     .Shorts({-1, 17})
                     .Long(-1)
                     .Short(2)
                     .Shorts({6, 3})
                     .Byte(1)
                     .Bytes());
    CombatUnitData record;
    // The file holds no entry turn. Starting from 5 shows that Read itself sets it to 0, and that
    // the 0 is not merely the value of a fresh record.
    record.entryTurn = 5;
    ASSERT_EQ(record.Read(stream), 1);
    EXPECT_FALSE(stream.Failed());
    // The name takes 1 + 2 bytes, the rest of the common part 22 and the combat part 2 + 2 + 1,
    // which makes 30. A wrong field width would show here even if the values happened to agree.
    EXPECT_EQ(stream.GetReadPosition(), 30);
    EXPECT_EQ(record.name, "AB");
    EXPECT_EQ(record.facing, DIRECTION_EAST) << "facing 0 becomes 3";
    EXPECT_EQ(record.movementAllowance, 4);
    EXPECT_EQ(record.side, 6u);
    EXPECT_EQ(record.hex, 1203);
    EXPECT_EQ(record.artworkIndex, 17);
    EXPECT_EQ(record.groupId, 2);
    EXPECT_EQ(record.entryTurn, 0);
    EXPECT_EQ(record.troopQuality, 6);
    EXPECT_EQ(record.size, 3);
    EXPECT_EQ(record.twoHex, 1);
}

TEST(UnitRecords, AMissileUnitsGoldenRecord) {
    SuperString stream;
    // ... then the missile code, range and supply.
    Fill(stream, FieldBytes()
                     .ShortString("Velites")
                     .Long(3)
                     .Short(6)
                     .Long(6)
                     .Short(1305)
                     .Shorts({-1, 42})
                     .Long(-1)
                     .Short(3)
                     .Shorts({5, 2})
                     .Byte(0)
                     .Long(3)
                     .Shorts({2, 4})
                     .Bytes());
    MissileCapableUnitData record;
    ASSERT_EQ(record.Read(stream), 1);
    // The seven-letter name takes 8 bytes, the rest of the common part 22, the combat part 5 and
    // the weapon part 4 + 2 + 2, together 43.
    EXPECT_EQ(stream.GetReadPosition(), 43);
    EXPECT_EQ(record.name, "Velites");
    EXPECT_EQ(record.facing, DIRECTION_EAST);
    EXPECT_EQ(record.movementAllowance, 6);
    EXPECT_EQ(record.hex, 1305);
    EXPECT_EQ(record.artworkIndex, 42);
    EXPECT_EQ(record.groupId, 3);
    EXPECT_EQ(record.troopQuality, 5);
    EXPECT_EQ(record.size, 2);
    EXPECT_EQ(record.twoHex, 0);
    EXPECT_EQ(record.missileType, MISSILE_JAVELIN);
    EXPECT_EQ(record.missileRange, 2);
    EXPECT_EQ(record.missileSupply, 4);
}

// Copies the whole stream and rewinds it both before and after, so the caller can still read it
// from the start. An empty stream gives an empty string without a read.
std::string BytesOf(SuperString& stream) {
    std::string bytes(static_cast<size_t>(stream.GetLength()), '\0');
    stream.SetReadPosition(0);
    if (!bytes.empty()) stream.Read(bytes.data(), stream.GetLength());
    stream.SetReadPosition(0);
    return bytes;
}

TEST(UnitRecords, TheFieldListsWriteTheLayoutTheReadersRead) {
    const RecordBytes bytes;
    SuperString listed;
    // The lists are written from the base class to the most derived one, because a reader takes
    // its base part first. The result must match the layout in RecordBytes byte for byte, so the
    // two descriptions of the format cannot drift apart unnoticed.
    bus::WriteFields(listed, VXUnitData::FileFields{bytes.name, bytes.facing, bytes.allowance, bytes.side,
                                                    bytes.hex, -1, bytes.artwork, -1, bytes.group});
    bus::WriteFields(listed, CombatUnitData::FileFields{bytes.tq, bytes.size, bytes.twoHex});
    bus::WriteFields(listed,
                     MissileCapableUnitData::FileFields{bytes.missileCode, bytes.range, bytes.supply});
    bus::WriteFields(listed, LegionUnitData::FileFields{bytes.last});
    ASSERT_FALSE(listed.Failed());
    EXPECT_EQ(BytesOf(listed), bytes.Missile().Byte(bytes.last).Bytes());

    LegionUnitData legion;
    // This works on the same stream only because BytesOf left the read position at 0.
    ASSERT_EQ(legion.Read(listed), 1);
    EXPECT_EQ(legion.name, bytes.name);
    EXPECT_EQ(legion.missileSupply, bytes.supply);
    EXPECT_EQ(legion.legionType, LEGION_GRADE_2);

    // The length of a name is one byte: a longer name is not written.
    SuperString tooLong;
    VXUnitData::FileFields common;
    // 255 is the largest length one byte can hold. With 256 the byte would wrap to 0, and a reader
    // would take the letters for the next fields.
    common.name = std::string(256, 'x');
    bus::WriteFields(tooLong, common);
    EXPECT_TRUE(tooLong.Failed());
}

TEST(UnitRecords, ASignedArtworkIndexIsWidenedWithItsSign) {
    RecordBytes bytes;
    // In the file this is the 16-bit value 0xFFFF. Widened without its sign it would become 65535
    // instead of -1.
    bytes.artwork = -1;
    SuperString stream;
    Fill(stream, bytes.Common().Bytes());
    VXUnitData record;
    ASSERT_EQ(record.Read(stream), 1);
    EXPECT_EQ(record.artworkIndex, -1);
}

TEST(UnitRecords, NamesOfEveryLengthAreReadWholeAndTheFieldsAfterThemStayInPlace) {
    // The lengths sit at the limits of the length byte: none, one, both sides of 128, where a
    // signed byte would turn negative, and the largest, 255.
    for (size_t length : {size_t(0), size_t(1), size_t(127), size_t(128), size_t(200), size_t(255)}) {
        SCOPED_TRACE(length);
        RecordBytes bytes;
        bytes.name = std::string(length, 'x');
        if (length > 2)
            bytes.name[1] = '\0';  // the file has no terminator: a zero byte is a byte of the name
        bytes.group = 9;
        SuperString stream;
        Fill(stream, bytes.Combat().Bytes());
        CombatUnitData record;
        ASSERT_EQ(record.Read(stream), 1);
        EXPECT_EQ(record.name, bytes.name);
        EXPECT_EQ(record.groupId, 9);
        EXPECT_EQ(record.troopQuality, 6);
        // Nothing may be left over: the reader has to consume exactly the length byte, the name
        // and the fixed fields.
        EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
    }
}

// Codes 1 and 5 lie inside the range of directions but are refused, so a check of the upper and
// lower bound alone is not enough. Code 0 is accepted and read as east, while 9 is the first value
// past the last direction.
TEST(UnitRecords, EveryRecordClassRefusesAFacingWithoutASecondHexOrATurn) {
    const struct {
        uint32_t facing;
        int16_t accepted;
        DIRECTION read;
    } cases[] = {
        {0, 1, DIRECTION_EAST},       {2, 1, DIRECTION_NORTH_EAST},    {3, 1, DIRECTION_EAST},
        {4, 1, DIRECTION_SOUTH_EAST}, {6, 1, DIRECTION_SOUTH_WEST},    {7, 1, DIRECTION_WEST},
        {8, 1, DIRECTION_NORTH_WEST}, {1, 0, DIRECTION_NONE},          {5, 0, DIRECTION_NONE},
        {9, 0, DIRECTION_NONE},       {0xFFFFFFFF, 0, DIRECTION_NONE},
    };
    for (const RecordKind& kind : Kinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " facing " << c.facing);
            RecordBytes bytes;
            bytes.facing = c.facing;
            int16_t answer = 0;
            const auto record = ReadAs(kind, bytes, answer);
            EXPECT_EQ(answer, c.accepted);
            // A refused record is not compared, so the DIRECTION_NONE in the refused rows is only
            // a filler.
            if (answer) {
                EXPECT_EQ(record->facing, c.read);
            }
        }
    }
}

// Sides 0 to 11 are accepted and 12 is the first one refused. From 0x80000000 on, the value would
// be negative as a signed number and slip under an upper bound of 12, so the comparison has to be
// unsigned.
TEST(UnitRecords, EveryRecordClassRefusesASideThatIsNoNation) {
    const struct {
        uint32_t side;
        int16_t accepted;
    } cases[] = {{0, 1}, {11, 1}, {12, 0}, {255, 0}, {0x7FFFFFFF, 0}, {0x80000000, 0}, {0xFFFFFFFF, 0}};
    for (const RecordKind& kind : Kinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " side " << c.side);
            RecordBytes bytes;
            bytes.side = c.side;
            int16_t answer = 0;
            const auto record = ReadAs(kind, bytes, answer);
            EXPECT_EQ(answer, c.accepted);
            if (answer) {
                EXPECT_EQ(record->side, c.side);
            }
        }
    }
}

// Either zero is enough for a refusal. The row with 65535 twice shows that there is no upper
// limit, and that large values are not mistaken for negative ones.
TEST(UnitRecords, FightingUnitRecordsRefuseNoTroopQualityOrNoSize) {
    const struct {
        uint16_t tq;
        uint16_t size;
        int16_t accepted;
    } cases[] = {{0, 3, 0}, {6, 0, 0}, {0, 0, 0}, {1, 1, 1}, {65535, 65535, 1}};
    for (const RecordKind& kind : Kinds()) {
        if (!kind.combat) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " TQ " << c.tq << " size " << c.size);
            RecordBytes bytes;
            bytes.tq = c.tq;
            bytes.size = c.size;
            int16_t answer = 0;
            ReadAs(kind, bytes, answer);
            EXPECT_EQ(answer, c.accepted);
        }
    }
}

// With a weapon, range 7 is the last one accepted and 8 the first refused. Codes 0 and 6 both mean
// no weapon, and then any supply above 0 in the table is refused, while a supply of 0 passes.
TEST(UnitRecords, MissileRecordsRefuseARangeBeyondTheHitTableAndASupplyWithoutAWeapon) {
    const struct {
        uint32_t code;
        uint16_t range;
        uint16_t supply;
        int16_t accepted;
    } cases[] = {
        {1, 7, 4, 1}, {1, 8, 4, 0}, {1, 65535, 4, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {6, 2, 3, 0}, {6, 0, 0, 1},
    };
    for (const RecordKind& kind : Kinds()) {
        if (!kind.missile) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " code " << c.code << " range " << c.range
                                            << " supply " << c.supply);
            RecordBytes bytes;
            bytes.missileCode = c.code;
            bytes.range = c.range;
            bytes.supply = c.supply;
            int16_t answer = 0;
            ReadAs(kind, bytes, answer);
            EXPECT_EQ(answer, c.accepted);
        }
    }
}

TEST(UnitRecords, EveryShortenedRecordIsRefused) {
    for (const RecordKind& kind : Kinds()) {
        const FieldBytes full = kind.write(RecordBytes());
        SuperString whole;
        EXPECT_EQ(kind.make()->Read(Fill(whole, full.Bytes())), 1) << kind.name;
        // Every proper prefix is tried, from the empty stream to one byte short, so the end of the
        // data falls once inside or before each field. For the plain unit record, 30 bytes long,
        // the cuts run from 0 to 29.
        for (size_t cut = 0; cut < full.Bytes().size(); ++cut) {
            SCOPED_TRACE(testing::Message() << kind.name << " cut at " << cut);
            SuperString stream;
            Fill(stream, full.Cut(cut));
            EXPECT_EQ(kind.make()->Read(stream), 0);
            EXPECT_TRUE(stream.Failed());
        }
    }
}

TEST(UnitRecords, MissileCodesAreTranslatedToWeapons) {
    const struct {
        uint32_t code;
        MISSILETYPE type;
    } cases[] = {{1, MISSILE_BOW}, {2, MISSILE_SLING}, {3, MISSILE_JAVELIN}, {4, MISSILE_BOLT},
                 {5, MISSILE_AXE}, {0, MISSILE_NONE},  {6, MISSILE_NONE},    {0xFFFFFFFF, MISSILE_NONE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RecordBytes bytes;
        bytes.missileCode = c.code;
        // A supply without a weapon would have the record refused before the translation could be
        // checked. The range keeps its default of 3, which is accepted without a weapon.
        bytes.supply = c.type == MISSILE_NONE ? 0 : 4;
        SuperString stream;
        Fill(stream, bytes.Missile().Bytes());
        MissileCapableUnitData record;
        ASSERT_EQ(record.Read(stream), 1);
        EXPECT_EQ(record.missileType, c.type);
    }
}

// For legions and cohorts, byte 0 is grade 1, byte 1 is grade 2 and each higher value tried is
// grade 3, so no value is refused.
TEST(UnitRecords, TheLastByteOfCavalryLegionAndCohortRecords) {
    const struct {
        uint8_t byte;
        LEGIONSUBTYPE grade;
    } grades[] = {{0, LEGION_GRADE_1}, {1, LEGION_GRADE_2}, {2, LEGION_GRADE_3}, {255, LEGION_GRADE_3}};
    for (const auto& c : grades) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        RecordBytes bytes;
        bytes.last = c.byte;
        SuperString legionStream;
        Fill(legionStream, bytes.Missile().Byte(c.byte).Bytes());
        LegionUnitData legion;
        ASSERT_EQ(legion.Read(legionStream), 1);
        EXPECT_EQ(legion.legionType, c.grade);

        SuperString cohortStream;
        Fill(cohortStream, bytes.Missile().Byte(c.byte).Bytes());
        CohortUnitData cohort;
        ASSERT_EQ(cohort.Read(cohortStream), 1);
        EXPECT_EQ(cohort.legionType, c.grade);
    }
    // The cavalry flag is kept as it was read and not reduced to 0 or 1: a 7 stays 7. Code that
    // uses it should test for nonzero.
    for (uint8_t flag : {uint8_t(0), uint8_t(1), uint8_t(7)}) {
        RecordBytes bytes;
        SuperString stream;
        Fill(stream, bytes.Combat().Byte(flag).Bytes());
        HeavyCavUnitData cavalry;
        ASSERT_EQ(cavalry.Read(stream), 1);
        EXPECT_EQ(cavalry.cataphract, flag);
    }
}

}  // namespace
