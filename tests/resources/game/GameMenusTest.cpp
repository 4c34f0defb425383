// The game's menus as the compiled resources hold them: the frame's and the battle windows' menu bars bind
// their command numbers to the names of their menu paths, keep numbers the application bound before, and
// have the window menu where the frame looks for it; the accelerators give the keys the menus show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/bus/WinApp.h"
#include "framework/display/WindowsMenu.h"
#include "platform/core/testing.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"

namespace {

using Bindings = std::vector<std::pair<MessageId, std::string>>;

// The commands both bars hold.
const Bindings kShared = {
    {211, "GameClose"},
    {226, "GameSave"},
    {227, "GameSaveAs"},
    {229, "GameOverview"},
    {230, "GamePreferences"},
    {101, "GameExit"},
    {254, "MapOpen"},
    {218, "MapZoomIn"},
    {217, "MapNormal"},
    {216, "MapZoomOut"},
    {223, "MapReverseView"},
    {251, "MapShowOverview"},
    {250, "MapHideOverview"},
    {257, "MapShowHexGrid"},
    {258, "MapHideHexGrid"},
    {104, "WindowCascade"},
    {106, "WindowTileHorizontal"},
    {107, "WindowTileVertical"},
    {105, "WindowArrangeIcons"},
    {239, "WindowShowCommentary"},
    {241, "WindowShowChat"},
    {238, "HelpHelp"},
    {236, "HelpAboutThisBattle"},
    {102, "HelpAbout"},
};

// The commands of the battle windows' "&Leader" and "&Unit".
const Bindings kBattle = {
    {209, "LeaderCenterOnLeader"},
    {212, "LeaderGroupMove"},
    {248, "LeaderGroupRetreat"},
    {259, "LeaderGroupAttack"},
    {260, "LeaderGroupRestoreCohesion"},
    {247, "LeaderLineExtension"},
    {224, "LeaderFinishLeader"},
    {222, "UnitCenterOnUnit"},
    {225, "UnitViewDetails"},
    {213, "UnitRally"},
    {214, "UnitRestoreCohesion"},
    {219, "UnitMissileVolley"},
    {220, "UnitRotateCounter-clockwise"},
    {221, "UnitRotateClockwise"},
    {235, "UnitAboutFace"},
    {246, "UnitBackwardMovement"},
    {255, "UnitUndoLastAction"},
};

// The fixture member is built before the constructor's body runs and destroyed after the
// destructor's, so AppInstance names the game's resources only while the application fixture
// stands. Each test then makes its menus by name alone.
class GameMenusTest : public ::testing::Test {
  protected:
    GameMenusTest() { AppInstance = GameResources; }
    ~GameMenusTest() override { AppInstance = nullptr; }

    // Goes from number to name and carries on after a mismatch, so one run lists every wrong
    // binding with its number. Bindings beyond the given list go unnoticed.
    static void ExpectBound(const Bindings& bindings) {
        for (const auto& [id, name] : bindings) EXPECT_EQ(MessageNameOf(id), name) << id;
    }

