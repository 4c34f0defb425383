// The dialog manager with the standard controls: a dialog from the program's resources driven by clicks
// and keys, Enter and Escape, tab order and radio groups, dialog units, and damaged templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/boxwindows.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/platform/display/DialogDriver.h"
#include "tests/platform/display/Pointer.h"

// Runs the dialog template "Every" through the dialog manager and checks what a person would get
// from it. A modal test first queues its steps in the driver and then calls Run; whenever the
// dialog's loop is idle, its owner takes the next step from the queue. EveryProc copies the state
// of the controls into the global record when OK or Cancel arrives, and the test reads that record
// after Run has returned. Tests of layout and drawing create the dialog modeless instead, look at
// its window directly and destroy it themselves.
extern const HINSTANCE DisplayTestResources;

namespace {

// What the dialog of every control showed when it ended.
struct Seen {
    std::string name;
    UINT rome = 0;
    UINT carthage = 0;
    UINT fog = 0;
    // Starts at -2 because -1 is what the list box and the combo box answer when no row is chosen.
    // A record that was not filled in can thus be told from an empty choice.
    LRESULT listChoice = -2;
    LRESULT comboChoice = -2;
    std::vector<UINT> drawn;  // the items owner-drawn buttons asked the dialog to draw
    // Holds the id of each WM_COMMAND, notifications from the controls included, so an id here
    // need not mean a pressed button.
    std::vector<int> commands;
    bool ownerDisabled = false;
};

// Reset by the fixture for each test, not by Run: when a test runs the dialog twice, the lists of
// drawn items and commands go on growing.
Seen seen;
HWND ownerOfTest = nullptr;

INT_PTR EveryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // List box and combo box get the same names in alphabetical order, so row 1 is Beta
            // and row 2 is Gamma in both.
            for (const char* name : {"Alpha", "Beta", "Gamma"}) {
                SendDlgItemMessage(dialog, 105, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
                SendDlgItemMessage(dialog, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            }
            // Rome starts checked, so a test that chooses Carthage also shows that the group
            // clears the other button.
            CheckRadioButton(dialog, 102, 103, 102);
            // TRUE leaves the first focus to the dialog manager, which gives it to the name field,
            // 101. The tab order test starts from there.
            return TRUE;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            seen.drawn.push_back(item->CtlID);
            // A copy, since the item is reached through a const pointer and DrawText takes a
            // rectangle it may write to.
            RECT box = item->rcItem;
            FillRect(item->hDC, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetBkMode(item->hDC, TRANSPARENT);
            SetTextColor(item->hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
            DrawText(item->hDC, "Drawn", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return TRUE;
        }
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            // Noted before the test for OK and Cancel, so that a press on the owner-drawn button,
            // which does not end the dialog, is recorded too.
            seen.commands.push_back(id);
            if (id != IDOK && id != IDCANCEL) return FALSE;
            char name[64];
            GetDlgItemText(dialog, 101, name, sizeof name);
            seen.name = name;
            seen.rome = IsDlgButtonChecked(dialog, 102);
            seen.carthage = IsDlgButtonChecked(dialog, 103);
            seen.fog = IsDlgButtonChecked(dialog, 104);
            seen.listChoice = SendDlgItemMessage(dialog, 105, LB_GETCURSEL, 0, 0);
            seen.comboChoice = SendDlgItemMessage(dialog, 106, CB_GETCURSEL, 0, 0);
            // Must be read before EndDialog: the owner is disabled while the dialog is open and
            // gets its input back when the dialog ends.
            seen.ownerDisabled = !IsWindowEnabled(ownerOfTest);
            EndDialog(dialog, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Moves the dialog, in its initialisation, to the point its parameter gives, if any.
INT_PTR PlacedProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    // Handles nothing but the initialisation. A step that ends a dialog with this procedure calls
    // EndDialog itself, and a null parameter leaves the dialog where its template puts it.
    if (message != WM_INITDIALOG) return FALSE;
    if (const auto* at = reinterpret_cast<const POINT*>(lParam))
        SetWindowPos(dialog, nullptr, at->x, at->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

class DialogTest : public ::testing::Test {
  protected:
    DialogTest() {
        seen = Seen{};
        ownerOfTest = driver.owner;
    }
    INT_PTR Run() { return DialogBoxParam(DisplayTestResources, "Every", driver.owner, EveryProc, 0); }

    // The order of these members matters: the driver keeps a reference to the test platform and
    // creates its owner window as it is built, so the platform and the display must exist first.
    // They are also destroyed after it.
    platform::TestPlatform test;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{test};
};

TEST_F(DialogTest, APersonFillsInEveryControlAndEnterEndsWithTheDefaultButton) {
    driver.Type(101, "Hannibal Barca");
    driver.Click(103);
    // Alt+F is the mnemonic of the check box 104, which is not clicked in this test: the fog
    // checked at the end comes from this key.
    driver.Key('F', false, true);
    driver.Pick(105, 1);
    driver.Pick(106, 2);
    // Puts the focus back in the name field, so that Enter goes to the default button and not to
    // the combo box that was used last.
    driver.Click(101);
    driver.Key(VK_RETURN);
    EXPECT_EQ(IDOK, Run());
    EXPECT_EQ("Hannibal Barca", seen.name);
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), seen.rome);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), seen.carthage);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), seen.fog);
    EXPECT_EQ(1, seen.listChoice);
    EXPECT_EQ(2, seen.comboChoice);
    EXPECT_TRUE(seen.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
    EXPECT_EQ(driver.owner, GetActiveWindow());
    EXPECT_FALSE(seen.drawn.empty());
    EXPECT_EQ(111u, seen.drawn.front());
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCancel) {
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, Run());
    // EveryProc has no case for WM_CLOSE. The IDCANCEL that Run returns shows that the dialog
    // manager turns the close into a Cancel command.
    driver.Then([](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(IDCANCEL, Run());
    // A press on the close box that leaves it before the release does nothing; a click ends the dialog.
    bool stillOpen = false;
    // The button goes down on the close box, the pointer moves 40 pixels to the left, and the
    // release falls outside the box.
    driver.Then([](HWND dialog) {
        POINT box = platform::testing::CaptionBoxCentre(dialog, HTCLOSE);
        platform::SendMouseInput(WM_LBUTTONDOWN, box, MK_LBUTTON);
        platform::SendMouseInput(WM_MOUSEMOVE, POINT{box.x - 40, box.y}, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, POINT{box.x - 40, box.y}, 0);
    });
    driver.Then([this, &stillOpen](HWND dialog) {
        // Noted in a step of its own, before the real click. Had the first press closed the
        // dialog, this step would not have run and stillOpen would still be false.
        stillOpen = IsWindow(dialog) != FALSE;
        // Puts a second between the two presses, so that the new one is not taken as a double
        // click.
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, platform::testing::CaptionBoxCentre(dialog, HTCLOSE),
                                 MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, platform::testing::CaptionBoxCentre(dialog, HTCLOSE), 0);
    });
    EXPECT_EQ(IDCANCEL, Run());
    EXPECT_TRUE(stillOpen);
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonPressesThatButton) {
    driver.Then([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDCANCEL)); });
    driver.Key(VK_RETURN);
    EXPECT_EQ(IDCANCEL, Run());
}

