// Windows as rectangles: frames and coordinates, moving and sizing, z-order and families, show states,
// focus and activation, text, invalidation and WM_PAINT, and the routing of mouse and keyboard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

// Filters the shared Recorder log down to the messages named in `only`. The outer loop walks the
// log, so the result keeps arrival order whatever order `only` lists them in. Tests can therefore
// compare whole sequences while other traffic passes unnoticed. A message listed twice in `only`
// would appear twice in the result.
std::vector<std::pair<HWND, UINT>> Trace(std::initializer_list<UINT> only) {
    std::vector<std::pair<HWND, UINT>> trace;
    for (const Received& r : Recorder::Log())
        for (UINT m : only)
            if (r.message == m) trace.emplace_back(r.window, r.message);
    return trace;
}

// Creates a window of the "Recorder" class, whose messages the tests read back through
// Recorder::Log(). For a WS_CHILD window the menu argument of CreateWindow carries the control id,
// hence the cast of `id`. For other styles `parent` names the owner. There is no extended style
// argument, so frames here come from `style` alone.
HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, int id = 0) {
    return CreateWindow("Recorder", "", style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// Registers a class for tests that need a procedure of their own instead of the Recorder's. The
// braces zero the remaining WNDCLASS fields, so the class has no cursor, background or menu. A
// zero atom means failure, and callers assert against it because later CreateWindow calls depend
// on the class.
ATOM RegisterProc(const char* name, WNDPROC proc) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = name;
    return RegisterClass(&windowClass);
}

// Used as EXPECT_TRUE(a == b) and not through EXPECT_EQ, because gtest's templates would not find
// by lookup an operator declared in this unnamed namespace. The price is that a failure prints no
// rectangle, so several tests stream the four edges themselves.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The order of the two members matters: the platform is constructed before the recorder and
// destroyed after it, so the recorder has a platform around it for its whole life.
class GeometryTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    Recorder recorder;
};

// A frame with a child that has a frame and caption of its own, as a document window in the program's frame.
class FrameAndChildTest : public GeometryTest {
  protected:
    // These initialisers run in declaration order after the base fixture is built. `frame` must
    // stay first, since `child` takes it as parent. The frame's client area starts at (4, 23),
    // which puts the child's corner at (24, 53) on the screen.
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 20, 30, 100, 80, frame);
};

// Runs without the fixture, so the calculation must work from the styles alone, with no test
// platform or window set up. Each case starts from the client rectangle (0, 0, 100, 50).
TEST(AdjustWindowRect, GrowsTheClientAreaByFrameCaptionAndMenu) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT expected;
    };
    // The sizing frame is 4 pixels a side and the caption 19, so the top grows by 23, and by 19
    // more with a menu: 42. The dialog frame is 3 a side, giving 22 on top. A border adds 1 and a
    // client edge 2. The scroll bar style adds nothing here, although the bar does take room from
    // a real window's client area.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 104, 54}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 104, 54}},
        {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, FALSE, {-3, -22, 103, 53}},
        {WS_CHILD | WS_BORDER, 0, FALSE, {-1, -1, 101, 51}},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 102, 52}},
        {WS_CHILD | WS_VSCROLL, 0, FALSE, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        // The call changes the rectangle in place, so it is set up afresh for each case; otherwise
        // the growth of one case would add to the next.
        RECT rect{0, 0, 100, 50};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
        EXPECT_TRUE(rect == c.expected) << std::hex << c.style << " " << rect.left << "," << rect.top << ","
                                        << rect.right << "," << rect.bottom;
    }
}

TEST_F(GeometryTest, ChildCoordinatesCountFromTheParentsClientArea) {
    // The expected client size is 300 - 4 - 4 = 292 wide and 200 - 4 - 19 - 4 = 173 high.
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200);
    // The border takes 1 pixel a side and the vertical scroll bar 16 from the width, leaving 100 -
    // 2 - 16 = 82 by 80 - 2 = 78. The bar stands on the right, so it does not shift the client
    // origin that the button below is placed from.
    HWND panel = Make(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 20, 100, 80, frame);
    HWND button = Make(WS_CHILD | WS_VISIBLE, 5, 6, 30, 10, panel);
    RECT rect;
    ASSERT_TRUE(GetClientRect(frame, &rect));
    EXPECT_TRUE(rect == (RECT{0, 0, 292, 173}));
    ASSERT_TRUE(GetClientRect(panel, &rect));
    EXPECT_TRUE(rect == (RECT{0, 0, 82, 78}));
    ASSERT_TRUE(GetWindowRect(button, &rect));
    // Frame client origin (54, 83), panel client origin (54+10+1, 83+20+1).
    EXPECT_TRUE(rect == (RECT{70, 110, 100, 120}));
    // The button has no frame, so its client origin is its window corner (70, 110), and (1, 2)
    // becomes (71, 112). The same variable then goes back through the panel, whose origin is (65,
    // 104), to give (6, 8).
    POINT point{1, 2};
    ASSERT_TRUE(ClientToScreen(button, &point));
    EXPECT_EQ(71, point.x);
    EXPECT_EQ(112, point.y);
    ASSERT_TRUE(ScreenToClient(panel, &point));
    EXPECT_EQ(6, point.x);
    EXPECT_EQ(8, point.y);
    POINT points[2] = {{0, 0}, {3, 4}};
    // Mapping between two windows adds the difference of their client origins: (70, 110) - (54,
    // 83) = (16, 27). Thus (0, 0) becomes (16, 27) and the second point's x becomes 3 + 16 = 19.
    MapWindowPoints(button, frame, points, 2);
    EXPECT_EQ(16, points[0].x);
    EXPECT_EQ(27, points[0].y);
    EXPECT_EQ(19, points[1].x);
    EXPECT_FALSE(GetWindowRect(nullptr, &rect));
}

