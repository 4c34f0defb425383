// The riders' and chariots' javelin groups: their layouts, quick turns and hand-to-hand combat.
#include "game/figures/PMountedJavelinist.h"

#include "game/figures/LaunchPoints.h"

// Sets up the two riding kinds of javelin group, while the volley itself comes from PJavelinist.
// The constructors record the figure type, the mounted state and the standing count; BuildLayout
// then gives the group its sprites and the launch offsets of its own kind. CloneFigure repeats the
// image set and missile kind at a new region and facing, and hands the caller a newly allocated
// group.
PMountedJavelinist::PMountedJavelinist(const std::string& imageSetName, int16_t missileKind, int16_t region,
                                       uint32_t facing)
    : PJavelinist(imageSetName, missileKind, region, facing) {
    figureType = kFigureMounted;
    layoutVariant = 0;
    mounted = 1;
    standingCount = 2;
}

void PMountedJavelinist::BuildLayout() {
    BuildMountedLayout();
    SetLaunchOffsets(launches::kMountedJavelin);
    AddMissileSprites(6);
    LinkRanksOfThree();
}

VXPhysicalObject* PMountedJavelinist::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PMountedJavelinist(imageSet.Name(), missileKind, newRegion, newFacing);
}

PChariotJavelinist::PChariotJavelinist(const std::string& imageSetName, int16_t missileKind, int16_t region,
                                       uint32_t facing)
    : PJavelinist(imageSetName, missileKind, region, facing) {
    figureType = kFigureChariot;
    mounted = 1;
    standingCount = 1;
}

void PChariotJavelinist::BuildLayout() {
    SetLaunchOffsets(launches::kChariotJavelin);
    // No AddMissileSprites call is needed here, because the chariot layout brings a missile for
    // each chariot.
    BuildChariotLayout();
}

VXPhysicalObject* PChariotJavelinist::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PChariotJavelinist(imageSet.Name(), missileKind, newRegion, newFacing);
}
