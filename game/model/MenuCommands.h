// How the battlefield model switches its menu and toolbar commands (the numbers in ResourceIds.h): enabled,
// greyed, checked or unchecked, in one of the bus's three deliveries.
#pragma once

#include <cstdint>

#include "framework/bus/Component.h"

namespace model {

// ENABLE_MENU_ITEM, DISABLE_MENU_ITEM, CHECK_MENU_ITEM and UNCHECK_MENU_ITEM, in that order.
enum class MenuSwitch { kEnable, kDisable, kCheck, kUncheck };

// The frame window answers none of them; they differ in when the switch is made: a direct query at once, a
// query in its turn among the queries, a post after the deliveries already queued.
enum class MenuDelivery { kDirectQuery, kQuery, kPost };

// kEnable when `enabled`, else kDisable.
constexpr MenuSwitch EnabledIf(bool enabled) {
    return enabled ? MenuSwitch::kEnable : MenuSwitch::kDisable;
}

// Sends the switch of `command` from `sender`.
void SwitchCommand(Component& sender, int16_t command, MenuSwitch to,
                   MenuDelivery delivery = MenuDelivery::kDirectQuery);

// Enables `command` when `enabled`, else greys it, at once.
inline void SwitchEnabled(Component& sender, int16_t command, bool enabled) {
    SwitchCommand(sender, command, EnabledIf(enabled));
}

}  // namespace model
