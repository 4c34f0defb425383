// The small map: which hex lies under a pixel of the map area, and its colour.
#include "game/presentation/OverviewPicture.h"

#include <algorithm>
#include <cstdint>

namespace overview {

int16_t HexAt(int x, int y, Dim area, int16_t across, int16_t down, bool reversed) {
    if (x < 0 || y < 0 || x >= area.width || y >= area.height || across <= 0 || down <= 0) return -1;
    // Screen rows of blocks down the area; across it, half hexes: the odd rows stand half a hex to the
    // left in the normal view and half a hex to the right in the reversed one.
    const int b = y * down / area.height;
    const int half = x * 2 * across / area.width;
    const bool odd = b % 2 == 1;
    int row = 0, column = 0;
    if (!reversed) {
        const int a = std::clamp(odd ? (half + 1) / 2 : half / 2, 0, across - 1);
        row = across - 1 - a;
        column = b;
    } else {
        row = std::clamp(odd ? (half - 1) / 2 : half / 2, 0, across - 1);
        if (odd && half == 0) row = 0;
        column = down - 1 - b;
    }
    return static_cast<int16_t>(column * 100 + row);
}

uint32_t ColourOf(const OverviewHex& hex, int x, int y) {
    int r = 0, g = 0, b = 0;
    if (!hex.onMap) {
        r = 196, g = 176, b = 136;  // the bare parchment
    } else if (hex.elevation <= 0) {
        r = 62, g = 100, b = 150;
    } else {
        // Low ground green, rising to ochre and pale stone.
        static constexpr int kLevels[5][3] = {
            {112, 138, 78}, {138, 146, 86}, {160, 150, 98}, {176, 160, 118}, {190, 178, 142}};
        const int level = std::min<int>(hex.elevation, 5) - 1;
        r = kLevels[level][0], g = kLevels[level][1], b = kLevels[level][2];
        if (hex.woods) r = r * 5 / 10, g = g * 7 / 10, b = b * 5 / 10;
        if (hex.marsh && (x + y) % 3 == 0) r = 88, g = 120, b = 118;
        if (hex.rough && (x * 7 + y * 3) % 5 == 0) r = r * 3 / 4, g = g * 3 / 4, b = b * 3 / 4;
        if (hex.road && (x + y) % 2 == 0) r = 124, g = 88, b = 50;
    }
    // A little grain, the same at every run.
    const int grain =
        static_cast<int>((static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) % 9) -
        4;
    const auto channel = [grain](int value) {
        return static_cast<uint32_t>(std::clamp(value + grain, 0, 255));
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

void DrawMap(Dim area, int16_t across, int16_t down, bool reversed,
             const std::function<OverviewHex(int16_t hex)>& look,
             const std::function<void(int x, int y, uint32_t colour)>& put) {
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const int16_t hex = HexAt(x, y, area, across, down, reversed);
            OverviewHex shown;
            if (hex < 0) {
                shown.onMap = false;
            } else {
                shown = look(hex);
            }
            put(x, y, ColourOf(shown, x, y));
        }
}

}  // namespace overview
