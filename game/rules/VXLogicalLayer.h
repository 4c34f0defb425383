// VXLogicalLayer: the bus on which one battle is fought. It owns the battle's hex map, units, leaders and
// groups, loads them from a scenario file, keeps the lists through which the rules find them, and answers the
// messages of the battle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/List.h"
#include "framework/physical/LogicalLayer.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/BattleRoster.h"

class Combat;
class Group;
class Leader;
class VXLogicalLandscape;
class VXUnit;
class VXUnitData;

namespace rules {
class BattleShell;
class ComputerOpponent;
class TurnControl;
struct Scenario;
struct StagedBattle;
}  // namespace rules

class VXLogicalLayer : public model::BattleHandlers<LogicalLayer>, public model::BattleRoster {
  public:
    // Named in the failure box of a handler that receives the wrong payload.
    static constexpr const char* kSourceName = "VXLOGI";

    // Makes the battle's turn control, and a computer opponent on the battle's map.
    using TurnControlMaker = std::function<std::unique_ptr<rules::TurnControl>()>;
    using ComputerOpponentMaker =
        std::function<std::unique_ptr<rules::ComputerOpponent>(VXLogicalLandscape*)>;

    explicit VXLogicalLayer(const std::string& name = "VX LogicalLayer Bus");
    // Deletes the leaders, the visiting then the home combat units, the groups and the map, in that order;
    // the base then deletes the prototypes.
    ~VXLogicalLayer() override;

    // What the battle uses of the layers above it, given once by the application (tests give doubles). The
    // shell is not owned; without one the battle opens no dialog and takes each dialog's starting choice.
    // Without a maker the battle has no turn control, or no computer opponent, which leaves every side to
    // its players.
    void SetShell(rules::BattleShell* newShell) { shell = newShell; }
    void SetTurnControlMaker(TurnControlMaker maker) { makeTurnControl = std::move(maker); }
    void SetComputerOpponentMaker(ComputerOpponentMaker maker) { makeComputerOpponent = std::move(maker); }

    // The base's registration (relays, the three fixed messages), then the battle's messages.
    void RegisterHandlers() override;
    // The fixed-id scenario load, hex click and hover reach the layer and change nothing: scenarios come with
    // "LoadScenario".
    void LoadScenario(const std::string&) override {}
    void OnRegionSelected(int16_t) override {}
    void OnRegionFlyby(int16_t) override {}

    // "CloseGame": deletes the battle and returns every field to its idle value; numbering starts again at 0.
    void ResetBattle();
    // CAN_TERMINATE: the layer never keeps the application from closing.
    short OnMayClose();
    // "LoadScenario": reads the scenario file named by the request from the data folder and builds the
    // battle, numbered from 0, in place of any battle the layer still holds, then posts "ScenarioLoaded". A
    // missing or damaged file, map or script name is reported with its message box (caption string 1) and
    // the query "GameEnded" 0, and leaves the layer as it was.
    void ReadScenarioFile(const ScenarioInfoStruct& request);

    // "LeaderControl": who commands each side ("IntroDlg" unless the sides are fixed), and for a computer-led
    // side its leaders, its AI script (alternating the registry's "Last A/I Type" where the scenario offers
    // both types) and its computer opponent. A script that does not compile is reported with string 180 and
    // "GameEnded" 0, and answers 0 so that the shell does not start the battle; 1 otherwise.
    short SetUpLeaderControl();
    // "InitializeUnits": the named leaders are commanded here, the others from elsewhere (once a battle; a
    // later request leaves them as they are); the deployment line lies midway between the armies, -1 when
    // they stand less than two rows (or columns) apart.
    void HandleInitializeUnits(const TeamInfoStruct& team);
    // "ReinitializeLeader": a leader handed to this machine's player, unless he is commanded here already.
    void ReinitializeLeader(const LeaderInfo& info);
    // "RoutLevels": "ArmyRoutDlg"; on OK at the deciding machine the levels, deployment phase and turn limit
    // go to the turn control.
    static ContainerBase* RoutLevelsEntry(void* object, int32_t id, const ContainerBase* data);
    void ShowRoutLevels(int16_t deciding);
    // "FirstEliteInitiative": for a leader commanded by a player here, the name of the leader chosen in
    // "EliteInitDlg"; otherwise no answer.
    ContainerBase* ChooseFirstEliteInitiative(short number);
    void OnPlayerName(const std::string& name);
    // "LeaderActivated" and "LeaderResumed": flags over the leader's group, then the computer opponent or
    // the player gives his orders; an activation asks for an automatic save.
    void HandleLeaderActivated(const std::string& name);
    void HandleLeaderResumed(const std::string& name);
    // "CombatDone": battle scars, then the overall results unless the preference is off.
    void HandleCombatDone();
    // "DoneViewingCombatResults": half a second later the active leader finishes and the machines
    // synchronise, unless the battle whose shock phase ended was closed meanwhile.
    void OnDoneViewingCombatResults();
    void FinishViewingCombatResults();
    // "ArmyDetails": the army the game overview asks for, in "ArmyDetailsDlg".
    void OnArmyDetails(EndTurnDlg* overview);

