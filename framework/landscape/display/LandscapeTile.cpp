// LandscapeTile: the off-screen image, scrolling that keeps the strips still in view, the sprites drawn over
// each dirty box, and the tile's messages.
#include "framework/landscape/display/LandscapeTile.h"

#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Display.h"
#include "framework/landscape/display/Landscape.h"
#include "framework/landscape/display/LandscapeViewMessages.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"

namespace {

// A surface over one box of another bitmap's pixels, for a sprite that must draw inside that box only.
class ClipView final : public Display {
  public:
    // The display starts without a size and then becomes a view of the owner's pixels, so what a
    // sprite draws here lands directly in the tile.
    ClipView(const Bitmap& owner, Box box) : Display(Dim(0, 0), "Clip View") {
        ViewInto(owner, box.Origin(), box.Size());
    }
    Point GetCursorPos() override { return Point(0, 0); }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
    // The tile reports its own changes.
    void MarkChanged(Box) override {}
};

Point Times(Point p, Dim d) {
    return Point(static_cast<int16_t>(p.x * d.width), static_cast<int16_t>(p.y * d.height));
}

// INVALIDATE_VIEW carries one landscape box, a list of them, or anything else for a plain redraw.
ContainerBase* OnInvalidateView(void* object, int32_t, const ContainerBase* data) {
    auto* self = static_cast<LandscapeTile*>(static_cast<Component*>(object));
    Box box;
    List<Box> boxes;
    if (ExtractPayload(data, box)) {
        self->InvalidateLandscapeBox(box);
    } else if (ExtractPayload(data, boxes)) {
        self->InvalidateLandscapeBoxes(boxes);
    } else {
        self->Redraw();
    }
    return nullptr;
}

// SCROLL_TO carries a target in units, or a step in units.
ContainerBase* OnScrollTo(void* object, int32_t, const ContainerBase* data) {
    auto* self = static_cast<LandscapeTile*>(static_cast<Component*>(object));
    Point target;
    Dim step;
    // The payload's type alone tells the two apart: a Point is an absolute target and a Dim is a
    // step from the present origin.
    if (ExtractPayload(data, target)) {
        self->ScrollTo(target);
    } else if (ExtractPayload(data, step)) {
        self->ScrollBy(step);
    } else {
        ReportFailure("Bad data passed in bus message -- SCROLL_TO", LandscapeTile::kSourceName, __LINE__);
    }
    return nullptr;
}

}  // namespace

// The first origin is taken without the centring offset, while ScrollTo subtracts it. With units
// of 10 by 10 pixels and centring units (2,2), starting at units (5,5) gives origin (50,50), but
// ScrollTo (5,5) gives (30,30).
LandscapeTile::LandscapeTile(Dim unitSize, List<Sprite*>* layerSprites, Point originUnits, Dim centringUnits,
                             const std::string& name)
    : Tile(EmptyBox, name.empty() ? "Unnamed Landscape Tile" : name),
      unitSize(unitSize),
      origin(Times(originUnits, unitSize)),
      centringOffset(Times(Point(centringUnits.width, centringUnits.height), unitSize)),
      centringUnits(centringUnits),
      layerSprites(layerSprites) {}

LandscapeTile::~LandscapeTile() {
    if (landscape != nullptr) landscape->RemoveTile(this);
}

// The origin keeps its pixel value from the old unit size; a ScrollTo afterwards places the tile
// in the new units.
void LandscapeTile::SetUnitSize(Dim size) {
    unitSize = size;
    centringOffset = Times(Point(centringUnits.width, centringUnits.height), unitSize);
}

void LandscapeTile::ForgetLandscape(const Landscape* gone) {
    // The comparison matters because SetLandscape may already have handed the tile to another
    // landscape, and the old one's end must not cut that link.
    if (landscape == gone) landscape = nullptr;
}

void LandscapeTile::RegisterHandlers() {
    Display::RegisterHandlers();
    Subscribe(INVALIDATE_VIEW, &OnInvalidateView);
    Subscribe(SCROLL_TO, &OnScrollTo);
    Subscribe<&LandscapeTile::OnRebuildRequest>(msg::RebuildVisibleSpriteListKludge);
    Subscribe<&LandscapeTile::OnSpriteDestroyed>(msg::SpriteDestroyed);
    // The flag is cleared whatever the answer, so a second registration does not ask again.
    // Without an answer, or with a null one, the landscape pointer stays as it was.
    if (announcePending) {
        const std::optional<Landscape*> answer = DirectQuery(msg::LandtileCreated, this);
        if (answer && *answer != nullptr) landscape = *answer;
        announcePending = 0;
    }
}

void LandscapeTile::OnAttached() {
    EnableMouseEvent(kLeftButtonDown);
    EnableMouseEvent(kMouseMove);
}

