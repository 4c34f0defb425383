// PhysicalObject: the command queue, its activation and completion, and the base move.
#include "framework/physical/display/PhysicalObject.h"

#include <memory>

#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"

namespace {
// How long the base move to a region takes.
constexpr int32_t kMoveMilliseconds = 2000;
}  // namespace

PhysicalObject::PhysicalObject(const std::string& imageSetName, int16_t region, uint32_t flags)
    : Component(imageSetName), region(region), imageSet(imageSetName), flags(flags) {}

// Frees the slots below spriteCount, the ones AddSprite has filled. The sprites still named in
// busySprites are the same objects, so that list must not be walked after this.
PhysicalObject::~PhysicalObject() {
    for (int16_t i = 0; i < spriteCount; ++i) {
        delete spriteAt.At(i);
        spriteAt.At(i) = nullptr;
    }
}

void PhysicalObject::RegisterHandlers() {
    Subscribe<&PhysicalObject::QueueCommand>(msg::LogicalCommand);
    Subscribe<&PhysicalObject::OnUpdatePhysicalObject>(msg::UpdatePhysicalObject);
}

void PhysicalObject::QueueCommand(const LogicalCommandInfo& record) {
    // The test has to come before the push, after which the queue is no longer empty. A second
    // command queued while the first still plays announces nothing.
    if (commands.IsEmpty() && GetBus() != nullptr) Post(msg::PhysicalObjectActivated, Slot());
    commands.Push(record);
}

ContainerBase* PhysicalObject::OnUpdatePhysicalObject(long time) {
    return Update(static_cast<int32_t>(time));
}

ContainerBase* PhysicalObject::Update(int32_t time) {
    LogicalCommandInfo* head = nullptr;
    if (!commands.PeekRef(head)) return nullptr;
    // An empty busySprites is the only sign that the head command has not started yet, so
    // ExecuteCommand must list there each sprite that the command should wait for. Sprites started
    // here take their first step in this same tick.
    if (busySprites.IsEmpty()) {
        ExecuteCommand(*head);
        if (busySprites.IsEmpty()) {
            FinishHead();
            return nullptr;
        }
    }
    Box dirty = EmptyBox;
    ListIterator<Sprite*> walk(&busySprites);
    Sprite* sprite = nullptr;
    while (walk.Next(sprite)) {
        const List<Box> boxes = sprite->Update(time);
        Box changed = EmptyBox;
        // An idle sprite answers no box at all; one that played answers its box, even an empty one.
        if (!boxes.PeekFirst(changed)) {
            walk.RemovePrevious();
            // Null loses no box: a sprite that answered a box in this tick stays listed, so the
            // list can only run empty when none of them did. As the tick that ends a sprite's last
            // event still answers a box, the command finishes one tick later.
            if (busySprites.IsEmpty()) {
                FinishHead();
                return nullptr;
            }
            continue;
        }
        if (changed.IsEmpty()) continue;
        dirty = dirty.IsEmpty() ? changed : dirty.Union(changed);
    }
    return new Container<Box>(dirty);
}

void PhysicalObject::FinishHead() {
    LogicalCommandInfo* head = nullptr;
    if (!commands.PeekRef(head)) return;
    // The record leaves the queue before anything runs on the completion: a handler may queue more.
    LogicalCommandInfo done = std::move(*head);
    commands.Pop();
    CommandFinished(done);
    if (GetBus() != nullptr) {
        if (done.extra) {
            Post(done.followUp.Id(), *done.extra);
        } else {
            PostEmpty(done.followUp.Id());
        }
        // Looked at only after CommandFinished and the completion: if either has queued another
        // command by now, the object stays active.
        if (commands.IsEmpty()) Query(msg::PhysicalObjectDeactivated, Slot());
    }
}

void PhysicalObject::ExecuteCommand(const LogicalCommandInfo& record) {
    if (record.command.Id() != LOGICAL_OBJECT_MOVED) return;
    const Point3D location =
        GetBus() ? Query(msg::GetRegionLocation, record.hex).value_or(Point3D()) : Point3D();
    List<Bitmap*> frames;
    for (int16_t i = 0; i < imageSet.GetGroupSize(); ++i) {
        Bitmap* frame = imageSet.GetItemAt(i);
        if (frame != nullptr) frames.Append(frame);
    }
    for (int16_t i = 0; i < spriteCount; ++i) {
        Sprite* sprite = GetSprite(i);
        if (sprite == nullptr) continue;
        const Point3D at = location.Add(offsets.At(i));
        // The fourth value is a duration here; Sprite::StartHead turns it into an end time, so a
        // walk started at 5000 ends at 7000. Depth -1 leaves the sprite's depth alone.
        sprite->AddEvent(record.hex, Point4D::FromPoint3DValue(at, kMoveMilliseconds), frames, -1, kEventMove,
                         0);
        busySprites.Append(sprite);
    }
}

void PhysicalObject::CommandFinished(const LogicalCommandInfo&) {}

Sprite* PhysicalObject::GetSprite(int16_t index) {
    if (index < 0 || index >= spriteCount) return nullptr;
    return spriteAt.At(index);
}

// The clone starts without sprites or commands and with type id -1; a figure that needs more has
// to override this.
PhysicalObject* PhysicalObject::Clone(int16_t newRegion) {
    return new PhysicalObject(imageSet.Name(), newRegion, 1);
}

void PhysicalObject::Write(SuperString&) const {}

void PhysicalObject::Read(SuperString&) {}

void PhysicalObject::BuildSprites() {}

void PhysicalObject::UnlockImages() {}

void PhysicalObject::AddSprite(Sprite* sprite, const Point3D& offset) {
    // Sprite and offset share one index, by which ExecuteCommand pairs them again.
    spriteAt.At(spriteCount) = sprite;
    offsets.At(spriteCount) = offset;
    ++spriteCount;
}
