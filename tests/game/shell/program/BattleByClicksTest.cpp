// A whole battle played against the computer by real clicks, as a person plays it: the game program on a
// real X server, a small battle of its own made by the scenario maker in a data folder the program is
// pointed at, every dialog of the battle answered by a click until the end of the game, and back to the main
// menu. The first screen of each kind of dialog is kept in the build's artefacts folder. With the music and
// the ambient sound turned off, the sound output (written to a file by SDL's disk audio driver) holds the
// battle's effects while it is fought and nothing once it is closed.
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <set>

#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;
namespace fs = std::filesystem;

// Two cohorts under an elite leader face two warbands across one hex; the battle ends after two turns, the
// home side winning when time runs out.
constexpr const char* kSkirmish = R"(title Skirmish by the ford
author Vexillor
description Two cohorts against two warbands.
map SKIRMISH.MAP 12 10 The ford
home Orlathian edge E rout 20 script SKIRMISH_H1.AI
visitor Danubian edge W rout 20 script SKIRMISH_V1.AI
turns 2 home
leader home "Eumar Tessel" 7 5 W group=Line initiative=5 command=6
unit home "Orlathian Cohort Veteran" 6 4 W group=Line
unit home "Orlathian Cohort Veteran" 6 5 W group=Line
leader visitor "Tribal Leader" 3 5 E group=Host name="Orgar Veld" initiative=3 command=5
unit visitor "Tribal Barbarian Infantry" 5 4 E group=Host
unit visitor "Tribal Barbarian Infantry" 5 5 E group=Host
order Host attack 5
order Line attack 5
)";

constexpr uint32_t kActiveCaption = 0x000080;

// A dialog's active caption: most of its row between the two edges, and neither pixel just outside it.
struct Caption {
    LONG row, left, right;
    bool On(const Picture& screen) const {
        if (Pixel(screen, {left - 3, row}) == kActiveCaption ||
            Pixel(screen, {right + 3, row}) == kActiveCaption)
            return false;
        int blue = 0;
        for (LONG x = left; x <= right; ++x) blue += Pixel(screen, {x, row}) == kActiveCaption ? 1 : 0;
        return blue * 10 >= (right - left + 1) * 6;
    }
};

// Every pixel named has its colour.
bool Shows(const Picture& screen, std::initializer_list<std::pair<POINT, uint32_t>> pixels) {
    return std::all_of(pixels.begin(), pixels.end(),
                       [&screen](const auto& pixel) { return Pixel(screen, pixel.first) == pixel.second; });
}

// The dialogs of a battle, each told by what it shows where it opens.
enum class Seen {
    kNothing,
    kEliteInitiative,
    kLeadersInitiative,
    kOverallCombatResults,
    kCombatResults,
    kGameOverview,
    kArmyDetails,
    kEndOfGame,
    kViewBattlefield,
};

const std::map<Seen, std::string> kNames{
    {Seen::kEliteInitiative, "elite-initiative"},
    {Seen::kLeadersInitiative, "leaders-elite-initiative"},
    {Seen::kOverallCombatResults, "overall-combat-results"},
    {Seen::kCombatResults, "combat-results"},
    {Seen::kGameOverview, "end-of-turn-overview"},
    {Seen::kArmyDetails, "army-details"},
    {Seen::kEndOfGame, "end-of-game"},
    {Seen::kViewBattlefield, "view-battlefield"},
};

Seen Recognise(const Picture& screen) {
    // A dialog with its caption active lies above the others.
    const std::pair<Seen, Caption> captions[] = {
        {Seen::kEliteInitiative, {32, 189, 458}}, {Seen::kLeadersInitiative, {191, 193, 447}},
        {Seen::kCombatResults, {223, 3, 473}},    {Seen::kOverallCombatResults, {265, 3, 200}},
        {Seen::kArmyDetails, {8, 176, 471}},      {Seen::kGameOverview, {113, 90, 550}},
    };
    for (const auto& [seen, caption] : captions)
        if (caption.On(screen)) return seen;
    // The end of the game's frame of brass and wood.
    if (Shows(screen, {{{126, 296}, 0xC8AA78}, {{512, 296}, 0xE0BF57}, {{136, 16}, 0xE0BF57}}))
        return Seen::kEndOfGame;
    // The small page over the map's top left corner, below the frame's tool bar.
    if (Shows(screen, {{{20, 110}, 0xDCCDA1}, {{200, 110}, 0xDCCDA1}, {{110, 66}, 0xDCCDA1}}))
        return Seen::kViewBattlefield;
    return Seen::kNothing;
}

