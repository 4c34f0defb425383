// The battle bus's carry-out handlers: unit actions decided once on some machine (a rout, a rampage, restored
// cohesion, an elimination, a replenishment, an undo, a withdrawal request, a volley) carried out here by the
// unit they name.
#include <string>

#include "framework/bus/Utils.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

// Named in the failure box of a record the battle cannot carry out.
constexpr const char* kCarryOutSource = "VXLOG5";

// The record names no unit of the kind its message acts on: it is reported and nothing is done.
template <class T>
T* Named(T* unit, const char* message, int16_t number, int32_t line) {
    if (unit == nullptr) {
        VXLogicalLayer::ReportUnknownUnit(message, number, kCarryOutSource, line);
    }
    return unit;
}

}  // namespace

void VXLogicalLayer::CarryOutRout(const RoutInfo& rout) {
    if (Combat* unit = Named(FindCombatUnitByNumber(rout.unit), "DoRout", rout.unit, __LINE__)) {
        unit->PerformRout(rout.path, rout.terminal);
    }
}

void VXLogicalLayer::CarryOutRampage(const DoRampageStruct& rampage) {
    auto* elephant = dynamic_cast<Elephant*>(FindCombatUnitByNumber(rampage.unit));
    if (Named(elephant, "DoRampagingActions", rampage.unit, __LINE__)) {
        elephant->StartRampageAnimation(rampage.path);
    }
}

void VXLogicalLayer::CarryOutRestoreCohesion(const RestoreCohesionInfo& info) {
    if (Combat* unit = Named(FindCombatUnitByNumber(info.unit), "DoRestoreCohesion", info.unit, __LINE__)) {
        unit->RestoreCohesion(info.hits);
    }
}

void VXLogicalLayer::CarryOutWoundedLeader(const WoundedLeaderInfo& info) {
    Leader* leader = Named(FindLeaderByNumber(info.leader), "WoundedLeader", info.leader, __LINE__);
    if (leader == nullptr) return;
    // A wound lowers the ratings; a negative one would raise them.
    if (info.amount < 0) {
        ReportFailure("WoundedLeader gives leader " + std::to_string(info.leader) + " a wound of " +
                          std::to_string(info.amount) + "; it was ignored.",
                      kCarryOutSource, static_cast<int16_t>(__LINE__));
        return;
    }
    leader->Wound(info.amount);
}

void VXLogicalLayer::CarryOutFinishedLeader(short leaderNumber) {
    if (Leader* leader = Named(FindLeaderByNumber(leaderNumber), "FinishedLeader", leaderNumber, __LINE__)) {
        leader->SetFinished(1);
    }
}

void VXLogicalLayer::CarryOutEliminateUnit(short unitNumber) {
    // A unit already out of play stays as it is: two routs may run through it before either is carried out.
    if (VXUnit* unit = Named(FindUnitByNumber(unitNumber), "EliminateUnit", unitNumber, __LINE__)) {
        unit->LeaveBattle();
    }
}

void VXLogicalLayer::CarryOutUsedThisTurn(short unitNumber) {
    if (VXUnit* unit = Named(FindUnitByNumber(unitNumber), "UsedThisTurn", unitNumber, __LINE__)) {
        unit->SetUsedThisTurn(1);
    }
}

void VXLogicalLayer::CarryOutReplenishMissiles(const ReplenishMissilesInfo& info) {
    model::CarryOutReplenishMissiles(*this, info);
}

void VXLogicalLayer::UndoLastAction() {
    if (VXUnit::GetUndoCount() == 0) return;
    UndoStruct state;
    VXUnit::PopUndoState(state);
    static_cast<void>(Query(msg::Undo, state));
}

void VXLogicalLayer::CarryOutUndo(const UndoStruct& state) {
    if (VXUnit* unit = Named(FindUnitByNumber(state.unit), "Undo", state.unit, __LINE__)) {
        unit->ApplyUnitState(state);
    }
}

void VXLogicalLayer::HandleResolveOW(const OWStruct& request) {
    if (dynamic_cast<VXUnit*>(ComponentAt(request.slot)) == nullptr) {
        ReportFailure("ResolveOW names slot " + std::to_string(request.slot) +
                          ", where no unit of the battle is attached; it was ignored.",
                      kCarryOutSource, static_cast<int16_t>(__LINE__));
        return;
    }
    // To the slot on the battle's own bus, not on the bus the layer hangs from.
    const Container<OWStruct> payload(request);
    Bus::PostToSlot(this, request.slot, msg::UnitOW.Id(), &payload);
}

void VXLogicalLayer::CarryOutMissileFire(const MissileFireStruct& fire) {
    auto* firer = dynamic_cast<MissileCapable*>(FindCombatUnitByNumber(fire.unit));
    if (Named(firer, "DoMissileFire", fire.unit, __LINE__)) {
        firer->LaunchVolley(fire.targetHex);
    }
}
