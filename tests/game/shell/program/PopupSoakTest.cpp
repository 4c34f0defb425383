// The game program's popups made to come and go as a player makes them, over and over, on a real X server
// of 1280 x 1024: in a battle of its own, the pointer rests on every tool bar button in turn while their tool
// tips come and go, every menu of the battle's frame is opened and closed (by Escape, by its title, by a
// click beside it, and walked through by the keyboard), the dialogs of the Game and Help menus are opened
// and closed, and the leader's turn is finished, so that the computer's figures march and fight and the
// battle's own dialogs come and go, while the effects, the music and the ambient sound play (through SDL's
// dummy driver); a battle that ends is left for the main menu and begun again. The program never ends
// meanwhile. A minute of it on every run; VX_POPUP_SOAK_MINUTES sets how long (scripts/soak popups). The
// program's dice are the test's: its first start is seeded with 1, or with VX_DICE_SEED, and each start
// again with the next seed, so that a failure plays the same battles again. A wait that runs out fails with
// the step the soak was at and what the screen showed (kept as popup-soak-stuck). Prints the minutes, what
// was seen, the waits of the program's message loop that another thread woke (the program writes them as
// it ends) and the ends.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

constexpr SIZE kSoakScreen{1280, 1024};
// The tool bar's buttons, left to right, on the row the pointer rests on, and where a tip shows.
constexpr LONG kButtonRow = 53;
constexpr LONG kButtons[] = {18,  51,  79,  107, 135, 168, 196, 224, 252, 280, 308, 336,
                             364, 397, 425, 453, 481, 514, 542, 570, 603, 631, 659, 692};
constexpr RECT kTipBand{0, 62, 800, 100};
constexpr uint32_t kTipColour = 0xFFFF00;
// The battle frame's menu titles: Game, Leader, Unit, Map, Window and Help; and a place beside them on the
// tool bar's empty end, where a click closes a menu and does nothing else.
constexpr LONG kMenuRow = 28;
constexpr LONG kMenuTitles[] = {43, 97, 147, 187, 240, 295};
constexpr POINT kBeside{1000, kButtonRow};

// A dialog opened from a menu by its keys (the menu's, then the item's), and the key that closes it.
struct MenuDialog {
    const char* menu;
    const char* item;
    const char* close;
};
constexpr MenuDialog kDialogs[] = {
    {"g", "o", "Return"},  // Game > Overview...
    {"g", "p", "Escape"},  // Game > Preferences..., cancelled
    {"g", "a", "Escape"},  // Game > Save As..., cancelled
    {"h", "a", "Return"},  // Help > About...
};

// The soak's battle: the skirmish, long enough that most soaks end before it does.
std::string SoakBattle() {
    std::string battle = kSkirmish;
    const std::string turns = "turns 2 home";
    battle.replace(battle.find(turns), turns.size(), "turns 99 home");
    return battle;
}

// The seed of the program's first start.
unsigned FirstSeed() {
    const char* seed = std::getenv("VX_DICE_SEED");
    return seed != nullptr ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 1u;
}

// What the screen shows, in words, for a failure.
std::string Described(const Picture& screen) {
    if (screen.empty()) return "nothing: the program had ended";
    if (program_on_screen::PlayersTurn(screen)) return "the player's turn";
    const auto named = kNames.find(Recognise(screen));
    if (named != kNames.end()) return "the dialog " + named->second;
    if (const std::optional<RECT> box = ActiveDialog(screen))
        return "an active dialog at " + std::to_string(box->left) + "," + std::to_string(box->top) + " " +
               std::to_string(box->right - box->left) + "x" + std::to_string(box->bottom - box->top);
    return "no dialog and no turn of the player's";
}

double SoakMinutes() {
    const char* minutes = std::getenv("VX_POPUP_SOAK_MINUTES");
    return minutes != nullptr ? std::atof(minutes) : 1.0;
}

class PopupSoak : public BattleOnScreen {
  protected:
    PopupSoak() : BattleOnScreen(0, kSoakScreen) {}

