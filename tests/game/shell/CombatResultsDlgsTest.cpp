// The combat results: the overall list's highlight and centring over three combats, its placement, closing
// it with or without the detail page open, and the detail page's labels and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/CombatResultsDlgs.h"
#include "game/shell/Placement.h"
#include "platform/display/controls.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Builds a result whose lists run in parallel: entry i of a side's names, hexes and five number
// lists belongs to one unit, so a unit appends to each of them, zeros for the numbers. The lists
// must stay equally long, since the detail page stops at the shortest. SingleCombat({1203, 1204},
// {1304}) gives the attackers "Hastati 1203" and "Hastati 1204" and the defender "Gauls 1304"; an
// empty vector leaves that side without rows.
SingleCombatResult SingleCombat(std::vector<short> attackers, std::vector<short> defenders) {
    SingleCombatResult result;
    for (short hex : attackers) {
        result.attackerNames.Append("Hastati " + std::to_string(hex));
        result.attackerHexes.Append(hex);
        for (List<short>* list : {&result.attackerHitsTaken, &result.attackerTotalHits,
                                  &result.attackerMargins, &result.attackerRouts, &result.attackerSpare})
            list->Append(0);
    }
    for (short hex : defenders) {
        result.defenderNames.Append("Gauls " + std::to_string(hex));
        result.defenderHexes.Append(hex);
        for (List<short>* list : {&result.defenderHitsTaken, &result.defenderTotalHits,
                                  &result.defenderMargins, &result.defenderRouts, &result.defenderSpare})
            list->Append(0);
    }
    return result;
}

class CombatResultsTest : public shelltest::DialogApp {
  protected:
    // No hex occurs in two of the combats, so a logged hex list shows which combat it came from.
    CombatResultsTest() {
        results.Append(SingleCombat({1203, 1204}, {1304}));
        results.Append(SingleCombat({1510}, {1610, 1611}));
        results.Append(SingleCombat({2020}, {2120}));
        log.AttachToBus(&*app);
    }
    // This body runs before the base fixture is torn down, so the log leaves the bus while the
    // application still exists.
    ~CombatResultsTest() override { log.DetachFromBus(); }

