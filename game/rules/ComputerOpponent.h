// The computer opponent as the battle bus sees it: one per computer-led side, created with the battle's map,
// attached to the battle's bus, given the battle's lists and the side's AI script, and owned by the battle.
// The game's computer opponent implements it; tests give the battle a double.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "game/model/BattleLife.h"

class Combat;
class Group;
class Leader;

namespace rules {

// What a side's battle plan keeps from one leader's activation to the next: the name of the script that
// holds it, the data words that script gives its variables outside procedures, and its data memory as it
// stands. An empty name is no plan.
struct PlanProgress {
    std::string script;
    int32_t globalWords = 0;
    std::vector<int32_t> words;

    bool operator==(const PlanProgress&) const = default;
};

class ComputerOpponent : public model::BattleHandlers<Component> {
  public:
    using BattleHandlers::BattleHandlers;

    // The battle's lists of every fighting unit, leader and group; kept by reference, they outlive the
    // computer opponent.
    virtual void SetUnitList(List<Combat*>* units) = 0;
    virtual void SetLeaderList(List<Leader*>* leaders) = 0;
    virtual void SetGroupList(List<Group*>* groups) = 0;
    // Compiles the AI script file at `path` and runs its start code; false when the file is missing or does
    // not compile. On "InitAILeader" (a group) it then gives that group's leader his orders and ends his
    // orders phase; with no group (a leader without one) it has nobody to order and ends it at once.
    [[nodiscard]] virtual bool CompileScript(const std::string& path) = 0;
    // The plan's progress, for a saved game; no plan when the opponent keeps none.
    virtual PlanProgress Progress() const { return {}; }
    // Takes up a saved plan's progress after the script was compiled again: only when it belongs to the
    // same script with the same variables; otherwise the plan starts afresh and this answers false.
    virtual bool Resume(const PlanProgress& /*progress*/) { return false; }
};

}  // namespace rules
