// ElephantSprite: one elephant of an elephant figure group. Besides a game sprite's animation its queue holds
// the rampage's effects on the units the elephant meets: a trampled unit's cohesion hit and the release of a
// pushed or destroyed unit's held-back moves, each acting on its figure group in the tick the elephant's own
// walk reaches it.
#pragma once

#include <cstdint>

#include "game/presentation/VXSprite.h"

class VXPhysicalObject;

class ElephantSprite : public VXSprite {
  public:
    // A game sprite on the primary layer; the figure groups of its rampage events are not owned.
    ElephantSprite(int16_t region, Point3D offset, const FrameInfo& frame, int16_t depth,
                   PhysicalObject* owner, int32_t drawMode, Tessel<Bitmap>* normalSet,
                   Tessel<Bitmap>* halfSet, Tessel<Bitmap>* quarterSet);

    // Queues an event that gives `victim` a trampling hit of `hit` percent when it runs.
    void AddRampageCasualtyEvent(VXPhysicalObject* victim, int16_t hit);
    // Queues an event that replays `count` of `victim`'s held-back moves when it runs.
    void AddRampageMoveEvent(VXPhysicalObject* victim, int16_t count);
    // A rampage event acts on its figure group and leaves the queue in the one tick; any other plays as on a
    // game sprite.
    void RunEvent(SpriteEvent& event, int32_t now) override;

    // The figure groups of the rampage events still queued, in their order.
    const List<VXPhysicalObject*>& Victims() const { return victims; }

    static int16_t RampageCasualtyType();
    static int16_t RampageMoveType();

  private:
    void AddRampageEvent(VXPhysicalObject* victim, int16_t value, int16_t type);

    List<VXPhysicalObject*> victims;
};
VX_TYPE_NAME(ElephantSprite);
