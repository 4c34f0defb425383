// Animated cursor files: the frames as cursor images in a RIFF "ACON" file, 8 bits a pixel with the
// colours they use, or 4 bits a pixel in the sixteen colours every display shows (the "8" variant, for
// displays of 8 bits a pixel or fewer).
#pragma once

#include <string>

#include "tools/vxcursor/CursorArt.h"

namespace vxcursor {

std::string AniFile(const CursorArt& cursor, bool sixteenColours);

// The colour pixel (x, y) takes in the sixteen-colour form, 0x00RRGGBB: one of the two nearest, dithered.
unsigned NearestOfSixteen(unsigned rgb, int x, int y);

}  // namespace vxcursor
