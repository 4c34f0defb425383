// The golden stream forms of the registered payload types, shared by the payload tests: one table with a
// default and a filled value of every registered type, its bytes built field by field, and the fixture
// that registers the types for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PayloadStream.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "game/control/payloads/SetupRecords.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"

namespace payloads_test {

using fixtures::FieldBytes;
using fixtures::ListOf;

// A test on the registered payload types: each starts and ends with empty registries, and runs with the
// types registered.
class RegisteredPayloads : public testing::Test {
  protected:
    // Clears both registries before registering, because they are reached through free functions
    // and so outlive a single test: types left by an earlier test in the same process must not mix
    // with the ones registered here. RegisterPayloadTypes comes last, since a clear after it would
    // take the types away again.
    void SetUp() override {
        ClearMessageRegistry();
        DeleteAllTypeInfos();
        RegisterPayloadTypes();
    }
    // Runs even when the test body stopped at a failed ASSERT, so later tests that do not use this
    // fixture do not find the payload types still registered.
    void TearDown() override {
        DeleteAllTypeInfos();
        ClearMessageRegistry();
    }
};

// The frame of a registered payload: its type name in the string form, then its value form.
inline std::string Frame(const std::string& typeName, const std::string& value) {
    // The value is already in stream form and goes in through Raw, while the name is encoded by
    // String. Frame("NATION", FieldBytes().Short(11).Bytes()) is thus the encoded name followed
    // directly by the short 11.
    return FieldBytes().String(typeName).Raw(value).Bytes();
}

// The list form of a List<short>: its count, then each value.
inline FieldBytes ShortList(std::initializer_list<int16_t> values) {
    // The count is written even when there are no values, so ShortList({}) is a single short 0 and
    // not an empty string; ShortList({1203, 1204}) is the shorts 2, 1203, 1204.
    FieldBytes bytes;
    bytes.Short(static_cast<int32_t>(values.size()));
    for (int16_t v : values) bytes.Short(v);
    return bytes;
}

// One payload, the value form it must take, a check that a payload read back holds an equal value, and a
// read of one record into a default one that answers the bytes that record then writes (so every field of
// it is seen, whatever the type's equality compares).
struct GoldenCase {
    // The name comes from bus::TypeNameOf, so it is the key that both Frame and GoldenBytes work
    // with. Several cases may share it.
    std::string typeName;
    // Tells the cases of one type apart in failure traces, for instance "turn" and "facing" of
    // ChangeFacingStruct.
    std::string label;
    // Shared, so that copying a case, as building the vector from its initializer list does,
    // copies a pointer and not the payload. The pointer is made from the concrete container type,
    // and shared_ptr remembers how to delete that.
    std::shared_ptr<const ContainerBase> payload;
    // The value form alone, without the type name; a test that needs the whole frame passes it
    // through Frame.
    std::string bytes;
    // Answers by the type's own operator==, which for some records looks at a few fields only. A
    // true result therefore does not prove that each field came back; readIntoDefault covers the
    // rest.
    std::function<bool(const ContainerBase*)> equalsWritten;
    // The stream is taken by non-const reference because reading moves its position and may mark
    // it failed, and the caller inspects it afterwards.
    std::function<std::string(SuperString&)> readIntoDefault;
};

// Erases the type T so that cases of different types fit in one vector. T is deduced from the
// value, so an enumerator such as COMBAT_COHORT gives a case of its enumeration, not of an
// integer. T needs a default value, an operator== and a StreamForm.
template <class T>
GoldenCase Golden(const std::string& label, const T& value, const FieldBytes& bytes) {
    // The first lambda captures the value by copy, because the argument is mostly a temporary that
    // is gone by the time a test calls the lambda.
    return GoldenCase{bus::TypeNameOf<T>(),
                      label,
                      std::make_shared<const Container<T>>(value),
                      bytes.Bytes(),
                      [value](const ContainerBase* read) {
                          // Extraction has to answer 1 before the values are compared. Without
                          // that check a failed extraction would leave the default in place, and a
                          // case whose golden value is the default would pass.
                          T out{};
                          return ExtractPayload(read, out) == 1 && out == value;
                      },
                      [](SuperString& stream) {
                          // Starts from a default record, so a failed read that changes nothing
                          // yields the bytes of the default. The answer for an empty stream is the
                          // reference against which cut reads are compared.
                          T record{};
                          StreamForm<T>::Read(stream, record);
                          // Written to a stream of its own, so the failed state and read position
                          // of the input stay as the read left them.
                          SuperString out;
                          StreamForm<T>::Write(out, record);
                          return out.Bytes();
                      }};
}

// One attacker against one defender, each list holding a single entry. The fields are set in
// stream order, and the "value" case in GoldenCases spells out the same numbers again, so a change
// here needs the same change there.
inline SingleCombatResult OneOnOneCombat() {
    SingleCombatResult result;
    result.attackerNames = ListOf<std::string>({"Velites"});
    result.defenderNames = ListOf<std::string>({"Hastati"});
    result.attackerHexes = ListOf({305});
    result.defenderHexes = ListOf({306});
    result.attackerHitsTaken = ListOf({1});
    result.defenderHitsTaken = ListOf({2});
    result.attackerTotalHits = ListOf({3});
    result.defenderTotalHits = ListOf({4});
    result.attackerMargins = ListOf({2});
    // A negative entry, so that the sign has to survive the 16-bit form too.
    result.defenderMargins = ListOf({-1});
    result.attackerRouts = ListOf({0});
    result.defenderRouts = ListOf({1});
    result.attackerSpare = ListOf({0});
    result.defenderSpare = ListOf({0});
    return result;
}

// The winner is also the first side, which is why the golden bytes begin 6, 6, 7: NATION_ROMAN
// twice, then NATION_CARTHAGINIAN.
inline EndOfGameResults DecidedBattle() {
    EndOfGameResults results;
    results.winner = NATION_ROMAN;
    results.firstSide = NATION_ROMAN;
    results.secondSide = NATION_CARTHAGINIAN;
    results.firstName = "Rome";
    results.secondName = "Carthage";
    int16_t tally = 1;
    // The pointers stand in stream order and receive 1 to 12: firstLost gets 1, secondLost 2, and
    // so on to secondUnits with 12. As the numbers all differ, two fields swapped in the stream
    // form show up in the bytes.
    for (int16_t* field : {&results.firstLost, &results.secondLost, &results.firstLevel, &results.secondLevel,
                           &results.firstRoutingPoints, &results.secondRoutingPoints,
                           &results.firstRoutingCount, &results.secondRoutingCount, &results.firstEliminated,
                           &results.secondEliminated, &results.firstUnits, &results.secondUnits}) {
        *field = tally++;
    }
    return results;
}

// Every registered type with its default value (where it has one) and a value whose fields all differ, in
// the order of registration. Enumerations are written by their numbers.
inline std::vector<GoldenCase> GoldenCases() {
    BattleArrowStruct arrow(1203, 1204, DIRECTION_SOUTH);
    arrow.arrow = reinterpret_cast<Sprite*>(&arrow);  // any non-null address: it must not travel
    // Gives the CombatInfo case a non-empty list of records. In its golden bytes this is the count
    // 1, then the record's own form: short 50, long 1, short 1.
    List<MethodOfDeathStruct> hits;
    hits.Append(MethodOfDeathStruct(50, DEATH_SHOCK_ENTRY, 1));
    // Where a type has a default or "none" case, that case must stand before its other cases,
    // because GoldenBytes returns the first match. The width of an enumeration depends on where it
    // stands: alone it is a short, in MoveResultStruct a long, in ChangeFacingStruct a short
    // again.
    return {
        Golden("value", COMBAT_COHORT, FieldBytes().Short(16)),
        Golden("value", TURN_CLOCKWISE, FieldBytes().Short(2)),
        Golden("none", NATION_NONE, FieldBytes().Short(-1)),
        Golden("value", NATION_GALLIC, FieldBytes().Short(11)),
        Golden("value", MISSILE_AXE, FieldBytes().Short(9)),
        Golden("value", MOVE_STOPS_IN_ENEMY_ZONE, FieldBytes().Short(3)),
        Golden("value", DEATH_SHOWN_BY_COMBAT, FieldBytes().Short(-1)),
        Golden("none", SCENARIO_NONE, FieldBytes().Short(-1)),
        Golden("value", SCENARIO_SABIS, FieldBytes().Short(8)),
        Golden("value", LEGION_GRADE_3, FieldBytes().Short(3)),

        Golden("default", MoveResultStruct(), FieldBytes().Long(0).Short(0).Long(0)),
        Golden("value", MoveResultStruct(MOVE_REACHES, 1204, DIRECTION_SOUTH_EAST),
               FieldBytes().Long(2).Short(1204).Long(4)),
        Golden("default", MoveReturnStruct(), FieldBytes().Long(0).Short(0)),
        Golden("value", MoveReturnStruct(MOVE_STOPS_IN_ENEMY_REACH, 12), FieldBytes().Long(1).Short(12)),
        Golden("default", UndoStruct(),
               FieldBytes().Shorts({-1, 0, -1, -1, 0}).Long(0).Shorts({0, 0, 0, 0, 0, 0, 0})),
        Golden("value", UndoStruct(7, 1, 1203, 1204, DIRECTION_SOUTH_EAST, 3, 1, 0, 1, 2, 1, 5, 1),
               FieldBytes().Shorts({7, 1, 1203, 1204, 3}).Long(4).Shorts({1, 0, 1, 2, 1, 5, 1})),
        Golden("default", EliminateUnitData(), FieldBytes().Long(-1).Short(0).Long(-1).Short(-1)),
        Golden("value", EliminateUnitData(NATION_ROMAN, 10, COMBAT_ELEPHANT, 21),
               FieldBytes().Long(6).Short(10).Long(13).Short(21)),
        Golden("default", ScenarioInfoStruct(),
               FieldBytes().String("").Short(-1).String("").String("").Short(0)),
        Golden("value", ScenarioInfoStruct("A", SCENARIO_THAPSUS, "Thapsus", "t.scn", 1),
               FieldBytes().String("A").Short(3).String("Thapsus").String("t.scn").Short(1)),
        Golden("default", LeaderInfo(), FieldBytes().String("").String("")),
        Golden("value", LeaderInfo("Ann", "Caesar"), FieldBytes().String("Ann").String("Caesar")),
        Golden("default", TQHitInfo(), FieldBytes().Short(0).Short(-1).Long(0)),
        Golden("value", TQHitInfo(3, DEATH_MISSILE, 5), FieldBytes().Short(3).Short(5).Long(2)),
        Golden("default", WoundedLeaderInfo(), FieldBytes().Short(0).Short(-1)),
        Golden("value", WoundedLeaderInfo(1, 40), FieldBytes().Short(1).Short(40)),
        Golden("default", RestoreCohesionInfo(), FieldBytes().Short(0).Short(-1)),
        Golden("value", RestoreCohesionInfo(2, 17), FieldBytes().Short(2).Short(17)),
        Golden("default", ReplenishMissilesInfo(), FieldBytes().Short(0).Short(-1)),
        Golden("value", ReplenishMissilesInfo(4, 18), FieldBytes().Short(4).Short(18)),
        Golden("default", RoutInfo(), FieldBytes().Short(-1).Short(0).Append(ShortList({}))),
        Golden("value", RoutInfo(7, ListOf({1203, 1204}), 1),
               FieldBytes().Short(7).Short(1).Append(ShortList({1203, 1204}))),
        Golden("default", SingleCombatResult(),
               [] {
                   // Built in a lambda called on the spot, since a loop cannot stand inside the
                   // argument list.
                   FieldBytes bytes;
                   // Two name lists and twelve number lists. An empty list of names is also just a
                   // zero count, so ShortList({}) serves for all fourteen.
                   for (int list = 0; list < 14; ++list) bytes.Append(ShortList({}));
                   return bytes;
               }()),
        Golden("value", OneOnOneCombat(),
               [] {
                   // The two name lists, then twelve lists of one entry each.
                   FieldBytes bytes = FieldBytes().Short(1).String("Velites").Short(1).String("Hastati");
                   // The entries follow the assignments in OneOnOneCombat from attackerHexes to
                   // defenderSpare. The loop variable is int16_t because a wider one would be a
                   // narrowing conversion in ShortList's braces.
                   for (int16_t entry : {305, 306, 1, 2, 3, 4, 2, -1, 0, 1, 0, 0})
                       bytes.Append(ShortList({entry}));
                   return bytes;
               }()),
        Golden("default", EndOfGameResults(),
               [] {
                   // Winner and both sides are -1, the number of NATION_NONE, followed by two
                   // empty names and the twelve tallies at 0.
                   FieldBytes bytes = FieldBytes().Shorts({-1, -1, -1}).String("").String("");
                   for (int tally = 0; tally < 12; ++tally) bytes.Short(0);
                   return bytes;
               }()),
        Golden("value", DecidedBattle(),
               [] {
                   FieldBytes bytes = FieldBytes().Shorts({6, 6, 7}).String("Rome").String("Carthage");
                   // Repeats the tally that DecidedBattle deals out, so both must keep the same
                   // count and order.
                   for (int tally = 1; tally <= 12; ++tally) bytes.Short(tally);
                   return bytes;
               }()),
        Golden("default", ChangeFacingStruct(), FieldBytes().Shorts({0, 0, 0, -1})),
        Golden("turn", ChangeFacingStruct(TURN_CLOCKWISE, 3, 9), FieldBytes().Shorts({2, 0, 3, 9})),
        Golden("facing", ChangeFacingStruct(DIRECTION_SOUTH_WEST, 9), FieldBytes().Shorts({0, 6, 0, 9})),
        Golden("default", BattleArrowStruct(), FieldBytes().Shorts({0, 0, 0})),
        Golden("value", arrow, FieldBytes().Shorts({1203, 1204, 5})),
        Golden("default", MethodOfDeathStruct(), FieldBytes().Short(0).Long(4).Short(-1)),
        Golden("value", MethodOfDeathStruct(75, DEATH_MISSILE, 8), FieldBytes().Short(75).Long(2).Short(8)),
        Golden("default", MissileFireStruct(), FieldBytes().Short(-1).Short(-1)),
        Golden("value", MissileFireStruct(1305, 3), FieldBytes().Short(1305).Short(3)),
        Golden("default", CombatInfo(), FieldBytes().Append(ShortList({})).Append(ShortList({})).Short(0)),
        Golden(
            "value", CombatInfo(ListOf({1}), ListOf({2}), hits),
            FieldBytes().Append(ShortList({1})).Append(ShortList({2})).Short(1).Short(50).Long(1).Short(1)),
        Golden("default", RampageStruct(), FieldBytes().Shorts({-1, 0, -1, 0, 0})),
        Golden("value", RampageStruct(4, 100, 1207, 1, 1), FieldBytes().Shorts({4, 100, 1207, 1, 1})),
        Golden("default", DoRampageStruct(), FieldBytes().Short(-1).Append(ShortList({}))),
        Golden("value", DoRampageStruct(4, ListOf({1206, 1207})),
               FieldBytes().Short(4).Append(ShortList({1206, 1207}))),
        Golden("default", UnitLocationStruct(), FieldBytes().Shorts({-1, -1, -1}).Long(0)),
        Golden("value", UnitLocationStruct(12, 1203, 1204, DIRECTION_SOUTH_EAST),
               FieldBytes().Shorts({12, 1203, 1204}).Long(4)),
        Golden("default", PursuitInfo(), FieldBytes().Short(-1).Long(0)),
        Golden("value", PursuitInfo(7, 5), FieldBytes().Short(7).Long(5)),
    };
}

// The bytes of the first case of the type `typeName`, its default value where it has one.
inline std::string GoldenBytes(const std::string& typeName) {
    // Builds the whole table anew on each call and takes the first match: "NATION" gives the short
    // -1 of its "none" case, not the 11 of NATION_GALLIC. The bytes are returned by copy, as the
    // table ends with the loop.
    for (const GoldenCase& c : GoldenCases()) {
        if (c.typeName == typeName) return c.bytes;
    }
    // An unknown name gives an empty string, which no case in the table has, since each writes at
    // least one short.
    return {};
}

// The 30 registered type names in the order of registration.
inline const std::vector<std::string>& RegisteredTypeNames() {
    // Built once, at the first call, and kept until the program ends, so callers may hold on to
    // the reference. A newly registered type needs its name here and a case in GoldenCases, as a
    // test compares the two as sets; that comparison does not see the order.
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
