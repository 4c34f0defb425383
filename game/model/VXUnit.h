// VXUnitData and VXUnit: the common record and the common base of every unit of the battle, fighting unit
// or leader, with the unit's place, facing, side, group, two-hex geometry, orders and every operation the
// hierarchy shares. Fighting units are in Combat.h, leaders in Leader.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/SuperString.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/Unit.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/PayloadForward.h"
#include "game/model/BattleLife.h"
#include "game/model/VXLogicalLandscape.h"

struct PossibleMoveData;

namespace model {

class BattleRoster;

// The answers of ChangeFacing, and of the "ChangeFacing" query that runs it.
inline constexpr int16_t kTurnCutShortByRout = 0;  // a routing two-hex unit stopped after its pivot
inline constexpr int16_t kTurnThreatened = 1;      // stopped in a threatened hex: a reaction segment follows
inline constexpr int16_t kTurnDone = 2;

// The answers of a move order (MoveToHex, OrderMove, MoveToward). 2 has two meanings: a move that reaches its
// target, and a move cut short by a threat that ended in a rout.
inline constexpr int32_t kMoveNotMade = 0;  // refused, or nothing to walk
inline constexpr int32_t kMoveStopsThreatened = MOVE_STOPS_IN_ENEMY_REACH;
inline constexpr int32_t kMoveReaches = MOVE_REACHES;
inline constexpr int32_t kMoveRouted = 2;
inline constexpr int32_t kMoveStopsInZone = MOVE_STOPS_IN_ENEMY_ZONE;

// A scenario record's name: one length byte, then the characters. A longer name fails the writing stream; a
// name cut short fails the reading one.
struct ShortStringForm {
    static void Write(SuperString& stream, const std::string& value);
    static void Read(SuperString& stream, std::string& value);
};

}  // namespace model

// The common part of a unit's scenario record.
class VXUnitData : public UnitData {
  public:
    // The common part as the scenario file holds it, field by field, before Read checks and keeps it.
    struct FileFields {
        std::string name;
        uint32_t facing = 0;  // 0 is read as 3
        uint16_t movementAllowance = 0;
        uint32_t side = 0;
        int16_t hex = 0;
        int16_t reserved16 = -1;
        int16_t artworkIndex = -1;
        int32_t reserved32 = -1;
        int16_t groupId = -1;

        static void Fields(auto& f, auto& r) {
            f(bus::As<model::ShortStringForm>(r.name), bus::AsInt32(r.facing), r.movementAllowance,
              bus::AsInt32(r.side), r.hex, r.reserved16, r.artworkIndex, r.reserved32, r.groupId);
        }
    };

    ~VXUnitData() override = default;
    // Reads the common part of the scenario-file form (after the type code). Answers 1 when read and sound;
    // 0 when the data ends early or a value is refused (a facing of 1, 5 or above 8, a side that is no
    // nation code 0 to 11), and then the stream is left failed and the fields are meaningless. A facing of 0
    // becomes 3.
    [[nodiscard]] virtual int16_t Read(SuperString& stream);

    std::string name;
    uint16_t movementAllowance = 0;
    uint32_t side = static_cast<uint32_t>(-1);  // nation code of the unit's army
    DIRECTION facing = DIRECTION_NONE;
    int16_t groupId = -1;
    int32_t artworkIndex = -1;
    int16_t entryTurn = 0;
    VXLogicalLandscape* landscape = nullptr;  // not owned
};

// A candidate path with its cohesion weight.
struct PathWeight {
    int16_t weight = 0;
    List<short> path;
    bool operator==(const PathWeight&) const = default;
};

// The paths of the lowest weight below 999, in list order; a weight of 999 or more is never kept.
List<List<short>> SelectCheapestPaths(const List<PathWeight>& candidates);

// What PlanMove answered for a move, and the path it chose.
struct PlannedMove {
    MOVE_RESULT result = MOVE_NONE;
    List<short> path;
};

// A unit starts on a cache line: the state every unit is told at each leader's activation (its hexes, side,
// group, movement and activation flags) then lies in the one line after the object's first, whoever made it.
class alignas(64) VXUnit : public model::BattleHandlers<Unit> {
  public:
    // Named in the failure box of a handler that receives the wrong payload.
    static constexpr const char* kSourceName = "VXUNIT";

