// The battles the build makes: each loads in the game, both sides are given to the computer, and it is
// fought to its end with nothing left awaited, the battle's books kept and both sides acting; no unit ever
// stands on a hex the battlefield draws as sea, nor walks across one in a move, advance, pursuit, rout or
// rampage. Every unit of every battle is called what it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/bus/SuperString.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/fixtures/DrawnGround.h"
#include "tests/game/ai/WholeBattle.h"
#include "tools/vxscenario/Description.h"

namespace {

struct BattleCase {
    const char* file;
    unsigned seed;
};

void PrintTo(const BattleCase& battle, std::ostream* out) {
    *out << battle.file << " seed " << battle.seed;
}

// The combat units of a side that stand elsewhere than where the scenario put them.
int Moved(const List<Combat*>& units, const std::vector<int16_t>& start) {
    int moved = 0;
    size_t i = 0;
    for (Combat* unit : units) {
        if (i < start.size() && (unit->GetHex() != start[i] || unit->IsRemovedFromPlay())) ++moved;
        ++i;
    }
    return moved;
}

std::vector<int16_t> Hexes(const List<Combat*>& units) {
    std::vector<int16_t> hexes;
    for (Combat* unit : units) hexes.push_back(unit->GetHex());
    return hexes;
}

bool IsSea(const VXLogicalLandscape& map, int16_t hex) {
    const LogicalRegion* region = map.IsInsideMap(hex) ? map.GetRegionOfHex(hex) : nullptr;
    return region != nullptr && fixtures::GroundOf(*region) == fixtures::DrawnGround::kSea;
}

// The units standing at sea now.
void LookForUnitsAtSea(aitest::WholeBattle& battle, std::vector<std::string>& found) {
    const VXLogicalLandscape& map = *battle.Layer().GetLandscape();
    std::vector<const VXUnit*> units;
    for (Combat* unit : *battle.Layer().AllCombatUnits()) units.push_back(unit);
    for (Leader* leader : battle.Layer().Leaders()) units.push_back(leader);
    for (const VXUnit* unit : units)
        for (const int16_t hex : {unit->GetHex(), unit->GetSecondHex()})
            if (unit->IsOnMap() && IsSea(map, hex))
                found.push_back("unit " + std::to_string(unit->GetUnitNumber()) + " stands at sea on " +
                                std::to_string(hex));
}

// Every path a figure was told to walk that passes a hex at sea.
void LookForWalksAtSea(aitest::WholeBattle& battle, std::vector<std::string>& found) {
    const VXLogicalLandscape& map = *battle.Layer().GetLandscape();
    for (const LogicalCommandInfo& command : battle.figures.commands) {
        List<short> path;
        if (!ExtractPayload(command.data.get(), path)) continue;
        for (const short hex : path)
            if (IsSea(map, hex))
                found.push_back("unit " + std::to_string(command.objectNumber) + " walked (" +
                                fixtures::EchoingFigures::CommandName(command) + ") across the sea at " +
                                std::to_string(hex));
    }
}

class Battles : public ::testing::TestWithParam<BattleCase> {};

TEST_P(Battles, AreFoughtToTheirEndByTwoComputerSides) {
    const BattleCase made = GetParam();
    // The shell plays the battles of its scenario table under their own rules, by their place in it.
    SCENARIO scenario = SCENARIO_NONE;
    for (size_t i = 0; i < rules::kScenarioTable.size(); ++i)
        if (std::string(rules::kScenarioTable[i].file) == made.file) scenario = static_cast<SCENARIO>(i);
    ASSERT_NE(scenario, SCENARIO_NONE) << made.file << " is no battle of the scenario table";
    aitest::WholeBattle battle(std::filesystem::path(VX_GAME_DATA), made.file, scenario, false);
    ASSERT_TRUE(battle.Start(made.seed)) << made.file << " was refused";
    const std::vector<int16_t> homeStart = Hexes(battle.Layer().HomeCombatUnits());
    const std::vector<int16_t> visitorStart = Hexes(battle.Layer().VisitorCombatUnits());
    ASSERT_FALSE(homeStart.empty());
    ASSERT_FALSE(visitorStart.empty());
    std::vector<std::string> atSea;
    ASSERT_TRUE(battle.Run(20000, [&] { LookForUnitsAtSea(battle, atSea); })) << "the battle ended nowhere";
    LookForWalksAtSea(battle, atSea);
    EXPECT_TRUE(atSea.empty()) << atSea.size() << " times at sea, first: " << atSea.front();
    const std::vector<std::string> open = battle.OpenWaits();
    EXPECT_TRUE(open.empty()) << open.front();
    const std::vector<std::string> broken = battle.BrokenInvariants();
    EXPECT_TRUE(broken.empty()) << broken.front();
    const int homeMoved = Moved(battle.Layer().HomeCombatUnits(), homeStart);
    const int visitorMoved = Moved(battle.Layer().VisitorCombatUnits(), visitorStart);
    EXPECT_GT(homeMoved, 0) << "the home side never moved";
    EXPECT_GT(visitorMoved, 0) << "the visitors never moved";
    // The table of the battles: winner, turns and the units each side lost.
    std::printf("BATTLE %-13s seed %u: %s won in %d turns; lost home %d of %zu, visitors %d of %zu\n",
                made.file, made.seed, battle.trace.result.value_or(0) == 1 ? "home" : "visitors",
                battle.trace.turns, battle.BrokenUnits(true), homeStart.size(), battle.BrokenUnits(false),
                visitorStart.size());
}

constexpr const char* kBattles[] = {"DYRRHACH.SCN", "PHARSAL.SCN", "RUSPINA.SCN", "THAPSUS.SCN", "MUNDA.SCN",
                                    "VERCELL.SCN",  "CHAERON.SCN", "BIBRAC.SCN",  "SABIS.SCN"};
constexpr unsigned kSeeds[] = {101, 202, 303};

// The seeds of each battle: the three above, and with VX_BATTLE_SEEDS set (scripts/soak battles) that many
// more from 1000.
std::vector<BattleCase> Cases() {
    const char* more = std::getenv("VX_BATTLE_SEEDS");
    const unsigned extra = more != nullptr ? static_cast<unsigned>(std::strtoul(more, nullptr, 10)) : 0;
    std::vector<BattleCase> cases;
    for (const char* file : kBattles) {
        for (unsigned seed : kSeeds) cases.push_back({file, seed});
        for (unsigned seed = 1000; seed < 1000 + extra; ++seed) cases.push_back({file, seed});
    }
    return cases;
}

// Every unit is called what it is: the game's name of its type, or the name its description gives it; never
// the name of the editor's template for its row, which may be another type's or misspelt.
TEST(MadeBattleNames, EveryUnitIsCalledByItsTypeUnlessItsDescriptionNamesIt) {
    for (const char* file : kBattles) {
        const std::string stem = std::string(file).substr(0, std::string(file).find('.'));
        const std::string description =
            aitest::SourceText(std::filesystem::path(VX_SOURCE_DIR) / "data" / "scenarios" / (stem + ".txt"));
        const vxscenario::Battle battle = vxscenario::ReadDescription(description, stem + ".txt");
        const std::string bytes = aitest::SourceText(std::filesystem::path(VX_GAME_DATA) / file);
        SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
        ASSERT_TRUE(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()))) << file;
        rules::Scenario scenario;
        ASSERT_EQ(rules::ReadScenario(stream, scenario), 0) << file;
        ASSERT_EQ(scenario.units.size(), battle.units.size()) << file;
        for (const rules::ScenarioUnitRecord& made : scenario.units) {
            const VXUnitData& record = *made.record;
            // The editor numbers the hexes from 1000.
            const auto described = std::find_if(
                battle.units.begin(), battle.units.end(),
                [&](const auto& unit) { return 1000 + 100 * unit.column + unit.row == record.hex; });
            ASSERT_NE(described, battle.units.end()) << file << " hex " << record.hex;
            ASSERT_EQ(record.artworkIndex, described->artwork) << file << " line " << described->line;
            const std::string type = rules::kUnitTypeTable.at(static_cast<size_t>(record.artworkIndex)).name;
            EXPECT_EQ(record.name, described->name.value_or(type)) << file << " line " << described->line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Made, Battles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BattleCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
