// The viewport origin of device contexts.
#include "platform/display/viewport.h"

#include "platform/display/gdidetail.h"

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
    platform::gdi::Dc* dc = platform::gdi::FindDc(handle);
    if (dc == nullptr) return FALSE;
    if (previous != nullptr) *previous = dc->viewportOrg;
    // The surface's own origin is what remains without the offset set before.
    dc->view.origin.x += x - dc->viewportOrg.x;
    dc->view.origin.y += y - dc->viewportOrg.y;
    dc->viewportOrg = POINT{x, y};
    return TRUE;
}