    // "SaveGame": appends the battle's block to the saved game the shell began at `file` (every unit's state,
    // the computer's leaders and opponents with their script, the pending combats, the turn control's
    // state) and writes where it begins at offset 8. Changes nothing of the battle; 1 when written, 0 when
    // the file could not be opened or written.
    short WriteSaveBlock(const std::string& file);
    // "LoadGame": reads the block back into the battle loaded again from its scenario. Every count, length,
    // hex and unit number is checked before anything is taken: a damaged block is refused with its message
    // and "GameEnded" 0, answering 0, with the battle as it was. A computer opponent's script that fails to
    // compile is reported with string 180 and "GameEnded" 0 and answers 0 too.
    short ReadSaveBlock(const std::string& file);
    // Writes the block at the stream's end; false when the stream failed.
    [[nodiscard]] bool WriteBattleBlock(SuperString& stream);
    // Reads a block from the stream's read position into the battle; 0 when it was taken, else the string of
    // the message that refuses it (nothing then changed).
    [[nodiscard]] int16_t ReadBattleBlock(SuperString& stream);

    // Look-ups by unit number (read as unsigned 16 bits, so a negative number finds nothing); null when no
    // unit has it. A unit is looked for among the visiting, then the home combat units, then the leaders.
    VXUnit* FindUnitByNumber(int16_t number) const;
    Combat* FindCombatUnitByNumber(int16_t number) const;
    Leader* FindLeaderByNumber(int16_t number) const;
    const Combat* CombatUnitNumbered(int16_t number) const override { return FindCombatUnitByNumber(number); }

    // "FindLeader": the hex of the first leader whose group id is `groupId`; -1 when none.
    short OnFindLeader(short groupId);
    VXUnit* OnGetUnitByNum(short number);
    // "ChangeFacing": the unit with the number turns and the answer is ChangeFacing's; no answer when no unit
    // has the number.
    static ContainerBase* ChangeFacingEntry(void* object, int32_t id, const ContainerBase* data);
    Combat* OnGetCombatUnitByNum(short number);
    Group* OnActiveGroup();
    // "TQHit": the combat unit with the number applies the hits; a number that names no combat unit (it may
    // come from another machine) is reported and ignored.
    void OnTQHit(const TQHitInfo& info);
    void OnShowOCR(short value);
    // "UnitEliminated": an eliminated combat unit leaves the first group with its group id. A leader's number
    // changes nothing; a number that names no unit is reported and ignored.
    void OnUnitEliminated(const EliminateUnitData& data);
    // Reports a record that names unit `number`, which is no unit of the kind `message` acts on (it may come
    // from another machine); the caller then ignores the record. `source` and `line` say where.
    static void ReportUnknownUnit(const char* message, int16_t number, const char* source, int32_t line);

    // "AddCombatants": the attacker joins the combat on the hex it attacks, or starts one there that takes
    // the defender on that hex from any earlier combat; the other designated defenders and leaders join
    // unless they are engaged already. Each new attacker-defender pair gets a battle arrow. A request whose
    // sides cannot be told is ignored.
    void HandleAddCombatants(const CombatNameStruct& request);
    // "RemoveFromCombat": the combat unit leaves the first combat it is in, with its arrows; a combat left
    // without attackers or defenders goes, and one whose target-hex defender left attacks the next
    // defender's hex.
    void HandleRemoveFromCombat(short number);

