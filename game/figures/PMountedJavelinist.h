// The javelin throwers who ride: PMountedJavelinist (six riders) and PChariotJavelinist (three chariots).
// Their volley is the javelins' in its mounted and chariot forms; in a combat they fight hand to hand, a
// fallen rider's horse running off or falling, a fallen chariot now and then running away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/figures/PJavelinist.h"

class PMountedJavelinist : public PJavelinist {
  public:
    PMountedJavelinist(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return false; }
    bool ShootsInCombat() const override { return false; }
};
VX_TYPE_NAME(PMountedJavelinist);

class PChariotJavelinist : public PJavelinist {
  public:
    PChariotJavelinist(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return false; }
    bool ShootsInCombat() const override { return false; }
};
VX_TYPE_NAME(PChariotJavelinist);
