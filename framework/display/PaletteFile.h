// The palette file (a title, 256 colours and the five remap tables) and the colour changes from which the
// tables are computed when only colours are given.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/display/Blit.h"
#include "platform/core/win32.h"

namespace palette {

inline constexpr char kTitle[] = "Merovin Palette";
inline constexpr size_t kTitleSize = 15;
inline constexpr size_t kColoursSize = 1024;
inline constexpr size_t kFileSize = kTitleSize + kColoursSize + 5 * 256;
// A 256-colour bitmap file's colour table follows its two headers.
inline constexpr size_t kBitmapHeadersSize = 14 + 40;

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour that remap table `table` (1 to 5) gives for (red, green, blue): through hue, saturation and
// value, 1 darker (value x 0.7), 2 greyed (no saturation, value x 0.7), 3 brighter (x 1.4), 4 slightly
// brighter (x 1.15), 5 bright (x 1.3), a value above 1 taken as 1.
Rgb RemapColour(Rgb colour, int table);

// Table `table` of the colours: for each index, the index that `nearest` gives for the changed colour.
RemapTable ComputeRemapTable(const RGBQUAD* colours, int table, const std::function<uint8_t(Rgb)>& nearest);

// The 2319 bytes of the palette file; a missing table is written as the identity.
std::string FileBytes(const RGBQUAD* colours, const std::array<const RemapTable*, 5>& tables);

}  // namespace palette
