// Unit records of every class: their exact bytes and sizes, reading them back through the factory, and
// what a unit answers about itself (sameness, copies, pictures, second hex).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "editor/model/CUnitList.h"
#include "platform/core/testing.h"
#include "tests/editor/model/UnitRecord.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using editortest::Record;
using fixtures::FieldBytes;

// Sends units of every class through their byte record and back, and checks the answers a unit
// gives about itself. Fill sets the fields, Record writes them, and ReadBack hands the bytes to
// the factory loadUnit, which picks the class from the type code at the front. Comparing the
// record of the unit read back with the first one covers all written fields in a single step. The
// factory returns null for a record it refuses, so tests check the pointer before using it.
std::unique_ptr<CBaseUnit> ReadBack(const std::string& bytes) {
    editor::ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::unique_ptr<CBaseUnit> unit(CUnitList::loadUnit(in));
    // The reader must stand exactly at the end; bytes left over would shift every later unit in a
    // file.
    EXPECT_EQ(in.Remaining(), 0u);
    return unit;
}

// Gives every field a value of its own, different from its default.
void Fill(CBaseUnit& unit) {
    // The code in the name makes each class's name its own and its length vary, "Unit 0" against
    // "Unit 13".
    unit.name = "Unit " + std::to_string(unit.unitType);
    unit.hex = 1204;
    unit.facing = 6;
    unit.movementRange = 5;
    unit.nation = 9;
    unit.reserved = 77;
    unit.groupId = 3;
    unit.artwork = 101;
    unit.templateId = 40000;
    // These are separate tests and not a chain, because one unit can match several of them and
    // needs the fields of each.
    if (auto* leader = dynamic_cast<CLeader*>(&unit)) {
        leader->initiative = 4;
        leader->commandRange = 6;
        leader->thirdRating = 2;
        leader->elite = 1;
    }
    if (auto* combat = dynamic_cast<CCombat*>(&unit)) {
        combat->troopQuality = 7;
        combat->size = 12;
        combat->doubleSize = 1;
    }
    if (auto* cavalry = dynamic_cast<CHeavyCav*>(&unit)) cavalry->cataphract = 1;
    if (auto* shooter = dynamic_cast<CMissileCapable*>(&unit)) {
        shooter->missile = 2;
        shooter->missileRange = 3;
        shooter->missileMaximum = 9;
    }
    if (auto* legionnaire = dynamic_cast<CLegionnaire*>(&unit)) legionnaire->cohortClass = 1;
    if (auto* cohort = dynamic_cast<CCohort*>(&unit)) cohort->experience = 2;
}

// Four bytes of type code, 1 + 3 of name, 23 of further common fields and 7 of the leader's own
// make 37.
TEST(Units, ADefaultLeaderWritesItsThirtySevenBytes) {
    CLeader leader;
    leader.name = "Ann";
    const std::string expected = FieldBytes()
                                     .Long(0)
                                     .ShortString("Ann")
                                     .Long(0)
                                     .Short(-1)
                                     .Long(-1)
                                     .Short(-1)
                                     .Short(-1)
                                     .Short(-1)
                                     .Long(-1)
                                     .Short(-1)
                                     .Shorts({-1, -1, -1})
                                     .Byte(0)
                                     .Bytes();
    EXPECT_EQ(expected.size(), 37u);
    EXPECT_EQ(Record(leader), expected);
}

