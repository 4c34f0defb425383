// The stream forms of the movement, facing, undo and location records. Each reader fills a copy and hands
// it over only when the whole record was read, so a record cut short leaves the output as it was.
#include "game/control/payloads/MovementRecords.h"

#include "framework/bus/Stream.h"

using payloads::ReadEnumeration;
using payloads::ReadEnumerationImage;
using payloads::WriteEnumeration;
using payloads::WriteEnumerationImage;

// The raw form is packed: 4 + 2 + 4 = 10 bytes, while in memory the aligned facing puts two
// padding bytes after the hex. Writing the fields one at a time keeps that padding off the stream.
void StreamForm<MoveResultStruct>::Write(SuperString& stream, const MoveResultStruct& value) {
    WriteEnumerationImage(stream, value.result);
    WriteShort(stream, value.hex);
    WriteEnumerationImage(stream, value.facing);
}

// The reads must follow Write's order, because the stream carries no field names: taking the hex
// first would consume half of the result's four bytes.
void StreamForm<MoveResultStruct>::Read(SuperString& stream, MoveResultStruct& value) {
    MoveResultStruct read;
    ReadEnumerationImage(stream, read.result);
    ReadShort(stream, read.hex);
    ReadEnumerationImage(stream, read.facing);
    // One check covers all three reads, so it relies on a failure staying set until here.
    if (!stream.Failed()) value = read;
}

// Takes 6 bytes, the result's four and then the unit's two; MOVE_REACHES for unit 12 goes out as
// the 32-bit value 2 followed by the 16-bit value 12.
void StreamForm<MoveReturnStruct>::Write(SuperString& stream, const MoveReturnStruct& value) {
    WriteEnumerationImage(stream, value.result);
    WriteShort(stream, value.unit);
}

void StreamForm<MoveReturnStruct>::Read(SuperString& stream, MoveReturnStruct& value) {
    MoveReturnStruct read;
    ReadEnumerationImage(stream, read.result);
    ReadShort(stream, read.unit);
    // No range check follows the read: a result outside the named values is handed on, and counts
    // as no move made.
    if (!stream.Failed()) value = read;
}

// Twelve 16-bit fields and one 4-byte facing make 28 bytes. A field added here needs the same
// place in Read, or the ones after it shift.
void StreamForm<UndoStruct>::Write(SuperString& stream, const UndoStruct& value) {
    WriteShort(stream, value.unit);
    WriteShort(stream, value.selected);
    WriteShort(stream, value.hex);
    WriteShort(stream, value.secondHex);
    // Movement left goes before the facing, the reverse of the constructor's parameters; the five
    // shorts up to here put the facing at offset 10.
    WriteShort(stream, value.movementLeft);
    WriteEnumerationImage(stream, value.facing);
    WriteShort(stream, value.legalToOrder);
    WriteShort(stream, value.usedThisTurn);
    WriteShort(stream, value.acted);
    WriteShort(stream, value.ordersLeft);
    WriteShort(stream, value.leaderActive);
    WriteShort(stream, value.cohesionHits);
    WriteShort(stream, value.repeatOrderFlag);
}

// Filling the fields by name avoids the constructor, whose parameter order differs from the
// stream's.
void StreamForm<UndoStruct>::Read(SuperString& stream, UndoStruct& value) {
    UndoStruct read;
    ReadShort(stream, read.unit);
    ReadShort(stream, read.selected);
    ReadShort(stream, read.hex);
    ReadShort(stream, read.secondHex);
    ReadShort(stream, read.movementLeft);
    ReadEnumerationImage(stream, read.facing);
    ReadShort(stream, read.legalToOrder);
    ReadShort(stream, read.usedThisTurn);
    ReadShort(stream, read.acted);
    ReadShort(stream, read.ordersLeft);
    ReadShort(stream, read.leaderActive);
    ReadShort(stream, read.cohesionHits);
    ReadShort(stream, read.repeatOrderFlag);
    if (!stream.Failed()) value = read;
}

// Both kinds of order share this form of four 16-bit values. A turn carries DIRECTION_NONE and a
// facing to take carries TURN_NONE with 0 steps, so the receiver can tell them apart.
void StreamForm<ChangeFacingStruct>::Write(SuperString& stream, const ChangeFacingStruct& value) {
    // The turn takes two bytes here, not the four of the raw records, so the Image helpers would
    // break the layout.
    WriteEnumeration(stream, value.turn);
    WriteDirection(stream, value.direction);
    WriteShort(stream, value.steps);
    WriteShort(stream, value.unit);
}

void StreamForm<ChangeFacingStruct>::Read(SuperString& stream, ChangeFacingStruct& value) {
    ChangeFacingStruct read;
    ReadEnumeration(stream, read.turn);
    ReadDirection(stream, read.direction);
    ReadShort(stream, read.steps);
    ReadShort(stream, read.unit);
    if (!stream.Failed()) value = read;
}

// Only the hexes and the direction go out, since a sprite pointer means nothing on another
// machine.
void StreamForm<BattleArrowStruct>::Write(SuperString& stream, const BattleArrowStruct& value) {
    WriteShort(stream, value.fromHex);
    WriteShort(stream, value.toHex);
    WriteDirection(stream, value.direction);
}

void StreamForm<BattleArrowStruct>::Read(SuperString& stream, BattleArrowStruct& value) {
    // The arrow is the sending machine's sprite: the record read here has none.
    BattleArrowStruct read;
    ReadShort(stream, read.fromHex);
    ReadShort(stream, read.toHex);
    ReadDirection(stream, read.direction);
    // On success this also clears any arrow pointer the caller's record held; on failure that
    // pointer stays.
    if (!stream.Failed()) value = read;
}

// The second hex is written for a one-hex unit too, as -1, which keeps the record at 10 bytes with
// the facing at offset 6.
void StreamForm<UnitLocationStruct>::Write(SuperString& stream, const UnitLocationStruct& value) {
    WriteShort(stream, value.unit);
    WriteShort(stream, value.hex);
    WriteShort(stream, value.secondHex);
    WriteEnumerationImage(stream, value.facing);
}

void StreamForm<UnitLocationStruct>::Read(SuperString& stream, UnitLocationStruct& value) {
    UnitLocationStruct read;
    ReadShort(stream, read.unit);
    ReadShort(stream, read.hex);
    ReadShort(stream, read.secondHex);
    ReadEnumerationImage(stream, read.facing);
    // Replaces the whole record. Comparing with == afterwards shows only that the unit matches,
    // not its hexes or facing.
    if (!stream.Failed()) value = read;
}

// Packed to 12 bytes, with the unit type at offset 6, where memory alignment would put it at 8.
void StreamForm<EliminateUnitData>::Write(SuperString& stream, const EliminateUnitData& value) {
    WriteEnumerationImage(stream, value.side);
    WriteShort(stream, value.routPoints);
    WriteEnumerationImage(stream, value.unitType);
    WriteShort(stream, value.unit);
}

void StreamForm<EliminateUnitData>::Read(SuperString& stream, EliminateUnitData& value) {
    EliminateUnitData read;
    ReadEnumerationImage(stream, read.side);
    ReadShort(stream, read.routPoints);
    // A leader arrives as -1, COMBAT_NONE, which the four-byte image holds unchanged.
    ReadEnumerationImage(stream, read.unitType);
    ReadShort(stream, read.unit);
    if (!stream.Failed()) value = read;
}
