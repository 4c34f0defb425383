// CombatUnitData and Combat: the record and the base class of every fighting unit (every unit that is not a
// leader), with its fighting state, zone lists, movement rules and cohesion. The concrete unit types are in
// UnitTypes.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/VXUnit.h"

namespace model {

// A list of hexes in a saved state: a 16-bit count, then the hexes. A negative count fails the reading
// stream, as does a list cut short.
struct HexListForm {
    static void Write(SuperString& stream, const List<short>& value);
    static void Read(SuperString& stream, List<short>& value);
};

// `hits` as a percentage of `troopQuality`, held to 0..100. A troop quality of 0 never passes the record:
// here it is a fault of the caller, reported, and 0 is answered.
int16_t CohesionPercent(int32_t hits, uint16_t troopQuality);

// Heavy, Roman and barbarian cavalry, lancers and light cavalry.
constexpr bool IsCavalryType(COMBATTYPE type) {
    return type >= COMBAT_HEAVY_CAVALRY && type <= COMBAT_LIGHT_CAVALRY;
}
// The cavalry, elephants and chariots: the prey a pursuer follows when it runs.
constexpr bool IsMountedType(COMBATTYPE type) {
    return IsCavalryType(type) || type == COMBAT_ELEPHANT || type == COMBAT_CHARIOT;
}

}  // namespace model

class CombatUnitData : public VXUnitData {
  public:
    // The fighting unit's own part of the file form, after the common part.
    struct FileFields {
        uint16_t troopQuality = 0;
        uint16_t size = 0;
        uint8_t twoHex = 0;

        static void Fields(auto& f, auto& r) { f(r.troopQuality, r.size, r.twoHex); }
    };

    // The common part, then troop quality, size and the two-hex flag. Refuses a troop quality or size of 0
    // (answers 0 with the stream failed).
    [[nodiscard]] int16_t Read(SuperString& stream) override;

    uint16_t troopQuality = 0;
    uint16_t size = 0;
    int16_t twoHex = 0;  // non-zero: the unit covers two hexes
};

class Combat : public VXUnit {
  public:
    // TQ, size and two-hex flag from the record, no hits, not routing, the combat type its class gives (-1
    // for none); a two-hex unit computes its second hex; the zone lists are computed with that type.
    Combat(const CombatUnitData& record, const std::string& name, COMBATTYPE type = COMBAT_NONE);
    ~Combat() override;

    void RegisterHandlers() override;
    int16_t GetStepCost(int16_t from, int16_t to) override;
    uint16_t GetMoveCohesionCost(int16_t from, int16_t to, int16_t announce) override;
    int16_t ApplyMoveCohesionCost(int16_t from, int16_t to) override;
    // A two-hex unit whose front is blocked cannot rotate.
    void UpdateRotateCommands() override;
    // VXUnit's state with the leader's activity, the cohesion hits and the repeated-order flag.
    void PushUndoState() override;
    // The name with the commentary mark-up and the type's abbreviation: "\B\N1Velites (SK)\n\b".
    std::string GetCommentaryName() const override;
    // 0 once the unit has left play; otherwise whether `hex` is in ZoneHexes.
    int16_t IsHexInZone(int16_t hex) const override;
    StepCostFunction GetPathCostFunction() const override;
    List<short> GetReachableHexes(DIRECTION facing, uint16_t allowance) override;
    List<short> MoveAlongPath(const List<short>& path, BusMessage completion,
                              ContainerBase* completionPayload) override;
    int16_t SetFacing(DIRECTION facing) override;
    int16_t ChangeFacing(TURN_DIRECTION turn, int16_t steps) override;
    int16_t IsMissileCapable() const override;
    int16_t IsCombatUnit() const override;
    int16_t IsLeader() const override;
    void LeaveBattle() override;
    // 0 unless legal to order; 1 when an enemy is the first occupant of a zone hex.
    int16_t HasEnemyInZone() override;
    void Rally() override;
    void Rout() override;
    // The fighting state after VXUnit's: hits, routing, repeated-order flag, TQ check modifier, shock column
    // flag, and while selected the shock target and shock hexes.
    void WriteState(SuperString& stream) override;
    // Reads what WriteState wrote; the zones are recomputed when the unit stands on a hex.
    void ReadState(SuperString& stream) override;
    int16_t CheckState(SuperString& stream) const override;
    void AddCombatants(int16_t hex) override;
    int16_t Withdraw(int16_t hexA, int16_t hexB) override;
    int16_t GetRoutPoints() const override;
    int16_t IsRouting() const override;
    int16_t IsRoutPending() const override;
    void ApplyUnitState(const UndoStruct& state) override;
    int16_t OnUnitSelected(int16_t hex) override;
    void OnSelected() override;
    int16_t OnHexClicked(int16_t hex) override;
    void OnUnitDeselected() override;
    void OnBeginTurn(int16_t turn) override;
    int16_t OnRotateLeft() override;
    int16_t OnRotateRight() override;
    void OnMovementDone(const MoveReturnStruct& done) override;
    void EndOWSegment(const EndOWStruct& end) override;
    void OWResolved(const ResolveOWStruct& resolution) override;
    void UnitOW(const OWStruct& request) override;
    int16_t ViewDetails() override;
    void UpdateCursor(int16_t hex) override;
    void BeginOWSegment() override;
    int16_t OnAboutFace() override;
    // VXUnit's order; a unit ordered again in the turn takes one cohesion hit, once per activation.
    int32_t OrderMoveWithin(int16_t hex, const List<short>& reachable,
                            const PlannedMove* planned = nullptr) override;
    int16_t NearestEnemyInFront() override;
    int16_t NearestEnemyToRear() override;
    int16_t NearestEnemyOnFlank() override;
    // 1 TQ, 2 hits, 3 size, 9 type, 21 turns routing; otherwise VXUnit's.
    int32_t QueryAttribute(int16_t parameter) override;
    // 1 when a front hex is occupied.
    int16_t IsFrontOccupied() override;
    // The hex from which the unit will shock `target`: the first neighbour of target (directions 1, 2, 4,
    // 5, 6, 8) that is reachable and whose zone would hold target; target itself when none.
    int16_t FindAttackPosition(int16_t target);
    // A charged unit refaces one step: the undo list is emptied, Undo disabled, then ChangeFacing.
    int16_t TurnOneStep(TURN_DIRECTION turnDirection);

