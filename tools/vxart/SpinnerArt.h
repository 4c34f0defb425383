// The spinner's art: its two arrow buttons, each up and pressed, drawn into the "Spinner" container, and
// the arrow button itself, which a vertical bar's ends may share.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// A stone button `width` x `height` with a bevel lit from the top left (from the bottom right when
// pressed) and an ink arrow pointing up or down, which moves one pixel down and right when pressed.
vximageset::Picture ArrowEnd(int width, int height, bool pointsUp, bool pressed);

// Group "Vertical": "Top end up", "Top end down", "Bottom end up", "Bottom end down", all of one size,
// keyed (pixel type 2) with their hot spots at their top left.
void DrawSpinnerArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