    // Hex, unit number, allowance, side, facing, group id, entry turn and map from the record; no group; one
    // hex; not selected; no order begun.
    VXUnit(const VXUnitData& record, const std::string& name);
    ~VXUnit() override;

    // Standing subscriptions: "UnitSelected", "UnitLifted", "BeginTurn", "LegalUnits", "UnitOW" and
    // "BeginLeaderOrdersPhase" (LeaveBattle drops all but "UnitLifted"). The others come and go with
    // selection, lifting and orders. On a battle roster's bus the unit hears "LegalUnits" and
    // "BeginLeaderOrdersPhase" through the roster instead.
    void RegisterHandlers() override;
    // Leaves the roster's announcements with the bus.
    void OnDetached() override;
    // model::RosterOf(*this), worked out once for each bus the unit is on: the step rules ask it at every
    // step.
    model::BattleRoster* Roster();
    // 1 when `criterion` is the unit's hex.
    bool Matches(int32_t criterion) override;
    // A 16-bit payload equal to the unit's hex.
    bool MatchesPayload(const ContainerBase& payload) override;
    // The prototype's factory: a new unit of the concrete class, or null for a record of another class.
    VXUnit* Create(const UnitData& record) override = 0;
    // Stores the hex; a two-hex unit then recomputes its second hex.
    void SetHex(int16_t hex) override;

