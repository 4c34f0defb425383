// A fighting unit's rout and rally: the start of a rout with its turn toward the rout edge, the rout move
// with its preferred directions and fall-backs, carrying out a rout decided on any machine, elimination, the
// rally roll with its table, and the selection of a routing unit for a rally.
#include <algorithm>
#include <cstdint>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/model/Combat.h"
#include "game/model/ElephantZones.h"
#include "game/model/Facing.h"
#include "game/model/MenuCommands.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/random.h"

namespace {

// The directions a rout step tries, in order of preference, toward one map edge.
struct RoutDirections {
    DIRECTION order[4] = {};
    int16_t count = 0;
};

RoutDirections DirectionsToward(int32_t routEdge) {
    switch (routEdge) {
        case DIRECTION_NORTH:
            return {{DIRECTION_NORTH, DIRECTION_NORTH_WEST, DIRECTION_NORTH_EAST}, 3};
        case DIRECTION_EAST:
            return {{DIRECTION_NORTH_EAST, DIRECTION_SOUTH_EAST, DIRECTION_NORTH, DIRECTION_SOUTH}, 4};
        case DIRECTION_SOUTH:
            return {{DIRECTION_SOUTH, DIRECTION_SOUTH_WEST, DIRECTION_SOUTH_EAST}, 3};
        case DIRECTION_WEST:
            return {{DIRECTION_NORTH_WEST, DIRECTION_SOUTH_WEST, DIRECTION_NORTH, DIRECTION_SOUTH}, 4};
        default:
            return {};
    }
}

// The hits a successful rally removes, by the second die halved (rows) and the troop quality (columns: 3 or
// less, 4 or 5, 6 or more); -1 fails the rally.
constexpr int16_t kRallyTable[5][3] = {{1, 1, 1}, {2, 2, 2}, {2, 2, 2}, {-1, 3, 3}, {-1, 4, 4}};

int16_t RallyColumn(uint16_t troopQuality) {
    return troopQuality <= 3 ? 0 : troopQuality <= 5 ? 1 : 2;
}

// The searches of a rout step, from the most to the least wanted.
enum class RoutSearch { kOpen, kThroughFriends, kThroughZones };

// One step found: the hex and, for a two-hex unit, the second hex; -1 when nothing was found.
struct RoutStep {
    int16_t hex = -1;
    int16_t second = -1;
};

}  // namespace

void Combat::Rout() {
    Post(msg::UnitRouted, UnitRoutData(static_cast<NATION>(side), GetRoutPoints(), CombatType));
    BeginRout();
}

void Combat::Rally() {
    Post(msg::UnitRallied, UnitRoutData(static_cast<NATION>(side), GetRoutPoints(), CombatType));
}

void Combat::SetRoutPending() {
    RoutPending = 1;
}

int16_t Combat::IsRoutPending() const {
    return RoutPending;
}

int16_t Combat::GetRoutingCount() const {
    return Routing;
}

void Combat::LeaveBattle() {
    Eliminate(GetRoutPoints(), 1);
}

