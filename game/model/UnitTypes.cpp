// The constructors, factories and per-type answers of the 21 concrete fighting-unit types. The step bans
// of chariots and elephants are in CombatMovement.cpp, the elephant's rout in ElephantRampage.cpp.
#include "game/model/UnitTypes.h"

namespace {

// The prototype's factory: a unit of class T from a record of class R (or of a class derived from it); null
// for a record of any other class.
template <class T, class R>
VXUnit* CreateFrom(const UnitData& record) {
    // The cast tests for class R or anything derived from it, so a richer record passes too: a
    // HeavyCavUnitData given to HeavyInfantry's factory yields a heavy infantry unit, and its
    // cataphract flag is dropped. A factory that must tell records apart therefore has to name the
    // most derived record class as R.
    const auto* typed = dynamic_cast<const R*>(&record);
    // The unit comes from a plain new and no pointer to it is kept here, so the caller must take
    // ownership and check for null.
    return typed ? new T(*typed, typed->name) : nullptr;
}

}  // namespace

HeavyInfantry::HeavyInfantry(const CombatUnitData& record, const std::string& name)
    : HeavyInfantry(record, name, COMBAT_HEAVY_INFANTRY) {}

HeavyInfantry::HeavyInfantry(const CombatUnitData& record, const std::string& name, COMBATTYPE type)
    : Combat(record, name, type) {}

// The unit this is called on serves just to pick the class through virtual dispatch; none of its
// own state is read or changed.
VXUnit* HeavyInfantry::Create(const UnitData& record) {
    return CreateFrom<HeavyInfantry, CombatUnitData>(record);
}

int16_t HeavyInfantry::GetTypeFlag() const {
    return 1;
}

Phalanx::Phalanx(const CombatUnitData& record, const std::string& name)
    : HeavyInfantry(record, name, COMBAT_PHALANX) {
    // Always two hexes, whatever the record says: the second hex is computed at once so that the unit is
    // placed on both, and the zones the base computed for one hex are computed again.
    twoHex = 1;
    // twoHex must be set before this call and the zones recomputed after it, since they depend on
    // both hexes the unit stands on.
    UpdateSecondHex();
    RecomputeZones();
}

VXUnit* Phalanx::Create(const UnitData& record) {
    return CreateFrom<Phalanx, CombatUnitData>(record);
}

// A quality of 7 gives 14. The record reader refuses quality 0, so a phalanx read from a scenario
// is not worth 0 points for that reason.
int16_t Phalanx::GetRoutPoints() const {
    return static_cast<int16_t>(2 * TroopQuality);
}

// This goes through the public base constructor, so the combat type stays COMBAT_HEAVY_INFANTRY:
// hoplites, hypaspists and triarii share the heavy infantry rows of the shock tables and differ
// just by class.
Hoplite::Hoplite(const CombatUnitData& record, const std::string& name) : HeavyInfantry(record, name) {}

VXUnit* Hoplite::Create(const UnitData& record) {
    return CreateFrom<Hoplite, CombatUnitData>(record);
}

Hypaspist::Hypaspist(const CombatUnitData& record, const std::string& name) : HeavyInfantry(record, name) {}

VXUnit* Hypaspist::Create(const UnitData& record) {
    return CreateFrom<Hypaspist, CombatUnitData>(record);
}

Triarii::Triarii(const CombatUnitData& record, const std::string& name) : HeavyInfantry(record, name) {}

VXUnit* Triarii::Create(const UnitData& record) {
    return CreateFrom<Triarii, CombatUnitData>(record);
}

BarbarianInfantry::BarbarianInfantry(const CombatUnitData& record, const std::string& name)
    : Combat(record, name, COMBAT_BARBARIAN_INFANTRY) {}

VXUnit* BarbarianInfantry::Create(const UnitData& record) {
    return CreateFrom<BarbarianInfantry, CombatUnitData>(record);
}

int16_t BarbarianInfantry::GetTypeFlag() const {
    return 1;
}

