// POxybeles: a bolt-thrower, one engine with its crew that shoots a bolt in a flat flight, in a volley and
// at the enemy it faces in a combat; in a tower it stands on the tower's top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/figures/PMissileUnit.h"

class POxybeles : public PMissileUnit {
  public:
    POxybeles(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);

    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool ShootsInCombat() const override { return true; }
    void Volley(const LogicalCommandInfo& command, int32_t direction) override;
    // A wrecked engine keeps its picture.
    bool HidesFallenWithoutFrames() const override { return false; }
    // The engine shoots where it stands.
    Point3D CombatStance(int32_t) const override { return {}; }
    void QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t compass) override;
    void QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t compass, Point3D from,
                            Point3D launch) override;
};
VX_TYPE_NAME(POxybeles);
