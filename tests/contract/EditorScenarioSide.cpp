// The editor's half of the scenario contract test: building a scenario and saving it.

// The editor's headers name their own nation and direction types as the game's headers name the game's
// enums; in this file they go by names of their own, so that both halves of the contract compile together.
#define NATION EditorNation
#define DIRECTION EditorDirection

#include <memory>

#include "editor/document/CScenario.h"
#include "tests/contract/EditorScenarios.h"
#include "tests/editor/document/Unasked.h"

namespace contract {

namespace {

CBaseUnit* MakeUnit(const PlainUnit& plain, int start) {
    CBaseUnit* unit = nullptr;
    if (plain.leader) {
        unit = new CLeader;
    } else {
        // The game takes no combat unit without troops or quality.
        auto* cohort = new CCohort;
        cohort->troopQuality = 5;
        cohort->size = 480;
        cohort->missile = 1;
        cohort->missileRange = static_cast<int16_t>(plain.missileRange);
        cohort->missileMaximum = 2;
        unit = cohort;
    }
    unit->name = plain.name;
    unit->nation = plain.nation;
    unit->hex = static_cast<int16_t>(start + plain.hex);
    unit->facing = plain.facing;
    unit->artwork = plain.artwork;
    unit->groupId = static_cast<int16_t>(plain.groupId);
    return unit;
}

}  // namespace

std::string SaveWithEditor(const PlainScenario& plain, const std::string& folder, const std::string& name) {
    editortest::Unasked questions;
    CScenario scenario(questions);
    scenario.title = plain.title;
    scenario.homeNation = plain.homeNation;
    scenario.visitorNation = plain.visitorNation;
    scenario.homeRoutEdge = plain.homeEdge;
    scenario.visitorRoutEdge = plain.visitorEdge;
    scenario.homeWithdrawal = static_cast<int16_t>(plain.homeLevel);
    scenario.visitorWithdrawal = static_cast<int16_t>(plain.visitorLevel);
    scenario.homeAllies = plain.homeAllies;
    scenario.visitorAllies = plain.visitorAllies;
    scenario.useTurnLimit = plain.useTurnLimit ? 1 : 0;
    scenario.turnLimit = static_cast<int16_t>(plain.turnLimit - 1);
    scenario.turnLimitSide = static_cast<uint8_t>(plain.turnLimitSide);
    scenario.map.SetName("Plain");
    scenario.map.Resize(4, 4);
    scenario.map.SetFileName(folder + "/" + plain.mapFile);
    for (const PlainGroup& plainGroup : plain.groups) {
        auto group = std::make_unique<CGroup>(static_cast<int16_t>(plainGroup.id), plainGroup.name);
        for (const PlainOrder& order : plainGroup.orders) {
            CAIOrder& slot = group->orders.at(static_cast<std::size_t>(order.slot));
            slot.kind = static_cast<uint32_t>(order.kind);
            slot.duration = static_cast<uint16_t>(order.duration);
            slot.targetHex = static_cast<uint16_t>(scenario.map.GetStartNumber() + order.targetHex);
        }
        group->behaviour = plainGroup.behaviour;
        scenario.groups.push_back(std::move(group));
    }
    for (const PlainUnit& unit : plain.units) {
        CBaseUnit* made = MakeUnit(unit, scenario.map.GetStartNumber());
        scenario.unitList.AddScenarioUnit(made);
        for (auto& group : scenario.groups)
            if (unit.leader && group->id == unit.groupId) group->leader = static_cast<CLeader*>(made);
    }
    scenario.path = folder + "/" + name + ".scn";
    scenario.homeAIFiles = {folder + "/" + name + "_H1.AI"};
    scenario.visitorAIFiles = {folder + "/" + name + "_V1.AI"};
    return scenario.SaveScenario() ? scenario.path : std::string();
}

}  // namespace contract

#undef DIRECTION
#undef NATION
