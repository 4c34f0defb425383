// The pictures beside the map painter's four terrain buttons, drawn: 20 x 20 pixels each, and those of
// the Hex Properties dialog, written as 24-bit bitmap files that the editor's resources take in.
#pragma once

#include <string>

namespace vxeditdata {

constexpr int kPainterPictureSide = 20;

// The file names of the pictures, in the order of the painter's buttons: a blue hex of water, a clump of
// trees, grey rocks and a yellow road.
constexpr const char* kPainterPictureFiles[] = {"paintwater.bmp", "paintwoods.bmp", "paintrocks.bmp",
                                                "paintroad.bmp"};

// The bytes of the bitmap file of picture `index` (0 to 3), on the grey of the buttons' face.
std::string PainterPictureBytes(int index);

// The Hex Properties dialog's pictures, on the same grey: the hex its six side buttons stand around,
// with a point at its top and its bottom as the map shows hexes, and the arrow beside "North", pointing
// right.
constexpr const char* kHexPictureFile = "hexsides.bmp";
constexpr const char* kNorthArrowFile = "northarrow.bmp";
std::string HexPictureBytes();
std::string NorthArrowBytes();

}  // namespace vxeditdata
