// Windows with WinG back buffers: the buffer in both row orders and at a zero side, the frame measured at
// creation, moves that keep the buffer, dirty boxes copied one by one, the window procedure's mouse,
// command, cursor and palette handling, and what the window gives up when it goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/display/Window.h"
#include "framework/display/WindowMessages.h"
#include "platform/core/backend.h"
#include "platform/display/cursors.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/WindowFixture.h"

namespace {

using fixtures::Attach;

using fixtures::At;

// A window whose tiles are test tiles and whose mouse handlers record what reached them.
using RecordingWindow = fixtures::Recording<WindowsWindow>;

// A tile that fills itself with its colour whenever it redraws.
struct PaintedTile : fixtures::TestTile {
    PaintedTile(Box box, uint8_t colour) : TestTile(box), colour(colour) {}
    // With no dirty box the tile leaves the buffer alone, so its colour in the pixels shows that
    // an invalidation reached it. The list is read before the base class's redraw runs.
    void Redraw() override {
        if (!DirtyBoxes().IsEmpty()) Fill(colour);
        Tile::Redraw();
    }
    uint8_t colour;
};

class WindowTest : public fixtures::WindowFixture {
  protected:
    // A top-level window of that client size at (20, 30), created and bound.
    std::unique_ptr<RecordingWindow> Created(Dim client = Dim(120, 80)) {
        // The size given here differs from every client size the tests ask for, so a size or
        // buffer that matches the client after creation can only come from Create.
        auto window =
            std::make_unique<RecordingWindow>(Point(20, 30), Dim(10, 10), "Test", nullptr, nullptr, nullptr);
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so
        // compiles only in a function returning void.
        EXPECT_EQ(1, window->Create(client, "GenericWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr));
        return window;
    }
};

// One window size under one recommended row order; a zero in `size` selects the 1 x 1
// expectations.
struct BufferCase {
    std::string what;
    bool bottomUp;
    Dim size;
};

class BackBufferTest : public WindowTest, public ::testing::WithParamInterface<BufferCase> {};

// The buffer keeps the recommended row order, a zero side gives a 1 x 1 buffer and a surface without
// pixels, and what a tile draws lands at the same place in the WinG bitmap.
TEST_P(BackBufferTest, FollowsTheRecommendedRowOrder) {
    const BufferCase& c = GetParam();
    platform::SetRecommendedBottomUp(c.bottomUp);
    // The remembered order is dropped before the window is built, since the constructor already
    // makes the buffer; otherwise an order left from an earlier case could decide it.
    Bitmap::ForgetRowOrder();
    WindowsWindow window(Point(0, 0), c.size, nullptr, nullptr, nullptr, nullptr);
    // Create is never called in this test, so everything below rests on the buffer that the
    // constructor made.
    std::optional<platform::SurfaceView> view = platform::SurfaceOf(window.GetWingDC());
    ASSERT_TRUE(view.has_value());
    // A bottom-up surface has its top row last in memory, so stepping down a row means going back,
    // hence the negative stride. At() starts from the top row and multiplies by the stride, which
    // makes the pixel checks below the same for both orders.
    EXPECT_EQ(c.bottomUp, view->stride < 0);
    // The window reports the size it was asked for even when the bitmap differs: for 0 x 5
    // GetSize() is still 0 x 5, the WinG surface is 1 x 1 and GetPixels() is null.
    EXPECT_EQ(c.size, window.GetSize());
    const bool empty = c.size.width == 0 || c.size.height == 0;
    EXPECT_EQ(empty ? 1 : c.size.width, view->width);
    EXPECT_EQ(empty ? 1 : c.size.height, view->height);
    EXPECT_EQ(empty, window.GetPixels() == nullptr);
    if (empty) return;
    // Covers columns 2 to 4 and rows 1 to 2, off centre in both buffers, so a picture turned
    // upside down would not pass.
    PaintedTile tile(Box(2, 1, 3, 2), 9);
    Attach(tile, window);
    // No box is added by hand: the tile fills itself only when dirty, so attaching it must already
    // have left it to be drawn.
    window.Redraw();
    for (int y = 0; y < c.size.height; ++y)
        for (int x = 0; x < c.size.width; ++x)
            EXPECT_EQ(x >= 2 && x < 5 && y >= 1 && y < 3 ? 9 : 0, At(*view, x, y)) << x << "," << y;
    // The view taken at the start still serves here, because clearing wipes the same buffer and
    // does not replace it.
    window.Clear();
    for (int y = 0; y < c.size.height; ++y)
        for (int x = 0; x < c.size.width; ++x) EXPECT_EQ(0, At(*view, x, y)) << x << "," << y;
}

// The widths 10 and 7 are no multiples of 4, so rows padded to 12 and 8 bytes are covered too, and
// each row order also meets one zero side.
INSTANTIATE_TEST_SUITE_P(Orders, BackBufferTest,
                         ::testing::Values(BufferCase{"TopDown", false, Dim(10, 5)},
                                           BufferCase{"BottomUp", true, Dim(7, 4)},
                                           BufferCase{"TopDownNoWidth", false, Dim(0, 5)},
                                           BufferCase{"BottomUpNoHeight", true, Dim(6, 0)}),
                         fixtures::NameFromWhat());

TEST_F(WindowTest, CreationMeasuresTheFrameAndBuildsTheBufferAtTheClientSize) {
    auto window = Created(Dim(120, 80));
    RECT frame{0, 0, 120, 80};
    // The rectangle grows outwards from the client area, so left and top may turn negative; the
    // outer width less 120 is the left and right borders together. WS_VISIBLE is left out as it
    // adds nothing to the frame.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(Dim(static_cast<int16_t>(frame.right - frame.left - 120),
                  static_cast<int16_t>(frame.bottom - frame.top - 80)),
              window->GetFrameSize());
    EXPECT_EQ(Dim(120, 80), window->GetSize());
    std::optional<platform::SurfaceView> view = platform::SurfaceOf(window->GetWingDC());
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(120, view->width);
    EXPECT_EQ(80, view->height);
    // Slot 0 of the native window's extra bytes leads from the handle back to the object. The
    // value is cast without adjustment, so the check holds only while the stored pointer has the
    // same address as the whole object.
    EXPECT_EQ(window.get(), reinterpret_cast<RecordingWindow*>(GetWindowLongPtr(window->GetHwnd(), 0)));
    char text[16] = {};
    GetWindowText(window->GetHwnd(), text, sizeof text);
    EXPECT_STREQ("Test", text);
    // A second window shares the class without registering it again (which would show a failure box).
    auto second = Created(Dim(30, 20));
    EXPECT_EQ(Dim(30, 20), second->GetSize());
}

TEST_F(WindowTest, MovesKeepTheBufferAndOnlyAClientSizeChangeRebuildsIt) {
    auto window = Created(Dim(120, 80));
    HWND hwnd = window->GetHwnd();
    // The bitmap handle serves as the buffer's identity: equal handles later mean that nothing was
    // rebuilt.
    const HBITMAP buffer = window->GetBackBuffer();
    SetWindowPos(hwnd, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Point(50, 60), window->GetWindowPosition());
    window->MoveTo(Point(5, 6));
    EXPECT_EQ(Point(5, 6), window->GetWindowPosition());
    EXPECT_EQ(Dim(120, 80), window->GetSize());
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // A size request with the outer size unchanged leaves the client at 120 x 80, so even a real
    // resize call must keep the buffer.
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(buffer, window->GetBackBuffer());

    // The frame stays the same, so the outer change passes straight to the client: 120 + 10 by 80
    // - 20 is 130 x 60.
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left + 10, rect.bottom - rect.top - 20,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Dim(130, 60), window->GetSize());
    EXPECT_NE(buffer, window->GetBackBuffer());
    // Shrunk past its frame, the client is empty and the buffer 1 x 1.
    SetWindowPos(hwnd, nullptr, 0, 0, 2, 2, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Dim(0, 0), window->GetSize());
}

