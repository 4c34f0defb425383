// The unit-type registry and the prototypes of the unit-type table's rows.
#include "game/rules/UnitTypeRegistry.h"

#include "framework/bus/Utils.h"
#include "game/model/Leader.h"
#include "game/model/UnitTypes.h"
#include "game/rules/RulesMessages.h"

namespace rules {

namespace {

// UnitTypeList returns a reference, so the empty answer for a bad category needs a list that
// outlives the call.
const std::vector<UnitTypeRegistry::UnitType> kNoTypes;

// Guards each index into the category lists; a negative category cast to size_t would otherwise
// become a huge index.
bool IsCategory(int16_t category) {
    return category >= 0 && category < kUnitCategoryCount;
}

// T is the unit class and Record the record it is built from, filled with defaults. The unit is
// allocated with new and passes to the caller.
template <class T, class Record>
Unit* Build(const char* name) {
    return new T(Record(), name);
}

}  // namespace

UnitTypeRegistry::UnitTypeRegistry() : Component("Unit Type Registry") {}

void UnitTypeRegistry::RegisterHandlers() {
    Subscribe<&UnitTypeRegistry::OnGetIndexOfUnitType>(msg::GetIndexOfUnitType);
}

// One counter serves all categories, so indexes are unique across the registry: a first type in
// category 3 gets 0, and a next one in category 0 gets 1. Names are not checked for duplicates; a
// repeated name gets an index of its own.
int16_t UnitTypeRegistry::RegisterUnitType(const std::string& name, int16_t category) {
    // Tested ahead of the range check, which would otherwise assert on this permitted value.
    if (category == -1) {
        return -1;
    }
    if (!IsCategory(category)) {
        Assert(0, "A unit type was registered in a category that does not exist", SourceName(__FILE__),
               __LINE__);
        return -1;
    }
    lists[static_cast<size_t>(category)].push_back(UnitType{name, count});
    return count++;
}

// The category is a preference, not a filter. If a name stands in categories 2 and 5, asking with
// 5 finds the one in 5, while asking with -1 finds the one in 2, even if that was registered
// later.
int16_t UnitTypeRegistry::FindUnitType(const std::string& name, int16_t category) const {
    auto search = [&name](const std::vector<UnitType>& list) -> int16_t {
        for (const UnitType& type : list) {
            if (type.name == name) {
                return type.index;
            }
        }
        return -1;
    };
    if (IsCategory(category)) {
        if (int16_t index = search(lists[static_cast<size_t>(category)]); index != -1) {
            return index;
        }
    }
    // Also reached when the name is missing from the preferred list, which is then searched a
    // second time without changing the result.
    for (const std::vector<UnitType>& list : lists) {
        if (int16_t index = search(list); index != -1) {
            return index;
        }
    }
    return -1;
}

const std::vector<UnitTypeRegistry::UnitType>& UnitTypeRegistry::UnitTypeList(int16_t category) const {
    return IsCategory(category) ? lists[static_cast<size_t>(category)] : kNoTypes;
}

// The indexes given out match the table's prototype indexes only if the registry is empty at the
// start and every row has a valid category. A row that is refused takes no index, and each later
// type would move down by one.
void UnitTypeRegistry::RegisterTable() {
    for (int16_t row : RegistrationOrder()) {
        const UnitTypeRow& type = kUnitTypeTable[static_cast<size_t>(row)];
        RegisterUnitType(type.name, type.category);
    }
}

short UnitTypeRegistry::OnGetIndexOfUnitType(const std::string& name) {
    return FindUnitType(name, -1);
}

// The unit class picks the type to build. The row's record kind is consulted only for the classes
// that can be built from two different records.
Unit* MakeUnitPrototype(int32_t row) {
    const UnitTypeRow* type = UnitTypeAt(row);
    if (type == nullptr) {
        return nullptr;
    }
    const char* name = type->name;
    switch (type->unitClass) {
        case UnitClass::kLeader:
            return Build<Leader, LeaderUnitData>(name);
        case UnitClass::kBallista:
            return Build<Ballista, MissileCapableUnitData>(name);
        case UnitClass::kOxybele:
            return Build<Oxybele, MissileCapableUnitData>(name);
        case UnitClass::kHeavyCav:
            return Build<HeavyCav, HeavyCavUnitData>(name);
        case UnitClass::kLightCav:
            return Build<LightCav, MissileCapableUnitData>(name);
        case UnitClass::kChariot:
            return Build<Chariot, MissileCapableUnitData>(name);
        case UnitClass::kElephant:
            return Build<Elephant, ElephantUnitData>(name);
        case UnitClass::kHeavyInfantry:
            return Build<HeavyInfantry, CombatUnitData>(name);
        case UnitClass::kHypaspist:
            // The same class is built from either record, so the row must say which; any kind
            // other than kMissileCapable gives the plain combat record.
            return type->record == UnitRecordKind::kMissileCapable
                       ? Build<Hypaspist, MissileCapableUnitData>(name)
                       : Build<Hypaspist, CombatUnitData>(name);
        case UnitClass::kHoplite:
            return Build<Hoplite, CombatUnitData>(name);
        case UnitClass::kTriarii:
            return Build<Triarii, CombatUnitData>(name);
        case UnitClass::kLightInfantry:
            return Build<LightInfantry, MissileCapableUnitData>(name);
        case UnitClass::kMediumInfantry:
            return Build<MediumInfantry, MissileCapableUnitData>(name);
        case UnitClass::kLancer:
            return Build<Lancer, CombatUnitData>(name);
        case UnitClass::kSkirmisher:
            return Build<Skirmisher, MissileCapableUnitData>(name);
        case UnitClass::kPhalanx:
            return Build<Phalanx, CombatUnitData>(name);
        case UnitClass::kLegionnaire:
            return Build<Legionnaire, LegionUnitData>(name);
        case UnitClass::kRomanCav:
            return Build<RomanCav, HeavyCavUnitData>(name);
        case UnitClass::kBarbarianInfantry:
            return Build<BarbarianInfantry, MissileCapableUnitData>(name);
        case UnitClass::kBarbarianCav:
            return type->record == UnitRecordKind::kHeavyCav ? Build<BarbarianCav, HeavyCavUnitData>(name)
                                                             : Build<BarbarianCav, CombatUnitData>(name);
        case UnitClass::kCohort:
            return Build<Cohort, CohortUnitData>(name);
    }
    // Reached only if the row holds a value that is none of the enumerators; the caller must be
    // ready for null here as well as for a bad row.
    return nullptr;
}

}  // namespace rules
