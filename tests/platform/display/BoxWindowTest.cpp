// The platform's own message box and file dialog windows, driven headless by clicks and keys: what they
// show, what they answer, and when they take the boxes no policy answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/boxwindows.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/platform/display/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

using platform::testing::DialogDriver;

// The box functions under test return only once the box is answered, so a test queues its steps on
// the driver first and then makes the call; the steps run while the box is open. What a step reads
// must be copied into locals, because the dialog is gone after the call.
class BoxWindowTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    platform::TestDisplay display;
    // Built from `test`, so it must stay declared below it: members are constructed in the order
    // of their declaration and destroyed in reverse.
    DialogDriver driver{test};

    // Compares the whole window, frame included, with its golden picture.
    static ::testing::AssertionResult LooksAs(HWND window, const std::string& name) {
        std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
        if (!view) return ::testing::AssertionFailure() << "no pixels";
        // One 32-bit value a pixel with rows of exactly the view's width, unlike the surface
        // itself, whose rows lie `stride` apart.
        std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
        platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
        return fixtures::MatchesGoldenPicture(name, view->width, view->height, rgb);
    }

    static std::string TextOf(HWND window) {
        // The length leaves out the closing zero, hence the extra byte. Returning `data()` builds
        // the string up to the first zero, so the padding does not get into a comparison.
        std::vector<char> text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
        GetWindowText(window, text.data(), static_cast<int>(text.size()));
        return text.data();
    }

    // The ids come back in the order of this loop, not in the order on the screen. That is why a
    // Yes, No, Cancel box is expected as {IDCANCEL, IDYES, IDNO}.
    static std::vector<int> ButtonsOf(HWND dialog) {
        std::vector<int> ids;
        for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
            if (GetDlgItem(dialog, id) != nullptr) ids.push_back(id);
        return ids;
    }
};

// The key goes before the click, which lets one case prove two things: with MB_YESNO, Escape must
// leave the box open, for only then can the following click on Yes give IDYES.
TEST_F(BoxWindowTest, EachKindOfBoxShowsItsButtonsAndAnswersTheOnePressed) {
    struct Case {
        UINT flags;
        std::vector<int> buttons;
        int key;    // a key pressed first (0: none); Escape on a box without Cancel leaves it open
        int click;  // then the button clicked (0: none)
        int answer;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, VK_RETURN, 0, IDOK},
        {MB_OK | MB_ICONSTOP, {IDOK}, VK_ESCAPE, 0, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, VK_ESCAPE, 0, IDCANCEL},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, VK_RETURN, 0, IDOK},
        {MB_YESNO, {IDYES, IDNO}, 0, IDNO, IDNO},
        {MB_YESNO, {IDYES, IDNO}, VK_ESCAPE, IDYES, IDYES},
        {MB_YESNOCANCEL, {IDCANCEL, IDYES, IDNO}, VK_RETURN, 0, IDYES},
        {MB_YESNOCANCEL, {IDCANCEL, IDYES, IDNO}, 0, IDCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, {IDCANCEL, IDRETRY}, 0, IDRETRY, IDRETRY},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, VK_ESCAPE, IDIGNORE, IDIGNORE},
    };
    for (const Case& c : cases) {
        std::vector<int> shown;
        // Queued ahead of the key and the click, since either of them may close the box and take
        // its buttons with it.
        driver.Then([&](HWND dialog) { shown = ButtonsOf(dialog); });
        if (c.key != 0) driver.Key(c.key);
        if (c.click != 0) driver.Click(c.click);
        EXPECT_EQ(c.answer, platform::RunMessageBoxWindow(driver.owner, "Go on?", "Question", c.flags))
            << c.flags;
        EXPECT_EQ(c.buttons, shown) << c.flags;
        // A modal box disables its owner while it is open. It has to be enabled again afterwards,
        // or the owner would take no more input.
        EXPECT_TRUE(IsWindowEnabled(driver.owner));
    }
}