    void Keys(const std::vector<std::string>& keys) { fixtures::XPressKeys(server.Connection(), keys, 40); }
    void Rest(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void MoveTo(POINT at) { fixtures::XMovePointer(server.Connection(), at); }

    // Starts the program with the next seed and goes into the battle; whether it came to the main menu and
    // into the battle.
    bool Begin() {
        seed = FirstSeed() + static_cast<unsigned>(starts++);
        std::printf("popup soak: start %d with dice seed %u\n", starts, seed);
        step = "starting the program and entering the battle from its main menu";
        menu =
            StartBattle(false, {"VX_SCREEN_TALLY=" + tally.string(), "VX_DICE_SEED=" + std::to_string(seed)});
        return !menu.empty();
    }

    // The failure of a wait that ran out: the step, the round, the seed and what the screen showed, kept.
    std::string Stuck() {
        const Picture now = Running() ? Screen() : Picture{};
        if (!now.empty()) WritePng("popup-soak-stuck", now);
        return "stopped " + step + " in round " + std::to_string(cycles + 1) + " of start " +
               std::to_string(starts) + " (dice seed " + std::to_string(seed) + "); the screen showed " +
               Described(now) + (now.empty() ? "" : ", kept as popup-soak-stuck");
    }

    // The screen once the player's leader gives orders: the battle's dialogs let go by their default
    // buttons on the way, a battle that ended left for the main menu and begun again. Empty when that did
    // not come within two minutes, or the program ended.
    Picture PlayersTurn() {
        auto still = std::chrono::steady_clock::now();
        Picture last;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end && Running();) {
            Rest(300);
            const Picture now = Screen();
            if (program_on_screen::PlayersTurn(now)) return now;
            // The overall combat results stand at the bottom left, their caption active or not: Close.
            const Caption results{screenBox.bottom - kScreen.bottom + 265, 3, 200};
            if (results.On(now) || results.On(now, kInactiveCaption)) {
                ++dialogsSeen;
                Click({101, screenBox.bottom - 33});
                Rest(500);
            } else if (ActiveDialog(now)) {
                ++dialogsSeen;
                Keys({"Return"});
                Rest(500);
            } else if (Changed(now, menu) < 0.05) {
                ++battles;
                EnterBattle(menu);
            } else if (now != last) {
                still = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - still > std::chrono::seconds(8)) {
                // A page without a caption (the end of the game, the field after it) stands still: its
                // default button lets it go.
                Keys({"Return"});
                still = std::chrono::steady_clock::now();
            }
            last = now;
        }
        return {};
    }

    // The pointer rests on each button until its tip has shown, or a while; then leaves the bar.
    void Tips() {
        for (LONG x : kButtons) {
            MoveTo({x, kButtonRow});
            for (int look = 0; look < 6 && Running(); ++look) {
                Rest(150);
                const Picture band = Part(Screen(), kTipBand);
                if (std::find(band.begin(), band.end(), kTipColour) != band.end()) {
                    if (tipsSeen++ == 0) WritePng("popup-soak-tip", Screen());
                    break;
                }
            }
        }
        MoveTo({640, 700});
    }

    // Whether a menu dropped down under the title at `x`.
    bool MenuShown(const Picture& before, LONG x) {
        const RECT under{x - 25, kMenuRow + 12, x + 60, kMenuRow + 60};
        return Changed(Part(Screen(), under), Part(before, under)) > 0.3;
    }

    // Each menu opened by a click on its title and closed in turn by Escape, by its title and by a click
    // beside it; then all of them walked through from the first by the keyboard.
    void Menus(const Picture& turn) {
        int way = 0;
        for (LONG x : kMenuTitles) {
            Click({x, kMenuRow});
            Rest(400);
            if (MenuShown(turn, x) && menusSeen++ == 0) WritePng("popup-soak-menu", Screen());
            switch (way++ % 3) {
                case 0:
                    Keys({"Escape"});
                    Keys({"Escape"});
                    break;
                case 1:
                    Click({x, kMenuRow});
                    break;
                default:
                    Click(kBeside);
                    break;
            }
            Rest(300);
        }
        Keys({"Alt_L", "g"});
        for (std::size_t title = 1; title < std::size(kMenuTitles); ++title) {
            Rest(300);
            Keys({"Right"});
        }
        Rest(300);
        Keys({"Escape"});
        Keys({"Escape"});
        Rest(300);
    }

