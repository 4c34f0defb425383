// The eight enumerations that the battle's payloads carry, their stream form, and the text and string-id
// tables keyed by them. The records that hold them are in the *Records.h headers.
#pragma once

#include <cstdint>

#include "framework/bus/Fields.h"
#include "framework/bus/Payload.h"

// Every enumeration here is 32 bits in memory and any 32-bit value is legal in it (-1 means "none"); on a
// stream it is one 16-bit value (bus::Int16Form), and inside a record's raw image its 4-byte memory form.

// The combat unit type; leaders have none, and records that name a leader where a type is expected hold -1.
enum COMBATTYPE : int32_t {
    COMBAT_NONE = -1,
    COMBAT_PHALANX = 0,
    COMBAT_LEGIONNAIRE = 1,
    COMBAT_HEAVY_INFANTRY = 2,
    COMBAT_MEDIUM_INFANTRY = 3,
    COMBAT_BARBARIAN_INFANTRY = 4,
    COMBAT_PELTAST = 5,
    COMBAT_LIGHT_INFANTRY = 6,
    COMBAT_SKIRMISHER = 7,
    COMBAT_HEAVY_CAVALRY = 8,
    COMBAT_ROMAN_CAVALRY = 9,
    COMBAT_BARBARIAN_CAVALRY = 10,
    COMBAT_LANCER = 11,
    COMBAT_LIGHT_CAVALRY = 12,
    COMBAT_ELEPHANT = 13,
    COMBAT_CHARIOT = 14,
    COMBAT_ARTILLERY = 15,
    COMBAT_COHORT = 16,
};
VX_TYPE_NAME(COMBATTYPE);

// The sense of a facing change; any value other than 1 turns clockwise.
enum TURN_DIRECTION : int32_t {
    TURN_NONE = 0,
    TURN_COUNTER_CLOCKWISE = 1,
    TURN_CLOCKWISE = 2,
};
VX_TYPE_NAME(TURN_DIRECTION);

// The army a unit fights for; its display name is NationStringId's string.
enum NATION : int32_t {
    NATION_NONE = -1,
    NATION_MACEDONIAN = 0,
    NATION_PERSIAN = 1,
    NATION_INDIAN = 2,
    NATION_GREEK = 3,
    NATION_DANUBIAN = 4,
    NATION_SCYTHIAN = 5,
    NATION_ROMAN = 6,
    NATION_CARTHAGINIAN = 7,
    NATION_VELURIAN = 8,
    NATION_ORLATHIAN = 9,
    NATION_DREVANIAN = 10,
    NATION_GALLIC = 11,
};
VX_TYPE_NAME(NATION);

// The missile weapon of a unit. Each value has its own row in the missile result table, so weapons of the
// same kind still have values of their own.
enum MISSILETYPE : int32_t {
    MISSILE_NONE = 0,
    MISSILE_BOW = 1,
    MISSILE_BOW_2 = 2,
    MISSILE_SLING = 3,
    MISSILE_JAVELIN = 4,
    MISSILE_BOW_5 = 5,
    MISSILE_BOW_6 = 6,
    MISSILE_JAVELIN_7 = 7,
    MISSILE_BOLT = 8,
    MISSILE_AXE = 9,
};
VX_TYPE_NAME(MISSILETYPE);

// The outcome of a unit's legal-move computation for a destination. Any value other than 1, 2 and 3 means
// that no move is made.
enum MOVE_RESULT : int32_t {
    MOVE_NONE = 0,
    MOVE_STOPS_IN_ENEMY_REACH = 1,
    MOVE_REACHES = 2,
    MOVE_STOPS_IN_ENEMY_ZONE = 3,
};
VX_TYPE_NAME(MOVE_RESULT);

// The cause of cohesion hits, which tells the unit's figure how many of its figures fall.
enum METHOD_DEATH : int32_t {
    DEATH_SHOWN_BY_COMBAT = -1,  // shock combat and rampage hits, shown by the combat display
    DEATH_OTHER_RULE = 0,
    DEATH_SHOCK_ENTRY = 1,  // the per-unit entries of a shock combat's CombatInfo
    DEATH_MISSILE = 2,
    DEATH_FIGURE_FOLLOW_UP = 3,
    DEATH_DEFAULT = 4,
};
VX_TYPE_NAME(METHOD_DEATH);

// The built-in battle being played; its title is ScenarioStringId's string.
enum SCENARIO : int32_t {
    SCENARIO_NONE = -1,
    SCENARIO_DYRRHACHIUM = 0,
    SCENARIO_PHARSALUS = 1,
    SCENARIO_RUSPINA = 2,
    SCENARIO_THAPSUS = 3,
    SCENARIO_MUNDA = 4,
    SCENARIO_VERCELLAE = 5,
    SCENARIO_CHAERONEA = 6,
    SCENARIO_BIBRACTE = 7,
    SCENARIO_SABIS = 8,
};
VX_TYPE_NAME(SCENARIO);

// The grade of a legion or cohort unit.
enum LEGIONSUBTYPE : int32_t {
    LEGION_GRADE_1 = 1,
    LEGION_GRADE_2 = 2,
    LEGION_GRADE_3 = 3,
};
VX_TYPE_NAME(LEGIONSUBTYPE);

template <>
struct StreamForm<COMBATTYPE> : bus::Int16Form {};
template <>
struct StreamForm<TURN_DIRECTION> : bus::Int16Form {};
template <>
struct StreamForm<NATION> : bus::Int16Form {};
template <>
struct StreamForm<MISSILETYPE> : bus::Int16Form {};
template <>
struct StreamForm<MOVE_RESULT> : bus::Int16Form {};
template <>
struct StreamForm<METHOD_DEATH> : bus::Int16Form {};
template <>
struct StreamForm<SCENARIO> : bus::Int16Form {};
template <>
struct StreamForm<LEGIONSUBTYPE> : bus::Int16Form {};

// The two-letter abbreviation of a combat type ("PH" ... "CO"); "" for a value outside 0..16.
const char* CombatTypeAbbreviation(int32_t type);
// The weapon's short name in the hex information text ("Archer", "Jav", ...); "" for 0 and for a value
// outside 0..9.
const char* MissileShortName(int32_t missileType);
// The verb of the missile-fire commentary, with its blanks (" fires arrows at "); javelins of a cohort are
// pila. "" for 0 and for a value outside 0..9.
const char* MissileFireVerb(int32_t missileType, int32_t combatType);
// The string-table id of a nation's display name; 0 for a value outside 0..11.
uint32_t NationStringId(int32_t nation);
// The string-table id of a battle's title; 0 for a value outside 0..8.
uint32_t ScenarioStringId(int32_t scenario);
