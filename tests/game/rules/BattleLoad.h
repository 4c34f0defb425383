// The battle bus on the test application, ready to load scenario files from a temporary data folder: the
// unit-type registry on the bus, a prototype for every row (leaders by a double), doubles of the turn
// control, the computer opponents and the shell, and a log of the messages the load sends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/model/Leader.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeRegistry.h"
#include "game/rules/VXLogicalLayer.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/rules/BattleDoubles.h"

namespace fixtures {

// A leader built from his scenario record. The records never name a superior, so the prototype may be given
// superior group ids by leader name for the leaders it builds.
class ScenarioLeader : public doubles::FakeLeader {
  public:
    using SuperiorIds = std::map<std::string, int16_t>;

    explicit ScenarioLeader(const LeaderUnitData& record, const SuperiorIds* superiors = nullptr)
        : FakeLeader(Options(record)), superiors(superiors) {
        initiative = static_cast<int16_t>(record.initiative);
        if (superiors != nullptr && superiors->contains(record.name)) {
            superiorId = superiors->at(record.name);
        }
    }
    VXUnit* Create(const UnitData& record) override {
        const auto* leader = dynamic_cast<const LeaderUnitData*>(&record);
        return leader ? new ScenarioLeader(*leader, superiors) : nullptr;
    }

  private:
    const SuperiorIds* superiors;

    static doubles::UnitOptions Options(const LeaderUnitData& record) {
        doubles::UnitOptions options;
        options.number = record.unitNumber;
        options.side = static_cast<int32_t>(record.side);
        options.hex = record.hex;
        options.facing = record.facing;
        options.name = record.name;
        options.groupId = record.groupId;
        options.landscape = record.landscape;
        return options;
    }
};

class BattleLoad {
  public:
    BattleLoad() : folder(MakeFolder()), fixture(folder) {
        AppInstance = GameResources;
        registry.RegisterTable();
        for (int16_t row = 0; row < rules::kUnitTypeCount; ++row) {
            const auto& type = rules::kUnitTypeTable[static_cast<size_t>(row)];
            Unit* prototype = type.unitClass == rules::UnitClass::kLeader
                                  ? new ScenarioLeader(LeaderUnitData(), &superiorIds)
                                  : rules::MakeUnitPrototype(row);
            layer.SetPrototype(type.prototypeIndex, prototype);
        }
        makers.Install(layer);
        layer.SetShell(&shell);
        layer.AttachToBus(&fixture.app);
        registry.AttachToBus(&fixture.app);
        log.AttachToBus(&layer);
        appLog.AttachToBus(&fixture.app);
        MapFile(20, 20).Write(folder + "/battle.map");
    }
    ~BattleLoad() {
        appLog.DetachFromBus();
        log.DetachFromBus();
        registry.DetachFromBus();
        layer.DetachFromBus();
        std::filesystem::remove_all(folder);
        AppInstance = nullptr;
    }

    // Writes the scenario as `name` in the data folder and loads it.
    void Load(const ScenarioFile& file, const std::string& name = "test.scn",
              SCENARIO scenario = SCENARIO_NONE) {
        file.Write(folder + "/" + name);
        Request(name, scenario);
    }
    // Asks for the scenario `name`; the posts are delivered before this returns.
    void Request(const std::string& name, SCENARIO scenario = SCENARIO_NONE) {
        Sender shell;
        shell.AttachToBus(&fixture.app);
        shell.Post(msg::LoadScenario, ScenarioInfoStruct("", scenario, "", name, 0));
        fixture.app.RunAllTasks();
        shell.DetachFromBus();
    }

    // Superior group ids the leaders of the next load are built with, by name.
    ScenarioLeader::SuperiorIds superiorIds;
    std::string folder;
    AppFixture fixture;
    rules::UnitTypeRegistry registry;
    doubles::BattleMakers makers;
    doubles::ScriptedShell shell;
    VXLogicalLayer layer;
    PayloadLog log{"battle log",
                   {"ScenarioLoaded", "GameEnded", "PreloadArt", "CreateLeader", "GetIndexOfUnitType",
                    "SaveBlockFailed"},
                   {BEGIN_LANDSCAPE, CREATE_REGION, END_LANDSCAPE, LOGICAL_UNIT_CREATED}};
    PayloadLog appLog{"application log", {"ScenarioLoaded", "GameEnded"}};

  private:
    static std::string MakeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-battle-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made ? std::string(made) : pattern;
    }
};

}  // namespace fixtures