void LandscapeTile::OnLeftButtonDown(Point p) {
    // The pointer position is relative to the tile; adding the origin makes it a landscape point.
    Post(msg::PointSelected, origin.Add(p));
}

void LandscapeTile::OnMouseMove(Point p) {
    Post(msg::PointFlyby, origin.Add(p));
}

void LandscapeTile::OnRebuildRequest() {
    // Only the flag is set here; the list is made anew by the next Redraw that gets past its early
    // return.
    rebuildVisible = 1;
}

void LandscapeTile::OnSpriteDestroyed(Sprite* sprite) {
    // The visible list holds bare pointers, so a destroyed sprite must leave it before the next
    // redraw walks it. The layer's own draw list is not touched here.
    visibleSprites.RemoveAll(sprite);
}

void LandscapeTile::NewImage() {
    offscreenImage = std::make_unique<Bitmap>(GetSize(), kPixelsOpaque);
}

Bitmap* LandscapeTile::GetOffscreenImage() {
    if (!offscreenImage) NewImage();
    return offscreenImage.get();
}

// The inverse of PointToUnits for whole units. With 20 by 20 pixel units and centring units (3,2)
// the offset is (60,40): units (5,5) become (100,100) minus (60,40), or (40,60), and PointToUnits
// adds the offset and divides back to (5,5).
Point LandscapeTile::OriginForUnits(Point units) const {
    return Times(units, unitSize).Subtract(centringOffset);
}

Point LandscapeTile::PointToUnits(Point p) const {
    const Point shifted = p.Add(centringOffset);
    // A unit size of zero yields 0 instead of a division by zero. The division truncates towards
    // zero, so a shifted value of -5 with a unit of 20 also gives 0.
    return Point(static_cast<int16_t>(unitSize.width != 0 ? shifted.x / unitSize.width : 0),
                 static_cast<int16_t>(unitSize.height != 0 ? shifted.y / unitSize.height : 0));
}

Dim LandscapeTile::UnitsToPixels(Dim units) const {
    return Dim(static_cast<int16_t>(units.width * unitSize.width),
               static_cast<int16_t>(units.height * unitSize.height));
}

Dim LandscapeTile::PixelsToUnits(Dim pixels) const {
    return Dim(static_cast<int16_t>(unitSize.width != 0 ? pixels.width / unitSize.width : 0),
               static_cast<int16_t>(unitSize.height != 0 ? pixels.height / unitSize.height : 0));
}

void LandscapeTile::SetDrawingEnabled(int16_t on) {
    drawingSuspended = on == 0 ? 1 : 0;
    // Dirty boxes go on collecting while drawing is off, because Redraw returns before it takes
    // any; this call draws what has gathered.
    if (on) Redraw();
}

void LandscapeTile::Refresh() {
    Redraw();
}

void LandscapeTile::InvalidateLandscapeBox(Box box) {
    AddDirtyBox(box.TranslatedBack(origin));
    Redraw();
}

void LandscapeTile::InvalidateLandscapeBoxes(const List<Box>& boxes) {
    for (const Box& box : boxes) AddDirtyBox(box.TranslatedBack(origin));
    Redraw();
}

void LandscapeTile::InvalidateAll() {
    // The box of the whole tile covers every other one, so the listed boxes are dropped first and
    // nothing is drawn twice.
    ClearDirtyBoxes();
    AddDirtyBox(Box::FromDim(GetSize()));
    Redraw();
}

int32_t LandscapeTile::ScrollTo(Point units) {
    // The old origin must be saved before the new one is set, because Scroll works from the
    // difference between the two.
    previousOrigin = origin;
    origin = OriginForUnits(units);
    if (origin != previousOrigin) Scroll();
    return 0;
}

int32_t LandscapeTile::ScrollBy(Dim units) {
    previousOrigin = origin;
    const Dim by = UnitsToPixels(units);
    origin = Point(static_cast<int16_t>(origin.x + by.width), static_cast<int16_t>(origin.y + by.height));
    if (origin != previousOrigin) Scroll();
    return 0;
}

