// The opacity of one pixel of a drawn picture.
#pragma once

#include <cstddef>

#include "tools/vximageset/ImageSet.h"

namespace vxarttest {

inline int Alpha(const vximageset::Picture& picture, int x, int y) {
    return picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + 3)];
}

}  // namespace vxarttest