    virtual void ComputeZones();
    // The zone of control the unit would have standing at `at`; empty while routing or without a map.
    virtual List<short> GetZoneHexesAt(int16_t at);
    virtual void ComputeFrontHexes();
    virtual void ComputeRearHexes();
    virtual void ComputeFlankHexes();
    virtual void DisplaceAdjacentEnemyLeaders();
    // The movement rules of one step; -1 forbids it, otherwise its points.
    virtual int16_t IsLegalMove(int16_t from, int16_t to);
    virtual void BeginRout();
    virtual int16_t GetWithdrawalCohesionCost(int16_t approachingHex);
    virtual const List<short>& GetFrontHexes() const;
    virtual const List<short>& GetFlankHexes() const;
    virtual const List<short>& GetRearHexes() const;
    virtual List<short> GetHexesInDirection(int16_t depth, DIRECTION direction);
    virtual const List<short>& GetZoneHexes() const;
    // Recomputes the front, zone, rear and flank hexes after the hex or the facing changed.
    virtual void RecomputeZones();
    virtual int16_t GetRoutingCount() const;
    // 1 for the types that fight in close order, 0 for the loose ones.
    virtual int16_t GetTypeFlag() const = 0;
    virtual int16_t IsShockHex(int16_t hex) const;
    // 1 when the unit rallies; 0 when the roll fails (it routs on, terminally), and without a roll while a
    // rout of it decided here is still being carried out.
    virtual int16_t RallyRoll(int16_t initiative);
    virtual List<short> RoutMove(int16_t moves);
    virtual void PerformRout(const List<short>& path, int16_t terminal);
    virtual void SetRoutPending();
    // Starts an advance towards `hex`: 1 when it starts ("AdvancingDone" with the unit number follows once),
    // 0 when it does not (nothing follows).
    virtual int16_t AdvanceAfterCombat(int16_t hex, int16_t zoneCheck);
    virtual void RestoreCohesion(int16_t hits);
    // Starts a pursuit of the routed unit `pursued`: 0 when the roll refuses it, else 1 and "PursuitDone"
    // (with the unit number) follows once, after "ContinuePursuit" when the pursuer caught its prey.
    virtual int16_t Pursue(Combat* pursued);
    virtual void OnRallyCommand(int16_t initiative);
    virtual void EndRallySelection();
    virtual void OnCohesionRestored();
    // Designates a shock attack on `hex`: the unit has acted.
    virtual int16_t OrderShock(int16_t hex);
    virtual int16_t FaceNearestEnemy();
    virtual int16_t ChooseShockTarget();
    virtual int16_t FindFacingToEngage();
    virtual int16_t FindNearestOpenEnemy();

