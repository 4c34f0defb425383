// Unit records for tests and benchmarks, filled from a short description: UnitSketch says what the unit is
// made of, MakeRecord<T> gives the record that unit class (or record class) T is built from.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "game/model/Combat.h"
#include "game/model/MissileCapable.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXLogicalLandscape.h"

namespace fixtures {

// What a test unit is made of; the fields a record class does not have are ignored.
struct UnitSketch {
    int16_t number = 0;
    int32_t side = 0;
    int16_t hex = -1;
    DIRECTION facing = DIRECTION_EAST;
    uint16_t allowance = 6;
    uint16_t tq = 6;
    uint16_t size = 3;
    int16_t twoHex = 0;
    std::string name = "Unit";
    int16_t groupId = -1;
    MISSILETYPE missile = MISSILE_NONE;
    uint16_t range = 0;
    uint16_t supply = 0;
    int16_t cataphract = 0;
    LEGIONSUBTYPE legion = LEGION_GRADE_1;
};

// The record class of each unit class (overload resolution picks the most derived base); a record class
// is its own.
VXUnitData RecordTag(const VXUnit*);
CombatUnitData RecordTag(const Combat*);
MissileCapableUnitData RecordTag(const MissileCapable*);
HeavyCavUnitData RecordTag(const HeavyCav*);
ElephantUnitData RecordTag(const Elephant*);
LegionUnitData RecordTag(const Legionnaire*);
CohortUnitData RecordTag(const Cohort*);
template <class Record>
requires std::is_base_of_v<VXUnitData, Record> Record RecordTag(const Record*);
template <class T>
using RecordOf = decltype(RecordTag(static_cast<const T*>(nullptr)));

// The record unit class T is built from (or record class T itself), filled from `sketch`, with the map set.
template <class T>
RecordOf<T> MakeRecord(const UnitSketch& sketch, VXLogicalLandscape* map) {
    using Record = RecordOf<T>;
    Record record;
    record.unitNumber = sketch.number;
    record.hex = sketch.hex;
    record.name = sketch.name;
    record.movementAllowance = sketch.allowance;
    record.side = static_cast<uint32_t>(sketch.side);
    record.facing = sketch.facing;
    record.groupId = sketch.groupId;
    record.landscape = map;
    if constexpr (std::is_base_of_v<CombatUnitData, Record>) {
        record.troopQuality = sketch.tq;
        record.size = sketch.size;
        record.twoHex = sketch.twoHex;
    }
    if constexpr (std::is_base_of_v<MissileCapableUnitData, Record>) {
        record.missileType = sketch.missile;
        record.missileRange = sketch.range;
        record.missileSupply = sketch.supply;
    }
    if constexpr (std::is_base_of_v<HeavyCavUnitData, Record>) record.cataphract = sketch.cataphract;
    if constexpr (std::is_base_of_v<LegionUnitData, Record> || std::is_base_of_v<CohortUnitData, Record>)
        record.legionType = sketch.legion;
    return record;
}

}  // namespace fixtures
