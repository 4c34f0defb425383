// VXLandscapeTile: geometry in units, the edge scroll with its cursors and start delay, the arrow-key step,
// centring, the zoom's scaling of INVALIDATE_VIEW boxes, and the redraw by sprite-grid cell.
#include "game/presentation/VXLandscapeTile.h"

#include <algorithm>
#include <cmath>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Menu.h"
#include "framework/landscape/display/Landscape.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "framework/physical/display/Sprite.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/VXOverviewMap.h"
#include "game/presentation/VXSprite.h"

namespace {

// The group of a battle without a title of its own: the blank scroll its own map is drawn into.
constexpr const char* kOwnBattleGroup = "Own Battle";
// A grid cell covers this much of the normal-zoom map.
constexpr int32_t kCellWidth = 65;
constexpr int32_t kCellHeight = 160;

// Takes the two size bits. With both set (3) the quarter size wins, as in the map window's
// WindowZoomOf, so flags 0, 1, 2, 3 give codes 0, 1, 2, 2 and the result is a valid index into
// kUnitOfZoom.
int16_t TileZoomOf(int16_t viewFlags) {
    const int16_t zoom = static_cast<int16_t>(viewFlags & 3);
    return zoom == 3 ? 2 : zoom;
}

// A free function because the base class constructor needs the unit before any member of the tile
// is set.
Dim UnitOf(int16_t viewFlags) {
    return VXLandscapeTile::kUnitOfZoom[TileZoomOf(viewFlags)];
}

// The cursor of an edge-scroll direction (each axis -1, 0 or 1).
const char* CursorOf(Dim direction) {
    static constexpr const char* kCursors[3][3] = {
        {"NW.ani", "N.ani", "NE.ani"},  // dy = -1
        {"W.ani", "", "E.ani"},         // dy = 0
        {"SW.ani", "S.ani", "SE.ani"},  // dy = 1
    };
    // Adding 1 turns -1, 0, 1 into indices 0, 1, 2: direction (1, -1) reads row 0, column 2,
    // "NE.ani". OnMouseMove asks only for a direction other than (0, 0).
    return kCursors[direction.height + 1][direction.width + 1];
}

// Drops the fraction towards zero before narrowing to 16 bits, so 16.5 gives 16 and -0.5 gives 0.
int16_t Trunc(double value) {
    return static_cast<int16_t>(std::trunc(value));
}

}  // namespace

// A surface over one box of the tile's pixels, for a sprite that must draw inside that box only.
class VXLandscapeTile::CellView final : public Display {
  public:
    CellView() : Display(Dim(0, 0), "Cell View") {}
    // Aims the same display at another box of the owner's pixels, so one CellView can serve one
    // sprite after another.
    void Over(const Bitmap& owner, Box box) { ViewInto(owner, box.Origin(), box.Size()); }
    Point GetCursorPos() override { return Point(0, 0); }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
    // The tile reports its own changes.
    void MarkChanged(Box) override {}
};

std::string VXLandscapeTile::OverviewGroupOf(int32_t scenario) {
    // The range test comes before the table is indexed. An index outside 0 to 8, or no application
    // to load strings from, gives the own-battle group.
    if (scenario < 0 || scenario >= static_cast<int32_t>(std::size(kScenarioTitles)) ||
        GlobalApplication == nullptr)
        return kOwnBattleGroup;
    return GlobalApplication->LoadString(kScenarioTitles[scenario]);
}