    // The hexes of the cone of `depth` rows ahead of `hex` in `direction`, `hex` first; the hex alone for a
    // direction other than 2, 3, 4, 6, 7, 8.
    virtual List<short> GetHexFan(int16_t hex, int16_t depth, DIRECTION direction);
    // The movement points of a step between neighbours; -1 forbids it.
    virtual int16_t GetStepCost(int16_t from, int16_t to);
    // The cohesion hits a step costs; with `announce` the reasons go to the commentary.
    virtual uint16_t GetMoveCohesionCost(int16_t from, int16_t to, int16_t announce);
    // Takes the cohesion hits of a step; 1 when they make the unit rout.
    virtual int16_t ApplyMoveCohesionCost(int16_t from, int16_t to);
    virtual void UpdateRotateCommands();
    virtual void UpdateLiftedRotateCommands();
    virtual int16_t GetPlainStepCost(int16_t from, int16_t to);
    // Records the unit's state on the undo list (emptied first when its last state is another unit's).
    virtual void PushUndoState();
    // The unit's name with the commentary's bold and nation mark-up.
    virtual std::string GetCommentaryName() const;
    // Whether the unit holds `hex` in its zone of control.
    virtual int16_t IsHexInZone(int16_t hex) const = 0;
    // The step cost callback the unit's movement searches use.
    virtual StepCostFunction GetPathCostFunction() const = 0;
    // The hexes the unit may reach facing `facing` with `allowance` points; 0 and 0 mean its own facing and
    // its remaining points.
    virtual List<short> GetReachableHexes(DIRECTION facing, uint16_t allowance) = 0;
    virtual List<short> GetHexLineTo(int16_t hex) const;
    // Moves along `path` (the unit's hex first); `completion` is sent with `completionPayload` (taken over)
    // when the figure has walked it. Answers the movement points of each step.
    virtual List<short> MoveAlongPath(const List<short>& path, BusMessage completion,
                                      ContainerBase* completionPayload);
    // Stores the facing (the second hex follows at the next SetHex); answers model::kTurnDone.
    virtual int16_t SetFacing(DIRECTION facing);
    // Turns `steps` facing steps; answers model::kTurnDone, kTurnThreatened when the turn ended threatened,
    // kTurnCutShortByRout when a routing two-hex unit pivoted clockwise.
    virtual int16_t ChangeFacing(TURN_DIRECTION turn, int16_t steps);
    virtual int16_t IsMissileCapable() const = 0;
    virtual int16_t IsCombatUnit() const = 0;
    virtual int16_t IsLeader() const = 0;
    virtual int16_t IsTwoHex() const;
    virtual void LeaveBattle();
    // Stops hearing "LegalUnits" and "BeginLeaderOrdersPhase", from the roster or by subscription.
    void LeaveAnnouncements();
    // 1 when an enemy stands in the unit's zone of control.
    virtual int16_t HasEnemyInZone() = 0;
    virtual void Rally() = 0;
    virtual void Rout() = 0;
    // Chooses a path to `target` into `path`; with `checkStartHex` 0 the unit's hex starts the path without
    // being walked. The result is 2 (reaches), 1 (stops threatened), 3 (stops in an enemy zone, or nothing).
    [[nodiscard]] virtual MoveResultStruct PlanMove(int16_t target, List<short>& path, int16_t checkStartHex);
    virtual void WriteState(SuperString& stream);
    virtual void ReadState(SuperString& stream);
    // Reads and checks what ReadState would take, changing nothing: 1 when it would be taken, 0 with the
    // stream failed otherwise. A class whose state has more fields checks them too.
    [[nodiscard]] virtual int16_t CheckState(SuperString& stream) const;
    virtual void AddCombatants(int16_t hex);
    // Withdraws before an enemy unit on `hexA` (and `hexB`, -1 for a one-hex one); 1 when the unit moved.
    // Answers "OWResolved" with the outcome and the hex it stood on.
    virtual int16_t Withdraw(int16_t hexA, int16_t hexB) = 0;
    // Whether the unit has a withdrawal route away from an enemy on `hexA` or, when `hexA` is not next to
    // it, on `hexB`: at most 2 points across the side opposite the threat and its two neighbours, never
    // when the enemy stands in a major river. Of the longest routes the one whose end lies farthest from the
    // enemy (up to 3 hexes; the later of equals) is taken, unless it ends next to an enemy while an enemy
    // leader was the nearest to a route's end.
    // `path` (may be null) receives the route, the unit's hex first.
    virtual int16_t CanWithdraw(int16_t hexA, int16_t hexB, List<short>* path);
    // The paths of the lowest cohesion weight.
    virtual List<List<short>> ChooseCheapestPaths(const List<List<short>>& paths);
    virtual int16_t GetRoutPoints() const = 0;
    virtual int16_t IsRouting() const;
    virtual int16_t IsRoutPending() const;
    // Returns to an undo state; a state no unit could be in (a hex off the map, a facing no unit takes, a
    // second hex other than SecondHexAt's, negative points: it can come from another machine) is refused
    // whole.
    virtual void ApplyUnitState(const UndoStruct& state);
    [[nodiscard]] int16_t IsPossibleState(const UndoStruct& state) const;
    virtual void OnUnitLifted(int16_t hex);
    virtual void OnUnitDropped(int16_t hex);
    // Whether the unit may be ordered in this activation: a unit that may always be ordered, else one of the
    // activated side and group on a hex of `legalUnits` that has neither acted nor rallied or replenished.
    // Not virtual: every unit is told at each activation, and this reads nothing beyond the line of the
    // unit's state that the activation sets.
    void OnLegalUnits(const PossibleMoveData& legalUnits);
    virtual int16_t OnUnitSelected(int16_t hex);
    virtual void OnSelected();
    virtual int16_t OnHexClicked(int16_t hex);
    virtual void OnUnitDeselected();
    virtual void OnUnitRemoved(const UnitLocationStruct& location);
    // A new turn: the unit is unused and has neither rallied nor replenished.
    virtual void OnBeginTurn(int16_t turn);
    virtual int16_t OnRotateLeft();
    virtual int16_t OnRotateRight();
    virtual void OnRotateRightLifted();
    virtual void OnRotateLeftLifted();
    virtual void OnAboutFaceLifted();
    virtual void OnUnitInsertedLifted(const UnitLocationStruct& location);
    virtual void OnPointerOverHexLifted(int16_t hex);
    virtual void OnMovementDone(const MoveReturnStruct& done);
    // The approaching unit's withdrawal segment is over: the unit offers its legal hexes again, or its
    // interrupted move goes on. An end of another unit's segment is not this unit's.
    virtual void EndOWSegment(const EndOWStruct& end);
    // An answer to one of the approaching unit's requests; answers for hexes it did not ask about count for
    // nothing. The last one ends the segment ("EndOWSegment").
    virtual void OWResolved(const ResolveOWStruct& resolution);
    // The asked unit withdraws when it has a route (after leaving its pending shock combat), else answers
    // that it stays. A request naming hexes off the map, or reaching a unit off the map, is reported and
    // ignored.
    virtual void UnitOW(const OWStruct& request);
    virtual void MissileVolley(int16_t hex);
    // A leader's orders phase begins: full movement points, nothing acted, fired or turned, not legal to
    // order. Not virtual: every unit is told at each activation, and this writes only the line of the unit's
    // state that the activation sets.
    void OnBeginLeaderOrdersPhase();
    virtual int16_t ViewDetails();
    virtual void UpdateCursor(int16_t hex);
    virtual void BeginOWSegment();
    virtual int16_t OnAboutFace();
    virtual void OnBackwardMovement();
    // Orders a move to `hex`; a move answer (model::kMove...), kMoveNotMade when it is no legal destination.
    virtual int32_t OrderMove(int16_t hex);
    // OrderMove judged by `reachable`, what GetReachableHexes answered with nothing changed since (it also
    // left the blocked hexes): for a caller that made that search already. They become the legal hexes.
    // With `planned`, the move follows that plan, which PlanMove(hex, path, 1) made with nothing changed
    // since, instead of planning it again.
    virtual int32_t OrderMoveWithin(int16_t hex, const List<short>& reachable,
                                    const PlannedMove* planned = nullptr);
    // Orders a move to the legal hex nearest `hex`.
    virtual int32_t MoveToward(int16_t hex);
    virtual int16_t Fire(int16_t hex);
    // Turns `steps` facing steps through the logical layer; 0 for no steps.
    virtual int16_t Turn(TURN_DIRECTION turn, int16_t steps);
    // Turns the short way to `facing` (1 counts as 2, 5 as 6); 0 and nothing sent for a value outside 1..8.
    virtual int16_t TurnToFacing(DIRECTION facing);
    virtual int16_t FindNearestEnemyHex();
    virtual int16_t NearestEnemyInFront();
    virtual int16_t NearestEnemyToRear();
    virtual int16_t NearestEnemyOnFlank();
    virtual int16_t GetOccupantNumber(int16_t hex);
    virtual int16_t GetDistanceTo(int16_t hex);
    virtual int16_t GetLeaderDistance();
    virtual int16_t IsInCommandRange();
    virtual int16_t IsMissileTarget(int16_t hex);
    virtual int16_t IsEnemyWithin(int16_t range);
    // 4 allowance, 5 remaining points, 10 hex, 11 second hex, 12 facing, 13 side, 20 missile capable;
    // -1 for any other parameter.
    virtual int32_t QueryAttribute(int16_t parameter);
    // Recomputes the legal hexes; 1 when `hex` is legal and not blocked.
    virtual int16_t CanMoveTo(int16_t hex);
    virtual int16_t IsFrontOccupied();
    // 1 when a two-hex unit can pivot to `facing` (a one-hex unit always can); 0 for a value outside 1..8.
    virtual int16_t CanRotateTo(DIRECTION facing);

