// VXUnit's part of the end of a move and of orderly withdrawal: the asked unit's route search and answer, and
// the approaching unit's count of the answers and the end of its segment. Combat adds the fighting rules.
#include <algorithm>
#include <cstdint>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/Utils.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/MenuCommands.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXUnit.h"

namespace {

// How far a withdrawal may go, in movement points, and how far around its end enemies are looked for.
constexpr int16_t kWithdrawalAllowance = 2;
constexpr int16_t kEnemySearchSteps = 3;

// The terrain codes of a major river (code 10: a hex at elevation 0).
constexpr int16_t kMajorRiverCodes[2] = {5, 10};

// The directions a withdrawal may take when the threat lies on side `threatSide` of the unit's hex: the
// opposite side and its two neighbours, in the order they are tried. False for a side that is no hexside.
bool WithdrawalDirections(int16_t threatSide, List<DIRECTION>& directions) {
    static constexpr struct {
        int16_t side;
        DIRECTION away[3];
    } kAway[] = {
        {1, {DIRECTION_SOUTH_WEST, DIRECTION_SOUTH_EAST, DIRECTION_SOUTH}},
        {2, {DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST, DIRECTION_SOUTH}},
        {4, {DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST, DIRECTION_NORTH}},
        {5, {DIRECTION_NORTH_WEST, DIRECTION_NORTH_EAST, DIRECTION_NORTH}},
        {6, {DIRECTION_SOUTH_EAST, DIRECTION_NORTH_EAST, DIRECTION_NORTH}},
        {8, {DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST, DIRECTION_SOUTH}},
    };
    for (const auto& entry : kAway) {
        if (entry.side != threatSide) continue;
        for (DIRECTION direction : entry.away) directions.Append(direction);
        return true;
    }
    return false;
}

}  // namespace

void VXUnit::OnMovementDone(const MoveReturnStruct& done) {
    if (done.unit != unitNumber) return;
    moveInProgress = 0;
    Unsubscribe<&VXUnit::OnMovementDone>(msg::MovementDone);
    if (removedFromPlay) return;
    if (IsOnMap()) {
        const int16_t pointsUsed = static_cast<int16_t>(movementAllowance - movementRemaining);
        DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(hex, pointsUsed));
        DirectQuery(msg::EntryReactionFire, hex);
        // A unit the reaction fire destroyed makes nobody withdraw.
        if (removedFromPlay) return;
        if (landscape && landscape->IsThreatened(hex, side, this)) {
            StartOWSegment();
            return;
        }
    }
    if (!selected) return;
    if (IsInVolleyModeNow()) return;
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    Post(msg::HighlightRegions, legalHexes);
    Post(msg::InvalidateView);
}

void VXUnit::EndOWSegment(const EndOWStruct& end) {
    // Only the unit whose segment ended goes on.
    if (end.unit != this) return;
    Unsubscribe<&VXUnit::EndOWSegment>(msg::EndOWSegment);
    if (selected) Subscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    const bool noLegalHexes = legalHexes.IsEmpty();
    const bool volleyMode = !noLegalHexes && IsInVolleyModeNow();
    const auto showLegalHexes = [&] {
        if (noLegalHexes) return;
        legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
        if (volleyMode) return;
        Post(msg::HighlightRegions, legalHexes);
        Post(msg::InvalidateView);
    };
    if (end.someoneWithdrew && selected) {
        // The ground has changed: the interrupted move is not resumed, and no earlier state can be undone.
        ClearUndoList();
        model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
        showLegalHexes();
    } else if (end.someoneWithdrew && hex == moveTarget) {
        Post(msg::MovementDone, MoveReturnStruct(MOVE_REACHES, unitNumber));
    } else if (hex != moveTarget) {
        static_cast<void>(MoveToHex(moveTarget, 0));
    } else {
        showLegalHexes();
    }
}

void VXUnit::OWResolved(const ResolveOWStruct& resolution) {
    if (!pendingOWHexes.Contains(resolution.hex)) return;
    if (resolution.withdrew) someoneWithdrew = 1;
    pendingOWHexes.Remove(resolution.hex);
    if (!pendingOWHexes.IsEmpty()) return;
    Unsubscribe<&VXUnit::OWResolved>(msg::OWResolved);
    owSegmentDue = 0;
    Post(msg::EndOWSegment, EndOWStruct(someoneWithdrew, this));
}

