// The shock and missile result tables as constant data, and the lookups that read them.
#include "game/model/ResultTables.h"

#include <algorithm>
#include <initializer_list>

#include "framework/bus/Utils.h"
#include "game/model/Combat.h"
#include "platform/core/random.h"

// Columns in COMBATTYPE order: PH LG HI MI BI LP LI SK HC RC BC LN LC EL CH AT CO.
const int32_t ShockColumnShift[17][3][17] = {
    {
        // defender PH
        {7, 5, 6, 5, 5, 4, 4, 1, 5, 5, 5, 4, 3, 6, 8, 0, 0},
        {12, 12, 11, 10, 10, 9, 9, 6, 10, 10, 10, 9, 8, 13, 13, 0, 0},
        {13, 13, 12, 12, 12, 10, 10, 7, 11, 11, 11, 11, 9, 13, 13, 0, 0},
    },
    {
        // defender LG
        {7, 7, 6, 7, 6, 5, 5, 2, 7, 7, 7, 4, 4, 7, 7, 0, 0},
        {12, 9, 11, 9, 8, 9, 9, 5, 9, 9, 9, 8, 7, 13, 11, 0, 0},
        {13, 11, 12, 11, 10, 11, 11, 7, 10, 10, 10, 10, 9, 13, 13, 0, 0},
    },
    {
        // defender HI
        {8, 6, 7, 6, 7, 5, 5, 2, 6, 6, 6, 5, 4, 7, 9, 0, 0},
        {11, 11, 10, 10, 9, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
        {13, 12, 12, 12, 11, 10, 10, 7, 11, 11, 11, 11, 9, 13, 13, 0, 0},
    },
    {
        // defender MI
        {9, 8, 8, 7, 8, 6, 6, 3, 7, 7, 7, 6, 5, 9, 10, 0, 0},
        {11, 11, 10, 10, 10, 9, 9, 5, 8, 8, 8, 7, 6, 13, 13, 0, 0},
        {12, 12, 12, 12, 13, 11, 11, 7, 10, 10, 10, 9, 7, 13, 13, 0, 0},
    },
    {
        // defender BI
        {9, 6, 7, 6, 7, 7, 7, 1, 5, 5, 5, 4, 3, 6, 10, 0, 0},
        {11, 12, 11, 10, 10, 9, 9, 6, 10, 10, 10, 9, 8, 13, 13, 0, 0},
        {12, 13, 12, 12, 13, 10, 10, 7, 11, 11, 11, 11, 9, 13, 13, 0, 0},
    },
    {
        // defender LP
        {10, 8, 9, 8, 10, 7, 7, 5, 8, 8, 8, 7, 6, 11, 11, 0, 0},
        {10, 9, 9, 8, 10, 7, 7, 5, 8, 8, 8, 7, 6, 13, 12, 0, 0},
        {12, 12, 11, 10, 12, 9, 9, 6, 10, 8, 8, 8, 6, 13, 13, 0, 0},
    },
    {
        // defender LI
        {10, 8, 9, 8, 10, 7, 7, 5, 8, 8, 8, 7, 6, 11, 11, 0, 0},
        {10, 9, 9, 8, 10, 7, 7, 5, 8, 8, 8, 7, 6, 13, 12, 0, 0},
        {12, 12, 11, 10, 12, 9, 9, 6, 10, 8, 8, 8, 6, 13, 13, 0, 0},
    },
    {
        // defender SK
        {13, 11, 12, 11, 12, 10, 10, 7, 11, 11, 11, 10, 9, 13, 13, 0, 0},
        {13, 12, 12, 11, 13, 10, 10, 7, 11, 11, 11, 10, 9, 13, 13, 0, 0},
        {13, 12, 12, 11, 13, 10, 10, 7, 11, 11, 11, 11, 9, 13, 13, 0, 0},
    },
    {
        // defender HC
        {9, 7, 8, 7, 7, 6, 6, 3, 7, 7, 7, 6, 5, 11, 11, 0, 0},
        {10, 9, 9, 8, 9, 7, 7, 4, 8, 8, 8, 7, 6, 13, 12, 0, 0},
        {11, 11, 10, 9, 11, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
    },
    {
        // defender RC
        {9, 7, 8, 7, 7, 6, 6, 3, 7, 7, 7, 6, 5, 11, 11, 0, 0},
        {10, 9, 9, 8, 9, 7, 7, 4, 8, 8, 8, 7, 6, 13, 12, 0, 0},
        {11, 11, 10, 9, 11, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
    },
    {
        // defender BC
        {9, 7, 8, 7, 7, 6, 6, 3, 7, 7, 7, 6, 5, 11, 11, 0, 0},
        {10, 9, 9, 8, 9, 7, 7, 4, 8, 8, 8, 7, 6, 13, 12, 0, 0},
        {11, 11, 10, 9, 11, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
    },
    {
        // defender LN
        {11, 9, 10, 9, 9, 8, 8, 5, 9, 9, 9, 8, 7, 11, 13, 0, 0},
        {11, 10, 10, 9, 10, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
        {12, 11, 11, 10, 11, 9, 9, 6, 10, 10, 10, 9, 8, 13, 13, 0, 0},
    },
    {
        // defender LC
        {11, 10, 10, 9, 10, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
        {11, 11, 10, 10, 11, 8, 8, 5, 9, 9, 9, 8, 7, 13, 13, 0, 0},
        {12, 12, 11, 11, 12, 9, 9, 6, 10, 10, 10, 9, 8, 13, 13, 0, 0},
    },
    {
        // defender EL
        {4, 3, 3, 3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 7, 8, 0, 0},
        {9, 8, 8, 7, 5, 6, 6, 3, 7, 7, 7, 6, 5, 7, 11, 0, 0},
        {12, 11, 11, 11, 7, 9, 9, 6, 10, 10, 10, 10, 8, 7, 13, 0, 0},
    },
    {
        // defender CH
        {5, 6, 4, 3, 3, 2, 2, 1, 3, 3, 3, 2, 1, 8, 7, 0, 0},
        {13, 13, 12, 11, 11, 10, 10, 7, 3, 3, 3, 9, 9, 13, 13, 0, 0},
        {13, 13, 12, 13, 13, 10, 10, 7, 3, 3, 3, 9, 9, 13, 13, 0, 0},
    },
    {
        // defender AT
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    },
    {
        // defender CO
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    },
};
// Indexed by defender, then attacker, with the columns of the table above: 1 makes the attacker
// superior, 2 the defender, 0 neither. A legionnaire (column 1) attacking HI reads 1 and is
// superior. ResolveShock may still cancel a 2.
const int32_t ShockSuperiority[17][17] = {
    {0, 0, 0, 0, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0},  // defender PH
    {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 2, 0, 0, 0, 0},  // defender LG
    {0, 1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0},  // defender HI
    {1, 1, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 0, 0, 0, 0},  // defender MI
    {1, 1, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0},  // defender BI
    {1, 1, 1, 0, 1, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 0},  // defender LP
    {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},  // defender LI
    {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0},  // defender SK
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 1, 1, 0, 0},  // defender HC
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 1, 1, 0, 0},  // defender RC
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 1, 1, 0, 0},  // defender BC
    {0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 1, 0, 0},  // defender LN
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0},  // defender LC
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // defender EL
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},  // defender CH
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // defender AT
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // defender CO
};
// Hits the attacker takes, by die roll 0 to 9 and final column 0 to 12. They fall as the column
// rises: a roll of 0 costs 6 in column 0 and 2 in column 12. ResolveShock triples them against a
// superior defender.
const int32_t AttackerHitsTable[10][13] = {
    {6, 5, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2}, {6, 4, 4, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2}, {5, 4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2},
    {5, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1}, {4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1},
    {4, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, {4, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1},
    {4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1}, {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1},
};
// Hits the defender takes, read with the same roll and column as the table above. High columns
// favour the attacker: a roll of 9 gives 2 in column 0 and 6 in column 12. A superior attacker
// doubles them.
const int32_t DefenderHitsTable[10][13] = {
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3},
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3}, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3},
    {2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 3}, {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4},
    {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4}, {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4},
    {2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}, {2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4, 6},
};
// Indexed by missile type less one and range less one; each entry is the highest modified roll
// that still hits. The first row at range 1 holds 5, so 0 to 5 hit. An entry of 0 still hits on an
// unmodified 0. The last row is reached by the ballista flag, not by a type code.
const int8_t MissileHitTable[11][7] = {
    {5, 3, 3, 1, 0, 0, 0},  // Archer
    {9, 6, 5, 2, 0, 0, 0},  // Archer
    {3, 2, 0, 0, 0, 0, 0},  // Slinger
    {5, 0, 0, 0, 0, 0, 0},  // Javelin
    {3, 0, 0, 0, 0, 0, 0},  // Archer
    {5, 3, 1, 0, 0, 0, 0},  // Archer
    {3, 0, 0, 0, 0, 0, 0},  // Javelin
    {7, 5, 5, 3, 2, 1, 0},  // Bolt
    {7, 0, 0, 0, 0, 0, 0},  // Axe
    {0, 0, 0, 0, 0, 0, 0},  // (none)
    {9, 7, 6, 4, 3, 2, 1},  // Ballista
};

