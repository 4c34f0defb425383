// VXPhysicalObject: the drawn figure group of one unit on one map layer, base of every figure type. Its
// figures stand in the unit's hex in a formation that turns with the unit's facing (a rest offset and a draw
// depth per formation slot and facing) and walk from hex to hex along the walking data's waypoints.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/landscape/Direction.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/presentation/LayerFigure.h"
#include "game/presentation/VXSprite.h"
#include "game/presentation/WalkingData.h"

class VXPhysicalLayer;
struct MethodOfDeathStruct;

// What a walk asks of the ground: heights (0 the lowest), the map's bounds, neighbours by screen direction
// and the hexsides that carry an edge feature (a river or a wall the figures splash or climb across).
class WalkGround {
  public:
    virtual ~WalkGround() = default;
    virtual int16_t RegionHeight(int16_t region) const = 0;
    virtual bool IsRegionOnMap(int16_t region) const = 0;
    virtual int16_t GetNeighbourRegion(int16_t region, int32_t direction) const = 0;
    virtual bool HasEdgeFeature(int16_t region, int32_t direction) const = 0;
    // The hexes a fallen figure drifts along downstream from `region` (itself first), `slow` 1 along the
    // one slow stream; empty where nothing drifts, as on a ground without streams.
    virtual List<short> BuildDriftPath(int16_t region, int16_t& slow) const;
    // A route from `region` (its first hex) to the map's edge in about the screen heading 1..8, along
    // which a riderless horse or a running chariot flees; just `region` on a ground without an edge.
    virtual List<short> BuildFleePath(int16_t region, int32_t heading) const;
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

class VXPhysicalObject : public LayerFigure {
  public:
    static constexpr const char* kSourceName = "VXPHOB";
    // Divisors of the turn durations: a turn through the east or west corner, and any other.
    static constexpr int32_t kCornerTurnSpeed = 130;
    static constexpr int32_t kTurnSpeed = 83;

    VXPhysicalObject(const std::string& imageSetName, int16_t region, uint32_t facing);
    ~VXPhysicalObject() override;

    // Opens the shared walking data, subscribes the group's messages, lays the figures out when it has none
    // and gives the group its flag (not to leaders or riderless horses).
    void RegisterHandlers() override;
    // Starts the head command by its name; figure types handle their own commands first and pass the rest
    // here. A command of no known name starts nothing and is finished at once.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    // The command's sprites are idle: falling figures are laid on the landscape, a leader waves anew.
    void CommandFinished(const LogicalCommandInfo& command) override;
    // Figure `index` as a game sprite; null when absent.
    VXSprite* GetSprite(int16_t index) override;
    // One animation tick: the flag, the falling figures and the head command's sprites step. Answers a
    // Container<ZoomBoxes> of what changed (the caller owns it), or null on the tick that finishes a command
    // while nothing falls.
    ContainerBase* Update(int32_t time) override;
    // The group's saved form (after its layer built and connected it, for Read); Read refuses a damaged or
    // short record, or one with a standing figure that has no sprite, whole: the stream fails and the group
    // stays as it was.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;
    // Fetches the walking, combat and standing frames before play when the art lies in the disc folder.
    void PreloadArt() override;
    virtual void UnlockArt();

