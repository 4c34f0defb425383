// VXAI: the computer opponent of one side. It compiles the side's AI script, and each time one of the
// side's leaders is activated it runs the script one ordering step at a time, waiting for the moves, volleys,
// withdrawal segments and group commands its orders set off, until the leader ends his orders phase.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "game/ai/Code.h"
#include "game/ai/Compiler.h"
#include "game/ai/Interpreter.h"
#include "game/control/payloads/PayloadForward.h"
#include "game/rules/ComputerOpponent.h"

class VXLogicalLandscape;
class Elephant;
struct MissileDebrisStruct;
struct EliminateUnitData;
struct EndOWStruct;
struct MoveReturnStruct;

namespace msg {

// The computer opponent's own steps: one ordering step, and the leader's end once every wait is over. The
// second never leaves the opponent's bus.
inline constexpr Message<NoData> GiveAIOrder{"GiveAIOrder"};
inline constexpr Message<NoData> FinishedGivingAIOrders{"FinishedGivingAIOrders"};

}  // namespace msg

class VXAI : public rules::ComputerOpponent {
  public:
    // Named in the failure box of a handler that receives the wrong payload.
    static constexpr const char* kSourceName = "VXAI";
    // For the law of the kept answers to whether an enemy is within a range of a unit: while
    // Combat::CheckKeptReach is set, a kept answer is worked out again and compared, and these count the
    // comparisons and the differences.
    static std::atomic<int64_t> KeptEnemyWithinChecks;
    static std::atomic<int64_t> KeptEnemyWithinFaults;
    // Ordering steps one activation may take: a script that keeps giving orders that count nothing ends
    // there.
    static constexpr int32_t kMaxStepsPerActivation = 200;
    // Interpreter steps of one script run; a run that needs more fails and ends the leader's orders.
    static constexpr int64_t kStepBudget = 2'000'000;

    // Registers the host's constants and natives in the compiler and the interpreter, in the same order.
    explicit VXAI(VXLogicalLandscape* map);
    ~VXAI() override;

    void SetUnitList(List<Combat*>* units) override { combatUnits = units; }
    void SetLeaderList(List<Leader*>* leaderList) override { leaders = leaderList; }
    void SetGroupList(List<Group*>* groupList) override { groups = groupList; }
    // Compiles the file, then runs the script's start code whatever the compile gave.
    [[nodiscard]] bool CompileScript(const std::string& path) override;
    // The script's name and its data memory; no plan when no script compiled.
    rules::PlanProgress Progress() const override;
    bool Resume(const rules::PlanProgress& progress) override;

    // The script's tables: whether the run answered more than 0.
    bool RunConditions();
    bool RunExceptions();
    bool RunExceptionsFor(const std::string& groupName);
    // The Conditions table, then the active group's Orders table.
    bool RunGroupOrders();
    int32_t SaveCode(const std::string& path) const { return code.Save(path); }
    int32_t LoadCode(const std::string& path) { return code.Load(path); }

    void RegisterHandlers() override;

    // -1 gives the group cursor's current unit; otherwise the combat unit, else the leader, with that
    // number; null when none has it.
    VXUnit* FindUnit(int32_t unitNumber) const;

    const Compiler& GetCompiler() const { return compiler; }
    Interpreter& GetInterpreter() { return interpreter; }
    // What the script did wrong (a unit that does not exist or is of the wrong kind, a list handle never
    // given, a run that failed), each distinct text once.
    const std::vector<std::string>& ScriptFaults() const { return faults; }

    // The state of the activation, for the natives and for tests.
    Group* ActiveGroup() const { return group; }
    Leader* ActiveLeader() const { return leader; }
    int16_t OrdersLeft() const { return ordersLeft; }
    int16_t IsFinished() const { return finished; }
    int16_t IsWaiting() const { return waiting; }
    int16_t IsGroupMoveUnderWay() const { return groupMove; }
    const List<short>& PendingUnits() const { return pendingUnits; }
    const List<short>& OrderedUnits() const { return orderedUnits; }

  private:
    friend struct VXAINatives;

    // A script list and its cursor: the index of the value GetNextInList answers next.
    struct ScriptList {
        std::vector<int16_t> values;
        size_t cursor = 0;
    };

    ContainerBase* BeginLeader(Group* const& activated);
    ContainerBase* GiveOrder();
    ContainerBase* UnitMoved(const MoveReturnStruct& done);
    ContainerBase* UnitFired(const MissileDebrisStruct& debris);
    // The end of a withdrawal segment: the waiting unit's own ends the wait; any other may let the leader
    // end.
    ContainerBase* ResumeAfterReaction(const EndOWStruct& end);
    // A unit gone from the battle reports nothing more: it is waited for no longer.
    ContainerBase* UnitGone(const EliminateUnitData& gone);
    ContainerBase* GroupMoveDone();
    ContainerBase* EndLeader();
    void UnitActionDone(int16_t unitNumber);

