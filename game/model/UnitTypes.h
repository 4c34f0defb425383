// The concrete fighting-unit types and the records of those that read more than their base: each type hands
// its combat type to the base constructor, which sets it once, and gives its rout points and type flag. The
// movement bans of chariots and elephants and the elephant's rampage live with the movement and rout rules.
#pragma once

#include <cstdint>
#include <string>

#include "game/control/payloads/PayloadEnums.h"
#include "game/model/Combat.h"
#include "game/model/MissileCapable.h"

// The one byte that ends the records of heavy cavalry (the cataphract flag), legions and cohorts (the grade).
struct LastByteFileFields {
    uint8_t value = 0;

    static void Fields(auto& f, auto& r) { f(r.value); }
};

class HeavyCavUnitData : public CombatUnitData {
  public:
    using FileFields = LastByteFileFields;

    // The fighting unit's part, then the cataphract flag (one byte).
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    int16_t cataphract = 0;
};

class ElephantUnitData : public MissileCapableUnitData {};

class LegionUnitData : public MissileCapableUnitData {
  public:
    using FileFields = LastByteFileFields;

    // The missile unit's part, then the grade byte: 0 -> 1, 1 -> 2, anything else -> 3.
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    LEGIONSUBTYPE legionType = LEGION_GRADE_1;
};

class CohortUnitData : public MissileCapableUnitData {
  public:
    using FileFields = LastByteFileFields;

    // As a legion's record.
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    LEGIONSUBTYPE legionType = LEGION_GRADE_1;
};

class HeavyInfantry : public Combat {
  public:
    HeavyInfantry(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t GetTypeFlag() const override;

  protected:
    // For a class built on it that has a combat type of its own.
    HeavyInfantry(const CombatUnitData& record, const std::string& name, COMBATTYPE type);
};

// Always two hexes.
class Phalanx : public HeavyInfantry {
  public:
    Phalanx(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    // Twice the troop quality.
    int16_t GetRoutPoints() const override;
};

class Hoplite : public HeavyInfantry {
  public:
    Hoplite(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
};

class Hypaspist : public HeavyInfantry {
  public:
    Hypaspist(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
};

class Triarii : public HeavyInfantry {
  public:
    Triarii(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
};

class BarbarianInfantry : public Combat {
  public:
    BarbarianInfantry(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t GetTypeFlag() const override;
};

class HeavyCav : public Combat {
  public:
    HeavyCav(const HeavyCavUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t GetTypeFlag() const override;
    int16_t IsCataphracted() const { return Cataphracted != 0; }

  protected:
    // For a class built on it that has a combat type of its own.
    HeavyCav(const HeavyCavUnitData& record, const std::string& name, COMBATTYPE type);

    uint16_t Cataphracted = 0;
};

class RomanCav : public HeavyCav {
  public:
    RomanCav(const HeavyCavUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
};

class Lancer : public Combat {
  public:
    Lancer(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t GetTypeFlag() const override;
};

class BarbarianCav : public Combat {
  public:
    BarbarianCav(const CombatUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t GetTypeFlag() const override;
};

class MediumInfantry : public MissileCapable {
  public:
    MediumInfantry(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t GetTypeFlag() const override;
};

class LightInfantry : public MissileCapable {
  public:
    LightInfantry(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;

  protected:
    // For a class built on it that has a combat type of its own.
    LightInfantry(const MissileCapableUnitData& record, const std::string& name, COMBATTYPE type);
};

class Peltast : public LightInfantry {
  public:
    Peltast(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
};

class Skirmisher : public MissileCapable {
  public:
    Skirmisher(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    // 1.
    int16_t GetRoutPoints() const override;
    // Skirmishers designate no shock: 0.
    int16_t IsShockHex(int16_t hex) const override;
};

class LightCav : public MissileCapable {
  public:
    LightCav(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
};

class Chariot : public MissileCapable {
  public:
    Chariot(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    // Never into woods, rocky ground, marsh, a major river or across a river or ditch hexside.
    int16_t GetStepCost(int16_t from, int16_t to) override;
    int16_t GetTypeFlag() const override;
    // 2.
    int16_t GetRoutPoints() const override;
};

class Elephant : public MissileCapable {
  public:
    static constexpr const char* kSourceName = "ELEPHANT";

    Elephant(const ElephantUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    // Never into marsh or a major river.
    int16_t GetStepCost(int16_t from, int16_t to) override;
    // A routing elephant rampages.
    void Rout() override;
    // 2.
    int16_t GetRoutPoints() const override;

    void Rampage();
    void StartRampageAnimation(const List<short>& path);
    // From the start of its rampage's play until the elephant has left the battle.
    bool IsRampaging() const { return rampaging != 0 && !IsRemovedFromPlay(); }

  private:
    // The end of a rampage rolled here, once its play is over. A rampage rolled on another machine ends here
    // by the "EliminateUnit" that reaches this machine.
    ContainerBase* DoneRampagingEntry(const short& unitNumber);

    int16_t rampaging = 0;
};

class Oxybele : public MissileCapable {
  public:
    Oxybele(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    // 0.
    int16_t GetRoutPoints() const override;
    virtual int16_t IsBallista() const;
};

class Ballista : public Oxybele {
  public:
    Ballista(const MissileCapableUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    int16_t IsBallista() const override;
};

class Legionnaire : public MissileCapable {
  public:
    Legionnaire(const LegionUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    // A legion's pila are thrown once and never replenished.
    void ReplenishMissiles() override;
    LEGIONSUBTYPE GetLegionType() const { return LegionType; }

  protected:
    LEGIONSUBTYPE LegionType = LEGION_GRADE_1;
};

class Cohort : public MissileCapable {
  public:
    Cohort(const CohortUnitData& record, const std::string& name);
    VXUnit* Create(const UnitData& record) override;
    void ReplenishMissiles() override;
    LEGIONSUBTYPE GetLegionType() const { return LegionType; }
    // The type the cohort fights as: grade 1 legionnaire, 2 heavy infantry, 3 light infantry.
    COMBATTYPE GetEffectiveCombatType() const;

  protected:
    LEGIONSUBTYPE LegionType = LEGION_GRADE_1;
};

// The type a unit is looked up under in the shock tables when a combat is resolved: its combat type,
// except that a cohort fights as its effective type.
COMBATTYPE GetFightingType(const Combat& unit);
