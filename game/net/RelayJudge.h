// RelayJudge: which of the relayed battle messages a client may send. The host asks it of every message a
// client sends before taking it or passing it on: a unit's command comes only from the machine that leads
// the unit's leader, and the consequences the rules carry out on every machine only from the machine whose
// leader's step is under way; a message that names no unit of the battle, or a rout no unit could run, comes
// from nobody.
#pragma once

#include <functional>
#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"

class VXLogicalLayer;

class RelayJudge {
  public:
    // `battle` answers the battle being played on this machine, null when there is none.
    explicit RelayJudge(std::function<VXLogicalLayer*()> battle) : battle(std::move(battle)) {}

    // Whether `player` may have sent the message with the payload. The session's own messages and the
    // questions to the turn control come from anybody, the report of a step from any player of the battle;
    // everything else of the battle needs a battle with its turn control.
    bool Admits(const std::string& player, BusMessage message, const ContainerBase& payload) const;

  private:
    std::function<VXLogicalLayer*()> battle;
};
