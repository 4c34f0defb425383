// SpriteEvent: one timed step of a sprite's animation (a move, a frame cycle, a jump, a change of draw mode
// or visibility), with its form on the bus stream and in a saved game. How a sprite plays it is Sprite's.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"

class Bitmap;

// The kinds of event the base sprite plays; other numbers belong to derived sprites.
enum SpriteEventType : int16_t {
    kEventMove = 0,          // a timed move to the target, cycling the frames
    kEventLoopMove = 1,      // the same, the cycle re-entering at the loop frame and keeping its phase
    kEventFrames = 2,        // each frame once
    kEventJump = 3,          // stand at the target cycling the frames until another event is queued
    kEventWait = 4,          // left at the head for a derived sprite, which times it
    kEventDrawMode1 = 5,     // plain
    kEventDrawMode2 = 6,     // greyed through the palette's remap table
    kEventDrawMode3 = 7,     // brightened through the palette's remap table
    kEventDrawMode1Too = 8,  // plain as well
    kEventNothing = 9,
    kEventHide = 10,
    kEventShow = 11,
};

class SpriteEvent {
  public:
    // Target (0, 0, 0, 0), no frames, no payload; region and depth -1, type and loop frame 0.
    SpriteEvent() = default;
    // Takes `payload` over (null for none). The target's fourth value is the duration in milliseconds.
    SpriteEvent(int16_t region, const Point4D& target, const List<Bitmap*>& frames, int16_t depth,
                int16_t type, int16_t loopFrame, ContainerBase* payload = nullptr);
    // Copies clone the payload.
    SpriteEvent(const SpriteEvent& other);
    SpriteEvent& operator=(const SpriteEvent& other);
    SpriteEvent(SpriteEvent&& other) noexcept = default;
    SpriteEvent& operator=(SpriteEvent&& other) noexcept = default;
    virtual ~SpriteEvent() = default;

    // Equal targets (all four values), frame lists, depths and loop frames; region, type and payload are
    // not compared.
    bool operator==(const SpriteEvent& other) const;

    // The saved-game form: the target (three i16 and an i32), region, type, depth, loop frame, then the
    // payload in the optional-payload form. The frames are not saved: an event read back has none. Reading
    // is all or nothing: on a short or damaged record the stream is failed, the event stays as it was and
    // the answer is false.
    virtual void Write(SuperString& stream) const;
    virtual bool Read(SuperString& stream);

    int16_t region = -1;
    Point4D target;
    List<Bitmap*> frames;
    int16_t type = kEventMove;
    int16_t depth = -1;
    int16_t loopFrame = 0;
    std::unique_ptr<ContainerBase> payload;

    // The bus form, which carries neither target nor frames.
    static void Fields(auto& f, auto& r) {
        f(r.region, r.type, r.depth, r.loopFrame, bus::AsOptionalPayload(r.payload));
    }
};
VX_TYPE_NAME(SpriteEvent);
template <>
struct StreamForm<SpriteEvent> : FieldsStreamForm<SpriteEvent> {};
