// PLeader: the single figure of a leader, who waves his standard himself instead of carrying a flag, takes
// no cohesion losses, and when he falls is replaced by a new leader standing in his place.
#pragma once

#include <cstdint>
#include <string>

#include "game/figures/VXPhysicalObject.h"

class PLeader : public VXPhysicalObject {
  public:
    // `onElephant` non-zero: a leader riding an elephant.
    PLeader(const std::string& imageSetName, int16_t region, uint32_t facing, int16_t onElephant);

    void BuildLayout() override;
    // The leader's own commands: wounds, flags, elimination and teleport; he ignores cohesion hits, routs,
    // rampage deaths, restored cohesion and animated combats. The rest are the base's.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    // The standing frames' name (a u16 length and its bytes), then the base's form. A damaged name fails the
    // stream and changes nothing.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    int32_t GetTurnSpeed() const override;

    const std::string& StandingName() const { return standingName; }

  private:
    void Eliminate();
    void Teleport(const List<short>& path);
    // Sprite 0 back to its standing frame.
    void Stand();
    // Sprite 0 waves the standard in the leader's facing until its next event.
    void Wave(int16_t eventRegion, Point3D at);

    std::string standingName = "Standing";
};
VX_TYPE_NAME(PLeader);