TEST_F(BoxWindowTest, ALongTextIsWrappedAndTheBoxCentredOnItsOwner) {
    const std::string text =
        "The battle has not been saved since the last turn. Closing now loses every order given since then.\n"
        "Save the battle before closing?";
    // Filled by the step below while the dialog exists and compared only after the call has
    // returned.
    RECT box{}, owner{}, label{};
    driver.Then([&](HWND dialog) {
        GetWindowRect(dialog, &box);
        GetWindowRect(driver.owner, &owner);
        GetWindowRect(GetDlgItem(dialog, 0xFFFF), &label);
        EXPECT_EQ("Vexillor", TextOf(dialog));
        EXPECT_TRUE(LooksAs(dialog, "message_box_wrapped"));
    });
    driver.Key(VK_RETURN);
    EXPECT_EQ(IDYES, platform::RunMessageBoxWindow(driver.owner, text, "Vexillor", MB_YESNOCANCEL));
    EXPECT_LE(label.right - label.left, 360);
    // Three lines at least: the first sentence pair does not fit on one.
    EXPECT_GE(label.bottom - label.top, 3 * 13);
    // Halving whole numbers drops half a pixel: edges at 100 and 261 give 180, not 180.5. Two
    // centres that agree may therefore differ by 1.
    EXPECT_NEAR((owner.left + owner.right) / 2, (box.left + box.right) / 2, 1);
    EXPECT_NEAR((owner.top + owner.bottom) / 2, (box.top + box.bottom) / 2, 1);
}

// A quit posted while the box is open must end the box's own loop with No, and WM_QUIT must still
// be in the queue afterwards. If the box swallowed it, the program's outer loop would never learn
// that it should end.
TEST_F(BoxWindowTest, TheProgramQuittingUnderAnOpenBoxAnswersTheSafeChoice) {
    driver.Then([](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(IDNO, platform::RunMessageBoxWindow(driver.owner, "Abort?", "Failure", MB_YESNO));
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
}

TEST_F(BoxWindowTest, BoxesNoPolicyAnswersGoToTheWindowsOnTheScreensThreadOnly) {
    test.ScriptMessageBox(IDOK);
    platform::ScreenDialogs screen;
    // The test's script still comes first.
    EXPECT_EQ(IDOK, MessageBox(driver.owner, "scripted", "Box", MB_OKCANCEL));
    // With the test's answers taken away, the following boxes reach the dialog windows, so input
    // has to be queued for them from here on.
    platform::SetMessageBoxPolicy(nullptr);
    platform::SetOpenFilePolicy(nullptr);
    driver.Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, MessageBox(driver.owner, "shown", "Box", MB_OKCANCEL));
    // Another thread takes no input from the screen: it gets the default, which fails a test run.
    bool refused = false;
    // The exception is caught inside the thread, because one that leaves a thread's function ends
    // the whole process. The join below comes before `refused` is read, so a plain bool is enough.
    std::thread other([&] {
        try {
            MessageBox(nullptr, "elsewhere", "Box", MB_OK);
        } catch (const platform::TestError&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);

    char file[32] = "";
    OPENFILENAME request{};
    request.hwndOwner = driver.owner;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = "/";
    // Escape cancels the file dialog, which the caller sees as FALSE.
    driver.Key(VK_ESCAPE);
    EXPECT_FALSE(GetOpenFileName(&request));
}

// A folder of the file dialog's tests with maps, a text, a hidden file and a sub-folder.
class FileChooserTest : public BoxWindowTest {
  protected:
    // The folder is removed first because one test uses a fixed name, and a run that broke off may
    // have left files there that would show up as extra rows. `Sub` must exist before its file is
    // written, since a stream creates no folders.
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder / "Sub");
        fs::create_directories(folder / "alpha");
        for (const char* name : {"b.map", "A.MAP", "notes.txt", ".hidden.map", "Sub/inner.map"})
            std::ofstream(folder / name) << "x";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Fills the request afresh and runs the dialog until it is answered; a cancelled dialog gives
    // nullopt. The steps must be queued before this is called.
    std::optional<std::string> Run(bool save, DWORD flags, const char* initialName = "") {
        std::snprintf(file, sizeof file, "%s", initialName);
        request.hwndOwner = driver.owner;
        // Pairs of label and patterns, each ended by a zero; the literal's own closing zero makes
        // the double zero that ends the list. Entry 0 is the maps and entry 1 the texts.
        request.lpstrFilter = "Map Files (*.map)\0*.map\0Text Files\0*.txt;*.doc\0";
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        // The pointer is taken anew on each run, so a test may change `initial` between two runs,
        // but not during one.
        request.lpstrInitialDir = initial.c_str();
        request.lpstrDefExt = "map";
        request.Flags = flags;
        return platform::RunFileChooserWindow(request, save);
    }

    // The rows of the dialog's list.
    static std::vector<std::string> Rows(HWND dialog) {
        // The rows begin with the folders in brackets, "[..]" first, and the files follow. The row
        // numbers the tests pick count all of them from 0.
        HWND list = GetDlgItem(dialog, 1120);
        std::vector<std::string> rows;
        const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            std::vector<char> text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, row, 0)) + 1,
                                   '\0');
            SendMessage(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
            rows.emplace_back(text.data());
        }
        return rows;
    }

    // Two presses in quick succession on a row of the list.
    void DoubleClickRow(int row) {
        // `row` is captured by value because the step runs later, inside the dialog's loop, when
        // this function has long returned.
        driver.Then([row](HWND dialog) {
            HWND list = GetDlgItem(dialog, 1120);
            const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
            // The middle of the row, counted from the top of an unscrolled list: row 2 at a height
            // of 13 gives 2 * 13 + 6 = 32.
            POINT at{8, row * height + height / 2};
            ClientToScreen(list, &at);
            for (int i = 0; i < 2; ++i) {
                platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
                platform::SendMouseInput(WM_LBUTTONUP, at, 0);
            }
        });
    }

    // The test whose picture shows the folder's name has the same name each run; the others have folders of
    // their own, since the tests run side by side.
    static fs::path FolderOfThisTest() {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (test == "OpensAFileOfTheFilterPickedInTheList")
            return fs::temp_directory_path() / "vx-file-dialog";
        // The process id keeps apart test processes that run at the same time.
        return fs::temp_directory_path() / ("vx-file-dialog-" + test + "-" + std::to_string(getpid()));
    }
    // Must stay above `initial`, which is made from it.
    const fs::path folder = FolderOfThisTest();
    // Joining an empty name adds the closing separator, so the dialog is given "/tmp/x/" rather
    // than "/tmp/x".
    std::string initial = (folder / "").string();
    char file[256] = "";
    OPENFILENAME request{};
};

