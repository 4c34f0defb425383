// The bitmap format recommended for back buffers.
#include "platform/core/win32.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER has its stream layout");

BOOL WinGRecommendDIBFormat(BITMAPINFO* format) {
    if (format == nullptr) return FALSE;
    format->bmiHeader = BITMAPINFOHEADER{};
    format->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format->bmiHeader.biWidth = 1;
    format->bmiHeader.biHeight = -1;
    format->bmiHeader.biPlanes = 1;
    format->bmiHeader.biBitCount = 8;
    format->bmiHeader.biCompression = BI_RGB;
    return TRUE;
}
