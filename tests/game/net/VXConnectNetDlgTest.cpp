// The game's lobby on one machine: the scenario's identifier as text, the names a scenario may have, the
// check of the host's scenario against this machine's copy, the scenario a lobby starts with, and the
// player count a resumed game waits for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/net/VXConnectNetDlg.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

// Drives the lobby dialog without a network session: the tests call its static helpers, or build a
// lobby over a temporary folder of scenario files and hand it the events that other machines would
// cause. The constructor's first argument makes it a host (1) or a client (0). What the lobby does
// is read from its state, from the message boxes the test platform records, and from logs attached
// to the application's bus. A message box needs its answer scripted before the step that opens it,
// and dialogs that run their own loop are worked by steps queued before Run.
constexpr GUID kBattle = {0x0A1B2C3D, 0x4E5F, 0xA0B1, {0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17, 0x28, 0x39}};
// Differs from kBattle in the last byte only, 0x3A against 0x39, so a comparison that stopped
// short of the end would take the two for the same battle.
constexpr GUID kOtherBattle = {0x0A1B2C3D, 0x4E5F, 0xA0B1, {0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17, 0x28, 0x3A}};
// The text of kBattle: the three numbers, then the eight bytes of Data4 in their order. Those
// bytes form one group of sixteen digits, without the dash that the usual GUID text has after the
// second byte.
const std::string kBattleText = "0A1B2C3D-4E5F-A0B1-C2D3E4F506172839";

// The start of a scenario file as the editor writes it: a zero word, a word, the identifier, the title.
void WriteScenario(const std::filesystem::path& path, const GUID& id, const std::string& title,
                   uint32_t firstWord = 0) {
    // Binary mode keeps the bytes as given; in text mode on Windows a byte of value 10 would be
    // written as two.
    std::ofstream out(path, std::ios::binary);
    const auto word = [&out](uint32_t value) {
        // The low byte goes first: 7 is written as 07 00 00 00, and 0x0A1B2C3D as 3D 2C 1B 0A.
        for (int b = 0; b < 4; ++b) out.put(static_cast<char>(value >> (8 * b)));
    };
    word(firstWord);
    word(7);
    word(id.Data1);
    // The two halves are numbers too and go low byte first, 0x4E5F as 5F 4E, while Data4 is an
    // array of bytes and is written below in its own order.
    for (WORD half : {id.Data2, id.Data3}) {
        out.put(static_cast<char>(half & 0xFF));
        out.put(static_cast<char>(half >> 8));
    }
    out.write(reinterpret_cast<const char*>(id.Data4), 8);
    // The title's length has one byte, 6 for "Cannae". A title of 256 characters would be written
    // with length 0, so titles here must stay shorter than that.
    out.put(static_cast<char>(title.size()));
    out << title;
    out.put(0);  // author
    word(0);     // description
}

// Groups keep their full width: the leading zero of 0x0A1B2C3D stays, and so does that of the byte
// 0x06.
TEST(FormatGuidText, IsUpperCaseHexInGroupsOfEightFourFourAndSixteen) {
    EXPECT_EQ(VXConnectNetDlg::FormatGuidText(kBattle), kBattleText);
    EXPECT_EQ(VXConnectNetDlg::FormatGuidText(GUID{}), "00000000-0000-0000-0000000000000000");
}

TEST(ScenarioFileName, OnlyAPlainScenarioFileOfTheFolderIsTaken) {
    // The extension may be in either case, and the name may contain a blank.
    for (const char* name : {"Cannae.scn", "battle two.SCN"})
        EXPECT_TRUE(VXConnectNetDlg::IsScenarioFileName(name)) << name;
    // Refused are names with nothing before the extension, with a folder or a drive in them, with
    // another extension at the end, or with two dots in a row even inside the name. Names that
    // Windows reserves for devices are refused in either case, although they end in .scn.
    for (const char* name : {"", ".scn", "..scn", "../Cannae.scn", "maps/Cannae.scn", "maps\\Cannae.scn",
                             "C:Cannae.scn", "/etc/Cannae.scn", "Cannae.txt", "Cannae.scn.bak", "con.scn",
                             "NUL.scn", "com1.scn", "LPT9.scn", "a..b.scn"})
        EXPECT_FALSE(VXConnectNetDlg::IsScenarioFileName(name)) << name;
}

