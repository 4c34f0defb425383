// A leader under fire and before the enemy: missile hits and their rolls, wounds, death with the soldier
// from the ranks who replaces him, his orderly withdrawal with its danger, his answer to the elite-initiative
// question, and his part of a saved game.
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "platform/core/random.h"

namespace {

// Settles what missile fire and an enemy's approach do to a leader, and saves and restores the
// result. A hit goes from OnMissileHit to ResolveMissileHit, which posts the outcome, while Wound
// and LeaveBattle change the leader himself; Withdraw uses the same resolver with harsher limits.
// A death keeps the unit on the map: the fallen man goes to the head of the predecessors chain and
// the unit takes a replacement's values. WriteState and ReadLeaderPart must keep the same order of
// fields.
constexpr uint32_t kReplacementMark = 90;
// A hit on a leader matters below this roll of 0 to 99.
constexpr int32_t kHitMatters = 16;
// More fallen leaders than a battle could ever have: a saved state listing more is damaged.
constexpr int32_t kMaxPredecessors = 1000;

// The step cost handed to FloodFillAs in Withdraw; the cast to Leader holds only after the
// IsLeader test.
int16_t ElevationStep(int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) {
    return unit && unit->IsLeader() ? static_cast<Leader*>(unit)->GetElevationStepCost(from, to)
                                    : int16_t{-1};
}

// The leader's part of the saved state that only an active or a wounded leader writes.
struct ActiveState {
    int16_t finished = 0;
    int16_t ordersUsed = 0;
    int16_t groupMoveMode = 0;
    int16_t groupCommandUsed = 0;
    int16_t reservedCounter = 0;
    int16_t fullGroupMove = 0;
    int16_t lastOrderedUnit = model::kNoOrderedUnit;
    int32_t groupMoveFacing = 0;
    int16_t attackMode = 0;
    int16_t ordersPhaseOver = 0;

    // Reading and writing both go through this one list, so its order is the order in the saved
    // state: moving or adding a field changes how saves already written are read.
    static void Fields(auto& f, auto& r) {
        f(r.finished, r.ordersUsed, r.groupMoveMode, r.groupCommandUsed, r.reservedCounter, r.fullGroupMove,
          r.lastOrderedUnit, r.groupMoveFacing, r.attackMode, r.ordersPhaseOver);
    }
};

// The ratings as they stand after the wound, not the amounts taken off. WriteState fills them by
// position, so their declared order matters.
struct WoundedRatings {
    int16_t rating = 0;
    int16_t initiative = 0;
    int16_t woundModifier = 0;
    int16_t commandRange = 0;

    static void Fields(auto& f, auto& r) { f(r.rating, r.initiative, r.woundModifier, r.commandRange); }
};

struct FallenRecord {
    std::string name;
    int16_t initiative = 0;
};

// The leader's own part of a saved state, before the common part.
struct LeaderPart {
    int16_t active = 0;
    int16_t wounded = 0;
    ActiveState state;
    WoundedRatings ratings;
    std::vector<FallenRecord> fallen;
};

// Reads and checks the leader's own part; false, with the stream failed, when it is refused.
bool ReadLeaderPart(SuperString& stream, LeaderPart& part) {
    ReadShort(stream, part.active);
    if (part.active) bus::ReadFields(stream, part.state);
    ReadShort(stream, part.wounded);
    if (part.wounded) bus::ReadFields(stream, part.ratings);
    // Each fallen leader follows a marker of 1, and a 0 ends the list. The count is checked before
    // the record is added, so 1000 are taken and the 1001st, like a marker other than 0 or 1,
    // fails the stream.
    for (;;) {
        int16_t marker = -1;
        ReadShort(stream, marker);
        if (stream.Failed() || marker == 0) break;
        FallenRecord record;
        ReadString(stream, record.name);
        ReadShort(stream, record.initiative);
        if (marker != 1 || static_cast<int32_t>(part.fallen.size()) >= kMaxPredecessors) stream.SetFailed();
        if (stream.Failed()) break;
        part.fallen.push_back(record);
    }
    if (stream.Failed()) return false;
    const bool facingSound =
        !part.active || part.state.groupMoveFacing == 0 || model::IsUnitFacing(part.state.groupMoveFacing);
    if (!facingSound) {
        stream.SetFailed();
        return false;
    }
    return true;
}

}  // namespace

