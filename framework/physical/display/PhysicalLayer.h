// PhysicalLayer: the display-side bus of a battlefield. It makes one physical object for each object the
// rules side announces, by cloning a registered prototype, hands each command to the one object it
// concerns, keeps every enabled sprite in draw order, ticks ten times a second while any object is busy
// and has the views redraw what changed, and turns clicks and pointer moves on the map into regions.
// It owns its objects and viewports, not the sprites.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/bus/Arrays.h"
#include "framework/bus/Bus.h"
#include "framework/bus/List.h"
#include "framework/physical/LogicalCommandInfo.h"

class ChildWindow;
class PhysicalObject;
class Sprite;
class Viewport;

class PhysicalLayer : public Bus {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\PHYSICAL";
    // Ticks of the animation per second.
    static constexpr int32_t kTicksPerSecond = 10;

    explicit PhysicalLayer(const std::string& name = "PhysicalLayer--Vector Bus");
    // Deletes its objects and viewports; the last layer to go deletes the prototypes.
    ~PhysicalLayer() override;

    // The prototype of figure type `typeId`, owned by the table from now on. A type registered again has
    // its old prototype replaced; a negative id is reported and the prototype deleted.
    static void RegisterPrototype(int16_t typeId, PhysicalObject* prototype);
    // The registered prototype, or null.
    static PhysicalObject* GetPrototype(int16_t typeId);

    // The bus's relays, then the layer's messages; LOGICAL_COMMAND is taken from the parent bus (and refused
    // on the way down), and sprite, activation, region and redraw traffic is kept inside the layer.
    void RegisterHandlers() override;

    // A clone of the prototype named by the short in the record's data payload, at the record's hex,
    // attached to this layer and known by the record's object number. A type without a prototype is
    // reported and nothing is made; a record without data is not acted on.
    virtual void CreatePhysicalObject(const LogicalCommandInfo& info);
    // The command goes to the one object made for its object number; a number no object of this layer has
    // is reported and the command dropped.
    virtual void ForwardCommand(const LogicalCommandInfo& info);
    // Into the draw order: behind every sprite in front of it, in front of all others (after those of an
    // equal key); its dirty flag is cleared.
    virtual void AddSprite(Sprite* sprite);
    // Out of every list and grid cell; the views redraw its box. The sprite is not deleted.
    virtual void RemoveSprite(Sprite* sprite);
    // The first busy object starts the animation tick; a slot is listed once.
    virtual void ActivateObject(short slot);
    // The tick stops with the last busy object.
    virtual void DeactivateObject(short slot);
    // One tick: the busy objects step, the sprites that changed move to their place in the draw order, and
    // the views redraw the boxes the objects answered.
    virtual void AnimateFrame(long time);
    // Deletes the viewport of that window, if the layer has one.
    virtual void RemoveViewport(ChildWindow* window);
    // REGION_SELECTED with the region of the front-most visible sprite under the point, else the
    // landscape's; a beep off the map.
    virtual void PointSelected(const Point& point);
    // REGION_FLYBY in the same way, only when the region differs from the last one announced; nothing off
    // the map.
    virtual void PointFlyby(const Point& point);
    // Back to an empty layer for the next battle: objects and viewports deleted, sprites and busy objects
    // forgotten, the tick stopped. The prototypes stay.
    virtual void CloseGame();

    void DisableSprite(Sprite* sprite);
    void EnableSprite(Sprite* sprite);
    // The region of the front-most sprite that is neither disabled nor hidden and whose image covers the
    // point; -1 when none does.
    int16_t FindRegionAtPoint(Point point);

    // Attaches the viewport of a map window to this layer, which owns it from now on.
    void AddViewport(Viewport* viewport);

    const List<Sprite*>& Sprites() const { return sprites; }
    const List<Sprite*>& DisabledSprites() const { return disabledSprites; }
    const List<short>& ActiveObjects() const { return activeObjects; }
    const List<PhysicalObject*>& Objects() const { return objects; }
    const List<Viewport*>& Viewports() const { return viewports; }
    // The sprite grid the map views draw from, rows of columns, and its size (columns, rows).
    const std::vector<std::vector<List<Sprite*>>>& SpriteCells() const { return spriteGrid; }
    Dim SpriteCellCount() const { return spriteGridSize; }
    // The object made for that object number, or null.
    PhysicalObject* ObjectOf(uint16_t objectNumber);
    static int16_t LayerCount() { return layerCount; }

  protected:
    // Into `list` behind every sprite in front of it, after those of an equal key.
    static void InsertInDrawOrder(List<Sprite*>& list, Sprite* sprite);

    int16_t lastFlybyRegion = -1;
    List<PhysicalObject*> objects;
    // The bus slot of the object made for each object number.
    std::unordered_map<uint16_t, int16_t> slotOfObject;
    // Screen-area buckets of sprites, rows of columns, which a derived layer lays out and fills; the base
    // only takes sprites out of them.
    Dim spriteGridSize;
    std::vector<std::vector<List<Sprite*>>> spriteGrid;
    List<Sprite*> sprites;
    List<Sprite*> disabledSprites;
    List<short> activeObjects;
    List<Viewport*> viewports;

  private:
    void OnAnimationTimer(long time);
    // The region the landscape answers for the point; -1 off the map.
    int16_t LandscapeRegionAt(const Point& point);
    void StopTick();
    void DeleteObjectsAndViewports();

    inline static DynArray<PhysicalObject*> prototypes{10};
    inline static List<short> prototypeIds;
    inline static int16_t layerCount = 0;
};
