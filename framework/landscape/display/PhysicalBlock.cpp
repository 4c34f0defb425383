// PhysicalBlock: layers of images with offsets and switches, and the draw mode of the highlights.
#include "framework/landscape/display/PhysicalBlock.h"

#include "framework/display/Bitmap.h"

PhysicalBlock::PhysicalBlock() : PhysicalBlock(Point3D(0, 0, 0), -1, Dim(0, 0)) {}

PhysicalBlock::PhysicalBlock(Point3D position, int16_t number, Dim size)
    : position(position), size(size), number(number) {
    Reshaped();
}

PhysicalBlock::~PhysicalBlock() {
    Reshaped();
}

int16_t PhysicalBlock::Contains(Point p) const {
    return GetBox().ContainsPoint(p) ? 1 : 0;
}

int16_t PhysicalBlock::Touches(Box box) const {
    return GetBox().Touches(box) ? 1 : 0;
}

// The two flags are kept apart from the mode, so clearing one falls back to the other. A block
// with both set has mode 6; after SetHighlight(0) it has mode 5, and after SetHalfHighlight(0) as
// well it is back at 1.
void PhysicalBlock::ChooseDrawMode() {
    Changed();
    if (highlighted && halfHighlighted) {
        drawMode = 6;
    } else if (highlighted) {
        drawMode = 3;
    } else if (halfHighlighted) {
        drawMode = 5;
    } else {
        drawMode = 1;
    }
}

void PhysicalBlock::SetHighlight(int16_t on) {
    // Any nonzero value is stored as 1. The toggles come through these setters too, so the draw
    // mode cannot fall behind the flags.
    highlighted = on != 0 ? 1 : 0;
    ChooseDrawMode();
}

void PhysicalBlock::SetHalfHighlight(int16_t on) {
    halfHighlighted = on != 0 ? 1 : 0;
    ChooseDrawMode();
}

void PhysicalBlock::ToggleHighlight() {
    SetHighlight(highlighted ? 0 : 1);
}

void PhysicalBlock::ToggleHalfHighlight() {
    SetHalfHighlight(halfHighlighted ? 0 : 1);
}

Point3D PhysicalBlock::GetCentre() const {
    // Halves are rounded down for a positive size, so a width of 5 puts the centre 2 to the right
    // of the position. The height z is passed on unchanged.
    return Point3D(static_cast<int16_t>(position.x + size.width / 2),
                   static_cast<int16_t>(position.y + size.height / 2), position.z);
}

Box PhysicalBlock::GetBox() const {
    // This is the block's own position and size; the extent of its images is kept separately in
    // drawnBox, relative to the position.
    return Box(position.x, position.y, size.width, size.height);
}

// Layers and items grow as needed: AddImage(2, 1, ...) on an empty block makes three layers, with
// two items in the last. An item already at that place is replaced, and the new one starts
// visible. Negative numbers are ignored.
void PhysicalBlock::AddImage(int16_t layer, int16_t item, Bitmap* image, Point offset) {
    if (layer < 0 || item < 0) return;
    if (static_cast<size_t>(layer) >= layers.size()) {
        layers.resize(static_cast<size_t>(layer) + 1);
        // `shown` must stay as long as `layers`, because Change indexes it with the same layer
        // number.
        shown.resize(static_cast<size_t>(layer) + 1, 0);
    }
    std::vector<Item>& items = layers[static_cast<size_t>(layer)];
    if (static_cast<size_t>(item) >= items.size()) items.resize(static_cast<size_t>(item) + 1);
    Change(layer, items[static_cast<size_t>(item)], Item{image, 1, offset});
}

// Changes to an item's image or visibility go through here so that the layer's count, its bit and
// the draw list stay in step. An item counts only when it has an image and is visible: hiding one
// of two shown images gives 2 - 1 + 0 = 1, and the bit stays set until the count reaches 0.
void PhysicalBlock::Change(int16_t layer, Item& item, const Item& now) {
    const auto draws = [](const Item& it) { return it.image != nullptr && it.visible ? 1 : 0; };
    int16_t& count = shown[static_cast<size_t>(layer)];
    // The count must be worked out before the item is overwritten, because it needs the old state.
    count = static_cast<int16_t>(count - draws(item) + draws(now));
    item = now;
    // The mask has 32 bits, and shifting by 32 or more would be undefined. Higher layers have no
    // bit, but they are still counted and listed for drawing.
    if (layer < 32) {
        const uint32_t bit = uint32_t{1} << layer;
        drawnLayers = count > 0 ? drawnLayers | bit : drawnLayers & ~bit;
    }
    ListDrawn();
}

// Flattens the layers into one list, ordered by layer and then by item, so that drawing need not
// walk hidden or empty items. CollectDrawings relies on this order.
void PhysicalBlock::ListDrawn() {
    Reshaped();
    drawn.clear();
    drawnBox = Box();
    for (size_t layer = 0; layer < layers.size(); ++layer)
        for (const Item& item : layers[layer])
            if (item.image != nullptr && item.visible) {
                drawn.push_back(Drawn{item.image, item.offset, static_cast<int16_t>(layer)});
                // An image is placed by its hot spot: offset (10,5) with hot spot (4,5) and an
                // image of 20 by 30 covers (6,0,20,30), relative to the block's position.
                const Box covered(static_cast<int16_t>(item.offset.x - item.image->GetHotSpot().x),
                                  static_cast<int16_t>(item.offset.y - item.image->GetHotSpot().y),
                                  item.image->GetWidth(), item.image->GetHeight());
                // The first image sets the box rather than joining the empty one, so the starting
                // value cannot stretch the result.
                drawnBox = drawnBox.IsEmpty() ? covered : drawnBox.Union(covered);
            }
}