// The sizes leave out the letters but count the length byte: a leader takes 34, and with "Unit 0"
// 40. Code 11 is missing because it does not come back under its own code.
TEST(Units, EveryClassWritesItsRecordAndReadsItBackWhole) {
    const struct {
        int32_t code;
        std::size_t size;  // without the name
    } cases[] = {{0, 34}, {1, 40},  {2, 33},  {3, 40},  {4, 40},  {5, 40},  {6, 32},  {7, 40}, {8, 40},
                 {9, 32}, {10, 40}, {12, 32}, {13, 41}, {14, 33}, {15, 40}, {16, 33}, {17, 41}};
    for (const auto& c : cases) {
        std::unique_ptr<CBaseUnit> unit(editor::MakeUnit(c.code));
        ASSERT_NE(unit, nullptr) << c.code;
        EXPECT_EQ(unit->unitType, c.code);
        Fill(*unit);
        const std::string bytes = Record(*unit);
        EXPECT_EQ(bytes.size(), c.size + unit->name.size()) << UnitTypeNames[c.code];
        std::unique_ptr<CBaseUnit> back = ReadBack(bytes);
        ASSERT_NE(back, nullptr) << UnitTypeNames[c.code];
        const CBaseUnit& backUnit = *back;
        const CBaseUnit& writtenUnit = *unit;
        // Applied to a reference to a polymorphic class, typeid names the object's real class and
        // not CBaseUnit.
        EXPECT_EQ(typeid(backUnit), typeid(writtenUnit)) << UnitTypeNames[c.code];
        EXPECT_EQ(Record(*back), bytes) << UnitTypeNames[c.code];
        // A field that both writing and reading passed over would leave the bytes equal, so these
        // two are also checked by value.
        EXPECT_EQ(back->reserved, 77);
        EXPECT_EQ(back->artwork, 101);
    }
}

TEST(Units, AnOxybeleRecordComesBackAsArtillery) {
    CArtillery artillery;
    Fill(artillery);
    std::string bytes = Record(artillery);
    // The code is stored low byte first, so changing one byte turns it into 11, listed as Oxybele.
    bytes[0] = 11;
    std::unique_ptr<CBaseUnit> back = ReadBack(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<CArtillery*>(back.get()), nullptr);
    EXPECT_EQ(back->unitType, UNIT_ARTILLERY);
    // The old code is not kept: saved again, the unit is an ordinary artillery record.
    EXPECT_EQ(Record(*back), Record(artillery));
}

// The units agree in name and nation, so each refusal comes from one difference: the missile, the
// type, or the case of a letter. Leader and skirmisher are compared both ways round, since only
// one of them has a missile.
TEST(Units, ComparesByNameNationTypeAndMissile) {
    CSkirmisher slingers, archers;
    slingers.name = archers.name = "Rhodians";
    slingers.nation = archers.nation = 0;
    slingers.missile = 2;
    archers.missile = 1;
    CLeader leader;
    leader.name = "Rhodians";
    leader.nation = 0;
    CLeader otherLeader;
    otherLeader.CopyFrom(leader);
    CSkirmisher twin;
    // Copied before any comparison, so it carries the slingers' missile 2 and not the default.
    twin.CopyFrom(slingers);

    EXPECT_TRUE(slingers.IsSame(twin));
    EXPECT_FALSE(slingers.IsSame(archers));
    EXPECT_FALSE(slingers.IsSame(leader));
    EXPECT_FALSE(leader.IsSame(slingers));
    EXPECT_TRUE(leader.IsSame(otherLeader));
    otherLeader.name = "rhodians";
    EXPECT_FALSE(leader.IsSame(otherLeader));
}

TEST(Units, CopiesTakeTheClassFieldsAndTheName) {
    CLegionnaire source, copy;
    Fill(source);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.cohortClass, 1);
    // Equal records show that the common fields and the name came across along with the class's
    // own.
    EXPECT_EQ(Record(copy), Record(source));
}

// In both cases the second hex lies two eighths clockwise of the facing. Facing 3 gives direction
// 5, from 1204 to 1205; facing 8 wraps to 2, which from an even column leads to 1303. A unit of
// single size answers -1.
TEST(Units, ADoubleSizeUnitCoversTheHexBehindIt) {
    CHeavyInfantry unit;
    unit.hex = 1204;
    unit.facing = 3;
    EXPECT_EQ(unit.SecondHex(), -1);
    unit.doubleSize = 1;
    EXPECT_EQ(unit.SecondHex(), 1205);
    unit.facing = 8;
    EXPECT_EQ(unit.SecondHex(), 1303);
}

