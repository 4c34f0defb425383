// PointedIsometricHexLandscape: projection, block neighbours, the region under a point, layered drawing with
// the row-end fills, the terrain redrawn in front of sprites and the whole-map pass of base tiles, cliffs,
// roads and the grid.
#include "framework/landscape/display/PointedIsometricHexLandscape.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "framework/display/Bitmap.h"

namespace {

constexpr int16_t kRing[6] = {2, 3, 4, 6, 7, 8};

int16_t RingIndex(int16_t direction) {
    for (int16_t k = 0; k < 6; ++k)
        if (kRing[k] == direction) return k;
    return -1;
}

int16_t Rotate(int16_t direction, int32_t n) {
    const int16_t k = RingIndex(direction);
    if (k < 0) return direction;
    return kRing[((k + n) % 6 + 6) % 6];
}

// The road code of each direction, and the order the links are made in.
struct RoadLink {
    int16_t direction;
    int32_t code;
};
constexpr RoadLink kRoadLinks[6] = {{7, 2}, {3, 16}, {8, 1}, {2, 32}, {6, 4}, {4, 8}};

// The river end items a continuing river removes from its neighbours: for layer 2 items 2 to 7, the two
// (direction, item) pairs.
struct RiverEnd {
    int16_t direction;
    int16_t item;
};
constexpr RiverEnd kRiverEndsRemoved[6][2] = {{{8, 11}, {2, 17}}, {{2, 12}, {3, 18}}, {{3, 13}, {4, 19}},
                                              {{4, 8}, {6, 14}},  {{6, 9}, {7, 15}},  {{7, 10}, {8, 16}}};

// A base tile raised on the west side (mask 1), alone or with the north-west one (3), keeps its last variant
// for a block whose south-west neighbour, in front of that side, stands a level higher too, and a tile raised
// on the east (8), alone or with the north-east (12), for the south-east neighbour: that variant rises along
// the front side as well, so that a column of blocks below higher ground on the west or east climbs as one
// rise, where the other neighbour in front does not lie lower. The direction of that neighbour, or 0 for the
// other masks.
int16_t FrontRise(int16_t mask) {
    if (mask == 1 || mask == 3) return 6;
    if (mask == 8 || mask == 12) return 4;
    return 0;
}

}  // namespace

PointedIsometricHexLandscape::PointedIsometricHexLandscape(
    Dim blockSize, Dim cellSize, const std::string& blockArtName, const std::string& snowBlockArtName,
    const std::string& altBlockArtName, const std::string& overlaysName, const std::string& spritesName,
    const std::string& hexGridName, const std::string& hexOutlineName, int16_t edgeElevation,
    int16_t maskCount, const int16_t* variantCounts, int16_t viewFlags, const std::string& name)
    : IsometricHexLandscape(blockSize, cellSize, overlaysName, spritesName, viewFlags,
                            name.empty() ? "Unnamed Flat Isometric Hex Landscape" : name),
      blockArt(blockArtName),
      snowBlockArt(snowBlockArtName),
      altBlockArt(altBlockArtName),
      hexGrid(hexGridName),
      hexOutline(hexOutlineName),
      edgeElevation(edgeElevation),
      maskCount(std::max<int16_t>(maskCount, 0)) {
    int16_t sum = 0;
    for (int16_t k = 0; k < this->maskCount; ++k) {
        const int16_t count = variantCounts != nullptr ? std::max<int16_t>(variantCounts[k], 0) : 0;
        variantStart.push_back(sum);
        variantCount.push_back(count);
        sum = static_cast<int16_t>(sum + count);
    }
    variantTotal = sum;
    this->cellSize =
        Dim(static_cast<int16_t>(cellSize.width / 2), static_cast<int16_t>(cellSize.height * 3 / 8));
}

int16_t PointedIsometricHexLandscape::VariantStart(int16_t mask) const {
    return mask >= 0 && mask < maskCount ? variantStart[static_cast<size_t>(mask)] : 0;
}

int16_t PointedIsometricHexLandscape::VariantCount(int16_t mask) const {
    return mask >= 0 && mask < maskCount ? variantCount[static_cast<size_t>(mask)] : 0;
}

Tessel<Bitmap>& PointedIsometricHexLandscape::BlockArt() {
    if (artValue == 3) return snowBlockArt;
    if (artValue == 4) return altBlockArt;
    return blockArt;
}

int16_t PointedIsometricHexLandscape::RegionToBlock(int16_t hex) {
    const int16_t rows = gridSize.width;
    const int16_t columns = gridSize.height;
    if (hex < 0 || rows <= 0) return -1;
    const int32_t column = hex / 100;
    const int32_t row = hex % 100;
    int32_t b = column;
    int32_t a = rows - 1 - row;
    if (IsReversed()) {
        b = columns - 1 - column;
        a = row;
        if (b % 2 == 1) a = (row + 1) % rows;
    }
    if (a < 0 || b < 0 || b >= columns || a >= rows) return -1;
    return static_cast<int16_t>(b * rows + a);
}

int16_t PointedIsometricHexLandscape::BlockToRegion(int16_t index) {
    const int16_t rows = gridSize.width;
    if (index < 0 || rows <= 0) return -1;
    const int32_t b = index / rows;
    const int32_t a = index % rows;
    int32_t column = b;
    int32_t row = rows - 1 - a;
    if (IsReversed()) {
        column = gridSize.height - 1 - b;
        row = a - (b % 2);
    }
    return static_cast<int16_t>(column * 100 + row);
}

Point3D PointedIsometricHexLandscape::GridToPixel(Point3D grid) {
    const int32_t column = grid.x / 2;
    const int32_t row = (grid.y - 2 * (column % 2)) / 4;
    int32_t b = column;
    int32_t a = gridSize.width - 1 - row;
    if (IsReversed()) {
        b = gridSize.height - 1 - column;
        // No wrap here: the odd rows' x is cw * (2 * row + 1).
        a = b % 2 == 1 ? row + 1 : row;
    }
    const int32_t x = cellSize.width * (2 * a - b % 2);
    const int32_t y = 2 * cellSize.height * b - grid.z * elevationStep;
    return Point3D(static_cast<int16_t>(x), static_cast<int16_t>(y), grid.z);
}

