// Stand-ins for the battle's presentation in rules tests: the units' figures, which answer every command
// with its follow-up message, and the main map window, which answers "WillCombatFit?" from a view size the
// test sets and records where it was centred.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/rules/RulesMessages.h"

namespace fixtures {

// Every figure of the battle. A command to a figure (LOGICAL_COMMAND) and a fight to play ("UnitCombat")
// end with the command's follow-up ("MovementDone", "RoutingDone", "AdvancingDone", "PursuitDone",
// "DoneRampaging", ...) carrying a copy of its second payload. On the battle's asynchronous bus the answer
// is posted from the command's delivery, so it arrives on a later task, as the real figures' does. With
// `hold` set the commands wait until the test releases them, in the order it chooses.
class EchoingFigures : public Component {
  public:
    EchoingFigures() : Component("echoing figures") {}

    void RegisterHandlers() override {
        Subscribe<&EchoingFigures::OnCommand>(msg::LogicalCommand);
        Subscribe<&EchoingFigures::OnCommand>(msg::UnitCombat);
    }

    // The follow-up of command `index` (in arrival order), once.
    void Release(std::size_t index) {
        if (index >= commands.size() || answered[index]) return;
        answered[index] = true;
        Answer(commands[index]);
    }
    // The follow-ups of every command not yet answered, in arrival order.
    void ReleaseAll() {
        for (std::size_t i = 0; i < commands.size(); ++i) Release(i);
    }
    // Forgets every command so far, answered or not.
    void Forget() {
        commands.clear();
        answered.clear();
        fights.clear();
    }
    // The indexes of the commands held with a follow-up still to come, in arrival order.
    std::vector<std::size_t> Held() const {
        std::vector<std::size_t> held;
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (!answered[i] && commands[i].followUp.Id() != 0) held.push_back(i);
        return held;
    }
    // The command's registered name ("UnitCombat" for a fight), or "" for an unnamed id.
    static std::string CommandName(const LogicalCommandInfo& info) {
        return MessageNameOf(info.command.Id());
    }
    // The commands with the given follow-up name, in arrival order.
    std::vector<const LogicalCommandInfo*> WithFollowUp(const std::string& name) const {
        std::vector<const LogicalCommandInfo*> found;
        for (const LogicalCommandInfo& command : commands)
            if (MessageNameOf(command.followUp.Id()) == name) found.push_back(&command);
        return found;
    }

    bool hold = false;
    std::vector<LogicalCommandInfo> commands;  // every command, fights included, in arrival order
    std::vector<std::string> fights;           // the follow-up name of every "UnitCombat", in order

  private:
    ContainerBase* OnCommand(const LogicalCommandInfo& info) {
        commands.push_back(info);
        answered.push_back(false);
        if (info.command.Id() == msg::UnitCombat.Id() || info.command.Id() == 0)
            fights.push_back(MessageNameOf(info.followUp.Id()));
        if (!hold) Release(commands.size() - 1);
        return nullptr;
    }
    void Answer(const LogicalCommandInfo& command) {
        if (command.followUp.Id() == 0) return;
        if (command.extra)
            Post(command.followUp.Id(), *command.extra);
        else
            PostEmpty(command.followUp.Id());
    }

    std::vector<bool> answered;
};

// The main map window. With a view set, "WillCombatFit?" is answered 1 when the rectangle spanned by the
// four hexes is at most `columns` wide and `rows` high (in hexes), else 0; with none it is not answered, as
// when no map window is the active child. Every question and every centring is recorded.
class MapWindowDouble : public Component {
  public:
    struct View {
        int16_t columns = 0;
        int16_t rows = 0;
    };

    MapWindowDouble() : Component("map window double") {}

    void RegisterHandlers() override {
        Subscribe<&MapWindowDouble::OnWillCombatFit>(msg::WillCombatFit);
        Subscribe<&MapWindowDouble::OnCenter>(msg::CombatCenterOnRegion);
    }

    std::optional<View> view;
    std::vector<WillCombatFitStruct> asked;
    std::vector<short> centres;

  private:
    ContainerBase* OnWillCombatFit(const WillCombatFitStruct& corners) {
        asked.push_back(corners);
        if (!view) return nullptr;
        int lowColumn = 999, highColumn = -1, lowRow = 999, highRow = -1;
        for (int16_t hex : {corners.leftBottom, corners.leftTop, corners.rightBottom, corners.rightTop}) {
            const int column = hex / 100;
            const int row = hex - column * 100;
            lowColumn = std::min(lowColumn, column);
            highColumn = std::max(highColumn, column);
            lowRow = std::min(lowRow, row);
            highRow = std::max(highRow, row);
        }
        const bool fits = highColumn - lowColumn < view->columns && highRow - lowRow < view->rows;
        return new ::Container<short>(fits ? 1 : 0);
    }
    ContainerBase* OnCenter(const short& hex) {
        centres.push_back(hex);
        return nullptr;
    }
};

}  // namespace fixtures
