// Finding the battle roster behind a unit's bus.
#include "game/model/BattleRoster.h"

#include <utility>

#include "framework/bus/Bus.h"

namespace model {

const BattleRoster* RosterOf(const Component& unit) {
    return dynamic_cast<const BattleRoster*>(unit.GetBus());
}

BattleRoster* RosterOf(Component& unit) {
    return dynamic_cast<BattleRoster*>(unit.GetBus());
}

void BattleRoster::CloseBattle(const std::vector<Component*>& components,
                               std::unique_ptr<BattleLife::Remains> remains) {
    const std::shared_ptr<BattleLife> closing = std::exchange(life, std::make_shared<BattleLife>());
    closing->Close(components, std::move(remains));
}

}  // namespace model
