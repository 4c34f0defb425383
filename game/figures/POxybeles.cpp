// The bolt-thrower's layout on the ground or in a tower, its volley and its combat shot.
#include "game/figures/POxybeles.h"

#include "framework/physical/display/SpriteMessages.h"
#include "game/figures/Flag.h"
#include "game/figures/Formations.h"
#include "game/figures/LaunchPoints.h"
#include "game/figures/MissileImages.h"

namespace {

// Runs a group of one engine that shoots bolts in volleys and in combat, on the ground or in a
// tower. The constructor settles the tower mode, and BuildLayout takes the rests and heights from
// it. For a shot, the engine's sprite and its missile get separate event queues, matched only by
// the timing in kFire and kWait. Both flights end at target, so it must be set before the flight
// is computed.
constexpr std::array<Point, 9> kTowerRests{
    {{0, 0}, {0, 22}, {8, 10}, {0, 22}, {0, 22}, {0, 18}, {0, 22}, {0, 22}, {-25, 15}}};
// The bolt's speed by direction: slowest up and down the screen, fastest across it.
constexpr std::array<int32_t, 9> kSpeeds{300, 300, 450, 600, 450, 300, 450, 600, 450};

constexpr int32_t kSoundLoose = 7;
constexpr int32_t kSoundBolt = 8;
// Counted in ticks and tied to kFire: frames 0 and 1 hold for 4 + 6 = 10 ticks, so a wait of 12
// ends while frame 2 is showing. Change the two together, or the bolt leaves out of step with the
// engine.
constexpr int16_t kWait = 12;
// The engine spanned, loosed and at rest.
const FramePhases kFire{{0, 4}, {1, 6}, {2, 3}};

}  // namespace

POxybeles::POxybeles(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PMissileUnit(imageSetName, missileKind, region, facing) {
    figureType = kFigureBoltThrower;
    // The qualified call fixes which hex test is used, whatever a derived class overrides. A clone
    // runs it again for its own region, so it can differ from its source in tower mode.
    inTower = PMissileUnit::IsTowerHex(region) ? 1 : 0;
}

VXPhysicalObject* POxybeles::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new POxybeles(imageSet.Name(), missiles::kBolt, newRegion, newFacing);
}

void POxybeles::BuildLayout() {
    const bool tower = inTower != 0;
    if (tower) {
        auto* banner = new Flag(region, flagOffset, side, reversed, 0);
        banner->SetHeight(kTowerHeight);
        flag = banner;
        Post(msg::SpriteCreated, flag);
    }
    AddFigure(tower ? kTowerRests : formations::kEngine, nullptr, -1);
    AddMissileSprites(1);
    if (tower) {
        // The engine and its bolt get the same lift as the flag; both sprites must already have
        // been added above.
        FigureSprite(0)->SetHeight(kTowerHeight);
        MissileSprite(0)->SetHeight(kTowerHeight);
    }
    // In a tower as on the ground, the bolt leaves the engine's groove.
    SetLaunchOffsets(launches::kEngine);
    FinishLayout();
    SetRearPartners({-1});
}

void POxybeles::QueueCombatShots(VXSprite& sprite, Point3D, int32_t d) {
    sprite.AddSoundEvent(static_cast<SOUND_EVENT>(kSoundLoose), 0, 0);
    // The firing runs last 4 + 6 + 3 = 13 ticks, and 14 more facing the shot make 27 before the
    // engine returns to its own facing. Facings count from 1 and frames from 0, hence facing - 1.
    sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), ShootingFrames(d, kFire, 14), -1, kEventFrames, 0);
    sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0),
                          RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1), -1, kEventFrames,
                          0);
}

void POxybeles::QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t d, Point3D from,
                                   Point3D launch) {
    const Flight flight = StraightFlight(from, target, kSpeeds[static_cast<size_t>(d)]);
    StartMissile(missile, rest.Add(launch), kWait);
    FlyMissile(missile, flight, rest, Point3D(), Jitter(10),
               {RepeatedFrame(kCompass[static_cast<size_t>(d)], 0, 1)}, kSoundBolt);
    // Unlike a volley's bolt, this one ends at the rest of its figure's slot.
    EndMissile(missile, Closing::kToOwnSlot, figure);
}

void POxybeles::Volley(const LogicalCommandInfo& command, int32_t d) {
    Point3D from;
    bool towerTarget = false;
    // Must come first: it fills from and target, which the flight below reads, and drops the flag.
    BeginVolley(command, from, towerTarget);
    const Flight flight = StraightFlight(from, target, kSpeeds[static_cast<size_t>(d)]);
    const List<FrameInfo> fire = ShootingFrames(d, kFire, 0);
    const List<FrameInfo> stand = RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1);
    const List<FrameInfo> bolt = RepeatedFrame(kCompass[static_cast<size_t>(d)], 0, 1);
    const Point3D launch = LaunchOffset(d);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        // A dead figure queues nothing here, and the second loop skips its missile by the same
        // test.
        if (sprite == nullptr) continue;
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundLoose), 0, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), fire, -1, kEventFrames, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), stand, -1, kEventFrames, 0);
        // The check keeps a sprite from being listed twice if it is already busy.
        if (busySprites.Contains(sprite) == 0) busySprites.Append(sprite);
    }
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* missile = IsFigureAlive(i) ? MissileSprite(i) : nullptr;
        if (missile == nullptr) continue;
        const Point3D rest = RestOf(i, static_cast<int32_t>(facing));
        StartMissile(*missile, rest.Add(launch), kWait);
        // The flight is shared, but the scatter of up to 10 pixels each way is drawn anew for each
        // missile.
        FlyMissile(*missile, flight, rest, Point3D(), Jitter(10), {bolt}, kSoundBolt);
        EndMissile(*missile, Closing::kAtOnce, i);
        if (busySprites.Contains(missile) == 0) busySprites.Append(missile);
    }
}
