// The golden stream forms of the registered payload types, shared by the payload tests: a byte notation
// and one table with a default and a filled value of every registered type.
#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PayloadStream.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/SetupRecords.h"

namespace payloads_test {

// Bytes written as hexadecimal pairs separated by blanks, with 'text' standing for the text's characters
// (no blanks inside): Bytes("03 00 'Ann'").
inline std::string Bytes(const std::string& notation) {
    std::istringstream in(notation);
    std::string token;
    std::string out;
    while (in >> token) {
        if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
            out += token.substr(1, token.size() - 2);
        } else {
            out += static_cast<char>(std::stoi(token, nullptr, 16));
        }
    }
    return out;
}

// `n` zero bytes.
inline std::string Zeros(std::size_t n) {
    return std::string(n, '\0');
}

// The frame of a registered payload: its type name in the string form, then its value form.
inline std::string Frame(const std::string& typeName, const std::string& value) {
    std::string frame;
    frame += static_cast<char>(typeName.size() & 0xFF);
    frame += static_cast<char>(typeName.size() >> 8);
    return frame + typeName + value;
}

inline SuperString& Fill(SuperString& stream, const std::string& bytes) {
    stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
    return stream;
}

inline List<short> Shorts(std::initializer_list<short> values) {
    List<short> list;
    for (short v : values) list.Append(v);
    return list;
}

inline List<std::string> Names(std::initializer_list<const char*> values) {
    List<std::string> list;
    for (const char* v : values) list.Append(v);
    return list;
}

// One payload, the value form it must take, and a check that a payload read back holds an equal value.
struct GoldenCase {
    std::string typeName;
    std::string label;
    std::shared_ptr<const ContainerBase> payload;
    std::string bytes;
    std::function<bool(const ContainerBase*)> equalsWritten;
};

template <class T>
GoldenCase Golden(const std::string& label, const T& value, const std::string& bytes) {
    return GoldenCase{bus::TypeNameOf<T>(), label, std::make_shared<const Container<T>>(value), bytes,
                      [value](const ContainerBase* read) {
                          T out{};
                          return ExtractPayload(read, out) == 1 && out == value;
                      }};
}

inline SingleCombatResult OneOnOneCombat() {
    SingleCombatResult result;
    result.attackerNames = Names({"Velites"});
    result.defenderNames = Names({"Hastati"});
    result.attackerHexes = Shorts({305});
    result.defenderHexes = Shorts({306});
    result.attackerHitsTaken = Shorts({1});
    result.defenderHitsTaken = Shorts({2});
    result.attackerTotalHits = Shorts({3});
    result.defenderTotalHits = Shorts({4});
    result.attackerMargins = Shorts({2});
    result.defenderMargins = Shorts({-1});
    result.attackerRouts = Shorts({0});
    result.defenderRouts = Shorts({1});
    result.attackerSpare = Shorts({0});
    result.defenderSpare = Shorts({0});
    return result;
}

inline EndOfGameResults DecidedBattle() {
    EndOfGameResults results;
    results.winner = NATION_ROMAN;
    results.firstSide = NATION_ROMAN;
    results.secondSide = NATION_CARTHAGINIAN;
    results.firstName = "Rome";
    results.secondName = "Carthage";
    int16_t tally = 1;
    for (int16_t* field : {&results.firstLost, &results.secondLost, &results.firstLevel, &results.secondLevel,
                           &results.firstRoutingPoints, &results.secondRoutingPoints,
                           &results.firstRoutingCount, &results.secondRoutingCount, &results.firstEliminated,
                           &results.secondEliminated, &results.firstUnits, &results.secondUnits}) {
        *field = tally++;
    }
    return results;
}

