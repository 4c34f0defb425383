// Bitmaps kept in a module's resources: the bytes of an uncompressed bitmap file of 8 or 24 bits a pixel,
// loaded as device bitmaps of the screen's colours.
#pragma once

#include <cstddef>
#include <string>

#include "platform/display/gdi.h"

// The module's bitmap `name` (a number, or a text, "#n" standing for the number n) as a device bitmap,
// each colour shown as the nearest of the 20 static colours; null when the module holds no such bitmap
// or its bytes are refused (the fault goes to the error stream). The caller deletes it with DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    return LoadBitmapA(instance, name);
}

namespace platform {

// The device bitmap of a bitmap file's bytes, or null with the fault in `error`: a file that is short,
// not a bitmap, compressed, of another depth than 8 or 24 bits, or with a side of 0 or above 8192.
HBITMAP BitmapFromFileBytes(const BYTE* bytes, std::size_t size, std::string& error);

// A bitmap's width and height; 0 x 0 for a handle that is no bitmap.
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace platform
