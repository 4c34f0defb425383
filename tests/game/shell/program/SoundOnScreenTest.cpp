// The game program's sound as a person hears it: vxlr on a real X server, its output going through SDL's
// disk audio driver into a file the test reads. The main menu's music, played once, is heard without a break
// for most of the minute after the menu stands, and plays on while the modal scenario chooser is open over
// it.
#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;

using SoundOnScreen = ProgramOnScreen;

TEST_F(SoundOnScreen, TheMainMenusMusicIsHeardAndPlaysOnUnderTheModalScenarioChooser) {
    const std::filesystem::path output = home / "output.raw";
    ASSERT_TRUE(Start({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output.string()}));

    // The main menu, itself a modal dialog, for ten seconds.
    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    const std::uintmax_t atMenu = SizeOf(output);
    const auto menuShown = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const std::vector<double> atMenuHalves = Loudness(output, atMenu, SizeOf(output));
    ASSERT_GE(atMenuHalves.size(), 10u) << "the program wrote no sound output";
    EXPECT_GE(Heard(atMenuHalves) * 10, atMenuHalves.size() * 9)
        << Heard(atMenuHalves) << " of " << atMenuHalves.size() << " half seconds heard at the main menu";

    // Start Battle opens the scenario chooser, a second modal dialog over the menu.
    Click(OnMenu({91, 399}));
    ASSERT_FALSE(Await([&menu](const Picture& now) { return Changed(now, menu) > 0.2; }).empty())
        << "the scenario chooser never opened";
    const std::uintmax_t atChooser = SizeOf(output);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::vector<double> atChooserHalves = Loudness(output, atChooser, SizeOf(output));
    ASSERT_GE(atChooserHalves.size(), 4u);
    EXPECT_GE(Heard(atChooserHalves) * 10, atChooserHalves.size() * 9)
        << Heard(atChooserHalves) << " of " << atChooserHalves.size()
        << " half seconds heard while the chooser was open";

    // The opening music plays once: over the minute from the menu it is heard without a break until it ends,
    // and it lasts most of that minute. The minute is the output's: the disk driver waits a buffer's time
    // after writing each, so on a busy machine it writes a minute of sound in more than a minute.
    const std::uintmax_t minuteEnds = atMenu + 60 * kAudioBytesPerSecond;
    while (SizeOf(output) < minuteEnds &&
           std::chrono::steady_clock::now() < menuShown + std::chrono::minutes(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const std::vector<double> minute = Loudness(output, atMenu, std::min(SizeOf(output), minuteEnds));
    ASSERT_EQ(minute.size(), 120u) << "the program wrote less than a minute of sound in three";
    size_t lastHeard = 0;
    for (size_t half = 0; half < minute.size(); ++half)
        if (minute[half] > kHeardFloor) lastHeard = half;
    const std::vector<double> playing(minute.begin(),
                                      minute.begin() + static_cast<std::ptrdiff_t>(lastHeard) + 1);
    EXPECT_GE(playing.size() * 2, minute.size())
        << "the music stopped after " << playing.size() << " of " << minute.size() << " half seconds";
    EXPECT_GE(Heard(playing) * 10, playing.size() * 9)
        << Heard(playing) << " of the " << playing.size() << " half seconds up to the music's end heard";

    // Told to end, the program closes its output and ends as closing its frame does.
    const std::optional<int> status = EndBy(SIGTERM);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

}  // namespace
