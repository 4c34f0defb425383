// IsometricHexLandscape: hex blocks with their decorations, the sprites the landscape owns, sparse mode and
// the hex-numbered forms of the block landscape's operations.
#include "framework/landscape/display/IsometricHexLandscape.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/landscape/display/LandscapeViewMessages.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"

namespace {

// The map hexside each screen side shows, NW to W, in the normal and the reversed view.
constexpr int16_t kNormalHexsides[6] = {6, 8, 1, 2, 4, 5};
// Each entry is the normal view's entry three places on, since the reversed view looks from the
// opposite side: side 0 shows hexside 6 normally and hexside 2 here, which is the normal entry for
// side 3.
constexpr int16_t kReversedHexsides[6] = {2, 4, 5, 6, 8, 1};
// The river end items before and after each side pair.
constexpr int16_t kRiverEnds[6][2] = {{11, 2}, {1, 4}, {3, 6}, {5, 8}, {7, 10}, {9, 0}};
// Bit numbers tested within one hexside's entry of the region, so a side can carry a river, a wall
// and a birm at once.
constexpr int16_t kRiverBit = 1;
constexpr int16_t kWallBit = 2;
constexpr int16_t kBirmBit = 3;

}  // namespace

IsometricHexLandscape::IsometricHexLandscape(Dim blockSize, Dim cellSize, const std::string& overlaysName,
                                             const std::string& spritesName, int16_t viewFlags,
                                             const std::string& name)
    : BlockLandscape(blockSize, cellSize, name.empty() ? "Unnamed Isometric Hex Landscape" : name),
      overlays(overlaysName),
      viewFlags(viewFlags) {
    // Without the quarter flag the three sets stay null, so code that dereferences fullSprites
    // must stand behind the same test, as it does in CreateRegion.
    if (viewFlags & kViewQuarter) {
        fullSprites = std::make_unique<Tessel<Bitmap>>(spritesName);
        halfSprites = std::make_unique<Tessel<Bitmap>>(spritesName + " (Half size)");
        quarterSprites = std::make_unique<Tessel<Bitmap>>(spritesName + " (Quarter size)");
    }
}

// The sprite lists hold raw pointers, so the owned sprites have to be deleted here by hand.
IsometricHexLandscape::~IsometricHexLandscape() {
    DeleteOwnedSprites();
}

void IsometricHexLandscape::RegisterHandlers() {
    BlockLandscape::RegisterHandlers();
    if ((viewFlags & (kViewHalf | kViewQuarter)) == 0) {
        Subscribe<&IsometricHexLandscape::OnAddSprite>(msg::AddSpriteToLandscape);
        Subscribe<&IsometricHexLandscape::RemoveDeadSprites>(msg::RemoveDeadSprites);
    }
    // Scattered trees are placed only under the quarter flag, so only such a landscape has sprites
    // for this message to switch.
    if (viewFlags & kViewQuarter)
        Subscribe<&IsometricHexLandscape::OnToggleSparse>(msg::ToggleSparseLandscape);
}

void IsometricHexLandscape::OnAddSprite(Sprite* sprite) {
    if (sprite != nullptr) AddSprite(sprite);
}

void IsometricHexLandscape::OnToggleSparse(short on) {
    SetSparse(on);
}

// Turns a screen side into the map's own hexside number, so that the placing code can think in
// screen sides in both views. A side outside 0 to 5 gives 0; callers that count past the ends wrap
// the side first.
int16_t IsometricHexLandscape::HexsideOf(int16_t side) const {
    if (side < 0 || side > 5) return 0;
    return IsReversed() ? kReversedHexsides[side] : kNormalHexsides[side];
}

// Restarts the dice from the hex and a pass number. Passes in use are 1 for terrain, 3 for the
// marsh variation and 4 for trees; a new kind of draw needs a number of its own, or it repeats
// another's rolls. The cast through uint16_t keeps a negative hex from spreading its sign into the
// upper bits.
void IsometricHexLandscape::SeedDice(int16_t hex, uint32_t pass) {
    // The hex and the pass mixed through every bit, so that neighbouring hexes start far apart.
    uint32_t x = static_cast<uint32_t>(static_cast<uint16_t>(hex)) * 0x9E3779B1U ^ pass * 0x85EBCA77U;
    // Each shift-and-xor and each multiplication by an odd number can be undone, so different
    // mixed values never fall together into the same dice.
    x ^= x >> 16;
    x *= 0x7FEB352DU;
    x ^= x >> 15;
    x *= 0x846CA68BU;
    x ^= x >> 16;
    dice = x;
}

