// Writing an editor image as a 16-bit bitmap file.
#include "tools/vxeditdata/DibBytes.h"

#include <cstdint>

namespace vxeditdata {

namespace {

void Put(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string DibBytes(const CDIB& image) {
    const auto rowBytes = static_cast<uint32_t>(2 * image.GetStride());
    const auto pixelBytes = rowBytes * static_cast<uint32_t>(image.GetHeight());
    std::string out;
    Put(out, 0x4D42, 2);
    Put(out, 54 + pixelBytes, 4);
    Put(out, 0, 4);
    Put(out, 54, 4);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(image.GetWidth()), 4);
    Put(out, static_cast<uint32_t>(image.GetHeight()), 4);
    Put(out, 1, 2);
    Put(out, 16, 2);
    Put(out, 0, 4);
    Put(out, pixelBytes, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.GetStride(); ++x) Put(out, image.GetPixel(x, y), 2);
    return out;
}

}  // namespace vxeditdata
