// PointedIsometricHexLandscape: drawing an area, through the composed pieces or directly from the plan of
// the blocks' drawings layer by layer with the row-end fills, how far those drawings reach beyond their
// cells, and the terrain redrawn in front of a sprite.
#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/display/Bitmap.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"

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