// A 100 by 80 tile moved by (30,-10) to origin (30,40) is put together from three parts. The strip
// (70,0,30,80) is drawn from landscape point (100,40), the strip (0,0,70,10) from (30,40), and the
// old image's part (30,0,70,70) is copied to (0,10). Together they cover each pixel once.
void LandscapeTile::Scroll() {
    if (landscape != nullptr) {
        const int16_t dx = static_cast<int16_t>(origin.x - previousOrigin.x);
        const int16_t dy = static_cast<int16_t>(origin.y - previousOrigin.y);
        const int16_t ax = static_cast<int16_t>(std::abs(dx));
        const int16_t ay = static_cast<int16_t>(std::abs(dy));
        const int16_t w = GetWidth();
        const int16_t h = GetHeight();
        // Parts can be kept only when the old and new views overlap in both directions; a move by
        // the full width or height leaves nothing in common, and the area is drawn whole.
        if (offscreenImage && ax < w && ay < h) {
            // The old image is set aside and a new one filled, so the copy below never reads
            // pixels it has already overwritten.
            std::unique_ptr<Bitmap> old = std::move(offscreenImage);
            NewImage();
            Bitmap& image = *offscreenImage;
            if (ax != 0) {
                const int16_t x = static_cast<int16_t>(dx > 0 ? w - ax : 0);
                BitmapReference strip(image, Box(x, 0, ax, h));
                landscape->Draw(strip, Point(static_cast<int16_t>(origin.x + x), origin.y));
            }
            if (ay != 0) {
                // The columns drawn by the first strip are left out, so the corner where the two
                // strips would meet is not drawn twice.
                const int16_t x = static_cast<int16_t>(dx > 0 ? 0 : ax);
                const int16_t y = static_cast<int16_t>(dy > 0 ? h - ay : 0);
                BitmapReference strip(image, Box(x, y, static_cast<int16_t>(w - ax), ay));
                landscape->Draw(
                    strip, Point(static_cast<int16_t>(origin.x + x), static_cast<int16_t>(origin.y + y)));
            }
            const Box kept(static_cast<int16_t>(dx > 0 ? dx : 0), static_cast<int16_t>(dy > 0 ? dy : 0),
                           static_cast<int16_t>(w - ax), static_cast<int16_t>(h - ay));
            image.DrawPart(
                Point(static_cast<int16_t>(dx > 0 ? 0 : ax), static_cast<int16_t>(dy > 0 ? 0 : ay)), *old,
                kept, 1);
        } else {
            Bitmap* image = GetOffscreenImage();
            image->Fill(0);
            landscape->Draw(*image, origin);
        }
    }
    // A moved origin brings other sprites into view, so the visible list is out of date. The flag
    // has to be set before InvalidateAll, which redraws at once.
    rebuildVisible = 1;
    InvalidateAll();
}

void LandscapeTile::Resize(Dim wanted) {
    rebuildVisible = 1;
    // The base class takes the new size first, because NewImage reads it through GetSize.
    Tile::Resize(wanted);
    if (landscape == nullptr) return;
    NewImage();
    landscape->Draw(*offscreenImage, origin);
}

void LandscapeTile::Redraw() {
    // The dirty boxes and the rebuild flag are left as they are, so the next redraw that is
    // allowed to run handles them.
    if (drawingSuspended || landscape == nullptr) return;
    Bitmap* image = GetOffscreenImage();
    // Every box of a rebuilding redraw is drawn with the whole draw list, and the visible list is made once
    // from the sprites that drew in any of them, in draw order: a sprite that met only an earlier box stays
    // listed.
    const bool rebuilding = useVisibleList && rebuildVisible;
    // The whole draw list is used when the visible list is switched off or due for rebuilding. It
    // may be null, in which case only the landscape image is drawn.
    const List<Sprite*>* chosen = (!useVisibleList || rebuilding) ? layerSprites : &visibleSprites;
    std::unordered_set<const Sprite*> drew;
    Box box;
    while (dirtyBoxes.TakeFirst(box)) {
        // The landscape image goes in first and covers the sprites drawn earlier in this box; the
        // sprites are then drawn over it again in list order, so the later ones lie on top.
        DrawPart(box.Origin(), *image, box, 1);
        if (chosen == nullptr) continue;
        const Box onLandscape = box.Translated(origin);
        for (Sprite* sprite : *chosen) {
            Box meet = sprite->GetBox();
            if (meet.IsEmpty() || !onLandscape.Intersect(meet)) continue;
            // The view is placed in the tile's coordinates, while the sprite is told which
            // landscape point the view's top-left shows; both come from the same corner of `meet`.
            ClipView view(*this, meet.TranslatedBack(origin));
            const Box drawn = sprite->Draw(view, meet.Origin());
            // Only a sprite that really drew something counts as visible; meeting the box is not
            // enough. The set takes a sprite once even if it drew in several boxes.
            if (rebuilding && !drawn.IsEmpty()) drew.insert(sprite);
        }
    }
    if (rebuilding) {
        // The list is cleared before the null check, so a tile without a draw list ends with an
        // empty visible list.
        visibleSprites.Clear();
        if (layerSprites != nullptr)
            for (Sprite* sprite : *layerSprites)
                if (drew.count(sprite) != 0) visibleSprites.Append(sprite);
    }
    Tile::Redraw();
    Paint();
    rebuildVisible = 0;
}