int16_t PointedIsometricHexLandscape::HasBlock(int16_t hex) {
    return Exists(RegionToBlock(hex)) ? 1 : 0;
}

int16_t PointedIsometricHexLandscape::BlockNeighbour(int16_t index, int16_t direction) const {
    const int32_t rows = gridSize.width;
    const int32_t columns = gridSize.height;
    if (rows <= 0 || index < 0 || index >= rows * columns) return -1;
    const int32_t a = index % rows;
    const int32_t b = index / rows;
    const bool even = b % 2 == 0;
    int32_t found = -1;
    switch (direction) {
        case kE:
            if (a < rows - 1) found = index + 1;
            break;
        case kW:
            if (even ? a > 0 : a > 1) found = index - 1;
            break;
        case kNE:
            if (b >= 1 && (!even || a < rows - 1)) found = even ? index - rows + 1 : index - rows;
            break;
        case kNW:
            if (b >= 1 && (!even || a > 0)) found = even ? index - rows : index - rows - 1;
            break;
        case kSE:
            if (b < columns - 1 && (!even || a < rows - 1)) found = even ? index + rows + 1 : index + rows;
            break;
        case kSW:
            if (b < columns - 1 && (!even || a > 0)) found = even ? index + rows : index + rows - 1;
            break;
        default:
            return index;
    }
    return static_cast<int16_t>(found);
}

int16_t PointedIsometricHexLandscape::RotateSideClockwise(int16_t direction, int16_t n) {
    return Rotate(direction, n);
}

int16_t PointedIsometricHexLandscape::RotateSideCounterClockwise(int16_t direction, int16_t n) {
    return Rotate(direction, -n);
}

