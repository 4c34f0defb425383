// Sprite: one animated image on the map, drawn with its hot spot at its position, that plays a queue of
// timed events one animation tick at a time. The physical layer keeps sprites in draw order; the physical
// object that made a sprite owns it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"
#include "framework/physical/display/SpriteEvent.h"

class Bitmap;
class Display;

class Sprite {
  public:
    // At `position` with `image` (may be null: nothing to draw); `owner` is only compared for identity.
    Sprite(int16_t region, Point3D position, Bitmap* image, int16_t depth, const void* owner,
           uint32_t drawMode);
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // One step of the head event at `time` (ms). Types the base does not know are finished at once, so a
    // sprite never stalls on them; type 4 stays at the head for a derived sprite to time.
    virtual void RunEvent(SpriteEvent& event, int32_t time);
    // Removes the head event; the frame cursor, which walked its frames, loses its list.
    virtual void FinishEvent();
    // Deletes the queued events. Tell the layer first ("SpriteDestroyed").
    virtual ~Sprite() = default;
    // Among sprites of one owner that both have a depth, the deeper one is in front; otherwise the one
    // lower on the screen (the greater y). Equal keys answer false both ways.
    virtual bool IsInFrontOf(const Sprite& other) const;
    // The point a derived sprite orders itself by among others; the position's x and y here.
    virtual Point DrawOrderPoint() const { return Point(position.x, position.y); }
    // Draws the image at position - origin in the draw mode; nothing and the empty box while hidden.
    virtual Box Draw(Display& display, Point origin);
    // Queues an event of those values without a payload (through PostEvent).
    virtual void AddEvent(int16_t eventRegion, const Point4D& target, const List<Bitmap*>& frames,
                          int16_t eventDepth, int16_t type, int16_t loopFrame);
    // Queues an event of that type for the sprite's region, with no target, frames or depth.
    virtual void AddTypedEvent(int16_t type);
    virtual void PostEvent(const SpriteEvent& event);
    // One animation tick: starts the head event when it has not started, runs one step of it and answers
    // the union of the image's box before and after; no box at all when the queue is empty.
    virtual List<Box> Update(int32_t time);
    // Drops the head event.
    virtual void AbortEvent();
    virtual void Hide();
    virtual void Show();
    // The image's box (origin position - hot spot); the empty box while hidden or without an image.
    virtual Box GetBox() const;
    // Whether the image is opaque at the point; the hidden flag is not looked at.
    virtual bool Contains(Point point) const;
    // The sprite's own state in a saved game; nothing in the base.
    virtual void Write(SuperString& stream) const;
    virtual void Read(SuperString& stream);

    int16_t GetRegion() const { return static_cast<int16_t>(region); }
    Point3D GetPosition() const { return position; }
    void SetOwner(const void* newOwner) { owner = newOwner; }
    bool IsDirty() const { return dirty != 0; }
    void SetDirty(bool on) {
        if (on) {
            MarkDirty();
        } else {
            dirty = 0;
        }
    }
    // Where a sprite that becomes dirty is listed from now on, in that order: a layer looks there for the
    // sprites that moved instead of at all of its own. Null (at first): nowhere. An entry may outlive the
    // sprite's dirt and the sprite itself: a layer follows only the entries of sprites it knows to live.
    static void ListDirtyIn(std::vector<Sprite*>* list) { dirtyList = list; }
    bool IsHidden() const { return hidden != 0; }
    int16_t GetDepth() const { return depth; }
    uint32_t GetDrawMode() const { return drawMode; }
    Bitmap* GetImage() const { return image; }
    int16_t EventCount() const { return events.Count(); }

  protected:
    // Dirty from now on; listed where ListDirtyIn says when it was clean.
    void MarkDirty() {
        if (dirty == 0 && dirtyList != nullptr) dirtyList->push_back(this);
        dirty = 1;
    }
    // The image's box at the position, hidden or not; the empty box without an image.
    Box ImageBox() const;
    // The frame at the cursor becomes the image and the cursor steps on; at the end of the frames the
    // answer is false, the image stays and the cursor starts again from the first frame.
    bool NextFrame();
    // The head event begins at `start`: its depth, its end time, the cursor on its frames (a type-1 cycle
    // picks up its phase).
    void StartHead(int32_t start);
    // A move's step: the interpolated position, in integers, between the start and the event's target.
    void MoveToward(const SpriteEvent& event, int32_t time);
    // A move has arrived: at the target and in its region; the next event starts at the move's end time.
    void Arrive(SpriteEvent& event);
    // The smallest box holding both; an empty box adds nothing (Box::Union would stretch it to the origin).
    static Box UnionOf(const Box& a, const Box& b);
    // start + duration, held within 32 bits so that a wild duration cannot wrap the end time.
    static int32_t EndTime(int32_t start, int32_t duration);

    int16_t depth;
    const void* owner;
    uint16_t region;
    Point3D position;
    Point4D moveStart;
    int16_t dirty = 0;
    Bitmap* image;
    uint32_t drawMode;
    Queue<SpriteEvent> events;
    ListIterator<Bitmap*> frameCursor;
    int16_t frameCount = 0;
    int16_t hidden = 0;

  private:
    inline static std::vector<Sprite*>* dirtyList = nullptr;
};
VX_TYPE_NAME(Sprite);
