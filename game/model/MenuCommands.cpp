// The one sender of the model's menu-command switches.
#include "game/model/MenuCommands.h"

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"

namespace model {

void SwitchCommand(Component& sender, int16_t command, MenuSwitch to, MenuDelivery delivery) {
    // In the order of MenuSwitch.
    static constexpr MessageId kMessages[] = {ENABLE_MENU_ITEM, DISABLE_MENU_ITEM, CHECK_MENU_ITEM,
                                              UNCHECK_MENU_ITEM};
    const MessageId id = kMessages[static_cast<int>(to)];
    const Container<BusMessage> payload{BusMessage(command)};
    switch (delivery) {
        case MenuDelivery::kDirectQuery:
            delete sender.DirectQuery(id, payload);
            break;
        case MenuDelivery::kQuery:
            delete sender.Query(id, payload);
            break;
        case MenuDelivery::kPost:
            sender.Post(id, payload);
            break;
    }
}

}  // namespace model
