// PLancer: the mounted formation of the lancers.
#include "game/figures/PLancer.h"

// Sets up the six riders through the base's mounted layout; the figure type alone records which
// lancer kind it is, and CloneFigure turns it back into the flag.
PLancer::PLancer(const std::string& imageSetName, int16_t region, uint32_t facing, int16_t second)
    : VXPhysicalObject(imageSetName, region, facing) {
    figureType = second != 0 ? kFigureLancerB : kFigureLancer;
    layoutVariant = 0;
    standingCount = 2;
}

void PLancer::BuildLayout() {
    BuildMountedLayout();
    LinkRanksOfThree();
}

VXPhysicalObject* PLancer::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PLancer(imageSet.Name(), newRegion, newFacing, figureType == kFigureLancerB ? 1 : 0);
}

int32_t PLancer::GetTurnSpeed() const {
    return QuickTurnSpeed(stepDirection);
}

// Being a divisor, the larger 260 makes steps 3 and 7 turn faster than the rest.
int32_t QuickTurnSpeed(int32_t stepDirection) {
    return stepDirection == 3 || stepDirection == 7 ? 260 : 166;
}
