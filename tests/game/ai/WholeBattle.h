// A whole battle between two computer-led sides, headless: the battle bus with the real units and leaders,
// the turn control and a computer opponent, the figures answering every command, the shell's dialogs
// answered from a script, and a second computer opponent playing the side the battle bus leaves to its
// player. Started as the shell starts a battle and run on the driven clock until "GameEnded".
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bus/AsynchronousBus.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/WinApp.h"
#include "game/ai/ComputerOpponentMaker.h"
#include "game/ai/VXAI.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/UnitTypeRegistry.h"
#include "platform/core/random.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/game/rules/BattleLoad.h"
#include "tests/game/rules/FigureDoubles.h"

namespace aitest {

// The minimal battle with a script a side, ending at its turn limit after ten turns.
inline fixtures::ScenarioFile MinimalScripted() {
    fixtures::ScenarioFile file = fixtures::MinimalBattle();
    file.homeScripts = {"minimal_H1.AI"};
    file.visitorScripts = {"minimal_V1.AI"};
    file.turnLimitOn = 1;
    file.lastTurn = 9;
    return file;
}

// The side the battle bus leaves to its player, played by a computer opponent of its own: when one of
// that side's leaders starts his orders ("InitLeader"), the seat hands the active group to its opponent.
// The opponent sits on a bus of its own below the battle bus, so that its ordering steps and those of the
// battle bus's opponent never reach each other. With `leads` set, the seat hands over only the groups it
// answers true for.
class ComputerSeat : public AsynchronousBus {
  public:
    explicit ComputerSeat(VXLogicalLandscape* map) : AsynchronousBus("computer seat"), ai(map) {}
    ~ComputerSeat() override {
        ai.DetachFromBus();
        DetachFromBus();
    }

    void RegisterHandlers() override {
        AsynchronousBus::RegisterHandlers();
        SubscribeOnParent(msg::InitLeader.Id(), &ComputerSeat::OnInitLeader);
        for (int32_t id : {msg::InitAILeader.Id(), msg::GiveAIOrder.Id()}) {
            BlockEvent(id, 0);
            BlockOnHooks(id, 0);
        }
    }

    VXAI ai;
    std::function<bool(const Group&)> leads;

  private:
    static ContainerBase* OnInitLeader(void* object, int32_t, const ContainerBase*) {
        auto* self = static_cast<ComputerSeat*>(static_cast<Component*>(object));
        const std::optional<Group*> group = self->DirectQuery(msg::ActiveGroup);
        if (group && *group && (!self->leads || self->leads(**group))) {
            const Container<Group*> payload(*group);
            self->AsynchronousBus::Post(self, msg::InitAILeader.Id(), &payload);
        }
        return nullptr;
    }
};

// Every message delivered on the battle bus, folded into a digest by name and, for the plain payloads
// (numbers and texts), by value; the turn count and the battle's result as they come.
class BattleTrace : public Component {
  public:
    // Without `folding` only the turns and the result are kept.
    explicit BattleTrace(bool folding) : Component("battle trace"), folding(folding) {}

    void RegisterHandlers() override {
        if (folding) HookReceiveAll(&BattleTrace::Heard, &BattleTrace::Heard, &BattleTrace::Heard);
        Subscribe<&BattleTrace::OnBeginTurn>(msg::BeginTurn);
        Subscribe<&BattleTrace::OnGameEnded>(msg::GameEnded);
        Subscribe<&BattleTrace::OnRout>(msg::DoRout);
    }
    void OnDetached() override {
        if (folding) UnhookReceiveAll(&BattleTrace::Heard, &BattleTrace::Heard, &BattleTrace::Heard);
    }

    uint64_t digest = 14695981039346656037ull;
    int64_t messages = 0;
    int16_t turns = 0;
    std::optional<short> result;   // "GameEnded": 1 when the home side won
    std::set<int16_t> routed;      // the units told to rout
    std::function<void()> onTurn;  // called at the start of every turn
    std::deque<std::string> last;  // the last lines folded, for the message of a failed test

