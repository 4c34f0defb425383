// The end of the battle's pictures: the victory and defeat pages and each nation's standard on them, in
// the container "End Of Game Bitmaps".
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// Groups "Victory" and "Defeat", each with the opaque page "Background" and the keyed standards
// "Macedonian", "Persian", "Indian", "Greek", "Roman", "Carthaginian", "Orlathian", "Drevanian" and
// "Cimbric": raised and bright in victory, fallen and faded in defeat.
void DrawEndOfGameArt(vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
