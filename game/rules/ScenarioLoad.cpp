// Loading a scenario into the battle: the file read and checked whole, its units and leaders built off the
// bus, and only then the battle taken over by the layer, its map, lists, hexes and groups.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/AppTexts.h"
#include "game/rules/BattleShell.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/UnitTypeTable.h"
#include "game/rules/VXLogicalLayer.h"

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

}  // namespace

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
