// PMissileUnit: the figure group of a unit that shoots or throws. It adds one missile sprite per shooting
// figure, the shared image sets of its missile kind, the launch offset of the missile by direction, the
// impact point of the current shot, and the tower mode (a unit in a tower is one figure on top of it). The
// figure types built on it play their volleys and combat shots through the flights and missile scripts
// here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/figures/VXPhysicalObject.h"

// Runs of one frame: (frame, repeats).
using FramePhases = std::vector<std::pair<int16_t, int16_t>>;

class PMissileUnit : public VXPhysicalObject {
  public:
    // How high a figure in a tower stands above its hex.
    static constexpr int16_t kTowerHeight = 153;
    // Where a figure steps while it turns to shoot, by compass direction 1..8 (entry 0 unused).
    static constexpr std::array<Point, 9> StanceOffsets{
        {{0, 0}, {0, 6}, {-13, 8}, {-20, 0}, {-13, -8}, {0, -6}, {13, -8}, {20, 0}, {13, 8}}};
    // The compass names of the flight and turning sets, and of the shooting sets, by direction 1..8.
    static constexpr std::array<const char*, 9> kCompass{"", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    static constexpr std::array<const char*, 9> kShooting{"",   "MN",  "MNE", "ME", "MSE",
                                                          "MS", "MSW", "MW",  "MNW"};

    PMissileUnit(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    ~PMissileUnit() override;

    // A plain missile group has no figures.
    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    // "MissileFire" plays the figure type's volley in the command's direction; a command without a
    // direction 1..8 is reported and fires nothing. Other commands are the base's.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    void CommandFinished(const LogicalCommandInfo& command) override;
    // The figure types that shoot in a combat do so; the others strike like foot soldiers or riders.
    void BuildCasualtyDebris(int16_t figure, int16_t where, bool chosen, std::vector<int32_t>& replaceTime,
                             std::vector<int16_t>& replaceFrom, int16_t casualtyIndex,
                             const List<FrameInfo>& standingFrames, int16_t preferred, int16_t casualties,
                             int16_t attackHex) override;
    // Riders and chariots turn in half the time.
    int32_t GetTurnSpeed() const override;

    // The layout of a group in a tower: its flag, one figure and one missile, all lifted by the tower; the
    // figure shoots from its hand as it does on the ground, by the launch offsets `launches`.
    void BuildTowerLayout(const std::array<Point, 9>& launches);
    // `n` resting missile sprites; the last plays all its sound events.
    void AddMissileSprites(int16_t n);

    // The time of a leg of `distance` pixels at `speed` pixels a second: distance x 1000 x (1 / speed),
    // the factor the double nearest to 1 / speed, the product in extended precision, truncated.
    static int32_t legTime(int32_t distance, int32_t speed);

    int16_t MissileSpriteCount() const { return missileSpriteCount; }
    VXSprite* MissileSprite(int16_t figure) const;
    int16_t MissileKind() const { return missileKind; }
    int16_t InTower() const { return inTower; }
    Point3D Target() const { return target; }
    Point3D LaunchOffset(int32_t direction) const;
    // Where the figure's drawn hand (bow, sling's pouch, the engine's groove) lets its missile go in
    // direction 1..8, from the point the figure stands on as it shoots: the launch offset, taken from
    // where a thrower stood before he stepped into the throw.
    Point3D HandOffset(int32_t direction) const;
    // Where a figure steps to from its rest as it turns to shoot at the enemy it faces in a combat, by
    // direction 1..8.
    virtual Point3D CombatStance(int32_t direction) const;
    // The step a figure takes from its rest into a volley's throw in direction 1..8.
    virtual Point3D ThrowStep(int32_t) const { return {}; }

  protected:
    // A missile's path: its start, the ends of its legs (the last the impact) and the legs' times.
    struct Flight {
        std::vector<Point3D> points;
        std::vector<int32_t> times;
    };
    // Three legs over an arc: the thirds of the way from `base` to the impact, lifted by the arc offsets.
    static Flight ArcFlight(Point3D from, Point3D to, Point3D base, Point rise, Point fall, int32_t speed);
    // Two flat legs, the last 200 ms long; a flight the speed cannot resolve lands at once.
    static Flight StraightFlight(Point3D from, Point3D to, int32_t speed);
    // A javelin's two legs, up to the top of its arc above the half-way point and down.
    static Flight ThrowFlight(Point3D from, Point3D to, Point apex, int32_t speed);
    // The scatter of one missile, up to `spread` pixels each way (y drawn first).
    static Point3D Jitter(int16_t spread);

    // Whether `hex` carries a tower, on the primary layer's map.
    virtual bool IsTowerHex(int16_t hex) const;
    static bool IsVolley(const LogicalCommandInfo& command);
    // The flag drops while the unit shoots, and is due back at the end of the turn.
    void DropFlagForVolley();
    // A combat direction counted from the facing turned to the compass, straight up or down the screen bent
    // to the side the figure stands on.
    int32_t CombatCompass(int16_t preferred, Point3D rest) const;

    // The volley in direction `d` 1..8 towards the command's hex; a plain missile group has none.
    virtual void Volley(const LogicalCommandInfo&, int32_t) {}
    // Whether the figures shoot at the enemy they face in a combat.
    virtual bool ShootsInCombat() const { return false; }
    // The start of a volley: the flag dropped, `target` the command's hex and `from` the group's, each
    // lifted by the tower it stands in.
    void BeginVolley(const LogicalCommandInfo& command, Point3D& from, bool& towerTarget);
    // A missile's legs from `from` along `flight` with their frames, for the figure at `rest`: every leg but
    // the last lifted by `lift`; the scatter shared out over an arc's thirds, whole on a flat flight; sound
    // `sound` before the last leg.
    void FlyMissile(VXSprite& missile, const Flight& flight, Point3D rest, Point3D lift, Point3D jitter,
                    const std::vector<List<FrameInfo>>& frames, int32_t sound) const;
    // The frames of a figure's set `name` from its last down to frame 0.
    List<FrameInfo> TurnFrames(const std::string& name);

    // The missile script: to the origin, to the launch point, a wait of `waitFrames` ticks there.
    void StartMissile(VXSprite& missile, Point3D launchPoint, int16_t waitFrames) const;
    void MissileLeg(VXSprite& missile, Point3D to, int32_t time, const List<FrameInfo>& frames) const;
    // How a missile leaves the command: back to the origin at once; back over a second; or at once, then
    // over a second to the rest of the slot numbered `figure`.
    enum class Closing { kAtOnce, kOverASecond, kToOwnSlot };
    void EndMissile(VXSprite& missile, Closing closing, int16_t figure) const;

    // One shooting figure's share of an animated combat: its fall when chosen, its shots at the enemy it
    // faces, the rear figure stepping into a gap. The figure types give the parts below.
    void ShootingCombatStep(int16_t figure, bool chosen, std::vector<int32_t>& replaceTime,
                            std::vector<int16_t>& replaceFrom, int16_t casualtyIndex,
                            const List<FrameInfo>& standingFrames, int16_t preferred, int16_t casualties);
    // What a chosen figure leaves behind before it falls; the suffix of its death frames.
    virtual std::string PrepareFall() { return ""; }
    // Whether a fallen figure without death frames vanishes (else it keeps its picture).
    virtual bool HidesFallenWithoutFrames() const { return true; }
    // The figure's turn and shots towards compass direction `compass`, and its missile's flight from
    // `from` to `target`, launched from `launch`.
    virtual void QueueCombatShots(VXSprite&, Point3D, int32_t) {}
    virtual void QueueCombatMissile(VXSprite&, int16_t, Point3D, int32_t, Point3D, Point3D) {}

    // The javelin and axe volley towards the command's hex in direction `d`.
    struct ThrowStyle {
        // The figure's throw after the approach: (frame, repeats) of the throwing set.
        FramePhases throwFrames;
        int16_t waitFrames = 3;
        // The missile frames rising and falling, and the falling ones at a tower.
        std::vector<int16_t> rise;
        std::vector<int16_t> fall;
        std::vector<int16_t> towerRise;
        std::vector<int16_t> towerFall;
        // Southward the falling frames are the rising ones.
        bool southRises = false;
    };
    void ThrowVolley(const LogicalCommandInfo& command, int32_t d, const ThrowStyle& style);
    // A thrown missile of the figure `figure` at `rest`, launched from `launch`: up to the top of its arc
    // with half its scatter, down with all of it, then still for a second before it rests at the figure's
    // own slot.
    void FlyThrown(VXSprite& missile, int16_t figure, const Flight& flight, Point3D rest, Point3D launch,
                   const List<FrameInfo>& rise, const List<FrameInfo>& fall) const;

    // Three chariots standing by the chariots' table, each with its missile.
    void BuildChariotLayout();
    // The launch offsets, by direction 1..8.
    void SetLaunchOffsets(const std::array<Point, 9>& offsets);

    int16_t missileSpriteCount = 0;
    Point3D target;
    int16_t inTower = 0;
    int16_t missileKind = 0;
    std::array<Tessel<Bitmap>*, 3> missileImages{};
    std::vector<std::unique_ptr<VXSprite>> missileSprites;
    std::array<Point3D, 9> launchOffsets{};

  private:
    std::unique_ptr<VXSprite> NewMissile() const;
};
VX_TYPE_NAME(PMissileUnit);

// A list of `count` copies of one frame.
List<FrameInfo> RepeatedFrame(const std::string& name, int16_t frame, int count);
// A shot in screen direction `d`: the runs of its shooting set's frames, then `stand` ticks standing facing
// the shot.
List<FrameInfo> ShootingFrames(int32_t d, const FramePhases& phases, int stand);