int16_t PointedIsometricHexLandscape::FindRegion(Point p) {
    int32_t best = -1;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const PhysicalBlock* block = blocks[i].get();
        if (block == nullptr) continue;
        if (block->Contains(p)) return block->GetNumber();
        const Point3D centre = block->GetCentre();
        const int32_t distance = std::abs(centre.x - p.x) + std::abs(centre.y - p.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best < 0 ? -1 : blocks[static_cast<size_t>(best)]->GetNumber();
}

int16_t PointedIsometricHexLandscape::GetBaseGroup(Tessel<Bitmap>& set) {
    return set.FindGroup("River");
}

int16_t PointedIsometricHexLandscape::LevelGroup(Tessel<Bitmap>& art, int16_t base, int16_t elevation) const {
    constexpr int32_t kSetLevels = 4, kBand = 8;
    if (base < 0) return -1;
    int32_t level = std::max<int32_t>(elevation, 0);
    if (&art != &blockArt) level = std::min<int32_t>(level, 1);
    const auto group = [base](int32_t n) { return base + n % kSetLevels + kBand * (n / kSetLevels); };
    while (level >= kSetLevels && group(level) >= art.GroupCount()) --level;
    return static_cast<int16_t>(group(level));
}

int16_t PointedIsometricHexLandscape::ElevationOr(int16_t index, int16_t missing) const {
    const PhysicalBlock* block = BlockAt(index);
    return block != nullptr ? block->GetElevation() : missing;
}

Bitmap* PointedIsometricHexLandscape::ArtItem(Tessel<Bitmap>& art, int16_t group, int32_t item) {
    if (group < 0 || group >= art.GroupCount() || item < 0 || item >= art.GetGroupSize(group)) return nullptr;
    return art.GetItemAt(static_cast<int16_t>(item), group);
}

int16_t PointedIsometricHexLandscape::BaseItem(int16_t mask, int16_t elevation, int32_t variant) const {
    return static_cast<int16_t>(VariantStart(mask) + (elevation != 0 ? 2 : 0) + variant);
}

void PointedIsometricHexLandscape::DrawEdgeFill(Bitmap& target, Point p, int16_t b, int16_t a) {
    const int16_t rows = gridSize.width;
    const auto index = static_cast<int16_t>(b * rows + a);
    const PhysicalBlock* block = BlockAt(index);
    if (block == nullptr) return;
    const int16_t z0 = block->GetElevation();
    Tessel<Bitmap>& art = BlockArt();
    for (const bool left : {true, false}) {
        if (left ? a != 1 : a != rows - 1) continue;
        const int16_t z1 = ElevationOr(BlockNeighbour(index, left ? kNW : kNE), edgeElevation);
        const int16_t z2 = ElevationOr(BlockNeighbour(index, left ? kSW : kSE), edgeElevation);
        const int16_t e = std::min({z0, z1, z2});
        int16_t mask = 0;
        if (left) {
            mask = static_cast<int16_t>((z1 - e == 1 ? 4 : 0) + (z0 - e == 1 ? 8 : 0));
        } else {
            mask = static_cast<int16_t>((z1 - e == 1 ? 2 : 0) + (z0 - e == 1 ? 1 : 0));
        }
        // The neighbours in front of a half block past the map's edge are not known: no front rise.
        const auto count =
            static_cast<int16_t>(VariantCount(mask) - (FrontRise(mask) != 0 && VariantCount(mask) > 1));
        const int16_t group = LevelGroup(art, GetBaseGroup(art), e);
        const int16_t item = BaseItem(mask, e, count > 0 ? index % count : 0);
        Point at = Point(block->GetPosition().x, block->GetPosition().y).Subtract(p);
        at.x = static_cast<int16_t>(left ? at.x - cellSize.width : at.x + 2 * cellSize.width);
        if (e < z0) at.y = static_cast<int16_t>(at.y + (z0 - e) * elevationStep);
        DrawHalf(target, at, art, group, item, left);
        if (left && block->IsItemVisible(4, 0))
            DrawHalf(target, at, hexGrid, hexGrid.CurrentGroup(), mask, true);
    }
}

void PointedIsometricHexLandscape::DrawHalf(Bitmap& target, Point at, Tessel<Bitmap>& art, int16_t group,
                                            int32_t item, bool rightHalf) {
    if (group < 0 || group >= art.GroupCount() || item < 0 || item >= art.GetGroupSize(group)) return;
    const Bitmap* shape = art.PeekItemAt(static_cast<int16_t>(item), group);
    if (shape == nullptr) return;
    const auto half = static_cast<int16_t>(shape->GetWidth() / 2);
    // The half lands with its top-left on the point less the hot spot; the area a target draws on starts at
    // its canvas's offset.
    const Point area = target.GetCanvas().offset;
    const int32_t x = at.x - shape->GetHotSpot().x, y = at.y - shape->GetHotSpot().y;
    if (x + half <= area.x || x >= area.x + target.GetWidth() || y + shape->GetHeight() <= area.y ||
        y >= area.y + target.GetHeight())
        return;
    Bitmap* tile = art.GetItemAt(static_cast<int16_t>(item), group);
    target.DrawPart(at, *tile, Box(rightHalf ? half : 0, 0, half, tile->GetHeight()), 1);
    art.ReleaseItemAt(static_cast<int16_t>(item), group);
}

void PointedIsometricHexLandscape::Draw(Bitmap& target, Point p) {
    // The pieces are composed over colour 0: only a background that covers every pixel makes them the same
    // as a drawing over what the target held.
    if (background == nullptr || background->GetPixelType() != kPixelsOpaque || background->GetWidth() <= 0 ||
        background->GetHeight() <= 0) {
        DrawDirect(target, p);
        return;
    }
    // Besides the blocks, the drawing reads the background, the art in use, the hex grid's group for the
    // row-end fills and the palette's remap tables for the highlights and shadows.
    signature.clear();
    const auto put = [this](const void* bytes, std::size_t count) {
        signature.append(static_cast<const char*>(bytes), count);
    };
    const uint64_t changes = PhysicalBlock::Changes();
    const Bitmap* const shown = background;
    const int16_t group = hexGrid.CurrentGroup();
    put(&changes, sizeof changes);
    put(&shown, sizeof shown);
    put(&artValue, sizeof artValue);
    put(&group, sizeof group);
    for (int table = 1; table <= 5; ++table) put(PaletteRemapTable(table).data(), sizeof(RemapTable));
    pieces.Draw(target, p, signature, [this](Bitmap& into, Point at) { DrawDirect(into, at); });
}

int32_t PointedIsometricHexLandscape::CloseGame() {
    pieces.Forget();
    return IsometricHexLandscape::CloseGame();
}

void PointedIsometricHexLandscape::DrawDirect(Bitmap& target, Point p) {
    const int16_t rows = gridSize.width;
    const int16_t columns = gridSize.height;
    const int32_t stepX = 2 * cellSize.width;
    const int32_t stepY = 2 * cellSize.height;
    if (stepX <= 0 || stepY <= 0) {
        DrawBackground(target, p);
        return;
    }
    // The blocks whose drawings can reach the area: those of its cells and a margin, widened by how far the
    // drawings of any block reach beyond its cell, so that an area drawn in parts comes out as drawn whole.
    const Box reach = DrawingsReach(stepX, stepY);
    const auto down = [](int32_t value, int32_t step) {
        return value >= 0 ? value / step : -((step - 1 - value) / step);
    };
    const int32_t right = p.x + target.GetWidth(), bottom = p.y + target.GetHeight();
    const int32_t firstA =
        std::max<int32_t>(std::min(p.x / stepX - 1, down(p.x - reach.x - reach.width, stepX)), 0);
    const int32_t endA =
        std::min<int32_t>(std::max(right / stepX + 2, down(right - reach.x, stepX) + 1), rows);
    const int32_t firstB =
        std::max<int32_t>(std::min(p.y / stepY - 1, down(p.y - reach.y - reach.height, stepY)), 0);
    const int32_t endB =
        std::min<int32_t>(std::max(bottom / stepY + 3, down(bottom - reach.y, stepY) + 1), columns);
    // The layers one after the other, each block's items in block order: the blocks of a row of the
    // table are neighbours in the plan.
    const auto count = static_cast<int32_t>(blocks.size());
    if (!planKnown || planShapes != PhysicalBlock::Shapes() ||
        planStart.size() != static_cast<size_t>(kDrawnLayers) * blocks.size() + 1)
        MakePlan();
    const Bitmap::Canvas canvas = target.GetCanvas();
    const uint64_t moves = Bitmap::PixelMoves();
    // The background is drawn only around the pictures that cover it, on a canvas, while every picture
    // counted in what they cover is still to be drawn with its pixels.
    bool around = canvas.pixels != nullptr && canvas.offset.x == 0 && canvas.offset.y == 0 &&
                  background != nullptr && background->GetPixelType() == kPixelsOpaque &&
                  background->GetPixels() != nullptr && background->GetWidth() > 0 &&
                  background->GetHeight() > 0;
    if (around && moves != coverMoves) {
        for (int32_t layer = 0; layer < 2 && around; ++layer)
            for (int32_t b = firstB; b < endB && around; ++b) {
                const int32_t* starts = planStart.data() + static_cast<ptrdiff_t>(layer) * count;
                const int32_t from = starts[std::clamp(b * rows + firstA, 0, count)];
                const int32_t to = starts[std::clamp(b * rows + endA, 0, count)];
                for (int32_t i = from; i < to && around; ++i) {
                    Planned& drawing = plan[static_cast<size_t>(i)];
                    if (!drawing.covers) continue;
                    if (drawing.seen != moves) Keep(drawing, moves);
                    around = drawing.pixels != nullptr;
                }
            }
    }
    if (around)
        DrawBackgroundAround(canvas, p);
    else
        DrawBackground(target, p);
    for (int32_t b = firstB; b < endB; ++b)
        for (int32_t a = firstA; a < endA; ++a)
            if (b % 2 == 1 && (a == rows - 1 || a == 1))
                DrawEdgeFill(target, p, static_cast<int16_t>(b), static_cast<int16_t>(a));
    modes.resize(blocks.size());
    for (int32_t b = firstB; b < endB; ++b)
        for (int32_t a = firstA; a < endA; ++a) {
            const size_t n = static_cast<size_t>(b * rows + a);
            if (const PhysicalBlock* block = blocks[n].get())
                modes[n] = static_cast<int16_t>(block->GetDrawMode());
        }
    // Most pictures are keyed and drawn plainly on the target's own pixels, those of a row of blocks in a
    // layer with one call; those wholly outside the area they may draw in are passed over.
    const int32_t areaLeft = p.x + canvas.offset.x, areaTop = p.y + canvas.offset.y;
    const int32_t areaRight = areaLeft + canvas.size.width, areaBottom = areaTop + canvas.size.height;
    std::array<KeyedRectangle, 64> batch;
    size_t batched = 0;
    const bool bottomUp = Bitmap::BottomUp();
    const auto flush = [&] {
        BlitKeyedRectangles(batch.data(), batched);
        batched = 0;
    };
    for (int32_t layer = 0; layer < kDrawnLayers; ++layer) {
        const int32_t* starts = planStart.data() + static_cast<ptrdiff_t>(layer) * count;
        for (int32_t b = firstB; b < endB; ++b, flush()) {
            // An area far left of the map has no columns of blocks: endA is below 0.
            const int32_t from = starts[std::clamp(b * rows + firstA, 0, count)];
            const int32_t to = starts[std::clamp(b * rows + endA, 0, count)];
            for (int32_t i = from; i < to; ++i) {
                Planned& drawing = plan[static_cast<size_t>(i)];
                const int16_t mode = modes[static_cast<size_t>(drawing.block)];
                // The box drawn where it lies in the image.
                const int32_t x = drawing.at.x - p.x + drawing.drawn.x,
                              y = drawing.at.y - p.y + drawing.drawn.y;
                if (canvas.pixels != nullptr) {
                    if (drawing.right <= areaLeft || drawing.left >= areaRight || drawing.bottom <= areaTop ||
                        drawing.top >= areaBottom)
                        continue;
                    if (mode == 1) {
                        // A keyed picture wholly inside the area is placed here, its drawn box whole, from
                        // what the plan keeps of it; the others are cut to it.
                        if (drawing.seen != moves) Keep(drawing, moves);
                        if (drawing.pixels != nullptr && drawing.left >= areaLeft && drawing.top >= areaTop &&
                            drawing.right <= areaRight && drawing.bottom <= areaBottom) {
                            const int32_t toX = drawing.left - areaLeft, toY = drawing.top - areaTop;
                            const int32_t toRow =
                                bottomUp ? canvas.size.height - toY - drawing.drawn.height : toY;
                            const int32_t fromRow =
                                bottomUp ? drawing.height - drawing.drawn.y - drawing.drawn.height
                                         : drawing.drawn.y;
                            batch[batched++] = KeyedRectangle{
                                canvas.pixels + static_cast<ptrdiff_t>(toRow) * canvas.stride + toX,
                                drawing.pixels + static_cast<ptrdiff_t>(fromRow) * drawing.stride +
                                    drawing.drawn.x,
                                drawing.drawn.width,
                                drawing.drawn.height,
                                canvas.stride,
                                drawing.stride};
                            if (batched == batch.size()) flush();
                            continue;
                        }
                        const int kept =
                            Bitmap::KeyedPart(canvas, x, y, *drawing.image, drawing.drawn, batch[batched]);
                        if (kept >= 0) {
                            batched += static_cast<size_t>(kept);
                            if (batched == batch.size()) flush();
                            continue;
                        }
                    }
                }
                flush();
                // A box that lands beyond the coordinates' range lies wholly outside any target.
                if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) continue;
                target.DrawPart(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), *drawing.image,
                                drawing.drawn, mode);
            }
        }
    }
}

