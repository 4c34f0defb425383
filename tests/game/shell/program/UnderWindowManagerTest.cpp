// The game program under a window manager, as a player's desktop has one: the program on a real X server of
// 1280 x 1024 with openbox on it. The main menu stays above the frame when the wall beside it is clicked;
// each modal dialog (Load Saved Game and the scenario chooser from the main menu, Game > Overview in a
// battle) stays above the frame and keeps the keyboard when the frame is clicked, and when the frame is
// minimised through the manager and shown again as a task bar does; the Running Commentary stays above the
// battlefield when it is clicked and while a menu is open; a tool tip and an open menu add no window to the
// manager's list and leave the keyboard where it was, while they show and after; and the program's windows
// carry its class and its frame an icon. The screens of each case, and what the manager knew of the windows,
// are kept in the build's artefacts folder.
#include <string>
#include <vector>

#include "tests/game/shell/program/BattleOnScreen.h"
#include "tests/game/shell/program/ManagedOnScreen.h"

namespace {

using namespace program_on_screen;

constexpr SIZE kManagedScreen{1280, 1024};
// The frame's wall left of the main menu, and the brown ground beyond the battle's field.
constexpr POINT kWall{140, 500};
constexpr POINT kBattlefield{200, 250};
// The battle frame's Game menu title, a tool bar button, and the rows and colour of its tip.
constexpr POINT kGameMenu{43, 28};
constexpr POINT kToolButton{51, 53};
constexpr RECT kTipRows{0, 62, 800, 100};
constexpr uint32_t kTipYellow = 0xFFFF00;

class UnderWindowManager : public ManagedOnScreen<BattleOnScreen> {
  protected:
    UnderWindowManager() : ManagedOnScreen<BattleOnScreen>(kManagedScreen) {}
};

TEST_F(UnderWindowManager, TheMainMenuAndItsDialogsStayAboveTheFrameAndKeepTheKeyboard) {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    ASSERT_TRUE(Start({"VX_MACHINE_REGISTRY=" + registry.string()}));
    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    Keep("main-menu");
    const XWindow frame = LargestManaged(server);
    ASSERT_NE(0u, frame) << "the manager lists no frame";
    ExpectClassAndIcon(server, frame, "Vexillor", "at the main menu");

    // The main menu: the managed window in the middle of the screen.
    XWindow mainMenu = 0;
    const POINT middle = OnMenu({360, 240});
    for (XWindow window : server.Managed())
        if (const std::optional<TopLevel> top = ShownWindow(server, window);
            window != frame && top && top->box.left <= middle.x && middle.x < top->box.right &&
            top->box.top <= middle.y && middle.y < top->box.bottom)
            mainMenu = window;
    if (mainMenu == 0) {
        ADD_FAILURE() << "the main menu is not a managed window of its own";
    } else {
        const RECT box = OnScreen(ShownWindow(server, mainMenu)->box);
        Click(kWall);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Picture clicked = StillIn(box);
        Keep("main-menu-wall-clicked");
        EXPECT_GT(StackingPlace(server, mainMenu), StackingPlace(server, frame))
            << "after a click on the wall the main menu is not above the frame";
        EXPECT_LT(Changed(Part(clicked, box), Part(menu, box)), 0.02)
            << "after a click on the wall the main menu no longer shows";
    }

    ModalCase("load-saved-game", frame, [&] { Click(OnMenu({274, 399})); }, kWall, {"Escape"});
    ModalCase("scenario-chooser", frame, [&] { Click(OnMenu({91, 399})); }, kWall, {"Escape"});
    EXPECT_TRUE(ExitFromMenu()) << "Exit did not end the program";
}

TEST_F(UnderWindowManager, InABattleTheCommentaryAndOverviewStayAboveAndPopupsLeaveTheKeyboard) {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    ASSERT_FALSE(StartBattle(false).empty()) << "the main menu never settled";
    // The turn's first dialogs let go by their default buttons until the player's leader gives orders.
    Picture turn;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
         turn.empty() && std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Picture now = Screen();
        if (const std::optional<RECT> dialog = ActiveDialog(now)) {
            Click({(dialog->left + dialog->right) / 2, dialog->top + 8});
            Keys({"Return"});
            std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (PlayersTurn(now)) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            turn = Screen();
        }
    }
    Keep("battle");
    ASSERT_FALSE(turn.empty()) << "the player's leader never gave orders";
    const XWindow frame = LargestManaged(server);
    ASSERT_NE(0u, frame) << "the manager lists no frame";
    ExpectClassAndIcon(server, frame, "Vexillor", "in the battle");

    // The Running Commentary over the battlefield, after a click on the field and while the Game menu is
    // open.
    const XWindow commentary = Titled("Running Commentary");
    const auto menuShown = [&turn](const Picture& now) {
        const RECT under{kGameMenu.x - 25, kGameMenu.y + 12, kGameMenu.x + 60, kGameMenu.y + 60};
        return Changed(Part(now, under), Part(turn, under)) > 0.3;
    };
    if (commentary == 0) {
        ADD_FAILURE() << "the Running Commentary is not a managed window";
    } else {
        const RECT box = OnScreen(ShownWindow(server, commentary)->box);
        Click(kBattlefield);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Picture now = StillIn(box);
        Keep("commentary-field-clicked");
        EXPECT_GT(StackingPlace(server, commentary), StackingPlace(server, frame))
            << "after a click on the battlefield the commentary is not above the frame";
        EXPECT_LT(Changed(Part(now, box), Part(turn, box)), 0.02)
            << "after a click on the battlefield the commentary no longer shows";
        Click(kGameMenu);
        now = Showing(menuShown);
        Keep("commentary-menu-open");
        EXPECT_FALSE(now.empty()) << "the Game menu did not open";
        EXPECT_GT(StackingPlace(server, commentary), StackingPlace(server, frame))
            << "with a menu open the commentary is not above the frame";
        if (!now.empty())
            EXPECT_LT(Changed(Part(now, box), Part(turn, box)), 0.02)
                << "with a menu open the commentary no longer shows";
        Keys({"Escape"});
        Keys({"Escape"});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        turn = Screen();
    }

    PopupCase(
        "tool-tip", [&] { fixtures::XMovePointer(server.Connection(), kToolButton); },
        [](const Picture& now) {
            const Picture band = Part(now, kTipRows);
            return std::find(band.begin(), band.end(), kTipYellow) != band.end();
        },
        [&] {
            fixtures::XMovePointer(server.Connection(), {640, 700});
        });
    PopupCase(
        "menu", [&] { Click(kGameMenu); }, menuShown,
        [&] {
            Keys({"Escape"});
            Keys({"Escape"});
        });

    ModalCase("overview", frame,
              [&] {
                  Click(kBattlefield);
                  Keys({"Alt_L", "g"});
                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                  Keys({"o"});
              },
              kBattlefield, {"Return"});
}

}  // namespace
