// Writing animated cursor files: a RIFF "ACON" with its header and one cursor image directory per frame.
#include "tools/vxcursor/AniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "tools/common/LittleEndian.h"

namespace vxcursor {

namespace {

// The sixteen colours of every display.
constexpr unsigned kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The tag must have at least four characters. The stored size leaves out the padding byte that
// RIFF wants after odd data: 5 bytes of data store a size of 5 but take 4 + 4 + 5 + 1 = 14 bytes.
void Chunk(std::string& out, const char* tag, const std::string& data) {
    out.append(tag, 4);
    tools::Put32(out, static_cast<uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 != 0) out.push_back('\0');
}

// Packs the pixel as 0x00RRGGBB, the form of kSixteen, and drops its alpha.
unsigned RgbAt(const vximageset::Picture& picture, int x, int y) {
    const size_t at = 4 * static_cast<size_t>(y * picture.width + x);
    return unsigned{picture.rgba[at]} << 16 | unsigned{picture.rgba[at + 1]} << 8 | picture.rgba[at + 2];
}

// The colour indices and the mask bits both rest on this one test, so they agree on which pixels
// are clear.
bool Opaque(const vximageset::Picture& picture, int x, int y) {
    return picture.rgba[4 * static_cast<size_t>(y * picture.width + x) + 3] >= 128;
}

// The squared distance, at most 3 * 255 * 255 = 195075, which fits an int. It is enough for
// comparing; NearestOfSixteen takes the root where it needs proportions.
int Distance(unsigned a, unsigned b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The colour table of a frame: index 0 black (under the transparent pixels), then the colours its pixels
// use, made coarser until they fit.
std::vector<unsigned> TableOf(const vximageset::Picture& picture, bool sixteen,
                              std::vector<uint8_t>& indices) {
    std::vector<unsigned> table;
    if (sixteen) {
        table.assign(std::begin(kSixteen), std::end(kSixteen));
    } else {
        // Each round clears more low bits of the channels, from none to five, and starts the table
        // afresh. The first round whose colours fit in 256 entries, with the leading black
        // counted, is kept.
        for (unsigned mask : {0xFFFFFFu, 0xF8F8F8u, 0xF0F0F0u, 0xE0E0E0u}) {
            std::map<unsigned, int> seen;
            table = {0};
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    if (Opaque(picture, x, y) && seen.emplace(RgbAt(picture, x, y) & mask, 0).second)
                        table.push_back(RgbAt(picture, x, y) & mask);
            if (table.size() <= 256) break;
        }
        // Even the coarsest mask leaves up to 8 * 8 * 8 = 512 colours, so the table may still need
        // cutting. Pixels whose colour was cut off get the nearest one left.
        table.resize(std::min<size_t>(table.size(), 256), 0);
    }
    // Clear pixels keep index 0, which is black in both kinds of table.
    indices.assign(static_cast<size_t>(picture.width * picture.height), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!Opaque(picture, x, y)) continue;
            const unsigned rgb =
                sixteen ? NearestOfSixteen(RgbAt(picture, x, y), x, y) : RgbAt(picture, x, y);
            size_t best = 0;
            // The search over 8-bit tables begins at 1, but best starts at 0, so an opaque black
            // pixel keeps index 0. It still shows as black, since the mask and not the index
            // decides what is clear.
            for (size_t k = sixteen ? 0 : 1; k < table.size(); ++k)
                if (Distance(rgb, table[k]) < Distance(rgb, table[best])) best = k;
            indices[static_cast<size_t>(y * picture.width + x)] = static_cast<uint8_t>(best);
        }
    return table;
}

// A ".cur" file of one image: the directory, the bitmap header, colours, colour bits and mask bits.
std::string CursorImage(const CursorFrame& frame, bool sixteen) {
    const vximageset::Picture& picture = frame.picture;
    std::vector<uint8_t> indices;
    const std::vector<unsigned> table = TableOf(picture, sixteen, indices);
    const unsigned bits = sixteen ? 4 : 8;
    const int width = picture.width, height = picture.height;
    // Rows are padded to whole 32-bit words. A picture 32 wide takes 16 bytes a row at 4 bits, 32
    // at 8 bits, and 4 in the mask.
    const size_t colourStride = static_cast<size_t>((width * static_cast<int>(bits) + 31) / 32 * 4);
    const size_t maskStride = static_cast<size_t>((width + 31) / 32 * 4);
    std::string image;
    tools::Put32(image, 40);
    tools::Put32(image, static_cast<uint32_t>(width));
    // The height is doubled because the colour rows and the mask rows are counted together, as
    // cursor images require.
    tools::Put32(image, static_cast<uint32_t>(2 * height));
    tools::Put16(image, 1);
    tools::Put16(image, bits);
    tools::Put32(image, 0);
    tools::Put32(image, static_cast<uint32_t>((colourStride + maskStride) * static_cast<size_t>(height)));
    tools::Put32(image, 0);
    tools::Put32(image, 0);
    // An 8-bit table may hold fewer than 256 colours, and readers need the count to find where the
    // pixels begin.
    tools::Put32(image, static_cast<uint32_t>(table.size()));
    tools::Put32(image, 0);
    for (unsigned rgb : table) {
        // Table entries are stored blue first, with a zero byte at the end.
        image.push_back(static_cast<char>(rgb & 0xFF));
        image.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        image.push_back(static_cast<char>((rgb >> 16) & 0xFF));
        image.push_back('\0');
    }
    // Rows bottom first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(colourStride, '\0');
        for (int x = 0; x < width; ++x) {
            const uint8_t index = indices[static_cast<size_t>(y * width + x)];
            if (bits == 8) {
                row[static_cast<size_t>(x)] = static_cast<char>(index);
            } else {
                // Two pixels share a byte, the left one in the high half: x = 4 and x = 5 both go
                // to byte 2, as high and low half.
                row[static_cast<size_t>(x / 2)] =
                    static_cast<char>(row[static_cast<size_t>(x / 2)] | (x % 2 == 0 ? index << 4 : index));
            }
        }
        image += row;
    }
    // The mask follows the colours, also bottom row first. A set bit keeps the screen, and the
    // leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < width; ++x)
            if (!Opaque(picture, x, y))
                row[static_cast<size_t>(x / 8)] =
                    static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
        image += row;
    }
    std::string file;
    tools::Put16(file, 0);
    // Type 2 marks a cursor; an icon would have 1. The next number is the count of images.
    tools::Put16(file, 2);
    tools::Put16(file, 1);
    // The directory has one byte for each side, so a picture may be at most 256 pixels wide or
    // high; 256 is stored as 0, which the format reads as 256.
    file.push_back(static_cast<char>(width));
    file.push_back(static_cast<char>(height));
    file.push_back(static_cast<char>(sixteen ? 16 : 0));
    file.push_back('\0');
    // In a cursor's directory the hot spot takes the two fields that hold planes and bits in an
    // icon's.
    tools::Put16(file, static_cast<unsigned>(frame.hotX));
    tools::Put16(file, static_cast<unsigned>(frame.hotY));
    tools::Put32(file, static_cast<uint32_t>(image.size()));
    // The image starts after the 6 bytes of the file header and the 16 of its single directory
    // entry.
    tools::Put32(file, 22);
    return file + image;
}

}  // namespace