int32_t IsometricHexLandscape::RandomBelow(int32_t n) {
    // The run-time generator's steps on the landscape's own state: 31 bits from two steps.
    dice = dice * 1103515245U + 12345U;
    // The low bits of such a generator repeat after short cycles, so only high ones are used: 16
    // bits from the first step and 15 from the second, giving 0 to 0x7FFFFFFF, which still fits a
    // signed result.
    const uint32_t high = (dice >> 16) & 0xFFFFU;
    dice = dice * 1103515245U + 12345U;
    const uint32_t r = (high << 15) | ((dice >> 17) & 0x7FFFU);
    // The state has moved two steps even when n is 0 or less, so a roll on a missing group uses up
    // as much of the sequence as a roll on a full one.
    return n > 0 ? static_cast<int32_t>(r % static_cast<uint32_t>(n)) : 0;
}

int16_t IsometricHexLandscape::GroupSize(const Tessel<Bitmap>& set, const std::string& group) {
    const int16_t found = set.FindGroup(group);
    return found >= 0 ? set.GetGroupSize(found) : 0;
}

Bitmap* IsometricHexLandscape::OverlayItem(const std::string& group, int32_t item) {
    const int16_t found = overlays.FindGroup(group);
    // A roll on an empty group gives item 0, which fails the size test here and ends as null.
    if (found < 0 || item < 0 || item >= overlays.GetGroupSize(found)) return nullptr;
    return overlays.GetItemAt(static_cast<int16_t>(item), found);
}

int32_t IsometricHexLandscape::BeginLandscape(const LandscapeDefinition& definition) {
    BlockLandscape::BeginLandscape(definition);
    // Set after the base call, which gives the grid the map's own size. The width is now the
    // number of map rows and serves as the length of one block row: 40 rows by 60 columns gives
    // block rows of 40.
    gridSize = Dim(definition.rows, definition.columns);
    artValue = definition.artValue;
    return 0;
}

int32_t IsometricHexLandscape::CreateRegions(const List<LogicalRegion>& regions) {
    // The result of each region is ignored, so a hex off the landscape does not stop those after
    // it.
    for (const LogicalRegion& region : regions) CreateRegion(region);
    return 0;
}

int32_t IsometricHexLandscape::EndLandscape() {
    // Needs the blocks of the whole map in place, because it compares neighbours. The complete
    // flag comes last, as the block operations and SetSparse act on the landscape only once it is
    // set.
    VaryMarsh();
    BuildOverlays();
    complete = 1;
    return 0;
}

int16_t IsometricHexLandscape::RegionToBlockIndex(int16_t region) {
    // -1 stands for no region and is passed on without asking the subclass to convert it; BlockAt
    // then answers null.
    return region == -1 ? -1 : RegionToBlock(region);
}