    // The last lines folded, one a line.
    std::string Tail() const {
        std::string text;
        for (const std::string& line : last) text += line + "\n";
        return text;
    }

    void Fold(const std::string& text) {
        for (unsigned char c : text) {
            digest ^= c;
            digest *= 1099511628211ull;
        }
        digest ^= 0xff;
        digest *= 1099511628211ull;
    }

  private:
    static constexpr size_t kKept = 60;
    bool folding;

    static ContainerBase* Heard(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<BattleTrace*>(static_cast<Component*>(object));
        ++self->messages;
        std::string line = MessageNameOf(id);
        if (line.empty()) line = std::to_string(MessageIdOf(id));
        ReceiveAllData relayed;
        if (ExtractPayload(data, relayed) && relayed.payload) {
            short number = 0;
            unsigned short unsignedNumber = 0;
            long longNumber = 0;
            std::string text;
            if (ExtractPayload(relayed.payload.get(), number))
                line += " " + std::to_string(number);
            else if (ExtractPayload(relayed.payload.get(), unsignedNumber))
                line += " " + std::to_string(unsignedNumber);
            else if (ExtractPayload(relayed.payload.get(), longNumber))
                line += " " + std::to_string(longNumber);
            else if (ExtractPayload(relayed.payload.get(), text))
                line += " " + text;
        }
        self->Fold(line);
        self->last.push_back(line);
        if (self->last.size() > kKept) self->last.pop_front();
        return nullptr;
    }
    void OnBeginTurn(short turn) {
        turns = static_cast<int16_t>(turn + 1);
        if (onTurn) onTurn();
    }
    void OnGameEnded(short won) { result = won; }
    void OnRout(const RoutInfo& rout) { routed.insert(rout.unit); }
};

// A side's script by file name, and its text.
struct SideScript {
    std::string name;
    std::string text;
};

// The library of battle plans and the per-side scripts kept beside the tests.
inline std::string SourceText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
inline std::filesystem::path SourceRoot() {
    return std::filesystem::path(VX_FIXTURES_DIR).parent_path().parent_path();
}
inline SideScript SideFile(const std::string& name) {
    return {name, SourceText(SourceRoot() / "tests" / "game" / "ai" / "sides" / name)};
}

// The size of the larger battle's map, and of each block of ScaledMap that holds a copy of its armies.
constexpr int kLargerColumns = 24;
constexpr int kLargerRows = 18;

// `times` copies of the larger battle's armies (below) on ScaledMap(times), 60 units a copy: the copies fill
// blocks of the larger map's size two to a column of blocks (the second below the first), then the next
// column of blocks to the east. Every copy has three groups a side of its own, named as in the larger
// battle so that the sides' scripts order each copy's groups alike, with leaders of their own ("Home 1",
// then "Home 1 (2)" in the second copy) and a groupless skirmisher a side, so each side has `times` free
// units acting in the same phase. ScaledBattle(1) is the larger battle itself.
inline fixtures::ScenarioFile ScaledBattle(int times) {
    using fixtures::ScenarioUnit;
    fixtures::ScenarioFile file;
    file.title = "Larger Battle";
    file.homeRoutEdge = 3;
    file.visitorRoutEdge = 7;
    file.homeScripts = {"larger_H1.AI"};
    file.visitorScripts = {"larger_V1.AI"};
    file.turnLimitOn = 1;
    file.lastTurn = 14;
    file.turnLimitSide = 1;  // the visitors attack: the home side wins when time runs out
    // The weapons as the scenario file numbers them.
    constexpr uint32_t kBow = 1, kSling = 2, kJavelin = 3, kBolt = 4;
    // One side's army: its unit type codes, artwork rows and places (column offsets from the front line,
    // rows), with missile weapons where the class carries them.
    struct Place {
        uint32_t code;
        int16_t artwork;
        int16_t back;  // 0 in the front line, 1 behind it
        int16_t row;
        int16_t group;  // 0 to 2, -1 for none
        uint32_t missile = 0;
        uint16_t range = 0;
        uint16_t tq = 6;
        uint8_t twoHex = 0;
    };
    const std::vector<Place> army{
        {2, 24, 0, 1, 0},
        {9, 78, 0, 2, 0},
        {2, 107, 0, 3, 0},
        {16, 112, 0, 4, 0},
        {4, 39, 0, 5, 0, kBow, 2},
        {3, 31, 1, 2, 0, kJavelin, 1},
        {9, 79, 1, 3, 0},
        {5, 42, 1, 4, 0, kJavelin, 1},
        {6, 45, 0, 6, 1},
        {6, 47, 0, 7, 1},
        {12, 102, 0, 8, 1, 0, 0, 6, 1},
        {13, 104, 0, 10, 1},
        {6, 45, 0, 11, 1},
        {7, 46, 1, 6, 1, kJavelin, 1},
        {6, 49, 1, 7, 1},
        {17, 114, 1, 8, 1},
        {8, 70, 1, 9, 1, kJavelin, 1},
        {15, 111, 1, 10, 1, kJavelin, 1},
        {6, 45, 1, 11, 1},
        {10, 84, 0, 12, 2, kSling, 3, 4},
        {7, 55, 0, 13, 2, kBow, 3, 5},
        {8, 70, 0, 14, 2, kJavelin, 1},
        {10, 84, 0, 15, 2, kSling, 3, 4},
        {7, 55, 0, 16, 2, kBow, 3, 5},
        {1, 18, 1, 13, 2, kBolt, 5},
        {1, 19, 1, 15, 2, kBolt, 4},
        {10, 84, 1, 0, -1, kSling, 3, 4},
    };
    const int16_t leaderRows[3] = {3, 8, 14};
    const char* const groupNames[3] = {"Left_Wing", "Center", "Right_Wing"};
    for (int copy = 0; copy < times; ++copy) {
        const auto firstRow = static_cast<int16_t>(copy % 2 * kLargerRows);
        const auto firstColumn = static_cast<int16_t>(copy / 2 * kLargerColumns);
        const std::string copyName = copy == 0 ? "" : " (" + std::to_string(copy + 1) + ")";
        for (uint32_t side : {1u, 2u}) {
            const bool home = side == 2;
            const auto front = static_cast<int16_t>(firstColumn + (home ? 16 : 7));
            const int16_t step = home ? 1 : -1;  // toward the rear
            const auto firstGroup = static_cast<int16_t>(6 * copy + (home ? 4 : 1));
            for (int16_t group = 0; group < 3; ++group)
                file.groups.push_back({static_cast<int16_t>(firstGroup + group), groupNames[group]});
            for (int16_t group = 0; group < 3; ++group) {
                ScenarioUnit leader = ScenarioUnit::Leader(
                    std::string(home ? "Home " : "Visiting ") + std::to_string(group + 1) + copyName, side,
                    static_cast<int16_t>(1000 + (front + 2 * step) * 100 + firstRow + leaderRows[group]),
                    static_cast<int16_t>(firstGroup + group), home ? 8 : 9);
                leader.initiative = static_cast<uint16_t>(3 + group % 2);
                leader.facing = home ? 7 : 3;
                file.units.push_back(leader);
            }
            for (const Place& place : army) {
                // A two-hex unit's second hex lies to its right: below it facing east, above it facing west.
                const int16_t row =
                    static_cast<int16_t>(firstRow + place.row + (home && place.twoHex ? 1 : 0));
                ScenarioUnit unit = ScenarioUnit::Fighter(
                    place.code, place.artwork, side,
                    static_cast<int16_t>(1000 + (front + place.back * step) * 100 + row),
                    place.group < 0 ? int16_t{-1} : static_cast<int16_t>(firstGroup + place.group));
                unit.name = (home ? "H" : "V") + std::to_string(file.units.size());
                unit.facing = home ? 7 : 3;
                unit.missile = place.missile;
                unit.range = place.range;
                unit.supply = place.missile != 0 ? 6 : 0;
                unit.tq = place.tq;
                unit.twoHex = place.twoHex;
                file.units.push_back(unit);
            }
        }
    }
    return file;
}

// The map of ScaledBattle(times): open ground of one block of 24 columns by 18 rows a copy (label offset
// 1000); 24 by 36 for two copies, 48 by 36 for four.
inline fixtures::MapFile ScaledMap(int times) {
    return fixtures::MapFile(kLargerColumns * ((times + 1) / 2), kLargerRows * std::min(times, 2));
}

// A larger battle with every class of fighting unit on both sides, on open ground 24 columns by 18 rows
// (label offset 1000). The visitors (file code 1) stand in columns 6 and 7 facing east, the home side (2) in
// columns 16 and 17 facing west, each with three groups (Left_Wing, Center, Right_Wing) and their leaders
// behind them, and one groupless skirmisher; 60 units in all. The sides' scripts are named "larger_H1.AI" and
// "larger_V1.AI"; the battle ends by rout, or after 15 turns with the home side the winner.
inline fixtures::ScenarioFile LargerBattle() {
    return ScaledBattle(1);
}

inline fixtures::MapFile LargerMap() {
    return ScaledMap(1);
}

// `map` with rough ground strewn over it, the same in every run: woods, rocky ground and marsh on about a
// third of the hexes, elevations 1 to 3 in broad swells, and minor rivers and walls on some hexsides.
inline fixtures::MapFile RoughGround(fixtures::MapFile map) {
    std::mt19937 random(530u);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int column = 0; column < map.Columns(); ++column) {
        for (int row = 0; row < map.Rows(); ++row) {
            const auto hex = static_cast<int16_t>(column * 100 + row);
            map.Elevation(hex, static_cast<uint8_t>(1 + (column / 5 + row / 4) % 3));
            const int roll = percent(random);
            if (roll < 15)
                map.Terrain(hex, {1});
            else if (roll < 25)
                map.Terrain(hex, {2});
            else if (roll < 32)
                map.Terrain(hex, {3});
            if (row == map.Rows() - 1) continue;
            const int side = percent(random);
            if (side < 6)
                map.Side(hex, 5, {6});
            else if (side < 9)
                map.Side(hex, 5, {11});
        }
    }
    return map;
}

