// Group membership.
#include "game/model/Group.h"

#include "game/model/Leader.h"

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