unsigned NearestOfSixteen(unsigned rgb, int x, int y) {
    // Between the two nearest colours, ordered by a 4 x 4 threshold pattern, so that a shaded surface keeps
    // its shading.
    static constexpr int kPattern[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    unsigned first = kSixteen[0], second = kSixteen[1];
    for (unsigned colour : kSixteen) {
        // A new nearest colour pushes the old one down to second, so the two are different colours
        // when the loop ends.
        if (Distance(rgb, colour) < Distance(rgb, first)) {
            second = first;
            first = colour;
        } else if (colour != first && Distance(rgb, colour) < Distance(rgb, second)) {
            second = colour;
        }
    }
    const double near = std::sqrt(static_cast<double>(Distance(rgb, first)));
    const double far = std::sqrt(static_cast<double>(Distance(rgb, second)));
    // Colours close to one of the sixteen (the ink of the outlines) take it plainly.
    if (near < 48) return first;
    // Here near is at least 48, so the sum is not zero, and as near is no more than far the share
    // is at most one half. With near 60 and far 180 it is 0.25, times 16 is 4, which beats the
    // thresholds 0.5 to 3.5: 4 pixels of every 16 take the second colour.
    const double towardsSecond = near / (near + far);
    return towardsSecond * 16 > kPattern[y & 3][x & 3] + 0.5 ? second : first;
}

// Chunks are built from the inside out, since a chunk's size is written before its data and must
// be known by then.
std::string AniFile(const CursorArt& cursor, bool sixteenColours) {
    std::string header;
    // The header's own size: nine fields of 4 bytes.
    tools::Put32(header, 36);
    // Frames first, then steps. They are equal because the frames play once each in stored order,
    // with no sequence chunk.
    tools::Put32(header, static_cast<uint32_t>(cursor.frames.size()));
    tools::Put32(header, static_cast<uint32_t>(cursor.frames.size()));
    for (int k = 0; k < 4; ++k) tools::Put32(header, 0);  // size, bits and planes come from the images
    // The format counts this in sixtieths of a second for each frame.
    tools::Put32(header, static_cast<uint32_t>(cursor.rate));
    tools::Put32(header, 1);  // the frames are cursor images
    // The list's type is part of its data, so it must come before the first frame and is counted
    // in the LIST size. "ACON" below stands in the RIFF chunk in the same way.
    std::string frames = "fram";
    for (const CursorFrame& frame : cursor.frames) Chunk(frames, "icon", CursorImage(frame, sixteenColours));
    std::string body = "ACON";
    Chunk(body, "anih", header);
    Chunk(body, "LIST", frames);
    std::string file;
    Chunk(file, "RIFF", body);
    return file;
}

}  // namespace vxcursor