// A new default button: Enter presses it, the plain push buttons show which is the default, and a button
// the dialog draws itself stays its own, also when it is the one named.
TEST_F(DialogTest, ANewDefaultButtonTakesEnterAndLeavesTheOtherKindsOfButtonAlone) {
    std::vector<std::pair<int, DWORD>> kinds;
    driver.Then([&kinds](HWND dialog) {
        // Cancel is an ordinary push button and 111 is owner-drawn. Each round notes the kinds of
        // five controls in the order listed below, so kinds ends with ten entries.
        for (WPARAM id : {WPARAM{IDCANCEL}, WPARAM{111}}) {
            SendMessage(dialog, DM_SETDEFID, id, 0);
            EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELPARAM(id, DC_HASDEFID));
            for (int control : {IDOK, IDCANCEL, 102, 104, 111})
                kinds.emplace_back(control,
                                   GetWindowLongPtr(GetDlgItem(dialog, control), GWL_STYLE) & BS_TYPEMASK);
        }
    });
    // With the focus in the name field, Enter presses the default button, now 111. EveryProc
    // records that command and leaves the dialog open, so Escape is needed to end it.
    driver.Click(101);
    driver.Key(VK_RETURN);
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, Run());
    const std::vector<std::pair<int, DWORD>> unchanged{
        {102, BS_AUTORADIOBUTTON}, {104, BS_AUTOCHECKBOX}, {111, BS_OWNERDRAW}};
    std::vector<std::pair<int, DWORD>> expected{{IDOK, BS_PUSHBUTTON}, {IDCANCEL, BS_DEFPUSHBUTTON}};
    expected.insert(expected.end(), unchanged.begin(), unchanged.end());
    // Second round: with the owner-drawn button named, Cancel loses its default look and OK does
    // not get it back, so both are plain.
    expected.insert(expected.end(), {{IDOK, BS_PUSHBUTTON}, {IDCANCEL, BS_PUSHBUTTON}});
    expected.insert(expected.end(), unchanged.begin(), unchanged.end());
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(std::count(seen.commands.begin(), seen.commands.end(), 111), 1) << "Enter in the name field";
}

