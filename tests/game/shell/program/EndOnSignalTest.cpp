// The game program told to end from outside, as a desktop ending its session does: it ends as closing its
// frame does, without asking, with status 0. Its display lost, it ends with the display library's status,
// not a sanitizer's report.
#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;

using EndOnSignal = ProgramOnScreen;

TEST_F(EndOnSignal, SigtermAtTheMainMenuEndsTheProgramWithStatusZero) {
    ASSERT_TRUE(Start());
    ASSERT_FALSE(MainMenu().empty()) << "the main menu never settled";
    const std::optional<int> status = EndBy(SIGTERM);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

TEST_F(EndOnSignal, LosingTheDisplayUnderABattleEndsTheProgramCleanly) {
    // A sanitizer's report ends the program with a status of its own.
    constexpr int kSanitizerStatus = 86;
    const std::string status = std::to_string(kSanitizerStatus);
    ASSERT_TRUE(
        Start({"ASAN_OPTIONS=detect_leaks=0:exitcode=" + status, "UBSAN_OPTIONS=exitcode=" + status}));
    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    // Start Battle, then OK in the scenario chooser, who leads each side and the rout levels, until the
    // battle shows with its map window and running commentary.
    Click(OnMenu({91, 399}));
    const Picture chooser = Await([&menu](const Picture& now) { return Changed(now, menu) > 0.2; });
    ASSERT_FALSE(chooser.empty()) << "the scenario chooser never opened";
    Click({178, 432});
    const Picture leaders = Await([&chooser](const Picture& now) {
        return Changed(Part(now, {130, 60, 520, 440}), Part(chooser, {130, 60, 520, 440})) > 0.5;
    });
    ASSERT_FALSE(leaders.empty()) << "who leads each side was never asked";
    const Picture leaderControl = Settled();
    Click({323, 318});
    ASSERT_FALSE(
        Await([&leaderControl](const Picture& now) { return Changed(now, leaderControl) > 0.05; }).empty());
    Settled();
    Click({323, 403});
    const RECT strip{8, 80, 120, 440};
    ASSERT_FALSE(Await([&](const Picture& now) {
                     return Changed(Part(now, strip), Part(leaderControl, strip)) > 0.5;
                 }).empty())
        << "the battle never showed";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    server.Stop();
    // Signal 0 sends nothing: this only waits for the end.
    const std::optional<int> ended = EndBy(0);
    ASSERT_TRUE(ended.has_value()) << "the program did not end when its display was lost";
    ASSERT_TRUE(WIFEXITED(*ended)) << "wait status " << *ended;
    EXPECT_NE(kSanitizerStatus, WEXITSTATUS(*ended));
    EXPECT_NE(0, WEXITSTATUS(*ended));
}

}  // namespace
