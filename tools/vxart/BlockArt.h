// The art of the block-art frame: stone blocks laid in courses, whose tiles repeat across the frame's
// client, and the logo plaque centred on them, in the "Frame Blocks" container; the game frame's blocks
// without the plaque in "Blocks for the background".
#pragma once

#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// The block tiles are as wide as one block and two courses high; their joints meet the next tile's.
inline constexpr int kBlockTileWidth = 48;
inline constexpr int kBlockTileHeight = 32;

// Group "Blocks" with four opaque tiles "Block1" to "Block4", and group "Logo" with the opaque "Logo".
void DrawBlockArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures);
// The game frame's background, "Blocks for the background": group "Blocks" with the same four tiles, no logo.
void DrawBackgroundBlocks(vximageset::Manifest& manifest,
                          std::vector<std::vector<vximageset::Picture>>& pictures);

}  // namespace vxart
