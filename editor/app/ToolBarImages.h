// The pictures of the editor's tool bar buttons, drawn here: 16 x 15 pixels each, side by side in one
// bitmap of the screen's colours.
#pragma once

#include "platform/display/gdi.h"

namespace vxedit {

constexpr int kToolImageWidth = 16;
constexpr int kToolImageHeight = 15;
constexpr int kToolImageCount = 6;

// New (a blank page), Open (a folder), Save (a disk), About (a question mark), Hex Properties (a hex with
// a question mark) and Clear Hex Properties (a hex with a red cross), left to right; the background is
// the buttons' face. The caller deletes it.
HBITMAP DrawToolBarImages();

}  // namespace vxedit