void Leader::OnMissileHit() {
    // Either debug switch makes the roll 0, so the hit always matters. Otherwise 0 to 15 go on to
    // ResolveMissileHit and 16 to 99 do no harm.
    const int32_t roll =
        DebugMissileWound || DebugMissileKill ? 0 : static_cast<int32_t>(platform::Dice::LRand() % 100);
    if (roll >= kHitMatters) {
        Post(msg::AddCommentary, GetCommentaryName() + " was not harmed by missile fire.");
        return;
    }
    // Named as he was hit: a death renames him.
    const std::string who = GetCommentaryName();
    switch (ResolveMissileHit()) {
        case model::kLeaderDistracted:
            Post(msg::AddCommentary,
                 who + " was \\Bdistracted\\b by missile fire. He will give no orders this turn.");
            break;
        case model::kLeaderWounded:
            Post(msg::AddCommentary, who + " was hit and is \\Bwounded\\b!");
            break;
        default:
            Post(
                msg::AddCommentary,
                who + " was hit and was \\Bkilled\\b! A soldier from the ranks will replace him in command.");
            break;
    }
}

// A second roll, apart from the one in OnMissileHit, picks the outcome. Normally 0 to 24
// distracts, 25 to 69 wounds and 70 to 99 kills; while withdrawing, 0 to 49 wounds and the rest
// kills, so he is never merely distracted. FinishedLeader is posted in all three cases.
int16_t Leader::ResolveMissileHit() {
    const long draw = platform::Dice::LRand();
    Post(msg::FinishedLeader, unitNumber);
    int32_t roll = DebugMissileKill ? 99 : DebugMissileWound ? 45 : static_cast<int32_t>(draw % 100);
    const int32_t woundFrom = withdrawing ? 0 : 25;
    const int32_t killFrom = withdrawing ? 50 : 70;
    // A second wound kills: a leader already wounded who rolls 45 is moved to 99, above either
    // kill limit.
    if (roll >= woundFrom && roll < killFrom && wounded) roll = 99;
    if (roll >= killFrom) {
        Post(msg::EliminateUnit, unitNumber);
        return model::kLeaderKilled;
    }
    if (roll >= woundFrom) {
        Post(msg::WoundedLeader, WoundedLeaderInfo(1, unitNumber));
        return model::kLeaderWounded;
    }
    return model::kLeaderDistracted;
}

// The same amount comes off all four values: with 1, a rating of 5 becomes 4 and a woundModifier
// of 0 becomes -1.
void Leader::Wound(int16_t amount) {
    wounded = 1;
    rating = static_cast<int16_t>(rating - amount);
    initiative = static_cast<int16_t>(initiative - amount);
    woundModifier = static_cast<int16_t>(woundModifier - amount);
    commandRange = static_cast<int16_t>(commandRange - amount);
    Post(msg::LogicalCommand,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber), nullptr, hex, msg::WoundedLeader.Id()));
}

// Takes over the chain `before` and returns its new head, so the list runs from the newest fallen
// to the oldest. The record stands off the map (hex -1) and out of play; WriteState saves only its
// name and initiative.
std::unique_ptr<Leader> Leader::FallenLeader(const std::string& fallenName, int16_t fallenInitiative,
                                             std::unique_ptr<Leader> before) {
    LeaderUnitData record;
    record.name = fallenName;
    record.initiative = fallenInitiative;
    record.hex = -1;
    auto fallen = std::make_unique<Leader>(record, fallenName);
    fallen->removedFromPlay = 1;
    fallen->predecessors = std::move(before);
    return fallen;
}

void Leader::LeaveBattle() {
    Post(msg::UnitEliminated,
         EliminateUnitData(static_cast<NATION>(side), GetRoutPoints(), COMBAT_NONE, unitNumber));
    Post(msg::LogicalCommand,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber), nullptr, 0, msg::UnitEliminated.Id()));
    // This must come before the changes below: the record needs the name and initiative of the man
    // who fell, not the replacement's.
    predecessors = FallenLeader(name, initiative, std::move(predecessors));

    // He stays on the map as his replacement.
    commandRange = 4;
    initiative = 2;
    const std::string mark = model::LoadText(kReplacementMark);
    // The mark is added once: when a replacement falls in turn, the name already holds it and
    // stays as it is.
    if (!mark.empty() && name.find(mark) == std::string::npos) name += " " + mark;
    finished = 1;
}