// The tool bar's Finish Leader button shows its dark icon while the player's leader gives orders.
constexpr POINT kFinishLeader{52, 53};
bool PlayersTurn(const Picture& screen) {
    return Shows(screen, {{{50, 45}, 0x281C10}, {{44, 44}, 0x894C1A}});
}

class BattleByClicks : public ProgramOnScreen {
  protected:
    // A data folder of the build's data, less its battles, with the skirmish made beside it by the scenario
    // maker; and the installation's values naming it, for the program to read.
    bool MakeInstallation() {
        const fs::path data = home / "data";
        fs::create_directories(data);
        for (const fs::directory_entry& file : fs::directory_iterator(VX_GAME_DATA)) {
            const std::string extension = file.path().extension().string();
            // No other battle is offered, and no saved game is written through a link into the build.
            if (extension == ".SCN" || extension == ".vx") continue;
            fs::create_symlink(file.path(), data / file.path().filename());
        }
        const fs::path description = home / "SKIRMISH.txt";
        std::ofstream(description) << kSkirmish;
        std::vector<std::string> words{VX_SCENARIO_MAKER, VX_EDITOR_DATA, data.string(),
                                       description.string()};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t maker = 0;
        int status = 0;
        if (posix_spawn(&maker, VX_SCENARIO_MAKER, nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        std::ofstream(registry) << "vexillor registry 1\n"
                                << "key \"SOFTWARE\" \"Kestrow\" \"VXLR\"\n"
                                << "  value \"CDDataPath\" sz \"" << data.string() << "\"\n"
                                << "  value \"Palette\" sz \"palette.pal\"\n"
                                << "  value \"Path\" sz \"" << data.string() << "\"\n";
        // The player's options as at a first start, but for the music and the ambient sound, so that what
        // is heard in the battle is its effects.
        fs::create_directories(home / "config" / "vexillor");
        std::ofstream preferences(home / "config" / "vexillor" / "registry");
        preferences << "vexillor registry 1\n"
                    << "key \"SOFTWARE\" \"Kestrow\" \"VXLR\" \"Preferences\"\n";
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, int>>{{"Movement Animation", 1},
                                                                {"Combat Animation", 1},
                                                                {"Sound", 1},
                                                                {"Ambient Sound", 0},
                                                                {"Music", 0},
                                                                {"Sparse Trees", 0},
                                                                {"Finish Leader", 1},
                                                                {"Group Move Confirm", 1},
                                                                {"Overall Combat Results", 1},
                                                                {"Auto Save", 1},
                                                                {"Show Intro Video", 1},
                                                                {"Volume", 5000},
                                                                {"Music Volume", 5000},
                                                                {"Last A/I Type", 0}})
            preferences << "  value \"" << name << "\" dword " << value << "\n";
        return fs::exists(data / "SKIRMISH.SCN");
    }

    // The screen once the dialog `seen` has gone from it, or once something else shows after a while.
    void AwaitGone(Seen seen) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end && Running() && Recognise(Screen()) == seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

    fs::path registry = home / "machine.registry";
    // What the program played, written by SDL's disk audio driver.
    fs::path output = home / "output.raw";
};

TEST_F(BattleByClicks, ASkirmishIsPlayedByClicksThroughEveryDialogToItsEndAndBackToTheMainMenu) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    ASSERT_TRUE(MakeInstallation()) << "the skirmish could not be made";
    ASSERT_TRUE(Start({"VX_MACHINE_REGISTRY=" + registry.string(), "SDL_AUDIODRIVER=disk",
                       "SDL_DISKAUDIOFILE=" + output.string()}));

