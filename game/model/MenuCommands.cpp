// The one sender of the model's menu-command switches.
#include "game/model/MenuCommands.h"

#include "framework/bus/FrameworkMessages.h"

namespace model {

// Looks up the message for the wanted switch in a fixed table and sends it with the command number
// from the given component, by the chosen delivery.
void SwitchCommand(Component& sender, int16_t command, MenuSwitch to, MenuDelivery delivery) {
    // In the order of MenuSwitch.
    static constexpr const Message<BusMessage>* kMessages[] = {&msg::EnableMenuItem, &msg::DisableMenuItem,
                                                               &msg::CheckMenuItem, &msg::UncheckMenuItem};
    // The enum value is the index, so kCheck (2) picks CheckMenuItem; a reordered MenuSwitch needs
    // the table reordered with it.
    const Message<BusMessage>& message = *kMessages[static_cast<int>(to)];
    switch (delivery) {
        case MenuDelivery::kDirectQuery:
            sender.DirectQuery(message, BusMessage(command));
            break;
        case MenuDelivery::kQuery:
            sender.Query(message, BusMessage(command));
            break;
        case MenuDelivery::kPost:
            sender.Post(message, BusMessage(command));
            break;
    }
}

}  // namespace model
