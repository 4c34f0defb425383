/*
 * Builds a horizontal or vertical scroll bar from ten art pieces and turns mouse presses into
 * ScrollBy queries. Nearly all the arithmetic runs along the bar, so one set of methods serves
 * both directions. LayTrack fits the track between the end pieces, and UpdateThumb places the
 * thumb on that track, so it has to run second. A press on the thumb starts a drag; a press
 * elsewhere sends one step and arms a timer that repeats it until the button is released or the
 * pointer changes area.
 */
#include "framework/display/ScrollBar.h"

#include <algorithm>
#include <iterator>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"

namespace {

constexpr int16_t kScrollRepeatsPerSecond = 10;
// Ticks before the first repeat: half a second.
constexpr int16_t kRepeatDelay = 5;

const char* const kScrollBarContainer = "Scroll Bars";

}  // namespace

ScrollBar::ScrollBar(bool vertical, const ArtNames& names, int16_t rangeLength, int16_t viewPosition,
                     int16_t viewLength, const std::string& name)
    : ScrollControl(vertical ? Dim(0, rangeLength) : Dim(rangeLength, 0), name),
      vertical(vertical),
      names(names),
      art(kScrollBarContainer) {
    // This order must match the item names given by HScrollBar and VScrollBar: in a vertical bar
    // "Top end up" fills leftEndUp and "Bottom thumb" fills rightThumb.
    Bitmap** fields[] = {&leftEndUp, &leftEndDown, &rightEndUp, &rightEndDown, &leftTrack,
                         &slot,      &rightTrack,  &leftThumb,  &thumbMid,     &rightThumb};
    for (size_t k = 0; k < std::size(fields); ++k) *fields[k] = art.GetItem(names.items[k], names.group);
    leftEndArt = leftEndUp;
    rightEndArt = rightEndUp;
    LayTrack();
    if (vertical) {
        view.y = viewPosition;
        view.height = viewLength;
    } else {
        view.x = viewPosition;
        view.width = viewLength;
    }
    UpdateThumb();
}

ScrollBar::~ScrollBar() {
    // The timer holds a plain pointer to this object, so a running repeat must be removed before
    // the object goes.
    if (repeating != 0) RemoveTimerCallback(this, &ScrollBar::RepeatTick);
    for (const char* item : names.items) art.ReleaseItem(item, names.group);
}

HScrollBar::HScrollBar(int16_t rangeLength, int16_t viewPosition, int16_t viewLength, const std::string& name)
    : ScrollBar(false,
                {"Horizontal",
                 {"Left end up", "Left end down", "Right end up", "Right end down", "Left track", "Slot",
                  "Right track", "Left thumb", "Thumb mid", "Right thumb"}},
                rangeLength, viewPosition, viewLength, name) {}

VScrollBar::VScrollBar(int16_t rangeLength, int16_t viewPosition, int16_t viewLength, const std::string& name)
    : ScrollBar(true,
                {"Vertical",
                 {"Top end up", "Top end down", "Bottom end up", "Bottom end down", "Top track", "Slot",
                  "Bottom track", "Top thumb", "Thumb mid", "Bottom thumb"}},
                rangeLength, viewPosition, viewLength, name) {}

Dim ScrollBar::AlongDim(int32_t length) const {
    const auto value = static_cast<int16_t>(length);
    return vertical ? Dim(0, value) : Dim(value, 0);
}

// The track is as thick as the thumb and centred in the slot: a slot of 16 and a thumb of 12 put
// it 2 pixels in. A bar 200 long with ends of 16 has a track of 168 starting at 16.
void ScrollBar::LayTrack() {
    const int16_t start = ArtLength(leftEndUp);
    const auto across = static_cast<int16_t>((ArtThickness(slot) - ArtThickness(thumbMid)) / 2);
    // A tile shorter than its two ends leaves no track rather than one of negative length.
    const auto length = static_cast<int16_t>(std::max(Along(GetSize()) - ArtLength(rightEndUp) - start, 0));
    const int16_t thickness = ArtThickness(thumbMid);
    track = vertical ? Box(across, start, thickness, length) : Box(start, across, length, thickness);
    (vertical ? scaleY : scaleX) = ScaleOf(length, Along(range));
}

void ScrollBar::UpdateThumb() {
    const Point at = UnitsToPixels(view.Origin());
    const Dim size = DimToPixels(view.Size());
    thumb = vertical ? Box(track.x, at.y, track.width, size.height)
                     : Box(at.x, track.y, size.width, track.height);
}

void ScrollBar::SetPosition(Point origin) {
    ScrollControl::SetPosition(origin);
    Redraw();
    Paint();
}

void ScrollBar::MovePosition(Dim delta) {
    ScrollControl::MovePosition(delta);
    Redraw();
    Paint();
}

void ScrollBar::SetViewSize(Dim size) {
    (vertical ? view.height : view.width) = std::max<int16_t>(Along(size), 0);
    Update();
}

void ScrollBar::Resize(Dim wanted) {
    ScrollControl::Resize(wanted);
    // LayTrack reads the new size, so the base class has to resize first.
    LayTrack();
    // Otherwise a bar laid out after it was made would show the thumb it had at no size until it scrolled.
    UpdateThumb();
    ClampThumb();
}

