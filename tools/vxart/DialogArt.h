// The art of the dialogs' backgrounds: a parchment tile that repeats without a seam, in the
// "Dialog Bitmaps" container the dialogs name.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// Group "Intro" with the opaque item "Background" (pixel type 1), its hot spot at its top left.
void DrawDialogArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
