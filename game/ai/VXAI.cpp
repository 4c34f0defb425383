// VXAI: compiling the side's script, the ordering steps of an activation, the waits on the moves, volleys,
// withdrawal segments and group commands they set off, and the leader's end.
#include "game/ai/VXAI.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/ai/VXAINatives.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "game/rules/RulesMessages.h"

namespace {

// The rotate and about-face commands, which the leader's end disables.
constexpr int32_t kRotateCommands[] = {220, 221, 235};

}  // namespace

VXAI::VXAI(VXLogicalLandscape* map) : rules::ComputerOpponent("VXAI"), hexMap(map) {
    for (const AIConstant& constant : AIConstants()) compiler.RegisterConstant(constant.name, constant.value);
    for (const AINative& native : AINatives()) {
        compiler.RegisterNative(native.name, native.signature);
        interpreter.AddNative(native.function);
    }
    interpreter.SetStepBudget(kStepBudget);
}

VXAI::~VXAI() = default;

bool VXAI::CompileScript(const std::string& path) {
    const int32_t compiled = compiler.CompileFile(path);
    interpreter.RunStart();
    if (!compiled) ReportFault(compiler.ErrorText());
    return compiled == 1;
}

rules::PlanProgress VXAI::Progress() const {
    if (!code.IsValid()) return {};
    return {compiler.ScriptName(), compiler.GlobalWords(), interpreter.DataWords()};
}

bool VXAI::Resume(const rules::PlanProgress& progress) {
    if (!code.IsValid() || progress.script != compiler.ScriptName() ||
        progress.globalWords != compiler.GlobalWords() ||
        std::ssize(progress.words) > Interpreter::kMaxDataWords) {
        return false;
    }
    interpreter.SetDataWords(progress.words);
    return true;
}

bool VXAI::RunConditions() {
    return interpreter.RunConditions() > 0;
}

bool VXAI::RunExceptions() {
    return interpreter.RunExceptions() > 0;
}

bool VXAI::RunExceptionsFor(const std::string& groupName) {
    return interpreter.RunExceptionsFor(groupName) > 0;
}

bool VXAI::RunGroupOrders() {
    if (group == nullptr) return false;
    static_cast<void>(RunConditions());
    const bool ran = interpreter.RunOrdersFor(group->GetName()) > 0;
    if (!interpreter.LastFault().empty()) {
        ReportFault(interpreter.LastFault());
        interpreter.ClearFault();
    }
    return ran;
}

void VXAI::RegisterHandlers() {
    Subscribe<&VXAI::BeginLeader>(msg::InitAILeader);
    Subscribe<&VXAI::GiveOrder>(msg::GiveAIOrder);
    Subscribe<&VXAI::GroupMoveDone>(msg::AIGroupMoveDone);
    Subscribe<&VXAI::EndLeader>(msg::FinishedGivingAIOrders);
    BlockOnBus(msg::FinishedGivingAIOrders.Id(), 2);
}

VXUnit* VXAI::FindUnit(int32_t unitNumber) const {
    if (unitNumber == -1) return currentUnit;
    const int32_t combatCount = combatUnits ? combatUnits->Count() : 0;
    const int32_t leaderCount = leaders ? leaders->Count() : 0;
    if (combatCount != indexedCombatUnits || leaderCount != indexedLeaders) {
        // The first combat unit with a number, else the first leader, as a walk of the lists finds them.
        unitsByNumber.clear();
        const auto index = [this](VXUnit* unit) {
            if (unit == nullptr || unit->GetUnitNumber() < 0) return;
            const auto number = static_cast<size_t>(unit->GetUnitNumber());
            if (number >= unitsByNumber.size()) unitsByNumber.resize(number + 1, nullptr);
            if (unitsByNumber[number] == nullptr) unitsByNumber[number] = unit;
        };
        if (combatUnits)
            for (Combat* unit : *combatUnits) index(unit);
        if (leaders)
            for (Leader* unit : *leaders) index(unit);
        indexedCombatUnits = combatCount;
        indexedLeaders = leaderCount;
    }
    if (unitNumber < 0 || static_cast<size_t>(unitNumber) >= unitsByNumber.size()) return nullptr;
    return unitsByNumber[static_cast<size_t>(unitNumber)];
}