// The battle with the two sides' scripts exchanged: the home side attacks with the visitors' plan.
inline fixtures::ScenarioFile ScriptsSwapped(fixtures::ScenarioFile file) {
    std::swap(file.homeScripts, file.visitorScripts);
    return file;
}

// The battle with every fighting unit out of its group: all of them act as free units; the leaders keep
// their (now empty) groups.
inline fixtures::ScenarioFile AllUnitsFree(fixtures::ScenarioFile file) {
    for (fixtures::ScenarioUnit& unit : file.units)
        if (unit.code != 0) unit.groupId = -1;
    return file;
}

// The battle with the visitors as nation 9 (file code 9), whose own rules apply in some built-in battles.
inline fixtures::ScenarioFile VisitorsAsNation9(fixtures::ScenarioFile file) {
    for (fixtures::ScenarioUnit& unit : file.units)
        if (unit.side == file.visitorNation) unit.side = 9;
    file.visitorNation = 9;
    return file;
}

inline std::vector<SideScript> LargerSides() {
    return {SideFile("larger_H1.AI"), SideFile("larger_V1.AI")};
}

// One way of playing the larger battle: its scenario, map and scripts, whether the deployment phase is played
// (the armies then stand where the scenario put them), and the built-in battle whose own rules apply.
struct BattleVariant {
    std::string name;
    fixtures::ScenarioFile file;
    fixtures::MapFile map;
    std::vector<SideScript> sides;
    bool deployment = false;
    SCENARIO scenario = SCENARIO_NONE;
};

