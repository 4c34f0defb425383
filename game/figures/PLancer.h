// PLancer: lance-armed cavalry in a six-figure formation of two ranks; two riders never fall to cohesion
// losses, and the group turns in half the foot's time.
#pragma once

#include <cstdint>
#include <string>

#include "game/figures/VXPhysicalObject.h"

class PLancer : public VXPhysicalObject {
  public:
    // `second` non-zero: the second lancer kind, whose fallen riders leave armoured horses.
    PLancer(const std::string& imageSetName, int16_t region, uint32_t facing, int16_t second);

    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    int32_t GetTurnSpeed() const override;
};
VX_TYPE_NAME(PLancer);

// The divisor of turning times of the groups that turn in half the foot's time: lancers, leaders and
// loose horses.
int32_t QuickTurnSpeed(int32_t stepDirection);
