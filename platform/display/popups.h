// Where windows stand on the screen: tool tips, menus and dropped lists lie wholly on the part of the screen
// windows may use, as the desktop keeps them, whatever point they were opened at; dialogs and boxes are kept
// on the screen by the same rule.
#pragma once

#include <algorithm>

#include "platform/core/backend.h"

namespace platform {

// The top-left corner that a box of `size` wanted with its corner at `at` takes within `area`: moved the
// least way left, right, up or down that puts it wholly there; a box wider or higher than the area keeps its
// left or top edge, and so a window its caption, on it.
inline POINT KeptWithin(POINT at, SIZE size, const RECT& area) {
    return POINT{std::max(area.left, std::min(at.x, area.right - size.cx)),
                 std::max(area.top, std::min(at.y, area.bottom - size.cy))};
}

// The top-left corner that a box of `size` wanted with its corner at `at` takes on the usable part of the
// screen.
inline POINT PopupOnScreen(POINT at, SIZE size) {
    return KeptWithin(at, size, UsableScreenArea());
}

}  // namespace platform
