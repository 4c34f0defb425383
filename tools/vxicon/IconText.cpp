// The icon file: a directory of one entry, then a bitmap header, the sixteen colours, the 4-bit pixels
// and the 1-bit clear mask, rows bottom first and each padded to four bytes.
#include "tools/vxicon/IconText.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <vector>

#include "tools/common/LittleEndian.h"

namespace vxicon {

using tools::Put16;
using tools::Put32;

namespace {

// Builds a 16-colour icon in memory from rows of letters. The text is split into rows, the rows
// are checked against the first one's length and the colour table, and only then are the pixels
// packed and the headers put in front, so a faulty picture leaves the caller's icon string as it
// was. A colour's place in the table is both its 4-bit pixel value and its position in the table
// written to the file, so the order of the entries matters.
struct Colour {
    char letter;
    uint8_t red, green, blue;
};

// The letters of the sixteen colours, in the order of the icon's colour table.
constexpr std::array<Colour, 16> kColours{{{'k', 0, 0, 0},
                                           {'r', 128, 0, 0},
                                           {'g', 0, 128, 0},
                                           {'o', 128, 128, 0},
                                           {'b', 0, 0, 128},
                                           {'p', 128, 0, 128},
                                           {'t', 0, 128, 128},
                                           {'s', 192, 192, 192},
                                           {'d', 128, 128, 128},
                                           {'R', 255, 0, 0},
                                           {'G', 0, 255, 0},
                                           {'y', 255, 255, 0},
                                           {'B', 0, 0, 255},
                                           {'P', 255, 0, 255},
                                           {'T', 0, 255, 255},
                                           {'w', 255, 255, 255}}};

// Case matters: 'r' gives 1 and 'R' gives 9. The -1 for an unknown letter serves the check in
// MakeIconFile, which runs before any pixel is packed.
int IndexOf(char letter) {
    for (size_t i = 0; i < kColours.size(); ++i)
        if (kColours[i].letter == letter) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool MakeIconFile(const std::string& text, std::string& icon, std::string& error) {
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skipped lines do not count, so the row numbers in the messages can be lower than the
        // line numbers of the text.
        if (line.find_first_not_of(" \t") != std::string::npos) rows.push_back(line);
    }
    if (rows.empty()) {
        error = "the picture has no rows";
        return false;
    }
    const size_t width = rows[0].size(), height = rows.size();
    if (width > 256 || height > 256) {
        error = "the picture is larger than 256 by 256";
        return false;
    }
    for (size_t y = 0; y < height; ++y) {
        if (rows[y].size() != width) {
            error = "row " + std::to_string(y + 1) + ": the row is not as long as the first";
            return false;
        }
        for (char letter : rows[y]) {
            if (letter != '.' && IndexOf(letter) < 0) {
                error = "row " + std::to_string(y + 1) + ": '" + std::string(1, letter) + "' names no colour";
                return false;
            }
        }
    }
    // Rows are padded to whole 32-bit words: 9 pixels take 36 bits of colour, so 8 bytes, and 9
    // bits of mask, so 4 bytes.
    const size_t colourStride = (width * 4 + 31) / 32 * 4, maskStride = (width + 31) / 32 * 4;
    std::string colours, mask;
    for (size_t y = height; y-- > 0;) {
        std::string packed(colourStride, '\0'), clear(maskStride, '\0');
        for (size_t x = 0; x < width; ++x) {
            const char letter = rows[y][x];
            // A clear pixel sets its mask bit and leaves its colour at 0; pixel 10 sets 0x20 in
            // byte 1. Other pixels go two to a byte, the even one in the high half.
            if (letter == '.')
                clear[x / 8] = static_cast<char>(clear[x / 8] | (0x80 >> (x % 8)));
            else
                packed[x / 2] = static_cast<char>(packed[x / 2] | (IndexOf(letter) << (x % 2 == 0 ? 4 : 0)));
        }
        colours += packed;
        mask += clear;
    }
    std::string image;
    Put32(image, 40);
    Put32(image, static_cast<uint32_t>(width));
    Put32(image, static_cast<uint32_t>(height * 2));  // the colours and the mask, one above the other
    Put16(image, 1);
    Put16(image, 4);
    Put32(image, 0);
    Put32(image, static_cast<uint32_t>(colours.size() + mask.size()));
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, 16);
    Put32(image, 0);
    for (const Colour& c : kColours) {
        image += static_cast<char>(c.blue);
        image += static_cast<char>(c.green);
        image += static_cast<char>(c.red);
        image += '\0';
    }
    image += colours;
    image += mask;
    icon.clear();
    Put16(icon, 0);
    Put16(icon, 1);  // an icon
    Put16(icon, 1);  // one image
    // A side of 256 does not fit a byte and is stored as 0, which icon readers take as 256.
    icon += static_cast<char>(width % 256);
    icon += static_cast<char>(height % 256);
    icon += static_cast<char>(16);
    icon += '\0';
    Put16(icon, 1);
    Put16(icon, 4);
    Put32(icon, static_cast<uint32_t>(image.size()));
    // The image starts after the 6-byte directory header and this one 16-byte entry.
    Put32(icon, 6 + 16);
    icon += image;
    return true;
}

}  // namespace vxicon
