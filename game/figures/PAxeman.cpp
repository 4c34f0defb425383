// The axemen's layout and their axe volley.
#include "game/figures/PAxeman.h"

#include "game/figures/LaunchPoints.h"
#include "game/figures/MissileImages.h"

PAxeman::PAxeman(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PMissileUnit(imageSetName, missileKind, region, facing) {
    figureType = kFigureFootB;
    layoutVariant = 2;
}

VXPhysicalObject* PAxeman::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PAxeman(imageSet.Name(), missiles::kAxes, newRegion, newFacing);
}

void PAxeman::BuildLayout() {
    BuildFootLayout();
    SetLaunchOffsets(launches::kAxe);
    AddMissileSprites(8);
    LinkRanksOfFour();
}

void PAxeman::Volley(const LogicalCommandInfo& command, int32_t d) {
    // The axe turns over as it rises and comes down edge first; at a tower it rises all the way.
    ThrowStyle style;
    style.throwFrames = {{1, 5}, {2, 1}, {3, 1}, {4, 5}};
    style.waitFrames = 3;
    style.rise = {0, 1};
    style.fall = {2};
    style.towerRise = {0, 0};
    style.towerFall = {0};
    ThrowVolley(command, d, style);
}

VXSprite* PAxeman::AddSpears(int16_t) {
    return nullptr;
}
