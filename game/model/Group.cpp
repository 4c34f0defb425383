// Group membership.
#include "game/model/Group.h"

#include "framework/bus/Stream.h"
#include "game/model/Leader.h"

// Restores a group's id and name from its scenario record, and keeps a duplicate-free list of
// members whose membership tests also match the leader, by unit number, because the list leaves
// the leader out.
int16_t Group::Read(SuperString& stream) {
    int16_t readId = 0, length = 0;
    ReadShort(stream, readId);
    ReadShort(stream, length);
    if (stream.Failed()) return 0;
    // Tested before the name is allocated, so that a damaged length cannot ask for a huge string.
    if (length < 0 || length > stream.GetLength() - stream.GetReadPosition()) {
        stream.SetFailed();
        return 0;
    }
    std::string readName(static_cast<size_t>(length), '\0');
    if (length > 0) stream.Read(readName.data(), length);
    // Read into a scratch buffer to move the stream past these bytes; id and name change after the
    // last failure check.
    char fixedPart[kFixedPartSize];
    stream.Read(fixedPart, kFixedPartSize);
    if (stream.Failed()) return 0;
    id = readId;
    name = readName;
    return !name.empty();
}

void Group::AddUnit(VXUnit* unit) {
    if (!units.Contains(unit)) units.Append(unit);
}

void Group::RemoveUnit(VXUnit* unit) {
    units.Remove(unit);
}

int16_t Group::Contains(const VXUnit* unit) const {
    if (!unit) return 0;
    for (const VXUnit* member : units) {
        if (member == unit) return 1;
    }
    return leader && leader->GetUnitNumber() == unit->GetUnitNumber();
}

int16_t Group::ContainsUnitNumber(int16_t unitNumber) const {
    if (leader && leader->GetUnitNumber() == unitNumber) return 1;
    return FindUnitByNumber(unitNumber) != nullptr;
}

VXUnit* Group::FindUnitByNumber(int16_t unitNumber) const {
    for (VXUnit* member : units) {
        if (member->GetUnitNumber() == unitNumber) return member;
    }
    return nullptr;
}