    fixtures::AppFixture fixture;
};

TEST_F(GameMenusTest, EachBarBindsItsCommandsToTheNamesOfTheirMenuPaths) {
    {
        // The block ends this bar's life before the registry is cleared and the second bar is
        // made.
        WindowsMenu frame("AppMenu", MenuKind::kMenuBar);
        ExpectBound(kShared);
        // An unbound number gives an empty name. This has to be checked before "ChildMenu" is
        // made, since that bar binds these same numbers.
        for (const auto& [id, name] : kBattle) EXPECT_EQ(MessageNameOf(id), "") << id;
        EXPECT_EQ(WindowsMenu::WindowMenuOf(frame.GetHandle()), frame.FindSubmenu("Window")->GetHandle());
    }
    // Without this, the shared names left by "AppMenu" would satisfy the checks below even if
    // "ChildMenu" bound none of them.
    ClearMessageRegistry();
    WindowsMenu battle("ChildMenu", MenuKind::kMenuBar);
    ExpectBound(kShared);
    ExpectBound(kBattle);
    EXPECT_EQ(WindowsMenu::WindowMenuOf(battle.GetHandle()), battle.FindSubmenu("Window")->GetHandle());
    // Checked last, so it covers the making of both bars.
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(GameMenusTest, TheLeaderPopupHoldsItsCommandsGrayedButTheFirstAndNormalZoomIsChecked) {
    WindowsMenu battle("ChildMenu", MenuKind::kMenuBar);
    const Menu* leader = battle.FindSubmenu("Leader");
    ASSERT_NE(leader, nullptr);
    std::vector<MessageId> ids;
    for (const MenuItem* item : leader->Items()) ids.push_back(static_cast<MessageId>(item->GetId()));
    // The whole list is compared, separators included, so a command moved, added or dropped fails
    // here as well as a wrong number.
    EXPECT_EQ(ids, (std::vector<MessageId>{209, MenuItem::kSeparator, 212, 248, 259, 260, 247,
                                           MenuItem::kSeparator, 224}));
    EXPECT_TRUE(leader->IsNotGrayed(209));
    for (MessageId id : {212, 248, 259, 260, 247, 224}) EXPECT_TRUE(leader->IsGrayed(id)) << id;
    EXPECT_TRUE(battle.IsChecked("MapNormal"));
    EXPECT_TRUE(battle.IsUnchecked("MapZoomIn"));
}

// No unit is selected as a battle window opens: Missile Volley is grayed until a unit that may fire is
// selected (the other unit commands are grayed by the leaders as their turns end).
TEST_F(GameMenusTest, TheUnitPopupOpensWithMissileVolleyGrayed) {
    WindowsMenu battle("ChildMenu", MenuKind::kMenuBar);
    const Menu* unit = battle.FindSubmenu("Unit");
    ASSERT_NE(unit, nullptr);
    // 219 is UnitMissileVolley in kBattle; the state is the one the bar has as made, before any
    // command changes it.
    EXPECT_TRUE(unit->IsGrayed(219));
}

TEST_F(GameMenusTest, NumbersTheApplicationBoundBeforeKeepTheirNames) {
    // Both names must be registered before the bar is made: its own paths would give 226
    // "GameSave" and 255 "UnitUndoLastAction".
    RegisterMessageNameWithId(226, "GameSaveMenu");
    RegisterMessageNameWithId(255, "UnitUndo");
    WindowsMenu battle("ChildMenu", MenuKind::kMenuBar);
    EXPECT_EQ(MessageNameOf(226), "GameSaveMenu");
    EXPECT_EQ(MessageNameOf(255), "UnitUndo");
    // 0 means the name has no number: the menu path's name is not added beside the earlier one.
    EXPECT_EQ(FindMessageId("GameSave"), 0);
    // The earlier name also works for reaching the item: disabling "UnitUndo" disables 255.
    battle.DisableItem("UnitUndo");
    EXPECT_TRUE(battle.IsDisabled(255));
    // A number nobody bound beforehand still takes its name from the menu path.
    EXPECT_EQ(MessageNameOf(224), "LeaderFinishLeader");
}

// Global because a window procedure is a plain function that cannot reach the test's members; the
// test empties it before use.
std::vector<UINT> commands;

LRESULT CommandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word holds the command number. An accelerator sets the high word to 1, so 226 would
    // otherwise read as 65762.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(GameMenusTest, TheAcceleratorsGiveTheKeysTheMenusShow) {
    commands.clear();
    HACCEL main = LoadAccelerators(GameResources, "Main");
    ASSERT_NE(main, nullptr);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = CommandProc;
    windowClass.lpszClassName = "AcceleratorWindow";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("AcceleratorWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
    // The key messages below carry no modifier, so Ctrl has to be held in the platform's key state
    // while they are translated.
    fixture.platform.PressKey(VK_CONTROL);
    for (char key : {'S', 'A'}) {
        // The virtual key code of a letter is its capital's character code, hence 'S' and not 's'.
        MSG message{window, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {0, 0}};
        EXPECT_NE(TranslateAccelerator(window, main, &message), 0) << key;
    }
    fixture.platform.ReleaseKey(VK_CONTROL);
    // The same key without Ctrl must be left alone, or typing an S would save the game.
    MSG plain{window, WM_KEYDOWN, 'S', 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAccelerator(window, main, &plain), 0);
    fixture.platform.DispatchPending();
    // Ctrl+S gives 226 (GameSave) and Ctrl+A gives 241 (WindowShowChat), in the order pressed; a
    // third entry would mean the plain S was taken too.
    EXPECT_EQ(commands, (std::vector<UINT>{226, 241}));
    DestroyWindow(window);
}

}  // namespace
