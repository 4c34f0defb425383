// The main menu and the scenario chooser: each choice of the menu, Exit, and a single battle chosen from
// the scenario folder.
#include <gtest/gtest.h>

#include "framework/bus/MessageRegistry.h"
#include "game/shell/ScenarioDlg.h"
#include "game/shell/StartGameDlg.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/shell/DialogApp.h"

namespace {

std::string ScenarioHeader(uint32_t first, const std::string& title, const std::string& description) {
    return fixtures::FieldBytes()
        .Long(first)
        .Padded("", 20)
        .ShortString(title)
        .ShortString("Author")
        .Long(static_cast<int64_t>(description.size()))
        .Raw(description)
        .Bytes();
}

class MainMenuTest : public shelltest::DialogApp {
  protected:
    // The shell's handlers stay unsubscribed, so that each choice's post is seen and goes no further.
    MainMenuTest() {
        std::vector<int32_t> ids;
        for (const char* name :
             {"CloseSplashScreen", "OpenGame", "StartNetworkGame", "ShowMainDlg", "LoadScenario"})
            ids.push_back(RegisterMessageName(name));
        recorder.emplace("rec", &trace, ids);
        recorder->AttachToBus(&*app);
    }
    ~MainMenuTest() override { recorder->AttachToBus(nullptr); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const std::string& line : trace) {
            const size_t space = line.find(' ');
            const size_t slash = line.find('/');
            const auto id = static_cast<MessageId>(std::stoi(line.substr(space + 1, slash - space - 1)));
            names.push_back(MessageNameOf(id) + "=" + line.substr(line.find('=') + 1));
        }
        return names;
    }

    fixtures::Trace trace;
    std::optional<fixtures::Recorder> recorder;
};

TEST_F(MainMenuTest, ExitQuitsAndTheMenuAsksTheLoadingDialogToClose) {
    bool videoEnabled = true;
    driver.Then([&videoEnabled](HWND dialog) {
        videoEnabled = IsWindowEnabled(GetDlgItem(dialog, StartGameDlg::kVideo)) != FALSE;
    });
    driver.Click(IDCANCEL);
    app->ShowMainDialog();
    EXPECT_FALSE(app->IsRunning());
    EXPECT_FALSE(videoEnabled);
    EXPECT_EQ(Names(), std::vector<std::string>{"CloseSplashScreen=0"});
}

TEST_F(MainMenuTest, LoadAndMultiplayerHandTheGameOn) {
    driver.Click(StartGameDlg::kLoadSavedGame);
    app->ShowMainDialog();
    driver.Click(StartGameDlg::kMultiplayer);
    app->ShowMainDialog();
    EXPECT_EQ(Names(), (std::vector<std::string>{"CloseSplashScreen=0", "OpenGame=0", "CloseSplashScreen=0",
                                                 "StartNetworkGame=1"}));
    EXPECT_EQ(app->GameType(), 2);
    EXPECT_TRUE(app->IsRunning());
}

TEST_F(MainMenuTest, AButtonDrawnPressedPlaysThePressSound) {
    fixtures::PayloadLog sounds("sounds", {"PlayWave"});
    sounds.AttachToBus(&*app);
    std::vector<std::string> whilePressed;
    driver.Then([&](HWND dialog) {
        // Drawn up: no sound.
        HWND button = GetDlgItem(dialog, StartGameDlg::kTutorial);
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        EXPECT_TRUE(sounds.names.empty());
        // Held down, drawn pressed: the press sound.
        SendMessage(button, BM_SETSTATE, TRUE, 0);
        UpdateWindow(button);
        whilePressed = sounds.All<std::string>("PlayWave");
        SendMessage(button, BM_SETSTATE, FALSE, 0);
        UpdateWindow(button);
    });
    driver.Click(IDCANCEL);
    app->ShowMainDialog();
    sounds.DetachFromBus();
    EXPECT_EQ(whilePressed, std::vector<std::string>{"smash.wav"});
}