    // The second hex of a two-hex unit (-1 when off the map); -1 for a one-hex unit.
    int16_t GetSecondHex() const;
    int32_t GetSide() const { return side; }
    DIRECTION GetFacing() const { return facing; }
    Group* GetGroup() const { return group; }
    int16_t GetGroupId() const { return groupId; }
    uint16_t GetMovementAllowance() const { return movementAllowance; }
    uint16_t GetMovementRemaining() const { return movementRemaining; }
    int16_t IsSelected() const { return selected; }
    int16_t IsLegalToOrder() const { return legalToOrder; }
    int16_t IsUsedThisTurn() const { return usedThisTurn; }
    int16_t HasActedThisActivation() const { return actedThisActivation; }
    int16_t HasRalliedOrReplenished() const { return ralliedOrReplenished; }
    int16_t GetRoutEdge() const { return routEdge; }
    // 1 while the unit waits for its entry turn.
    int16_t IsAwaitingEntry() const { return entryTurn != 0; }
    // Not removed from play and standing on a hex.
    int16_t IsOnMap() const;
    int16_t IsRemovedFromPlay() const { return removedFromPlay; }
    // 1 once the unit spent movement points in this activation.
    int16_t HasMoved() const { return movementRemaining != movementAllowance; }
    // 1 while the unit's "MovementDone" for a move it was ordered is still to come. A move with no step to
    // take answers kMoveNotMade yet reports too, and the unit acts on that report as on any move's end.
    int16_t IsMoveReportDue() const;
    // 1 from the start of the unit's own withdrawal segment until its "EndOWSegment" is posted: whoever
    // waits on the unit learns from it whether its move or turn set one off. However many units start
    // segments at once, each owes one end.
    int16_t IsOWSegmentDue() const { return owSegmentDue; }
    // 1 while a volley the unit ordered has not landed ("ReturnFromMissileFire").
    virtual int16_t IsVolleyReportDue() const { return 0; }
    // 1 while the unit has a move to report, a withdrawal segment of its own under way or a volley in the
    // air: what someone who set it acting waits for.
    int16_t IsReportDue() const { return IsMoveReportDue() || IsOWSegmentDue() || IsVolleyReportDue(); }
    // 1 when `otherSide` differs from the unit's side.
    int16_t IsEnemyOf(int32_t otherSide) const;
    VXLogicalLandscape* GetLandscape() const { return landscape; }
    int16_t GetOrderStartHex() const { return orderStartHex; }
    const List<short>& GetLegalHexes() const { return legalHexes; }
    const List<short>& GetBlockedHexes() const { return blockedHexes; }
    const List<short>& GetPlannedPath() const { return plannedPath; }
    // Null leaves the unit without a group (group id -1).
    void SetGroup(Group* newGroup);
    void SetUsedThisTurn(int16_t used) { usedThisTurn = used; }
    void SetRoutEdge(int32_t edge) { routEdge = edge; }
    // The current order begins here: the unit may step out of an enemy zone from this hex.
    void MarkOrderStart() { orderStartHex = hex; }

