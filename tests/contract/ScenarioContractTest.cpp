// The scenario file between the two programs: a scenario the editor saved is read by the game's scenario
// reader, which agrees on its sides, alliances, script and map names, turn limit, groups and units.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/bus/SuperString.h"
#include "game/model/MissileCapable.h"
#include "game/rules/ScenarioReader.h"
#include "platform/core/testing.h"
#include "tests/contract/EditorScenarios.h"

namespace {

using contract::PlainScenario;
using contract::PlainUnit;

// A folder under the system's temporary directory that lives as long as the object. Its name
// varies only with the process id, so two alive at once in one process would share it and the
// first destroyed would empty it for both; each test holds just one.
class ScratchFolder {
  public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("vx_scenarios_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string Path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// Returns what the game's reader returns, which the tests expect to be 0, or -1 when the stream
// does not take the bytes. A file that cannot be opened is not reported here: it reaches the
// reader as an empty stream.
int16_t ReadWithGame(const std::string& path, rules::Scenario& scenario) {
    // Binary mode hands the reader the line endings just as the editor wrote them.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
    if (!stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()))) return -1;
    return rules::ReadScenario(stream, scenario);
}

TEST(ScenarioContract, TheGameReadsTheScenarioTheEditorSaved) {
    platform::TestPlatform platform;
    ScratchFolder folder;
    PlainScenario plain;
    plain.title = "Hill Fight";
    plain.homeNation = 0;     // the game's Greeks
    plain.visitorNation = 6;  // the game's Romans
    // The edges are direction codes: 7 must be read back as DIRECTION_WEST and 3 as
    // DIRECTION_EAST.
    plain.homeEdge = 7;
    plain.visitorEdge = 3;
    plain.homeLevel = 2;
    plain.visitorLevel = 3;
    plain.homeAllies = {3};
    plain.visitorAllies = {8};
    plain.useTurnLimit = true;
    // The game holds the limit as its last turn, one less: 10 here is read back as 9.
    plain.turnLimit = 10;
    plain.turnLimitSide = 1;
    // The ids 4 and 9 are not the groups' positions, so a reader that numbered groups by their
    // order would fail the checks below.
    plain.groups = {{4, "Left_Wing", {}, 3}, {9, "Guard", {}, 3}};
    PlainUnit ann{"Ann", true, 0, 101, 2, 1, 4, 0};
    // Bo's group id of -1 matches neither group and must come back unchanged, while Ann and Cy
    // name groups 4 and 9.
    PlainUnit bo{"Bo", false, 6, 203, 6, 20, -1, 2};
    PlainUnit cy{"Cy", true, 6, 300, 7, 2, 9, 0};
    plain.units = {ann, bo, cy};
    // The last argument is the stem of the saved names: "hill" gives the scripts hill_H1.AI and
    // hill_V1.AI.
    const std::string path = contract::SaveWithEditor(plain, folder.Path(), "hill");
    ASSERT_FALSE(path.empty());

    rules::Scenario read;
    ASSERT_EQ(ReadWithGame(path, read), 0);
    EXPECT_EQ(read.title, "Hill Fight");
    EXPECT_EQ(read.mapFileName, "plain.map");
    EXPECT_EQ(read.homeNation, rules::NationFromFileCode(0));
    EXPECT_EQ(read.visitorNation, rules::NationFromFileCode(6));
    EXPECT_EQ(read.homeRoutEdge, DIRECTION_WEST);
    EXPECT_EQ(read.visitorRoutEdge, DIRECTION_EAST);
    EXPECT_EQ(read.homeRoutLevel, 2);
    EXPECT_EQ(read.visitorRoutLevel, 3);
    ASSERT_EQ(read.alliances.size(), 2u);
    // Each ally is paired with the nation of its own side, the home side's pair first.
    EXPECT_EQ(read.alliances[0], std::make_pair(rules::NationFromFileCode(0), rules::NationFromFileCode(3)));
    EXPECT_EQ(read.alliances[1], std::make_pair(rules::NationFromFileCode(6), rules::NationFromFileCode(8)));
    EXPECT_EQ(read.homeScripts, std::vector<std::string>{"hill_H1.AI"});
    EXPECT_EQ(read.visitorScripts, std::vector<std::string>{"hill_V1.AI"});
    EXPECT_EQ(read.turnLimitOn, 1);
    EXPECT_EQ(read.lastTurn, 9);
    EXPECT_EQ(read.turnLimitSide, 1);
    ASSERT_EQ(read.groups.size(), 2u);
    EXPECT_EQ(read.groups[0].GetId(), 4);
    EXPECT_EQ(read.groups[0].GetName(), "Left_Wing");
    EXPECT_EQ(read.groups[1].GetId(), 9);
    ASSERT_EQ(read.units.size(), 3u);
    // In the order of plain.units, since the loop matches units by position; the size check above
    // keeps its indexes in range.
    const PlainUnit* plainUnits[] = {&ann, &bo, &cy};
    for (std::size_t i = 0; i < 3; ++i) {
        const VXUnitData& unit = *read.units[i].record;
        EXPECT_EQ(unit.name, plainUnits[i]->name);
        // A code of 0 marks a leader; for the others the test asks only that the code is not 0.
        EXPECT_EQ(read.units[i].code == 0, plainUnits[i]->leader) << unit.name;
        EXPECT_EQ(unit.side, static_cast<uint32_t>(plainUnits[i]->nation)) << unit.name;
        EXPECT_EQ(unit.facing, static_cast<DIRECTION>(plainUnits[i]->facing)) << unit.name;
        EXPECT_EQ(unit.artworkIndex, plainUnits[i]->artwork) << unit.name;
        EXPECT_EQ(unit.groupId, plainUnits[i]->groupId) << unit.name;
    }
    // Saving also puts the map and the script beside the scenario in the same folder.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/plain.map"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/hill_H1.AI"));
}

// Where the two programs' limits differ, the editor writes only what the game takes: a map file name of 29
// characters, script names of 99, a unit name of 127 and a missile range of 7 all arrive whole (the editor
// refuses one more of each).
TEST(ScenarioContract, TheGameTakesTheLongestNamesAndRangeTheEditorWrites) {
    platform::TestPlatform platform;
    ScratchFolder folder;
    PlainScenario plain;
    // 25 letters and the 4 characters of ".map" make the 29.
    plain.mapFile = std::string(25, 'm') + ".map";
    PlainUnit leader{"Ann", true, 0, 101, 2, 1, 4, 0};
    PlainUnit archer{std::string(127, 'n'), false, 0, 102, 2, 20, 4, 7};
    plain.groups = {{4, "Wing", {}, 3}};
    plain.units = {leader, archer};
    // 93 letters and the 6 characters of the suffix make the 99.
    const std::string name(93, 's');  // + "_H1.AI"
    const std::string path = contract::SaveWithEditor(plain, folder.Path(), name);
    ASSERT_FALSE(path.empty());

    rules::Scenario read;
    ASSERT_EQ(ReadWithGame(path, read), 0);
    EXPECT_EQ(read.mapFileName, plain.mapFile);
    EXPECT_EQ(read.homeScripts, std::vector<std::string>{name + "_H1.AI"});
    ASSERT_EQ(read.units.size(), 2u);
    EXPECT_EQ(read.units[1].record->name, archer.name);
    // The range belongs to the missile-capable record, so the cast also checks that the reader
    // made the archer one; it gives null for another kind.
    const auto* shooter = dynamic_cast<const MissileCapableUnitData*>(read.units[1].record.get());
    ASSERT_NE(shooter, nullptr);
    EXPECT_EQ(shooter->missileRange, 7);
}

}  // namespace
