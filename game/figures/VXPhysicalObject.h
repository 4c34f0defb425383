// VXPhysicalObject: the drawn figure group of one unit on one map layer, base of every figure type. Its
// figures stand in the unit's hex in a formation that turns with the unit's facing (a rest offset and a draw
// depth per formation slot and facing) and walk from hex to hex along the walking data's waypoints.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/physical/display/PhysicalObject.h"
#include "game/presentation/VXSprite.h"
#include "game/presentation/WalkingData.h"

class VXPhysicalLayer;

// What a walk asks of the ground: heights (0 the lowest), the map's bounds, neighbours by screen direction
// and the hexsides that carry an edge feature (a river or a wall the figures splash or climb across).
class WalkGround {
  public:
    virtual ~WalkGround() = default;
    virtual int16_t RegionHeight(int16_t region) const = 0;
    virtual bool IsRegionOnMap(int16_t region) const = 0;
    virtual int16_t GetNeighbourRegion(int16_t region, int32_t direction) const = 0;
    virtual bool HasEdgeFeature(int16_t region, int32_t direction) const = 0;
};

// The figure kinds; each selects its walking-data group, tables and sounds.
enum FigureKind : int32_t {
    kFigureFoot = 0,
    kFigureFootB = 1,
    kFigureFootC = 2,
    kFigurePhalanx = 3,
    kFigureLeader = 4,
    kFigureElephantLeader = 5,
    kFigureLeaderOther = 6,
    kFigureChariot = 7,
    kFigureMounted = 8,
    kFigureLancer = 9,
    kFigureLancerB = 10,
    kFigureCompanion = 11,
    kFigureThessalian = 12,
    kFigureElephant = 13,
    kFigureBoltThrower = 14,
    kFigurePhalanxFoot = 15,
};

// The sound codes a walk queues.
enum WalkSound : int32_t {
    kSoundStartWalk = 10,
    kSoundEndWalk = 11,
    kSoundEdgeCrossing = 12,
    kSoundLowGround = 13,
    kSoundClimbFromLowGround = 14,
};

class VXPhysicalObject : public PhysicalObject {
  public:
    static constexpr const char* kSourceName = "VXPHOB";

    VXPhysicalObject(const std::string& imageSetName, int16_t region, uint32_t facing);
    ~VXPhysicalObject() override;

    // Creates the figure sprites for the region and facing, and the slot tables. The base makes one figure
    // resting at (0, 11) whatever the facing; every figure type lays out its own.
    virtual void BuildLayout();
    // The shared layouts the figure types call from their own BuildLayout.
    void BuildFootLayout();
    void BuildMountedLayout();
    void BuildLeaderLayout();
    // Each front-rank figure is backed by the figure of the rank behind that steps in when it falls; the
    // last figure plays all its sound events.
    void LinkRanksOfFour();
    void LinkRanksOfThree();

    // Queues on `sprite` the walk of the figure of formation slot `slot` along `path` (its first hex the one
    // the figure stands in), to its rest point in the last hex. `steps` are the walking data of the unit's
    // facing for the figure's slot; `routing` 1 for a rout, `firstRoutStep` 1 when the figure throws off its
    // helmet on the rout's first step.
    void WalkFigure(int16_t slot, VXSprite& sprite, const List<short>& path, const WalkGround& ground,
                    const DirectionOffsets& steps, int16_t routing, int16_t firstRoutStep);

    // At program start: the flag frames and the three "Generic Rout Debris" image sets, whose spears,
    // shields and helmets stand in for those a figure type's art lacks. False when the flag art is refused.
    [[nodiscard]] static bool LoadSharedBitmaps();
    // At program end: those and the walking animation data.
    static void FreeSharedBitmaps();
    // The walking animation data, opened by the first group that asks for it.
    static Tessel<FacingOffsets>& WalkingAnimationData();
    static bool HasWalkingAnimationData();
    // The rout-debris image set of a zoom level; null while not loaded.
    static Tessel<Bitmap>* RoutDebris(int16_t zoom);