// Builds one block and decorates it in a fixed order: terrain codes, walls, rivers, birms, scar. A
// skipped half hex returns 0, as it is no error: with block rows of 40, index 40 (row 1, column 0)
// is skipped, while index 80 (row 2, column 0) is built.
int32_t IsometricHexLandscape::CreateRegion(const LogicalRegion& region) {
    const int16_t hex = region.hex;
    const int16_t index = RegionToBlock(hex);
    const int16_t rowLength = gridSize.width;
    // The row length is tested here too because the lines below divide by it.
    if (index < 0 || static_cast<size_t>(index) >= blocks.size() || rowLength <= 0) {
        ReportFailure("Hex " + std::to_string(hex) + " lies off the landscape and is left out.", kSourceName,
                      __LINE__);
        return -1;
    }
    // That half hex would stick out of the landscape on the left.
    if (index % rowLength == 0 && (index / rowLength) % 2 == 1) return 0;
    // The draws below share this one sequence, so adding or moving one changes the decorations
    // drawn after it in the same hex.
    SeedDice(hex, 1);
    auto made = std::make_unique<PhysicalBlock>(GridToPixel(region.position), hex, blockSize);
    // Taken before the move, which leaves the pointer empty; the block itself stays where it is,
    // so the reference remains good.
    PhysicalBlock& block = *made;
    blocks[static_cast<size_t>(index)] = std::move(made);

    bool birm = hex == 2836 || hex == 2838;
    // Keeps the loop inside the region's fixed terrain array even if the count claims more.
    const int16_t count = std::min<int16_t>(region.terrainCount, LogicalRegion::kMaxTerrain);
    for (int16_t t = 0; t < count; ++t) {
        const int16_t code = region.terrain[t];
        if (code == 12 || code == 13) {
            block.SetKind(code);
        } else if (code == 4) {
            birm = true;
        } else if (code == 1) {
            if (viewFlags & kViewQuarter) PlaceTrees(hex);
        } else if (code == 2) {
            if (viewFlags & kViewQuarter) {
                // The heap lies anywhere well inside the hex, so that rough ground shows no grid of heaps.
                const auto frame = static_cast<int16_t>(RandomBelow(GroupSize(*fullSprites, "Stones")));
                // Rolls 0 to 48 on top of -73, so x lies from -73 to -25; y below lies likewise
                // from -30 to -14.
                const auto x =
                    static_cast<int16_t>(-49 - kStonesRoam.width + RandomBelow(2 * kStonesRoam.width + 1));
                const auto y =
                    static_cast<int16_t>(-22 - kStonesRoam.height + RandomBelow(2 * kStonesRoam.height + 1));
                PlaceDecoration(hex, Point(x, y), "Stones", frame, false);
            }
        } else if (code == 3) {
            block.AddImage(2, 1, OverlayItem("Marsh", RandomBelow(GroupSize(overlays, "Marsh"))),
                           Point(0, 0));
        }
    }
    if (viewFlags & kViewQuarter) PlaceWalls(region);
    PlaceRivers(block, region);
    // Runs after the terrain loop because code 4 may stand anywhere in the list and decides which
    // art is used.
    PlaceBirms(block, region, birm);
    Bitmap* scar = nullptr;
    // The last draw of this pass, so leaving it out on low ground shifts no other decoration. The
    // item is added even without a picture and starts hidden.
    if (block.GetElevation() >= 1) scar = OverlayItem("Scars", RandomBelow(GroupSize(overlays, "Scars")));
    block.AddImage(2, 30, scar, Point(0, 0));
    block.SetItemVisible(2, 30, 0);
    return 0;
}

void IsometricHexLandscape::VaryMarsh() {
    const int16_t size = GroupSize(overlays, "Marsh");
    const int32_t rowLength = gridSize.width;
    // With fewer than two pictures there is nothing to change to, and the row length is divided by
    // below.
    if (size < 2 || rowLength <= 0) return;
    // Block by block in the order they lie on the screen, each marsh keeps the picture its dice chose unless
    // a neighbour before it (west, north-west, north-east) shows it; then it takes one of the others, by dice
    // of its hex. Odd block rows stand half a block to the left.
    const auto marshAt = [&](int32_t b, int32_t a) -> Bitmap* {
        // Without the column test a neighbour past the row's end would be read from another row:
        // with rows of 40, row 2 column -1 would give index 79, the last block of row 1.
        if (b < 0 || a < 0 || a >= rowLength) return nullptr;
        const PhysicalBlock* block = BlockAt(static_cast<int16_t>(b * rowLength + a));
        return block != nullptr ? block->GetImage(2, 1) : nullptr;
    };
    std::vector<Bitmap*> pictures;
    for (int32_t k = 0; k < size; ++k) pictures.push_back(OverlayItem("Marsh", k));
    // Index order matters: the three neighbours compared have already had their final picture
    // chosen, so a change here cannot upset an earlier comparison.
    for (size_t n = 0; n < blocks.size(); ++n) {
        PhysicalBlock* block = blocks[n].get();
        if (block == nullptr || block->GetImage(2, 1) == nullptr) continue;
        const auto b = static_cast<int32_t>(n) / rowLength, a = static_cast<int32_t>(n) % rowLength;
        // The column of the north-west neighbour. For column 5 the two upper neighbours are
        // columns 4 and 5 when the row is odd, and 5 and 6 when it is even.
        const int32_t left = b % 2 == 1 ? a - 1 : a;
        const Bitmap* before[3] = {marshAt(b, a - 1), marshAt(b - 1, left), marshAt(b - 1, left + 1)};
        const auto taken = [&](const Bitmap* picture) {
            return std::find(std::begin(before), std::end(before), picture) != std::end(before);
        };
        if (!taken(block->GetImage(2, 1))) continue;
        std::vector<Bitmap*> free;
        for (Bitmap* picture : pictures)
            if (picture != nullptr && !taken(picture)) free.push_back(picture);
        // Three neighbours can use up a set of two or three pictures; the marsh then keeps the one
        // it has.
        if (free.empty()) continue;
        SeedDice(block->GetNumber(), 3);
        block->SetImage(2, 1, free[static_cast<size_t>(RandomBelow(static_cast<int32_t>(free.size())))]);
    }
}