void Leader::UnitOW(const OWStruct& request) {
    if (!IsSoundOWRequest(request)) return;
    static_cast<void>(Withdraw(request.approachHex, request.approachSecondHex));
}

// The danger is that of the worst hex on the path, not a sum: 20, 60 and 20 give 60. Only the
// first occupant of a hex counts, and the zone's 20 is for a hex without one.
int16_t Leader::WithdrawalDanger(const List<short>& path) const {
    int16_t danger = 0;
    for (short at : path) {
        if (at == hex) continue;
        const VXUnit* first = nullptr;
        int16_t here = 0;
        if (landscape->GetUnitsInHex(at).PeekFirst(first) && first) {
            if (first->IsEnemyOf(side) && first->IsCombatUnit()) {
                const COMBATTYPE type = static_cast<const Combat*>(first)->GetCombatType();
                if (type >= COMBAT_HEAVY_CAVALRY && type <= COMBAT_LIGHT_CAVALRY)
                    here = 90;
                else if (type != COMBAT_ARTILLERY)
                    here = 60;
            }
        } else if (landscape->IsInEnemyZone(at, side)) {
            here = 20;
        }
        danger = std::max(danger, here);
    }
    return danger;
}

// Returns 1 after a withdrawal. Off the map it returns 0 and posts nothing; with no hex to go to
// it returns 0 and posts OWResolved with 0.
int16_t Leader::Withdraw(int16_t hexA, int16_t hexB) {
    if (!landscape || !IsOnMap()) return 0;
    // Cleared on both ways out below: left set, a later missile hit would be resolved with the
    // harsher withdrawal limits.
    withdrawing = 1;
    // The threat is taken to stand at hexA when that is next to him or hexB is -1; otherwise at
    // hexB.
    const int16_t from = landscape->GetHexDistance(hex, hexA) == 1 || hexB == -1 ? hexA : hexB;
    const DIRECTION away = landscape->GetFacingTowards(from, hex);

    // The search grows one ring at a time up to two short of his allowance; an allowance below 3 gives no
    // ring at all, so the search always ends.
    List<short> candidates;
    // An allowance of 6 tries radius 2, then 3, then 4, and stops at the first that yields a hex;
    // one of 3 tries none.
    for (int32_t radius = 2; radius <= movementAllowance - 2 && candidates.IsEmpty(); ++radius) {
        List<short> reached;
        List<DIRECTION> sides;
        for (int16_t direction : landscape::kHexsides) sides.Append(static_cast<DIRECTION>(direction));
        landscape->FloodFillAs(this, reached, sides, hex, static_cast<int16_t>(radius), 1, ElevationStep);
        for (short at : reached)
            if (!landscape->IsHexOccupied(at) && !landscape->IsAdjacentToEnemy(at, side, 0))
                candidates.Append(at);
    }
    if (candidates.IsEmpty()) {
        Post(msg::OWResolved, ResolveOWStruct(0, hex));
        withdrawing = 0;
        return 0;
    }
    int16_t best = -1, bestDistance = -1;
    bool bestInArc = false;
    for (short at : candidates) {
        const int16_t distance = landscape->GetHexDistance(at, hexA);
        const bool inArc = landscape->IsInFacingArc(hex, at, away) != 0;
        // Distance from hexA decides first, and the arc away from the threat breaks ties: of
        // several hexes at distance 4, the first inside the arc wins.
        if (distance > bestDistance || (distance == bestDistance && inArc && !bestInArc)) {
            best = at;
            bestDistance = distance;
            bestInArc = inArc;
        }
    }
    const List<short> path = landscape->GetHexLine(hex, best);
    const int16_t danger = WithdrawalDanger(path);
    // The roll is 0 to 99, so a danger of 60 strikes on 0 to 59 and a danger of 0 never does. The
    // withdrawing flag is still set, so a strike is at least a wound.
    if (platform::Dice::LRand() % 100 < danger) {
        const std::string who = GetCommentaryName();
        const int16_t outcome = ResolveMissileHit();
        if (outcome == model::kLeaderWounded)
            Post(msg::AddCommentary, who + " was \\Bwounded\\b while withdrawing!");
        else if (outcome == model::kLeaderKilled)
            Post(msg::AddCommentary, who +
                                         " was \\Bkilled\\b while withdrawing! A soldier from the ranks will "
                                         "replace him in command.");
    }
    DirectQuery(msg::RemoveFromCombat, unitNumber);
    MoveAlongPath(path, msg::OWMovementDone.Id(), new Container<short>(unitNumber));
    Post(msg::OWResolved, ResolveOWStruct(1, hex));
    withdrawing = 0;
    return 1;
}

