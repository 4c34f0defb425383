// The connection directory's dialogs, run from the game's templates and answered as a person would: the
// entry editor offered by an empty directory, the dialing list, deleting, choosing and dialing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/net/ConnectionRecords.h"
#include "framework/net/WinCommDirectory.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

// Runs the directory's dialogs with scripted input and checks what is stored and what is posted.
// Steps queued on `driver` are carried out in order once a dialog is up, so they must be queued
// before the call that shows it and must end with one that closes it. The directory and the log
// share one bus: dial requests land in the log, and connection events posted by a test reach the
// directory. Stored entries keep their hidden text obscured throughout.
DirectoryEntry PasswordEntry(const std::string& name, const std::string& number) {
    DirectoryEntry entry;
    entry.name = name;
    entry.number = number;
    entry.detail = "9600";
    entry.hiddenText = DirectoryEntry::Obscure("pw");
    return entry;
}

class WinCommDirectoryTest : public ::testing::Test {
  protected:
    WinCommDirectoryTest() {
        // Both are globals that outlive the test, so the destructor sets them back to null.
        AppInstance = GameResources;
        MainWindowHandle = driver.owner;
        log.AttachToBus(&bus);
        directory.AttachToBus(&bus);
    }
    ~WinCommDirectoryTest() override {
        // The components leave the bus while the display, the driver and the globals are all still
        // in place.
        directory.DetachFromBus();
        log.DetachFromBus();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }
    void Fill(HWND dialog, const std::string& name, const std::string& number, const std::string& hidden) {
        SetDlgItemText(dialog, WinCommDirectory::kName, name.c_str());
        SetDlgItemText(dialog, WinCommDirectory::kNumber, number.c_str());
        SetDlgItemText(dialog, WinCommDirectory::kHidden, hidden.c_str());
    }
    std::vector<std::string> Rows(HWND dialog) {
        std::vector<std::string> rows;
        HWND list = GetDlgItem(dialog, WinCommDirectory::kEntries);
        for (int row = 0; row < SendMessage(list, LB_GETCOUNT, 0, 0); ++row) {
            // LB_GETTEXT is given no buffer size, so a row has to fit in 127 characters and its
            // terminator.
            char text[128] = {};
            SendMessage(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }

    fixtures::AppFixture fixture;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
    Bus bus{"directory bus"};
    fixtures::PayloadLog log{"log", {}, {DIAL_REQUEST, CONNECT}};
    WinCommDirectory directory{"", 3, -1};
};

TEST_F(WinCommDirectoryTest, AnEmptyDirectoryOffersTheEditorAndKeepsTheHiddenTextObscured) {
    driver.Then([&](HWND editor) {
        Fill(editor, "Home", "", "secret");
        SendMessage(GetDlgItem(editor, WinCommDirectory::kSecondOption), BM_CLICK, 0, 0);
    });
    driver.Click(IDOK);
    // The editor opens inside this call because the directory is empty, and the new entry is
    // already stored when it returns.
    const DirectoryEntry entry = directory.GetEntry(-1);
    EXPECT_EQ(directory.Count(), 1);
    EXPECT_EQ(entry.name, "Home");
    EXPECT_EQ(entry.number, "000-0000") << "an empty number";
    EXPECT_EQ(entry.detail, "???");
    // The second option was clicked, so options count from 0.
    EXPECT_EQ(entry.option, 1);
    EXPECT_NE(entry.hiddenText, "secret");
    EXPECT_EQ(DirectoryEntry::Reveal(entry.hiddenText), "secret");

    // The editor shows the hidden text as typed; an entry without a name stores nothing.
    std::string shown;
    // Makes the stored entry current, so the editor opens on it and not on a blank one.
    directory.SetCurrent(0);
    driver.Then([&](HWND editor) {
        char text[64] = {};
        GetDlgItemText(editor, WinCommDirectory::kHidden, text, sizeof text);
        // Read before Fill replaces the field.
        shown = text;
        Fill(editor, "", "555", "x");
    });
    driver.Click(IDOK);
    // The result is 1 because OK was pressed, even though the nameless entry is thrown away and
    // "Home" stays as it was.
    EXPECT_EQ(directory.ShowEditNumberDialog(), 1);
    EXPECT_EQ(shown, "secret");
    EXPECT_EQ(directory.GetEntry(0).name, "Home");
}

TEST_F(WinCommDirectoryTest, TheDialingListDeletesChoosesAndDialsItsEntries) {
    for (const char* name : {"Home", "Camp", "Fort"})
        directory.AddEntry(PasswordEntry(name, std::string("555-") + name));
    EXPECT_EQ(directory.AddEntry(PasswordEntry("Full", "1")), 0) << "three slots";
    std::vector<std::vector<std::string>> seen;
    bool dialEnabled = false;
    driver.Then([&](HWND dialog) { seen.push_back(Rows(dialog)); });
    driver.Pick(WinCommDirectory::kEntries, 0);
    // Scripts the answer to "Delete Home?" just before the click that brings the question up.
    driver.Then([&](HWND) { fixture.platform.ScriptMessageBox(IDOK); });
    driver.Click(WinCommDirectory::kDelete);
    driver.Then([&](HWND dialog) {
        seen.push_back(Rows(dialog));
        dialEnabled = IsWindowEnabled(GetDlgItem(dialog, WinCommDirectory::kDial)) != FALSE;
    });
    // With "Home" gone the rows move up, so row 1 is now "Fort" and was "Camp" before.
    driver.Pick(WinCommDirectory::kEntries, 1);
    driver.Click(IDOK);
    EXPECT_EQ(directory.ShowDialDialog(), 1);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"555-Home Home", "555-Camp Camp", "555-Fort Fort"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"555-Camp Camp", "555-Fort Fort"}));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Delete Home?");
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Dialing Directory");
    EXPECT_FALSE(dialEnabled) << "nothing selected after the list was filled again";
    EXPECT_EQ(directory.Current(), 1);
    // OK posts the chosen entry as DIAL_REQUEST, while the Dial button in the next test posts
    // CONNECT.
    const std::vector<DirectoryEntry> requests = log.All<DirectoryEntry>("DIAL_REQUEST");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "Fort");
    EXPECT_EQ(requests[0].hiddenText, DirectoryEntry::Obscure("pw")) << "as stored";
}

TEST_F(WinCommDirectoryTest, DialIsOffWhileConnectedAndDialsTheChosenEntryOtherwise) {
    directory.AddEntry(PasswordEntry("Home", "555-0100"));
    // With an entry chosen, the open connection is the only reason left for the button to be off.
    directory.SetCurrent(0);
    fixtures::Sender link("link");
    link.AttachToBus(&bus);
    link.Post(CONNECTION_OPENED, Container<ConnectionInfo>(ConnectionInfo("peer", 1)));
    // Starts as true, so the check below fails if the step never runs.
    bool whileConnected = true;
    driver.Then([&](HWND dialog) {
        whileConnected = IsWindowEnabled(GetDlgItem(dialog, WinCommDirectory::kDial)) != FALSE;
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(directory.ShowDialDialog(), 0);
    EXPECT_FALSE(whileConnected);

    link.Post(CONNECTION_CLOSED, Container<ConnectionInfo>(ConnectionInfo("peer", 1)));
    link.DetachFromBus();
    driver.Click(WinCommDirectory::kDial);
    EXPECT_EQ(directory.ShowDialDialog(), 1);
    // One name in the log also shows that the cancelled dialog posted nothing.
    EXPECT_EQ(log.names, std::vector<std::string>{"CONNECT"});
}

}  // namespace