TEST_F(WindowTest, TheMoveToAnIconGivesTheIconsSize) {
    auto window = Created();
    // The two values differ only in the bit 0x0004, and both must be taken as the move to an icon.
    for (UINT flags : {0x0170u, 0x0174u}) {
        WINDOWPOS position{window->GetHwnd(), nullptr, 3, 4, 300, 200, flags};
        // Handed straight to the object, so the native window does not move. The handler answers
        // by rewriting the structure in place, 300 x 200 becoming 32 x 32, while it takes over the
        // position (3, 4).
        EXPECT_EQ(0, window->HandleMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position)));
        EXPECT_EQ(32, position.cx);
        EXPECT_EQ(32, position.cy);
        EXPECT_EQ(Point(3, 4), window->GetWindowPosition());
    }
    // The icon's 32 x 32 must not be taken for a client size, or the buffer would be rebuilt for
    // it.
    EXPECT_EQ(Dim(120, 80), window->GetSize());
}

TEST_F(WindowTest, PaintCopiesTheDirtyBoxesOneByOneAndEmptiesTheList) {
    auto window = Created(Dim(40, 30));
    // Uses up whatever creation left in the list, so that the second Paint has just the two boxes
    // below to copy.
    window->Paint();
    // Pixels written behind the display's back reach the screen only where a box says so.
    uint8_t* pixels = window->GetPixels();
    // Runs over stride times height, row padding included; as each byte gets the same value, the
    // row order does not matter.
    for (int32_t i = 0; i < window->GetStride() * 30; ++i) pixels[i] = 5;
    window->AddDirtyBox(Box(1, 2, 3, 4));
    window->AddDirtyBox(Box(20, 10, 5, 5));
    window->Paint();
    EXPECT_TRUE(window->DirtyBoxes().IsEmpty());
    std::optional<platform::SurfaceView> screen = platform::WindowSurface(window->GetHwnd());
    ASSERT_TRUE(screen.has_value());
    int painted = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // A Box is x, y, width and height, so (1, 2, 3, 4) covers columns 1 to 3 and rows 2 to
            // 5.
            const bool inBox =
                (x >= 1 && x < 4 && y >= 2 && y < 6) || (x >= 20 && x < 25 && y >= 10 && y < 15);
            EXPECT_EQ(inBox ? 5 : 0, At(*screen, x, y)) << x << "," << y;
            painted += At(*screen, x, y) == 5;
        }
    // 12 + 25 = 37 pixels. One copy of the rectangle around both boxes would have painted 24 x 13
    // = 312.
    EXPECT_EQ(3 * 4 + 5 * 5, painted);
}

