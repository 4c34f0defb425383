// A whole battle played against the computer by real clicks, as a person plays it: the game program on a
// real X server, a small battle of its own made by the scenario maker in a data folder the program is
// pointed at, every dialog of the battle answered by a click until the end of the game, and back to the main
// menu. The first screen of each kind of dialog is kept in the build's artefacts folder. With the music and
// the ambient sound turned off, the sound output (written to a file by SDL's disk audio driver) holds the
// battle's effects while it is fought and nothing once it is closed.
#include <set>

#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

class BattleByClicks : public BattleOnScreen {};

TEST_F(BattleByClicks, ASkirmishIsPlayedByClicksThroughEveryDialogToItsEndAndBackToTheMainMenu) {
    ASSERT_TRUE(MakeInstallation("SKIRMISH", kSkirmish)) << "the skirmish could not be made";
    const Picture menu = StartBattle();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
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
            case Seen::kLeadersInitiative:
                AnswerInitiative(seen);
                break;
            case Seen::kOverallCombatResults:
                if (kept.count(Seen::kCombatResults) == 0)
                    DoubleClick({60, 324});  // the first combat's page
                else
                    Click({101, 447});  // Close
                break;
            case Seen::kCombatResults:
                Click({237, 415});  // Close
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
    EXPECT_TRUE(ExitFromMenu()) << "Exit did not end the program";
}

}  // namespace