// Every registered type with its default value (where it has one) and a value whose fields all differ, in
// the order of registration. Hex 1203 is B3 04, 1204 is B4 04.
inline std::vector<GoldenCase> GoldenCases() {
    BattleArrowStruct arrow(1203, 1204, DIRECTION_SOUTH);
    arrow.arrow = reinterpret_cast<Sprite*>(&arrow);  // any non-null address: it must not travel
    return {
        Golden("value", COMBAT_COHORT, Bytes("10 00")),
        Golden("value", TURN_CLOCKWISE, Bytes("02 00")),
        Golden("none", NATION_NONE, Bytes("FF FF")),
        Golden("value", NATION_GALLIC, Bytes("0B 00")),
        Golden("value", MISSILE_AXE, Bytes("09 00")),
        Golden("value", MOVE_STOPS_IN_ENEMY_ZONE, Bytes("03 00")),
        Golden("value", DEATH_SHOWN_BY_COMBAT, Bytes("FF FF")),
        Golden("none", SCENARIO_NONE, Bytes("FF FF")),
        Golden("value", SCENARIO_SABIS, Bytes("08 00")),
        Golden("value", LEGION_GRADE_3, Bytes("03 00")),

        Golden("default", MoveResultStruct(), Zeros(10)),
        Golden("value", MoveResultStruct(MOVE_REACHES, 1204, DIRECTION_SOUTH_EAST),
               Bytes("02 00 00 00 B4 04 04 00 00 00")),
        Golden("default", MoveReturnStruct(), Zeros(6)),
        Golden("value", MoveReturnStruct(MOVE_STOPS_IN_ENEMY_REACH, 12), Bytes("01 00 00 00 0C 00")),
        Golden("default", UndoStruct(), Bytes("FF FF 00 00 FF FF FF FF") + Zeros(20)),
        Golden("value", UndoStruct(7, 1, 1203, 1204, DIRECTION_SOUTH_EAST, 3, 1, 0, 1, 2, 1, 5, 1),
               Bytes("07 00 01 00 B3 04 B4 04 03 00 04 00 00 00 01 00 00 00 01 00 02 00 01 00 05 00 01 00")),
        Golden("default", EliminateUnitData(), Bytes("FF FF FF FF 00 00 FF FF FF FF FF FF")),
        Golden("value", EliminateUnitData(NATION_ROMAN, 10, COMBAT_ELEPHANT, 21),
               Bytes("06 00 00 00 0A 00 0D 00 00 00 15 00")),
        Golden("default", ScenarioInfoStruct(), Bytes("00 00 FF FF 00 00 00 00 00 00")),
        Golden("value", ScenarioInfoStruct("A", SCENARIO_THAPSUS, "Thapsus", "t.scn", 1),
               Bytes("01 00 'A' 03 00 07 00 'Thapsus' 05 00 't.scn' 01 00")),
        Golden("default", LeaderInfo(), Zeros(4)),
        Golden("value", LeaderInfo("Ann", "Caesar"), Bytes("03 00 'Ann' 06 00 'Caesar'")),
        Golden("default", TQHitInfo(), Bytes("00 00 FF FF 00 00 00 00")),
        Golden("value", TQHitInfo(3, DEATH_MISSILE, 5), Bytes("03 00 05 00 02 00 00 00")),
        Golden("default", WoundedLeaderInfo(), Bytes("00 00 FF FF")),
        Golden("value", WoundedLeaderInfo(1, 40), Bytes("01 00 28 00")),
        Golden("default", RestoreCohesionInfo(), Bytes("00 00 FF FF")),
        Golden("value", RestoreCohesionInfo(2, 17), Bytes("02 00 11 00")),
        Golden("default", ReplenishMissilesInfo(), Bytes("00 00 FF FF")),
        Golden("value", ReplenishMissilesInfo(4, 18), Bytes("04 00 12 00")),
        Golden("default", RoutInfo(), Bytes("FF FF 00 00 00 00")),
        Golden("value", RoutInfo(7, Shorts({1203, 1204}), 1), Bytes("07 00 01 00 02 00 B3 04 B4 04")),
        Golden("default", SingleCombatResult(), Zeros(28)),
        Golden("value", OneOnOneCombat(),
               Bytes("01 00 07 00 'Velites' 01 00 07 00 'Hastati' 01 00 31 01 01 00 32 01 01 00 01 00 "
                     "01 00 02 00 01 00 03 00 01 00 04 00 01 00 02 00 01 00 FF FF 01 00 00 00 01 00 01 00 "
                     "01 00 00 00 01 00 00 00")),
        Golden("default", EndOfGameResults(), Bytes("FF FF FF FF FF FF 00 00 00 00") + Zeros(24)),
        Golden("value", DecidedBattle(),
               Bytes("06 00 06 00 07 00 04 00 'Rome' 08 00 'Carthage' 01 00 02 00 03 00 04 00 05 00 06 00 "
                     "07 00 08 00 09 00 0A 00 0B 00 0C 00")),
        Golden("default", ChangeFacingStruct(), Bytes("00 00 00 00 00 00 FF FF")),
        Golden("turn", ChangeFacingStruct(TURN_CLOCKWISE, 3, 9), Bytes("02 00 00 00 03 00 09 00")),
        Golden("facing", ChangeFacingStruct(DIRECTION_SOUTH_WEST, 9), Bytes("00 00 06 00 00 00 09 00")),
        Golden("default", BattleArrowStruct(), Zeros(6)),
        Golden("value", arrow, Bytes("B3 04 B4 04 05 00")),
        Golden("default", MethodOfDeathStruct(), Bytes("00 00 04 00 00 00 FF FF")),
        Golden("value", MethodOfDeathStruct(75, DEATH_MISSILE, 8), Bytes("4B 00 02 00 00 00 08 00")),
        Golden("default", MissileFireStruct(), Bytes("FF FF FF FF")),
        Golden("value", MissileFireStruct(1305, 3), Bytes("19 05 03 00")),
        Golden("default", CombatInfo(), Zeros(6)),
        Golden("value",
               CombatInfo(Shorts({1}), Shorts({2}),
                          [] {
                              List<MethodOfDeathStruct> hits;
                              hits.Append(MethodOfDeathStruct(50, DEATH_SHOCK_ENTRY, 1));
                              return hits;
                          }()),
               Bytes("01 00 01 00 01 00 02 00 01 00 32 00 01 00 00 00 01 00")),
        Golden("default", RampageStruct(), Bytes("FF FF 00 00 FF FF 00 00 00 00")),
        Golden("value", RampageStruct(4, 100, 1207, 1, 1), Bytes("04 00 64 00 B7 04 01 00 01 00")),
        Golden("default", DoRampageStruct(), Bytes("FF FF 00 00")),
        Golden("value", DoRampageStruct(4, Shorts({1206, 1207})), Bytes("04 00 02 00 B6 04 B7 04")),
        Golden("default", UnitLocationStruct(), Bytes("FF FF FF FF FF FF 00 00 00 00")),
        Golden("value", UnitLocationStruct(12, 1203, 1204, DIRECTION_SOUTH_EAST),
               Bytes("0C 00 B3 04 B4 04 04 00 00 00")),
        Golden("default", PursuitInfo(), Bytes("FF FF 00 00 00 00")),
        Golden("value", PursuitInfo(7, 5), Bytes("07 00 05 00 00 00")),
    };
}

// The 30 registered type names in the order of registration.
inline const std::vector<std::string>& RegisteredTypeNames() {
    static const std::vector<std::string> names = {
        "COMBATTYPE",         "TURN_DIRECTION",      "NATION",
        "MISSILETYPE",        "MOVE_RESULT",         "METHOD_DEATH",
        "SCENARIO",           "LEGIONSUBTYPE",       "MoveResultStruct",
        "MoveReturnStruct",   "UndoStruct",          "EliminateUnitData",
        "ScenarioInfoStruct", "LeaderInfo",          "TQHitInfo",
        "WoundedLeaderInfo",  "RestoreCohesionInfo", "ReplenishMissilesInfo",
        "RoutInfo",           "SingleCombatResult",  "EndOfGameResults",
        "ChangeFacingStruct", "BattleArrowStruct",   "MethodOfDeathStruct",
        "MissileFireStruct",  "CombatInfo",          "RampageStruct",
        "DoRampageStruct",    "UnitLocationStruct",  "PursuitInfo"};
    return names;
}

}  // namespace payloads_test