ContainerBase* VXAI::BeginLeader(Group* const& activated) {
    if (GlobalApplication != nullptr) GlobalApplication->BeginWait();
    waiting = 0;
    waitingUnit = -1;
    group = activated;
    endPosted = 0;
    endHeard = 1;
    cursorIndex = 0;
    currentUnit = nullptr;
    leader = nullptr;
    if (leaders && group) {
        // The last of several leaders of the same group, as the list holds them.
        for (Leader* candidate : *leaders)
            if (candidate && candidate->GetGroupId() == group->GetId()) leader = candidate;
    }
    // An activation cut short (the battle closed in the middle) left them subscribed.
    if (!IsSubscribed<&VXAI::UnitMoved>(msg::MovementDone)) {
        Subscribe<&VXAI::UnitMoved>(msg::MovementDone);
        Subscribe<&VXAI::UnitFired>(msg::ReturnFromMissileFire);
        Subscribe<&VXAI::ResumeAfterReaction>(msg::EndOWSegment);
        Subscribe<&VXAI::UnitGone>(msg::UnitEliminated);
    }
    pendingUnits.Clear();
    orderedUnits.Clear();
    goneUnits.Clear();
    leaderNumber = leader ? leader->GetUnitNumber() : -1;
    ordersLeft = leader ? leader->GetOrdersLeft() : 0;
    groupMove = 0;
    lastOrderedUnit = -1;
    deferredTarget = -1;
    stepsThisActivation = 0;
    Post(msg::GiveAIOrder);
    finished = 0;
    return nullptr;
}

ContainerBase* VXAI::GiveOrder() {
    // A step posted while waiting comes after the waiting unit acted on its report or left the battle.
    if (waiting) {
        if (!WaitOver()) return nullptr;
        EndWait();
        if (waiting) return nullptr;
    }
    if (!StepsOver()) {
        ReleaseScriptLists();
        actsThisStep = 0;
        const int16_t pendingBefore = pendingUnits.Count();
        const int16_t groupMoveBefore = groupMove;
        if (!RunGroupOrders()) finished = 1;
        // A step that ordered nothing, set nothing off and did not finish would be run again for ever, as
        // would a script that keeps ordering one unit: the leader ends after such a step, or at the cap.
        const bool idle = actsThisStep == 0 && pendingUnits.Count() == pendingBefore && !waiting &&
                          groupMove == groupMoveBefore;
        if (idle || ++stepsThisActivation >= kMaxStepsPerActivation) finished = 1;
        if (!waiting) Post(msg::GiveAIOrder);
        return nullptr;
    }
    EndWhenDone();
    return nullptr;
}

ContainerBase* VXAI::UnitMoved(const MoveReturnStruct& done) {
    UnitActionDone(done.unit);
    // The unit may act on its report after this handler: whether it opens the segment waited for is
    // learnt in the step that follows.
    if (waiting && done.unit == waitingUnit) Post(msg::GiveAIOrder);
    return nullptr;
}

ContainerBase* VXAI::UnitFired(const MissileDebrisStruct& debris) {
    UnitActionDone(debris.firer);
    return nullptr;
}

// A report of a unit the leader's group command moved, or of a unit while none is pending, may still be
// the last thing the leader's end waits for.
void VXAI::UnitActionDone(int16_t unitNumber) {
    if (!pendingUnits.IsEmpty()) {
        pendingUnits.Remove(unitNumber);
        orderedUnits.Append(unitNumber);
    }
    EndWhenDone();
}

ContainerBase* VXAI::ResumeAfterReaction(const EndOWStruct& end) {
    if (!waiting || end.unit == nullptr || end.unit != FindUnit(waitingUnit)) {
        EndWhenDone();
        return nullptr;
    }
    EndWait();
    if (!waiting) Post(msg::GiveAIOrder);
    return nullptr;
}

