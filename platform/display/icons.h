// Icons: the system's application icon and a module's ICON resources, drawn into device contexts.
#pragma once

#include "platform/core/win32.h"
#include "platform/display/gdi.h"

#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// A null instance loads the system's application icon (IDI_APPLICATION); a module's instance loads its
// ICON resource of that name or number. Null when there is none, or when the resource is damaged (the
// reason goes to the standard error). Icons are shared: loading one again answers the same handle.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    return LoadIconA(instance, name);
}
namespace platform {
struct CursorFrame;
// The picture of an icon LoadIcon made, 0xAARRGGBB a pixel, row 0 first; null for any other handle.
const CursorFrame* IconPicture(HICON icon);
}  // namespace platform

// TRUE for an icon LoadIcon made, which stays loaded since icons are shared; FALSE for any other handle.
BOOL DestroyIcon(HICON icon);
// Draws the icon with its top-left corner at (x, y): the pixels its mask keeps, in the colours the device
// context gives them, the others left as they are. FALSE for an unknown icon or device context.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
