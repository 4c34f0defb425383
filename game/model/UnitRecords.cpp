// The scenario-file readers of the unit records. Each reader refuses a record whose values the rules cannot
// use (the scenario loader reports it as damaged); nothing else is checked here.
#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "framework/bus/Fields.h"
#include "framework/bus/Stream.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/MissileCapable.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXUnit.h"

namespace {

// The hit tables have columns for ranges 1 to 7.
constexpr uint16_t kMaxMissileRange = 7;

// The largest supply a saved game holds.
constexpr uint16_t kMaxMissileSupply = std::numeric_limits<int16_t>::max();

// Marks the stream failed and answers 0: the record is refused.
int16_t Refuse(SuperString& stream) {
    stream.SetFailed();
    return 0;
}

// A side is a nation code: the colour digit of the commentary mark-up is '0' + side.
bool IsNationCode(uint32_t code) {
    return code <= static_cast<uint32_t>(NATION_GALLIC);
}

// The weapon a scenario's missile code stands for; 0 (none) for an unknown code.
MISSILETYPE MissileTypeOfCode(uint32_t code) {
    switch (code) {
        case 1:
            return MISSILE_BOW;
        case 2:
            return MISSILE_SLING;
        case 3:
            return MISSILE_JAVELIN;
        case 4:
            return MISSILE_BOLT;
        case 5:
            return MISSILE_AXE;
        default:
            return MISSILE_NONE;
    }
}

LEGIONSUBTYPE LegionTypeOfByte(uint8_t code) {
    switch (code) {
        case 0:
            return LEGION_GRADE_1;
        case 1:
            return LEGION_GRADE_2;
        default:
            return LEGION_GRADE_3;
    }
}

}  // namespace

namespace model {

void ShortStringForm::Write(SuperString& stream, const std::string& value) {
    if (value.size() > 255) {
        stream.SetFailed();
        return;
    }
    WriteUnsignedChar(stream, static_cast<uint8_t>(value.size()));
    if (!value.empty()) stream.Append(value.data(), static_cast<int32_t>(value.size()));
}

void ShortStringForm::Read(SuperString& stream, std::string& value) {
    uint8_t length = 0;
    ReadUnsignedChar(stream, length);
    if (stream.Failed()) return;
    // The whole name is kept, however long, so that the fields after it are read where they stand.
    std::string text(length, '\0');
    if (length > 0 && !stream.Read(text.data(), length)) {
        stream.SetFailed();
        return;
    }
    value = std::move(text);
}

}  // namespace model

int16_t VXUnitData::Read(SuperString& stream) {
    FileFields read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    if (read.facing == 0) read.facing = DIRECTION_EAST;
    // Facings 1 and 5 and values above 8 have no second hex and no turning path.
    if (!model::IsUnitFacing(static_cast<int32_t>(read.facing))) return Refuse(stream);
    if (!IsNationCode(read.side)) return Refuse(stream);

    name = read.name;
    facing = static_cast<DIRECTION>(read.facing);
    movementAllowance = read.movementAllowance;
    side = read.side;
    hex = read.hex;
    artworkIndex = read.artworkIndex;
    groupId = read.groupId;
    entryTurn = 0;
    return 1;
}

int16_t CombatUnitData::Read(SuperString& stream) {
    if (!VXUnitData::Read(stream)) return 0;
    FileFields read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    // The hit and shock arithmetic divides by both.
    if (read.troopQuality == 0 || read.size == 0) return Refuse(stream);
    troopQuality = read.troopQuality;
    size = read.size;
    twoHex = read.twoHex;
    return 1;
}

int16_t MissileCapableUnitData::Read(SuperString& stream) {
    if (!CombatUnitData::Read(stream)) return 0;
    FileFields read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    const MISSILETYPE type = MissileTypeOfCode(read.missileCode);
    if (read.missileRange > kMaxMissileRange) return Refuse(stream);
    // Volleys without a weapon have no row in the hit table.
    if (type == MISSILE_NONE && read.missileSupply > 0) return Refuse(stream);
    missileType = type;
    missileRange = read.missileRange;
    // A saved game holds the supply in a signed 16 bits: a larger one is held to the largest it can keep, so
    // that the battle's saves stay readable.
    missileSupply = std::min(read.missileSupply, kMaxMissileSupply);
    return 1;
}

namespace {
// The byte that ends a record of heavy cavalry, a legion or a cohort; 0 with the stream failed when missing.
int16_t ReadLastByte(SuperString& stream, uint8_t& value) {
    LastByteFileFields read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    value = read.value;
    return 1;
}
}  // namespace

int16_t HeavyCavUnitData::Read(SuperString& stream) {
    uint8_t flag = 0;
    if (!CombatUnitData::Read(stream) || !ReadLastByte(stream, flag)) return 0;
    cataphract = flag;
    return 1;
}

int16_t LegionUnitData::Read(SuperString& stream) {
    uint8_t grade = 0;
    if (!MissileCapableUnitData::Read(stream) || !ReadLastByte(stream, grade)) return 0;
    legionType = LegionTypeOfByte(grade);
    return 1;
}

int16_t CohortUnitData::Read(SuperString& stream) {
    uint8_t grade = 0;
    if (!MissileCapableUnitData::Read(stream) || !ReadLastByte(stream, grade)) return 0;
    legionType = LegionTypeOfByte(grade);
    return 1;
}
