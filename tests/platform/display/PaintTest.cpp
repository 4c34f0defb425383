// Windows with pixels: top-level buffers, children drawing at their place clipped to their parents,
// erasing with the class brush, borders drawn as the frame, and repainting after invalidation.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

// One line a row of the window's whole rectangle: '.' black, '#' white, 'r' red, 'g' green, 'b' blue.
std::string Picture(HWND window) {
    std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
    if (!view) return "no surface";
    // The keys are the bytes stored in the 8-bit surface, not RGB values. A byte missing here
    // shows as '?', so an unexpected colour stands out in a failed comparison instead of passing
    // for a known one.
    const std::map<BYTE, char> legend{{0, '.'}, {255, '#'}, {249, 'r'}, {250, 'g'}, {252, 'b'}};
    std::string text;
    for (int y = view->clip.top; y < view->clip.bottom; ++y) {
        for (int x = view->clip.left; x < view->clip.right; ++x) {
            auto found = legend.find(view->top[y * view->stride + x]);
            text += found != legend.end() ? found->second : '?';
        }
        text += '\n';
    }
    return text;
}

// Leaves every message to the default procedure, so the colours in the pictures come from the
// class brush and the standard frame drawing.
LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

class PaintTest : public ::testing::Test {
  protected:
    // The body runs after the members below are built, so the classes are registered while the
    // test platform and display exist.
    PaintTest() {
        Register("Blue", CreateSolidBrush(RGB(0, 0, 255)));
        Register("Red", CreateSolidBrush(RGB(255, 0, 0)));
    }
    static void Register(const char* name, HBRUSH brush) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = Plain;
        windowClass.hbrBackground = brush;
        windowClass.lpszClassName = name;
        RegisterClass(&windowClass);
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
};

// The child starts at column 2, row 1 and is 5 by 4. Its border takes one pixel on each side,
// which leaves a client area of 3 by 2 at columns 3 to 5, rows 2 and 3.
const char* const kBorderedRedChild =
    "bbbbbbbbbb\n"
    "bb.....bbb\n"
    "bb.rrr.bbb\n"
    "bb.rrr.bbb\n"
    "bb.....bbb\n"
    "bbbbbbbbbb\n";

TEST_F(PaintTest, ChildrenPaintAtTheirPlaceInTheTopLevelBufferWithTheirBorder) {
    HWND frame =
        CreateWindow("Blue", "", WS_POPUP | WS_VISIBLE, 30, 40, 10, 6, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 2, 1, 5, 4, frame, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, child);
    test.DispatchPending();
    EXPECT_EQ(kBorderedRedChild, Picture(frame));
    // A child's device context reaches its client area only.
    HDC dc = GetDC(child);
    // It reaches far past the client area on all four sides, so nothing but the context's clipping
    // can save the border and the parent from the fill.
    RECT everything{-100, -100, 100, 100};
    FillRect(dc, &everything, CreateSolidBrush(RGB(0, 255, 0)));
    ReleaseDC(child, dc);
    EXPECT_EQ(
        "bbbbbbbbbb\n"
        "bb.....bbb\n"
        "bb.ggg.bbb\n"
        "bb.ggg.bbb\n"
        "bb.....bbb\n"
        "bbbbbbbbbb\n",
        Picture(frame));
    // The parent's repaint covers its children, which paint again afterwards.
    InvalidateRect(frame, nullptr, TRUE);
    // Paints at once, without a round of dispatching. The green fill was never part of the child's
    // own painting, so it gives way to the red brush.
    UpdateWindow(frame);
    EXPECT_EQ(kBorderedRedChild, Picture(frame));
}

TEST_F(PaintTest, AChildOutsideItsParentIsClippedAndMovingItRepaintsBoth) {
    HWND frame =
        CreateWindow("Blue", "", WS_POPUP | WS_VISIBLE, 0, 0, 6, 3, nullptr, nullptr, nullptr, nullptr);
    // The child spans columns 4 to 8 and rows 1 to 5, but the parent ends at column 5 and row 2,
    // so a 2 by 2 corner is left to see.
    HWND child = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE, 4, 1, 5, 5, frame, nullptr, nullptr, nullptr);
    test.DispatchPending();
    EXPECT_EQ(
        "bbbbbb\n"
        "bbbbrr\n"
        "bbbbrr\n",
        Picture(frame));
    // The old place must turn blue again and the new one red, so both windows have to repaint, not
    // just the one that moved.
    MoveWindow(child, 0, 0, 2, 1, TRUE);
    test.DispatchPending();
    EXPECT_EQ(
        "rrbbbb\n"
        "bbbbbb\n"
        "bbbbbb\n",
        Picture(frame));
}