TEST_F(DialogTest, TabFollowsTheTabStopsAndArrowsMoveWithinTheRadioGroup) {
    std::vector<int> focus;
    // Runs as a step of its own after each key, when the dialog's loop has dealt with that key and
    // moved the focus.
    auto note = [&focus](HWND) { focus.push_back(GetDlgCtrlID(GetFocus())); };
    driver.Then(note);
    // From the name field, three tabs lead to 102, 104 and 105. The radio group is one stop,
    // entered at its checked button, so 103 is passed over.
    for (int i = 0; i < 3; ++i) {
        driver.Key(VK_TAB);
        driver.Then(note);
    }
    driver.Key(VK_TAB, true);
    driver.Then(note);
    // Back in the group of radio buttons: the arrow moves to Carthage and checks it.
    driver.Key(VK_TAB, true);
    driver.Key(VK_DOWN);
    driver.Then(note);
    // From Carthage, the last of the group, the arrow goes round to Rome and checks it, which is
    // why Rome is the one checked at the end.
    driver.Key(VK_DOWN);
    driver.Then(note);
    driver.Key(VK_ESCAPE);
    Run();
    EXPECT_EQ((std::vector<int>{101, 102, 104, 105, 104, 103, 102}), focus);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), seen.rome);
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), seen.carthage);
}