TEST_F(MainMenuTest, ABattleIsChosenByTitleAndCancelReturnsToTheMenu) {
    data.Write(data.primary(), "b.scn", ScenarioHeader(0, "Zama", "The last battle."));
    data.Write(data.primary(), "a.SCN", ScenarioHeader(0, "Cannae", "Encircled."));
    data.Write(data.primary(), "c.scn", ScenarioHeader(1, "Not a scenario", ""));
    data.Write(data.primary(), "d.scn", ScenarioHeader(0, "Cut", "Short").substr(0, 30));
    driver.Click(StartGameDlg::kBattle);
    driver.Click(IDCANCEL);
    app->ShowMainDialog();
    EXPECT_EQ(Names().back(), "ShowMainDlg=0");
    EXPECT_EQ(app->GameType(), 0);

    trace.clear();
    ScenarioDlg dialog(data.primary());
    // Two battles fit the list: it shows no scroll bar.
    bool scrolls = true;
    driver.Then([&](HWND window) {
        scrolls = (GetWindowLongPtr(GetDlgItem(window, ScenarioDlg::kList), GWL_STYLE) & WS_VSCROLL) != 0;
    });
    driver.Pick(ScenarioDlg::kList, 1);
    driver.Click(IDOK);
    ASSERT_EQ(dialog.Run(ScenarioDlg::kTemplate), 1);
    ASSERT_EQ(dialog.Entries().size(), 2u) << "the unreadable and the foreign files are left out";
    EXPECT_EQ(dialog.Entries()[0].title, "Cannae");
    EXPECT_EQ(dialog.ScenarioFile(), "b.scn");
    EXPECT_EQ(ScenarioDlg::TableIndexOf(dialog.ScenarioFile()), 9) << "a file outside the game's table";
    EXPECT_FALSE(scrolls);

    driver.Click(IDOK);
    driver.Click(IDOK);  // the rules' message: the header alone is no battle
    app->ChooseScenario();
    EXPECT_EQ(Names().front(), "LoadScenario=ScenarioInfoStruct");
}

// The chooser opens with the focus on its list: the arrow keys choose a battle at once and Enter takes it.
TEST_F(MainMenuTest, TheChoosersListTakesTheArrowKeysAsItOpens) {
    data.Write(data.primary(), "a.scn", ScenarioHeader(0, "Cannae", "Encircled."));
    data.Write(data.primary(), "b.scn", ScenarioHeader(0, "Zama", "The last battle."));
    ScenarioDlg dialog(data.primary());
    driver.Key(VK_DOWN);
    driver.Key(VK_RETURN);
    ASSERT_EQ(dialog.Run(ScenarioDlg::kTemplate), 1);
    EXPECT_EQ(dialog.ScenarioFile(), "b.scn");
}

