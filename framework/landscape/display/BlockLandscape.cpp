// BlockLandscape: the block table, the highlight and visibility families in their five forms, the tiled
// background and the drawing of an area block by block.
#include "framework/landscape/display/BlockLandscape.h"

#include <string>

#include "framework/display/Bitmap.h"

BlockLandscape::BlockLandscape(Dim blockSize, Dim cellSize, const std::string& name)
    : Landscape(cellSize, name.empty() ? "Unnamed BlockLandscape" : name), blockSize(blockSize) {}

BlockLandscape::~BlockLandscape() = default;

int32_t BlockLandscape::BeginLandscape(const LandscapeDefinition& definition) {
    // Cleared before the resize, since resize alone would keep blocks of the previous map. The new
    // slots stay null until CreateRegion fills them.
    blocks.clear();
    gridSize = Dim(definition.columns, definition.rows);
    // A negative count becomes 0; cast to size_t it would ask for an enormous table.
    blockCount = definition.regionCount > 0 ? definition.regionCount : 0;
    blocks.resize(static_cast<size_t>(blockCount));
    return 0;
}

// The block must not be null, as the failure report reads its number. A refused block is destroyed
// on return, and a block already in the slot is replaced.
bool BlockLandscape::StoreBlock(int16_t index, std::unique_ptr<PhysicalBlock> block) {
    if (index < 0 || static_cast<size_t>(index) >= blocks.size()) {
        ReportFailure("Region " + std::to_string(block->GetNumber()) + " lies outside the landscape's " +
                          std::to_string(blocks.size()) + " blocks and is left out.",
                      kSourceName, __LINE__);
        return false;
    }
    blocks[static_cast<size_t>(index)] = std::move(block);
    return true;
}

int32_t BlockLandscape::CreateRegion(const LogicalRegion& region) {
    // The hex number serves both as the slot and as the block's own number. The result is ignored,
    // so one region out of range does not stop the rest of a list.
    StoreBlock(region.hex, std::make_unique<PhysicalBlock>(region.position, region.hex, blockSize));
    return 0;
}

int32_t BlockLandscape::CreateRegions(const List<LogicalRegion>& regions) {
    for (const LogicalRegion& region : regions) CreateRegion(region);
    return 0;
}

int32_t BlockLandscape::EndLandscape() {
    // Opens the Apply methods, which do nothing before this point.
    complete = 1;
    return 0;
}

int32_t BlockLandscape::CloseGame() {
    // The table is emptied and closed before the base class takes its turn, so a later highlight
    // or visibility call finds nothing to change.
    blocks.clear();
    blockCount = 0;
    complete = 0;
    return Landscape::CloseGame();
}

// Null stands for an index out of range as well as for an empty slot, so callers need one test for
// both.
PhysicalBlock* BlockLandscape::BlockAt(int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= blocks.size()) return nullptr;
    return blocks[static_cast<size_t>(index)].get();
}

Point3D BlockLandscape::GetRegionLocation(int16_t region) {
    const PhysicalBlock* block = BlockAt(RegionToBlockIndex(region));
    return block != nullptr ? block->GetCentre() : Point3D(0, 0, 0);
}

int16_t BlockLandscape::FindRegion(Point point) {
    // Searches in index order, so the lowest index wins where blocks overlap. The answer is the
    // slot's index, not the block's number.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] && blocks[i]->Contains(point)) return static_cast<int16_t>(i);
    return -1;
}

PhysicalBlock BlockLandscape::GetBlock(int16_t index) {
    const PhysicalBlock* block = BlockAt(index);
    // Hands out a copy, so changes to it do not reach the table. Without a block the copy is a
    // default one.
    return block != nullptr ? *block : PhysicalBlock();
}

int16_t BlockLandscape::GetBlockElevation(int16_t index) {
    const PhysicalBlock* block = BlockAt(index);
    return block != nullptr ? block->GetElevation() : 0;
}

int16_t BlockLandscape::FindBlockByNumber(int16_t number) const {
    // Compares the number stored in each block, which need not equal its slot.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] && blocks[i]->GetNumber() == number) return static_cast<int16_t>(i);
    return -1;
}

void BlockLandscape::DeleteBlocks() {
    // Empties the slots but keeps the table's length, so indices stay in range and StoreBlock can
    // fill them again. CloseGame drops the slots too.
    for (auto& block : blocks) block.reset();
}

void BlockLandscape::SetBlockHighlight(int16_t index, int16_t on) {
    // Changes the block's state without marking anything for redrawing, and works before
    // EndLandscape too. The Highlight methods built on the Apply helpers do the redrawing as well.
    if (PhysicalBlock* block = BlockAt(index)) block->SetHighlight(on);
}

void BlockLandscape::SetBlockHalfHighlight(int16_t index, int16_t on) {
    if (PhysicalBlock* block = BlockAt(index)) block->SetHalfHighlight(on);
}

