// The palette's remap tables.
#include "framework/display/LogicalPalette.h"

// Stores own copies, replacing earlier ones, so the argument need not outlive the call.
void LogicalPalette::LoadRemapTables(const std::array<RemapTable, 5>& loaded) {
    for (size_t i = 0; i < loaded.size(); ++i) tables[i] = std::make_unique<RemapTable>(loaded[i]);
}
