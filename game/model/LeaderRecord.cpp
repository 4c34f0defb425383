// Reading a leader's scenario record.
#include "framework/bus/Fields.h"
#include "framework/bus/SuperString.h"
#include "game/model/Leader.h"

// Reads the common unit record first, then the leader's own fields, and assigns these only when
// the stream has not failed; the wound modifier starts at 0.
int16_t LeaderUnitData::Read(SuperString& stream) {
    if (!VXUnitData::Read(stream)) return 0;
    FileFields read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    initiative = static_cast<int16_t>(read.initiative);
    commandRange = static_cast<int16_t>(read.commandRange);
    rating = static_cast<int16_t>(read.rating);
    elite = read.elite;
    woundModifier = 0;
    superiorGroupId = -1;
    return 1;
}
