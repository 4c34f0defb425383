// The slingers' layout, their volley and their combat throws.
#include "game/figures/PSlinger.h"

#include "game/figures/LaunchPoints.h"
#include "game/figures/MissileImages.h"
#include "platform/core/random.h"

namespace {

// One row per direction, with the arc's two offsets and its speed. StoneFlight uses the direction
// itself as the index, without taking 1 off, so a direction of 1 to 8 finds its own row and row 0
// pads the table. The lookup has no range check, so the direction must stay within 0 to 8.
struct StoneRow {
    Point rise;
    Point fall;
    int32_t speed;
};

constexpr std::array<StoneRow, 9> kStones{{
    {{0, 0}, {0, 0}, 200},
    {{0, -5}, {0, -5}, 200},
    {{-5, -5}, {-5, -5}, 350},
    {{0, -5}, {0, -5}, 300},
    {{-5, -5}, {-5, -5}, 350},
    {{0, -5}, {0, -5}, 200},
    {{5, -5}, {5, -5}, 350},
    {{0, -5}, {0, -5}, 300},
    {{0, -5}, {0, -5}, 350},
}};

constexpr int32_t kSoundSling = 5;
constexpr int32_t kSoundStone = 6;
constexpr int16_t kSlingVolleyWait = 9;
constexpr int16_t kSlingCombatWait = 10;
// The sling whirled and let go; in a combat it starts one turn further.
const FramePhases kSling{{2, 1}, {1, 2}, {2, 2}, {1, 2}, {2, 1}, {3, 1}, {0, 1}};
const FramePhases kCombatSling{{2, 2}, {1, 2}, {2, 2}, {1, 2}, {2, 1}, {3, 1}, {0, 1}};

}  // namespace

PSlinger::PSlinger(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PMissileUnit(imageSetName, missileKind, region, facing) {
    // Settled once, from the hex given here; BuildLayout reads it to choose between the tower and
    // the foot layout.
    inTower = PMissileUnit::IsTowerHex(region) ? 1 : 0;
}

// The copy is given the stone whatever missile kind this group was made with. The constructor
// tests the new hex again, so a copy of a tower group placed on a hex without a tower stands on
// foot.
VXPhysicalObject* PSlinger::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PSlinger(imageSet.Name(), missiles::kStone, newRegion, newFacing);
}

void PSlinger::BuildLayout() {
    if (inTower != 0) {
        BuildTowerLayout(launches::kSling);
        return;
    }
    // The figures must exist before the ranks are linked: linking looks up the sprite of the
    // eighth figure to switch on its sounds, and would skip that silently if the layout had not
    // yet run.
    BuildFootLayout();
    SetLaunchOffsets(launches::kSling);
    AddMissileSprites(8);
    LinkRanksOfFour();
}

VXSprite* PSlinger::AddSpears(int16_t) {
    return nullptr;
}

VXSprite* PSlinger::AddShields(int16_t) {
    return nullptr;
}

// Shared by the volley and the combat throw, so both follow the same arc for a direction. The
// stone sets out from the shooter's point plus the launch offset.
PMissileUnit::Flight PSlinger::StoneFlight(Point3D from, Point3D launch, int32_t d) const {
    const StoneRow& row = kStones[static_cast<size_t>(d)];
    return ArcFlight(from, target, from.Add(launch), row.rise, row.fall, row.speed);
}

void PSlinger::QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t d) {
    const Point3D stance = CombatStance(d);
    const List<FrameInfo> sling = ShootingFrames(d, kCombatSling, 10);
    // Standing frames count from 0 and facings from 1, so facing 3 shows frame 2.
    const List<FrameInfo> stand = RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1);
    sprite.AddSoundEvent(static_cast<SOUND_EVENT>(kSoundSling), 0, 0);
    // The figure first steps from its rest to its combat stance; the two throws queued after it
    // then play there.
    sprite.AddFramesEvent(
        region,
        Point4D(static_cast<int16_t>(rest.x + stance.x), static_cast<int16_t>(rest.y + stance.y), 0, 500),
        TurnFrames(kCompass[static_cast<size_t>(d)]), -1, kEventMove, 0);
    for (int shot = 0; shot < 2; ++shot) {
        sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), sling, -1, kEventFrames, 0);
        sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), stand, -1, kEventFrames, 0);
    }
}

// Queued apart from the slinger's own events, so the wait given to StartMissile is what fits the
// stone to the whirl of the sling.
void PSlinger::QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t d, Point3D from,
                                  Point3D launch) {
    const Flight flight = StoneFlight(from, launch, d);
    StartMissile(missile, rest.Add(launch), kSlingCombatWait);
    FlyMissile(missile, flight, rest, Point3D(), Jitter(10), {RepeatedFrame("Stone", 0, 1)}, kSoundStone);
    EndMissile(missile, Closing::kToOwnSlot, figure);
}

void PSlinger::Volley(const LogicalCommandInfo& command, int32_t d) {
    Point3D from;
    bool towerTarget = false;
    // `from` is still empty here and is handed over to be filled, so the flight can be worked out
    // only after this call.
    BeginVolley(command, from, towerTarget);
    const Point3D launch = LaunchOffset(d);
    const Flight flight = StoneFlight(from, launch, d);
    const List<FrameInfo> sling = ShootingFrames(d, kSling, 0);
    const List<FrameInfo> stand = RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1);
    for (int16_t i = 0; i < spriteCount; ++i) {
        // A fallen figure gives null here and in the second loop, so it neither whirls a sling nor
        // sends a stone.
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        sprite->AddTypedEvent(kEventNothing);
        sprite->AddTypedEvent(kEventNothing);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundSling), 0, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), sling, -1, kEventFrames, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), stand, -1, kEventFrames, 0);
        // The test keeps a sprite from being listed twice as busy.
        if (busySprites.Contains(sprite) == 0) busySprites.Append(sprite);
    }
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* missile = IsFigureAlive(i) ? MissileSprite(i) : nullptr;
        if (missile == nullptr) continue;
        // All stones share one flight; the figure's own rest offset and the jitter set them apart.
        const Point3D rest = RestOf(i, static_cast<int32_t>(facing));
        StartMissile(*missile, rest.Add(launch), kSlingVolleyWait);
        FlyMissile(*missile, flight, rest, Point3D(), Jitter(15), {RepeatedFrame("Stone", 0, 1)},
                   kSoundStone);
        EndMissile(*missile, Closing::kAtOnce, i);
        if (busySprites.Contains(missile) == 0) busySprites.Append(missile);
    }
}
