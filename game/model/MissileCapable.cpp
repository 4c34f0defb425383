// MissileCapable's construction and its answers about its weapon. Fire and volleys are in MissileFire.cpp.
#include "game/model/MissileCapable.h"

#include "game/model/VXLogicalLandscape.h"

namespace {
// Sets up a shooting unit from its record and answers questions about its weapon, passing other
// attribute numbers to Combat.
constexpr int16_t kTowerTerrain = 14;
}

// One flag shared by all missile units, so constructing any of them switches volley mode off for
// all.
int16_t MissileCapable::VolleyMode = 0;

// The Combat part is built first, so the hex can be used for the tower test; without a landscape
// the unit is not in a tower.
MissileCapable::MissileCapable(const MissileCapableUnitData& record, const std::string& name, COMBATTYPE type)
    : Combat(record, name, type),
      MissileType(record.missileType),
      MissileRange(record.missileRange),
      FullSupply(record.missileSupply),
      MissileSupply(record.missileSupply),
      InTower(landscape ? landscape->HexHasTerrain(hex, kTowerTerrain) : 0) {
    alwaysLegalToOrder = InTower;
    VolleyMode = 0;
}

MissileCapable::~MissileCapable() = default;

int16_t MissileCapable::IsMissileCapable() const {
    return 1;
}

int32_t MissileCapable::QueryAttribute(int16_t parameter) {
    switch (parameter) {
        case 6:
            return MissileType;
        case 7:
            return MissileRange;
        case 8:
            return MissileSupply;
        default:
            return Combat::QueryAttribute(parameter);
    }
}

int16_t MissileCapable::GetTypeFlag() const {
    return 0;
}

int16_t MissileCapable::IsInVolleyMode() const {
    return VolleyMode;
}
