// The status bar: the pane of messages takes what the indicator panes leave, each of them as wide as
// its string, along the bottom of the frame; texts set show in their panes.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "platform/mfc/display/afxcmn.h"
#include "platform/mfc/display/afxext.h"

extern const HINSTANCE MfcTestResources;

namespace {

class StatusBarTest : public ::testing::Test {
  protected:
    StatusBarTest() {
        AfxEnableDialogWindows(MfcTestResources);
        frame = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 100, nullptr,
                             nullptr, nullptr, nullptr);
    }
    ~StatusBarTest() override { AfxEnableDialogWindows(nullptr); }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND frame = nullptr;
};

TEST_F(StatusBarTest, TheIndicatorsTakeTheWidthOfTheirStringsAndTheMessagesTheRest) {
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT ids[] = {ID_SEPARATOR, 105, 109, ID_INDICATOR_SCRL};
    ASSERT_TRUE(bar.SetIndicators(ids, 4));
    MoveWindow(bar.m_hWnd, 0, 100 - bar.GetHeight(), 400, bar.GetHeight(), TRUE);
    RECT panes[4];
    for (int i = 0; i < 4; ++i) bar.GetItemRect(i, &panes[i]);
    EXPECT_EQ(panes[0].right + 2, panes[1].left);
    EXPECT_EQ(panes[1].right + 2, panes[2].left);
    EXPECT_EQ(398, panes[3].right);
    // "Alt: 88" is wider than "8888", and the messages get the most.
    EXPECT_GT(panes[2].right - panes[2].left, panes[1].right - panes[1].left);
    EXPECT_GT(panes[0].right - panes[0].left, 200);

    EXPECT_TRUE(bar.SetPaneText(1, "1203"));
    EXPECT_EQ("1203", bar.GetPaneText(1));
    EXPECT_FALSE(bar.SetPaneText(4, "none"));
    EXPECT_EQ(ID_INDICATOR_SCRL, bar.GetItemID(3));
    // The text shows in its pane: more than the pane's face and borders.
    test.DispatchPending();
    std::optional<platform::SurfaceView> view = platform::WindowSurface(bar.m_hWnd);
    ASSERT_TRUE(view.has_value());
    const auto coloursIn = [&](const RECT& pane) {
        std::set<BYTE> colours;
        for (int y = pane.top + 2; y < pane.bottom - 2; ++y)
            for (int x = pane.left + 2; x < pane.right - 2; ++x)
                colours.insert(view->top[(view->clip.top + y) * view->stride + view->clip.left + x]);
        return colours.size();
    };
    EXPECT_GT(coloursIn(panes[1]), 1u);
    EXPECT_EQ(1u, coloursIn(panes[2])) << "an empty pane is all face";
}

TEST_F(StatusBarTest, AnIndicatorWithoutItsStringIsRefused) {
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT ids[] = {ID_SEPARATOR, 4242};
    EXPECT_FALSE(bar.SetIndicators(ids, 2));
    EXPECT_EQ(0, bar.GetCount());
    EXPECT_FALSE(bar.Create(frame)) << "made once";
}

}  // namespace
