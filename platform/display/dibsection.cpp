// 16-bit DIB sections and their translation to the indices of an 8-bit surface when they are blitted.
#include "platform/display/dibsection.h"

#include <cstdlib>

#include "platform/display/gdidetail.h"

namespace platform::gdi {

namespace {

// The index each 15-bit colour shows as in one destination (a window or the screen through its palette, a
// memory bitmap by its colour table), made again when the destination's palette,
// its bitmap or the system palette changes.
struct Translation {
    HPALETTE palette = nullptr;
    HBITMAP bitmap = nullptr;
    Dc::Kind kind = Dc::Kind::kScreen;
    uint64_t version = ~uint64_t{0};
    std::vector<BYTE> index;
};

const std::vector<BYTE>& TranslationFor(const Dc& dst) {
    static Translation translation;
    const uint64_t version = Current().paletteVersion;
    if (translation.palette != dst.palette || translation.bitmap != dst.bitmap ||
        translation.kind != dst.kind || translation.version != version || translation.index.empty()) {
        translation = Translation{dst.palette, dst.bitmap, dst.kind, version, std::vector<BYTE>(32768)};
        for (int colour = 0; colour < 32768; ++colour) {
            const auto level = [colour](int shift) {
                return static_cast<BYTE>(((colour >> shift) & 31) * 255 / 31);
            };
            translation.index[static_cast<std::size_t>(colour)] =
                PixelOf(dst, dst.kind == Dc::Kind::kMemory ? RGB(level(10), level(5), level(0))
                                                           : PALETTERGB(level(10), level(5), level(0)));
        }
    }
    return translation.index;
}

}  // namespace

void ShowHighColour(const Dc& src, const Dc& dst) {
    if (src.kind != Dc::Kind::kMemory) return;
    Bitmap* bitmap = Find<Bitmap>(src.bitmap, OBJ_BITMAP);
    if (bitmap == nullptr || bitmap->highColour.empty()) return;
    const std::vector<BYTE>& index = TranslationFor(dst);
    // Both hold the rows in the same order and of the same length.
    for (std::size_t i = 0; i < bitmap->pixels.size(); ++i)
        bitmap->pixels[i] = index[bitmap->highColour[i] & 0x7FFF];
}

}  // namespace platform::gdi

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits != nullptr) *bits = nullptr;
    constexpr int kLargestSide = 8192;
    if (info == nullptr || bits == nullptr || section != nullptr || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const LONG width = header.biWidth;
    const LONG height = std::labs(header.biHeight);
    if (header.biBitCount != 16 || header.biCompression != BI_RGB || width < 1 || width > kLargestSide ||
        height < 1 || height > kLargestSide)
        return nullptr;
    auto bitmap = std::make_unique<platform::gdi::Bitmap>();
    bitmap->type = OBJ_BITMAP;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->bottomUp = header.biHeight > 0;
    // The indices shown keep the section's row order and its rows of an even number of pixels.
    bitmap->stride = (width + 1) & ~1;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->stride * height), 0);
    bitmap->highColour.assign(bitmap->pixels.size(), 0);
    *bits = bitmap->highColour.data();
    return static_cast<HBITMAP>(platform::gdi::Add(std::move(bitmap)));
}
