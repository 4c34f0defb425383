// The battle bus's free units: the units of no group come back onto the map, turn towards, move towards,
// engage and shoot at the nearest enemy, and the shock phase follows their last report.
#include "framework/bus/Application.h"
#include "framework/landscape/Direction.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/VXLogicalLayer.h"
#include "platform/core/random.h"

namespace {

// An off-map free unit comes back in this many activations out of a hundred.
constexpr long kReentryChance = 40;
// The hex of a unit off the map.
constexpr int16_t kOffMap = -1;

}  // namespace

void VXLogicalLayer::ActivateFreeUnits() {
    if (GlobalApplication != nullptr) GlobalApplication->BeginWait();
    Subscribe<&VXLogicalLayer::OnFreeUnitMoved>(msg::MovementDone);
    Subscribe<&VXLogicalLayer::OnFreeUnitFired>(msg::ReturnFromMissileFire);
    Subscribe<&VXLogicalLayer::OnFreeUnitSegmentEnded>(msg::EndOWSegment);
    Subscribe<&VXLogicalLayer::OnFreeUnitGone>(msg::UnitEliminated);
    Subscribe<&VXLogicalLayer::OnFreeUnitsReported>(msg::FreeUnitsReported);
    freeUnitsPending.Clear();
    freeUnitsGone.Clear();
    for (Combat* unit : combatUnits) {
        if (unit->GetGroupId() != -1 || unit->IsRemovedFromPlay() || unit->IsRouting()) continue;
        if (unit->GetHex() == kOffMap) {
            if (platform::Dice::LRand() % 100 < kReentryChance) ReenterFreeUnit(unit);
        } else {
            ActFreeUnit(unit);
        }
    }
    if (freeUnitsPending.IsEmpty()) OnFreeUnitsReported();
}

void VXLogicalLayer::ReenterFreeUnit(Combat* unit) {
    if (landscape == nullptr) return;
    List<short> candidates;
    landscape->GetEdgeHexes(static_cast<int16_t>(unit->GetRoutEdge()), candidates);
    int16_t chosen = -1;
    while (chosen == -1 && !candidates.IsEmpty()) {
        const long position = platform::Dice::LRand() % candidates.Count();
        short hex = -1;
        long index = 0;
        for (short candidate : candidates) {
            if (index++ == position) hex = candidate;
        }
        // The east edge of a map whose last column is odd ends in a half hex, where no unit can stand; nor
        // can one come back onto a closed hex, such as the sea along an edge.
        if (landscape->IsInsideMap(hex) && !landscape->IsClosedHex(hex) &&
            landscape->GetUnitsInHex(hex).IsEmpty() &&
            !landscape->IsAdjacentToEnemy(hex, unit->GetSide(), 1)) {
            chosen = hex;
        } else {
            candidates.Remove(hex);
        }
    }
    if (chosen == -1) return;
    static_cast<void>(unit->SetFacing(RotateClockwise(unit->GetFacing(), 4)));
    static_cast<void>(DirectQuery(msg::UnitInserted,
                                  UnitLocationStruct(unit->GetUnitNumber(), chosen, -1, DIRECTION_NONE)));
}

void VXLogicalLayer::ActFreeUnit(Combat* unit) {
    const int16_t number = unit->GetUnitNumber();
    const int16_t target = unit->FindNearestOpenEnemy();
    if (target == -1 || landscape == nullptr) return;
    if (!landscape->IsInFacingArc(unit->GetHex(), target, unit->GetFacing())) {
        const DIRECTION towards = landscape->GetFacingTowards(unit->GetHex(), target);
        if (unit->CanRotateTo(towards)) {
            const int16_t turned = unit->TurnToFacing(towards);
            // A turn that ended threatened has opened a withdrawal segment, learnt from the unit; a turn made
            // is the unit's whole action.
            if (turned == model::kTurnThreatened || turned == model::kTurnDone || unit->IsRoutPending())
                return;
        }
    }
    const int32_t moved = unit->MoveToward(target);
    // A move with no step to take (the unit's own hex stops it) answers that nothing was made, yet the unit
    // reports it and acts on the report as at the end of any move.
    const bool noStep = moved == model::kMoveNotMade && unit->IsMoveReportDue();
    if (moved != model::kMoveNotMade || noStep) freeUnitsPending.Append(number);
    if (unit->IsRoutPending()) return;
    if (unit->FindFacingToEngage() == model::kTurnThreatened) return;
    if (unit->IsRoutPending()) return;
    for (short zoneHex : unit->GetZoneHexes()) {
        if (!landscape->IsEnemyOccupied(zoneHex, unit->GetSide())) continue;
        static_cast<void>(unit->OrderShock(zoneHex));
        if (unit->IsMissileCapable() && unit->Fire(zoneHex) != 0) freeUnitsPending.Append(number);
        return;
    }
}

