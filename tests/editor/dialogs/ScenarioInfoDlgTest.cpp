// The Scenario Information dialog: nation lists that leave out each other's choice, the invalid-fields
// message, the range checks of the turn limit (only when it is used) and the withdrawal levels, and the
// controls the turn limit and the locked nations disable.
#include <string>

#include "editor/dialogs/CScenarioInfoDlg.h"
#include "editor/dialogs/CTitleInfoPage.h"
#include "editor/document/CScenario.h"
#include "tests/editor/dialogs/DialogFixture.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"

// The fixture is named as the editor's own ScenarioInfo record is; this file's tests alone see it.
namespace scenarioinfodlgtest {

namespace {

using editortest::kGreek;
using editortest::kRoman;

// Checks the scenario dialog and the title page by setting their members, queueing input, running
// DoModal and reading the members back. Settings made before DoModal appear in the controls, and
// OK brings the typed values back unless a check refuses them. Where a test attaches a scenario
// with SetDocument, the outcome of OK also sets or clears its scenarioInfoEntered. Tests that
// expect a refusal script the message's reply and then queue Escape, as the dialog stays open.
constexpr NATION kCarthaginian = 7;

class ScenarioInfo : public editortest::DialogFixture {
  protected:
    static int Count(HWND dialog, int id) {
        return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
    }
    // CB_GETCURSEL answers -1 when no row is chosen. The text is then not asked for and the zeroed
    // buffer gives an empty string.
    static std::string Chosen(HWND dialog, int id) {
        const LRESULT row = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
        char text[64] = {};
        if (row >= 0)
            SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(text));
        return text;
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

