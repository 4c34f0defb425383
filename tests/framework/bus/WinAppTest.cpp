// WinApp on the test platform: the loop and the one-message step, installation values, and finding an
// image-set container through the index file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/bus/WinApp.h"
#include "platform/core/files.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/TestApp.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Message numbers from WM_USER up are free for a program's own use. MainProc records each of the
// three; kQuitNow and kRaiseFlag also make it act, while kPing just leaves a trace in the list.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kQuitNow = WM_USER + 2;
constexpr UINT kRaiseFlag = WM_USER + 3;
// The flag that PumpUntilFlag watches through a pointer. Nothing lowers it automatically, so a
// test sets it to 0 before each wait.
int16_t raisedFlag = 0;

// Window procedures are plain functions and can't reach the fixture, so they record through these
// pointers. SetUp has to set them before a window exists, as the procedures use them unchecked.
std::vector<UINT>* seenByMain = nullptr;
std::vector<UINT>* seenByDialog = nullptr;

LRESULT MainProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    // A command is recorded as 100000 plus its identifier, so command 226 becomes 100226 and can't
    // be mistaken for a message number such as kPing.
    seenByMain->push_back(message == WM_COMMAND ? 100000 + static_cast<UINT>(LOWORD(wParam)) : message);
    if (message == kQuitNow && GlobalApplication) GlobalApplication->Quit();
    if (message == kRaiseFlag) raisedFlag = 1;
    return 0;
}

LRESULT DialogProc(HWND, UINT message, WPARAM, LPARAM) {
    seenByDialog->push_back(message);
    return 0;
}

// Gives each test a main window, a dialog and an application pumping one shared queue. The
// platform is declared first so that it is destroyed last, after what was built on it.
class WinAppLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        // Both values must be stored before the application is constructed, because its
        // constructor reads them and reports a missing one in a message box.
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", "/nonexistent/data");
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
        seenByMain = &mainSeen;
        seenByDialog = &dialogSeen;
        WNDCLASS mainClass{};
        mainClass.lpfnWndProc = &MainProc;
        mainClass.lpszClassName = "TestMain";
        RegisterClass(&mainClass);
        WNDCLASS dialogClass{};
        dialogClass.lpfnWndProc = &DialogProc;
        dialogClass.lpszClassName = "TestDialog";
        RegisterClass(&dialogClass);
        mainWindow =
            CreateWindow("TestMain", "main", 0, 50, 50, 700, 500, nullptr, nullptr, nullptr, nullptr);
        dialog = CreateWindow("TestDialog", "dialog", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // The globals are set before the application is built, and TearDown clears them after it
        // is gone, so it has them for its whole life.
        MainWindowHandle = mainWindow;
        AppInstance = GameResources;
        app = std::make_unique<fixtures::TestApp>();
        app->AddModelessDialog(dialog);
        // Drops whatever the procedures recorded while the windows and the application were set
        // up, so the lists hold just what the test itself causes.
        mainSeen.clear();
        dialogSeen.clear();
    }
    void TearDown() override {
        app.reset();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }
    // Looks at the head of the queue without removing it, so a test can tell whether a step
    // consumed a message or left it. An empty queue gives 0.
    UINT PendingMessage() {
        MSG msg{};
        return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) ? msg.message : 0;
    }

    platform::TestPlatform platform;
    std::vector<UINT> mainSeen, dialogSeen;
    HWND mainWindow = nullptr;
    HWND dialog = nullptr;
    std::unique_ptr<fixtures::TestApp> app;
};

TEST_F(WinAppLoopTest, AcceleratorsComeFirstThenDialogsThenDispatch) {
    // Ctrl+S: the game's Save.
    platform.PressKey(VK_CONTROL);
    // With Control held, this key press is turned into a command: MainProc records 100000 + 226
    // and no WM_KEYDOWN. Each step takes one message, and the fourth finds an empty queue and
    // still answers 1.
    PostMessage(mainWindow, WM_KEYDOWN, 'S', 0);
    PostMessage(dialog, kPing, 0, 0);
    PostMessage(mainWindow, kPing, 0, 0);
    EXPECT_EQ(app->HandleOneMessage(), 1);
    EXPECT_EQ(app->HandleOneMessage(), 1);
    EXPECT_EQ(app->HandleOneMessage(), 1);
    EXPECT_EQ(app->HandleOneMessage(), 1);  // nothing waiting
    EXPECT_THAT(mainSeen, ElementsAre(100226, kPing));
    EXPECT_THAT(dialogSeen, ElementsAre(kPing));
}

