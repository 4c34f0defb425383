// Where pop-ups stand: tool tips, menus and dropped lists lie wholly on the part of the screen windows may
// use, as the desktop keeps them, whatever point they were opened at.
#pragma once

#include <algorithm>

#include "platform/core/backend.h"

namespace platform {

// The top-left corner that a box of `size` wanted with its corner at `at` takes on the usable part of the
// screen: moved the least way left, right, up or down that puts it wholly there; a box wider or higher
// than that part keeps its left or top edge on it.
inline POINT PopupOnScreen(POINT at, SIZE size) {
    const RECT area = UsableScreenArea();
    return POINT{std::max(area.left, std::min(at.x, area.right - size.cx)),
                 std::max(area.top, std::min(at.y, area.bottom - size.cy))};
}

}  // namespace platform
