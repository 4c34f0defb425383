// The logical battle bus: construction, destruction, reset, the message table, and loading a scenario into
// units, leaders and groups.
#include "game/rules/VXLogicalLayer.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "framework/bus/Application.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/AppTexts.h"
#include "game/rules/BattleShell.h"
#include "game/rules/ComputerOpponent.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/TurnControl.h"
#include "game/rules/UnitTypeTable.h"
#include "platform/core/win32/dialogs.h"

namespace rules {

struct StagedUnit {
    uint32_t code = 0;
    int16_t typeIndex = -1;
    std::unique_ptr<VXUnit> unit;
};

struct StagedBattle {
    Scenario scenario;
    std::unique_ptr<VXLogicalLandscape> landscape;
    std::vector<StagedUnit> units;
    // What of the file was refused, told after the error's own text; may be empty.
    std::string refusal;
};

}  // namespace rules

namespace {

// The largest scenario file the layer reads.
constexpr std::uintmax_t kMaxScenarioBytes = 4 * 1024 * 1024;
// The longest scenario file name a request may give.
constexpr size_t kMaxScenarioFileName = 255;
// The string-table texts of the game's nations 0 to 11.
constexpr uint32_t kNationStrings[12] = {32, 33, 35, 31, 34, 36, 79, 80, 167, 176, 177, 178};

using rules::DataFolder;
using rules::LoadText;

std::string NationName(NATION nation) {
    return nation >= 0 && nation < 12 ? LoadText(kNationStrings[nation]) : std::string();
}

// The whole file in a buffer that can hold it; false for a file that cannot be opened or is too large.
bool ReadWholeFile(const std::filesystem::path& path, SuperString*& buffer) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxScenarioBytes) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    buffer = new SuperString(static_cast<int32_t>(bytes.size()));
    return buffer->Append(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The hex a label names on a map with the label offset; nothing when their difference does not fit in 16
// bits, where it would wrap round onto another hex.
std::optional<int16_t> HexOfLabel(int16_t label, int16_t offset) {
    const int32_t hex = int32_t{label} - offset;
    if (!std::in_range<int16_t>(hex)) {
        return std::nullopt;
    }
    return static_cast<int16_t>(hex);
}

// The unit of class T the prototype builds from the record, off the bus; null without a prototype, or when
// the record is not of the prototype's record class or builds a unit of another class.
template <class T>
std::unique_ptr<T> BuildFromPrototype(Unit* prototype, const VXUnitData& record) {
    if (prototype == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Unit> built(prototype->Create(record));
    auto* unit = dynamic_cast<T*>(built.get());
    if (unit == nullptr) {
        return nullptr;
    }
    built.release();
    return std::unique_ptr<T>(unit);
}

// The ids kept from leaving the battle's bus, in the order they are blocked; null stands for BEGIN_GAME.
constexpr const char* kBattleOnlyMessages[] = {
    "CreateLeader",      "LegalUnits",   "LegalToShock",   "DesignateShock", "EndOrdersPhase",
    "MovementDone",      "UnitSelected", "UnitDeselected", nullptr,          "BeginOWSegment",
    "EndOWSegment",      "ResolveOW",    "UnitOW",         "OWResolved",     "Rally",
    "FinishLeader",      "InitLeader",   "FindLeader",     "ActiveGroup",    "GetUnitByNum",
    "GetCombatUnitByNum"};

template <class T>
void DeleteAll(List<T*>& list) {
    T* item = nullptr;
    while (list.TakeFirst(item)) {
        delete item;
    }
}

}  // namespace

VXLogicalLayer::VXLogicalLayer(const std::string& name) : BattleHandlers(name) {}

VXLogicalLayer::~VXLogicalLayer() {
    DeleteAll(leaders);
    DeleteAll(visitorCombatUnits);
    DeleteAll(homeCombatUnits);
    DeleteAll(groups);
    visitorAI.reset();
    homeAI.reset();
    gameControl.reset();
    delete landscape;
    RemoveTimerCallback(static_cast<Component*>(this),
                        &BusEntry<&VXLogicalLayer::FinishViewingCombatResults>);
}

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
    if (listed == announced.end()) return;
    announced.erase(listed);
    if (!announced.empty()) return;
    Unsubscribe<&VXLogicalLayer::AnnounceOrdersPhase>(msg::BeginLeaderOrdersPhase);
    Unsubscribe<&VXLogicalLayer::AnnounceLegalUnits>(msg::LegalUnits);
}

