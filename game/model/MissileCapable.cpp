// MissileCapable's construction.
#include "game/model/MissileCapable.h"

#include "game/model/VXLogicalLandscape.h"

namespace {
constexpr int16_t kTowerTerrain = 14;
}

MissileCapable::MissileCapable(const MissileCapableUnitData& record, const std::string& name)
    : Combat(record, name),
      MissileType(record.missileType),
      MissileRange(record.missileRange),
      FullSupply(record.missileSupply),
      MissileSupply(record.missileSupply),
      InTower(landscape ? landscape->HexHasTerrain(hex, kTowerTerrain) : 0) {}

MissileCapable::~MissileCapable() = default;

int16_t MissileCapable::IsMissileCapable() const {
    return 1;
}