// The variants a soak plays: the larger battle as it is and with the sides' scripts exchanged, on open and on
// rough ground; with every unit free; with the deployment phase; with the visitors as nation 9 under the
// late-arrival rule and under the exit rule; and twice and four times the armies on a map as many times
// larger, each copy with its free units.
inline std::vector<BattleVariant> BattleVariants() {
    const fixtures::ScenarioFile larger = LargerBattle();
    const std::vector<SideScript> sides = LargerSides();
    return {
        {"Larger", larger, LargerMap(), sides},
        {"LargerSwapped", ScriptsSwapped(larger), LargerMap(), sides},
        {"Rough", larger, RoughGround(LargerMap()), sides},
        {"RoughSwapped", ScriptsSwapped(larger), RoughGround(LargerMap()), sides},
        {"AllFree", AllUnitsFree(larger), LargerMap(), sides},
        {"Deployment", larger, LargerMap(), sides, true},
        {"Nation9LateArrival", VisitorsAsNation9(larger), LargerMap(), sides, false, SCENARIO_SABIS},
        {"Nation9Exit", VisitorsAsNation9(larger), LargerMap(), sides, false, SCENARIO_RUSPINA},
        {"Twice", ScaledBattle(2), ScaledMap(2), sides},
        {"FourTimes", ScaledBattle(4), ScaledMap(4), sides},
    };
}