TEST_F(GeometryTest, CoordinatesNearTheLimitsStopThereInsteadOfWrappingRound) {
    constexpr LONG kMost = std::numeric_limits<LONG>::max();
    constexpr LONG kLeast = std::numeric_limits<LONG>::min();
    // Client origin (54, 83), as above.
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200);
    // One coordinate overflows and the other does not, so both behaviours show in one call: x
    // would be kMost - 1 + 54 and stops at kMost, while y is an ordinary kLeast + 1 + 83. Plain
    // LONG addition would be undefined behaviour on the first.
    POINT point{kMost - 1, kLeast + 1};
    ASSERT_TRUE(ClientToScreen(frame, &point));
    EXPECT_EQ(kMost, point.x);
    EXPECT_EQ(kLeast + 84, point.y);
    // The opposite direction subtracts the origin, so the low end is the one that overflows:
    // kLeast + 1 - 54 stops at kLeast, and kMost - 83 fits.
    point = POINT{kLeast + 1, kMost};
    ASSERT_TRUE(ScreenToClient(frame, &point));
    EXPECT_EQ(kLeast, point.x);
    EXPECT_EQ(kMost - 83, point.y);
    // A child placed at the far edge: its screen rectangle and the points mapped from it stop at the edge.
    HWND far = Make(WS_CHILD | WS_VISIBLE, kMost - 10, kLeast + 10, 30, 10, frame);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(far, &rect));
    // The left edge kMost - 10 + 54 already stops at kMost, and the right edge stops there too, so
    // the rectangle loses its width. The vertical edges are in range: kLeast + 10 + 83 = kLeast +
    // 93, then 10 more for the height.
    EXPECT_TRUE(rect == (RECT{kMost, kLeast + 93, kMost, kLeast + 103}));
    // The child now sits at the opposite corner: x counts from kLeast and fits after adding 54,
    // while y, kMost - 1 + 83, stops at kMost. Its height of 40 collapses to nothing in the screen
    // rectangle, and its width does not.
    ASSERT_TRUE(SetWindowPos(far, nullptr, kLeast, kMost - 1, 40, 40, SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(far, &rect));
    EXPECT_TRUE(rect == (RECT{kLeast + 54, kMost, kLeast + 94, kMost}));
    POINT points[2] = {{kMost, kMost}, {kLeast, kLeast}};
    // The child's client origin on the screen has already stopped at y = kMost, so the offset to
    // the frame is kMost - 83 vertically and kLeast horizontally. The expected values require that
    // offset to be applied in one step: stopping point 0 at the screen edge first and then
    // subtracting 83 would give kMost - 83 instead of kMost.
    MapWindowPoints(far, frame, points, 2);
    EXPECT_EQ(kMost, points[0].y);
    EXPECT_EQ(kLeast, points[1].x);
    EXPECT_EQ(kLeast + (kMost - 83), points[1].y);
}

// Limits a window to 200 pixels in width by editing the WINDOWPOS that WM_WINDOWPOSCHANGING points
// to, before the new place takes effect. It logs by hand in the Recorder's format, because a
// window of this class does not run the Recorder's procedure, and Trace reads that shared log.
LRESULT Clamping(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder::Log().push_back(Received{window, message, wParam, lParam});
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos->cx > 200) pos->cx = 200;
        // The edited structure is the answer to this message, so it ends here and does not reach
        // DefWindowProc. The other messages do go on to the default handling.
        return 0;
    }
    if (message == WM_MOVE || message == WM_SIZE) Recorder::Log().back().lParam = lParam;
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(GeometryTest, SetWindowPosLetsTheProcedureChangeThePlaceAndReportsMoveAndSize) {
    ASSERT_NE(0, RegisterProc("Clamping", Clamping));
    HWND frame = Make(WS_OVERLAPPED, 0, 0, 400, 300);
    HWND child = CreateWindow("Clamping", "", WS_CHILD, 0, 0, 50, 50, frame, nullptr, nullptr, nullptr);
    // Creation may log messages of its own; they must go, since the assertions below index into
    // the log by position.
    Recorder::Log().clear();
    // The requested width of 500 is cut to 200 by the procedure, so the right edge is 7 + 200 =
    // 207 and not 507. The height of 40 passes unchanged. The frame has neither border nor
    // caption, so the child's screen and client positions agree.
    ASSERT_TRUE(MoveWindow(child, 7, 8, 500, 40, TRUE));
    RECT rect;
    GetWindowRect(child, &rect);
    EXPECT_TRUE(rect == (RECT{7, 8, 207, 48}));
    ASSERT_EQ(
        (std::vector<std::pair<HWND, UINT>>{
            {child, WM_WINDOWPOSCHANGING}, {child, WM_WINDOWPOSCHANGED}, {child, WM_MOVE}, {child, WM_SIZE}}),
        Trace({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    // These indexes count entries of the whole log and not of the trace, so a further message
    // logged among the first four would shift them. WM_MOVE carries the new client origin, and
    // WM_SIZE the width after the procedure's change.
    EXPECT_EQ(MAKELPARAM(7, 8), Recorder::Log()[2].lParam);
    EXPECT_EQ(MAKELPARAM(200, 40), Recorder::Log()[3].lParam);
    Recorder::Log().clear();
    // With SWP_NOSIZE the zero width and height are ignored: the window keeps 200 by 40 and
    // reports a move without a size.
    SetWindowPos(child, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(child, &rect);
    EXPECT_TRUE(rect == (RECT{1, 1, 201, 41}));
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{child, WM_MOVE}}), Trace({WM_MOVE, WM_SIZE}));
}

// Callback for EnumChildWindows that stops the walk once three windows are gathered. `list` is the
// address of the caller's vector, which must outlive the enumeration. Returning false also makes
// EnumChildWindows itself return FALSE, which the caller checks.
BOOL Collect(HWND window, LPARAM list) {
    auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
    windows->push_back(window);
    return windows->size() < 3;
}

TEST_F(GeometryTest, ChildrenKeepCreationOrderUntilMovedInZOrder) {
    // `first` covers 0 to 100 and `second` 50 to 150 in both directions, so they overlap at (60,
    // 60). `third` covers the whole dialog but lacks WS_VISIBLE. `inner` is a grandchild, there to
    // separate direct children from descendants.
    HWND dialog = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND first = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, dialog, 1);
    HWND inner = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first, 4);
    HWND second = Make(WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, dialog, 2);
    HWND third = Make(WS_CHILD, 0, 0, 200, 200, dialog, 3);
    // Among children the first created is the topmost one and later ones go below it. GW_CHILD
    // gives the top of the order and GW_HWNDLAST the bottom, hidden windows included.
    EXPECT_EQ(first, GetWindow(dialog, GW_CHILD));
    EXPECT_EQ(second, GetWindow(first, GW_HWNDNEXT));
    EXPECT_EQ(third, GetWindow(first, GW_HWNDLAST));
    EXPECT_EQ(nullptr, GetWindow(first, GW_HWNDPREV));
    EXPECT_EQ(second, GetDlgItem(dialog, 2));
    // Control 4 exists, but as a child of `first`. The lookup by id covers direct children and
    // does not descend.
    EXPECT_EQ(nullptr, GetDlgItem(dialog, 4));
    EXPECT_EQ(3, GetDlgCtrlID(third));
    std::vector<HWND> all;
    EXPECT_FALSE(EnumChildWindows(dialog, Collect, reinterpret_cast<LPARAM>(&all)));
    // The walk goes depth first: `inner` comes right after its parent and before the next sibling.
    // The callback stops it at three, so `third` is not reached.
    EXPECT_EQ((std::vector<HWND>{first, inner, second}), all);
    // The topmost visible child under the point wins; the hidden third one does not count.
    EXPECT_EQ(first, WindowFromPoint(POINT{60, 60}));
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros meaningless, leaving a pure change of order.
    SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(second, GetWindow(dialog, GW_CHILD));
    EXPECT_EQ(second, WindowFromPoint(POINT{60, 60}));
    EXPECT_EQ(inner, WindowFromPoint(POINT{5, 5}));
    EXPECT_TRUE(IsChild(dialog, inner));
    EXPECT_FALSE(IsChild(inner, dialog));
    // A disabled child gives the point to its parent.
    EnableWindow(second, FALSE);
    // The point goes to the dialog and not to `first`, although `first` is enabled and also lies
    // under (60, 60): a disabled window still hides the siblings below it. ChildWindowFromPoint
    // ignores the disabled state and names `second` itself.
    EXPECT_EQ(dialog, WindowFromPoint(POINT{60, 60}));
    EXPECT_EQ(second, ChildWindowFromPoint(dialog, POINT{60, 60}));
}