TEST(Units, FindTheirPictureColumn) {
    CLeader leader;
    CSkirmisher skirmisher;
    CCohort cohort;
    CHeavyCav cavalry;
    CMediumInfantry infantry;
    // Each case holds a reference to its unit, so what its function sets is seen by the call that
    // follows. Cases share units, and a change lasts until a later case overwrites it.
    const struct {
        const char* what;
        std::function<void()> set;
        const CBaseUnit& unit;
        int column;
    } cases[] = {
        {"leader of artwork 2", [&] { leader.artwork = 2; }, leader, 6},
        {"leader of artwork 7", [&] { leader.artwork = 7; }, leader, 4},
        {"leader of a common artwork", [&] { leader.artwork = 9; }, leader, 6},
        {"javelin skirmisher", [&] { skirmisher.missile = 3; }, skirmisher, 1},
        {"axe skirmisher", [&] { skirmisher.missile = 5; }, skirmisher, 3},
        {"veteran cohort", [&] { cohort.experience = 0; }, cohort, 1},
        {"cohort of no experience", [&] { cohort.experience = -1; }, cohort, 0},
        {"cataphracts", [&] { cavalry.cataphract = 1; }, cavalry, 1},
        {"medium archers", [&] { infantry.missile = 1; }, infantry, 1},
    };
    for (const auto& c : cases) {
        c.set();
        // Columns are 33 wide, so artwork 7 gives 132 and artwork 2 gives 198. The missile code is
        // not itself the column: 3 gives a skirmisher column 1, while 1 gives medium infantry the
        // same.
        EXPECT_EQ(c.unit.IconOffset(), 33 * c.column) << c.what;
    }
}

TEST(Units, TheFactoryRefusesUnknownCodesAndDamagedRecordsWhole) {
    platform::TestPlatform platform;
    CLightInfantry unit;
    Fill(unit);
    const std::string whole = Record(unit);
    // Written by a unit that holds the bad value, so the record is well formed and only the range
    // check can refuse it. The nation table has an entry at 11, and 12 lies beyond it.
    const std::string noNation = [&] {
        CLightInfantry bad;
        Fill(bad);
        bad.nation = 12;
        return Record(bad);
    }();
    const std::string noMissile = [&] {
        CLightInfantry bad;
        Fill(bad);
        bad.missile = 6;
        return Record(bad);
    }();
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"a record cut short", whole.substr(0, whole.size() - 1)},
        {"a name longer than the record", whole.substr(0, 6)},
        {"a nation no table has", noNation},
        {"a missile no table has", noMissile},
    };
    for (const auto& c : damaged) {
        editor::ByteReader in(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(CUnitList::loadUnit(in), nullptr) << c.what;
    }
    // Damaged records are refused silently; the caller learns of them only from the null pointer.
    EXPECT_TRUE(platform.MessageBoxes().empty());

    platform.ScriptMessageBox(IDOK);
    // Puts code 18 before an otherwise good record, so the type alone is at fault. This is the one
    // refusal here that shows a box.
    const std::string unknown = FieldBytes().Long(18).Raw(whole.substr(4)).Bytes();
    editor::ByteReader in(reinterpret_cast<const uint8_t*>(unknown.data()), unknown.size());
    EXPECT_EQ(CUnitList::loadUnit(in), nullptr);
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Unrecognized unit type in CUnitList::loadUnit");
}

// One length byte counts to 255, so the last 45 of 300 letters are lost. They must not be written
// either, or ReadBack would find bytes left over.
TEST(Units, ANameTooLongForItsLengthByteIsCut) {
    CLancer lancer;
    lancer.name = std::string(300, 'x');
    std::unique_ptr<CBaseUnit> back = ReadBack(Record(lancer));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, std::string(255, 'x'));
}

}  // namespace
