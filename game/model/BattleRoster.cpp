// Finding the battle roster behind a unit's bus.
#include "game/model/BattleRoster.h"

#include "framework/bus/Bus.h"

namespace model {

const BattleRoster* RosterOf(const Component& unit) {
    return dynamic_cast<const BattleRoster*>(unit.GetBus());
}

BattleRoster* RosterOf(Component& unit) {
    return dynamic_cast<BattleRoster*>(unit.GetBus());
}

}  // namespace model
