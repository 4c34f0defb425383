// The game's two physical layers on a whole battle of the computer opponents, in place of the figures the
// rules' echo stands for: the primary view and the reversed one, each drawing every unit of the battle.
#pragma once

#include "game/figures/VXPhysicalObject.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "tests/game/ai/WholeBattle.h"

namespace fixtures {

struct BattleLayers {
    // Loads the shared pictures from the battle's data folder, registers both views and puts them on the
    // battle's bus in place of its echoing figures; false when the shared pictures are missing.
    bool Open(aitest::WholeBattle& battle) {
        const bool loaded = VXPhysicalObject::LoadSharedBitmaps();
        VXPhysicalLayer::RegisterByNumber(&primary, 0);
        VXPhysicalLayer::RegisterByNumber(&reversedView, 1);
        primary.AttachToBus(&battle.battle.fixture.app);
        reversedView.AttachToBus(&battle.battle.fixture.app);
        battle.figures.DetachFromBus();
        return loaded;
    }
    ~BattleLayers() {
        primary.CloseGame();
        reversedView.CloseGame();
        primary.DetachFromBus();
        reversedView.DetachFromBus();
        VXPhysicalLayer::RegisterByNumber(nullptr, 0);
        VXPhysicalLayer::RegisterByNumber(nullptr, 1);
        VXPhysicalObject::FreeSharedBitmaps();
    }

    VXPhysicalLayer primary{0};
    VXPhysicalLayer reversedView{4};
};

}  // namespace fixtures