// The units' handlers only set their own flags: they run one after the other, as the units' own deliveries
// would, with nothing between them. A unit joining meanwhile waits for the next announcement.
void VXLogicalLayer::AnnounceOrdersPhase() {
    const std::vector<VXUnit*> units = announced;
    for (VXUnit* unit : units) unit->OnBeginLeaderOrdersPhase();
}

void VXLogicalLayer::AnnounceLegalUnits(const PossibleMoveData& legalUnits) {
    const std::vector<VXUnit*> units = announced;
    for (VXUnit* unit : units) unit->OnLegalUnits(legalUnits);
}

void VXLogicalLayer::RegisterHandlers() {
    LogicalLayer::RegisterHandlers();
    Subscribe<&VXLogicalLayer::OnMayClose>(Message<NoData, short>{CAN_TERMINATE});
    Subscribe<&VXLogicalLayer::ResetBattle>(msg::CloseGame);
    Subscribe<&VXLogicalLayer::ReadScenarioFile>(msg::LoadScenario);
    Subscribe<&VXLogicalLayer::OnActiveGroup>(msg::ActiveGroup);
    Subscribe<&VXLogicalLayer::OnFindLeader>(msg::FindLeader);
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
        ~ClosedBattle() override {
            control.reset();
            DeleteAll(groups);
            DeleteAll(leaders);
            DeleteAll(units);
            delete map;
        }
    };
    auto closed = std::make_unique<ClosedBattle>();
    std::vector<Component*> components;
    if (gameControl) components.push_back(gameControl.get());
    for (Leader* leader : leaders) components.push_back(leader);
    for (Combat* unit : combatUnits) components.push_back(unit);
    if (landscape) components.push_back(landscape);
    if (visitorAI) components.push_back(visitorAI.get());
    if (homeAI) components.push_back(homeAI.get());
    closed->control = std::move(gameControl);
    std::swap(closed->groups, groups);
    std::swap(closed->leaders, leaders);
    std::swap(closed->units, combatUnits);
    closed->map = std::exchange(landscape, nullptr);
    closed->visitorAI = std::move(visitorAI);
    closed->homeAI = std::move(homeAI);
    CloseBattle(components, std::move(closed));
    unitsByNumberMade = false;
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
    Unsubscribe<&VXLogicalLayer::HandleMoverGone>(msg::UnitEliminated);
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
    activeGroup = nullptr;
    aiScriptName.clear();
    // A shock phase's end still waiting belongs to the closed battle.
    RemoveTimerCallback(static_cast<Component*>(this),
                        &BusEntry<&VXLogicalLayer::FinishViewingCombatResults>);
    MissileCapable::SetVolleyMode(0);
    VXUnit::SetBackwardMovement(0);
}

void VXLogicalLayer::ReadScenarioFile(const ScenarioInfoStruct& request) {
    fixedSides = request.campaign;
    rules::StagedBattle staged;
    int16_t error = rules::kScenarioDamaged;
    try {
        error = StageScenario(request, staged);
    } catch (const Assertion&) {
        error = rules::kScenarioDamaged;
    }
    if (error != 0) {
        ReportBattleError(error, staged.refusal);
        return;
    }
    // A battle still held (no "CloseGame" came first) gives way to the new one whole, or its units would
    // stay beside the new ones on a map that is gone.
    if (landscape != nullptr) {
        ResetBattle();
    }
    TakeOver(staged, request.scenario);
}

void VXLogicalLayer::ReportBattleError(int16_t stringId) {
    ReportBattleError(stringId, {});
}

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

int16_t VXLogicalLayer::StageScenario(const ScenarioInfoStruct& request, rules::StagedBattle& staged) {
    using namespace rules;
    const std::string file = DataFileName(request.file, kMaxScenarioFileName);
    SuperString* raw = nullptr;
    const bool read = !file.empty() && ReadWholeFile(std::filesystem::path(DataFolder(9)) / file, raw);
    const std::unique_ptr<SuperString> stream(raw);
    if (!read) {
        return kScenarioDamaged;
    }
    Scenario& scenario = staged.scenario;
    const int16_t readError = ReadScenario(*stream, scenario);
    // The title names the main window even when the rest of the file is refused.
    if (shell != nullptr && scenario.titleRead) {
        shell->SetMainWindowTitle(scenario.title);
    }
    if (readError != 0) {
        return readError;
    }

    staged.landscape = std::make_unique<VXLogicalLandscape>();
    const std::string mapPath = (std::filesystem::path(DataFolder(9)) / scenario.mapFileName).string();
    if (!staged.landscape->LoadMap(mapPath)) {
        return kMapFileMissing;
    }
    if (const int16_t error = CreateScenarioUnits(staged); error != 0) {
        return error;
    }
    bool homeLeader = false;
    bool visitorLeader = false;
    for (const StagedUnit& built : staged.units) {
        if (built.code == 0) {
            (built.unit->GetSide() == scenario.visitorNation ? visitorLeader : homeLeader) = true;
        }
    }
    if (!homeLeader || !visitorLeader) {
        return kNoLeaderOnEachSide;
    }
    return 0;
}