TEST_F(GeometryTest, PopupsAnswerTheirOwnerAsParentAndDieWithIt) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    // Without WS_CHILD the parent argument makes `owner` the owner. GetParent reports it, but the
    // popup does not enter the owner's list of children, as the GW_CHILD check shows.
    HWND popup = Make(WS_POPUP, 0, 0, 50, 50, owner);
    EXPECT_EQ(owner, GetParent(popup));
    EXPECT_EQ(owner, GetWindow(popup, GW_OWNER));
    EXPECT_EQ(nullptr, GetWindow(owner, GW_CHILD));
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
    // A child window cannot exist without a parent, so its creation fails with a null handle.
    EXPECT_EQ(nullptr, Make(WS_CHILD, 0, 0, 1, 1));
}

// An owner brought to the top, as when a modal dialog it owned ends and hands it the activation, stays below
// the windows it owns (and theirs), which keep the pointer; a window it does not own falls below it.
TEST_F(GeometryTest, AnOwnerActivatedStaysBelowTheWindowsItOwns) {
    // The three later windows form the test's geometry: `list` is owned by the frame and `page` by
    // `list`, a chain of two, while `stranger` covers (50, 200) and starts above the frame. That
    // point tells whether the frame has passed the stranger.
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    HWND list = Make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, owner);
    HWND page = Make(WS_POPUP | WS_VISIBLE, 200, 10, 100, 100, list);
    HWND stranger = Make(WS_POPUP | WS_VISIBLE, 10, 150, 100, 100);
    SetActiveWindow(owner);
    EXPECT_EQ(list, WindowFromPoint(POINT{50, 50}));
    EXPECT_EQ(page, WindowFromPoint(POINT{250, 50}));
    EXPECT_EQ(owner, WindowFromPoint(POINT{50, 200}));
    // The stranger is free to go above the owner again, since the ordering rule binds an owner to
    // its owned windows and nothing else.
    SetWindowPos(stranger, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(stranger, WindowFromPoint(POINT{50, 200}));
}

// The frame restored and maximised again from its caption's boxes, or by a double click on its caption,
// keeps the window it owns above it, where the pointer finds it; a caption without a maximise box does not
// change its window's size on a double click.
TEST_F(GeometryTest, AFrameRestoredAndMaximisedKeepsItsOwnedWindowAbove) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    // The frame is maximised first, so that the owned window can be placed near the lower right
    // corner of the screen, where the maximised frame certainly lies beneath it.
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    const RECT screen = platform::UsableScreenArea();
    HWND owned =
        Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, screen.right - 150, screen.bottom - 150, 100, 100, frame);
    // The owned window spans from 150 to 50 pixels short of the screen's right and lower edges, so
    // this point is its middle.
    const POINT inOwned{screen.right - 100, screen.bottom - 100};
    ASSERT_EQ(owned, WindowFromPoint(inOwned));
    RECT rect{};
    GetWindowRect(frame, &rect);
    // Taken while the frame is maximised and used for both double clicks below. The messages are
    // sent with HTCAPTION directly, so no hit test decides whether the point is on the caption.
    const POINT caption{rect.left + 60, rect.top + GetSystemMetrics(SM_CYCAPTION) / 2};
    SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(frame));
    SendMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_EQ(owned, WindowFromPoint(inOwned)) << "after Restore and Maximise";
    // The values are the states expected after each double click: the frame enters maximised, so
    // the first click restores it and the second maximises it again.
    for (bool zoomed : {false, true}) {
        SendMessage(frame, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(caption.x, caption.y));
        EXPECT_EQ(zoomed, IsZoomed(frame) != FALSE);
        EXPECT_EQ(owned, WindowFromPoint(inOwned))
            << (zoomed ? "maximised" : "restored") << " by a double click";
    }
    GetWindowRect(owned, &rect);
    SendMessage(owned, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(rect.left + 10, rect.top + 5));
    EXPECT_FALSE(IsZoomed(owned)) << "no maximise box";
}

TEST_F(FrameAndChildTest, MinimiseMaximiseAndRestore) {
    RECT client;
    GetClientRect(frame, &client);
    // Drops the creation messages, so that the last entry examined after maximising belongs to
    // that change.
    Recorder::Log().clear();
    ShowWindow(child, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(child));
    RECT rect;
    GetClientRect(child, &rect);
    // A maximised child fills the parent with its client area, so the two client widths agree and
    // the child's own borders fall outside the parent's client area.
    EXPECT_EQ(client.right, rect.right);
    ASSERT_FALSE(Recorder::Log().empty());
    EXPECT_EQ(static_cast<WPARAM>(SIZE_MAXIMIZED), Recorder::Log().back().wParam);
    ShowWindow(child, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(child));
    // The minimised and maximised states exclude each other, even when the window was maximised
    // just before.
    EXPECT_FALSE(IsZoomed(child));
    GetWindowRect(child, &rect);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), rect.right - rect.left);
    // The child was maximised before it was minimised, yet it comes back at its normal 100 by 80.
    // A top-level frame behaves differently and returns to maximised, as the last test in this
    // unit checks, so the two paths must stay apart.
    ShowWindow(child, SW_RESTORE);
    EXPECT_FALSE(IsIconic(child));
    RECT frameRect;
    GetWindowRect(frame, &frameRect);
    GetWindowRect(child, &rect);
    EXPECT_EQ(100, rect.right - rect.left);
    EXPECT_EQ(80, rect.bottom - rect.top);
    // ShowWindow returns whether the window was visible before the call and not whether it
    // succeeded: true for the first hide, false for the second.
    EXPECT_TRUE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
}

