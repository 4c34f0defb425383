// MissileCapableUnitData and MissileCapable: the record and base class of fighting units that shoot, with
// their missile type, range and supply. Volleys and their targets come with the missile-fire rules.
#pragma once

#include <cstdint>
#include <string>

#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/Combat.h"

class MissileCapableUnitData : public CombatUnitData {
  public:
    // The missile unit's own part of the file form, after the fighting unit's.
    struct FileFields {
        uint32_t missileCode = 0;
        uint16_t missileRange = 0;
        uint16_t missileSupply = 0;

        static void Fields(auto& f, auto& r) {
            f(bus::AsInt32(r.missileCode), r.missileRange, r.missileSupply);
        }
    };

    // The fighting unit's part, then the weapon code (1 -> 1, 2 -> 3, 3 -> 4, 4 -> 8, 5 -> 9, else 0), the
    // range and the supply. Refuses a range above 7, and a supply without a weapon.
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    MISSILETYPE missileType = MISSILE_NONE;
    uint16_t missileRange = 0;   // in hexes
    uint16_t missileSupply = 0;  // volleys at full supply
};

class MissileCapable : public Combat {
  public:
    static constexpr const char* kSourceName = "MISSCAP";

    // Type, range and full supply from the record, the supply full; in a tower when its hex carries one;
    // volley mode off for every such unit. `type` as for Combat.
    MissileCapable(const MissileCapableUnitData& record, const std::string& name,
                   COMBATTYPE type = COMBAT_NONE);
    ~MissileCapable() override;

    int16_t IsMissileCapable() const override;
    void OnLegalUnits(const PossibleMoveData& legalUnits) override;
    void OnSelected() override;
    void OnUnitDeselected() override;
    void EndOWSegment(const EndOWStruct& end) override;
    void MissileVolley(int16_t hex) override;
    void OnBeginLeaderOrdersPhase() override;
    void UpdateCursor(int16_t hex) override;
    int16_t Fire(int16_t hex) override;
    int16_t IsMissileTarget(int16_t hex) override;
    // 6 missile type, 7 range, 8 supply; otherwise Combat's.
    int32_t QueryAttribute(int16_t parameter) override;
    void BeginRout() override;
    void WriteState(SuperString& stream) override;
    void ReadState(SuperString& stream) override;
    int16_t GetTypeFlag() const override;

    virtual void ReplenishMissiles();
    virtual List<short> GetMissileTargets();
    // 1 while volley mode is on for every missile unit.
    virtual int16_t IsInVolleyMode() const;

    MISSILETYPE GetMissileType() const { return MissileType; }
    uint16_t GetMissileRange() const { return MissileRange; }
    uint16_t GetFullSupply() const { return FullSupply; }
    uint16_t GetMissileSupply() const { return MissileSupply; }
    int16_t IsInTower() const { return InTower; }
    static void SetVolleyMode(int16_t on) { VolleyMode = on; }
    void RefreshMissileTargets();
    int16_t FireAt(int16_t hex);
    int16_t FireAtZoneEnemy();
    void LaunchVolley(int16_t hex);
    void ResolveVolley(const MissileDebrisStruct& debris);
    void SetMissileSupply(int16_t supply);

  protected:
    MISSILETYPE MissileType = MISSILE_NONE;
    uint16_t MissileRange = 0;
    uint16_t FullSupply = 0;
    uint16_t MissileSupply = 0;
    List<short> MissileTargets;
    int16_t HasFired = 0;
    int16_t InTower = 0;
    static int16_t VolleyMode;
};