// The message may be heard, and what it sets going run, before the unit has finished leaving: the message is
// what counts.
ContainerBase* VXAI::UnitGone(const EliminateUnitData& gone) {
    goneUnits.Append(gone.unit);
    pendingUnits.RemoveAll(gone.unit);
    if (waiting && gone.unit == waitingUnit) {
        waiting = 0;
        Post(msg::GiveAIOrder);
    }
    EndWhenDone();
    return nullptr;
}

bool VXAI::Settled(const VXUnit* unit) const {
    return unit == nullptr || goneUnits.Contains(unit->GetUnitNumber()) || unit->IsRemovedFromPlay() ||
           !unit->IsOnMap() || !unit->IsReportDue();
}

bool VXAI::WaitOver() const {
    return Settled(FindUnit(waitingUnit));
}

void VXAI::EndWait() {
    waiting = 0;
    VXUnit* unit = waitingUnit == -1 ? nullptr : FindUnit(waitingUnit);
    if (deferredTarget != -1 && unit && !unit->IsRouting() && !unit->IsRemovedFromPlay())
        static_cast<void>(MoveTowardWork(deferredTarget, unit));
}

bool VXAI::UnitsSettled() const {
    for (short number : orderedUnits)
        if (!Settled(FindUnit(number))) return false;
    if (group) {
        for (const VXUnit* member : group->GetUnits())
            if (!Settled(member)) return false;
    }
    // The leader's own walk, as to the middle of his group after its attack, reports too.
    return Settled(leader) && !RampageUnderWay();
}

bool VXAI::RampageUnderWay() const {
    if (combatUnits == nullptr) return false;
    if (combatUnits != elephantsOf || combatUnits->Count() != indexedElephants) {
        elephants.clear();
        for (const Combat* unit : *combatUnits)
            if (const auto* elephant = dynamic_cast<const Elephant*>(unit)) elephants.push_back(elephant);
        elephantsOf = combatUnits;
        indexedElephants = combatUnits->Count();
    }
    for (const Elephant* elephant : elephants) {
        if (elephant->GetCombatType() == COMBAT_ELEPHANT && elephant->IsRampaging() &&
            !goneUnits.Contains(elephant->GetUnitNumber()))
            return true;
    }
    return false;
}

ContainerBase* VXAI::GroupMoveDone() {
    // The end of a group move this opponent did not start (another opponent's, on the same battle) ends
    // nothing of his.
    if (groupMove == 0) return nullptr;
    groupMove = 0;
    EndWhenDone();
    return nullptr;
}

// A report that comes back while the script still has steps to run does not end the leader: the step that
// finishes him posts the end.
void VXAI::EndWhenDone() {
    if (!pendingUnits.IsEmpty() || waiting || groupMove || !StepsOver() || endPosted) return;
    Post(msg::FinishedGivingAIOrders);
    endPosted = 1;
    endHeard = 0;
}

// Runs after the reports that posted it were acted on by their units, so a segment a report set off is seen.
// Only the end this opponent posted counts: another opponent's, heard on a bus they share, is not his to act
// on, whether his own leader ended long before or waits for a volley still in the air.
ContainerBase* VXAI::EndLeader() {
    if (endHeard) return nullptr;
    endHeard = 1;
    if (!pendingUnits.IsEmpty() || waiting || groupMove || !StepsOver() || !UnitsSettled()) {
        endPosted = 0;
        return nullptr;
    }
    Unsubscribe<&VXAI::UnitMoved>(msg::MovementDone);
    Unsubscribe<&VXAI::UnitFired>(msg::ReturnFromMissileFire);
    Unsubscribe<&VXAI::ResumeAfterReaction>(msg::EndOWSegment);
    Unsubscribe<&VXAI::UnitGone>(msg::UnitEliminated);
    const int32_t ownSide = leader ? leader->GetSide() : -1;
    for (short number : orderedUnits) {
        VXUnit* unit = FindUnit(number);
        if (unit && !unit->IsEnemyOf(ownSide)) unit->SetUsedThisTurn(1);
    }
    if (!groupMove) ShockDesignation();
    Post(msg::EndOrdersPhase);
    for (int32_t command : kRotateCommands) Post(msg::DisableMenuItem, BusMessage(command));
    if (GlobalApplication != nullptr) GlobalApplication->EndWait();
    return nullptr;
}

