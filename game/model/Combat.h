// CombatUnitData and Combat: the record and the base class of every fighting unit (every unit that is not a
// leader), with its fighting state and zone lists. The zone computations and combat rules come later.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/VXUnit.h"

class CombatUnitData : public VXUnitData {
  public:
    uint16_t troopQuality = 0;
    uint16_t size = 0;
    int16_t twoHex = 0;  // non-zero: the unit covers two hexes
};

class Combat : public VXUnit {
  public:
    // TQ, size and two-hex flag from the record, no hits, not routing, combat type -1 until the concrete
    // class sets it; a two-hex unit computes its second hex.
    Combat(const CombatUnitData& record, const std::string& name);
    ~Combat() override;

    // 0 once the unit has left play; otherwise whether `hex` is in ZoneHexes.
    int16_t IsHexInZone(int16_t hex) const override;
    int16_t IsMissileCapable() const override;
    int16_t IsCombatUnit() const override;
    int16_t IsLeader() const override;
    int16_t IsRouting() const override;
    // Recomputes ZoneHexes, FrontHexes, FlankHexes and RearHexes after the hex or the facing changed.
    virtual void RecomputeZones() = 0;

    uint16_t GetTroopQuality() const { return TroopQuality; }
    uint16_t GetCohesionHits() const { return CohesionHits; }
    uint16_t GetSize() const { return Size; }
    COMBATTYPE GetCombatType() const { return CombatType; }
    const List<short>& GetZoneHexes() const { return ZoneHexes; }

  protected:
    uint16_t TroopQuality = 0;
    uint16_t CohesionHits = 0;  // never above TroopQuality
    int16_t Routing = 0;        // turns begun since the rout; 0 when not routing
    uint16_t Size = 0;
    COMBATTYPE CombatType = COMBAT_NONE;
    List<short> ZoneHexes;  // empty while routing
    List<short> FrontHexes;
    List<short> FlankHexes;
    List<short> RearHexes;
};
