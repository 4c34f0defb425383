// PhysicalObject: the drawn counterpart, on a physical layer, of one object of the rules side. It owns
// sprites placed at offsets from its location, queues the commands it is sent and plays them one after
// the other, each finished when the sprites it started have run out of events, and then posts the
// command's completion. The base plays the move to a region; derived figures play the rest.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Arrays.h"
#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/physical/LogicalCommandInfo.h"

class Sprite;

class PhysicalObject : public Component {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\PHYSOBJ";

    // Named after its image set, which it opens by that name (an empty name opens none).
    PhysicalObject(const std::string& imageSetName, int16_t region, uint32_t flags);
    // Deletes its sprites (tell the layer first) and its queued commands.
    ~PhysicalObject() override;

    // LOGICAL_COMMAND to QueueCommand and UPDATE_PHYSICAL_OBJECT to Update.
    void RegisterHandlers() override;

    // Starts the command at the head of the queue, by giving sprite events to sprites it puts into
    // busySprites. The base plays LOGICAL_OBJECT_MOVED: every sprite walks to the record's hex in two
    // seconds, cycling the images of the current group; it ignores other commands.
    virtual void ExecuteCommand(const LogicalCommandInfo& record);
    // Called when a command has been played; nothing in the base.
    virtual void CommandFinished(const LogicalCommandInfo& record);
    // Sprite number `index`, or null.
    virtual Sprite* GetSprite(int16_t index);
    // One animation tick: starts the head command when no sprite is busy and steps the busy sprites. Answers
    // a Container<Box> (the caller owns it) of what changed, or null on the tick that finishes a command.
    // A command that starts no sprite is finished at once, so that whoever waits for it is not kept
    // waiting. Null and nothing done while the queue is empty.
    virtual ContainerBase* Update(int32_t time);
    // A new object of the same kind and image set at that region, with flags 1.
    virtual PhysicalObject* Clone(int16_t newRegion);
    // The object's own state in a saved game; nothing in the base.
    virtual void Write(SuperString& stream) const;
    virtual void Read(SuperString& stream);
    // Derived figures make their sprites, and unlock their images, here; nothing in the base.
    virtual void BuildSprites();
    virtual void UnlockImages();

    int16_t GetRegion() const { return region; }
    int16_t GetTypeId() const { return typeId; }
    void SetTypeId(int16_t id) { typeId = id; }
    uint32_t GetFlags() const { return flags; }
    int16_t GetSpriteCount() const { return spriteCount; }
    int16_t CommandCount() const { return commands.Count(); }

    // Queues a copy of the record; the first command of an empty queue announces the object active with
    // PHYSICAL_OBJECT_ACTIVATED first.
    void QueueCommand(const LogicalCommandInfo& record);

  protected:
    // Makes `sprite` sprite number spriteCount, at `offset` from the object's location; the object owns it.
    void AddSprite(Sprite* sprite, const Point3D& offset);

    int16_t region;
    Tessel<Bitmap> imageSet;
    DynArray<Sprite*> spriteAt{10};
    DynArray<Point3D> offsets{10};
    int16_t spriteCount = 0;
    List<Sprite*> busySprites;
    Queue<LogicalCommandInfo> commands;
    uint32_t flags;
    int16_t typeId = -1;

  private:
    ContainerBase* OnUpdatePhysicalObject(long time);
    // The head command has been played: its completion is posted and it leaves the queue; the object
    // announces itself idle when it was the last.
    void FinishHead();
};
