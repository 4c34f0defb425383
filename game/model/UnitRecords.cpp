// The scenario-file readers of the unit records. Each reader refuses a record whose values the rules cannot
// use (the scenario loader reports it as damaged); nothing else is checked here.
#include "framework/bus/Stream.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/MissileCapable.h"
#include "game/model/UnitTypes.h"
#include "game/model/VXUnit.h"

namespace {

// The hit tables have columns for ranges 1 to 7.
constexpr uint16_t kMaxMissileRange = 7;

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

int16_t VXUnitData::Read(SuperString& stream) {
    uint8_t length = 0;
    ReadUnsignedChar(stream, length);
    // The whole name is kept, however long, so that the fields after it are read where they stand.
    std::string text(length, '\0');
    if (length > 0 && !stream.Read(text.data(), length)) return Refuse(stream);
    uint32_t rawFacing = 0;
    uint16_t allowance = 0;
    uint32_t rawSide = 0;
    int16_t rawHex = 0;
    uint16_t reserved16 = 0;
    int16_t artwork = 0;
    uint32_t reserved32 = 0;
    int16_t group = 0;
    ReadUnsignedInt(stream, rawFacing);
    ReadUnsignedShort(stream, allowance);
    ReadUnsignedInt(stream, rawSide);
    ReadShort(stream, rawHex);
    ReadUnsignedShort(stream, reserved16);
    ReadShort(stream, artwork);
    ReadUnsignedInt(stream, reserved32);
    ReadShort(stream, group);
    if (stream.Failed()) return 0;
    if (rawFacing == 0) rawFacing = DIRECTION_EAST;
    // Facings 1 and 5 and values above 8 have no second hex and no turning path.
    if (!model::IsUnitFacing(static_cast<int32_t>(rawFacing))) return Refuse(stream);
    if (!IsNationCode(rawSide)) return Refuse(stream);

    name = text;
    facing = static_cast<DIRECTION>(rawFacing);
    movementAllowance = allowance;
    side = rawSide;
    hex = rawHex;
    artworkIndex = artwork;
    groupId = group;
    entryTurn = 0;
    return 1;
}

int16_t CombatUnitData::Read(SuperString& stream) {
    if (!VXUnitData::Read(stream)) return 0;
    uint16_t quality = 0;
    uint16_t strength = 0;
    uint8_t flag = 0;
    ReadUnsignedShort(stream, quality);
    ReadUnsignedShort(stream, strength);
    ReadUnsignedChar(stream, flag);
    if (stream.Failed()) return 0;
    // The hit and shock arithmetic divides by both.
    if (quality == 0 || strength == 0) return Refuse(stream);
    troopQuality = quality;
    size = strength;
    twoHex = flag;
    return 1;
}

int16_t MissileCapableUnitData::Read(SuperString& stream) {
    if (!CombatUnitData::Read(stream)) return 0;
    uint32_t code = 0;
    uint16_t range = 0;
    uint16_t supply = 0;
    ReadUnsignedInt(stream, code);
    ReadUnsignedShort(stream, range);
    ReadUnsignedShort(stream, supply);
    if (stream.Failed()) return 0;
    const MISSILETYPE type = MissileTypeOfCode(code);
    if (range > kMaxMissileRange) return Refuse(stream);
    // Volleys without a weapon have no row in the hit table.
    if (type == MISSILE_NONE && supply > 0) return Refuse(stream);
    missileType = type;
    missileRange = range;
    missileSupply = supply;
    return 1;
}

int16_t HeavyCavUnitData::Read(SuperString& stream) {
    if (!CombatUnitData::Read(stream)) return 0;
    uint8_t flag = 0;
    ReadUnsignedChar(stream, flag);
    if (stream.Failed()) return 0;
    cataphract = flag;
    return 1;
}

namespace {
// The grade byte that ends a legion's and a cohort's record.
int16_t ReadLegionGrade(SuperString& stream, LEGIONSUBTYPE& legionType) {
    uint8_t code = 0;
    ReadUnsignedChar(stream, code);
    if (stream.Failed()) return 0;
    legionType = LegionTypeOfByte(code);
    return 1;
}
}  // namespace

int16_t LegionUnitData::Read(SuperString& stream) {
    return MissileCapableUnitData::Read(stream) && ReadLegionGrade(stream, legionType);
}

int16_t CohortUnitData::Read(SuperString& stream) {
    return MissileCapableUnitData::Read(stream) && ReadLegionGrade(stream, legionType);
}
