// Whole battles drawn on square art: the figure art a battle's figures need, and every unit type's figure
// registered on it, leaders as chiefs, horse as riders and the rest as warriors.
#pragma once

#include <string>

#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/figures/PLeader.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/game/figures/CasualtyArt.h"

namespace fixtures {

// Writes the flags, the rout debris, the missiles, warriors, riders, chiefs, horses and the walking data into
// `folder`.
inline void WriteSquareFigureArt(const std::string& folder) {
    WriteFigureArt(folder,
                   WithMissileSets({{"Activation Unit Flags", FlagCounts(4, {})},
                                    {"Generic Rout Debris", RoutDebrisCounts()},
                                    {"Warrior", WarriorCounts()},
                                    {"Rider", RiderCounts()},
                                    {"Chief", ChiefCounts()},
                                    {"Horse", HorseCounts()}}),
                   {{PatternWalkingContainer(), "Walking Animation Data"}});
}

// Registers a prototype for every unit type of the rules' table; the caller lets them go.
inline void RegisterSquareFigures() {
    for (int32_t row = 0; row < rules::kUnitTypeCount; ++row) {
        const rules::UnitTypeRow& type = *rules::UnitTypeAt(row);
        const std::string figure = type.figureClass;
        VXPhysicalObject* prototype = nullptr;
        if (figure == "PLeader") {
            prototype = new PLeader("Chief", -1, 1, 0);
        } else if (figure == "PLancer") {
            prototype = new PLancer("Rider", -1, 1, 0);
        } else {
            prototype = new PInfantry("Warrior", 2, 2, -1, 1);
        }
        prototype->SetTypeId(type.prototypeIndex);
        PhysicalLayer::RegisterPrototype(type.prototypeIndex, prototype);
    }
}

}  // namespace fixtures