void VXUnit::UnitOW(const OWStruct& request) {
    if (!IsSoundOWRequest(request)) return;
    if (CanWithdraw(request.approachHex, request.approachSecondHex, nullptr)) {
        DirectQuery(msg::RemoveFromCombat, unitNumber);
        Withdraw(request.approachHex, request.approachSecondHex);
    } else {
        Post(msg::OWResolved, ResolveOWStruct(0, OWAnswerHex()));
    }
}

void VXUnit::NoteOWRequest(const OWStruct& request) {
    const auto noted = std::find_if(notedOWRequests.begin(), notedOWRequests.end(),
                                    [&](const NotedOWRequest& each) { return each.request == request; });
    if (noted != notedOWRequests.end())
        noted->hex = hex;
    else
        notedOWRequests.push_back({request, hex});
}

int16_t VXUnit::TakeNotedOWHex(const OWStruct& request) {
    const auto noted = std::find_if(notedOWRequests.begin(), notedOWRequests.end(),
                                    [&](const NotedOWRequest& each) { return each.request == request; });
    if (noted == notedOWRequests.end()) return hex;
    const int16_t notedHex = noted->hex;
    notedOWRequests.erase(noted);
    return notedHex;
}

void VXUnit::AnswerNotedOWRequests() {
    for (const NotedOWRequest& noted : notedOWRequests) Post(msg::OWResolved, ResolveOWStruct(0, noted.hex));
    notedOWRequests.clear();
}

int16_t VXUnit::CanWithdraw(int16_t hexA, int16_t hexB, List<short>* path) {
    List<short> ownPath;
    List<short>& chosen = path ? *path : ownPath;
    chosen.Clear();
    if (!landscape || !IsOnMap()) return 0;
    int16_t threatSide = landscape->GetDirectionToNeighbour(hex, hexA);
    if (threatSide == 0) threatSide = landscape->GetDirectionToNeighbour(hex, hexB);
    if (threatSide == 0) return 0;
    for (int16_t code : kMajorRiverCodes) {
        if (landscape->HexHasTerrain(hexA, code)) return 0;
    }
    List<DIRECTION> directions;
    if (!WithdrawalDirections(threatSide, directions)) return 0;

    // Both searches are bounded (a few points, a few steps), whatever the unit's own allowance.
    List<short> reached;
    List<List<short>> candidates;
    const int16_t wasWithdrawing = withdrawing;
    withdrawing = 1;
    landscape->FloodFillAs(this, reached, directions, hex, kWithdrawalAllowance, 1, GetPathCostFunction(),
                           &candidates);
    withdrawing = wasWithdrawing;

    int16_t longest = 0;
    for (const List<short>& candidate : candidates) longest = Max(longest, candidate.Count());
    int16_t best = 0;
    bool leaderNear = false;
    for (const List<short>& candidate : candidates) {
        if (candidate.Count() != longest) continue;
        short end = -1;
        candidate.PeekLast(end);
        List<short> around;
        landscape->FindReachableHexes(around, end, kEnemySearchSteps, UnitStepCost);
        int16_t nearest = kEnemySearchSteps;
        bool marked = false;
        for (short at : around) {
            const VXUnit* occupant = nullptr;
            if (!landscape->GetUnitsInHex(at).PeekFirst(occupant) || !occupant->IsEnemyOf(side)) continue;
            const int16_t distance = landscape->GetHexDistance(end, occupant->GetHex());
            if (distance < 0 || distance > nearest) continue;
            nearest = distance;
            if (occupant->IsLeader()) marked = true;
        }
        // Later paths win ties.
        if (nearest < best) continue;
        best = nearest;
        chosen = candidate;
        if (marked) leaderNear = true;
    }
    if (best == 1 && leaderNear) return 0;
    return chosen.Count() > 1;
}

int16_t VXUnit::IsSoundOWRequest(const OWStruct& request) {
    const bool sound = IsOnMap() && landscape && landscape->IsInsideMap(request.approachHex) &&
                       (request.approachSecondHex == -1 || landscape->IsInsideMap(request.approachSecondHex));
    if (!sound) ReportFailure("Bad data passed in bus message to function", kSourceName, __LINE__);
    return sound;
}

int16_t VXUnit::IsInVolleyModeNow() const {
    if (!IsMissileCapable()) return 0;
    const auto* shooter = dynamic_cast<const MissileCapable*>(this);
    return shooter && shooter->IsInVolleyMode();
}
