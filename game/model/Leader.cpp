// The leader's construction, ratings and queries, his step costs and reachable hexes, and his own path to a
// hex. Activation and orders are in LeaderOrders.cpp, group commands in LeaderGroupCommands.cpp, hits,
// wounds, withdrawal and saved state in LeaderWounds.cpp.
#include "game/model/Leader.h"

#include <algorithm>
#include <cstdlib>

#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"

namespace {

// The list is built on the first call and shared by every later one, in the order of kHexsides.
const List<DIRECTION>& AllSides() {
    static const List<DIRECTION> sides = [] {
        List<DIRECTION> list;
        for (int16_t side : landscape::kHexsides) list.Append(static_cast<DIRECTION>(side));
        return list;
    }();
    return sides;
}

}  // namespace

int16_t Leader::DebugMissileWound = 0;
int16_t Leader::DebugMissileKill = 0;
int16_t Leader::ShowLeaderAlmostDone = 0;
int16_t Leader::ConfirmGroupCommands = 0;

// A record that is not a LeaderUnitData still makes a leader, but none of the fields below are
// taken from it.
Leader::Leader(const VXUnitData& record, const std::string& name) : VXUnit(record, name) {
    if (const auto* data = dynamic_cast<const LeaderUnitData*>(&record)) {
        commandRange = data->commandRange;
        initiative = data->initiative;
        baseInitiative = static_cast<uint16_t>(data->initiative);
        rating = data->rating;
        woundModifier = data->woundModifier;
        elite = data->elite;
        // A superior group equal to the leader's own is stored as -1, so he is never his own
        // superior: group 5 with superior 5 gives -1.
        superiorGroupId = data->superiorGroupId == data->groupId ? int16_t{-1} : data->superiorGroupId;
    }
}

Leader::~Leader() = default;

// A text payload is decided by the exact name alone; only a payload without text goes on to the
// base class.
bool Leader::MatchesPayload(const ContainerBase& payload) {
    std::string text;
    if (ExtractPayload(&payload, text)) return text == name;
    return VXUnit::MatchesPayload(payload);
}

// Returns null when the record is not a leader's. Otherwise the caller receives a newly allocated
// object that nothing here keeps hold of.
VXUnit* Leader::Create(const UnitData& record) {
    const auto* data = dynamic_cast<const LeaderUnitData*>(&record);
    return data ? new Leader(*data, data->name) : nullptr;
}

int16_t Leader::IsHexInZone(int16_t) const {
    return 0;
}

int16_t Leader::IsMissileCapable() const {
    return 0;
}

int16_t Leader::IsCombatUnit() const {
    return 0;
}

int16_t Leader::IsLeader() const {
    return 1;
}

int16_t Leader::HasEnemyInZone() {
    return 0;
}

void Leader::Rally() {}

void Leader::Rout() {}

StepCostFunction Leader::GetPathCostFunction() const {
    return GetMoveStepFunction();
}

// The search passes a plain VXUnit, so IsLeader must be asked before the static_cast. A null or
// other unit gets -1, which closes the step.
StepCostFunction Leader::GetMoveStepFunction() {
    return [](int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) -> int16_t {
        return unit && unit->IsLeader() ? static_cast<Leader*>(unit)->GetMoveStepCost(from, to) : -1;
    };
}

StepCostFunction Leader::GetCommandStepFunction() {
    return [](int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) -> int16_t {
        return unit && unit->IsLeader() ? static_cast<Leader*>(unit)->GetCommandStepCost(from, to) : -1;
    };
}

// Works from baseInitiative, not initiative, so a change to the latter leaves the result alone: a
// base of 5 gives 25.
int16_t Leader::GetRoutPoints() const {
    return static_cast<int16_t>(5 * baseInitiative);
}

int32_t Leader::QueryAttribute(int16_t parameter) {
    switch (parameter) {
        case 14:
            return commandRange;
        case 15:
            return initiative;
        case 16:
            return rating;
        case 17:
            return woundModifier;
        case 18:
            return ordersUsed;
        case 19:
            return GetOrdersLeft();
        default:
            return VXUnit::QueryAttribute(parameter);
    }
}

void Leader::OnBeginTurn(int16_t turn) {
    finished = 0;
    active = 0;
    ordersPhaseOver = 0;
    VXUnit::OnBeginTurn(turn);
}

int16_t Leader::GetElevationStepCost(int16_t from, int16_t to) const {
    return landscape ? landscape->GetClimbStepCost(from, to) : int16_t{-1};
}

