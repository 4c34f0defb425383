// The archers' layouts, their volley and combat shots, the bow a routing archer drops, and the tower
// archer's fall from his tower.
#include "game/figures/PArcher.h"

#include "framework/physical/display/SpriteMessages.h"
#include "game/figures/LaunchPoints.h"
#include "game/figures/MissileImages.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"

namespace {

// Lays out groups of archers and queues the events by which they shoot and their arrows fly. The
// constructor notes whether the hex is a tower, and BuildLayout, ExecuteCommand and Volley branch
// on that. For a shot, the archer's sprite and the arrow's sprite get separate event queues,
// matched by waits, while ArrowFlight turns a row of the direction table into the arc. The
// mounted, chariot and shocking archers reuse all the shooting and change only the figure type,
// layout, debris or clone.
struct ArrowRow {
    Point rise;
    Point fall;
    int32_t speed;
    Point aim;
};

// By compass direction of the shot: the arc's lift over its first and second thirds, the speed, and the
// shift of the point the arrows come down on.
constexpr std::array<ArrowRow, 9> kArrows{{
    {{0, 0}, {0, 0}, 150, {0, 0}},
    {{0, -30}, {0, -30}, 150, {0, 0}},
    {{-5, -20}, {-5, -20}, 200, {0, 0}},
    {{0, -45}, {0, -45}, 250, {-15, 0}},
    {{-5, -50}, {-5, -30}, 200, {0, 0}},
    {{0, -30}, {0, -30}, 150, {0, 0}},
    {{5, -30}, {5, -30}, 200, {0, 0}},
    {{0, -45}, {0, -45}, 250, {10, 0}},
    {{0, -20}, {0, -20}, 200, {10, 10}},
}};

// Where a routing archer's bow lands from his rest, by facing.
constexpr std::array<Point, 9> kBowOffsets{
    {{0, 0}, {-30, -30}, {-20, -15}, {0, 0}, {-13, -29}, {-1, -26}, {-17, -14}, {0, 0}, {-28, -20}}};

constexpr int32_t kSoundBow = 1;
constexpr int32_t kSoundArrows = 2;
// The archer and his arrow are separate sprites with separate queues, so these waits, handed to
// StartMissile, are what holds the arrow back while the bow is drawn. Check them again whenever
// the shooting frames change.
constexpr int16_t kBowVolleyWait = 7;
constexpr int16_t kBowCombatWait = 10;
// The bow drawn, loosed and lowered.
const FramePhases kShot{{1, 1}, {2, 6}, {3, 3}};

// Gives one single-picture list for each third of the arc, all from the group named after the
// direction. Picture 0 is the climbing arrow and 2 the falling one, so 0, 1, 2 makes a full arc.
// The direction is used as an index unchecked.
std::vector<List<FrameInfo>> LegFrames(int32_t d, int16_t f1, int16_t f2, int16_t f3) {
    const std::string name = PMissileUnit::kCompass[static_cast<size_t>(d)];
    return {RepeatedFrame(name, f1, 1), RepeatedFrame(name, f2, 1), RepeatedFrame(name, f3, 1)};
}

}  // namespace

PArcher::PArcher(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PMissileUnit(imageSetName, missileKind, region, facing) {
    inTower = PMissileUnit::IsTowerHex(region) ? 1 : 0;
}

// The copy is given kArrows whatever kind this group was built with. Each subclass overrides this,
// since otherwise its copy would be a plain PArcher with the foot layout.
VXPhysicalObject* PArcher::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PArcher(imageSet.Name(), missiles::kArrows, newRegion, newFacing);
}

bool PArcher::KeepsFrontCornersApart() const {
    return true;
}

void PArcher::BuildLayout() {
    // A tower takes its own layout and returns early, so the eight missile sprites and the ranks
    // of four are set up only for archers on the ground.
    if (inTower != 0) {
        BuildTowerLayout(launches::kFootBow);
        return;
    }
    BuildFootLayout();
    SetLaunchOffsets(launches::kFootBow);
    AddMissileSprites(8);
    LinkRanksOfFour();
}

