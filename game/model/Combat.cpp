// Combat's construction and the answers every fighting unit gives alike.
#include "game/model/Combat.h"

Combat::Combat(const CombatUnitData& record, const std::string& name)
    : VXUnit(record, name), TroopQuality(record.troopQuality), Size(record.size) {
    twoHex = record.twoHex;
    if (twoHex) UpdateSecondHex();
}

Combat::~Combat() = default;

int16_t Combat::IsHexInZone(int16_t zoneHex) const {
    if (removedFromPlay) return 0;
    return ZoneHexes.Contains(zoneHex);
}

int16_t Combat::IsMissileCapable() const {
    return 0;
}

int16_t Combat::IsCombatUnit() const {
    return 1;
}

int16_t Combat::IsLeader() const {
    return 0;
}

int16_t Combat::IsRouting() const {
    return Routing != 0;
}
