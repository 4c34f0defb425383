// PhysicalBlock: the drawing of one region on a block landscape: a box on the landscape and layers of
// images, each with its offset and visibility switch, drawn in the palette remap mode that the region's
// highlight and half highlight select. The images belong to their image sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/bus/Utils.h"

class Bitmap;

class PhysicalBlock {
  public:
    // No block: position (0, 0, 0), size (0, 0), number -1.
    PhysicalBlock();
    // No layers, kind -1, no highlight (draw mode 1).
    PhysicalBlock(Point3D position, int16_t number, Dim size);
    // A copy draws nowhere until stored; a block in place is never overwritten whole.
    PhysicalBlock(const PhysicalBlock& other) = default;
    PhysicalBlock& operator=(const PhysicalBlock& other) = delete;
    virtual ~PhysicalBlock();

    // Counts every change, of any block, to what blocks draw: their making and going, positions, images,
    // offsets, switches and draw modes. A drawing kept from before is stale once it has moved on.
    static uint64_t Changes() { return changes.load(std::memory_order_relaxed); }
    // Counts the changes, of any block, to where blocks draw: all of the above but the draw modes.
    static uint64_t Shapes() { return shapes.load(std::memory_order_relaxed); }
    // The box the visible items cover, relative to the block's position; empty when none draws.
    Box DrawnBox() const { return drawnBox; }

    // x <= px < x + width and y <= py < y + height.
    virtual int16_t Contains(Point p) const;
    // The box touches the block's, edges included.
    virtual int16_t Touches(Box box) const;
    virtual void SetHighlight(int16_t on);
    virtual void SetHalfHighlight(int16_t on);
    virtual void ToggleHighlight();
    virtual void ToggleHalfHighlight();
    // (x + width / 2, y + height / 2, z).
    virtual Point3D GetCentre() const;
    virtual Box GetBox() const;

    // The item gets the image (null: it exists and draws nothing), the offset and visibility 1; missing
    // layers and items before it are made empty and hidden.
    void AddImage(int16_t layer, int16_t item, Bitmap* image, Point offset);
    int16_t HasImage(int16_t layer, int16_t item) const;
    // Only an item with an image changes; one without stays hidden.
    void SetItemVisible(int16_t layer, int16_t item, int16_t value);
    void ToggleItemVisible(int16_t layer, int16_t item);
    // The switch of an item with an image, else 0.
    int16_t IsItemVisible(int16_t layer, int16_t item) const;
    // Every visible item with an image, layer by layer from 0, at position - origin + its offset.
    void Draw(Bitmap& target, Point origin) const;
    void DrawLayer(int16_t layer, Bitmap& target, Point origin) const;
    // One drawing of an image: what DrawLayer does for each item, kept to be done later.
    struct Drawing {
        Bitmap* image;
        Point at;
        int16_t mode;
    };
    // Appends the drawings of each layer below `layerCount` to drawings[layer], as DrawLayer would make them.
    void CollectDrawings(Point origin, int16_t layerCount, std::vector<Drawing>* drawings) const;
    // Bit n set when layer n (of the first 32) has an item that draws.
    uint32_t DrawnLayers() const { return drawnLayers; }

    Point3D GetPosition() const { return position; }
    void SetPosition(Point3D p) {
        position = p;
        Reshaped();
    }
    Dim GetSize() const { return size; }
    int16_t GetElevation() const { return position.z; }
    int16_t GetNumber() const { return number; }
    int32_t GetKind() const { return kind; }
    void SetKind(int32_t value) { kind = value; }
    // Null for an item that does not exist.
    Bitmap* GetImage(int16_t layer, int16_t item) const;
    // Nothing for an item that does not exist.
    void SetImage(int16_t layer, int16_t item, Bitmap* image);
    Point GetItemOffset(int16_t layer, int16_t item) const;
    void SetItemOffset(int16_t layer, int16_t item, Point offset);
    void MoveItemOffset(int16_t layer, int16_t item, Point by);
    int16_t GetLayerCount() const { return static_cast<int16_t>(layers.size()); }
    int16_t GetItemCount(int16_t layer) const;
    int16_t IsHighlighted() const { return highlighted; }
    int16_t IsHalfHighlighted() const { return halfHighlighted; }
    int32_t GetDrawMode() const { return drawMode; }

  private:
    static void Changed() { changes.fetch_add(1, std::memory_order_relaxed); }
    static void Reshaped() {
        Changed();
        shapes.fetch_add(1, std::memory_order_relaxed);
    }
    static inline std::atomic<uint64_t> changes = 0;
    static inline std::atomic<uint64_t> shapes = 0;

    struct Item {
        Bitmap* image = nullptr;
        int16_t visible = 0;
        Point offset;
    };
    // The item, or null when it does not exist.
    const Item* Find(int16_t layer, int16_t item) const;
    Item* Find(int16_t layer, int16_t item);
    void ChooseDrawMode();
    // Replaces the item, keeping the count of the layer's items that draw, so that drawing skips a layer
    // with none.
    void Change(int16_t layer, Item& item, const Item& now);
    // Makes the list of the items that draw anew.
    void ListDrawn();

    Point3D position;
    Dim size;
    int32_t kind = -1;
    int16_t number = -1;
    std::vector<std::vector<Item>> layers;
    // Per layer, the items with an image that are shown.
    std::vector<int16_t> shown;
    uint32_t drawnLayers = 0;
    // Every item that draws, layer by layer from 0 and in item order within a layer: what CollectDrawings
    // reads without walking the layers.
    struct Drawn {
        Bitmap* image;
        Point offset;
        int16_t layer;
    };
    std::vector<Drawn> drawn;
    Box drawnBox;
    int16_t highlighted = 0;
    int16_t halfHighlighted = 0;
    int32_t drawMode = 1;
};