void PArcher::ExecuteCommand(const LogicalCommandInfo& command) {
    if (command.command == BusMessage(msg::EliminateFigures.Id()) && inTower != 0 && IsFigureAlive(0)) {
        // He comes down from the tower: the picture up there is erased.
        VXSprite* archer = FigureSprite(0);
        // The box must be read before the height drops to 0; afterwards it would be that of the
        // lowered sprite, and the old picture would stay on the screen.
        const Box box = archer->GetBox();
        archer->SetHeight(0);
        Query(msg::InvalidateViewBox, box);
    }
    PMissileUnit::ExecuteCommand(command);
}

// Supplies the dropped bow in place of spears, or null when the full-size debris set is missing.
// The landing place is the slot's rest plus the offset for the facing: facing 4 adds (-13, -29). A
// facing outside 1 to 8 is treated as 1.
VXSprite* PArcher::AddSpears(int16_t slot) {
    Tessel<Bitmap>* sets[3] = {RoutDebris(0), RoutDebris(1), RoutDebris(2)};
    if (sets[0] == nullptr) return nullptr;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    const int16_t group = sets[0]->FindGroup("Bow");
    const int16_t size = group >= 0 ? sets[0]->GetGroupSize(group) : 0;
    const Point3D offset =
        SlotOffset(slot, static_cast<int32_t>(at)).Add(Point3D(kBowOffsets[at].x, kBowOffsets[at].y, 0));
    // A missing or empty "Bow" group gives size 0, and the test then picks frame 0 instead of
    // dividing by zero.
    const FrameInfo frame("Bow", static_cast<int16_t>(size > 0 ? platform::ShownDice::Rand() % size : 0));
    return new VXSprite(region, Point3D(offset.x, offset.y, 0), frame, -1, nullptr, 1, sets[0], sets[1],
                        sets[2], 0);
}

VXSprite* PArcher::AddShields(int16_t) {
    return nullptr;
}

std::string PArcher::PrepareFall() {
    return LeaveMount(region);
}

// The aim shift is written into the member target, so each call moves it again: direction 3 turns
// an x of 100 into 85. Volley calls this once and shares the result among all its arrows.
PMissileUnit::Flight PArcher::ArrowFlight(Point3D from, int32_t d) {
    const ArrowRow& row = kArrows[static_cast<size_t>(d)];
    target = target.Add(Point3D(row.aim.x, row.aim.y, 0));
    return ArcFlight(from, target, from, row.rise, row.fall, row.speed);
}

void PArcher::QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t d) {
    const Point3D stance = CombatStance(d);
    const List<FrameInfo> draw = RepeatedFrame(kShooting[static_cast<size_t>(d)], 0, 1);
    const List<FrameInfo> shoot = ShootingFrames(d, kShot, 10);
    sprite.AddFramesEvent(
        region,
        Point4D(static_cast<int16_t>(rest.x + stance.x), static_cast<int16_t>(rest.y + stance.y), 0, 500),
        TurnFrames(kCompass[static_cast<size_t>(d)]), -1, kEventMove, 0);
    // Each shot is queued in three parts, so that the bow's sound falls between the drawing
    // picture and the loosing ones.
    for (int shot = 0; shot < 2; ++shot) {
        sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), draw, -1, kEventFrames, 0);
        sprite.AddSoundEvent(static_cast<SOUND_EVENT>(kSoundBow), 0, 0);
        sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), shoot, -1, kEventFrames, 0);
    }
    // Standing pictures count from 0 and facings from 1, so facing 4 shows picture 3; a facing of
    // 0 would give -1.
    sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0),
                          RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1), -1, kEventFrames,
                          0);
}

void PArcher::QueueCombatMissile(VXSprite& missile, int16_t, Point3D rest, int32_t d, Point3D from,
                                 Point3D launch) {
    const Flight flight = ArrowFlight(from, d);
    StartMissile(missile, rest.Add(launch), kBowCombatWait);
    FlyMissile(missile, flight, rest, launch, Jitter(10), LegFrames(d, 0, 1, 2), kSoundArrows);
    EndMissile(missile, Closing::kAtOnce, 0);
}

