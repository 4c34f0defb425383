/*
 * Loads what the editor wrote with the game's own code and answers with the first refusal.
 * CheckWithGame goes from the scenario to its map, the towers on that map and then the scripts,
 * taking the map and script names from the scenario just read. Files are looked up in the current
 * folder, so the caller must have switched to the output folder first. UnitTypeRow is a separate
 * lookup in the game's unit type table.
 */
#include "tools/vxscenario/GameSide.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/bus/SuperString.h"
#include "game/ai/VXAI.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/presentation/VXLandscape.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/UnitTypeTable.h"
#include "tools/vxscenario/FolderApp.h"

namespace vxscenario {

namespace {

constexpr int16_t kTowerTerrain = 14;

// Hex 1205 reads as "column 12 row 5".
std::string HexText(int16_t hex) {
    return "column " + std::to_string(hex / 100) + " row " + std::to_string(hex % 100);
}

// The battlefield draws the towers of a battle of the scenario table where its own table puts them: the map
// holds each of those hexes and marks them as towers, and no other hex. Answers "" or what is wrong.
std::string CheckTowers(const VXLogicalLandscape& map, const std::string& scenarioFile) {
    const std::string name = std::filesystem::path(scenarioFile).filename().string();
    int32_t scenario = -1;
    // Only the bare file name is compared, and case matters. A battle outside the table keeps -1,
    // and ArtOf is asked with that.
    for (size_t i = 0; i < rules::kScenarioTable.size(); ++i)
        if (name == rules::kScenarioTable[i].file) scenario = static_cast<int32_t>(i);
    const std::vector<int16_t>& towers = VXLandscape::ArtOf(scenario).towers;
    for (const int16_t tower : towers) {
        if (map.IsInsideMap(tower) == 0)
            return "the game draws a tower at " + HexText(tower) + ", off the map";
        if (map.HexHasTerrain(tower, kTowerTerrain) == 0)
            return "the game draws a tower at " + HexText(tower) + ", which the map does not give";
    }
    // The opposite direction: the whole rectangle is searched for towers the game does not draw.
    // IsInsideMap drops the numbers that are no hex of the map.
    const Point size = map.GetSize();
    for (int16_t column = 0; column < size.x; ++column)
        for (int16_t row = 0; row < size.y; ++row) {
            const auto hex = static_cast<int16_t>(100 * column + row);
            if (map.IsInsideMap(hex) != 0 && map.HexHasTerrain(hex, kTowerTerrain) != 0 &&
                std::find(towers.begin(), towers.end(), hex) == towers.end())
                return "the map gives a tower at " + HexText(hex) + ", where the game draws none";
        }
    return "";
}

}  // namespace

std::string CheckWithGame(const std::string& scenarioFile) {
    // Not named again below, but it must live as long as the loading does, because the readers run
    // on it and get their data folder from DataPath.
    FolderApp app(std::filesystem::current_path().string());
    std::ifstream file(scenarioFile, std::ios::binary);
    if (!file) return scenarioFile + ": the game cannot open it";
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
    if (!stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())))
        return scenarioFile + ": the game cannot hold it";
    rules::Scenario scenario;
    if (const int16_t error = rules::ReadScenario(stream, scenario); error != 0)
        return scenarioFile + ": the game's reader refused it with error " + std::to_string(error);
    if (scenario.units.empty()) return scenarioFile + ": the game read no units";

    VXLogicalLandscape map;
    bool loaded = false;
    // An exception from the loader is treated like a plain refusal, so the answer still names the
    // map file.
    try {
        loaded = map.LoadMap(scenario.mapFileName) != 0;
    } catch (...) {
        loaded = false;
    }
    if (!loaded) return scenario.mapFileName + ": the game's map loader refused it";
    if (const std::string towers = CheckTowers(map, scenarioFile); !towers.empty())
        return scenario.mapFileName + ": " + towers;
    for (const auto* scripts : {&scenario.homeScripts, &scenario.visitorScripts}) {
        for (const std::string& script : *scripts) {
            // A fresh VXAI for each script, so no compiler state carries over from one to the
            // next.
            VXAI ai(nullptr);
            if (!ai.CompileScript(script))
                return script + ":" + std::to_string(ai.GetCompiler().ErrorLine()) +
                       ": the game's compiler refused it: " + ai.GetCompiler().ErrorText();
        }
    }
    return "";
}

// Compares exact spelling and case, row by row from 0, so -1 can never be a real row.
int UnitTypeRow(const std::string& name) {
    for (size_t row = 0; row < rules::kUnitTypeTable.size(); ++row)
        if (name == rules::kUnitTypeTable[row].name) return static_cast<int>(row);
    return -1;
}

}  // namespace vxscenario