TEST_F(PaintTest, BeginPaintErasesOnceAndReportsAnEraseLeftUndone) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = Plain;
    // No background brush is set, so default erasing has nothing to paint with. That is why fErase
    // is still TRUE after BeginPaint below.
    windowClass.lpszClassName = "Bare";
    RegisterClass(&windowClass);
    HWND bare =
        CreateWindow("Bare", "", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
    PAINTSTRUCT paint;
    ASSERT_NE(nullptr, BeginPaint(bare, &paint));
    EXPECT_TRUE(paint.fErase);
    EXPECT_EQ(4, paint.rcPaint.right);
    EndPaint(bare, &paint);
    // Painting has validated the whole window, so the next update area is the corner alone.
    EXPECT_FALSE(GetUpdateRect(bare, nullptr, FALSE));
    RECT corner{1, 1, 3, 2};
    // FALSE asks for no erase, so fErase must be clear this time although the class still has no
    // brush.
    InvalidateRect(bare, &corner, FALSE);
    ASSERT_NE(nullptr, BeginPaint(bare, &paint));
    EXPECT_FALSE(paint.fErase);
    EXPECT_EQ(1, paint.rcPaint.left);
    EXPECT_EQ(2, paint.rcPaint.bottom);
    // The device context keeps to the update area.
    EXPECT_EQ(CLR_INVALID, GetPixel(paint.hdc, 0, 0));
    EXPECT_NE(CLR_INVALID, GetPixel(paint.hdc, 1, 1));
    EndPaint(bare, &paint);
    EXPECT_EQ(nullptr, BeginPaint(nullptr, &paint));
    EXPECT_EQ(nullptr, GetDC(reinterpret_cast<HWND>(0x1234)));
}

// A window that clips its children, with a red child under a blue one that clips its siblings.
TEST_F(PaintTest, DrawingThroughADeviceContextLeavesAloneTheWindowsThatClipIt) {
    HWND frame = CreateWindow("Blue", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 7, 3, nullptr,
                              nullptr, nullptr, nullptr);
    HWND lower = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 3, 2, frame, nullptr,
                              nullptr, nullptr);
    HWND upper = CreateWindow("Blue", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 2, 1, 3, 2, frame, nullptr,
                              nullptr, nullptr);
    // Puts the blue child on top explicitly, so the one pixel both children cover, column 2 of row
    // 1, belongs to it. The flags make the zero position and size ignored.
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    test.DispatchPending();
    const RECT all{-10, -10, 10, 10};
    HDC dc = GetDC(frame);
    FillRect(dc, &all, CreateSolidBrush(RGB(0, 255, 0)));
    ReleaseDC(frame, dc);
    dc = GetDC(lower);
    // The lower child covers columns 0 to 2 of rows 0 and 1. White fills five of its six pixels
    // and stops at the one under its sibling.
    FillRect(dc, &all, CreateSolidBrush(RGB(255, 255, 255)));
    EXPECT_EQ(
        "###gggg\n"
        "##bbbgg\n"
        "ggbbbgg\n",
        Picture(frame));

    // Lines, pixels, blits and text keep off them too.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 1, nullptr);
    // A line leaves out its end point, so this asks for columns 0 to 2 of row 1. Column 2 is
    // clipped, which leaves two black pixels.
    LineTo(dc, 3, 1);
    // Source and target overlap. Copying moves white onto white and black onto black, so the
    // picture would change only if the clipped pixel at column 2, row 1 were written.
    BitBlt(dc, 1, 0, 2, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(CLR_INVALID, SetPixel(dc, 2, 1, RGB(255, 0, 0)));
    EXPECT_NE(CLR_INVALID, SetPixel(dc, 2, 0, RGB(255, 0, 0)));
    EXPECT_EQ(
        "##rgggg\n"
        "..bbbgg\n"
        "ggbbbgg\n",
        Picture(frame));
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, "W", 1, nullptr);
    ReleaseDC(lower, dc);
    // A row of the picture is seven pixels and a line break, so 8 + 2 is column 2 of row 1. The
    // opaque white background would show as '#' there if it were not clipped.
    EXPECT_EQ('b', Picture(frame)[8 + 2]);
}

}  // namespace