class WholeBattle {
  public:
    // Driven time of one step of the program's loop: long enough for every timer of the battle.
    static constexpr DWORD kTick = 600;

    // The scenario and the map, with the scripts its sides name, in a data folder of their own beside the
    // library of battle plans. The battle bus's opponent commands the visitors; the seat the home side.
    WholeBattle(const fixtures::ScenarioFile& file, const fixtures::MapFile& map,
                const std::vector<SideScript>& scripts, bool traced = true)
        : WholeBattle(file.homeRoutLevel, file.visitorRoutLevel, file.turnLimitOn, traced) {
        for (const SideScript& script : scripts) {
            std::ofstream(std::filesystem::path(battle.folder) / script.name, std::ios::binary)
                << script.text;
        }
        map.Write(battle.folder + "/" + file.map);
        file.Write(battle.folder + "/battle.scn");
    }
    // A battle as the game ships it: the scenario `file` of `folder` (as "battle.scn") with the map and the
    // scripts it names, played under the rules of the built-in battle `scenario`; the rout levels and the
    // turn limit as the scenario gives them. Start refuses it when the scenario cannot be read.
    WholeBattle(const std::filesystem::path& folder, const std::string& file, SCENARIO scenario,
                bool traced = true)
        : WholeBattle(Made(folder / file), traced) {
        this->scenario = scenario;
    }
    explicit WholeBattle(const BattleVariant& variant, bool traced = true)
        : WholeBattle(variant.file, variant.map, variant.sides, traced) {
        battle.shell.routChoice.defaultDeployments = variant.deployment ? 0 : 1;
        scenario = variant.scenario;
    }
    ~WholeBattle() {
        seat.reset();
        input.DetachFromBus();
        trace.DetachFromBus();
        figures.DetachFromBus();
        MainWindowHandle = nullptr;
        DestroyWindow(mainWindow);
    }