namespace {

// The box of a keyed image's pixels that are not 0, the rest of it drawing nothing; the whole image for any
// other pixel type or an image without pixels.
Box DrawnPart(const Bitmap& image) {
    const Box whole = Box::FromDim(image.GetSize());
    const uint8_t* pixels = image.GetPixels();
    if (image.GetPixelType() != kPixelsKeyed || pixels == nullptr) return whole;
    int32_t left = image.GetWidth(), right = 0, top = image.GetHeight(), bottom = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const int32_t row = Bitmap::BottomUp() ? image.GetHeight() - 1 - y : y;
        const uint8_t* line = pixels + static_cast<ptrdiff_t>(row) * image.GetStride();
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            if (line[x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (right <= left) return Box();
    return Box(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
               static_cast<int16_t>(bottom - top));
}

}  // namespace

void PointedIsometricHexLandscape::Keep(Planned& drawing, uint64_t moves) {
    const Bitmap& image = *drawing.image;
    const bool whole = drawing.drawn.x + drawing.drawn.width <= image.GetWidth() &&
                       drawing.drawn.y + drawing.drawn.height <= image.GetHeight();
    drawing.pixels = image.GetPixelType() == kPixelsKeyed && whole ? image.GetPixels() : nullptr;
    drawing.stride = image.GetStride();
    drawing.height = image.GetHeight();
    drawing.seen = moves;
}

void PointedIsometricHexLandscape::MakeCover() {
    // The spans of each image's rows that hold no key pixel: (image row, left, right).
    struct Span {
        int32_t y, left, right;
    };
    std::unordered_map<const Bitmap*, std::vector<Span>> spansOf;
    const auto spans = [&spansOf](const Bitmap& image) -> const std::vector<Span>& {
        auto [known, added] = spansOf.try_emplace(&image);
        if (!added) return known->second;
        const uint8_t* pixels = image.GetPixels();
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            const uint8_t* line =
                pixels + static_cast<ptrdiff_t>(Bitmap::BottomUp() ? image.GetHeight() - 1 - y : y) *
                             image.GetStride();
            for (int32_t x = 0; x < image.GetWidth();) {
                if (line[x] == 0) {
                    ++x;
                    continue;
                }
                const int32_t left = x;
                while (x < image.GetWidth() && line[x] != 0) ++x;
                known->second.push_back(Span{y, left, x});
            }
        }
        return known->second;
    };
    // The covered spans of every landscape row, counted, placed and then joined; kept while the same
    // pictures with the same pixels cover the same places, as when only a higher layer changed.
    const size_t counted = static_cast<size_t>(planStart[2 * blocks.size()]);
    int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    std::vector<Covering> covering;
    for (size_t i = 0; i < counted; ++i) {
        Planned& drawing = plan[i];
        Keep(drawing, coverMoves);
        drawing.covers = drawing.pixels != nullptr;
        if (!drawing.covers) continue;
        covering.push_back(Covering{drawing.image, drawing.pixels, drawing.left, drawing.top});
        top = std::min(top, drawing.top - drawing.drawn.y);
        bottom = std::max(bottom, drawing.top - drawing.drawn.y + drawing.height);
    }
    if (!coverRows.empty() && covering == covered) return;
    covered = std::move(covering);
    coverTop = top;
    coverRows.assign(top < bottom ? static_cast<size_t>(bottom - top) + 1 : 1, 0);
    const auto each = [&](const auto& visit) {
        for (size_t i = 0; i < counted; ++i) {
            const Planned& drawing = plan[i];
            if (!drawing.covers) continue;
            const int32_t x = drawing.left - drawing.drawn.x, y = drawing.top - drawing.drawn.y;
            for (const Span& span : spans(*drawing.image))
                visit(static_cast<size_t>(y + span.y - top), x + span.left, x + span.right);
        }
    };
    each([this](size_t row, int32_t, int32_t) { coverRows[row + 1] += 2; });
    for (size_t row = 1; row < coverRows.size(); ++row) coverRows[row] += coverRows[row - 1];
    coverSpans.assign(static_cast<size_t>(coverRows.back()), 0);
    std::vector<int32_t> filled(coverRows.begin(), coverRows.end() - 1);
    each([&](size_t row, int32_t left, int32_t right) {
        coverSpans[static_cast<size_t>(filled[row]++)] = left;
        coverSpans[static_cast<size_t>(filled[row]++)] = right;
    });
    // Each row's spans in order, those that meet or overlap joined, the rows packed together again.
    using Pair = std::pair<int32_t, int32_t>;
    int32_t packed = 0;
    for (size_t row = 0; row + 1 < coverRows.size(); ++row) {
        auto* first = reinterpret_cast<Pair*>(coverSpans.data() + coverRows[row]);
        auto* last = reinterpret_cast<Pair*>(coverSpans.data() + coverRows[row + 1]);
        std::sort(first, last);
        coverRows[row] = packed;
        for (const Pair* span = first; span != last; ++span) {
            if (packed > coverRows[row] && span->first <= coverSpans[static_cast<size_t>(packed) - 1]) {
                coverSpans[static_cast<size_t>(packed) - 1] =
                    std::max(coverSpans[static_cast<size_t>(packed) - 1], span->second);
                continue;
            }
            coverSpans[static_cast<size_t>(packed++)] = span->first;
            coverSpans[static_cast<size_t>(packed++)] = span->second;
        }
    }
    coverRows.back() = packed;
    coverSpans.resize(static_cast<size_t>(packed));
}

void PointedIsometricHexLandscape::DrawBackgroundAround(const Bitmap::Canvas& canvas, Point p) {
    const Bitmap& image = *background;
    const int32_t width = image.GetWidth(), height = image.GetHeight(), stride = image.GetStride();
    const bool bottomUp = Bitmap::BottomUp();
    const auto down = [](int32_t value, int32_t size) { return ((value % size) + size) % size; };
    const int32_t areaLeft = p.x, areaRight = p.x + canvas.size.width;
    const int32_t firstColumn = down(areaLeft, width);
    const auto rowCount = static_cast<int32_t>(coverRows.size()) - 1;
    // The memory row of image row y of the canvas and of the background.
    const auto line = [&](int32_t y) {
        return canvas.pixels +
               static_cast<ptrdiff_t>(bottomUp ? canvas.size.height - 1 - y : y) * canvas.stride;
    };
    const auto patternLine = [&](int32_t y) {
        return image.GetPixels() + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
    };
    // The covered spans of the area's row y.
    const auto spansOf = [&](int32_t y) -> std::pair<const int32_t*, const int32_t*> {
        const int32_t row = p.y + y - coverTop;
        if (row < 0 || row >= rowCount) return {nullptr, nullptr};
        return {coverSpans.data() + coverRows[static_cast<size_t>(row)],
                coverSpans.data() + coverRows[static_cast<size_t>(row) + 1]};
    };
    const auto uncovered = [&](std::pair<const int32_t*, const int32_t*> spans) {
        for (const int32_t* span = spans.first; span != spans.second; span += 2)
            if (span[1] > areaLeft && span[0] < areaRight) return false;
        return true;
    };
    int32_t pattern = down(p.y, height);
    for (int32_t y = 0; y < canvas.size.height;) {
        const auto spans = spansOf(y);
        if (uncovered(spans)) {
            // Rows that show only the background, as many as follow before the background's last row, drawn
            // as a band, a background's width at a time.
            int32_t rows = 1;
            while (y + rows < canvas.size.height && pattern + rows < height && uncovered(spansOf(y + rows)))
                ++rows;
            const int32_t top = bottomUp ? y + rows - 1 : y;
            const int32_t patternTop = bottomUp ? pattern + rows - 1 : pattern;
            for (int32_t x = areaLeft, column = firstColumn; x < areaRight; column = 0) {
                const int32_t run = std::min(areaRight - x, width - column);
                BlitOpaque(line(top), x - areaLeft, patternLine(patternTop), column, run,
                           static_cast<uint16_t>(rows), canvas.stride - run, stride - run);
                x += run;
            }
            y += rows;
            pattern = (pattern + rows) % height;
            continue;
        }
        uint8_t* to = line(y);
        const uint8_t* from = patternLine(pattern);
        // The background's pixels from x to end, landscape columns; `column` is that of x, the spans met in
        // order from left to right.
        int32_t at = areaLeft, column = firstColumn;
        const auto fill = [&](int32_t x, int32_t end) {
            column += x - at;
            while (column >= width) column -= width;
            at = x;
            while (at < end) {
                const int32_t run = std::min(end - at, width - column);
                std::memcpy(to + (at - areaLeft), from + column, static_cast<size_t>(run));
                at += run;
                column = column + run == width ? 0 : column + run;
            }
        };
        const int32_t* span = spans.first;
        while (span != spans.second && span[1] <= areaLeft) span += 2;
        int32_t x = areaLeft;
        for (; span != spans.second && x < areaRight; span += 2) {
            if (span[0] > x) fill(x, std::min(span[0], areaRight));
            x = std::max(x, span[1]);
        }
        if (x < areaRight) fill(x, areaRight);
        ++y;
        pattern = pattern + 1 == height ? 0 : pattern + 1;
    }
}

void PointedIsometricHexLandscape::MakePlan() {
    const size_t count = blocks.size();
    plan.clear();
    planStart.assign(static_cast<size_t>(kDrawnLayers) * count + 1, 0);
    std::unordered_map<const Bitmap*, Box> found;
    std::array<std::vector<PhysicalBlock::Drawing>, kDrawnLayers> drawings;
    for (int16_t layer = 0; layer < kDrawnLayers; ++layer) {
        for (size_t n = 0; n < count; ++n) {
            planStart[static_cast<size_t>(layer) * count + n] = static_cast<int32_t>(plan.size());
            const PhysicalBlock* block = blocks[n].get();
            if (block == nullptr || (block->DrawnLayers() & (1u << layer)) == 0) continue;
            for (auto& each : drawings) each.clear();
            block->CollectDrawings(Point(0, 0), static_cast<int16_t>(layer + 1), drawings.data());
            for (const PhysicalBlock::Drawing& drawing : drawings[static_cast<size_t>(layer)]) {
                auto [known, added] = found.try_emplace(drawing.image);
                if (added) known->second = DrawnPart(*drawing.image);
                const Box drawn = known->second;
                if (drawn.IsEmpty()) continue;
                const int32_t left = drawing.at.x + drawn.x - drawing.image->GetHotSpot().x;
                const int32_t top = drawing.at.y + drawn.y - drawing.image->GetHotSpot().y;
                plan.push_back(Planned{.image = drawing.image,
                                       .block = static_cast<int32_t>(n),
                                       .at = drawing.at,
                                       .drawn = drawn,
                                       .left = left,
                                       .top = top,
                                       .right = left + drawn.width,
                                       .bottom = top + drawn.height});
            }
        }
    }
    planStart.back() = static_cast<int32_t>(plan.size());
    planShapes = PhysicalBlock::Shapes();
    planKnown = true;
    coverMoves = Bitmap::PixelMoves();
    MakeCover();
}

Box PointedIsometricHexLandscape::DrawingsReach(int32_t stepX, int32_t stepY) {
    const uint64_t shapes = PhysicalBlock::Shapes();
    if (reachKnown && shapes == reachShapes) return reach;
    const int16_t rows = gridSize.width;
    int32_t left = 0, top = 0, right = stepX, bottom = stepY;
    for (size_t n = 0; n < blocks.size() && rows > 0; ++n) {
        const PhysicalBlock* block = blocks[n].get();
        if (block == nullptr || block->DrawnBox().IsEmpty()) continue;
        // Relative to the cell of the block's place in the table.
        const Box box = block->DrawnBox();
        const int32_t x =
            block->GetPosition().x + box.x - static_cast<int32_t>(n % static_cast<size_t>(rows)) * stepX;
        const int32_t y =
            block->GetPosition().y + box.y - static_cast<int32_t>(n / static_cast<size_t>(rows)) * stepY;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + box.width);
        bottom = std::max(bottom, y + box.height);
    }
    reach = Box(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
                static_cast<int16_t>(bottom - top));
    reachShapes = shapes;
    reachKnown = true;
    return reach;
}