// The tile starts without a landscape. The extent adds the border on both sides: a map of 40 by 30
// hexes gives 40 * 2 + 2 = 82 units across and 30 * 1.5 + 12 = 57 down. A negative map size counts
// as 0.
VXLandscapeTile::VXLandscapeTile(const SpriteGrid* grid, Dim gridSize, Dim mapHexes, int16_t viewFlags,
                                 Point viewOrigin, int16_t overviewShown, int32_t scenario)
    : LandscapeTile(UnitOf(viewFlags), nullptr, Point(0, 0), kScrollBorder, "VX Landscape Tile"),
      overviewShown(overviewShown != 0 ? 1 : 0),
      zoomCode(TileZoomOf(viewFlags)),
      extent(Trunc(std::max<int16_t>(mapHexes.width, 0) * kUnitsPerHexAcross + 2 * kScrollBorder.width),
             Trunc(std::max<int16_t>(mapHexes.height, 0) * kUnitsPerHexRow + 2 * kScrollBorder.height)),
      spriteGrid(grid),
      gridSize(gridSize),
      scenario(scenario) {
    // The origin and the view in units are set first because the overview's frame is built from
    // them. The overview is made even when it is not shown, so the other methods use it without a
    // null test.
    origin = viewOrigin;
    viewUnits = PixelsToUnits(GetSize());
    overview = std::make_unique<VXOverviewMap>(extent, Box::FromPointDim(GetOriginInUnits(), viewUnits),
                                               kOverviewContainer, OverviewGroupOf(scenario),
                                               kOverviewInsetTopLeft, kOverviewInsetBottomRight,
                                               static_cast<int16_t>((viewFlags & 4) != 0 ? 1 : 0));
}

VXLandscapeTile::~VXLandscapeTile() {
    // The timer entry holds this object's address and would otherwise call a tile that no longer
    // exists.
    if (edgeScrolling)
        RemoveTimerCallback(static_cast<Component*>(this), &BusEntry<&VXLandscapeTile::OnEdgeScrollTimer>);
    // The overview is a child tile: it leaves before it goes.
    overview.reset();
}

void VXLandscapeTile::RegisterHandlers() {
    LandscapeTile::RegisterHandlers();
    // The overview is a component of its own and joins the bus only if it is not on one yet.
    if (GetBus() != nullptr && overview->GetBus() == nullptr) overview->AttachToBus(GetBus());
    DrawOwnMapOnOverview();
}

void VXLandscapeTile::DetachFromBus() {
    if (overview->GetBus() != nullptr) overview->DetachFromBus();
    LandscapeTile::DetachFromBus();
}

LayoutMetrics VXLandscapeTile::OverviewMetrics() const {
    // The picture decides the size; without a picture the overview is laid out 0 by 0.
    const Bitmap* picture = overview->GetPicture();
    const int16_t width = picture != nullptr ? picture->GetWidth() : 0;
    const int16_t height = picture != nullptr ? picture->GetHeight() : 0;
    // Ties an edge of the overview to the same edge of its parent. With SameAs and 0 on the right
    // edge it sits flush against the tile's right side.
    const auto constraint = [](LayoutEdge edge, LayoutRelationship relationship, int16_t value) {
        LayoutConstraint c;
        c.myEdge = edge;
        c.otherEdge = edge;
        c.relationship = relationship;
        c.units = LayoutUnits::Pixels;
        c.value = value;
        return c;
    };
    LayoutMetrics metrics;
    metrics.x = constraint(LayoutEdge::Right, LayoutRelationship::SameAs, 0);
    metrics.y = constraint(LayoutEdge::Top, LayoutRelationship::Absolute, 0);
    metrics.width = constraint(LayoutEdge::Width, LayoutRelationship::Absolute, width);
    metrics.height = constraint(LayoutEdge::Height, LayoutRelationship::Absolute, height);
    return metrics;
}

void VXLandscapeTile::AttachOverview() {
    overview->AttachTo(this, OverviewMetrics());
    // A tile that comes back to the place it left gets its pixels again.
    overview->SetBounds(overview->GetBox());
}

void VXLandscapeTile::OnAttached() {
    LandscapeTile::OnAttached();
    if (overviewShown) AttachOverview();
    Display* window = GetParent();
    const Menu* windowMenu = window != nullptr ? window->GetMenu() : nullptr;
    const Menu* leader = windowMenu != nullptr ? windowMenu->FindSubmenu("Leader") : nullptr;
    // The tile gets a clone, so the window's menu keeps its own "Leader" submenu.
    if (leader != nullptr) SetMenu(leader->Clone());
}

