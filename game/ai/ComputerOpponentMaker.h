// The game's computer opponent on the battle bus: the maker through which a battle with a computer-led side
// gets a VXAI.
#pragma once

class VXLogicalLayer;

namespace ai {

// Gives `battle` the maker of its computer opponents: a VXAI on the battle's map for each computer-led side.
// The game installs it once, when it builds its battle bus.
void InstallComputerOpponent(VXLogicalLayer& battle);

}  // namespace ai
