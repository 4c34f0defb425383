// The undo list shared by every unit: pushing a unit's state and the list's accessors. Returning to a state
// comes with a later issue and does nothing until then.
#include "framework/bus/MessageRegistry.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXUnit.h"

int16_t VXUnit::UndoBlocked = 0;
List<UndoStruct> VXUnit::UndoList;

void VXUnit::PushUndoState() {
    UndoStruct last;
    if (UndoList.PeekLast(last) && last.unit != unitNumber) UndoList.Clear();

    int16_t ordersLeft = 0;
    ContainerBase* reply = DirectQueryNamedEmpty("ActiveGroup");
    Group* activeGroup = nullptr;
    if (ExtractPayload(reply, activeGroup) && activeGroup && activeGroup->GetLeader())
        ordersLeft = activeGroup->GetLeader()->GetOrdersLeft();
    delete reply;

    UndoList.Append(UndoStruct(unitNumber, selected, hex, GetSecondHex(), facing,
                               static_cast<int16_t>(movementRemaining), legalToOrder, usedThisTurn,
                               actedThisActivation, ordersLeft, 0, 0, 0));
    if (!UndoBlocked)
        delete DirectQuery(ENABLE_MENU_ITEM, Container<BusMessage>(BusMessage(model::kUndoCommand)));
}

void VXUnit::ApplyUnitState(const UndoStruct&) {}

int16_t VXUnit::GetUndoCount() {
    return UndoList.Count();
}

void VXUnit::PopUndoState(UndoStruct& out) {
    if (!UndoList.TakeLast(out)) out = UndoStruct();
}

void VXUnit::ClearUndoList() {
    UndoList.Clear();
}