TEST_F(WindowTest, WhatTheTilesRedrewReachesTheScreen) {
    auto window = Created(Dim(40, 30));
    PaintedTile tile(Box(4, 4, 10, 6), 7);
    Attach(tile, *window);
    window->Paint();
    // The first Paint came before this, so what shows below comes from this invalidation. Redraw
    // then puts the tile into the back buffer and only the following Paint takes it to the screen.
    tile.InvalidateDeep(Box(0, 0, 10, 6));
    window->Redraw();
    window->Paint();
    std::optional<platform::SurfaceView> screen = platform::WindowSurface(window->GetHwnd());
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(7, At(*screen, 4, 4));
    // The tile takes columns 4 to 13 and rows 4 to 9, so this is its last pixel and (14, 9) the
    // first one beside it.
    EXPECT_EQ(7, At(*screen, 13, 9));
    EXPECT_EQ(0, At(*screen, 14, 9));
}

TEST_F(WindowTest, NothingIsCopiedBeforeTheWindowExists) {
    WindowsWindow window(Point(0, 0), Dim(20, 10), nullptr, nullptr, nullptr, nullptr);
    window.Clear();
    window.Paint();
    // Without a native window Paint must keep the list, so that the box is still there to copy
    // once a window exists.
    EXPECT_EQ(1, window.DirtyBoxes().Count());
}

TEST_F(WindowTest, MouseMessagesBecomeTheDisplaysEventsWithSignedPoints) {
    auto window = Created();
    // Counts through the kinds, so it needs the four to be consecutive, with the move first and
    // the double click last.
    for (int16_t kind = kMouseMove; kind <= kLeftDoubleClick; ++kind) window->EnableMouseEvent(kind);
    HWND hwnd = window->GetHwnd();
    // MAKELPARAM keeps 16 bits of each coordinate: -3 travels as 65533 and comes back as -3 only
    // if the word is read as signed.
    SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-3, 7));
    SendMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 11));
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(12, 13));
    SendMessage(hwnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(14, -15));
    EXPECT_EQ((std::vector<fixtures::MouseEvent>{{kMouseMove, Point(-3, 7)},
                                                 {kLeftButtonDown, Point(10, 11)},
                                                 {kLeftButtonUp, Point(12, 13)},
                                                 {kLeftDoubleClick, Point(14, -15)}}),
              window->events);
    // A right click where nothing has a popup menu tells the window and shows nothing.
    EXPECT_EQ(0, SendMessage(hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 6)));
    EXPECT_EQ(std::vector<Point>{Point(5, 6)}, window->rightClicks);
}