// Holds the flags of the latest WM_WINDOWPOSCHANGING received by any "PositionFlags" window. It is
// not reset between steps, so a ShowWindow that sent no such message would leave the earlier value
// to be compared.
UINT lastPositionFlags = 0;

LRESULT PositionFlags(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING) lastPositionFlags = reinterpret_cast<WINDOWPOS*>(lParam)->flags;
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(GeometryTest, TheMoveToTheIconsPlaceHasFlagsOfItsOwn) {
    ASSERT_NE(0, RegisterProc("PositionFlags", PositionFlags));
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    // Both windows are created before the loop body first runs, so creation messages cannot
    // disturb the flags read inside it. One is top-level and the other a child of the frame, and
    // the same flags are expected of both.
    for (HWND window : {CreateWindow("PositionFlags", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 100, 80,
                                     nullptr, nullptr, nullptr, nullptr),
                        CreateWindow("PositionFlags", "", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                     100, 80, frame, nullptr, nullptr, nullptr)}) {
        ShowWindow(window, SW_MINIMIZE);
        // The whole value is compared for minimising, while restoring and maximising need only
        // lack SWP_NOCOPYBITS. A change to the flags used for the icon's place therefore shows up
        // here at once.
        EXPECT_EQ(0x0174u, lastPositionFlags);
        ShowWindow(window, SW_RESTORE);
        EXPECT_EQ(0u, lastPositionFlags & SWP_NOCOPYBITS);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        EXPECT_EQ(0u, lastPositionFlags & SWP_NOCOPYBITS);
    }
}