void VXLogicalLayer::OnFreeUnitMoved(const MoveReturnStruct& done) {
    HandleFreeUnitDone(done.unit);
}

void VXLogicalLayer::OnFreeUnitFired(const MissileDebrisStruct& debris) {
    HandleFreeUnitDone(debris.firer);
}

// A segment's end stands for no entry: the units say whether one is still under way.
void VXLogicalLayer::OnFreeUnitSegmentEnded(const EndOWStruct&) {
    if (freeUnitsPending.IsEmpty()) Post(msg::FreeUnitsReported);
}

// The message may be heard before the unit has finished leaving: the message is what counts.
void VXLogicalLayer::OnFreeUnitGone(const EliminateUnitData& gone) {
    freeUnitsGone.Append(gone.unit);
    if (freeUnitsPending.RemoveAll(gone.unit) == 0 || !freeUnitsPending.IsEmpty()) return;
    Post(msg::FreeUnitsReported);
}

// The unit of a report may act on it after this handler (a move's end may open a withdrawal segment), and an
// end of a segment no entry stood for may be the last thing awaited: the look at the units is posted.
void VXLogicalLayer::HandleFreeUnitDone(int16_t unitNumber) {
    freeUnitsPending.Remove(unitNumber);
    if (freeUnitsPending.IsEmpty()) Post(msg::FreeUnitsReported);
}

// Several looks may be queued before the first is delivered: once one has finished the free units, the rest
// find them finished (the look is no longer subscribed) and do nothing.
void VXLogicalLayer::OnFreeUnitsReported() {
    if (!IsSubscribed<&VXLogicalLayer::OnFreeUnitsReported>(msg::FreeUnitsReported)) return;
    if (freeUnitsPending.IsEmpty() && FreeUnitsSettled()) FinishFreeUnits();
}

bool VXLogicalLayer::FreeUnitsSettled() const {
    for (const Combat* unit : combatUnits) {
        if (unit->GetGroupId() != -1 || freeUnitsGone.Contains(unit->GetUnitNumber()) ||
            unit->IsRemovedFromPlay() || !unit->IsOnMap())
            continue;
        if (unit->IsReportDue()) return false;
    }
    return true;
}

void VXLogicalLayer::StopFreeUnitReports() {
    if (GlobalApplication != nullptr) GlobalApplication->EndWait();
    Unsubscribe<&VXLogicalLayer::OnFreeUnitMoved>(msg::MovementDone);
    Unsubscribe<&VXLogicalLayer::OnFreeUnitFired>(msg::ReturnFromMissileFire);
    Unsubscribe<&VXLogicalLayer::OnFreeUnitSegmentEnded>(msg::EndOWSegment);
    Unsubscribe<&VXLogicalLayer::OnFreeUnitGone>(msg::UnitEliminated);
    Unsubscribe<&VXLogicalLayer::OnFreeUnitsReported>(msg::FreeUnitsReported);
}

void VXLogicalLayer::FinishFreeUnits() {
    StopFreeUnitReports();
    for (int16_t command :
         {model::kRotateCounterClockwiseCommand, model::kRotateClockwiseCommand, model::kAboutFaceCommand}) {
        model::SwitchCommand(*this, command, model::MenuSwitch::kDisable, model::MenuDelivery::kPost);
    }
    Post(msg::PerformShock);
}
