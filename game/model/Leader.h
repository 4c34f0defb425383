// Leader: what the battlefield and the rules ask of a leader, as an abstract unit. The leader who gives
// orders, with his ratings and activation, is built by the turn control as a subclass.
#pragma once

#include <cstdint>
#include <string>

#include "game/model/VXUnit.h"

// A leader's scenario record: the common part, then his initiative, command range, a third rating and the
// elite flag.
class LeaderUnitData : public VXUnitData {
  public:
    struct FileFields {
        uint16_t initiative = 0;
        uint16_t commandRange = 0;
        uint16_t rating = 0;
        uint8_t elite = 0;

        static void Fields(auto& f, auto& r) { f(r.initiative, r.commandRange, r.rating, r.elite); }
    };

    // Answers 1 when read and sound, 0 with the stream failed when the data ends early or the common part is
    // refused.
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    uint16_t initiative = 0;
    uint16_t commandRange = 0;
    uint16_t rating = 0;
    int16_t elite = 0;
};

class Leader : public VXUnit {
  public:
    Leader(const VXUnitData& record, const std::string& name);
    ~Leader() override;

    // A leader has no zone of control, does not fight and does not shoot.
    int16_t IsHexInZone(int16_t hex) const override;
    int16_t IsMissileCapable() const override;
    int16_t IsCombatUnit() const override;
    int16_t IsLeader() const override;

    // 1 while this leader's orders phase is running.
    virtual int16_t IsActive() const = 0;
    virtual int16_t GetInitiative() const = 0;
    // In hexes.
    virtual int16_t GetCommandRange() const = 0;
    // The initiative less the orders counted in the current activation.
    virtual int16_t GetOrdersLeft() const = 0;
    // 1 from the start of an allowed group move until it ends; clicks on the group's units are then his.
    virtual int16_t IsGroupMoveInProgress() const = 0;
    // 1 when the current group move may use the whole allowance, 0 for a one-hex group move.
    virtual int16_t IsFullGroupMove() const = 0;
    // 1 for a leader whose own group has no member units: his orders to any unit count once.
    virtual int16_t CommandsNoUnits() const = 0;
    // Non-zero while the leader moves his whole group.
    virtual int16_t IsGroupMoving() const = 0;
    // An undo state is applied: orders left become `ordersLeft` (the leader's own rules follow).
    virtual void RestoreOrdersLeft(int16_t ordersLeft) = 0;
    // The unit whose order was counted last (0x7FFF none); a further order for it is not counted again.
    virtual void SetLastOrderedUnit(int16_t unitNumber) = 0;
    // Set when built, cleared when handed to the computer opponent.
    virtual int16_t IsHumanCommanded() const = 0;
    virtual int16_t IsComputerControlled() const = 0;
    // Hands the leader to a computer opponent.
    virtual void SetComputerControlled() = 0;
    // Subscribes his activation handlers for play at this machine.
    virtual void SubscribeActivation() = 0;
    // The same for a leader whose orders come from elsewhere (another machine or the computer), and its
    // removal when he is handed to a player here.
    virtual void SubscribeComputerActivation() = 0;
    virtual void UnsubscribeComputerActivation() = 0;
    // Starts the orders phase of a computer-commanded leader; the computer opponent then takes over.
    virtual void BeginComputerOrdersPhase() = 0;
    // The group id of his superior, -1 for none.
    virtual int16_t GetSuperiorId() const = 0;
    virtual void SetSuperior(Leader* superior) = 0;
    // The leader whose group his own serves under; null for none.
    virtual Leader* GetSuperior() const = 0;
    // The record's elite flag: an elite leader may take the first activation of a turn.
    virtual int16_t IsElite() const = 0;
    // Finished for this turn by a hit or a replacement: he is not activated again before the next turn.
    virtual int16_t IsFinished() const = 0;
    virtual void SetFinished(int16_t value) = 0;
    // A volley reached the leader: his own roll decides whether he is distracted, wounded or killed.
    virtual void OnMissileHit();

    // Marked when the battle is loaded for a leader whose own group has no member units.
    void SetGroupless(int16_t value) { groupless = value; }
    int16_t IsGroupless() const { return groupless; }

  private:
    int16_t groupless = 0;
};
