// WinG device contexts and bitmaps.
#include "platform/display/wing.h"

#include <algorithm>
#include <cstdlib>

#include "platform/display/gdidetail.h"

namespace {
// Creates and fills 8-bit bitmaps whose pixel memory the caller may write directly. A bitmap is
// created against a live device context but not selected into it here; the colour table call
// reaches it through whichever bitmap the device context currently holds. Copying is a plain
// SRCCOPY blit.
constexpr LONG kLargestWinGSide = 8192;
}

HDC WinGCreateDC() {
    return CreateCompatibleDC(nullptr);
}

HBITMAP WinGCreateBitmap(HDC dc, const BITMAPINFO* info, void** bits) {
    if (bits != nullptr) *bits = nullptr;
    if (platform::gdi::FindDc(dc) == nullptr || info == nullptr) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    LONG height = std::labs(header.biHeight);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 8 ||
        header.biCompression != BI_RGB || header.biWidth < 1 || header.biWidth > kLargestWinGSide ||
        height < 1 || height > kLargestWinGSide || header.biClrUsed > 256)
        return nullptr;
    auto bitmap = std::make_unique<platform::gdi::Bitmap>();
    bitmap->type = OBJ_BITMAP;
    bitmap->width = header.biWidth;
    bitmap->height = height;
    bitmap->bottomUp = header.biHeight > 0;
    // Rounds the row up to a multiple of 4 bytes: width 5 gives (5 + 3) & ~3 = 8. With both sides
    // capped at 8192, stride times height is at most 67,108,864, which fits 32 bits.
    bitmap->stride = (header.biWidth + 3) & ~3;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->stride * height), 0);
    DWORD colours = header.biClrUsed == 0 ? 256 : header.biClrUsed;
    std::copy_n(info->bmiColors, colours, bitmap->colours.begin());
    // Add takes over the owning pointer, not a copy of the bitmap, so this address still refers to
    // its pixels afterwards.
    if (bits != nullptr) *bits = bitmap->pixels.data();
    return static_cast<HBITMAP>(platform::gdi::Add(std::move(bitmap)));
}

UINT WinGSetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
    const platform::gdi::Dc* record = platform::gdi::FindDc(dc);
    if (record == nullptr || colours == nullptr) return 0;
    auto* bitmap = platform::gdi::Find<platform::gdi::Bitmap>(record->bitmap, OBJ_BITMAP);
    // A memory device context starts with the shared stock bitmap, which is no WinG bitmap.
    if (bitmap == nullptr || bitmap->stock || start >= bitmap->colours.size()) return 0;
    // The start check above keeps this subtraction from wrapping. In a 256-entry table, start 250
    // with count 10 sets 6.
    UINT set = std::min<UINT>(count, static_cast<UINT>(bitmap->colours.size()) - start);
    std::copy_n(colours, set, bitmap->colours.begin() + start);
    return set;
}

BOOL WinGBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY) {
    return BitBlt(dst, x, y, width, height, src, srcX, srcY, SRCCOPY);
}
