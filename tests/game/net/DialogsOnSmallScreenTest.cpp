// The game's larger dialogs on the smallest screen, 640 x 480, under the maximised main window as the game
// shows them: each lies wholly on the screen, the leader assignment and Army Details, taller there at full
// size, shrunk to fit it, with their buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "game/net/NetChooseLeadersDlg.h"
#include "game/net/VXNetChat.h"
#include "game/shell/EndOfBattleDlgs.h"
#include "game/shell/InfoDialogs.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/PreferenceDlg.h"
#include "game/shell/ScenarioDlg.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Opens the dialogs one after another and compares window rectangles in screen coordinates. The
// fixture's constructor prepares the art file and the maximised owner window before the test body
// runs. The test then builds shared sample data, keeps a table of factories that borrow it, and
// for each entry creates, shows, measures and ends one dialog.
class DialogsOnSmallScreen : public shelltest::DialogApp {
  protected:
    DialogsOnSmallScreen() {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the next call names it. Binary mode keeps the bytes from being translated as
        // text.
        std::ofstream(data.primary() + "/eog.vxs", std::ios::binary)
            << fixtures::Container({{"Victory", {fixtures::Glyph("Background", 200, 0, 200, 40, 1)}}}).file;
        data.WriteDialogArt({{"eog.vxs", "End Of Game Bitmaps"}});
        ShowWindow(driver.owner, SW_MAXIMIZE);
    }
};

// Builds the lists of leaders and also the list of players, in the order given.
List<std::string> LeaderNames(std::initializer_list<const char*> names) {
    List<std::string> list;
    for (const char* name : names) list.Append(name);
    return list;
}

TEST_F(DialogsOnSmallScreen, EachLiesOnTheScreenWithItsCaptionOnIt) {
    const RECT screen = platform::UsableScreenArea();
    // The bounds below mean something only on a screen of this size, so any other size stops the
    // test before a dialog is made.
    ASSERT_EQ(640, screen.right - screen.left);
    ASSERT_EQ(480, screen.bottom - screen.top);
    // Both sides with more leaders than the dialog has rows: every row is shown.
    const List<std::string> leaders =
        LeaderNames({"Caesar", "Labienus", "Antonius", "Brutus", "Crassus",   "Cicero",    "Sulla",
                     "Pompey", "Lepidus",  "Galba",    "Otho",   "Vitellius", "Vespasian", "Titus",
                     "Nerva",  "Trajan",   "Hadrian",  "Pius",   "Marcus",    "Verus"});
    const TeamInfoStruct team(NATION_ROMAN, "Romans", leaders, NATION_GALLIC, "Gauls", leaders);
    const NATION nation = NATION_ROMAN;
    VXPreferences preferences;
    EndOfGameResults results;
    // Serves only as the object whose address the Army Details factory passes on; the End Turn
    // dialog that is measured is a separate one.
    EndTurnDlg overview(&results);
    const List<Combat*> noUnits;
    const List<Leader*> noLeaders;
    using Make = std::function<std::unique_ptr<Dialog>()>;
    // Each dialog is built only when its turn comes. The lambdas capture by reference, so the
    // locals above must outlive the loop.
    const std::pair<const char*, Make> dialogs[] = {
        {NetChooseLeadersDlg::kTemplate,
         [&] {
             return std::make_unique<NetChooseLeadersDlg>(team, LeaderNames({"Ann", "Bob"}), 1, "Ann");
         }},
        {ArmyDetailsDlg::kTemplate,
         [&] { return std::make_unique<ArmyDetailsDlg>(&overview, noUnits, noLeaders); }},
        {EndOfGameDlg::kTemplate, [&] { return std::make_unique<EndOfGameDlg>(&nation, 1); }},
        {EndTurnDlg::kTemplate, [&] { return std::make_unique<EndTurnDlg>(&results); }},
        {ScenarioDlg::kTemplate, [&] { return std::make_unique<ScenarioDlg>(data.primary()); }},
        {PreferenceDlg::kTemplate, [&] { return std::make_unique<PreferenceDlg>(preferences); }},
        {LoadSaveDlg::kTemplate, [&] { return std::make_unique<LoadSaveDlg>(1, data.primary(), 1); }},
        {About::kTemplate, [] { return std::make_unique<About>(); }},
        {BattleDetailsDlg::kTemplate, [] { return std::make_unique<BattleDetailsDlg>("none.rtf", "Zama"); }},
        {NetChat::kTemplate, [] { return std::make_unique<VXNetChat>("Ann", NATION_ROMAN, NATION_GALLIC); }},
    };
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<Dialog> dialog = make();
        // Modeless, so that the call returns with the window still up to be measured. A failure
        // here ends the whole test, while the checks below let the remaining dialogs run.
        ASSERT_EQ(0, dialog->Run(name, Dialog::kModeless)) << name;
        RECT box{};
        GetWindowRect(dialog->GetHwnd(), &box);
        EXPECT_GE(box.left, screen.left) << name;
        // A rectangle's right and bottom lie one past its last pixel, so equality still fits: with
        // the screen at 0 to 480, a bottom of 480 passes and 481 fails.
        EXPECT_LE(box.right, screen.right) << name;
        EXPECT_GE(box.top, screen.top) << name;
        EXPECT_LE(box.bottom, screen.bottom) << name;
        // Its default button, the lowest row of the tallest, lies wholly within it.
        RECT ok{};
        // A dialog without an IDOK control skips this check.
        if (HWND button = GetDlgItem(dialog->GetHwnd(), IDOK)) {
            GetWindowRect(button, &ok);
            EXPECT_TRUE(ok.left >= box.left && ok.right <= box.right && ok.top >= box.top &&
                        ok.bottom <= box.bottom)
                << name << ": its default button runs off it";
        }
        dialog->End(0);
    }
}

}  // namespace
