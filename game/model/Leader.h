// Leader: the unit who commands a group. His scenario record and ratings, his command area, activation and
// orders phase with the counting of orders, the group commands, the leader's own moves, missile hits, wounds,
// death and replacement, his withdrawal and his saved state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/control/payloads/CombatRecords.h"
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
    // refused. The wound modifier becomes 0 and the superior none.
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    int16_t commandRange = 0;
    int16_t initiative = 0;
    int16_t rating = 0;
    int16_t woundModifier = 0;
    int16_t superiorGroupId = -1;
    int16_t elite = 0;
};

// A group member's place to attack from and the enemy hex it would attack from there.
struct AttackInfo {
    int16_t fromHex = -1;
    int16_t enemyHex = -1;
    bool operator==(const AttackInfo&) const = default;
};

namespace model {

// What a hit on a leader did to him.
inline constexpr int16_t kLeaderDistracted = 1;
inline constexpr int16_t kLeaderWounded = 2;
inline constexpr int16_t kLeaderKilled = 3;

// The leader's command numbers.
inline constexpr int16_t kLeaderCenterCommand = 209;
inline constexpr int16_t kGroupMoveCommand = 212;
inline constexpr int16_t kLeaderFinishCommand = 224;
inline constexpr int16_t kLineExtensionCommand = 247;
inline constexpr int16_t kGroupRetreatCommand = 248;
inline constexpr int16_t kGroupAttackCommand = 259;
inline constexpr int16_t kGroupRestoreCohesionCommand = 260;

// The last ordered unit of a leader who has counted no order yet in this activation.
inline constexpr int16_t kNoOrderedUnit = 0x7FFF;

}  // namespace model

class Leader : public VXUnit {
  public:
    static constexpr const char* kSourceName = "LEADER";

    // Ratings from the record when it is a LeaderUnitData (else 0); human controlled, no superior, nothing
    // counted.
    Leader(const VXUnitData& record, const std::string& name);
    ~Leader() override;

    // A text payload equal to his name, or as the unit.
    bool MatchesPayload(const ContainerBase& payload) override;
    // The factory of the unit-type registry: a new leader for a leader's record, null for any other.
    VXUnit* Create(const UnitData& record) override;
    // A leader has no zone of control, does not fight and does not shoot.
    int16_t IsHexInZone(int16_t hex) const override;
    int16_t IsMissileCapable() const override;
    int16_t IsCombatUnit() const override;
    int16_t IsLeader() const override;
    int16_t HasEnemyInZone() override;
    void Rally() override;
    void Rout() override;
    StepCostFunction GetPathCostFunction() const override;
    // His own moves (every hex of the elevation fill that holds no unit, and his own), the group's formation
    // in group-move mode, nothing while a group attack is being aimed.
    List<short> GetReachableHexes(DIRECTION facing, uint16_t allowance) override;
    // 5 x the record's initiative.
    int16_t GetRoutPoints() const override;
    // 14 command range, 15 initiative, 16 third rating, 17 wound modifier, 18 orders used, 19 orders left;
    // otherwise the unit's.
    int32_t QueryAttribute(int16_t parameter) override;
    void OnBeginTurn(int16_t turn) override;

    // The hexside has feature bit 0 (-1), else 1 + the elevation difference (0 counting as 1) when it is
    // below 2, else -1.
    int16_t GetElevationStepCost(int16_t from, int16_t to) const;
    // No step into or beside an enemy; otherwise the elevation step.
    int16_t GetMoveStepCost(int16_t from, int16_t to) const;
    // No step out of an enemy zone from a hex without a friend first, none into an enemy; otherwise the
    // elevation step.
    int16_t GetCommandStepCost(int16_t from, int16_t to) const;
    // The formation step of a full group move: no step when an enemy stands first on the second hex ahead of
    // `to` in the step's direction, on either hex beside the first hex ahead, or on the second hex from `to`
    // in either neighbouring direction (east and west are no hexsides and are passed over); otherwise the
    // elevation step.
    int16_t GetFormationStepCost(int16_t from, int16_t to) const;
    // The group step of `member` from `from` to `to`.
    int16_t GetGroupStepCost(int16_t from, int16_t to, VXUnit* member) const;
    // The searches' step functions bound to the step costs above. The unit a search hands them is the
    // leader, or for the formation and group steps a member of his group (its leader's rule applies).
    static StepCostFunction GetMoveStepFunction();
    static StepCostFunction GetCommandStepFunction();
    static StepCostFunction GetFormationStepFunction();
    static StepCostFunction GetGroupStepFunction();
    // The group fill's scan: the attack designations of a member at each hex it reaches.
    std::function<void(int16_t hex, VXUnit* member)> GetAttackScanFunction();