void BlockLandscape::ToggleBlockHighlight(int16_t index) {
    if (PhysicalBlock* block = BlockAt(index)) block->ToggleHighlight();
}

void BlockLandscape::ToggleBlockHalfHighlight(int16_t index) {
    if (PhysicalBlock* block = BlockAt(index)) block->ToggleHalfHighlight();
}

// The boxes of the changed blocks are collected and Update runs once after the loop. Indices
// without a block are skipped. An index listed twice gets the operation twice, so a toggle cancels
// itself.
void BlockLandscape::ApplyToBlocks(const List<short>& indices, const BlockOp& op) {
    if (!complete) return;
    for (short index : indices) {
        PhysicalBlock* block = BlockAt(index);
        if (block == nullptr) continue;
        op(*block);
        AddDirtyBox(block->GetBox());
    }
    Update();
}

void BlockLandscape::ApplyInBox(Box box, const BlockOp& op) {
    if (!complete) return;
    for (auto& block : blocks) {
        // A block counts as soon as it touches the box, and its whole box is marked, so the
        // redrawn area can reach beyond the given box.
        if (!block || !block->Touches(box)) continue;
        op(*block);
        AddDirtyBox(block->GetBox());
    }
    Update();
}

void BlockLandscape::ApplyToBlock(int16_t index, const BlockOp& op) {
    if (!complete) return;
    PhysicalBlock* block = BlockAt(index);
    if (block == nullptr) return;
    op(*block);
    // With a single block there is nothing to collect, so its box is invalidated directly.
    InvalidateBox(block->GetBox());
}

void BlockLandscape::ApplyAt(Point point, const BlockOp& op) {
    // Tested here as well as in ApplyToBlock, which saves the search through the blocks while the
    // map is incomplete.
    if (!complete) return;
    ApplyToBlock(RegionToBlockIndex(FindRegion(point)), op);
}

void BlockLandscape::ApplyToAll(const BlockOp& op) {
    if (!complete) return;
    for (auto& block : blocks)
        if (block) op(*block);
    // Every block may have changed, so the whole view is redrawn instead of adding the boxes one
    // by one.
    RedrawAll();
}

List<short> BlockLandscape::RegionsToBlocks(const List<short>& regions) {
    List<short> indices;
    // An entry of -1 is kept as it is and not mapped; BlockAt later answers null for it, so
    // ApplyToBlocks passes over it. The list keeps its length and order.
    for (short region : regions) indices.Append(region == -1 ? -1 : RegionToBlockIndex(region));
    return indices;
}

// One use defines ten methods: set and toggle, each for a list, a box, a point, one region and the
// whole map. Prefix is pasted into the method names, while SetOp and ToggleOp name the
// PhysicalBlock methods to call. Region arguments are turned into block indices before they reach
// an Apply helper.
#define VX_HIGHLIGHT_FAMILY(Prefix, SetOp, ToggleOp)                                       \
    void BlockLandscape::Prefix##Regions(const List<short>& regions, int16_t on) {         \
        ApplyToBlocks(RegionsToBlocks(regions), [on](PhysicalBlock& b) { b.SetOp(on); });  \
    }                                                                                      \
    void BlockLandscape::Prefix##RegionsInBox(Box box, int16_t on) {                       \
        ApplyInBox(box, [on](PhysicalBlock& b) { b.SetOp(on); });                          \
    }                                                                                      \
    void BlockLandscape::Prefix##RegionAt(Point point, int16_t on) {                       \
        ApplyAt(point, [on](PhysicalBlock& b) { b.SetOp(on); });                           \
    }                                                                                      \
    void BlockLandscape::Prefix##Region(int16_t region, int16_t on) {                      \
        ApplyToBlock(RegionToBlockIndex(region), [on](PhysicalBlock& b) { b.SetOp(on); }); \
    }                                                                                      \
    void BlockLandscape::Prefix##All(int16_t on) {                                         \
        ApplyToAll([on](PhysicalBlock& b) { b.SetOp(on); });                               \
    }                                                                                      \
    void BlockLandscape::Toggle##Prefix##Regions(const List<short>& regions) {             \
        ApplyToBlocks(RegionsToBlocks(regions), [](PhysicalBlock& b) { b.ToggleOp(); });   \
    }                                                                                      \
    void BlockLandscape::Toggle##Prefix##RegionsInBox(Box box) {                           \
        ApplyInBox(box, [](PhysicalBlock& b) { b.ToggleOp(); });                           \
    }                                                                                      \
    void BlockLandscape::Toggle##Prefix##RegionAt(Point point) {                           \
        ApplyAt(point, [](PhysicalBlock& b) { b.ToggleOp(); });                            \
    }                                                                                      \
    void BlockLandscape::Toggle##Prefix##Region(int16_t region) {                          \
        ApplyToBlock(RegionToBlockIndex(region), [](PhysicalBlock& b) { b.ToggleOp(); });  \
    }                                                                                      \
    void BlockLandscape::Toggle##Prefix##All() {                                           \
        ApplyToAll([](PhysicalBlock& b) { b.ToggleOp(); });                                \
    }

