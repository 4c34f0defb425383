// The message dialog and the one-line text dialog, run from the game's templates and answered as a person
// would: line cutting, the buttons shown, the caption, lines added while open, and the text entered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/EnumDialog.h"
#include "framework/net/InformationDialogs.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

struct Cut {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class CutLinesTest : public ::testing::TestWithParam<Cut> {};

TEST_P(CutLinesTest, LinesAreAtMostThirtyCharactersCutAtTheLastBlank) {
    EXPECT_EQ(InformationDlg::CutLines(GetParam().text), GetParam().lines);
}

const std::string kThirty = "abcdefghij klmnopqrs tuvwxyzab";
const std::string kLongWord = "Quinquagintaquadringentesimus";  // 29 letters

INSTANTIATE_TEST_SUITE_P(
    Texts, CutLinesTest,
    ::testing::Values(
        Cut{"Empty", "", {""}}, Cut{"ExactlyThirty", kThirty, {kThirty}},
        Cut{"ThirtyOneWithABlankAtTen",
            "abcdefghij klmnopqrstuvwxyzabcd",
            {"abcdefghij", " klmnopqrstuvwxyzabcd"}},
        Cut{"ThreeLines",
            "The host has left the game and the battle ends here.",
            {"The host has left the game and", " the battle ends here."}},
        // The blank before a word of 30 or more is the only one in reach: the word is cut.
        Cut{"LongWordAfterABlank", "Rome " + kLongWord + "xyz tail", {"Rome", " " + kLongWord, "xyz tail"}},
        Cut{"NoBlankAtAll",
            std::string(70, 'x'),
            {std::string(30, 'x'), std::string(30, 'x'), std::string(10, 'x')}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the dialog showed when a step looked at it.
struct Shown {
    std::string caption;
    std::vector<std::string> lines;
    bool cancelVisible = false;
    bool okEnabled = false;
};

class DialogsTest : public ::testing::Test {
  protected:
    DialogsTest() { AppInstance = GameResources; }
    ~DialogsTest() override { AppInstance = nullptr; }

    // Looks at the dialog in the driver's next step.
    void Look(Shown& shown) {
        driver.Then([&shown](HWND dialog) {
            char text[128];
            GetWindowText(dialog, text, sizeof text);
            shown.caption = text;
            shown.lines.clear();
            for (int id = 101; id <= 103; ++id) {
                GetDlgItemText(dialog, id, text, sizeof text);
                shown.lines.push_back(text);
            }
            shown.cancelVisible = IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) != FALSE;
            shown.okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        });
    }

    fixtures::AppFixture fixture;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
};

TEST_F(DialogsTest, MessageBoxShowsTheFirstThreeLinesAndOnlyOkWithoutCancel) {
    InformationDlg dialog("Network Error", "The connection to the host was lost while the battle was saved.",
                          0);
    dialog.AddLine("fourth");
    dialog.AddLine("fifth");
    Shown shown;
    Look(shown);
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
    EXPECT_EQ(shown.caption, "Network Error");
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"The connection to the host was",
                                                     " lost while the battle was", " saved."}));
    EXPECT_FALSE(shown.cancelVisible);
    EXPECT_EQ(dialog.Lines().size(), 5u);
}

TEST_F(DialogsTest, TheMessageBoxShowsItsLinesAndButtons) {
    InformationDlg dialog("This will close the current battle.", 1);
    driver.Then([](HWND window) {
        std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
        ASSERT_TRUE(view.has_value());
        std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
        platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
        EXPECT_TRUE(fixtures::MatchesGoldenPicture("information_dialog", view->width, view->height, rgb));
    });
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
}