    // Creates the figure sprites for the region and facing, and the slot tables. The base makes one figure
    // resting at (0, 11) whatever the facing; every figure type lays out its own.
    virtual void BuildLayout();
    // Divisor of the turn durations: kCornerTurnSpeed while turning through 3 or 7, else kTurnSpeed.
    virtual int32_t GetTurnSpeed() const;
    // Turns every figure to the command's facing, walking round (`animate` 1) or at once; held back while a
    // rampage is pending.
    virtual void ChangeFacing(const LogicalCommandInfo& command, int16_t animate);
    // Answers to "GetRegions" (the group's hex), "StartCombat" (nothing) and "DropFlag".
    virtual List<short> GetRegions();
    virtual void StartCombat();
    virtual void DropFlag();
    // A new group of this class on this group's image set.
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    void SetReversed(int16_t value) override { reversed = value != 0 ? 1 : 0; }
    void SetLayer(VXPhysicalLayer* value) override { layer = value; }
    // The sprites the group has already made take the side's colour too.
    void SetSide(int32_t value) override;
    // A trampling hit of `addedLoss` more percent, queued to the group itself.
    virtual void QueueCohesionHit(int16_t addedLoss);
    // Replays `n` moves held back while a rampage passed, with the facings held back after the last.
    virtual void AboutFace(int16_t n);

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
    // The steps of the figure of formation slot `slot` facing `at` (1 to 8): the walking data's, from the
    // group selected in `walking`, or, where the data lack the figure, straight to its rest point in each
    // hex, and then `lacking` (when given) is set.
    DirectionOffsets StepsOfSlot(Tessel<FacingOffsets>& walking, int16_t slot, size_t at,
                                 bool* lacking = nullptr) const;

    // At program start: the flag frames, the missile kinds' image sets and the three "Generic Rout Debris"
    // image sets, whose spears, shields and helmets stand in for those a figure type's art lacks. False when
    // the flag art is refused.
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
    // The screen direction a group turns through from facing `from` to facing `to`.
    static int32_t TurningDirection(uint32_t from, uint32_t to);

    bool IsLeader() const { return figureType >= kFigureLeader && figureType <= kFigureLeaderOther; }
    bool IsMounted() const { return figureType >= kFigureMounted && figureType <= kFigureThessalian; }
    bool IsFigureAlive(int16_t i) const;
    // The screen direction of the step between two hexes, turned by 4 on the reversed view.
    int32_t StepDirectionBetween(int16_t from, int16_t to) const;
    // The neighbour of a hex in a screen direction, and a hex's location, on the layer's normal-zoom map.
    int16_t NeighbourRegion(int16_t fromRegion, int32_t direction) const;
    Point3D RegionLocation(int16_t atRegion) const;
    void AddPendingRampageEvent() override { ++pendingRampageEvents; }

    Tessel<Bitmap>* ImageSet() override { return &imageSet; }
    Tessel<Bitmap>* HalfImageSet() override { return &halfImageSet; }
    Tessel<Bitmap>* QuarterImageSet() override { return &quarterImageSet; }

    void SetFigureType(int32_t value) { figureType = value; }
    void SetDestroyed(int16_t value) { destroyed = value; }
    void SetCohesionLoss(int16_t value) { cohesionLoss = value; }
    void SetWalkGroup(int16_t value) { walkGroup = value; }

    uint32_t Facing() const { return facing; }
    int32_t FigureType() const { return figureType; }
    int32_t StepDirection() const { return stepDirection; }
    int16_t CohesionLoss() const { return cohesionLoss; }
    int16_t FallenCount() const { return fallenCount; }
    int16_t IsDestroyed() const { return destroyed; }
    int16_t IsRouted() const { return routed; }
    uint16_t FlagDue() const { return flagDue; }
    int16_t FlagsRaised() const { return flagsRaised; }
    int16_t PendingRampageEvents() const { return pendingRampageEvents; }
    int16_t IsReversed() const { return reversed; }
    int32_t Side() const override { return side; }
    VXPhysicalLayer* Layer() const { return layer; }
    Sprite* FlagSprite() const { return flag; }
    int16_t FigureState(int16_t figure) const;
    int16_t SlotOf(int16_t figure) const;
    Point3D SlotOffset(int16_t slot, int32_t facing) const;
    // -1 when the group has no depth tables.
    int16_t SlotDepth(int16_t slot, int32_t facing) const;
    int16_t RearPartner(int16_t figure) const;
    VXSprite* FigureSprite(int16_t figure) const;
    int16_t FigureCount() const { return spriteCount; }
    const List<Sprite*>& FallingSprites() const { return fallingSprites; }
    const List<List<short>>& DeferredPaths() const { return deferredPaths; }
    const List<DIRECTION>& DeferredFacings() const { return deferredFacings; }

