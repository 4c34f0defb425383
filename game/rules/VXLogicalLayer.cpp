// The logical battle bus: construction, destruction, reset, the message table, the report of a battle that
// cannot be begun, and the battle's units found by their numbers.
#include "game/rules/VXLogicalLayer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/AppTexts.h"
#include "game/rules/ComputerOpponent.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/TurnControl.h"
#include "platform/core/win32/dialogs.h"

namespace {

using rules::LoadText;

// The ids kept from leaving the battle's bus, in the order they are blocked; null stands for BEGIN_GAME.
constexpr const char* kBattleOnlyMessages[] = {
    "CreateLeader",      "LegalUnits",   "LegalToShock",   "DesignateShock", "EndOrdersPhase",
    "MovementDone",      "UnitSelected", "UnitDeselected", nullptr,          "BeginOWSegment",
    "EndOWSegment",      "ResolveOW",    "UnitOW",         "OWResolved",     "Rally",
    "FinishLeader",      "InitLeader",   "FindLeader",     "ActiveGroup",    "GetUnitByNum",
    "GetCombatUnitByNum"};

// Deletes what the list points to and leaves the list empty. Each item is taken out before it is
// deleted, so the list does not hold a pointer to an object that is already gone.
template <class T>
void DeleteAll(List<T*>& list) {
    T* item = nullptr;
    while (list.TakeFirst(item)) {
        delete item;
    }
}

}  // namespace

VXLogicalLayer::VXLogicalLayer(const std::string& name) : BattleHandlers(name) {}

// Combat units are deleted through the two side lists here, but through combatUnits in
// ResetBattle. A unit must therefore stand in combatUnits and in exactly one side list, or it
// would be leaked or deleted twice.
VXLogicalLayer::~VXLogicalLayer() {
    DeleteAll(leaders);
    DeleteAll(visitorCombatUnits);
    DeleteAll(homeCombatUnits);
    DeleteAll(groups);
    visitorAI.reset();
    homeAI.reset();
    gameControl.reset();
    delete landscape;
    // The timer holds a bare pointer to this layer, so a callback still waiting must be withdrawn
    // before the layer is gone.
    RemoveTimerCallback(static_cast<Component*>(this),
                        &BusEntry<&VXLogicalLayer::FinishViewingCombatResults>);
}

// Adds a unit to those told of the orders phase and of legal units. The layer subscribes once for
// all of them, when the first one joins. A unit already listed is not added again, so it hears
// each announcement once.
bool VXLogicalLayer::JoinAnnouncements(VXUnit& unit) {
    if (std::find(announced.begin(), announced.end(), &unit) != announced.end()) return true;
    if (announced.empty()) {
        Subscribe<&VXLogicalLayer::AnnounceOrdersPhase>(msg::BeginLeaderOrdersPhase);
        Subscribe<&VXLogicalLayer::AnnounceLegalUnits>(msg::LegalUnits);
    }
    announced.push_back(&unit);
    return true;
}

void VXLogicalLayer::LeaveAnnouncements(const VXUnit& unit) {
    const auto listed = std::find(announced.begin(), announced.end(), &unit);
    // A unit that never joined changes nothing; without this return the erase below would be given
    // the end iterator.
    if (listed == announced.end()) return;
    announced.erase(listed);
    // The subscriptions stay while at least one unit is listed, and the last to leave ends them.
    // The next to join finds the list empty and subscribes again.
    if (!announced.empty()) return;
    Unsubscribe<&VXLogicalLayer::AnnounceOrdersPhase>(msg::BeginLeaderOrdersPhase);
    Unsubscribe<&VXLogicalLayer::AnnounceLegalUnits>(msg::LegalUnits);
}

// The units' handlers only set their own flags: they run one after the other, as the units' own deliveries
// would, with nothing between them. A unit joining meanwhile waits for the next announcement.
void VXLogicalLayer::AnnounceOrdersPhase() {
    // The loop runs over a copy because a unit joining meanwhile appends to the list, which could
    // move its storage and break the iteration.
    const std::vector<VXUnit*> units = announced;
    for (VXUnit* unit : units) unit->OnBeginLeaderOrdersPhase();
}

void VXLogicalLayer::AnnounceLegalUnits(const PossibleMoveData& legalUnits) {
    const std::vector<VXUnit*> units = announced;
    for (VXUnit* unit : units) unit->OnLegalUnits(legalUnits);
}

