/*
 * Keeps a pixel surface, its child tiles and the list of areas to repaint in step. The drawing
 * overrides let Bitmap change the pixels, then pass the resulting box through Changed, which lists
 * it here and hands it to the tiles in their own coordinates. Mouse events enter at
 * DispatchMouseEvent and go down the tile list, each level taking off the tile's position, and a
 * kind is handled only where its switch is on. The tile list and the layout solver both hold
 * pointers to the tiles, so adding, removing and destruction have to deal with both.
 */
#include "framework/display/Display.h"

#include <string>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Menu.h"
#include "framework/display/Tile.h"

namespace {

constexpr const char* kDisplaySource = "..\\BASALT\\DISPLAY";

// Hover, enter and leave events from the application's hover tracking.
void DeliverMouseEvent(Display* display, int16_t kind, Point point) {
    // Entering through DispatchMouseEvent makes the display's switch for this kind apply to hover
    // events as well.
    display->DispatchMouseEvent(kind, point);
}

}  // namespace

Display::Display(Dim size, const std::string& name)
    : Bitmap(size, kPixelsOpaque), Component(name), layout(size) {
    // Each display installs the same function, so the order in which displays are built makes no
    // difference.
    Application::SetMouseEventSink(&DeliverMouseEvent);
}

Display::~Display() {
    // A tile added without attaching it does not know this display as its parent: it only leaves the list.
    Tile* tile = nullptr;
    // A tile is off the list before Detach runs, so the loop does not depend on what Detach does
    // to the list.
    while (tiles.TakeFirst(tile)) {
        layout.Forget(tile);
        if (tile->GetParent() == this) tile->Detach();
    }
    delete menu;
    menu = nullptr;
    // SetHoverTarget was given this display's address, which must not stay behind as the target
    // once the object is gone.
    if (GlobalApplication != nullptr) GlobalApplication->ForgetHoverTarget(this);
}

// MarkChanged is virtual, so a subclass can carry the box on towards the root, while
// InvalidateChildren takes it down the tree.
Box Display::Changed(Box box) {
    MarkChanged(box);
    InvalidateChildren(box);
    return box;
}

Box Display::Fill(uint8_t colour) {
    return Changed(Bitmap::Fill(colour));
}

Box Display::DrawPart(Point at, Bitmap& source, Box sourceBox, int16_t mode) {
    return Changed(Bitmap::DrawPart(at, source, sourceBox, mode));
}

// The DrawPart override already marks the box; calling Changed here too would report it twice.
Box Display::Draw(Point at, Bitmap& source, int16_t mode) {
    return DrawPart(at, source, Box::FromDim(source.GetSize()), mode);
}

Box Display::FrameBox(Box box, uint8_t r, uint8_t g, uint8_t b) {
    return Changed(Bitmap::FrameBox(box, r, g, b));
}

Box Display::TouchBox(Box box, int16_t a, int16_t b, int16_t c) {
    return Changed(Bitmap::TouchBox(box, a, b, c));
}

void Display::Resize(Dim newSize) {
    dirtyBoxes.Clear();
    // GetSize still answers the old size here and AddDirtyBox clips to it: growing from 100 by 80
    // to 200 by 160 lists a box of 100 by 80.
    AddDirtyBox(Box::FromDim(newSize));
    Bitmap::Resize(newSize);
    // Comes after Bitmap::Resize because the size is read back from the bitmap.
    layout.Resize(GetSize());
}

void Display::OnMouseMove(Point) {}
void Display::OnLeftButtonDown(Point) {}
void Display::OnLeftButtonUp(Point) {}
void Display::OnLeftDoubleClick(Point) {}
void Display::OnHover(Point) {}
void Display::OnMouseEnter(Point) {}
void Display::OnMouseLeave(Point) {}
void Display::OnRightButtonDown(Point) {}

