// Orderly withdrawal of fighting units: the approaching unit's segment (which enemies are asked, one after
// the other), the asked unit's reaction and its withdrawal move with its cohesion hits, and the displacement
// of enemy leaders.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Combat.h"
#include "game/model/HexOccupants.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/random.h"

namespace {

// The fourth value of every request; nobody reads it.
constexpr int16_t kRequestValue = 2;

// The commands a unit in a withdrawal segment may not be given.
constexpr int16_t kSegmentCommands[] = {
    model::kRotateCounterClockwiseCommand, model::kRotateClockwiseCommand, model::kRallyCommand,
    model::kRestoreCohesionCommand,        model::kMissileVolleyCommand,   model::kViewDetailsCommand};

// `hex` and its neighbours, in the map's order (own hex, then directions 8, 1, 2, 4, 5, 6); for a hex holding
// a two-hex unit also the hexes its second hex would cover there.
List<short> HexesAround(VXLogicalLandscape& map, int16_t hex) {
    List<short> around;
    map.FindHexesAtExactCost(around, hex, 1, UnitStepCost);
    return around;
}

int16_t RollD10() {
    return static_cast<int16_t>(platform::Dice::Rand() % 10);
}

}  // namespace

void Combat::BeginOWSegment() {
    someoneWithdrew = 0;
    pendingOWHexes.Clear();
    // Only the enemies that withdraw before this segment count: an old hex may hold a new target.
    WithdrawnHexes.Clear();
    if (selected) {
        Subscribe<&VXUnit::EndOWSegment>(msg::EndOWSegment);
        Unsubscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
        Unsubscribe<&VXUnit::UpdateCursor>(msg::RegionFlyby);
        Post(msg::DehighlightRegions, legalHexes);
        Post(msg::InvalidateView);
        for (int16_t command : kSegmentCommands)
            model::SwitchCommand(*this, command, model::MenuSwitch::kDisable);
    }

    pendingOW.Clear();
    if (landscape && hex != -1) {
        const int16_t ownSecondHex = GetSecondHex();
        // From the end of the list: for a one-hex unit the neighbours in the directions 6, 5, 4, 2, 1, 8.
        List<short> around = HexesAround(*landscape, hex);
        List<const VXUnit*> asked;
        short examined = -1;
        while (around.TakeLast(examined)) {
            VXUnit* enemy = model::FirstOccupant(*landscape, examined);
            if (!enemy || !IsEnemyOf(enemy->GetSide())) continue;
            if (enemy->IsLeader()) {
                enemy->Withdraw(hex, ownSecondHex);
                continue;
            }
            // A two-hex enemy lies next to the unit twice; it is asked once.
            if (asked.Contains(enemy)) continue;
            auto* candidate = dynamic_cast<Combat*>(enemy);
            if (!candidate || candidate->IsRouting() || !MayWithdrawBefore(*candidate)) continue;
            if (IsHeldByAnother(*candidate)) continue;
            asked.Append(enemy);
            const OWStruct request(candidate->Slot(), hex, ownSecondHex, kRequestValue);
            // The asked unit answers from the hex noted here even when it has moved before the request
            // reaches it, so its answer is always counted.
            candidate->NoteOWRequest(request);
            pendingOW.Append(request);
            pendingOWHexes.Append(candidate->GetHex());
        }
    }

    if (pendingOW.IsEmpty()) {
        owSegmentDue = 0;
        Post(msg::EndOWSegment, EndOWStruct(1, this));
        return;
    }
    // A segment begun while the last one still waited for answers listens once all the same.
    if (!IsSubscribed<&VXUnit::OWResolved>(msg::OWResolved)) Subscribe<&VXUnit::OWResolved>(msg::OWResolved);
    owSegmentDue = 1;
    SendNextOWRequest();
}

int16_t Combat::MayWithdrawBefore(const Combat& asked) const {
    const COMBATTYPE askedType = asked.GetCombatType();
    if (model::IsCavalryType(askedType)) return !model::IsCavalryType(CombatType);
    if (askedType == COMBAT_SKIRMISHER) return asked.GetMovementAllowance() > movementAllowance;
    return 0;
}

int16_t Combat::IsHeldByAnother(const Combat& asked) const {
    for (short at : HexesAround(*landscape, asked.GetHex())) {
        const VXUnit* holder = model::FirstOccupant(*landscape, at);
        if (holder && holder != this && holder->IsCombatUnit() && asked.IsEnemyOf(holder->GetSide()) &&
            holder->IsHexInZone(asked.GetHex())) {
            return 1;
        }
    }
    return 0;
}

void Combat::SendNextOWRequest() {
    OWStruct request;
    if (!pendingOW.TakeLast(request)) return;
    DirectQuery(msg::CenterOnRegion, hex);
    Post(msg::ResolveOW, request);
}