    // Multiplier of every waypoint duration of a destroyed group's walk, by figure kind; 1 for others.
    static float StepSpeedFactor(int32_t figureType);
    // The walking-data group of a figure kind; empty for kind 6, which keeps the group selected before.
    static const char* WalkingGroupOf(int32_t figureType);

    bool IsLeader() const { return figureType >= kFigureLeader && figureType <= kFigureLeaderOther; }
    bool IsMounted() const { return figureType >= kFigureMounted && figureType <= kFigureThessalian; }
    bool IsFigureAlive(int16_t i) const;
    // The screen direction of the step between two hexes, turned by 4 on the reversed view.
    int32_t StepDirectionBetween(int16_t from, int16_t to) const;

    Tessel<Bitmap>* ImageSet() { return &imageSet; }
    Tessel<Bitmap>* HalfImageSet() { return &halfImageSet; }
    Tessel<Bitmap>* QuarterImageSet() { return &quarterImageSet; }

    void SetReversed(int16_t value) { reversed = value != 0 ? 1 : 0; }
    void SetLayer(VXPhysicalLayer* value) { layer = value; }
    void SetSide(int32_t value) { side = value; }
    void SetFigureType(int32_t value) { figureType = value; }
    void SetDestroyed(int16_t value) { destroyed = value; }
    void SetCohesionLoss(int16_t value) { cohesionLoss = value; }
    void SetWalkGroup(int16_t value) { walkGroup = value; }

    uint32_t Facing() const { return facing; }
    int32_t FigureType() const { return figureType; }
    int32_t StepDirection() const { return stepDirection; }
    int16_t SlotOf(int16_t figure) const;
    Point3D SlotOffset(int16_t slot, int32_t facing) const;
    // -1 when the group has no depth tables.
    int16_t SlotDepth(int16_t slot, int32_t facing) const;
    int16_t RearPartner(int16_t figure) const;
    VXSprite* FigureSprite(int16_t figure) const;
    int16_t FigureCount() const { return spriteCount; }

  protected:
    // Appends a formation slot with its rests (and depths, when given) and creates its figure standing in
    // it for the current facing.
    void AddFigure(const std::array<Point, 9>& rests, const std::array<int16_t, 9>* depths, int16_t depth);
    // The identity slots and every figure standing.
    void FinishLayout();
    void SetRearPartners(std::initializer_list<int16_t> partners);
    // The name of group `group` of the normal image set; empty when there is none.
    std::string GroupName(int16_t group);

    std::unique_ptr<int16_t[]> figureStates;
    Tessel<Bitmap> halfImageSet;
    Tessel<Bitmap> quarterImageSet;
    DynArray<short> figureSlots{10};
    DynArray<std::array<Point3D, 9>*> slotOffsets{10};
    DynArray<std::array<int16_t, 9>*> slotDepths{10};
    int16_t slotCount = 0;
    int16_t depthCount = 0;
    uint32_t facing;
    int32_t stepDirection = 0;
    Point3D flagOffset;
    int16_t combatGroup = 0;
    int16_t walkGroup = 0;
    int16_t waveGroup = 0;
    int16_t fallenCount = 0;
    int16_t standingCount = 3;
    std::unique_ptr<int16_t[]> rearPartner;
    int16_t rearCount = 0;
    int32_t spare = 0;
    int32_t figureType = kFigureFoot;
    int32_t layoutVariant = 3;
    int16_t cohesionLoss = 0;
    int32_t deathMethod = -1;
    int16_t destroyed = 0;
    int16_t routed = 0;
    uint16_t flagDue = 0;
    int16_t pendingAboutFaces = 0;
    int16_t pendingRampageEvents = 0;
    VXPhysicalLayer* layer = nullptr;
    int16_t reversed = 0;
    Sprite* flag = nullptr;
    int32_t side = 3;
    int16_t flagsRaised = 0;
};
VX_TYPE_NAME(VXPhysicalObject);
