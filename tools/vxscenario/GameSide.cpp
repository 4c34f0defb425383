#include "tools/vxscenario/GameSide.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/bus/SuperString.h"
#include "game/ai/VXAI.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/UnitTypeTable.h"
#include "tools/vxscenario/FolderApp.h"

namespace vxscenario {

std::string CheckWithGame(const std::string& scenarioFile) {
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
    try {
        loaded = map.LoadMap(scenario.mapFileName) != 0;
    } catch (...) {
        loaded = false;
    }
    if (!loaded) return scenario.mapFileName + ": the game's map loader refused it";
    for (const auto* scripts : {&scenario.homeScripts, &scenario.visitorScripts}) {
        for (const std::string& script : *scripts) {
            VXAI ai(nullptr);
            if (!ai.CompileScript(script))
                return script + ":" + std::to_string(ai.GetCompiler().ErrorLine()) +
                       ": the game's compiler refused it: " + ai.GetCompiler().ErrorText();
        }
    }
    return "";
}

int UnitTypeRow(const std::string& name) {
    for (size_t row = 0; row < rules::kUnitTypeTable.size(); ++row)
        if (name == rules::kUnitTypeTable[row].name) return static_cast<int>(row);
    return -1;
}

}  // namespace vxscenario
