// Words in capitals drawn as strokes, for the pages and the campaign's map: every capital but B, J, K, W,
// X and Z.
#pragma once

#include <string>

#include "tools/vxart/Canvas.h"

namespace vxart {

// The word's strokes in capitals `height` high, centred on `cx`, their tops at `top`; a letter without
// strokes leaves its place empty.
Shape Word(const std::string& word, double cx, double top, double height, double thickness);

}  // namespace vxart
