// The art of the frame's bars: the toolbar's background, two polished bronze tiles that mirror each other
// and alternate across the bar, and the status bar's stone strip with its caps and the bronze separator
// before each pane.
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// Container "ToolbarArt", group "Toolbar": "Mirror #1" and "Mirror #2", opaque (pixel type 1), of one
// size; the bar is as high as they are.
void DrawToolbarArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);

// Container "StatusBarArt", group "sbArt": "left", "center", "right" and "separator", opaque and of one
// height, which is the bar's.
void DrawStatusBarArt(vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
