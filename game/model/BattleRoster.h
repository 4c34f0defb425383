// BattleRoster: what fighting units ask of the battle whose bus they are attached to. The logical layer
// implements it; the model only reads it.
#pragma once

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "game/control/payloads/CombatRecords.h"

namespace model {

class BattleRoster {
  public:
    virtual ~BattleRoster() = default;
    // The shock combats designated so far; null when there are none.
    virtual const List<CombatStruct>* PendingCombats() const = 0;
};

// The roster of the bus `unit` is attached to, or null (not attached, or a bus that is no roster).
const BattleRoster* RosterOf(const Component& unit);

}  // namespace model
