// LandscapeTile: a view of a landscape. It keeps an off-screen image of the landscape area it shows, scrolls
// over the landscape keeping what stays in view, draws the physical layer's sprites over that image and
// turns clicks and pointer moves into landscape points on its bus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/bus/List.h"
#include "framework/bus/Utils.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Tile.h"

class Landscape;
class Sprite;

class LandscapeTile : public Tile {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\LANDTILE";

    // Scrolled to originUnits, with the scroll target moved by centringUnits; `layerSprites` is the
    // physical layer's draw list (not owned, may be null).
    LandscapeTile(Dim unitSize, List<Sprite*>* layerSprites, Point originUnits, Dim centringUnits,
                  const std::string& name = "Unnamed Landscape Tile");
    // Leaves its landscape.
    ~LandscapeTile() override;

    // The tile's new view, and a new off-screen image drawn whole when it has a landscape.
    void Resize(Dim wanted) override;
    // Posts POINT_FLYBY, POINT_SELECTED with the landscape point under the pointer.
    void OnMouseMove(Point p) override;
    void OnLeftButtonDown(Point p) override;
    // Its messages, then the question for its landscape, asked once.
    void RegisterHandlers() override;
    // Each dirty box: the off-screen image there, then the sprites that meet it, back to front.
    void Redraw() override;
    // Switches on the pointer moves and left clicks.
    void OnAttached() override;

    // Brings the image to the new origin, keeping the part still in view, and redraws the whole tile.
    virtual void Scroll();
    virtual void Refresh();
    // The landscape box (or each box of the list), moved into the tile, becomes dirty; then one redraw.
    virtual void InvalidateLandscapeBox(Box box);
    virtual void InvalidateLandscapeBoxes(const List<Box>& boxes);
    // The whole tile is the only dirty box; then a redraw.
    virtual void InvalidateAll();
    // To the origin of those units, or by that many units; nothing when the origin stays.
    virtual int32_t ScrollTo(Point units);
    virtual int32_t ScrollBy(Dim units);
    // A plain tile shows no zoom level; a landscape that draws at one refuses it. A tile that shows one keeps
    // the level it is given.
    virtual int16_t GetZoom() const { return -1; }
    virtual void SetZoom(int16_t) {}
    // The landscape a zoom change hands the tile to.
    void SetLandscape(Landscape* newLandscape) { landscape = newLandscape; }
    // The pixels of a unit; the centring offset keeps its units.
    void SetUnitSize(Dim size);

    // Created (tile size, opaque) when missing.
    Bitmap* GetOffscreenImage();
    Point GetOrigin() const { return origin; }
    Landscape* GetLandscape() const { return landscape; }
    // Called by a landscape that goes before its tile.
    void ForgetLandscape(const Landscape* gone);
    Point OriginForUnits(Point units) const;
    Point PointToUnits(Point p) const;
    Point GetOriginInUnits() const { return PointToUnits(origin); }
    Dim UnitsToPixels(Dim units) const;
    Dim PixelsToUnits(Dim pixels) const;
    void EnableVisibleList() { useVisibleList = 1; }
    void DisableVisibleList() { useVisibleList = 0; }
    void RequestVisibleListRebuild() { rebuildVisible = 1; }
    // Off: redraws do nothing; on: redraws at once.
    void SetDrawingEnabled(int16_t on);
    const List<Sprite*>& VisibleSprites() const { return visibleSprites; }

  protected:
    std::unique_ptr<Bitmap> offscreenImage;
    Dim unitSize;
    Point origin;
    Point previousOrigin;
    Landscape* landscape = nullptr;
    Point centringOffset;
    Dim centringUnits;
    List<Sprite*>* layerSprites;
    List<Sprite*> visibleSprites;
    int16_t rebuildVisible = 1;
    int16_t announcePending = 1;
    int16_t useVisibleList = 1;
    int16_t drawingSuspended = 0;

  private:
    void OnSpriteDestroyed(Sprite* sprite);
    void OnRebuildRequest();
    // A new opaque image of the tile's size.
    void NewImage();
};
VX_TYPE_NAME(LandscapeTile);
