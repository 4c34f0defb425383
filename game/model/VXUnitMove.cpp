// A unit's moves: the move order, path planning and the choice among candidate paths, walking a path on the
// map, and the move orders of the computer opponent. Which steps are legal is the movement rules' (Combat).
#include <algorithm>
#include <cstdint>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/model/VXUnit.h"

namespace {

// The weight no kept path reaches; sums stop there so that they cannot overflow.
constexpr int32_t kUnaffordableWeight = 999;

// Only the upper end is limited: a sum of 1200 becomes 999, which fits the narrower type.
int16_t CappedWeight(int32_t weight) {
    return static_cast<int16_t>(std::min(weight, kUnaffordableWeight));
}

// One path out of the cheapest of `candidates`: the fewest hexes when `fewest`, else the most; the first of
// equal lengths. False when no candidate is cheap enough to keep.
bool PickPath(const List<PathWeight>& candidates, bool fewest, List<short>& chosen) {
    const List<List<short>> kept = SelectCheapestPaths(candidates);
    const List<short>* best = nullptr;
    for (const List<short>& path : kept) {
        // Both comparisons are strict, so a later path of the same length never replaces the one
        // already held.
        if (!best || (fewest ? path.Count() < best->Count() : path.Count() > best->Count())) best = &path;
    }
    if (!best) return false;
    chosen = *best;
    return true;
}

// How a walk along a candidate path ended.
struct WalkEnd {
    bool ranToEnd = false;
    int32_t weight = 0;
};

}  // namespace

// Finds the lowest weight and its ties in a single pass, keeping the candidates' order: weights 4,
// 2, 3, 2 leave the second and fourth paths. The result is empty when no candidate weighs less
// than 999.
List<List<short>> SelectCheapestPaths(const List<PathWeight>& candidates) {
    List<List<short>> kept;
    int16_t lowest = kUnaffordableWeight;
    for (const PathWeight& candidate : candidates) {
        if (candidate.weight < lowest) {
            kept.Clear();
            kept.Append(candidate.path);
            // Until something cheaper turns up `lowest` is still 999, so the second test below is
            // what keeps a candidate of exactly 999 from counting as a tie.
            lowest = candidate.weight;
        } else if (candidate.weight == lowest && lowest < kUnaffordableWeight) {
            kept.Append(candidate.path);
        }
    }
    return kept;
}

// Weighs each path by the summed cohesion cost of its steps, not by movement points. A path of one
// hex or none has no step and weighs 0, so it beats any path that costs cohesion.
List<List<short>> VXUnit::ChooseCheapestPaths(const List<List<short>>& paths) {
    List<PathWeight> weighed;
    for (const List<short>& path : paths) {
        int32_t weight = 0;
        int16_t previous = -1;
        for (short hex : path) {
            if (previous != -1)
                weight = std::min(weight + GetMoveCohesionCost(previous, hex, 0), kUnaffordableWeight);
            previous = hex;
        }
        weighed.Append(PathWeight{CappedWeight(weight), path});
    }
    return SelectCheapestPaths(weighed);
}

// Relies on `legalHexes` being current; OrderMoveWithin fills it just before calling. A `planned`
// move replaces the call to PlanMove, and `checkStartHex` then has no effect. The answer is the
// plan's result, except that a walk stopped by a threat gives kMoveRouted or kMoveStopsThreatened,
// and a path without a step gives kMoveNotMade.
int32_t VXUnit::MoveToHex(int16_t target, int16_t checkStartHex, const PlannedMove* planned) {
    if (twoHex && (!legalHexes.Contains(RightNeighbour(target)) || blockedHexes.Contains(target)))
        return model::kMoveNotMade;
    if (!legalHexes.Contains(target)) return model::kMoveNotMade;
    // Must come before the walk, because MoveAlongPath may replace `legalHexes` and the old
    // highlights could then no longer be named.
    if (selected) Post(msg::DehighlightRegions, legalHexes);
    moveTarget = target;
    int32_t plan = 0;
    if (planned) {
        plannedPath = planned->path;
        plan = planned->result;
    } else {
        plan = PlanMove(target, plannedPath, checkStartHex).result;
    }
    // PlanMove yields only these three results, so this return serves a `planned` move that
    // carries some other one.
    if (plan != MOVE_STOPS_IN_ENEMY_REACH && plan != MOVE_REACHES && plan != MOVE_STOPS_IN_ENEMY_ZONE)
        return plan;
    // The completion report knows two outcomes: a stop in an enemy zone is reported as
    // MOVE_REACHES, while the caller still gets the plan's own result.
    const MOVE_RESULT kind = plan == MOVE_STOPS_IN_ENEMY_REACH ? MOVE_STOPS_IN_ENEMY_REACH : MOVE_REACHES;
    // Has to precede MoveAlongPath, which sets `moveInProgress` for a selected unit and sends off
    // the command that carries the completion message.
    if (!moveInProgress) Subscribe<&VXUnit::OnMovementDone>(msg::MovementDone);
    if (plannedPath.Count() > 1) {
        MoveAlongPath(plannedPath, msg::MovementDone.Id(),
                      new Container<MoveReturnStruct>(MoveReturnStruct(kind, unitNumber)));
        if (plan != MOVE_STOPS_IN_ENEMY_REACH) return plan;
        // Asked only after the walk, when MoveAlongPath has applied the cohesion cost of every
        // step.
        return IsRouting() || IsRoutPending() ? model::kMoveRouted : model::kMoveStopsThreatened;
    }
    // No walk carries the completion message here, so it is posted directly; otherwise the
    // subscription made above would wait for a report that never comes.
    if (!moveInProgress) Post(msg::MovementDone, MoveReturnStruct(kind, unitNumber));
    return model::kMoveNotMade;
}

