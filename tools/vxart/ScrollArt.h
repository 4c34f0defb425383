// The art of the scroll bars and the slider: stone arrow buttons at the bar's ends, a sunken slot between
// them and a raised stone thumb cut into its two ends and a middle that tiles; the slider's sunken groove
// on the panel's stone and its raised handle.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// Container "Scroll Bars", groups "Horizontal" ("Left end up", "Left end down", "Right end up", "Right end
// down", "Left track", "Slot", "Right track", "Left thumb", "Thumb mid", "Right thumb") and "Vertical" (the
// same from the top: "Top end up" ... "Bottom thumb"), 16 pixels thick. The ends and the slot with its
// track pieces are opaque (pixel type 1), as the bar draws them over its last picture; the thumb pieces
// are keyed (type 2) and 2 pixels thinner, to lie inside the slot.
void DrawScrollBarArt(vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures);

// Container "Slider", group "Horizontal": "TrackMiddle", "TrackLeft", "TrackRight" (opaque) and "Thumb"
// (keyed), all as high as the slider.
void DrawSliderArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
