// BlockLandscape: a landscape kept as a table of rectangular blocks, one per region, over a tiled background.
// Highlighting regions, switching block images on and off, drawing an area and finding the region under a
// point are done here; the hex landscapes fill the blocks and order the drawing of their layers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/landscape/display/Landscape.h"
#include "framework/landscape/display/PhysicalBlock.h"

class BlockLandscape : public Landscape {
  public:
    BlockLandscape(Dim blockSize, Dim cellSize, const std::string& name = "Unnamed BlockLandscape");
    ~BlockLandscape() override;

    // A new table of the definition's region count, every entry empty; the grid takes the map's size.
    int32_t BeginLandscape(const LandscapeDefinition& definition) override;
    // A block for the region at the index of its number; a number outside the table is reported and left out.
    int32_t CreateRegion(const LogicalRegion& region) override;
    int32_t CreateRegions(const List<LogicalRegion>& regions) override;
    int32_t EndLandscape() override;
    int32_t CloseGame() override;
    // The centre of the region's block; (0, 0, 0) when it has none.
    Point3D GetRegionLocation(int16_t region) override;
    // The first block in index order that contains the point; -1 when none.
    int16_t FindRegion(Point point) override;

    void HighlightRegions(const List<short>& regions, int16_t on) override;
    void HighlightRegionsInBox(Box box, int16_t on) override;
    void HighlightRegionAt(Point point, int16_t on) override;
    void HighlightRegion(int16_t region, int16_t on) override;
    void HighlightAll(int16_t on) override;
    void ToggleHighlightRegions(const List<short>& regions) override;
    void ToggleHighlightRegionsInBox(Box box) override;
    void ToggleHighlightRegionAt(Point point) override;
    void ToggleHighlightRegion(int16_t region) override;
    void ToggleHighlightAll() override;
    void HalfHighlightRegions(const List<short>& regions, int16_t on) override;
    void HalfHighlightRegionsInBox(Box box, int16_t on) override;
    void HalfHighlightRegionAt(Point point, int16_t on) override;
    void HalfHighlightRegion(int16_t region, int16_t on) override;
    void HalfHighlightAll(int16_t on) override;
    void ToggleHalfHighlightRegions(const List<short>& regions) override;
    void ToggleHalfHighlightRegionsInBox(Box box) override;
    void ToggleHalfHighlightRegionAt(Point point) override;
    void ToggleHalfHighlightRegion(int16_t region) override;
    void ToggleHalfHighlightAll() override;

    // The background, then every block that meets the area, all its layers before the next block.
    void Draw(Bitmap& target, Point landscapePoint) override;

    virtual void SetBlockHighlight(int16_t index, int16_t on);
    virtual void SetBlockHalfHighlight(int16_t index, int16_t on);
    virtual void ToggleBlockHighlight(int16_t index);
    virtual void ToggleBlockHalfHighlight(int16_t index);
    // The background tiled at multiples of its own size in landscape coordinates.
    virtual void DrawBackground(Bitmap& target, Point landscapePoint);
    // A copy of the block; a default block when the index has none.
    virtual PhysicalBlock GetBlock(int16_t index);
    // 0 when the index has no block.
    virtual int16_t GetBlockElevation(int16_t index);

    // The visibility family, on block indices: a list, the blocks meeting a box, the block under a point,
    // one block, every block.
    void SetItemVisibleInBlocks(const List<short>& indices, int16_t layer, int16_t item, int16_t value);
    void ToggleItemInBlocks(const List<short>& indices, int16_t layer, int16_t item);
    void SetItemVisibleInBox(Box box, int16_t layer, int16_t item, int16_t value);
    void ToggleItemInBox(Box box, int16_t layer, int16_t item);
    void SetItemVisibleAt(Point point, int16_t layer, int16_t item, int16_t value);
    void ToggleItemAt(Point point, int16_t layer, int16_t item);
    void SetItemVisibleInBlock(int16_t index, int16_t layer, int16_t item, int16_t value);
    void ToggleItemInBlock(int16_t index, int16_t layer, int16_t item);
    void SetItemVisibleAll(int16_t layer, int16_t item, int16_t value);
    void ToggleItemAll(int16_t layer, int16_t item);

    // The index of the first block built for that region number; -1 when none.
    int16_t FindBlockByNumber(int16_t number) const;
    // Every block deleted; the table keeps its length, all of it empty.
    void DeleteBlocks();
    // The block at the index; null outside the table or where the region has none.
    PhysicalBlock* BlockAt(int16_t index) const;
    int16_t GetBlockCount() const { return blockCount; }
    Dim GetBlockSize() const { return blockSize; }
    int16_t IsComplete() const { return complete; }
    void SetBackground(Bitmap* image) { background = image; }

  protected:
    using BlockOp = std::function<void(PhysicalBlock&)>;
    // The block index of a region number: the same number here; a landscape whose regions are numbered
    // otherwise converts (-1 for a region it does not show).
    virtual int16_t RegionToBlockIndex(int16_t region) { return region; }
    // The five forms, each doing nothing until the landscape is complete.
    void ApplyToBlocks(const List<short>& indices, const BlockOp& op);
    void ApplyInBox(Box box, const BlockOp& op);
    void ApplyAt(Point point, const BlockOp& op);
    void ApplyToBlock(int16_t index, const BlockOp& op);
    void ApplyToAll(const BlockOp& op);
    // The region list as block indices.
    List<short> RegionsToBlocks(const List<short>& regions);
    // Stores the block at the index (the old one goes); false, and the block deleted, outside the table.
    bool StoreBlock(int16_t index, std::unique_ptr<PhysicalBlock> block);

    Bitmap* background = nullptr;
    int16_t blockCount = 0;
    std::vector<std::unique_ptr<PhysicalBlock>> blocks;
    Dim blockSize;
    int16_t complete = 0;
};
