// The game program told to end from outside, as a desktop ending its session does: it ends as closing its
// frame does, without asking, with status 0.
#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;

using EndOnSignal = ProgramOnScreen;

TEST_F(EndOnSignal, SigtermAtTheMainMenuEndsTheProgramWithStatusZero) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    ASSERT_TRUE(Start());
    ASSERT_FALSE(MainMenu().empty()) << "the main menu never settled";
    const std::optional<int> status = EndBy(SIGTERM);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

}  // namespace
