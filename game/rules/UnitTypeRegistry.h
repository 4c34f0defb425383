// The registry of unit types: the registered names per category with their prototype indexes, the answer to
// "GetIndexOfUnitType", and the prototype unit of each row of the unit-type table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "game/rules/UnitTypeTable.h"

class Unit;

namespace rules {

class UnitTypeRegistry : public Component {
  public:
    struct UnitType {
        std::string name;
        int16_t index = -1;
    };

    UnitTypeRegistry();

    // Answers "GetIndexOfUnitType" with FindUnitType(name, -1).
    void RegisterHandlers() override;

    // Appends `name` to the category's list under the next prototype index and answers that index; category
    // -1 registers nothing and answers -1.
    int16_t RegisterUnitType(const std::string& name, int16_t category);
    // The index of the first type named exactly `name`: the category's list first (unless it is -1), then
    // every list from category 0, each in registration order; -1 when no type has the name.
    int16_t FindUnitType(const std::string& name, int16_t category) const;
    // The types of a category in registration order; empty for a category outside 0 to 17.
    const std::vector<UnitType>& UnitTypeList(int16_t category) const;
    int16_t Count() const { return count; }

    // Registers every row of the unit-type table in registration order (row 53 before row 52).
    void RegisterTable();

    short OnGetIndexOfUnitType(const std::string& name);

  private:
    std::array<std::vector<UnitType>, kUnitCategoryCount> lists;
    int16_t count = 0;
};

// A new prototype of the row's unit class built from a default record of the row's record class and the
// row's name, owned by the caller (a Leader for the commanders' rows). Null for a row outside the table.
Unit* MakeUnitPrototype(int32_t row);

}  // namespace rules
