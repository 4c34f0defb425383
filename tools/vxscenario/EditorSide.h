// The editor's half of the scenario maker: the battle built in the editor's own scenario, map and groups,
// and saved by the editor as its scenario file, map file and the AI scripts of both sides.
#pragma once

#include <string>

#include "tools/vxscenario/Description.h"

namespace vxscenario {

// Saves the battle as `scenarioFile` in the current folder, with the map and scripts it names beside it.
// The units take their ratings from the editor's master templates (InstallPath must name the folder
// that holds the editor's data), then the description's own. Answers "" or what went wrong.
std::string SaveWithEditor(const Battle& battle, const std::string& scenarioFile);

}  // namespace vxscenario
