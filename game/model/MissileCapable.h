// MissileCapableUnitData and MissileCapable: the record and base class of fighting units that shoot, with
// their missile type, range and supply. Volleys and their targets come later.
#pragma once

#include <cstdint>
#include <string>

#include "game/control/payloads/PayloadEnums.h"
#include "game/model/Combat.h"

class MissileCapableUnitData : public CombatUnitData {
  public:
    MISSILETYPE missileType = MISSILE_NONE;
    uint16_t missileRange = 0;   // in hexes
    uint16_t missileSupply = 0;  // volleys at full supply
};

class MissileCapable : public Combat {
  public:
    // Type, range and full supply from the record, the supply full; in a tower when its hex carries one.
    MissileCapable(const MissileCapableUnitData& record, const std::string& name);
    ~MissileCapable() override;

    int16_t IsMissileCapable() const override;

    MISSILETYPE GetMissileType() const { return MissileType; }
    uint16_t GetMissileRange() const { return MissileRange; }
    uint16_t GetFullSupply() const { return FullSupply; }
    uint16_t GetMissileSupply() const { return MissileSupply; }
    int16_t IsInTower() const { return InTower; }

  protected:
    MISSILETYPE MissileType = MISSILE_NONE;
    uint16_t MissileRange = 0;
    uint16_t FullSupply = 0;
    uint16_t MissileSupply = 0;
    int16_t InTower = 0;
};
