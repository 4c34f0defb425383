// The message dialog, the one-line text dialog and the list choice, run from the game's templates and
// answered as a person would: line cutting, the buttons shown, the caption, lines added while open, the text
// entered, the drawn art of every item, and the keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/display/WindowsPalette.h"
#include "framework/net/EnumDialog.h"
#include "framework/net/InformationDialogs.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/MessageBoxLines.h"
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

// The distance in pixels between the first two rows of the message box in the window.
int RowPitch(HWND dialog) {
    int first = 0, second = 0;
    for (TextTile* tile : Dialog::FromWindow(dialog)->TextTiles()) {
        if (tile->GetId() == InformationDlg::kFirstLineControl) first = tile->GetPlacement().y;
        if (tile->GetId() == InformationDlg::kFirstLineControl + 1) second = tile->GetPlacement().y;
    }
    return second - first;
}

// A picture of the dialog window as shown, compared with its golden picture.
void ExpectPicture(HWND window, const std::string& name) {
    std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
    ASSERT_TRUE(view.has_value());
    std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
    platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
    EXPECT_TRUE(fixtures::MatchesGoldenPicture(name, view->width, view->height, rgb));
}

// What the dialog showed when a step looked at it.
struct Shown {
    std::string caption;
    std::vector<std::string> lines;
    bool cancelVisible = false;
    bool okEnabled = false;
    int height = 0;
    int pitch = 0;
};

class DialogsTest : public ::testing::Test {
  protected:
    DialogsTest() {
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
    }
    ~DialogsTest() override {
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
    }

    // Looks at the dialog in the driver's next step.
    void Look(Shown& shown) {
        driver.Then([&shown](HWND dialog) {
            char text[128];
            GetWindowText(dialog, text, sizeof text);
            shown.caption = text;
            shown.lines.clear();
            for (int line = 0; line < nettest::ShownRows(dialog); ++line)
                shown.lines.push_back(nettest::ShownLine(dialog, line));
            RECT box{};
            GetWindowRect(dialog, &box);
            shown.height = box.bottom - box.top;
            if (nettest::MessageBoxOf(dialog) != nullptr) shown.pitch = RowPitch(dialog);
            shown.cancelVisible = IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) != FALSE;
            shown.okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        });
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    // Before the palette, whose system object belongs to the display's state.
    platform::TestDisplay display;
    WindowsPalette palette{"palette.pal"};
    platform::testing::DialogDriver driver{fixture.platform};
};