void PointedIsometricHexLandscape::RedrawForeground(Bitmap& target, int16_t hex, Point p) {
    const int16_t index = RegionToBlock(hex);
    const PhysicalBlock* block = BlockAt(index);
    if (block == nullptr || index / gridSize.width >= gridSize.height - 1) return;
    const int16_t s = BlockNeighbour(index, kSE);
    const int16_t w = BlockNeighbour(index, kSW);
    const int16_t z = block->GetElevation();
    int16_t g = -1;
    if (Exists(w) && ElevationOr(w, 0) > z) g = w;
    if (Exists(s) && ElevationOr(s, 0) > z) g = s;
    if (g == -1) return;
    if (const PhysicalBlock* sw = BlockAt(w)) sw->Draw(target, p);
    if (const PhysicalBlock* se = BlockAt(s)) se->Draw(target, p);
    const int16_t below = g == s ? BlockNeighbour(s, kSW) : BlockNeighbour(w, kSE);
    if (const PhysicalBlock* under = BlockAt(below)) under->Draw(target, p);
}

void PointedIsometricHexLandscape::ShowHexGrid(int16_t on) {
    SetItemVisibleAll(4, 0, on);
}

void PointedIsometricHexLandscape::AddCliff(PhysicalBlock& block, int16_t item, const std::string& group,
                                            int16_t index, Point offset) {
    Tessel<Bitmap>& art = BlockArt();
    const int16_t found = art.FindGroup(group);
    const int16_t size = found >= 0 ? art.GetGroupSize(found) : 0;
    block.AddImage(0, item, size > 0 ? ArtItem(art, found, index % size) : nullptr, offset);
}