void PArcher::Volley(const LogicalCommandInfo& command, int32_t d) {
    Point3D from;
    bool towerTarget = false;
    // BeginVolley fills in from and towerTarget, so it has to come before the choice of pictures
    // and the arc, which depend on them.
    BeginVolley(command, from, towerTarget);
    // Arrows at a tower rise all the way; from a tower they come down all the way.
    int16_t f1 = 0, f2 = 1, f3 = 2;
    if (towerTarget) f1 = f2 = f3 = 0;
    // This line copies f3, so it must follow the tower target test. From a tower to the ground all
    // three become 2; from tower to tower f3 is already 0, and all three stay 0.
    if (inTower != 0) f1 = f2 = f3;
    const Flight flight = ArrowFlight(from, d);
    const std::string shooting = kShooting[static_cast<size_t>(d)];
    const List<FrameInfo> draw = RepeatedFrame(shooting, 0, 1);
    const List<FrameInfo> shoot = ShootingFrames(d, kShot, 0);
    const List<FrameInfo> stand = RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1);
    std::vector<bool> delayed(static_cast<size_t>(spriteCount), false);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        // Rolls 0 to 4 out of 0 to 9 delay the archer, about half of them, so the group doesn't
        // shoot as one. The roll is remembered because his arrow must be held back too.
        if (platform::ShownDice::Rand() % 10 < 5) {
            delayed[static_cast<size_t>(i)] = true;
            sprite->AddTypedEvent(kEventNothing);
        }
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), draw, -1, kEventFrames, 0);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundBow), 0, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), shoot, -1, kEventFrames, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), stand, -1, kEventFrames, 0);
        if (busySprites.Contains(sprite) == 0) busySprites.Append(sprite);
    }
    const Point3D launch = LaunchOffset(d);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* missile = IsFigureAlive(i) ? MissileSprite(i) : nullptr;
        if (missile == nullptr) continue;
        const Point3D rest = RestOf(i, static_cast<int32_t>(facing));
        StartMissile(*missile, rest.Add(launch), kBowVolleyWait);
        // Matches the extra event given to the archer above; without it the arrow would run ahead
        // of his bow.
        if (delayed[static_cast<size_t>(i)]) missile->AddTypedEvent(kEventNothing);
        FlyMissile(*missile, flight, rest, launch, Jitter(10), LegFrames(d, f1, f2, f3), kSoundArrows);
        EndMissile(*missile, Closing::kOverASecond, i);
        if (busySprites.Contains(missile) == 0) busySprites.Append(missile);
    }
}

PMountedArcher::PMountedArcher(const std::string& imageSetName, int16_t missileKind, int16_t region,
                               uint32_t facing)
    : PArcher(imageSetName, missileKind, region, facing) {
    // These replace the values set by the base constructors, which have already run.
    figureType = kFigureMounted;
    layoutVariant = 0;
    standingCount = 2;
}

// The tower mark isn't consulted here, so riders get this layout in any hex: six figures, a
// missile sprite for each, linked in ranks of three.
void PMountedArcher::BuildLayout() {
    BuildMountedLayout();
    SetLaunchOffsets(launches::kMountedBow);
    AddMissileSprites(6);
    LinkRanksOfThree();
}

VXPhysicalObject* PMountedArcher::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PMountedArcher(imageSet.Name(), missiles::kArrows, newRegion, newFacing);
}

PChariotArcher::PChariotArcher(const std::string& imageSetName, int16_t missileKind, int16_t region,
                               uint32_t facing)
    : PArcher(imageSetName, missileKind, region, facing) {
    figureType = kFigureChariot;
    standingCount = 1;
}

// Unlike the foot and mounted layouts, this one sets the launch offsets before building, and adds
// no missile sprites or rank links itself.
void PChariotArcher::BuildLayout() {
    SetLaunchOffsets(launches::kChariotBow);
    BuildChariotLayout();
}

VXPhysicalObject* PChariotArcher::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PChariotArcher(imageSet.Name(), missiles::kArrows, newRegion, newFacing);
}

PShockingArcher::PShockingArcher(const std::string& imageSetName, int16_t missileKind, int16_t region,
                                 uint32_t facing)
    : PArcher(imageSetName, missileKind, region, facing) {
    figureType = kFigureFootB;
}

// Names the VXPhysicalObject version directly to get past PArcher's, which always answers null, so
// these archers can drop shields as well as bows.
VXSprite* PShockingArcher::AddShields(int16_t slot) {
    return VXPhysicalObject::AddShields(slot);
}

VXPhysicalObject* PShockingArcher::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PShockingArcher(imageSet.Name(), missiles::kArrows, newRegion, newFacing);
}
