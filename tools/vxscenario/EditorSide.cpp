/*
 * Rebuilds a Battle inside the editor's own CScenario and has the editor save it. The stages run
 * in a fixed order: settings, ground, seas, groups, units. Sea sides come after the other ground,
 * units refer to groups by index, and the check of a deep unit's second hex asks the finished map
 * whether that hex is closed. Text from the editor's message boxes is gathered throughout and ends
 * up in the answer, where an empty string means success. A unit that cannot be placed ends the
 * work before the save.
 */
#include "tools/vxscenario/EditorSide.h"

#include <map>
#include <memory>
#include <optional>

#include "editor/document/CScenario.h"
#include "platform/core/backend.h"

namespace vxscenario {

namespace {

// The neighbour across each hexside, by column and row: odd columns sit half a hex lower.
struct Step {
    // evenRow and oddRow are the row shifts when starting from an even or an odd column; direction
    // uses the same codes as Hexside.
    int direction, column, evenRow, oddRow;
};
// NE of column 4, row 3 is column 5, row 2, but NE of column 5, row 3 is column 6, row 3. Codes 3
// and 7 are missing because a hex has no E or W side.
constexpr Step kSteps[] = {{1, 0, -1, -1}, {2, 1, -1, 0}, {4, 1, 0, 1},
                           {5, 0, 1, 1},   {6, -1, 0, 1}, {8, -1, -1, 0}};

// No question is ever asked: the maker gives every name the save needs.
class Unasked : public ScenarioQuestions {
  public:
    // Each override declines at once, so the run never waits for a user.
    bool RunScenarioInfo(CScenario&, ScenarioInfo&, bool) override { return false; }
    bool RunMapInfo(CGameMap&, bool, CPtrList&) override { return false; }
    std::optional<std::string> SaveFileDialog(const std::string&, const std::string&,
                                              const std::string&) override {
        return std::nullopt;
    }
    bool AskOverwriteMapFile(const std::vector<std::string>&) override { return false; }
};

// Gives the first template with this artwork, or nullptr. The object stays in the editor's list,
// so callers copy from it and must not change or delete it.
const CBaseUnit* Template(CUnitList& units, int artwork) {
    CPtrList& templates = units.GetMasterTemplates();
    for (POSITION at = templates.GetHeadPosition(); at != nullptr;) {
        // GetNext also moves the position on, which is why the loop has no step of its own.
        const auto* unit = static_cast<const CBaseUnit*>(templates.GetNext(at));
        if (unit->artwork == artwork) return unit;
    }
    return nullptr;
}

}  // namespace

std::string SaveWithEditor(const Battle& battle, const std::string& scenarioFile) {
    // The editor tells its refusals in message boxes: they become the answer.
    std::string told;
    // The policy writes into the local `told`, so it must not stay installed after this function
    // ends.
    const platform::MessageBoxPolicy previous =
        platform::SetMessageBoxPolicy([&](HWND, const std::string& text, const std::string&, UINT flags) {
            told += (told.empty() ? "" : "; ") + text;
            return platform::SafeMessageBoxAnswer(flags);
        });
    // Puts the old policy back on every way out, exceptions included. It is declared before the
    // scenario, so boxes raised while the scenario is destroyed are still caught.
    struct Restore {
        const platform::MessageBoxPolicy& policy;
        ~Restore() { platform::SetMessageBoxPolicy(policy); }
    } restore{previous};

    Unasked questions;
    CScenario scenario(questions);
    scenario.title = battle.title;
    scenario.author = battle.author;
    scenario.description = battle.description;
    scenario.homeNation = battle.home.nation;
    scenario.visitorNation = battle.visitor.nation;
    scenario.homeRoutEdge = battle.home.edge;
    scenario.visitorRoutEdge = battle.visitor.edge;
    scenario.homeWithdrawal = static_cast<int16_t>(battle.home.routLevel);
    scenario.visitorWithdrawal = static_cast<int16_t>(battle.visitor.routLevel);
    scenario.homeAIFiles = {battle.home.script};
    scenario.visitorAIFiles = {battle.visitor.script};
    scenario.useTurnLimit = battle.lastTurn > 0 ? 1 : 0;
    // Stored one lower than described: last turn 12 becomes 11. Last turn 1 becomes 0, the same
    // number as no limit, so only useTurnLimit tells the two apart.
    scenario.turnLimit = static_cast<int16_t>(battle.lastTurn > 0 ? battle.lastTurn - 1 : 0);
    // The game gives the battle at the time limit to the home side for 1.
    scenario.turnLimitSide = battle.homeWinsAtTime ? 1 : 0;

    CGameMap& map = scenario.map;
    map.SetName(battle.mapName);
    map.Resize(battle.columns, battle.rows);
    map.SetFileName(battle.mapFile);
    const int start = map.GetStartNumber();
    // Column 12, row 5 is start + 1205, so rows must stay below 100 for the numbers to be unique.
    const auto hexOf = [&](int column, int row) { return start + 100 * column + row; };
    // Applies a change to each hex of a block, both corners included. Hexes off the map are
    // skipped because a rectangle can cover the last row that odd columns lack: with 10 rows, row
    // 9 exists in column 4 but not in column 5. The change works on a copy, so nothing counts
    // until SetHex.
    const auto forEach = [&](const Block& block, auto change) {
        for (int column = block.column1; column <= block.column2; ++column) {
            for (int row = block.row1; row <= block.row2; ++row) {
                if (!IsOnMap(battle.columns, battle.rows, column, row)) continue;
                const int hex = hexOf(column, row);
                CHex record = map.GetHex(hex);
                change(record);
                map.SetHex(hex, record);
            }
        }
    };
    for (const Elevation& elevation : battle.elevations)
        forEach(elevation.block, [&](CHex& hex) { hex.SetAltitude(static_cast<int8_t>(elevation.level)); });
    for (const Ground& ground : battle.ground)
        forEach(ground.block, [&](CHex& hex) { hex.AddAttribute(ground.code); });
    for (const Hexside& side : battle.hexsides)
        forEach(side.block, [&](CHex& hex) { hex.AddSideCode(side.direction, side.code); });
    for (const Block& tower : battle.towers)
        forEach(tower, [](CHex& hex) { hex.AddAttribute(editor::kTower); });
    // The sea: water nobody may enter, and every side between it and a hex that is not sea impassable, so
    // that no step, advance, pursuit, rout or rampage crosses into it.
    for (const Block& sea : battle.seas)
        forEach(sea, [&](CHex& hex) {
            // Runs after the elevation statements, so the sea wins where they overlap.
            hex.SetAltitude(0);
            hex.AddAttribute(editor::kImpassable);
        });
    for (const Block& sea : battle.seas)
        for (int column = sea.column1; column <= sea.column2; ++column)
            for (int row = sea.row1; row <= sea.row2; ++row) {
                if (!IsOnMap(battle.columns, battle.rows, column, row)) continue;
                CHex record = map.GetHex(hexOf(column, row));
                for (const Step& step : kSteps) {
                    const int c = column + step.column,
                              r = row + (column % 2 == 0 ? step.evenRow : step.oddRow);
                    // IsSea looks at all the battle's seas, so two blocks that touch keep the side
                    // between them open. Neighbours off the map get no side code.
                    if (IsOnMap(battle.columns, battle.rows, c, r) && !IsSea(battle, c, r))
                        record.AddSideCode(step.direction, editor::kImpassable);
                }
                map.SetHex(hexOf(column, row), record);
            }

    std::vector<CGroup*> groups;
    for (const GroupPlan& plan : battle.groups) {
        // The number given is the group's position in the list. The groupId lookup below returns
        // positions in battle.groups, so the two agree only while scenario.groups starts empty and
        // keeps this order.
        auto group =
            std::make_unique<CGroup>(static_cast<int16_t>(scenario.groups.size()), MakeIdentifier(plan.name));
        group->behaviour = plan.offensive ? CGroup::kOffensive : CGroup::kDefensive;
        for (size_t slot = 0; slot < plan.orders.size(); ++slot) {
            const Order& order = plan.orders[slot];
            CAIOrder& made = group->orders.at(slot);
            made.kind = static_cast<uint32_t>(order.kind);
            made.duration = static_cast<uint16_t>(order.turns);
            // Only a move order (kind 2) has a target hex to convert.
            if (order.kind == 2) made.targetHex = static_cast<uint16_t>(hexOf(order.column, order.row));
        }
        // The plain pointer is taken before the move and stays valid, since moving a unique_ptr
        // leaves the group itself in place.
        groups.push_back(group.get());
        scenario.groups.push_back(std::move(group));
    }
    const auto groupId = [&](const std::string& name) -> int16_t {
        for (size_t i = 0; i < battle.groups.size(); ++i)
            if (battle.groups[i].name == name) return static_cast<int16_t>(i);
        return -1;
    };

    // Each hex the units take, main and second, with the line of the unit that takes it.
    std::map<int, int> taken;
    // All main hexes are entered before any unit is built, so a second hex is also checked against
    // units that come later in the description.
    for (const Unit& unit : battle.units) taken[hexOf(unit.column, unit.row)] = unit.line;
    for (const Unit& unit : battle.units) {
        const std::string where = battle.file + ":" + std::to_string(unit.line) + ": ";
        const CBaseUnit* model = Template(scenario.unitList, unit.artwork);
        if (model == nullptr)
            return where + "the editor has no template of " + "unit type " + std::to_string(unit.artwork);
        std::unique_ptr<CBaseUnit> made(editor::MakeUnit(model->unitType));
        if (!made)
            return where + "the editor makes no unit of " + "unit type " + std::to_string(unit.artwork);
        // Must come before the assignments below, or the template's values would overwrite the
        // description's.
        made->CopyFrom(*model);
        made->nation = unit.home ? battle.home.nation : battle.visitor.nation;
        made->hex = static_cast<int16_t>(hexOf(unit.column, unit.row));
        made->facing = unit.facing;
        made->groupId = groupId(unit.group);
        // Named by its own type: the editor's template of the row may carry another name (a row the game
        // shares among several types, or a spelling of the editor's own).
        made->name = unit.name ? *unit.name : unit.type;
        if (unit.move) made->movementRange = static_cast<int16_t>(*unit.move);
        if (auto* leader = dynamic_cast<CLeader*>(made.get())) {
            if (unit.initiative) leader->initiative = static_cast<int16_t>(*unit.initiative);
            if (unit.command) leader->commandRange = static_cast<int16_t>(*unit.command);
            // A leader whose group is unknown has id -1, which turns into a huge index here, and
            // at() throws instead of writing outside the list.
            groups.at(static_cast<size_t>(made->groupId))->leader = leader;
        }
        if (auto* combat = dynamic_cast<CCombat*>(made.get())) {
            if (unit.quality) combat->troopQuality = static_cast<int16_t>(*unit.quality);
            if (unit.size) combat->size = static_cast<int16_t>(*unit.size);
        }
        auto* shooter = dynamic_cast<CMissileCapable*>(made.get());
        // Missile settings on a type that cannot shoot are refused rather than dropped.
        if (shooter == nullptr && (unit.missile || unit.range || unit.maximum))
            return where + "unit type " + std::to_string(unit.artwork) + " carries no missiles";
        if (shooter != nullptr) {
            if (unit.missile) shooter->missile = *unit.missile;
            if (unit.range) shooter->missileRange = static_cast<int16_t>(*unit.range);
            if (unit.maximum) shooter->missileMaximum = static_cast<int16_t>(*unit.maximum);
        }
        if (const auto* combat = dynamic_cast<const CCombat*>(made.get()); combat && combat->doubleSize) {
            // A unit two hexes deep also stands on the hex behind it, which must be free and on the map.
            const int second = combat->SecondHex() - start;
            // Without the start number, 1205 splits into column 12, row 5. Negative numbers are
            // turned away before the split.
            if (second < 0 || !IsOnMap(battle.columns, battle.rows, second / 100, second % 100))
                return where + "the unit stands two hexes deep and its second hex is off the map";
            const std::string secondHex = std::to_string(second / 100) + " " + std::to_string(second % 100);
            // emplace leaves an existing entry alone, so `other` still names the unit already
            // there. If the hex was free, it is now reserved against later deep units.
            const auto [other, fresh] = taken.emplace(second + start, unit.line);
            if (!fresh)
                return where + "the unit stands two hexes deep and its second hex " + secondHex +
                       " holds the unit of line " + std::to_string(other->second);
            // The game refuses a unit on ground no unit may stand on, either of its hexes.
            if (map.IsClosed(second + start))
                return where + "the unit stands two hexes deep and its second hex " + secondHex +
                       " is impassable";
        }
        // The unique_ptr lets go here so that the unit outlives this pass of the loop; the list
        // and the map both receive the pointer.
        CBaseUnit* placed = made.release();
        scenario.unitList.AddScenarioUnit(placed);
        map.PlaceUnit(placed, placed->hex);
    }

    if (!scenario.OnSaveDocument(scenarioFile))
        return battle.file + ": the editor refused to save it" + (told.empty() ? "" : ": " + told);
    // Even a save that succeeded counts as failed if the editor showed any message.
    if (!told.empty()) return battle.file + ": the editor said: " + told;
    return "";
}

}  // namespace vxscenario
