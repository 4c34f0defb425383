// PCardaces: a phalanx whose twenty figures also throw javelins. On "MissileFire" the figures of each hex
// turn towards the target and throw, and each figure's own missile sprite flies in an arc to the target
// hex; everything else is the phalanx's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/figures/PPhalanx.h"

class PCardaces : public PPhalanx {
  public:
    PCardaces(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);
    ~PCardaces() override;

    // The phalanx's layout and a resting missile sprite for each figure; the last plays every sound.
    void BuildLayout() override;
    // "MissileFire" plays the volley; the rest are the phalanx's.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    void CommandFinished(const LogicalCommandInfo& command) override;
    // The missile sprites (each marked 0 absent, 1 waited for by the running command, 2 not) with the
    // volley's target and the launch offsets, then the phalanx's form. Reading reuses the missile sprites
    // the group has and refuses a damaged record whole.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

    int16_t MissileSpriteCount() const { return missileSpriteCount; }
    VXSprite* MissileSprite(int16_t figure) const;
    Point3D Target() const { return target; }

  private:
    // The volley towards the command's hex; `direction` the screen direction of the first hex's throw.
    void Volley(const LogicalCommandInfo& command, int32_t direction);
    // The second hex's throw for the first hex's, chosen by where the throw goes seen from the facing.
    int32_t SecondHexDirection(int32_t direction) const;
    // A resting missile sprite of the group's missile kind.
    std::unique_ptr<VXSprite> NewMissile() const;
    // Reads the missile part of the record; with `apply` into the group, else only checking it.
    void ReadMissiles(SuperString& stream, bool apply);

    int16_t missileSpriteCount = 0;
    Point3D target;
    std::array<Tessel<Bitmap>*, 3> missileImages{};
    std::vector<std::unique_ptr<VXSprite>> missileSprites;
    std::array<Point3D, 9> launchOffsets{};
};
VX_TYPE_NAME(PCardaces);