TEST_F(WindowTest, CommandsAndSystemKeysGoOnTheBusOnlyWhenAttached) {
    auto window = Created();
    HWND hwnd = window->GetHwnd();
    EXPECT_EQ(1, SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(250, 3), 0));  // dropped: no bus
    fixtures::Trace trace;
    const int32_t systemKey = msg::SystemKeyPressed.Id();
    fixtures::Recorder recorder("rec", &trace, {250, systemKey});
    recorder.AttachToBus(&fixture.app);
    window->AttachToBus(&fixture.app);
    EXPECT_EQ(1, SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(250, 3), 0));
    SendMessage(hwnd, WM_SYSKEYDOWN, VK_MENU, 0);
    // The messages are posted, not delivered at once, so the trace stays empty until the tasks
    // run.
    fixture.app.RunAllTasks();
    // The command's low word 250 becomes the message and its high word 3 the value. A single line
    // for 250 shows that the command sent before attaching was not kept for later.
    EXPECT_EQ((fixtures::Trace{"rec 250/3=3", "rec " + std::to_string(systemKey) + "/2=0"}), trace);
    window->DetachFromBus();
}

TEST_F(WindowTest, TheCursorIsSetOverTheClientAreaUnlessTheApplicationIsBusy) {
    auto window = Created();
    HWND hwnd = window->GetHwnd();
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_EQ(arrow, window->GetCursor());
    fixture.app.BeginWait();
    // The answer 1 tells Windows that the cursor has been dealt with, so that no default cursor
    // replaces it.
    EXPECT_EQ(1, SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, 0)));
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), GetCursor());
    // A cross is put up by hand after the wait ends, so the arrow found at the end must come from
    // the second message and not from EndWait.
    fixture.app.EndWait();
    ::SetCursor(LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(1, SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, 0)));
    EXPECT_EQ(arrow, GetCursor());
}

// A cursor that a subclass loaded from a file belongs to it; replacing it must not destroy it, and the
// system arrow is never destroyed either.
struct FileCursorWindow : WindowsWindow {
    FileCursorWindow() : WindowsWindow(Point(0, 0), Dim(10, 10), nullptr, nullptr, nullptr, nullptr) {}
    // Writes the inherited field directly and so goes round SetCursor, as a subclass that loads
    // its own cursor would.
    void Use(HCURSOR loaded) { cursor = loaded; }
};

TEST_F(WindowTest, OnlyCursorsFromTheResourcesAreDestroyed) {
    HCURSOR loaded = LoadCursorFromFile(VX_POINTER_CURSOR);
    ASSERT_NE(nullptr, platform::CursorImageOf(loaded));
    FileCursorWindow window;
    window.Use(loaded);
    window.SetCursor(nullptr);
    // The image lookup tells whether the handle is still alive, as the window has by now let go of
    // it.
    EXPECT_NE(nullptr, platform::CursorImageOf(loaded));
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), window.GetCursor());
    // The test loaded the cursor and has to free it; success also shows that nobody destroyed it
    // earlier.
    EXPECT_TRUE(DestroyCursor(loaded));
}

TEST_F(WindowTest, PaletteChangesRepaintTheWholeSurfaceUnlessTheWindowCausedThem) {
    auto window = Created(Dim(20, 10));
    HWND hwnd = window->GetHwnd();
    window->Paint();
    std::optional<platform::SurfaceView> screen = platform::WindowSurface(hwnd);
    ASSERT_TRUE(screen.has_value());
    uint8_t* pixels = window->GetPixels();
    // The new pixels are written without a dirty box, so only a repaint of the whole surface can
    // bring them to the screen.
    for (int32_t i = 0; i < window->GetStride() * 10; ++i) pixels[i] = 6;
    // wParam names the window that caused the change. Its own handle must be ignored, since
    // answering its own change could go on without end; the 0 sent next stands for another origin.
    SendMessage(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    EXPECT_EQ(0, At(*screen, 19, 9));
    SendMessage(hwnd, WM_PALETTECHANGED, 0, 0);
    EXPECT_EQ(6, At(*screen, 19, 9));
}

TEST_F(WindowTest, APlainWindowClosesByTheDefaultProcedure) {
    auto window = Created();
    HWND hwnd = window->GetHwnd();
    // The native window goes first here, and the object is deleted at the end of the test with no
    // window behind it.
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, ANativeWindowThatOutlivesItsObjectFallsBackToTheDefaultProcedure) {
    auto window = Created();
    HWND hwnd = window->GetHwnd();
    window->SetTitle("Renamed");
    window.reset();
    // The slot must be cleared with the object; a stale pointer there would send the mouse message
    // below into freed memory.
    EXPECT_EQ(0, GetWindowLongPtr(hwnd, 0));
    EXPECT_EQ(0, SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)));
    char text[16] = {};
    GetWindowText(hwnd, text, sizeof text);
    EXPECT_STREQ("Renamed", text);
    // The object did not take the native window along, so the test destroys it.
    DestroyWindow(hwnd);
}

}  // namespace