TEST(FolderListing, FoldersAndTheFilesOfTheFilterInNameOrder) {
    const fs::path folder = fs::temp_directory_path() / ("vx-listing-" + std::to_string(getpid()));
    fs::create_directories(folder / "zeta");
    fs::create_directories(folder / "Beta");
    for (const char* name : {"b.map", "A.MAP", "notes.txt", "c.map.bak", ".hidden.map", "readme"})
        std::ofstream(folder / name) << "x";
    struct Case {
        const char* patterns;
        std::vector<std::string> files;
    };
    // Patterns match the whole name without regard to case: "*.map" takes A.MAP but not c.map.bak.
    // "*.*" takes even readme, which has no dot, while no pattern here brings out the file
    // starting with a dot. Several patterns are parted by semicolons, with a space allowed. The
    // folders are the same whatever the pattern, even an empty one.
    for (const Case& c :
         {Case{"*.map", {"A.MAP", "b.map"}}, Case{"*.TXT; *.map", {"A.MAP", "b.map", "notes.txt"}},
          Case{"?.map", {"A.MAP", "b.map"}},
          Case{"*.*", {"A.MAP", "b.map", "c.map.bak", "notes.txt", "readme"}},
          Case{"*", {"A.MAP", "b.map", "c.map.bak", "notes.txt", "readme"}}, Case{"read*", {"readme"}},
          Case{"", {}}}) {
        platform::FolderListing listing = platform::ListFolder(folder.string(), c.patterns);
        EXPECT_EQ(c.files, listing.files) << c.patterns;
        EXPECT_EQ((std::vector<std::string>{"Beta", "zeta"}), listing.folders) << c.patterns;
    }
    fs::remove_all(folder);
    // A folder that is gone gives an empty listing, not an exception.
    EXPECT_TRUE(platform::ListFolder(folder.string(), "*.*").files.empty());
}

TEST_F(FileChooserTest, OpensAFileOfTheFilterPickedInTheList) {
    std::vector<std::string> rows;
    driver.Then([&](HWND dialog) {
        rows = Rows(dialog);
        EXPECT_EQ("Open", TextOf(dialog));
        EXPECT_TRUE(LooksAs(dialog, "file_dialog_open"));
    });
    driver.Pick(1120, 4);  // b.map: the name field takes it
    driver.Key(VK_RETURN);
    EXPECT_EQ((folder / "b.map").string(), Run(false, OFN_FILEMUSTEXIST));
    // The order ignores case: by plain character codes "Sub" would come before "alpha".
    EXPECT_EQ((std::vector<std::string>{"[..]", "[alpha]", "[Sub]", "A.MAP", "b.map"}), rows);
}