// Only the pointer is kept, so the grid must outlive its use here or be replaced by another call.
// Nothing is redrawn by this.
void VXLandscapeTile::SetSpriteGrid(const SpriteGrid* grid, Dim size) {
    spriteGrid = grid;
    gridSize = size;
}

// The new unit must be in place before the view is converted to units again. The old zoom code is
// passed on for now; until SetZoomCode brings the new one, code and unit can disagree.
void VXLandscapeTile::SetUnitSize(Dim unit) {
    LandscapeTile::SetUnitSize(unit);
    SetZoomCode(zoomCode);
}

void VXLandscapeTile::SetZoomCode(int16_t code) {
    // The clamp keeps the code a valid index into kUnitOfZoom, which Redraw reads with it.
    zoomCode = std::clamp<int16_t>(code, 0, 2);
    viewUnits = PixelsToUnits(GetSize());
    overview->SetViewSize(viewUnits);
    SetBounds(GetBox());
    DrawOwnMapOnOverview();
}

void VXLandscapeTile::Resize(Dim wanted) {
    // The base goes first because GetSize must already give the new size when the view is
    // converted to units.
    LandscapeTile::Resize(wanted);
    viewUnits = PixelsToUnits(GetSize());
    overview->SetViewSize(viewUnits);
}

// Battles from the title table keep their ready picture. For the others this does nothing until
// the tile has a landscape of the right kind, so both RegisterHandlers and SetZoomCode try it.
void VXLandscapeTile::DrawOwnMapOnOverview() {
    if (scenario >= 0 && scenario < static_cast<int32_t>(std::size(kScenarioTitles))) return;
    if (auto* map = dynamic_cast<PointedIsometricHexLandscape*>(GetLandscape())) overview->DrawOwnMap(*map);
}

void VXLandscapeTile::RedrawWhole() {
    // The tile's pixels and its children are both marked, because the overview lies over the tile
    // and its coming or going changes what shows in that corner.
    AddDirtyBox(Box::FromDim(GetSize()));
    InvalidateChildren(Box::FromDim(GetSize()));
    Redraw();
    Paint();
}

void VXLandscapeTile::ShowOverview() {
    // Returning early keeps the overview from being attached a second time.
    if (overviewShown) return;
    overviewShown = 1;
    AttachOverview();
    RedrawWhole();
}

void VXLandscapeTile::HideOverview() {
    if (!overviewShown) return;
    overviewShown = 0;
    overview->Detach();
    RedrawWhole();
}

void VXLandscapeTile::ReverseOverview() {
    overview->Reverse();
}

void VXLandscapeTile::OnLeftButtonDown(Point p) {
    // The point goes out in landscape pixels, not tile pixels. The zoom code travels with it
    // because the same pixel is another place at another zoom.
    Post(msg::VXPointSelected, PointInfo(origin.Add(p), zoomCode));
}

// A step that would pass an edge is dropped whole on that axis, not shortened. With an extent of
// 82 and a view of 10, a step of 1 from 71 is kept (72 + 10 = 82) and from 72 it becomes 0. An
// axis on which the view is larger than the extent never moves.
Dim VXLandscapeTile::ClampStep(Dim delta) const {
    const Point at = GetOriginInUnits();
    const auto cut = [](int16_t step, int16_t position, int16_t view, int16_t whole) {
        const int32_t moved = position + step;
        return moved < 0 || moved + view > whole ? int16_t{0} : step;
    };
    return Dim(cut(delta.width, at.x, viewUnits.width, extent.width),
               cut(delta.height, at.y, viewUnits.height, extent.height));
}

