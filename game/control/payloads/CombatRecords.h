// Payload records of combat, hits, routs, rallies, missile fire, rampages, pursuits and the battle's score,
// with the stream forms of the ones that cross to other machines. Records that hold pointers or only serve
// this machine have no stream form.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/PayloadForward.h"

// The conventions of MovementRecords.h hold: 16-bit hexes and unit numbers with -1 for none; "raw N" records
// take N bytes with 4-byte enumerations, "field by field" records 2-byte ones. Lists are written in the
// list's own form: a 16-bit count, then each element.

// Payload of "TQHit": cohesion hits a unit takes. Raw 8: hits @0, unit @2, cause @4 (4).
struct TQHitInfo {
    TQHitInfo() = default;
    // Note the order: cause before unit.
    TQHitInfo(int16_t hits, METHOD_DEATH cause, int16_t unit) : hits(hits), unit(unit), cause(cause) {}
    friend bool operator==(const TQHitInfo&, const TQHitInfo&) = default;

    int16_t hits = 0;
    int16_t unit = -1;
    METHOD_DEATH cause = DEATH_OTHER_RULE;

    static void Fields(auto& f, auto& r) { f(r.hits, r.unit, bus::AsInt32(r.cause)); }
};
VX_TYPE_NAME(TQHitInfo);
template <>
struct StreamForm<TQHitInfo> : FieldsStreamForm<TQHitInfo> {};

// Data of the figure command "CohesionHit" and entry of CombatInfo's hit list. Raw 8: percent @0,
// cause @2 (4), unit @6.
struct MethodOfDeathStruct {
    MethodOfDeathStruct() = default;
    MethodOfDeathStruct(int16_t percent, METHOD_DEATH cause, int16_t unit)
        : percent(percent), cause(cause), unit(unit) {}
    friend bool operator==(const MethodOfDeathStruct&, const MethodOfDeathStruct&) = default;

    int16_t percent = 0;  // cohesion hits as a percentage of troop quality; 100 and more: all lost
    METHOD_DEATH cause = DEATH_DEFAULT;
    int16_t unit = -1;  // -1 when the record goes to the unit's own figure

    static void Fields(auto& f, auto& r) { f(r.percent, bus::AsInt32(r.cause), r.unit); }
};
VX_TYPE_NAME(MethodOfDeathStruct);
template <>
struct StreamForm<MethodOfDeathStruct> : FieldsStreamForm<MethodOfDeathStruct> {};

// Data of the figure command "UnitCombat": one resolved shock combat. Field by field: the three lists.
struct CombatInfo {
    CombatInfo() = default;
    CombatInfo(const List<short>& attackers, const List<short>& defenders,
               const List<MethodOfDeathStruct>& hits)
        : attackers(attackers), defenders(defenders), hits(hits) {}
    friend bool operator==(const CombatInfo&, const CombatInfo&) = default;

    List<short> attackers;  // unit numbers
    List<short> defenders;
    List<MethodOfDeathStruct> hits;  // one entry per unit that took hits

    static void Fields(auto& f, auto& r) { f(r.attackers, r.defenders, r.hits); }
};
VX_TYPE_NAME(CombatInfo);
template <>
struct StreamForm<CombatInfo> : FieldsStreamForm<CombatInfo> {};

// Payload of "CombatResults": the outcome of one shock combat, one entry per attacker in each attacker list
// and per defender in each defender list. Field by field: the two name lists, then the twelve others.
struct SingleCombatResult {
    SingleCombatResult() = default;
    // Compares the first name of the attackers only (an empty list counting as an empty name).
    friend bool operator==(const SingleCombatResult& a, const SingleCombatResult& b);

    List<std::string> attackerNames;
    List<std::string> defenderNames;
    List<short> attackerHexes;
    List<short> defenderHexes;
    List<short> attackerHitsTaken;
    List<short> defenderHitsTaken;
    List<short> attackerTotalHits;
    List<short> defenderTotalHits;
    List<short> attackerMargins;  // troop quality less hits before and taken; may be negative
    List<short> defenderMargins;
    List<short> attackerRouts;  // 1 for each that now routs
    List<short> defenderRouts;
    List<short> attackerSpare;  // one 0 each
    List<short> defenderSpare;

    static void Fields(auto& f, auto& r) {
        f(r.attackerNames, r.defenderNames, r.attackerHexes, r.defenderHexes, r.attackerHitsTaken,
          r.defenderHitsTaken, r.attackerTotalHits, r.defenderTotalHits, r.attackerMargins, r.defenderMargins,
          r.attackerRouts, r.defenderRouts, r.attackerSpare, r.defenderSpare);
    }
};
VX_TYPE_NAME(SingleCombatResult);
template <>
struct StreamForm<SingleCombatResult> : FieldsStreamForm<SingleCombatResult> {};