    // Two-hex units only: the second hex becomes the right neighbour of the hex at the unit's facing;
    // hex -1 gives -1, facings 1 and 5 leave it as it is.
    void UpdateSecondHex();
    // The neighbour of `fromHex` in direction facing + 2 (RightNeighbour) or facing - 2 (LeftNeighbour):
    // the hex beside it as seen facing forward. Facing 0 means the unit's own. -1 for a facing other than
    // 2, 3, 4, 6, 7, 8, when `fromHex` or the neighbour is not inside the map, and when the unit has no map.
    int16_t RightNeighbour(int16_t fromHex, DIRECTION facingUsed = DIRECTION_NONE) const;
    int16_t LeftNeighbour(int16_t fromHex, DIRECTION facingUsed = DIRECTION_NONE) const;
    // Moves to `target` when it is a legal destination (for a two-hex unit with its second hex legal and
    // not blocked). Answers model::kMoveNotMade when refused or with nothing to walk; kMoveStopsThreatened
    // (kMoveRouted when the move ends in a rout), kMoveReaches or kMoveStopsInZone as PlanMove planned.
    int32_t MoveToHex(int16_t target, int16_t checkStartHex, const PlannedMove* planned = nullptr);
    // The reachable hex nearest `target` (`target` itself when reachable); -1 when none.
    int16_t NearestLegalHex(int16_t target);
    // The same among `reachable`, what GetReachableHexes answered.
    int16_t NearestLegalHex(int16_t target, const List<short>& reachable) const;
    // Subscribes "BeginOWSegment" and posts it; the segment begins when that post is delivered, after what
    // was queued before it. Started again before then, the unit still begins one segment.
    void StartOWSegment();
    // 1 when the unit may be put on `hex` during deployment: inside the map, on its army's side of the
    // deployment line, neither enclosed nor impassable, and held by no other unit.
    int16_t IsDeploymentHex(int16_t hex) const;
    // After a rout or an elimination while selected: the legal hexes are computed and offered again.
    void RefreshLegalHexes();
    // Centres the map view on the unit's hex.
    void CenterOnUnit();

