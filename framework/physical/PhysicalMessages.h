// The messages between the logical layer and the figures of its objects, declared with their payloads: the
// commands to a figure, its creation, the figures' activity and the end of a battle.
#pragma once

#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"

namespace msg {

// A command to the figure of `objectNumber`: what to do, where, and what to post when it is done.
inline constexpr Message<LogicalCommandInfo> LogicalCommand{LOGICAL_COMMAND};
// An object was selected; its figure shows it.
inline constexpr Message<LogicalCommandInfo> LogicalObjectSelected{LOGICAL_OBJECT_SELECTED};
// A new object's figure: its number, what its figure is made from in the data payload, and its hex.
inline constexpr Message<LogicalCommandInfo> LogicalUnitCreated{LOGICAL_UNIT_CREATED};
// A figure has commands to play, and has none left: its bus slot.
inline constexpr Message<short> PhysicalObjectActivated{PHYSICAL_OBJECT_ACTIVATED};
inline constexpr Message<short> PhysicalObjectDeactivated{PHYSICAL_OBJECT_DEACTIVATED};
// The battle is over; every component drops its battle state.
inline constexpr Message<NoData> CloseGame{"CloseGame"};

}  // namespace msg
