// Words set in one of the system's outline faces, as shapes the canvas fills: the titles and names the
// pictures carry.
#pragma once

#include <string>

#include "tools/vxart/Canvas.h"

namespace vxart {

struct SetWords {
    Shape shape;  // inside the letters
    double width = 0;
    bool ok = false;  // false when the face could not be read: the shape is then empty
};

// `text` in the face file of the font folder (a DejaVu face) with capitals `capHeight` pixels high, its
// baseline at y and its middle at x; `tracking` pixels added between letters.
SetWords Letters(const std::string& face, const std::string& text, double capHeight, double x, double y,
                 double tracking = 0);

}  // namespace vxart