    // From the main menu into the battle: Start Battle, the only scenario, who leads and the rout levels.
    const Picture menu = MainMenu();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    Click({91, 399});
    ASSERT_FALSE(Await([&menu](const Picture& now) { return Changed(now, menu) > 0.2; }).empty());
    const Picture chooser = Settled();
    Click({178, 432});
    ASSERT_FALSE(Await([&chooser](const Picture& now) { return Changed(now, chooser) > 0.05; }).empty());
    const Picture leaders = Settled();
    Click({323, 318});
    ASSERT_FALSE(Await([&leaders](const Picture& now) { return Changed(now, leaders) > 0.05; }).empty());
    Settled();
    Click({323, 403});
    const std::uintmax_t battleStart = SizeOf(output);

    // The battle, answered dialog by dialog: each kind is looked at once in detail (the first combat's page,
    // the first army's details, the field after the battle) and then closed.
    std::set<Seen> kept;
    std::vector<std::string> answered;
    bool over = false;
    int finished = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
         !over && std::chrono::steady_clock::now() < end && Running();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Picture now = Screen();
        Seen seen = Recognise(now);
        if (seen == Seen::kNothing) {
            if (PlayersTurn(now)) {
                Click(kFinishLeader);
                ++finished;
                const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::chrono::steady_clock::now() < wait && Running() && PlayersTurn(Screen()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            continue;
        }
        // Let the dialog finish drawing before it is looked at.
        std::this_thread::sleep_for(std::chrono::milliseconds(750));
        now = Screen();
        if (Recognise(now) != seen) continue;
        const bool first = kept.insert(seen).second;
        if (first) WritePng("battle-" + kNames.at(seen), now);
        answered.push_back(kNames.at(seen));
        switch (seen) {
            case Seen::kEliteInitiative:
                Click({405, 104});  // OK: the leader listed goes first
                break;
            case Seen::kLeadersInitiative:
                Click({399, 226});  // Yes
                break;
            case Seen::kOverallCombatResults:
                if (kept.count(Seen::kCombatResults) == 0)
                    DoubleClick({60, 324});  // the first combat's page
                else
                    Click({101, 447});  // Close
                break;
            case Seen::kCombatResults:
                Click({237, 433});  // Close
                break;
            case Seen::kGameOverview:
                if (kept.count(Seen::kArmyDetails) == 0)
                    Click({178, 354});  // the player's army details
                else
                    Click({323, 354});  // OK
                break;
            case Seen::kArmyDetails:
                Click({323, 457});  // Close
                break;
            case Seen::kEndOfGame:
                if (kept.count(Seen::kViewBattlefield) == 0) {
                    Click({323, 452});  // View Field
                } else {
                    Click({425, 452});  // Close
                    over = true;
                }
                break;
            case Seen::kViewBattlefield:
                Click({108, 101});  // Finish
                break;
            case Seen::kNothing:
                break;
        }
        AwaitGone(seen);
    }
    std::string sequence;
    for (const std::string& name : answered) sequence += " " + name;
    WritePng("battle-last-screen", Screen());
    ASSERT_TRUE(over) << "the battle never ended; answered:" << sequence;
    EXPECT_GE(finished, 2) << "the player's leader did not give orders in both turns";
    for (const auto& [seen, name] : kNames) EXPECT_EQ(1u, kept.count(seen)) << name << " never showed";

    // Without music or ambient sound, the battle is heard by its effects: the warbands' and the cohorts'
    // march and their combats.
    const std::uintmax_t battleEnd = SizeOf(output);
    const size_t battleHeard = Heard(Loudness(output, battleStart, battleEnd));
    EXPECT_GE(battleHeard, 4u) << "half seconds heard in the battle";

    // The end of the game leads back to the main menu, whose Exit ends the program. The battle is closed
    // and its sounds with it: the menu is silent.
    const Picture back = Await([&menu](const Picture& now) { return Changed(now, menu) < 0.05; });
    ASSERT_FALSE(back.empty()) << "the main menu did not come back; answered:" << sequence;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::uintmax_t closed = SizeOf(output);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::vector<double> afterClose = Loudness(output, closed, SizeOf(output));
    EXPECT_GE(afterClose.size(), 3u);
    EXPECT_EQ(Heard(afterClose), 0u) << "the battle's sounds go on after its close";
    Click({273, 445});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(Running()) << "Exit did not end the program";
}

}  // namespace
