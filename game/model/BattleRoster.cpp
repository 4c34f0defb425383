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

BattleRoster::BattleRoster() : life(new BattleLife()) {}

BattleRoster::~BattleRoster() {
    life->Abandon();
}

void BattleRoster::CloseBattle(const std::vector<Component*>& components,
                               std::unique_ptr<BattleLife::Remains> remains) {
    BattleLife* closing = std::exchange(life, new BattleLife());
    // Held while it closes: what the close deletes must not find the life gone.
    const BattleLife::Keep held(closing);
    closing->Abandon();
    closing->Close(components, std::move(remains));
}

}  // namespace model