TEST_F(WinAppLoopTest, OnlyTheMainWindowsCloseEndsAModalStep) {
    // A close sent to the dialog is an ordinary message: it is dispatched and the step answers 1.
    PostMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(app->HandleOneMessage(), 1);
    EXPECT_THAT(dialogSeen, ElementsAre(WM_CLOSE));

    // For the main window the step answers 0 and leaves the message queued, so an enclosing loop
    // can still find it. MainProc must not see it, which the empty list at the end confirms.
    PostMessage(mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(app->HandleOneMessage(), 0);
    EXPECT_EQ(PendingMessage(), static_cast<UINT>(WM_SYSCOMMAND));
    MSG msg;
    // Takes the close out by hand; left at the head of the queue, it would make the next step
    // answer 0 and hide what WM_QUIT does.
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);

    PostQuitMessage(0);
    EXPECT_EQ(app->HandleOneMessage(), 0);
    EXPECT_EQ(PendingMessage(), static_cast<UINT>(WM_QUIT));
    EXPECT_THAT(mainSeen, testing::IsEmpty());
}

TEST_F(WinAppLoopTest, PumpingWaitsForItsFlagAndStopsAtAClose) {
    EXPECT_TRUE(app->PumpOnce());
    raisedFlag = 0;
    PostMessage(mainWindow, kPing, 0, 0);
    PostMessage(mainWindow, kRaiseFlag, 0, 0);
    // The flag goes up in the second message, so the pump has to dispatch both before it can
    // answer true.
    EXPECT_TRUE(app->PumpUntilFlag(&raisedFlag, 100));
    EXPECT_THAT(mainSeen, ElementsAre(kPing, kRaiseFlag));
    PostMessage(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(app->PumpOnce());
    // Nothing raises the flag from here on, so the wait has to answer false.
    raisedFlag = 0;
    EXPECT_FALSE(app->PumpUntilFlag(&raisedFlag, 100));
}

TEST_F(WinAppLoopTest, PumpingForAFlagOnTheDrivenClockEndsAtItsTimeout) {
    struct Case {
        const char* name;
        UINT raiseAfterMs;  // 0: nothing raises the flag
        uint32_t timeoutMs;
        bool raised;
        // The clock reading expected when the wait returns. A timeout counts as passed once the
        // elapsed time exceeds it: 250 ends at 251, while a flag raised at 300 ends the wait at
        // 300.
        DWORD clock;
    };
    const Case cases[] = {
        {"never raised", 0, 250, false, 251},
        {"raised in time", 300, 1000, true, 300},
        {"raised too late", 300, 250, false, 251},
    };
    for (const Case& c : cases) {
        // Starting each case at 0 makes the final clock reading equal the time waited.
        platform.SetTime(0);
        raisedFlag = 0;
        UINT_PTR timer = 0;
        if (c.raiseAfterMs != 0)
            timer = SetTimer(nullptr, 0, c.raiseAfterMs, [](HWND, UINT, UINT_PTR, DWORD) {
                // The timer posts a message instead of raising the flag itself, so the pump must
                // dispatch the timer and then the posted message before the wait can succeed.
                PostMessage(MainWindowHandle, kRaiseFlag, 0, 0);
            });
        EXPECT_EQ(app->PumpUntilFlag(&raisedFlag, c.timeoutMs), c.raised) << c.name;
        EXPECT_EQ(GetTickCount(), c.clock) << c.name;
        // A timer repeats until it is killed; left running, the one from the second case could
        // raise the flag during the third.
        if (timer != 0) KillTimer(nullptr, timer);
    }
}

TEST_F(WinAppLoopTest, TheLoopEndsAtTheMessageAfterQuit) {
    PostMessage(mainWindow, kQuitNow, 0, 0);
    // Posted behind the quit request and absent from the expected list: once Quit has been called,
    // Run returns without dispatching it.
    PostMessage(mainWindow, kPing, 0, 0);
    EXPECT_EQ(app->Run(), 1);
    EXPECT_THAT(mainSeen, ElementsAre(kQuitNow));
    EXPECT_EQ(Application::ActiveTimerCount, 0);
}

TEST_F(WinAppLoopTest, TheLoopEndsAtQuitMessage) {
    // WM_QUIT is delivered after messages already posted, so the ping still reaches MainProc
    // before Run returns.
    PostMessage(mainWindow, kPing, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(app->Run(), 1);
    EXPECT_THAT(mainSeen, ElementsAre(kPing));
}

TEST_F(WinAppLoopTest, StringsComeFromTheResources) {
    EXPECT_EQ(app->LoadString(1), "Vexillor");
    // An identifier with no string in the resources gives an empty string, not an error.
    EXPECT_EQ(app->LoadString(60000), "");
    EXPECT_EQ(app->DibOrientation(), -1);
}

TEST(WinAppSettings, MissingOrOverlongValuesAreReportedClearly) {
    platform::TestPlatform platform;
    // The path is left unset and the palette is 200 characters long against a limit of 127. That
    // makes two reports, path first, so two answers are scripted before the application is
    // constructed.
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", std::string(200, 'p'));
    platform.ScriptMessageBox(IDOK);
    platform.ScriptMessageBox(IDOK);
    fixtures::TestApp app;
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(platform.MessageBoxes()[0].text,
              "The installation value SOFTWARE\\Kestrow\\VXLR\\Path is missing.");
    EXPECT_THAT(platform.MessageBoxes()[1].text, HasSubstr("Palette is longer than 127 characters"));
    // After both reports the application still exists, and each refused setting reads as empty;
    // the overlong palette is not cut to fit.
    EXPECT_EQ(std::string(app.DataPath(1)), "");
    EXPECT_EQ(app.PaletteSetting(), "");
}

TEST(WinAppSettings, AnEmptyPublisherMeansKestrow) {
    platform::TestPlatform platform;
    // Stored under the application name that OtherApp passes to its base, so reading both back
    // without a message box shows that the right key was searched.
    fixtures::SetInstallationValue("Kestrow", "Other", "Path", "/games/other");
    fixtures::SetInstallationValue("Kestrow", "Other", "Palette", "other.pal");
    struct OtherApp : WinApp {
        OtherApp() : WinApp("Other", "", "") {}
        void LoadTesselFromRecord(TesselBase&, const uint8_t*&, const uint8_t*) override {}
    } app;
    EXPECT_EQ(std::string(app.DataPath(1)), "/games/other");
    EXPECT_EQ(app.PaletteSetting(), "other.pal");
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

// A container that records the first bytes of the file it was given.
class FileTessel : public TesselBase {
  public:
    explicit FileTessel(const std::string& name) : TesselBase(name) {}
    void ReadFromFile(const std::string&, HFILE file) override {
        char buffer[16] = {};
        // Reads at most 15 bytes, enough to tell the short test files apart.
        const UINT got = _lread(file, buffer, sizeof buffer - 1);
        // _lread reports failure as HFILE_ERROR, which as an unsigned count would be far larger
        // than the buffer; it is taken as zero bytes.
        content.assign(buffer, got == static_cast<UINT>(HFILE_ERROR) ? 0 : got);
    }
    void ReadFromMemory(const std::string&, const uint8_t*&, const uint8_t*) override {}
    void ShareFrom(TesselBase*) override {}
    void DeleteItems() override {}
    // The master made here is what receives the file's bytes. Tests cast SharedMaster() back to
    // FileTessel, which holds because this returns that type.
    TesselBase* NewOfSameKind(const std::string& name) override { return new FileTessel(name); }
    std::string content;
};

// One index record: a 13-byte file name field and a 128-byte container name field.
std::string Record(const std::string& file, const std::string& container) {
    // Together the fields take 141 bytes, the length of the unterminated record in the refused
    // cases.
    return fixtures::FieldBytes().Padded(file, 13).Padded(container, 128).Bytes();
}

// The index's record count.
std::string Count(int16_t n) {
    return fixtures::FieldBytes().Short(n).Bytes();
}

class TesselIndexTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vx-index-XXXXXX";
        folder = mkdtemp(pattern);
        Write("walls.tsl", "first");
        Write("Other.tsl", "second");
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", folder);
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "p");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    // Loads `name` through an index holding `index`, and answers what the container read.
    std::string Load(const std::string& index, const std::string& name) {
        Write("vxtessel.map", index);
        fixtures::TestApp app("vxtessel.map");
        FileTessel user(name);
        app.LoadTessel(&user);
        // Copied before UnloadTessel, because the shared master may be gone once its user is
        // unloaded.
        const std::string content = static_cast<FileTessel*>(user.SharedMaster())->content;
        app.UnloadTessel(&user);
        return content;
    }
    std::string LastBox() const {
        return platform.MessageBoxes().empty() ? "" : platform.MessageBoxes().back().text;
    }

    platform::TestPlatform platform;
    std::string folder;
};

TEST_F(TesselIndexTest, TheFirstRecordOfANameIsUsed) {
    // Both records carry the same container name but point to different files, so the content read
    // tells which record won.
    const std::string index = Count(2) + Record("walls.tsl", "Walls") + Record("Other.tsl", "Walls");
    EXPECT_EQ(Load(index, "Walls"), "first");
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

TEST_F(TesselIndexTest, RefusedIndexesLeaveTheContainerEmpty) {
    struct Case {
        std::string index;
        std::string name;
        std::string report;
    };
    // Each case breaks one rule: exact case of the name, a listed name, a count that isn't
    // negative, complete records, terminated fields, a file inside the data folder, and a file
    // that exists.
    const Case cases[] = {
        {Count(1) + Record("walls.tsl", "Walls"), "walls", "walls does not exist in the map file.  Abort?"},
        {Count(0), "Walls", "Walls does not exist in the map file.  Abort?"},
        {Count(-1), "Walls", "has a negative record count"},
        {Count(2) + Record("walls.tsl", "Walls"), "Walls", "ends before its last record"},
        {Count(1) + std::string(141, 'x'), "Walls", "without its terminating zero"},
        {Count(1) + Record("../walls.tsl", "Walls"), "Walls", "outside the data folder"},
        {Count(1) + Record("gone.tsl", "Walls"), "Walls", "Can't find " + std::string()},
    };
    for (const Case& c : cases) {
        // Answers No to the question whether to abort, so the test goes on and can check that the
        // container stayed empty.
        platform.ScriptMessageBox(IDNO);
        EXPECT_EQ(Load(c.index, c.name), "") << c.report;
        EXPECT_THAT(LastBox(), HasSubstr(c.report));
    }
}

TEST_F(TesselIndexTest, AMissingIndexIsReportedAndNothingIsRead) {
    fixtures::TestApp app("absent.map");
    FileTessel user("Walls");
    platform.ScriptMessageBox(IDNO);
    app.LoadTessel(&user);
    EXPECT_EQ(LastBox(), "Can't find " + folder + "\\absent.map  Abort?");
    EXPECT_EQ(platform.MessageBoxes().back().caption, "Failure in ..\\BASALT\\WINAPP at line 343.");
    EXPECT_EQ(static_cast<FileTessel*>(user.SharedMaster())->content, "");
    app.UnloadTessel(&user);
}

TEST_F(TesselIndexTest, NamesAreLookedUpSilentlyInTheIndexReadAgainOnlyWhenItChanged) {
    struct MovedApp : fixtures::TestApp {
        using TestApp::TestApp;
        // Lets the test switch data folders under a living application, which the stored
        // installation value could not do.
        const char* DataPath(int16_t) override { return path.c_str(); }
        std::string path;
    };
    Write("vxtessel.map", Count(2) + Record("walls.tsl", "Walls") + Record("Other.tsl", "Other"));
    MovedApp app("vxtessel.map");
    app.path = folder;
    EXPECT_TRUE(app.IsIndexedTessel("Walls"));
    EXPECT_TRUE(app.IsIndexedTessel("Other"));
    // Near misses: other case, a mere prefix, nothing at all, and the file name in place of the
    // container name.
    for (const char* absent : {"walls", "Wall", "", "walls.tsl"})
        EXPECT_FALSE(app.IsIndexedTessel(absent)) << absent;
    const uint64_t calls = platform::FileSystemCalls();
    EXPECT_TRUE(app.IsIndexedTessel("Walls"));
    EXPECT_LE(platform::FileSystemCalls() - calls, 2u)
        << "the unchanged index is not read again, only looked at";
    Write("vxtessel.map", Count(0));
    EXPECT_FALSE(app.IsIndexedTessel("Walls")) << "the index written again is read again";

    // Another data folder has an index of its own; a missing or damaged one holds no name.
    const std::string moved = folder + "/moved";
    std::filesystem::create_directory(moved);
    app.path = moved;
    EXPECT_FALSE(app.IsIndexedTessel("Walls")) << "no index";
    for (const std::string& damaged :
         {Count(-1), Count(2) + Record("walls.tsl", "Walls"), Count(1) + Record("../walls.tsl", "Walls")}) {
        Write("moved/vxtessel.map", damaged);
        // Looking in the first folder between damaged indexes makes the application leave the
        // moved folder and come back, so each damaged index is met afresh.
        app.path = folder;
        app.IsIndexedTessel("Walls");
        app.path = moved;
        EXPECT_FALSE(app.IsIndexedTessel("Walls"));
    }
    app.path = folder;
    // The first folder's index was rewritten with no records, so an answer kept from the start of
    // the test would wrongly be true.
    EXPECT_FALSE(app.IsIndexedTessel("Walls")) << "the index as it is now";
    // Unlike LoadTessel, these lookups put up no message box, even for missing or damaged indexes.
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

}  // namespace