// Sets up the handlers that stand for the layer's whole life. Others, such as ShowDeployments,
// HandlePursuitDone and HandleMoverGone, come and go with a phase, and ResetBattle removes any
// that are left.
void VXLogicalLayer::RegisterHandlers() {
    LogicalLayer::RegisterHandlers();
    Subscribe<&VXLogicalLayer::OnMayClose>(Message<NoData, short>{CAN_TERMINATE});
    Subscribe<&VXLogicalLayer::ResetBattle>(msg::CloseGame);
    Subscribe<&VXLogicalLayer::ReadScenarioFile>(msg::LoadScenario);
    Subscribe<&VXLogicalLayer::OnActiveGroup>(msg::ActiveGroup);
    Subscribe<&VXLogicalLayer::OnFindLeader>(msg::FindLeader);
    // Subscribed as a raw entry rather than a typed handler, which lets it return no answer at all
    // when the unit is unknown.
    SubscribeEntry<&VXLogicalLayer::ChangeFacingEntry>(msg::ChangeFacing.Id());
    Subscribe<&VXLogicalLayer::OnTQHit>(msg::TQHit);
    Subscribe<&VXLogicalLayer::OnShowOCR>(msg::ShowOCR);
    Subscribe<&VXLogicalLayer::OnUnitEliminated>(msg::UnitEliminated);
    Subscribe<&VXLogicalLayer::OnGetUnitByNum>(msg::GetUnitByNum);
    Subscribe<&VXLogicalLayer::OnGetCombatUnitByNum>(msg::GetCombatUnitByNum);
    Subscribe<&VXLogicalLayer::HandleAddCombatants>(msg::AddCombatants);
    Subscribe<&VXLogicalLayer::HandleRemoveFromCombat>(msg::RemoveFromCombat);
    Subscribe<&VXLogicalLayer::PerformShock>(msg::PerformShock);
    Subscribe<&VXLogicalLayer::StoreCombatResult>(msg::CombatResults);
    // This is the ordinary handler; SwapRoutingDoneHandlers exchanges it for the rout phase's and
    // puts it back.
    Subscribe<&VXLogicalLayer::HandleRoutingDone>(msg::RoutingDone);
    Subscribe<&VXLogicalLayer::HandlePursuitOffMap>(msg::PursuitOffMap);
    Subscribe<&VXLogicalLayer::HandleSomeCombatDone>(msg::SomeCombatDone);
    Subscribe<&VXLogicalLayer::HandleResolveOW>(msg::ResolveOW);
    Subscribe<&VXLogicalLayer::ActivateFreeUnits>(msg::ActivateFreeUnits);
    Subscribe<&VXLogicalLayer::UndoLastAction>(msg::UnitUndo);
    Subscribe<&VXLogicalLayer::CarryOutUndo>(msg::Undo);
    Subscribe<&VXLogicalLayer::SetTurnNumber>(msg::BeginTurn);
    Subscribe<&VXLogicalLayer::BeginRoutPhase>(msg::RoutPhase);
    Subscribe<&VXLogicalLayer::ResolveEntryReactionFire>(msg::EntryReactionFire);
    Subscribe<&VXLogicalLayer::AttemptRefaceFromCharge>(msg::AttemptRefaceFromCharge);
    Subscribe<&VXLogicalLayer::CarryOutMissileFire>(msg::DoMissileFire);
    Subscribe<&VXLogicalLayer::CarryOutReplenishMissiles>(msg::ReplenishMissiles);
    Subscribe<&VXLogicalLayer::CarryOutRestoreCohesion>(msg::DoRestoreCohesion);
    Subscribe<&VXLogicalLayer::CarryOutRout>(msg::DoRout);
    Subscribe<&VXLogicalLayer::CarryOutRampage>(msg::DoRampagingActions);
    Subscribe<&VXLogicalLayer::CarryOutEliminateUnit>(msg::EliminateUnit);
    Subscribe<&VXLogicalLayer::CarryOutUsedThisTurn>(msg::UsedThisTurn);
    Subscribe<&VXLogicalLayer::CarryOutWoundedLeader>(msg::WoundedLeader);
    Subscribe<&VXLogicalLayer::CarryOutFinishedLeader>(msg::FinishedLeader);
    Subscribe<&VXLogicalLayer::IsLeaderFriendly>(msg::IsLeaderFriendly);
    Subscribe<&VXLogicalLayer::CreateGameControl>(msg::CreateGameControl);
    Subscribe<&VXLogicalLayer::ShowGameOverview>(msg::GameOverview);
    Subscribe<&VXLogicalLayer::ShowEndOfTurn>(msg::EndOfTurnResults);
    Subscribe<&VXLogicalLayer::ShowEndOfGame>(msg::EndOfGame);
    Subscribe<&VXLogicalLayer::BeginDeploymentPhase>(msg::BeginDeploymentPhase);
    Subscribe<&VXLogicalLayer::ChooseFirstEliteInitiative>(msg::FirstEliteInitiative);
    Subscribe<&VXLogicalLayer::OnPlayerName>(msg::PlayerName);
    Subscribe<&VXLogicalLayer::HandleLeaderActivated>(msg::LeaderActivated);
    Subscribe<&VXLogicalLayer::HandleLeaderResumed>(msg::LeaderResumed);
    Subscribe<&VXLogicalLayer::SetUpLeaderControl>(msg::LeaderControl);
    Subscribe<&VXLogicalLayer::HandleInitializeUnits>(msg::InitializeUnits);
    Subscribe<&VXLogicalLayer::ReinitializeLeader>(msg::ReinitializeLeader);
    SubscribeEntry<&VXLogicalLayer::RoutLevelsEntry>(RegisterMessageName("RoutLevels"));
    Subscribe<&VXLogicalLayer::HandleCombatDone>(msg::CombatDone);
    Subscribe<&VXLogicalLayer::OnDoneViewingCombatResults>(msg::DoneViewingCombatResults);
    Subscribe<&VXLogicalLayer::OnArmyDetails>(msg::ArmyDetails);
    Subscribe<&VXLogicalLayer::WriteSaveBlock>(msg::SaveGame);
    Subscribe<&VXLogicalLayer::ReadSaveBlock>(msg::LoadGame);
    // These stay on the battle's bus: its subscribers hear them, the application bus never does.
    for (const char* name : kBattleOnlyMessages) {
        // BEGIN_GAME is blocked by its id and the others by name, so the null must be caught
        // before it is used as a name.
        if (name == nullptr) {
            BlockOnBus(BEGIN_GAME, 2);
        } else {
            BlockOnBusNamed(name, 2);
        }
    }
    BlockOnBus(msg::FreeUnitsReported.Id(), 2);
}

