// The javelin throwers on foot: their layout, the javelin volley of every javelin figure, the light
// infantry's combat throw, and the kinds that fight hand to hand.
#include "game/figures/PJavelinist.h"

#include "game/figures/FigureBasics.h"
#include "game/figures/JavelinFlight.h"
#include "game/figures/LaunchPoints.h"

namespace {

// Supplies the throwers' side of the missile unit's scripts. For a volley, Volley picks frame
// counts and waits and hands them to ThrowVolley; in a combat, the base's step calls
// QueueCombatShots for the figure and then QueueCombatMissile for its javelin. ThrowStep serves
// both paths, because the base also uses it to work out where the hand is. The hand-to-hand kinds
// keep the volley and change only the type data, shields and combat behaviour.
constexpr int16_t kJavelinCombatWait = 9;
// The javelin raised, thrown and followed through.
const FramePhases kThrow{{1, 5}, {2, 1}, {3, 6}};

}  // namespace

PJavelinist::PJavelinist(const std::string& imageSetName, int16_t missileKind, int16_t region,
                         uint32_t facing)
    : PMissileUnit(imageSetName, missileKind, region, facing) {
    figureType = kFigureFoot;
}

VXPhysicalObject* PJavelinist::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PJavelinist(imageSet.Name(), missileKind, newRegion, newFacing);
}

// Eight missiles match the eight foot figures, since a figure and its javelin share one index.
void PJavelinist::BuildLayout() {
    BuildFootLayout();
    SetLaunchOffsets(launches::kFootJavelin);
    AddMissileSprites(8);
    LinkRanksOfFour();
}

void PJavelinist::Volley(const LogicalCommandInfo& command, int32_t d) {
    ThrowStyle style;
    // Image 0 serves the climb and both legs towards a tower, image 1 the ordinary descent. With
    // southRises set, a throw in direction 5 keeps the climbing image to the end.
    style.rise = style.towerRise = style.towerFall = {0};
    style.fall = {1};
    style.southRises = true;
    // Riders throw from the saddle in fewer frames; foot and chariots take a step into the throw.
    const bool foot = mounted == 0 || figureType == kFigureChariot;
    style.waitFrames = foot ? 4 : 3;
    if (foot) {
        style.throwFrames = kThrow;
    } else {
        // A missing group counts as 0 phases and takes the three-phase throw. Both mounted forms
        // last eleven frames (4+1+6 or 2+4+1+4), one fewer than the twelve of kThrow.
        const int16_t group = imageSet.FindGroup("MN");
        const int16_t phases = group >= 0 ? imageSet.GetGroupSize(group) : 0;
        style.throwFrames =
            phases < 4 ? FramePhases{{0, 4}, {1, 1}, {2, 6}} : FramePhases{{0, 2}, {1, 4}, {2, 1}, {3, 4}};
    }
    ThrowVolley(command, d, style);
}

VXSprite* PJavelinist::AddShields(int16_t) {
    return nullptr;
}

Point3D PJavelinist::ThrowStep(int32_t d) const {
    // Throwers on foot step forward as they let go; riders, chariots and elephants throw where they stand.
    return mounted == 0 && d >= 1 && d <= 8
               ? figures::GroundPoint(javelins::kFlights[static_cast<size_t>(d)].release)
               : Point3D();
}

// The figure moves to its stance in 500 units of time while it turns, throws, and ends in the
// standing frame of the unit's own facing.
void PJavelinist::QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t e) {
    const Point3D stance = CombatStance(e);
    // Twelve throwing frames and ten standing ones, 22 in all.
    const List<FrameInfo> throwFrames = ShootingFrames(e, kThrow, 10);
    sprite.AddFramesEvent(
        region,
        Point4D(static_cast<int16_t>(rest.x + stance.x), static_cast<int16_t>(rest.y + stance.y), 0, 500),
        TurnFrames(kCompass[static_cast<size_t>(e)]), -1, kEventMove, 0);
    sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), throwFrames, -1, kEventFrames, 0);
    sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0),
                          RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1), -1, kEventFrames,
                          0);
}

// Relies on ShootingCombatStep having set the target afresh for this figure; otherwise the
// sideways shift below would add up from one javelin to the next.
void PJavelinist::QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t e, Point3D from,
                                     Point3D launch) {
    const javelins::Flight& row = javelins::kFlights[static_cast<size_t>(e)];
    target.x = static_cast<int16_t>(target.x + row.targetShift);
    const Flight flight = ThrowFlight(from, target, row.apex, row.speed);
    const std::string compass = kCompass[static_cast<size_t>(e)];
    StartMissile(missile, rest.Add(launch), kJavelinCombatWait);
    // Image 0 is shown on the climb and image 1 on the descent.
    FlyThrown(missile, figure, flight, rest, launch, RepeatedFrame(compass, 0, 1),
              RepeatedFrame(compass, 1, 1));
}

// Goes past the parent, whose version returns null, to the general one.
VXSprite* PShockingJavelinist::AddShields(int16_t slot) {
    return VXPhysicalObject::AddShields(slot);
}

VXPhysicalObject* PShockingJavelinist::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PShockingJavelinist(imageSet.Name(), missileKind, newRegion, newFacing);
}

// The parent's constructor has already set kFigureFoot, so the type must be replaced here in the
// body.
PCohort::PCohort(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PShockingJavelinist(imageSetName, missileKind, region, facing) {
    figureType = kFigureFootC;
    layoutVariant = 2;
}

// Each class clones itself; an inherited version would turn the copy into its parent's kind.
VXPhysicalObject* PCohort::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PCohort(imageSet.Name(), missileKind, newRegion, newFacing);
}

PLegionnaire::PLegionnaire(const std::string& imageSetName, int16_t missileKind, int16_t region,
                           uint32_t facing)
    : PShockingJavelinist(imageSetName, missileKind, region, facing) {
    figureType = kFigureFootC;
    layoutVariant = 2;
}

VXPhysicalObject* PLegionnaire::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PLegionnaire(imageSet.Name(), missileKind, newRegion, newFacing);
}