TEST_F(GeometryTest, AMaximisedWindowFillsTheUsablePartOfTheScreenAndFollowsIt) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    // Gives the frame's client area in screen coordinates. GetClientRect starts at (0, 0), so its
    // right and bottom are a size and can be added to the mapped corner.
    auto client = [frame] {
        RECT area{};
        GetClientRect(frame, &area);
        POINT corner{0, 0};
        ClientToScreen(frame, &corner);
        return RECT{corner.x, corner.y, corner.x + area.right, corner.y + area.bottom};
    };
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    // The client area starts below the caption and reaches the other three screen edges, so the
    // sizing borders of a maximised window lie off the screen.
    EXPECT_TRUE((RECT{0, caption, 640, 480} == client())) << "the headless screen";
    struct Case {
        RECT whole;
        RECT usable;
    };
    for (const Case& c :
         {Case{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}, Case{{0, 0, 1920, 1080}, {0, 28, 1920, 1080}}}) {
        // The frame is still maximised here, and the first check expects it to have followed the
        // new area without another ShowWindow. The metrics report the whole screen, while the
        // window is held to the usable part: in the second case its client top is 28 plus the
        // caption height.
        platform::SetScreenArea(c.whole, c.usable);
        EXPECT_EQ(c.whole.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(c.whole.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_TRUE(
            (RECT{c.usable.left, c.usable.top + caption, c.usable.right, c.usable.bottom} == client()))
            << "placed anew as the screen changed";
        ShowWindow(frame, SW_RESTORE);
        ShowWindow(frame, SW_SHOWMAXIMIZED);
        EXPECT_TRUE(
            (RECT{c.usable.left, c.usable.top + caption, c.usable.right, c.usable.bottom} == client()))
            << "maximised again";
    }
    // Puts the headless screen back, whose 640 by 480 other tests count on, and checks on the way
    // that a maximised window also follows when the screen shrinks.
    platform::SetScreenArea(platform::kHeadlessScreen, platform::kHeadlessScreen);
    EXPECT_EQ(640, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_TRUE((RECT{0, caption, 640, 480} == client()));
}

TEST_F(FrameAndChildTest, APlacementTakenInAnyShowStateIsGivenBackWhole) {
    HWND other = Make(WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, frame);
    struct Case {
        int command;
        UINT showCmd;
    };
    for (Case c : {Case{SW_SHOWNORMAL, SW_SHOWNORMAL}, Case{SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
                   Case{SW_MINIMIZE, SW_SHOWMINIMIZED}}) {
        // The previous case leaves the child maximised or minimised. Restoring it and then moving
        // it gives each case the same normal position to remember before the command changes the
        // state.
        ShowWindow(child, SW_RESTORE);
        MoveWindow(child, 20, 30, 100, 80, TRUE);
        ShowWindow(child, c.command);
        WINDOWPLACEMENT placement{};
        ASSERT_TRUE(GetWindowPlacement(child, &placement));
        // The structure went in zeroed, so the length was filled in by the call.
        EXPECT_EQ(44u, placement.length);
        EXPECT_EQ(c.showCmd, placement.showCmd);
        // The normal position is reported in the parent's client coordinates and stays (20, 30,
        // 120, 110), even while the window is maximised or an icon.
        EXPECT_TRUE(placement.rcNormalPosition == (RECT{20, 30, 120, 110}));

        // Given to another window it takes the same state, and a restore puts it where the first stood.
        ASSERT_TRUE(SetWindowPlacement(other, &placement));
        EXPECT_EQ(c.command == SW_MINIMIZE, IsIconic(other) != FALSE);
        EXPECT_EQ(c.command == SW_SHOWMAXIMIZED, IsZoomed(other) != FALSE);
        ShowWindow(other, SW_RESTORE);
        RECT rect{};
        GetWindowRect(other, &rect);
        // A RECT is laid out as two consecutive POINTs, so one call maps both corners from the
        // screen to the frame's client area, where the placement's numbers apply.
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_TRUE(rect == (RECT{20, 30, 120, 110})) << c.command;
    }
    WINDOWPLACEMENT wrong{};
    // Starts from a valid placement and then spoils the length, so that the refusal can be put
    // down to the length and not to an empty structure.
    GetWindowPlacement(child, &wrong);
    wrong.length = 40;
    wrong.rcNormalPosition = RECT{0, 0, 10, 10};
    EXPECT_FALSE(SetWindowPlacement(child, &wrong));
    EXPECT_FALSE(GetWindowPlacement(nullptr, &wrong));
    EXPECT_FALSE(GetWindowPlacement(child, nullptr));
}

std::function<void()> whenMoveWaits;  // run once when a move or size waits for input

// Lets a test feed input into the modal loop of a move or size. That loop sends WM_ENTERIDLE when
// it has nothing to read, and the step stored in `whenMoveWaits` then queues what comes next. The
// two MSGF codes keep waits of other kinds from using up the step.
LRESULT Waiting(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && (wParam == MSGF_MOVE || wParam == MSGF_SIZE) && whenMoveWaits) {
        // The step is taken out and the global cleared before the call, so it runs once even if
        // the message comes again meanwhile. The explicit nullptr is needed because a moved-from
        // std::function is not guaranteed to be empty.
        std::function<void()> step = std::move(whenMoveWaits);
        whenMoveWaits = nullptr;
        step();
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A frame at (100, 100), 300 x 200, with a 4-pixel sizing border and its caption below it, holding a
// child with a frame of its own at (10, 10) of its client area, which starts at (104, 123).
TEST_F(GeometryTest, ThePointerMovesAWindowByItsCaptionAndSizesItByItsBorders) {
    ASSERT_NE(0, RegisterProc("Waiting", Waiting));
    HWND frame = CreateWindow("Waiting", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    HWND child = Make(WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 150, 100, frame);
    struct Case {
        const char* what;
        HWND window;
        POINT press;
        POINT release;
        RECT expected;  // on the screen
        bool cancel;
    };
    // The window follows the pointer's travel and not its position: the caption case moves by (20,
    // 30), and the right border goes from 400 to 422. The bottom border is dragged 298 pixels up
    // but stops at a height of 27, the two borders of 4 plus the caption of 19. The child starts
    // at (114, 133) on the screen and moves by (-5, 10).
    const Case cases[] = {
        {"caption", frame, {150, 110}, {170, 140}, {120, 130, 420, 330}, false},
        {"right border", frame, {398, 200}, {420, 200}, {100, 100, 422, 300}, false},
        {"top left corner", frame, {101, 101}, {91, 81}, {90, 80, 400, 300}, false},
        {"bottom border, to the least height", frame, {250, 298}, {250, 0}, {100, 100, 400, 127}, false},
        {"caption, cancelled", frame, {150, 110}, {170, 140}, {100, 100, 400, 300}, true},
        {"child's caption", child, {150, 140}, {145, 150}, {109, 143, 259, 243}, false},
    };
    for (const Case& c : cases) {
        // Every case leaves the windows somewhere else, so both go back to their places and the
        // resulting messages are cleared before the press.
        MoveWindow(frame, 100, 100, 300, 200, TRUE);
        MoveWindow(child, 10, 10, 150, 100, TRUE);
        test.DispatchPending();
        platform::SendMouseInput(WM_LBUTTONDOWN, c.press, MK_LBUTTON);
        // The pointer goes on once the press holds the capture, wherever it goes.
        whenMoveWaits = [&c] {
            // Capturing `c` by reference is sound because the step runs within this iteration's
            // DispatchPending. Escape is queued before the release, since the release would
            // otherwise end the move and keep the new place.
            platform::SendMouseInput(WM_MOUSEMOVE, c.release, MK_LBUTTON);
            if (c.cancel) platform::SendKeyInput(VK_ESCAPE, true);
            platform::SendMouseInput(WM_LBUTTONUP, c.release, 0);
        };
        // Handling the press enters the move loop from inside this call, and the call returns once
        // the release or Escape has ended that loop.
        test.DispatchPending();
        // An empty function shows that the step ran, and so that the press did start a move or
        // size. Without this check the cancelled case would pass even if nothing had happened.
        EXPECT_FALSE(whenMoveWaits) << c.what;
        RECT rect{};
        GetWindowRect(c.window, &rect);
        EXPECT_TRUE(rect == c.expected)
            << c.what << ": " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        EXPECT_EQ(nullptr, GetCapture()) << c.what;
    }
}

std::vector<WPARAM> systemCommands;  // what the caption boxes asked of a "Boxes" window

// Records system commands and swallows them, so the window is not closed, minimised or maximised
// by a click and its boxes stay in place. The mask drops the low four bits, which Windows reserves
// for its own use in WM_SYSCOMMAND.
LRESULT Boxes(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SYSCOMMAND) return DefWindowProc(window, message, wParam, lParam);
    systemCommands.push_back(wParam & 0xFFF0);
    return 0;
}

// Windows at (100, 100), 300 x 200: the close box spans x 378 to 393 on the screen, the maximise box
// 360 to 375 and the minimise box 344 to 359, all at y 105 to 120.
TEST_F(GeometryTest, CaptionBoxesAnswerTheirHitCodesAndAClickGivesTheirCommand) {
    ASSERT_NE(0, RegisterProc("Boxes", Boxes));
    struct Case {
        const char* what;
        DWORD style;
        POINT at;
        LRESULT hit;
        std::vector<WPARAM> commands;
    };
    const DWORD sizing = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    // Either of the two sizing styles brings both boxes, and the one without its style is greyed:
    // it keeps its hit code but gives no command. With neither style the same point is plain
    // caption. The gap case uses x 377, between the maximise box ending at 375 and the close box
    // starting at 378.
    const Case cases[] = {
        {"close", WS_OVERLAPPEDWINDOW, {386, 113}, HTCLOSE, {SC_CLOSE}},
        {"maximise", WS_OVERLAPPEDWINDOW, {368, 113}, HTMAXBUTTON, {SC_MAXIMIZE}},
        {"minimise", WS_OVERLAPPEDWINDOW, {352, 113}, HTMINBUTTON, {SC_MINIMIZE}},
        {"gap before the close box", WS_OVERLAPPEDWINDOW, {377, 113}, HTCAPTION, {}},
        {"greyed minimise box", sizing | WS_MAXIMIZEBOX, {352, 113}, HTMINBUTTON, {}},
        {"maximise box with only the minimise style", sizing | WS_MINIMIZEBOX, {368, 113}, HTMAXBUTTON, {}},
        {"no sizing boxes", sizing, {368, 113}, HTCAPTION, {}},
        {"no close box without a system menu", WS_CAPTION | WS_THICKFRAME, {386, 113}, HTCAPTION, {}},
    };
    for (const Case& c : cases) {
        HWND window = CreateWindow("Boxes", "", c.style | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                                   nullptr, nullptr);
        test.DispatchPending();
        EXPECT_EQ(c.hit, SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y))) << c.what;
        // Points on the caption are checked by hit code alone, because a press there would begin
        // moving the window.
        if (c.hit != HTCAPTION) {
            systemCommands.clear();
            platform::SendMouseInput(WM_LBUTTONDOWN, c.at, MK_LBUTTON);
            platform::SendMouseInput(WM_LBUTTONUP, c.at, 0);
            test.DispatchPending();
            EXPECT_EQ(c.commands, systemCommands) << c.what;
            EXPECT_EQ(nullptr, GetCapture()) << c.what;
        }
        // The windows share one place on the screen, so the old one must go before the next can be
        // clicked. Advancing the clock by a second keeps two cases' clicks from being taken
        // together as a double click.
        DestroyWindow(window);
        test.AdvanceTime(1000);
    }
}

TEST_F(GeometryTest, ACaptionBoxActsOnlyOnAReleaseOverItAndRestoresAMaximisedWindow) {
    ASSERT_NE(0, RegisterProc("Boxes", Boxes));
    HWND window = CreateWindow("Boxes", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    test.DispatchPending();
    // Presses at the first point, moves through the whole path and releases at its last point,
    // then returns the commands this gave. The input is queued in full before it is dispatched, so
    // the loop that tracks the box finds its release waiting.
    auto press = [this](std::initializer_list<POINT> path) {
        systemCommands.clear();
        test.AdvanceTime(1000);
        platform::SendMouseInput(WM_LBUTTONDOWN, *path.begin(), MK_LBUTTON);
        for (POINT p : path) platform::SendMouseInput(WM_MOUSEMOVE, p, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, *(path.end() - 1), 0);
        test.DispatchPending();
        return systemCommands;
    };
    // y 140 is below the boxes, which end at 120, so the release cancels the click. Releasing on
    // the maximise box gives neither command, and coming back to (380, 110), inside the close box,
    // makes the click count again.
    EXPECT_EQ(std::vector<WPARAM>{}, press({{386, 113}, {386, 140}})) << "moved off the box";
    EXPECT_EQ(std::vector<WPARAM>{}, press({{386, 113}, {368, 113}})) << "released over another box";
    EXPECT_EQ(std::vector<WPARAM>{SC_CLOSE}, press({{386, 113}, {386, 140}, {380, 110}})) << "back on it";
    EXPECT_TRUE(IsWindow(window));

    // ShowWindow changes the state directly and not through WM_SYSCOMMAND, so the procedure that
    // swallows commands does not prevent it.
    ShowWindow(window, SW_MAXIMIZE);
    test.DispatchPending();
    RECT rect{};
    GetWindowRect(window, &rect);
    // The box rectangle counts from the window's own corner, so the window's screen position is
    // added, and 2 pixels more to land inside the box. On a maximised window this same box asks
    // for SC_RESTORE.
    RECT box = platform::CaptionBoxRect(*platform::FindWindowRecord(window), HTMAXBUTTON);
    POINT maximise{rect.left + box.left + 2, rect.top + box.top + 2};
    EXPECT_EQ(HTMAXBUTTON, SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(maximise.x, maximise.y)));
    EXPECT_EQ(std::vector<WPARAM>{SC_RESTORE}, press({maximise}));
}

TEST_F(GeometryTest, FocusMovesWithKillAndSetFocusAndLeavesWhatIsDisabled) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    HWND panel = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, panel);
    HWND other = Make(WS_CHILD | WS_VISIBLE, 0, 50, 50, 10, frame);
    EXPECT_EQ(frame, GetActiveWindow());
    EXPECT_EQ(frame, GetFocus());
    Recorder::Log().clear();
    // SetFocus returns the window that had the focus before, and the loser hears of the change
    // before the winner does.
    EXPECT_EQ(frame, SetFocus(edit));
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{frame, WM_KILLFOCUS}, {edit, WM_SETFOCUS}}),
              Trace({WM_KILLFOCUS, WM_SETFOCUS}));
    // Disabling an ancestor of the focus takes the focus away; a disabled window cannot take it.
    EXPECT_FALSE(EnableWindow(panel, FALSE));
    // The focus was on `edit`, which is itself enabled; it is lost because its parent `panel` is
    // not. EnableWindow returns whether the window was disabled before, hence false on the first
    // call and true on the next two.
    EXPECT_EQ(nullptr, GetFocus());
    EXPECT_TRUE(EnableWindow(panel, FALSE));
    EXPECT_EQ(nullptr, SetFocus(panel));
    EXPECT_EQ(nullptr, GetFocus());
    EXPECT_TRUE(EnableWindow(panel, TRUE));
    EXPECT_FALSE(IsWindowEnabled(nullptr));
    // Gives the focus to a child, so that the next trace can show WM_KILLFOCUS going to the
    // focused window while WM_ACTIVATE goes to the frame.
    SetFocus(other);
    // A second top-level window takes the activation; the first one's focus goes with it.
    Recorder::Log().clear();
    HWND second = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 100, 100);
    EXPECT_EQ(second, GetActiveWindow());
    EXPECT_EQ(second, GetFocus());
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{
                  {frame, WM_ACTIVATE}, {other, WM_KILLFOCUS}, {second, WM_ACTIVATE}, {second, WM_SETFOCUS}}),
              Trace({WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}));
    // Destroyed, it hands the activation back to the window below, which takes the focus itself.
    DestroyWindow(second);
    EXPECT_EQ(frame, GetActiveWindow());
    // The focus returns to the frame and not to `other`, which held it when the activation left:
    // the frame's earlier focus is not remembered.
    EXPECT_EQ(frame, GetFocus());
}

