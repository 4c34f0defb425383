/*
 * Makes a child rectangle draw into its parent's pixels and keeps the two in step. AttachTo sets
 * the parent and hands the tile to it, Resize makes the pixel view, and Detach undoes both.
 * Changed boxes, mouse capture and requests for the window climb from parent to parent, while lost
 * views and invalidation go down to the children.
 */
#include "framework/display/Tile.h"

#include <algorithm>

namespace {
constexpr const char* kTileSource = "..\\BASALT\\DISPLAY";
}  // namespace

Tile::Tile(Box box, const std::string& name) : Display(box.Size(), name) {
    // The qualified call runs the bitmap's own Resize instead of the override here. SetView has to
    // follow it, to record the wanted size while there are no pixels yet.
    Bitmap::Resize(Dim(0, 0));
    SetView(nullptr, Dim(std::max<int16_t>(box.width, 0), std::max<int16_t>(box.height, 0)), 0);
    position = box.Origin();
}

Tile::Tile(Point origin, Dim size, const std::string& name) : Tile(Box::FromPointDim(origin, size), name) {}

Tile::~Tile() {
    Detach();
}

void Tile::DropView() {
    SetView(nullptr, GetSize(), 0);
    // The children's views lie in the same pixels, so they have to let go of them as well.
    for (Tile* child : tiles) child->DropView();
}

Box Tile::Fill(uint8_t colour) {
    const Box filled = FillRows(colour);
    if (filled.IsEmpty()) return filled;
    if (parent != nullptr) MarkChanged(filled);
    // The fill has painted over the children, whose pixels are part of this view, so they need
    // drawing again.
    InvalidateChildren(filled);
    return filled;
}

void Tile::Resize(Dim wanted) {
    dirtyBoxes.Clear();
    if (wanted.width <= 0 || wanted.height <= 0 || parent == nullptr || parent->GetPixels() == nullptr) {
        SetView(nullptr, Dim(0, 0), 0);
        layout.Resize(Dim(0, 0));
        return;
    }
    // The parent is told of the box before ViewInto can change the size that GetBox reports.
    parent->Invalidate(GetBox());
    ViewInto(*parent, position, wanted);
    const Box whole = Box::FromDim(GetSize());
    AddDirtyBox(whole);
    MarkChanged(whole);
    layout.Resize(GetSize());
}

void Tile::SetBounds(Box box) {
    // The old place is invalidated while position and size still describe it; Resize below does
    // the same for the new one.
    if (parent != nullptr) parent->Invalidate(GetBox());
    // The part beyond the edge is taken off the width: x -10 with width 50 becomes x 0 with width
    // 40. At x -60 the width would be -10, which is raised to 0 below, and Resize then makes no
    // view.
    if (box.x < 0) {
        box.width = static_cast<int16_t>(box.width + box.x);
        box.x = 0;
    }
    if (box.y < 0) {
        box.height = static_cast<int16_t>(box.height + box.y);
        box.y = 0;
    }
    const Dim size(std::max<int16_t>(box.width, 0), std::max<int16_t>(box.height, 0));
    position = box.Origin();
    SetView(nullptr, size, 0);
    Resize(size);
}

void Tile::InvalidateDeep(Box box) {
    AddDirtyBox(box);
    MarkChanged(box);
    InvalidateChildren(box);
}

void Tile::Invalidate(Box box) {
    AddDirtyBox(box);
    MarkChanged(box);
}

void Tile::MarkChanged(Box box) {
    // Each level adds its own position: a box at (2, 3) in a tile at (10, 20) is at (12, 23) in
    // the parent.
    if (parent != nullptr) parent->MarkChanged(box.Translated(position));
}

void Tile::SetMouseCapture(Display* holder) {
    captureHolder = holder;
    if (parent != nullptr) parent->SetMouseCapture(holder);
}

void Tile::ClearMouseCapture() {
    captureHolder = nullptr;
    if (parent != nullptr) parent->ClearMouseCapture();
}

Point Tile::GetCursorPos() {
    return parent != nullptr ? parent->GetCursorPos().Subtract(position) : Point(0, 0);
}

void Tile::Redraw() {
    Display::Redraw();
}

void Tile::Paint() {
    if (parent != nullptr) parent->Paint();
}

Menu* Tile::LoadMenu(const std::string& name) {
    return parent != nullptr ? parent->LoadMenu(name) : nullptr;
}

Menu* Tile::GetPopupMenu() {
    return menu;
}

Display* Tile::GetTopDisplay() {
    return parent != nullptr ? parent->GetTopDisplay() : nullptr;
}

void Tile::AttachTo(Display* newParent, const LayoutMetrics& metrics) {
    Assert(newParent != nullptr, "Tile attached to no display", kTileSource, __LINE__);
    if (newParent == nullptr) return;
    // Inside itself the tile would be its own ancestor, and every walk of the tree would never end.
    for (const Display* above = newParent; above != nullptr;) {
        // A display that is not a tile gives null here, which ends the walk at the root.
        const Tile* tile = dynamic_cast<const Tile*>(above);
        if (tile == this) {
            Assert(0, "Tile attached inside itself", kTileSource, __LINE__);
            return;
        }
        above = tile != nullptr ? tile->parent : nullptr;
    }
    // A tile already on this parent stays attached and is only passed to AddTile again with the
    // new metrics.
    if (parent != nullptr && parent != newParent) Detach();
    parent = newParent;
    parent->AddTile(this, metrics);
    OnAttached();
}

void Tile::Detach() {
    // A capture held here or below would leave the ancestors pointing at a tile that has left them.
    if (captureHolder != nullptr) ClearMouseCapture();
    // The link is cut only after this call, since both the capture release above and RemoveTile go
    // through the parent.
    if (parent != nullptr) parent->RemoveTile(this);
    parent = nullptr;
    ClearMouseSwitches();
    DropView();
}

TextTile::TextTile(int16_t id, const std::string& text, Point placement, Dim size,
                   const std::string& fontName, const std::string& name)
    : Tile(Point(0, 0), size, name), font(fontName), text(text), id(id), placement(placement) {}

void TextTile::Redraw() {
    font.DrawText(this, Point(0, font.Ascent()), text, 3);
    Tile::Redraw();
}
