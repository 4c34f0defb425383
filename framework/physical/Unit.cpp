// The unit base: its place and number from the scenario record.
#include "framework/physical/Unit.h"

Unit::Unit(const UnitData& record, const std::string& name)
    : Component(name), hex(record.hex), unitNumber(record.unitNumber) {}

void Unit::SetHex(int16_t newHex) {
    hex = newHex;
}
