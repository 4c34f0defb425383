// The game program under a window manager, as a player's desktop has one: the program on a real X server of
// 1280 x 1024 under each of openbox, icewm and xfwm4, which treat owned windows, task bar hints and the
// focus each their own way. The main menu stays above the frame when the wall beside it is clicked;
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
    explicit UnderWindowManager(fixtures::WindowManager manager)
        : ManagedOnScreen<BattleOnScreen>(kManagedScreen, manager) {}

    void MainMenuAndItsDialogs();
    void BattleWindowsAndPopups();
    // The screen once the player's leader gives orders, the turn's first dialogs let go by their default
    // buttons on the way; empty when that did not come within 90 seconds.
    Picture AwaitTurn();

    // Once `act` has been done, the screen when a dialog is active whose picture differs from what stood
    // there before; empty when none came within ten seconds.
    int steps = 0;
    Picture NextDialog(const std::function<void()>& act) {
        const Picture before = Screen();
        act();
        Heard();
        Keep("network-" + std::to_string(++steps));
        return Showing([&](const Picture& now) {
            const std::optional<RECT> dialog = ActiveDialog(now);
            return dialog && Changed(Part(now, *dialog), Part(before, *dialog)) > 0.01;
        });
    }

    // From the main menu to Multiplayer's Locate Remote Game, where an address typed after the one the
    // field held is no address: the box that says so shows every row of its text on its art, no strip of
    // black. Back at the main menu after.
    void LongNetworkBox() {
        // The network dialogs stand in the middle of the screen, where they stand on one of 640 x 480 at
        // these points.
        const POINT middle{(screenBox.right - kScreen.right) / 2, (screenBox.bottom - kScreen.bottom) / 2};
        const auto at = [&](POINT point) { return POINT{point.x + middle.x, point.y + middle.y}; };
        ASSERT_FALSE(NextDialog([&] {
                         Click(OnMenu({455, 399}));
                     }).empty())
            << "Multiplayer showed no dialog";
        ASSERT_FALSE(NextDialog([&] {
                         Click(at({320, 241}));
                         fixtures::XType(server.Connection(), "Scipio");
                         Keys({"Return"});
                     }).empty())
            << "the player's name led to no dialog";
        ASSERT_FALSE(NextDialog([&] {
                         Click(at({424, 192}));
                     }).empty())
            << "the service's OK led to no dialog";
        ASSERT_FALSE(NextDialog([&] {
                         Click(at({250, 201}));  // Locate Remote Game
                         Click(at({424, 192}));
                     }).empty())
            << "the game's choice led to no dialog";
        Click(at({320, 241}));
        fixtures::XType(server.Connection(), "127.0.0.1127.0.0.1");
        Keys({"Return"});
        std::optional<RECT> box;
        const Picture shown = Showing([&](const Picture& now) {
            box = ActiveDialog(now);
            return box && box->bottom - box->top > 120;
        });
        Keep("network-box");
        ASSERT_FALSE(shown.empty()) << "no box grown for a long text showed";
        // Inside its outline no three rows one below the other are black.
        int strip = 0;
        for (LONG y = box->top + 1; y < box->bottom - 1; ++y) {
            const Picture row = Part(shown, {box->left + 1, y, box->right - 1, y + 1});
            const auto black = std::count(row.begin(), row.end(), 0u);
            strip = black * 2 > static_cast<long>(row.size()) ? strip + 1 : 0;
            EXPECT_LT(strip, 3) << "the box shows black rows from " << y - 2 - box->top << " down";
            if (strip >= 3) break;
        }
        // The box, the address asked for again, the game's choice and the service's: back at the menu.
        for (const char* key : {"Return", "Escape", "Escape", "Escape"}) {
            Keys({key});
            Heard();
        }
    }
};

