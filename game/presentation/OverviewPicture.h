// The battlefield drawn small for the overview map, by one piece of code for the pictures the data tool makes
// for our battles and for a battle of the player's own: a pixel of the map area shows the hex the landscape
// places under it, coloured by its ground.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/bus/Utils.h"

// What the small map shows of one hex.
struct OverviewHex {
    // The ground's height; 0 is the water.
    int16_t elevation = 1;
    bool woods = false;
    bool marsh = false;
    bool road = false;
    bool rough = false;
    bool onMap = true;
};

namespace overview {

// The hex shown at pixel (x, y) of a map area of `area` pixels for a map of `across` hexes across the screen
// and `down` hex rows down it, in the normal or the reversed view; -1 outside.
int16_t HexAt(int x, int y, Dim area, int16_t across, int16_t down, bool reversed);
// The colour 0x00RRGGBB of that pixel showing that hex (a little grain, the same every time).
uint32_t ColourOf(const OverviewHex& hex, int x, int y);
// Every pixel of the area: `put`(x, y, colour) with the colour of the hex `look` describes.
void DrawMap(Dim area, int16_t across, int16_t down, bool reversed,
             const std::function<OverviewHex(int16_t hex)>& look,
             const std::function<void(int x, int y, uint32_t colour)>& put);

}  // namespace overview
