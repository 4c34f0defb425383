// The maker of the game's computer opponents.
#include "game/ai/ComputerOpponentMaker.h"

#include <memory>

#include "game/ai/VXAI.h"
#include "game/rules/VXLogicalLayer.h"

namespace ai {

void InstallComputerOpponent(VXLogicalLayer& battle) {
    battle.SetComputerOpponentMaker([](VXLogicalLandscape* map) -> std::unique_ptr<rules::ComputerOpponent> {
        return std::make_unique<VXAI>(map);
    });
}

}  // namespace ai