// A hex next to an enemy is refused as well as one an enemy holds; what is left costs only the
// climb. As -1 means no step, callers must test for it before adding costs up.
int16_t Leader::GetMoveStepCost(int16_t from, int16_t to) const {
    if (!landscape || IsEnemyFirst(to) || landscape->IsAdjacentToEnemy(to, side, 0)) return -1;
    return GetElevationStepCost(from, to);
}

// Holds commands back in an enemy zone unless the first unit in the hex is not an enemy, so a
// friendly unit there lifts the hold. The caller must have checked landscape.
bool Leader::CommandHeldAt(int16_t from) const {
    if (!landscape->IsInEnemyZone(from, side)) return false;
    const VXUnit* first = landscape->FirstUnitInHex(from);
    return !first || first->IsEnemyOf(side);
}

int16_t Leader::GetCommandStepCost(int16_t from, int16_t to) const {
    if (!landscape) return -1;
    // Nothing moves while a search runs: the search asks about the hex it leaves once for all its steps.
    const uint32_t search = landscape->RunningSearch();
    // The answer is kept for one pair of search and hex left. Search number 0 never matches, so
    // such a call always asks afresh and cannot pick up an old answer.
    if (search == 0 || search != commandLeaving.search || from != commandLeaving.from)
        commandLeaving = CommandLeaving{search, from, CommandHeldAt(from)};
    if (commandLeaving.held) return -1;
    if (IsEnemyFirst(to)) return -1;
    return GetElevationStepCost(from, to);
}

int16_t Leader::IsEnemyFirst(int16_t at) const {
    if (!landscape) return 0;
    const VXUnit* first = landscape->FirstUnitInHex(at);
    return first && first->IsEnemyOf(side);
}

// An allowance of 0 stands for the movement he has left. In group mode the answer comes from
// GroupReachableHexes, or is empty while attackMode is set.
List<short> Leader::GetReachableHexes(DIRECTION, uint16_t allowance) {
    List<short> result;
    if (!landscape || !IsOnMap()) return result;
    if (allowance == 0) allowance = movementRemaining;
    // Capped before the cast, since a larger unsigned value would turn negative: 40000 would
    // become -25536.
    const auto points = static_cast<int16_t>(std::min<uint16_t>(allowance, 32767));
    if (groupMoveMode) return attackMode ? result : GroupReachableHexes(points);
    List<short> reached;
    landscape->FloodFillAs(this, reached, AllSides(), hex, points, 1, GetMoveStepFunction());
    // Occupied hexes are dropped only after the fill, so he may pass through friends without
    // ending on them. His own hex stays, though he occupies it himself.
    for (short at : reached)
        if (at == hex || !landscape->IsHexOccupied(at)) result.Append(at);
    return result;
}

// The old area is cleared first, so a leader off the map is left with an empty one.
void Leader::ComputeCommandArea() {
    commandArea.Clear();
    if (!landscape || !IsOnMap()) return;
    // A leader standing on two hexes is searched as any two-hex unit is.
    if (IsTwoHex())
        landscape->FloodFillAs(this, commandArea, AllSides(), hex, commandRange, 1, GetCommandStepFunction());
    else
        landscape->FindCommandArea(commandArea, AllSides(), hex, commandRange, side);
}

// A filled area is reused as it stands: after a change of hex or range, ComputeCommandArea must
// run again before this answer follows.
int16_t Leader::IsInCommandArea(int16_t at) {
    if (commandArea.IsEmpty()) ComputeCommandArea();
    return commandArea.Contains(at);
}

List<VXUnit*> Leader::MembersInPlay() const {
    List<VXUnit*> members;
    if (!group) return members;
    for (VXUnit* member : group->GetUnits())
        if (member && member != this && member->IsOnMap()) members.Append(member);
    return members;
}

namespace {

// The facing towards a bearing sector (0 to 23), and the two sides the fill towards it takes.
DIRECTION FacingOfSector(int16_t sector) {
    static constexpr DIRECTION kFacings[6] = {DIRECTION_NORTH_EAST, DIRECTION_EAST, DIRECTION_SOUTH_EAST,
                                              DIRECTION_SOUTH_WEST, DIRECTION_WEST, DIRECTION_NORTH_WEST};
    // Four sectors share a facing: sector 9 gives index 2, south-east. The clamp keeps the index
    // within 0 to 5.
    return kFacings[std::clamp<int16_t>(sector, 0, 23) / 4];
}

// Appends without clearing, so the caller passes an empty list. Sector 9 gives south-east and
// south.
void SidesOfSector(int16_t sector, List<DIRECTION>& sides) {
    static constexpr DIRECTION kSides[6][2] = {
        {DIRECTION_NORTH_EAST, DIRECTION_NORTH},      {DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST},
        {DIRECTION_SOUTH_EAST, DIRECTION_SOUTH},      {DIRECTION_SOUTH_WEST, DIRECTION_SOUTH},
        {DIRECTION_SOUTH_WEST, DIRECTION_NORTH_WEST}, {DIRECTION_NORTH_WEST, DIRECTION_NORTH}};
    const auto& pair = kSides[std::clamp<int16_t>(sector, 0, 23) / 4];
    sides.Append(pair[0]);
    sides.Append(pair[1]);
}

}  // namespace

