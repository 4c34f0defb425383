// RegisterRelayedTypes: the fixed list of the types that cross between the machines of a network game.
#include "game/net/RelayedTypes.h"

#include <string>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SetTextData.h"
#include "framework/landscape/Direction.h"
#include "framework/net/ChatMsg.h"
#include "framework/net/ConnectionRecords.h"
#include "framework/net/SerialIO.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "game/shell/DialogEvent.h"

void RegisterRelayedTypes() {
    // The rules' records and enumerations, which relayed messages carry or hold inside them.
    RegisterPayloadTypes();
    payloads::RegisterTypes<short, unsigned short, long, unsigned long, std::string, List<short>,
                            List<unsigned short>, List<long>, List<unsigned long>, List<RampageStruct>,
                            DIRECTION, LogicalCommandInfo, SetTextData, ConnectionEvent, MessageResponse,
                            ChatMsg, DialogEvent>();
    // What a unit's move or a shock combat names inside its command, to be sent on when the figures are done:
    // a machine reads a name it has not registered as no message at all and refuses the whole command.
    for (const char* name : {"UnitCombat", "MovementDone", "OWMovementDone", "AdvancingDone", "PursuitDone",
                             "ContinuePursuit", "GroupMovementDone", "MLEMovementDone", "RoutingDone"})
        RegisterMessageName(name);
}
