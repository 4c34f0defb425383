// MissileCapableUnitData and MissileCapable: the record and base class of fighting units that shoot, with
// their missile type, range and supply; the carry-out of a replenishment decided on any machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // range and the supply, held to 32767. Refuses a range above 7, and a supply without a weapon.
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    MISSILETYPE missileType = MISSILE_NONE;
    uint16_t missileRange = 0;   // in hexes
    uint16_t missileSupply = 0;  // volleys at full supply
};

class MissileCapable : public Combat {
  public:
    static constexpr const char* kSourceName = "MISSCAP";

    // Type, range and full supply from the record, the supply full; in a tower when its hex carries one, and
    // then always legal to order; volley mode off for every such unit. `type` as for Combat.
    MissileCapable(const MissileCapableUnitData& record, const std::string& name,
                   COMBATTYPE type = COMBAT_NONE);
    ~MissileCapable() override;

    int16_t IsMissileCapable() const override;
    // Offers the Missile Volley command to a unit that may fire, and takes volley mode up again when it was
    // left on (a saved game).
    void OnSelected() override;
    void OnUnitDeselected() override;
    void EndOWSegment(const EndOWStruct& end) override;
    // The Missile Volley command: volley mode on, or off again.
    void MissileVolley(int16_t hex) override;
    // In volley mode the weapon's cursor over a target.
    void UpdateCursor(int16_t hex) override;
    // The volley order of a computer opponent, a free unit or a leader: 1 when a volley at `hex` was
    // ordered; 0 after firing in this activation, without missiles, when `hex` is no target, or when the
    // repeated-order hit routed the unit.
    int16_t Fire(int16_t hex) override;
    int16_t IsVolleyReportDue() const override;
    // Whether `hex` is a target now.
    int16_t IsMissileTarget(int16_t hex) override;
    // 6 missile type, 7 range, 8 supply; otherwise Combat's.
    int32_t QueryAttribute(int16_t parameter) override;
    // Bows, slings, javelins (4) and axes are dropped when the unit routs.
    void BeginRout() override;
    // Combat's part, then the supply, the fired flag and, for the selected unit, volley mode.
    void WriteState(SuperString& stream) override;
    // Reads what WriteState wrote; a refused state changes nothing.
    void ReadState(SuperString& stream) override;
    int16_t CheckState(SuperString& stream) const override;
    int16_t GetTypeFlag() const override;

    // Out of missiles and not routing: draws the weapon's replenishment and posts it ("ReplenishMissiles")
    // for every machine to carry out.
    virtual void ReplenishMissiles();
    // The enemy hexes within range over the unit's two front sides (every side for artillery) that no hex
    // between them and the unit, higher than both, hides.
    virtual List<short> GetMissileTargets();
    // 1 while volley mode is on for every missile unit.
    virtual int16_t IsInVolleyMode() const;

    MISSILETYPE GetMissileType() const { return MissileType; }
    uint16_t GetMissileRange() const { return MissileRange; }
    uint16_t GetFullSupply() const { return FullSupply; }
    uint16_t GetMissileSupply() const { return MissileSupply; }
    int16_t IsInTower() const { return InTower; }
    static void SetVolleyMode(int16_t on) { VolleyMode = on; }
    // MissileTargets := GetMissileTargets().
    void RefreshMissileTargets();
    // The volley order of a click in volley mode: nothing unless `hex` is a target. Answers 0; the volley
    // goes on through "DoMissileFire" and the figure.
    int16_t FireAt(int16_t hex);
    // Fires at the first zone hex held by an enemy: 1 when a volley was ordered.
    int16_t FireAtZoneEnemy();
    // The volley of "DoMissileFire" on every machine: one missile used and the figure's missile sent. A
    // target no missile can fly to (off the map, the unit's own hex) is reported and ignored.
    void LaunchVolley(int16_t hex);
    // The missile landed ("ReturnFromMissileFire" of this unit): the hit is rolled, told and taken.
    void ResolveVolley(const MissileDebrisStruct& debris);
    // The replenishment carried out on every machine: the supply, and the unit's turn is over.
    void SetMissileSupply(int16_t supply);

  protected:
    MISSILETYPE MissileType = MISSILE_NONE;
    uint16_t MissileRange = 0;
    uint16_t FullSupply = 0;
    uint16_t MissileSupply = 0;
    List<short> MissileTargets;
    int16_t InTower = 0;
    static int16_t VolleyMode;

    // The hexes a volley could reach from where the unit stands, as the search lists them, each with whether
    // higher ground hides it (worked out when first asked): only the terrain and the unit's place, facing and
    // range decide them, so they are kept while those stay.
    struct VolleyLine {
        int16_t hex = -1;
        int8_t hidden = -1;  // -1 not yet known
    };
    struct KeptVolleyLines {
        uint64_t terrain = 0;  // 0: nothing kept
        int16_t hex = -1;
        int16_t facing = 0;
        uint16_t range = 0;
        std::vector<VolleyLine> lines;
    };
    KeptVolleyLines keptLines;
    // The targets among the kept lines: the first occupant an enemy, not hidden, the last listed first.
    List<short> TargetsOnKeptLines();

    // The missile unit's part of its saved state, after Combat's.
    struct SavedMissileState {
        int16_t selected = 0;  // the common part's flag, set before reading: not a field of this part
        int16_t missileSupply = 0;
        int16_t hasFired = 0;
        int16_t volleyMode = 0;  // only for a selected unit

        static void Fields(auto& f, auto& r) {
            f(r.missileSupply, r.hasFired);
            if (r.selected) f(r.volleyMode);
        }
    };

  private:
    // Reads and checks the whole state, changing nothing; 0 with the stream failed when it is refused.
    [[nodiscard]] int16_t ReadMissileState(SuperString& stream, SavedUnitState& common,
                                           SavedCombatState& combat, SavedMissileState& read) const;
    // The click and withdrawal handlers of volley mode.
    void OnVolleyClick(int16_t hex);
    void OnVolleyOWResolved(const ResolveOWStruct& resolution);
    void SwitchVolleyModeOn();
    void SwitchVolleyModeOff();
    // Clicks go to the unit's order handler again, and withdrawals no longer refresh the targets.
    void LeaveVolleyClicks();
    // The rotate commands (when points are left) and Backward Movement, unless a shock target is chosen.
    void EnableMoveCommands();
    // FireAt's order: 1 when the volley was ordered.
    int16_t OrderVolley(int16_t hex);
};

namespace model {

// Carries out a "ReplenishMissiles" on this machine: the missile unit in play numbered `info.unit`, found
// through `asker`'s bus, takes the supply. The record may come from another machine: a number that names no
// missile unit in play, or a negative supply, is reported and ignored.
void CarryOutReplenishMissiles(Component& asker, const ReplenishMissilesInfo& info);

}  // namespace model
