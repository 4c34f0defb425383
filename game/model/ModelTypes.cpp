// Registration of the model's shared payload types, in the order other machines expect.
#include "game/model/ModelTypes.h"

#include "framework/bus/Payload.h"
#include "framework/bus/SetTextData.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/LogicalCommandInfo.h"

namespace model {

void RegisterModelTypes() {
    // Temporaries, not statics: each construction registers again after the registry was emptied.
    TypeInfo<DIRECTION>{};
    TypeInfo<LogicalCommandInfo>{};
    TypeInfo<SetTextData>{};
}

}  // namespace model