// Three ways of moving are mixed here: a double click, ".." typed, and a folder's name typed.
// Return on a folder's name enters it and leaves the dialog open; return on a file's name ends it.
TEST_F(FileChooserTest, MovesBetweenFoldersAndChangesTheFilter) {
    std::vector<std::vector<std::string>> seen;
    DoubleClickRow(2);  // [Sub]
    driver.Then([&](HWND dialog) { seen.push_back(Rows(dialog)); });
    driver.Type(1152, "..");
    driver.Key(VK_RETURN);
    driver.Then([&](HWND dialog) { seen.push_back(Rows(dialog)); });
    driver.Pick(1136, 1);  // the text files
    driver.Then([&](HWND dialog) { seen.push_back(Rows(dialog)); });
    driver.Type(1152, "Sub");
    driver.Key(VK_RETURN);
    // The filter still shows only texts, yet the typed name gets the default extension "map" and
    // is found: the filter limits what is listed, not what may be named.
    driver.Type(1152, "inner");
    driver.Key(VK_RETURN);
    EXPECT_EQ((folder / "Sub" / "inner.map").string(), Run(false, OFN_FILEMUSTEXIST));
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ((std::vector<std::string>{"[..]", "inner.map"}), seen[0]);
    EXPECT_EQ((std::vector<std::string>{"[..]", "[alpha]", "[Sub]", "A.MAP", "b.map"}), seen[1]);
    EXPECT_EQ((std::vector<std::string>{"[..]", "[alpha]", "[Sub]", "notes.txt"}), seen[2]);
}

// Names on disk are UTF-8 and the dialog's text is in the dialogs' page: the folder, its entries and the
// name field show them in the page (a letter the page lacks as "?"), while the name answered is the file's.
TEST_F(FileChooserTest, ShowsUtf8NamesInTheDialogsPageAndAnswersTheRealFile) {
    const fs::path inner = folder / "D\u00e9j\u00e0";
    fs::create_directories(inner);
    for (const char* name : {"caf\u00e9.map", "\u0141\u00f3d\u017a.map"}) std::ofstream(inner / name) << "x";
    std::vector<std::string> rows;
    std::string lookIn, offered;
    // Row 2, because the accented folder sorts between [alpha] and [Sub].
    driver.Pick(1120, 2);  // [Déjà]
    driver.Key(VK_RETURN);
    driver.Then([&](HWND dialog) {
        rows = Rows(dialog);
        lookIn = TextOf(GetDlgItem(dialog, 1088));
    });
    driver.Pick(1120, 2);  // Łódź.map, whose first and last letters the page lacks
    driver.Then([&](HWND dialog) { offered = TextOf(GetDlgItem(dialog, 1152)); });
    driver.Key(VK_RETURN);
    // The shown name has lost two letters and could not be turned back into the real one, so the
    // answer must come from the entry picked and not from the text in the field.
    EXPECT_EQ((inner / "\u0141\u00f3d\u017a.map").string(), Run(false, OFN_FILEMUSTEXIST));
    // "\363" is the same byte as "\xF3", written in octal because a hexadecimal escape would
    // swallow the "d" after it as a further digit.
    EXPECT_EQ((std::vector<std::string>{"[..]", "caf\xE9.map", "?\363d?.map"}), rows);
    EXPECT_EQ("?\363d?.map", offered);
    // Only the end is compared, since the folder above it has the process id in its name.
    EXPECT_TRUE(lookIn.ends_with("/D\xE9j\xE0")) << lookIn;

    // A name typed in the page.
    driver.Then([](HWND dialog) { SetDlgItemText(dialog, 1152, "caf\xE9"); });
    driver.Key(VK_RETURN);
    initial = (inner / "").string();
    EXPECT_EQ((inner / "caf\u00e9.map").string(), Run(false, OFN_FILEMUSTEXIST));
}

TEST_F(FileChooserTest, RefusesAMissingFileAndAsksBeforeReplacingOne) {
    // Opening: a name that is not there, or in a folder that is not there, is refused and the dialog stays.
    struct Case {
        const char* typed;
        const char* message;
    };
    for (const Case& c : {Case{"missing", "missing.map\nFile not found.\nCheck the file name and try again."},
                          Case{"nowhere/x", "x.map\nPath does not exist.\nCheck the path and try again."}}) {
        // The record of boxes grows through the whole test, so each round counts from where it
        // began. The two refusals here make the later question the third box, at index 2.
        const std::size_t before = test.MessageBoxes().size();
        test.ScriptMessageBox(IDOK);
        driver.Type(1152, c.typed);
        driver.Key(VK_RETURN);
        // The refusal leaves the dialog open, so it takes this Escape to end the run, with nullopt
        // as the answer.
        driver.Key(VK_ESCAPE);
        EXPECT_EQ(std::nullopt, Run(false, OFN_FILEMUSTEXIST)) << c.typed;
        // An assertion that stops the test, because `back()` on an empty record would be
        // undefined.
        ASSERT_EQ(before + 1, test.MessageBoxes().size()) << c.typed;
        EXPECT_EQ(c.message, test.MessageBoxes().back().text);
        EXPECT_EQ("Open", test.MessageBoxes().back().caption);
    }

    // Saving over a file asks first: No keeps the dialog, a new name is taken with the default extension.
    test.ScriptMessageBox(IDNO);
    std::string offered;
    driver.Then([&](HWND dialog) {
        offered = TextOf(GetDlgItem(dialog, 1152));
        EXPECT_EQ("Save As", TextOf(dialog));
    });
    driver.Key(VK_RETURN);
    // The refused name "b" is rubbed out before the new one is typed, so that the answer is
    // fresh.map. The first Return had turned "b" into b.map, which exists, and so brought up the
    // question.
    driver.Click(1152);
    driver.Key(VK_BACK);
    driver.Type(1152, "fresh");
    driver.Key(VK_RETURN);
    EXPECT_EQ((folder / "fresh.map").string(), Run(true, OFN_OVERWRITEPROMPT, "b"));
    EXPECT_EQ("b", offered);
    ASSERT_EQ(3u, test.MessageBoxes().size());
    EXPECT_EQ("b.map already exists.\nDo you want to replace it?", test.MessageBoxes()[2].text);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION), test.MessageBoxes()[2].flags);
}

