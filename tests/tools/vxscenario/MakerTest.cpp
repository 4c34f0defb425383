// The maker's two halves: a battle saved by the editor is read whole by the game, and a placing the editor
// would save but the game could not hold is refused with the description's line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/vxscenario/Description.h"
#include "tools/vxscenario/EditorSide.h"
#include "tools/vxscenario/GameSide.h"

// The folder the editor finds its data in. Declared here alone: the header of the editor's tables names its
// own direction and nation types, which the game's headers in this program name too.
extern std::string InstallPath;

namespace {

namespace fs = std::filesystem;

// A scratch folder made current while it lives, with the library of battle plans in it; the editor's
// templates are those the build made.
class MakerFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vx_maker_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::copy_file(fs::path(VX_SOURCE_DIR) / "data" / "ai" / "basicman.ai", folder / "basicman.ai",
                      fs::copy_options::overwrite_existing);
        previous = fs::current_path();
        fs::current_path(folder);
        InstallPath = VX_EDITOR_DATA_PARENT;
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path previous;
};

const std::string kBattle =
    "title Little Fight\n"
    "map LITTLE.MAP 6 5 Little field\n"
    "home Roman edge E rout 10 script L_H1.AI\n"
    "visitor Macedonian edge W rout 8 script L_V1.AI\n"
    "ground woods 4 0 5 1\n"
    "leader home \"Roman Leader\" 5 2 W group=Line\n"
    "unit home Cohort 4 2 W group=Line\n"
    "leader visitor \"Macedonian Leader\" 0 2 E group=Pikes\n"
    "unit visitor \"Macedonian Phalanx\" 2 0 E group=Pikes\n"
    "order Line defend 2\n"
    "order Pikes move 3 2 2\n";

TEST_F(MakerFolder, TheGameReadsWhatTheEditorSaved) {
    const vxscenario::Battle battle = vxscenario::ReadDescription(kBattle, "little.txt");
    ASSERT_EQ(vxscenario::SaveWithEditor(battle, "LITTLE.SCN"), "");
    for (const char* file : {"LITTLE.SCN", "LITTLE.MAP", "L_H1.AI", "L_V1.AI"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_EQ(vxscenario::CheckWithGame("LITTLE.SCN"), "");
}

TEST_F(MakerFolder, ATwoHexUnitNeedsItsSecondHexFreeOnTheMapAndPassable) {
    // The phalanx's second hex lies south of it when it faces east.
    const struct {
        const char* place;
        const char* more;
        const char* error;
    } cases[] = {
        {"0 4 E", "", "little.txt:9: the unit stands two hexes deep and its second hex is off the map"},
        {"0 1 E", "",
         "little.txt:9: the unit stands two hexes deep and its second hex 0 2 holds the unit of line 8"},
        {"2 0 E", "sea 2 1 3 1\n",
         "little.txt:9: the unit stands two hexes deep and its second hex 2 1 is impassable"},
    };
    for (const auto& placing : cases) {
        std::string text = kBattle + placing.more;
        text.replace(text.find("2 0 E group=Pikes"), 5, placing.place);
        const vxscenario::Battle battle = vxscenario::ReadDescription(text, "little.txt");
        EXPECT_EQ(vxscenario::SaveWithEditor(battle, "LITTLE.SCN"), placing.error) << placing.place;
        EXPECT_FALSE(fs::exists(folder / "LITTLE.SCN")) << placing.place;
    }
}

TEST_F(MakerFolder, ABattleOfTheGamesTableGivesTowersExactlyWhereTheGameDrawsThem) {
    // The game draws two towers on its second battle, at columns 1 and 3 of row 2, and none on a battle
    // outside its table.
    const struct {
        const char* scenario;
        const char* towers;
        const char* error;
    } cases[] = {
        {"PHARSAL.SCN", "tower 1 2\ntower 3 2\n", ""},
        {"PHARSAL.SCN", "tower 1 2\n",
         "LITTLE.MAP: the game draws a tower at column 3 row 2, which the map does not give"},
        {"PHARSAL.SCN", "tower 1 2\ntower 3 2\ntower 2 2\n",
         "LITTLE.MAP: the map gives a tower at column 2 row 2, where the game draws none"},
        {"LITTLE.SCN", "tower 1 2\n",
         "LITTLE.MAP: the map gives a tower at column 1 row 2, where the game draws none"},
        {"BIBRAC.SCN", "", "LITTLE.MAP: the game draws a tower at column 29 row 17, off the map"},
    };
    for (const auto& made : cases) {
        const vxscenario::Battle battle = vxscenario::ReadDescription(kBattle + made.towers, "little.txt");
        ASSERT_EQ(vxscenario::SaveWithEditor(battle, made.scenario), "") << made.scenario << made.towers;
        EXPECT_EQ(vxscenario::CheckWithGame(made.scenario), made.error) << made.scenario << made.towers;
    }
}

TEST_F(MakerFolder, TheGameRefusesAScenarioWhoseScriptIsMissing) {
    const vxscenario::Battle battle = vxscenario::ReadDescription(kBattle, "little.txt");
    ASSERT_EQ(vxscenario::SaveWithEditor(battle, "LITTLE.SCN"), "");
    fs::remove(folder / "L_V1.AI");
    EXPECT_NE(vxscenario::CheckWithGame("LITTLE.SCN"), "");
    EXPECT_EQ(vxscenario::CheckWithGame("NONE.SCN"), "NONE.SCN: the game cannot open it");
}

}  // namespace