void VXLandscapeTile::OnMouseMove(Point m) {
    const Dim previous = scrollDirection;
    const int16_t w = GetWidth();
    const int16_t h = GetHeight();
    Dim direction(0, 0);
    // An axis on which the whole extent already fits in the view gets no direction.
    if (viewUnits.width < extent.width) {
        // In a tile 500 pixels wide, x below 35 scrolls left and x above 465 scrolls right; 35 and
        // 465 themselves belong to the inner area, as in OnEdgeScrollTimer.
        if (m.x < kEdgeScrollMargin)
            direction.width = -1;
        else if (w - kEdgeScrollMargin < m.x)
            direction.width = 1;
    }
    if (viewUnits.height < extent.height) {
        if (m.y < kEdgeScrollMargin)
            direction.height = -1;
        else if (h - kEdgeScrollMargin < m.y)
            direction.height = 1;
    }
    // At the end of the map the direction falls to 0, so a pointer in the edge band there is
    // reported as a flyby again.
    scrollDirection = ClampStep(direction);
    if (scrollDirection != Dim(0, 0)) {
        // The cursor is sent only when scrolling starts or its direction changes, not on each
        // mouse move.
        if (!edgeScrolling || scrollDirection != previous)
            Post(msg::ChangeCursor, std::string(CursorOf(scrollDirection)));
        if (!edgeScrolling) {
            // The delay is set only at the start, so moving along the band does not restart it.
            // Five ticks at ten a second are half a second.
            scrollDelay = m.y < kTopDelayBand ? kTopStartDelay : 0;
            AddTimerCallback(static_cast<Component*>(this), &BusEntry<&VXLandscapeTile::OnEdgeScrollTimer>,
                             kEdgeScrollTicksPerSecond);
            edgeScrolling = 1;
        }
        // No flyby is sent while the view scrolls.
        return;
    }
    // The callback is left running here: its next tick finds no direction and stops it.
    if (edgeScrolling) Post(msg::ChangeCursor, std::string("ArrowCursor"));
    Post(msg::VXPointFlyby, PointInfo(origin.Add(m), zoomCode));
}

void VXLandscapeTile::StopEdgeScroll() {
    RemoveTimerCallback(static_cast<Component*>(this), &BusEntry<&VXLandscapeTile::OnEdgeScrollTimer>);
    edgeScrolling = 0;
    Post(msg::ChangeCursor, std::string("ArrowCursor"));
}

void VXLandscapeTile::OnEdgeScrollTimer(long) {
    // The position is polled because a pointer that rests or has left the tile sends no moves.
    const Point p = GetCursorPos();
    const int16_t w = GetWidth();
    const int16_t h = GetHeight();
    const bool inner = kEdgeScrollMargin <= p.x && p.x <= w - kEdgeScrollMargin && kEdgeScrollMargin <= p.y &&
                       p.y <= h - kEdgeScrollMargin;
    const bool outside = p.x < 0 || p.y < 0 || p.x >= w || p.y >= h;
    // A pointer outside the tile stops the scroll just as one in the inner area does.
    if (inner || outside) scrollDirection = Dim(0, 0);
    // The view may have grown, by a resize or a zoom, since the direction was chosen.
    if (viewUnits.width >= extent.width) scrollDirection.width = 0;
    if (viewUnits.height >= extent.height) scrollDirection.height = 0;
    if (scrollDirection == Dim(0, 0)) {
        StopEdgeScroll();
    } else if (scrollDelay <= 0) {
        // A direction that would leave the extent stays cut until the pointer moves again.
        scrollDirection = ClampStep(scrollDirection);
        // If the cut leaves no direction, nothing moves now and the next tick ends the scroll.
        if (scrollDirection != Dim(0, 0)) ScrollBy(scrollDirection);
    } else {
        // A delay of 5 uses up five ticks, so the view first moves on the sixth.
        --scrollDelay;
    }
}