    // The battle-wide state of the orders phase, shared by every unit.
    static void SetNoOrdersLeft(int16_t value) { NoOrdersLeft = value; }
    static int16_t GetNoOrdersLeft() { return NoOrdersLeft; }
    static void SetBackwardMovement(int16_t value) { BackwardMovement = value; }
    static int16_t GetBackwardMovement() { return BackwardMovement; }
    static void SetDeploymentLine(int16_t value) { DeploymentLine = value; }
    static int16_t GetDeploymentLine() { return DeploymentLine; }
    // While set, pushing a state does not enable the undo command.
    static void SetUndoBlocked(int16_t value) { UndoBlocked = value; }
    static int16_t GetUndoCount();
    // Takes the last state off the undo list into `out`; an empty list gives a default state (unit -1).
    static void PopUndoState(UndoStruct& out);
    static void ClearUndoList();

  protected:
    // The life of the battle on whose roster the unit stands, through Roster().
    model::BattleLife* Life() override;

    int16_t orderStartHex = -1;
    int16_t markerHex = -1;
    int16_t markerSecondHex = -1;
    int16_t secondHex = -1;
    int16_t twoHex = 0;
    int16_t selected = 0;  // selected in the orders phase, or lifted in deployment
    int16_t moveInProgress = 0;
    // What a fighting unit did in the current activation (a hit taken for a repeated order, a skirmisher's
    // free turn, a volley), kept with the rest of the activation's state: beginning an activation clears it
    // all in the one line of each unit.
    int16_t RepeatOrderHitTaken = 0;
    DIRECTION facing = DIRECTION_NONE;
    uint16_t movementAllowance = 0;
    uint16_t movementRemaining = 0;
    int32_t side = -1;
    int16_t groupId = -1;
    int16_t alwaysLegalToOrder = 0;  // set once by a unit type that stands where it may always be ordered
    int16_t TurnedThisActivation = 0;
    int16_t HasFired = 0;
    Group* group = nullptr;  // not owned
    int16_t entryTurn = 0;
    int16_t withdrawing = 0;
    int16_t legalToOrder = 0;
    int16_t rallyOnly = 0;
    int16_t noOrdersSelection = 0;
    int16_t usedThisTurn = 0;
    int16_t actedThisActivation = 0;
    int16_t ralliedOrReplenished = 0;
    List<OWStruct> pendingOW;
    List<short> pendingOWHexes;
    // A request an approaching unit noted for this unit and this unit has not answered yet, with the hex
    // this unit stood on when noted: the answer names that hex, wherever the unit stands when it answers.
    struct NotedOWRequest {
        OWStruct request;
        int16_t hex = -1;
    };
    std::vector<NotedOWRequest> notedOWRequests;
    int16_t owAnswerHex = -1;  // while a noted request is answered: the hex the answer names
    int16_t someoneWithdrew = 0;
    int16_t owSegmentStarting = 0;  // StartOWSegment posted its start, not yet delivered
    int16_t owSegmentDue = 0;       // a segment started and its "EndOWSegment" not yet posted
    int16_t removedFromPlay = 0;
    List<short> legalHexes;
    List<short> blockedHexes;
    List<short> plannedPath;
    int16_t moveTarget = -1;
    int32_t routEdge = 0;  // map edge of the rout, 1, 3, 5 or 7; 0 until the scenario sets it
    VXLogicalLandscape* landscape = nullptr;  // not owned
    // Roster's answer and the bus it was worked out for; forgotten when the unit leaves its bus.
    model::BattleRoster* keptRoster = nullptr;
    const void* keptRosterBus = nullptr;
    bool keptRosterKnown = false;

    static int16_t NoOrdersLeft;
    static int16_t BackwardMovement;
    static int16_t DeploymentLine;
    static int16_t UndoBlocked;
    static List<UndoStruct> UndoList;