TEST_F(DialogTest, ADisabledDefaultButtonOnlyBeeps) {
    // Enter must not fall through to another button: had it ended the dialog, Run would not have
    // reached Escape and its IDCANCEL.
    driver.Then([](HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), FALSE); });
    driver.Key(VK_RETURN);
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, Run());
    EXPECT_EQ(1u, test.Beeps().size());
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFont) {
    HWND dialog = CreateDialogParam(DisplayTestResources, "Every", driver.owner, EveryProc, 0);
    ASSERT_NE(nullptr, dialog);
    // These are the units of the system font. The dialog measures with its own font, so its
    // rectangles are checked against metrics taken from that font below.
    LONG base = GetDialogBaseUnits();
    EXPECT_EQ(7, LOWORD(base));
    EXPECT_EQ(16, HIWORD(base));
    HDC measure = CreateCompatibleDC(nullptr);
    SelectObject(measure, reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRIC metrics{};
    GetTextMetrics(measure, &metrics);
    DeleteDC(measure);
    RECT rect{0, 0, 40, 40};
    ASSERT_TRUE(MapDialogRect(dialog, &rect));
    // A horizontal unit is a quarter of the average character width and a vertical one an eighth
    // of the height, and half the divisor is added to round. A font 6 wide and 13 high would give
    // 242 / 4 = 60 and 524 / 8 = 65.
    EXPECT_EQ((40 * metrics.tmAveCharWidth + 2) / 4, rect.right);
    EXPECT_EQ((40 * metrics.tmHeight + 4) / 8, rect.bottom);
    RECT client{};
    GetClientRect(dialog, &client);
    // The template's size in dialog units. It describes the client area, so the caption and
    // borders come on top of it.
    RECT expected{0, 0, 200, 150};
    MapDialogRect(dialog, &expected);
    EXPECT_EQ(expected.right, client.right);
    EXPECT_EQ(expected.bottom, client.bottom);
    // The id is 0x10000, whose low 16 bits are 0: it must not be cut down and find a control with
    // the id 0.
    EXPECT_EQ(nullptr, GetDlgItem(dialog, 0xFFFF + 1));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ADialogLiesWhollyOnTheUsableScreenOrKeepsItsCaptionOnIt) {
    // A fixed seed gives the same positions on each run, so a failing trial can be repeated.
    std::mt19937 random(20261216);
    // Both ends are included: for -800 to 800 the remainder is taken by 1601 and lies between 0
    // and 1600.
    const auto within = [&random](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    // The whole screen; less a task bar at the bottom or at the top left; smaller than the dialog.
    for (const RECT& area :
         {RECT{0, 0, 640, 480}, RECT{0, 0, 640, 440}, RECT{40, 30, 640, 480}, RECT{0, 0, 320, 240}}) {
        platform::SetScreenArea(platform::kHeadlessScreen, area);
        for (int trial = 0; trial < 40; ++trial) {
            POINT at{within(-800, 800), within(-600, 600)};
            // Every fourth stays where its template puts it, under an owner placed anywhere.
            const bool byInit = trial % 4 != 0;
            // On trials 0, 4, 8 and so on the random point moves the owner instead, and the dialog
            // gets no position of its own.
            if (!byInit) MoveWindow(driver.owner, at.x, at.y, 640, 480, FALSE);
            // Passing the address of a local is enough here, because WM_INITDIALOG is handled
            // before CreateDialogParam returns.
            HWND dialog = CreateDialogParam(DisplayTestResources, "Every", driver.owner, PlacedProc,
                                            byInit ? reinterpret_cast<LPARAM>(&at) : 0);
            ASSERT_NE(nullptr, dialog);
            RECT box{};
            GetWindowRect(dialog, &box);
            const LONG width = box.right - box.left, height = box.bottom - box.top;
            const std::string where = "area " + std::to_string(area.left) + "," + std::to_string(area.top) +
                                      " " + std::to_string(area.right) + "x" + std::to_string(area.bottom) +
                                      ", placed at " + std::to_string(at.x) + "," + std::to_string(at.y);
            // The two directions are judged apart: one that fits must lie wholly inside the area,
            // one that does not must start at the area's left or top edge, which keeps the caption
            // in reach.
            if (width <= area.right - area.left) {
                EXPECT_GE(box.left, area.left) << where;
                EXPECT_LE(box.right, area.right) << where;
            } else {
                EXPECT_EQ(area.left, box.left) << where;
            }
            if (height <= area.bottom - area.top) {
                EXPECT_GE(box.top, area.top) << where;
                EXPECT_LE(box.bottom, area.bottom) << where;
            } else {
                EXPECT_EQ(area.top, box.top) << where << ": the caption is off the screen";
            }
            // A dialog placed wholly on the screen stays where it was put.
            if (byInit && at.x >= area.left && at.y >= area.top && at.x + width <= area.right &&
                at.y + height <= area.bottom)
                EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(box.left, box.top)) << where;
            DestroyWindow(dialog);
        }
    }
    // A modal dialog is shown where it lies.
    const RECT area{0, 0, 640, 440};
    platform::SetScreenArea(platform::kHeadlessScreen, area);
    POINT shown{-1, -1};
    driver.Then([&shown](HWND dialog) {
        RECT box{};
        GetWindowRect(dialog, &box);
        // Holds the left and the bottom edge, not the top, because the bottom is what the usable
        // area limits here.
        shown = POINT{box.left, box.bottom};
        EndDialog(dialog, IDCANCEL);
    });
    // The top is asked for at 300, which leaves 140 pixels above the area's bottom at 440. The
    // dialog is higher than that, so it is moved up until its bottom is at 440, while its left
    // edge stays at 100.
    POINT below{100, 300};
    DialogBoxParam(DisplayTestResources, "Every", driver.owner, PlacedProc, reinterpret_cast<LPARAM>(&below));
    EXPECT_EQ(100, shown.x);
    EXPECT_EQ(area.bottom, shown.y);
    // Gives back the whole screen, since the area is set for the platform and not for this dialog.
    platform::SetScreenArea(platform::kHeadlessScreen, platform::kHeadlessScreen);
}

// What each modal dialog stands over as the person sees it, taken as the dialogs run: a dialog over the
// window its loop disables, so that one opened from another dialog with the frame as its owner stands over
// that dialog and one without an owner over the window the person works in; a press on the frame, or on the
// dialog under the nested one, brings the nested one up.
struct Nesting {
    HWND frame = nullptr;
    HWND outer = nullptr;
    HWND inner = nullptr;
    HWND outerOver = nullptr;
    HWND innerOver = nullptr;
    HWND broughtUp = nullptr;
    HWND broughtUpFromFrame = nullptr;
    // False for a run with a single dialog, which notes what it stands over and ends without
    // opening another.
    bool nest = true;
};

// Serves both dialogs. The first to get here finds outer still null and takes that part; the one
// it opens then finds it set and takes the inner part. A Nesting can therefore be used for one run
// only.
INT_PTR NestingProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    // Looked at once the dialog's loop runs.
    if (message == WM_INITDIALOG) PostMessage(dialog, WM_USER + 1, 0, lParam);
    if (message != WM_USER + 1) return message == WM_INITDIALOG ? TRUE : FALSE;
    auto* nesting = reinterpret_cast<Nesting*>(lParam);
    const platform::WindowRecord* record = platform::FindWindowRecord(dialog);
    HWND over = record != nullptr ? platform::DesktopOwnerOf(*record) : nullptr;
    if (nesting->outer == nullptr) {
        nesting->outer = dialog;
        nesting->outerOver = over;
        // Returns when the inner dialog has ended, so the outer one stays open and disabled while
        // the inner one takes its notes. The owner given is the frame, although the outer dialog
        // is the one that opens it.
        if (nesting->nest) platform::boxes::RunEmptyDialog(nesting->frame, "Inner", NestingProc, lParam);
    } else {
        nesting->inner = dialog;
        nesting->innerOver = over;
        // Both calls have to be made while the inner dialog is open, the one enabled pop-up over
        // the outer dialog and the frame.
        nesting->broughtUp = platform::BringUpEnabledPopup(nesting->outer);
        nesting->broughtUpFromFrame = platform::BringUpEnabledPopup(nesting->frame);
    }
    EndDialog(dialog, 1);
    return TRUE;
}

