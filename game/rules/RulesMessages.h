// The messages the battle bus exchanges with the game shell, declared once with their payload and, for a
// query, its answer.
#pragma once

#include <string>

#include "framework/bus/Message.h"

namespace msg {

// The prototype index of a unit-type name; -1 for a name no type has.
inline constexpr Message<std::string, short> GetIndexOfUnitType{"GetIndexOfUnitType"};

}  // namespace msg
