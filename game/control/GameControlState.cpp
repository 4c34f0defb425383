// The turn control's part of a saved battle: each entry's done flag, then the counters, rout levels and
// tallies, read back whole or not at all.
#include <vector>

#include "framework/bus/Fields.h"
#include "framework/bus/Stream.h"
#include "game/control/GameControl.h"

namespace {

// A state the turn control can be in with `entries` entries in its table.
bool IsSound(const control::TurnState& s, int16_t entries) {
    for (int16_t tally : {s.firstRoutPoints, s.secondRoutPoints, s.firstRoutedPoints, s.secondRoutedPoints,
                          s.firstRoutedCount, s.secondRoutedCount, s.firstEliminated, s.secondEliminated})
        if (tally < 0) return false;
    return s.currentEntry >= -1 && s.currentEntry < entries && s.turn >= 0 && s.momentumCount >= -1 &&
           s.momentumCount <= 2 && s.eliteInitiativesUsed >= 0 &&
           s.eliteInitiativesUsed <= GameControl::kMaxEliteInitiatives && s.lastTurn >= -1;
}

}  // namespace

void GameControl::Save(SuperString& stream) {
    for (int16_t i = 0; i < entryCount; ++i) WriteShort(stream, doneFlags.AtConst(i));
    state.reserved = 0;
    bus::WriteFields(stream, state);
}

bool GameControl::Load(SuperString& stream) {
    const int32_t start = stream.GetReadPosition();
    std::vector<int16_t> done(static_cast<size_t>(entryCount));
    for (int16_t& flag : done) ReadShort(stream, flag);
    control::TurnState read;
    bus::ReadFields(stream, read);
    bool sound = !stream.Failed() && IsSound(read, entryCount);
    for (int16_t flag : done) sound = sound && (flag == 0 || flag == 1);
    if (!sound) {
        stream.SetReadPosition(start);
        stream.SetFailed();
        return false;
    }
    for (int16_t i = 0; i < entryCount; ++i) doneFlags.At(i) = done[static_cast<size_t>(i)];
    state = read;
    state.reserved = 0;
    return true;
}
