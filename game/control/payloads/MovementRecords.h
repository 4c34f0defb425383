// Payload records of movement, facing, undo and unit location, with the stream forms of the ones that cross
// to other machines. Records that hold pointers or only serve this machine have no stream form.
#pragma once

#include <cstdint>

#include "framework/bus/Fields.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"
#include "framework/landscape/Direction.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/PayloadForward.h"

// Conventions of every record: hexes are column x 100 + row and unit numbers are the logical layer's
// running numbers, both 16-bit, with -1 for none. A record written "raw N" takes exactly N bytes on a
// stream, its fields little-endian at the offsets noted, an enumeration field taking 4 bytes there
// (bus::AsInt32); a record written "field by field" writes an enumeration as one 16-bit value. Either way the
// record's Fields list is its stream form, in stream order (see Fields.h).

// The answer of a unit's legal-move computation for a destination. Raw 10: result @0 (4), hex @4 (2),
// facing @6 (4).
struct MoveResultStruct {
    MoveResultStruct() = default;
    MoveResultStruct(MOVE_RESULT result, int16_t hex, DIRECTION facing)
        : result(result), hex(hex), facing(facing) {}
    friend bool operator==(const MoveResultStruct&, const MoveResultStruct&) = default;

    MOVE_RESULT result = MOVE_NONE;
    int16_t hex = 0;  // the last hex of the chosen path
    DIRECTION facing = DIRECTION_NONE;

    static void Fields(auto& f, auto& r) { f(bus::AsInt32(r.result), r.hex, bus::AsInt32(r.facing)); }
};
VX_TYPE_NAME(MoveResultStruct);
template <>
struct StreamForm<MoveResultStruct> : FieldsStreamForm<MoveResultStruct> {};

// Payload of "MovementDone": the end of a unit's move. Raw 6: result @0 (4), unit @4 (2).
struct MoveReturnStruct {
    MoveReturnStruct() = default;
    MoveReturnStruct(MOVE_RESULT result, int16_t unit) : result(result), unit(unit) {}
    friend bool operator==(const MoveReturnStruct&, const MoveReturnStruct&) = default;

    MOVE_RESULT result = MOVE_NONE;
    // Unit 0 is a real unit: a sender always fills this in.
    int16_t unit = 0;

    static void Fields(auto& f, auto& r) { f(bus::AsInt32(r.result), r.unit); }
};
VX_TYPE_NAME(MoveReturnStruct);
template <>
struct StreamForm<MoveReturnStruct> : FieldsStreamForm<MoveReturnStruct> {};

// One entry of the undo list: a unit's state before an order. Raw 28: unit @0, selected @2, hex @4,
// secondHex @6, movementLeft @8, facing @10 (4), legalToOrder @14, usedThisTurn @16, acted @18,
// ordersLeft @20, leaderActive @22, cohesionHits @24, repeatOrderFlag @26.
struct UndoStruct {
    UndoStruct() = default;
    // Note the order: facing comes before movementLeft here, after it in the stream form.
    UndoStruct(int16_t unit, int16_t selected, int16_t hex, int16_t secondHex, DIRECTION facing,
               int16_t movementLeft, int16_t legalToOrder, int16_t usedThisTurn, int16_t acted,
               int16_t ordersLeft, int16_t leaderActive, int16_t cohesionHits, int16_t repeatOrderFlag)
        : unit(unit),
          selected(selected),
          hex(hex),
          secondHex(secondHex),
          movementLeft(movementLeft),
          facing(facing),
          legalToOrder(legalToOrder),
          usedThisTurn(usedThisTurn),
          acted(acted),
          ordersLeft(ordersLeft),
          leaderActive(leaderActive),
          cohesionHits(cohesionHits),
          repeatOrderFlag(repeatOrderFlag) {}
    friend bool operator==(const UndoStruct&, const UndoStruct&) = default;

