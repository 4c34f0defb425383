// A figure for the physical layer benchmarks: its sprites walk by one step and back, command after command.
#pragma once

#include <cstdint>

#include "framework/display/Bitmap.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/Sprite.h"

namespace bench {

class Walker : public PhysicalObject {
  public:
    // Each command moves every sprite by `step`, then back by the same, over `duration` milliseconds.
    Walker(Dim step, int32_t duration) : PhysicalObject("", 0, 0), step(step), duration(duration) {}

    // A sprite showing `image` at `position`, placed in the figure at `offset`.
    void AddWalking(Bitmap& image, Point3D position, Point3D offset) {
        AddSprite(new Sprite(0, position, &image, -1, this, 1), offset);
    }

    void ExecuteCommand(const LogicalCommandInfo&) override {
        out = !out;
        for (int16_t i = 0; i < spriteCount; ++i) {
            Sprite* sprite = GetSprite(i);
            const Point3D at = sprite->GetPosition();
            sprite->AddEvent(
                0,
                Point4D(static_cast<int16_t>(at.x + (out ? step.width : -step.width)),
                        static_cast<int16_t>(at.y + (out ? step.height : -step.height)), 0, duration),
                List<Bitmap*>(), -1, kEventMove, 0);
            busySprites.Append(sprite);
        }
    }
    void CommandFinished(const LogicalCommandInfo& record) override { QueueCommand(record); }

  private:
    const Dim step;
    const int32_t duration;
    bool out = false;
};

}  // namespace bench
