// The palette maker's source: 256 colours written as single entries and ramps in a text file, and the
// palette file made from them with its five remap tables.
#pragma once

#include <array>
#include <string>

#include "platform/core/win32.h"

namespace vxpalette {

using Colours = std::array<RGBQUAD, 256>;

// Lines of the text, '#' starting a comment:
//   colour <index> <red> <green> <blue>
//   ramp <first> <last> <red> <green> <blue> <red> <green> <blue>   (first to last, evenly from one
//                                                                     colour to the other)
// Every index from 0 to 255 must be given exactly once.
bool ReadPaletteText(const std::string& text, Colours& colours, std::string& error);

// The palette file of the colours: the tables computed as a palette made from a bitmap of these colours
// computes them, each changed colour taking the nearest of the 256.
std::string MakePaletteFile(const Colours& colours);

}  // namespace vxpalette