int16_t VXLogicalLayer::CreateScenarioUnits(rules::StagedBattle& staged) {
    using namespace rules;
    const Scenario& scenario = staged.scenario;
    // Unit numbers are 16-bit, and 0x7FFF stands for no unit.
    if (scenario.units.size() >= size_t{0x7FFF}) {
        return kScenarioDamaged;
    }
    const int16_t offset = staged.landscape->GetHexLabelOffset();
    for (size_t i = 0; i < scenario.units.size(); ++i) {
        VXUnitData& record = *scenario.units[i].record;
        const UnitTypeRow* type = UnitTypeAt(record.artworkIndex);
        if (!ApplyAlliances(record, scenario) || type == nullptr) {
            return kScenarioDamaged;
        }
        const int16_t typeIndex = DirectQuery(msg::GetIndexOfUnitType, std::string(type->name)).value_or(-1);
        const std::optional<int16_t> hex = HexOfLabel(record.hex, offset);
        if (!hex) {
            return kScenarioDamaged;
        }
        record.hex = *hex;
        record.landscape = staged.landscape.get();
        record.unitNumber = static_cast<int16_t>(i);
        if (!staged.landscape->IsInsideMap(record.hex)) {
            return kScenarioDamaged;
        }
        std::unique_ptr<VXUnit> unit;
        if (scenario.units[i].code == 0) {
            unit = CreateLeader(typeIndex, record);
        } else {
            unit = CreateCombatUnit(typeIndex, record);
        }
        if (unit == nullptr) {
            return kScenarioDamaged;
        }
        // No unit stands where no unit may be put: on an impassable hex, or one closed by its six sides.
        for (const int16_t stands : {record.hex, unit->IsTwoHex() ? unit->GetSecondHex() : record.hex}) {
            if (staged.landscape->IsClosedHex(stands) != 0) {
                staged.refusal = "The unit " + record.name + " stands on impassable ground in hex " +
                                 std::to_string(int32_t{stands} + offset) + ".";
                return kScenarioDamaged;
            }
        }
        staged.units.push_back(StagedUnit{scenario.units[i].code, typeIndex, std::move(unit)});
    }
    return 0;
}

bool VXLogicalLayer::ApplyAlliances(VXUnitData& record, const rules::Scenario& scenario) {
    NATION side = rules::NationFromFileCode(record.side & 0xFF);
    if (side != scenario.homeNation && side != scenario.visitorNation) {
        const NATION listed = side;
        side = NATION_NONE;
        for (const auto& [ally, member] : scenario.alliances) {
            if (member == listed && (ally == scenario.homeNation || ally == scenario.visitorNation)) {
                side = ally;
                break;
            }
        }
    }
    if (side == NATION_NONE) {
        return false;
    }
    record.side = static_cast<uint32_t>(side);
    return true;
}

std::unique_ptr<Combat> VXLogicalLayer::CreateCombatUnit(int16_t typeIndex, const VXUnitData& record) {
    std::unique_ptr<Combat> unit = BuildFromPrototype<Combat>(GetPrototype(typeIndex), record);
    if (unit != nullptr && (unit->IsLeader() != 0 ||
                            (unit->IsTwoHex() && (record.landscape == nullptr ||
                                                  !record.landscape->IsInsideMap(unit->GetSecondHex()))))) {
        return nullptr;
    }
    return unit;
}

std::unique_ptr<Leader> VXLogicalLayer::CreateLeader(int16_t typeIndex, const VXUnitData& record) {
    std::unique_ptr<Leader> leader = BuildFromPrototype<Leader>(GetPrototype(typeIndex), record);
    return leader != nullptr && leader->IsLeader() != 0 ? std::move(leader) : nullptr;
}

int16_t VXLogicalLayer::ScriptType(const std::string& name) {
    std::ifstream file(std::filesystem::path(DataFolder(0)) / name);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return 0;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > 49) {
        line.resize(49);
    }
    return !line.empty() && line.back() == '1' ? 1 : 0;
}

