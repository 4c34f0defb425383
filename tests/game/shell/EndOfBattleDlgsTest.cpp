// The end of a turn and of the battle: the overview's army buttons and its closing, the army details'
// table and percentage, the end-of-game picture and buttons, and the field bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/shell/DialogText.h"
#include "game/shell/EndOfBattleDlgs.h"
#include "platform/core/backend.h"
#include "platform/display/controls.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/shell/DialogApp.h"
#include "tests/game/shell/PageLaw.h"

namespace {

// Runs the real dialogs that end a turn and a battle against a small set of drawn art, and checks
// what they return, show and post. Clicks, keys and callbacks are queued on the driver before
// `Run`, whose message loop then plays them in that order, so the expectations on a live window
// sit inside callbacks. The army details are opened from a callback of the running overview, which
// nests one loop in the other. The figures come from one results record that the dialogs are given
// by address, so a test sets them before it makes a dialog. The two colours tell the plain
// background from the Roman picture when a pixel is read back.
constexpr uint8_t kGround = 1, kRoman = 9;

// Adds the end-of-game art, a results record and two components on the application's bus to the
// running application of the base class. The base constructor has already started the application
// when this one runs, so both components can attach at once.
class EndOfBattleTest : public shelltest::DialogApp {
  protected:
    EndOfBattleTest() {
        // The title font and the end-of-game art beside the dialogs' own.
        const std::string folder = data.primary() + "/";
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the index that names it is written. "Victory" holds a nation's picture
        // for the Romans alone, so another nation leaves the background to be seen.
        std::ofstream(folder + "eog.vxs", std::ios::binary)
            << fixtures::Container({{"Victory",
                                     {fixtures::Glyph("Background", 200, 0, 200, kGround, 1),
                                      fixtures::Glyph("Roman", 20, 0, 20, kRoman, 1)}},
                                    {"Defeat", {fixtures::Glyph("Background", 200, 0, 200, kGround, 1)}}})
                   .file;
        // Opening the stream empties the index, so the fonts, buttons and dialog art have to be
        // listed again along with the new "eog.vxs".
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"glyphs.vxs", "MS Sans Serif 2"},
                                    {"glyphs.vxs", "Chiseled Text"},
                                    {"buttons.vxs", "DialogButtons"},
                                    {"dialogs.vxs", "Dialog Bitmaps"},
                                    {"slider.vxs", "Slider"},
                                    {"spinner.vxs", "Spinner"},
                                    {"eog.vxs", "End Of Game Bitmaps"}});
        results.firstName = "Romans";
        results.secondName = "Gauls";
        results.firstLevel = 40;
        // The first side has lost less than its level, 12 of 40, which leaves 28. The second has
        // lost more, 45 of 40, so its remaining points take the floor at 0.
        results.firstLost = 12;
        results.secondLevel = 40;
        results.secondLost = 45;
        log.AttachToBus(&*app);
        sender.AttachToBus(&*app);
    }
    ~EndOfBattleTest() override {
        // The application is destroyed by the base destructor, which runs after this one, so its
        // bus still exists while the two components leave it.
        sender.DetachFromBus();
        log.DetachFromBus();
    }

    // Answers "ArmyDetails" with the choice the overview made.
    class ArmyDetailsAnswer : public Component {
      public:
        ArmyDetailsAnswer() : Component("army details") {}
        void RegisterHandlers() override { Subscribe<&ArmyDetailsAnswer::OnArmyDetails>(msg::ArmyDetails); }
        // The choice is copied while the overview is asking, so a second button press does not
        // overwrite the first answer.
        void OnArmyDetails(EndTurnDlg* overview) { choices.push_back(overview->Choice()); }
        std::vector<int16_t> choices;
    };

    EndOfGameResults results;
    // Keeps what is posted under "GameOverview", the message the end-of-game dialog's Overview
    // button sends.
    fixtures::PayloadLog log{"log", {"GameOverview"}};
    fixtures::Sender sender;
};

// Both figures are static functions, so no window or application is needed. A negative loss counts
// as none: 40 points with -5 lost stay 40 and do not grow to 45.
TEST(EndTurnFigures, RemainingPointsAndTheLostPercentageNeverGoBelowZeroNorDivideByZero) {
    EXPECT_EQ(EndTurnDlg::Remaining(40, 12), 28);
    EXPECT_EQ(EndTurnDlg::Remaining(40, 45), 0);
    EXPECT_EQ(EndTurnDlg::Remaining(40, -5), 40) << "points lost below 0 show as 0";
    struct Case {
        int32_t lost, level, percentage;
    };
    // 13 of 40 is 32.5 percent and shows as 32; 50 of 40 would be 125 and stops at 100. A level of
    // 0 gives 100 once anything is lost and 0 otherwise, without a division. The last case sets
    // the two ends of the 16-bit range against each other.
    for (const Case& c : {Case{12, 40, 30}, Case{13, 40, 32}, Case{50, 40, 100}, Case{0, 40, 0},
                          Case{5, 0, 100}, Case{0, 0, 0}, Case{-5, 40, 0}, Case{-32768, 32767, 0}})
        EXPECT_EQ(ArmyDetailsDlg::LostPercentage(c.lost, c.level), c.percentage)
            << c.lost << " of " << c.level;
}

