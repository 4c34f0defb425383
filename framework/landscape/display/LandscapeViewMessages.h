// The messages between a landscape and the tiles that show it, declared once with their payloads: a tile's
// question for its landscape, and the request that a tile rebuild its list of visible sprites.
#pragma once

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/landscape/display/Landscape.h"
#include "framework/landscape/display/LandscapeTile.h"

namespace msg {

// Asked by a new tile; the landscape that takes it answers itself.
inline constexpr Message<LandscapeTile*, Landscape*> LandtileCreated{LANDTILE_CREATED};
// Toggles the half highlight of a list of regions.
inline constexpr Message<List<short>> ToggleHalfHighlightRegions{TOGGLE_REGION_HALF_HIGHLIGHT};
inline constexpr Message<NoData> RebuildVisibleSpriteListKludge{"RebuildVisibleSpriteListKludge"};

}  // namespace msg