    int16_t unit = -1;
    int16_t selected = 0;
    int16_t hex = -1;
    int16_t secondHex = -1;
    int16_t movementLeft = 0;
    DIRECTION facing = DIRECTION_NONE;
    int16_t legalToOrder = 0;
    int16_t usedThisTurn = 0;
    int16_t acted = 0;
    int16_t ordersLeft = 0;
    // Filled by fighting units; 0 for every other unit.
    int16_t leaderActive = 0;
    int16_t cohesionHits = 0;
    int16_t repeatOrderFlag = 0;

    static void Fields(auto& f, auto& r) {
        f(r.unit, r.selected, r.hex, r.secondHex, r.movementLeft, bus::AsInt32(r.facing), r.legalToOrder,
          r.usedThisTurn, r.acted, r.ordersLeft, r.leaderActive, r.cohesionHits, r.repeatOrderFlag);
    }
};
VX_TYPE_NAME(UndoStruct);
template <>
struct StreamForm<UndoStruct> : FieldsStreamForm<UndoStruct> {};

// Payload of "ChangeFacing". Field by field: turn (2), direction (2), steps, unit.
struct ChangeFacingStruct {
    ChangeFacingStruct() = default;
    // A turn of `steps` compass points (1 for a turn, 3 for an about-face).
    ChangeFacingStruct(TURN_DIRECTION turn, int16_t steps, int16_t unit)
        : turn(turn), steps(steps), unit(unit) {}
    // A facing to take.
    ChangeFacingStruct(DIRECTION direction, int16_t unit) : direction(direction), unit(unit) {}
    friend bool operator==(const ChangeFacingStruct&, const ChangeFacingStruct&) = default;

    TURN_DIRECTION turn = TURN_NONE;
    DIRECTION direction = DIRECTION_NONE;
    int16_t steps = 0;
    int16_t unit = -1;

    static void Fields(auto& f, auto& r) { f(r.turn, r.direction, r.steps, r.unit); }
};
VX_TYPE_NAME(ChangeFacingStruct);
template <>
struct StreamForm<ChangeFacingStruct> : FieldsStreamForm<ChangeFacingStruct> {};

// Payload of "AddBattleArrow" and "RemoveBattleArrow". Field by field: fromHex, toHex, direction (2); the
// arrow is this machine's sprite, never written, and null after reading.
struct BattleArrowStruct {
    BattleArrowStruct() = default;
    BattleArrowStruct(int16_t fromHex, int16_t toHex, DIRECTION direction)
        : fromHex(fromHex), toHex(toHex), direction(direction) {}
    // The same arrow: the two hexes are equal.
    friend bool operator==(const BattleArrowStruct& a, const BattleArrowStruct& b) {
        return a.fromHex == b.fromHex && a.toHex == b.toHex;
    }

    int16_t fromHex = 0;
    int16_t toHex = 0;
    DIRECTION direction = DIRECTION_NONE;  // where toHex lies next to fromHex
    Sprite* arrow = nullptr;               // not owned

    static void Fields(auto& f, auto& r) { f(r.fromHex, r.toHex, r.direction); }
};
VX_TYPE_NAME(BattleArrowStruct);
template <>
struct StreamForm<BattleArrowStruct> : FieldsStreamForm<BattleArrowStruct> {};

// Where a unit is or goes: payload of "UnitRemoved", "UnitInserted", their "...Local" forms,
// "LockLocation", "UnlockLocation" and "UnitMovementDone". Raw 10: unit @0, hex @2, secondHex @4,
// facing @6 (4).
struct UnitLocationStruct {
    UnitLocationStruct() = default;
    UnitLocationStruct(int16_t unit, int16_t hex, int16_t secondHex, DIRECTION facing)
        : unit(unit), hex(hex), secondHex(secondHex), facing(facing) {}
    // The same unit, wherever it is.
    friend bool operator==(const UnitLocationStruct& a, const UnitLocationStruct& b) {
        return a.unit == b.unit;
    }

    int16_t unit = -1;
    int16_t hex = -1;
    int16_t secondHex = -1;             // -1 for a one-hex unit
    DIRECTION facing = DIRECTION_NONE;  // 0 keeps the unit's facing, and when it leaves its hexes

    static void Fields(auto& f, auto& r) { f(r.unit, r.hex, r.secondHex, bus::AsInt32(r.facing)); }
};
VX_TYPE_NAME(UnitLocationStruct);
template <>
struct StreamForm<UnitLocationStruct> : FieldsStreamForm<UnitLocationStruct> {};