void Display::RegisterHandlers() {
    Subscribe<&Display::OnMenuItemMessage>(msg::EnableMenuItem);
    Subscribe<&Display::OnMenuItemMessage>(msg::DisableMenuItem);
    Subscribe<&Display::OnMenuItemMessage>(msg::CheckMenuItem);
    Subscribe<&Display::OnMenuItemMessage>(msg::UncheckMenuItem);
}

void Display::OnMenuItemMessage(int32_t id, const BusMessage& item) {
    if (menu == nullptr) return;
    switch (MessageIdOf(id)) {
        case ENABLE_MENU_ITEM:
            menu->EnableItem(item.Id(), true);
            break;
        case DISABLE_MENU_ITEM:
            menu->DisableItem(item.Id());
            break;
        case CHECK_MENU_ITEM:
            menu->CheckItem(item.Id(), true);
            break;
        // RegisterHandlers subscribes four messages to this handler, so what is left here is the
        // uncheck message; a fifth subscription would need a case of its own.
        default:
            menu->UncheckItem(item.Id());
            break;
    }
}

void Display::SetMenu(Menu* newMenu) {
    // Setting the same menu again must not delete it, or the display would keep a dangling
    // pointer. Null is accepted and leaves the display without a menu.
    if (newMenu == menu) return;
    delete menu;
    menu = newMenu;
}

void Display::LoadMenuByName(const std::string& name) {
    delete menu;
    // Cleared before LoadMenu, a virtual call, so that nothing reached from it can see the deleted
    // menu.
    menu = nullptr;
    menu = LoadMenu(name);
}

void Display::InvalidateDeep(Box box) {
    AddDirtyBox(box);
    InvalidateChildren(box);
}

void Display::Invalidate(Box box) {
    AddDirtyBox(box);
}

void Display::MarkChanged(Box box) {
    AddDirtyBox(box);
}

void Display::SetMouseCapture(Display* holder) {
    captureHolder = holder;
}

void Display::ClearMouseCapture() {
    captureHolder = nullptr;
}

void Display::Redraw() {
    layout.RedrawChildren();
    // Emptied last, so boxes listed while the children redraw are dropped too.
    dirtyBoxes.Clear();
}

Menu* Display::GetPopupMenu() {
    return menu != nullptr ? menu->SubmenuAt(0) : nullptr;
}

Display* Display::GetTopDisplay() {
    return this;
}

bool Display::IsSame(const Display* other) const {
    return other == this;
}

// The answer is returned besides being asserted, because callers index mouseEnabled with the kind
// and must skip that when execution goes on after a failed assertion.
bool Display::ValidKind(int16_t kind) {
    const bool valid = kind >= 0 && kind < kMouseEventKinds;
    Assert(valid, "Mouse event of unknown kind " + std::to_string(kind), kDisplaySource, __LINE__);
    return valid;
}

void Display::EnableMouseEvent(int16_t kind) {
    if (ValidKind(kind)) mouseEnabled[kind] = 1;
}

void Display::DisableMouseEvent(int16_t kind) {
    if (ValidKind(kind)) mouseEnabled[kind] = 0;
}

void Display::AddTile(Tile* tile, const LayoutMetrics& metrics) {
    layout.SetMetrics(tile, metrics);
    // Adding a tile a second time only replaces its metrics; a duplicate entry would have it
    // invalidated twice.
    if (!tiles.Contains(tile)) tiles.Append(tile);
}

void Display::RemoveTile(Tile* tile) {
    layout.Forget(tile);
    tiles.Remove(tile);
}

bool Display::GetTileMetrics(const Tile* tile, LayoutMetrics* metrics) const {
    return layout.GetMetrics(tile, metrics);
}

void Display::SetTileMetrics(Tile* tile, const LayoutMetrics& metrics) {
    layout.SetMetrics(tile, metrics);
    layout.Solve();
}

void Display::CaptureMouse() {
    Assert(captureHolder == nullptr, "Mouse has already been captured", kDisplaySource, 281);
    SetMouseCapture(this);
}

void Display::ReleaseMouse() {
    Assert(captureHolder == this, "Invalid attempt to release the mouse", kDisplaySource, 287);
    ClearMouseCapture();
}

