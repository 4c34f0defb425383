// WinG back buffers: memory device contexts holding 8-bit device-independent bitmaps whose pixels the
// program writes directly, copied to the screen or a window with WinGBitBlt.
#pragma once

#include "platform/display/gdi.h"

// A memory device context for WinG bitmaps.
HDC WinGCreateDC();
// An 8-bit BI_RGB bitmap of the header's width and height (a positive height is bottom-up, a negative
// one top-down, as WinGRecommendDIBFormat recommends), its colour table taken from `info` (biClrUsed
// entries, all 256 when 0), its rows 4-byte aligned and zero. `bits`, when given, receives the address
// of its first row in memory. Null for any other format, a side of 0 or above 8192, or a bad `dc`.
HBITMAP WinGCreateBitmap(HDC dc, const BITMAPINFO* info, void** bits);
// Sets `count` entries of the colour table of the WinG bitmap selected into `dc` from entry `start`
// (cut at the table's end) and answers how many were set; 0 when the device context holds none.
UINT WinGSetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours);
// Copies pixel values unchanged, as BitBlt with SRCCOPY.
BOOL WinGBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY);
