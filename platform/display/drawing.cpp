// Drawing into 8-bit surfaces through device contexts: fills, frames, rectangles, lines, single pixels and
// blits, each cut to the clip box and to the parts of the window that others hide, and every box drawn
// noted for the display. The drawing services belong to the GUI thread; none of them locks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display/gdidetail.h"

namespace platform::gdi {

// Takes the box in the context's own coordinates and moves it to view coordinates first, because
// the clip and the hidden boxes are compared in those. With nothing hidden one fill is enough;
// otherwise each uncovered part is filled separately, so pixels belonging to covering windows stay
// untouched.
void FillDc(const Dc& dc, int left, int top, int right, int bottom, BYTE pixel) {
    RECT box = ToView(dc, left, top, right, bottom);
    if (dc.hidden.empty()) {
        FillView(dc.view, box, pixel);
        return;
    }
    for (const RECT& part : VisibleParts(ClipOf(dc.view), dc.hidden))
        FillView(dc.view, Intersect(box, part), pixel);
}

// Boxes that do not meet give an inverted result, not a zero one: spans 0 to 4 and 6 to 9 give
// left 6 and right 4. Test the result with IsEmpty before using its size.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Starts with the clip as one part and cuts each hidden box out of the parts left so far. The
// results never overlap, which the inverting blit depends on. An empty clip, or one fully covered,
// gives an empty list.
std::vector<RECT> VisibleParts(const RECT& clip, const std::vector<RECT>& hidden) {
    std::vector<RECT> parts;
    if (!IsEmpty(clip)) parts.push_back(clip);
    for (const RECT& box : hidden) {
        std::vector<RECT> kept;
        for (const RECT& r : parts) {
            RECT overlap = Intersect(r, box);
            if (IsEmpty(overlap)) {
                kept.push_back(r);
                continue;
            }
            // What remains around the overlap is up to four pieces: full-width strips above and
            // below, then left and right pieces only as tall as the overlap. Cutting (4,4,6,6)
            // from (0,0,10,10) leaves (0,0,10,4), (0,6,10,10), (0,4,4,6) and (6,4,10,6).
            if (r.top < overlap.top) kept.push_back(RECT{r.left, r.top, r.right, overlap.top});
            if (overlap.bottom < r.bottom) kept.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
            if (r.left < overlap.left)
                kept.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
            if (overlap.right < r.right)
                kept.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
        }
        parts = std::move(kept);
    }
    return parts;
}

// Limits the clip to the surface's own size, so that a clip box reaching outside it cannot lead to
// writes beyond the pixels.
RECT ClipOf(const SurfaceView& view) {
    return Intersect(view.clip, RECT{0, 0, view.width, view.height});
}

// The box is cut to the clip before any row address is formed; the empty test also keeps a
// negative width from becoming a huge memset count.
void FillView(const SurfaceView& view, RECT box, BYTE pixel) {
    box = Intersect(box, ClipOf(view));
    if (IsEmpty(box)) return;
    for (int y = box.top; y < box.bottom; ++y)
        std::memset(Row(view, y) + box.left, pixel, static_cast<std::size_t>(box.right - box.left));
    NoteDrawn(view, box);
}

// Keeps a short list of boxes that do not overlap. Boxes that merely share an edge stay separate,
// since their intersection is empty. A view without a list records nothing.
void NoteDrawn(const SurfaceView& view, RECT box) {
    constexpr std::size_t kMostBoxes = 8;
    if (view.drawn == nullptr || IsEmpty(box)) return;
    std::vector<RECT>& boxes = *view.drawn;
    const auto bound = [](const RECT& a, const RECT& b) {
        return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    };
    for (std::size_t i = 0; i < boxes.size();) {
        if (IsEmpty(Intersect(boxes[i], box))) {
            ++i;
            continue;
        }
        box = bound(box, boxes[i]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
        // The grown box may now meet boxes already passed over, so the search starts again. With
        // (6,0,8,2) and (0,4,10,8) stored, a new (0,0,2,5) misses the first, joins the second as
        // (0,0,10,8), and only then covers the first.
        i = 0;
    }
    // A ninth separate box folds the whole list into one bounding box, so the list stays short at
    // the price of including some undrawn area.
    if (boxes.size() == kMostBoxes) {
        for (const RECT& other : boxes) box = bound(box, other);
        boxes.clear();
    }
    boxes.push_back(box);
}

}  // namespace platform::gdi

using platform::gdi::Brush;
using platform::gdi::Dc;
using platform::gdi::Find;
using platform::gdi::FindDc;

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || rect == nullptr) return 0;
    if (!platform::gdi::IsSystemColourBrush(brush) && Find<Brush>(brush, OBJ_BRUSH) == nullptr) return 0;
    // A brush that gives no pixel value paints nothing, and the call still succeeds; only an
    // unknown brush, a missing rectangle or a bad context answers 0.
    if (std::optional<BYTE> pixel = platform::gdi::BrushPixel(*dc, brush))
        platform::gdi::FillDc(*dc, rect->left, rect->top, rect->right, rect->bottom, *pixel);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr || rect == nullptr) return 0;
    if (!platform::gdi::IsSystemColourBrush(brush) && Find<Brush>(brush, OBJ_BRUSH) == nullptr) return 0;
    std::optional<BYTE> pixel = platform::gdi::BrushPixel(*dc, brush);
    if (!pixel || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    const RECT& r = *rect;
    // The frame is one pixel thick and lies inside the rectangle, whose right and bottom are
    // exclusive: for (0,0,10,5) it covers rows 0 and 4 and columns 0 and 9.
    platform::gdi::FillDc(*dc, r.left, r.top, r.right, r.top + 1, *pixel);
    platform::gdi::FillDc(*dc, r.left, r.bottom - 1, r.right, r.bottom, *pixel);
    platform::gdi::FillDc(*dc, r.left, r.top, r.left + 1, r.bottom, *pixel);
    platform::gdi::FillDc(*dc, r.right - 1, r.top, r.right, r.bottom, *pixel);
    return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return FALSE;
    // Corners may come in either order; the edges below need left and top to be the smaller ones.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    std::optional<BYTE> pen = platform::gdi::PenPixel(*dc);
    std::optional<BYTE> brush = platform::gdi::BrushPixel(*dc, dc->brush);
    if (!pen) {
        // Without an outline the inside reaches one pixel less far right and down, as the system draws it.
        if (brush) platform::gdi::FillDc(*dc, left, top, right - 1, bottom - 1, *brush);
        return TRUE;
    }
    // The inside leaves out the outline's pixels: for (0,0,10,5) it fills columns 1 to 8 and rows
    // 1 to 3.
    if (brush) platform::gdi::FillDc(*dc, left + 1, top + 1, right - 1, bottom - 1, *brush);
    platform::gdi::FillDc(*dc, left, top, right, top + 1, *pen);
    platform::gdi::FillDc(*dc, left, bottom - 1, right, bottom, *pen);
    platform::gdi::FillDc(*dc, left, top, left + 1, bottom, *pen);
    platform::gdi::FillDc(*dc, right - 1, top, right, bottom, *pen);
    return TRUE;
}