void PointedIsometricHexLandscape::LinkRoads(int16_t index, std::vector<int32_t> (&sums)[3]) {
    int16_t links[3] = {0, 0, 0};
    const auto link = [&](int32_t code, int16_t sumsUsed) {
        int32_t first = 0;
        int16_t added = 0;
        for (int16_t k = 0; k < sumsUsed && added < 2; ++k) {
            if (links[k] >= 2) continue;
            int32_t& sum = sums[k][static_cast<size_t>(index)];
            if (first == 0) {
                first = sum;
            } else if (sum == first) {
                continue;
            }
            sum += code;
            ++links[k];
            ++added;
        }
    };
    for (const RoadLink& road : kRoadLinks) {
        const PhysicalBlock* next = BlockAt(BlockNeighbour(index, road.direction));
        if (next != nullptr && next->GetKind() == 12) link(road.code, 3);
    }
    // A road that leaves the map links to the edge.
    for (const RoadLink& road : kRoadLinks)
        if (BlockAt(BlockNeighbour(index, road.direction)) == nullptr) link(road.code, 1);
}

void PointedIsometricHexLandscape::AddBanks(PhysicalBlock& block, int16_t index, bool shoreTile) {
    // The sides of land a bank is drawn along, in the order of the bank art's items, and the neighbour of
    // the land's beside the side's upper end: a level up, the water's tile climbs to it there.
    static constexpr int16_t kBankDirections[4] = {kNW, kNE, kE, kW};
    static constexpr int16_t kUpperEnds[4] = {kNE, kNW, kNE, kNW};
    const int16_t z = block.GetElevation();
    const int16_t variants = static_cast<int16_t>(GroupSize(overlays, "Banks") / 8);
    if (z < 1 || variants <= 0) return;
    SeedDice(BlockToRegion(index), 5);
    for (int16_t k = 0; k < 4; ++k) {
        const int16_t direction = kBankDirections[k];
        const PhysicalBlock* next = BlockAt(BlockNeighbour(index, direction));
        if (next == nullptr || next->GetElevation() != 0) continue;
        // The water's tile climbs to land a level up beside it, and the lowest land's tile whose two back
        // neighbours are water draws the bank along both; elsewhere the water lies hidden behind the land
        // or below it, and the land draws the bank.
        const bool upright = direction == kE || direction == kW;
        if (upright ? z == 1 : shoreTile) continue;
        const PhysicalBlock* upper = BlockAt(BlockNeighbour(index, kUpperEnds[k]));
        const int32_t faded = upper != nullptr && upper->GetElevation() == 1 ? 1 : 0;
        block.AddImage(1, static_cast<int16_t>(1 + k),
                       OverlayItem("Banks", variants * (2 * k + faded) + RandomBelow(variants)), Point(0, 0));
    }
}

