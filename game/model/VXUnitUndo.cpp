// The undo list shared by every unit: pushing a unit's state, returning to a state taken back, and the list's
// accessors. The fighting unit's extra fields are Combat's.
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXUnit.h"

// Keeps one list of unit snapshots, shared through static members, and puts a unit back into a
// snapshot taken from it. PushUndoState appends a record, PopUndoState takes the newest one off,
// and ApplyUnitState restores it once IsPossibleState has accepted it. Popping has to come before
// applying, because ApplyUnitState reads an empty list as meaning that nothing is left to undo. A
// nonzero `UndoBlocked` keeps a push from enabling the undo command, though the record is still
// stored.
int16_t VXUnit::UndoBlocked = 0;
List<UndoStruct> VXUnit::UndoList;

void VXUnit::PushUndoState() {
    UndoStruct last;
    // The list holds the records of one unit at a time: after two pushes by unit 4, a push by unit
    // 7 leaves only the record of unit 7.
    if (UndoList.PeekLast(last) && last.unit != unitNumber) UndoList.Clear();

    int16_t ordersLeft = 0;
    Group* activeGroup = DirectQuery(msg::ActiveGroup).value_or(nullptr);
    if (activeGroup && activeGroup->GetLeader()) ordersLeft = activeGroup->GetLeader()->GetOrdersLeft();

    UndoList.Append(UndoStruct(unitNumber, selected, hex, GetSecondHex(), facing,
                               static_cast<int16_t>(movementRemaining), legalToOrder, usedThisTurn,
                               actedThisActivation, ordersLeft, 0, 0, 0));
    if (!UndoBlocked) model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kEnable);
}

// A hex of -1 passes as being off the map; without a landscape it is the only one that does.
// Negative points are refused because ApplyUnitState casts them to unsigned, where -1 would become
// 65535.
int16_t VXUnit::IsPossibleState(const UndoStruct& state) const {
    const auto placeable = [this](int16_t at) {
        return at == -1 || (landscape && landscape->IsInsideMap(at));
    };
    return placeable(state.hex) && placeable(state.secondHex) && model::IsUnitFacing(state.facing) &&
           (!twoHex || state.secondHex == SecondHexAt(state.hex, state.facing)) && state.movementLeft >= 0;
}

void VXUnit::ApplyUnitState(const UndoStruct& state) {
    // Checked before anything is written, so a refused state leaves the unit untouched.
    if (!IsPossibleState(state)) return;
    int16_t lastOrdered = unitNumber;
    if (UndoList.IsEmpty()) {
        model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
        lastOrdered = 0x7FFF;
    }

    movementRemaining = static_cast<uint16_t>(state.movementLeft);
    legalToOrder = state.legalToOrder;
    usedThisTurn = state.usedThisTurn;
    actedThisActivation = state.acted;

    // Sets `place` (the hex or the second hex) to `to`, moving the unit in the occupant lists with it.
    const auto relocate = [this](int16_t& place, int16_t to) {
        // `place` refers to the member itself, so the old entry must be removed before the
        // assignment overwrites the hex it is listed under.
        if (landscape && place != -1) landscape->RemoveUnitFromHex(this, place);
        place = to;
        if (landscape && place != -1) landscape->AddUnitToHex(this, place);
    };

    if (state.facing == facing) {
        if (state.hex != hex) {
            List<short> path;
            // Built before `relocate` changes `hex`, since the path leads from the present hex
            // back to the former one.
            path.Append(hex);
            path.Append(state.hex);
            relocate(hex, state.hex);
            if (twoHex && state.secondHex != secondHex) relocate(secondHex, state.secondHex);
            Query(msg::LogicalCommand,
                  LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<List<short>>(path), hex,
                                     msg::UnitTeleport.Id()));
        } else if (state.selected != selected && !UndoList.IsEmpty()) {
            // Subscribed before the message is posted below, so that this unit hears its own
            // selection.
            Subscribe<&VXUnit::OnSelected>(msg::LogicalObjectSelected);
            Query(msg::UnitDeselected);
            Post(msg::LogicalObjectSelected,
                 LogicalCommandInfo(static_cast<uint16_t>(unitNumber), nullptr, hex, BusMessage(0)));
        }
    } else {
        // Four of the eight compass steps make the opposite facing, for example north-east and
        // south-west. Must be worked out before `facing` is overwritten.
        const bool aboutFace = RotateClockwise(state.facing, 4) == facing;
        facing = state.facing;
        int16_t commandHex = hex;
        if (twoHex) {
            if (state.hex != hex) {
                // The command names the hex that stays put, the pivot: the second hex if the first
                // one swings, and the first if the second does.
                commandHex = secondHex;
                relocate(hex, state.hex);
            }
            if (state.secondHex != secondHex) {
                relocate(secondHex, state.secondHex);
                commandHex = hex;
            }
        }
        if (aboutFace) {
            Query(msg::LogicalCommand,
                  LogicalCommandInfo(static_cast<uint16_t>(unitNumber), nullptr, 0, msg::AboutFaceNA.Id()));
        } else {
            Query(msg::LogicalCommand,
                  LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<DIRECTION>(facing),
                                     commandHex, msg::ChangeFacingNA.Id()));
        }
    }

    Group* activeGroup = DirectQuery(msg::ActiveGroup).value_or(nullptr);
    if (activeGroup && activeGroup->GetLeader()) {
        // Gives the leader back the order count stored with the record, so an undone order is not
        // charged.
        activeGroup->GetLeader()->SetOrdersLeft(state.ordersLeft);
        activeGroup->GetLeader()->SetLastOrderedUnit(lastOrdered);
    }

    if (selected) {
        // The old highlights go first, while `legalHexes` still names them; the new search then
        // runs with position, facing and points restored.
        Post(msg::DehighlightRegions, legalHexes);
        legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
        Post(msg::HighlightRegions, legalHexes);
        Post(msg::InvalidateView);
    }
}

int16_t VXUnit::GetUndoCount() {
    return UndoList.Count();
}

void VXUnit::PopUndoState(UndoStruct& out) {
    // An empty list yields a default record, so `out` never keeps what the caller had in it.
    if (!UndoList.TakeLast(out)) out = UndoStruct();
}

void VXUnit::ClearUndoList() {
    UndoList.Clear();
}