short VXLogicalLayer::OnMayClose() {
    return 1;
}

// Empties the layer so that another battle can be loaded into it. The order matters: pointers to
// the components are collected, ownership moves into ClosedBattle, CloseBattle takes both, and
// only then are the remaining lists, subscriptions and values put back to their starting state.
void VXLogicalLayer::ResetBattle() {
    // The battle's components leave the bus at once, and the layer is idle for the next battle; they are
    // deleted once no handler of theirs is under way (one may wait on a question whose wait delivered this
    // close), in the order the layer's own end deletes them.
    struct ClosedBattle : model::BattleLife::Remains {
        std::unique_ptr<rules::TurnControl> control;
        List<Group*> groups;
        List<Leader*> leaders;
        List<Combat*> units;
        VXLogicalLandscape* map = nullptr;
        std::unique_ptr<rules::ComputerOpponent> visitorAI;
        std::unique_ptr<rules::ComputerOpponent> homeAI;
        // The lists hold plain pointers and would not delete their items themselves. Resetting the
        // control here puts it ahead of them, whereas members left alone, like the two computer
        // opponents, are destroyed only after this body has finished.
        ~ClosedBattle() override {
            control.reset();
            DeleteAll(groups);
            DeleteAll(leaders);
            DeleteAll(units);
            delete map;
        }
    };
    auto closed = std::make_unique<ClosedBattle>();
    // Filled before anything is moved, since the layer's own pointers and lists are empty
    // afterwards.
    std::vector<Component*> components;
    if (gameControl) components.push_back(gameControl.get());
    for (Leader* leader : leaders) components.push_back(leader);
    for (Combat* unit : combatUnits) components.push_back(unit);
    if (landscape) components.push_back(landscape);
    if (visitorAI) components.push_back(visitorAI.get());
    if (homeAI) components.push_back(homeAI.get());
    closed->control = std::move(gameControl);
    // The lists in a new ClosedBattle are empty, so each swap hands over the battle's items and
    // leaves the layer an empty list in one step.
    std::swap(closed->groups, groups);
    std::swap(closed->leaders, leaders);
    std::swap(closed->units, combatUnits);
    closed->map = std::exchange(landscape, nullptr);
    closed->visitorAI = std::move(visitorAI);
    closed->homeAI = std::move(homeAI);
    CloseBattle(components, std::move(closed));
    // The number table still points at the closed battle's units. Dropping the flag makes
    // NumberedUnitAt clear and rebuild it at the next lookup, instead of answering with a unit
    // that may be deleted.
    unitsByNumberMade = false;
    // The side lists are cleared without deleting, because the same units went to ClosedBattle
    // through combatUnits.
    visitorCombatUnits.Clear();
    homeCombatUnits.Clear();
    homeLeaders.Clear();
    visitorLeaders.Clear();
    localLeaders.Clear();
    computerLeaders.Clear();
    leadersInitialized = 0;
    turnNumber = 0;
    pendingCombats.Clear();
    leaderTable.Clear();
    combatResults.Clear();
    // A battle closed in the middle of a shock phase leaves nothing that a late report could wake.
    pendingCompletions.Clear();
    pursuits.Clear();
    pursuers.Clear();
    advances.Clear();
    advancers.Clear();
    combatGroups.Clear();
    Unsubscribe<&VXLogicalLayer::HandlePursuitDone>(msg::PursuitDone);
    Unsubscribe<&VXLogicalLayer::HandleAdvancingDone>(msg::AdvancingDone);
    // Only the temporary handler leaves this message; OnUnitEliminated, subscribed to the same one
    // in RegisterHandlers, stays for the next battle.
    Unsubscribe<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
    // Puts the ordinary RoutingDone handler back if the battle closed during a rout phase;
    // otherwise the next battle's combat routs would go to the wrong handler.
    StopTurnFlow();
    VXUnit::ClearUndoList();
    nextUnitNumber = 0;
    hexLabelOffset = -1;
    homeNation = NATION_NONE;
    visitorNation = NATION_NONE;
    homeRoutEdge = DIRECTION_NONE;
    visitorRoutEdge = DIRECTION_NONE;
    homeRoutLevel = 0;
    visitorRoutLevel = 0;
    allianceCount = 0;
    homeUnitCount = 0;
    visitorUnitCount = 0;
    // The group it pointed to now belongs to ClosedBattle, so OnActiveGroup must not answer with
    // it any more.
    activeGroup = nullptr;
    aiScriptName.clear();
    // A shock phase's end still waiting belongs to the closed battle.
    RemoveTimerCallback(static_cast<Component*>(this),
                        &BusEntry<&VXLogicalLayer::FinishViewingCombatResults>);
    // These two settings belong to the classes, not to a unit, so they would outlast the battle's
    // units and carry over into the next battle.
    MissileCapable::SetVolleyMode(0);
    VXUnit::SetBackwardMovement(0);
}

