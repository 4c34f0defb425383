// PointedIsometricHexLandscape: the plan of every drawing of the blocks, what it keeps of their images,
// where the keyed pictures of the first layers cover the landscape, and the background drawn around them.
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"

namespace {

// The box of a keyed image's pixels that are not 0, the rest of it drawing nothing; the whole image for any
// other pixel type or an image without pixels.
Box DrawnPart(const Bitmap& image) {
    const Box whole = Box::FromDim(image.GetSize());
    const uint8_t* pixels = image.GetPixels();
    if (image.GetPixelType() != kPixelsKeyed || pixels == nullptr) return whole;
    // The limits start crossed, left at the width and right at 0, so an image with key pixels only
    // leaves them crossed and gives the empty box below. A single drawn pixel at x 2, y 1 gives
    // Box(2, 1, 1, 1).
    int32_t left = image.GetWidth(), right = 0, top = image.GetHeight(), bottom = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        // The box counts rows from the top of the picture, while a bottom-up bitmap has its last
        // row first in memory.
        const int32_t row = Bitmap::BottomUp() ? image.GetHeight() - 1 - y : y;
        const uint8_t* line = pixels + static_cast<ptrdiff_t>(row) * image.GetStride();
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            if (line[x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            // Rows are visited downwards, so the latest one with a drawn pixel is the lowest and
            // no maximum is needed.
            bottom = y + 1;
        }
    }
    if (right <= left) return Box();
    return Box(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
               static_cast<int16_t>(bottom - top));
}

}  // namespace

// Refreshes what the plan holds of the image's memory. The pixels stay null unless the image is
// keyed and the box stored in the plan still fits its present size; MakeCover then leaves the
// drawing out of the cover. The image itself must not be null.
void PointedIsometricHexLandscape::Keep(Planned& drawing, uint64_t moves) {
    const Bitmap& image = *drawing.image;
    const bool whole = drawing.drawn.x + drawing.drawn.width <= image.GetWidth() &&
                       drawing.drawn.y + drawing.drawn.height <= image.GetHeight();
    drawing.pixels = image.GetPixelType() == kPixelsKeyed && whole ? image.GetPixels() : nullptr;
    drawing.stride = image.GetStride();
    drawing.height = image.GetHeight();
    drawing.seen = moves;
}