// Payload of "UnitEliminated". Raw 12: side @0 (4), routPoints @4 (2), unitType @6 (4), unit @10 (2).
struct EliminateUnitData {
    EliminateUnitData() = default;
    EliminateUnitData(NATION side, int16_t routPoints, COMBATTYPE unitType, int16_t unit)
        : side(side), routPoints(routPoints), unitType(unitType), unit(unit) {}
    friend bool operator==(const EliminateUnitData&, const EliminateUnitData&) = default;

    NATION side = NATION_NONE;
    int16_t routPoints = 0;
    COMBATTYPE unitType = COMBAT_NONE;  // COMBAT_NONE for a leader
    int16_t unit = -1;

    static void Fields(auto& f, auto& r) {
        f(bus::AsInt32(r.side), r.routPoints, bus::AsInt32(r.unitType), r.unit);
    }
};
VX_TYPE_NAME(EliminateUnitData);
template <>
struct StreamForm<EliminateUnitData> : FieldsStreamForm<EliminateUnitData> {};

// An orderly-withdrawal request ("UnitOW", "ResolveOW"). Never leaves this machine.
struct OWStruct {
    OWStruct() = default;
    OWStruct(int16_t slot, int16_t approachHex, int16_t approachSecondHex, int16_t value)
        : slot(slot), approachHex(approachHex), approachSecondHex(approachSecondHex), value(value) {}
    // The value is left out.
    friend bool operator==(const OWStruct& a, const OWStruct& b) {
        return a.slot == b.slot && a.approachHex == b.approachHex &&
               a.approachSecondHex == b.approachSecondHex;
    }

    int16_t slot = -1;  // bus slot of the unit asked to withdraw
    int16_t approachHex = -1;
    int16_t approachSecondHex = -1;
    int16_t value = -1;
};
VX_TYPE_NAME(OWStruct);

// Payload of "OWResolved". Never leaves this machine.
struct ResolveOWStruct {
    ResolveOWStruct() = default;
    ResolveOWStruct(int16_t withdrew, int16_t hex) : withdrew(withdrew), hex(hex) {}
    friend bool operator==(const ResolveOWStruct&, const ResolveOWStruct&) = default;

    int16_t withdrew = 0;  // 1 when the asked unit withdrew
    int16_t hex = -1;      // where it stood when asked
};
VX_TYPE_NAME(ResolveOWStruct);

// Payload of "EndOWSegment". Holds a pointer, so it has no stream form: it never leaves this machine.
struct EndOWStruct {
    EndOWStruct() = default;
    EndOWStruct(int16_t someoneWithdrew, VXUnit* unit) : someoneWithdrew(someoneWithdrew), unit(unit) {}
    friend bool operator==(const EndOWStruct&, const EndOWStruct&) = default;

    int16_t someoneWithdrew = 0;
    VXUnit* unit = nullptr;  // the moving unit; not owned
};
VX_TYPE_NAME(EndOWStruct);

// Payload of "AttemptRefaceFromCharge". Never leaves this machine.
struct RefaceFromChargeStruct {
    RefaceFromChargeStruct() = default;
    RefaceFromChargeStruct(int16_t hex, int16_t points) : hex(hex), points(points) {}
    friend bool operator==(const RefaceFromChargeStruct&, const RefaceFromChargeStruct&) = default;

    int16_t hex = -1;
    int16_t points = -1;  // movement points the unit used
};
VX_TYPE_NAME(RefaceFromChargeStruct);

// Payload of the query "UnitInCommandRange". Never leaves this machine.
struct UnitInCommandRangeStruct {
    UnitInCommandRangeStruct() = default;
    UnitInCommandRangeStruct(int16_t groupId, int16_t hex) : groupId(groupId), hex(hex) {}
    friend bool operator==(const UnitInCommandRangeStruct&, const UnitInCommandRangeStruct&) = default;

    int16_t groupId = -1;
    int16_t hex = -1;
};
VX_TYPE_NAME(UnitInCommandRangeStruct);