// HighlightRegion(5, 1), for example, maps region 5 to its block and calls SetHighlight(1) on it.
// The half highlight has its own methods and goes the same way.
VX_HIGHLIGHT_FAMILY(Highlight, SetHighlight, ToggleHighlight)
VX_HIGHLIGHT_FAMILY(HalfHighlight, SetHalfHighlight, ToggleHalfHighlight)
#undef VX_HIGHLIGHT_FAMILY

void BlockLandscape::SetItemVisibleInBlocks(const List<short>& indices, int16_t layer, int16_t item,
                                            int16_t value) {
    // The list holds block indices already, so it skips the RegionsToBlocks step of the highlight
    // family.
    ApplyToBlocks(indices, [=](PhysicalBlock& b) { b.SetItemVisible(layer, item, value); });
}

void BlockLandscape::ToggleItemInBlocks(const List<short>& indices, int16_t layer, int16_t item) {
    // Each block flips its own state, so blocks that differed before still differ afterwards.
    ApplyToBlocks(indices, [=](PhysicalBlock& b) { b.ToggleItemVisible(layer, item); });
}

void BlockLandscape::SetItemVisibleInBox(Box box, int16_t layer, int16_t item, int16_t value) {
    ApplyInBox(box, [=](PhysicalBlock& b) { b.SetItemVisible(layer, item, value); });
}

void BlockLandscape::ToggleItemInBox(Box box, int16_t layer, int16_t item) {
    ApplyInBox(box, [=](PhysicalBlock& b) { b.ToggleItemVisible(layer, item); });
}

void BlockLandscape::SetItemVisibleAt(Point point, int16_t layer, int16_t item, int16_t value) {
    // The point is resolved to a block by ApplyAt, so at most one block changes even where several
    // overlap.
    ApplyAt(point, [=](PhysicalBlock& b) { b.SetItemVisible(layer, item, value); });
}

void BlockLandscape::ToggleItemAt(Point point, int16_t layer, int16_t item) {
    ApplyAt(point, [=](PhysicalBlock& b) { b.ToggleItemVisible(layer, item); });
}

void BlockLandscape::SetItemVisibleInBlock(int16_t index, int16_t layer, int16_t item, int16_t value) {
    ApplyToBlock(index, [=](PhysicalBlock& b) { b.SetItemVisible(layer, item, value); });
}

void BlockLandscape::ToggleItemInBlock(int16_t index, int16_t layer, int16_t item) {
    ApplyToBlock(index, [=](PhysicalBlock& b) { b.ToggleItemVisible(layer, item); });
}

void BlockLandscape::SetItemVisibleAll(int16_t layer, int16_t item, int16_t value) {
    // Empty slots are passed over, and before EndLandscape nothing changes.
    ApplyToAll([=](PhysicalBlock& b) { b.SetItemVisible(layer, item, value); });
}

void BlockLandscape::ToggleItemAll(int16_t layer, int16_t item) {
    ApplyToAll([=](PhysicalBlock& b) { b.ToggleItemVisible(layer, item); });
}

void BlockLandscape::DrawBackground(Bitmap& target, Point p) {
    if (background == nullptr) return;
    const int16_t w = background->GetWidth();
    const int16_t h = background->GetHeight();
    // A size of 0 would divide by zero below and keep the loops from advancing.
    if (w <= 0 || h <= 0) return;
    // The remainder takes the sign of the point, so a point left of or above 0 starts a whole tile earlier.
    const int32_t x0 = p.x >= 0 ? -(p.x % w) : -(p.x % w) - w;
    // Tiles are anchored to the landscape's origin, so the pattern moves with the map. With a tile
    // height of 100, p.y = 250 gives -50, and p.y = -30 gives 30 - 100 = -70. An exact negative
    // multiple such as -100 gives -100, one row above the target that does not show.
    const int32_t y0 = p.y >= 0 ? -(p.y % h) : -(p.y % h) - h;
    const Box whole = Box::FromDim(background->GetSize());
    for (int32_t y = y0; y < target.GetHeight(); y += h)
        for (int32_t x = x0; x < target.GetWidth(); x += w)
            target.DrawPart(Point(static_cast<int16_t>(x + background->GetHotSpot().x),
                                  static_cast<int16_t>(y + background->GetHotSpot().y)),
                            *background, whole, 1);
}

void BlockLandscape::Draw(Bitmap& target, Point p) {
    // The background goes first, because it would cover the blocks otherwise.
    DrawBackground(target, p);
    // The part of the landscape that the target shows, with p at its top left corner. Blocks
    // outside it are skipped, and the others are drawn in index order, so a higher index lies on
    // top where two overlap.
    const Box area = Box::FromPointDim(p, target.GetSize());
    for (auto& block : blocks)
        if (block && block->Touches(area)) block->Draw(target, p);
}