// Plans without moving him: the straight line is tried first, then a fill towards the target. The
// path may end short of the target even with MOVE_REACHES, so read its last hex.
MoveResultStruct Leader::PlanMove(int16_t target, List<short>& path, int16_t checkStartHex) {
    path.Clear();
    MoveResultStruct plan;
    // This result stands, with an empty path, if the checks below fail.
    plan.result = MOVE_STOPS_IN_ENEMY_ZONE;
    plan.hex = target;
    if (!landscape || !IsOnMap() || !landscape->IsInsideMap(target)) return plan;
    const int16_t sector = landscape->GetBearing(hex, target);
    DIRECTION toward = FacingOfSector(sector);
    // The first sector of each four borders on the neighbouring facing. He takes that one if he
    // already has it or stands one step beyond it, which saves turning further.
    if (sector % 4 == 0) {
        const DIRECTION counter = model::StepFacing(toward, 0);
        if (facing == counter || facing == model::StepFacing(counter, 0)) toward = counter;
    }
    plan.facing = toward;

    // A walk is allowed while it leaves no enemy zone and enters no enemy hex by a step he may take.
    auto walkable = [this](const List<short>& walk, bool walkStart) {
        int16_t previous = -1;
        for (short at : walk) {
            const bool own = at == hex;
            // Unless walkStart is set his own hex goes unchecked, so a leader who begins in an
            // enemy zone can still get a path.
            if (!own || walkStart) {
                if (landscape->IsInEnemyZone(at, side) || (!own && IsEnemyFirst(at))) return false;
            }
            if (previous != -1 && GetMoveStepCost(previous, at) == -1) return false;
            previous = at;
        }
        return true;
    };
    const List<short> line = landscape->GetHexLine(hex, target);
    if (walkable(line, checkStartHex != 0)) {
        path = line;
    } else {
        List<DIRECTION> sides;
        SidesOfSector(sector, sides);
        List<short> reached;
        List<List<short>> paths;
        landscape->FloodFillAs(this, reached, sides, hex, static_cast<int16_t>(movementRemaining), 1,
                               GetMoveStepFunction(), &paths);
        int16_t bestComplete = -1, bestPartial = 32767;
        List<short> complete, partial;
        for (const List<short>& candidate : paths) {
            List<short> prefix;
            // Starts at the highest value so that the first hex always counts as nearer.
            int16_t previousDistance = 32767;
            bool reachesTarget = false;
            for (short at : candidate) {
                prefix.Append(at);
                if (!walkable(prefix, checkStartHex != 0)) {
                    prefix.RemoveLast();
                    break;
                }
                if (at == target) {
                    reachesTarget = true;
                    break;
                }
                const int16_t distance = landscape->GetHexDistance(at, target);
                // Each hex must be strictly nearer than the last: distances 5, 4, 4 keep the first
                // two hexes.
                if (distance >= previousDistance) {
                    prefix.RemoveLast();
                    break;
                }
                previousDistance = distance;
            }
            if (reachesTarget) {
                // Fewest hexes wins, not lowest cost, and the first found is kept on a tie.
                if (bestComplete == -1 || prefix.Count() < bestComplete) {
                    bestComplete = static_cast<int16_t>(prefix.Count());
                    complete = prefix;
                }
            } else if (!prefix.IsEmpty()) {
                short end = hex;
                prefix.PeekLast(end);
                const int16_t distance = landscape->GetHexDistance(end, target);
                if (distance < bestPartial) {
                    bestPartial = distance;
                    partial = prefix;
                }
            }
        }
        // A path that reaches the target beats any partial one; with neither, the path is empty
        // here.
        path = bestComplete != -1 ? complete : partial;
    }
    // Hexes at the end that hold units are left out: he stops short of them.
    short last = -1;
    while (path.PeekLast(last) && last != hex && landscape->IsHexOccupied(last)) path.RemoveLast();
    // The comma reads the first hex into last before comparing it. The path thus always begins
    // with his own hex, even if the trimming emptied it: from hex 11, a path 12, 13 becomes 11,
    // 12, 13.
    if (path.IsEmpty() || (path.PeekFirst(last), last) != hex) path.Prepend(hex);
    plan.result = MOVE_REACHES;
    return plan;
}
