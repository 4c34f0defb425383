// VXUnit's part of the end of a move and of orderly withdrawal. The withdrawal operations come with a later
// issue; until then each answers its neutral value.
#include "game/control/payloads/MovementRecords.h"
#include "game/model/MissileCapable.h"
#include "game/model/VXUnit.h"

void VXUnit::OnMovementDone(int32_t, int16_t number) {
    if (number != unitNumber) return;
    moveInProgress = 0;
    UnsubscribeNamed("MovementDone", &BusEntry<&VXUnit::MovementDoneEntry>);
    if (removedFromPlay) return;
    if (IsOnMap()) {
        const int16_t pointsUsed = static_cast<int16_t>(movementAllowance - movementRemaining);
        delete DirectQueryNamed("AttemptRefaceFromCharge",
                                Container<RefaceFromChargeStruct>(RefaceFromChargeStruct(hex, pointsUsed)));
        delete DirectQueryNamed("EntryReactionFire", Container<short>(hex));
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
    Post(HIGHLIGHT_REGION, Container<List<short>>(legalHexes));
    PostEmpty(INVALIDATE_VIEW);
}

void VXUnit::EndOWSegment(const EndOWStruct&) {}

void VXUnit::OWResolved(const ResolveOWStruct&) {}

void VXUnit::UnitOW(const OWStruct&) {}

int16_t VXUnit::CanWithdraw(int16_t, int16_t, List<short>*) {
    return 0;
}