void IsometricHexLandscape::PlaceDecoration(int16_t hex, Point offset, const std::string& group,
                                            int16_t frame, bool scattered) {
    Sprite* sprite = MakeDecorationSprite(hex, Point3D(offset.x, offset.y, 0), group, frame);
    if (sprite == nullptr) return;
    AddSprite(sprite);
    if (!scattered) return;
    // A second reference only; ownedSprites remains the owner, and RemoveSprite takes the sprite
    // out of both lists.
    sparseSprites.Append(sprite);
    // Sparse mode may be set before the map is complete, when SetSparse only records it, so a new
    // tree has to be hidden here.
    if (sparse) sprite->Hide();
}

void IsometricHexLandscape::PlaceTrees(int16_t hex) {
    const std::string group = artValue == 3 ? "Snow Trees" : "Trees";
    const int16_t size = GroupSize(*fullSprites, group);
    // The trees draw from dice of their own, so that the hex's other draws stay as they were.
    const uint32_t kept = dice;
    SeedDice(hex, 4);
    // Each tree's trunk anywhere well inside the hex, the best spaced of a few tries from the trunks before
    // it (distances across the screen counted at half, as the ground lies foreshortened), so that the trees
    // of a wood keep neither rows nor columns. The first, which stays when the wood is thinned, near the
    // middle.
    const auto trunk = [&](int32_t roamX, int32_t roamY) {
        const int32_t x = -roamX + RandomBelow(2 * roamX + 1);
        // The reach shrinks towards the side corners: 22 at x = 0, but 22 - 12 = 10 at x = 52. For
        // the first tree, with x within 16, the limit of 6 always applies.
        const int32_t reach = std::min<int32_t>(roamY, kTreeRoam.height - std::abs(x) * 16 / 65);
        return Point(static_cast<int16_t>(x), static_cast<int16_t>(-reach + RandomBelow(2 * reach + 1)));
    };
    std::vector<Point> trunks{trunk(16, 6)};
    const int32_t count = 6 + RandomBelow(2);
    while (static_cast<int32_t>(trunks.size()) < count) {
        Point best;
        // Starts below any possible gap, so the first try is taken even if it falls exactly on an
        // earlier trunk.
        int32_t bestGap = -1;
        for (int32_t k = 0; k < 6; ++k) {
            const Point p = trunk(kTreeRoam.width, kTreeRoam.height);
            int32_t gap = INT32_MAX;
            for (const Point& q : trunks) {
                const int32_t dx = p.x - q.x, dy = 2 * (p.y - q.y);
                // The squared distance to the nearest trunk so far. Doubling dy makes 10 pixels
                // down count 400 against 100 for 10 across.
                gap = std::min(gap, dx * dx + dy * dy);
            }
            if (gap > bestGap) best = p, bestGap = gap;
        }
        trunks.push_back(best);
    }
    for (size_t j = 0; j < trunks.size(); ++j) {
        const auto frame = static_cast<int16_t>(RandomBelow(size));
        const Point point(static_cast<int16_t>(trunks[j].x - 16), static_cast<int16_t>(trunks[j].y - 16));
        PlaceDecoration(hex, point, group, frame, j > 0);
    }
    // Every way out after the reseeding must pass here, or the hex's later stones, marsh, river
    // and scar draws would change.
    dice = kept;
}

