// VXLandscapeTile: the pane that fills a map window. It shows the battlefield at the window's zoom: the
// landscape's image for the view origin and over it the physical layer's sprites, drawn cell by cell from the
// layer's sprite grid so that figures lower on the screen (and, on one row, further left) cover the others
// and the hills in front cover the figures behind them. Clicks and pointer moves become "VXPointSelected" and
// "VXPointFlyby"; a pointer held in the edge band scrolls the view one unit a tick under a direction cursor.
// It scales full-size INVALIDATE_VIEW boxes to its zoom, scrolls by steps, centres on points and owns the
// overview map in its top-right corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Utils.h"
#include "framework/display/Layout.h"
#include "framework/landscape/display/LandscapeTile.h"

class Sprite;
class VXOverviewMap;

// The physical layer's sprite grid: rows of cells, each the sprites whose normal-zoom boxes meet it. Cell
// (r, c) covers x from 65c to 65c + 64 and y from 160(r - 1) to 160r - 1; row 0 lies above the map.
using SpriteGrid = std::vector<std::vector<List<Sprite*>>>;

class VXLandscapeTile : public LandscapeTile {
  public:
    static constexpr const char* kSourceName = "VXLTILE";
    // The border round the battlefield, in units: a column each side, six rows at the top and bottom.
    static constexpr Dim kScrollBorder{1, 6};
    // Units per map hex across the screen and per hex row down it, for the scrollable extent.
    static constexpr double kUnitsPerHexAcross = 2.0;
    static constexpr double kUnitsPerHexRow = 1.5;
    // The edge band in which a held pointer scrolls, in pixels, and the top strip where scrolling waits
    // kTopStartDelay ticks first (the pointer may be on its way to the menu or the title).
    static constexpr int16_t kEdgeScrollMargin = 35;
    static constexpr int16_t kTopDelayBand = 15;
    static constexpr int16_t kTopStartDelay = 5;
    static constexpr int32_t kEdgeScrollTicksPerSecond = 10;
    // The hex unit of each zoom code, in pixels.
    static constexpr Dim kUnitOfZoom[3] = {Dim(65, 32), Dim(33, 16), Dim(17, 8)};
    // The overview map's art and where its map lies inside each picture.
    static constexpr const char* kOverviewContainer = "Overview Maps";
    static constexpr Point kOverviewInsetTopLeft{27, 18};
    static constexpr Point kOverviewInsetBottomRight{24, 9};
    // The string-table titles of the nine battles, by scenario index; their overview groups bear them.
    static constexpr uint32_t kScenarioTitles[9] = {93, 94, 95, 96, 97, 98, 99, 85, 86};

    // `grid` (not owned, may be null) and its size in columns and rows; `mapHexes` is the map's width in
    // hexes across the screen and its height in hex rows down it; `viewFlags` the window's (bit 0 half size,
    // bit 1 quarter size, bit 2 reversed); `origin` the view origin in pixels of that zoom. `scenario` is the
    // battle's index in the shell's list: 0 to 8 show that battle's overview picture, any other (a battle of
    // the player's own) the blank scroll with the battle's own map drawn into it once the tile has a
    // landscape.
    VXLandscapeTile(const SpriteGrid* grid, Dim gridSize, Dim mapHexes, int16_t viewFlags, Point origin,
                    int16_t overviewShown, int32_t scenario);
    // Deletes the overview map and stops the edge-scroll callback.
    ~VXLandscapeTile() override;