// A null pointer means the question was for another leader; a dialog that gives no answer counts
// as 0.
ContainerBase* Leader::AskEliteInitiative(short number) {
    if (number != unitNumber) return nullptr;
    return new Container<short>(DirectQuery(msg::EliteInitiativeDialog, name).value_or(0) != 0 ? 1 : 0);
}

void Leader::WriteState(SuperString& stream) {
    WriteShort(stream, active);
    if (active) {
        ActiveState state;
        state.finished = finished;
        state.ordersUsed = ordersUsed;
        state.groupMoveMode = groupMoveMode;
        state.groupCommandUsed = groupCommandUsed;
        state.reservedCounter = reservedCounter;
        state.fullGroupMove = fullGroupMove;
        state.lastOrderedUnit = lastOrderedUnit;
        state.groupMoveFacing = groupMoveFacing;
        state.attackMode = attackMode;
        state.ordersPhaseOver = ordersPhaseOver;
        bus::WriteFields(stream, state);
    }
    WriteShort(stream, wounded);
    if (wounded) bus::WriteFields(stream, WoundedRatings{rating, initiative, woundModifier, commandRange});
    for (const Leader* fallen = predecessors.get(); fallen; fallen = fallen->predecessors.get()) {
        WriteShort(stream, 1);
        WriteString(stream, fallen->name);
        WriteShort(stream, fallen->initiative);
    }
    WriteShort(stream, 0);
    VXUnit::WriteState(stream);
}

// Runs the same two readers as ReadState into locals that are then dropped, so both accept the
// same blocks and the leader stays unchanged.
int16_t Leader::CheckState(SuperString& stream) const {
    LeaderPart part;
    SavedUnitState common;
    return ReadLeaderPart(stream, part) && ReadSavedState(stream, common) ? 1 : 0;
}

void Leader::ReadState(SuperString& stream) {
    // Everything is read and checked before anything is applied: a damaged block changes nothing.
    LeaderPart part;
    if (!ReadLeaderPart(stream, part)) return;
    SavedUnitState common;
    if (!ReadSavedState(stream, common)) return;
    const int16_t readActive = part.active;
    const int16_t readWounded = part.wounded;
    const ActiveState& state = part.state;
    const WoundedRatings& ratings = part.ratings;
    const std::vector<FallenRecord>& fallen = part.fallen;

    active = readActive ? int16_t{1} : int16_t{0};
    if (readActive) {
        finished = state.finished;
        ordersUsed = state.ordersUsed;
        groupMoveMode = state.groupMoveMode;
        groupCommandUsed = state.groupCommandUsed;
        reservedCounter = state.reservedCounter;
        fullGroupMove = state.fullGroupMove;
        lastOrderedUnit = state.lastOrderedUnit;
        groupMoveFacing = static_cast<DIRECTION>(state.groupMoveFacing);
        attackMode = state.attackMode;
        ordersPhaseOver = state.ordersPhaseOver;
    }
    wounded = readWounded ? int16_t{1} : int16_t{0};
    if (readWounded) {
        rating = ratings.rating;
        initiative = ratings.initiative;
        woundModifier = ratings.woundModifier;
        commandRange = ratings.commandRange;
    }
    if (!fallen.empty()) {
        commandRange = 4;
        initiative = 2;
        const std::string mark = model::LoadText(kReplacementMark);
        if (!mark.empty() && name.find(mark) == std::string::npos) name += " " + mark;
    }
    // The chain is rebuilt in the order read, newest first.
    predecessors.reset();
    // Walked from the oldest, because each call puts its man in front: for B, A as read, A is
    // added first and then B, leaving B at the head.
    for (auto record = fallen.rbegin(); record != fallen.rend(); ++record) {
        predecessors = FallenLeader(record->name, record->initiative, std::move(predecessors));
    }
    ApplySavedState(common);
}