void VXLogicalLayer::ReportBattleError(int16_t stringId) {
    ReportBattleError(stringId, {});
}

// Shows the text and then asks for the game to end with 0. Without an application there is no
// message box, but the end is still requested. A detail is set below the text after an empty line.
void VXLogicalLayer::ReportBattleError(int16_t stringId, const std::string& detail) {
    if (GlobalApplication != nullptr) {
        std::string text = LoadText(static_cast<uint32_t>(stringId));
        if (!detail.empty()) {
            text += "\n\n" + detail;
        }
        GlobalApplication->MessageBox(LoadText(1), text, MB_OK);
    }
    static_cast<void>(Query(msg::GameEnded, short{0}));
}

// Looks a number up in a table built on first use and kept until unitsByNumberMade is cleared.
// Whatever adds units or changes their numbers must clear that flag, or the table goes stale. An
// entry can hold a combat unit and a leader side by side, so the two may share a number.
const VXLogicalLayer::NumberedUnit* VXLogicalLayer::NumberedUnitAt(int16_t number) const {
    if (!unitsByNumberMade) {
        unitsByNumber.clear();
        // Grows the table as needed: number 12 in an empty table makes 13 entries, with 0 to 11
        // blank. Growing can move the entries, so a returned pointer is good only until the next
        // call. Negative numbers get no entry.
        const auto slot = [this](int16_t at) -> NumberedUnit* {
            if (at < 0) return nullptr;
            if (static_cast<size_t>(at) >= unitsByNumber.size())
                unitsByNumber.resize(static_cast<size_t>(at) + 1);
            return &unitsByNumber[static_cast<size_t>(at)];
        };
        for (const List<Combat*>* side : {&visitorCombatUnits, &homeCombatUnits}) {
            for (Combat* unit : *side) {
                NumberedUnit* entry = slot(unit->GetUnitNumber());
                // The first unit with a number keeps it. Visitors are walked first, so a visiting
                // unit wins over a home unit with the same number.
                if (entry != nullptr && entry->combat == nullptr) entry->combat = unit;
            }
        }
        for (Leader* leader : leaders) {
            NumberedUnit* entry = slot(leader->GetUnitNumber());
            if (entry != nullptr && entry->leader == nullptr) entry->leader = leader;
        }
        unitsByNumberMade = true;
    }
    // A number inside the table that no unit has still yields an entry, with both pointers null,
    // so callers must check the pointer they want as well as the entry.
    if (number < 0 || static_cast<size_t>(number) >= unitsByNumber.size()) return nullptr;
    return &unitsByNumber[static_cast<size_t>(number)];
}