// Payload of "EndOfTurn", "EndOfGame" and the answer to "GetGameResults": the battle's score. Field by
// field: the three nations (2 each), the two names, the twelve tallies (30 bytes and the names).
struct EndOfGameResults {
    EndOfGameResults() = default;
    friend bool operator==(const EndOfGameResults&, const EndOfGameResults&) = default;

    NATION winner = NATION_NONE;  // NATION_NONE until the battle is decided
    NATION firstSide = NATION_NONE;
    NATION secondSide = NATION_NONE;
    std::string firstName;
    std::string secondName;
    int16_t firstLost = 0;  // rout points lost
    int16_t secondLost = 0;
    int16_t firstLevel = 0;  // rout level
    int16_t secondLevel = 0;
    int16_t firstRoutingPoints = 0;  // rout points of the units now routing
    int16_t secondRoutingPoints = 0;
    int16_t firstRoutingCount = 0;
    int16_t secondRoutingCount = 0;
    int16_t firstEliminated = 0;
    int16_t secondEliminated = 0;
    int16_t firstUnits = 0;  // units the scenario gives the side
    int16_t secondUnits = 0;

    static void Fields(auto& f, auto& r) {
        f(r.winner, r.firstSide, r.secondSide, r.firstName, r.secondName, r.firstLost, r.secondLost,
          r.firstLevel, r.secondLevel, r.firstRoutingPoints, r.secondRoutingPoints, r.firstRoutingCount,
          r.secondRoutingCount, r.firstEliminated, r.secondEliminated, r.firstUnits, r.secondUnits);
    }
};
VX_TYPE_NAME(EndOfGameResults);
template <>
struct StreamForm<EndOfGameResults> : FieldsStreamForm<EndOfGameResults> {};

// Payload of "DoRout". Field by field: unit, terminal, then the path (the terminal flag before the path).
struct RoutInfo {
    RoutInfo() = default;
    RoutInfo(int16_t unit, const List<short>& path, int16_t terminal)
        : unit(unit), path(path), terminal(terminal) {}
    friend bool operator==(const RoutInfo&, const RoutInfo&) = default;

    int16_t unit = -1;
    List<short> path;      // the start hex first
    int16_t terminal = 0;  // 1 for a terminal rout

    static void Fields(auto& f, auto& r) { f(r.unit, r.terminal, r.path); }
};
VX_TYPE_NAME(RoutInfo);
template <>
struct StreamForm<RoutInfo> : FieldsStreamForm<RoutInfo> {};

// Payload of "DoRestoreCohesion". Raw 4: hits @0, unit @2.
struct RestoreCohesionInfo {
    RestoreCohesionInfo() = default;
    RestoreCohesionInfo(int16_t hits, int16_t unit) : hits(hits), unit(unit) {}
    friend bool operator==(const RestoreCohesionInfo&, const RestoreCohesionInfo&) = default;

    int16_t hits = 0;  // the hits the unit keeps, never below 0
    int16_t unit = -1;

    static void Fields(auto& f, auto& r) { f(r.hits, r.unit); }
};
VX_TYPE_NAME(RestoreCohesionInfo);
template <>
struct StreamForm<RestoreCohesionInfo> : FieldsStreamForm<RestoreCohesionInfo> {};

// Payload of "ReplenishMissiles". Raw 4: supply @0, unit @2.
struct ReplenishMissilesInfo {
    ReplenishMissilesInfo() = default;
    ReplenishMissilesInfo(int16_t supply, int16_t unit) : supply(supply), unit(unit) {}
    friend bool operator==(const ReplenishMissilesInfo&, const ReplenishMissilesInfo&) = default;

    int16_t supply = 0;
    int16_t unit = -1;

    static void Fields(auto& f, auto& r) { f(r.supply, r.unit); }
};
VX_TYPE_NAME(ReplenishMissilesInfo);
template <>
struct StreamForm<ReplenishMissilesInfo> : FieldsStreamForm<ReplenishMissilesInfo> {};

// Payload of "DoMissileFire". Raw 4: targetHex @0, unit @2 (the firing unit).
struct MissileFireStruct {
    MissileFireStruct() = default;
    MissileFireStruct(int16_t targetHex, int16_t unit) : targetHex(targetHex), unit(unit) {}
    friend bool operator==(const MissileFireStruct&, const MissileFireStruct&) = default;

