// Bitmap file headers.
#include "platform/core/bitmapfile.h"

namespace platform {

namespace {

// Builds the 54 bytes before a BMP file's pixels: a 14-byte file header, then a 40-byte info
// header. Put appends a value's low bytes, lowest first, so the order of calls is the file layout.
void Put(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string BitmapFileHeaders(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t pixelBytes) {
    constexpr uint32_t kHeaders = 54;
    constexpr uint32_t kPixelsPerMetre = 2835;
    std::string out;
    Put(out, 0x4D42, 2);
    Put(out, kHeaders + pixelBytes, 4);
    Put(out, 0, 4);
    Put(out, kHeaders, 4);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(width), 4);
    // The cast keeps a negative height's bits, which BMP readers take as top-down rows.
    Put(out, static_cast<uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, bitsPerPixel, 2);
    Put(out, 0, 4);
    Put(out, pixelBytes, 4);
    Put(out, kPixelsPerMetre, 4);
    Put(out, kPixelsPerMetre, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    return out;
}

}  // namespace platform