TEST_F(GeometryTest, WindowTextGoesThroughTextMessagesAndIsCutToTheBuffer) {
    HWND window = Make(WS_OVERLAPPED, 0, 0, 10, 10);
    ASSERT_TRUE(SetWindowText(window, "Vexillor"));
    EXPECT_EQ(8, GetWindowTextLength(window));
    // Five bytes leave room for four characters and the terminator. The returned count leaves the
    // terminator out, while GetWindowTextLength reports the full 8.
    char buffer[5];
    EXPECT_EQ(4, GetWindowText(window, buffer, sizeof buffer));
    EXPECT_STREQ("Vexi", buffer);
    // A failed call still empties the buffer, so the caller does not read the text left from
    // before.
    EXPECT_EQ(0, GetWindowText(nullptr, buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    HWND item = Make(WS_CHILD, 0, 0, 1, 1, window, 12);
    ASSERT_TRUE(SetDlgItemText(window, 12, "OK"));
    EXPECT_EQ(2u, GetDlgItemText(window, 12, buffer, sizeof buffer));
    EXPECT_EQ(item, GetDlgItem(window, 12));
    EXPECT_FALSE(SetDlgItemText(window, 13, "none"));
}

TEST_F(GeometryTest, InvalidationBringsPaintForParentsBeforeChildrenUntilValidated) {
    // The frame starts hidden, which makes its visible child invisible too; showing the frame is
    // what brings both into play. `hidden` covers the whole frame, to show that a child without
    // WS_VISIBLE takes no part in painting.
    HWND frame = Make(WS_POPUP, 0, 0, 200, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, frame);
    HWND hidden = Make(WS_CHILD, 0, 0, 200, 200, frame);
    MSG msg;
    // Nothing is shown yet: nothing to paint.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ShowWindow(frame, SW_SHOW);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_TRUE(update == (RECT{0, 0, 20, 20}));
    EXPECT_FALSE(GetUpdateRect(hidden, &update, FALSE) && IsWindowVisible(hidden));
    Recorder::Log().clear();
    test.DispatchPending();
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{frame, WM_PAINT}, {child, WM_PAINT}}), Trace({WM_PAINT}));
    // Painting has cleared the update area, so the rectangles that follow come from the calls
    // below alone.
    EXPECT_FALSE(GetUpdateRect(frame, nullptr, FALSE));
    // A box of the parent reaches the child only where it overlaps it.
    RECT box{0, 0, 55, 58};
    InvalidateRect(frame, &box, FALSE);
    ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
    // The child starts at (50, 50) in the frame and the box ends at (55, 58), leaving an overlap
    // of 5 by 8 in the child's own coordinates.
    EXPECT_TRUE(update == (RECT{0, 0, 5, 8}));
    RECT more{100, 100, 110, 110};
    InvalidateRect(frame, &more, FALSE);
    GetUpdateRect(frame, &update, FALSE);
    // GetUpdateRect gives the bounding box: two separate invalid areas, one ending at (55, 58) and
    // one at (110, 110), are reported as one rectangle around both.
    EXPECT_TRUE(update == (RECT{0, 0, 110, 110}));
    RECT top{0, 0, 200, 30};
    // The strip spans the frame's full width, so removing it moves the top of the bounding box to
    // 30. A narrower one could leave parts beside it and the bounds as they were.
    ValidateRect(frame, &top);
    GetUpdateRect(frame, &update, FALSE);
    EXPECT_TRUE(update == (RECT{0, 30, 110, 110}));
    Recorder::Log().clear();
    // Paints at once, without the message queue, and reaches the invalid child as well. The peek
    // after it finds nothing, so no second WM_PAINT is waiting.
    UpdateWindow(frame);
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{frame, WM_PAINT}, {child, WM_PAINT}}), Trace({WM_PAINT}));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(GeometryTest, MovingAChildRepaintsWhereItWasAndWhereItGoes) {
    HWND frame = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, frame);
    test.DispatchPending();
    MoveWindow(child, 100, 10, 20, 20, TRUE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(frame, &update, FALSE));
    // The old place (10, 10, 30, 30) and the new one (100, 10, 120, 30) are both invalid in the
    // parent, and their bounding box is (10, 10, 120, 30).
    EXPECT_TRUE(update == (RECT{10, 10, 120, 30}));
    EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));
    test.DispatchPending();
    // A final argument of FALSE moves the window without invalidating the parent, leaving any
    // repainting to the caller.
    MoveWindow(child, 0, 0, 20, 20, FALSE);
    EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE));
}

