// The logical layer's fixed messages that carry a command to an object's figure, declared with their payload.
#pragma once

#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"

namespace msg {

// A command to the figure of `objectNumber`: what to do, where, and what to post when it is done.
inline constexpr Message<LogicalCommandInfo> LogicalCommand{LOGICAL_COMMAND};
// An object was selected; its figure shows it.
inline constexpr Message<LogicalCommandInfo> LogicalObjectSelected{LOGICAL_OBJECT_SELECTED};

}  // namespace msg