void UnderWindowManager::MainMenuAndItsDialogs() {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    // Another program's window, used last before the game starts, under its frame.
    const XWindow other = StartOther("160x120-40+220", false);
    EXPECT_NE(0u, other) << "the other program's window did not show";
    ASSERT_TRUE(Start({"VX_MACHINE_REGISTRY=" + registry.string()}));
    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    Keep("main-menu");
    const XWindow frame = LargestManaged(server);
    ASSERT_NE(0u, frame) << "the manager lists no frame";
    ExpectClassAndIcon(server, frame, "Vexillor", "at the main menu", {other});

    // The main menu hands the keyboard on to the frame as it goes for a dialog: the manager gives it to
    // no window of its own choosing, such as the other program's, raised over the frame. First of all,
    // while the frame has not had the keyboard since the other program's window.
    if (other != 0 && StackingPlace(server, other) < StackingPlace(server, frame)) belowFrame = {other};
    ModalCase("scenario-chooser", frame, [&] { Click(OnMenu({91, 399})); }, kWall, {"Escape"});
    ModalCase("load-saved-game", frame, [&] { Click(OnMenu({274, 399})); }, kWall, {"Escape"});
    belowFrame.clear();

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
        Picture clicked;
        const bool above = Comes([&] {
            clicked = Screen();
            return StackingPlace(server, mainMenu) > StackingPlace(server, frame) &&
                   Changed(Part(clicked, box), Part(menu, box)) < 0.02;
        });
        Keep("main-menu-wall-clicked");
        if (!above) {
            EXPECT_GT(StackingPlace(server, mainMenu), StackingPlace(server, frame))
                << "after a click on the wall the main menu is not above the frame";
            EXPECT_LT(Changed(Part(clicked, box), Part(menu, box)), 0.02)
                << "after a click on the wall the main menu no longer shows";
        }
    }

    // Load Saved Game dragged by its caption, each move in one motion of the pointer.
    {
        const std::vector<XWindow> before = server.Managed();
        Click(OnMenu({274, 399}));
        const XWindow dialog = AwaitNewManaged(server, before, std::chrono::seconds(20));
        EXPECT_NE(0u, dialog) << "Load Saved Game did not show";
        if (dialog != 0) CaptionDragCase("caption-drag", dialog, {{0, -88}, {-50, -50}, {120, 40}});
        Keys({"Escape"});
        Comes([&] { return ShownWindow(server, dialog) == std::nullopt; });
    }

    // A host address that is no address, typed at Multiplayer's Locate Remote Game: the box that names it
    // shows its whole text on its art.
    LongNetworkBox();
    EXPECT_TRUE(ExitFromMenu()) << "Exit did not end the program";
}

Picture UnderWindowManager::AwaitTurn() {
    // The turn's first dialogs let go by their default buttons until the player's leader gives orders.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
         std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const Picture now = Screen();
        if (const std::optional<RECT> dialog = ActiveDialog(now)) {
            Click({(dialog->left + dialog->right) / 2, dialog->top + 8});
            Keys({"Return"});
            // Until that dialog has gone: no dialog is active, or where it stood the screen shows
            // another.
            const Picture was = Part(now, *dialog);
            Comes([&] {
                const Picture then = Screen();
                return !ActiveDialog(then) || Changed(Part(then, *dialog), was) > 0.1;
            });
        } else if (PlayersTurn(now) && Heard()) {
            return Screen();
        }
    }
    return {};
}

void UnderWindowManager::BattleWindowsAndPopups() {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    ASSERT_FALSE(StartBattle(false).empty()) << "the main menu never settled";
    Picture turn = AwaitTurn();
    Keep("battle");
    ASSERT_FALSE(turn.empty()) << "the player's leader never gave orders";
    const XWindow frame = LargestManaged(server);
    ASSERT_NE(0u, frame) << "the manager lists no frame";
    ExpectClassAndIcon(server, frame, "Vexillor", "in the battle");
    // Another program's window beside the battle, which the desktop goes to between the cases; the frame
    // active again before they start.
    const XWindow other = StartOther("160x120-40+220");
    EXPECT_NE(0u, other) << "the other program's window did not show";
    server.Activate(frame);
    Comes([&] { return server.Focus() == frame; });
    turn = Screen();

    // The Running Commentary over the battlefield, after a click on the field and while the Game menu is
    // open.
    const XWindow commentary = Titled("Running Commentary");
    if (commentary != 0) ExpectOffTaskBar(commentary, "as the battle starts");
    const auto menuShown = [&turn](const Picture& now) {
        const RECT under{kGameMenu.x - 25, kGameMenu.y + 12, kGameMenu.x + 60, kGameMenu.y + 60};
        return Changed(Part(now, under), Part(turn, under)) > 0.3;
    };
    if (commentary == 0) {
        ADD_FAILURE() << "the Running Commentary is not a managed window";
    } else {
        const RECT box = OnScreen(ShownWindow(server, commentary)->box);
        Click(kBattlefield);
        Picture now;
        const bool above = Comes([&] {
            now = Screen();
            return StackingPlace(server, commentary) > StackingPlace(server, frame) &&
                   Changed(Part(now, box), Part(turn, box)) < 0.02;
        });
        Keep("commentary-field-clicked");
        if (!above) {
            EXPECT_GT(StackingPlace(server, commentary), StackingPlace(server, frame))
                << "after a click on the battlefield the commentary is not above the frame";
            EXPECT_LT(Changed(Part(now, box), Part(turn, box)), 0.02)
                << "after a click on the battlefield the commentary no longer shows";
        }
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
        EXPECT_FALSE(Showing([&](const Picture& shown) { return !menuShown(shown); }).empty())
            << "the Game menu did not close";
        Heard();
        turn = Screen();
    }

    const auto tipShown = [](const Picture& now) {
        const Picture band = Part(now, kTipRows);
        return std::find(band.begin(), band.end(), kTipYellow) != band.end();
    };
    const auto showTip = [&] { fixtures::XMovePointer(server.Connection(), kToolButton); };
    PopupCase("tool-tip", showTip, tipShown, [&] {
        fixtures::XMovePointer(server.Connection(), {640, 700});
    });
    PopupCase(
        "menu", [&] { Click(kGameMenu); }, menuShown,
        [&] {
            Keys({"Escape"});
            Keys({"Escape"});
        });

    // The open menu and the tool tip end when the desktop goes to the other program's window.
    const auto toOther = [&] { server.Activate(other); };
    PopupEndsCase(
        "menu-other-activated", frame, [&] { Click(kGameMenu); }, menuShown, toOther);
    PopupEndsCase("tool-tip-other-activated", frame, showTip, tipShown, toOther);
    fixtures::XMovePointer(server.Connection(), {640, 700});

    // The battle minimised and restored shows as it did.
    RestoredAsBefore("battle", frame, 0.01);

    // The Overview stays above the commentary too, after the frame's restore as before.
    if (commentary != 0) alsoBelow = {commentary};
    ModalCase("overview", frame,
              [&] {
                  Click(kBattlefield);
                  Keys({"Alt_L", "g"});
                  Showing(menuShown);
                  Keys({"o"});
              },
              kBattlefield, {"Return"});
    // The Overview dragged till its buttons lie over the commentary, the commentary clicked beside it:
    // a click on the Overview's caption brings it above the commentary, there to stay after a restore, and
    // so it stays under its Army Details after another.
    if (commentary != 0) {
        alsoBelow.clear();
        CaptionRaisesCase(
            "overview-over-commentary", frame, commentary,
            [&] {
                Click(kBattlefield);
                Keys({"Alt_L", "g"});
                Showing(menuShown);
                Keys({"o"});
            },
            [&](const RECT& overview) {
                Click({overview.left + 231, overview.top + 248});  // OK
            },
            [&](const RECT& overview) {
                Click({overview.left + 87, overview.top + 248});  // Army Details
            });
    }
    if (commentary != 0) ExpectOffTaskBar(commentary, "after the battle's frame was minimised and restored");
}

