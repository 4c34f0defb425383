// The scenario file as the battle bus reads it: the header, the two sides, the AI script names, the turn
// limit, the groups and the unit records, checked field by field before anything of the battle is built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/control/payloads/PayloadEnums.h"
#include "game/model/Group.h"
#include "game/model/VXUnit.h"

class SuperString;

namespace rules {

// The loader's error strings.
inline constexpr int16_t kScenarioDamaged = 181;
inline constexpr int16_t kMapFileMissing = 182;
inline constexpr int16_t kUnitWithoutArtwork = 183;
inline constexpr int16_t kNoAIFiles = 184;
inline constexpr int16_t kNoLeaderOnEachSide = 186;

// The longest map file name and AI script file name a scenario may give.
inline constexpr size_t kMaxMapFileName = 29;
inline constexpr size_t kMaxScriptFileName = 99;

// The game's nation for a nation code of the editor: 0 -> 3, 1 -> 1, 2 -> 0, 3 -> 2, 4 to 11 unchanged;
// NATION_NONE for any other code.
NATION NationFromFileCode(uint32_t code);

// The last component of a file name written with any of "\", "/" or ":" as separators (the editor writes
// full paths), or "" when that component is empty, "." or "..", or longer than `limit`: a name that can only
// be opened inside the data folder.
std::string DataFileName(const std::string& name, size_t limit);

struct ScenarioUnitRecord {
    uint32_t code = 0;  // the unit type code: 0 for a leader
    std::unique_ptr<VXUnitData> record;
};

struct Scenario {
    std::string title;
    bool titleRead = false;   // the title was read whole (it may be empty), even when the rest is refused
    std::string mapFileName;  // the last component only
    NATION homeNation = NATION_NONE;
    NATION visitorNation = NATION_NONE;
    DIRECTION homeRoutEdge = DIRECTION_NONE;
    DIRECTION visitorRoutEdge = DIRECTION_NONE;
    int16_t homeRoutLevel = 0;
    int16_t visitorRoutLevel = 0;
    // (side nation, listed nation) of each alliance pair, translated.
    std::vector<std::pair<NATION, NATION>> alliances;
    std::vector<std::string> homeScripts;  // the last components only
    std::vector<std::string> visitorScripts;
    int16_t turnLimitOn = 0;
    int16_t lastTurn = 0;
    int16_t turnLimitSide = 0;
    std::vector<Group> groups;  // without units or leaders yet
    // In file order; each record's side is still the file's nation code.
    std::vector<ScenarioUnitRecord> units;
};

// Reads a whole scenario file from `stream` into `scenario`. Answers 0 when it was read and sound, else the
// error string: 181 for a damaged or cut file (a nation, rout edge, rout level, turn limit, unit type code or
// record refused), 182 for a map file name that names no file in the data folder, 184 for a side without AI
// scripts or a script name that names no file in the data folder, 183 for a unit without artwork. Nothing of
// `scenario` but the title and `titleRead` is meaningful after a refusal.
[[nodiscard]] int16_t ReadScenario(SuperString& stream, Scenario& scenario);

}  // namespace rules