// When set, ResolveMissileHit treats the roll and its modifiers as 0; a shot outside the table
// still misses.
int16_t MissilesAlwaysHit = 0;

namespace {

// These limits repeat the dimensions of the tables above and guard the lookups, so they must
// change together with them.
constexpr int32_t kTypeCount = 17;
constexpr int16_t kPositionCount = 3;
constexpr int32_t kLastColumn = 12;
constexpr int16_t kMaxRange = 7;
constexpr int32_t kBallistaRow = 10;
// Types 1 to 10 have a row of their own, the last of them empty.
constexpr int32_t kLastTypeWithARow = kBallistaRow;

// Types outside the range have no row or column, and the lookups answer 0 for them instead of
// reading past a table.
bool IsTableType(COMBATTYPE type) {
    return type >= 0 && type < kTypeCount;
}

bool IsOneOf(COMBATTYPE type, std::initializer_list<COMBATTYPE> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The arguments come attacker first, but the table is indexed defender first.
int32_t Superiority(COMBATTYPE attackerType, COMBATTYPE defenderType) {
    if (!IsTableType(attackerType) || !IsTableType(defenderType)) return 0;
    return ShockSuperiority[defenderType][attackerType];
}

// A missile-capable defender keeps no superiority over these attackers.
bool ShootsOffSuperiority(COMBATTYPE attackerType, COMBATTYPE defenderType) {
    // ResolveShock asks only after the table has made a missile-capable defender superior. A
    // legionnaire loses that superiority to heavy cavalry, whereas a phalanx, named in none of the
    // lists, keeps it against any cavalry.
    switch (attackerType) {
        case COMBAT_HEAVY_CAVALRY:
        case COMBAT_BARBARIAN_CAVALRY:
            return IsOneOf(defenderType, {COMBAT_LEGIONNAIRE, COMBAT_HEAVY_INFANTRY, COMBAT_COHORT});
        case COMBAT_ROMAN_CAVALRY:
            return IsOneOf(defenderType, {COMBAT_LEGIONNAIRE, COMBAT_HEAVY_INFANTRY, COMBAT_MEDIUM_INFANTRY,
                                          COMBAT_COHORT});
        case COMBAT_LIGHT_CAVALRY:
            return IsOneOf(defenderType, {COMBAT_LEGIONNAIRE, COMBAT_HEAVY_INFANTRY, COMBAT_MEDIUM_INFANTRY,
                                          COMBAT_PELTAST, COMBAT_LIGHT_INFANTRY, COMBAT_COHORT});
        default:
            return false;
    }
}

// The column shift of the sizes: the larger side gains one column for each whole multiple of the smaller
// beyond the first; the smaller side loses one for each started multiple.
int32_t SizeTerm(int16_t attackingSize, int16_t defendingSize) {
    // Sizes are raised to at least 1, so the divisions below cannot divide by zero even if
    // execution goes on after the assertion.
    if (attackingSize < 1 || defendingSize < 1) {
        Assert(0, "A side of a shock combat has no size", SourceName(__FILE__), __LINE__);
        attackingSize = std::max<int16_t>(attackingSize, 1);
        defendingSize = std::max<int16_t>(defendingSize, 1);
    }
    // Rounds up, whereas the next line rounds down. Size 4 attacking 7 gives 1 - 10 / 4 = -1, but
    // 7 attacking 4 gives 7 / 4 - 1 = 0; at 4 against 9 the shift is -2, and at 9 against 4 it is
    // +1.
    if (defendingSize > attackingSize) return 1 - (defendingSize + attackingSize - 1) / attackingSize;
    if (attackingSize > defendingSize) return attackingSize / defendingSize - 1;
    return 0;
}

// The missile-table entry of a shot; -1 (never hits) for a cell outside the table.
int32_t MissileEntry(MISSILETYPE missileType, int16_t range, int16_t ballista) {
    // Range 1 reads column 0 and range 7 column 6. As roll and modifiers are never negative, an
    // entry of -1 can never be reached, unlike an entry of 0.
    if (range < 1 || range > kMaxRange) return -1;
    // Tested before the type, so a ballista uses its own row whatever missile code it carries.
    if (ballista) return MissileHitTable[kBallistaRow][range - 1];
    if (missileType < MISSILE_BOW || missileType > kLastTypeWithARow) return -1;
    return MissileHitTable[missileType - 1][range - 1];
}

// The result is added to the roll's modifiers, where a higher total is worse, so it makes the shot
// harder: by 2 for bows, by 1 for slings, javelins and axes.
int32_t ShockColumnBonus(MISSILETYPE missileType) {
    switch (missileType) {
        case MISSILE_BOW:
        case MISSILE_BOW_2:
        case MISSILE_BOW_5:
        case MISSILE_BOW_6:
            return 2;
        case MISSILE_SLING:
        case MISSILE_JAVELIN:
        case MISSILE_JAVELIN_7:
        case MISSILE_AXE:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// Superiority is settled first, then the column, and a single roll is read in both hit tables. The
// results are the hits each side takes; nothing is applied to the units here.
void ResolveShock(int16_t attackingSize, COMBATTYPE attackerType, int32_t /*attackingSide*/,
                  int16_t& attackerHits, int16_t& attackerSuperior, int16_t attackerCataphracted,
                  int16_t position, int16_t attackerInEnemyZone, int16_t defendingSize,
                  COMBATTYPE defenderType, int32_t /*defendingSide*/, int16_t& defenderHits,
                  int16_t& defenderSuperior, int16_t defenderCataphracted, int16_t defenderMissileCapable,
                  int16_t columnModifier) {
    // The cataphract flag counts only for heavy cavalry; for any other type it is ignored.
    const bool attackerIsCataphract = attackerType == COMBAT_HEAVY_CAVALRY && attackerCataphracted;
    const bool defenderIsCataphract = defenderType == COMBAT_HEAVY_CAVALRY && defenderCataphracted;

    // Positions 1 and 2 make the attacker superior to begin with. The exceptions below take that
    // away, but the type table is then consulted and can give it back: a phalanx attacking a
    // skirmisher from position 1 reads 1 and is superior after all.
    attackerSuperior = position == 1 || position == 2;
    if ((defenderType == COMBAT_SKIRMISHER && position == 1) ||
        (defenderType == COMBAT_ELEPHANT && model::IsCavalryType(attackerType)) || attackerInEnemyZone)
        attackerSuperior = 0;
    defenderSuperior = 0;
    // An attacker superior by position skips the type table, so both sides are never superior at
    // once.
    if (!attackerSuperior) {
        const int32_t superiority = Superiority(attackerType, defenderType);
        if (superiority == 1) {
            attackerSuperior = 1;
        } else if (superiority == 2) {
            // A defender's superiority from the table fails against a cataphract attacker, or if
            // its missiles shoot it off.
            defenderSuperior = !attackerIsCataphract && !(defenderMissileCapable == 1 &&
                                                          ShootsOffSuperiority(attackerType, defenderType));
        }
    }

    // Table entries count columns from 1, hence the -1. PH of size 9 attacking HI of size 4 from
    // position 0 reads 8, which gives 7, and the size adds 1: column 8. With no modifier, a roll
    // of 0 then costs the attacker 3 hits and the defender 2.
    int32_t column = GetColumnShift(attackerType, defenderType, position) - 1 +
                     SizeTerm(attackingSize, defendingSize) + columnModifier;
    // Attacked from position 0, a phalanx moves the column three to the left: an HI attacker of
    // equal size reads 6, starts in column 5 and ends in 2.
    if (defenderType == COMBAT_PHALANX && position == 0) column -= 3;
    if (attackerIsCataphract) column += 2;
    if (defenderIsCataphract) column -= 2;
    // Clamped once, after all shifts, so that opposite shifts cancel fully; clamping in between
    // would lose part of them. An empty table cell gives -1 before the shifts and ends in column 0
    // if nothing raises it.
    column = std::clamp<int32_t>(column, 0, kLastColumn);

    const long roll = platform::Dice::LRand() % 10;
    attackerHits = static_cast<int16_t>(AttackerHitsTable[roll][column] * (defenderSuperior ? 3 : 1));
    defenderHits = static_cast<int16_t>(DefenderHitsTable[roll][column] * (attackerSuperior ? 2 : 1));
}

// Returns the entry as tabled, counted from 1. An unknown type or position gives 0, the same as
// the empty AT and CO cells.
int32_t GetColumnShift(COMBATTYPE attackerType, COMBATTYPE defenderType, int16_t position) {
    if (!IsTableType(attackerType) || !IsTableType(defenderType) || position < 0 ||
        position >= kPositionCount)
        return 0;
    return ShockColumnShift[defenderType][position][attackerType];
}

// Answers from the types alone; position, enemy zones and cataphracts, which ResolveShock weighs
// as well, play no part.
int16_t IsAttackerSuperior(COMBATTYPE attackerType, COMBATTYPE defenderType) {
    return Superiority(attackerType, defenderType) == 1;
}

// Each modifier makes the hit harder, since the roll plus modifiers must not exceed the table
// entry. The side has no influence.
void ResolveMissileHit(MISSILETYPE missileType, int32_t /*side*/, int16_t range, COMBATTYPE targetType,
                       int16_t extra, int16_t frontal, int16_t moved, int16_t cataphract,
                       int16_t shockColumnFlag, int16_t ballista, int16_t& hits, int16_t& lowRoll) {
    const bool javelin = missileType == MISSILE_JAVELIN || missileType == MISSILE_JAVELIN_7;
    const bool closeOrder = targetType == COMBAT_PHALANX || targetType == COMBAT_HEAVY_INFANTRY;
    int32_t modifiers = 0;
    if (extra) modifiers += 1;
    if (closeOrder) modifiers += 1;
    // Comes on top of the 1 above, 4 in all. A first-row bow, with entry 5 at range 1, then hits
    // only on a roll of 0 or 1.
    if (closeOrder && range == 1 && frontal && !javelin) modifiers += 3;
    if (moved && missileType != MISSILE_JAVELIN) modifiers += 1;
    if (cataphract) modifiers += 1;
    if (shockColumnFlag) modifiers += ShockColumnBonus(missileType);

    // The die is drawn even when the roll is about to be overridden, so the debug switch does not
    // shift the later draws of the shared generator.
    int32_t roll = static_cast<int32_t>(platform::Dice::LRand() % 10);
    const int32_t entry = MissileEntry(missileType, range, ballista);
    if (MissilesAlwaysHit) {
        roll = 0;
        modifiers = 0;
    }
    const bool twoHits = targetType == COMBAT_CHARIOT || targetType == COMBAT_ELEPHANT;
    // A first-row bow at range 2 has entry 3. Against HI, after the firer moved, the modifiers are
    // 2: a roll of 1 makes 3 and hits, a roll of 2 makes 4 and misses. Chariots and elephants take
    // two hits instead of one.
    hits = entry >= roll + modifiers ? (twoHits ? 2 : 1) : 0;
    // Reports the bare roll of 0, whether or not the shot hit; with MissilesAlwaysHit set it is
    // therefore always 1.
    lowRoll = roll == 0;
}

void SetDebugAlwaysHit(int16_t value) {
    MissilesAlwaysHit = value;
}