    // Casualties, routs and eliminations (Casualties.cpp).
    // Starts a casualty command: "CohesionHit", "RampageDie", "UnitEliminated", "TerminalRout",
    // "CombatAnimate" or "CombatDontAnimate"; false for any other command. A payload of another type is
    // reported and the command does nothing.
    bool ExecuteCasualtyCommand(const LogicalCommandInfo& command);
    // A random death frame for the last hit's method from the named set and "General" (each with the
    // suffix); no frame (-1) when the art has none.
    FrameInfo PickDeathFrame(const std::string& suffix);
    // Carries a fallen figure's or a debris sprite downstream along the ground's drift path, then hides it;
    // nothing where nothing drifts.
    void DriftSprite(VXSprite& sprite, const List<FrameInfo>& frames);
    void DriftFigure(int16_t figure, const List<FrameInfo>& frames);
    // For every alive figure the open relative direction (1 straight ahead, clockwise) it fights towards
    // by its kind's rank table; 0 when none is open. open[1..8]; entry 0 unused.
    std::vector<int16_t> PickCombatDirections(const std::array<int16_t, 9>& open) const;
    // Now and then a mounted figure or an elephant rears towards 0-based screen direction q.
    void PlayRearing(VXSprite& sprite, int32_t q);
    // Debris a routing figure drops at its slot: a new sprite, or null.
    virtual VXSprite* AddSpears(int16_t slot);
    virtual VXSprite* AddShields(int16_t slot);
    virtual VXSprite* AddHelmets(int16_t slot, int32_t direction);
    // One figure's share of an animated combat: its strokes towards the enemy, its death at its moment
    // when chosen, the rear-rank figure that steps into a gap, riderless horses and running chariots.
    virtual void BuildCasualtyDebris(int16_t figure, int16_t where, bool chosen,
                                     std::vector<int32_t>& replaceTime, std::vector<int16_t>& replaceFrom,
                                     int16_t casualtyIndex, const List<FrameInfo>& standingFrames,
                                     int16_t preferred, int16_t casualties, int16_t attackHex);
    // The ground of the group's layer: its normal-zoom landscape; flat, without streams or edges, when
    // the layer has none.
    const WalkGround& Ground() const;
    // A fallen figure's sprite leaves the group for the normal-zoom landscape, passive and without
    // owner; the group keeps it, to delete, while the landscape cannot take it.
    void LayDownSprite(Sprite* sprite);

  protected:
    // The game landscape of the layer seen as ground to walk on; null while the layer has none.
    const WalkGround* MapGround() const;
    // What a rampaging elephant shows at each hex its walk steps into: its strikes, just before the step's
    // last event, and its trampling, right after it. Nothing for other figures.
    virtual void AddRampageHitEvents(VXSprite& sprite, int16_t hex);
    virtual void AddTrampleEvents(VXSprite& sprite, int16_t hex);
    // The riderless horse carries no flag; the elephant carries a tall one.
    virtual bool IsRiderlessHorse() const { return false; }
    virtual bool IsElephant() const { return false; }

    // Appends a formation slot with its rests (and depths, when given) and creates its figure standing in
    // it for the current facing.
    void AddFigure(const std::array<Point, 9>& rests, const std::array<int16_t, 9>* depths, int16_t depth);
    // The identity slots and every figure standing.
    void FinishLayout();
    void SetRearPartners(std::initializer_list<int16_t> partners);
    // The name of group `group` of the normal image set; empty when there is none.
    std::string GroupName(int16_t group);
    // A figure's rest offset and depth for a facing, from its slot (depth -1 without depth tables).
    Point3D RestOf(int16_t figure, int32_t towards) const;
    int16_t DepthOf(int16_t figure, int32_t towards) const;
    // Queues on the figure's sprite a move, at once, to its rest for the group's facing, standing.
    void MoveToRest(VXSprite& sprite, int16_t figure, int16_t eventRegion, int16_t depth);
    // Every alive figure's sprite waits for the running command.
    void WaitForFigures();
    // Sets state 2 on every falling figure and hands its sprite to the normal-zoom landscape.
    void LayDownFallenFigures();
    // Whether the group's completions and movement reports count: it is on the layer that acts for the
    // battle.
    bool Shown() const;

