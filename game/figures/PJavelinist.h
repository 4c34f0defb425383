// The javelin throwers on foot: PJavelinist (light infantry who throw at the enemy they face in a combat
// too), PShockingJavelinist (who fight hand to hand), and its heavy forms PCohort and PLegionnaire. All throw
// their javelins in a volley.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/figures/PMissileUnit.h"

class PJavelinist : public PMissileUnit {
  public:
    PJavelinist(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);

    void BuildLayout() override;
    // A routing javelinist drops no shield.
    VXSprite* AddShields(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

    int16_t IsMountedThrower() const { return mounted; }

  protected:
    bool KeepsFrontCornersApart() const override { return true; }
    bool ShootsInCombat() const override { return true; }
    // The javelin volley on foot, mounted or from chariots.
    void Volley(const LogicalCommandInfo& command, int32_t direction) override;
    void QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t compass) override;
    void QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t compass, Point3D from,
                            Point3D launch) override;
    Point3D ThrowStep(int32_t direction) const override;

    // 1 for the riders, chariots and elephants, whose volley differs from the foot's.
    int16_t mounted = 0;
};
VX_TYPE_NAME(PJavelinist);

class PShockingJavelinist : public PJavelinist {
  public:
    using PJavelinist::PJavelinist;
    // A shield to drop.
    VXSprite* AddShields(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return false; }
    // The strokes of a foot soldier in a combat.
    bool ShootsInCombat() const override { return false; }
};
VX_TYPE_NAME(PShockingJavelinist);

class PCohort : public PShockingJavelinist {
  public:
    PCohort(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
};
VX_TYPE_NAME(PCohort);

class PLegionnaire : public PShockingJavelinist {
  public:
    PLegionnaire(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
};
VX_TYPE_NAME(PLegionnaire);
