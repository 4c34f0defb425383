// A second copy of the game program started while the first shows its main menu ends at once, with status 1,
// before it has opened the screen or the sound: its display is a socket of the test's own that no one may
// connect to, and its sound would be written to a file by SDL's disk audio driver.
#include "tests/game/shell/program/ProgramOnScreen.h"
#include "tests/game/shell/program/SilentDisplay.h"

namespace {

using namespace program_on_screen;

using SecondCopy = ProgramOnScreen;

TEST_F(SecondCopy, ASecondCopyEndsBeforeItOpensTheScreenOrTheSound) {
    ASSERT_TRUE(Start());
    ASSERT_FALSE(MainMenu().empty()) << "the first copy's main menu never settled";
    const pid_t first = program;
    program = 0;

    SilentDisplay display;
    ASSERT_TRUE(display.Listening());
    const std::filesystem::path sound = home / "second-copy.raw";
    ASSERT_TRUE(Start({"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                       "SDL_DISKAUDIOFILE=" + sound.string()}));
    const std::optional<int> second = EndBy(0);
    // A copy that connected waits for the display's answer: it is ended here.
    if (!second) EndBy(SIGKILL);
    EXPECT_FALSE(display.Connected()) << "the second copy opened the screen";
    EXPECT_FALSE(std::filesystem::exists(sound)) << "the second copy opened the sound";
    ASSERT_TRUE(second.has_value()) << "the second copy did not end";
    EXPECT_TRUE(WIFEXITED(*second) && WEXITSTATUS(*second) == 1) << "wait status " << *second;

    program = first;
    EXPECT_TRUE(ExitFromMenu()) << "the first copy did not end from its menu";
}

}  // namespace