// Tries the straight line first and searches only if that line is stopped, dropped or costs
// cohesion. Each walked candidate ends in one of three lists or is dropped, and the lists are then
// consulted in the order clear, threatened, zone-stopped. If a hex is off the map, or nothing is
// kept, `path` is empty, the result's hex is -1 and its result still reads
// MOVE_STOPS_IN_ENEMY_ZONE.
MoveResultStruct VXUnit::PlanMove(int16_t target, List<short>& path, int16_t checkStartHex) {
    path.Clear();
    MoveResultStruct plan(MOVE_STOPS_IN_ENEMY_ZONE, -1, DIRECTION_NONE);
    if (!landscape || !landscape->IsInsideMap(hex) || !landscape->IsInsideMap(target)) return plan;

    List<PathWeight> threatened;
    List<PathWeight> zoneStopped;
    List<PathWeight> clear;

    // The general direction of the target: the bearing's sector, turned one facing step counter-clockwise on
    // a sector boundary when the unit faces one or two steps counter-clockwise of it.
    static constexpr DIRECTION kSectorFacing[6] = {DIRECTION_NORTH_EAST, DIRECTION_EAST,
                                                   DIRECTION_SOUTH_EAST, DIRECTION_SOUTH_WEST,
                                                   DIRECTION_WEST,       DIRECTION_NORTH_WEST};
    const int16_t bearing = landscape->GetBearing(hex, target);
    // Four bearing units make a sector: bearing 9 gives index 2, south-east, and 24 wraps round to
    // index 0. A negative bearing falls back to north-east.
    DIRECTION general = kSectorFacing[bearing < 0 ? 0 : (bearing / 4) % 6];
    // Only multiples of 4 lie on a boundary. With bearing 8 the sector is south-east; a unit
    // facing east or north-east gets east instead, and a unit with another facing keeps
    // south-east.
    if (bearing >= 0 && bearing % 4 == 0 &&
        (facing == model::TurnFacing(general, 0, 1) || facing == model::TurnFacing(general, 0, 2))) {
        general = model::StepFacing(general, 0);
    }

    const int16_t ownSecondHex = GetSecondHex();
    // The first occupant of a hex, other than the unit itself: a sideways step of a two-hex unit meets its
    // own hexes, which never block it.
    auto firstOther = [this](int16_t at) -> const VXUnit* {
        const List<const VXUnit*>& occupants = landscape->GetUnitsInHex(at);
        const VXUnit* first = nullptr;
        occupants.PeekFirst(first);
        return first == this ? nullptr : first;
    };
    // Walks `hexes` (the unit's hex first). A searched path ends at the target, which is not tested for a
    // threat, and joins the clear list; the straight line joins it when it costs no cohesion. A step the
    // unit cannot pay for with its remaining points (a search lists the paths that overspend too) drops the
    // candidate.
    auto walk = [&](const List<short>& hexes, bool searched) {
        WalkEnd end;
        PathWeight candidate;
        int32_t points = 0;
        int16_t previous = hex;
        bool first = true;
        for (short p : hexes) {
            // The unit's own hex still goes into the path, since MoveAlongPath prices steps from
            // the first entry on, but it escapes the tests unless `checkStartHex` is set.
            const bool notWalked = first && checkStartHex == 0 && p == hex;
            first = false;
            candidate.path.Append(p);
            if (notWalked) continue;
            const bool atTarget = searched && p == target;
            bool holdsLeader = false;
            if (p != hex && p != ownSecondHex) {
                const VXUnit* occupant = firstOther(p);
                // Returning without filling a list drops the candidate altogether. Leaders do not
                // block: the unit may pass through their hex.
                if (occupant && !occupant->IsLeader()) return end;
                holdsLeader = occupant != nullptr;
                const int16_t beside = twoHex ? RightNeighbour(p) : -1;
                const VXUnit* besideOccupant = beside == -1 ? nullptr : firstOther(beside);
                if (besideOccupant && !besideOccupant->IsLeader()) return end;
            }
            const auto stopHere = [&](List<PathWeight>& list) {
                // A walk may cross a leader's hex but not stop on it, so the path is cut back by
                // one: 10, 11, 12 with a leader on 12 becomes 10, 11.
                if (holdsLeader) candidate.path.RemoveLast();
                candidate.weight = CappedWeight(end.weight);
                list.Append(candidate);
            };
            // The hex where the order began is exempt, so that a unit already standing in an enemy
            // zone can leave it. The target is not exempt: a path entering an enemy zone there
            // never joins the clear list.
            if (p != orderStartHex) {
                const int16_t beside = twoHex ? RightNeighbour(p) : -1;
                if (landscape->IsInEnemyZone(p, side) ||
                    (beside != -1 && landscape->IsInEnemyZone(beside, side))) {
                    stopHere(zoneStopped);
                    return end;
                }
            }
            // Tested after the zone, so a hex that is both threatened and in an enemy zone counts
            // as a zone stop.
            if (!atTarget && landscape->IsThreatened(p, side, this)) {
                stopHere(threatened);
                return end;
            }
            // `previous` starts as the unit's hex, so a checked start hex is not priced as a step.
            if (p != previous) {
                const int16_t stepPoints = GetStepCost(previous, p);
                if (stepPoints < 0) return end;
                points += stepPoints;
                // Spending exactly the remaining points is allowed: with 5 left, steps of 3 and 2
                // pass and a further step of 1 drops the path. The straight line is not held to
                // this limit.
                if (searched && points > movementRemaining) return end;
                end.weight = std::min(end.weight + GetMoveCohesionCost(previous, p, 0), kUnaffordableWeight);
                previous = p;
            }
            // A searched path may run on beyond the target; the rest is cut off here.
            if (atTarget) break;
        }
        end.ranToEnd = true;
        candidate.weight = CappedWeight(end.weight);
        if (searched || end.weight == 0) clear.Append(candidate);
        return end;
    };

    const WalkEnd straight = walk(landscape->GetHexLine(hex, target), false);
    // A straight line that was stopped stays in its list and competes with the searched paths for
    // the fallback choice.
    if (!straight.ranToEnd || straight.weight != 0) {
        DIRECTION pair[2];
        List<DIRECTION> directions;
        if (model::SearchDirections(general, pair)) {
            directions.Append(pair[0]);
            directions.Append(pair[1]);
        }
        List<short> found;
        List<List<short>> searchedPaths;
        landscape->FloodFillAs(this, found, directions, hex, static_cast<int16_t>(movementRemaining), 1,
                               GetPathCostFunction(), &searchedPaths);
        for (const List<short>& searchedPath : searchedPaths) {
            if (searchedPath.Contains(target)) walk(searchedPath, true);
        }
    }

    // Among equally cheap paths the shortest wins if the target is reached, but the longest if the
    // walk is stopped on the way.
    if (PickPath(clear, true, path)) {
        plan.result = MOVE_REACHES;
    } else if (PickPath(threatened, false, path)) {
        plan.result = MOVE_STOPS_IN_ENEMY_REACH;
    } else {
        // The answer can be ignored: on failure `path` stays empty, which MoveToHex treats as no
        // move.
        PickPath(zoneStopped, false, path);
        plan.result = MOVE_STOPS_IN_ENEMY_ZONE;
    }
    short last = -1;
    path.PeekLast(last);
    plan.hex = last;
    return plan;
}