// The two army clicks leave the overview open, so the Escape queued after them is what ends the
// loop, with the same result 1 as OK. The bus is declared first and so outlives the components on
// it.
TEST_F(EndOfBattleTest, TheOverviewsArmyButtonsAskForTheirArmyAndCancelClosesAsOK) {
    Bus battle("battle");
    ArmyDetailsAnswer answer;
    answer.AttachToBus(&battle);
    EndTurnDlg overview(&results);
    overview.AttachToBus(&battle);
    driver.Click(EndTurnDlg::kFirstArmy);
    driver.Click(EndTurnDlg::kSecondArmy);
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(overview.Run(EndTurnDlg::kTemplate), 1) << "the turn goes on";
    // The choice is 1 for the first side and 0 for the second, in the order of the clicks.
    EXPECT_EQ(answer.choices, (std::vector<int16_t>{1, 0})) << "the left button is the first side's";

    EndTurnDlg closing(&results);
    closing.AttachToBus(&battle);
    fixtures::Sender closer("closer");
    closer.AttachToBus(&battle);
    // The message is posted from inside the running loop, when the dialog is there to hear it. The
    // result 0 tells this ending from the 1 of a player's OK.
    driver.Then([&](HWND) { closer.Post(msg::CloseGame); });
    EXPECT_EQ(closing.Run(EndTurnDlg::kTemplate, Dialog::kModelessLoop), 0);
    closer.DetachFromBus();
    closing.DetachFromBus();
    overview.DetachFromBus();
    answer.DetachFromBus();
}