    editortest::ScratchInstall install{false};
    // Declared ahead of the scenario, whose constructor takes it.
    editortest::Unasked questions;
    CScenario scenario{questions};
};

// There are 12 nations. With Roman preset as visitor the home list has 11 rows, while the visitor
// list has 12 because no home nation is chosen yet. Picking Carthaginian as home brings the
// visitor list down to 11, and it must still stand on Roman although its rows were changed.
TEST_F(ScenarioInfo, ChoosingAHomeNationTakesItOutOfTheVisitorListWhichKeepsItsChoice) {
    CScenarioInfoDlg dialog;
    dialog.SetDocument(&scenario);
    dialog.SetVisitorNation(kRoman);
    int homeRows = 0, visitorRowsBefore = 0, visitorRowsAfter = 0;
    std::string visitorChoice;
    Look([&](HWND window) {
        homeRows = Count(window, CScenarioInfoDlg::kHomeNation);
        visitorRowsBefore = Count(window, CScenarioInfoDlg::kVisitorNation);
    });
    // Row 0 is Carthaginian, nation 7: a row's place in the list is not the nation's number.
    driver.Pick(CScenarioInfoDlg::kHomeNation, 0);
    Look([&](HWND window) {
        visitorRowsAfter = Count(window, CScenarioInfoDlg::kVisitorNation);
        visitorChoice = Chosen(window, CScenarioInfoDlg::kVisitorNation);
        // The start index of -1 searches the whole list, so CB_ERR means the nation is nowhere in
        // it.
        EXPECT_EQ(CB_ERR,
                  SendDlgItemMessage(window, CScenarioInfoDlg::kVisitorNation, CB_FINDSTRINGEXACT,
                                     static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Carthaginian")));
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(11, homeRows);
    EXPECT_EQ(12, visitorRowsBefore);
    EXPECT_EQ(11, visitorRowsAfter);
    EXPECT_EQ("Roman", visitorChoice);
    EXPECT_EQ(kCarthaginian, dialog.GetHomeNation());
    EXPECT_EQ(kRoman, dialog.GetVisitorNation());
    EXPECT_TRUE(scenario.scenarioInfoEntered);
}

TEST_F(ScenarioInfo, ANationNotChosenIsNamedAsInvalidAndMarksTheInformationIncomplete) {
    // Set to true first, so that the false at the end shows the refused OK cleared it. The Escape
    // that follows does not bring it back.
    scenario.scenarioInfoEntered = true;
    CScenarioInfoDlg dialog;
    dialog.SetDocument(&scenario);
    dialog.SetHomeNation(kGreek);
    test.ScriptMessageBox(IDOK);
    driver.Click(IDOK);
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("The following field(s) are invalid: \nVisitor Nation.", Told().back());
    EXPECT_FALSE(scenario.scenarioInfoEntered);
}

// One attempt to press OK: the values put into the dialog's members, and the message expected. A
// row may leave out the last two fields, and nothing is then typed.
struct Numbers {
    const char* name;
    bool useTurnLimit;
    short turnLimit;
    int homeWithdrawal;
    short visitorWithdrawal;
    const char* complaint;  // null: accepted
    // Text typed into a box over the member's value: a number past what the member holds meets the field's
    // own check all the same.
    int box = 0;
    const char* typed = nullptr;
};

TEST_F(ScenarioInfo, TheTurnLimitIsCheckedOnlyWhenUsedAndTheWithdrawalLevelsAlways) {
    // The rows stand at the ends of the range, 0, 5001 and the still allowed 5000, and the unused
    // limits pass with values that are refused when the limit is used. Cut to 16 bits, 70000 would
    // become 4464 and pass, so the check has to see the number as typed. The last row has no
    // number at all and gets a different message.
    const Numbers cases[] = {
        {"an unused limit of 0", false, 0, 1, 1, nullptr},
        {"an unused limit of 5001", false, 5001, 1, 1, nullptr},
        {"a limit of 0", true, 0, 1, 1, "Turn limit must be from 1 to 5000."},
        {"a limit of 5001", true, 5001, 1, 1, "Turn limit must be from 1 to 5000."},
        {"a limit of 5000", true, 5000, 5000, 5000, nullptr},
        {"home withdrawal 0", false, 1, 0, 1, "Home withdrawal level must be from 1 to 5000."},
        {"visitor withdrawal 5001", false, 1, 1, 5001, "Visitor withdrawal level must be from 1 to 5000."},
        {"visitor withdrawal 70000 typed", false, 1, 1, 1, "Visitor withdrawal level must be from 1 to 5000.",
         CScenarioInfoDlg::kVisitorWithdrawal, "70000"},
        {"home withdrawal past 32 bits typed", false, 1, 1, 1,
         "Home withdrawal level must be from 1 to 5000.", CScenarioInfoDlg::kHomeWithdrawal, "99999999999"},
        {"a limit of -70000 typed", true, 1, 1, 1, "Turn limit must be from 1 to 5000.",
         CScenarioInfoDlg::kTurnLimit, "-70000"},
        {"no number typed", false, 1, 1, 1, "Please enter an integer.", CScenarioInfoDlg::kVisitorWithdrawal,
         "many"},
    };
    for (const Numbers& c : cases) {
        SCOPED_TRACE(c.name);
        CScenarioInfoDlg dialog;
        dialog.SetDocument(&scenario);
        dialog.SetHomeNation(kGreek);
        dialog.SetVisitorNation(kRoman);
        dialog.useTurnLimit = c.useTurnLimit;
        dialog.turnLimit = c.turnLimit;
        dialog.homeWithdrawal = c.homeWithdrawal;
        dialog.visitorWithdrawal = c.visitorWithdrawal;
        // Queued before OK, so the typed text replaces what the member put into the box.
        if (c.typed != nullptr) Retype(c.box, c.typed);
        // Messages add up over the rows of the loop, so an accepted row is recognised by a count
        // that did not grow.
        const std::size_t told = test.MessageBoxes().size();
        driver.Click(IDOK);
        if (c.complaint != nullptr) {
            test.ScriptMessageBox(IDOK);
            // Closes the dialog that the refused OK left open; without it the queue would end with
            // the dialog still running.
            driver.Key(VK_ESCAPE);
            EXPECT_EQ(IDCANCEL, dialog.DoModal());
            EXPECT_EQ(c.complaint, Told().back());
        } else {
            EXPECT_EQ(IDOK, dialog.DoModal());
            EXPECT_EQ(told, test.MessageBoxes().size());
        }
    }
}

TEST_F(ScenarioInfo, UncheckingUseTurnLimitDisablesTheLimitAndBothTeams) {
    CScenarioInfoDlg dialog;
    dialog.useTurnLimit = true;
    dialog.SetHomeNation(kGreek);
    dialog.SetVisitorNation(kRoman);
    const int controls[] = {CScenarioInfoDlg::kTurnLimit, CScenarioInfoDlg::kHomeTeam,
                            CScenarioInfoDlg::kVisitingTeam, CScenarioInfoDlg::kTurnLimitLabel,
                            CScenarioInfoDlg::kAppliesToLabel};
    std::vector<bool> before, after;
    // The first snapshot shows that the five controls start enabled, so that the second can be put
    // down to the click.
    Look([&](HWND window) {
        for (int id : controls) before.push_back(Enabled(window, id));
    });
    // The member was set to true, so the box opens checked and one click clears it.
    driver.Click(CScenarioInfoDlg::kUseTurnLimit);
    Look([&](HWND window) {
        for (int id : controls) after.push_back(Enabled(window, id));
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(std::vector<bool>(5, true), before);
    EXPECT_EQ(std::vector<bool>(5, false), after);
    EXPECT_FALSE(dialog.useTurnLimit);
}

TEST_F(ScenarioInfo, LockedNationsAreShownInDisabledLists) {
    CScenarioInfoDlg dialog;
    dialog.SetHomeNation(kCarthaginian);
    dialog.SetVisitorNation(kRoman);
    // Locking takes away the choice but not the values: both names are still shown, and OK accepts
    // them from the disabled lists.
    dialog.LockNations();
    // These expectations run inside DoModal, while the lists exist.
    Look([&](HWND window) {
        EXPECT_FALSE(Enabled(window, CScenarioInfoDlg::kHomeNation));
        EXPECT_FALSE(Enabled(window, CScenarioInfoDlg::kVisitorNation));
        EXPECT_EQ("Carthaginian", Chosen(window, CScenarioInfoDlg::kHomeNation));
        EXPECT_EQ("Roman", Chosen(window, CScenarioInfoDlg::kVisitorNation));
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
}

TEST_F(ScenarioInfo, EscapeInTheDescriptionBoxClosesTheDialog) {
    CScenarioInfoDlg dialog;
    dialog.description = "Kept";
    // Puts the focus into the description box, so that Escape reaches that control first and not
    // the dialog.
    Look([](HWND window) { SetFocus(GetDlgItem(window, CScenarioInfoDlg::kDescription)); });
    Retype(CScenarioInfoDlg::kDescription, "Typed");
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // Cancelling leaves the typed text in the box; the member keeps the value it had before.
    EXPECT_EQ("Kept", dialog.description);
}

TEST_F(ScenarioInfo, TheTitleAndAuthorBoxesTakeNoMoreThanAScenarioFileHolds) {
    CScenarioInfoDlg dialog;
    dialog.SetHomeNation(kCarthaginian);
    dialog.SetVisitorNation(kRoman);
    // Twenty characters more than the limit. The boxes keep the first kMaxText of them, and OK
    // goes through without a complaint about the length.
    const std::string tooLong(CScenario::kMaxText + 20, 'x');
    Retype(CScenarioInfoDlg::kTitle, tooLong);
    Retype(CScenarioInfoDlg::kAuthor, tooLong);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(std::string(CScenario::kMaxText, 'x'), dialog.title);
    EXPECT_EQ(std::string(CScenario::kMaxText, 'x'), dialog.author);
}

}  // namespace

namespace {

class TitlePage : public editortest::DialogFixture {};

TEST_F(TitlePage, ShowsItsTitleAndTakesTheOneTyped) {
    CTitleInfoPage page;
    EXPECT_EQ("", page.m_title);
    // Set before DoModal, as the box is filled from the member when the page opens.
    page.m_title = "Zama";
    Look([&](HWND dialog) { EXPECT_EQ("Zama", Text(dialog, CTitleInfoPage::kTitle)); });
    Retype(CTitleInfoPage::kTitle, "The Trebia");
    // A page has no buttons of its own: its sheet's OK ends it.
    Look([](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDOK, 0); });
    // Ending with IDOK is what takes the typed title into the member.
    EXPECT_EQ(IDOK, page.DoModal());
    EXPECT_EQ("The Trebia", page.m_title);
}

}  // namespace

}  // namespace scenarioinfodlgtest
