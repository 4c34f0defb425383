// Reading a leader's scenario record.
#include "framework/bus/Fields.h"
#include "framework/bus/SuperString.h"
#include "game/model/Leader.h"

int16_t LeaderUnitData::Read(SuperString& stream) {
    if (!VXUnitData::Read(stream)) return 0;
    FileFields read;
    bus::ReadFields(stream, read);
    if (stream.Failed()) return 0;
    initiative = read.initiative;
    commandRange = read.commandRange;
    rating = read.rating;
    elite = read.elite;
    return 1;
}