    // Seeds the dice, loads the scenario and starts the battle as the shell does; false when the load or the
    // start was refused.
    bool Start(unsigned seed) {
        crt::srand(seed);
        battle.Request("battle.scn");
        const std::vector<TeamInfoStruct> loaded = battle.appLog.All<TeamInfoStruct>("ScenarioLoaded");
        if (loaded.empty()) return false;
        static_cast<void>(input.Query(msg::CreateGameControl, scenario));
        if (input.Query(msg::LeaderControl).value_or(0) != 1) return false;
        if (!SeatHomeSide()) return false;
        static_cast<void>(input.Query(msg::InitializeUnits, loaded.front()));
        static_cast<void>(input.Query(msg::RoutLevels, 1L));
        input.Post(msg::BeginGame, short{0});
        return true;
    }

    // Opens the saved game at `path` as the shell opens a saved battle: the scenario loaded again, the turn
    // control, the battle's block read back, the home side's opponent seated anew, the units set up; then
    // seeds the dice and resumes the battle. False when the load was refused.
    bool Resume(const std::string& path, unsigned seed) {
        battle.Request("battle.scn");
        const std::vector<TeamInfoStruct> loaded = battle.appLog.All<TeamInfoStruct>("ScenarioLoaded");
        if (loaded.empty()) return false;
        static_cast<void>(input.Query(msg::CreateGameControl, scenario));
        if (input.Query(msg::LoadGame, path).value_or(0) != 1) return false;
        if (!SeatHomeSide()) return false;
        static_cast<void>(input.Query(msg::InitializeUnits, loaded.front()));
        crt::srand(seed);
        input.Post(msg::BeginGame, short{1});
        return true;
    }

    // Runs the program's loop until "GameEnded" or `maxTicks` steps of driven time; true when it ended.
    // `eachStep`, when given, looks at the battle after every step's tasks.
    bool Run(int maxTicks = 20000, const std::function<void()>& eachStep = {}) {
        for (int tick = 0; tick < maxTicks && !trace.result; ++tick) {
            battle.fixture.app.RunAllTasks();
            if (eachStep) eachStep();
            if (trace.result) break;
            battle.fixture.platform.RunFor(kTick);
        }
        battle.fixture.app.RunAllTasks();
        return trace.result.has_value();
    }

    // What is still awaited: an opponent's pending units, withdrawal or group move, the battle bus's
    // completions and free units, a busy state, queued tasks. Empty once a battle has ended cleanly.
    std::vector<std::string> OpenWaits() {
        std::vector<std::string> open;
        for (VXAI* ai : {HomeAI(), VisitorAI()}) {
            if (ai == nullptr) continue;
            const std::string who = ai == HomeAI() ? "home opponent: " : "visiting opponent: ";
            if (!ai->PendingUnits().IsEmpty()) open.push_back(who + "units pending");
            if (ai->IsWaiting()) open.push_back(who + "waiting on a withdrawal");
            if (ai->IsGroupMoveUnderWay()) open.push_back(who + "group move under way");
        }
        if (!battle.layer.PendingCompletions().IsEmpty()) open.push_back("shock completions pending");
        if (!battle.layer.FreeUnitsPending().IsEmpty()) open.push_back("free units pending");
        if (!battle.fixture.app.IsNotWaiting()) open.push_back("busy state");
        if (battle.fixture.app.PendingTasks() != 0) open.push_back("tasks queued");
        return open;
    }