void VXLogicalLayer::DescribeLandscape(SCENARIO scenarioValue) {
    const Point size = landscape->GetSize();
    Post(msg::BeginLandscape, LandscapeDefinition{static_cast<int16_t>(scenarioValue), size.x, size.y,
                                                  landscape->GetRegionCount(), landscape->GetArtValue()});
    List<LogicalRegion> regions;
    for (int16_t index = 0; index < landscape->GetRegionCount(); ++index) {
        regions.Append(*landscape->GetRegion(index));
    }
    Post(msg::CreateRegion, regions);
    Post(msg::EndLandscape);
}

void VXLogicalLayer::TakeOver(rules::StagedBattle& staged, SCENARIO scenarioValue) {
    rules::Scenario& scenario = staged.scenario;
    mapFileName = scenario.mapFileName;
    delete landscape;
    landscape = staged.landscape.release();
    landscape->AttachToBus(this);
    hexLabelOffset = landscape->GetHexLabelOffset();
    DescribeLandscape(scenarioValue);
    homeNation = scenario.homeNation;
    visitorNation = scenario.visitorNation;
    homeRoutEdge = scenario.homeRoutEdge;
    visitorRoutEdge = scenario.visitorRoutEdge;
    homeRoutLevel = scenario.homeRoutLevel;
    visitorRoutLevel = scenario.visitorRoutLevel;
    allianceCount = static_cast<int16_t>(scenario.alliances.size());
    homeScripts = scenario.homeScripts;
    visitorScripts = scenario.visitorScripts;
    homeScriptTypes.clear();
    visitorScriptTypes.clear();
    for (const std::string& script : homeScripts) {
        homeScriptTypes.push_back(ScriptType(script));
    }
    for (const std::string& script : visitorScripts) {
        visitorScriptTypes.push_back(ScriptType(script));
    }
    turnLimitOn = scenario.turnLimitOn;
    lastTurn = scenario.lastTurn;
    turnLimitSide = scenario.turnLimitSide;
    for (const Group& group : scenario.groups) {
        groups.Append(new Group(group));
    }

    List<short> artTypes;
    for (rules::StagedUnit& staged : staged.units) {
        VXUnit* unit = staged.unit.release();
        const bool visitor = unit->GetSide() == visitorNation;
        unit->AttachToBus(this);
        if (staged.code == 0) {
            auto* leader = static_cast<Leader*>(unit);
            leaders.Append(leader);
            (visitor ? visitorLeaders : homeLeaders).Append(leader);
            landscape->AddUnitToHex(unit, unit->GetHex());
            const LeaderUnitInfo info(unit->Name(), "", leader->GetInitiative(),
                                      static_cast<NATION>(unit->GetSide()), 0, leader);
            Post(msg::CreateLeader, info);
            leaderTable.Append(info);
        } else {
            auto* combat = static_cast<Combat*>(unit);
            combatUnits.Append(combat);
            (visitor ? visitorCombatUnits : homeCombatUnits).Append(combat);
            landscape->AddUnitToHex(unit, unit->GetHex());
            if (unit->IsTwoHex()) {
                landscape->AddUnitToHex(unit, unit->GetSecondHex());
            }
        }
        unitsByNumberMade = false;
        unit->SetRoutEdge(unit->GetSide() == homeNation ? homeRoutEdge : visitorRoutEdge);
        static_cast<void>(
            Query(msg::LogicalUnitCreated, LogicalCommandInfo(static_cast<uint16_t>(unit->GetUnitNumber()),
                                                              new Container<LOCreateInfo>(LOCreateInfo(
                                                                  staged.typeIndex, unit->GetFacing(),
                                                                  static_cast<NATION>(unit->GetSide()))),
                                                              unit->GetHex(), 0)));
        ++nextUnitNumber;
        if (!artTypes.Contains(staged.typeIndex)) {
            artTypes.Append(staged.typeIndex);
        }
    }
    // Each fighting unit worked its zone of control out as it was made, before any unit stood on the field;
    // a cavalry unit's zone depends on the elephants beside it, so all work it out again in their places.
    for (Combat* unit : combatUnits) {
        if (unit->IsOnMap() != 0) unit->ComputeZones();
    }
    static_cast<void>(DirectQuery(msg::PreloadArt, artTypes));

    for (Combat* unit : combatUnits) {
        ++(unit->GetSide() == homeNation ? homeUnitCount : visitorUnitCount);
        for (Group* group : groups) {
            if (group->GetId() == unit->GetGroupId()) {
                unit->SetGroup(group);
                group->AddUnit(unit);
            }
        }
    }
    List<std::string> homeNames;
    List<std::string> visitorNames;
    for (const List<Leader*>* side : {&homeLeaders, &visitorLeaders}) {
        for (Leader* leader : *side) {
            (side == &homeLeaders ? homeNames : visitorNames).Append(leader->Name());
            LinkSuperior(*leader, *side);
            for (Group* group : groups) {
                if (group->GetId() == leader->GetGroupId()) {
                    leader->SetGroup(group);
                    group->SetLeader(leader);
                    if (group->GetUnits().Count() == 0) {
                        leader->SetGroupless(1);
                    }
                    break;
                }
            }
        }
    }
    homeNationName = NationName(homeNation);
    visitorNationName = NationName(visitorNation);
    Post(msg::ScenarioLoaded, TeamInfoStruct(homeNation, homeNationName, homeNames, visitorNation,
                                             visitorNationName, visitorNames));
}

