// The game's compiled resources (string table, accelerators), made from resources/game/game.rc.
#pragma once

#include "platform/core/win32.h"

// String ids and accelerator tables of the game program.
extern const HINSTANCE GameResources;
