// VXOverviewMap: the miniature of the battlefield in the top-right corner of a map view: the battle's scroll
// picture with the viewed part framed, and over its map the physical layer's picture of where the units
// stand. A battle of the player's own has no picture of its own: its blank scroll gets the battle's map drawn
// small into it from the landscape the view shows.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Utils.h"
#include "framework/physical/display/OverviewMap.h"
#include "game/presentation/OverviewPicture.h"

class Bitmap;
class PointedIsometricHexLandscape;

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