    // "PerformShock": resolves the combats designated in the orders phase, all at once when they fit in the
    // map window together, else in groups that each fit, one group after the other. "CombatDone" ends the
    // phase once every rout, pursuit and advance of the last batch has reported.
    void PerformShock();
    // Whether the map window shows every unit of the combats at once; no answer (no map window is the
    // active child) counts as yes.
    bool WillCombatsFit(const List<CombatStruct>& combats);
    // Centres the view on the combats' units.
    void CenterOnCombats(const List<CombatStruct>& combats);
    // Resolves the first group still waiting.
    void ResolveNextCombatGroup();
    // "SomeCombatDone": the next group, or "CombatDone" when none is left.
    void HandleSomeCombatDone();
    // "CombatResults": keeps the result for the overall results.
    void StoreCombatResult(const SingleCombatResult& result);
    // Decides one shock combat: charge tests, the shock, hits, routs, the result and the figures' command,
    // and who pursues or advances once the batch's routs are over. Every roll is drawn here.
    void ResolveCombat(CombatStruct combat);
    // "RoutingDone": one awaited completion of the batch is over; when none is left the pursuits, then the
    // advances start, or "SomeCombatDone" follows.
    void HandleRoutingDone(short id);
    void StartPursuits();
    void HandlePursuitDone(short number);
    void StartAdvances();
    void HandleAdvancingDone(short number);
    // "UnitEliminated" while pursuits or advances run: a pursuer or advancer gone on its way (a rout decided
    // before it set off) reports nothing more and is not waited for.
    void HandleMoverGone(const EliminateUnitData& gone);
    // The hex a unit advancing onto the routed enemy's hex `hex` is sent to (for two two-hex units it depends
    // on how they touch); -1 when it is not to advance.
    int16_t ComputeAdvanceHex(int16_t hex, const Combat* unit) const;
    // "PursuitOffMap": the pursuer left the map; it leaves its group and may come back at the given edge.
    void HandlePursuitOffMap(const PursuitInfo& info);

    const List<SingleCombatResult>& CombatResults() const { return combatResults; }
    const List<CombatPursuit>& Pursuits() const { return pursuits; }
    const List<CombatAdvance>& Advances() const { return advances; }
    const List<short>& PendingCompletions() const { return pendingCompletions; }

    // "CreateGameControl": makes the battle's turn control (replacing any), attaches it to the battle's bus
    // and hands it the sides' rout levels, nations, names and unit counts, the leader table and the scenario.
    void CreateGameControl(SCENARIO scenario);
    // "GameOverview": the game overview with the turn control's score; nothing without a score.
    void ShowGameOverview();
    // "EndOfTurn": the game overview with the score, then "SynchronizeGame" unless the program is closing.
    void ShowEndOfTurn(const EndOfGameResults& results);
    // "EndOfGame": the victory or defeat of this machine's player with its music, as often as the player
    // views the field and comes back, then "SynchronizeGame" unless the program is closing.
    void ShowEndOfGame(const EndOfGameResults& results);
    // "BeginDeploymentPhase": this player's flags go up and units may be placed until the player finishes;
    // then the placements wait for the other players ("ShowDeployments").
    void BeginDeploymentPhase();
    // "ShowDeployments": every player has deployed; the deferred placements are made.
    void ShowDeployments();
    // "BeginTurn": the turn now begun, counted from 0.
    void SetTurnNumber(short turn);
    // "RoutPhase": every routing unit runs, with 99 points from its third turn of routing, else with its
    // allowance; "EndOfTurnRoutingDone" follows the last of these routs (at once when none runs).
    void BeginRoutPhase(short);
    // "RoutingDone" during the rout phase: the report of one of the routs the phase started ends it; routs
    // begun meanwhile by other units are not the phase's.
    void HandleRoutPhaseRoutingDone(short unitNumber);
    // "IsLeaderFriendly": 1 when a leader commanded at this machine is on the leader's side.
    short IsLeaderFriendly(Leader* leader);