TEST_F(DialogsTest, ConfirmationKeepsTheTemplateCaptionAndShowsLinesAddedWhileOpen) {
    InformationDlg dialog("This will close the current battle", 1);
    Shown before;
    Shown after;
    Look(before);
    driver.Then([&dialog](HWND) { dialog.AddLine("and abort the campaign."); });
    Look(after);
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run("YesNoDlg", TemplateDialog::MODAL, driver.owner), 0);
    EXPECT_EQ(before.caption, "Vexillor");
    EXPECT_TRUE(before.cancelVisible);
    EXPECT_EQ(before.lines, (std::vector<std::string>{"This will close the current battle", "", ""}));
    EXPECT_EQ(after.lines[1], "and abort the campaign.");
}

TEST_F(DialogsTest, TextDialogKeepsOkDisabledWhileEmptyAndAnswersWhatWasTyped) {
    GetStringDialog dialog("Player", "Your name:", "");
    Shown empty;
    Shown typed;
    Shown cleared;
    Look(empty);
    driver.Type(GetStringDialog::kEditControl, "Scipio");
    Look(typed);
    for (int i = 0; i < 6; ++i) driver.Key(VK_BACK);
    Look(cleared);
    driver.Key(VK_RETURN);  // the disabled default button only beeps
    driver.Type(GetStringDialog::kEditControl, "Hasdrubal");
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("GetString", TemplateDialog::MODAL_WITH_BUS, driver.owner), 1);
    EXPECT_EQ(empty.caption, "Player");
    EXPECT_FALSE(empty.okEnabled);
    EXPECT_TRUE(typed.okEnabled);
    EXPECT_FALSE(cleared.okEnabled);
    EXPECT_EQ(dialog.Result(), "Hasdrubal");
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
}

TEST_F(DialogsTest, TextDialogConfirmsItsDefaultAsItStandsAndCancelAnswersTheDefault) {
    for (int button : {IDOK, IDCANCEL}) {
        GetStringDialog dialog("Choose Session Name", "Session Name:", "Scipio's Game");
        driver.Click(button);
        EXPECT_EQ(dialog.Run("GetString", TemplateDialog::MODAL, driver.owner), button == IDOK ? 1 : 0);
        EXPECT_EQ(dialog.Result(), "Scipio's Game");
    }
}

}  // namespace

namespace {

class EnumDialogTest : public DialogsTest {};

TEST_F(EnumDialogTest, ListsItsChoicesAndAnswersTheValueOfTheOneDoubleClicked) {
    EnumDialog dialog({{"Create New Game", 0}, {"Locate Remote Game", 7}}, "Choose Game To Join", 1);
    int shownCount = 0;
    driver.Then([&](HWND window) {
        // A choice found while the dialog is open is added once, however often it is found.
        dialog.AddItem("Cannae", 9);
        dialog.AddItem("Cannae", 9);
        shownCount = static_cast<int>(SendDlgItemMessage(window, EnumDialog::kList, LB_GETCOUNT, 0, 0));
    });
    driver.Pick(EnumDialog::kList, 1);
    driver.Then([](HWND window) {
        SendMessage(window, WM_COMMAND, MAKEWPARAM(EnumDialog::kList, EnumDialog::kDoubleClick),
                    reinterpret_cast<LPARAM>(GetDlgItem(window, EnumDialog::kList)));
    });
    EXPECT_EQ(dialog.Run("EnumDialog", TemplateDialog::MODAL, driver.owner), 1);
    EXPECT_EQ(shownCount, 3);
    EXPECT_EQ(dialog.ChosenValue(), 7);
}

TEST_F(EnumDialogTest, WithoutChoicesOnlyCancelEndsItAndNothingIsChosen) {
    EnumDialog dialog({}, "Choose Connection Type", 1);
    Shown shown;
    Look(shown);
    driver.Key(VK_RETURN);
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run("EnumDialog", TemplateDialog::MODAL, driver.owner), 0);
    EXPECT_FALSE(shown.okEnabled);
    EXPECT_EQ(shown.caption, "Choose Connection Type");
    EXPECT_EQ(dialog.ChosenValue(), EnumDialog::kNothingChosen);
}

}  // namespace
