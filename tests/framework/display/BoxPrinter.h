// Boxes in the display tests' failure messages as "(x, y, width, height)".
#pragma once

#include <ostream>

#include "framework/bus/Utils.h"

inline void PrintTo(const Box& box, std::ostream* out) {
    *out << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}
