// DIB sections: bitmaps whose pixels the program writes directly and GDI copies to the screen. Only the
// 16-bit form (five bits each of red, green and blue, bit 15 unused) is made.
#pragma once

#include "platform/display/gdi.h"

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// A bitmap of the header's width and height with 16 bits a pixel (BI_RGB), black, its rows of an even
// number of pixels top first for a negative height and bottom first for a positive one; `*bits` points
// at its pixels, which live as long as the bitmap. A blit from it shows each pixel as the nearest colour
// the destination can show (through the palette selected into it). GDI drawing into it is not kept.
// Null (and `*bits` null) for another depth or compression, a side of 0 or above 8192, or a file-mapping
// `section`, which no one passes.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