TEST_F(DialogsTest, MessageBoxShowsEveryLineGrownDownForThemAndOnlyOkWithoutCancel) {
    InformationDlg three("Network Error", "The connection to the host was lost while the battle was saved.",
                         0);
    InformationDlg five("Network Error", "The connection to the host was lost while the battle was saved.",
                        0);
    five.AddLine("fourth");
    five.AddLine("fifth");
    Shown threeShown;
    Shown fiveShown;
    Look(threeShown);
    driver.Click(IDOK);
    EXPECT_EQ(three.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
    Look(fiveShown);
    driver.Click(IDOK);
    EXPECT_EQ(five.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
    EXPECT_EQ(fiveShown.caption, "Network Error");
    EXPECT_EQ(fiveShown.lines,
              (std::vector<std::string>{"The connection to the host was", " lost while the battle was",
                                        " saved.", "fourth", "fifth"}));
    EXPECT_FALSE(fiveShown.cancelVisible);
    EXPECT_EQ(five.Lines().size(), 5u);
    // The template's three rows hold the first box; each further row adds the rows' pitch.
    EXPECT_EQ(threeShown.lines.size(), 3u);
    EXPECT_GT(threeShown.pitch, 0);
    EXPECT_EQ(fiveShown.height, threeShown.height + 2 * threeShown.pitch);
}

// A reason at the end of a long text, and a path wider than a row, are read whole: a line wider than the
// rows is cut at their width, and the box grows down for every row, as far as the screen leaves room, where
// the last row it holds ends with an ellipsis.
TEST_F(DialogsTest, AMessageBoxShowsItsWholeTextAsFarAsTheScreenLeavesRoom) {
    const std::string path = "/home/scipio/.local/share/vexillor/data/Saved_Network_Games/Autontwk.vx";
    const std::string text =
        "The network game of " + path + " could not be joined again: its session is not open.";
    for (const auto& [name, template_] : {std::pair{"MessageBox", "MessageBox"}, {"question", "YesNoDlg"}}) {
        SCOPED_TRACE(name);
        InformationDlg whole(text, 1);
        std::string shownText;
        int rows = 0;
        bool everyRowFits = true;
        driver.Then([&](HWND dialog) {
            shownText = nettest::ShownLines(dialog);
            rows = nettest::ShownRows(dialog);
            for (TextTile* tile : Dialog::FromWindow(dialog)->TextTiles())
                everyRowFits = everyRowFits && tile->TextWidth() <= tile->GetSize().width;
        });
        driver.Click(IDOK);
        EXPECT_EQ(whole.Run(template_, TemplateDialog::MODAL, driver.owner), 1);
        EXPECT_EQ(shownText, text);
        EXPECT_TRUE(everyRowFits) << "a row is cut off at the box's edge";
        EXPECT_GT(rows, 3);
    }
    InformationDlg endless(std::string(4000, 'x') + " its session is not open.", 0);
    RECT box{};
    std::string last;
    int pitch = 0;
    driver.Then([&](HWND dialog) {
        GetWindowRect(dialog, &box);
        last = nettest::ShownLine(dialog, nettest::ShownRows(dialog) - 1);
        pitch = RowPitch(dialog);
    });
    driver.Click(IDOK);
    EXPECT_EQ(endless.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
    const DialogRoom room = Dialog::ScreenRoom();
    EXPECT_LE(box.bottom - box.top, room.height);
    EXPECT_GT(box.bottom - box.top, room.height - 2 * pitch);
    EXPECT_TRUE(last.ends_with("...")) << last;
}

// The rows of the picture of the window as shown, each as the share of its pixels that are black or nearly
// (the text's ink).
std::vector<double> BlackRows(HWND window) {
    std::vector<double> rows;
    std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
    if (!view) return rows;
    std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
    platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
    for (int y = 0; y < view->height; ++y) {
        int black = 0;
        for (int x = 0; x < view->width; ++x) {
            const uint32_t pixel = rgb[static_cast<std::size_t>(y * view->width + x)];
            black += (pixel >> 16 & 0xFF) < 0x30 && (pixel >> 8 & 0xFF) < 0x30 && (pixel & 0xFF) < 0x30;
        }
        rows.push_back(static_cast<double>(black) / view->width);
    }
    return rows;
}

// A box grown for a long text shows its art and its text in every row it grew by: a strip of black where
// the rows the template lacks should be cut the advice off.
TEST_F(DialogsTest, ABoxGrownForALongTextDrawsEveryRowItGrewBy) {
    InformationDlg dialog("Communications Error",
                          "This machine cannot host the game: its port 47700 is in use by another program. "
                          "Close that program, or the other copy of the game, and try again.",
                          0);
    std::vector<double> rows;
    int shown = 0;
    driver.Then([&](HWND window) {
        rows = BlackRows(window);
        shown = nettest::ShownRows(window);
    });
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
    EXPECT_GT(shown, 3);
    ASSERT_FALSE(rows.empty());
    // The text's ink shows in the rows the box grew by, in its lower half.
    std::size_t inked = 0;
    for (std::size_t y = rows.size() / 2; y + 2 < rows.size(); ++y) inked += rows[y] > 0.02 && rows[y] < 0.5;
    EXPECT_GT(inked, 5u) << "the rows the box grew by show no text";
    // The frame's outline and the caption's edge are single black lines: no strip of rows is black.
    for (std::size_t y = 0; y + 2 < rows.size(); ++y)
        EXPECT_FALSE(rows[y] > 0.5 && rows[y + 1] > 0.5 && rows[y + 2] > 0.5)
            << "rows from " << y << " are black";
}

TEST_F(DialogsTest, TheMessageBoxShowsItsLinesAndButtons) {
    InformationDlg dialog("This will close the current battle.", 1);
    driver.Then([](HWND window) { ExpectPicture(window, "information_dialog"); });
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("MessageBox", TemplateDialog::MODAL, driver.owner), 1);
}

// What of a dialog is drawn: its window bound to the dialog object, the children without a drawn control
// (by class), and the texts drawn on its surface.
struct Drawn {
    bool bound = false;
    std::vector<std::string> systemChildren;
    std::vector<int> texts;
};

void LookAtTheArt(HWND window, Drawn& drawn) {
    Dialog* dialog = Dialog::FromWindow(window);
    drawn.bound = dialog != nullptr;
    if (dialog == nullptr) return;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassName(child, name, sizeof name);
        if (dialog->ControlOf(child) == nullptr) drawn.systemChildren.emplace_back(name);
    }
    for (TextTile* tile : dialog->TextTiles()) drawn.texts.push_back(tile->GetId());
}

TEST_F(DialogsTest, EveryButtonAndTextIsDrawnWithTheDialogArtAndOnlyFieldsAndListsStayTheSystems) {
    InformationDlg message("The host has left the game.", 1);
    InformationDlg question("Overwrite Cannae?", 1);
    GetStringDialog text("Player", "Your name:", "Scipio");
    EnumDialog choice({{"Cannae", 1}}, "Choose Game To Join", 1);
    const struct {
        TemplateDialog* dialog;
        const char* name;
        std::vector<std::string> systemChildren;
        std::vector<int> texts;
    } cases[] = {{&message, "MessageBox", {}, {101, 102, 103}},
                 {&question, "YesNoDlg", {}, {101, 102, 103}},
                 {&text, "GetString", {"Edit"}, {GetStringDialog::kPromptControl}},
                 {&choice, "EnumDialog", {"ListBox"}, {}}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Drawn drawn;
        driver.Then([&drawn](HWND window) { LookAtTheArt(window, drawn); });
        driver.Click(IDCANCEL);
        EXPECT_EQ(each.dialog->Run(each.name, TemplateDialog::MODAL, driver.owner), 0);
        EXPECT_TRUE(drawn.bound);
        EXPECT_EQ(drawn.systemChildren, each.systemChildren);
        EXPECT_EQ(drawn.texts, each.texts);
    }
}

TEST_F(DialogsTest, TheTextDialogAndTheListChoiceShowTheirArt) {
    GetStringDialog text("Enter Your Name", "Your name:", "");
    driver.Type(GetStringDialog::kEditControl, "Scipio");
    driver.Then([](HWND window) { ExpectPicture(window, "text_dialog"); });
    driver.Click(IDOK);
    EXPECT_EQ(text.Run("GetString", TemplateDialog::MODAL, driver.owner), 1);
    EnumDialog choice({{"Cannae", 1}, {"Zama", 2}}, "Choose Game To Join", 1);
    driver.Then([](HWND window) { ExpectPicture(window, "list_choice_dialog"); });
    driver.Click(IDCANCEL);
    EXPECT_EQ(choice.Run("EnumDialog", TemplateDialog::MODAL, driver.owner), 0);
}

// Keys a person presses in a question, and the answer they give.
struct Keys {
    const char* name;
    const char* templateName;
    std::vector<int> keys;
    bool alt;
    int answer;
};

class QuestionKeysTest : public DialogsTest, public ::testing::WithParamInterface<Keys> {};

TEST_P(QuestionKeysTest, AnswerAsTheButtonTheKeysReach) {
    InformationDlg dialog("This will exit the program.", 1);
    for (int key : GetParam().keys) driver.Key(key, false, GetParam().alt);
    EXPECT_EQ(dialog.Run(GetParam().templateName, TemplateDialog::MODAL, driver.owner), GetParam().answer);
    EXPECT_FALSE(dialog.IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Questions, QuestionKeysTest,
    ::testing::Values(Keys{"EnterIsOk", "MessageBox", {VK_RETURN}, false, 1},
                      Keys{"TabThenEnterIsCancel", "MessageBox", {VK_TAB, VK_RETURN}, false, 0},
                      Keys{"TabTwiceComesBackToOk", "MessageBox", {VK_TAB, VK_TAB, VK_RETURN}, false, 1},
                      Keys{"SpaceOnCancelIsCancel", "MessageBox", {VK_TAB, VK_SPACE}, false, 0},
                      Keys{"EscapeIsCancel", "MessageBox", {VK_ESCAPE}, false, 0},
                      Keys{"AltNIsNo", "YesNoDlg", {'N'}, true, 0},
                      Keys{"NIsNo", "YesNoDlg", {'N'}, false, 0},
                      Keys{"YIsYes", "YesNoDlg", {VK_TAB, 'Y'}, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, TheTextDialogAndTheListChoiceAreAnsweredByKeysAlone) {
    GetStringDialog text("Choose Session Name", "Session Name:", "");
    // The field has the keyboard as the dialog opens.
    driver.Then([](HWND) {
        for (char c : std::string("ZAMA")) {
            platform::SendKeyInput(c, true);
            platform::SendKeyInput(c, false);
        }
    });
    driver.Key(VK_RETURN);
    EXPECT_EQ(text.Run("GetString", TemplateDialog::MODAL_WITH_BUS, driver.owner), 1);
    EXPECT_EQ(text.Result(), "zama");

    EnumDialog choice({{"Cannae", 4}, {"Zama", 5}}, "Choose Game To Join", 1);
    driver.Key(VK_DOWN);
    driver.Key(VK_RETURN);
    EXPECT_EQ(choice.Run("EnumDialog", TemplateDialog::MODAL, driver.owner), 1);
    EXPECT_EQ(choice.ChosenValue(), 5);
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

// What a person types once a click has given the field the keyboard replaces the text proposed, and is not
// added to it where the click put the caret.
TEST_F(DialogsTest, TextTypedOnceAClickGivesTheFieldTheKeyboardReplacesTheTextProposed) {
    GetStringDialog dialog("Locate Remote Game", "Host address:", "127.0.0.1");
    driver.Key(VK_TAB);  // the keyboard goes to OK
    driver.Type(GetStringDialog::kEditControl, "10.0.0.2");
    driver.Click(IDOK);
    EXPECT_EQ(dialog.Run("GetString", TemplateDialog::MODAL, driver.owner), 1);
    EXPECT_EQ(dialog.Result(), "10.0.0.2");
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