    // The common part of a unit's saved state: what WriteState writes, and what ReadSavedState reads and
    // checks before anything is applied.
    struct SavedUnitState {
        int16_t entryTurn = 0;
        int16_t groupId = -1;
        int32_t routEdge = 0;
        uint16_t movementRemaining = 0;
        int16_t actedThisActivation = 0;
        int16_t usedThisTurn = 0;
        int16_t ralliedOrReplenished = 0;
        uint16_t hex = 0xFFFF;  // 0xFFFF: off the map
        uint16_t secondHex = 0xFFFF;
        DIRECTION facing = DIRECTION_NONE;
        int16_t removedFromPlay = 0;
        int16_t selected = 0;
        int16_t noOrdersSelection = 0;  // only for a selected unit
        int16_t backwardMovement = 0;   // only for a selected unit

        // The stream form: 28 bytes, 32 for a selected unit; the facing takes 4.
        static void Fields(auto& f, auto& r) {
            f(r.entryTurn, r.groupId, r.routEdge, r.movementRemaining, r.actedThisActivation, r.usedThisTurn,
              r.ralliedOrReplenished, r.hex, r.secondHex, bus::AsInt32(r.facing), r.removedFromPlay,
              r.selected);
            if (r.selected) f(r.noOrdersSelection, r.backwardMovement);
        }
    };
    // Reads and checks the common part into `state`; changes nothing of the unit or the statics. 0, with
    // the stream failed, when it is cut short, a hex other than 0xFFFF is not inside the map, the facing
    // is not 2, 3, 4, 6, 7 or 8, or the second hex is not the one SecondHexAt gives (for a unit out of play,
    // whose hexes are not applied, when it is not 0xFFFF or inside the map).
    [[nodiscard]] int16_t ReadSavedState(SuperString& stream, SavedUnitState& state) const;
    // The second hex the unit covers standing on `at` facing `facingUsed`: the right neighbour for a
    // two-hex unit, -1 where there is none (a one-hex unit, `at` -1, the map's rim). A saved or restored
    // state with any other second hex is one no unit could be in.
    int16_t SecondHexAt(int16_t at, DIRECTION facingUsed) const;
    // Applies a state ReadSavedState accepted: fields, group, removal from play, occupant lists.
    void ApplySavedState(const SavedUnitState& state);
    // 1 when a withdrawal request can be acted on: the unit stands on the map and the approaching unit's
    // hexes are inside it (the second -1 for a one-hex unit). A request can come from another machine; any
    // other is reported as bad data.
    [[nodiscard]] int16_t IsSoundOWRequest(const OWStruct& request);
    // The approaching unit has noted this unit on its current hex for `request`; a later note of the same
    // request replaces the earlier one.
    void NoteOWRequest(const OWStruct& request);
    // The hex noted for `request`, forgotten once taken; the unit's hex when the request was not noted.
    int16_t TakeNotedOWHex(const OWStruct& request);
    // The hex an answer to the request being handled names.
    int16_t OWAnswerHex() const { return owAnswerHex != -1 ? owAnswerHex : hex; }
    // A unit leaving play answers every request still noted for it that it stays, so no segment waits for it.
    void AnswerNotedOWRequests();
    // 1 while the unit is missile capable and the player is choosing a volley target.
    int16_t IsInVolleyModeNow() const;

  private:
    // The end of a lifted turn that was allowed: a two-hex unit's swept hexes re-highlighted, the unit taken
    // off and put back turned, and the lock it took released.
    void PlaceLiftedTurn(const UnitLocationStruct& turned, int16_t vacated, int16_t entered);
    int16_t SideNeighbour(int16_t fromHex, DIRECTION facingUsed, int steps) const;
    // "BeginOWSegment" as delivered. Every unit waiting for its start hears every unit's post made
    // meanwhile; the first delivery after StartOWSegment is its own post (it subscribed just before), and
    // only that one begins its segment.
    void OnBeginOWSegment();
};

// Calls the unit's WriteState / ReadState; answers the stream for chaining. A refused state leaves the
// stream failed.
SuperString& WriteUnitState(SuperString& stream, VXUnit& unit);
SuperString& ReadUnitState(SuperString& stream, VXUnit& unit);