// Sends the whole walk off as one command, then charges it step by step. `path` must begin with
// the unit's own hex, as the first entry is only a starting point: three hexes give two costs. The
// returned costs are the landscape's own, not cut to the points that were left.
List<short> VXUnit::MoveAlongPath(const List<short>& path, BusMessage completion,
                                  ContainerBase* completionPayload) {
    if (BackwardMovement && !HasMoved()) movementRemaining = 2;
    legalToOrder = 0;
    actedThisActivation = 1;
    short last = hex;
    path.PeekLast(last);
    DirectQuery(msg::UnitMovement,
                LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<List<short>>(path), last,
                                   LOGICAL_OBJECT_MOVED, completion, completionPayload));
    // This method never assigns `hex`; the position reported is the one the unit holds once the
    // UnitMovement query has returned.
    DirectQuery(msg::UnitMovementDone, UnitLocationStruct(unitNumber, hex, GetSecondHex(), DIRECTION_NONE));
    List<short> costs;
    int16_t previous = -1;
    for (short next : path) {
        if (previous != -1 && landscape) {
            const int16_t cost = landscape->GetStepCost(previous, next);
            ApplyMoveCohesionCost(previous, next);
            // The points never fall below 0: a path need not have been priced against the remaining points.
            const int32_t left = static_cast<int32_t>(movementRemaining) - std::max<int16_t>(cost, 0);
            // A negative cost counts as 0 and so cannot add points. With 2 left and a cost of 3
            // the result is 0; unclamped, -1 would wrap to 65535 in the unsigned field.
            movementRemaining = static_cast<uint16_t>(std::max(left, 0));
            costs.Append(cost);
        }
        previous = next;
    }
    const Leader* leader = group ? group->GetLeader() : nullptr;
    // Comes after the loop so that the reachable hexes reflect the points just spent. While the
    // leader is moving the group, the old list stays.
    if (!leader || !leader->IsGroupMoving()) legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    if (twoHex) UpdateRotateCommands();
    if (selected) moveInProgress = 1;
    return costs;
}