    // Activation, the orders phase and its end (LeaderOrders.cpp). His activation handlers for play at this
    // machine (human controlled), and their removal.
    virtual void SubscribeActivation();
    void UnsubscribeActivation();
    // The same for a leader whose orders come from elsewhere (another machine or the computer), and their
    // removal when he is handed to a player here.
    virtual void SubscribeComputerActivation();
    virtual void UnsubscribeComputerActivation();
    // Hands the leader to a computer opponent.
    virtual void SetComputerControlled() {
        computerControlled = 1;
        humanControlled = 0;
    }
    virtual int16_t IsComputerControlled() const { return computerControlled; }
    // Set when built, cleared when handed to the computer opponent.
    virtual int16_t IsHumanCommanded() const { return humanControlled; }
    void Activate(unsigned short unitNumber);
    void Resume(unsigned short unitNumber);
    void ComputerActivate(unsigned short unitNumber);
    // Starts the orders phase of a computer-commanded leader; the computer opponent then takes over.
    virtual void BeginComputerOrdersPhase();
    void BeginOrdersPhase();
    // Counts an order to the unit numbered `unit`: further orders to it in a row are free; a unit outside
    // the group costs 2 unless the leader is ungrouped. Nothing is counted once a group command was used.
    void CountOrder(unsigned short unit);
    void CountMissileVolley(short unit);
    void OnRallyUnit();
    void OnEndOWSegment(const EndOWStruct& end);
    void FinishByCommand();
    void EndOrdersPhase();
    void Finish();
    void CenterOnLeader();
    void ShowStatus();
    void FaceGroupMajority();
    void ReplenishGroupMissiles();
    // No order used yet, a group, and a member in play, not routing, that has neither rallied nor
    // replenished.
    int16_t HasGivenNoOrder() const;
    // Recomputes the command area.
    void ComputeCommandArea();
    const List<short>& GetCommandArea() const { return commandArea; }
    int16_t IsInCommandArea(int16_t hex);
    // Undo: orders left become `ordersLeft`, the last ordered unit none.
    virtual void SetOrdersLeft(int16_t ordersLeft);
    // The unit whose order was counted last (model::kNoOrderedUnit none).
    virtual void SetLastOrderedUnit(int16_t unitNumber) { lastOrderedUnit = unitNumber; }
    void ApplyUnitState(const UndoStruct& state) override;
    List<short> MoveAlongPath(const List<short>& path, BusMessage completion,
                              ContainerBase* completionPayload) override;
    int16_t OnHexClicked(int16_t hex) override;
    void OnSelected() override;
    void OnUnitDeselected() override;
    void UpdateCursor(int16_t hex) override;
    int16_t OnRotateLeft() override;
    int16_t OnRotateRight() override;
    // The leader's own path to `target` (`checkStartHex` non-zero walks his own hex too).
    [[nodiscard]] MoveResultStruct PlanMove(int16_t target, List<short>& path,
                                            int16_t checkStartHex) override;

    // Group commands (LeaderGroupCommands.cpp).
    int16_t CanGroupMove();
    // 3 when no enemy stands next to a unit of the group in play; otherwise 0, with the refusal told to a
    // human player and the group move disabled.
    int16_t CheckGroupMoveAllowed();
    void StartGroupMove();
    int16_t GroupMoveToHex(int16_t target);
    void EndGroupMove(short unit);
    // The computer opponent's group move towards `target`; with `attack` every member then designates a
    // shock on the first enemy of its zone. False when the leader stays where he is.
    int16_t GroupMove(int16_t target, int16_t attack);
    void OnGroupAttackCommand();
    int16_t GroupAttack();
    void GroupRetreat();
    // Where a retreat goes: straight to the rout edge of his side, on its last column or row inside the map
    // (edge 1 top, 3 right, 5 bottom, 7 left); his own hex for any other edge.
    int16_t GetRetreatTarget() const;
    // Moves the group in line towards `target`; answers the number of units set moving.
    int16_t GroupFormationMove(int16_t target);
    void OnGroupRestoreCohesionCommand();
    void GroupRestoreCohesion();
    void DoMLE();
    // The designations a group member collected during the group fill (none when it has none).
    List<AttackInfo> GetDesignations(int16_t unitNumber) const;
    const List<short>& GetMovingUnits() const { return movingUnits; }

