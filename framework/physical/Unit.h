// The framework's unit bases: UnitData, the root of a scenario's unit records, and Unit, the component at the
// root of every unit. What a unit does on the battlefield is the game's.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Component.h"

class UnitData {
  public:
    virtual ~UnitData() = default;

    int16_t unitNumber = 0;
    int16_t hex = 0;
};

class Unit : public Component {
  public:
    // The component named `name`, standing on the record's hex with the record's number.
    Unit(const UnitData& record, const std::string& name);
    ~Unit() override = default;

    // The prototype's factory: a new unit of the prototype's own class built from `record`, owned by the
    // caller.
    virtual Unit* Create(const UnitData& record) = 0;
    virtual void SetHex(int16_t newHex);

    // -1 when the unit is not on the map.
    int16_t GetHex() const { return hex; }
    int16_t GetUnitNumber() const { return unitNumber; }

  protected:
    int16_t hex = -1;
    int16_t unitNumber = 0;
};
