// PAxeman: axe-throwing infantry, who throw a spinning axe in a volley and fight hand to hand in a combat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/figures/PMissileUnit.h"

class PAxeman : public PMissileUnit {
  public:
    PAxeman(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);

    void BuildLayout() override;
    // A routing axeman drops his shield but no spear.
    VXSprite* AddSpears(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    // The axe volley.
    void Volley(const LogicalCommandInfo& command, int32_t direction) override;
};
VX_TYPE_NAME(PAxeman);
