// What the figure groups share: the sounds every group plays, how long a missile lies where it landed, and
// the small steps from the commands and the map's points to their own.
#pragma once

#include <cstdint>

#include "framework/bus/Utils.h"
#include "framework/physical/LogicalCommandInfo.h"

namespace figures {

inline constexpr int32_t kSoundCombatEnd = 16;
inline constexpr int32_t kSoundDeath = 17;

// A missile lies still this long after it lands, which holds the volley open.
inline constexpr int32_t kLanded = 1000;

inline bool IsCommand(const LogicalCommandInfo& command, BusMessage id) {
    return command.command == id;
}

// The point on the ground.
inline Point3D GroundPoint(Point p) {
    return Point3D(p.x, p.y, 0);
}

}  // namespace figures
