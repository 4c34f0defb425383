/*
 * Keeps a view in logical units and the thumb in pixels that stands for it. Each change of
 * position or size writes the view and then runs Update, which clamps the view, derives the thumb
 * from it and clamps the thumb. The track and the two scales are not computed here, so a derived
 * control has to set them before the conversions mean anything; until then both scales are 0. The
 * drawing helpers take a clip box, and their pen can be chained from one piece of art to the next.
 */
#include "framework/display/ScrollControl.h"

#include <algorithm>
#include <cmath>

#include "framework/bus/FrameworkMessages.h"

namespace {

constexpr const char* kScrollControlSource = "..\\BASALT\\SCROLCTL";

// Holds a span of `length` at `at` inside the one of `extent` at `start`, centred when it is longer;
// true when it moved. Halves are cut toward zero.
bool ClampSpan(int16_t& at, int16_t length, int16_t start, int16_t extent) {
    int32_t wanted = at;
    // A span of 100 in an extent of 60 starting at 0 goes to (60 - 100) / 2 = -20 and sticks out
    // by 20 at both ends.
    if (extent < length)
        wanted = start + (extent - length) / 2;
    else if (at < start)
        wanted = start;
    else if (at + length > start + extent)
        wanted = start + extent - length;
    const auto clamped = static_cast<int16_t>(wanted);
    const bool moved = clamped != at;
    at = clamped;
    return moved;
}

int16_t Along(Point p, bool vertical) {
    return vertical ? p.y : p.x;
}

int16_t Along(Dim d, bool vertical) {
    return vertical ? d.height : d.width;
}

}  // namespace

ScrollControl::ScrollControl(Dim range, const std::string& name) : Tile(Box(), name), range(range) {}

float ScrollControl::ScaleOf(int32_t pixels, int32_t units) {
    // The 0 doubles as the mark for "no scale", which PointToValue and DragStep test before they
    // divide.
    if (pixels <= 0 || units <= 0) return 0;
    return static_cast<float>(pixels) / static_cast<float>(units);
}

