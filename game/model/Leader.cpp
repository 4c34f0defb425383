// The answers every leader gives alike.
#include "game/model/Leader.h"

#include "game/control/payloads/LeaderMessages.h"

Leader::Leader(const VXUnitData& record, const std::string& name) : VXUnit(record, name) {}

Leader::~Leader() = default;

int16_t Leader::IsHexInZone(int16_t) const {
    return 0;
}

int16_t Leader::IsMissileCapable() const {
    return 0;
}

int16_t Leader::IsCombatUnit() const {
    return 0;
}

int16_t Leader::IsLeader() const {
    return 1;
}

// LATER(leaders): does nothing until leaders roll for their wounds.
void Leader::OnMissileHit() {}