void PointedIsometricHexLandscape::BuildOverlays() {
    const size_t count = blocks.size();
    const int16_t zoom = GetZoomLevel();
    const int16_t step = elevationStep;
    const auto lift = static_cast<int16_t>(blockSize.height * 3 / 4 - zoom + 3);
    const Point q(static_cast<int16_t>(blockSize.width / 2), lift);
    const Point r(0, lift);
    const auto raised = [&](Point p) { return Point(p.x, static_cast<int16_t>(p.y - step)); };
    const auto cliffs = [](const char* side, int16_t z) {
        return std::string(side) + (z == 3 ? " Cliffs 1-3" : " Cliffs 3-5");
    };
    std::vector<int32_t> mask(count, 0);
    std::vector<int32_t> sums[3] = {std::vector<int32_t>(count, 0), std::vector<int32_t>(count, 0),
                                    std::vector<int32_t>(count, 0)};

    for (size_t n = 0; n < count; ++n) {
        PhysicalBlock* block = blocks[n].get();
        if (block == nullptr) continue;
        const auto i = static_cast<int16_t>(n);
        const int16_t z = block->GetElevation();
        const auto near = [&](int16_t direction) { return BlockAt(BlockNeighbour(i, direction)); };
        const auto at = [&](int16_t direction) { return static_cast<size_t>(BlockNeighbour(i, direction)); };
        PhysicalBlock* west = near(kW);
        PhysicalBlock* east = near(kE);
        PhysicalBlock* southEast = near(kSE);
        PhysicalBlock* southWest = near(kSW);
        if (west != nullptr && z - west->GetElevation() == 1) mask[at(kW)] += 8;
        if (block->GetKind() == 12 && z != 0) {
            const PhysicalBlock* northWest = near(kNW);
            const PhysicalBlock* northEast = near(kNE);
            if (northWest != nullptr && northWest->GetKind() == 12 && northWest->GetElevation() - z == 1)
                block->AddImage(2, 23, OverlayItem("Road Fix", 0), Point(0, 0));
            if (northEast != nullptr && northEast->GetKind() == 12 && northEast->GetElevation() - z == 1)
                block->AddImage(2, 24, OverlayItem("Road Fix", 1), Point(0, 0));
        }
        if (east != nullptr && z - east->GetElevation() == 1) mask[at(kE)] += 1;
        if (southEast != nullptr) {
            const int16_t drop = static_cast<int16_t>(z - southEast->GetElevation());
            if (drop < 0) mask[at(kSE)] += 16;
            if (drop == 1) mask[at(kSE)] += 2;
            if (drop >= 2) {
                AddCliff(*block, 0, cliffs("SE", z), i, q);
                if (east != nullptr && z - east->GetElevation() == 1)
                    AddCliff(*east, 2, cliffs("SW", z), i, raised(r));
            }
        }
        if (southWest != nullptr) {
            const int16_t drop = static_cast<int16_t>(z - southWest->GetElevation());
            if (drop < 0) mask[at(kSW)] += 32;
            if (drop == 1) mask[at(kSW)] += 4;
            if (drop >= 2) {
                AddCliff(*block, 1, cliffs("SW", z), i, r);
                if (west != nullptr && z - west->GetElevation() == 1)
                    AddCliff(*west, 3, cliffs("SE", z), i, raised(q));
            }
        }
        if (southEast == nullptr && southWest != nullptr) {
            const PhysicalBlock* below = BlockAt(BlockNeighbour(BlockNeighbour(i, kSW), kSE));
            if (below != nullptr && z - below->GetElevation() >= 2)
                AddCliff(*block, 0, cliffs("SE", z), i, q);
        }
        if (southWest == nullptr && southEast != nullptr) {
            const PhysicalBlock* below = BlockAt(BlockNeighbour(BlockNeighbour(i, kSE), kSW));
            if (below != nullptr && z - below->GetElevation() >= 2)
                AddCliff(*block, 1, cliffs("SW", z), i, r);
        }
        for (int16_t k = 0; k < 6; ++k) {
            if (!block->HasImage(2, static_cast<int16_t>(2 + k))) continue;
            for (const RiverEnd& end : kRiverEndsRemoved[k])
                if (PhysicalBlock* next = near(end.direction)) next->SetImage(2, end.item, nullptr);
            // Sides that neighbours one level higher stand beside show at their height: a river along two
            // such sides runs there too, where their own river pieces meet it.
            const auto higher = [&](int16_t side) {
                static constexpr int16_t kScreenSides[6] = {kNW, kNE, kE, kSE, kSW, kW};
                const PhysicalBlock* next = near(kScreenSides[side % 6]);
                return next != nullptr && next->GetElevation() - z == 1;
            };
            if (higher(k) && higher(static_cast<int16_t>(k + 1)))
                for (const int16_t item : {2, 8, 14})
                    block->SetItemOffset(2, static_cast<int16_t>(item + k), raised(Point(0, 0)));
        }
        if (block->GetKind() == 12) LinkRoads(i, sums);
    }

    Tessel<Bitmap>& art = BlockArt();
    const int16_t baseGroup = GetBaseGroup(art);
    // The variant each plain block drew, or -1.
    std::vector<int32_t> plain(count, -1);
    for (size_t n = 0; n < count; ++n) {
        PhysicalBlock* block = blocks[n].get();
        if (block == nullptr) continue;
        SeedDice(BlockToRegion(static_cast<int16_t>(n)), 2);
        const bool exact = mask[n] == 48;
        const auto slope = static_cast<int16_t>(mask[n] & 15);
        const int16_t level = block->GetElevation();
        int32_t item = 0;
        if (exact) {
            item = RandomBelow(2);
        } else {
            const int16_t variants = VariantCount(slope);
            int32_t d = RandomBelow(variants);
            // Mask 0 keeps its first three variants for the plain draw: the others are drawn only when d is
            // not 0. A table of three variants or fewer keeps the first draw, never dividing by 0 or less.
            if (slope == 0) {
                if (d != 0) {
                    if (variants > 3) d = 3 + RandomBelow(variants - 3);
                } else {
                    d = RandomBelow(std::min<int16_t>(variants, 3));
                }
                // No plain block shows the picture of a plain block of its level before it (W, NW or NE on
                // the screen): it takes another of the same kind (the common or the rarer ones) by dice of
                // its hex where one is left, so that no picture repeats from a hex to its neighbour.
                const int32_t first = d < 3 ? 0 : 3;
                const int32_t kinds = d < 3 ? std::min<int32_t>(variants, 3) : variants - 3;
                std::vector<int32_t> taken;
                for (const int16_t direction : {kW, kNW, kNE}) {
                    const int16_t next = BlockNeighbour(static_cast<int16_t>(n), direction);
                    const PhysicalBlock* neighbour = BlockAt(next);
                    if (neighbour != nullptr && neighbour->GetElevation() == level &&
                        plain[static_cast<size_t>(next)] >= 0)
                        taken.push_back(plain[static_cast<size_t>(next)]);
                }
                const auto free = [&](int32_t v) {
                    return std::find(taken.begin(), taken.end(), v) == taken.end();
                };
                if (!free(d)) {
                    std::vector<int32_t> others;
                    for (int32_t v = first; v < first + kinds; ++v)
                        if (free(v)) others.push_back(v);
                    if (!others.empty())
                        d = others[static_cast<size_t>(RandomBelow(static_cast<int32_t>(others.size())))];
                }
                plain[n] = d;
            }
            if (FrontRise(slope) != 0 && variants > 1) {
                // The other neighbour in front shares the lower corner of that side: it must not lie lower,
                // or its own rise to this block would stop a level short of the corner.
                const auto index = static_cast<int16_t>(n);
                const PhysicalBlock* front = BlockAt(BlockNeighbour(index, FrontRise(slope)));
                const PhysicalBlock* beside =
                    BlockAt(BlockNeighbour(index, FrontRise(slope) == kSW ? kSE : kSW));
                const bool rises = front != nullptr && front->GetElevation() - level == 1 &&
                                   (beside == nullptr || beside->GetElevation() >= level);
                d = rises ? variants - 1 : d % (variants - 1);
            }
            item = BaseItem(slope, level, d);
        }
        const int16_t group = LevelGroup(art, baseGroup, level);
        art.SetCurrentGroup(group);
        // Kept locked as every other item of the block, so that its pixels stay while the block draws.
        block->AddImage(1, 0, ArtItem(art, group, item), Point(0, 0));
        AddBanks(*block, static_cast<int16_t>(n), exact && group == LevelGroup(art, baseGroup, 1));

        if (block->GetKind() == 12) {
            for (int16_t k = 0; k < 3; ++k) {
                int32_t s = sums[k][n];
                int32_t piece = -1;
                for (int32_t offset = 0; offset <= 9 && piece < 0; offset += 3) {
                    if (s == 5) {
                        piece = offset;
                    } else if (s == 9) {
                        piece = offset + 1;
                    } else if (s == 17) {
                        piece = offset + 2;
                    } else {
                        s /= 2;
                    }
                }
                if (piece < 0) continue;
                Bitmap* image = block->GetElevation() != 0 ? OverlayItem("Roads", 3 * piece + RandomBelow(3))
                                                           : OverlayItem("Bridges", piece);
                block->AddImage(2, static_cast<int16_t>(20 + k), image, Point(0, 0));
            }
        }
        block->AddImage(4, 0, ArtItem(hexGrid, hexGrid.CurrentGroup(), slope), Point(0, 0));
        block->AddImage(4, 1, ArtItem(hexOutline, hexOutline.CurrentGroup(), slope), Point(0, 0));
        block->SetItemVisible(4, 0, 0);
        block->SetItemVisible(4, 1, 0);
    }
}