    int16_t targetHex = -1;
    int16_t unit = -1;

    static void Fields(auto& f, auto& r) { f(r.targetHex, r.unit); }
};
VX_TYPE_NAME(MissileFireStruct);
template <>
struct StreamForm<MissileFireStruct> : FieldsStreamForm<MissileFireStruct> {};

// Payload of "WoundedLeader". Raw 4: amount @0, leader @2 (the leader's unit number).
struct WoundedLeaderInfo {
    WoundedLeaderInfo() = default;
    WoundedLeaderInfo(int16_t amount, int16_t leader) : amount(amount), leader(leader) {}
    friend bool operator==(const WoundedLeaderInfo&, const WoundedLeaderInfo&) = default;

    int16_t amount = 0;  // how much each rating drops
    int16_t leader = -1;

    static void Fields(auto& f, auto& r) { f(r.amount, r.leader); }
};
VX_TYPE_NAME(WoundedLeaderInfo);
template <>
struct StreamForm<WoundedLeaderInfo> : FieldsStreamForm<WoundedLeaderInfo> {};

// One encounter of a rampaging elephant with a unit; "RampagingActions" carries a List<RampageStruct>.
// Raw 10: unit @0, percent @2, hex @4, routs @6, withdrew @8.
struct RampageStruct {
    RampageStruct() = default;
    RampageStruct(int16_t unit, int16_t percent, int16_t hex, int16_t routs, int16_t withdrew)
        : unit(unit), percent(percent), hex(hex), routs(routs), withdrew(withdrew) {}
    friend bool operator==(const RampageStruct&, const RampageStruct&) = default;

    int16_t unit = -1;    // the unit met
    int16_t percent = 0;  // its hits as a percentage of troop quality
    int16_t hex = -1;     // where the encounter is shown
    int16_t routs = 0;
    int16_t withdrew = 0;

    static void Fields(auto& f, auto& r) { f(r.unit, r.percent, r.hex, r.routs, r.withdrew); }
};
VX_TYPE_NAME(RampageStruct);
template <>
struct StreamForm<RampageStruct> : FieldsStreamForm<RampageStruct> {};

// Payload of "DoRampagingActions". Field by field: unit, then the path.
struct DoRampageStruct {
    DoRampageStruct() = default;
    DoRampageStruct(int16_t unit, const List<short>& path) : unit(unit), path(path) {}
    // The same elephant, whatever its path.
    friend bool operator==(const DoRampageStruct& a, const DoRampageStruct& b) { return a.unit == b.unit; }

    int16_t unit = -1;
    List<short> path;

    static void Fields(auto& f, auto& r) { f(r.unit, r.path); }
};
VX_TYPE_NAME(DoRampageStruct);
template <>
struct StreamForm<DoRampageStruct> : FieldsStreamForm<DoRampageStruct> {};

// Payload of "PursuitOffMap". Raw 6: unit @0 (the pursuer), edge @2 (4: the pursued unit's retreat edge).
struct PursuitInfo {
    PursuitInfo() = default;
    PursuitInfo(int16_t unit, int32_t edge) : unit(unit), edge(edge) {}
    friend bool operator==(const PursuitInfo&, const PursuitInfo&) = default;

    int16_t unit = -1;
    int32_t edge = 0;

    static void Fields(auto& f, auto& r) { f(r.unit, r.edge); }
};
VX_TYPE_NAME(PursuitInfo);
template <>
struct StreamForm<PursuitInfo> : FieldsStreamForm<PursuitInfo> {};

// Payload of "UnitRouted" and "UnitRallied". Never leaves this machine.
struct UnitRoutData {
    UnitRoutData() = default;
    UnitRoutData(NATION side, int16_t routPoints, COMBATTYPE type)
        : side(side), routPoints(routPoints), type(type) {}
    friend bool operator==(const UnitRoutData&, const UnitRoutData&) = default;

    NATION side = NATION_NONE;
    int16_t routPoints = 0;
    COMBATTYPE type = COMBAT_NONE;
};
VX_TYPE_NAME(UnitRoutData);

// One pending shock combat of the rules engine, identified by the hex it attacks. Holds pointers, so it has
// no stream form: it never leaves this machine.
struct CombatStruct {
    CombatStruct() = default;
    // The same combat: the same attacked hex.
    friend bool operator==(const CombatStruct& a, const CombatStruct& b) {
        return a.targetHex == b.targetHex;
    }

