// The game's half of the scenario maker: what the editor wrote, read back by the game's own scenario
// reader, map loader and script compiler.
#pragma once

#include <string>

namespace vxscenario {

// Reads `scenarioFile` of the current folder as the game loads a battle: the scenario whole, the map it
// names, and every AI script of both sides compiled with the library of battle plans of the folder. Answers
// "" or what the game refused.
std::string CheckWithGame(const std::string& scenarioFile);

// The row of the unit-type registry that bears `name` (the first, where rows share a name), or -1.
int UnitTypeRow(const std::string& name);

}  // namespace vxscenario