TEST_F(GeometryTest, MouseInputAsksForTheCursorThenPostsInClientCoordinates) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, frame);
    test.DispatchPending();
    Recorder::Log().clear();
    // The frame's client area starts at (104, 123).
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{120, 140}, MK_LBUTTON);
    test.DispatchPending();
    ASSERT_EQ(
        (std::vector<std::pair<HWND, UINT>>{
            {child, WM_NCHITTEST}, {child, WM_SETCURSOR}, {frame, WM_SETCURSOR}, {child, WM_LBUTTONDOWN}}),
        Trace({WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}));
    // The child's client area starts at (104 + 10, 123 + 10) = (114, 133), so the press at (120,
    // 140) arrives as (6, 7). WM_SETCURSOR goes first to the child and then to its parent before
    // the button message is delivered.
    EXPECT_EQ(MAKELPARAM(6, 7), Recorder::Log().back().lParam);
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), Recorder::Log().back().wParam);
    // The caption gets the non-client form, in screen coordinates.
    Recorder::Log().clear();
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{150, 110}, MK_LBUTTON);
    // The release is queued before anything is dispatched, because the caption press starts a move
    // loop that needs it to end.
    platform::SendMouseInput(WM_LBUTTONUP, POINT{150, 110}, 0);
    test.DispatchPending();
    ASSERT_EQ((std::vector<std::pair<HWND, UINT>>{{frame, WM_NCLBUTTONDOWN}}),
              Trace({WM_NCLBUTTONDOWN, WM_LBUTTONDOWN}));
    // Searched for and not taken from the end of the log, since the move loop may log further
    // messages after the press.
    auto press = std::find_if(Recorder::Log().begin(), Recorder::Log().end(),
                              [](const Received& r) { return r.message == WM_NCLBUTTONDOWN; });
    ASSERT_NE(Recorder::Log().end(), press);
    EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), press->wParam);
    // The capture takes everything, in its own client coordinates, without asking for the cursor.
    SetCapture(child);
    Recorder::Log().clear();
    platform::SendMouseInput(WM_MOUSEMOVE, POINT{300, 250}, 0);
    test.DispatchPending();
    ASSERT_EQ((std::vector<std::pair<HWND, UINT>>{{child, WM_MOUSEMOVE}}),
              Trace({WM_SETCURSOR, WM_MOUSEMOVE}));
    // The pointer is far outside the child, yet the position is still counted from the child's
    // origin: 300 - 114 = 186 and 250 - 133 = 117.
    EXPECT_EQ(MAKELPARAM(186, 117), Recorder::Log().back().lParam);
    // The capture must go before the next press, which is meant to find its window by position and
    // meet the disabled frame.
    ReleaseCapture();
    // A disabled top-level window only beeps at a press.
    EnableWindow(frame, FALSE);
    Recorder::Log().clear();
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{120, 140}, MK_LBUTTON);
    test.DispatchPending();
    EXPECT_TRUE(Trace({WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(1u, test.Beeps().size());
}

TEST_F(GeometryTest, KeysGoToTheFocusAndAltMakesThemSystemKeysButItsOwnAfterAnotherKey) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, frame);
    SetFocus(child);
    test.DispatchPending();
    Recorder::Log().clear();
    // A goes down and up as a plain key. Alt and the F pressed with it come as system keys, but
    // Alt's own release after F is a plain WM_KEYUP. The second Alt, with no key between, ends in
    // WM_SYSKEYUP. A single trace covers all of this, so the order between the groups is checked
    // too.
    platform::SendKeyInput('A', true);
    platform::SendKeyInput('A', false);
    platform::SendKeyInput(VK_MENU, true);
    platform::SendKeyInput('F', true);
    platform::SendKeyInput('F', false);
    platform::SendKeyInput(VK_MENU, false);
    // Alt let go alone, the key of the menu bar.
    platform::SendKeyInput(VK_MENU, true);
    platform::SendKeyInput(VK_MENU, false);
    test.DispatchPending();
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{child, WM_KEYDOWN},
                                                  {child, WM_KEYUP},
                                                  {child, WM_SYSKEYDOWN},
                                                  {child, WM_SYSKEYDOWN},
                                                  {child, WM_SYSKEYUP},
                                                  {child, WM_KEYUP},
                                                  {child, WM_SYSKEYDOWN},
                                                  {child, WM_SYSKEYUP}}),
              Trace({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}))
        << "Alt let go after another key comes as a plain key";
}

