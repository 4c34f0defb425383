// Registration of the battlefield model's shared payload types; the payload vocabulary of the turn control
// registers its own records.
#pragma once

namespace model {

// Registers DIRECTION, LogicalCommandInfo and SetTextData, in that order, as payload types that can cross to
// other machines. Called at program start and by tests; calling it again after DeleteAllTypeInfos registers
// them again.
void RegisterModelTypes();

}  // namespace model