HeavyCav::HeavyCav(const HeavyCavUnitData& record, const std::string& name)
    : HeavyCav(record, name, COMBAT_HEAVY_CAVALRY) {}

// The reader fills the record's flag from one unsigned byte, so 0 to 255 fits the unsigned field
// unchanged; IsCataphracted then takes any value but 0 as yes.
HeavyCav::HeavyCav(const HeavyCavUnitData& record, const std::string& name, COMBATTYPE type)
    : Combat(record, name, type), Cataphracted(static_cast<uint16_t>(record.cataphract)) {}

VXUnit* HeavyCav::Create(const UnitData& record) {
    return CreateFrom<HeavyCav, HeavyCavUnitData>(record);
}

int16_t HeavyCav::GetTypeFlag() const {
    return 1;
}

RomanCav::RomanCav(const HeavyCavUnitData& record, const std::string& name)
    : HeavyCav(record, name, COMBAT_ROMAN_CAVALRY) {}

VXUnit* RomanCav::Create(const UnitData& record) {
    return CreateFrom<RomanCav, HeavyCavUnitData>(record);
}

Lancer::Lancer(const CombatUnitData& record, const std::string& name) : Combat(record, name, COMBAT_LANCER) {}

VXUnit* Lancer::Create(const UnitData& record) {
    return CreateFrom<Lancer, CombatUnitData>(record);
}

int16_t Lancer::GetTypeFlag() const {
    return 1;
}

BarbarianCav::BarbarianCav(const CombatUnitData& record, const std::string& name)
    : Combat(record, name, COMBAT_BARBARIAN_CAVALRY) {}

VXUnit* BarbarianCav::Create(const UnitData& record) {
    return CreateFrom<BarbarianCav, CombatUnitData>(record);
}

int16_t BarbarianCav::GetTypeFlag() const {
    return 1;
}

MediumInfantry::MediumInfantry(const MissileCapableUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_MEDIUM_INFANTRY) {}

VXUnit* MediumInfantry::Create(const UnitData& record) {
    return CreateFrom<MediumInfantry, MissileCapableUnitData>(record);
}

int16_t MediumInfantry::GetTypeFlag() const {
    return 1;
}

LightInfantry::LightInfantry(const MissileCapableUnitData& record, const std::string& name)
    : LightInfantry(record, name, COMBAT_LIGHT_INFANTRY) {}

LightInfantry::LightInfantry(const MissileCapableUnitData& record, const std::string& name, COMBATTYPE type)
    : MissileCapable(record, name, type) {}

VXUnit* LightInfantry::Create(const UnitData& record) {
    return CreateFrom<LightInfantry, MissileCapableUnitData>(record);
}

Peltast::Peltast(const MissileCapableUnitData& record, const std::string& name)
    : LightInfantry(record, name, COMBAT_PELTAST) {}

VXUnit* Peltast::Create(const UnitData& record) {
    return CreateFrom<Peltast, MissileCapableUnitData>(record);
}

Skirmisher::Skirmisher(const MissileCapableUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_SKIRMISHER) {}

VXUnit* Skirmisher::Create(const UnitData& record) {
    return CreateFrom<Skirmisher, MissileCapableUnitData>(record);
}

int16_t Skirmisher::GetRoutPoints() const {
    return static_cast<int16_t>(1);
}

LightCav::LightCav(const MissileCapableUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_LIGHT_CAVALRY) {}

VXUnit* LightCav::Create(const UnitData& record) {
    return CreateFrom<LightCav, MissileCapableUnitData>(record);
}

// While the base constructor runs, virtual calls do not yet reach Chariot::GetStepCost; in this
// body they do. A class derived from Chariot with step bans of its own would have to recompute the
// zones again in its own constructor.
Chariot::Chariot(const MissileCapableUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_CHARIOT) {
    // The base computed the zones before the chariot's own step bans were in place.
    RecomputeZones();
}

VXUnit* Chariot::Create(const UnitData& record) {
    return CreateFrom<Chariot, MissileCapableUnitData>(record);
}

int16_t Chariot::GetTypeFlag() const {
    return 1;
}