    // The unit actions decided once on some machine and carried out on every one. The record may come from
    // another machine: a number that names no unit of the kind asked for is reported and ignored, and paths
    // and hexes are checked by the unit before it acts.
    void CarryOutRout(const RoutInfo& rout);
    void CarryOutRampage(const DoRampageStruct& rampage);
    void CarryOutRestoreCohesion(const RestoreCohesionInfo& info);
    void CarryOutWoundedLeader(const WoundedLeaderInfo& info);
    void CarryOutFinishedLeader(short leaderNumber);
    void CarryOutEliminateUnit(short unitNumber);
    void CarryOutUsedThisTurn(short unitNumber);
    void CarryOutReplenishMissiles(const ReplenishMissilesInfo& info);
    // "UnitUndo": the last state of the undo list goes out as the query "Undo"; nothing with the list empty.
    void UndoLastAction();
    void CarryOutUndo(const UndoStruct& state);
    // "ResolveOW": the unit in the record's slot is asked to withdraw ("UnitOW" to that slot alone).
    void HandleResolveOW(const OWStruct& request);
    // "DoMissileFire": the firer launches its volley at the target hex.
    void CarryOutMissileFire(const MissileFireStruct& fire);

    // "EntryReactionFire": every enemy missile unit next to the hex just entered that holds it in its zone
    // (or stands in a tower) fires one volley at the fighting unit there, each rolled on its own.
    void ResolveEntryReactionFire(short hex);
    // "AttemptRefaceFromCharge": enemy units that the unit on the hex reached through a flank may turn one
    // step towards it, in search order, until one of a type that never turns or one failing its roll.
    void AttemptRefaceFromCharge(const RefaceFromChargeStruct& charge);

    // "ActivateFreeUnits": the units of no group act by simple rules; "PerformShock" follows the last
    // report of the actions they started (at once when none).
    void ActivateFreeUnits();
    // Free units still under way, one entry per move or volley report awaited. Whether a unit has a
    // withdrawal segment of its own under way is learnt from the unit, once it has acted on its reports.
    const List<short>& FreeUnitsPending() const { return freeUnitsPending; }
    int16_t TurnNumber() const { return turnNumber; }

    const List<CombatStruct>* PendingCombats() const override { return &pendingCombats; }
    bool JoinAnnouncements(VXUnit& unit) override;
    void LeaveAnnouncements(const VXUnit& unit) override;
    const List<Combat*>* AllCombatUnits() const { return &combatUnits; }

    // The battle as loaded, for the layers above and the tests.
    VXLogicalLandscape* GetLandscape() const { return landscape; }
    rules::TurnControl* GetGameControl() const { return gameControl.get(); }
    rules::ComputerOpponent* HomeAI() const { return homeAI.get(); }
    rules::ComputerOpponent* VisitorAI() const { return visitorAI.get(); }
    const List<Combat*>& HomeCombatUnits() const { return homeCombatUnits; }
    const List<Combat*>& VisitorCombatUnits() const { return visitorCombatUnits; }
    const List<Leader*>& Leaders() const { return leaders; }
    const List<Leader*>& HomeLeaders() const { return homeLeaders; }
    const List<Leader*>& VisitorLeaders() const { return visitorLeaders; }
    const List<Leader*>& ComputerLeaders() const { return computerLeaders; }
    const List<Leader*>& LocalLeaders() const { return localLeaders; }
    const std::string& AIScriptName() const { return aiScriptName; }
    const List<Group*>& Groups() const { return groups; }
    const List<LeaderUnitInfo>& LeaderTable() const { return leaderTable; }
    int16_t NextUnitNumber() const { return nextUnitNumber; }
    int16_t HexLabelOffset() const { return hexLabelOffset; }
    NATION HomeNation() const { return homeNation; }
    NATION VisitorNation() const { return visitorNation; }
    int16_t HomeUnitCount() const { return homeUnitCount; }
    int16_t VisitorUnitCount() const { return visitorUnitCount; }
    const std::string& MapFileName() const { return mapFileName; }
    const std::vector<std::string>& HomeScripts() const { return homeScripts; }
    const std::vector<std::string>& VisitorScripts() const { return visitorScripts; }
    const std::vector<int16_t>& HomeScriptTypes() const { return homeScriptTypes; }
    const std::vector<int16_t>& VisitorScriptTypes() const { return visitorScriptTypes; }
    int16_t ShowsOverallResults() const { return showOverallResults; }