// Gives each test its own data folder with scenario files that are right or wrong in one respect,
// an application on that folder, and a log of CLOSE_CONNECTION, the message by which a lobby gives
// up its link.
class GameLobbyTest : public ::testing::Test {
  protected:
    GameLobbyTest() {
        // The dialog templates are looked up through this global, so it is set before a lobby is
        // opened; the destructor sets it back for the tests that follow.
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        std::filesystem::create_directories(folder / "inner");
        WriteScenario(folder / "Cannae.scn", kBattle, "Cannae");
        // Has the same title as Cannae.scn, so only the identifier tells the two apart.
        WriteScenario(folder / "Other.scn", kOtherBattle, "Cannae");
        WriteScenario(folder / "Zero.scn", kBattle, "Cannae", 1);
        WriteScenario(folder / "inner" / "Cannae.scn", kBattle, "Cannae");
        // Three bytes do not even fill the header's first word. The temporary stream closes the
        // file at the end of the statement, so the lobby can read it.
        std::ofstream(folder / "Short.scn") << "abc";
        log.AttachToBus(&fixture.app);
    }
    ~GameLobbyTest() override {
        // The palette is declared after the application fixture and is destroyed before it, so the
        // application must let go of it here.
        fixture.app.SetPalette(nullptr);
        std::filesystem::remove_all(folder);
        AppInstance = nullptr;
    }
    void Open(VXConnectNetDlg& lobby) {
        // The lobby is put on the bus before it runs, so that messages it posts while opening are
        // heard. A failed assertion below leaves only this helper, not the test that called it.
        lobby.AttachToBus(&fixture.app);
        ASSERT_EQ(lobby.Run(ConnectNetDlg::kTemplate, Dialog::kModeless), 0);
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        // The platform keeps the boxes of the whole test, so a test with several steps has to
        // compare with the number it had before.
        for (const auto& box : fixture.platform.MessageBoxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    // The application's data folder, with the dialogs' art, holds the scenarios too.
    const std::filesystem::path folder = [] {
        std::string made = fixtures::TestFolder("vx-game-lobby");
        fixtures::WriteDialogArt(made, {"Intro", "Scenario Map"});
        return std::filesystem::path(made);
    }();
    // Built from folder, which therefore has to be declared above it.
    fixtures::AppFixture fixture{folder.string()};
    fixtures::ShiftPalette palette;
    platform::TestDisplay display;
    fixtures::PayloadLog log{"log", {}, {CLOSE_CONNECTION}};
};

const std::string kMissing = "Vexillor: The scenario for this session was not found on your machine.";

// One row of the table: the file name and identifier a host announces, and whether a client with
// the fixture's folder stays. The row's name becomes part of the test's name, so it may hold only
// letters and digits.
struct Change {
    const char* name;
    std::string file;
    std::string identity;
    bool accepted;
};

// The fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ScenarioChangeTest : public GameLobbyTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ScenarioChangeTest, AClientStaysOnlyWithTheSameScenarioFile) {
    const Change& c = GetParam();
    VXConnectNetDlg client(0, ConnectionInfo("Mago", 9), -1, "", 0, folder.string());
    Open(client);
    // The box opens inside OnScenarioChange, so its answer has to be waiting. Accepted rows script
    // none, as they must show no box.
    if (!c.accepted) fixture.platform.ScriptMessageBox(IDOK);
    client.OnScenarioChange(ScenarioInfoStruct(c.identity, static_cast<SCENARIO>(9), "Cannae", c.file, 0));
    EXPECT_EQ(client.IsActive(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(client.GetItemText(ConnectNetDlg::kScenarioName), "Cannae");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(log.names.empty());
        return;
    }
    EXPECT_EQ(client.GetEndCode(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kMissing});
    // Leaving takes three things together: the dialog ends, the player is told once, and the
    // connection is asked to close exactly once.
    EXPECT_EQ(log.names, std::vector<std::string>{"CLOSE_CONNECTION"});
    // A second change after leaving shows nothing more.
    client.OnScenarioChange(
        ScenarioInfoStruct(c.identity, static_cast<SCENARIO>(9), "Cannae", "Nowhere.scn", 0));
    EXPECT_EQ(Boxes().size(), 1u);
}

// Case is ignored in the file's name but not in the identifier, which is compared as text. The
// file in the subfolder exists and has the right identifier, so its row fails on the name alone.
INSTANTIATE_TEST_SUITE_P(Files, ScenarioChangeTest,
                         ::testing::Values(Change{"SameFile", "Cannae.scn", kBattleText, true},
                                           Change{"NameInAnotherCase", "CANNAE.SCN", kBattleText, true},
                                           Change{"Missing", "Zama.scn", kBattleText, false},
                                           Change{"OtherIdentifier", "Other.scn", kBattleText, false},
                                           Change{"IdentifierInLowerCase", "Cannae.scn",
                                                  "0a1b2c3d-4e5f-a0b1-c2d3e4f506172839", false},
                                           Change{"FirstWordNotZero", "Zero.scn", kBattleText, false},
                                           Change{"ShorterThanItsHeader", "Short.scn", kBattleText, false},
                                           Change{"OutsideTheFolder", "../Cannae.scn", kBattleText, false},
                                           Change{"InASubfolder", "inner/Cannae.scn", kBattleText, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameLobbyTest, NoScenarioIsAlwaysAccepted) {
    VXConnectNetDlg client(0, ConnectionInfo("Mago", 9), -1, "", 0, folder.string());
    Open(client);
    // An empty file name here means that the host has chosen nothing yet. It must not be treated
    // as a file missing from this machine, which would make the client leave.
    client.OnScenarioChange(ScenarioInfoStruct("", SCENARIO_NONE, "-- Not selected --", "", 0));
    EXPECT_TRUE(client.IsActive());
    EXPECT_EQ(client.GetItemText(ConnectNetDlg::kScenarioName), "-- Not selected --");
}

TEST_F(GameLobbyTest, TheLobbysScenarioComesFromTheTableOrTheFilesHeader) {
    VXConnectNetDlg none(1, ConnectionInfo("Scipio", 1), -1, "", 0, folder.string());
    EXPECT_EQ(none.ScenarioInfo().title, "-- Not selected --");
    // Number 3 with no file name takes its title from the table; number 9 with a file name, below,
    // takes title and identifier from the file's header.
    VXConnectNetDlg table(1, ConnectionInfo("Scipio", 1), 3, "", 2, folder.string());
    EXPECT_EQ(table.ScenarioInfo().title, "Thapsus");
    VXConnectNetDlg file(1, ConnectionInfo("Scipio", 1), 9, "Cannae.scn", 2, folder.string());
    EXPECT_EQ(file.ScenarioInfo(),
              ScenarioInfoStruct(kBattleText, static_cast<SCENARIO>(9), "Cannae", "Cannae.scn", 0));
    EXPECT_TRUE(Boxes().empty());

    // A file that cannot be read is named as damaged, not shown as a scenario.
    fixture.platform.ScriptMessageBox(IDOK);
    VXConnectNetDlg damaged(1, ConnectionInfo("Scipio", 1), 9, "Short.scn", 2, folder.string());
    EXPECT_EQ(damaged.ScenarioInfo().title, "-- Not selected --");
    EXPECT_EQ(damaged.ScenarioInfo().identity, "");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Vexillor: The scenario you have selected is missing or damaged."});
}

// A battle of the game's table runs as its own entry of the table on every machine, matched by its file's
// name whatever number came with it; any other file runs as the entry outside the table.
TEST_F(GameLobbyTest, EveryMachineRunsABattleOfTheTableAsItsOwnEntry) {
    // The titles in these two files differ from the table's, so the expected "Munda" and "Sabis"
    // can only come from the table, while the identifiers still come from the files. The second
    // file is also looked up below under a name in lower case.
    WriteScenario(folder / "Munda.scn", kBattle, "Munda of the file");
    WriteScenario(folder / "SABIS.SCN", kOtherBattle, "Sabis of the file");
    struct Case {
        const char* file;
        int32_t entry;
        const char* title;
        // Held by reference, so the text must outlive the case; kBattleText and otherText both do.
        const std::string& identity;
    };
    const std::string otherText = VXConnectNetDlg::FormatGuidText(kOtherBattle);
    for (const Case& c :
         {Case{"Munda.scn", 4, "Munda", kBattleText}, Case{"sabis.scn", 8, "Sabis", otherText},
          Case{"Cannae.scn", 9, "Cannae", kBattleText}}) {
        SCOPED_TRACE(c.file);
        // The host's lobby, from the chooser's file or a saved game's record.
        for (int32_t given : {9, 3}) {
            VXConnectNetDlg host(1, ConnectionInfo("Scipio", 1), given, c.file, 2, folder.string());
            EXPECT_EQ(host.ScenarioInfo(),
                      ScenarioInfoStruct(c.identity, static_cast<SCENARIO>(c.entry), c.title, c.file, 0));
        }
        // A client that has the file runs it as its own entry, whatever the host's number says.
        VXConnectNetDlg client(0, ConnectionInfo("Mago", 9), -1, "", 0, folder.string());
        Open(client);
        client.OnScenarioChange(ScenarioInfoStruct(c.identity, static_cast<SCENARIO>(9), c.title, c.file, 0));
        EXPECT_TRUE(client.IsActive());
        // The client was told 9 and must still answer with the entry it found by the file's name,
        // for example 4 for Munda.scn.
        EXPECT_EQ(client.ScenarioNumber(), c.entry);
    }
    EXPECT_TRUE(Boxes().empty());
}

// Every machine checks every file the battle needs; a client that lacks one tells the others which before
// it leaves, so that the host knows who lacks what and never starts a battle that machine cannot load.
TEST_F(GameLobbyTest, AMachineWithoutAFileOfTheBattleNamesItAndTakesNoPart) {
    fixtures::ScenarioFile battle = fixtures::MinimalBattle();
    // The scenario names its map by a full path from another machine, but only the last part,
    // River.map, is looked for in the folder. The script both.vxs belongs to both sides and must
    // be reported once.
    battle.map = "C:\\maps\\River.map";
    battle.homeScripts = {"home.vxs", "both.vxs"};
    battle.visitorScripts = {"both.vxs"};
    battle.Write((folder / "River.scn").string());
    GUID identifier{};
    std::string title;
    // Reads back the identifier and title just written, so that the announced scenario matches the
    // file and a client can leave only over the missing files.
    ASSERT_TRUE(VXConnectNetDlg::ReadScenarioHeader((folder / "River.scn").string(), identifier, title));
    const ScenarioInfoStruct river(VXConnectNetDlg::FormatGuidText(identifier), static_cast<SCENARIO>(9),
                                   title, "River.scn", 0);
    struct Case {
        std::vector<const char*> present;
        std::vector<std::string> missing;
    };
    // The first case has the map as river.map, which must serve for River.map; the second lacks
    // the map, the third both scripts.
    for (const Case& c :
         {Case{{"river.map", "home.vxs", "both.vxs"}, {}}, Case{{"home.vxs", "both.vxs"}, {"River.map"}},
          Case{{"River.map"}, {"home.vxs", "both.vxs"}}}) {
        SCOPED_TRACE(c.present.front());
        // Clears what the case before left, in both spellings of the map's name; removing a file
        // that is not there is no error.
        for (const char* name : {"River.map", "river.map", "home.vxs", "both.vxs"})
            std::filesystem::remove(folder / name);
        for (const char* name : c.present) std::ofstream(folder / name) << "x";
        const size_t boxes = Boxes().size();
        // The list can be asked of a lobby that was never opened, and comes in the order map, then
        // scripts.
        EXPECT_EQ(VXConnectNetDlg(0, ConnectionInfo("Mago", 9), -1, "", 0, folder.string())
                      .MissingFiles("River.scn"),
                  c.missing);

        // A client: stays with every file, else says what it lacks and leaves.
        fixtures::PayloadLog said{"said", {"ConnectionEvent"}};
        said.AttachToBus(&fixture.app);
        VXConnectNetDlg client(0, ConnectionInfo("Mago", 9), -1, "", 0, folder.string());
        Open(client);
        // Only a client that lacks something opens a box, so only then is an answer scripted.
        if (!c.missing.empty()) fixture.platform.ScriptMessageBox(IDOK);
        client.OnScenarioChange(river);
        EXPECT_EQ(client.IsActive(), c.missing.empty());
        std::vector<std::string> lines;
        for (const ConnectionEvent& event : said.All<ConnectionEvent>("ConnectionEvent"))
            lines.push_back(event.name);
        if (c.missing.empty()) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(Boxes().size(), boxes);
            // A client that stays is still open and is ended by hand. The rest of the loop's body
            // is for a battle with missing files, so it is skipped.
            client.End(0);
            continue;
        }
        // The line to the others names each missing file, as in "home.vxs, both.vxs", while the
        // client's own box names just the first.
        std::string named = c.missing[0];
        for (size_t i = 1; i < c.missing.size(); ++i) named += ", " + c.missing[i];
        EXPECT_EQ(lines, std::vector<std::string>{"Mago: " + named +
                                                  " of this battle is not on my machine: I leave the game."});
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_EQ(Boxes().back(), "Vexillor: The file " + c.missing[0] +
                                      " that this battle needs was not found on your machine.");

        // The host cannot choose it either.
        fixture.platform.ScriptMessageBox(IDOK);
        // The file's header is sound, yet the missing files alone leave the host with no scenario,
        // shown by the empty identifier.
        VXConnectNetDlg host(1, ConnectionInfo("Scipio", 1), 9, "River.scn", 2, folder.string());
        EXPECT_EQ(host.ScenarioInfo().identity, "");
        EXPECT_EQ(Boxes().back(), "Vexillor: The scenario you have selected is missing or damaged.");
    }
}

TEST_F(GameLobbyTest, AResumedGameStartsOnlyWithItsSavedNumberOfPlayers) {
    // The saved game had 3 players and the host counts as one of them: with Hannibal there are 2,
    // with Mago 3, and OK is enabled; Hasdrubal makes 4 and it is disabled again. The number must
    // match exactly, not just be reached.
    VXConnectNetDlg host(1, ConnectionInfo("Scipio", 1), 9, "Cannae.scn", 3, folder.string());
    Open(host);
    // A resumed game already has its scenario, so the host cannot choose another.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host.GetHwnd(), ConnectNetDlg::kChoose)));
    const auto okEnabled = [&host] { return IsWindowEnabled(GetDlgItem(host.GetHwnd(), IDOK)) != 0; };
    host.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "Hannibal", 7});
    EXPECT_FALSE(okEnabled());
    host.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "Mago", 8});
    EXPECT_TRUE(okEnabled());
    host.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "Hasdrubal", 9});
    EXPECT_FALSE(okEnabled());
}

