// The list box's own vertical bar: scrolled by every bar code, by its arrows, track and thumb, greyed and
// inert when every row fits, and the rows kept in view as the selection moves and the box changes; and
// the bar of a combo box's dropped list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/platform/display/Pointer.h"
#include "tests/platform/display/ScreenPicture.h"

namespace {

// Ten rows of the system font in a box that shows four of them whole, in a shown window.
class ListBoxTest : public ::testing::Test {
  protected:
    ListBoxTest() {
        for (int row = 0; row < 10; ++row)
            SendMessage(list, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(("Row " + std::to_string(row)).c_str()));
        test.DispatchPending();
    }

    int Top() const { return GetScrollPos(list, SB_VERT); }
    LRESULT Selected() const { return SendMessage(list, LB_GETCURSEL, 0, 0); }

    // Pointer input in the list's client coordinates; its bar lies right of the client area.
    void Drag(POINT from, POINT to) { platform::testing::Drag(test, list, from, to); }
    void Click(int x, int y) { platform::testing::Click(test, list, x, y); }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND window =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 10, 10, 100,
                             4 * platform::testing::SystemFontHeight(), window, nullptr, nullptr, nullptr);
    int height = platform::testing::SystemFontHeight();

    // Right of the list, a combo box of ten rows: a field as tall as a row and 4 pixels, and a dropped list
    // of four rows inside its frame.
    HWND Combo() {
        HWND combo = CreateWindow(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 115, 4, 80,
                                  5 * height + 5, window, nullptr, nullptr, nullptr);
        for (int row = 0; row < 10; ++row)
            SendMessage(combo, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(("Row " + std::to_string(row)).c_str()));
        return combo;
    }

    static constexpr int kLastTop = 6;  // ten rows, four shown
};

TEST_F(ListBoxTest, EveryBarCodeAndTheTopIndexScrollAsFarAsTheRowsGo) {
    struct Step {
        int code;
        int position;
        int top;  // the first row shown after it
    };
    const Step steps[] = {
        {SB_LINEDOWN, 0, 1},
        {SB_PAGEDOWN, 0, 5},
        {SB_THUMBTRACK, 3, 3},
        {SB_LINEUP, 0, 2},
        {SB_PAGEUP, 0, 0},
        {SB_BOTTOM, 0, kLastTop},
        {SB_LINEDOWN, 0, 6},
        {SB_PAGEDOWN, 0, 6},
        {SB_TOP, 0, 0},
        {SB_LINEUP, 0, 0},
        {SB_THUMBPOSITION, 60, kLastTop},
        {SB_ENDSCROLL, 0, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code);
        SendMessage(list, WM_VSCROLL, MAKEWPARAM(step.code, step.position), 0);
        EXPECT_EQ(step.top, Top());
        EXPECT_EQ(step.top, SendMessage(list, LB_GETTOPINDEX, 0, 0));
    }
    // A row set at the top goes as near to it as the rows after it let it; no row, no change.
    EXPECT_EQ(0, SendMessage(list, LB_SETTOPINDEX, 2, 0));
    EXPECT_EQ(2, Top());
    EXPECT_EQ(0, SendMessage(list, LB_SETTOPINDEX, 8, 0));
    EXPECT_EQ(kLastTop, Top());
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SETTOPINDEX, 10, 0));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(-1), 0));
    EXPECT_EQ(kLastTop, Top());
    // Rows taken away, or a taller box, pull the top back so that the box stays filled.
    SendMessage(list, LB_DELETESTRING, 9, 0);
    SendMessage(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(4, Top());
    MoveWindow(list, 10, 10, 100, 6 * height, TRUE);
    EXPECT_EQ(2, Top());
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, Top());
}

TEST_F(ListBoxTest, TheBarScrollsByItsArrowsItsTrackAndItsThumbAndClicksPickTheRowShown) {
    RECT client{};
    GetClientRect(list, &client);
    int bar = client.right + 8;
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    Click(bar, client.bottom - 2);
    EXPECT_EQ(1, Top());
    Click(bar, 2);
    EXPECT_EQ(0, Top());
    // The thumb stands at the top of the track: dragged past the bottom, it shows the last rows.
    Drag(POINT{bar, arrow + 1}, POINT{bar, 200});
    EXPECT_EQ(kLastTop, Top());
    EXPECT_EQ(nullptr, GetCapture());
    // The track above the thumb pages up, four rows.
    Click(bar, arrow + 1);
    EXPECT_EQ(kLastTop - 4, Top());
    EXPECT_EQ(LB_ERR, Selected());
    // A click on the second row shown picks the row scrolled there, and scrolls nothing.
    Click(4, height + height / 2);
    EXPECT_EQ(kLastTop - 4 + 1, Selected());
    EXPECT_EQ(kLastTop - 4, Top());
    // With every row shown the bar does nothing.
    for (int row = 9; row >= 3; --row) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    EXPECT_EQ(0, Top());
    Click(bar, client.bottom - 2);
    Drag(POINT{bar, arrow + 1}, POINT{bar, 200});
    EXPECT_EQ(0, Top());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(ListBoxTest, TheDraggedThumbReachesRowsPastWhatSixteenBitsHold) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int row = 0; row < 70000; ++row) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    RECT client{};
    GetClientRect(list, &client);
    Drag(POINT{client.right + 8, GetSystemMetrics(SM_CXVSCROLL) + 1}, POINT{client.right + 8, 200});
    EXPECT_EQ(70000 - 4, Top());
}