// The position is kept in the context's coordinates, and LineTo adds the view origin when it
// draws.
BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return FALSE;
    if (previous != nullptr) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return FALSE;
    // The position moves to the end point even when there is no pen to draw with, so a chain of
    // LineTo calls stays connected.
    POINT from = std::exchange(dc->position, POINT{x, y});
    std::optional<BYTE> pen = platform::gdi::PenPixel(*dc);
    if (!pen) return TRUE;
    const std::vector<RECT> parts = platform::gdi::VisibleParts(platform::gdi::ClipOf(dc->view), dc->hidden);
    long x0 = from.x + dc->view.origin.x, y0 = from.y + dc->view.origin.y;
    long x1 = x + dc->view.origin.x, y1 = y + dc->view.origin.y;
    long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Integer line stepping: dy is held negative, and the error decides whether x, y or both
    // advance. From (0,0) to (4,2) dx is 4, dy is -2 and the error starts at 2, which draws (0,0),
    // (1,1), (2,1) and (3,2).
    long error = dx + dy;
    const RECT line{static_cast<LONG>(std::min(x0, x1)), static_cast<LONG>(std::min(y0, y1)),
                    static_cast<LONG>(std::max(x0, x1) + 1), static_cast<LONG>(std::max(y0, y1) + 1)};
    // Notes the line's bounding box within the clip once, instead of a box for each pixel; it may
    // include hidden pixels and the undrawn end point.
    platform::gdi::NoteDrawn(dc->view, platform::gdi::Intersect(line, platform::gdi::ClipOf(dc->view)));
    // Stops on reaching the end point without drawing it, so joined lines do not draw the shared
    // point twice and a line of no length draws nothing.
    while (x0 != x1 || y0 != y1) {
        if (platform::gdi::Inside(parts, static_cast<int>(x0), static_cast<int>(y0)))
            platform::gdi::Row(dc->view, static_cast<int>(y0))[x0] = *pen;
        // Both tests must use the value from before either step, since the first one changes the
        // error.
        long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return CLR_INVALID;
    int vx = x + dc->view.origin.x, vy = y + dc->view.origin.y;
    if (!platform::gdi::Inside(platform::gdi::VisibleParts(platform::gdi::ClipOf(dc->view), dc->hidden), vx,
                               vy))
        return CLR_INVALID;
    BYTE pixel = platform::gdi::PixelOf(*dc, colour);
    platform::gdi::Row(dc->view, vy)[vx] = pixel;
    platform::gdi::NoteDrawn(dc->view, RECT{vx, vy, vx + 1, vy + 1});
    // Answers the colour the stored index stands for, which can differ from the one asked for.
    return platform::gdi::ColourOf(*dc, pixel);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return CLR_INVALID;
    const RECT clip = platform::gdi::ClipOf(dc->view);
    int vx = x + dc->view.origin.x, vy = y + dc->view.origin.y;
    // Only the clip is tested here, not the hidden boxes, so a covered position answers whatever
    // the surface holds there.
    if (vx < clip.left || vx >= clip.right || vy < clip.top || vy >= clip.bottom) return CLR_INVALID;
    return platform::gdi::ColourOf(*dc, platform::gdi::Row(dc->view, vy)[vx]);
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) return FALSE;
    std::optional<BYTE> pixel;
    switch (rop) {
        case PATCOPY:
            pixel = platform::gdi::BrushPixel(*dc, dc->brush);
            break;
        case BLACKNESS:
            pixel = platform::gdi::PixelOf(*dc, RGB(0, 0, 0));
            break;
        case WHITENESS:
            pixel = platform::gdi::PixelOf(*dc, RGB(255, 255, 255));
            break;
        case DSTINVERT: {
            // The static colours sit so that inverting a pixel value gives the opposite colour.
            for (const RECT& part :
                 platform::gdi::VisibleParts(platform::gdi::ClipOf(dc->view), dc->hidden)) {
                RECT box =
                    platform::gdi::Intersect(platform::gdi::ToView(*dc, x, y, x + width, y + height), part);
                // Each pixel must be flipped exactly once, as a second flip would restore it; this
                // holds because the visible parts do not overlap. Index 3 becomes 252.
                for (int row = box.top; row < box.bottom; ++row)
                    for (int column = box.left; column < box.right; ++column)
                        platform::gdi::Row(dc->view, row)[column] ^= 0xFF;
                platform::gdi::NoteDrawn(dc->view, box);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
    if (pixel) platform::gdi::FillDc(*dc, x, y, x + width, y + height, *pixel);
    return TRUE;
}

namespace {

// Copies the box at (srcX, srcY) of `src` to (x, y) of `dst`, within the clip boxes of both.
void CopyBox(const Dc& dst, int x, int y, int width, int height, const Dc& src, int srcX, int srcY) {
    // Source position = destination position + shift, in view coordinates.
    RECT box = platform::gdi::ToView(dst, x, y, x + width, y + height);
    // The shift is taken before the box is cut, so trimming the left or top edge still pairs each
    // target pixel with its proper source pixel.
    long shiftX = srcX + src.view.origin.x - box.left;
    long shiftY = srcY + src.view.origin.y - box.top;
    RECT srcClip = platform::gdi::ClipOf(src.view);
    box = platform::gdi::Intersect(box, platform::gdi::ClipOf(dst.view));
    // Moves the source's clip into target coordinates. With a shift of -25, a source clip from 0
    // to 100 allows target columns 25 to 125.
    box = platform::gdi::Intersect(
        box, RECT{static_cast<LONG>(srcClip.left - shiftX), static_cast<LONG>(srcClip.top - shiftY),
                  static_cast<LONG>(srcClip.right - shiftX), static_cast<LONG>(srcClip.bottom - shiftY)});
    if (platform::gdi::IsEmpty(box)) return;
    platform::gdi::NoteDrawn(dst.view, box);
    auto columns = static_cast<std::size_t>(box.right - box.left);
    auto rows = static_cast<std::size_t>(box.bottom - box.top);
    auto source = [&](int row) {
        return platform::gdi::Row(src.view, static_cast<int>(row + shiftY)) + box.left + shiftX;
    };
    auto target = [&](int row) { return platform::gdi::Row(dst.view, row) + box.left; };
    // Gives the address range from the lowest row's first byte to the end of the highest row. The
    // minimum and maximum are needed because rows may lie in memory in either order.
    auto span = [&](auto at) {
        const BYTE* first = at(box.top);
        const BYTE* last = at(box.bottom - 1);
        return std::pair{std::min(first, last), std::max(first, last) + columns};
    };
    auto [sourceLow, sourceHigh] = span(source);
    auto [targetLow, targetHigh] = span(target);
    // Ranges that do not meet share no bytes, so rows can be copied directly. Boxes side by side
    // in one surface may count as meeting, which costs only the extra copy.
    if (sourceHigh <= targetLow || targetHigh <= sourceLow) {
        for (int row = box.top; row < box.bottom; ++row) std::memcpy(target(row), source(row), columns);
        return;
    }
    // Both boxes show some of the same pixels: the rows go through a copy.
    std::vector<BYTE> copy(columns * rows);
    // All rows are read before the first is written; otherwise a scroll within one surface could
    // read rows it had already overwritten.
    for (int row = box.top; row < box.bottom; ++row)
        std::memcpy(copy.data() + (row - box.top) * columns, source(row), columns);
    for (int row = box.top; row < box.bottom; ++row)
        std::memcpy(target(row), copy.data() + (row - box.top) * columns, columns);
}

}  // namespace

BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
            DWORD rop) {
    // The other operations use no source, so the source handle is not looked at for them.
    if (rop != SRCCOPY) return PatBlt(dstHandle, x, y, width, height, rop);
    Dc* dst = FindDc(dstHandle);
    Dc* src = FindDc(srcHandle);
    if (dst == nullptr || src == nullptr) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    // Brings the source's 8-bit indices up to date from its 16-bit pixels, and has to come before
    // any copying, which reads only the indices.
    platform::gdi::ShowHighColour(*src, *dst);
    if (dst->hidden.empty()) {
        CopyBox(*dst, x, y, width, height, *src, srcX, srcY);
        return TRUE;
    }
    // The copy goes in one piece for each visible part; from a source in the same pixels, every piece
    // reads them as they were before the first.
    Dc source = *src;
    std::vector<BYTE> before;
    // An equal top pointer marks source and target as the same pixels. CopyBox guards only against
    // overlap within one call, while here an earlier piece could overwrite what a later one reads.
    if (src->view.top == dst->view.top) {
        const platform::SurfaceView& view = src->view;
        before.resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
        for (int row = 0; row < view.height; ++row)
            std::memcpy(before.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(view.width),
                        platform::gdi::Row(view, row), static_cast<std::size_t>(view.width));
        // Only the local copy of the context is pointed at the snapshot. Its rows are packed, so
        // the stride becomes the width; origin and clip stay valid as they are. The snapshot must
        // outlive the loop below.
        source.view.top = before.data();
        source.view.stride = view.width;
    }
    Dc part = *dst;
    for (const RECT& visible : platform::gdi::VisibleParts(platform::gdi::ClipOf(dst->view), dst->hidden)) {
        // CopyBox knows the clip but not the hidden boxes, so each visible part is handed to it as
        // the clip of a copied context. The full box is passed every time, which keeps the pieces
        // aligned.
        part.view.clip = visible;
        CopyBox(part, x, y, width, height, source, srcX, srcY);
    }
    return TRUE;
}
