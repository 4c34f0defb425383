// The dialogs a player opens in a battle on a large screen, opened as he opens them: the game program on a
// real X server of 1920 x 1080 and of 1280 x 1024, a skirmish of its own, a cohort chosen by a click and its
// Unit Details opened from the Unit menu by keys; then the leader's turn finished by its tool bar button and
// the first combat's results page opened from the overall results by a double click. Each dialog lies
// wholly on the screen, where its place puts it; each screen is kept in the build's artefacts folder.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

class DialogsOnLargeScreen : public BattleOnScreen, public ::testing::WithParamInterface<SIZE> {
  protected:
    DialogsOnLargeScreen() : BattleOnScreen(0, GetParam()) {}

    std::string Name(const std::string& what) const {
        return "large-" + std::to_string(screenBox.right) + "x" + std::to_string(screenBox.bottom) + "-" +
               what;
    }

    // The screen once a dialog other than the one at `before` is active and has finished drawing, and its
    // box; nothing within `most`.
    std::optional<std::pair<Picture, RECT>> AwaitDialog(std::chrono::seconds most, RECT before = {}) {
        const auto other = [&before](const std::optional<RECT>& box) {
            return box && (box->left != before.left || box->top != before.top || box->right != before.right ||
                           box->bottom != before.bottom);
        };
        for (auto end = std::chrono::steady_clock::now() + most;
             std::chrono::steady_clock::now() < end && Running();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (!other(ActiveDialog(Screen()))) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(750));
            Picture now = Screen();
            const std::optional<RECT> box = ActiveDialog(now);
            if (other(box)) return std::make_pair(std::move(now), *box);
        }
        return std::nullopt;
    }

    // The dialog seen lies wholly on the screen, and is kept for a person to look at.
    void ExpectOnTheScreen(const std::pair<Picture, RECT>& seen, const std::string& what) {
        WritePng(Name(what), seen.first);
        const RECT& box = seen.second;
        EXPECT_GE(box.left, 0) << what;
        EXPECT_GE(box.top, 0) << what;
        EXPECT_LE(box.right, screenBox.right) << what;
        EXPECT_LE(box.bottom, screenBox.bottom) << what;
        EXPECT_GT(box.bottom - box.top, 60) << what << ": its frame's outline ends under its caption";
    }

    void Keys(const std::vector<std::string>& keys) {
        fixtures::XPressKeys(server.Connection(), keys, 50);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
};

TEST_P(DialogsOnLargeScreen, UnitDetailsAndACombatsResultsLieOnTheScreenWhereTheyBelong) {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    const bool started = !StartBattle().empty();
    if (!started) WritePng(Name("no-menu"), Screen());
    ASSERT_TRUE(started) << "the main menu never settled";
    // The turn's first dialogs let go by their default buttons until the player's leader gives orders.
    Picture turn;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
         turn.empty() && std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Picture now = Screen();
        if (ActiveDialog(now))
            Keys({"Return"});
        else if (PlayersTurn(now))
            turn = now;
    }
    if (turn.empty()) WritePng(Name("no-turn"), Screen());
    ASSERT_FALSE(turn.empty()) << "the player's leader never gave orders";
    WritePng(Name("battle"), turn);

    // The battlefield, smaller than the map window, stands in its middle; the first cohort where it shows
    // on each screen.
    const POINT cohort = screenBox.right == 1920 ? POINT{923, 567} : POINT{592, 550};
    Click(cohort);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Keys({"Alt_L", "u"});
    Keys({"v"});
    const auto details = AwaitDialog(std::chrono::seconds(20));
    if (!details) WritePng(Name("no-unit-details"), Screen());
    ASSERT_TRUE(details) << "Unit Details never showed";
    ExpectOnTheScreen(*details, "unit-details");
    // The page keeps the place its template gives it, near the main window's top left corner.
    EXPECT_LT(details->second.right, screenBox.right / 2);
    EXPECT_LT(details->second.bottom, screenBox.bottom / 2);
    Keys({"Return"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(ActiveDialog(Screen())) << "OK did not close Unit Details";

    // The leader's turn ends; the computer's warbands attack and the combat's results come up.
    Click(kFinishLeader);
    const auto overall = AwaitDialog(std::chrono::seconds(90));
    if (!overall) WritePng(Name("no-combat"), Screen());
    ASSERT_TRUE(overall) << "the overall combat results never showed";
    ExpectOnTheScreen(*overall, "overall-combat-results");
    // The first combat's line of the list, double-clicked.
    const RECT list = overall->second;
    DoubleClick({list.left + 60, list.top + 70});
    const auto page = AwaitDialog(std::chrono::seconds(20), list);
    ASSERT_TRUE(page) << "the combat's results page never showed";
    ExpectOnTheScreen(*page, "combat-results");
    // The page stands at the bottom left of the map window, above the status bar (42 pixels high).
    EXPECT_LE(page->second.left, 3);
    EXPECT_LE(page->second.bottom, screenBox.bottom - 42);
    EXPECT_GE(page->second.bottom, screenBox.bottom - 60);
    const std::optional<int> status = EndBy(SIGINT);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGINT with a battle open";
}

// The widest screen in every run; the squarer one too with VX_LARGE_SCREENS=all (scripts/soak screens).
std::vector<SIZE> LargeScreens() {
    const char* which = std::getenv("VX_LARGE_SCREENS");
    if (which != nullptr && std::string(which) == "all") return {SIZE{1920, 1080}, SIZE{1280, 1024}};
    return {SIZE{1920, 1080}};
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogsOnLargeScreen, ::testing::ValuesIn(LargeScreens()),
                         [](const ::testing::TestParamInfo<SIZE>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

}  // namespace
