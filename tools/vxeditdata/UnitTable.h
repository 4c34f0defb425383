// Reading the readable table of unit templates (data/editor/UnitTemplates.txt) into editor units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/model/Units.h"

namespace vxeditdata {

// One unit a non-comment line, named after its artwork. False with `error` naming the line and what is
// wrong in it; nothing is kept then.
bool ReadUnitTable(const std::string& text, std::vector<std::unique_ptr<CBaseUnit>>& units,
                   std::string& error);

}  // namespace vxeditdata
