// Two armies of every kind of figure seen as a player sees them: the game program on a real X server, a
// battle of its own on open grass, and the battle view at full size (Zoom In), half size (Normal, as the
// battle opens) and quarter size (Zoom Out), chosen on the tool bar. Each screen is written as a PNG file
// into the build's artefacts folder for a person to look at; the view changes with each zoom.
#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

// Foot, horse, chariots, elephants and engines on both sides, facing each other across two empty columns.
constexpr const char* kArmiesField = R"field(title Every kind on the field
author Vexillor
description Two armies of every kind.
map ARMIES.MAP 12 10 The open field
home Orlathian edge E rout 20 script ARMIES_H1.AI
visitor Danubian edge W rout 20 script ARMIES_V1.AI
turns 1 home
leader home "Eumar Tessel" 9 5 W group=Line initiative=5 command=6
unit home "Orlathian Cohort Veteran" 7 3 W group=Line
unit home "Greek Hoplites" 7 4 W group=Line
unit home "Orlathian Slingers" 7 5 W group=Line
unit home "Orlathian Archers" 7 6 W group=Line
unit home "Numidian Medium Infantry" 7 7 W group=Line
unit home "Macedonian Heavy Cavalry" 8 2 W group=Line
unit home "Macedonian Cataphracted Cavalry" 8 3 W group=Line
unit home "Orlathian Ballista" 8 4 W group=Line
unit home "Indian Elephant (Javelin)" 8 6 W group=Line
unit home "Persian Chariots" 8 7 W group=Line
unit home "Macedonian Light Cavalry (Archers)" 8 8 W group=Line
leader visitor "Tribal Leader" 2 5 E group=Host name="Orgar Veld" initiative=3 command=5
unit visitor "Tribal Barbarian Infantry" 4 3 E group=Host
unit visitor "Tribal Axemen" 4 4 E group=Host
unit visitor "Tribal Light Infantry" 4 5 E group=Host
unit visitor "Tribal Archers" 4 6 E group=Host
unit visitor "Velites" 4 7 E group=Host
unit visitor "Tribal Barbarian Cavalry" 3 2 E group=Host
unit visitor "Greek Light Cavalry" 3 3 E group=Host
unit visitor "Persian Lancers" 3 4 E group=Host
unit visitor "Indian Chariots" 3 6 E group=Host
unit visitor "Persian Slingers" 3 7 E group=Host
order Host defend 5
order Line defend 5
)field";

// The running commentary's close box, where it opens over the map.
constexpr POINT kCommentaryClose{625, 244};

// The tool bar's zoom buttons: Zoom In, Normal and Zoom Out.
constexpr POINT kZoomIn{445, 53}, kNormal{469, 53}, kZoomOut{493, 53};

class ArmiesOnScreen : public BattleOnScreen {
  protected:
    // The view once it has stood still but for its waving flags, which change less than a hundredth of the
    // screen from one look to the next; a slow machine may take seconds to draw a whole new view.
    Picture Steady() {
        const Picture now = Screen();
        return Settled(now.size() / 100);
    }

    // The view once a click at `at` has changed it and it has settled.
    Picture After(POINT at, const Picture& before) {
        Click(at);
        Await([&before](const Picture& now) { return Changed(now, before) > 0.05; });
        return Steady();
    }
};

TEST_F(ArmiesOnScreen, TheBattleViewShowsBothArmiesAtEachZoom) {
    ASSERT_TRUE(MakeInstallation("ARMIES", kArmiesField)) << "the battle could not be made";
    ASSERT_FALSE(StartBattle().empty()) << "the main menu never settled";

    // The turn's first dialogs answered until the player's leader gives orders.
    const Picture turn = AwaitPlayersTurn();
    if (turn.empty()) WritePng("armies-no-turn", Screen());
    ASSERT_FALSE(turn.empty()) << "the player's leader never gave orders";
    // The running commentary closed, so that it covers none of the field.
    Click(kCommentaryClose);
    Await([&turn](const Picture& now) { return Changed(now, turn) > 0.01; });
    const Picture normal = Steady();
    WritePng("armies-2-half", normal);
    // Zoom In, back to Normal and Zoom Out on the tool bar.
    const Picture full = After(kZoomIn, normal);
    WritePng("armies-1-full", full);
    const Picture half = After(kNormal, full);
    const Picture quarter = After(kZoomOut, half);
    WritePng("armies-3-quarter", quarter);
    EXPECT_GT(Changed(full, normal), 0.2);
    // Normal is the half size the battle opens at: only the waving flags differ.
    EXPECT_LT(Changed(half, normal), 0.02);
    EXPECT_GT(Changed(quarter, half), 0.2);
    const std::optional<int> status = EndBy(SIGINT);
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGINT with a battle open";
}

}  // namespace
