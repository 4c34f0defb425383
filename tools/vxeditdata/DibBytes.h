// The bytes of a .dib file holding an editor image: 16 bits per pixel, rows bottom-up, as the editor reads
// its sheets and artwork.
#pragma once

#include <string>

#include "editor/image/CDIB.h"

namespace vxeditdata {

std::string DibBytes(const CDIB& image);

}  // namespace vxeditdata