    // Opens the list modeless, for which Run returns 0 at once. The test does not delete the
    // dialog: after it ends, its own delayed deletion does, so the pointer must not be used once
    // Settle() has followed a close.
    OverallCombatResultsDlg* Open() {
        auto* dialog = new OverallCombatResultsDlg(results);
        dialog->AttachToBus(&*app);
        EXPECT_EQ(dialog->Run(OverallCombatResultsDlg::kTemplate, Dialog::kModeless, 1), 0);
        app->RunAllTasks();
        return dialog;
    }
    // Sends the notification a control would send its parent: identifier in the low word, code in
    // the high word, the control's handle in the last parameter. Tests need it after LB_SETCURSEL,
    // because a selection set by message raises no LBN_SELCHANGE by itself.
    static void Command(HWND window, int id, int code) {
        SendMessage(window, WM_COMMAND, MAKEWPARAM(id, code),
                    reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    }
    // The deleted dialog's timer runs.
    void Settle() {
        // What the close posted is handled first; then the clock runs 50 ms past the deletion
        // delay.
        app->RunAllTasks();
        platform.RunFor(Dialog::kDeleteDelayMs + 50);
    }
    size_t Done() const {
        return static_cast<size_t>(
            std::count(log.names.begin(), log.names.end(), "DoneViewingCombatResults"));
    }

    List<SingleCombatResult> results;
    // The first list holds messages known by name, the second predefined ones known by number,
    // whose payloads are looked up through PredefinedMessageName.
    fixtures::PayloadLog log{
        "log", {"Center On Region", "DoneViewingCombatResults"}, {HIGHLIGHT_REGION, DEHIGHLIGHT_REGION}};
};

// Opening highlights the first combat though no row is selected yet. Choosing row 1 takes that
// highlight away and sets the second combat's, and closing takes away the second, which makes two
// highlights and two removals in all.
TEST_F(CombatResultsTest, SelectingACombatHighlightsItsUnitsAndCentresOnThem) {
    OverallCombatResultsDlg* dialog = Open();
    HWND window = dialog->GetHwnd();
    std::vector<std::string> lines;
    for (int16_t i = 0; i < 3; ++i) lines.push_back(dialog->GetListText(OverallCombatResultsDlg::kList, i));
    EXPECT_EQ(lines, (std::vector<std::string>{"Battle #1", "Battle #2", "Battle #3"}));
    EXPECT_EQ(dialog->GetListSelection(OverallCombatResultsDlg::kList), -1);
    SendDlgItemMessage(window, OverallCombatResultsDlg::kList, LB_SETCURSEL, 1, 0);
    Command(window, OverallCombatResultsDlg::kList, LBN_SELCHANGE);
    app->RunAllTasks();
    // Read before the close, because the dialog is gone after Settle().
    EXPECT_EQ(fixtures::Values(dialog->Highlighted()), (std::vector<short>{1510, 1610, 1611}));
    Command(window, IDOK, BN_CLICKED);
    Settle();

    using Hexes = std::vector<short>;
    const auto highlights = log.All<List<short>>(PredefinedMessageName(HIGHLIGHT_REGION));
    const auto removed = log.All<List<short>>(PredefinedMessageName(DEHIGHLIGHT_REGION));
    ASSERT_EQ(highlights.size(), 2u);
    EXPECT_EQ(fixtures::Values(highlights[0]), (Hexes{1203, 1204, 1304}));
    EXPECT_EQ(fixtures::Values(highlights[1]), (Hexes{1510, 1610, 1611}));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(fixtures::Values(removed[0]), (Hexes{1203, 1204, 1304}));
    EXPECT_EQ(fixtures::Values(removed[1]), (Hexes{1510, 1610, 1611})) << "the highlight goes at the close";
    // The opening centres on 1304, the last of the first combat's three hexes, while the selection
    // centres on 1510, the first of the second combat's.
    EXPECT_EQ(log.All<short>("Center On Region"), (Hexes{1304, 1510})) << "the last hex, then the first";
    EXPECT_EQ(Done(), 1u);
}

TEST_F(CombatResultsTest, ItOpensAtTheBottomLeftAndRemembersWhereItWasMoved) {
    OverallCombatResultsDlg* dialog = Open();
    RECT box{};
    GetWindowRect(dialog->GetHwnd(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, shell::ScreenHeight());
    SetWindowPos(dialog->GetHwnd(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The place is read while the dialog is still open, so the move itself must have stored it.
    // The starting values of -1 cannot be mistaken for the expected 30 and 40.
    int32_t x = -1, y = -1;
    shell::ReadPlacement(OverallCombatResultsDlg::kPlacement, {{"X", &x}, {"Y", &y}});
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    dialog->End(1);
    Settle();
}

TEST_F(CombatResultsTest, EveryWayOfClosingButTheBattlesEndLetsTheTurnGoOn) {
    struct Case {
        const char* how;
        size_t done;
    };
    // The number is how many times "DoneViewingCombatResults" must be sent: once when the player
    // closes the list, not at all when the game itself closes.
    for (const Case& c : {Case{"cancel", 1}, Case{"close box", 1}, Case{"close game", 0}}) {
        OverallCombatResultsDlg* dialog = Open();
        const std::string how = c.how;
        if (how == "cancel") Command(dialog->GetHwnd(), IDCANCEL, BN_CLICKED);
        if (how == "close box") SendMessage(dialog->GetHwnd(), WM_CLOSE, 0, 0);
        if (how == "close game") {
            fixtures::Sender sender;
            sender.AttachToBus(&*app);
            sender.Post(msg::CloseGame);
            app->RunAllTasks();
            sender.DetachFromBus();
        }
        Settle();
        EXPECT_EQ(Done(), c.done) << c.how;
        // The log outlives the dialog of one case, so it is emptied here; otherwise the next case
        // would count this one's messages too.
        log.names.clear();
        log.payloads.clear();
    }
}

TEST_F(CombatResultsTest, CloseWithTheDetailPageOpenClosesBothAndTellsTheRulesOnce) {
    OverallCombatResultsDlg* dialog = Open();
    HWND window = dialog->GetHwnd();
    bool pageShown = false;
    // Queued before the double click, because the page is modal and the step has to run while it
    // is up. The step presses OK on the list behind the page, and pageShown proves that the page
    // really was on the screen at that moment.
    driver.Then([&](HWND page) {
        pageShown = IsWindowVisible(page) != FALSE;
        Command(window, IDOK, BN_CLICKED);
    });
    SendDlgItemMessage(window, OverallCombatResultsDlg::kList, LB_SETCURSEL, 2, 0);
    Command(window, OverallCombatResultsDlg::kList, LBN_DBLCLK);
    Settle();
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(Done(), 1u);
}

TEST(CombatResultLabels, MarkRoutsAndBreakLongNamesAtTheirLastBlanks) {
    // The second argument adds "* " and the third "** "; with both set, the two stars come first.
    EXPECT_EQ(CombatResultsDlg::Label("Velites", 1, 0), "* Velites");
    EXPECT_EQ(CombatResultsDlg::Label("Velites", 1, 1), "** * Velites");
    EXPECT_EQ(CombatResultsDlg::Label("Velites", 0, 1), "** Velites");
    // Ten pixels a character: 14 fit.
    const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
    using Lines = std::vector<std::string>;
    // The name has 17 characters and 14 fit, so it is cut at the last blank within the first 14.
    // The blank stays at the head of the second line.
    EXPECT_EQ(CombatResultsDlg::Lines("Legio X Equestris", 140, measure), (Lines{"Legio X", " Equestris"}));
    // The last blank that fits is the one after "Legio". The rest has 17 characters, 170 pixels
    // against 140, and is still left whole: a name is not cut a second time.
    EXPECT_EQ(CombatResultsDlg::Lines("Legio Equestris Decima", 140, measure),
              (Lines{"Legio", " Equestris Decima"}));
    EXPECT_EQ(CombatResultsDlg::Lines("Short name", 140, measure), (Lines{"Short name"}));
    // With no blank to cut at, 24 characters stay on one line even though they are 240 pixels
    // wide.
    EXPECT_EQ(CombatResultsDlg::Lines("Antesignani_of_the_Tenth", 140, measure),
              (Lines{"Antesignani_of_the_Tenth"}));
    EXPECT_EQ(CombatResultsDlg::Lines(" Antesignani_of_the_Tenth", 140, measure),
              (Lines{" Antesignani_of_the_Tenth"}))
        << "a blank at the start is no place to cut";
}

// The headings stand where the page as laid out puts them, both sides' inside it.
TEST_F(CombatResultsTest, EveryHeadingStandsInsideThePage) {
    SingleCombatResult result = SingleCombat({1203}, {1304});
    CombatResultsDlg page(&result);
    // The checks run inside a driver step because the window exists only while Run holds the page
    // open. A failed ASSERT leaves just this step, so the queued click on OK still closes the
    // page.
    driver.Then([&](HWND) {
        ASSERT_EQ(page.TextTiles().Count(), 14);
        for (const TextTile* heading : page.TextTiles())
            EXPECT_LE(heading->GetX() + heading->GetWidth(), page.GetWidth()) << heading->GetText();
        // Where the template puts them, as the dialog manager places its controls: "ATTACKERS" first.
        RECT units{13, 34, 73, 42};
        // Turns dialog units into pixels with the page's own font, so the expected box holds for
        // whatever size the font gives the page.
        MapDialogRect(page.GetHwnd(), &units);
        EXPECT_EQ((*page.TextTiles().begin())->GetBox(), Box::FromRECT(units));
    });
    driver.Click(IDOK);
    EXPECT_EQ(page.Run(CombatResultsDlg::kTemplate), 1);
}

// Each side's rows stand under its own headings: the attackers' name from their label's column, the
// defenders' from theirs, nothing left of the first column nor in the gap between the sides; whether the
// page is opened from the overall list, as the battle opens it, or alone.
TEST_F(CombatResultsTest, EachSidesRowsStandUnderItsOwnHeadings) {
    // What one side's rows add to the page, reduced to one flag per pixel column. The rectangle is
    // not used as an area: its left and right carry the two sides' label columns, 13 and 169
    // dialog units, through MapDialogRect.
    struct Ink {
        int width = 0;
        std::vector<bool> columns;  // whether a column of the rows' band holds ink
        RECT units{};               // the columns named, in pixels
    };
    // Draws the page twice, with the given result and with an empty one, and marks the columns
    // where the two differ. Headings and background are the same in both passes and cancel out,
    // which leaves the rows alone.
    const auto drawn = [&](const SingleCombatResult& shown, const SingleCombatResult& none, bool fromList) {
        std::vector<uint8_t> pixels[2];
        Ink ink;
        for (int pass = 0; pass < 2; ++pass) {
            const SingleCombatResult copy = pass == 0 ? shown : none;
            List<SingleCombatResult> one;
            one.Append(copy);
            OverallCombatResultsDlg overall(one);
            overall.AttachToBus(&*app);
            // This step serves the list window and must be queued ahead of the page's steps. The
            // double click returns only when the modal page has closed, so the cancel after it
            // then closes the list and lets overall.Run return.
            if (fromList)
                driver.Then([&](HWND window) {
                    SendDlgItemMessage(window, OverallCombatResultsDlg::kList, LB_SETCURSEL, 0, 0);
                    Command(window, OverallCombatResultsDlg::kList, LBN_DBLCLK);
                    Command(window, IDCANCEL, BN_CLICKED);
                });
            driver.Then([&, pass](HWND window) {
                // The page is looked up from its window, as the list creates it itself in one of
                // the two cases and the test then holds no pointer to it.
                const Dialog* page = Dialog::FromWindow(window);
                ASSERT_NE(page, nullptr);
                ink.width = page->GetWidth();
                ink.units = {13, 0, 169, 0};
                MapDialogRect(window, &ink.units);
                RECT band{0, 56, 0, 80};
                MapDialogRect(window, &band);
                for (int y = band.top; y < band.bottom; ++y)
                    for (int x = 0; x < ink.width; ++x)
                        pixels[pass].push_back(fixtures::PixelAt(*page, x, y));
            });
            driver.Click(IDOK);
            if (fromList) {
                overall.Run(OverallCombatResultsDlg::kTemplate);
            } else {
                CombatResultsDlg page(&copy);
                EXPECT_EQ(page.Run(CombatResultsDlg::kTemplate), 1);
            }
            overall.DetachFromBus();
        }
        ink.columns.assign(static_cast<size_t>(ink.width), false);
        // Pixels were stored row by row, so the index modulo the width is the column: with a width
        // of 400, index 805 is column 5 of the third row.
        for (size_t i = 0; i < pixels[0].size() && i < pixels[1].size(); ++i)
            if (pixels[0][i] != pixels[1][i]) ink.columns[i % static_cast<size_t>(ink.width)] = true;
        return ink;
    };
    SingleCombatResult none = SingleCombat({}, {});
    for (bool fromList : {false, true}) {
        const Ink attackers = drawn(SingleCombat({1203}, {}), none, fromList);
        const Ink defenders = drawn(SingleCombat({}, {1304}), none, fromList);
        // Tells whether there is ink in the columns from the first bound up to, but not including,
        // the second.
        const auto any = [](const Ink& ink, LONG from, LONG to) {
            return std::any_of(ink.columns.begin() + from, ink.columns.begin() + to,
                               [](bool on) { return on; });
        };
        const LONG attackersAt = attackers.units.left, defendersAt = attackers.units.right;
        EXPECT_TRUE(any(attackers, attackersAt, attackersAt + 4)) << "from the list: " << fromList;
        EXPECT_FALSE(any(attackers, 0, attackersAt)) << "from the list: " << fromList;
        // Starts four pixels before the defenders' column, so an attacker's row running into the
        // gap between the sides fails as well.
        EXPECT_FALSE(any(attackers, defendersAt - 4, attackers.width)) << "from the list: " << fromList;
        EXPECT_TRUE(any(defenders, defendersAt, defendersAt + 4)) << "from the list: " << fromList;
        EXPECT_FALSE(any(defenders, 0, defendersAt)) << "from the list: " << fromList;
    }
}

TEST_F(CombatResultsTest, ThePageShowsNegativeHitsToRoutAsZeroAndWalksTheShortestList) {
    const auto drawn = [&](short toRout, bool shortLists) {
        SingleCombatResult result = SingleCombat({1203}, {1304});
        // The builder has already put a zero there, so the list is replaced rather than appended
        // to, which keeps it at one entry for the one attacker.
        result.attackerMargins = List<short>();
        result.attackerMargins.Append(toRout);
        if (shortLists) result.defenderTotalHits = List<short>();  // the defenders have no totals
        CombatResultsDlg page(&result);
        std::vector<uint8_t> column;
        driver.Then([&](HWND) {
            // The rows under the headings, above the button.
            for (int y = 50 * page.GetHeight() / 135; y < 110 * page.GetHeight() / 135; ++y)
                for (int x = 0; x < page.GetWidth(); ++x) column.push_back(fixtures::PixelAt(page, x, y));
        });
        driver.Click(IDOK);
        EXPECT_EQ(page.Run(CombatResultsDlg::kTemplate), 1);
        return column;
    };
    // A margin of -2 must give the very same pixels as 0. The next check, with 3, shows that the
    // compared area does contain the number, so that this equality means something.
    EXPECT_EQ(drawn(-2, false), drawn(0, false));
    EXPECT_NE(drawn(3, false), drawn(0, false));
    // The defender has one name but no total, so the shortest list has length 0 and the side gets
    // no row.
    EXPECT_NE(drawn(0, true), drawn(0, false)) << "no defender line when its lists disagree";
}

}  // namespace
