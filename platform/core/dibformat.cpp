// The bitmap format recommended for back buffers.
#include <atomic>

#include "platform/core/backend.h"
#include "platform/core/win32.h"

namespace {
// Atomic, so the setting can be changed on one thread while another asks for the format.
std::atomic<bool> recommendBottomUp{false};
}

bool platform::SetRecommendedBottomUp(bool bottomUp) {
    return recommendBottomUp.exchange(bottomUp);
}

static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER has its stream layout");

// Fills in the header alone and leaves the colour table untouched.
BOOL WinGRecommendDIBFormat(BITMAPINFO* format) {
    if (format == nullptr) return FALSE;
    format->bmiHeader = BITMAPINFOHEADER{};
    format->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format->bmiHeader.biWidth = 1;
    // Only the sign of the height matters to the caller: negative means rows run from the top
    // down.
    format->bmiHeader.biHeight = recommendBottomUp ? 1 : -1;
    format->bmiHeader.biPlanes = 1;
    format->bmiHeader.biBitCount = 8;
    format->bmiHeader.biCompression = BI_RGB;
    return TRUE;
}
