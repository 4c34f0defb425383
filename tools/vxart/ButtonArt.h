// The art of the battle toolbar's buttons: one stone face drawer for every button (raised when up, sunken
// with its icon shifted when down, the icon greyed and etched when disabled) and an icon of our own for
// each command, drawn into the three containers the toolbar reads.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// The side of every button face, in pixels, and of its compact face, which a bar too narrow for the row of
// full faces shows (24 buttons with their gaps take 707 pixels in full, 611 compact, on a 640-pixel screen).
inline constexpr int kButtonSize = 28;
inline constexpr int kCompactButtonSize = 24;

// Containers "Buttons 1", "Buttons 2" and "Buttons 3": one group per button (per state of a two-state
// button), named after its command, each with the items "UpEnabled", "DownEnabled", "UpDisabled" and
// "DownDisabled", keyed (pixel type 2), kButtonSize square, hot spot at the top left, then the same four
// compact, kCompactButtonSize square, named "Small UpEnabled" and so on.
void DrawToolbarButtons1(vximageset::Manifest& manifest,
                         std::vector<std::vector<vximageset::Picture>>& pictures);
void DrawToolbarButtons2(vximageset::Manifest& manifest,
                         std::vector<std::vector<vximageset::Picture>>& pictures);
void DrawToolbarButtons3(vximageset::Manifest& manifest,
                         std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
