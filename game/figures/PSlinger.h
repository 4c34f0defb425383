// PSlinger: slingers, eight figures on foot (or one on a tower) who whirl their slings and send stones in
// an arc, in a volley and at the enemy they face in a combat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/figures/PMissileUnit.h"

class PSlinger : public PMissileUnit {
  public:
    // Stands in a tower when its hex has one.
    PSlinger(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);

    void BuildLayout() override;
    // Slingers drop neither spears nor shields.
    VXSprite* AddSpears(int16_t slot) override;
    VXSprite* AddShields(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return true; }
    bool ShootsInCombat() const override { return true; }
    void Volley(const LogicalCommandInfo& command, int32_t direction) override;
    void QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t compass) override;
    void QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t compass, Point3D from,
                            Point3D launch) override;

  private:
    // The stone's arc towards `target`, its thirds measured from the launch point.
    Flight StoneFlight(Point3D from, Point3D launch, int32_t direction) const;
};
VX_TYPE_NAME(PSlinger);