    // A new view image of the new size; the view in units and the overview's frame follow.
    void Resize(Dim wanted) override;
    // The edge band scrolls (and changes the cursor); elsewhere a "VXPointFlyby".
    void OnMouseMove(Point p) override;
    // "VXPointSelected" with the point under the pointer.
    void OnLeftButtonDown(Point p) override;
    // The base's handlers, then the overview map joins the same bus.
    void RegisterHandlers() override;
    // Each dirty box: the view image there, then the sprites of the grid cells it meets, rows top to bottom
    // and in a row right to left, each followed by the hills in front of it.
    void Redraw() override;
    // Mouse switches; the overview map attached when shown; the window's "Leader" menu copied as the
    // tile's pop-up.
    void OnAttached() override;
    // INVALIDATE_VIEW's boxes are full-size pixels, scaled here to the zoom.
    void InvalidateLandscapeBox(Box box) override { InvalidateBox(box); }
    void InvalidateLandscapeBoxes(const List<Box>& boxes) override { InvalidateBoxes(boxes); }
    // The overview's frame follows first, then the view.
    int32_t ScrollTo(Point units) override;
    int32_t ScrollBy(Dim units) override;
    // The zoom code the landscape of the new zoom hands over; the view in units and the overview's frame
    // follow the unit it set just before.
    int16_t GetZoom() const override { return zoomCode; }
    void SetZoom(int16_t zoom) override { SetZoomCode(zoom); }
    // Detaches the overview map's component, then the tile's.
    void DetachFromBus() override;

    // A full-size box scaled to the zoom, moved back by the origin, made dirty; then a redraw. The list form
    // redraws once at the end.
    virtual void InvalidateBox(Box box);
    virtual void InvalidateBoxes(const List<Box>& boxes);
    // Draws the sprites of one cell list whose boxes meet `clip` (pixels of the zoom on the landscape).
    void DrawSprites(Box clip, const List<Sprite*>& cell);

    // Called in this order by the landscape that takes the tile over.
    void SetUnitSize(Dim unit);
    void SetZoomCode(int16_t code);
    // The grid of the layer the tile's viewport joined.
    void SetSpriteGrid(const SpriteGrid* grid, Dim size);
    int16_t GetZoomCode() const { return zoomCode; }
    int16_t IsOverviewShown() const { return overviewShown; }
    void ShowOverview();
    void HideOverview();
    void ReverseOverview();
    // Centres the view on a point in pixels of the tile's zoom, held inside the extent; a battlefield
    // smaller than the view is centred in it.
    void CenterOnPoint(Point p);
    // One step of the arrow keys, in units, cut per axis to what stays inside the extent.
    void ScrollStep(Dim delta);

    Dim GetExtent() const { return extent; }
    Dim GetViewUnits() const { return viewUnits; }
    Dim GetScrollDirection() const { return scrollDirection; }
    int16_t IsEdgeScrolling() const { return edgeScrolling; }
    int16_t GetScrollDelay() const { return scrollDelay; }
    VXOverviewMap* GetOverview() const { return overview.get(); }
    // The overview group of a scenario index: the battle's title, or the blank scroll of an own battle.
    static std::string OverviewGroupOf(int32_t scenario);

  private:
    // The callback of the edge scroll, ten times a second while it runs.
    void OnEdgeScrollTimer(long time);
    // `delta` cut per axis to what keeps the view inside the extent.
    Dim ClampStep(Dim delta) const;
    void StopEdgeScroll();
    // The overview's layout: top right of the tile, at its picture's size.
    LayoutMetrics OverviewMetrics() const;
    void AttachOverview();
    // The whole tile redrawn and painted (after the overview came or went).
    void RedrawWhole();
    // An own battle's overview draws the tile's landscape small once it has one.
    void DrawOwnMapOnOverview();

    int16_t overviewShown = 0;
    std::unique_ptr<VXOverviewMap> overview;
    int16_t zoomCode = 0;
    Dim extent;
    Dim viewUnits;
    int16_t edgeScrolling = 0;
    Dim scrollDirection;
    int16_t scrollDelay = 0;
    const SpriteGrid* spriteGrid = nullptr;
    Dim gridSize;
    int32_t scenario = -1;
    // The view over a part of the tile's pixels that a sprite draws into.
    class CellView;
    std::unique_ptr<CellView> cellView;
};
VX_TYPE_NAME(VXLandscapeTile);