TEST_F(DialogTest, AModalDialogStandsOverTheWindowItsLoopDisables) {
    Nesting nesting;
    nesting.frame = CreateWindow("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    SetActiveWindow(nesting.frame);
    platform::boxes::RunEmptyDialog(nesting.frame, "Outer", NestingProc, reinterpret_cast<LPARAM>(&nesting));
    EXPECT_EQ(nesting.frame, nesting.outerOver);
    EXPECT_EQ(nesting.outer, nesting.innerOver) << "the nested dialog stands over the one that opened it";
    EXPECT_EQ(nesting.inner, nesting.broughtUp);
    EXPECT_EQ(nesting.inner, nesting.broughtUpFromFrame);
    // A fresh record, because the outer window left in the first one would make this dialog take
    // itself for an inner one.
    Nesting ownerless;
    ownerless.nest = false;
    // Without an owner the dialog goes over the active window, so the frame has to be the active
    // one before it opens.
    SetActiveWindow(nesting.frame);
    platform::boxes::RunEmptyDialog(nullptr, "Box", NestingProc, reinterpret_cast<LPARAM>(&ownerless));
    EXPECT_EQ(nesting.frame, ownerless.outerOver) << "a box without an owner stands over the active window";
    DestroyWindow(nesting.frame);
}

// A loop left by an exception (a driver out of steps) gives back exactly the input it took: the window it
// blocked is enabled again, a window disabled before the dialog opened stays disabled, and the dialog's
// window goes with the loop.
TEST_F(DialogTest, ALoopLeftByAnExceptionEnablesExactlyWhatItDisabled) {
    HWND frame = CreateWindow("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    HWND disabledChild = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 80, 20, frame,
                                      nullptr, nullptr, nullptr);
    // In the first case the disabled child owns the dialog and gets its WM_ENTERIDLE. Passed on to
    // the driver's owner, the message runs the steps there.
    platform::testing::PassIdleTo(disabledChild, driver.owner);
    struct Case {
        const char* what;
        HWND owner;
        HWND blocked;   // the window the loop disables
        HWND keptDown;  // a window disabled before the dialog opened
    };
    const Case cases[] = {
        {"an owner inside a frame blocks the frame", disabledChild, frame, disabledChild},
        {"a disabled owner blocks the active window", driver.owner, frame, driver.owner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Disables the driver's owner for the second case only, before the dialog opens, so that
        // it is the window that must stay disabled.
        EnableWindow(driver.owner, c.owner != driver.owner);
        SetActiveWindow(frame);
        HWND shown = nullptr;
        bool blockedWhileOpen = false;
        // The one step of this round. When the loop is idle again the driver has none left and
        // throws TestError, and this leaves DialogBoxParam in the middle of its loop.
        driver.Then([&](HWND dialog) {
            shown = dialog;
            blockedWhileOpen = !IsWindowEnabled(c.blocked);
        });
        EXPECT_THROW(DialogBoxParam(DisplayTestResources, "Every", c.owner, EveryProc, 0),
                     platform::TestError);
        EXPECT_TRUE(blockedWhileOpen);
        EXPECT_TRUE(IsWindowEnabled(c.blocked));
        EXPECT_FALSE(IsWindowEnabled(c.keptDown));
        // Shows that the step ran, so that the check after it is made on a real window and not on
        // null.
        ASSERT_NE(nullptr, shown);
        EXPECT_FALSE(IsWindow(shown));
    }
    // The second case left the driver's owner disabled, as it should stay after the dialog.
    EnableWindow(driver.owner, TRUE);
    DestroyWindow(frame);
}

TEST_F(DialogTest, ADamagedTemplateIsRefusedWithItsFault) {
    HRSRC resource = FindResource(DisplayTestResources, "Every", RT_DIALOG);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(DisplayTestResources, resource)));
    DWORD size = SizeofResource(DisplayTestResources, resource);
    // Outside the program's resources a template is read at most 64 KiB far: this block holds that much.
    std::vector<BYTE> block(0x10000, 0);
    std::copy(bytes, bytes + size, block.begin());
    // Bytes 8 and 9 hold the item count of the template, which now claims 65535 items. After the
    // real ones the reader comes to the zeros of the block, finds no control class there and names
    // the item where it stopped.
    block[8] = 0xFF;
    block[9] = 0xFF;
    EXPECT_EQ(-1, DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(block.data()),
                                         driver.owner, EveryProc, 0));
    EXPECT_EQ("the dialog template has no control class in item 16", platform::LastDialogError());
    // A refused template must not leave the owner disabled, as no dialog is there to enable it
    // again.
    EXPECT_TRUE(IsWindowEnabled(driver.owner));
    EXPECT_EQ(-1, DialogBoxParam(DisplayTestResources, "Missing", driver.owner, EveryProc, 0));
}