void VXLogicalLayer::LinkSuperior(Leader& leader, const List<Leader*>& side) {
    if (leader.GetSuperiorId() < 0) {
        return;
    }
    for (Leader* candidate : side) {
        if (candidate->GetGroupId() != leader.GetSuperiorId()) {
            continue;
        }
        // Linked only when the chain above the candidate ends without coming back to him; it is climbed no
        // further than the side has leaders, so a loop made elsewhere cannot hold the load.
        const Leader* above = candidate;
        for (int16_t steps = 0; above != nullptr && above != &leader && steps <= side.Count(); ++steps) {
            above = above->GetSuperior();
        }
        if (above == nullptr) {
            leader.SetSuperior(candidate);
        }
        return;
    }
}

const VXLogicalLayer::NumberedUnit* VXLogicalLayer::NumberedUnitAt(int16_t number) const {
    if (!unitsByNumberMade) {
        unitsByNumber.clear();
        const auto slot = [this](int16_t at) -> NumberedUnit* {
            if (at < 0) return nullptr;
            if (static_cast<size_t>(at) >= unitsByNumber.size())
                unitsByNumber.resize(static_cast<size_t>(at) + 1);
            return &unitsByNumber[static_cast<size_t>(at)];
        };
        for (const List<Combat*>* side : {&visitorCombatUnits, &homeCombatUnits}) {
            for (Combat* unit : *side) {
                NumberedUnit* entry = slot(unit->GetUnitNumber());
                if (entry != nullptr && entry->combat == nullptr) entry->combat = unit;
            }
        }
        for (Leader* leader : leaders) {
            NumberedUnit* entry = slot(leader->GetUnitNumber());
            if (entry != nullptr && entry->leader == nullptr) entry->leader = leader;
        }
        unitsByNumberMade = true;
    }
    if (number < 0 || static_cast<size_t>(number) >= unitsByNumber.size()) return nullptr;
    return &unitsByNumber[static_cast<size_t>(number)];
}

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

ContainerBase* VXLogicalLayer::ChangeFacingEntry(void* object, int32_t, const ContainerBase* data) {
    ChangeFacingStruct request;
    if (!ExtractPayload(data, request)) {
        ReportBadPayload(&VXLogicalLayer::ChangeFacingEntry, kSourceName);
        return nullptr;
    }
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

void VXLogicalLayer::ReportUnknownUnit(const char* message, int16_t number, const char* source,
                                       int32_t line) {
    ReportFailure(std::string(message) + " names unit " + std::to_string(number) +
                      ", which is no unit of the battle it can act on; it was ignored.",
                  source, static_cast<int16_t>(line));
}

void VXLogicalLayer::OnTQHit(const TQHitInfo& info) {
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

void VXLogicalLayer::OnUnitEliminated(const EliminateUnitData& data) {
    Combat* unit = FindCombatUnitByNumber(data.unit);
    if (unit == nullptr) {
        // A leader who leaves the battle posts it too, and keeps his group.
        if (FindLeaderByNumber(data.unit) == nullptr) {
            ReportUnknownUnit("UnitEliminated", data.unit, kSourceName, __LINE__);
        }
        return;
    }
    for (Group* group : groups) {
        if (group->GetId() == unit->GetGroupId()) {
            group->RemoveUnit(unit);
            unit->SetGroup(nullptr);
            return;
        }
    }
}
