// SpriteEvent's copies, comparison and saved-game form.
#include "framework/physical/display/SpriteEvent.h"

#include "framework/bus/Stream.h"

namespace {

// The saved-game form walks one list of fields in both directions, as the bus form does.
struct SavedEvent {
    // The order of the fields is the saved format, so changing it makes existing saves unreadable.
    // The frames are not part of it.
    static void Fields(auto& f, auto& r) {
        f(r.target.x, r.target.y, r.target.z, r.target.value, r.region, r.type, r.depth, r.loopFrame,
          bus::AsOptionalPayload(r.payload));
    }
};

}  // namespace

SpriteEvent::SpriteEvent(int16_t region, const Point4D& target, const List<Bitmap*>& frames, int16_t depth,
                         int16_t type, int16_t loopFrame, ContainerBase* payload)
    : region(region),
      target(target),
      frames(frames),
      type(type),
      depth(depth),
      loopFrame(loopFrame),
      payload(payload) {}

// Each copy clones the payload, so that both events can delete their own. Queuing an event through
// Sprite::PostEvent relies on such copies.
SpriteEvent::SpriteEvent(const SpriteEvent& other)
    : region(other.region),
      target(other.target),
      frames(other.frames),
      type(other.type),
      depth(other.depth),
      loopFrame(other.loopFrame),
      payload(other.payload ? other.payload->Clone() : nullptr) {}

SpriteEvent& SpriteEvent::operator=(const SpriteEvent& other) {
    if (&other == this) return *this;
    region = other.region;
    target = other.target;
    frames = other.frames;
    type = other.type;
    depth = other.depth;
    loopFrame = other.loopFrame;
    // The clone is made before the old payload is released.
    payload.reset(other.payload ? other.payload->Clone() : nullptr);
    return *this;
}

// Region, type and payload are not compared: two events that differ only in type count as equal.
bool SpriteEvent::operator==(const SpriteEvent& other) const {
    return target == other.target && frames == other.frames && depth == other.depth &&
           loopFrame == other.loopFrame;
}

void SpriteEvent::Write(SuperString& stream) const {
    bus::FieldWriter writer(stream);
    SavedEvent::Fields(writer, *this);
}

bool SpriteEvent::Read(SuperString& stream) {
    // Filled apart from this event, so that a stream failing halfway leaves the event as it was.
    // On success every field is replaced, the frames included.
    SpriteEvent read;
    bus::FieldReader reader(stream);
    SavedEvent::Fields(reader, read);
    if (stream.Failed()) return false;
    *this = std::move(read);
    return true;
}
