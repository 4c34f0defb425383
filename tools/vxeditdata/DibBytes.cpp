// Writing an editor image as a 16-bit bitmap file.
#include "tools/vxeditdata/DibBytes.h"

#include <cstdint>

#include "platform/core/bitmapfile.h"

namespace vxeditdata {

namespace {

// Appends the low byte first, as bitmap files store numbers: 0x1234 in two bytes becomes 34 12.
void Put(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string DibBytes(const CDIB& image) {
    const auto rowBytes = static_cast<uint32_t>(2 * image.GetStride());
    const auto pixelBytes = rowBytes * static_cast<uint32_t>(image.GetHeight());
    std::string out = platform::BitmapFileHeaders(image.GetWidth(), image.GetHeight(), 16, pixelBytes);
    // Rows run to the stride, not the width, so that the bytes appended match the pixelBytes given
    // to the headers.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.GetStride(); ++x) Put(out, image.GetPixel(x, y), 2);
    return out;
}

}  // namespace vxeditdata
