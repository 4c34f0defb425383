#include "tools/vxscenario/GameSide.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/bus/Application.h"
#include "framework/bus/SuperString.h"
#include "game/ai/VXAI.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/UnitTypeTable.h"

namespace vxscenario {

namespace {

// The application the compiler asks for the folder of its imports: the current folder. It runs nothing.
class FolderApp : public Application {
  public:
    explicit FolderApp(std::string folder) : folder_(std::move(folder)) {}
    void LoadTesselByMap(TesselBase*) override {}
    void LoadTesselFromRecord(TesselBase&, const uint8_t*&, const uint8_t*) override {}
    void StartTimer(int32_t) override {}
    void StopTimer() override {}
    void SetCursor(const void*) override {}
    int16_t Run() override { return 0; }
    bool IsMessageWaiting() override { return false; }
    int16_t HandleOneMessage() override { return 0; }
    void WaitForMessage(uint32_t) override {}
    int16_t DibOrientation() override { return 0; }
    const char* DataPath(int16_t) override { return folder_.c_str(); }
    bool ChooseFile(std::string&, const std::string&, const std::string&) override { return false; }
    int MessageBox(const std::string&, const std::string& text, unsigned) override {
        told += (told.empty() ? "" : "; ") + text;
        return 1;
    }
    uint32_t TickCount() override { return 0; }
    void Beep() override {}
    void SetStatusText(const std::string&, uint16_t) override {}
    std::string LoadString(uint32_t id) override { return "string " + std::to_string(id); }

    std::string told;

  private:
    std::string folder_;
};

}  // namespace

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
