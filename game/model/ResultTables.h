// The shock and missile result tables and the lookups that read them: the outcome of a shock combat and of
// a missile shot, by the combat types of the two sides, the position of the attack and one die roll.
#pragma once

#include <cstdint>

#include "game/control/payloads/PayloadEnums.h"

// The tables are indexed by COMBATTYPE (0..16). Rows and columns of artillery and cohorts are all 0:
// artillery never shocks, and a cohort is looked up under its effective type.

// [defender][position 0 front, 1 flank, 2 rear][attacker]: the value minus 1 is the base column (0..13).
extern const int32_t ShockColumnShift[17][3][17];
// [defender][attacker]: 0 neither side superior, 1 the attacker, 2 the defender.
extern const int32_t ShockSuperiority[17][17];
// [roll 0..9][column 0..12]: the cohesion hits the attacking and the defending side take.
extern const int32_t AttackerHitsTable[10][13];
extern const int32_t DefenderHitsTable[10][13];
// [row][range 1..7 at 0..6]: rows 0..9 are the missile types 1..10 (row 9, which no weapon
// of the game uses, is all 0), row 10 the ballista's.
// A shot hits when the entry is at least the roll plus the modifiers.
extern const int8_t MissileHitTable[11][7];
// While not 0 every missile shot hits. 0 at start.
extern int16_t MissilesAlwaysHit;

// One shock combat between two sides, each led by the given type, with one lrand() % 10 roll. `position` is
// 0 front, 1 flank, 2 rear; the sizes are the sums over each side's units, at least 1 (a size below 1 is a
// fault of the caller: reported, then taken as 1). `attackerInEnemyZone` cancels the superiority the
// position gives. Hits come out doubled for the defender when the attacker is superior and tripled for
// the attacker when the defender is. The sides are not used.
void ResolveShock(int16_t attackingSize, COMBATTYPE attackerType, int32_t attackingSide,
                  int16_t& attackerHits, int16_t& attackerSuperior, int16_t attackerCataphracted,
                  int16_t position, int16_t attackerInEnemyZone, int16_t defendingSize,
                  COMBATTYPE defenderType, int32_t defendingSide, int16_t& defenderHits,
                  int16_t& defenderSuperior, int16_t defenderCataphracted, int16_t defenderMissileCapable,
                  int16_t columnModifier);

// ShockColumnShift[defender][position][attacker]; 0 for a type or position outside the table.
int32_t GetColumnShift(COMBATTYPE attackerType, COMBATTYPE defenderType, int16_t position);

// 1 when ShockSuperiority[defender][attacker] is 1, else 0 (also for a type outside the table).
int16_t IsAttackerSuperior(COMBATTYPE attackerType, COMBATTYPE defenderType);

// One missile shot with one lrand() % 10 roll: `hits` is 0, 1, or 2 against a chariot or an elephant.
// `frontal`: the firer stands in a front hex of the target; `moved`: the firer has moved; `cataphract`: the
// target is a cataphracted heavy cavalry unit; `ballista`: the firer's row is the ballista's whatever its
// missile type. `lowRoll` is 1 when the roll was 0 or counted as 0. A shot with no row in the table (a
// missile type outside 1..10 without the ballista flag) or a range outside 1..7 never hits, whatever the
// always-hit switch says. The side is not used.
void ResolveMissileHit(MISSILETYPE missileType, int32_t side, int16_t range, COMBATTYPE targetType,
                       int16_t extra, int16_t frontal, int16_t moved, int16_t cataphract,
                       int16_t shockColumnFlag, int16_t ballista, int16_t& hits, int16_t& lowRoll);

// Stores `value` in MissilesAlwaysHit (the debug preference "Missiles Always Hit").
void SetDebugAlwaysHit(int16_t value);