    // Each dialog opened from its menu and closed; a dialog that would not open (its item greyed) leaves the
    // menu closed by Escape.
    void Dialogs() {
        for (const MenuDialog& dialog : kDialogs) {
            if (!Running()) return;
            Keys({"Alt_L", dialog.menu});
            Rest(300);
            Keys({dialog.item});
            bool shown = false;
            for (int look = 0; look < 10 && !shown && Running(); ++look) {
                Rest(300);
                shown = ActiveDialog(Screen()).has_value();
            }
            if (shown) {
                ++dialogsSeen;
                if (dialogsSeen < 6) WritePng("popup-soak-dialog-" + std::to_string(dialogsSeen), Screen());
                Keys({dialog.close});
                Rest(500);
                if (ActiveDialog(Screen())) Keys({"Escape"});
            } else {
                if (cycles == 0)
                    WritePng(std::string("popup-soak-no-dialog-") + dialog.menu + dialog.item, Screen());
                Keys({"Escape"});
                Keys({"Escape"});
            }
            Rest(300);
        }
    }

    // The waits and wake-ups the program wrote as it ended, added to those of the runs before.
    void ReadTally() {
        std::ifstream in(tally);
        std::string word;
        uint64_t waits = 0, woken = 0;
        if (in >> word >> waits >> word >> woken) {
            totalWaits += waits;
            totalWoken += woken;
        }
        std::filesystem::remove(tally);
    }

    fs::path tally = home / "tally.txt";
    Picture menu;
    // The step under way, the program's starts and the seed of the latest.
    std::string step;
    int starts = 0;
    unsigned seed = 0;
    int battles = 1, cycles = 0, tipsSeen = 0, menusSeen = 0, dialogsSeen = 0;
    uint64_t totalWaits = 0, totalWoken = 0;
};

TEST_F(PopupSoak, PopupsComeAndGoForAWhileAndTheProgramNeverEnds) {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", SoakBattle().c_str(), false)) << "the battle could not be made";
    ASSERT_TRUE(Begin()) << Stuck();
    const double minutes = SoakMinutes();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(static_cast<int64_t>(minutes * 60000));
    std::vector<std::string> ends;
    while (std::chrono::steady_clock::now() < end) {
        step = cycles == 0 ? "waiting for the player's first turn"
                           : "waiting for the player's turn after Finish Leader";
        const Picture turn = PlayersTurn();
        if (!turn.empty()) {
            if (cycles == 0) WritePng("popup-soak-turn", turn);
            step = "resting on the tool bar's buttons";
            Tips();
            step = "opening and closing the menus";
            Menus(turn);
            step = "opening and closing the menus' dialogs";
            Dialogs();
            if (cycles == 0) WritePng("popup-soak-after-dialogs", Screen());
            // The computer's figures march and fight while the next turn is awaited.
            Click(kFinishLeader);
            ++cycles;
        }
        if (Running()) {
            if (turn.empty()) FAIL() << Stuck();
            continue;
        }
        // The program vanished: what it showed last is kept, and it is started again.
        const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ostringstream seen;
        seen << "after " << at << " s: ";
        if (ended && WIFEXITED(*ended))
            seen << "exit status " << WEXITSTATUS(*ended);
        else if (ended && WIFSIGNALED(*ended))
            seen << "signal " << WTERMSIG(*ended);
        ends.push_back(seen.str());
        std::printf("popup soak: the program ended %s\n", seen.str().c_str());
        WritePng("popup-soak-end-" + std::to_string(ends.size()), Screen());
        ASSERT_TRUE(Begin()) << Stuck();
    }
    WritePng("popup-soak-last", Screen());
    const std::optional<int> status = EndBy(SIGTERM);
    ReadTally();
    const double soaked =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
    std::printf(
        "popup soak: %.1f minutes, %d rounds, %d battles, %d tool tips, %d menus and %d dialogs seen; "
        "%llu waits, %llu woken by other threads; %zu ends\n",
        soaked, cycles, battles, tipsSeen, menusSeen, dialogsSeen,
        static_cast<unsigned long long>(totalWaits), static_cast<unsigned long long>(totalWoken),
        ends.size());
    EXPECT_TRUE(ends.empty()) << "the program ended by itself " << ends.size() << " times, first "
                              << ends.front();
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_GE(cycles, 1);
    EXPECT_GE(tipsSeen, cycles * static_cast<int>(std::size(kButtons)) / 2) << "few tool tips showed";
    EXPECT_GE(menusSeen, cycles * static_cast<int>(std::size(kMenuTitles)) / 2) << "few menus dropped down";
}

}  // namespace