void Combat::UnitOW(const OWStruct& request) {
    owAnswerHex = TakeNotedOWHex(request);
    AnswerOWRequest(request);
    owAnswerHex = -1;
}

void Combat::AnswerOWRequest(const OWStruct& request) {
    if (!IsSoundOWRequest(request)) return;
    if (model::IsCavalryType(CombatType)) {
        const VXUnit* approaching = model::FirstOccupant(*landscape, request.approachHex);
        const auto* fighter =
            approaching && approaching->IsCombatUnit() ? dynamic_cast<const Combat*>(approaching) : nullptr;
        if (fighter && fighter->GetCombatType() == COMBAT_ELEPHANT) {
            // Horses shy from elephants: at least one hit before the unit decides anything.
            const int32_t excess = GetExcessHits(RollD10()) - static_cast<int32_t>(TroopQuality);
            const int16_t hits = static_cast<int16_t>(std::max<int32_t>(excess, 1));
            Post(msg::AddCommentary, GetCommentaryName() + " takes " + std::to_string(hits) + " " +
                                         (hits > 1 ? "hits" : "hit") +
                                         " for being approached by an elephant unit.");
            if (TakeTQHits(hits, 0)) {
                Post(msg::OWResolved, ResolveOWStruct(0, OWAnswerHex()));
                return;
            }
        }
    }
    if (CohesionHits + PendingTQHits < TroopQuality - 2 && GetExcessHits(RollD10()) == 0) {
        VXUnit::UnitOW(request);
        return;
    }
    Post(msg::OWResolved, ResolveOWStruct(0, OWAnswerHex()));
}

int16_t Combat::Withdraw(int16_t approachingHex, int16_t approachingSecondHex) {
    const int16_t answerHex = OWAnswerHex();
    withdrawing = 1;
    int16_t withdrew = 0;
    List<short> path;
    if (CanWithdraw(approachingHex, approachingSecondHex, &path)) {
        const int16_t hits = GetWithdrawalCohesionCost(approachingHex);
        MoveAlongPath(path, msg::OWMovementDone.Id(), new Container<short>(unitNumber));
        if (hits > 0) {
            TakeTQHits(hits, 0);
            Post(msg::AddCommentary, GetCommentaryName() + " takes" +
                                         (hits == 1 ? " 1 cohesion hit for doing orderly withdrawal."
                                                    : " 2 cohesion hits for doing orderly withdrawal."));
        }
        withdrew = 1;
    }
    Post(msg::OWResolved, ResolveOWStruct(withdrew, answerHex));
    withdrawing = 0;
    return withdrew;
}

int16_t Combat::GetWithdrawalCohesionCost(int16_t approachingHex) {
    int16_t hits = 0;
    switch (CombatType) {
        case COMBAT_LIGHT_INFANTRY:
        case COMBAT_MEDIUM_INFANTRY:
        case COMBAT_HEAVY_INFANTRY:
        case COMBAT_PELTAST:
        case COMBAT_CHARIOT:
            hits = 1;
            break;
        default:
            if (RearHexes.Contains(approachingHex) ||
                (FlankHexes.Contains(approachingHex) && CombatType != COMBAT_SKIRMISHER)) {
                hits = 1;
            }
    }
    if (GetExcessHits(RollD10()) != 0) ++hits;
    return hits;
}

void Combat::OWResolved(const ResolveOWStruct& resolution) {
    // Answers from units this unit did not ask count for nothing, and send no request.
    if (!pendingOWHexes.Contains(resolution.hex)) return;
    if (resolution.withdrew == 1) WithdrawnHexes.Append(resolution.hex);
    VXUnit::OWResolved(resolution);
    SendNextOWRequest();
}

void Combat::EndOWSegment(const EndOWStruct& end) {
    if (end.unit != this) return;
    if (ShockTarget != -1 && WithdrawnHexes.Contains(ShockTarget)) ShockTarget = -1;
    model::SwitchCommand(*this, model::kViewDetailsCommand, model::MenuSwitch::kEnable);
    Subscribe<&VXUnit::UpdateCursor>(msg::RegionFlyby);
    VXUnit::EndOWSegment(end);
}

void Combat::DisplaceAdjacentEnemyLeaders() {
    if (!landscape || hex == -1) return;
    const int16_t ownSecondHex = GetSecondHex();
    for (short at : HexesAround(*landscape, hex)) {
        VXUnit* occupant = model::FirstOccupant(*landscape, at);
        if (occupant && occupant->IsLeader() && IsEnemyOf(occupant->GetSide()))
            occupant->Withdraw(hex, ownSecondHex);
    }
}
