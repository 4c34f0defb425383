/*
 * Turns presses and drags on a horizontal track into a value, held as the x of a view without
 * width. A press takes the mouse capture and switches on move and release events; the release
 * undoes this. Moves go through MovePosition, which marks the old and the new thumb dirty, and
 * Redraw then draws inside the dirty boxes alone. The scale depends on the width of the thumb's
 * art, so the art must be loaded before the track is laid.
 */
#include "framework/display/Slider.h"

#include <iterator>

namespace {

const char* const kSliderContainer = "Slider";
const char* const kSliderGroup = "Horizontal";
// Same order as the field list in the constructor, which pairs the two by index.
const char* const kItems[] = {"TrackMiddle", "TrackLeft", "TrackRight", "Thumb"};
// Units a press beside the thumb moves it.
constexpr int16_t kJump = 500;

}  // namespace

Slider::Slider(int16_t rangeLength, int16_t value, const std::string& name)
    : ScrollControl(Dim(rangeLength, 0), name), art(kSliderContainer) {
    Bitmap** fields[] = {&trackMiddle, &trackLeft, &trackRight, &thumbArt};
    for (size_t k = 0; k < std::size(fields); ++k) *fields[k] = art.GetItem(kItems[k], kSliderGroup);
    track = Box(0, 0, 0, thumbArt != nullptr ? thumbArt->GetHeight() : 0);
    LayTrack();
    view = Box(value, 0, 0, 0);
    UpdateThumb();
}

Slider::~Slider() {
    for (const char* item : kItems) art.ReleaseItem(item, kSliderGroup);
}

void Slider::LayTrack() {
    track.width = GetWidth();
    // The thumb's width is left out so that it still fits at the top value: 210 pixels less a
    // thumb of 10 over 1000 units gives 0.2, and value 1000 puts the thumb at 200 to 210.
    scaleX = ScaleOf(track.width - ThumbWidth(), range.width);
}

void Slider::UpdateThumb() {
    // The view has no width, so the base version would yield an empty thumb.
    thumb = Box(UnitsToPixels(view.Origin()).x, track.y, ThumbWidth(), track.height);
}

void Slider::SetPosition(Point origin) {
    // Marked before and after the move: the old place needs its track back, the new one needs the
    // thumb.
    InvalidateDeep(thumb);
    ScrollControl::SetPosition(origin);
    InvalidateDeep(thumb);
    if (Display* top = GetTopDisplay()) top->Redraw();
}

void Slider::MovePosition(Dim delta) {
    InvalidateDeep(thumb);
    ScrollControl::MovePosition(delta);
    InvalidateDeep(thumb);
    if (Display* top = GetTopDisplay()) top->Redraw();
}

void Slider::Resize(Dim wanted) {
    ScrollControl::Resize(wanted);
    LayTrack();
}

void Slider::SetBounds(Box box) {
    ScrollControl::SetBounds(box);
    // The thumb is placed through scaleX, so the track has to be laid first.
    LayTrack();
    UpdateThumb();
}

void Slider::Redraw() {
    const List<Box> dirty = dirtyBoxes;
    for (const Box& box : dirty) {
        Point pen = DrawPiece(trackLeft, Point(0, 0), box, false);
        const int32_t middle = track.width - (trackLeft != nullptr ? trackLeft->GetWidth() : 0) -
                               (trackRight != nullptr ? trackRight->GetWidth() : 0);
        pen = DrawTiled(trackMiddle, pen, middle, box, false);
        DrawPiece(trackRight, pen, box, false);
        // Drawn after the track pieces, since it lies on top of them.
        DrawPiece(thumbArt, thumb.Origin(), box, false);
    }
    ScrollControl::Redraw();
}

void Slider::Step(Dim by) {
    MovePosition(by);
    Redraw();
    Paint();
}

void Slider::OnLeftButtonDown(Point p) {
    // A second press before the release (events can come in any order) keeps the capture it has.
    if (GetCaptureHolder() != this) CaptureMouse();
    EnableMouseEvent(kMouseMove);
    EnableMouseEvent(kLeftButtonUp);
    // Tested before the track, which the thumb lies on; otherwise grabbing it would count as a
    // jump.
    if (thumb.ContainsPoint(p)) {
        dragging = 1;
        // Grabbed at 57 with the thumb at 50, the offset is 7, so a pointer at 77 asks for a thumb
        // at 70 and it does not leap to the pointer.
        dragOffset = p.Subtract(thumb.Origin());
    } else if (track.ContainsPoint(p)) {
        step = Dim(p.x < thumb.x ? -kJump : kJump, 0);
        Step(step);
        lastPoint = p;
    }
}

void Slider::OnMouseMove(Point p) {
    if (dragging == 0) return;
    const int16_t units = DragStep(p.Subtract(dragOffset), false);
    // A move too small for a whole unit, or one against the end of the range, costs no redraw.
    if (units != 0) Step(Dim(units, 0));
}

void Slider::OnLeftButtonUp(Point) {
    // A release without the capture must not end one that another holder has.
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kMouseMove);
    DisableMouseEvent(kLeftButtonUp);
    dragging = 0;
}

void Slider::OnAttached() {
    EnableMouseEvent(kLeftButtonDown);
}
