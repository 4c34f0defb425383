// Sprite: the event queue, its timing and interpolation, and the sprite's box, hit test and draw order.
#include "framework/physical/display/Sprite.h"

#include <algorithm>
#include <limits>

#include "framework/display/Bitmap.h"
#include "framework/display/Display.h"

// moveStart begins at the same place as the position, so the first move interpolates from where
// the sprite stands.
Sprite::Sprite(int16_t region, Point3D position, Bitmap* image, int16_t depth, const void* owner,
               uint32_t drawMode)
    : depth(depth),
      owner(owner),
      region(static_cast<uint16_t>(region)),
      position(position),
      moveStart(Point4D::FromPoint3D(position)),
      image(image),
      drawMode(drawMode) {}

Box Sprite::UnionOf(const Box& a, const Box& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return a.Union(b);
}

int32_t Sprite::EndTime(int32_t start, int32_t duration) {
    // Added in 64 bits: 2147483000 plus 2000 would pass the 32-bit limit and is held at
    // 2147483647.
    const int64_t end = static_cast<int64_t>(start) + duration;
    return static_cast<int32_t>(
        std::clamp<int64_t>(end, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool Sprite::NextFrame() {
    Bitmap* frame = nullptr;
    if (!frameCursor.Next(frame)) return false;
    image = frame;
    return true;
}

void Sprite::StartHead(int32_t start) {
    SpriteEvent* head = nullptr;
    if (!events.PeekFirstRef(head)) return;
    if (head->depth != -1) depth = head->depth;
    // The value arrives as a duration and becomes an end time, so this may run only once for an
    // event. Setting the cursor's list below marks the event as started, which Update checks.
    head->target.value = EndTime(start, head->target.value);
    moveStart.value = start;
    frameCursor = ListIterator<Bitmap*>(&head->frames);
    // frameCount is how far the image cycle has got: at 3, the next looping move skips three
    // images and opens on the fourth, so a walk over several regions does not restart its stride
    // at each one. Any other type sets the cycle back.
    if (head->type == kEventLoopMove) {
        for (int16_t i = 0; i < frameCount; ++i) frameCursor.Advance();
    } else {
        frameCount = 0;
    }
}

// Works in whole percent of the span. From x 100 to 160, started at 5000 and due at 7000, a tick
// at 5500 gives p = 25 and x = 115. Only x and y glide; z changes on arrival.
void Sprite::MoveToward(const SpriteEvent& event, int32_t time) {
    const int64_t span = static_cast<int64_t>(event.target.value) - moveStart.value;
    // A span of no length (a clock that ran backwards) counts as arrived, never as a division by zero.
    const int64_t p = span <= 0 ? 100 : (static_cast<int64_t>(time) - moveStart.value) * 100 / span;
    const auto step = [p](int16_t from, int16_t to) {
        return static_cast<int16_t>(p * (to - from) / 100 + from);
    };
    position.x = step(moveStart.x, event.target.x);
    position.y = step(moveStart.y, event.target.y);
}

void Sprite::Arrive(SpriteEvent& event) {
    // The event goes with FinishEvent: keep what is needed of it first.
    const Point4D target = event.target;
    const int16_t eventRegion = event.region;
    // The due time comes along in the value: a move due at 7000 but noticed at 7060 leaves 7000
    // here, so a following move of 2000 ends at 9000.
    moveStart = target;
    position = target;
    region = static_cast<uint16_t>(eventRegion);
    FinishEvent();
    // The next move starts where and when this one was due to end, however late the tick that saw it.
    if (!events.IsEmpty()) StartHead(moveStart.value);
}

// The event lives in the queue and is gone once Arrive or FinishEvent has run, so it must not be
// touched after that. Cases that finish the event themselves, or keep it, return; a break reaches
// the shared FinishEvent, which would then drop one event too many.
void Sprite::RunEvent(SpriteEvent& event, int32_t time) {
    switch (event.type) {
        case kEventMove:
            if (time < event.target.value) {
                // At the end of the frames the first call only rewinds the cursor and the second
                // takes the first image. Without frames both fail and the image stays.
                if (!NextFrame()) NextFrame();
                MoveToward(event, time);
            } else {
                NextFrame();
                Arrive(event);
            }
            return;
        case kEventLoopMove:
            if (time < event.target.value) {
                ++frameCount;
                if (!NextFrame()) {
                    frameCount = 0;
                    // Replays the cycle up to image number loopFrame, of which only the last stays
                    // visible. With 8 images and loopFrame 3, images 1 and 2 are a lead-in and 3
                    // to 8 repeat.
                    for (int16_t i = 0; i < event.loopFrame; ++i) {
                        NextFrame();
                        ++frameCount;
                    }
                }
                MoveToward(event, time);
            } else {
                NextFrame();
                ++frameCount;
                Arrive(event);
            }
            return;
        case kEventFrames:
            // One image a tick; the event ends on the tick after its last image. It has no due
            // time, so the next event starts at the current time.
            if (!NextFrame()) {
                moveStart.value = time;
                FinishEvent();
                if (!events.IsEmpty()) StartHead(time);
            }
            return;
        case kEventJump:
            // This event does not finish itself: it cycles its images on the spot until Update
            // finds another event queued behind it.
            if (!NextFrame()) NextFrame();
            moveStart.x = event.target.x;
            moveStart.y = event.target.y;
            moveStart.z = event.target.z;
            position = event.target;
            return;
        case kEventWait:
            return;
        case kEventDrawMode1:
        case kEventDrawMode1Too:
            drawMode = 1;
            break;
        case kEventDrawMode2:
            drawMode = 2;
            break;
        case kEventDrawMode3:
            drawMode = 3;
            break;
        case kEventNothing:
            break;
        case kEventHide:
            Hide();
            break;
        case kEventShow:
            Show();
            break;
        default:
            // A type nobody plays would hold the queue, and the object waiting for this sprite, for ever.
            break;
    }
    // The next event is not started here. The cursor has lost its list, so the next Update starts
    // it at that tick's time, and each of these events takes up a tick.
    FinishEvent();
}

void Sprite::FinishEvent() {
    // The cursor walks the head event's frames, which go with it.
    frameCursor.ListIteratorEmpty();
    events.RemoveFirst();
}

bool Sprite::IsInFrontOf(const Sprite& other) const {
    // Sprites without an owner do not count as belonging together; they are compared by y.
    if (owner != nullptr && owner == other.owner && depth != -1 && other.depth != -1)
        return other.depth < depth;
    return other.position.y < position.y;
}

Box Sprite::Draw(Display& display, Point origin) {
    if (hidden || image == nullptr) return EmptyBox;
    return display.Draw(
        Point(static_cast<int16_t>(position.x - origin.x), static_cast<int16_t>(position.y - origin.y)),
        *image, static_cast<int16_t>(drawMode));
}

void Sprite::AddEvent(int16_t eventRegion, const Point4D& target, const List<Bitmap*>& frames,
                      int16_t eventDepth, int16_t type, int16_t loopFrame) {
    PostEvent(SpriteEvent(eventRegion, target, frames, eventDepth, type, loopFrame));
}

void Sprite::AddTypedEvent(int16_t type) {
    PostEvent(SpriteEvent(static_cast<int16_t>(region), Point4D(), List<Bitmap*>(), -1, type, 0));
}

void Sprite::PostEvent(const SpriteEvent& event) {
    events.Append(event);
}

List<Box> Sprite::Update(int32_t time) {
    List<Box> boxes;
    if (events.IsEmpty()) {
        dirty = 0;
        return boxes;
    }
    SpriteEvent* head = nullptr;
    events.PeekFirstRef(head);
    // The count guarantees that a head is left to look at after the jump is dropped. The new head
    // starts and takes its first step in this same tick.
    if (head->type == kEventJump && events.Count() > 1) {
        FinishEvent();
        events.PeekFirstRef(head);
    }
    MarkDirty();
    // Taken before the step, which may move the sprite or change its image: the area it leaves
    // needs redrawing as much as the one it enters.
    const Box before = ImageBox();
    // Arrive has already started the event that follows a move, from the due time; starting it
    // again would add the start time to its end time.
    if (frameCursor.HasNoList()) StartHead(time);
    RunEvent(*head, time);
    boxes.Append(UnionOf(before, ImageBox()));
    return boxes;
}

// The event's target and region are not taken on; the sprite stays where it has got to.
void Sprite::AbortEvent() {
    FinishEvent();
}

void Sprite::Hide() {
    hidden = 1;
    MarkDirty();
}

void Sprite::Show() {
    hidden = 0;
    MarkDirty();
}

Box Sprite::ImageBox() const {
    if (image == nullptr) return EmptyBox;
    const Point hot = image->GetHotSpot();
    return Box(static_cast<int16_t>(position.x - hot.x), static_cast<int16_t>(position.y - hot.y),
               image->GetWidth(), image->GetHeight());
}

Box Sprite::GetBox() const {
    return hidden ? EmptyBox : ImageBox();
}

bool Sprite::Contains(Point point) const {
    if (image == nullptr) return false;
    // Asked relative to the position, not to the corner of the image's box: for a sprite at (100,
    // 80), the point (105, 70) becomes (5, -10).
    return image->IsOpaqueAt(Point(static_cast<int16_t>(point.x - position.x),
                                   static_cast<int16_t>(point.y - position.y))) != 0;
}

void Sprite::Write(SuperString&) const {}

void Sprite::Read(SuperString&) {}