    // Hits and wounds (LeaderWounds.cpp). A volley reached the leader.
    virtual void OnMissileHit();
    // Rolls the hit's outcome (model::kLeaderDistracted, kLeaderWounded, kLeaderKilled); the leader gives no
    // more orders this turn.
    int16_t ResolveMissileHit();
    void Wound(int16_t amount);
    // Death: the rout points go to the tally and a soldier from the ranks takes his place and name + " (R)".
    void LeaveBattle() override;
    void UnitOW(const OWStruct& request) override;
    // The leader's own withdrawal before an enemy on `hexA` (`hexB` its second hex); 1 when he withdrew.
    int16_t Withdraw(int16_t hexA, int16_t hexB) override;
    // The chance in 100 of a hit while withdrawing along `path` (his hex first): the worst of its other
    // hexes, 90 for enemy cavalry, 60 for other enemy fighting units but artillery, 20 for an empty hex in
    // an enemy zone.
    int16_t WithdrawalDanger(const List<short>& path) const;
    // The answer to "EliteInitiative" naming him: the player's choice in the elite-initiative dialog (1 to
    // take it); no answer for another leader's number, which that leader answers.
    ContainerBase* AskEliteInitiative(short unitNumber);
    void WriteState(SuperString& stream) override;
    void ReadState(SuperString& stream) override;
    int16_t CheckState(SuperString& stream) const override;

    // The module switches, set by the game shell from the preferences.
    static void SetDebugMissileWound(int16_t value) { DebugMissileWound = value; }
    static void SetDebugMissileKill(int16_t value) { DebugMissileKill = value; }
    static void SetShowLeaderAlmostDone(int16_t value) { ShowLeaderAlmostDone = value; }
    static void SetConfirmGroupCommands(int16_t value) { ConfirmGroupCommands = value; }

    // 1 while this leader's orders phase is running.
    virtual int16_t IsActive() const { return active; }
    virtual int16_t GetInitiative() const { return initiative; }
    uint16_t GetBaseInitiative() const { return baseInitiative; }
    // In hexes.
    virtual int16_t GetCommandRange() const { return commandRange; }
    int16_t GetRating() const { return rating; }
    int16_t GetWoundModifier() const { return woundModifier; }
    int16_t GetOrdersUsed() const { return ordersUsed; }
    // The initiative less the orders counted in the current activation.
    virtual int16_t GetOrdersLeft() const { return static_cast<int16_t>(initiative - ordersUsed); }
    // Group-move mode: from the start of an allowed group move until the leader finishes.
    virtual int16_t IsGroupMoveInProgress() const { return groupMoveMode; }
    // 1 when the current group move may use the whole allowance, 0 for a one-hex group move.
    virtual int16_t IsFullGroupMove() const { return fullGroupMove; }
    // 1 for a leader whose own group has no member units: his orders to any unit count once.
    virtual int16_t CommandsNoUnits() const { return groupless; }
    // Non-zero once a group command was used in this activation.
    virtual int16_t IsGroupMoving() const { return groupCommandUsed; }
    int16_t GetLastOrderedUnit() const { return lastOrderedUnit; }
    // The record's elite flag: an elite leader may take the first activation of a turn.
    virtual int16_t IsElite() const { return elite; }
    int16_t IsWounded() const { return wounded; }
    // Finished for this turn by a hit or a replacement: he is not activated again before the next turn.
    virtual int16_t IsFinished() const { return finished; }
    virtual void SetFinished(int16_t value) { finished = value; }
    // Once the leader has finished in this turn a further activation is a momentum activation.
    int16_t InMomentumPhase() const { return ordersPhaseOver; }
    // The leader whose group his own serves under; null for none.
    virtual Leader* GetSuperior() const { return superior; }
    virtual void SetSuperior(Leader* leader) { superior = leader; }
    // The group id of his superior, -1 for none.
    virtual int16_t GetSuperiorId() const { return superiorGroupId; }
    // The newest of the fallen leaders this one replaced (null for none); each fallen leader's own
    // predecessors are those who fell before him.
    const Leader* GetPredecessors() const { return predecessors.get(); }