    // The casualty commands.
    void CohesionHit(const MethodOfDeathStruct& hit);
    void RampageDie();
    void UnitEliminated(int16_t animate);
    void TerminalRout(const List<short>& path);
    void CombatAnimate(const List<short>& enemies, int16_t attackHex, bool animate);
    // The figures that should be down at a cohesion loss, never more than stand.
    int16_t DownCount(int16_t loss) const;
    // Picks up to `casualties` alive figures with the generator seeded by the hex; with `prefs`, by the
    // combat rule that favours engaged figures. Ends when no candidate remains.
    std::vector<bool> PickCasualties(int16_t casualties, const std::vector<int16_t>* prefs) const;
    // A figure falls with a death frame and drifts, or vanishes without one; it joins the falling sprites.
    void FallFigure(int16_t figure, const FrameInfo& death, bool animate);
    // Announces a figure made during play (a riderless horse, a running chariot) to the layer.
    void AnnounceFigure(VXPhysicalObject* figure);
    // What a chosen figure leaves in an animated combat: a rider's horse runs off or falls, a chariot now
    // and then runs away (the answer is then the suffix of the wreck's death frames).
    std::string LeaveMount(int16_t where);
    // The moment a chosen figure dies in an animated combat; its rear partner is marked to take its slot
    // then.
    int32_t MarkTakeOver(int16_t figure, int16_t casualtyIndex, int16_t casualties,
                         std::vector<int32_t>& replaceTime, std::vector<int16_t>& replaceFrom) const;

    // Only the archer, javelin and slinger figures themselves (not the kinds built on them) keep an enemy
    // on both front corners apart instead of counting it as one in front.
    virtual bool KeepsFrontCornersApart() const { return false; }

    // The sprites of falling figures, whose deaths play apart from the command queue.
    List<Sprite*> fallingSprites;
    // Dropped debris and the fallen sprites no landscape took, deleted with the group.
    std::vector<std::unique_ptr<Sprite>> keptSprites;

    // The commands, by name.
    void RunEndOfTurn();
    void RunDropFlags();
    void RunLowerFlags();
    void RunRaiseFlags(int16_t grey);
    void RunRampageCohesionHit(const LogicalCommandInfo& command);
    void RunUnitRemoved();
    void RunUnitInserted(const LogicalCommandInfo& command);
    void RunRestoreCohesion(const LogicalCommandInfo& command);
    void RunUnitTeleport(const LogicalCommandInfo& command);
    void RunObjectMoved(const LogicalCommandInfo& command);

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
    // Kept for the saved form only; written as 0.
    int32_t spare = 0;
    int32_t figureType = kFigureFoot;
    int32_t layoutVariant = 3;
    int16_t cohesionLoss = 0;
    int32_t deathMethod = -1;
    int16_t destroyed = 0;
    int16_t routed = 0;
    uint16_t flagDue = 0;
    List<List<short>> deferredPaths;
    List<DIRECTION> deferredFacings;
    int16_t pendingAboutFaces = 0;
    int16_t pendingRampageEvents = 0;
    VXPhysicalLayer* layer = nullptr;
    int16_t reversed = 0;
    Sprite* flag = nullptr;
    int32_t side = 3;
    int16_t flagsRaised = 0;

  private:
    void OnSelected();
    mutable std::unique_ptr<WalkGround> mapGround;
};
VX_TYPE_NAME(VXPhysicalObject);