// The key flags of mouse messages tell Ctrl and Shift as they were held when the mouse input came, the key
// input given before it and not yet taken counting, whatever flags the pointing device gave.
TEST_F(GeometryTest, MouseMessagesCarryTheModifierKeysHeldAtTheirInput) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    SetFocus(frame);
    test.DispatchPending();
    struct Case {
        std::vector<int> held;
        WPARAM given;
        WPARAM delivered;
    };
    // The last case gives Ctrl and Shift flags from the device while neither key is down, and they
    // must be dropped. The buttons are passed through as given.
    const Case cases[] = {
        {{}, MK_LBUTTON, MK_LBUTTON},
        {{VK_CONTROL}, MK_LBUTTON, MK_LBUTTON | MK_CONTROL},
        {{VK_SHIFT}, MK_LBUTTON, MK_LBUTTON | MK_SHIFT},
        {{VK_CONTROL, VK_SHIFT}, MK_LBUTTON | MK_RBUTTON, MK_LBUTTON | MK_RBUTTON | MK_CONTROL | MK_SHIFT},
        {{}, MK_LBUTTON | MK_CONTROL | MK_SHIFT, MK_LBUTTON},
    };
    for (const Case& c : cases) {
        Recorder::Log().clear();
        // The whole sequence is queued before the single dispatch. Had the modifiers been read at
        // delivery, the keys would already be up and the press would lack its flags. The keys go
        // up before the button does, so the last message is expected without modifiers whatever
        // the case.
        for (int key : c.held) platform::SendKeyInput(key, true);
        platform::SendMouseInput(WM_LBUTTONDOWN, POINT{100, 100}, c.given);
        platform::SendMouseInput(WM_MOUSEMOVE, POINT{110, 100}, c.given);
        for (int key : c.held) platform::SendKeyInput(key, false);
        platform::SendMouseInput(WM_LBUTTONUP, POINT{110, 100}, c.given & ~static_cast<WPARAM>(MK_LBUTTON));
        test.DispatchPending();
        std::vector<WPARAM> keys;
        for (const Received& r : Recorder::Log())
            if (r.window == frame &&
                (r.message == WM_LBUTTONDOWN || r.message == WM_MOUSEMOVE || r.message == WM_LBUTTONUP))
                keys.push_back(r.wParam);
        // The release was given without MK_LBUTTON, so the right button is the one flag that can
        // be left in it.
        EXPECT_EQ((std::vector<WPARAM>{c.delivered, c.delivered, c.given & MK_RBUTTON}), keys)
            << "held " << c.held.size() << " keys, given " << c.given;
    }
    // Outside the client area the flags are the hit-test code still.
    test.PressKey(VK_CONTROL);
    Recorder::Log().clear();
    platform::SendMouseInput(WM_MOUSEMOVE, POINT{150, 10}, 0);
    // The point is on the caption, where wParam must hold HTCAPTION; adding MK_CONTROL for the
    // held key would turn it into a different hit code.
    test.DispatchPending();
    test.ReleaseKey(VK_CONTROL);
    ASSERT_FALSE(Recorder::Log().empty());
    EXPECT_EQ(static_cast<UINT>(WM_NCMOUSEMOVE), Recorder::Log().back().message);
    EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), Recorder::Log().back().wParam);
}

// A press on a frame disabled under a modal dialog brings that dialog to the top and activates it, whether
// it is owned by the frame or by a window the frame owns; restored with its dialog open, the frame hands the
// activation on to the dialog.
TEST_F(GeometryTest, APressOnAFrameDisabledUnderADialogBringsTheDialogUp) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    HWND menu = Make(WS_POPUP | WS_VISIBLE, 150, 150, 100, 100, frame);
    // The dialog is owned by `menu` and not by the frame directly, so finding it from the frame
    // takes two steps of ownership. Both windows between it and the desktop are disabled below,
    // leaving the dialog as the enabled popup to be found.
    HWND dialog = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 10, 150, 100, menu);
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 200, 200);
    EnableWindow(frame, FALSE);
    EnableWindow(menu, FALSE);
    SetActiveWindow(other);
    ASSERT_EQ(other, WindowFromPoint(POINT{320, 250}));
    // The point (20, 100) belongs to the frame alone. Nothing is dispatched before the next check,
    // so the dialog must already be active when SendMouseInput returns.
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{20, 100}, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, POINT{20, 100}, 0);
    EXPECT_EQ(dialog, GetActiveWindow());
    EXPECT_EQ(dialog, WindowFromPoint(POINT{320, 50})) << "the dialog comes above the other window";
    EXPECT_EQ(nullptr, platform::BringUpEnabledPopup(other)) << "a window that owns none";
    ShowWindow(frame, SW_MINIMIZE);
    SetActiveWindow(other);
    // Restoring would normally activate the frame, but it is still disabled, so the activation has
    // to pass on to the dialog at the end of the chain.
    ShowWindow(frame, SW_RESTORE);
    EXPECT_EQ(dialog, GetActiveWindow());
}

// A frame minimised from maximised comes back maximised; one restored larger than the part of the screen
// left to windows, or partly off it, comes back inside it, smaller only where it must be.
TEST_F(GeometryTest, ARestoredFrameComesBackMaximisedOrInsideTheUsableScreen) {
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    RECT maximised{};
    GetWindowRect(frame, &maximised);
    ShowWindow(frame, SW_MINIMIZE);
    ShowWindow(frame, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(frame));
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_TRUE(rect == maximised);
    // Coming back from the icon took the frame to maximised, so a second restore is needed to
    // reach its normal size.
    ShowWindow(frame, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(frame));
    struct Case {
        RECT placed;
        RECT expected;
    };
    // The headless screen is 640 x 480.
    for (const Case& c :
         {Case{{-4, -4, 704, 542}, {0, 0, 640, 480}}, Case{{500, 400, 700, 500}, {440, 380, 640, 480}},
          Case{{20, 30, 320, 230}, {20, 30, 320, 230}}}) {
        // The place is set while the frame is in its normal state, so maximising remembers it
        // unchanged. The fitting to the screen is looked for after the restore that follows.
        SetWindowPos(frame, nullptr, c.placed.left, c.placed.top, c.placed.right - c.placed.left,
                     c.placed.bottom - c.placed.top, SWP_NOZORDER);
        ShowWindow(frame, SW_SHOWMAXIMIZED);
        ShowWindow(frame, SW_RESTORE);
        GetWindowRect(frame, &rect);
        EXPECT_TRUE(rect == c.expected)
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
}

}  // namespace