    // Marked when the battle is loaded for a leader whose own group has no member units.
    void SetGroupless(int16_t value) { groupless = value; }
    int16_t IsGroupless() const { return groupless; }

  protected:
    // The group's rotation during group-move selection.
    void TurnGroup(int16_t clockwise);
    // Steps 1 and 2 of a group command: the confirmation (human players, when switched on) and the
    // deselection; false when the player declined.
    bool ConfirmGroupCommand(uint32_t caption);
    void UseAllOrders();
    // The counters of a new activation.
    void ResetActivation();
    // Waits for "InitLeader", the end of the orders and the finish, and offers the centring command.
    void AwaitOrdersPhase();
    // A removed leader who fell with `fallenName` and `fallenInitiative`, heading the chain `before`.
    static std::unique_ptr<Leader> FallenLeader(const std::string& fallenName, int16_t fallenInitiative,
                                                std::unique_ptr<Leader> before);
    void ShowAlmostDone();
    void HighlightCommandArea(int16_t on);
    void DisableGroupCommands();
    void UnsubscribeGroupCommands();
    void SubscribeGroupMoveSelection();
    // Ends the group move's wait for its members, telling a computer opponent that the move is over.
    void GroupMoveOver();
    // Stops awaiting the members an earlier group command set going: a new command or activation awaits only
    // what it sets going itself, and their reports count for nothing else.
    void EndGroupWaits();
    void MemberActed(short unit);
    void MemberMovementDone(const MoveReturnStruct& done);
    void MemberFired(const MissileDebrisStruct& debris);
    void MemberOWEnded(const EndOWStruct& end);
    void FinishComputerLeader();
    // Appends the designation of every enemy hex beside `at` in the group-move direction for `member`.
    void ScanForAttacks(int16_t at, VXUnit* member);
    List<short> GroupReachableHexes(int16_t allowance);
    int16_t IsEnemyFirst(int16_t hex) const;
    // The units of the group in play (not the leader).
    List<VXUnit*> MembersInPlay() const;
    // Whether command may not pass out of `from`: an enemy's zone holds it and no friend stands first there.
    bool CommandHeldAt(int16_t from) const;
    // The hex a running search of the command area last left, with CommandHeldAt's answer for it; `search`
    // is the map's number of that search.
    struct CommandLeaving {
        uint32_t search = 0;
        int16_t from = -1;
        bool held = false;
    };
    mutable CommandLeaving commandLeaving;

    int16_t commandRange = 0;
    int16_t initiative = 0;
    uint16_t baseInitiative = 0;
    int16_t rating = 0;
    int16_t woundModifier = 0;
    int16_t elite = 0;
    int16_t groupless = 0;
    int16_t ordersUsed = 0;
    int16_t wounded = 0;
    int16_t finished = 0;
    int16_t humanControlled = 1;
    int16_t superiorGroupId = -1;
    Leader* superior = nullptr;  // not owned
    std::unique_ptr<Leader> predecessors;
    List<short> commandArea;
    int16_t active = 0;
    int16_t lastOrderedUnit = model::kNoOrderedUnit;
    std::map<int16_t, List<AttackInfo>> attackDesignations;
    List<short> movingUnits;
    List<short> groupStepCosts;
    int16_t computerControlled = 0;
    int16_t groupMoveMode = 0;
    int16_t reservedCounter = 0;
    int16_t fullGroupMove = 0;
    DIRECTION groupMoveFacing = DIRECTION_NONE;
    int16_t groupCommandUsed = 0;
    int16_t attackMode = 0;
    int16_t ordersPhaseOver = 0;
    // Resumed from a saved game in this activation: the order his replenishment cost when he was activated
    // is among the orders used the game saved.
    int16_t resumedActivation = 0;
    List<short> attackedDone;  // units done in the running group attack

    static int16_t DebugMissileWound;
    static int16_t DebugMissileKill;
    static int16_t ShowLeaderAlmostDone;
    static int16_t ConfirmGroupCommands;
};