    uint16_t GetTroopQuality() const { return TroopQuality; }
    uint16_t GetCohesionHits() const { return CohesionHits; }
    uint16_t GetSize() const { return Size; }
    COMBATTYPE GetCombatType() const { return CombatType; }
    int16_t GetShockColumnFlag() const { return ShockColumnFlag; }
    const List<short>& GetShockHexes() const { return ShockHexes; }
    // Announces `hits` cohesion hits (applied later by ApplyCohesionHits); 1 when they will make it rout.
    int16_t TakeTQHits(int16_t hits, int32_t method);
    void ApplyCohesionHits(int16_t hits, int32_t method);
    // The hits by which `roll` (with the TQ check modifier) exceeds the troop quality (1 while routing).
    int16_t GetExcessHits(int16_t roll) const;
    // Shows the name and the TQ, hits and size in the status panes.
    void UpdateStatusText();
    // The pursuer's oldest fight that caught its prey is over ("ContinuePursuit", subscribed while such a
    // fight plays); numbers other than the unit's own are ignored.
    void ContinuePursuit(int16_t pursuerNumber);
    // Takes the unit out of play, reporting `routPoints` to the army's tally; `method` tells the figure how
    // it goes (0 off the map's edge). A unit already out of play is left as it is.
    void Eliminate(int16_t routPoints, int16_t method);
    // Whether the unit was routing when it was taken out of play: one that rallied first left the army's
    // tally of routing units already.
    bool RoutingWhenEliminated() const { return routingWhenEliminated; }

    // 1 when the unit could run `path`: hexes inside the map, each next to the one before, starting or ending
    // at the unit's hex, and for a two-hex unit that does not run off the map room for its second hex at the
    // end.
    int16_t IsRunnableRoutPath(const List<short>& path, int16_t terminal) const;

    // For the laws of the kept searches (the reach, the nearest open enemy): while set, a search that would
    // be answered from what was kept is made again and the two compared; the checks and the differences found
    // are counted (the fresh search's answer is the one given).
    static std::atomic<bool> CheckKeptReach;
    static std::atomic<int64_t> KeptReachChecks;
    static std::atomic<int64_t> KeptReachFaults;

  protected:
    uint16_t TroopQuality = 0;
    uint16_t CohesionHits = 0;  // never above TroopQuality
    int16_t PendingTQHits = 0;
    int16_t Routing = 0;  // turns begun since the rout; 0 when not routing
    int16_t Advancing = 0;
    int16_t RoutPending = 0;
    uint16_t Size = 0;
    COMBATTYPE CombatType = COMBAT_NONE;
    int16_t TQCheckModifier = 0;
    int16_t ShockColumnFlag = 0;
    int16_t ShockTarget = -1;
    // Routs decided here whose "DoRout" has not been carried out yet: the unit already stands at their end.
    int16_t RoutsUnderWay = 0;
    bool routingWhenEliminated = false;
    List<short> WithdrawnHexes;
    Combat* PursuedUnit = nullptr;  // not owned
    // The prey caught in the pursuer's fights that are still playing, oldest first (not owned): a unit may
    // pursue twice before either fight is over.
    List<Combat*> CaughtPrey;
    List<short> ZoneHexes;  // empty while routing
    List<short> FrontHexes;
    List<short> FlankHexes;
    List<short> RearHexes;
    List<short> ShockHexes;
    int16_t nameHasAg = 0;  // the name contains "Ag": such a skirmisher still designates shock hexes

    // The zone hexes of the unit standing at `at`, without allocating: fills `out`, answers the count (0..4).
    int16_t ZoneHexesAt(int16_t at, int16_t out[4]);
    // The part of a step's legality that the hex left decides: designates the shock hexes of the zone there
    // and answers whether nothing may leave it (an enemy's zone holds it).
    bool LeavingBlocked(int16_t from);
    // The hex a running search last left, with LeavingBlocked's answer for it; `search` is the map's number
    // of that search.
    struct LeavingHex {
        uint32_t search = 0;
        int16_t from = -1;
        bool blocked = false;
    };
    LeavingHex leaving;

