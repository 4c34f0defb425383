// An elephant's zone of control closes the hexes it covers to cavalry beside them, so a cavalry unit's own
// zone (the hexes it may step into from where it stands) depends on the elephants near it. Whenever an
// elephant's zone changes or the elephant leaves the field, the cavalry beside the hexes it covered or covers
// works its zone out again, so that every unit's zone is always the one its hex and facing give it on the
// field as it stands, as a battle opened from a save works it out.
#pragma once

#include "framework/bus/List.h"

class VXLogicalLandscape;

namespace model {

// Every cavalry unit in play standing next to one of `hexes` computes its zone of control again.
void RefreshCavalryZonesBeside(const VXLogicalLandscape* map, const List<short>& hexes);

}  // namespace model
