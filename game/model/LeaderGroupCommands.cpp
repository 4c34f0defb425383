// The leader's group commands: the group move with its selection, rotation and attack designations, the
// group attack, the retreat and formation move, the restoration of cohesion and the line extension, with
// the computer opponent's forms of them.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MenuCommands.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/ResourceIds.h"
#include "game/model/UnitTypes.h"

namespace {

// Carries out a leader's commands to his whole group, for a human player and for the computer
// opponent. A player's command passes ConfirmGroupCommand and spends the leader's orders before
// the members act; GroupMove asks for no confirmation. In a group move, a fill over the formation
// gives the leader's possible hexes and, through its scan, the attack designations; a click then
// becomes one grid offset shared by leader and members. Members set going are listed in
// movingUnits and struck off as they report. Group move, attack and retreat share that list, so
// EndGroupWaits must run before one of them fills it.
constexpr uint32_t kGroupMoveCaption = 168;
constexpr uint32_t kGroupAttackCaption = 169;
constexpr uint32_t kGroupRetreatCaption = 170;
constexpr uint32_t kGroupRestoreCohesionCaption = 171;
constexpr uint32_t kLineExtensionCaption = 173;

// The leader whose group `unit` moves in: the unit itself when it is a leader.
const Leader* LeaderOf(VXUnit* unit) {
    if (!unit) return nullptr;
    if (unit->IsLeader()) return static_cast<Leader*>(unit);
    // A unit without a group yields null, and the step functions built on this then answer -1, no
    // step.
    return unit->GetGroup() ? unit->GetGroup()->GetLeader() : nullptr;
}

// A formation's member walks one hex a step where no impassable hexside stops it.
int16_t OneHexStep(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit*) {
    return map && !map->HexsideBetweenHasFeature(from, to, 20) ? int16_t{1} : int16_t{-1};
}

// The side beside `facing` one step clockwise or counter-clockwise; 3 and 7 are no sides and are passed.
DIRECTION SideBeside(DIRECTION facing, int clockwise) {
    // One extra turn is enough to pass a non-side: north-east turned clockwise gives east, which
    // is turned on to south-east.
    DIRECTION side = RotateClockwise(facing, clockwise ? 1 : -1);
    if (side == DIRECTION_EAST || side == DIRECTION_WEST) side = RotateClockwise(side, clockwise ? 1 : -1);
    return side;
}

List<DIRECTION> SearchSides(DIRECTION facing) {
    List<DIRECTION> sides;
    DIRECTION pair[2];
    // The list stays empty when SearchDirections finds no pair for the facing.
    if (model::SearchDirections(facing, pair)) {
        sides.Append(pair[0]);
        sides.Append(pair[1]);
    }
    return sides;
}

bool IsSkirmisherOrArtillery(const VXUnit* unit) {
    if (!unit->IsCombatUnit()) return false;
    const COMBATTYPE type = static_cast<const Combat*>(unit)->GetCombatType();
    return type == COMBAT_SKIRMISHER || type == COMBAT_ARTILLERY;
}

bool IsSkirmisher(const VXUnit* unit) {
    return unit->IsCombatUnit() && static_cast<const Combat*>(unit)->GetCombatType() == COMBAT_SKIRMISHER;
}

// The hex at `at` shifted by the grid offset from `from` to `to`.
int16_t Shifted(const VXLogicalLandscape& map, int16_t at, int16_t from, int16_t to) {
    // The offset is taken in grid points, not in hex numbers. With `from` at (2,3), `to` at (4,6)
    // and `at` at (5,5), the answer is the hex at (7,8).
    const Point base = map.GetGridPoint(at);
    const Point a = map.GetGridPoint(from);
    const Point b = map.GetGridPoint(to);
    return map.HexAtGridPoint(static_cast<int16_t>(base.x + b.x - a.x),
                              static_cast<int16_t>(base.y + b.y - a.y));
}

// The movement points spent along `path`.
int32_t MovementAlong(const List<short>& path, const VXLogicalLandscape& map) {
    int32_t spent = 0;
    int16_t previous = -1;
    for (short at : path) {
        // The first hex costs nothing, as it has no predecessor. A step the map refuses with -1
        // counts as 0 and does not lower the sum: steps of 2, -1 and 1 make 3.
        if (previous != -1) spent += std::max<int16_t>(map.GetStepCost(previous, at), 0);
        previous = at;
    }
    return spent;
}

// Runs a group command inside the application's busy state.
class BusyScope {
  public:
    // The destructor ends the wait on whichever way the command leaves the scope. Copying is
    // barred so that one BeginWait is not answered by two EndWaits.
    BusyScope() {
        if (GlobalApplication) GlobalApplication->BeginWait();
    }
    ~BusyScope() {
        if (GlobalApplication) GlobalApplication->EndWait();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace

StepCostFunction Leader::GetFormationStepFunction() {
    return [](int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) -> int16_t {
        // The leader is looked up from the unit at each step, so one function serves whichever
        // group the search is run for.
        const Leader* leader = LeaderOf(unit);
        return leader ? leader->GetFormationStepCost(from, to) : int16_t{-1};
    };
}

StepCostFunction Leader::GetGroupStepFunction() {
    return [](int16_t from, int16_t to, VXLogicalLandscape*, VXUnit* unit) -> int16_t {
        const Leader* leader = LeaderOf(unit);
        return leader ? leader->GetGroupStepCost(from, to, unit) : int16_t{-1};
    };
}

std::function<void(int16_t, VXUnit*)> Leader::GetAttackScanFunction() {
    // The function holds a plain pointer to this leader, so it must not be kept beyond his
    // lifetime.
    return [this](int16_t at, VXUnit* member) { ScanForAttacks(at, member); };
}

int16_t Leader::GetFormationStepCost(int16_t from, int16_t to) const {
    if (!landscape) return -1;
    const auto ahead = static_cast<DIRECTION>(landscape->GetDirectionToNeighbour(from, to));
    if (ahead == DIRECTION_NONE) return -1;
    // The five hexes tested below all lie two steps from `to`, in front of it and to either side.
    // An enemy standing first on one of them stops the formation before it comes next to him.
    auto enemyAt = [this](int16_t at) { return at != -1 && IsEnemyFirst(at); };
    const int16_t firstAhead = landscape->GetNeighbourHex(to, ahead);
    if (firstAhead != -1 && enemyAt(landscape->GetNeighbourHex(firstAhead, ahead))) return -1;
    for (int clockwise : {0, 1}) {
        const DIRECTION beside = SideBeside(ahead, clockwise);
        if (firstAhead != -1 && enemyAt(landscape->GetNeighbourHex(firstAhead, beside))) return -1;
        const int16_t next = landscape->GetNeighbourHex(to, beside);
        if (next != -1 && enemyAt(landscape->GetNeighbourHex(next, beside))) return -1;
    }
    return GetElevationStepCost(from, to);
}

int16_t Leader::GetGroupStepCost(int16_t from, int16_t to, VXUnit* member) const {
    if (!landscape || IsEnemyFirst(to)) return -1;
    // The leader may not step beside an enemy. Another member is held by its own step rule, but
    // merely as a veto: the price of the step is the leader's elevation step, so the whole
    // formation is charged on one scale.
    if (member && member->IsLeader()) {
        if (landscape->IsAdjacentToEnemy(to, side, 0)) return -1;
    } else if (member && member->GetStepCost(from, to) == -1) {
        return -1;
    }
    return GetElevationStepCost(from, to);
}

bool Leader::ConfirmGroupCommand(uint32_t caption) {
    // The question goes to a human player with confirmation switched on; other leaders pass
    // straight through. Callers must return on false before they change orders or modes, since a
    // declined command may cost nothing.
    if (humanControlled && !computerControlled && ConfirmGroupCommands) {
        // Without an answer from the shell nothing was confirmed.
        if (Query(msg::GroupCommandConfirm, model::LoadText(caption)).value_or(0) == 0) return false;
    }
    Post(msg::UnitDeselected);
    return true;
}

void Leader::UseAllOrders() {
    // GetOrdersLeft subtracts this from the initiative, so a leader of initiative 5 has 5 - 5 = 0
    // left. The counters are set before ShowStatus so that the display shows the spent state.
    ordersUsed = initiative;
    NoOrdersLeft = 1;
    groupCommandUsed = 1;
    ShowStatus();
    DisableGroupCommands();
}

List<short> Leader::GroupReachableHexes(int16_t allowance) {
    List<short> result;
    if (!landscape || !group) return result;
    // The scan adds to the designations as the fill runs, so those of an earlier facing or
    // position must go first. Calling this method therefore replaces the attack choices as well as
    // giving the hexes.
    attackDesignations.clear();
    landscape->FloodFillGroup(result, SearchSides(groupMoveFacing), group, allowance, GetGroupStepFunction(),
                              GetAttackScanFunction(), 0);
    return result;
}

void Leader::ScanForAttacks(int16_t at, VXUnit* member) {
    // Skirmishers collect no designations, but artillery does.
    if (!member || !member->IsCombatUnit() || IsSkirmisher(member)) return;
    for (int clockwise : {0, 1}) {
        const int16_t beside = landscape->GetNeighbourHex(at, SideBeside(groupMoveFacing, clockwise));
        if (beside == -1 || !IsEnemyFirst(beside)) continue;
        // The map entry is made once an enemy has been found, so a member with nothing to attack
        // has none. The Contains test below keeps a hex that the fill reaches twice from being
        // listed twice.
        List<AttackInfo>& list = attackDesignations[member->GetUnitNumber()];
        const AttackInfo designation{at, beside};
        if (!list.Contains(designation)) list.Append(designation);
    }
}

List<AttackInfo> Leader::GetDesignations(int16_t number) const {
    // Looking up with find adds no empty entry for an unknown unit. The list is handed out as a
    // copy, so a caller may change attackDesignations while walking it.
    const auto found = attackDesignations.find(number);
    return found == attackDesignations.end() ? List<AttackInfo>() : found->second;
}

int16_t Leader::CanGroupMove() {
    if (ordersUsed != 0 || !group || !landscape) return 0;
    // The group can go no further than its slowest part. A leader with an allowance of 8 and
    // members with 5 and 3 points left give a fill of 3.
    uint16_t allowance = movementAllowance;
    bool first = true;
    for (VXUnit* member : MembersInPlay()) {
        if (member->IsRouting()) continue;
        // The first member not routing sets the facing the others must share. This writes
        // groupMoveFacing even when the answer turns out to be 0.
        if (first) groupMoveFacing = member->GetFacing();
        first = false;
        if (member->GetFacing() != groupMoveFacing || member->IsUsedThisTurn() ||
            member->HasRalliedOrReplenished())
            return 0;
        allowance = std::min(allowance, member->GetMovementRemaining());
    }
    // Here `first` is still true when the group has no member in play, or when all of them are
    // routing.
    if (first) return 0;
    List<short> reached;
    // No scan is passed, so asking whether a move is possible leaves the present attack
    // designations alone. The allowance is capped at 32767 because the fill takes a signed 16-bit
    // number.
    landscape->FloodFillGroup(reached, SearchSides(groupMoveFacing), group,
                              static_cast<int16_t>(std::min<uint16_t>(allowance, 32767)),
                              GetGroupStepFunction(), nullptr, 0);
    // A single reached hex does not count as a move; there must be at least two.
    return reached.Count() > 1;
}

int16_t Leader::CheckGroupMoveAllowed() {
    if (!landscape) return 0;
    // Routing members are tested here too, unlike in CanGroupMove. A two-hex unit is tested around
    // both its hexes, and -1 stands for no second hex.
    for (VXUnit* unit : MembersInPlay()) {
        for (int16_t at : {unit->GetHex(), unit->GetSecondHex()}) {
            if (at == -1) continue;
            for (int16_t direction : landscape::kHexsides) {
                const int16_t beside = landscape->GetNeighbourHex(at, direction);
                if (beside == -1 || !IsEnemyFirst(beside)) continue;
                if (humanControlled && !computerControlled)
                    Post(msg::AddCommentary, GetCommentaryName() +
                                                 " cannot attempt group move: enemy is within " + "one hex" +
                                                 " of group.");
                // The first enemy found settles the matter, so the player gets one message however
                // many enemies are near. The command is switched off for a computer leader as
                // well.
                model::SwitchEnabled(*this, model::kGroupMoveCommand, false);
                return 0;
            }
        }
    }
    return 3;
}

void Leader::StartGroupMove() {
    if (!ConfirmGroupCommand(kGroupMoveCaption)) return;
    if (!CheckGroupMoveAllowed()) return;
    // The retreat is not among the commands switched off here. It stays open during the move until
    // GroupMoveToHex orders a shock.
    for (int16_t command : {model::kGroupMoveCommand, model::kGroupAttackCommand,
                            model::kGroupRestoreCohesionCommand, model::kLineExtensionCommand})
        model::SwitchEnabled(*this, command, false);
    Post(msg::AddCommentary, GetCommentaryName() + " can do a full group move.");
    EndGroupWaits();
    groupCommandUsed = 1;
    // The modes must be set before OnSelected, which takes its group branch by groupMoveMode and
    // chooses the movement by fullGroupMove.
    groupMoveMode = 1;
    fullGroupMove = 1;
    attackMode = 0;
    ordersUsed = initiative;
    NoOrdersLeft = 1;
    ShowStatus();
    OnSelected();
    ShowAlmostDone();
}

void Leader::OnSelected() {
    if (!groupMoveMode) {
        VXUnit::OnSelected();
        return;
    }
    bool twoHexMember = false;
    // The leader's own allowance takes part in the minimum, so neither he nor a member is given
    // more movement than he has.
    uint16_t smallest = movementAllowance;
    for (VXUnit* member : MembersInPlay()) {
        if (member->IsTwoHex()) twoHexMember = true;
        smallest = std::min(smallest, member->GetMovementAllowance());
    }
    // One two-hex member is enough to withhold rotation from the whole group.
    if (movementRemaining > 0 && !twoHexMember) {
        Subscribe<&VXUnit::OnRotateLeft>(msg::RotateLeft);
        Subscribe<&VXUnit::OnRotateRight>(msg::RotateRight);
        model::SwitchEnabled(*this, model::kRotateCounterClockwiseCommand, true);
        model::SwitchEnabled(*this, model::kRotateClockwiseCommand, true);
    }
    // This is set until the leader has moved; afterwards the remainder stands, so selecting him
    // again does not refill it. With a leader of 10 and members of 6 and 4, a full group move gets
    // 4 and a one-hex move gets 1.
    if (!HasMoved()) movementRemaining = fullGroupMove ? smallest : uint16_t{1};
    VXUnit::OnSelected();
    // This exchange has to follow the base call, so that a click on a hex reaches GroupMoveToHex
    // and moves the group instead of the leader alone.
    Unsubscribe<&VXUnit::OnHexClicked>(msg::RegionSelected);
    Subscribe<&Leader::GroupMoveToHex>(msg::RegionSelected);
}

void Leader::OnUnitDeselected() {
    if (groupMoveMode) {
        // Undoes the exchange made in OnSelected, so that a click after the deselection no longer
        // moves the group.
        Unsubscribe<&Leader::GroupMoveToHex>(msg::RegionSelected);
        model::SwitchEnabled(*this, model::kRotateCounterClockwiseCommand, false);
        model::SwitchEnabled(*this, model::kRotateClockwiseCommand, false);
    }
    VXUnit::OnUnitDeselected();
}

int16_t Leader::OnRotateLeft() {
    if (!groupMoveMode) return VXUnit::OnRotateLeft();
    TurnGroup(0);
    return 1;
}

int16_t Leader::OnRotateRight() {
    if (!groupMoveMode) return VXUnit::OnRotateRight();
    TurnGroup(1);
    return 1;
}

void Leader::TurnGroup(int16_t clockwise) {
    const TURN_DIRECTION turn = clockwise ? TURN_CLOCKWISE : TURN_COUNTER_CLOCKWISE;
    // Routing members keep their facing. The others are asked by unit number to turn one step, and
    // groupMoveFacing is stepped along with them so that the next fill searches the new
    // directions.
    for (VXUnit* member : MembersInPlay())
        if (!member->IsRouting())
            static_cast<void>(
                DirectQuery(msg::ChangeFacing, ChangeFacingStruct(turn, 1, member->GetUnitNumber())));
    groupMoveFacing = model::StepFacing(groupMoveFacing, clockwise);
    // A rotation costs the leader one movement point. The value is unsigned, so without the test a
    // turn at 0 would wrap round to 65535.
    if (movementRemaining > 0) --movementRemaining;
    static_cast<void>(ChangeFacing(turn, 1));
    // The old hexes must be dimmed before the list is replaced, or their highlight would have
    // nothing left to name it. The new list is computed for the new facing and the reduced
    // movement.
    Post(msg::DehighlightRegions, legalHexes);
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    Post(msg::HighlightRegions, legalHexes);
    Post(msg::InvalidateView);
}

int16_t Leader::GroupMoveToHex(int16_t target) {
    if (!landscape) return 0;
    attackMode = 0;
    const List<VXUnit*> members = MembersInPlay();
    for (VXUnit* member : members) {
        for (const AttackInfo& designation : GetDesignations(member->GetUnitNumber())) {
            if (designation.enemyHex != target) continue;
            // A click on a designated enemy becomes the leader's own destination. If the member
            // must go from grid point (4,4) to (6,4) to attack, a leader at (3,7) is sent to
            // (5,7). Both loops then stop, because `target` no longer names the enemy's hex and
            // must not be compared again.
            target = Shifted(*landscape, hex, member->GetHex(), designation.fromHex);
            attackMode = 1;
            break;
        }
        if (attackMode) break;
    }
    // The legal hexes are places for the leader, so this test has to come after an enemy hex has
    // been translated.
    if (!legalHexes.Contains(target)) return 0;
    // A click on the leader's own hex without an attack ends his move: his remaining movement is
    // dropped and he is deselected.
    if (target == hex && !attackMode) {
        movementRemaining = 0;
        Post(msg::UnitDeselected);
        return 0;
    }
    // A second click while members of the first are still under way adds to the same wait.
    Unsubscribe<&Leader::EndGroupMove>(msg::GroupMovementDone);
    Subscribe<&Leader::EndGroupMove>(msg::GroupMovementDone);
    std::vector<int16_t> costs;
    const List<DIRECTION> sides = SearchSides(groupMoveFacing);
    for (VXUnit* member : members) {
        if (member->IsRouting()) continue;
        // The member gets the leader's offset, which keeps the formation's shape. A member whose
        // place would fall outside the map stays where it is, while the others go.
        const int16_t memberTarget = Shifted(*landscape, member->GetHex(), hex, target);
        if (memberTarget != member->GetHex() && landscape->IsInsideMap(memberTarget)) {
            List<short> reached;
            List<List<short>> paths;
            // A step costs 1 and the allowance is the hex distance, so the fill finds just those
            // paths that reach the place without a detour. Where impassable hexsides block them
            // all, the member does not move.
            landscape->FloodFillAs(nullptr, reached, sides, member->GetHex(),
                                   landscape->GetHexDistance(member->GetHex(), memberTarget), 1, OneHexStep,
                                   &paths);
            for (const List<short>& path : paths) {
                short last = -1;
                if (!path.PeekLast(last) || last != memberTarget) continue;
                // The payload carries the member's number, by which EndGroupMove strikes it from
                // movingUnits.
                const List<short> stepCosts = member->MoveAlongPath(
                    path, msg::GroupMovementDone.Id(), new Container<short>(member->GetUnitNumber()));
                size_t step = 0;
                for (short cost : stepCosts) {
                    if (costs.size() <= step) costs.push_back(0);
                    // For each step of the march the dearest member counts. Members paying 1, 2, 1
                    // and 2, 1 give step costs of 2, 2, 1.
                    costs[step] = std::max<int16_t>(costs[step], cost);
                    ++step;
                }
                movingUnits.Append(member->GetUnitNumber());
                break;
            }
        }
        if (attackMode && member->IsCombatUnit() && !IsSkirmisher(member)) {
            auto* fighter = static_cast<Combat*>(member);
            // The member attacks just from a hex and against an enemy that the fill recorded as a
            // pair. The first such pair ends the search, whether or not the shock is ordered.
            for (short zone : fighter->GetZoneHexesAt(member->GetHex())) {
                if (!GetDesignations(member->GetUnitNumber()).Contains(AttackInfo{member->GetHex(), zone}))
                    continue;
                // A unit must keep more than one point of quality above its hits to be sent in:
                // quality 6 with 4 hits leaves 2 and attacks, with 5 hits it leaves 1 and does
                // not.
                if (fighter->GetTroopQuality() - fighter->GetCohesionHits() > 1) {
                    static_cast<void>(fighter->OrderShock(zone));
                    model::SwitchEnabled(*this, model::kGroupRetreatCommand, false);
                }
                break;
            }
        }
        // The designations belong to the position before this move. They are dropped so that a
        // later click cannot use them again.
        attackDesignations.erase(member->GetUnitNumber());
    }
    groupStepCosts.Clear();
    for (int16_t cost : costs) groupStepCosts.Append(cost);
    // In an attack from where the group stands the target is the leader's own hex, and he stays.
    if (target != hex) {
        List<short> reached;
        List<List<short>> paths;
        landscape->FloodFillAs(nullptr, reached, sides, hex, landscape->GetHexDistance(hex, target), 1,
                               OneHexStep, &paths);
        for (const List<short>& path : paths) {
            short last = -1;
            if (!path.PeekLast(last) || last != target) continue;
            // The leader's report comes with his own number, which is not in movingUnits, so
            // EndGroupMove ignores it and the wait depends on the members alone.
            MoveAlongPath(path, msg::GroupMovementDone.Id(), new Container<short>(unitNumber));
            break;
        }
    }
    if (attackMode) {
        Post(msg::DehighlightRegions, legalHexes);
        Post(msg::InvalidateView);
        legalHexes.Clear();
    }
    // An attack from where the group stands sets nobody moving: nothing is left to wait for.
    if (movingUnits.IsEmpty()) GroupMoveOver();
    return 1;
}

void Leader::GroupMoveOver() {
    // Reached when the last member reports, and also straight from GroupMoveToHex when nobody was
    // set moving, so a computer opponent gets its message either way.
    Unsubscribe<&Leader::EndGroupMove>(msg::GroupMovementDone);
    if (computerControlled) Post(msg::AIGroupMoveDone, unitNumber);
}

void Leader::EndGroupWaits() {
    // Reports are matched by unit number alone. A number left over from an earlier command could
    // hold up the new one, and a late report could be taken for one of its own.
    Unsubscribe<&Leader::EndGroupMove>(msg::GroupMovementDone);
    Unsubscribe<&Leader::MemberMovementDone>(msg::MovementDone);
    Unsubscribe<&Leader::MemberFired>(msg::ReturnFromMissileFire);
    Unsubscribe<&Leader::MemberOWEnded>(msg::EndOWSegment);
    movingUnits.Clear();
}

void Leader::EndGroupMove(short number) {
    if (!movingUnits.Contains(number)) return;
    movingUnits.Remove(number);
    // The move is declared over as soon as the last number is gone, before that member's reactions
    // below are played out.
    if (movingUnits.IsEmpty()) GroupMoveOver();
    VXUnit* unit = DirectQuery(msg::GetUnitByNum, number).value_or(nullptr);
    if (!unit || !unit->IsOnMap() || !landscape) return;
    // An allowance of 6 with 2 points left gives 4 points used.
    const auto used = static_cast<int16_t>(unit->GetMovementAllowance() - unit->GetMovementRemaining());
    DirectQuery(msg::AttemptRefaceFromCharge, RefaceFromChargeStruct(unit->GetHex(), used));
    DirectQuery(msg::EntryReactionFire, unit->GetHex());
    // The order matters: refacing first, then the enemy's chance at entry fire, then the member's
    // own part. A threatened member opens its segment and does not fire; another fires if it has
    // missiles.
    if (landscape->IsThreatened(unit->GetHex(), unit->GetSide(), unit))
        unit->StartOWSegment();
    else if (unit->IsMissileCapable())
        static_cast<void>(static_cast<MissileCapable*>(unit)->FireAtZoneEnemy());
}

int16_t Leader::GroupMove(int16_t target, int16_t attack) {
    if (!landscape) return 0;
    ordersUsed = initiative;
    NoOrdersLeft = 1;
    groupCommandUsed = 1;
    // The mode is switched on just for the search, so that it answers the formation's hexes. It is
    // off again before the early return, so a leader who stays put is not left in group-move mode,
    // though his orders are spent.
    groupMoveMode = 1;
    attackMode = 0;
    EndGroupWaits();
    uint16_t smallest = movementAllowance;
    for (VXUnit* member : MembersInPlay()) smallest = std::min(smallest, member->GetMovementAllowance());
    movementRemaining = smallest;
    groupMoveFacing = facing;
    legalHexes = GetReachableHexes(DIRECTION_NONE, 0);
    groupMoveMode = 0;
    if (!legalHexes.Contains(target)) {
        bool designated = false;
        // A designated enemy hex is kept as the target, since GroupMoveToHex translates it.
        // Another hex out of reach is replaced by the nearest legal one, the first found among
        // equals, or by -1 when there are no legal hexes.
        for (const auto& [number, designations] : attackDesignations)
            for (const AttackInfo& designation : designations)
                if (designation.enemyHex == target) designated = true;
        if (!designated) {
            int16_t nearest = -1, bound = 32767;
            for (short at : legalHexes) {
                const int16_t distance = landscape->GetHexDistance(at, target);
                if (distance < bound) {
                    bound = distance;
                    nearest = at;
                }
            }
            target = nearest;
        }
    }
    if (target == hex || target == -1) return 0;
    groupMoveMode = 1;
    static_cast<void>(GroupMoveToHex(target));
    if (attack) {
        for (VXUnit* member : MembersInPlay()) {
            if (!member->IsCombatUnit()) continue;
            auto* fighter = static_cast<Combat*>(member);
            for (short zone : fighter->GetZoneHexes()) {
                if (!IsEnemyFirst(zone)) continue;
                static_cast<void>(fighter->OrderShock(zone));
                break;
            }
        }
    }
    return 1;
}

void Leader::OnGroupAttackCommand() {
    if (!ConfirmGroupCommand(kGroupAttackCaption)) return;
    UseAllOrders();
    {
        BusyScope busy;
        static_cast<void>(GroupAttack());
    }
}

int16_t Leader::GroupAttack() {
    if (!landscape) return 0;
    // The player's command has already spent the orders; a direct call spends them here.
    if (!groupCommandUsed) UseAllOrders();
    EndGroupWaits();
    // A member's part can end in a movement, a volley or a segment, and each of these reports
    // leads to MemberActed.
    Subscribe<&Leader::MemberMovementDone>(msg::MovementDone);
    Subscribe<&Leader::MemberFired>(msg::ReturnFromMissileFire);
    Subscribe<&Leader::MemberOWEnded>(msg::EndOWSegment);
    attackedDone.Clear();
    int32_t counted = 0, columns = 0, rows = 0;
    const List<VXUnit*> members = MembersInPlay();
    // The passes stop when no member has a target left to deal with, or from the third pass on
    // when a pass moves nobody. A pass that moves someone adds him to attackedDone, so the loop
    // must come to an end.
    for (int16_t pass = 1;; ++pass) {
        bool progress = false, pending = false;
        for (VXUnit* member : members) {
            const int16_t number = member->GetUnitNumber();
            if (!member->IsCombatUnit() || attackedDone.Contains(number) || member->IsRouting() ||
                member->HasRalliedOrReplenished() || !member->IsOnMap())
                continue;
            auto* fighter = static_cast<Combat*>(member);
            const int16_t target = fighter->FindNearestOpenEnemy();
            if (target == -1) continue;
            pending = true;
            // A member that cannot rotate towards its target is not dropped; it goes on with its
            // present facing.
            if (!landscape->IsInFacingArc(member->GetHex(), target, member->GetFacing())) {
                const DIRECTION toward = landscape->GetFacingTowards(member->GetHex(), target);
                if (member->CanRotateTo(toward)) {
                    // A turn that opens a withdrawal segment ends the member's part: the segment's end is
                    // its one report, so a later pass must not order it, nor count it, again.
                    if (member->TurnToFacing(toward) == model::kTurnThreatened) {
                        movingUnits.Append(number);
                        attackedDone.Append(number);
                        continue;
                    }
                }
            }
            // Tested after the turn and again after the move, so that a member about to rout is
            // given no further order.
            if (member->IsRoutPending()) continue;
            // One search of the member's reach serves the choice of its goal and the order to go there.
            const List<short> reachable = member->GetReachableHexes(DIRECTION_NONE, 0);
            const int16_t goal = member->NearestLegalHex(target, reachable);
            bool moved = false;
            // The plan that weighs the move is the one the move then follows.
            PlannedMove plan;
            bool planned = false;
            const auto usesAllMovement = [&] {
                plan.result = member->PlanMove(goal, plan.path, 1).result;
                planned = true;
                return MovementAlong(plan.path, *landscape) >= member->GetMovementRemaining();
            };
            // Early passes move only a unit that closes with its target or must use all its movement
            // anyway, so that the others can take the room those leave.
            if (goal != -1 &&
                (pass >= 3 || landscape->GetHexDistance(goal, target) == 1 || usesAllMovement())) {
                // The plan is filled in only when the lambda ran, which the tests before it may
                // have made needless. Null is passed otherwise, so that an empty plan is not
                // followed.
                if (member->OrderMoveWithin(goal, reachable, planned ? &plan : nullptr) !=
                    model::kMoveNotMade) {
                    moved = true;
                    // A hex number is column x 100 + row, so 1207 adds 12 to the columns and 7 to
                    // the rows.
                    columns += goal / 100;
                    rows += goal % 100;
                    ++counted;
                }
            }
            if (moved) {
                movingUnits.Append(number);
                attackedDone.Append(number);
                progress = true;
            }
            if (member->IsRoutPending()) continue;
            if (!IsSkirmisherOrArtillery(member) && fighter->FindFacingToEngage() == model::kTurnThreatened) {
                movingUnits.Append(number);
                if (!attackedDone.Contains(number)) attackedDone.Append(number);
                continue;
            }
            // The first enemy in the zone takes the member's whole attack: a shock, unless it is a
            // skirmisher or artillery, and a volley if it can fire. The member is then done and
            // later passes skip it.
            for (short zone : fighter->GetZoneHexesAt(member->GetHex())) {
                if (!IsEnemyFirst(zone)) continue;
                if (!IsSkirmisherOrArtillery(member)) static_cast<void>(fighter->OrderShock(zone));
                // The volley goes by the targets the unit has now, not by those it last looked at, which
                // a battle opened from a save never did: one that opens fire is awaited.
                if (member->IsMissileCapable() && static_cast<MissileCapable*>(member)->Fire(zone))
                    movingUnits.Append(number);
                if (!attackedDone.Contains(number)) attackedDone.Append(number);
                break;
            }
        }
        if (!pending || (pass > 2 && !progress)) break;
    }
    if (counted > 0) {
        static_cast<void>(Query(msg::HalfDehighlightRegions, commandArea));
        FaceGroupMajority();
        // The leader follows to the mean of the goals, in whole numbers: 1207 and 1410 give column
        // 26 / 2 = 13 and row 17 / 2 = 8, hex 1308. The test of `counted` keeps this from dividing
        // by zero.
        static_cast<void>(MoveToward(static_cast<int16_t>((columns / counted) * 100 + rows / counted)));
        ShowAlmostDone();
    }
    // With nobody to wait for, -1 makes MemberActed close the wait at once.
    if (movingUnits.IsEmpty()) MemberActed(-1);
    // The answer tells whether a member was ordered to move; shocks and volleys alone give 0.
    return counted > 0;
}

void Leader::MemberMovementDone(const MoveReturnStruct& done) {
    MemberActed(done.unit);
}

void Leader::MemberFired(const MissileDebrisStruct& debris) {
    MemberActed(debris.firer);
}

void Leader::MemberOWEnded(const EndOWStruct& end) {
    if (end.unit) MemberActed(end.unit->GetUnitNumber());
}

void Leader::MemberActed(short number) {
    // A report from a unit not being awaited is ignored, while -1 passes although it is on no
    // list.
    if (number != -1 && !movingUnits.Contains(number)) return;
    movingUnits.Remove(number);
    if (!movingUnits.IsEmpty()) return;
    // The formation move waits through this method too, so its last report also ends here and
    // posts the same message for a computer leader.
    Unsubscribe<&Leader::MemberMovementDone>(msg::MovementDone);
    Unsubscribe<&Leader::MemberFired>(msg::ReturnFromMissileFire);
    Unsubscribe<&Leader::MemberOWEnded>(msg::EndOWSegment);
    if (computerControlled) Post(msg::AIGroupAttackDone);
}

void Leader::GroupRetreat() {
    if (!ConfirmGroupCommand(kGroupRetreatCaption)) return;
    UseAllOrders();
    if (landscape) {
        BusyScope busy;
        static_cast<void>(GroupFormationMove(GetRetreatTarget()));
    }
    // In group-move mode StartGroupMove has already shown this dialog, so it is closed before it
    // is shown again.
    if (groupMoveMode) static_cast<void>(Query(msg::CloseLeaderAlmostDoneDlg));
    ShowAlmostDone();
}

int16_t Leader::GetRetreatTarget() const {
    if (!landscape || hex == -1) return hex;
    const Point size = landscape->GetSize();
    const int16_t column = hex / 100, row = hex % 100;
    // The last column and row inside the map; an odd column's last row is a half hex outside it.
    auto inside = [this](int32_t at) {
        const auto target = static_cast<int16_t>(at);
        // One less is the row above in the same column. On a map of 40 by 30, edge 5 takes hex
        // 1215 to 1229, or to 1228 when 1229 lies outside.
        return landscape->IsInsideMap(target) ? target : static_cast<int16_t>(target - 1);
    };
    switch (routEdge) {
        case 1:
            // Row 0 of the leader's own column: 1215 becomes 1200. Edge 7 keeps the row in column
            // 0 instead, so 1215 becomes 15.
            return static_cast<int16_t>(column * 100);
        case 3:
            return inside((size.x - 1) * 100 + row);
        case 5:
            return inside(column * 100 + size.y - 1);
        case 7:
            return row;
        default:
            return hex;
    }
}

int16_t Leader::GroupFormationMove(int16_t target) {
    EndGroupWaits();
    if (!landscape) return 0;
    for (VXUnit* member : MembersInPlay()) {
        if (member->IsRouting() || member->HasRalliedOrReplenished()) continue;
        const DIRECTION toward = landscape->GetFacingTowards(member->GetHex(), target);
        if (toward != DIRECTION_NONE && toward != member->GetFacing()) {
            // A member that would have to turn and cannot is left out of the move altogether.
            if (!member->CanRotateTo(toward)) continue;
            static_cast<void>(member->TurnToFacing(toward));
        }
        const int16_t own = member->GetHex();
        // Members retreat side by side instead of converging on the leader's hex. For the top or
        // bottom edge a member keeps its column and takes the target's row: 1418 with target 1200
        // goes to 1400. Otherwise it keeps its row and takes the target's column: 1418 with target
        // 15 goes to 18.
        const int16_t destination = routEdge == 1 || routEdge == 5
                                        ? static_cast<int16_t>((own / 100) * 100 + target % 100)
                                        : static_cast<int16_t>((target / 100) * 100 + own % 100);
        member->MarkOrderStart();
        // The leader is held to the smallest allowance among the members that take part, so that
        // he does not outrun them.
        movementRemaining = std::min(movementRemaining, member->GetMovementAllowance());
        // A unit that cannot step toward its place reports no move, so only those that do are awaited.
        if (member->MoveToward(destination) != model::kMoveNotMade)
            movingUnits.Append(member->GetUnitNumber());
    }
    static_cast<void>(Query(msg::HalfDehighlightRegions, commandArea));
    FaceGroupMajority();
    const int16_t keptMode = groupMoveMode;
    // The mode is off while the leader moves, so that his own moves are searched and not the
    // formation's. It is then restored, because GroupRetreat still asks for it.
    groupMoveMode = 0;
    static_cast<void>(MoveToward(target));
    groupMoveMode = keptMode;
    if (!movingUnits.IsEmpty()) Subscribe<&Leader::MemberMovementDone>(msg::MovementDone);
    return movingUnits.Count();
}

void Leader::OnGroupRestoreCohesionCommand() {
    if (!ConfirmGroupCommand(kGroupRestoreCohesionCaption)) return;
    UseAllOrders();
    BusyScope busy;
    GroupRestoreCohesion();
    ShowAlmostDone();
}

void Leader::GroupRestoreCohesion() {
    // A direct call spends the orders here, while the menu command has done so already.
    if (!groupCommandUsed) UseAllOrders();
    for (VXUnit* member : MembersInPlay()) {
        if (!member->IsCombatUnit() || member->IsRouting() || member->HasRalliedOrReplenished()) continue;
        auto* fighter = static_cast<Combat*>(member);
        // Members without hits are passed over.
        if (fighter->GetCohesionHits() > 0) fighter->OnCohesionRestored();
    }
}

void Leader::DoMLE() {
    if (!ConfirmGroupCommand(kLineExtensionCaption)) return;
    ordersUsed = initiative;
    NoOrdersLeft = 1;
    groupCommandUsed = 1;
    ShowStatus();
    for (int16_t command :
         {model::kGroupRetreatCommand, model::kGroupRestoreCohesionCommand, model::kLineExtensionCommand})
        model::SwitchEnabled(*this, command, false);
    if (landscape) {
        BusyScope busy;
        for (VXUnit* member : MembersInPlay()) {
            const auto* cohort = dynamic_cast<const Cohort*>(member);
            DIRECTION ahead = member->GetFacing();
            // East and west are no hexsides, so they must be turned before a neighbour is asked
            // for: a member facing east looks to the south-east.
            if (ahead == DIRECTION_EAST || ahead == DIRECTION_SOUTH_EAST || ahead == DIRECTION_WEST ||
                ahead == DIRECTION_NORTH_WEST)
                ahead = RotateClockwise(ahead, 1);
            const int16_t front = landscape->GetNeighbourHex(member->GetHex(), ahead);
            const VXUnit* first = nullptr;
            // The hex in front must hold a friendly fighting unit that stands first there. An
            // empty hex, a leader or an enemy leaves the member where it is.
            if (front == -1 || !landscape->GetUnitsInHex(front).PeekFirst(first) || !first ||
                first->IsLeader() || first->IsEnemyOf(side) || !first->IsCombatUnit())
                continue;
            const auto* partner = dynamic_cast<const Cohort*>(first);
            // Both casts give null for a unit that is no Cohort. Just a pair of the same legion
            // type and the same group extends the line.
            if (!cohort || !partner || cohort->GetLegionType() != partner->GetLegionType() ||
                member->GetGroupId() != first->GetGroupId())
                continue;
            // The direction comes from the leader's facing, not the member's, so that the units
            // step out to the same side. A leader facing east sends them north-east.
            DIRECTION beside = facing;
            if (beside == DIRECTION_NORTH_EAST || beside == DIRECTION_EAST ||
                beside == DIRECTION_SOUTH_WEST || beside == DIRECTION_WEST)
                beside = RotateClockwise(beside, -1);
            const int16_t destination = landscape->GetNeighbourHex(member->GetHex(), beside);
            if (destination == -1 || landscape->IsHexOccupied(destination)) continue;
            List<short> path;
            static_cast<void>(member->PlanMove(destination, path, 0));
            // A path of one hex holds no step. These moves report to MLEMovementDone and are not
            // entered in movingUnits.
            if (path.Count() > 1)
                member->MoveAlongPath(path, msg::MLEMovementDone.Id(),
                                      new Container<short>(member->GetUnitNumber()));
        }
    }
    if (groupMoveMode) static_cast<void>(Query(msg::CloseLeaderAlmostDoneDlg));
    ShowAlmostDone();
}

void Leader::UpdateCursor(int16_t at) {
    bool designated = false;
    for (VXUnit* member : MembersInPlay())
        for (const AttackInfo& designation : GetDesignations(member->GetUnitNumber()))
            if (designation.enemyHex == at) designated = true;
    Post(msg::ChangeCursor, std::string(designated ? "sword.ani" : "ArrowCursor"));
    VXUnit::UpdateCursor(at);
}