// Handles only the west and the two upper sides. The other three are the west or upper sides of
// neighbouring hexes, so placing them here as well could stand two walls on one side.
void IsometricHexLandscape::PlaceWalls(const LogicalRegion& region) {
    const auto wall = [&](int16_t side) { return region.hexsides.Test(HexsideOf(side), kWallBit) != 0; };
    const bool west = wall(kSideW);
    const bool northWest = wall(kSideNW);
    const bool northEast = wall(kSideNE);
    if (west) PlaceDecoration(region.hex, Point(-65, 4), "Walls", 0, false);
    // The two upper walls use frame 1 when both are present and frame 2 when one stands alone.
    if (northWest) PlaceDecoration(region.hex, Point(-32, -20), "Walls", northEast ? 1 : 2, false);
    if (northEast) PlaceDecoration(region.hex, Point(32, -20), "Walls", northWest ? 1 : 2, false);
}

void IsometricHexLandscape::PlaceRivers(PhysicalBlock& block, const LogicalRegion& region) {
    // Snow maps select no river art: the lookups find no group and the items get no image.
    const std::string rivers = artValue == 3 ? "" : "Minor Rivers";
    const std::string ends = artValue == 3 ? "" : "Minor River Ends";
    const auto river = [&](int16_t side) {
        // Adding 6 first keeps the remainder from going negative: side -1 becomes 5, and side 7
        // becomes 1.
        return region.hexsides.Test(HexsideOf(static_cast<int16_t>((side + 6) % 6)), kRiverBit) != 0;
    };
    // In layer 2, item 2 + k is the bend between sides k and k + 1, and items 8 + k and 14 + k are
    // the ends before and after it. The ranges 2-7, 8-13 and 14-19 keep clear of the marsh at 1
    // and the scar at 30.
    for (int16_t k = 0; k < 6; ++k) {
        // A river along side k alone: the stream along it from its middle to each of its corners, the end
        // after the side before it and the end before the side after it, each dying into a pool.
        if (river(k) && !river(static_cast<int16_t>(k - 1)) && !river(static_cast<int16_t>(k + 1))) {
            // For a river on side 2 alone this is item 10 with end picture 3, and the next call is
            // item 15 with end picture 4.
            block.AddImage(2, static_cast<int16_t>(8 + k), OverlayItem(ends, kRiverEnds[k][0]), Point(0, 0));
            block.AddImage(2, static_cast<int16_t>(14 + (k + 5) % 6),
                           OverlayItem(ends, kRiverEnds[(k + 5) % 6][1]), Point(0, 0));
            continue;
        }
        if (!river(k) || !river(static_cast<int16_t>(k + 1))) continue;
        // Each bend has three pictures in a row: k = 0 picks from 0 to 2, k = 5 from 15 to 17.
        block.AddImage(2, static_cast<int16_t>(2 + k), OverlayItem(rivers, 3 * k + RandomBelow(3)),
                       Point(0, 0));
        if (!river(static_cast<int16_t>(k - 1)))
            block.AddImage(2, static_cast<int16_t>(8 + k), OverlayItem(ends, kRiverEnds[k][0]), Point(0, 0));
        if (!river(static_cast<int16_t>(k + 2)))
            block.AddImage(2, static_cast<int16_t>(14 + k), OverlayItem(ends, kRiverEnds[k][1]), Point(0, 0));
    }
}

// Draws a piece at each corner where two neighbouring sides are both dug; a single dug side shows
// nothing. The last round pairs side 5 with side 0, as the side wraps at 6.
void IsometricHexLandscape::PlaceBirms(PhysicalBlock& block, const LogicalRegion& region, bool birm) {
    const std::string group = birm ? "Birm" : "Ditch";
    const auto dug = [&](int16_t side) { return region.hexsides.Test(HexsideOf(side % 6), kBirmBit) != 0; };
    for (int16_t k = 0; k < 6; ++k)
        if (dug(k) && dug(static_cast<int16_t>(k + 1)))
            block.AddImage(3, static_cast<int16_t>(k + 1), OverlayItem(group, k), Point(0, 0));
}

