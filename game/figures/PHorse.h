// PHorse: a one-figure group made during play for a horse that runs off without its rider or a chariot
// that runs away. It belongs to no unit of the rules; its one command is queued when it is made, and a
// delayed group stays hidden for a while before the command plays.
#pragma once

#include <cstdint>
#include <string>

#include "game/figures/VXPhysicalObject.h"

class PHorse : public VXPhysicalObject {
  public:
    // `delayedStart` non-zero: the figure shows only after seven hidden ticks and a still stand of 1300 to
    // 2299 units of time.
    PHorse(const std::string& imageSetName, int16_t region, uint32_t facing, int32_t figureType,
           int16_t delayedStart);

    // One hidden figure just below the hex's centre.
    void BuildLayout() override;
    // A "CohesionHit" shows the figure after its fall is queued; a move shows it for the run and hides it at
    // the path's end. Every other command is the base's.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    // Half the base's turning time.
    int32_t GetTurnSpeed() const override;

    int16_t DelayedStart() const { return delayedStart; }

  protected:
    // It runs without its rider's flag.
    bool IsRiderlessHorse() const override { return true; }

  private:
    void QueueDelay();

    int16_t delayedStart;
};
VX_TYPE_NAME(PHorse);
