// Palette file bytes and the hue-saturation-value changes of the remap tables.
#include "framework/display/PaletteFile.h"

#include <algorithm>
#include <cmath>

namespace palette {

namespace {

struct Hsv {
    double hue = -1;  // degrees; -1 when the saturation is 0
    double saturation = 0;
    double value = 0;
};

// Takes channels from 0 to 1. Black would divide by a value of 0 and a grey by a difference of 0,
// so both are caught first and keep hue -1.
Hsv ToHsv(double r, double g, double b) {
    Hsv hsv;
    hsv.value = std::max({r, g, b});
    const double m = std::min({r, g, b});
    hsv.saturation = hsv.value != 0 ? (hsv.value - m) / hsv.value : 0;
    if (hsv.saturation == 0) return hsv;
    const double d = hsv.value - m;
    // The largest channel picks the base 0, 2 or 4, and the other two shift it by at most 1. For
    // (1, 0, 0.5) this gives -0.5, then -30 degrees, which wraps to 330.
    double hue = r == hsv.value ? (g - b) / d : g == hsv.value ? 2 + (b - r) / d : 4 + (r - g) / d;
    hue *= 60;
    if (hue < 0) hue += 360;
    hsv.hue = hue;
    return hsv;
}

Rgb ToRgb(const Hsv& hsv) {
    const double v = hsv.value, s = hsv.saturation;
    double r = v, g = v, b = v;
    if (s != 0) {
        // Hue 330 gives 5.5, so sector 5 and fraction 0.5; with full saturation and value that
        // leads back to (1, 0, 0.5). The -1 of a grey does not get here.
        const double h = hsv.hue >= 360 ? 0 : hsv.hue / 60;
        const int sector = static_cast<int>(std::floor(h));
        const double f = h - sector;
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (sector) {
            case 0:
                r = v, g = t, b = p;
                break;
            case 1:
                r = q, g = v, b = p;
                break;
            case 2:
                r = p, g = v, b = t;
                break;
            case 3:
                r = p, g = q, b = v;
                break;
            case 4:
                r = t, g = p, b = v;
                break;
            default:
                r = v, g = p, b = q;
                break;
        }
    }
    auto byte = [](double component) {
        // The cast cuts off the fraction: 0.7 becomes 178, not 179.
        return static_cast<uint8_t>(std::clamp(component * 255, 0.0, 255.0));
    };
    return Rgb{byte(r), byte(g), byte(b)};
}

}  // namespace

// Changing the value alone keeps the channels in proportion: table 3 lifts (200, 100, 50) to value
// 1, which gives (255, 127, 63).
Rgb RemapColour(Rgb colour, int table) {
    Hsv hsv = ToHsv(colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    switch (table) {
        case 1:
            hsv.value *= 0.7;
            break;
        case 2:
            // The grey follows the largest channel, so pure red and white both end as 178.
            hsv.saturation = 0;
            hsv.value *= 0.7;
            break;
        case 3:
            hsv.value = std::min(hsv.value * 1.4, 1.0);
            break;
        case 4:
            hsv.value = std::min(hsv.value * 1.15, 1.0);
            break;
        default:
            hsv.value = std::min(hsv.value * 1.3, 1.0);
            break;
    }
    return ToRgb(hsv);
}

RemapTable ComputeRemapTable(const RGBQUAD* colours, int table, const std::function<uint8_t(Rgb)>& nearest) {
    RemapTable result{};
    // No count is passed, so colours must hold an entry for each index of the table.
    for (size_t i = 0; i < result.size(); ++i)
        result[i] =
            nearest(RemapColour(Rgb{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue}, table));
    return result;
}

std::string FileBytes(const RGBQUAD* colours, const std::array<const RemapTable*, 5>& tables) {
    // The explicit length leaves out the terminating zero.
    std::string bytes(kTitle, kTitleSize);
    for (size_t i = 0; i < 256; ++i) {
        bytes += static_cast<char>(colours[i].rgbBlue);
        bytes += static_cast<char>(colours[i].rgbGreen);
        bytes += static_cast<char>(colours[i].rgbRed);
        bytes += '\0';
    }
    for (const RemapTable* table : tables) {
        for (size_t i = 0; i < 256; ++i) bytes += static_cast<char>(table != nullptr ? (*table)[i] : i);
    }
    return bytes;
}

}  // namespace palette
