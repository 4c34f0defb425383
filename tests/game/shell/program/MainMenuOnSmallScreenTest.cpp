// The main menu on the smallest screen, 640 x 480, as a player meets it: the game program on a real X server,
// its menu shrunk to lie wholly on the screen below the main window's menu bar, each button shown whole
// where it stands and taking a press there, and Exit ending the program. The menu and each pressed button
// are kept in the build's artefacts folder.
#include <string>

#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;

class MainMenuOnSmallScreen : public ProgramOnScreen {
  protected:
    // The box of the pixels of `now` that differ from `before`; empty when none does.
    static RECT Differences(const Picture& before, const Picture& now) {
        RECT box{kScreen.right, kScreen.bottom, 0, 0};
        for (LONG y = 0; y < kScreen.bottom; ++y)
            for (LONG x = 0; x < kScreen.right; ++x)
                if (Pixel(before, {x, y}) != Pixel(now, {x, y})) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
        return box;
    }
};

TEST_F(MainMenuOnSmallScreen, LiesWhollyOnTheScreenAndEachButtonTakesAPressWhereItShows) {
    ASSERT_TRUE(Start());
    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    WritePng("small-main-menu", menu);
    // The menu's picture, shrunk by 8/9, spans the screen's width: the stone of its pillar reaches the right
    // edge, and the main window shows only above and below it.
    const POINT topLeft = OnMenu({0, 0}), bottomRight = OnMenu({720, 480});
    EXPECT_EQ(0, topLeft.x);
    EXPECT_EQ(kScreen.right, bottomRight.x);
    EXPECT_NE(Pixel(menu, {kScreen.right - 1, topLeft.y + 40}),
              Pixel(menu, {kScreen.right - 1, topLeft.y - 4}))
        << "the menu's right edge is not on the screen";
    // The main window's menu bar shows whole above it: beyond the bar's titles each of its rows is of one
    // colour out to the screen's right edge.
    for (LONG y = kMenuBarTop + 1; y < kMenuBarBottom - 1; ++y)
        for (LONG x = kScreen.right / 2; x < kScreen.right; ++x)
            ASSERT_EQ(Pixel(menu, {x, y}), Pixel(menu, {kScreen.right / 2, y}))
                << "the menu covers the main window's menu bar at " << x << ", " << y;

    // Each button, at the centre of its place in the full-size picture, is drawn pressed while the left
    // button is held on it: what the press changes spans the whole button (135 pixels of stone less its
    // rim), all of it on the screen. Let go away from it, the press does nothing: the menu stands as it was
    // but for the focus, which the button keeps.
    const std::pair<const char*, POINT> buttons[] = {
        {"start-battle", {91, 399}},    {"load-saved-game", {274, 399}}, {"multiplayer", {457, 399}},
        {"start-campaign", {628, 351}}, {"view-tutorial", {631, 393}},   {"exit", {274, 445}},
    };
    const POINT away = OnMenu({300, 40});
    Picture before = menu;
    for (const auto& [name, full] : buttons) {
        const POINT at = OnMenu(full);
        fixtures::XMovePointer(server.Connection(), at);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fixtures::XButton(server.Connection(), 1, true);
        const bool shown = !Await([&before](const Picture& now) { return Changed(now, before) > 0; }).empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Picture pressed = Screen();
        fixtures::XMovePointer(server.Connection(), away);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fixtures::XButton(server.Connection(), 1, false);
        ASSERT_TRUE(shown) << name << " showed no press";
        WritePng(std::string("small-main-menu-") + name, pressed);
        const Picture after = Settled();
        ASSERT_FALSE(after.empty()) << name << ": the program ended";
        const RECT changed = Differences(after, pressed);
        EXPECT_GE(changed.right - changed.left, 120) << name << ": not pressed whole";
        EXPECT_LE(changed.right - changed.left, 140) << name;
        EXPECT_LE(changed.bottom - changed.top, 26) << name;
        EXPECT_TRUE(changed.left <= at.x && at.x < changed.right && changed.top <= at.y &&
                    at.y < changed.bottom)
            << name << ": the press showed away from the pointer";
        EXPECT_LT(Changed(after, menu), 0.01) << name << ": let go away from it, the press did something";
        before = after;
    }

    EXPECT_TRUE(ExitFromMenu()) << "Exit did not end the program";
}

}  // namespace
