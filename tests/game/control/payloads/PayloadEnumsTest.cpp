// Tests of the payload enumerations: their 16-bit stream form and the tables keyed by them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/PayloadStream.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "tests/game/control/payloads/PayloadCases.h"

namespace {

using fixtures::Fill;
using payloads_test::FieldBytes;

// Checks how enumeration values cross the stream and what the lookups keyed by their numbers
// answer. The round trips go through the registered write and read, which find a type by its name,
// so they rely on the base fixture having registered the types first. The cut read calls the
// stream form directly and needs no frame. The lookup tests walk through the known numbers and
// then step outside them, where an empty string or the id 0 is expected.
class PayloadEnumsTest : public payloads_test::RegisteredPayloads {};

// The low 16 bits go out and come back sign-widened, for every enumeration alike.
template <class E>
void ExpectSixteenBitForm(int32_t value, const std::string& bytes, int32_t readBack) {
    // Forty-eight calls come from one test body, so the trace names the enumeration and the number
    // that failed.
    SCOPED_TRACE(bus::TypeNameOf<E>() + " " + std::to_string(value));
    SuperString stream;
    const Container<E> payload(static_cast<E>(value));
    WriteRegisteredPayload(stream, &payload);
    // A failed ASSERT leaves only this helper; the calling loop goes on with the next enumeration.
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(stream.Bytes(), payloads_test::Frame(bus::TypeNameOf<E>(), bytes));
    ContainerBase* read = nullptr;
    ReadRegisteredPayload(stream, read);
    // The payload read belongs to the caller. Taking ownership before the next ASSERT keeps an
    // early return from leaking it, and the raw pointer stays usable until the helper ends.
    const std::unique_ptr<ContainerBase> owned(read);
    E out{};
    ASSERT_EQ(ExtractPayload(read, out), 1);
    EXPECT_EQ(static_cast<int32_t>(out), readBack);
    EXPECT_EQ(read->TypeName(), bus::TypeNameOf<E>());
}

TEST_F(PayloadEnumsTest, ValuesTravelAsTheirLowSixteenBitsAndComeBackSignWidened) {
    struct Case {
        int32_t value;
        std::string bytes;
        // Equal to the value only where that fits in a signed 16-bit number.
        int32_t readBack;
    };
    // 65535 is 0xFFFF, whose 16 bits read as -1; 0x12345 loses its top digit and comes back as
    // 0x2345; 32768 is 0x8000, the sign bit alone, and comes back as -32768.
    const Case cases[] = {
        {-1, FieldBytes().Short(-1).Bytes(), -1},
        {0, FieldBytes().Short(0).Bytes(), 0},
        {11, FieldBytes().Short(11).Bytes(), 11},
        {65535, FieldBytes().Short(-1).Bytes(), -1},
        {0x12345, FieldBytes().Short(0x2345).Bytes(), 0x2345},
        {32768, FieldBytes().Short(-32768).Bytes(), -32768},
    };
    for (const Case& c : cases) {
        ExpectSixteenBitForm<COMBATTYPE>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<TURN_DIRECTION>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<NATION>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<MISSILETYPE>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<MOVE_RESULT>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<METHOD_DEATH>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<SCENARIO>(c.value, c.bytes, c.readBack);
        ExpectSixteenBitForm<LEGIONSUBTYPE>(c.value, c.bytes, c.readBack);
    }
}

TEST_F(PayloadEnumsTest, AReadPastTheEndLeavesTheValue) {
    SuperString stream;
    // One byte where the form needs two, so the read runs out halfway through the value.
    Fill(stream, FieldBytes().Byte(5).Bytes());
    NATION nation = NATION_GREEK;
    StreamForm<NATION>::Read(stream, nation);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(nation, NATION_GREEK);
}

TEST_F(PayloadEnumsTest, CombatTypeAbbreviations) {
    // Indexed by the enumeration's number: "EL" at 13 is COMBAT_ELEPHANT and "CO" at 16 is
    // COMBAT_COHORT. The elements are std::string so that EXPECT_EQ compares text, not addresses.
    const std::string all[] = {"PH", "LG", "HI", "MI", "BI", "LP", "LI", "SK", "HC",
                               "RC", "BC", "LN", "LC", "EL", "CH", "AT", "CO"};
    for (int32_t type = 0; type <= 16; ++type) EXPECT_EQ(CombatTypeAbbreviation(type), all[type]);
    EXPECT_STREQ(CombatTypeAbbreviation(COMBAT_NONE), "");
    EXPECT_STREQ(CombatTypeAbbreviation(17), "");
}

TEST_F(PayloadEnumsTest, MissileNamesAndVerbs) {
    struct Case {
        int32_t missile;
        const char* shortName;
        const char* verb;
    };
    // Several numbers share one wording: 1, 2, 5 and 6 are archers, 4 and 7 javelins. The rows 0,
    // 10 and -1 have no wording.
    const Case cases[] = {
        {0, "", ""},
        {1, "Archer", " fires arrows at "},
        {2, "Archer", " fires arrows at "},
        {3, "Slinger", " slings stones at "},
        {4, "Jav", " throws javelins at "},
        {5, "Archer", " fires arrows at "},
        {6, "Archer", " fires arrows at "},
        {7, "Jav", " throws javelins at "},
        {8, "Bolt", " fires bolt at "},
        {9, "Axe", " throws axes at "},
        {10, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missile);
        EXPECT_STREQ(MissileShortName(c.missile), c.shortName);
        EXPECT_STREQ(MissileFireVerb(c.missile, COMBAT_LIGHT_INFANTRY), c.verb);
    }
    // The unit type matters for the javelins: a cohort throws pila with either javelin number,
    // while its bow keeps the common verb.
    EXPECT_STREQ(MissileFireVerb(MISSILE_JAVELIN, COMBAT_COHORT), " throws pila at ");
    EXPECT_STREQ(MissileFireVerb(MISSILE_JAVELIN_7, COMBAT_COHORT), " throws pila at ");
    EXPECT_STREQ(MissileFireVerb(MISSILE_BOW, COMBAT_COHORT), " fires arrows at ");
}

TEST_F(PayloadEnumsTest, StringIdsOfNationsAndBattles) {
    // Indexed by nation, so NATION_ROMAN, 6, has id 79 and NATION_GALLIC, 11, has 178. The ids do
    // not rise with the nation's number, so no fixed offset could replace the table.
    const uint32_t nations[] = {32, 33, 35, 31, 34, 36, 79, 80, 167, 176, 177, 178};
    for (int32_t nation = 0; nation < 12; ++nation) EXPECT_EQ(NationStringId(nation), nations[nation]);
    EXPECT_EQ(NationStringId(NATION_NONE), 0u);
    EXPECT_EQ(NationStringId(12), 0u);

    // Indexed by scenario: SCENARIO_THAPSUS, 3, has id 96, and the last two fall back to 85 and
    // 86.
    const uint32_t battles[] = {93, 94, 95, 96, 97, 98, 99, 85, 86};
    for (int32_t scenario = 0; scenario < 9; ++scenario)
        EXPECT_EQ(ScenarioStringId(scenario), battles[scenario]);
    EXPECT_EQ(ScenarioStringId(SCENARIO_NONE), 0u);
    EXPECT_EQ(ScenarioStringId(9), 0u);
}

}  // namespace