void Combat::BeginRout() {
    DirectQuery(msg::RemoveFromCombat, unitNumber);
    const List<short> held = ZoneHexes;
    ZoneHexes.Clear();
    if (landscape) landscape->NoteBoardChange();
    if (CombatType == COMBAT_ELEPHANT) model::RefreshCavalryZonesBeside(landscape, held);

    // The facing toward the rout edge; a corner edge gives the facing clockwise of it. A tie turns
    // counter-clockwise.
    DIRECTION target = static_cast<DIRECTION>(routEdge);
    if (target == DIRECTION_NORTH || target == DIRECTION_SOUTH) target = model::StepFacing(target, 1);
    TURN_DIRECTION turn = TURN_COUNTER_CLOCKWISE;
    int16_t steps = 0;
    const auto countTurn = [&] {
        const int16_t clockwise = model::FacingSteps(facing, target, 1);
        const int16_t counter = model::FacingSteps(facing, target, 0);
        turn = clockwise >= 0 && clockwise < counter ? TURN_CLOCKWISE : TURN_COUNTER_CLOCKWISE;
        steps = static_cast<int16_t>(std::max<int16_t>(turn == TURN_CLOCKWISE ? clockwise : counter, 0));
    };
    // A two-hex unit swings one end through a hex at every step: off the map or into an enemy it cannot.
    const auto turnBlocked = [&] {
        if (!twoHex || !landscape) return false;
        DIRECTION stepFacing = facing;
        for (int16_t step = 0; step < steps; ++step) {
            stepFacing = model::StepFacing(stepFacing, turn == TURN_CLOCKWISE);
            const int16_t swung = turn == TURN_CLOCKWISE ? LeftNeighbour(secondHex, stepFacing)
                                                         : RightNeighbour(hex, stepFacing);
            if (swung == -1) return true;
            const VXUnit* first = nullptr;
            if (landscape->GetUnitsInHex(swung).PeekFirst(first) && first && first->IsEnemyOf(side))
                return true;
        }
        return false;
    };

    countTurn();
    if (turnBlocked()) {
        DirectQuery(msg::ChangeFacing, ChangeFacingStruct(TURN_CLOCKWISE, 3, unitNumber));
        countTurn();
        if (turnBlocked()) {
            Post(msg::EliminateUnit, unitNumber);
            Post(msg::RoutingDone, unitNumber);
            return;
        }
    }
    if (steps > 0) DirectQuery(msg::ChangeFacing, ChangeFacingStruct(turn, steps, unitNumber));
    RoutMove(2);
}

List<short> Combat::RoutMove(int16_t moves) {
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    plannedPath.Clear();
    if (!IsOnMap() || !landscape) {
        Post(msg::RoutingDone, unitNumber);
        return plannedPath;
    }

    // The unit itself is no occupant in the way: a two-hex unit running along its own line enters the hex its
    // other end leaves.
    const auto occupant = [this](int16_t at) -> const VXUnit* {
        for (const VXUnit* unit : landscape->GetUnitsInHex(at))
            if (unit && unit != this) return unit;
        return nullptr;
    };
    const auto inZone = [this](int16_t at) { return landscape->IsInEnemyZone(at, side) != 0; };
    const auto friendly = [&](int16_t at) {
        const VXUnit* first = occupant(at);
        return first && !first->IsEnemyOf(side);
    };
    const auto open = [&](int16_t at) { return !inZone(at) && !occupant(at); };
    // The second end's step is priced as a one-hex step: whether a hex lies beyond it does not matter.
    const auto passable = [&](const RoutStep& step) {
        return GetStepCost(hex, step.hex) != -1 && (!twoHex || OneHexStepCost(secondHex, step.second) != -1);
    };
    const auto accepts = [&](RoutSearch search, const RoutStep& step) {
        if (!passable(step)) return false;
        switch (search) {
            case RoutSearch::kOpen:
                return open(step.hex) && (!twoHex || open(step.second));
            case RoutSearch::kThroughFriends:
                return !inZone(step.hex) && friendly(step.hex) &&
                       (!twoHex ||
                        (!inZone(step.second) && (!occupant(step.second) || friendly(step.second))));
            case RoutSearch::kThroughZones:
                return friendly(step.hex) && (!twoHex || !occupant(step.second) || friendly(step.second));
        }
        return false;
    };
    const RoutDirections directions = DirectionsToward(routEdge);
    // The step in a direction; nothing when the map ends there.
    const auto stepToward = [&](DIRECTION direction) {
        RoutStep step{landscape->GetNeighbourHex(hex, static_cast<int16_t>(direction)), -1};
        if (twoHex) step.second = landscape->GetNeighbourHex(secondHex, static_cast<int16_t>(direction));
        if (step.hex == -1 || (twoHex && step.second == -1)) return RoutStep{};
        return step;
    };
    const bool alternates = routEdge == DIRECTION_EAST || routEdge == DIRECTION_WEST;
    // A search ends at the map's edge, found or not.
    const auto search = [&](RoutSearch kind, int16_t done) {
        for (int16_t i = 0; i < directions.count; ++i) {
            const RoutStep step = stepToward(directions.order[i]);
            if (step.hex == -1) return RoutStep{};
            if (!accepts(kind, step)) continue;
            // Running east or west the unit zigzags: every second step prefers the second direction.
            if (kind == RoutSearch::kOpen && i == 0 && alternates && done % 2 == 1) {
                const RoutStep other = stepToward(directions.order[1]);
                if (other.hex == -1) return RoutStep{};
                if (accepts(kind, other)) return other;
            }
            return step;
        }
        return RoutStep{};
    };

    plannedPath.Append(hex);
    List<short> secondPath;
    if (twoHex) secondPath.Append(secondHex);
    int16_t done = 0;
    while (done < moves) {
        RoutStep step;
        for (RoutSearch kind : {RoutSearch::kOpen, RoutSearch::kThroughFriends, RoutSearch::kThroughZones}) {
            step = search(kind, done);
            if (step.hex != -1) break;
        }
        if (step.hex == -1 || plannedPath.Contains(step.hex)) {
            RecomputeZones();
            Post(msg::AddCommentary, GetCommentaryName() + " is doing a terminal rout!");
            ++RoutsUnderWay;
            Post(msg::DoRout, RoutInfo(unitNumber, plannedPath, 1));
            return plannedPath;
        }
        // The rout never ends in an occupied hex or next to an enemy leader while it can go on.
        if (done == moves - 1) {
            if (occupant(step.hex) || (twoHex && occupant(step.second))) --done;
            if (landscape->IsAdjacentToEnemy(step.hex, side, 1) ||
                (twoHex && landscape->IsAdjacentToEnemy(step.second, side, 1)))
                --done;
        }
        landscape->RemoveUnitFromHex(this, hex);
        hex = step.hex;
        landscape->AddUnitToHex(this, hex);
        if (twoHex) {
            landscape->RemoveUnitFromHex(this, secondHex);
            secondHex = RightNeighbour(hex);
            if (secondHex != -1) landscape->AddUnitToHex(this, secondHex);
            secondPath.Append(step.second);
        }
        plannedPath.Append(hex);
        ++done;
    }
    RecomputeZones();
    ++RoutsUnderWay;
    Post(msg::DoRout, RoutInfo(unitNumber, plannedPath, 0));

    plannedPath = plannedPath.Union(secondPath);
    const List<short> passed = plannedPath;
    for (short passedHex : passed) {
        const VXUnit* first = nullptr;
        if (!landscape->GetUnitsInHex(passedHex).PeekFirst(first) || !first || first == this ||
            !first->IsCombatUnit())
            continue;
        // The occupant lists hold const pointers so that queries cannot change units; the units themselves
        // are never const.
        auto* other = static_cast<Combat*>(const_cast<VXUnit*>(first));
        if (other->IsRouting()) {
            Post(msg::AddCommentary, other->GetCommentaryName() + " is eliminated for having " +
                                         GetCommentaryName() + " rout through him");
            Post(msg::EliminateUnit, other->GetUnitNumber());
        } else {
            Post(msg::AddCommentary, other->GetCommentaryName() + " taking a cohesion hit for having " +
                                         GetCommentaryName() + " rout through him");
            other->TakeTQHits(1, 0);
        }
    }
    return plannedPath;
}

