// The editor's scenario windows: the frame's title, a restored window inside the room the bars leave, the
// questions before a modified scenario's window or the program closes, a second window of a scenario, and a
// map larger than its window scrolled.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "editor/model/HexDirections.h"
#include "tests/editor/app/EditorFixture.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

using editorapptest::Editor;

// Opens, scrolls, resizes and closes scenario windows with the messages a user's actions would
// cause, and checks their titles, places, painting and questions. One document may have several
// windows: the template's document count tells whether it is still open, and the platform's list
// of message boxes tells whether a question came up. An answer is scripted before the message that
// brings up its box, and pending messages are dispatched after a close before its result is read.
TEST_F(Editor, TheFrameTitleNamesTheActiveScenarioWindowAndAMaximisedOneInBrackets) {
    ASSERT_TRUE(Start({path}));
    CMainFrame& frame = Frame();
    const auto titleOf = [](HWND window) {
        char title[256] = {};
        GetWindowText(window, title, sizeof title);
        return std::string(title);
    };
    const std::string scenario = titleOf(frame.GetActiveChild()->m_hWnd);
    EXPECT_EQ("VXLR vxedit - " + scenario, titleOf(frame.m_hWnd));
    SendMessage(frame.m_hWnd, WM_COMMAND, 57648, 0);
    test.DispatchPending();
    HWND second = frame.GetActiveChild()->m_hWnd;
    // The child's title is read again rather than reused, because a second window of the same
    // scenario adds a number to the titles.
    EXPECT_EQ("VXLR vxedit - " + titleOf(second), titleOf(frame.m_hWnd));
    SendMessage(frame.m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    test.DispatchPending();
    EXPECT_EQ("VXLR vxedit - [" + titleOf(second) + "]", titleOf(frame.m_hWnd));
    SendMessage(frame.m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(second), 0);
    test.DispatchPending();
    EXPECT_EQ("VXLR vxedit - " + titleOf(second), titleOf(frame.m_hWnd));
    // The scenario unmodified, closing both windows asks nothing and leaves the frame's own title.
    for (int window = 0; window < 2; ++window) {
        // Acts on the active window, so the second round closes the one that became active when
        // the first went.
        SendMessage(frame.m_hWnd, WM_COMMAND, 57602, 0);
        test.DispatchPending();
    }
    EXPECT_EQ(nullptr, frame.GetActiveChild());
    EXPECT_EQ("VXLR vxedit", titleOf(frame.m_hWnd));
}

// On the smallest screen a scenario window opens restored inside the room the bars and the status bar leave
// it, its scroll bars in sight; so does a second window, and the windows stay inside when the frame shrinks.
TEST_F(Editor, ARestoredScenarioWindowStaysInsideTheRoomLeftAboveTheStatusBar) {
    ASSERT_TRUE(Start({path}));
    const auto box = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    };
    const auto checkInside = [&](const char* when) {
        RECT room{};
        GetClientRect(Frame().m_hWndMDIClient, &room);
        // Takes the RECT as two points and moves them from client to screen coordinates, the ones
        // GetWindowRect gives for the child windows and the status bar.
        MapWindowPoints(Frame().m_hWndMDIClient, nullptr, reinterpret_cast<POINT*>(&room), 2);
        // Equality is allowed: the room may end exactly where the status bar begins.
        EXPECT_LE(room.bottom, box(Frame().GetStatusBar()).top) << when;
        for (HWND child = GetWindow(Frame().m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            // Only windows shown restored or maximised have a box to check; an iconic one is
            // passed over.
            if (!IsWindowVisible(child) || IsIconic(child)) continue;
            const RECT rect = box(child);
            EXPECT_TRUE(rect.left >= room.left && rect.top >= room.top && rect.right <= room.right &&
                        rect.bottom <= room.bottom)
                << when << ": " << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom
                << " in " << room.left << "," << room.top << "-" << room.right << "," << room.bottom;
        }
    };
    checkInside("opened");
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57648, 0);
    test.DispatchPending();
    checkInside("a second window");
    MoveWindow(Frame().m_hWnd, 0, 0, 600, 400, TRUE);
    test.DispatchPending();
    checkInside("the frame shrunk");
}

TEST_F(Editor, AModifiedScenarioAsksBeforeItsWindowOrTheProgramClosesAndCancelKeepsThem) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    child->GetDocument()->SetModifiedFlag();
    // Cancel must stop the close whether it starts from the scenario's window or, below, from the
    // frame.
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(child, Frame().GetActiveChild());
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(Frame().m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_NE(nullptr, Frame().m_hWnd) << "the program stays";
    EXPECT_EQ(1, app->GetDocTemplate(0)->GetDocumentCount());
    // No lets the window close without saving, so the document goes too and `child` must not be
    // used after this.
    test.ScriptMessageBox(IDNO);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(0, app->GetDocTemplate(0)->GetDocumentCount());
    // Two cancelled questions and the one answered No; a further box from any of the closes would
    // raise the count.
    EXPECT_EQ(2u + 1u, test.MessageBoxes().size());
}

