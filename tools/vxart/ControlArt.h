// The art of the drawn dialog controls: push buttons, check boxes and radio buttons in their up, pressed
// and checked forms, drawn with smoothed edges into the pictures of the "DialogButtons" container.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// Groups "Pushbutton" (Up, Down), "CheckBox" and "Radio" (Up, Down, Check), every item keyed (pixel type
// 2) with its hot spot at its top left.
void DrawControlArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
