// The payload types a running game knows, registered afresh for each input so that what one input leaves in
// the message registry never changes how the next one reads.
#pragma once

#include <string>

#include "framework/bus/List.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "game/model/ModelTypes.h"

namespace fuzz {

inline void FreshRegistries() {
    DeleteAllTypeInfos();
    ClearMessageRegistry();
    TypeInfo<short>{};
    TypeInfo<int>{};
    TypeInfo<long>{};
    TypeInfo<std::string>{};
    TypeInfo<BusMessage>{};
    TypeInfo<List<short>>{};
    model::RegisterModelTypes();
    RegisterPayloadTypes();
}

}  // namespace fuzz