// Goes through GetSaveFileName instead of the chooser itself, to check what a program finds in its
// request: the full path in the buffer and the offset of the file's name within it.
TEST_F(FileChooserTest, SavingThroughTheScreenFillsTheRequestAsTheScriptDoes) {
    platform::ScreenDialogs screen;
    platform::SetOpenFilePolicy(nullptr);
    std::snprintf(file, sizeof file, "%s", "");
    request.hwndOwner = driver.owner;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = initial.c_str();
    request.lpstrDefExt = "scn";
    // A backslash parts folders in a typed name, while the path answered has the separators of the
    // file system.
    driver.Type(1152, "Sub\\battle");
    driver.Key(VK_RETURN);
    ASSERT_TRUE(GetSaveFileName(&request));
    const std::string path = (folder / "Sub" / "battle.scn").string();
    EXPECT_EQ(path, file);
    // The offset is the index of the name's first character: "/t/Sub/battle.scn" has 17 characters
    // and the name 10, which gives 7.
    EXPECT_EQ(path.size() - std::string("battle.scn").size(), request.nFileOffset);
}

}  // namespace

namespace {

// Answers WM_CTLCOLORDLG with the brush itself, one of the few messages whose result a dialog
// procedure returns directly. The brush belongs to the system, so nobody deletes it. FALSE leaves
// other messages to the default handling.
INT_PTR RedGround(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    return message == WM_CTLCOLORDLG ? reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_HIGHLIGHT)) : FALSE;
}

TEST(DialogGround, ADialogOfAClassWithoutABrushIsErasedWithItsDialogColour) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    // The background brush stays null, so the class gives no colour for erasing and the ground has
    // to come from the dialog's colour message.
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefDlgProc;
    // DefDlgProc keeps its own data in these extra bytes of the window, so a class that uses it
    // must reserve them.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.lpszClassName = "Groundless";
    ASSERT_NE(0, RegisterClass(&windowClass));
    // A dialog template by hand, in 16-bit words: the style in two halves, the extended style in
    // two, no controls, position 0, 0, size 40 by 20 in dialog units, and no menu. The class's
    // name and the title follow directly, and without DS_SETFONT there is no font after them.
    std::vector<WORD> words{static_cast<WORD>(WS_POPUP | WS_VISIBLE),
                            static_cast<WORD>((WS_POPUP | WS_VISIBLE) >> 16),
                            0,
                            0,
                            0,
                            0,
                            0,
                            40,
                            20,
                            0};
    for (char c : std::string("Groundless")) words.push_back(static_cast<WORD>(c));
    words.insert(words.end(), {0, 0});  // the class's end and an empty title
    struct Case {
        DLGPROC proc;
        int colour;
    };
    // Without a procedure the default colour must show, the button face; with one, the colour of
    // the brush it returns.
    for (Case c : {Case{nullptr, COLOR_BTNFACE}, Case{RedGround, COLOR_HIGHLIGHT}}) {
        HWND dialog = CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(words.data()),
                                                nullptr, c.proc, 0);
        ASSERT_NE(nullptr, dialog);
        test.DispatchPending();
        HDC dc = GetDC(dialog);
        // With no controls in the template, a point inside the client area shows nothing but the
        // erased ground.
        EXPECT_EQ(GetSysColor(c.colour), GetPixel(dc, 5, 5)) << c.colour;
        ReleaseDC(dialog, dc);
        DestroyWindow(dialog);
    }
}

}  // namespace
