// A logical palette with room for all 256 entries, as a palette is made from.
#pragma once

#include "platform/display/gdi.h"

namespace platform::testing {

struct PaletteBlock {
    LOGPALETTE header;
    PALETTEENTRY more[255];
};

}  // namespace platform::testing