void VXLandscapeTile::ScrollStep(Dim delta) {
    const Dim step = ClampStep(delta);
    if (step != Dim(0, 0)) ScrollBy(step);
}

// The point is passed on as it is, with no range test here; CenterOnPoint brings it into range
// before calling.
int32_t VXLandscapeTile::ScrollTo(Point units) {
    overview->SetPosition(units);
    return LandscapeTile::ScrollTo(units);
}

int32_t VXLandscapeTile::ScrollBy(Dim units) {
    overview->MovePosition(units);
    return LandscapeTile::ScrollBy(units);
}

// With an extent of 82 and a view of 20, unit 5 gives 0, unit 40 gives 30 and unit 80 is held at
// 62. A view of 100 gives -9: a negative origin that leaves half of the surplus on each side.
void VXLandscapeTile::CenterOnPoint(Point p) {
    const Point at = PointToUnits(p);
    const auto centre = [](int32_t unit, int16_t view, int16_t whole) {
        if (view > whole) return static_cast<int16_t>(-((view - whole) / 2));
        return static_cast<int16_t>(std::clamp<int32_t>(unit - view / 2, 0, whole - view));
    };
    ScrollTo(
        Point(centre(at.x, viewUnits.width, extent.width), centre(at.y, viewUnits.height, extent.height)));
}

void VXLandscapeTile::InvalidateBox(Box box) {
    // Widths shrink by the ratio of the hex units, 33 or 17 to 65, and heights by 2 or 4. The box
    // (65, 320) of 130 by 160 becomes (33, 160) of 66 by 80 at half size and (17, 80) of 34 by 40
    // at quarter size.
    if (zoomCode == 1) {
        box = Box(Trunc(box.x * 33.0 / 65), static_cast<int16_t>(box.y / 2), Trunc(box.width * 33.0 / 65),
                  static_cast<int16_t>(box.height / 2));
    } else if (zoomCode == 2) {
        box = Box(Trunc(box.x * 17.0 / 65), static_cast<int16_t>(box.y / 4), Trunc(box.width * 17.0 / 65),
                  static_cast<int16_t>(box.height / 4));
    }
    // Dirty boxes are kept in tile pixels, so the origin is taken off here and Redraw adds it
    // again to find the cells.
    AddDirtyBox(box.TranslatedBack(origin));
    Redraw();
}

void VXLandscapeTile::InvalidateBoxes(const List<Box>& boxes) {
    // One redraw at the end: the boxes are dirtied with redrawing held.
    const int16_t held = drawingSuspended;
    drawingSuspended = 1;
    for (const Box& box : boxes) InvalidateBox(box);
    // The earlier value is restored, not 0, so a caller that was already holding the drawing keeps
    // it held. The Redraw below then returns at once and the boxes wait in the list.
    drawingSuspended = held;
    Redraw();
}