int16_t Chariot::GetRoutPoints() const {
    return static_cast<int16_t>(2);
}

Elephant::Elephant(const ElephantUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_ELEPHANT) {}

// ElephantUnitData adds no fields, but its class still matters: a plain MissileCapableUnitData
// record gives null here.
VXUnit* Elephant::Create(const UnitData& record) {
    return CreateFrom<Elephant, ElephantUnitData>(record);
}

int16_t Elephant::GetRoutPoints() const {
    return static_cast<int16_t>(2);
}

Oxybele::Oxybele(const MissileCapableUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_ARTILLERY) {}

VXUnit* Oxybele::Create(const UnitData& record) {
    return CreateFrom<Oxybele, MissileCapableUnitData>(record);
}

int16_t Oxybele::GetRoutPoints() const {
    return static_cast<int16_t>(0);
}

// The combat type stays COMBAT_ARTILLERY, as for the Oxybele; what sets the two apart is the
// answer of IsBallista.
Ballista::Ballista(const MissileCapableUnitData& record, const std::string& name) : Oxybele(record, name) {}

VXUnit* Ballista::Create(const UnitData& record) {
    return CreateFrom<Ballista, MissileCapableUnitData>(record);
}

// The base has already stored the record's weapon and supply when the body runs, so the 1 replaces
// whatever supply was read: a record with 5 volleys, or with a weapon and 0 volleys, ends at 1.
Legionnaire::Legionnaire(const LegionUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_LEGIONNAIRE), LegionType(record.legionType) {
    // One volley of pila; a legion without a weapon gets none.
    if (MissileType != MISSILE_NONE) MissileSupply = 1;
}

VXUnit* Legionnaire::Create(const UnitData& record) {
    return CreateFrom<Legionnaire, LegionUnitData>(record);
}

Cohort::Cohort(const CohortUnitData& record, const std::string& name)
    : MissileCapable(record, name, COMBAT_COHORT), LegionType(record.legionType) {
    // Unlike a legionnaire, a cohort has its full supply set to 1 as well, so the two fields agree
    // from the start.
    if (MissileType != MISSILE_NONE) MissileSupply = FullSupply = 1;
}

// Cohort and legion records have the same layout but are sibling classes, so a LegionUnitData
// gives null here.
VXUnit* Cohort::Create(const UnitData& record) {
    return CreateFrom<Cohort, CohortUnitData>(record);
}

int16_t Skirmisher::IsShockHex(int16_t) const {
    return 0;
}

int16_t Oxybele::IsBallista() const {
    return 0;
}

// The missile table keeps a row of its own for the ballista, used whatever the weapon type, so a
// firer needs this answer besides its missile type.
int16_t Ballista::IsBallista() const {
    return 1;
}

// The empty body is the rule itself: it overrides the base's refill, so a call leaves the supply
// as it stands. Removing the override would bring the base behaviour back.
void Legionnaire::ReplenishMissiles() {}

void Cohort::ReplenishMissiles() {}

// GetCombatType still answers COMBAT_COHORT, whose table rows and columns are all 0. As a column
// shift is the entry minus 1, looking a cohort up under that type would give base column -1. For
// example, grade byte 1 in the file becomes LEGION_GRADE_2, which fights as heavy infantry.
COMBATTYPE Cohort::GetEffectiveCombatType() const {
    switch (LegionType) {
        case LEGION_GRADE_1:
            return COMBAT_LEGIONNAIRE;
        case LEGION_GRADE_2:
            return COMBAT_HEAVY_INFANTRY;
        default:
            return COMBAT_LIGHT_INFANTRY;
    }
}

COMBATTYPE GetFightingType(const Combat& unit) {
    // The pointer form of the cast gives null for a unit that is no cohort, which then keeps its
    // own combat type: a peltast stays COMBAT_PELTAST, while a grade 3 cohort becomes
    // COMBAT_LIGHT_INFANTRY.
    const auto* cohort = dynamic_cast<const Cohort*>(&unit);
    return cohort ? cohort->GetEffectiveCombatType() : unit.GetCombatType();
}