    // What breaks the battle's bookkeeping now: a unit on the map that its hexes do not hold or that
    // stands off the map, a hex holding a unit that is not there, cohesion hits beyond troop quality, a
    // side's tally of routing units that disagrees with its routing units.
    std::vector<std::string> BrokenInvariants() {
        std::vector<std::string> broken;
        const VXLogicalLandscape& map = *battle.layer.GetLandscape();
        const auto name = [](const VXUnit* unit) { return "unit " + std::to_string(unit->GetUnitNumber()); };
        std::vector<const VXUnit*> units;
        for (Combat* unit : *battle.layer.AllCombatUnits()) units.push_back(unit);
        for (Leader* leader : battle.layer.Leaders()) units.push_back(leader);
        for (const VXUnit* unit : units) {
            if (!unit->IsOnMap()) continue;
            for (int16_t hex : {unit->GetHex(), unit->GetSecondHex()}) {
                if (hex == -1 && unit->IsTwoHex() == 0) continue;
                if (!map.IsInsideMap(hex)) {
                    broken.push_back(name(unit) + " off the map at " + std::to_string(hex));
                    continue;
                }
                const List<const VXUnit*>& there = map.GetUnitsInHex(hex);
                if (std::find(there.begin(), there.end(), unit) == there.end())
                    broken.push_back(name(unit) + " not held by its hex " + std::to_string(hex));
            }
        }
        const Point size = map.GetSize();
        for (int16_t column = 0; column < size.x; ++column) {
            for (int16_t row = 0; row < size.y; ++row) {
                const auto hex = static_cast<int16_t>(column * 100 + row);
                for (const VXUnit* unit : map.GetUnitsInHex(hex)) {
                    if (unit->IsOnMap() && (unit->GetHex() == hex || unit->GetSecondHex() == hex)) continue;
                    broken.push_back("hex " + std::to_string(hex) + " holds " + name(unit) +
                                     ", which is not there");
                }
            }
        }
        int16_t routing[2] = {0, 0};
        for (Combat* unit : *battle.layer.AllCombatUnits()) {
            if (unit->GetCohesionHits() > unit->GetTroopQuality())
                broken.push_back(name(unit) + " has more hits than troop quality");
            const COMBATTYPE type = unit->GetCombatType();
            const bool tallied =
                type != COMBAT_ELEPHANT && type != COMBAT_CHARIOT && type != COMBAT_ARTILLERY;
            if (tallied && unit->IsRouting() && !unit->IsRemovedFromPlay())
                ++routing[unit->GetSide() == battle.layer.HomeNation() ? 0 : 1];
        }
        const std::optional<EndOfGameResults> results = input.Query(msg::GetGameResults);
        if (results &&
            (results->firstRoutingCount != routing[0] || results->secondRoutingCount != routing[1]))
            broken.push_back("routing tallies " + std::to_string(results->firstRoutingCount) + "/" +
                             std::to_string(results->secondRoutingCount) + " for routing units " +
                             std::to_string(routing[0]) + "/" + std::to_string(routing[1]));
        return broken;
    }

    // The side's combat units that routed or left the battle.
    int16_t BrokenUnits(bool home) const {
        int16_t count = 0;
        for (Combat* unit : home ? battle.layer.HomeCombatUnits() : battle.layer.VisitorCombatUnits())
            if (unit->IsRemovedFromPlay() || trace.routed.count(unit->GetUnitNumber()) != 0) ++count;
        return count;
    }

    GameControl* Control() const { return dynamic_cast<GameControl*>(battle.layer.GetGameControl()); }
    VXAI* HomeAI() const { return seat ? &seat->ai : nullptr; }
    VXAI* VisitorAI() const { return dynamic_cast<VXAI*>(battle.layer.VisitorAI()); }
    VXLogicalLayer& Layer() { return battle.layer; }

    fixtures::BattleLoad battle;
    fixtures::EchoingFigures figures;
    BattleTrace trace;
    fixtures::Sender input;