  private:
    void HandleLeaderStart(const std::string& name, bool resumed);
    // A computer opponent on the battle's bus with the battle's lists, compiling the script `aiScriptName`;
    // null when it cannot be made. False when the script did not compile.
    bool MakeComputerOpponent(std::unique_ptr<rules::ComputerOpponent>& into);
    // The message box of the string (caption string 1), then the query "GameEnded" 0.
    void ReportBattleError(int16_t stringId);
    // The same with `detail` told below the string's text.
    void ReportBattleError(int16_t stringId, const std::string& detail);
    // Reads and checks the whole scenario and builds its units off the bus; 0 when the battle can be taken
    // over, else the error string. Nothing of the layer changes.
    int16_t StageScenario(const ScenarioInfoStruct& request, rules::StagedBattle& staged);
    // Builds the staged scenario's units and leaders off the bus, in file order, numbered from 0: each
    // record's side (ApplyAlliances), its unit type's index asked of the shell by name, its hex (the label
    // less the map's label offset, inside the map), then the unit CreateLeader or CreateCombatUnit builds.
    // 0 when every unit was built, else the error string; nothing of the layer changes. TakeOver then puts
    // them on the bus, in the lists and hexes, and sends their messages.
    int16_t CreateScenarioUnits(rules::StagedBattle& staged);
    // Writes into the record the side its unit fights for: the nation of its file code when that is the
    // home or the visiting nation, else the side of the first alliance pair that lists that nation. False,
    // with the record's side as it was, for a unit of neither side.
    static bool ApplyAlliances(VXUnitData& record, const rules::Scenario& scenario);
    // The fighting unit, or the leader, that the prototype at the unit-type index builds from the record,
    // off the bus; null when no prototype has the index, the record is not of its record class, it builds a
    // unit of the other kind, or a two-hex unit's second hex lies off the map.
    std::unique_ptr<Combat> CreateCombatUnit(int16_t typeIndex, const VXUnitData& record);
    std::unique_ptr<Leader> CreateLeader(int16_t typeIndex, const VXUnitData& record);
    // Takes the staged battle over: the map and its description, the lists, the hexes, the messages of every
    // new unit.
    void TakeOver(rules::StagedBattle& staged, SCENARIO scenarioValue);
    // The leader serves under the first leader of his side who leads the group his superior id names. No
    // link is made when none does, or when the link would make him his own superior, directly or through
    // others.
    void LinkSuperior(Leader& leader, const List<Leader*>& side);
    // BEGIN_LANDSCAPE with the map's layout, CREATE_REGION with a copy of every region in index order, then
    // END_LANDSCAPE, so that whoever draws the battle can build its map.
    void DescribeLandscape(SCENARIO scenarioValue);
    // The arrow between an attacker and a defender: the first of their hex pairs (first hexes first) that
    // touch, else the last pair.
    BattleArrowStruct ArrowBetween(const Combat* attacker, const Combat* defender) const;
    // The last pursuer or advancer has reported: the stage's handler goes, and the next stage or
    // "SomeCombatDone" follows.
    void PursuitsOver();
    void AdvancesOver();
    // The A/I type of a script: 1 when the first line of the file ends in "1", else 0.
    int16_t ScriptType(const std::string& name);
    // The nation whose picture the end of the game shows and 1 when it is this machine's victory: the
    // winner's when no leader is commanded here; else the side of the first leader commanded by a player here
    // that won, or of the last such leader; with only computer-led leaders here, the winner's when one of
    // them won, else the first one's. Never -1 while the battle has sides.
    std::pair<int16_t, int16_t> EndOfGameSide(NATION winner) const;
    // A battle closed in the middle of the rout phase or the free units' actions: no late report wakes them.
    void StopTurnFlow();
    // Stops awaiting the free units' reports, and the wait cursor goes.
    void StopFreeUnitReports();
    // "RoutingDone" goes to the rout phase's handler while it runs, else to the shock phase's.
    void SwapRoutingDoneHandlers(bool routPhase);
    // The free units' reports: a move, a volley and a withdrawal segment over, of the unit numbered.
    void OnFreeUnitMoved(const MoveReturnStruct& done);
    void OnFreeUnitFired(const MissileDebrisStruct& debris);
    void OnFreeUnitSegmentEnded(const EndOWStruct& end);
    // A free unit gone from the battle reports nothing more.
    void OnFreeUnitGone(const EliminateUnitData& gone);
    void HandleFreeUnitDone(int16_t unitNumber);
    // "FreeUnitsReported": the shock phase follows once no free unit has a report or a withdrawal segment of
    // its own still to come.
    void OnFreeUnitsReported();
    bool FreeUnitsSettled() const;
    void FinishFreeUnits();
    // One free unit's action on the map; its number joins freeUnitsPending once per move or volley report it
    // will send.
    void ActFreeUnit(Combat* unit);
    // An off-map free unit comes back on its edge, at random among the empty hexes not next to an enemy
    // leader; it stays off when there is none.
    void ReenterFreeUnit(Combat* unit);

