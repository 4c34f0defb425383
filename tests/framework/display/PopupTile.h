// A plain tile for a popup menu's window to stand on.
#pragma once

#include "framework/display/Tile.h"

namespace fixtures {

struct PopupTile : Tile {
    explicit PopupTile(Box box) : Tile(box, "Popup Tile") {}
    void OnAttached() override {}
};

}  // namespace fixtures