    // What a search of the unit's reach depends on besides the pending combats: the map's board version and
    // the unit's own place, facing and state, with the search's facing and points.
    struct ReachKey {
        uint64_t board = 0;  // 0: nothing kept
        int16_t hex = -1;
        int16_t facing = 0;
        int16_t searchFacing = 0;
        uint16_t allowance = 0;
        int16_t routing = 0;
        int16_t withdrawing = 0;
        int16_t orderStartHex = -1;
        int16_t twoHex = 0;
        int16_t removed = 0;
        friend bool operator==(const ReachKey&, const ReachKey&) = default;
    };
    // The last reach searched and the marks its step rules left (the shock hexes, the second hexes it
    // blocked), kept while its key holds, and the pending combats when the rules looked at them.
    struct KeptReach {
        ReachKey key;
        bool lookedAtPending = false;
        std::vector<intptr_t> pending;
        std::vector<int16_t> reachable;
        std::vector<int16_t> shockHexes;
        std::vector<int16_t> blockedHexes;
    };
    KeptReach keptReach;
    // The last nearest open enemy found, kept while the map's board version and the unit's hexes hold.
    struct KeptEnemy {
        uint64_t board = 0;  // 0: nothing kept
        int16_t hex = -1;
        int16_t secondHex = -1;
        int16_t found = -1;
    };
    KeptEnemy keptEnemy;
    // Set by LeavingBlocked when it reads the pending combats.
    bool pendingRead = false;
    // The pending combats as the step rules read them: each target, then its defenders.
    std::vector<intptr_t> PendingSignature();
    // The reach searched afresh, with the shock hexes and blocked hexes it leaves.
    List<short> SearchReach(DIRECTION searchFacing, uint16_t allowance);

    // The fighting unit's part of its saved state, after VXUnit's: what WriteState writes, and what
    // ReadState reads and checks before anything is applied.
    struct SavedCombatState {
        int16_t selected = 0;  // the common part's flag, set before reading: not a field of this part
        int16_t cohesionHits = 0;
        int16_t routing = 0;
        int16_t repeatOrderHitTaken = 0;
        int16_t tqCheckModifier = 0;
        int16_t shockColumnFlag = 0;
        int16_t shockTarget = -1;  // only for a selected unit, as are the shock hexes
        List<short> shockHexes;

        static void Fields(auto& f, auto& r) {
            f(r.cohesionHits, r.routing, r.repeatOrderHitTaken, r.tqCheckModifier, r.shockColumnFlag);
            if (r.selected) f(r.shockTarget, bus::As<model::HexListForm>(r.shockHexes));
        }
    };

    // The one hit for an order given again in a used turn, once per activation; `sentence` follows the
    // commentary name. 1 when the hit makes the unit rout (the order stops), else 0.
    int16_t TakeRepeatOrderHit(const char* sentence);
    static constexpr const char* kMoveAgainSentence =
        " takes 1 cohesion hit for being ordered again this turn.";
    // Said of a facing change and of a volley.
    static constexpr const char* kFacingAgainSentence =
        " is taking a cohesion hit for being ordered again this turn.";

    // Reads and checks the common and the fighting unit's parts of a saved state; changes nothing. 0, with
    // the stream failed, when either is refused.
    [[nodiscard]] int16_t ReadCombatState(SuperString& stream, SavedUnitState& common,
                                          SavedCombatState& state) const;
    // Applies what ReadCombatState accepted.
    void ApplyCombatState(const SavedUnitState& common, const SavedCombatState& state);

  private:
    // The entry of "ContinuePursuit": a payload that is not a short is reported in the movement module's
    // name.
    static ContainerBase* ContinuePursuitEntry(void* object, int32_t id, const ContainerBase* data);
    // The path of a pursuer after its prey: the hexes of `line` from its start while they are empty (or
    // `passable`, entered although occupied) and out of enemy zones; with `enterZone` the first hex in an
    // enemy zone is appended before the walk stops there.
    List<short> PursuitPath(const List<short>& line, int16_t passable, bool enterZone) const;
    // The unit's own step cost as if it covered one hex: a pivot swings one end of a two-hex unit, and
    // the swing is priced with the class's own bans.
    int16_t OneHexStepCost(int16_t from, int16_t to);
    // Whether `asked`, an enemy next to this approaching unit, may be asked to withdraw: cavalry before a
    // unit that is not cavalry, a skirmisher before a slower unit, nobody else.
    int16_t MayWithdrawBefore(const Combat& asked) const;
    // Whether a fighting unit of another side than `asked`'s, other than this one, standing in or next to
    // `asked`'s hex, holds that hex in its zone: such an enemy is not asked.
    int16_t IsHeldByAnother(const Combat& asked) const;
    // Sends the last request still to be sent, with the map view centred on this unit.
    void SendNextOWRequest();
    // The asked unit's reaction to `request`, answered from OWAnswerHex.
    void AnswerOWRequest(const OWStruct& request);
};

// Whether `hex` is within `reach` of the unit's front, rear, or flank (`side` 0 both, 1 left, 2 right).
int16_t IsInFrontReach(const Combat* unit, int16_t hex, int16_t reach);
int16_t IsInRearReach(const Combat* unit, int16_t hex, int16_t reach);
int16_t IsInFlankReach(Combat* unit, int16_t hex, int16_t reach, int16_t side);
// A step cost of 1 out of an empty hex; -1 out of an occupied one.
int16_t OccupiedHexStepCost(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit* unit);