// Indexes the switches without a check, so the kind must have passed ValidKind, as it has in
// DispatchMouseEvent. Answers 0 when the switch is off, which lets the parent try its own handler.
int16_t Display::HandleHere(int16_t kind, Point p) {
    if (mouseEnabled[kind] == 0) return 0;
    switch (kind) {
        case kMouseMove:
            OnMouseMove(p);
            break;
        case kLeftButtonDown:
            OnLeftButtonDown(p);
            break;
        case kLeftButtonUp:
            OnLeftButtonUp(p);
            break;
        case kLeftDoubleClick:
            OnLeftDoubleClick(p);
            break;
        case kMouseHover:
            OnHover(p);
            break;
        case kMouseEnter:
            OnMouseEnter(p);
            break;
        default:
            OnMouseLeave(p);
            break;
    }
    return 1;
}

int16_t Display::DispatchMouseEvent(int16_t kind, Point p) {
    if (!ValidKind(kind)) return 0;
    if (captureHolder != nullptr && captureHolder != this) {
        // The holder may lie deeper than a child: every tile between records it too, so the event goes
        // down that chain and each step takes off its own position.
        for (Tile* child : tiles) {
            if (child->GetCaptureHolder() == captureHolder)
                return child->DispatchMouseEvent(kind, p.Subtract(child->GetPosition()));
        }
        // No child records the holder, so the event is dropped rather than given to a display
        // without the capture.
        return 0;
    }
    for (Tile* child : tiles) {
        if (!child->GetBox().ContainsPoint(p)) continue;
        // With the child at (30, 20), a point (45, 50) reaches it as (15, 30).
        if (child->DispatchMouseEvent(kind, p.Subtract(child->GetPosition())) != 0) return 1;
        return HandleHere(kind, p);
    }
    // Reached only when no child lies under the point. Otherwise the child's own dispatch comes to
    // this step, so the deepest display under the pointer becomes the target.
    if (kind == kMouseMove && GlobalApplication != nullptr)
        GlobalApplication->SetHoverTarget(this, p, hoverDelay);
    return HandleHere(kind, p);
}

Display* Display::FindPopupTarget(Point p) {
    for (Tile* child : tiles) {
        if (!child->GetBox().ContainsPoint(p)) continue;
        Display* found = child->FindPopupTarget(p.Subtract(child->GetPosition()));
        // `found` is never null, since the search ends by answering the display itself. If it has
        // no popup menu, the search stops and this display stands in for it.
        if (found->GetPopupMenu() != nullptr) return found;
        break;
    }
    OnRightButtonDown(p);
    // Answered even when this display has no popup menu either, so the caller has to check
    // GetPopupMenu.
    return this;
}

void Display::AddDirtyBox(Box box) {
    if (box.width <= 0 || box.height <= 0) return;
    // In a display of 100 by 80, a box of 20 by 20 at (90, 70) is cut to 10 by 10.
    const Box clipped = Box::FromDim(GetSize()).Intersection(box);
    if (clipped.width <= 0 || clipped.height <= 0) return;
    box = clipped;
    // A merged box may reach boxes met earlier in the walk, so the walk starts again after each merge.
    for (bool merged = true; merged;) {
        merged = false;
        for (const Box& listed : dirtyBoxes) {
            if (!listed.Touches(box)) continue;
            box = box.Union(listed);
            // The union is taken first because `listed` refers into the list, and the walk is left
            // at once because its current item is gone.
            dirtyBoxes.RemoveItem(&listed);
            merged = true;
            break;
        }
    }
    dirtyBoxes.Append(box);
}

void Display::InvalidateChildren(Box box) {
    for (Tile* child : tiles) {
        const Box moved = box.TranslatedBack(child->GetPosition());
        // AddDirtyBox clips to the tile, so a box that misses it adds nothing. Unlike the virtual
        // Invalidate, it does not send the box back up to the parent.
        child->AddDirtyBox(moved);
        child->InvalidateChildren(moved);
    }
}