// Answers null for a number outside the layers or items. The pointer leads into a vector, so it
// must not be kept across an AddImage, which may move the items.
const PhysicalBlock::Item* PhysicalBlock::Find(int16_t layer, int16_t item) const {
    if (layer < 0 || item < 0 || static_cast<size_t>(layer) >= layers.size()) return nullptr;
    const std::vector<Item>& items = layers[static_cast<size_t>(layer)];
    return static_cast<size_t>(item) < items.size() ? &items[static_cast<size_t>(item)] : nullptr;
}

PhysicalBlock::Item* PhysicalBlock::Find(int16_t layer, int16_t item) {
    // Casting const away is allowed here because this overload runs only on an object that is not
    // const.
    return const_cast<Item*>(static_cast<const PhysicalBlock*>(this)->Find(layer, item));
}

int16_t PhysicalBlock::HasImage(int16_t layer, int16_t item) const {
    const Item* found = Find(layer, item);
    return found != nullptr && found->image != nullptr ? 1 : 0;
}

void PhysicalBlock::SetItemVisible(int16_t layer, int16_t item, int16_t value) {
    Item* found = Find(layer, item);
    // A place without an image is left unchanged, so its visibility cannot be set in advance.
    if (found == nullptr || found->image == nullptr) return;
    Change(layer, *found, Item{found->image, static_cast<int16_t>(value != 0 ? 1 : 0), found->offset});
}

void PhysicalBlock::ToggleItemVisible(int16_t layer, int16_t item) {
    Item* found = Find(layer, item);
    if (found == nullptr || found->image == nullptr) return;
    Change(layer, *found, Item{found->image, static_cast<int16_t>(found->visible ? 0 : 1), found->offset});
}

int16_t PhysicalBlock::IsItemVisible(int16_t layer, int16_t item) const {
    const Item* found = Find(layer, item);
    return found != nullptr && found->image != nullptr ? found->visible : 0;
}

void PhysicalBlock::Draw(Bitmap& target, Point origin) const {
    const Point at = Point(position.x, position.y).Subtract(origin);
    for (const Drawn& item : drawn)
        target.Draw(at.Add(item.offset), *item.image, static_cast<int16_t>(drawMode));
}

void PhysicalBlock::DrawLayer(int16_t layer, Bitmap& target, Point origin) const {
    const Point at = Point(position.x, position.y).Subtract(origin);
    for (const Drawn& item : drawn)
        if (item.layer == layer)
            target.Draw(at.Add(item.offset), *item.image, static_cast<int16_t>(drawMode));
}

// `drawings` must point to at least layerCount lists. Entries are appended, so several blocks can
// be collected into the same lists and then drawn layer by layer across all of them.
void PhysicalBlock::CollectDrawings(Point origin, int16_t layerCount, std::vector<Drawing>* drawings) const {
    const Point at = Point(position.x, position.y).Subtract(origin);
    const auto mode = static_cast<int16_t>(drawMode);
    for (const Drawn& item : drawn) {
        // The draw list is ordered by layer, so the first item past the limit ends the search.
        if (item.layer >= layerCount) break;
        drawings[item.layer].push_back(Drawing{item.image, at.Add(item.offset), mode});
    }
}

Bitmap* PhysicalBlock::GetImage(int16_t layer, int16_t item) const {
    const Item* found = Find(layer, item);
    return found != nullptr ? found->image : nullptr;
}

void PhysicalBlock::SetImage(int16_t layer, int16_t item, Bitmap* image) {
    Item* found = Find(layer, item);
    if (found == nullptr) return;
    // The visibility and offset are kept. Setting null takes the item out of the drawing, and a
    // later image comes back with the same visibility and place.
    Change(layer, *found, Item{image, found->visible, found->offset});
}

Point PhysicalBlock::GetItemOffset(int16_t layer, int16_t item) const {
    const Item* found = Find(layer, item);
    return found != nullptr ? found->offset : Point(0, 0);
}

void PhysicalBlock::SetItemOffset(int16_t layer, int16_t item, Point offset) {
    Item* found = Find(layer, item);
    if (found == nullptr) return;
    found->offset = offset;
    // An offset does not affect whether the item is drawn, so the counts stay, but the draw list
    // holds a copy of the offset and drawnBox depends on it; both must be made anew.
    ListDrawn();
}

void PhysicalBlock::MoveItemOffset(int16_t layer, int16_t item, Point by) {
    Item* found = Find(layer, item);
    if (found == nullptr) return;
    found->offset = found->offset.Add(by);
    ListDrawn();
}

int16_t PhysicalBlock::GetItemCount(int16_t layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return 0;
    // Places without an image count too: after a single AddImage at item 4 the layer has five
    // items.
    return static_cast<int16_t>(layers[static_cast<size_t>(layer)].size());
}
