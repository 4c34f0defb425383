// BattleRoster: what fighting units ask of the battle whose bus they are attached to. The logical layer
// implements it; the model only reads it.
#pragma once

#include <memory>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/model/BattleLife.h"

class Combat;
class VXUnit;

namespace model {

class BattleRoster {
  public:
    virtual ~BattleRoster();
    // The shock combats designated so far; null when there are none.
    virtual const List<CombatStruct>* PendingCombats() const = 0;
    // The announcements every unit hears alike ("BeginLeaderOrdersPhase", "LegalUnits") reach the units that
    // joined through one subscription of the roster's, in the order they joined, as their own subscriptions
    // would reach them, without a delivery for each unit. Joining twice changes nothing. A roster that does
    // not deliver them answers false, and the unit subscribes to them itself.
    virtual bool JoinAnnouncements(VXUnit&) { return false; }
    virtual void LeaveAnnouncements(const VXUnit&) {}
    // The combat unit with the number, in play or not; null when none has it.
    virtual const Combat* CombatUnitNumbered(int16_t) const { return nullptr; }

    // The battle held now, as its handlers count themselves in it.
    BattleLife* CurrentLife() const { return life; }
    // Closes the battle held now (BattleLife::Close) and begins the life of the next.
    void CloseBattle(const std::vector<Component*>& components, std::unique_ptr<BattleLife::Remains> remains);

  protected:
    BattleRoster();
    BattleRoster(const BattleRoster&) = delete;
    BattleRoster& operator=(const BattleRoster&) = delete;

  private:
    BattleLife* life;
};

// The roster of the bus `unit` is attached to, or null (not attached, or a bus that is no roster).
const BattleRoster* RosterOf(const Component& unit);
BattleRoster* RosterOf(Component& unit);

}  // namespace model
