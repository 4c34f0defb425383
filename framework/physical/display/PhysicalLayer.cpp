// PhysicalLayer: prototypes and objects, command forwarding, the draw order, the animation tick, clicks and
// pointer moves, viewports and the end of a battle.
#include "framework/physical/display/PhysicalLayer.h"

#include <memory>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/Utils.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Display.h"
#include "framework/display/Viewport.h"
#include "framework/display/WindowMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"

PhysicalLayer::PhysicalLayer(const std::string& name) : Bus(name) {
    // Counts the living layers, so that the destructor can tell when the last one goes and the
    // prototypes with it.
    ++layerCount;
}

PhysicalLayer::~PhysicalLayer() {
    // The timer callback names this layer, so it is removed before anything is torn down.
    StopTick();
    DeleteObjectsAndViewports();
    if (--layerCount == 0) {
        short id = 0;
        // Taking each id out and nulling its entry leaves the table empty for a layer built later.
        while (prototypeIds.TakeFirst(id)) {
            delete prototypes.At(id);
            prototypes.At(id) = nullptr;
        }
    }
}

void PhysicalLayer::RegisterPrototype(int16_t typeId, PhysicalObject* prototype) {
    // Held until stored, so the refusals below free the prototype.
    std::unique_ptr<PhysicalObject> owned(prototype);
    if (typeId < 0) {
        ReportFailure("A figure prototype needs a type id of 0 or more.", kSourceName, __LINE__);
        return;
    }
    PhysicalObject*& entry = prototypes.At(typeId);
    if (typeId >= prototypes.Size()) return;  // the table could not grow that far; it has reported it
    // Registering the same prototype again must not delete it; a different one replaces and
    // deletes the old.
    if (entry != prototype) delete entry;
    entry = owned.release();
    // Each id is listed once, however often it is registered. The list tells which table entries
    // are filled, as type ids may leave gaps.
    if (!prototypeIds.Contains(typeId)) prototypeIds.Append(typeId);
}

PhysicalObject* PhysicalLayer::GetPrototype(int16_t typeId) {
    // Ids are checked against the list first, so an unknown one never reaches the table.
    if (typeId < 0 || !prototypeIds.Contains(typeId)) return nullptr;
    return prototypes.At(typeId);
}

void PhysicalLayer::RegisterHandlers() {
    Bus::RegisterHandlers();
    Subscribe<&PhysicalLayer::CreatePhysicalObject>(msg::LogicalUnitCreated);
    Subscribe<&PhysicalLayer::AddSprite>(msg::SpriteCreated);
    Subscribe<&PhysicalLayer::RemoveSprite>(msg::SpriteDestroyed);
    Subscribe<&PhysicalLayer::DisableSprite>(msg::SpriteDisabled);
    Subscribe<&PhysicalLayer::EnableSprite>(msg::SpriteEnabled);
    Subscribe<&PhysicalLayer::ActivateObject>(msg::PhysicalObjectActivated);
    Subscribe<&PhysicalLayer::DeactivateObject>(msg::PhysicalObjectDeactivated);
    Subscribe<&PhysicalLayer::RemoveViewport>(msg::ViewportDestroyed);
    Subscribe<&PhysicalLayer::PointSelected>(msg::PointSelected);
    Subscribe<&PhysicalLayer::PointFlyby>(msg::PointFlyby);
    Subscribe<&PhysicalLayer::CloseGame>(msg::CloseGame);
    // A command reaches only the object it concerns: the layer takes it from the parent and forwards it.
    BlockEvent(LOGICAL_COMMAND, 0);
    if (Parent() != nullptr) SubscribeOnParent(LOGICAL_COMMAND, &BusEntry<&PhysicalLayer::ForwardCommand>);
    // The relays held now (the one up to the parent) keep the layer's own traffic inside it.
    for (MessageId id : {SPRITE_CREATED, msg::SpriteDestroyed.Id(), SPRITE_DISABLED, SPRITE_ENABLED,
                         PHYSICAL_OBJECT_ACTIVATED, PHYSICAL_OBJECT_DEACTIVATED})
        BlockOnBus(id, 2);
    for (MessageId id : {VIEWPORT_DESTROYED, POINT_SELECTED, POINT_FLYBY, msg::GetRegionLocation.Id(),
                         FIND_REGION, INVALIDATE_LANDSCAPE, INVALIDATE_VIEW})
        BlockOnBus(id, 0);
}

