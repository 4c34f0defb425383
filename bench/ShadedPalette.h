// The palette the benchmarks that quantise pictures take: 256 different colours, red rising from entry to
// entry as green falls, blue stepping by 7.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/vximageset/ImageSet.h"

namespace bench {

inline vximageset::PaletteColours ShadedPalette() {
    vximageset::PaletteColours colours;
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>(i * 7)};
    return colours;
}

}  // namespace bench
