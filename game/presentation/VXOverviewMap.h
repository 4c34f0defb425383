// VXOverviewMap: the miniature of the battlefield in the top-right corner of a map view: the battle's scroll
// picture with the viewed part framed, and over its map the physical layer's picture of where the units
// stand. A battle of the player's own has no picture of its own: its blank scroll gets the battle's map drawn
// small into it from the landscape the view shows.
//
// The small map is drawn by one piece of code for the pictures the data tool makes for our battles and for
// the player's own: a pixel of the map area shows the hex the landscape places under it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/bus/Utils.h"
#include "framework/physical/display/OverviewMap.h"

class Bitmap;
class PointedIsometricHexLandscape;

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

class VXOverviewMap : public OverviewMap {
  public:
    static constexpr const char* kSourceName = "VXOVMAP";

    // As the base: the range and view frame in units, the container and group of the two pictures, the
    // map's insets in them, the reversed picture or not.
    VXOverviewMap(Dim range, Box view, const std::string& container, const std::string& group,
                  Point insetTopLeft, Point insetBottomRight, int16_t reversed);
    ~VXOverviewMap() override;

    // The base's picture and frame, then the units' picture over the map (asked for until it comes).
    void Redraw() override;
    // The other picture, and a new units' picture for it.
    virtual void Reverse();
    // Draws the map of the landscape small into the map area of the picture (again after each Reverse);
    // nothing without a picture or before the landscape has its map.
    void DrawOwnMap(PointedIsometricHexLandscape& landscape);

    Bitmap* GetUnitBitmap() const { return unitBitmap; }
    int16_t IsReversed() const { return reversed; }

  private:
    // "Get Unit Bitmap" at the map area's size; null while nobody answers.
    void AskForUnits();
    void PaintOwnMap();

    Bitmap* unitBitmap = nullptr;
    int16_t reversed = 0;
    PointedIsometricHexLandscape* ownMap = nullptr;
};
VX_TYPE_NAME(VXOverviewMap);