TEST_F(Editor, ThePlatformsMessageBoxesAreCaptionedAsTheEditorsOwn) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    // The editor's own report of a scenario it cannot open, and the platform's question before a modified
    // scenario's window closes.
    test.ScriptMessageBox(IDOK);
    EXPECT_EQ(nullptr, AfxGetApp()->OpenDocumentFile(install.PathOf("missing.scn").c_str()));
    child->GetDocument()->SetModifiedFlag();
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    // Asserted first, since the loop below would pass without checking anything if no box had come
    // up.
    ASSERT_EQ(2u, test.MessageBoxes().size());
    for (const auto& box : test.MessageBoxes()) EXPECT_EQ("VXLR vxedit", box.caption) << box.text;
}

TEST_F(Editor, NewWindowShowsTheScenarioAgainAndOnlyItsLastWindowAsksAndLetsItGoAndTitlesFollowIt) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* first = Frame().GetActiveChild();
    ASSERT_NE(nullptr, first);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57648, 0);
    test.DispatchPending();
    CChildFrame* second = Frame().GetActiveChild();
    ASSERT_NE(first, second);
    ASSERT_NE(nullptr, second);
    auto& document = *static_cast<CVxeditDoc*>(first->GetDocument());
    // Both windows share one document, yet each has a view of its own with its own image, which is
    // why the painted pixel is compared in both below.
    EXPECT_EQ(&document, second->GetDocument());
    EXPECT_NE(&first->GetView(), &second->GetView());
    const auto titleOf = [](HWND window) {
        char title[64] = {};
        GetWindowText(window, title, sizeof title);
        return std::string(title);
    };
    EXPECT_EQ(document.GetTitle() + ":1", titleOf(first->m_hWnd));
    EXPECT_EQ(document.GetTitle() + ":2", titleOf(second->m_hWnd));

    // A hex painted shows in both windows' pictures.
    CGameMap& map = document.GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(1, 1);
    // Tells the bar that its blue hex button was clicked, which picks what PaintHex then paints;
    // the button's id goes in the low word and BN_CLICKED in the high one.
    SendMessage(Frame().m_wndMapBar.m_hWnd, WM_COMMAND, MAKEWPARAM(CMapPainterBar::kBlueHex, BN_CLICKED), 0);
    ASSERT_TRUE(document.PaintHex(hex));
    // The centre of hex (1,1) in the picture, without the scroll and screen offsets that Centre
    // applies: on the 5-wide map x = 40*3-20+21 = 121 and y = 56+38 = 94.
    const POINT middle{40 * (map.GetWidth() - 1 - 1) - 20 + 21, 56 + 38};
    EXPECT_EQ(map.GetPicture().GetPixel(middle.x, middle.y),
              first->GetView().GetViewImage().GetPixel(middle.x, middle.y));
    EXPECT_EQ(map.GetPicture().GetPixel(middle.x, middle.y),
              second->GetView().GetViewImage().GetPixel(middle.x, middle.y));

    // Closing one window of a modified scenario asks nothing and keeps it; its last window asks.
    ASSERT_TRUE(document.IsModified());
    // Later checks count from here, so boxes that came up earlier don't matter.
    const std::size_t boxes = test.MessageBoxes().size();
    SendMessage(second->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(boxes, test.MessageBoxes().size());
    EXPECT_EQ(1, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(first, Frame().GetActiveChild());
    EXPECT_EQ(document.GetTitle(), titleOf(first->m_hWnd)) << "alone again";
    test.ScriptMessageBox(IDCANCEL);
    SendMessage(first->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(boxes + 1, test.MessageBoxes().size());
    EXPECT_EQ(first, Frame().GetActiveChild()) << "Cancel keeps it";

    // A scenario saved under a new name gives its window that name after the command.
    document.SetPathName(install.PathOf("renamed.scn"));
    // Clears the modified mark left by the painting, as a save would; otherwise the close below
    // would ask again.
    document.SetModifiedFlag(false);
    for (int twice = 0; twice < 2; ++twice) SendMessage(Frame().m_hWnd, WM_COMMAND, 59393, 0);
    EXPECT_EQ("renamed.scn", titleOf(first->m_hWnd));
    SendMessage(first->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(boxes + 1, test.MessageBoxes().size()) << "saved, it closes without asking";
    // `document` went with its last window, so the count is asked of the template and not of the
    // reference.
    EXPECT_EQ(0, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(nullptr, Frame().GetActiveChild());
}

TEST_F(Editor, AMapLargerThanTheWindowScrollsAndAClickPaintsTheHexShownUnderThePointer) {
    const std::string large = install.PathOf("large.scn");
    SaveScenario(large, 20, 30);
    ASSERT_TRUE(Start({large}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CGameMap& map = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario().map;
    SendMessage(child->m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    // SB_LINEDOWN has the same value as SB_LINERIGHT, so this moves one step to the right, 16
    // pixels.
    SendMessage(child->m_hWnd, WM_HSCROLL, SB_LINEDOWN, 0);
    const POINT scroll = child->GetScrollPosition();
    EXPECT_GT(scroll.y, 100);
    EXPECT_EQ(16, scroll.x);
    SendMessage(child->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    // Scroll position plus visible height must equal the picture's height. The horizontal bar's
    // height is taken off because the client area measured here includes the bar.
    EXPECT_EQ(
        map.GetPicture().GetHeight(), child->GetScrollPosition().y +
                                          [&] {
                                              RECT client{};
                                              GetClientRect(child->m_hWnd, &client);
                                              return client.bottom - GetSystemMetrics(SM_CYHSCROLL);
                                          }())
        << "scrolled to the bottom, the image's last row is the area's last";
    // Goes back to the row reached by the page down; the position travels in the high word of the
    // WPARAM.
    SendMessage(child->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll.y), 0);
    ASSERT_EQ(scroll.y, child->GetScrollPosition().y);

    // The square between the bars shows no picture.
    InvalidateRect(child->m_hWnd, nullptr, FALSE);
    // Paints at once, so that the pixel read next comes from a fresh window.
    UpdateWindow(child->m_hWnd);
    {
        std::optional<platform::SurfaceView> view = platform::WindowSurface(child->m_hWnd);
        ASSERT_TRUE(view.has_value());
        RECT client{};
        GetClientRect(child->m_hWnd, &client);
        platform::SurfaceView pixel = *view;
        // Moves to one pixel two in from the bottom right corner, by whole rows of `stride` and
        // then along the row, and the view is narrowed to that pixel.
        pixel.top += (client.bottom - 2) * view->stride + client.right - 2;
        pixel.width = pixel.height = 1;
        uint32_t rgb = 0;
        platform::ComposeRgb(pixel, platform::SystemPalette(), &rgb);
        // ComposeRgb gives red in the high byte, while a COLORREF has it in the low one, so the
        // parts are taken out and put together again by RGB.
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }

    // Scrolled fully right, the view stays where it is over Hex Properties and a maximise and restore.
    SendMessage(child->m_hWnd, WM_HSCROLL, SB_BOTTOM, 0);
    // The far right is the telling place: a wider window has a smaller largest scroll position, so
    // maximising could pull the view back and restoring wouldn't bring it out again.
    const POINT right = child->GetScrollPosition();
    ASSERT_GT(right.x, 100);
    const auto scrolledAfter = [&](const char* what, const std::function<void()>& step) {
        step();
        test.DispatchPending();
        UpdateWindow(child->m_hWnd);
        EXPECT_EQ(right.x, child->GetScrollPosition().x) << what;
        EXPECT_EQ(right.y, child->GetScrollPosition().y) << what;
    };
    // Hex Properties is greyed while no hex is selected, so one is selected before the command is
    // sent.
    static_cast<CVxeditDoc*>(child->GetDocument())->SelectHex(map.GetStartNumber(), false);
    for (int button : {IDOK, IDCANCEL})
        scrolledAfter(button == IDOK ? "Hex Properties, OK" : "Hex Properties, Cancel", [&] {
            // A new driver for each round, with its click lined up before the command that opens
            // the dialog.
            platform::testing::DialogDriver driver(test);
            platform::testing::PassIdleTo(Frame().m_hWnd, driver.owner);
            driver.Click(button);
            SendMessage(Frame().m_hWnd, WM_COMMAND, CVxeditDoc::ID_HEX_PROPERTIES, 0);
        });
    scrolledAfter("maximised and restored", [&] {
        SendMessage(child->m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        test.DispatchPending();
        SendMessage(child->m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    });
    SendMessage(child->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll.y), 0);
    SendMessage(child->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scroll.x), 0);

    editortest::ClickBarControl(test, Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kBlueHex);
    // Picks a hex near the top left of the scrolled view. With scroll.y at 200, column is 260/56 =
    // 4 and its centre lies at 56*4+38-200 = 62 in the window; row 18 of the 20-wide map lies at x
    // 45 after the scroll of 16. Taking the click without the scroll would paint another hex.
    const int column = (scroll.y + 60) / 56, row = map.GetWidth() - 2;
    const int hex = map.GetStartNumber() + HexNumber(column, row);
    ASSERT_TRUE(map.IsOnMap(hex));
    const POINT at = Centre(*child, column, row);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
    EXPECT_EQ(0, map.GetHex(hex).GetAltitude());
}

}  // namespace
