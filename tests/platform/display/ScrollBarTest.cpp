// The scroll bar control run by the pointer: its arrows step a line, its track a page, and its thumb is
// dragged, each told to the parent and none moving the bar itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/platform/display/Pointer.h"

namespace {

std::vector<std::pair<int, int>> told;  // each WM_HSCROLL's code and position

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL) told.emplace_back(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
    return DefWindowProc(window, message, wParam, lParam);
}

class ScrollBarTest : public ::testing::Test {
  protected:
    ScrollBarTest() {
        told.clear();
        SendMessage(bar, SBM_SETRANGE, 0, 100);
    }

    // A press, an optional move and a release at points of the bar's client area.
    void Drag(POINT from, POINT to) { platform::testing::Drag(test, bar, from, to); }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND parent = [] {
        WNDCLASS parentClass{};
        parentClass.lpfnWndProc = ParentProc;
        parentClass.lpszClassName = "BarParent";
        RegisterClass(&parentClass);
        return CreateWindow("BarParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 50, nullptr, nullptr, nullptr,
                            nullptr);
    }();
    // 16 pixels thick: arrows of 16, a track of 84 from 16 to 100, a thumb of 16.
    HWND bar = CreateWindow(WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 116, 16, parent,
                            nullptr, nullptr, nullptr);
};

TEST_F(ScrollBarTest, ArrowsStepTrackPagesAndTheDraggedThumbTellsItsPosition) {
    SendMessage(bar, SBM_SETPOS, 50, TRUE);
    const std::pair<int, int> clicks[] = {
        {4, SB_LINEUP}, {110, SB_LINEDOWN}, {20, SB_PAGEUP}, {95, SB_PAGEDOWN}};
    for (auto [x, code] : clicks) {
        SCOPED_TRACE(x);
        told.clear();
        Drag(POINT{x, 8}, POINT{x, 8});
        EXPECT_EQ((std::vector<std::pair<int, int>>{{code, 0}, {SB_ENDSCROLL, 0}}), told);
    }
    EXPECT_EQ(50, SendMessage(bar, SBM_GETPOS, 0, 0));
    // At 50 the thumb stands half way along the 68 pixels it can move: from 50 to 66. Grabbed in its
    // middle and dragged 17 pixels on, it stands for 75; dragged past the end, for 100.
    told.clear();
    Drag(POINT{58, 8}, POINT{75, 8});
    EXPECT_EQ(
        (std::vector<std::pair<int, int>>{{SB_THUMBTRACK, 75}, {SB_THUMBPOSITION, 75}, {SB_ENDSCROLL, 0}}),
        told);
    told.clear();
    Drag(POINT{58, 8}, POINT{190, 30});
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), std::pair<int, int>{SB_THUMBPOSITION, 100}));
    EXPECT_EQ(nullptr, GetCapture());
    // Two quick presses on an arrow, a double click to the window, step it twice.
    SendMessage(bar, SBM_SETPOS, 50, TRUE);
    told.clear();
    for (int press = 0; press < 2; ++press) {
        POINT arrow{110, 8};
        ClientToScreen(bar, &arrow);
        platform::SendMouseInput(WM_LBUTTONDOWN, arrow, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, arrow, 0);
        test.DispatchPending();
    }
    EXPECT_EQ(2, std::count(told.begin(), told.end(), std::pair<int, int>{SB_LINEDOWN, 0}));
    // An empty range leaves nothing to scroll: the bar tells nothing.
    SendMessage(bar, SBM_SETRANGE, 0, 0);
    told.clear();
    Drag(POINT{110, 8}, POINT{110, 8});
    EXPECT_TRUE(told.empty());
}

// The ink of each half of an up-down control: for each row of the half's inside, how many of its pixels
// differ from the button's face.
std::vector<int> InkRows(const platform::SurfaceView& view, const RECT& half) {
    const BYTE face = view.top[(half.top + 1) * view.stride + half.left + 1];
    std::vector<int> rows;
    for (int y = half.top + 1; y < half.bottom - 1; ++y) {
        int ink = 0;
        for (int x = half.left + 1; x < half.right - 1; ++x) ink += view.top[y * view.stride + x] != face;
        if (ink > 0) rows.push_back(ink);
    }
    return rows;
}

TEST(UpDownTest, EachHalfShowsAnArrowPointingItsWay) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    for (auto [width, height] : {std::pair{16, 20}, std::pair{15, 22}}) {
        SCOPED_TRACE(height);
        HWND updown = CreateWindow(UPDOWN_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, updown);
        test.DispatchPending();
        std::optional<platform::SurfaceView> view = platform::WindowSurface(updown);
        ASSERT_TRUE(view);
        RECT client{};
        GetClientRect(updown, &client);
        const std::vector<int> up = InkRows(*view, RECT{0, 0, client.right, client.bottom / 2});
        const std::vector<int> down = InkRows(*view, RECT{0, client.bottom / 2, client.right, client.bottom});
        // A triangle of at least three rows, its tip toward its end of the range.
        ASSERT_LE(3u, up.size());
        ASSERT_LE(3u, down.size());
        EXPECT_LT(up.front(), up.back());
        EXPECT_GT(down.front(), down.back());
        DestroyWindow(updown);
    }
}

}  // namespace