int16_t Combat::IsRunnableRoutPath(const List<short>& path, int16_t terminal) const {
    if (!landscape || path.IsEmpty()) return 0;
    short previous = -1;
    for (short step : path) {
        if (!landscape->IsInsideMap(step)) return 0;
        if (previous != -1 && landscape->GetDirectionToNeighbour(previous, step) == 0) return 0;
        previous = step;
    }
    short first = -1;
    path.PeekFirst(first);
    // Carried out where it was decided, the unit already stands at the end; elsewhere at the start.
    if (first != hex && previous != hex) return 0;
    return terminal || !twoHex || RightNeighbour(previous) != -1;
}

void Combat::PerformRout(const List<short>& path, int16_t terminal) {
    if (RoutsUnderWay > 0) --RoutsUnderWay;
    if (removedFromPlay) {
        Post(msg::RoutingDone, unitNumber);
        return;
    }
    // The path may come from another machine: one that no unit could run is refused whole, without a word
    // here (the host tells its player of what a client sent), and the wait for the rout still ends.
    if (!IsRunnableRoutPath(path, terminal)) {
        Post(msg::RoutingDone, unitNumber);
        return;
    }
    short last = -1;
    path.PeekLast(last);
    if (!terminal) {
        if (hex != last) {
            landscape->RemoveUnitFromHex(this, hex);
            hex = last;
            landscape->AddUnitToHex(this, hex);
        }
        if (twoHex && secondHex != RightNeighbour(hex)) {
            if (secondHex != -1) landscape->RemoveUnitFromHex(this, secondHex);
            secondHex = RightNeighbour(hex);
            landscape->AddUnitToHex(this, secondHex);
        }
        RecomputeZones();
        Post(msg::LogicalCommand,
             LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<List<short>>(path), hex,
                                LOGICAL_OBJECT_MOVED, msg::RoutingDone.Id(),
                                new Container<short>(unitNumber)));
        return;
    }
    Post(msg::LogicalCommand,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<List<short>>(path), hex,
                            msg::TerminalRout.Id(), msg::RoutingDone.Id(), new Container<short>(unitNumber)));
    // The end of the path, not the unit's hex: on the other machines the unit still stands at its start.
    Eliminate(GetRoutPoints(), landscape->HasMissingNeighbour(last) ? 0 : 1);
}

