// The device-independent bitmap format of the back buffers.
#pragma once

#include "platform/core/win32/types.h"

#define BI_RGB 0L

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// An 8-bit format with its whole colour table.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

// Fills the header with the recommended format: 8 bits per pixel, top-down (biHeight -1). FALSE for null.
BOOL WinGRecommendDIBFormat(BITMAPINFO* format);