// Each piece returns the pen position for the next, so the order of the calls is the order along
// the bar. The thumb comes after the slot because it lies over it, and its pieces are given the
// track as their box, not the whole bar.
void ScrollBar::Redraw() {
    const Box whole = Box::FromDim(GetSize());
    Point pen = DrawPiece(leftEndArt, Point(0, 0), whole, vertical);
    pen = DrawPiece(leftTrack, pen, whole, vertical);
    pen = DrawTiled(slot, pen, Along(track.Size()) - ArtLength(leftTrack) - ArtLength(rightTrack), whole,
                    vertical);
    pen = DrawPiece(rightTrack, pen, whole, vertical);
    DrawPiece(rightEndArt, pen, whole, vertical);

    pen = DrawPiece(leftThumb, thumb.Origin(), track, vertical);
    pen = DrawTiled(thumbMid, pen, Along(thumb.Size()) - ArtLength(leftThumb) - ArtLength(rightThumb), track,
                    vertical);
    DrawPiece(rightThumb, pen, track, vertical);
    ScrollControl::Redraw();
}

// Only the position along the bar counts, so a pointer that strays off its side is still over the
// track. The end is exclusive: start 16 and length 168 cover 16 to 183.
bool ScrollBar::OverTrack(Point p) const {
    const int16_t at = Along(p), start = Along(track.Origin());
    return at >= start && at < start + Along(track.Size());
}

bool ScrollBar::OverThumb(Point p) const {
    const int16_t at = Along(p), start = Along(thumb.Origin());
    return at >= start && at < start + Along(thumb.Size());
}

void ScrollBar::OnLeftButtonDown(Point p) {
    // A second press before the release (events can come in any order) keeps the capture it has.
    if (GetCaptureHolder() != this) CaptureMouse();
    EnableMouseEvent(kMouseMove);
    EnableMouseEvent(kLeftButtonUp);
    step = Dim(0, 0);
    if (OverThumb(p) && OverTrack(p)) {
        dragging = 1;
        // Keeping the distance from the thumb's origin stops the thumb from jumping to the
        // pointer: pressed at 58 with the thumb at 50, a move to 70 asks for 62.
        dragOffset = p.Subtract(thumb.Origin());
        return;
    }
    const int32_t at = Along(view.Origin()), length = Along(view.Size()), end = Along(range);
    int32_t units = 0;
    if (OverTrack(p)) {
        // A page is one view length, cut to what is left: with range 100 and a view of 20 at 70, a
        // press after the thumb gives 10; with the view at 5, a press before it gives -5.
        units =
            Along(p) < Along(thumb.Origin()) ? std::max(-at, -length) : std::min(end - at - length, length);
    } else if (Along(p) < Along(track.Origin())) {
        // The arrow shows as pressed even at the end of the range, where the step stays 0.
        leftEndArt = leftEndDown;
        if (at > 0) units = -1;
    } else {
        rightEndArt = rightEndDown;
        if (at + length < end) units = 1;
    }
    step = AlongDim(LimitStep(units, vertical));
    if (!step.IsZero()) {
        DirectQuery(msg::ScrollBy, step);
        lastPoint = p;
        repeatDelay = kRepeatDelay;
        // A second press can come while the repeat still runs, and must not add the callback
        // again.
        if (repeating == 0) AddTimerCallback(this, &ScrollBar::RepeatTick, kScrollRepeatsPerSecond);
        repeating = 1;
    }
    Redraw();
    Paint();
}

void ScrollBar::OnMouseMove(Point p) {
    if (dragging != 0) {
        const int16_t units = DragStep(p.Subtract(dragOffset), vertical);
        if (units != 0) DirectQuery(msg::ScrollBy, AlongDim(units));
        return;
    }
    if (repeating == 0) return;
    // Leaving the track for the arrows, or the arrows for the track, ends the repeat.
    if (OverTrack(p) == OverTrack(lastPoint))
        lastPoint = p;
    else
        StopRepeat();
}

void ScrollBar::OnLeftButtonUp(Point) {
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kMouseMove);
    DisableMouseEvent(kLeftButtonUp);
    if (repeating != 0) RemoveTimerCallback(this, &ScrollBar::RepeatTick);
    repeating = 0;
    dragging = 0;
    step = Dim(0, 0);
    leftEndArt = leftEndUp;
    rightEndArt = rightEndUp;
    Redraw();
    Paint();
}

// The release event is switched off here, so this must undo the press by itself: capture, mouse
// events, timer and arrow art.
void ScrollBar::StopRepeat() {
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kMouseMove);
    DisableMouseEvent(kLeftButtonUp);
    RemoveTimerCallback(this, &ScrollBar::RepeatTick);
    repeating = 0;
    // A page repeat leaves the arrows as they were, so there is nothing to redraw.
    if (leftEndArt == leftEndUp && rightEndArt == rightEndUp) return;
    leftEndArt = leftEndUp;
    rightEndArt = rightEndUp;
    Redraw();
    Paint();
}

// The object is the pointer that was given to AddTimerCallback.
ContainerBase* ScrollBar::RepeatTick(void* object, int32_t, const ContainerBase*) {
    static_cast<ScrollBar*>(object)->OnRepeatTick();
    return nullptr;
}

void ScrollBar::OnRepeatTick() {
    // With a delay of 5, ticks one to four return here and the fifth scrolls; after that each tick
    // gets through.
    if (repeatDelay > 0 && --repeatDelay > 0) return;
    // A page repeat has brought the thumb under the pointer.
    if (OverThumb(lastPoint) && OverTrack(lastPoint)) {
        StopRepeat();
        return;
    }
    // The view may have moved since the press, so the step is limited afresh. At the end of the
    // range nothing is sent, but the timer runs on.
    const int16_t units = LimitStep(Along(step), vertical);
    if (units != 0) DirectQuery(msg::ScrollBy, AlongDim(units));
}

void ScrollBar::OnAttached() {
    // Move and release events are enabled by a press and disabled when it ends.
    EnableMouseEvent(kLeftButtonDown);
}
