// Reading the palette text and making the palette file.
#include "tools/vxpalette/PaletteText.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

#include "framework/display/PaletteFile.h"
#include "tools/common/TextLines.h"

namespace vxpalette {

namespace {

// Reads the palette text into 256 colours and computes the palette file's bytes from them.
// ReadPaletteText brings both kinds of line to one form, a range of indices with a colour at each
// end, and fills it by interpolation, noting the line that gave each index so that repeats and
// gaps can be reported. MakePaletteFile expects the complete table which a successful read leaves,
// and searches it for the nearest colour while the remap tables are made.
bool ReadComponent(std::istringstream& words, int& value) {
    return static_cast<bool>(words >> value) && value >= 0 && value <= 255;
}

// Step runs from 0 to steps, both ends included, so a ramp hits its two colours exactly. From 10
// to 20 in 3 steps gives 10, 13, 17, 20. Steps must not be 0.
uint8_t Between(int from, int to, int step, int steps) {
    return static_cast<uint8_t>(std::lround(from + static_cast<double>(to - from) * step / steps));
}

}  // namespace

bool ReadPaletteText(const std::string& text, Colours& colours, std::string& error) {
    // The line that gave each index; 0 means not given yet.
    std::vector<int> definedAt(256, 0);
    const bool complete =
        tools::ForEachLine(text, [&](int number, const std::string& keyword, std::istringstream& words) {
            const std::string where = tools::Where(number);
            std::string rest;
            int first = 0, last = 0;
            int from[3] = {}, to[3] = {};
            bool read = false;
            if (keyword == "colour") {
                read = ReadComponent(words, first) && ReadComponent(words, from[0]) &&
                       ReadComponent(words, from[1]) && ReadComponent(words, from[2]);
                last = first;
                // A single colour becomes a ramp of one index with equal ends.
                for (int c = 0; c < 3; ++c) to[c] = from[c];
            } else if (keyword == "ramp") {
                read = ReadComponent(words, first) && ReadComponent(words, last) && last > first;
                for (int c = 0; c < 3 && read; ++c) read = ReadComponent(words, from[c]);
                for (int c = 0; c < 3 && read; ++c) read = ReadComponent(words, to[c]);
            } else {
                error = where + "unknown: " + keyword;
                return false;
            }
            // A word left over after the numbers is refused as well.
            if (!read || words >> rest) {
                error = where + "a " + keyword +
                        (keyword == "colour"
                             ? " needs an index and red, green and blue from 0 to 255"
                             : " needs a first and a greater last index and two colours, each from 0 to 255");
                return false;
            }
            for (int i = first; i <= last; ++i) {
                if (definedAt[static_cast<size_t>(i)] != 0) {
                    error = where + "index " + std::to_string(i) + " was given on line " +
                            std::to_string(definedAt[static_cast<size_t>(i)]);
                    return false;
                }
                definedAt[static_cast<size_t>(i)] = number;
                // A colour line has last equal to first; the 1 keeps Between from dividing by
                // zero.
                const int step = i - first, steps = std::max(last - first, 1);
                colours[static_cast<size_t>(i)] =
                    RGBQUAD{Between(from[2], to[2], step, steps), Between(from[1], to[1], step, steps),
                            Between(from[0], to[0], step, steps), 0};
            }
            return true;
        });
    if (!complete) return false;
    for (int i = 0; i < 256; ++i)
        if (definedAt[static_cast<size_t>(i)] == 0) {
            error = "index " + std::to_string(i) + " has no colour";
            return false;
        }
    return true;
}

std::string MakePaletteFile(const Colours& colours) {
    // The first of equally near colours, by squared distance, as the platform's nearest-index query.
    auto nearest = [&colours](palette::Rgb c) {
        int best = 0;
        long bestDistance = LONG_MAX;
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD& e = colours[static_cast<size_t>(i)];
            const long dr = e.rgbRed - c.red, dg = e.rgbGreen - c.green, db = e.rgbBlue - c.blue;
            const long distance = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lower index on a tie. LONG_MAX lies above any
            // possible distance, so entry 0 is always taken first.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return static_cast<uint8_t>(best);
    };
    std::array<RemapTable, 5> tables;
    // The tables are numbered 1 to 5 for the computation but stored from 0.
    for (int t = 0; t < 5; ++t)
        tables[static_cast<size_t>(t)] = palette::ComputeRemapTable(colours.data(), t + 1, nearest);
    return palette::FileBytes(colours.data(), {&tables[0], &tables[1], &tables[2], &tables[3], &tables[4]});
}

}  // namespace vxpalette
