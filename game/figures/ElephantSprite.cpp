// ElephantSprite: the elephant's rampage events.
#include "game/figures/ElephantSprite.h"

#include "framework/bus/MessageRegistry.h"
#include "game/figures/VXPhysicalObject.h"

// Runs two extra kinds of sprite event that act on another figure group instead of animating. The
// queued event holds only a number, in its region field, while the group waits in the victims
// list. The two are matched purely by order, so queue them through the AddRampage methods, which
// add one of each.
ElephantSprite::ElephantSprite(int16_t region, Point3D offset, const FrameInfo& frame, int16_t depth,
                               PhysicalObject* owner, int32_t drawMode, Tessel<Bitmap>* normalSet,
                               Tessel<Bitmap>* halfSet, Tessel<Bitmap>* quarterSet)
    : VXSprite(region, offset, frame, depth, owner, drawMode, normalSet, halfSet, quarterSet, 0) {}

int16_t ElephantSprite::RampageCasualtyType() {
    return static_cast<int16_t>(bus::RegisterFixedMessageName("RampageCasualty"));
}

int16_t ElephantSprite::RampageMoveType() {
    return static_cast<int16_t>(bus::RegisterFixedMessageName("RampageMove"));
}

void ElephantSprite::AddRampageEvent(VXPhysicalObject* victim, int16_t value, int16_t type) {
    // The event's region carries its value; it moves nothing and shows nothing.
    VXSprite::AddEvent(value, Point4D(0, 0, 0, 0), List<Bitmap*>(), -1, type, 0);
    // Appended even when null, so that later events still find their own victim at the head of the
    // list.
    victims.Append(victim);
}

void ElephantSprite::AddRampageCasualtyEvent(VXPhysicalObject* victim, int16_t hit) {
    AddRampageEvent(victim, hit, RampageCasualtyType());
}

void ElephantSprite::AddRampageMoveEvent(VXPhysicalObject* victim, int16_t count) {
    AddRampageEvent(victim, count, RampageMoveType());
}

void ElephantSprite::RunEvent(SpriteEvent& event, int32_t now) {
    const bool casualty = event.type == RampageCasualtyType();
    if (!casualty && event.type != RampageMoveType()) {
        VXSprite::RunEvent(event, now);
        return;
    }
    // Read before FinishEvent, because event is a reference to the entry being finished.
    const int16_t value = event.region;
    FinishEvent();
    // Each rampage event has its figure group; one without acts on nobody.
    VXPhysicalObject* victim = nullptr;
    // The event has already left the queue here, so a missing victim cannot hold it up.
    if (victims.TakeFirst(victim) == 0 || victim == nullptr) return;
    if (casualty) {
        victim->QueueCohesionHit(value);
    } else {
        victim->AboutFace(value);
    }
}