// Builds a table of covered columns for each landscape row: the entries of coverSpans from
// coverRows[row] up to coverRows[row + 1] are (left, right) pairs, right exclusive, and row 0 is
// landscape row coverTop. MakePlan must have filled plan, planStart and coverMoves first.
void PointedIsometricHexLandscape::MakeCover() {
    // The spans of each image's rows that hold no key pixel: (image row, left, right).
    struct Span {
        int32_t y, left, right;
    };
    std::unordered_map<const Bitmap*, std::vector<Span>> spansOf;
    // Each image is scanned once, however many blocks show it. The returned reference stays valid
    // while other images are added, since an unordered_map does not move its elements.
    const auto spans = [&spansOf](const Bitmap& image) -> const std::vector<Span>& {
        auto [known, added] = spansOf.try_emplace(&image);
        if (!added) return known->second;
        const uint8_t* pixels = image.GetPixels();
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            const uint8_t* line =
                pixels + static_cast<ptrdiff_t>(Bitmap::BottomUp() ? image.GetHeight() - 1 - y : y) *
                             image.GetStride();
            // Both branches move x on, so the loop header has no step. A row 0 5 5 0 7 gives the
            // spans (1, 3) and (4, 5).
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
        // This runs for each counted drawing before the early return below, so the plan's pixel
        // fields are fresh even when the old cover is kept.
        Keep(drawing, coverMoves);
        drawing.covers = drawing.pixels != nullptr;
        if (!drawing.covers) continue;
        covering.push_back(Covering{drawing.image, drawing.pixels, drawing.left, drawing.top});
        // Taking drawn.y off again gives the top of the whole image, from which the span rows are
        // counted.
        top = std::min(top, drawing.top - drawing.drawn.y);
        bottom = std::max(bottom, drawing.top - drawing.drawn.y + drawing.height);
    }
    if (!coverRows.empty() && covering == covered) return;
    covered = std::move(covering);
    coverTop = top;
    // One entry more than there are rows, so that the last row has an end too. When nothing
    // covers, the single 0 stands for no rows.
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
    // Counts go one row late so that the running sum turns them into starts: two spans in row 0
    // and one in row 1 give 0, 4, 2 and then 0, 4, 6.
    each([this](size_t row, int32_t, int32_t) { coverRows[row + 1] += 2; });
    for (size_t row = 1; row < coverRows.size(); ++row) coverRows[row] += coverRows[row - 1];
    coverSpans.assign(static_cast<size_t>(coverRows.back()), 0);
    // A separate write position for each row, as coverRows must keep the starts for the sorting
    // below.
    std::vector<int32_t> filled(coverRows.begin(), coverRows.end() - 1);
    each([&](size_t row, int32_t left, int32_t right) {
        coverSpans[static_cast<size_t>(filled[row]++)] = left;
        coverSpans[static_cast<size_t>(filled[row]++)] = right;
    });
    // Each row's spans in order, those that meet or overlap joined, the rows packed together again.
    using Pair = std::pair<int32_t, int32_t>;
    // Packing works in place: joining never makes a row longer, so writing does not overtake
    // reading. Each row's old bounds are read before its start is replaced, and the next row's
    // start is still the old one then.
    int32_t packed = 0;
    for (size_t row = 0; row + 1 < coverRows.size(); ++row) {
        auto* first = reinterpret_cast<Pair*>(coverSpans.data() + coverRows[row]);
        auto* last = reinterpret_cast<Pair*>(coverSpans.data() + coverRows[row + 1]);
        std::sort(first, last);
        coverRows[row] = packed;
        for (const Pair* span = first; span != last; ++span) {
            // The first test keeps a row's first span from joining the last one of the row before.
            // With it, (0, 4), (4, 9), (12, 15) become (0, 9), (12, 15).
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

// Fills the canvas, whose top-left shows landscape point p, with the repeated background wherever
// coverSpans leaves it open. Covered pixels are not written here, so the pictures of the first
// layers have to supply them. The background must be set and have a width and height above 0.
void PointedIsometricHexLandscape::DrawBackgroundAround(const Bitmap::Canvas& canvas, Point p) {
    const Bitmap& image = *background;
    const int32_t width = image.GetWidth(), height = image.GetHeight(), stride = image.GetStride();
    const bool bottomUp = Bitmap::BottomUp();
    // A remainder that is never negative, as p may lie left of or above the landscape's origin:
    // down(-3, 10) is 7, where % alone gives -3.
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
    // Only spans that reach into the canvas's columns count; one that ends at areaLeft or starts
    // at areaRight hides nothing here.
    const auto uncovered = [&](std::pair<const int32_t*, const int32_t*> spans) {
        for (const int32_t* span = spans.first; span != spans.second; span += 2)
            if (span[1] > areaLeft && span[0] < areaRight) return false;
        return true;
    };
    // Kept equal to down(p.y + y, height) through both branches, which ties the background to the
    // landscape and not to the canvas.
    int32_t pattern = down(p.y, height);
    for (int32_t y = 0; y < canvas.size.height;) {
        const auto spans = spansOf(y);
        if (uncovered(spans)) {
            // Rows that show only the background, as many as follow before the background's last row, drawn
            // as a band, a background's width at a time.
            int32_t rows = 1;
            while (y + rows < canvas.size.height && pattern + rows < height && uncovered(spansOf(y + rows)))
                ++rows;
            // In a bottom-up bitmap the band's lowest row comes first in memory, so the blit
            // starts there. Canvas and background are turned alike, which keeps their rows
            // matched.
            const int32_t top = bottomUp ? y + rows - 1 : y;
            const int32_t patternTop = bottomUp ? pattern + rows - 1 : pattern;
            // Only the first run may start inside the background. With width 100 and an area from
            // 30 to 250 the runs are 70, 100 and 50 wide.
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
            // Carries the column over the covered gap since the last fill, which may be wider than
            // the background, hence the loop. With width 32, a fill ending at 40 leaves column 8,
            // and one starting at 60 goes on at 28.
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
            // A span that began left of the canvas only moves x on. For an area 0 to 100 with
            // spans (-5, 10) and (40, 60), the fills are 10 to 40 and 60 to 100.
            x = std::max(x, span[1]);
        }
        if (x < areaRight) fill(x, areaRight);
        ++y;
        pattern = pattern + 1 == height ? 0 : pattern + 1;
    }
}

// Lists the drawings layer by layer and block by block within a layer, at landscape positions,
// then has the cover made from them.
void PointedIsometricHexLandscape::MakePlan() {
    const size_t count = blocks.size();
    plan.clear();
    planStart.assign(static_cast<size_t>(kDrawnLayers) * count + 1, 0);
    std::unordered_map<const Bitmap*, Box> found;
    std::array<std::vector<PhysicalBlock::Drawing>, kDrawnLayers> drawings;
    for (int16_t layer = 0; layer < kDrawnLayers; ++layer) {
        for (size_t n = 0; n < count; ++n) {
            // Set before the block is tested, so a missing block or one without this layer gets an
            // empty range: its start equals the next entry.
            planStart[static_cast<size_t>(layer) * count + n] = static_cast<int32_t>(plan.size());
            const PhysicalBlock* block = blocks[n].get();
            if (block == nullptr || (block->DrawnLayers() & (1u << layer)) == 0) continue;
            // The block may add to the lists of lower layers as well; only this layer's list is
            // read, and clearing them all keeps earlier drawings from being planned again.
            for (auto& each : drawings) each.clear();
            block->CollectDrawings(Point(0, 0), static_cast<int16_t>(layer + 1), drawings.data());
            for (const PhysicalBlock::Drawing& drawing : drawings[static_cast<size_t>(layer)]) {
                auto [known, added] = found.try_emplace(drawing.image);
                if (added) known->second = DrawnPart(*drawing.image);
                const Box drawn = known->second;
                if (drawn.IsEmpty()) continue;
                // The edge of the drawn box, not of the image: at.x 100, drawn.x 5 and a hot spot
                // of 20 give 85. MakeCover subtracts drawn.x again to reach the image's edge at
                // 80.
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
    // Must come before MakeCover, which stamps this count on the drawings it looks at.
    coverMoves = Bitmap::PixelMoves();
    MakeCover();
}