    std::string mapFileName;
    int16_t nextUnitNumber = 0;
    VXLogicalLandscape* landscape = nullptr;  // owned
    std::unique_ptr<rules::ComputerOpponent> homeAI;
    std::unique_ptr<rules::ComputerOpponent> visitorAI;
    std::unique_ptr<rules::TurnControl> gameControl;
    int16_t hexLabelOffset = -1;
    NATION homeNation = NATION_NONE;
    NATION visitorNation = NATION_NONE;
    std::string homeNationName;
    std::string visitorNationName;
    DIRECTION homeRoutEdge = DIRECTION_NONE;
    DIRECTION visitorRoutEdge = DIRECTION_NONE;
    int16_t homeRoutLevel = 0;
    int16_t visitorRoutLevel = 0;
    int16_t allianceCount = 0;
    int16_t homeUnitCount = 0;
    int16_t visitorUnitCount = 0;
    std::vector<std::string> homeScripts;
    std::vector<std::string> visitorScripts;
    std::vector<int16_t> homeScriptTypes;
    std::vector<int16_t> visitorScriptTypes;
    int16_t fixedSides = 0;
    int16_t showOverallResults = 0;
    int16_t turnLimitOn = 0;
    int16_t lastTurn = 0;
    int16_t turnLimitSide = 0;
    Group* activeGroup = nullptr;  // not owned
    List<Group*> groups;           // owns the groups
    List<Combat*> combatUnits;     // owns the units
    List<Combat*> visitorCombatUnits;
    List<Combat*> homeCombatUnits;
    List<Leader*> leaders;  // owns the leaders
    List<Leader*> homeLeaders;
    List<Leader*> visitorLeaders;
    List<Leader*> computerLeaders;
    List<Leader*> localLeaders;
    // The units by number, the first with each number as the lists give it (visitors, then home side, then
    // leaders), made on first use after the battle's units were made or taken away.
    struct NumberedUnit {
        Combat* combat = nullptr;
        Leader* leader = nullptr;
    };
    mutable std::vector<NumberedUnit> unitsByNumber;
    mutable bool unitsByNumberMade = false;
    const NumberedUnit* NumberedUnitAt(int16_t number) const;
    List<CombatStruct> pendingCombats;
    // The units that hear "BeginLeaderOrdersPhase" and "LegalUnits" through the layer, in the order they
    // joined; the layer subscribes to the two while any unit is listed.
    std::vector<VXUnit*> announced;
    void AnnounceOrdersPhase();
    void AnnounceLegalUnits(const PossibleMoveData& legalUnits);
    List<LeaderUnitInfo> leaderTable;
    // The shock phase: the ids a batch waits for (a negative id per combat, the numbers of the units it
    // routed), the pursuits and advances it decided and the units still carrying them out, the groups of
    // combats still to resolve and the results so far.
    List<short> pendingCompletions;
    List<CombatPursuit> pursuits;
    List<short> pursuers;
    List<CombatAdvance> advances;
    List<short> advancers;
    List<List<CombatStruct>> combatGroups;
    List<SingleCombatResult> combatResults;
    // The battle whose shock phase ended and awaits the end of its results' viewing.
    model::BattleLife::Keep viewingIn;
    int16_t combatsGrouped = 0;
    int16_t combatCounter = 0;
    int16_t turnNumber = 0;
    // The units whose rout the rout phase started and awaits, one entry per rout.
    List<short> routPhaseRouters;
    List<short> freeUnitsPending;
    List<short> freeUnitsGone;  // eliminated while the free units act

    std::string playerName;
    std::string aiScriptName;  // at most kMaxScriptFileName characters
    uint8_t homeScriptChoice = 0;
    uint8_t visitorScriptChoice = 0;
    int16_t homeComputerLed = 0;
    int16_t visitorComputerLed = 0;
    int16_t leadersInitialized = 0;  // 1 once "InitializeUnits" has subscribed the leaders

    rules::BattleShell* shell = nullptr;  // not owned
    TurnControlMaker makeTurnControl;
    ComputerOpponentMaker makeComputerOpponent;
};
