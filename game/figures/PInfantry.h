// PInfantry: foot in an eight-figure formation of two ranks, the rear rank stepping into the gaps.
#pragma once

#include <cstdint>
#include <string>

#include "game/figures/VXPhysicalObject.h"

class PInfantry : public VXPhysicalObject {
  public:
    // `figureType` 0 to 2 selects the foot's sounds and walking data; `layoutVariant` its fighting strokes
    // (2: no spears to drop).
    PInfantry(const std::string& imageSetName, int32_t figureType, int32_t layoutVariant, int16_t region,
              uint32_t facing);

    void BuildLayout() override;
    // No spear for the variant that carries none.
    VXSprite* AddSpears(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
};
VX_TYPE_NAME(PInfantry);
