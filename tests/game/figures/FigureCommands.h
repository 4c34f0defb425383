// What the figure tests give the figures: the region they stand in, the tick of a scripted battle, lists of
// hexes and the volley command.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/bus/Payload.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/GameMessages.h"

namespace figuretest {

// The region the figures under test stand in.
inline constexpr int16_t kRegion = 505;
// The milliseconds between two ticks of a scripted battle.
inline constexpr int32_t kTick = 100;

inline List<short> Hexes(std::initializer_list<int> hexes) {
    List<short> list;
    for (int hex : hexes) list.Append(static_cast<short>(hex));
    return list;
}

// A missile fire command: a volley in screen direction `direction` at `hex`.
inline LogicalCommandInfo Volley(int32_t direction, int16_t hex) {
    return LogicalCommandInfo(0, new Container<DIRECTION>(static_cast<DIRECTION>(direction)), hex,
                              msg::MissileFire.Id());
}

}  // namespace figuretest