Sprite* IsometricHexLandscape::MakeDecorationSprite(int16_t, Point3D, const std::string&, int16_t) {
    return nullptr;
}

// Ownership passes to the landscape, so the caller must not delete the sprite, and should hand it
// over only once.
void IsometricHexLandscape::AddSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    ownedSprites.Append(sprite);
    Post(msg::SpriteCreated, sprite);
}

void IsometricHexLandscape::AddDeadSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    ownedSprites.Append(sprite);
    removableSprites.Append(sprite);
}

void IsometricHexLandscape::RemoveSprite(Sprite* sprite) {
    if (sprite == nullptr || !ownedSprites.Contains(sprite)) return;
    // Sent while the sprite still exists, so that those who hold it can let go. It must also leave
    // all three lists before the deletion, or a later pass would use a dead pointer.
    DirectQuery(msg::SpriteDestroyed, sprite);
    ownedSprites.RemoveAll(sprite);
    removableSprites.RemoveAll(sprite);
    sparseSprites.RemoveAll(sprite);
    delete sprite;
}

// In both directions the box is read while the sprite is shown: after Show, but before Hide. The
// boxes go out together once all the sprites have been switched.
void IsometricHexLandscape::SwitchSprites(const List<Sprite*>& sprites, bool show) {
    List<Box> boxes;
    for (Sprite* sprite : sprites) {
        if (show) {
            sprite->Show();
            boxes.Append(sprite->GetBox());
            Post(msg::SpriteCreated, sprite);
        } else {
            boxes.Append(sprite->GetBox());
            sprite->Hide();
        }
    }
    Query(msg::InvalidateViewBoxes, boxes);
}

void IsometricHexLandscape::RemoveDeadSprites() {
    List<Sprite*> taken;
    Sprite* sprite = nullptr;
    while (removableSprites.TakeFirst(sprite)) taken.Append(sprite);
    // The removable list is empty by now, so a repeated message does not hide the same sprites
    // again; they are freed later through ownedSprites.
    SwitchSprites(taken, false);
}

void IsometricHexLandscape::HideSparseSprites() {
    SwitchSprites(sparseSprites, false);
}

void IsometricHexLandscape::ShowSparseSprites() {
    SwitchSprites(sparseSprites, true);
}

void IsometricHexLandscape::SetSparse(int16_t on) {
    // Any nonzero value counts as 1, so that turning the mode on twice is recognised as no change
    // and announces nothing again.
    on = on != 0 ? 1 : 0;
    if (on == sparse) return;
    sparse = on;
    if (!complete) return;
    if (on) {
        HideSparseSprites();
    } else {
        ShowSparseSprites();
    }
}

void IsometricHexLandscape::DeleteOwnedSprites() {
    Sprite* sprite = nullptr;
    while (ownedSprites.TakeFirst(sprite)) delete sprite;
    // These two lists point to sprites just deleted through ownedSprites, so they are only
    // cleared.
    removableSprites.Clear();
    sparseSprites.Clear();
}

int32_t IsometricHexLandscape::CloseGame() {
    DeleteOwnedSprites();
    return BlockLandscape::CloseGame();
}

Container<Landscape*>* IsometricHexLandscape::AddTile(LandscapeTile* tile) {
    // The zoom level leaves out the reversed flag: view flags 6 give level 2, so a quarter-size
    // tile of level 2 fits either view. A refused tile gets null.
    if (tile == nullptr || tile->GetZoom() != GetZoomLevel()) return nullptr;
    return BlockLandscape::AddTile(tile);
}

PhysicalBlock IsometricHexLandscape::GetBlock(int16_t hex) {
    return BlockLandscape::GetBlock(RegionToBlockIndex(hex));
}

int16_t IsometricHexLandscape::GetBlockElevation(int16_t hex) {
    const PhysicalBlock* block = BlockAt(RegionToBlockIndex(hex));
    if (block == nullptr) return 0;
    // Applies only to this answer; code that asks the block itself, as the scar test in
    // CreateRegion does, still sees 0.
    if (block->GetKind() == 12 && block->GetElevation() == 0) return 1;
    return block->GetElevation();
}
