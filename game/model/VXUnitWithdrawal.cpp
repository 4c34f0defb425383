// VXUnit's part of the end of a move and of orderly withdrawal. The withdrawal operations come with a later
// issue (marked LATER); until then each answers its neutral value.
#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXUnit.h"

void VXUnit::OnMovementDone(const MoveReturnStruct& done) {
    if (done.unit != unitNumber) return;
    moveInProgress = 0;
    Unsubscribe<&VXUnit::OnMovementDone>(msg::MovementDone);
    if (removedFromPlay) return;
    if (IsOnMap()) {
        const int16_t pointsUsed = static_cast<int16_t>(movementAllowance - movementRemaining);
        DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(hex, pointsUsed));
        DirectQuery(msg::EntryReactionFire, hex);
        if (landscape && landscape->IsThreatened(hex, side, this)) {
            StartOWSegment();
            return;
        }
    }
    if (!selected) return;
    // While the player picks a volley target the highlighted hexes are the targets, not the moves.
    if (IsMissileCapable()) {
        const auto* shooter = dynamic_cast<const MissileCapable*>(this);
        if (shooter && shooter->IsInVolleyMode()) return;
    }
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    Post(msg::HighlightRegions, legalHexes);
    Post(msg::InvalidateView);
}

// LATER(withdrawal): does nothing for now.
void VXUnit::EndOWSegment(const EndOWStruct&) {}

// LATER(withdrawal): does nothing for now.
void VXUnit::OWResolved(const ResolveOWStruct&) {}

// LATER(withdrawal): does nothing for now.
void VXUnit::UnitOW(const OWStruct&) {}

// LATER(withdrawal): answers 0 for now.
int16_t VXUnit::CanWithdraw(int16_t, int16_t, List<short>*) {
    return 0;
}
