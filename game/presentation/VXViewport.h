// VXViewport: the bus of one map window under a physical layer. The map window, its tile and the tile's
// overview map are attached to it; deleting it deletes the window.
#pragma once

#include <string>

#include "framework/display/Viewport.h"

class VXViewport : public Viewport {
  public:
    explicit VXViewport(Display* window, const std::string& name = "Unnamed VX Viewport")
        : Viewport(window, name.empty() ? "Unnamed VX Viewport" : name) {}
};
