// The meeting point of the window manager and GDI: a view of 8-bit palette-indexed pixels that a device
// context draws into. Windows, WinG bitmaps and memory bitmaps all hand out their pixels as such a view.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/win32.h"

namespace platform {

// Row 0 is the top row whatever the memory order: a bottom-up buffer has a negative stride and `top`
// pointing at its last row in memory. `origin` is where the drawer's (0, 0) lies in the view, and `clip`
// (in view coordinates, inside the view) bounds every write.
struct SurfaceView {
    BYTE* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};
    // Where the boxes written through the view are noted, in its coordinates: a window's buffer keeps
    // them until the screen shows them. Null: nowhere.
    std::vector<RECT>* drawn = nullptr;
};

}  // namespace platform