    List<Combat*> attackers;  // in the order they joined; not owned
    List<Combat*> defenders;
    List<Leader*> attackerLeaders;
    List<Leader*> defenderLeaders;
    List<short> chargeFlags;  // per attacker: 1 when it had moved before designating the attack
    int16_t targetHex = -1;
};
VX_TYPE_NAME(CombatStruct);

// Payload of "AddCombatants": a shock attack a unit designates. Never leaves this machine.
struct CombatNameStruct {
    CombatNameStruct() = default;
    CombatNameStruct(int16_t attacker, const List<unsigned short>& defenders, int16_t unused,
                     const List<unsigned short>& leaders, int16_t charge, int16_t targetHex)
        : attacker(attacker),
          defenders(defenders),
          unused(unused),
          leaders(leaders),
          charge(charge),
          targetHex(targetHex) {}
    // The same attacker.
    friend bool operator==(const CombatNameStruct& a, const CombatNameStruct& b) {
        return a.attacker == b.attacker;
    }

    int16_t attacker = -1;
    List<unsigned short> defenders;  // enemy fighting units in the attacker's zone
    int16_t unused = -1;
    List<unsigned short> leaders;  // enemy leaders in those hexes
    int16_t charge = 0;            // 1 when the attacker has used movement in this activation
    int16_t targetHex = -1;
};
VX_TYPE_NAME(CombatNameStruct);

// An advance after combat. Holds a pointer, so it has no stream form: it never leaves this machine.
struct CombatAdvance {
    CombatAdvance() = default;
    CombatAdvance(Combat* unit, uint16_t hex, int16_t zoneCheck)
        : unit(unit), hex(hex), zoneCheck(zoneCheck) {}
    friend bool operator==(const CombatAdvance&, const CombatAdvance&) = default;

    Combat* unit = nullptr;  // the advancing unit; not owned
    uint16_t hex = 0xFFFF;   // unsigned: "none" is 0xFFFF
    int16_t zoneCheck = 0;   // 1 when an attacker advances into the attacked hex
};
VX_TYPE_NAME(CombatAdvance);

// A pursuit after combat. Holds pointers, so it has no stream form: it never leaves this machine.
struct CombatPursuit {
    CombatPursuit() = default;
    CombatPursuit(Combat* pursuer, Combat* pursued, int16_t hex)
        : pursuer(pursuer), pursued(pursued), hex(hex) {}
    friend bool operator==(const CombatPursuit&, const CombatPursuit&) = default;

    Combat* pursuer = nullptr;  // not owned
    Combat* pursued = nullptr;  // not owned
    int16_t hex = -1;           // the pursued unit's hex
};
VX_TYPE_NAME(CombatPursuit);

// Second data of the figure command "MissileFire", handed back with "ReturnFromMissileFire". Never leaves
// this machine.
struct MissileDebrisStruct {
    MissileDebrisStruct() = default;
    MissileDebrisStruct(int16_t targetHex, MISSILETYPE missileType, int16_t firer, COMBATTYPE firerType)
        : targetHex(targetHex), missileType(missileType), firer(firer), firerType(firerType) {}
    friend bool operator==(const MissileDebrisStruct&, const MissileDebrisStruct&) = default;

    int16_t targetHex = -1;
    MISSILETYPE missileType = MISSILE_NONE;
    int16_t firer = -1;
    COMBATTYPE firerType = COMBAT_NONE;
};
VX_TYPE_NAME(MissileDebrisStruct);

// Data of the figure command "RampageCohesionHit". Never leaves this machine.
struct RampageCohesionHitStruct {
    RampageCohesionHitStruct() = default;
    RampageCohesionHitStruct(int32_t unused, int16_t percent) : unused(unused), percent(percent) {}
    friend bool operator==(const RampageCohesionHitStruct&, const RampageCohesionHitStruct&) = default;

    int32_t unused = 0;
    int16_t percent = 0;
};
VX_TYPE_NAME(RampageCohesionHitStruct);

// Payload of the query "WillCombatFit?": the corners of the area of the pending combats (rows grow
// downwards). Never leaves this machine.
struct WillCombatFitStruct {
    WillCombatFitStruct() = default;
    WillCombatFitStruct(int16_t leftBottom, int16_t leftTop, int16_t rightBottom, int16_t rightTop)
        : leftBottom(leftBottom), leftTop(leftTop), rightBottom(rightBottom), rightTop(rightTop) {}
    friend bool operator==(const WillCombatFitStruct&, const WillCombatFitStruct&) = default;

    int16_t leftBottom = -1;  // lowest column, highest row
    int16_t leftTop = -1;
    int16_t rightBottom = -1;
    int16_t rightTop = -1;
};
VX_TYPE_NAME(WillCombatFitStruct);
