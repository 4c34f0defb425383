// A battle of the test's own played on the screen: the game program pointed at a data folder where the
// scenario maker made the battle, started from the main menu by clicks, and the battle's dialogs and the
// player's turn told by what the screen shows.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/game/shell/program/ProgramOnScreen.h"

namespace program_on_screen {

namespace fs = std::filesystem;

inline constexpr uint32_t kActiveCaption = 0x000080;

// Two cohorts under an elite leader face two warbands across one hex; the battle ends after two turns, the
// home side winning when time runs out.
inline constexpr const char* kSkirmish = R"(title Skirmish by the ford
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

inline constexpr uint32_t kInactiveCaption = 0x808080;

// The box of the dialog whose caption is active, frame included: the topmost run of the active caption's
// colour that is shorter than three quarters of the screen and starts a caption, with none of that colour
// just above it (the main window's own caption spans the screen, and when it is active the gaps between
// the letters of its title make shorter runs below its top), its black outline three pixels out; nothing
// when no dialog is active. A `wide` dialog may take all but the screen's edges (the Save and Load dialogs
// on a 640 x 480 screen), where nothing else can show an active caption.
inline std::optional<RECT> ActiveDialog(const Picture& screen, bool wide = false) {
    const LONG width = screen.width, height = static_cast<LONG>(screen.size()) / std::max<LONG>(width, 1);
    const LONG widest = wide ? width - 6 : width * 3 / 4;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width;) {
            if (Pixel(screen, {x, y}) != kActiveCaption) {
                ++x;
                continue;
            }
            const LONG left = x;
            while (x < width && Pixel(screen, {x, y}) == kActiveCaption) ++x;
            if (x - left < 40 || x - left >= widest || left < 3 || x + 3 > width || y < 3) continue;
            bool underCaption = false;
            for (LONG above = left; above < x && !underCaption; ++above)
                underCaption = Pixel(screen, {above, y - 1}) == kActiveCaption;
            if (underCaption) continue;
            RECT box{left - 3, y - 3, x + 3, y};
            while (box.bottom < height && Pixel(screen, {box.right - 1, box.bottom}) == 0) ++box.bottom;
            return box;
        }
    return std::nullopt;
}

// A dialog's caption in the colour given (the active one unless said): most of its row between the two
// edges, and neither pixel just outside it.
struct Caption {
    LONG row, left, right;
    bool On(const Picture& screen, uint32_t colour = kActiveCaption) const {
        if (Pixel(screen, {left - 3, row}) == colour || Pixel(screen, {right + 3, row}) == colour)
            return false;
        int shown = 0;
        for (LONG x = left; x <= right; ++x) shown += Pixel(screen, {x, row}) == colour ? 1 : 0;
        return shown * 10 >= (right - left + 1) * 6;
    }
};