void Combat::Eliminate(int16_t routPoints, int16_t method) {
    // Two routs may run through the same routing unit before its elimination is carried out: it counts once.
    if (removedFromPlay) return;
    routingWhenEliminated = Routing != 0;
    Routing = 0;
    if (landscape) landscape->NoteBoardChange();
    DirectQuery(msg::RemoveFromCombat, unitNumber);
    Unsubscribe<&VXUnit::RefreshLegalHexes>(msg::UnitEliminated);
    Post(msg::UnitEliminated,
         EliminateUnitData(static_cast<NATION>(side), routPoints, CombatType, unitNumber));
    Post(msg::LogicalCommand,
         LogicalCommandInfo(static_cast<uint16_t>(unitNumber), new Container<short>(method), hex,
                            msg::UnitEliminated.Id()));
    VXUnit::LeaveBattle();
    if (CombatType == COMBAT_ELEPHANT) model::RefreshCavalryZonesBeside(landscape, ZoneHexes);
}

int16_t Combat::RallyRoll(int16_t initiative) {
    // A rout still being carried out is not rallied: a failed roll would rout the unit on from the end of
    // that rout before it is run, and the rout could then no longer be carried out.
    if (RoutsUnderWay > 0) return 0;
    ClearUndoList();
    model::SwitchCommand(*this, model::kUndoCommand, model::MenuSwitch::kDisable);
    const int32_t first = platform::Dice::Rand() % 10 + (ShockColumnFlag ? 1 : 0);
    if (first <= initiative + 1) {
        int32_t second = platform::Dice::Rand() % 10;
        if (ShockColumnFlag) second = std::min(second + 2, 9);
        const int16_t removed = kRallyTable[second / 2][RallyColumn(TroopQuality)];
        if (removed != -1) {
            Post(msg::AddCommentary, GetCommentaryName() + " has successfully rallied.");
            const auto kept = static_cast<int16_t>(std::max(CohesionHits - removed, 0));
            Query(msg::DoRestoreCohesion, RestoreCohesionInfo(kept, unitNumber));
            return 1;
        }
    }
    Post(msg::AddCommentary, GetCommentaryName() + " unsuccessfully rallied.  He is now terminally routing!");
    RoutMove(99);
    return 0;
}

void Combat::OnRallyCommand(int16_t initiative) {
    legalToOrder = 0;
    actedThisActivation = 1;
    Post(msg::GiveOrder, static_cast<unsigned short>(unitNumber));
    Post(msg::DehighlightRegion, hex);
    if (twoHex) Post(msg::DehighlightRegion, GetSecondHex());
    if (RallyRoll(initiative)) FaceNearestEnemy();
    Post(msg::UnitDeselected);
}

void Combat::EndRallySelection() {
    model::SwitchCommand(*this, model::kRallyCommand, model::MenuSwitch::kDisable,
                         model::MenuDelivery::kPost);
    Unsubscribe<&Combat::EndRallySelection>(msg::UnitDeselected);
    Unsubscribe<&Combat::OnRallyCommand>(msg::Rally);
    OnUnitDeselected();
    Post(msg::LogicalObjectDeselected, unitNumber);
    Post(msg::DehighlightRegion, hex);
    if (twoHex) Post(msg::DehighlightRegion, GetSecondHex());
    Post(msg::InvalidateView);
}