TEST_F(DialogTest, TheDialogOfEveryControlLooksAsItsGoldenPicture) {
    // Modeless, so no loop runs and the driver needs no steps; the controls are set by messages to
    // fixed values that the picture shows.
    HWND dialog = CreateDialogParam(DisplayTestResources, "Every", driver.owner, EveryProc, 0);
    ASSERT_NE(nullptr, dialog);
    SetDlgItemText(dialog, 101, "Hannibal");
    CheckDlgButton(dialog, 104, BST_CHECKED);
    SendDlgItemMessage(dialog, 105, LB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dialog, 106, CB_SETCURSEL, 2, 0);
    SendDlgItemMessage(dialog, 108, PBM_SETPOS, 60, 0);
    SendDlgItemMessage(dialog, 107, SBM_SETPOS, 30, TRUE);
    SetDlgItemText(dialog, 110, "Rich text\r\nshown plain");
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Lets the waiting paint messages through before the surface is read, or the picture could
    // lack what was just set.
    test.DispatchPending();
    std::optional<platform::SurfaceView> view = platform::WindowSurface(dialog, true);
    ASSERT_TRUE(view.has_value());
    // One value for each pixel, rows without gaps between them, as the comparison takes only a
    // width and a height.
    std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
    platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("dialog_every_control", view->width, view->height, rgb));
    DestroyWindow(dialog);
}

}  // namespace
