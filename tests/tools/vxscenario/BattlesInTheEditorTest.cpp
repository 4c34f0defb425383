// The battles the build makes are the editor's own: each opens in the editor, its Map Information dialog
// takes the map as it is with OK, and the scenario saves again unchanged.

// The editor's headers name their own nation and direction types as the game's headers, which other files of
// this program include, name the game's enums; in this file they go by names of their own.
#define NATION EditorNation
#define DIRECTION EditorDirection

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/dialogs/CMapInfoDlg.h"
#include "editor/dialogs/DialogQuestions.h"
#include "editor/document/CScenario.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "resources/editor/EditorResources.h"
#include "tests/platform/display/DialogDriver.h"

extern std::string InstallPath;

namespace battles_in_the_editor {

namespace fs = std::filesystem;

constexpr const char* kBattles[] = {"BIBRAC",  "CHAERON", "DYRRHACH", "MUNDA",  "PHARSAL",
                                    "RUSPINA", "SABIS",   "THAPSUS",  "VERCELL"};

TEST(BattlesInTheEditor, EachOpensPassesMapInformationUnchangedAndSaves) {
    const fs::path folder = fs::temp_directory_path() / ("vx_battles_editor_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    InstallPath = VX_EDITOR_DATA_PARENT;
    platform::TestPlatform test;
    platform::TestDisplay display;
    AfxEnableDialogWindows(EditorResources);
    platform::testing::DialogDriver driver(test);
    int round = 0;
    bool refused = false;
    for (const char* name : kBattles) {
        SCOPED_TRACE(name);
        // Each battle alone in a folder of its own, so that no other scenario shares its map.
        const fs::path own = folder / name;
        fs::create_directories(own);
        for (const auto& entry : fs::directory_iterator(VX_GAME_DATA))
            if (entry.path().stem().string().rfind(name, 0) == 0)
                fs::copy_file(entry.path(), own / entry.path().filename());
        DialogQuestions questions;
        CScenario scenario(questions);
        const fs::path path = own / (std::string(name) + ".SCN");
        ASSERT_TRUE(scenario.OpenScenario(path.string()));
        const std::string opened = scenario.SavedForm();
        const int height = scenario.map.GetHeight();
        EXPECT_EQ(height % 2, 1) << "a height of " << height;

        // OK as the dialog opens; a map the dialog refuses keeps it open, and the next step closes it. A
        // step left over from an earlier battle, whose dialog closed at OK, does nothing.
        refused = false;
        ++round;
        test.ScriptMessageBox(IDOK);
        driver.Click(IDOK);
        driver.Then([&, mine = round](HWND dialog) {
            if (mine != round) return;
            refused = true;
            EndDialog(dialog, IDCANCEL);
        });
        const size_t told = test.MessageBoxes().size();
        scenario.EditMapInfo();
        EXPECT_FALSE(refused) << (test.MessageBoxes().size() > told ? test.MessageBoxes().back().text : "");
        EXPECT_EQ(scenario.map.GetHeight(), height);
        EXPECT_TRUE(scenario.SavedForm() == opened) << "Map Information changed the battle";

        fs::remove(path);
        EXPECT_TRUE(scenario.OnSaveDocument(path.string()));
        DialogQuestions again;
        CScenario reopened(again);
        ASSERT_TRUE(reopened.OpenScenario(path.string()));
        EXPECT_TRUE(reopened.SavedForm() == opened) << "the saved battle differs from the one opened";
    }
    AfxEnableDialogWindows(nullptr);
    fs::remove_all(folder);
}

}  // namespace battles_in_the_editor

#undef DIRECTION
#undef NATION