void PhysicalLayer::CreatePhysicalObject(const LogicalCommandInfo& info) {
    if (!info.data) return;
    // An id left at -1 ends in the failure report below, since GetPrototype refuses negative ids.
    short typeId = -1;
    ExtractPayload(info.data.get(), typeId);
    PhysicalObject* prototype = GetPrototype(typeId);
    if (prototype == nullptr) {
        ReportFailure("No figure prototype is registered for type " + std::to_string(typeId) + " of object " +
                          std::to_string(info.objectNumber) + ".",
                      kSourceName, __LINE__);
        return;
    }
    PhysicalObject* object = prototype->Clone(info.hex);
    if (object == nullptr) return;
    // From here the layer owns the object, and CloseGame or the destructor deletes it. ObjectOf
    // also accepts only objects in this list.
    objects.Append(object);
    object->SetTypeId(typeId);
    object->AttachToBus(this);
    // Read after attaching, which is what gives the object its place on this bus. A later object
    // with the same number takes over the entry.
    slotOfObject[info.objectNumber] = object->Slot();
}

PhysicalObject* PhysicalLayer::ObjectOf(uint16_t objectNumber) {
    const auto found = slotOfObject.find(objectNumber);
    if (found == slotOfObject.end()) return nullptr;
    // The slot may have outlived its object (a battle closed since) and been given to another component.
    auto* object = dynamic_cast<PhysicalObject*>(ComponentAt(found->second));
    // The cast turns away other kinds of component, and the list check turns away figures this
    // layer does not own.
    return object != nullptr && objects.Contains(object) ? object : nullptr;
}

void PhysicalLayer::ForwardCommand(const LogicalCommandInfo& info) {
    PhysicalObject* object = ObjectOf(info.objectNumber);
    if (object == nullptr) {
        ReportFailure("A command for object " + std::to_string(info.objectNumber) +
                          ", which has no figure on this layer, is dropped.",
                      kSourceName, __LINE__);
        return;
    }
    // Addressed to the one slot, so other figures never see the command. The answers are not used,
    // but they must still be deleted.
    List<VectorBusResponse> answers =
        VectorQuery(object->Slot(), LOGICAL_COMMAND, Container<LogicalCommandInfo>(info));
    DeleteResponses(answers);
}

void PhysicalLayer::AddSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    // Dirty means that the place in the draw order may be stale. The sprite is about to be placed
    // afresh, so the mark is cleared.
    sprite->SetDirty(false);
    InsertInDrawOrder(sprites, sprite);
}

// The list runs from back to front. The sprite goes before the first one that is in front of it:
// with A, B and C, where only C is in front, the result is A, B, sprite, C. If none is in front,
// it goes last.
void PhysicalLayer::InsertInDrawOrder(List<Sprite*>& list, Sprite* sprite) {
    // The walk stands on the sprite it looks at, so it inserts right before it.
    ListIterator<Sprite*> walk(&list);
    for (int16_t left = list.Count(); left > 0; --left) {
        Sprite* other = nullptr;
        walk.Current(other);
        if (other->IsInFrontOf(*sprite)) {
            if (!walk.InsertHere(sprite)) list.Prepend(sprite);
            return;
        }
        walk.Advance();
    }
    list.Append(sprite);
}

void PhysicalLayer::RemoveSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    // The sprite is taken out of the grid and both lists, so the layer keeps no pointer to it. Its
    // box is still read afterwards, so the message must arrive while the sprite is alive.
    for (auto& row : spriteGrid)
        for (List<Sprite*>& cell : row) cell.RemoveAll(sprite);
    sprites.Remove(sprite);
    disabledSprites.Remove(sprite);
    Query(msg::InvalidateViewBox, sprite->GetBox());
}

void PhysicalLayer::DisableSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    // Out of the draw list, the sprite also catches no more clicks, because FindRegionAtPoint
    // walks only that list.
    sprites.Remove(sprite);
    if (!disabledSprites.Contains(sprite)) disabledSprites.Append(sprite);
    Query(msg::InvalidateViewBox, sprite->GetBox());
}

void PhysicalLayer::EnableSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    disabledSprites.Remove(sprite);
    // A sprite is in one list at most: enabling one that is drawn already leaves it where it is.
    if (!sprites.Contains(sprite)) AddSprite(sprite);
    Query(msg::InvalidateViewBox, sprite->GetBox());
}

void PhysicalLayer::ActivateObject(short slot) {
    // Tested before the slot is added, so only the first busy object starts the tick; later ones
    // share it.
    if (activeObjects.IsEmpty())
        AddTimerCallback(static_cast<Component*>(this), &BusEntry<&PhysicalLayer::OnAnimationTimer>,
                         kTicksPerSecond);
    if (!activeObjects.Contains(slot)) activeObjects.Append(slot);
}