void VXLandscapeTile::Redraw() {
    // The dirty boxes stay in the list and are drawn by the next Redraw that is allowed to run.
    if (drawingSuspended || landscape == nullptr) return;
    Bitmap* image = GetOffscreenImage();
    // Noted now because the loop empties the list.
    const bool had = !dirtyBoxes.IsEmpty();
    // The cell width at this zoom and the scale back to normal-zoom pixels.
    const int32_t scale = zoomCode == 0 ? 1 : (zoomCode == 1 ? 2 : 4);
    const int32_t cellWidth = kUnitOfZoom[zoomCode].width;
    // Together with the 130 below this gives the exact ratio of the unit widths: 130 to 66 equals
    // 65 to 33.
    const int32_t scaledWidth = 2 * cellWidth;
    // The grid as it stands: a grid of another size than the one copied is never read beyond its end.
    int32_t rows = 0, columns = 0;
    if (spriteGrid != nullptr && !spriteGrid->empty()) {
        rows = std::min<int32_t>(gridSize.height, static_cast<int32_t>(spriteGrid->size()));
        columns = gridSize.width;
        // The shortest row limits the columns, so each cell read below exists in its row.
        for (const auto& row : *spriteGrid)
            columns = std::min<int32_t>(columns, static_cast<int32_t>(row.size()));
    }
    Box b;
    while (dirtyBoxes.TakeFirst(b)) {
        // The landscape's image goes down first and is drawn even when there is no grid to take
        // sprites from.
        DrawPart(b.Origin(), *image, b, 1);
        if (rows <= 0 || columns <= 0) continue;
        const Box onLandscape = b.Translated(origin);
        // The box in normal-zoom pixels.
        int32_t x = onLandscape.x, width = onLandscape.width;
        // At half size x = 66 becomes 66 * 130 / 66 = 130, the start of column 2.
        if (scale != 1) {
            x = x * 130 / scaledWidth;
            width = width * 130 / scaledWidth;
        }
        const int32_t y = onLandscape.y * scale;
        const int32_t height = onLandscape.height * scale;
        const int32_t c0 = std::max<int32_t>(x < 0 ? 0 : x / kCellWidth, 0);
        const int32_t c1 = std::min<int32_t>((x + width) / kCellWidth, columns - 1);
        // The 1 is added because row 0 lies above the map: y = 200 falls into row 2, which covers
        // 160 to 319. A box that starts above the map begins with row 0.
        const int32_t r0 = std::max<int32_t>(y < 0 ? 0 : y / kCellHeight + 1, 0);
        const int32_t r1 = std::min<int32_t>((y + height) / kCellHeight + 1, rows - 1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c1; c >= c0; --c) {
                // The cell in pixels of the current zoom. At quarter size row 3 starts at 2 * 160
                // / 4 = 80 and is 40 high.
                const Box cell(static_cast<int16_t>(c * cellWidth),
                               static_cast<int16_t>((r - 1) * kCellHeight / scale),
                               static_cast<int16_t>(cellWidth), static_cast<int16_t>(kCellHeight / scale));
                // Only the part of the cell inside the dirty box is handed on, so a sprite listed
                // in several cells is looked at once for each of them with a different clip.
                const Box clip = cell.Intersection(onLandscape);
                if (clip.width <= 0 || clip.height <= 0) continue;
                DrawSprites(clip, (*spriteGrid)[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            }
    }
    // The base class's redraw is named outright, since a plain call would enter this method again.
    // It runs only if there was something dirty.
    if (had) Tile::Redraw();
    Paint();
    rebuildVisible = 0;
}

void VXLandscapeTile::DrawSprites(Box clip, const List<Sprite*>& cell) {
    auto* hexes = dynamic_cast<PointedIsometricHexLandscape*>(landscape);
    for (Sprite* sprite : cell) {
        auto* game = dynamic_cast<VXSprite*>(sprite);
        // A VXSprite has a box for each zoom; any other sprite has only the one box.
        Box box = game != nullptr ? game->GetBoxAtZoom(zoomCode) : sprite->GetBox();
        if (box.IsEmpty() || !clip.Intersect(box)) continue;
        if (box.width <= 0 || box.height <= 0) continue;
        // One view over the tile's pixels serves every sprite: making a display for each would cost more
        // than drawing the sprite.
        if (!cellView) cellView = std::make_unique<CellView>();
        CellView& view = *cellView;
        // The view is placed in tile pixels, while the draw calls below get the same box's origin
        // in landscape pixels.
        view.Over(*this, box.TranslatedBack(origin));
        if (game != nullptr) {
            game->DrawAtZoom(view, box.Origin(), zoomCode);
        } else {
            sprite->Draw(view, box.Origin());
        }
        // This runs after each sprite and not once for the cell, because the foreground to restore
        // depends on the region the sprite stands in.
        if (hexes != nullptr)
            hexes->RedrawForeground(view, static_cast<int16_t>(sprite->GetRegion()), box.Origin());
    }
}