class UnderOpenbox : public UnderWindowManager {
  protected:
    UnderOpenbox() : UnderWindowManager(fixtures::WindowManager::kOpenbox) {}
};
class UnderIcewm : public UnderWindowManager {
  protected:
    UnderIcewm() : UnderWindowManager(fixtures::WindowManager::kIcewm) {}
};
class UnderXfwm4 : public UnderWindowManager {
  protected:
    UnderXfwm4() : UnderWindowManager(fixtures::WindowManager::kXfwm4) {}
};

// The desktop's manager replaced again and again under the game, as a restart of the manager, a switch to
// another or a crash and restart does: at the main menu and in a battle the game runs on, each new manager
// lists its frame and the game answers it.
class ManagerReplaced : public UnderWindowManager {
  protected:
    ManagerReplaced() : UnderWindowManager(fixtures::WindowManager::kOpenbox) {}
};

TEST_F(ManagerReplaced, AtTheMainMenuAndInABattleTheGameRunsOnAndAnswersEachNewManager) {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    ASSERT_TRUE(Start({"VX_MACHINE_REGISTRY=" + registry.string()}));
    ASSERT_FALSE(MainMenu().empty()) << "the main menu never settled";
    ReplacedManyTimes("main-menu");
    ASSERT_TRUE(StillRunning("at the main menu"));
    // The main menu still leads into the battle.
    Heard();
    ASSERT_TRUE(EnterBattle(Screen())) << "Start Battle did not lead into the battle";
    ASSERT_FALSE(AwaitTurn().empty()) << "the player's leader never gave orders";
    ReplacedManyTimes("battle");
    ASSERT_TRUE(StillRunning("in the battle"));
    // The battle still takes the player's keys: Game > Overview opens and closes.
    const std::vector<XWindow> before = server.Managed();
    Click(kBattlefield);
    Keys({"Alt_L", "g"});
    Heard();
    Keys({"o"});
    const XWindow overview = AwaitNewManaged(server, before, std::chrono::seconds(20));
    Keep("replaced-overview");
    EXPECT_NE(0u, overview) << "Game > Overview did not open after the replacements";
}

TEST_F(UnderOpenbox, TheMainMenuAndItsDialogsStayAboveTheFrameAndKeepTheKeyboard) {
    MainMenuAndItsDialogs();
}
TEST_F(UnderOpenbox, InABattleTheCommentaryAndOverviewStayAboveAndPopupsLeaveTheKeyboard) {
    BattleWindowsAndPopups();
}
TEST_F(UnderIcewm, TheMainMenuAndItsDialogsStayAboveTheFrameAndKeepTheKeyboard) {
    MainMenuAndItsDialogs();
}
TEST_F(UnderIcewm, InABattleTheCommentaryAndOverviewStayAboveAndPopupsLeaveTheKeyboard) {
    BattleWindowsAndPopups();
}
TEST_F(UnderXfwm4, TheMainMenuAndItsDialogsStayAboveTheFrameAndKeepTheKeyboard) {
    MainMenuAndItsDialogs();
}
TEST_F(UnderXfwm4, InABattleTheCommentaryAndOverviewStayAboveAndPopupsLeaveTheKeyboard) {
    BattleWindowsAndPopups();
}

}  // namespace
