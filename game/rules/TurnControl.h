// The turn control as the battle bus sees it: a component the battle creates on "CreateGameControl",
// attaches to its own bus, hands the facts of the battle, saves and restores with the battle, and deletes.
// The game's turn control implements it; tests give the battle a double. Its handlers are the battle's
// (model::BattleHandlers): one that asked a question under which the battle closed stops there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/bus/SuperString.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/BattleLife.h"

namespace rules {

class BattleShell;

class TurnControl : public model::BattleHandlers<Component> {
  public:
    using BattleHandlers::BattleHandlers;

    // The first side is the battle's home side, the second its visiting side.
    virtual void SetFirstSideRoutLevel(int16_t level) = 0;
    virtual void SetSecondSideRoutLevel(int16_t level) = 0;
    virtual void SetFirstSideNation(NATION nation) = 0;
    virtual void SetSecondSideNation(NATION nation) = 0;
    virtual void SetFirstSideName(const std::string& name) = 0;
    virtual void SetSecondSideName(const std::string& name) = 0;
    // Combat units at the start of the battle.
    virtual void SetFirstSideUnitCount(int16_t count) = 0;
    virtual void SetSecondSideUnitCount(int16_t count) = 0;
    // Appends the entries to the leader table.
    virtual void SetLeaderTable(const List<LeaderUnitInfo>& table) = 0;
    virtual void SetScenario(SCENARIO scenario) = 0;
    virtual void SetDeploymentPhase(int16_t on) = 0;
    virtual void SetTurnLimitOn(int16_t on) = 0;
    // The last turn, counted from 0.
    virtual void SetLastTurn(int16_t turn) = 0;
    // The side the turn limit applies to, the one that must win before it (0 home, 1 visiting): when the
    // last turn ends with neither army broken, the battle goes to the other side.
    virtual void SetTurnLimitWinner(int16_t side) = 0;

    // The game shell the battle was given (not owned; null for none), which tells the saved game's
    // description.
    virtual void SetShell(BattleShell* shell) = 0;

    // Writes the turn control's state at the stream's end; it comes last in the battle's saved block.
    virtual void Save(SuperString& stream) = 0;
    // Reads what Save wrote, from the stream's read position. False, with the stream failed and nothing
    // changed, when the state is cut short or unsound.
    [[nodiscard]] virtual bool Load(SuperString& stream) = 0;

    // The battle's turn, counted from 0, as the control's state holds it (a saved battle's once loaded).
    virtual int16_t GetTurn() const = 0;
};

}  // namespace rules
