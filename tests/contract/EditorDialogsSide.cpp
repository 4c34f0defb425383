// The editor's half of the contract test of a scenario made through the editor's dialogs.

// The editor's headers name their own nation and direction types as the game's headers name the game's
// enums; in this file they go by names of their own, so that both halves of the contract compile together.
#define NATION EditorNation
#define DIRECTION EditorDirection

#include <string>

#include "editor/dialogs/DialogQuestions.h"
#include "platform/display/screen.h"
#include "resources/editor/EditorResources.h"
#include "tests/contract/EditorDialogSteps.h"
#include "tests/contract/EditorScenarios.h"

namespace contract {

namespace {

// The painter bars' answers, set by the test as a person sets the bars.
class Painters : public DialogQuestions {
  public:
    const CBaseUnit* GetUnitToDrop() override { return unit; }
    int GetMapPaintMode() override { return mode; }
    int GetPaintAltitude() override { return altitude; }

    const CBaseUnit* unit = nullptr;
    int mode = 0;
    int altitude = 1;
};

template <class Unit>
void Describe(Unit& unit, const char* name, NATION nation, SCENARIO_ARTWORK artwork) {
    unit.name = name;
    unit.nation = nation;
    unit.artwork = artwork;
    unit.movementRange = 5;
    if constexpr (std::is_base_of_v<CLeader, Unit>) {
        unit.initiative = 5;
        unit.commandRange = 5;
    } else {
        unit.troopQuality = 5;
        unit.size = 400;
    }
}

}  // namespace

std::string MakeThroughTheEditorsDialogs(platform::TestPlatform& test, const std::string& folder) {
    platform::TestDisplay display;
    AfxEnableDialogWindows(EditorResources);
    platform::testing::DialogDriver driver(test);
    Painters painters;
    CScenario::skipFirstNew = false;
    CScenario scenario(painters);

    AnswerNewScenario(driver, folder);
    if (!scenario.OnNewDocument()) return {};

    const int start = scenario.map.GetStartNumber();
    painters.mode = CScenario::kPaintAltitude;
    painters.altitude = 2;
    scenario.PaintHex(start + 203);
    painters.mode = CScenario::kPaintWoods;
    scenario.PaintHex(start + 204);
    painters.mode = 0;

    CLeader hannibal, mago, scipio;
    CHeavyInfantry libyans, hastati;
    Describe(hannibal, "Hannibal", 7, 0);
    Describe(libyans, "Libyans", 7, 45);
    Describe(mago, "Mago", 7, 2);
    Describe(scipio, "Scipio", 6, 1);
    Describe(hastati, "Hastati", 6, 46);
    const std::pair<const CBaseUnit*, int> drops[] = {
        {&hannibal, 101}, {&libyans, 102}, {&scipio, 405}, {&hastati, 404}, {&mago, 201}};
    for (const auto& [unit, hex] : drops) {
        painters.unit = unit;
        if (!scenario.DropUnit(start + hex)) return {};
    }
    // Mago's group, the active one since he was dropped, takes the Libyans from Hannibal's.
    scenario.SelectHex(start + 102, false);
    scenario.AddSelectionToGroup();

    CAIPlanDlg plan;
    plan.SetDocument(&scenario);
    AnswerDefendPlan(driver);
    if (plan.DoModal() != IDOK) return {};

    test.ScriptOpenFile(folder + "/ford.scn");
    const bool saved = scenario.SaveScenario();
    AfxEnableDialogWindows(nullptr);
    return saved ? scenario.path : std::string();
}

}  // namespace contract

#undef DIRECTION
#undef NATION