int32_t VXUnit::OrderMove(int16_t target) {
    return OrderMoveWithin(target, GetReachableHexes(DIRECTION_NONE, 0));
}

// Takes the reachable hexes from the caller, which saves a second search, and stores them as
// `legalHexes` even when the order is then refused. The 1 passed on makes PlanMove test the unit's
// own hex too.
int32_t VXUnit::OrderMoveWithin(int16_t target, const List<short>& reachable, const PlannedMove* planned) {
    legalHexes = reachable;
    if (!legalHexes.Contains(target) || blockedHexes.Contains(target)) return model::kMoveNotMade;
    return MoveToHex(target, 1, planned);
}

// One search serves both the choice and the order. When no hex qualifies the choice is -1, which
// OrderMoveWithin turns away unless the list holds it.
int32_t VXUnit::MoveToward(int16_t target) {
    const List<short> reachable = GetReachableHexes(DIRECTION_NONE, 0);
    return OrderMoveWithin(NearestLegalHex(target, reachable), reachable);
}

// The subscription itself is the flag: MoveToHex makes it before the walk.
int16_t VXUnit::IsMoveReportDue() const {
    return IsSubscribed<&VXUnit::OnMovementDone>(msg::MovementDone) ? 1 : 0;
}

int16_t VXUnit::NearestLegalHex(int16_t target) {
    return NearestLegalHex(target, GetReachableHexes(DIRECTION_NONE, 0));
}

// A target that is itself reachable is returned at once; otherwise the reachable hex closest to it
// is taken, or -1 if there is none. A two-hex unit also needs the hex to the right to be reachable
// and not its own present hex.
int16_t VXUnit::NearestLegalHex(int16_t target, const List<short>& reachable) const {
    // The unit's own hex is no destination.
    const auto reaches = [&](int16_t at) { return at != hex && reachable.Contains(at); };
    if (!landscape || std::none_of(reachable.begin(), reachable.end(), [&](short at) { return at != hex; }))
        return -1;
    if (reaches(target) && (!twoHex || reaches(RightNeighbour(target)))) return target;
    int16_t nearest = -1;
    int16_t bound = 1000;
    for (short candidate : reachable) {
        if (candidate == hex) continue;
        if (twoHex) {
            const int16_t beside = RightNeighbour(candidate);
            if (!reaches(beside) || landscape->IsHexOccupied(beside)) continue;
        }
        const int16_t distance = landscape->GetHexDistance(candidate, target);
        // Strict, so the first of equally near hexes wins: distances 4, 2, 2 pick the second.
        // Negative distances are skipped.
        if (distance >= 0 && distance < bound) {
            bound = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

// Not a pure question: it replaces `legalHexes` with a fresh search, just as OrderMove does.
int16_t VXUnit::CanMoveTo(int16_t target) {
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    return legalHexes.Contains(target) && !blockedHexes.Contains(target);
}