void VXAI::ShockDesignation() {
    if (group == nullptr) return;
    for (VXUnit* member : group->GetUnits()) {
        if (member == nullptr || !member->IsCombatUnit() || !member->IsLegalToOrder()) continue;
        Combat& unit = static_cast<Combat&>(*member);
        static_cast<void>(unit.GetReachableHexes(DIRECTION_NONE, 0));
        const List<short> front = unit.GetFrontHexes();
        for (short hex : front) {
            if (unit.IsRouting() || static_cast<int32_t>(unit.GetTroopQuality()) - unit.GetCohesionHits() < 2)
                break;
            if (unit.IsShockHex(hex)) {
                static_cast<void>(AttackWork(unit, hex));
                break;
            }
        }
    }
}

void VXAI::CountOrder(int16_t unitNumber) {
    ++actsThisStep;
    if (unitNumber != lastOrderedUnit) --ordersLeft;
    lastOrderedUnit = unitNumber;
}

void VXAI::GroupCommandGiven() {
    if (leader == nullptr) return;
    ordersLeft = std::min(ordersLeft, leader->GetOrdersLeft());
    groupMove = leader->GetMovingUnits().IsEmpty() ? 0 : 1;
}

void VXAI::StartWaiting(int16_t unitNumber) {
    waiting = 1;
    waitingUnit = unitNumber;
}

void VXAI::MakePending(int16_t unitNumber) {
    pendingUnits.Append(unitNumber);
}

int32_t VXAI::MoveTowardWork(int16_t hex, VXUnit* unit) {
    if (unit == nullptr || unit->HasMoved()) return 0;
    int32_t answer = unit->MoveToward(hex);
    // A move with no step to take (the unit's own hex stops it) answers 0, yet the unit reports it and opens
    // a withdrawal segment on the report when it stands threatened. The move ends there: only a unit a player
    // has selected takes up its move when the segment ends, and trying the target again from the same hex
    // could stop there again for ever.
    const bool noStep = answer == 0 && unit->IsMoveReportDue();
    if (answer == 0 && !noStep) return 0;
    if ((answer == 2 || answer == 3 || noStep) && hexMap &&
        hexMap->IsThreatened(unit->GetHex(), unit->GetSide(), unit) && !unit->IsRoutPending())
        answer = 1;
    if (answer == 1) StartWaiting(unit->GetUnitNumber());
    MakePending(unit->GetUnitNumber());
    deferredTarget = noStep ? -1 : hex;
    CountOrder(unit->GetUnitNumber());
    return noStep ? 0 : 2;
}

int32_t VXAI::AttackWork(Combat& unit, int16_t hex) {
    if (unit.GetCombatType() == COMBAT_SKIRMISHER || !unit.IsShockHex(hex)) return 0;
    return unit.OrderShock(hex);
}

int32_t VXAI::NewScriptList() {
    for (size_t slot = 0; slot < scriptLists.size(); ++slot) {
        if (!scriptLists[slot]) {
            scriptLists[slot].emplace();
            return static_cast<int32_t>(slot);
        }
    }
    scriptLists.emplace_back(ScriptList{});
    return static_cast<int32_t>(scriptLists.size() - 1);
}

VXAI::ScriptList* VXAI::ScriptListAt(int32_t handle, const char* native) {
    if (handle < 0 || static_cast<size_t>(handle) >= scriptLists.size() || !scriptLists[handle]) {
        ReportFault(std::string(native) + ": a list handle not given in this step, or released");
        return nullptr;
    }
    return &*scriptLists[handle];
}

void VXAI::ReleaseScriptLists() {
    scriptLists.clear();
}

void VXAI::ReportFault(const std::string& text) {
    if (reported.insert(text).second) faults.push_back(text);
}