// The host clicks Choose... in the running lobby and cancels the chooser: the lobby waits under the chooser
// and has the focus again after it, and the main window stays disabled under the lobby throughout.
TEST_F(GameLobbyTest, TheHostsLobbyWaitsUnderTheScenarioChooserAndHasTheFocusAgainAfterIt) {
    // The steps are queued here and carried out one after another while Run is in its loop, each
    // on the dialog then open. They store what they see in the variables below, which are checked
    // once Run has returned.
    platform::testing::DialogDriver driver{fixture.platform};
    // The driver's window plays the main window that the lobby disables while it runs. The handle
    // is global, so it is cleared again after Run.
    MainWindowHandle = driver.owner;
    VXConnectNetDlg host(1, ConnectionInfo("Scipio", 1), -1, "", 0, folder.string());
    host.AttachToBus(&fixture.app);
    bool lobbyWaited = false, mainWaited = false, mainStayedDisabled = false, lobbyFocused = false;
    std::string chooser;
    driver.Then([&](HWND lobby) { platform::testing::PassIdleTo(lobby, driver.owner); });
    driver.Click(ConnectNetDlg::kChoose);
    driver.Then([&](HWND dialog) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        chooser = caption;
        // Both windows are looked at while the chooser is open; after it closes, the lobby would
        // be enabled again.
        lobbyWaited = IsWindowEnabled(host.GetHwnd()) == 0;
        mainWaited = IsWindowEnabled(driver.owner) == 0;
    });
    // This cancel closes the chooser and the later one ends the lobby; without the second, Run
    // would not return.
    driver.Click(IDCANCEL);
    driver.Then([&](HWND lobby) {
        const HWND focus = GetFocus();
        // The focus may lie on the lobby itself or on one of its controls; either counts.
        lobbyFocused = focus != nullptr && (focus == lobby || IsChild(lobby, focus));
        mainStayedDisabled = IsWindowEnabled(driver.owner) == 0;
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(host.Run(ConnectNetDlg::kTemplate, Dialog::kModelessLoop), 0);
    MainWindowHandle = nullptr;
    EXPECT_EQ(chooser, "Choose Scenario");
    EXPECT_TRUE(lobbyWaited) << "the lobby took clicks under the chooser";
    EXPECT_TRUE(mainWaited);
    EXPECT_TRUE(lobbyFocused) << "the lobby has no focus after the chooser";
    EXPECT_TRUE(mainStayedDisabled) << "the main window took clicks under the lobby";
}

// An end of the lobby heard while its chooser is open (events pass under the chooser's loop) closes the
// chooser first: the lobby ends once the chooser has returned into it, and only then tells the player why.
TEST_F(GameLobbyTest, AnEndHeardUnderTheChooserClosesItAndEndsTheLobbyAfterIt) {
    platform::testing::DialogDriver driver{fixture.platform};
    MainWindowHandle = driver.owner;
    VXConnectNetDlg host(1, ConnectionInfo("Scipio", 1), -1, "", 0, folder.string());
    host.AttachToBus(&fixture.app);
    bool openUnderTheChooser = false, chooserClosed = false;
    size_t boxesUnderTheChooser = 0;
    HWND chooser = nullptr;
    driver.Then([&](HWND lobby) { platform::testing::PassIdleTo(lobby, driver.owner); });
    driver.Click(ConnectNetDlg::kChoose);
    driver.Then([&](HWND dialog) {
        chooser = dialog;
        // The answer is scripted here although the box must not open yet: it comes only after the
        // chooser has closed, when no further step runs.
        fixture.platform.ScriptMessageBox(IDOK);
        // Called from a step that runs while the chooser is open, as an event arriving under its
        // loop would be.
        host.OnConnectionEvent({ConnectionEvent::REFUSED, "Go away", 1});
        // Read right after the event, these three show the state in between: the lobby still open,
        // no box shown, the chooser already ended.
        openUnderTheChooser = host.IsActive();
        boxesUnderTheChooser = fixture.platform.MessageBoxes().size();
        chooserClosed = !host.Chooser().IsActive();
    });
    // No cancel is queued in this test, so Run returns only because the refusal ends the chooser
    // and then the lobby.
    EXPECT_EQ(host.Run(ConnectNetDlg::kTemplate, Dialog::kModelessLoop), 0);
    MainWindowHandle = nullptr;
    EXPECT_NE(chooser, host.GetHwnd());
    EXPECT_TRUE(openUnderTheChooser) << "the lobby ended under its chooser";
    EXPECT_EQ(boxesUnderTheChooser, 0u);
    EXPECT_TRUE(chooserClosed);
    EXPECT_FALSE(host.IsActive());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Network Communications: Go away"});
    EXPECT_EQ(log.names, std::vector<std::string>{"CLOSE_CONNECTION"});
}

TEST_F(GameLobbyTest, ANewcomerHearsTheScenarioFirst) {
    VXConnectNetDlg host(1, ConnectionInfo("Scipio", 1), -1, "", 0, folder.string());
    Open(host);
    fixtures::PayloadLog sent{"sent", {"ScenarioChange", "ConnectionEvent"}};
    sent.AttachToBus(&fixture.app);
    // The answers to the request are posted to the bus, so the loop below runs the waiting tasks
    // until none is left before the log is read.
    host.OnJoinRequest(ConnectionInfo("Hannibal", 7));
    while (fixture.app.PendingTasks() > 0) fixture.app.RunTask();
    // An assertion rather than an expectation, since front() of an empty vector is undefined.
    ASSERT_FALSE(sent.names.empty());
    // The log keeps names in the order they were delivered, so its first entry tells what a
    // newcomer hears before the list of players.
    EXPECT_EQ(sent.names.front(), "ScenarioChange");
}

}  // namespace