int16_t ScrollControl::Cut(float value) {
    // Clamping lets a NaN through, and converting a NaN or an out-of-range float to an integer is
    // undefined, so both are dealt with before the cast.
    if (std::isnan(value)) return 0;
    return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

void ScrollControl::SetBounds(Box box) {
    Tile::SetBounds(box);
}

int16_t ScrollControl::ClampView() {
    // Each axis is clamped in its own statement; inside the `||` below, y would be skipped
    // whenever x had moved.
    const bool x = ClampSpan(view.x, view.width, 0, range.width);
    const bool y = ClampSpan(view.y, view.height, 0, range.height);
    return x || y ? 1 : 0;
}

int16_t ScrollControl::ClampThumb() {
    const bool x = ClampSpan(thumb.x, thumb.width, track.x, track.width);
    const bool y = ClampSpan(thumb.y, thumb.height, track.y, track.height);
    return x || y ? 1 : 0;
}

void ScrollControl::UpdateThumb() {
    thumb = Box::FromPointDim(UnitsToPixels(view.Origin()), DimToPixels(view.Size()));
}

void ScrollControl::Update() {
    // The view comes first because the thumb is derived from it. The last clamp corrects pixels
    // alone and never feeds back into the view.
    ClampView();
    UpdateThumb();
    ClampThumb();
}

void ScrollControl::SetPosition(Point origin) {
    view.x = origin.x;
    view.y = origin.y;
    Update();
}

void ScrollControl::MovePosition(Dim delta) {
    // Held to 16 bits: a step past the end must not wrap round to the other end.
    auto moved = [](int32_t at, int32_t by) {
        // From 32000 a step of 1000 gives 33000, held to 32767; cut to 16 bits it would become
        // -32536. Update then brings the view into the range.
        return static_cast<int16_t>(std::clamp(at + by, -32768, 32767));
    };
    view.x = moved(view.x, delta.width);
    view.y = moved(view.y, delta.height);
    Update();
}

void ScrollControl::SetViewSize(Dim size) {
    view.width = std::max<int16_t>(size.width, 0);
    view.height = std::max<int16_t>(size.height, 0);
    Update();
}

void ScrollControl::RegisterHandlers() {
    Subscribe(SCROLL_TO, &ScrollControl::OnScrollTo);
}

ContainerBase* ScrollControl::OnScrollTo(void* object, int32_t, const ContainerBase* data) {
    auto* self = static_cast<ScrollControl*>(static_cast<Component*>(object));
    Point to;
    Dim by;
    // The payload's type chooses between an absolute and a relative scroll. Both calls are
    // virtual, so a derived control's own version runs.
    if (ExtractPayload(data, to))
        self->SetPosition(to);
    else if (ExtractPayload(data, by))
        self->MovePosition(by);
    else
        ReportFailure("Bad data passed in bus message -- SCROLL_TO", kScrollControlSource, 294);
    return nullptr;
}

Point ScrollControl::UnitsToPixels(Point units) const {
    // With the track at 10 and a scale of 0.5, unit 30 lands on pixel 10 + 15 = 25, and
    // PointToValue turns 25 back into (25 - 10) / 0.5 = 30.
    return Point(Cut(static_cast<float>(track.x) + static_cast<float>(units.x) * scaleX),
                 Cut(static_cast<float>(track.y) + static_cast<float>(units.y) * scaleY));
}

Point ScrollControl::PointToValue(Point pixels) const {
    auto value = [](int32_t offset, float scale) {
        return scale == 0 ? int16_t{0} : Cut(static_cast<float>(offset) / scale);
    };
    return Point(value(pixels.x - track.x, scaleX), value(pixels.y - track.y, scaleY));
}

Dim ScrollControl::DimToPixels(Dim units) const {
    return Dim(Cut(static_cast<float>(units.width) * scaleX), Cut(static_cast<float>(units.height) * scaleY));
}

int16_t ScrollControl::LimitStep(int32_t step, bool vertical) const {
    const int32_t at = Along(view.Origin(), vertical), length = Along(view.Size(), vertical);
    // A view of 30 at 20 in a range of 100 may move from -20 to 100 - 20 - 30 = 50, so a step of
    // 80 becomes 50.
    const int32_t lowest = -at, highest = Along(range, vertical) - at - length;
    // Happens when the view is longer than the range; std::clamp must not be called with its
    // bounds crossed.
    if (lowest > highest) return 0;
    return static_cast<int16_t>(std::clamp(step, lowest, highest));
}

int16_t ScrollControl::DragStep(Point at, bool vertical) const {
    if ((vertical ? scaleY : scaleX) == 0) return 0;
    // PointToValue gives an absolute unit, so the current origin is taken off to get a step that
    // MovePosition can use.
    return LimitStep(Along(PointToValue(at), vertical) - Along(view.Origin(), vertical), vertical);
}

Point ScrollControl::DrawPiece(Bitmap* art, Point at, Box clip, bool vertical, int32_t length) {
    if (art == nullptr) return at;
    const Dim size = art->GetSize();
    const int32_t whole = Along(size, vertical);
    length = length < 0 ? whole : std::min(length, whole);
    if (length <= 0) return at;
    const Box part = vertical ? Box(0, 0, size.width, static_cast<int16_t>(length))
                              : Box(0, 0, static_cast<int16_t>(length), size.height);
    // Where the part lands, cut to the clip box; the source is cut by as much.
    const Point hot = art->GetHotSpot();
    // The art's corner lies before the pen by the hot spot. With the pen at 10, a hot spot of 3
    // and a clip from 9, the corner is 7, the cut 2, and the part is drawn at 9 + 3 = 12.
    const Point corner = at.Subtract(hot);
    const Box landed = clip.Intersection(Box::FromPointDim(corner, part.Size()));
    if (landed.width > 0 && landed.height > 0) {
        const Point cut = landed.Origin().Subtract(corner);
        DrawPart(landed.Origin().Add(hot), *art, Box::FromPointDim(cut, landed.Size()), 1);
    }
    // The pen advances even when the clip hid the piece, so what follows lands in the same place
    // for any clip box.
    return vertical ? Point(at.x, static_cast<int16_t>(at.y + length))
                    : Point(static_cast<int16_t>(at.x + length), at.y);
}

Point ScrollControl::DrawTiled(Bitmap* art, Point at, int32_t length, Box clip, bool vertical) {
    const int32_t piece = art != nullptr ? Along(art->GetSize(), vertical) : 0;
    Point pen = at;
    // For a length of 25 and a piece of 10, `left` runs 25, 15, 5: two whole copies and 5 pixels
    // of a third. A piece of no length would never end the loop.
    if (piece > 0)
        for (int32_t left = length; left > 0; left -= piece) pen = DrawPiece(art, pen, clip, vertical, left);
    // The pen moves by the whole length, also when there was nothing to draw or the length is negative.
    return vertical ? Point(at.x, static_cast<int16_t>(at.y + length))
                    : Point(static_cast<int16_t>(at.x + length), at.y);
}
