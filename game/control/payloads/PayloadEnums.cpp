// The text and string-id tables keyed by the payload enumerations. The enumerations and their stream form
// are in the header.
#include "game/control/payloads/PayloadEnums.h"

#include <array>

namespace {
// Takes a plain integer because the enumerations may hold any 32-bit value. The bound comes from
// the table's own size: with 17 rows, index 16 gives the last row, while 17 and -1 give none.
template <class T, std::size_t N>
T Lookup(const std::array<T, N>& table, int32_t index, T none) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return none;
    return table[static_cast<std::size_t>(index)];
}

// Rows follow COMBATTYPE's values, from phalanx at 0 to cohort at 16, so a new type must be added
// at the end of both.
constexpr std::array<const char*, 17> kCombatTypeAbbreviations = {
    "PH", "LG", "HI", "MI", "BI", "LP", "LI", "SK", "HC", "RC", "BC", "LN", "LC", "EL", "CH", "AT", "CO"};

// Row 0 is an empty text for MISSILE_NONE. A row counted in the size but given no text would be a
// null pointer, not "".
constexpr std::array<const char*, 10> kMissileShortNames = {"",       "Archer", "Archer", "Slinger", "Jav",
                                                            "Archer", "Archer", "Jav",    "Bolt",    "Axe"};

// Same rows as the short names. The blanks at both ends let the verb stand between two names.
constexpr std::array<const char*, 10> kMissileFireVerbs = {"",
                                                           " fires arrows at ",
                                                           " fires arrows at ",
                                                           " slings stones at ",
                                                           " throws javelins at ",
                                                           " fires arrows at ",
                                                           " fires arrows at ",
                                                           " throws javelins at ",
                                                           " fires bolt at ",
                                                           " throws axes at "};

// The ids follow no sequence, hence a table: NATION_GREEK, 3, gives 31.
constexpr std::array<uint32_t, 12> kNationStringIds = {32, 33, 35, 31, 34, 36, 79, 80, 167, 176, 177, 178};

// Ids run from 93 to 99 for battles 0 to 6, then drop to 85 and 86, so adding the battle's number
// to a base would fail for the last two.
constexpr std::array<uint32_t, 9> kScenarioStringIds = {93, 94, 95, 96, 97, 98, 99, 85, 86};
}  // namespace

const char* CombatTypeAbbreviation(int32_t type) {
    return Lookup(kCombatTypeAbbreviations, type, "");
}

const char* MissileShortName(int32_t missileType) {
    return Lookup(kMissileShortNames, missileType, "");
}

const char* MissileFireVerb(int32_t missileType, int32_t combatType) {
    const bool javelin = missileType == MISSILE_JAVELIN || missileType == MISSILE_JAVELIN_7;
    // Tested before the table, which knows only the weapon: javelin 7 with type 16 gives pila,
    // while with a legionnaire, type 1, it gives javelins.
    if (javelin && combatType == COMBAT_COHORT) return " throws pila at ";
    return Lookup(kMissileFireVerbs, missileType, "");
}

uint32_t NationStringId(int32_t nation) {
    // The fallback is written 0u because its type must match the table's unsigned elements for the
    // template to deduce T.
    return Lookup(kNationStringIds, nation, 0u);
}

uint32_t ScenarioStringId(int32_t scenario) {
    return Lookup(kScenarioStringIds, scenario, 0u);
}
