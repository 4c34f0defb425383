// Landscape: the drawn battlefield of a physical layer, fed by the map the rules side announces. It keeps the
// landscape areas whose drawing changed, brings the off-screen images of its tiles up to date and answers
// the layer's questions about regions. The drawing itself is its subclasses'.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/Utils.h"
#include "framework/landscape/LogicalLandscape.h"

class Bitmap;
class LandscapeTile;

class Landscape : public Component {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\LANDSCAP";

    explicit Landscape(Dim cellSize, const std::string& name = "Unnamed Landscape");
    // The tiles are not deleted; they forget the landscape when they go.
    ~Landscape() override;

    // The map's announcement, highlights, the tiles' question for their landscape, the region under a point
    // and a region's location, and the end of a battle.
    void RegisterHandlers() override;

    // Merged with every listed box it touches (again after each merge), so that no two listed boxes touch;
    // the empty box is ignored.
    virtual void AddDirtyBox(Box box);
    // Every tile's image drawn whole and made dirty; the dirty boxes are dropped.
    virtual void RedrawAll();
    // Each dirty box drawn into every tile's image and made dirty there; the tiles show it at their next
    // redraw.
    virtual void Update();
    // AddDirtyBox (unless empty), then Update.
    virtual void InvalidateBox(Box box);

    virtual int32_t BeginLandscape(const LandscapeDefinition& definition) = 0;
    virtual int32_t CreateRegion(const LogicalRegion& region) = 0;
    virtual int32_t CreateRegions(const List<LogicalRegion>& regions) = 0;
    virtual int32_t EndLandscape() = 0;
    // Forgets the dirty boxes and the tiles. Subclasses extend it and call it last.
    virtual int32_t CloseGame();
    // Appends the tile and answers a new container holding this landscape; a subclass refuses a tile by
    // answering null without adding it.
    virtual Container<Landscape*>* AddTile(LandscapeTile* tile);
    virtual Point3D GetRegionLocation(int16_t region) = 0;
    // The region under a landscape point; -1 when none.
    virtual int16_t FindRegion(Point point) = 0;

    // The highlight family: the list forms take region numbers; `on` is 1 to set, 0 to clear.
    virtual void HighlightRegions(const List<short>& regions, int16_t on) = 0;
    virtual void HighlightRegionsInBox(Box box, int16_t on) = 0;
    virtual void HighlightRegionAt(Point point, int16_t on) = 0;
    virtual void HighlightRegion(int16_t region, int16_t on) = 0;
    virtual void HighlightAll(int16_t on) = 0;
    virtual void ToggleHighlightRegions(const List<short>& regions) = 0;
    virtual void ToggleHighlightRegionsInBox(Box box) = 0;
    virtual void ToggleHighlightRegionAt(Point point) = 0;
    virtual void ToggleHighlightRegion(int16_t region) = 0;
    virtual void ToggleHighlightAll() = 0;
    virtual void HalfHighlightRegions(const List<short>& regions, int16_t on) = 0;
    virtual void HalfHighlightRegionsInBox(Box box, int16_t on) = 0;
    virtual void HalfHighlightRegionAt(Point point, int16_t on) = 0;
    virtual void HalfHighlightRegion(int16_t region, int16_t on) = 0;
    virtual void HalfHighlightAll(int16_t on) = 0;
    virtual void ToggleHalfHighlightRegions(const List<short>& regions) = 0;
    virtual void ToggleHalfHighlightRegionsInBox(Box box) = 0;
    virtual void ToggleHalfHighlightRegionAt(Point point) = 0;
    virtual void ToggleHalfHighlightRegion(int16_t region) = 0;
    virtual void ToggleHalfHighlightAll() = 0;

    // Draws the landscape area of the target's size whose top-left is `landscapePoint` into the target.
    virtual void Draw(Bitmap& target, Point landscapePoint) = 0;
    // Every box, moved into each tile's coordinates, becomes dirty there and the tile redraws; the list is
    // taken over and deleted.
    virtual void InvalidateViews(List<Box>* boxes);

    // Called by a tile that goes; nothing when the tile is not listed.
    void RemoveTile(LandscapeTile* tile);
    Dim GetGridSize() const { return gridSize; }
    Dim GetCellSize() const { return cellSize; }
    const List<LandscapeTile*>& Tiles() const { return tiles; }
    const List<Box>& DirtyBoxes() const { return dirtyBoxes; }

  protected:
    Dim gridSize{0, 0};
    Dim cellSize;
    List<LandscapeTile*> tiles;
    List<Box> dirtyBoxes;

  private:
    void OnHalfHighlight(const List<short>& regions);
    void OnHalfDehighlight(const List<short>& regions);
    void OnToggleHalfHighlight(const List<short>& regions);
    int16_t OnFindRegion(const Point& point);
    Point3D OnGetRegionLocation(short region);
    void OnCloseGame();
    void OnEndLandscape();
    void OnBeginLandscape(const LandscapeDefinition& definition);
};
VX_TYPE_NAME(Landscape);