  private:
    // The scenario maker's files, read for their rout levels, turn limit, map and scripts.
    struct MadeFiles {
        std::filesystem::path scenario;
        rules::Scenario read;
        bool readable = false;
    };
    static MadeFiles Made(const std::filesystem::path& path) {
        MadeFiles made{path, {}, false};
        const std::string bytes = SourceText(path);
        SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
        made.readable = !bytes.empty() && stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())) &&
                        rules::ReadScenario(stream, made.read) == 0;
        return made;
    }
    WholeBattle(const MadeFiles& made, bool traced)
        : WholeBattle(made.read.homeRoutLevel, made.read.visitorRoutLevel, made.read.turnLimitOn, traced) {
        if (!made.readable) return;
        const std::filesystem::path from = made.scenario.parent_path();
        const std::filesystem::path to(battle.folder);
        std::filesystem::copy_file(made.scenario, to / "battle.scn");
        std::filesystem::copy_file(from / made.read.mapFileName, to / made.read.mapFileName,
                                   std::filesystem::copy_options::overwrite_existing);
        for (const auto* scripts : {&made.read.homeScripts, &made.read.visitorScripts})
            for (const std::string& script : *scripts)
                std::filesystem::copy_file(from / script, to / script,
                                           std::filesystem::copy_options::overwrite_existing);
    }
    // What every battle shares: the leaders' prototypes, the turn control and the opponents, the rout
    // choice, the library of battle plans, the main window and the listeners on the battle bus.
    WholeBattle(int16_t homeRoutLevel, int16_t visitorRoutLevel, int16_t turnLimitOn, bool traced)
        : trace(traced) {
        for (int16_t row = 0; row < rules::kUnitTypeCount; ++row) {
            const auto& type = rules::kUnitTypeTable[static_cast<size_t>(row)];
            if (type.unitClass == rules::UnitClass::kLeader)
                battle.layer.SetPrototype(type.prototypeIndex, rules::MakeUnitPrototype(row));
        }
        battle.layer.SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
        ai::InstallComputerOpponent(battle.layer);
        battle.shell.routChoice.result = 1;
        battle.shell.routChoice.homeRoutLevel = homeRoutLevel;
        battle.shell.routChoice.visitorRoutLevel = visitorRoutLevel;
        battle.shell.routChoice.turnLimits = turnLimitOn;
        std::filesystem::copy_file(SourceRoot() / "data" / "ai" / "basicman.ai",
                                   std::filesystem::path(battle.folder) / "basicman.ai");
        WNDCLASS mainClass{};
        mainClass.lpfnWndProc = &MainWindowProc;
        mainClass.lpszClassName = "WholeBattleMain";
        RegisterClass(&mainClass);
        mainWindow = CreateWindow("WholeBattleMain", "Battle", 0, 50, 50, 700, 500, nullptr, nullptr, nullptr,
                                  nullptr);
        SetWindowLongPtr(mainWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&input));
        MainWindowHandle = mainWindow;
        figures.AttachToBus(&battle.layer);
        trace.AttachToBus(&battle.layer);
        input.AttachToBus(&battle.layer);
    }

    // The main window turns the turn control's end-of-battle command into the bus message, as the game's
    // frame does.
    static LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && wParam == GameControl::kEndGameCommand) {
            auto* sender = reinterpret_cast<fixtures::Sender*>(GetWindowLongPtr(window, GWLP_USERDATA));
            if (sender) sender->Post(msg::EndGame);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    // The home side's computer opponent on its seat, with the side's first script; false when it does not
    // compile.
    bool SeatHomeSide() {
        seat = std::make_unique<ComputerSeat>(battle.layer.GetLandscape());
        seat->AttachToBus(&battle.layer);
        seat->ai.AttachToBus(seat.get());
        seat->ai.SetUnitList(const_cast<List<Combat*>*>(battle.layer.AllCombatUnits()));
        seat->ai.SetLeaderList(const_cast<List<Leader*>*>(&battle.layer.Leaders()));
        seat->ai.SetGroupList(const_cast<List<Group*>*>(&battle.layer.Groups()));
        const std::vector<std::string>& homeScripts = battle.layer.HomeScripts();
        if (homeScripts.empty() ||
            !seat->ai.CompileScript((std::filesystem::path(battle.folder) / homeScripts.front()).string()))
            return false;
        for (Leader* leader : battle.layer.HomeLeaders()) leader->SetComputerControlled();
        return true;
    }

    HWND mainWindow = nullptr;
    std::unique_ptr<ComputerSeat> seat;
    SCENARIO scenario = SCENARIO_NONE;
};

}  // namespace aitest
