// What the window manager and the display backend use of the drawing services: device contexts over
// surfaces they keep, the emulated screen, and the system palette through which 8-bit pixels are shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/gdi.h"
#include "platform/display/surface.h"

namespace platform {

// A device context drawing into `view` (which must outlive it), attributed to `window` (WindowFromDC;
// the window named when its palette changes the system palette). DeleteDC ends it; a window manager's
// ReleaseDC does that. Null for a view without pixels or with a clip outside it.
HDC CreateSurfaceDC(const SurfaceView& view, HWND window = nullptr);
// Points a device context made by CreateSurfaceDC at another view (the window moved, was resized or
// its clip changed), keeping its objects and colours. False for any other device context or a bad view.
bool SetSurfaceView(HDC dc, const SurfaceView& view);
// Keeps a device context made by CreateSurfaceDC off `hidden` (boxes in view coordinates: the places of
// the windows that clip its window), within its clip. False for any other device context.
bool SetSurfaceHidden(HDC dc, std::vector<RECT> hidden);
// The view a device context draws into; a memory device context's is its bitmap's.
std::optional<SurfaceView> SurfaceOf(HDC dc);

// The screen's device context, what GetDC(null) answers; the window manager's ReleaseDC of it does
// nothing and DeleteDC refuses it. It draws into the screen's own pixels (the desktop).
HDC ScreenDC();
using SystemPaletteColours = std::array<PALETTEENTRY, 256>;
// The colours the screen shows for each pixel value now.
SystemPaletteColours SystemPalette();
// Grows whenever the system palette changes (realisation or animation), so that a backend knows when
// to show its windows again although no pixel changed.
uint64_t SystemPaletteVersion();

// Turns the view's pixels (clip ignored) into 0x00RRGGBB values through `colours`, `width` values a
// row, row 0 first, each row `outStride` values after the one before (`width` when not given).
void ComposeRgb(const SurfaceView& view, const SystemPaletteColours& colours, uint32_t* out);
void ComposeRgb(const SurfaceView& view, const SystemPaletteColours& colours, uint32_t* out,
                std::size_t outStride);

// Called when drawing into a window's device context ends (ReleaseDC, EndPaint), so that a backend that
// shows windows can show what a program draws while it is busy outside its message loop; `now` when
// GdiFlush asks for it to be shown at once. Null: none.
using WindowDrawnHook = std::function<void(bool now)>;
void SetWindowDrawnHook(WindowDrawnHook hook);

// For its lifetime, drawing runs on a fresh state of its own: no objects or device contexts but the
// stock ones, a 640 x 480 screen cleared to pixel 0, the default system palette. The destructor puts
// back what was there before, deleting what the test left. Nestable; only the innermost is in force.
class TestDisplay {
  public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

  private:
    std::shared_ptr<void> saved_;
};

}  // namespace platform
