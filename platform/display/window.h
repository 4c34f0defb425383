// Windows with pixels: every top-level window owns an 8-bit buffer of its whole rectangle, frame
// included, and its children draw into it at their place, clipped to every client area above them.
// Device contexts of windows, painting, and what the default procedure draws.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/gdi.h"
#include "platform/display/surface.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // the background is still to be erased: WM_ERASEBKGND answered 0
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

#define WM_NCPAINT 0x0085
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138

// A device context over the client area (GetWindowDC: the whole window), clipped to it and to the
// client areas of its ancestors; GetDC(null) is the screen's. Null for a dead window.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Ends a device context of GetDC, GetWindowDC or BeginPaint; the screen's stays. 1 when released.
int ReleaseDC(HWND window, HDC dc);
// Takes the update area: draws the frame first when it is due (WM_NCPAINT), sends WM_ERASEBKGND when
// an erase is due, validates the window and answers a device context clipped to the update area's
// bounding box. Null for a dead window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Has what was drawn into windows shown now, where a display would otherwise show it when the program
// next waits for messages or a while after the drawing before. TRUE.
BOOL GdiFlush();

namespace platform {

// The pixels a window shows, as a view of its top-level window's buffer: its client area, or with
// `whole` its whole rectangle, clipped to the client areas of its ancestors and to the buffer. Nothing
// for a dead window.
std::optional<SurfaceView> WindowSurface(HWND window, bool whole = false);

// The boxes of a top-level window's buffer (in its coordinates, the whole rectangle's) written into
// through device contexts of it or its children since they were last taken, or the whole buffer, alone
// and `whole`, when it was made or resized since. Taking them forgets them. Nothing for a dead or a
// child window.
struct DrawnBoxes {
    bool whole = false;
    std::vector<RECT> boxes;
};
DrawnBoxes TakeDrawnBoxes(HWND topLevel);

// The parts a window keeps with it: one of each type asked for, so that a control's state and the
// pixels of a top-level window live side by side in a window that is both.
struct ExtensionParts : WindowExtension {
    std::vector<std::unique_ptr<WindowExtension>> parts;
};

// The window's part of type T (or of a type derived from it), made on first use; it lives as long as
// the window and never moves.
template <typename T>
T& ExtensionPart(WindowRecord& record) {
    auto* holder = dynamic_cast<ExtensionParts*>(record.extension.get());
    if (holder == nullptr) {
        auto fresh = std::make_unique<ExtensionParts>();
        holder = fresh.get();
        if (record.extension) fresh->parts.push_back(std::move(record.extension));
        record.extension = std::move(fresh);
    }
    for (const auto& part : holder->parts)
        if (auto* found = dynamic_cast<T*>(part.get())) return *found;
    holder->parts.push_back(std::make_unique<T>());
    return static_cast<T&>(*holder->parts.back());
}

}  // namespace platform
