// VXUnit's part of a saved game: writing it, reading and checking it, and applying it to the unit. The
// fighting units' and leaders' own parts follow it in their classes.
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/VXUnit.h"

namespace {

constexpr uint16_t kOffMap = 0xFFFF;

// A saved hex is sound when it is 0xFFFF or lies inside the unit's map.
bool IsSavedHexSound(uint16_t savedHex, const VXLogicalLandscape* landscape) {
    if (savedHex == kOffMap) return true;
    return landscape && landscape->IsInsideMap(static_cast<int16_t>(savedHex));
}

}  // namespace

void VXUnit::WriteState(SuperString& stream) {
    SavedUnitState state;
    state.entryTurn = entryTurn;
    state.groupId = groupId;
    state.routEdge = routEdge;
    state.movementRemaining = movementRemaining;
    state.actedThisActivation = actedThisActivation;
    state.usedThisTurn = usedThisTurn;
    state.ralliedOrReplenished = ralliedOrReplenished;
    state.hex = static_cast<uint16_t>(hex);
    state.secondHex = static_cast<uint16_t>(secondHex);
    state.facing = facing;
    state.removedFromPlay = removedFromPlay;
    state.selected = selected;
    state.noOrdersSelection = noOrdersSelection;
    state.backwardMovement = BackwardMovement;
    bus::WriteFields(stream, state);
}

void VXUnit::ReadState(SuperString& stream) {
    SavedUnitState state;
    if (ReadSavedState(stream, state)) ApplySavedState(state);
}

int16_t VXUnit::CheckState(SuperString& stream) const {
    SavedUnitState state;
    return ReadSavedState(stream, state);
}

int16_t VXUnit::ReadSavedState(SuperString& stream, SavedUnitState& state) const {
    SavedUnitState read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;

    // The hexes go straight into the occupant lists, so a hex off the map, a facing no unit takes, or a
    // second hex other than the one the hex and facing give (a later move would leave the unit's ghost
    // there) would corrupt the battlefield: the saved game is refused. A unit out of play takes none of its
    // saved hexes but keeps those it was rebuilt on, which need not fit the facing it turned to before it
    // left; saved again, they are what its state holds.
    const bool fits = read.removedFromPlay != 0
                          ? IsSavedHexSound(read.secondHex, landscape)
                          : read.secondHex == static_cast<uint16_t>(
                                                  SecondHexAt(static_cast<int16_t>(read.hex), read.facing));
    const bool sound = IsSavedHexSound(read.hex, landscape) && model::IsUnitFacing(read.facing) && fits;
    if (!sound) {
        stream.SetFailed();
        return 0;
    }
    state = read;
    return 1;
}

void VXUnit::ApplySavedState(const SavedUnitState& state) {
    entryTurn = state.entryTurn;
    groupId = state.groupId;
    routEdge = state.routEdge;
    movementRemaining = state.movementRemaining;
    actedThisActivation = state.actedThisActivation;
    usedThisTurn = state.usedThisTurn;
    ralliedOrReplenished = state.ralliedOrReplenished;
    facing = state.facing;
    removedFromPlay = state.removedFromPlay;
    if (landscape) landscape->NoteBoardChange();
    selected = state.selected;
    if (selected) {
        noOrdersSelection = state.noOrdersSelection;
        BackwardMovement = state.backwardMovement;
    }

    if (state.groupId == -1 && group) {
        group->RemoveUnit(this);
        SetGroup(nullptr);
    }

    // VXUnit's own LeaveBattle: a fighting unit's would eliminate it again and count its rout points twice.
    if (removedFromPlay) {
        VXUnit::LeaveBattle();
        return;
    }

    const int16_t savedHex = static_cast<int16_t>(state.hex);
    if (savedHex != hex) {
        if (landscape && hex != -1) landscape->RemoveUnitFromHex(this, hex);
        hex = savedHex;
        if (landscape && hex != -1) landscape->AddUnitToHex(this, hex);
    }
    const int16_t savedSecondHex = static_cast<int16_t>(state.secondHex);
    if (savedSecondHex != secondHex) {
        if (landscape && secondHex != -1) landscape->RemoveUnitFromHex(this, secondHex);
        secondHex = savedSecondHex;
        if (landscape && secondHex != -1) landscape->AddUnitToHex(this, secondHex);
    }
}

SuperString& WriteUnitState(SuperString& stream, VXUnit& unit) {
    unit.WriteState(stream);
    return stream;
}

SuperString& ReadUnitState(SuperString& stream, VXUnit& unit) {
    unit.ReadState(stream);
    return stream;
}
