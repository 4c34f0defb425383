// The scenario view's sprites and the unit editor's artwork, drawn: the selection outline, the nation
// sheet of plates and connectors, the unit sheet of symbols, the facing markers and one picture an artwork.
// Black is transparent in every one of them.
#pragma once

#include <string>

#include "editor/image/CDIB.h"

namespace vxeditdata {

// A hex's border, 41 x 77.
CDIB DrawOutline();
// Twelve nations across: a 33 x 66 plate at (33n, 0), an 8 x 35 straight connector at (8n, 66), slanted
// connectors of 28 x 29 at (28n, 101) (top left to bottom right) and (28n, 135) (top right to bottom left).
CDIB DrawNationSheet();
// A 33 x 66 symbol of each unit type (row t at y = 66t) in each of seven columns, the column shown as
// that many ticks below the symbol.
CDIB DrawUnitSheet();
// The hex box (43 x 77) with a marker at the edge the direction points to on the screen (the map is shown
// a quarter turn clockwise: direction 1 points right); an empty image for a direction a unit never faces.
CDIB DrawFacing(int direction);
// The file name of each facing image, or null for a direction without one.
const char* FacingFile(int direction);
// The picture of an artwork: the symbol of the unit type its name tells, large, on white.
CDIB DrawArtwork(const std::string& name);

}  // namespace vxeditdata
