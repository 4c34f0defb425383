// PInfantry: the foot formation and its spears.
#include "game/figures/PInfantry.h"

// Leaves nearly all the work of the foot formation to the base class: the constructor fixes the
// type and variant that cloning hands on, and the layout is built before its ranks are linked.
PInfantry::PInfantry(const std::string& imageSetName, int32_t figureType, int32_t layoutVariant,
                     int16_t region, uint32_t facing)
    : VXPhysicalObject(imageSetName, region, facing) {
    this->figureType = figureType;
    this->layoutVariant = layoutVariant;
}

void PInfantry::BuildLayout() {
    BuildFootLayout();
    LinkRanksOfFour();
}

VXSprite* PInfantry::AddSpears(int16_t slot) {
    return layoutVariant == 2 ? nullptr : VXPhysicalObject::AddSpears(slot);
}

VXPhysicalObject* PInfantry::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PInfantry(imageSet.Name(), figureType, layoutVariant, newRegion, newFacing);
}
