// Reading the scenario file: every count, length and value checked against what the file can hold.
#include "game/rules/ScenarioReader.h"

#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"
#include "game/model/Leader.h"
#include "game/model/UnitTypes.h"

namespace rules {

namespace {

// Takes one length byte, so at most 255 characters, then that many characters. A failed read gives
// "", the same as a stored empty string, so a caller must ask stream.Failed() to tell the two
// apart.
std::string ReadShortString(SuperString& stream) {
    uint8_t length = 0;
    ReadUnsignedChar(stream, length);
    std::string text(length, '\0');
    if (length > 0) {
        stream.Read(text.data(), length);
    }
    return stream.Failed() ? std::string() : text;
}

bool IsRoutEdge(uint8_t edge) {
    return edge == 1 || edge == 3 || edge == 5 || edge == 7;
}

// The record class of a unit type code; null for a code above 17.
std::unique_ptr<VXUnitData> RecordForCode(uint32_t code) {
    switch (code) {
        case 0:
            return std::make_unique<LeaderUnitData>();
        case 2:
        case 14:
        case 16:
            return std::make_unique<HeavyCavUnitData>();
        case 5:
            return std::make_unique<ElephantUnitData>();
        case 6:
        case 9:
        case 12:
            return std::make_unique<CombatUnitData>();
        case 13:
            return std::make_unique<LegionUnitData>();
        case 17:
            return std::make_unique<CohortUnitData>();
        case 1:
        case 3:
        case 4:
        case 7:
        case 8:
        case 10:
        case 11:
        case 15:
            return std::make_unique<MissileCapableUnitData>();
        default:
            return nullptr;
    }
}

// Appends the script names of one side and gives 0 or an error code. Names appended before a
// refusal stay in the list.
int16_t ReadScripts(SuperString& stream, std::vector<std::string>& scripts) {
    uint8_t count = 0;
    ReadUnsignedChar(stream, count);
    // Tested before the count, so a file cut off here is reported as damaged and not as a side
    // without scripts.
    if (stream.Failed()) {
        return kScenarioDamaged;
    }
    // A side without scripts could not be handed to the computer opponent.
    if (count == 0) {
        return kNoAIFiles;
    }
    for (uint8_t i = 0; i < count; ++i) {
        std::string name = ReadShortString(stream);
        if (stream.Failed()) {
            return kScenarioDamaged;
        }
        // The stream was tested first, so an empty result here comes from the name itself: for
        // example a path that ends in a separator, or a last part of more than 99 characters.
        name = DataFileName(name, kMaxScriptFileName);
        if (name.empty()) {
            return kNoAIFiles;
        }
        scripts.push_back(std::move(name));
    }
    return 0;
}

}  // namespace

NATION NationFromFileCode(uint32_t code) {
    static constexpr NATION kFirstFour[4] = {NATION_GREEK, NATION_PERSIAN, NATION_MACEDONIAN, NATION_INDIAN};
    if (code < 4) {
        return kFirstFour[code];
    }
    // Codes 4 to 11 are cast as they stand, so those NATION enumerators must keep the numbers the
    // file uses.
    return code <= 11 ? static_cast<NATION>(code) : NATION_NONE;
}

std::string DataFileName(const std::string& name, size_t limit) {
    const size_t separator = name.find_last_of("\\/:");
    std::string last = separator == std::string::npos ? name : name.substr(separator + 1);
    // The limit is inclusive: with kMaxMapFileName a name of 29 characters passes and one of 30
    // does not.
    if (last.empty() || last == "." || last == ".." || last.size() > limit) {
        return std::string();
    }
    return last;
}

int16_t ReadScenario(SuperString& stream, Scenario& scenario) {
    char skipped[24];
    stream.Read(skipped, 24);
    scenario.title = ReadShortString(stream);
    scenario.titleRead = !stream.Failed();
    ReadShortString(stream);  // the author
    uint32_t descriptionLength = 0;
    ReadUnsignedLong(stream, descriptionLength);
    // The length may be any 32-bit number, so it is held against the bytes left before the seek:
    // with 100 bytes and the position at 60, a length of 40 passes and 41 is refused. The cast to
    // int32_t below relies on this bound to stay positive.
    if (stream.Failed() ||
        descriptionLength > static_cast<uint32_t>(stream.GetLength() - stream.GetReadPosition())) {
        return kScenarioDamaged;
    }
    stream.SetReadPosition(stream.GetReadPosition() + static_cast<int32_t>(descriptionLength));
    const std::string mapName = ReadShortString(stream);
    if (stream.Failed()) {
        return kScenarioDamaged;
    }
    scenario.mapFileName = DataFileName(mapName, kMaxMapFileName);
    if (scenario.mapFileName.empty()) {
        return kMapFileMissing;
    }

    uint8_t homeCode = 0, visitorCode = 0, homeEdge = 0, visitorEdge = 0;
    ReadUnsignedChar(stream, homeCode);
    ReadUnsignedChar(stream, visitorCode);
    ReadUnsignedChar(stream, homeEdge);
    ReadUnsignedChar(stream, visitorEdge);
    ReadShort(stream, scenario.homeRoutLevel);
    ReadShort(stream, scenario.visitorRoutLevel);
    scenario.homeNation = NationFromFileCode(homeCode);
    scenario.visitorNation = NationFromFileCode(visitorCode);
    // One test covers the six reads above, which counts on Failed staying set after a read has
    // failed. A rout level of 0 is accepted.
    if (stream.Failed() || scenario.homeNation == NATION_NONE || scenario.visitorNation == NATION_NONE ||
        !IsRoutEdge(homeEdge) || !IsRoutEdge(visitorEdge) || scenario.homeRoutLevel < 0 ||
        scenario.visitorRoutLevel < 0) {
        return kScenarioDamaged;
    }
    scenario.homeRoutEdge = static_cast<DIRECTION>(homeEdge);
    scenario.visitorRoutEdge = static_cast<DIRECTION>(visitorEdge);

    uint8_t allianceCount = 0;
    ReadUnsignedChar(stream, allianceCount);
    for (uint8_t i = 0; i < allianceCount && !stream.Failed(); ++i) {
        uint8_t side = 0, member = 0;
        ReadUnsignedChar(stream, side);
        ReadUnsignedChar(stream, member);
        const NATION sideNation = NationFromFileCode(side);
        const NATION memberNation = NationFromFileCode(member);
        if (sideNation == NATION_NONE || memberNation == NATION_NONE) {
            return kScenarioDamaged;
        }
        scenario.alliances.emplace_back(sideNation, memberNation);
    }
    // A read cut off in the last pair can leave its codes at 0, which is a valid nation code, so a
    // pair that was never in the file may have been appended; this test refuses the file in that
    // case.
    if (stream.Failed()) {
        return kScenarioDamaged;
    }
    if (int16_t error = ReadScripts(stream, scenario.homeScripts); error != 0) {
        return error;
    }
    if (int16_t error = ReadScripts(stream, scenario.visitorScripts); error != 0) {
        return error;
    }

    uint8_t turnLimitOn = 0, turnLimitSide = 0;
    ReadUnsignedChar(stream, turnLimitOn);
    ReadShort(stream, scenario.lastTurn);
    ReadUnsignedChar(stream, turnLimitSide);
    int16_t groupCount = 0;
    ReadShort(stream, groupCount);
    // lastTurn must not be negative even when turnLimitOn is 0.
    if (stream.Failed() || scenario.lastTurn < 0 || groupCount < 0) {
        return kScenarioDamaged;
    }
    scenario.turnLimitOn = turnLimitOn;
    scenario.turnLimitSide = turnLimitSide;

    for (int16_t i = 0; i < groupCount; ++i) {
        Group group;
        // A group without a name is kept all the same.
        static_cast<void>(group.Read(stream));
        if (stream.Failed()) {
            return kScenarioDamaged;
        }
        scenario.groups.push_back(std::move(group));
    }

    uint32_t unitCount = 0;
    ReadUnsignedLong(stream, unitCount);
    if (stream.Failed()) {
        return kScenarioDamaged;
    }
    // The count is not compared with the file size. A count that is too high ends at the first
    // read past the end, and the vector grows only by records really read, so the number alone
    // reserves no memory.
    for (uint32_t i = 0; i < unitCount; ++i) {
        uint32_t code = 0;
        ReadUnsignedLong(stream, code);
        std::unique_ptr<VXUnitData> record = RecordForCode(code);
        // The order matters: a null record must be caught before Read is called on it.
        if (stream.Failed() || record == nullptr || record->Read(stream) == 0) {
            return kScenarioDamaged;
        }
        if (record->artworkIndex == -1) {
            return kUnitWithoutArtwork;
        }
        scenario.units.push_back(ScenarioUnitRecord{code, std::move(record)});
    }
    return 0;
}

}  // namespace rules