TEST_F(ListBoxTest, ARowSelectedByKeyOrMessageIsScrolledIntoView) {
    struct Step {
        UINT message;
        WPARAM wParam;
        int selected;
        int top;
    };
    const Step steps[] = {
        {WM_KEYDOWN, VK_END, 9, kLastTop}, {WM_KEYDOWN, VK_HOME, 0, 0}, {LB_SETCURSEL, 7, 7, 4},
        {WM_KEYDOWN, VK_UP, 6, 4},         {LB_SETCURSEL, 2, 2, 2},     {WM_KEYDOWN, VK_DOWN, 3, 2},
        {LB_SETCURSEL, 6, 6, 3},           {WM_KEYDOWN, VK_DOWN, 7, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.selected);
        SendMessage(list, step.message, step.wParam, 0);
        EXPECT_EQ(step.selected, Selected());
        EXPECT_EQ(step.top, Top());
    }
    // A row scrolled out of sight stays selected: scrolling moves only the view.
    SendMessage(list, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(7, Selected());
    EXPECT_EQ(0, Top());
}

TEST_F(ListBoxTest, TheDroppedListOfAComboBoxScrollsByItsBarAndKeepsTheChoiceInView) {
    HWND combo = Combo();
    int field = height + 4;
    auto drop = [&] { SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0); };
    // The row the dropped list shows first, picked by a click on it, which closes the list.
    auto firstShown = [&] {
        platform::testing::Click(test, combo, 4, field + height / 2);
        EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
        return SendMessage(combo, CB_GETCURSEL, 0, 0);
    };
    SendMessage(combo, CB_SETCURSEL, 8, 0);
    drop();
    EXPECT_EQ(5, firstShown());
    drop();
    // The dropped list hangs from the field, as wide as the combo box: its bar and its foot in the combo
    // box's coordinates.
    const RECT client{0, 0, 80, field + 4 * height + 1};
    int bar = client.right - 8;
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    platform::testing::Click(test, combo, bar, client.bottom - 4);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(6, firstShown());
    // The thumb stands at the foot of the track: dragged to the top, it shows the first rows.
    drop();
    platform::testing::Drag(test, combo, POINT{bar, client.bottom - 1 - arrow - 2}, POINT{bar, 0});
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(0, firstShown());
    // Arrow keys move the choice, and the dropped list goes with it.
    drop();
    for (int key = 0; key < 5; ++key) SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(2, firstShown());
}

TEST_F(ListBoxTest, AQuickSecondClickOnAnArrowStepsAgain) {
    // The list box's own bar: the second click reaches it as a double click outside its client area.
    RECT client{};
    GetClientRect(list, &client);
    platform::testing::DoubleClick(test, list, client.right + 8, client.bottom - 2);
    EXPECT_EQ(2, Top());
    // The dropped list of a combo box the player dropped, which holds the mouse: a double click on its bar.
    HWND combo = Combo();
    int field = height + 4;
    platform::testing::Click(test, combo, 4, 4);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    platform::testing::DoubleClick(test, combo, 80 - 8, field + 4 * height - 3);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    platform::testing::Click(test, combo, 4, field + height / 2);
    EXPECT_EQ(2, SendMessage(combo, CB_GETCURSEL, 0, 0));
    // A double click on the field still only drops the list, as the first click did.
    platform::testing::DoubleClick(test, combo, 4, 4);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ListBoxTest, AScrolledListAndADroppedComboLookAsTheirGoldenPicture) {
    SendMessage(list, LB_SETCURSEL, 4, 0);
    SendMessage(list, LB_SETTOPINDEX, 3, 0);
    HWND combo = Combo();
    SendMessage(combo, CB_SETCURSEL, 8, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    test.DispatchPending();
    // The dropped list is a window of its own over the window: the screen shows both.
    RECT shown{};
    GetWindowRect(window, &shown);
    std::vector<uint32_t> rgb = platform::testing::ScreenPicture(shown);
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("lists_scrolled", shown.right - shown.left,
                                               shown.bottom - shown.top, rgb));
}

// A drop-down combo box keeps its entries in the order they came (its style shares the list box's sort bit);
// CBS_SORT sorts them.
TEST_F(ListBoxTest, OnlyASortedComboBoxSortsItsEntries) {
    for (const LONG style : {CBS_DROPDOWNLIST, CBS_DROPDOWN, CBS_DROPDOWNLIST | CBS_SORT}) {
        HWND combo = CreateWindow(WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | style, 115, 4, 80, 5 * height + 5,
                                  window, nullptr, nullptr, nullptr);
        for (const char* name : {"Alice", "Al"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        char first[16] = {};
        SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_STREQ(first, (style & CBS_SORT) != 0 ? "Al" : "Alice") << style;
        DestroyWindow(combo);
    }
}

}  // namespace