// Combat units come first: if a combat unit and a leader share a number, only the combat unit is
// found here, and the leader must be asked for through FindLeaderByNumber.
VXUnit* VXLogicalLayer::FindUnitByNumber(int16_t number) const {
    if (Combat* unit = FindCombatUnitByNumber(number)) {
        return unit;
    }
    return FindLeaderByNumber(number);
}

Combat* VXLogicalLayer::FindCombatUnitByNumber(int16_t number) const {
    const NumberedUnit* entry = NumberedUnitAt(number);
    return entry != nullptr ? entry->combat : nullptr;
}

Leader* VXLogicalLayer::FindLeaderByNumber(int16_t number) const {
    const NumberedUnit* entry = NumberedUnitAt(number);
    return entry != nullptr ? entry->leader : nullptr;
}

// Answers the hex of the first leader whose group id matches, not the leader himself; -1 means
// that no leader has that group.
short VXLogicalLayer::OnFindLeader(short groupId) {
    for (Leader* leader : leaders) {
        if (leader->GetGroupId() == groupId) {
            return leader->GetHex();
        }
    }
    return -1;
}

VXUnit* VXLogicalLayer::OnGetUnitByNum(short number) {
    return FindUnitByNumber(number);
}

// A static entry that the bus calls with an untyped object pointer. It unpacks the request, turns
// the unit and wraps the result in a new container. A bad payload is reported, while an unknown
// unit gives null without a report.
ContainerBase* VXLogicalLayer::ChangeFacingEntry(void* object, int32_t, const ContainerBase* data) {
    ChangeFacingStruct request;
    if (!ExtractPayload(data, request)) {
        ReportBadPayload(&VXLogicalLayer::ChangeFacingEntry, kSourceName);
        return nullptr;
    }
    // The pointer was handed over as a Component, so it must be cast back to exactly that before
    // going down to the layer. Casting straight from void* could give a wrong address if Component
    // is not the first base.
    auto* self = static_cast<VXLogicalLayer*>(static_cast<Component*>(object));
    VXUnit* unit = self->FindUnitByNumber(request.unit);
    return unit != nullptr ? new Container<short>(unit->ChangeFacing(request.turn, request.steps)) : nullptr;
}

Combat* VXLogicalLayer::OnGetCombatUnitByNum(short number) {
    return FindCombatUnitByNumber(number);
}

Group* VXLogicalLayer::OnActiveGroup() {
    return activeGroup;
}

// The source and line are the caller's, so the report points at the handler that received the
// message and not at this helper.
void VXLogicalLayer::ReportUnknownUnit(const char* message, int16_t number, const char* source,
                                       int32_t line) {
    ReportFailure(std::string(message) + " names unit " + std::to_string(number) +
                      ", which is no unit of the battle it can act on; it was ignored.",
                  source, static_cast<int16_t>(line));
}

void VXLogicalLayer::OnTQHit(const TQHitInfo& info) {
    // Only combat units are searched, so a leader's number is reported as unknown too.
    Combat* unit = FindCombatUnitByNumber(info.unit);
    if (unit == nullptr) {
        ReportUnknownUnit("TQHit", info.unit, kSourceName, __LINE__);
        return;
    }
    unit->ApplyCohesionHits(info.hits, info.cause);
}

void VXLogicalLayer::OnShowOCR(short value) {
    showOverallResults = value;
}

// Takes an eliminated combat unit out of its group. The unit itself is not deleted and stays in
// the layer's lists and number table, so it can still be found by its number.
void VXLogicalLayer::OnUnitEliminated(const EliminateUnitData& data) {
    Combat* unit = FindCombatUnitByNumber(data.unit);
    if (unit == nullptr) {
        // A leader who leaves the battle posts it too, and keeps his group.
        if (FindLeaderByNumber(data.unit) == nullptr) {
            ReportUnknownUnit("UnitEliminated", data.unit, kSourceName, __LINE__);
        }
        return;
    }
    // The group is matched by id, and both directions of the link are cut: the group's list and
    // the unit's pointer. The loop then ends at once. A unit whose id matches no group is left as
    // it is.
    for (Group* group : groups) {
        if (group->GetId() == unit->GetGroupId()) {
            group->RemoveUnit(unit);
            unit->SetGroup(nullptr);
            return;
        }
    }
}