// Every pixel named has its colour.
inline bool Shows(const Picture& screen, std::initializer_list<std::pair<POINT, uint32_t>> pixels) {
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

inline const std::map<Seen, std::string> kNames{
    {Seen::kEliteInitiative, "elite-initiative"},
    {Seen::kLeadersInitiative, "leaders-elite-initiative"},
    {Seen::kOverallCombatResults, "overall-combat-results"},
    {Seen::kCombatResults, "combat-results"},
    {Seen::kGameOverview, "end-of-turn-overview"},
    {Seen::kArmyDetails, "army-details"},
    {Seen::kEndOfGame, "end-of-game"},
    {Seen::kViewBattlefield, "view-battlefield"},
};

inline Seen Recognise(const Picture& screen) {
    // A dialog with its caption active lies above the others.
    const std::pair<Seen, Caption> captions[] = {
        {Seen::kEliteInitiative, {32, 189, 458}}, {Seen::kLeadersInitiative, {191, 193, 447}},
        {Seen::kCombatResults, {205, 3, 473}},    {Seen::kOverallCombatResults, {265, 3, 200}},
        {Seen::kArmyDetails, {8, 176, 471}},      {Seen::kGameOverview, {113, 90, 550}},
    };
    for (const auto& [seen, caption] : captions)
        if (caption.On(screen)) return seen;
    // After a combat's page the main window, the page's owner, has the activation back: the overall results
    // stay open below it.
    if (Caption{265, 3, 200}.On(screen, kInactiveCaption)) return Seen::kOverallCombatResults;
    // The end of the game's frame of brass and wood.
    if (Shows(screen, {{{126, 296}, 0xC8AA78}, {{512, 296}, 0xE0BF57}, {{136, 16}, 0xE0BF57}}))
        return Seen::kEndOfGame;
    // The small page over the map's top left corner, below the frame's tool bar.
    if (Shows(screen, {{{20, 110}, 0xDCCDA1}, {{200, 110}, 0xDCCDA1}, {{110, 66}, 0xDCCDA1}}))
        return Seen::kViewBattlefield;
    return Seen::kNothing;
}

// The tool bar's Finish Leader button shows its dark icon while the player's leader gives orders.
inline constexpr POINT kFinishLeader{52, 53};
inline bool PlayersTurn(const Picture& screen) {
    // Its full face, or its compact one on a screen too narrow for the row of full ones: at its place in a
    // maximised frame whose borders lie off the screen, under any window manager.
    return Shows(screen, {{{50, 45}, 0x281C10}, {{44, 44}, 0x894C1A}}) ||
           Shows(screen, {{{44, 47}, 0x281C10}, {{40, 58}, 0x88603D}});
}

class BattleOnScreen : public ProgramOnScreen {
  protected:
    explicit BattleOnScreen(int which = 0, SIZE size = {kScreen.right, kScreen.bottom},
                            fixtures::WindowManager manager = fixtures::WindowManager::kDefault)
        : ProgramOnScreen(which, size, manager) {}

    // A data folder of the build's data, less its battles, with the battle `name` made beside it by the
    // scenario maker from its `description`; and the installation's values naming it, for the program to
    // read. The music and the ambient sound play unless `quiet`.
    bool MakeInstallation(const std::string& name, const char* description, bool quiet = true) {
        const fs::path data = home / "data";
        fs::create_directories(data);
        for (const fs::directory_entry& file : fs::directory_iterator(VX_GAME_DATA)) {
            const std::string extension = file.path().extension().string();
            // No other battle is offered, and no saved game is written through a link into the build.
            if (extension == ".SCN" || extension == ".vx") continue;
            fs::create_symlink(file.path(), data / file.path().filename());
        }
        const fs::path text = home / (name + ".txt");
        std::ofstream(text) << description;
        std::vector<std::string> words{VX_SCENARIO_MAKER, VX_EDITOR_DATA, data.string(), text.string()};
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
        // The player's options as at a first start, but for the music and the ambient sound when quiet, so
        // that what is heard in the battle is its effects.
        fs::create_directories(home / "config" / "vexillor");
        std::ofstream preferences(home / "config" / "vexillor" / "registry");
        preferences << "vexillor registry 1\n"
                    << "key \"SOFTWARE\" \"Kestrow\" \"VXLR\" \"Preferences\"\n";
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, int>>{{"Movement Animation", 1},
                                                                {"Combat Animation", 1},
                                                                {"Sound", 1},
                                                                {"Ambient Sound", quiet ? 0 : 1},
                                                                {"Music", quiet ? 0 : 1},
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
        return fs::exists(data / (name + ".SCN"));
    }

    // Answers the dialogs of a turn's start as the player lets them go: the leader listed goes first, and
    // yes to the leaders' initiative; whether `seen` was one of them.
    bool AnswerInitiative(Seen seen) {
        if (seen == Seen::kEliteInitiative)
            Click({405, 104});  // OK
        else if (seen == Seen::kLeadersInitiative)
            Click({399, 226});  // Yes
        else
            return false;
        return true;
    }

    // The screen once the player's leader gives orders, the turn's first dialogs answered on the way; empty
    // when that never came within a minute.
    Picture AwaitPlayersTurn() {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < end && Running();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const Picture now = Screen();
            const Seen seen = Recognise(now);
            if (AnswerInitiative(seen))
                AwaitGone(seen);
            else if (PlayersTurn(now))
                return now;
        }
        return {};
    }

    // The screen once the dialog `seen` has gone from it, or once something else shows after a while.
    void AwaitGone(Seen seen) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end && Running() && Recognise(Screen()) == seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

    // Starts the program in the installation, its sound written to the output file (SDL's dummy driver's
    // unless `heard`), with the `extra` variables besides, and goes from its main menu into the only battle
    // offered (EnterBattle). Answers the main menu's screen, empty when the program did not come to it.
    Picture StartBattle(bool heard = true, std::vector<std::string> extra = {}) {
        if (heard)
            extra.insert(extra.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output.string()});
        extra.push_back("VX_MACHINE_REGISTRY=" + registry.string());
        if (!Start(extra)) return {};
        const Picture menu = MainMenu();
        if (menu.empty()) return {};
        return EnterBattle(menu) ? menu : Picture{};
    }

    // From the main menu the screen shows (`menu`) into the only battle offered: Start Battle, the battle
    // chosen, who leads and the rout levels, each clicked where its window stands. Whether each step showed.
    bool EnterBattle(const Picture& menu) {
        // What changes is the same on any screen: its share of a larger screen is smaller.
        const double share = static_cast<double>(kScreen.right * kScreen.bottom) /
                             static_cast<double>(screenBox.right * screenBox.bottom);
        Click(MenuPoint({91, 399}));
        if (Await([&](const Picture& now) { return Changed(now, menu) > 0.2 * share; }).empty()) return false;
        const Picture chooser = Settled();
        Click(DialogPoint({178, 432}));
        if (Await([&](const Picture& now) { return Changed(now, chooser) > 0.05 * share; }).empty())
            return false;
        const Picture leaders = Settled();
        Click(DialogPoint({323, 318}));
        if (Await([&](const Picture& now) { return Changed(now, leaders) > 0.05 * share; }).empty())
            return false;
        Settled();
        Click(DialogPoint({323, 403}));
        return true;
    }

    // Where a point of the main menu's picture shows: OnMenu's place, moved with the menu's window where a
    // window manager stands it elsewhere than in the middle of the screen.
    POINT MenuPoint(POINT at) const {
        const POINT corner = OnMenu({0, 0}), point = OnMenu(at);
        const POINT far = OnMenu({720, 480});
        for (const fixtures::TopLevel& top : server.MappedTopLevels())
            if (top.pid == program && top.box.right - top.box.left == far.x - corner.x &&
                top.box.bottom - top.box.top == far.y - corner.y)
                return {point.x + top.box.left - corner.x, point.y + top.box.top - corner.y};
        return point;
    }

    // Where a point of the dialog shown highest shows, given where it shows on a 640 x 480 screen, in the
    // middle of which the dialog stands: the program stands a dialog in the middle of a larger screen too,
    // but a window manager may stand it elsewhere (one that took the screen from another, say), and the
    // point is then found from where the server shows the dialog. The dialog is the program's window
    // stacked highest that is larger than a tip and smaller than its main window, which fills the screen.
    POINT DialogPoint(POINT at) const {
        std::optional<RECT> dialog;
        for (const fixtures::TopLevel& top : server.MappedTopLevels()) {
            const LONG width = top.box.right - top.box.left, height = top.box.bottom - top.box.top;
            if (top.pid == program && width >= 100 && height >= 100 && width < screenBox.right &&
                height < screenBox.bottom)
                dialog = top.box;
        }
        if (!dialog)
            return {at.x + (screenBox.right - kScreen.right) / 2,
                    at.y + (screenBox.bottom - kScreen.bottom) / 2};
        const LONG width = dialog->right - dialog->left, height = dialog->bottom - dialog->top;
        return {dialog->left + at.x - (kScreen.right - width) / 2,
                dialog->top + at.y - (kScreen.bottom - height) / 2};
    }

    fs::path registry = home / "machine.registry";
    // What the program played, written by SDL's disk audio driver.
    fs::path output = home / "output.raw";
};

}  // namespace program_on_screen
