// The dropped list of a combo box as a person sees and uses it: a window of its own over everything, shown
// whole below the combo box (above it where the screen ends) whatever the size of the combo box's parent,
// chosen from by a click, closed by Escape, by a choice and by a click elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/platform/display/DialogDriver.h"
#include "tests/platform/display/Pointer.h"
#include "tests/platform/display/ScreenPicture.h"

extern const HINSTANCE DisplayTestResources;

namespace {

std::vector<int> notified;  // the combo box's notifications to its parent, in order

LRESULT BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) notified.push_back(HIWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

// A screen point, pressed and released as a person clicks; the input is taken at once unless a loop that
// runs will take it.
void ClickAt(platform::TestPlatform& test, POINT at, bool take = true) {
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_MOUSEMOVE, at, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    if (take) test.DispatchPending();
}

// What the screen shows in a box: whether every point of it shows a window, and how many colours it holds.
struct Shown {
    bool covered = true;
    std::size_t colours = 0;
    std::vector<uint32_t> picture;
};

Shown ShownIn(const RECT& box) {
    Shown shown;
    shown.picture = platform::testing::ScreenPicture(box);
    shown.covered = std::find(shown.picture.begin(), shown.picture.end(), platform::testing::kNoWindow) ==
                    shown.picture.end();
    shown.colours = std::set<uint32_t>(shown.picture.begin(), shown.picture.end()).size();
    return shown;
}

// A tool bar as short as the combo box's field, holding a combo box of eight rows whose list has room for
// six.
class ComboList : public ::testing::Test {
  protected:
    ComboList() {
        notified.clear();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = BarProc;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        windowClass.lpszClassName = "ShortBar";
        RegisterClass(&windowClass);
        bar = CreateWindow("ShortBar", "", WS_POPUP | WS_VISIBLE, 40, 60, 240, 24, nullptr, nullptr, nullptr,
                           nullptr);
        combo = CreateWindow(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 2,
                             100, row * 7 + 5, bar, nullptr, nullptr, nullptr);
        for (int entry = 0; entry < 8; ++entry)
            SendMessage(combo, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(("Row " + std::to_string(entry)).c_str()));
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        test.DispatchPending();
    }

    bool Dropped() const { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    LRESULT Choice() const { return SendMessage(combo, CB_GETCURSEL, 0, 0); }
    RECT Field() const {
        RECT field{};
        GetWindowRect(combo, &field);
        return field;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    int row = platform::testing::SystemFontHeight();
    HWND bar = nullptr;
    HWND combo = nullptr;
};

// The vertical scroll bar the combo box was made with is its list's: its field, with the arrow at its right
// end, spans the whole box.
TEST_F(ComboList, TheFieldSpansTheWholeBoxMadeWithAScrollBar) {
    RECT client{};
    GetClientRect(combo, &client);
    const RECT field = Field();
    EXPECT_EQ(field.right - field.left, client.right);
    EXPECT_EQ(field.bottom - field.top, client.bottom);
    // The arrow's button reaches the field's right edge: its last column is drawn like the one beside it.
    const Shown last = ShownIn(RECT{field.right - 2, field.top + 2, field.right - 1, field.bottom - 2});
    const Shown before = ShownIn(RECT{field.right - 3, field.top + 2, field.right - 2, field.bottom - 2});
    EXPECT_TRUE(last.covered);
    EXPECT_EQ(last.picture, before.picture);
}

TEST_F(ComboList, TheListDroppedFromAShortBarIsShownWholeAndAClickOnARowBeyondTheBarChoosesIt) {
    platform::testing::Click(test, combo, 4, 4);
    ASSERT_TRUE(Dropped());
    EXPECT_EQ(combo, GetCapture()) << "a list the player dropped takes the mouse";
    test.DispatchPending();

    const RECT field = Field();
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    // Six rows hang from the field, all but the first below the bar: each is drawn, text on its ground,
    // and no two alike.
    std::vector<uint32_t> previous;
    for (int shownRow = 0; shownRow < 6; ++shownRow) {
        const RECT band{field.left, field.bottom + shownRow * row, field.right,
                        field.bottom + (shownRow + 1) * row};
        const Shown shown = ShownIn(band);
        EXPECT_TRUE(shown.covered) << "row " << shownRow << " is not drawn";
        EXPECT_GE(shown.colours, 2u) << "row " << shownRow << " shows no text";
        EXPECT_TRUE(previous != shown.picture) << "row " << shownRow << " looks as the row above";
        previous = shown.picture;
    }
    ASSERT_GT(field.bottom + 4 * row, barRect.bottom);

    const POINT fifth{field.left + 4, field.bottom + 4 * row + row / 2};
    ClickAt(test, fifth);
    EXPECT_EQ(4, Choice());
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(nullptr, GetCapture()) << "the mouse is left as it was before the list dropped";
    EXPECT_EQ((std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}),
              notified);
    EXPECT_FALSE(ShownIn(RECT{fifth.x, fifth.y, fifth.x + 1, fifth.y + 1}).covered) << "the list is gone";

    // A click beside the list closes it and chooses nothing.
    platform::testing::Click(test, combo, 4, 4);
    ASSERT_TRUE(Dropped());
    ClickAt(test, POINT{600, 400});
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(4, Choice());
    EXPECT_EQ(nullptr, GetCapture());

    // A list shown dropped by its program leaves the mouse alone, and while its combo box is disabled (shown
    // for another machine's player, whose moves it follows) a click on it chooses nothing.
    SetFocus(nullptr);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(nullptr, GetCapture());
    EnableWindow(combo, FALSE);
    ClickAt(test, POINT{field.left + 4, field.bottom + row / 2});
    EXPECT_TRUE(Dropped());
    EXPECT_EQ(4, Choice());
    EnableWindow(combo, TRUE);
    ClickAt(test, POINT{field.left + 4, field.bottom + row / 2});
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(0, Choice());
}

// 0x00RRGGBB of a system colour, as the screen's picture gives it.
uint32_t Rgb(int index) {
    const COLORREF colour = GetSysColor(index);
    return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
           GetBValue(colour);
}

bool Holds(const std::vector<uint32_t>& picture, int index) {
    return std::find(picture.begin(), picture.end(), Rgb(index)) != picture.end();
}

// A combo box or list box disabled (a choice locked) is drawn so: its text greyed, the combo box's field on
// the button face and its arrow greyed; enabled again, it looks as it did.
TEST_F(ComboList, ADisabledComboBoxOrListBoxIsDrawnGreyedAndEnabledAgainAsBefore) {
    HWND list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE, 120, 2, 100, row + 2, bar, nullptr,
                             nullptr, nullptr);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Macedonian"));
    SendMessage(list, LB_SETCURSEL, 0, 0);
    test.DispatchPending();
    const RECT field = Field();
    const RECT text{field.left + 2, field.top + 2, field.right - 17, field.bottom - 2};
    const RECT arrow{field.right - 15, field.top + 2, field.right - 2, field.bottom - 2};
    RECT rows{};
    GetWindowRect(list, &rows);
    const auto pictures = [&] {
        return std::vector<std::vector<uint32_t>>{ShownIn(text).picture, ShownIn(arrow).picture,
                                                  ShownIn(rows).picture};
    };
    const std::vector<std::vector<uint32_t>> enabled = pictures();
    EXPECT_TRUE(Holds(enabled[0], COLOR_WINDOWTEXT));
    EXPECT_TRUE(Holds(enabled[1], COLOR_BTNTEXT));
    EXPECT_TRUE(Holds(enabled[2], COLOR_HIGHLIGHT)) << "the selected row";

    EnableWindow(combo, FALSE);
    EnableWindow(list, FALSE);
    test.DispatchPending();
    const std::vector<std::vector<uint32_t>> disabled = pictures();
    EXPECT_TRUE(Holds(disabled[0], COLOR_GRAYTEXT));
    EXPECT_FALSE(Holds(disabled[0], COLOR_WINDOWTEXT));
    EXPECT_FALSE(Holds(disabled[0], COLOR_WINDOW)) << "the field lies on the button face";
    EXPECT_TRUE(Holds(disabled[1], COLOR_GRAYTEXT));
    EXPECT_FALSE(Holds(disabled[1], COLOR_BTNTEXT));
    EXPECT_TRUE(Holds(disabled[2], COLOR_GRAYTEXT));
    EXPECT_FALSE(Holds(disabled[2], COLOR_HIGHLIGHT));
    EXPECT_FALSE(Holds(disabled[2], COLOR_WINDOWTEXT));

    EnableWindow(combo, TRUE);
    EnableWindow(list, TRUE);
    test.DispatchPending();
    EXPECT_EQ(pictures(), enabled);
}

// The dialog of every control, its combo box of three rows near the foot of the screen: the list opens
// above the field, Escape closes it and leaves the dialog open, a click on a row above the field chooses it.
LRESULT chosenAtEnd = -2;

INT_PTR ThreeRowsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            SendDlgItemMessage(dialog, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        return TRUE;
    }
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
    chosenAtEnd = SendDlgItemMessage(dialog, 106, CB_GETCURSEL, 0, 0);
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

TEST(ComboListInADialog, EscapeClosesTheListNotTheDialogAndARowAboveTheFieldIsChosenWhereTheScreenEnds) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver(test);
    int row = 0;
    driver.Then([&row](HWND dialog) {
        row = static_cast<int>(SendDlgItemMessage(dialog, 106, CB_GETITEMHEIGHT, 0, 0));
        RECT whole{}, field{};
        GetWindowRect(dialog, &whole);
        GetWindowRect(GetDlgItem(dialog, 106), &field);
        SetWindowPos(dialog, nullptr, whole.left,
                     whole.top + (GetSystemMetrics(SM_CYSCREEN) - 4 - field.bottom), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    driver.Click(106);
    driver.Key(VK_ESCAPE);
    bool closedByEscape = false;
    driver.Then([&](HWND dialog) {
        closedByEscape = IsWindow(dialog) && SendDlgItemMessage(dialog, 106, CB_GETDROPPEDSTATE, 0, 0) == 0 &&
                         GetCapture() == nullptr;
    });
    driver.Click(106);
    RECT field{}, list{};
    driver.Then([&](HWND dialog) {
        GetWindowRect(GetDlgItem(dialog, 106), &field);
        HWND above = WindowFromPoint(POINT{field.left + 4, field.top - 2});
        ASSERT_NE(nullptr, above);
        GetWindowRect(above, &list);
        ClickAt(test, POINT{list.left + 4, list.top + row + row / 2}, false);
    });
    driver.Key(VK_ESCAPE);
    chosenAtEnd = -2;
    EXPECT_EQ(IDCANCEL, DialogBoxParam(DisplayTestResources, "Every", driver.owner, ThreeRowsProc, 0));
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(1, chosenAtEnd) << "Beta, the second row";
    EXPECT_EQ(field.top, list.bottom) << "the list stands on the field";
    EXPECT_EQ(3 * row + 1, list.bottom - list.top) << "the list is as tall as its rows";
}

}  // namespace

namespace {

// The dialog's combo box just above a panel along the screen's foot, which windows may not use, and
// pushed past the screen's right edge: the list opens above the field, as it does where the screen itself
// ends, and lies wholly on the usable part.
TEST(ComboListInADialog, TheListKeepsOffAPanelAndOnTheScreen) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver(test);
    const RECT usable{0, 0, 640, 440};
    platform::SetScreenArea(platform::kHeadlessScreen, usable);
    driver.Then([&usable](HWND dialog) {
        RECT whole{}, field{};
        GetWindowRect(dialog, &whole);
        GetWindowRect(GetDlgItem(dialog, 106), &field);
        SetWindowPos(dialog, nullptr, whole.left + (usable.right + 10 - field.right),
                     whole.top + (usable.bottom - 4 - field.bottom), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    driver.Click(106);
    RECT field{}, list{};
    driver.Then([&](HWND dialog) {
        GetWindowRect(GetDlgItem(dialog, 106), &field);
        for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
            if (w != dialog && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == dialog)
                GetWindowRect(w, &list);
    });
    driver.Key(VK_ESCAPE);
    driver.Key(VK_ESCAPE);
    DialogBoxParam(DisplayTestResources, "Every", driver.owner, ThreeRowsProc, 0);
    platform::SetScreenArea(platform::kHeadlessScreen, platform::kHeadlessScreen);
    ASSERT_GT(list.bottom, list.top) << "the list was open";
    EXPECT_EQ(list.bottom, field.top) << "above the field";
    EXPECT_EQ(list.right, usable.right) << "moved in from the right edge";
    EXPECT_GE(list.left, usable.left);
    EXPECT_GE(list.top, usable.top);
}

}  // namespace
