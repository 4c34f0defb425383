// The headers of an uncompressed bitmap file, as the programs write their pictures.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The 14-byte file header and the 40-byte information header, little-endian, of a bitmap file whose
// `pixelBytes` of rows (bottom row first) follow at once.
std::string BitmapFileHeaders(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t pixelBytes);

}  // namespace platform
