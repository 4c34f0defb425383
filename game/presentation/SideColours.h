// The colour a side's figures wear: the figure art draws each side's parts (shields, crests and plumes,
// cloaks, saddle cloths, the tunics of men without a shield) in one ramp of the palette, and a sprite of a
// side draws that ramp as its side's, the colour of the side's flag. The figure tool and the game share
// these numbers; the palette holds the ramps.
#pragma once

#include <array>
#include <cstdint>

#include "framework/display/Blit.h"

namespace sides {

// The ramp the figure art draws a side's parts in, dark to light: the palette's crimson.
inline constexpr int kArtRampFirst = 150;
inline constexpr int kShades = 8;

// The first entry of each nation's ramp, 0 to 11, in the colour of its flag: crimson for a red flag,
// royal blue, green, linen white for a white one, purple for a violet one, sky blue for the Celtic blue.
inline constexpr std::array<uint8_t, 12> kRampOf{150, 158, 166, 190, 190, 158, 150, 182, 182, 150, 190, 230};

// The table a sprite of `side` draws its pixels through: the art's ramp turned to the side's, every other
// entry as it is. Null for a side out of range (no side) or one whose ramp is the art's own.
const RemapTable* ColoursOf(int32_t side);

}  // namespace sides