// The glyphs of the fixture's font are 4 rows above the baseline in the colour of their code, "j" 3 below.
TEST_F(MainMenuTest, TheChosenBattlesTitleAuthorAndDescriptionAreDrawnInTheirBox) {
    data.Write(data.primary(), "a.scn", ScenarioHeader(0, "Cannae", "Encircled."));
    // Title, author and description at their longest are more than the box holds.
    std::string words;
    for (int k = 0; k < 300; ++k) words += "www ";
    data.Write(data.primary(), "b.scn",
               fixtures::FieldBytes()
                   .Long(0)
                   .Padded("", 20)
                   .ShortString(("Zama " + words).substr(0, 255))
                   .ShortString(words.substr(0, 255))
                   .Long(static_cast<int64_t>(words.size()))
                   .Raw(words)
                   .Bytes());
    ScenarioDlg dialog(data.primary());
    const Box box = ScenarioDlg::kTextBox;
    const auto colourAt = [&dialog](int x, int y) { return fixtures::PixelAt(dialog, x, y); };
    driver.Then([&](HWND) {
        // Title, author and description each from a line of its own: 4 above the baseline, 3 below, 2 apart.
        EXPECT_EQ(colourAt(box.x, box.y), 'C');
        EXPECT_EQ(colourAt(box.x, box.y + 9), 'A');
        EXPECT_EQ(colourAt(box.x, box.y + 18), 'E');
    });
    driver.Pick(ScenarioDlg::kList, 1);
    driver.Then([&](HWND) {
        EXPECT_EQ(colourAt(box.x, box.y), 'Z');
        int lowest = 0, rightmost = 0;
        for (int y = 0; y < dialog.GetHeight(); ++y)
            for (int x = 0; x < dialog.GetWidth(); ++x) {
                EXPECT_NE(colourAt(x, y), 'C') << "the last entry's texts are gone";
                if (colourAt(x, y) != 'w') continue;
                lowest = std::max(lowest, y);
                rightmost = std::max(rightmost, x);
            }
        EXPECT_GT(lowest, box.y + box.height - 12) << "the description fills the box";
        EXPECT_LT(lowest, box.y + box.height);
        EXPECT_LT(rightmost, box.x + box.width);
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run(ScenarioDlg::kTemplate), 0);
}

// A description longer than the box scrolls: its last words, hidden at first, come into the box as the
// player presses the lower arrow of the bar beside it, and no line passes the box. A short one shows no bar.
TEST_F(MainMenuTest, ALongDescriptionScrollsIntoTheBoxLineByLine) {
    // Title, author and description at their longest, the description's last word its only "zz".
    std::string words;
    for (int k = 0; k < 300; ++k) words += "www ";
    data.Write(data.primary(), "a.scn",
               fixtures::FieldBytes()
                   .Long(0)
                   .Padded("", 20)
                   .ShortString(words.substr(0, 255))
                   .ShortString(words.substr(0, 255))
                   .Long(1023)
                   .Raw(words.substr(0, 1020) + " zz")
                   .Bytes());
    data.Write(data.primary(), "b.scn", ScenarioHeader(0, "Short", "Encircled."));
    ScenarioDlg dialog(data.primary());
    const Box box = ScenarioDlg::kTextBox;
    // Whether the colour shows, which it does only inside the box.
    const auto seen = [&dialog, box](uint8_t colour) {
        bool shows = false;
        for (int y = 0; y < dialog.GetHeight(); ++y)
            for (int x = 0; x < dialog.GetWidth(); ++x) {
                if (fixtures::PixelAt(dialog, x, y) != colour) continue;
                shows = true;
                EXPECT_TRUE(y >= box.y && y < box.y + box.height && x >= box.x && x < box.x + box.width)
                    << x << "," << y;
            }
        return shows;
    };
    bool zAtFirst = true, barShown = false, zAtEnd = false, barForShort = true;
    int steps = 0;
    driver.Then([&](HWND) {
        zAtFirst = seen('z');
        barShown = IsWindowVisible(dialog.ScrollBar()) != FALSE;
        ASSERT_GT(dialog.LastFirstLine(), 0);
    });
    // The bar tells the dialog of each press on its lower arrow.
    driver.Then([&](HWND window) {
        while (dialog.FirstLine() < dialog.LastFirstLine() && steps < 100) {
            SendMessage(window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                        reinterpret_cast<LPARAM>(dialog.ScrollBar()));
            ++steps;
        }
    });
    driver.Then([&](HWND) {});
    driver.Then([&](HWND) {
        zAtEnd = seen('z');
        EXPECT_EQ(dialog.FirstLine(), dialog.LastFirstLine());
    });
    driver.Key(VK_DOWN);
    driver.Then([&](HWND) {
        barForShort = IsWindowVisible(dialog.ScrollBar()) != FALSE;
        EXPECT_EQ(dialog.FirstLine(), 0);
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run(ScenarioDlg::kTemplate), 0);
    EXPECT_FALSE(zAtFirst);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(zAtEnd);
    EXPECT_FALSE(barForShort);
}

TEST(ScenarioHeaderTest, ADescriptionLongerThan1023CharactersKeepsItsFirst1023) {
    const std::string path = (std::filesystem::temp_directory_path() / "vxscenario-header.scn").string();
    std::ofstream(path, std::ios::binary) << ScenarioHeader(0, "Long", std::string(2000, 'x'));
    ScenarioDlg::Entry entry;
    ASSERT_TRUE(ScenarioDlg::ReadHeader(path, entry));
    EXPECT_EQ(entry.description.size(), 1023u);
    EXPECT_EQ(entry.author, "Author");
    std::filesystem::remove(path);
}

}  // namespace
