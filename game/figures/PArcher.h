// The archers: PArcher on foot (eight figures, or one on a tower), PMountedArcher (six horse archers),
// PChariotArcher (three chariots) and PShockingArcher (foot archers who fight hand to hand). They shoot
// arrows in an arc, in a volley and at the enemy they face in a combat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/figures/PMissileUnit.h"

class PArcher : public PMissileUnit {
  public:
    // Stands in a tower when its hex has one.
    PArcher(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);

    void BuildLayout() override;
    // A unit eliminated in a tower first comes down from it.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    // A routing archer drops his bow, and has no shield.
    VXSprite* AddSpears(int16_t slot) override;
    VXSprite* AddShields(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override;
    bool ShootsInCombat() const override { return true; }
    void Volley(const LogicalCommandInfo& command, int32_t direction) override;
    std::string PrepareFall() override;
    void QueueCombatShots(VXSprite& sprite, Point3D rest, int32_t compass) override;
    void QueueCombatMissile(VXSprite& missile, int16_t figure, Point3D rest, int32_t compass, Point3D from,
                            Point3D launch) override;

  private:
    // The arrow's arc towards `target`, moved by the direction's aim.
    Flight ArrowFlight(Point3D from, int32_t direction);
};
VX_TYPE_NAME(PArcher);

class PMountedArcher : public PArcher {
  public:
    PMountedArcher(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return false; }
};
VX_TYPE_NAME(PMountedArcher);

class PChariotArcher : public PArcher {
  public:
    PChariotArcher(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return false; }
};
VX_TYPE_NAME(PChariotArcher);

class PShockingArcher : public PArcher {
  public:
    PShockingArcher(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    // A shield to drop.
    VXSprite* AddShields(int16_t slot) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

  protected:
    bool KeepsFrontCornersApart() const override { return false; }
    // The strokes of a foot soldier in a combat.
    bool ShootsInCombat() const override { return false; }
};
VX_TYPE_NAME(PShockingArcher);
