// RelayJudge: which of the relayed battle messages a client may send. The host asks it of every message a
// client sends before taking it or passing it on: a unit's command comes only from the machine that leads
// the unit's leader, and the consequences the rules carry out on every machine only from the machine whose
// leader's step is under way; a message that names no unit of the battle, or a rout no unit could run, comes
// from nobody. An elephant's rampage is ended only by the machine that rolled it: the judge keeps which
// client that was, so that the host can end the rampages of a client who leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"

class VXLogicalLayer;

class RelayJudge {
  public:
    // `battle` answers the battle being played on this machine, null when there is none.
    explicit RelayJudge(std::function<VXLogicalLayer*()> battle) : battle(std::move(battle)) {}

    // Whether `player` may have sent the message with the payload. The session's own messages and the
    // questions to the turn control come from anybody, the report of a step from any player of the battle
    // who has not reported in the running wait yet;
    // everything else of the battle needs a battle with its turn control.
    // The elimination of an elephant whose rampage is under way comes only from the player who rolled it,
    // and from no client when the host rolled it.
    bool Admits(const std::string& player, BusMessage message, const ContainerBase& payload) const;
    // Whether `player`'s answer to the host's question may decide it: a question about a leader (his elite
    // initiative, the first one of the battle) is the machine's that leads him, so that no other player
    // speaks for him; every other question is anybody's to answer.
    bool Decides(const std::string& player, BusMessage question, const ContainerBase& payload) const;
    // Whether `answer` is one of the choices of the host's question: whether a leader takes elite initiative
    // is 0 or 1, and the leader who takes the battle's first activation is a leader on the map of the
    // candidate's side, or nobody (an empty name: the candidate himself). Any answer to another question
    // is, since the host does not take it for a choice.
    bool IsAChoice(BusMessage question, const ContainerBase& payload, const ContainerBase& answer) const;
    // Keeps what a message the host took from `player` tells of the battle: a rampage's play
    // ("DoRampagingActions") was rolled on that player's machine, and a report of a step ("SynchronizeGame")
    // is that player's, which the turn control no longer waits for should he leave.
    void Note(const std::string& player, BusMessage message, const ContainerBase& payload);
    // The elephants still in the battle whose rampage `player`'s machine rolled, by unit number.
    std::vector<int16_t> RampagesRolledBy(const std::string& player) const;

  private:
    // Whether the unit is an elephant in the battle whose rampage is under way: one a client rolled, or
    // one this machine plays.
    bool RampageUnderWay(const VXLogicalLayer& layer, int16_t unit) const;

    std::function<VXLogicalLayer*()> battle;
    // Who rolled each rampage a client sent, by the elephant's number.
    std::map<int16_t, std::string> rampageRollers;
};
