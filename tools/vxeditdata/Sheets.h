// The editor's hex and road sheets, drawn: tiles of 43 x 77 pixels, each a hex pointing up and down with
// black (transparent) corners.
#pragma once

#include "editor/image/CDIB.h"

namespace vxeditdata {

// Eleven columns, four rows: open ground of altitude 1 to 10 in columns 0 to 9 and water in column 10; the
// same with woods in row 1 and rocky ground in row 2; row 3 the minor river along the side of each side
// index (directions 1, 2, 4, 5, 6, 8) in columns 0 to 5.
CDIB DrawHexSheet();
// Five rows by the road's entry direction (6, 8, 1, 2, 4) and five columns by its exit direction (8, 1, 2,
// 4, 5): a road from the middle of the entry side through the centre to the middle of the exit side.
CDIB DrawRoadSheet();

}  // namespace vxeditdata
