// The messages of the drawn landscape, declared once with their payloads: a tile's question for its
// landscape, the request that a tile rebuild its list of visible sprites, and the sprites a landscape owns.
#pragma once

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/landscape/display/Landscape.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/physical/display/Sprite.h"

namespace msg {

// Asked by a new tile; the landscape that takes it answers itself.
inline constexpr Message<LandscapeTile*, Landscape*> LandtileCreated{LANDTILE_CREATED};
// Toggles the half highlight of a list of regions.
inline constexpr Message<List<short>> ToggleHalfHighlightRegions{TOGGLE_REGION_HALF_HIGHLIGHT};
inline constexpr Message<NoData> RebuildVisibleSpriteListKludge{"RebuildVisibleSpriteListKludge"};
// A sprite handed to the normal-size landscape, which owns it from then on.
inline constexpr Message<Sprite*> AddSpriteToLandscape{"AddSpriteToLandscape"};
// Dead figures and missile debris leave the map.
inline constexpr Message<NoData> RemoveDeadSprites{"RemoveDeadSprites"};
// Sparse mode on (1) or off (0): the scattered trees hidden or shown.
inline constexpr Message<short> ToggleSparseLandscape{"ToggleSparseLandscape"};

}  // namespace msg