void PhysicalLayer::DeactivateObject(short slot) {
    activeObjects.Remove(slot);
    // The last busy object to leave ends the tick, so an idle battlefield costs no timer calls.
    if (activeObjects.IsEmpty()) StopTick();
}

void PhysicalLayer::StopTick() {
    RemoveTimerCallback(static_cast<Component*>(this), &BusEntry<&PhysicalLayer::OnAnimationTimer>);
}

void PhysicalLayer::OnAnimationTimer(long time) {
    AnimateFrame(time);
}

void PhysicalLayer::AnimateFrame(long time) {
    // The objects may join or leave the busy list while they step: the tick asks those busy when it began.
    const List<short> busy(activeObjects);
    List<VectorBusResponse> answers =
        VectorQuerySlots(busy, msg::UpdatePhysicalObject.Id(), Container<long>(time));
    List<Box> boxes;
    for (const VectorBusResponse& answer : answers) {
        Box box;
        // Only answers that carry a box count; these are the areas the views must repaint.
        if (ExtractPayload(answer.reply, box)) boxes.Append(box);
    }
    DeleteResponses(answers);
    ListIterator<Sprite*> walk(&sprites);
    Sprite* sprite = nullptr;
    while (walk.Next(sprite)) {
        if (!sprite->IsDirty()) continue;
        // The dirty sprite is taken out before it is added again, or it would be listed twice.
        // AddSprite clears the mark, so if the sprite lands further on and the walk meets it
        // again, it is skipped.
        walk.RemovePrevious();
        AddSprite(sprite);
    }
    // Sent after the reordering, so the repaint finds the sprites in their new order.
    Query(msg::InvalidateViewBoxes, boxes);
}

void PhysicalLayer::RemoveViewport(ChildWindow* window) {
    if (window == nullptr) return;
    for (Viewport* viewport : viewports) {
        if (dynamic_cast<ChildWindow*>(viewport->GetWindow()) != window) continue;
        // Changing the list inside its own loop works only because the method returns right after.
        viewports.Remove(viewport);
        delete viewport;
        return;
    }
}

void PhysicalLayer::AddViewport(Viewport* viewport) {
    if (viewport == nullptr) return;
    // The layer owns the viewport from here, and deletes it when its window goes or the battle
    // closes.
    viewports.Append(viewport);
    viewport->AttachToBus(this);
}

// Gives the hit sprite's own region, so a click on a figure that overlaps a neighbouring hex still
// picks the figure's. A result of -1, from no hit or from a sprite without a region, sends the
// callers on to the landscape.
int16_t PhysicalLayer::FindRegionAtPoint(Point point) {
    ListIterator<Sprite*> walk(&sprites, 1);
    Sprite* sprite = nullptr;
    while (walk.Next(sprite)) {
        // A hidden sprite shows nothing, so it catches no click.
        if (!sprite->IsHidden() && sprite->Contains(point)) return sprite->GetRegion();
    }
    return -1;
}

int16_t PhysicalLayer::LandscapeRegionAt(const Point& point) {
    // No answer to the query counts as no region.
    return Query(msg::FindRegion, point).value_or(-1);
}

void PhysicalLayer::PointSelected(const Point& point) {
    int16_t region = FindRegionAtPoint(point);
    if (region == -1) region = LandscapeRegionAt(point);
    if (region == -1) {
        if (GlobalApplication != nullptr) GlobalApplication->Beep();
        return;
    }
    Post(msg::RegionSelected, region);
}

void PhysicalLayer::PointFlyby(const Point& point) {
    int16_t region = FindRegionAtPoint(point);
    if (region == -1) region = LandscapeRegionAt(point);
    // Posts only on a change: pointer moves over regions 12, 12 and 13 post 12 and 13. Leaving the
    // map keeps the last region, so coming straight back to 13 posts nothing.
    if (region == -1 || region == lastFlybyRegion) return;
    lastFlybyRegion = region;
    Post(msg::RegionFlyby, region);
}

void PhysicalLayer::CloseGame() {
    // The lists are emptied before the objects are deleted, so they hold no pointer to a sprite
    // that goes with its object. The prototypes stay for the next battle.
    sprites.Clear();
    disabledSprites.Clear();
    activeObjects.Clear();
    StopTick();
    DeleteObjectsAndViewports();
}

void PhysicalLayer::DeleteObjectsAndViewports() {
    // Each object leaves the list before it is deleted, so ObjectOf cannot return one that is
    // being destroyed.
    PhysicalObject* object = nullptr;
    while (objects.TakeFirst(object)) delete object;
    Viewport* viewport = nullptr;
    while (viewports.TakeFirst(viewport)) delete viewport;
}
