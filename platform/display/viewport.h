// The viewport origin of a device context: where its logical (0, 0) lies on the surface, as a scrolling
// view shifts it by its scroll position before it draws.
#pragma once

#include "platform/display/gdi.h"

// Makes (x, y) of the device context's surface its logical origin, answering the previous origin; FALSE
// for a dead device context. Selecting a bitmap into a memory device context puts the origin back to 0.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
