// What the game's physical layer and its sprites need of the landscape of one zoom level: where a region's
// block stands in that zoom's pixels, and the redrawing of dirty boxes by the map views that show it. The
// game's landscapes provide it; a layer without them places every region at the origin and redraws nothing.
#pragma once

#include <cstdint>

#include "framework/bus/List.h"
#include "framework/bus/Utils.h"

class ZoomLandscape {
  public:
    virtual ~ZoomLandscape() = default;
    virtual Point3D GetRegionLocation(int16_t region) const = 0;
    // Boxes in the landscape's own zoom pixels.
    virtual void RedrawBoxes(const List<Box>& boxes) = 0;
};