TEST_F(EndOfBattleTest, TheArmyTableCutsNamesMarksTheFallenAndFollowsReplacedLeaders) {
    doubles::UnitOptions options;
    // This name has 32 characters and the table keeps the first 23, so the expected cell ends in
    // the blank after "Equestris".
    options.name = "Legio Decima Equestris of Caesar";
    options.hex = 1204;
    options.tq = 7;
    options.hits = 2;
    doubles::StubCombat legion(options);
    options.name = "Velites";
    doubles::StubCombat fallen(options);
    fallen.SetRemovedFromPlay(1);
    options.name = "Caesar";
    doubles::FakeLeader caesar(options);
    Bus battle("battle");  // where his fall is told
    caesar.AttachToBus(&battle);
    // Leaving the battle puts a replacement in his place and keeps the fallen man as a
    // predecessor. One entry in the leader list therefore gives two lines, "Caesar (R)" and then
    // the fallen Caesar with his rout points.
    caesar.LeaveBattle();
    caesar.DetachFromBus();
    List<Combat*> units;
    units.Append(&legion);
    units.Append(&fallen);
    List<Leader*> leaders;
    leaders.Append(&caesar);

    const std::string text = ArmyDetailsDlg::TableText(units, leaders);
    // A living unit's line stops after its two figures, while a fallen one goes on with an X and
    // its rout points. Leaders show dashes in place of the figures.
    EXPECT_EQ(text,
              "Legio Decima Equestris \t7\t2\n"
              "Velites\t7\t2\tX\t" +
                  std::to_string(fallen.GetRoutPoints()) +
                  "\n"
                  "Caesar (R)\t-\t-\n"
                  "Caesar\t-\t-\tX\t" +
                  std::to_string(caesar.GetPredecessors()->GetRoutPoints()) + "\n");

    results.firstRoutingPoints = -3;
    EndTurnDlg overview(&results);
    // Declared outside the callback so that the title can be read after both loops have ended, and
    // after the overview so that it is destroyed before the overview it points to.
    std::unique_ptr<ArmyDetailsDlg> details;
    driver.Then([&](HWND window) {
        // Sent and not posted: the overview has handled the click and made its choice by the time
        // the details are built from it.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(EndTurnDlg::kFirstArmy, BN_CLICKED), 0);
        details = std::make_unique<ArmyDetailsDlg>(&overview, units, leaders);
        driver.Then([&](HWND) {
            char shown[512] = {};
            GetWindowText(details->Table(), shown, sizeof shown);
            // One X stands for the fallen Velites and one for the fallen Caesar; no name in the
            // table has a capital X.
            EXPECT_EQ(std::count(shown, shown + std::strlen(shown), 'X'), 2);
            // Every heading stands inside the page above the table, and the table is wide enough for a
            // row's last column (two digits) after its last tab stop (twips at 15 a pixel), so no row wraps.
            RECT table{};
            GetWindowRect(details->Table(), &table);
            // The window rectangle comes in screen coordinates, while the headings are placed on
            // the page. The rectangle is passed as its two corner points and moved to the page's
            // coordinates, so that both can be compared.
            MapWindowPoints(nullptr, details->GetHwnd(), reinterpret_cast<POINT*>(&table), 2);
            for (const TextTile* heading : details->TextTiles()) {
                EXPECT_LE(heading->GetX() + heading->GetWidth(), details->GetWidth()) << heading->GetText();
                EXPECT_LE(heading->GetY() + heading->GetHeight(), table.top) << heading->GetText();
            }
            EXPECT_LE(table.right, details->GetWidth());
            RECT inside{};
            GetClientRect(details->Table(), &inside);
            // A last tab stop at 3000 twips, for example, lies at pixel 200, and the table must
            // then be at least 214 pixels wide inside.
            EXPECT_GE(inside.right, ArmyDetailsDlg::TableTabs(details->GetWidth()).back() / 15 + 14);
        });
        // A click into the read-only table leaves no text cursor in it: the focus stays off the table.
        driver.Click(ArmyDetailsDlg::kTable);
        // Starts as true so that the test fails if the callback that reads the focus is not
        // reached.
        bool tableFocused = true;
        driver.Then([&](HWND) { tableFocused = GetFocus() == details->Table(); });
        driver.Click(IDOK);
        EXPECT_EQ(details->Run(ArmyDetailsDlg::kTemplate), 1);
        EXPECT_FALSE(tableFocused);
        // Posted so that the overview closes from its own loop, after this callback has returned
        // to it.
        PostMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(overview.Run(EndTurnDlg::kTemplate), 1);
    EXPECT_EQ(details->Title(), "Romans Army");
}

// The overview's and the army details' lines stay on their pages and clear of each other for the longest
// numbers they can show, the overview's two columns well apart.
TEST_F(EndOfBattleTest, TheOverviewsAndTheArmysLinesFitTheirPagesForTheLongestNumbers) {
    struct Case {
        int16_t firstLevel, firstLost, secondLevel, secondLost;
    };
    // The first case has everyday numbers. The next two carry the longest texts a 16-bit number
    // has, six characters with the sign, and swap the signs between level and loss. The last
    // brings the percentage to its cap of 100 on one side and sets 0 against 0 on the other.
    const Case cases[] = {
        {115, 0, 90, 0}, {32767, -32768, 32767, -32768}, {-32768, 32767, -32768, 32767}, {1, 32767, 0, 0}};
    // Both lists stay empty because the summary lines are measured here, not the table.
    List<Combat*> units;
    List<Leader*> leaders;
    for (const Case& c : cases) {
        results.firstLevel = c.firstLevel;
        results.firstLost = c.firstLost;
        results.secondLevel = c.secondLevel;
        results.secondLost = c.secondLost;
        results.firstRoutingPoints = 32767;
        const std::string values = std::to_string(c.firstLevel) + "/" + std::to_string(c.firstLost);
        EndTurnDlg overview(&results);
        std::unique_ptr<ArmyDetailsDlg> details;
        driver.Then([&](HWND window) {
            // Text is measured on the dialog's own drawing surface, so this has to happen while
            // the dialog runs.
            const shell::PageText text(overview.GetWingDC(), shell::PageText::Face::kSystem);
            const std::vector<shell::PlacedText> lines =
                EndTurnDlg::SideTexts(results, text, overview.GetWidth());
            EXPECT_EQ(lines.size(), 6u);
            // The two armies' columns stand four blanks apart at least.
            shelltest::ExpectTextsFitThePage(lines, overview.GetWidth(), text.LineHeight(),
                                             "overview " + values, 2 * text.Gap());
            SendMessage(window, WM_COMMAND, MAKEWPARAM(EndTurnDlg::kFirstArmy, BN_CLICKED), 0);
            details = std::make_unique<ArmyDetailsDlg>(&overview, units, leaders);
            driver.Then([&](HWND) {
                const shell::PageText bold(details->GetWingDC(), shell::PageText::Face::kBold);
                shelltest::ExpectTextsFitThePage(details->SummaryTexts(bold, details->GetWidth()),
                                                 details->GetWidth(), bold.LineHeight(), "army " + values);
            });
            driver.Click(IDOK);
            EXPECT_EQ(details->Run(ArmyDetailsDlg::kTemplate), 1);
            PostMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        EXPECT_EQ(overview.Run(EndTurnDlg::kTemplate), 1);
    }
}

// The army's page with every unit type's name, some of them fallen, on the smallest screen and on a large
// one, in the game's own dialog font: the headings stand clear of each other, and on each line of the table
// the name ends before the column after it and every figure stands clear of the next, inside the table,
// which shows its first lines. A name cut to its room stays told apart from every other: cut at its end,
// the heavy cavalry and the heavy infantry of a nation read alike.
TEST_F(EndOfBattleTest, TheArmysHeadingsAndTableColumnsStandApartForTheLongestNames) {
    // The application is ended before its index is replaced and started again afterwards, so this
    // test runs with the game's real dialog font in place of the drawn glyphs. The palette is
    // taken off first, as the fixture's destructor does, and given to the new application below.
    app->SetPalette(nullptr);
    app.reset();
    const std::filesystem::path folder = data.primary();
    std::filesystem::copy_file(std::filesystem::path(VX_GAME_DATA) / "sans2.vxs", folder / "sans2.vxs");
    std::ofstream(folder / "tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"sans2.vxs", "MS Sans Serif 2"},
                                {"glyphs.vxs", "Chiseled Text"},
                                {"buttons.vxs", "DialogButtons"},
                                {"dialogs.vxs", "Dialog Bitmaps"},
                                {"logos.vxs", "Company Logos"}});
    app.emplace();
    app->SetPalette(&palette);
    // Owns the units; the list beside it holds plain pointers into this vector, which therefore
    // has to outlive both dialogs of each round.
    std::vector<std::unique_ptr<doubles::StubCombat>> owned;
    List<Combat*> units;
    for (const rules::UnitTypeRow& type : rules::kUnitTypeTable) {
        doubles::UnitOptions options;
        options.name = type.name;
        options.tq = 10;
        options.hits = 10;
        owned.push_back(std::make_unique<doubles::StubCombat>(options));
        // The size is read after the new unit is added, so the second, fourth and sixth units
        // fall, and so on. Their lines have the extra columns, which makes them the widest.
        owned.back()->SetRemovedFromPlay(owned.size() % 2 == 0 ? 1 : 0);
        units.Append(owned.back().get());
    }
    const List<Leader*> leaders;
    for (const RECT screen : {platform::kHeadlessScreen, RECT{0, 0, 1280, 1024}}) {
        // Set before the overview is made, so that both dialogs of the round open on this screen.
        platform::SetScreenArea(screen, screen);
        const std::string size = std::to_string(screen.right) + " x " + std::to_string(screen.bottom);
        EndTurnDlg overview(&results);
        std::unique_ptr<ArmyDetailsDlg> details;
        driver.Then([&](HWND window) {
            SendMessage(window, WM_COMMAND, MAKEWPARAM(EndTurnDlg::kFirstArmy, BN_CLICKED), 0);
            details = std::make_unique<ArmyDetailsDlg>(&overview, units, leaders);
            driver.Then([&](HWND) {
                const shell::PageText bold(details->GetWingDC(), shell::PageText::Face::kBold);
                // The dialog font moves its pen 3 pixels for a blank.
                shelltest::ExpectTextsFitThePage(details->HeadingTexts(), details->GetWidth(),
                                                 bold.LineHeight(), "headings on " + size, 3);
                RECT inside{};
                GetClientRect(details->Table(), &inside);
                const auto rows = details->TableCells(bold);
                // With no leaders there is one row for each unit, in the order of the type table.
                // The loop below relies on this when it compares row k with type k.
                EXPECT_EQ(rows.size(), rules::kUnitTypeTable.size());
                // The list is longer than its box and opens at its first line.
                EXPECT_EQ(GetScrollPos(details->Table(), SB_VERT), 0) << size;
                std::set<std::string> shown, names;
                for (size_t k = 0; k < rows.size(); ++k) {
                    const std::vector<shell::PlacedText>& row = rows[k];
                    shelltest::ExpectTextsFitThePage(row, inside.right, bold.LineHeight(), "table on " + size,
                                                     bold.Width(" "));
                    // A name cut to its room ends in its last word whole, or in the type's short form.
                    const std::string& name = row.front().text;
                    const std::string whole = rules::kUnitTypeTable[k].name;
                    // For a name without a blank `rfind` gives `npos`, and adding 1 wraps to 0, so
                    // the whole name is taken as its last word.
                    const std::string last = name.substr(name.rfind(' ') + 1);
                    EXPECT_TRUE(whole.ends_with(last) || name.ends_with(")")) << name << " for " << whole;
                    shown.insert(name);
                    names.insert(whole);
                }
                // Sets are compared because the same full name may stand in the type table more
                // than once. If two different names were cut to the same text, `shown` would be
                // one smaller than `names`.
                EXPECT_EQ(shown.size(), names.size()) << "two kinds read alike on " << size;
            });
            driver.Click(IDOK);
            EXPECT_EQ(details->Run(ArmyDetailsDlg::kTemplate), 1);
            PostMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        EXPECT_EQ(overview.Run(EndTurnDlg::kTemplate), 1);
    }
    // Puts the usual test screen back, so that the large one of the last round does not stay set
    // after this test.
    platform::SetScreenArea(platform::kHeadlessScreen, platform::kHeadlessScreen);
}

TEST_F(EndOfBattleTest, TheEndOfGameShowsTheNationsPictureAndEveryButtonButOverviewCloses) {
    const std::vector<std::pair<int32_t, std::string>> pictures = {
        {4, "Greek"}, {8, "Carthaginian"}, {11, "Cimbric"}, {1, "Persian"}, {-1, ""}, {12, ""}};
    // Nation 11 still has a picture; -1 and 12 lie outside the named nations and give an empty
    // name.
    for (const auto& [nation, name] : pictures)
        EXPECT_EQ(EndOfGameDlg::NationPicture(nation), name) << nation;

    struct Case {
        NATION nation;
        int press;
        int16_t code, choice;
        uint8_t picture;
    };
    // Each case ends the dialog in another way, and all return 1; the choice is what tells View
    // Battlefield, 1, from the other two, 0. A nation without a picture leaves the background's
    // colour at the sampled place.
    const Case cases[] = {
        {NATION_ROMAN, EndOfGameDlg::kViewField, 1, 1, kRoman},
        {NATION_NONE, IDOK, 1, 0, kGround},
        {static_cast<NATION>(12), IDCANCEL, 1, 0, kGround},
    };
    for (const Case& c : cases) {
        EndOfGameDlg dialog(&c.nation, 1);
        dialog.AttachToBus(&*app);
        // 0 is neither of the art's colours, so a callback that did not run shows up as a
        // mismatch.
        uint8_t at = 0;
        driver.Then([&](HWND) {
            // Inside the picture, placed at (9, 71) of a page 524 pixels wide.
            const shell::PageScale place(dialog.GetWidth(), 524);
            at = fixtures::PixelAt(dialog, place(9) + 3, place(71) + 3);
        });
        // This click comes before the closing one in each round. If Overview ended the dialog, the
        // result and the choice would not be those of the press that follows.
        driver.Click(EndOfGameDlg::kOverview);
        if (c.press == IDCANCEL) {
            driver.Key(VK_ESCAPE);
        } else {
            driver.Click(c.press);
        }
        EXPECT_EQ(dialog.Run(EndOfGameDlg::kTemplate), c.code);
        dialog.DetachFromBus();
        EXPECT_EQ(dialog.Choice(), c.choice);
        EXPECT_EQ(at, c.picture) << c.nation;
    }
    // Posted messages wait in the application's queue, so they are delivered before the log is
    // counted: three rounds with one Overview click each make 3.
    app->RunAllTasks();
    EXPECT_EQ(log.names.size(), 3u) << "each Overview posted once, and the dialog stayed";
}

TEST_F(EndOfBattleTest, TheFieldBarShowsItsTextAndFinishes) {
    ViewBattleFieldDlg bar("Click on Finish to go back.");
    bar.AttachToBus(&*app);
    std::string shown;
    // The text is copied while the window exists and compared after the loop has ended.
    driver.Then([&](HWND) { shown = bar.GetItemText(ViewBattleFieldDlg::kText); });
    driver.Click(IDOK);
    EXPECT_EQ(bar.Run(ViewBattleFieldDlg::kTemplate), 1);
    EXPECT_EQ(shown, "Click on Finish to go back.");
    // The same bar is run a second time, now in the modeless loop, where the posted message closes
    // it with 0 and not with the 1 of the Finish button. Sender and bar are both on the
    // application's bus, which is how the message reaches it.
    driver.Then([&](HWND) { sender.Post(msg::CloseGame); });
    EXPECT_EQ(bar.Run(ViewBattleFieldDlg::kTemplate, Dialog::kModelessLoop, 0, nullptr, 1), 0);
    bar.DetachFromBus();
}

}  // namespace
