// The art of the dialogs' backgrounds: a parchment tile that repeats without a seam and the two large
// pictures of the main menu and the scenario chooser, in the "Dialog Bitmaps" container the dialogs name.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// Groups "Intro" (the tile), "Start Game" and "Scenario Map" (the main menu's and the scenario chooser's
// pictures), each with the opaque item "Background" (pixel type 1), its hot spot at its top left.
void DrawDialogArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