    // No further ordering step runs: the script finished the leader or his orders are used up. A step that
    // orders two units with the last order leaves fewer than none.
    bool StepsOver() const { return finished || ordersLeft <= 0; }
    // Posts the leader's end once the steps are over and nothing they set off is still under way.
    void EndWhenDone();
    // Orders counted against the leader: a unit other than the last one ordered costs one.
    void CountOrder(int16_t unitNumber);
    // After a group command: the leader's orders are used up as his are, and the leader's end waits for
    // "AIGroupMoveDone" while members he set acting have not reported back. The natives set the group-move
    // flag before the command, as a query the leader makes while giving it delivers the posts queued.
    void GroupCommandGiven();
    // An order is taken to set off a withdrawal segment: no step runs until the unit's own "EndOWSegment",
    // or until the unit has acted on its move's report without opening one, or has left the battle or the
    // map.
    void StartWaiting(int16_t unitNumber);
    bool WaitOver() const;
    // The unit has nothing more to report: it has acted on its move's report and has neither a withdrawal
    // segment of its own under way nor a volley in the air, or it has left the battle or the map.
    bool Settled(const VXUnit* unit) const;
    // The wait is over: the interrupted move is tried again, which may start a wait anew.
    void EndWait();
    // No unit the leader set acting (ordered, or sent by his group command) still has a move to report, a
    // withdrawal segment of its own under way or a volley in the air, whatever was foreseen when it was
    // ordered.
    bool UnitsSettled() const;
    // An elephant of either side is rampaging: it leaves the battle when its figure has played the rampage,
    // and the next leader begins after that, whether the rampage is shown or not.
    bool RampageUnderWay() const;
    void MakePending(int16_t unitNumber);
    // The MoveToward work of the move natives and of the resumption after a withdrawal segment.
    int32_t MoveTowardWork(int16_t hex, VXUnit* unit);
    // Designates `unit`'s shock attack on `hex`: 1, or 0 for a unit that may not shock there.
    int32_t AttackWork(Combat& unit, int16_t hex);
    void ShockDesignation();

    // Script lists: a new one (a freed slot first), the one a handle names (null, reported, for a handle
    // never given or released), and the release of all of them.
    int32_t NewScriptList();
    ScriptList* ScriptListAt(int32_t handle, const char* native);
    void ReleaseScriptLists();
    void ReportFault(const std::string& text);

    Code code;
    Compiler compiler{code};
    Interpreter interpreter{code, this};
    List<Combat*>* combatUnits = nullptr;  // not owned
    List<Leader*>* leaders = nullptr;      // not owned
    // FindUnit's table by unit number, made again whenever the lists it was made from change in length:
    // the battle only appends to them, and an opponent never outlives its battle's units.
    mutable std::vector<VXUnit*> unitsByNumber;
    mutable int32_t indexedCombatUnits = -1;
    mutable int32_t indexedLeaders = -1;
    // The elephants among the combat units, in their order, made again as FindUnit's table is.
    mutable std::vector<const Elephant*> elephants;
    mutable const List<Combat*>* elephantsOf = nullptr;
    mutable int32_t indexedElephants = -1;
    List<Group*>* groups = nullptr;  // not owned; kept for the rules engine
    List<short> pendingUnits;
    List<short> orderedUnits;
    List<short> goneUnits;   // eliminated during this activation
    Group* group = nullptr;  // not owned
    // The group cursor: the index of the member GroupListGetNext answers next, and the current unit.
    int32_t cursorIndex = 0;
    VXUnit* currentUnit = nullptr;
    Leader* leader = nullptr;  // not owned
    int16_t leaderNumber = -1;
    int16_t ordersLeft = 0;
    int16_t lastOrderedUnit = -1;
    int16_t finished = 0;
    int16_t waiting = 0;
    int16_t groupMove = 0;
    int16_t waitingUnit = -1;
    int16_t deferredTarget = -1;
    int16_t endPosted = 0;
    // No end this opponent posted is still to come: "FinishedGivingAIOrders" heard now is another's.
    int16_t endHeard = 1;
    int32_t stepsThisActivation = 0;
    // Ordering natives that acted in the current step.
    int32_t actsThisStep = 0;
    std::vector<std::optional<ScriptList>> scriptLists;
    VXLogicalLandscape* hexMap;  // not owned
    // The answers given to whether an enemy is within a range of a unit, all from one board version of the
    // map (its numbers are never reused, so a unit moved, routed or taken off since makes them stale).
    struct KeptEnemyWithin {
        uint64_t board = 0;
        const VXUnit* unit = nullptr;
        int16_t range = 0;
        int16_t answer = 0;
    };
    std::vector<KeptEnemyWithin> keptEnemyWithin;
    std::vector<std::string> faults;
    std::set<std::string> reported;
};
