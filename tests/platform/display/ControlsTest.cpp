// The standard controls as windows of their own: a control made top-level keeps its state beside the
// pixels every top-level window holds.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

// Creates standard controls as top-level windows and checks both what their messages report and
// what they draw. The helpers copy a window's client pixels out of its surface, so a test must
// dispatch pending messages first to let the painting happen. More than one colour means that
// something was drawn on the background, and the box where two snapshots differ shows where a
// change was drawn. Text, fonts, check marks and images are read back after painting to show that
// the control kept them.
class ControlsTest : public ::testing::Test {
  protected:
    // The pixels of a window's client area, row by row.
    static std::vector<BYTE> PixelsOf(HWND window) {
        std::vector<BYTE> pixels;
        std::optional<platform::SurfaceView> view = platform::WindowSurface(window);
        // A window without a surface gives no pixels and so no colours, which fails the colour
        // checks instead of reading through an empty view.
        if (!view) return pixels;
        // The clip box is in the surface's own coordinates, so its left and top need not be 0.
        // Rows follow one another without padding, which DifferingBox relies on to turn an index
        // into a point.
        for (int y = view->clip.top; y < view->clip.bottom; ++y)
            for (int x = view->clip.left; x < view->clip.right; ++x)
                pixels.push_back(view->top[y * view->stride + x]);
        return pixels;
    }
    // The colours a window shows in its client area.
    static std::set<BYTE> ColoursOf(HWND window) {
        const std::vector<BYTE> pixels = PixelsOf(window);
        return std::set<BYTE>(pixels.begin(), pixels.end());
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
};

TEST_F(ControlsTest, ATopLevelLabelKeepsItsFontAndShowsItsTextAfterRepaints) {
    HWND label = CreateWindowEx(WS_EX_TOPMOST, WC_STATIC, "", WS_POPUP | WS_BORDER | SS_LEFT, 10, 10, 80, 20,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, label);
    // A stock font belongs to the system, so the test never deletes it.
    auto font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(label, SW_SHOWNOACTIVATE);
    test.DispatchPending();
    EXPECT_EQ(1u, ColoursOf(label).size()) << "an empty label is all background";

    SetWindowText(label, "Save");
    test.DispatchPending();
    // At least two colours: the background and the ink of the letters.
    EXPECT_LT(1u, ColoursOf(label).size()) << "the text shows";
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(label, WM_GETFONT, 0, 0));

    // Resizing makes the pixels anew; the label's state stays.
    MoveWindow(label, 10, 10, 120, 24, TRUE);
    test.DispatchPending();
    EXPECT_LT(1u, ColoursOf(label).size());
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(label, WM_GETFONT, 0, 0));
    EXPECT_TRUE(DestroyWindow(label));
}

TEST_F(ControlsTest, TopLevelButtonsEditsAndListsKeepTheirStateWhilePainting) {
    HWND check = CreateWindow(WC_BUTTON, "Check", WS_POPUP | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80, 20,
                              nullptr, nullptr, nullptr, nullptr);
    HWND edit =
        CreateWindow(WC_EDIT, "", WS_POPUP | WS_VISIBLE, 0, 30, 80, 20, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindow(WC_LISTBOX, "", WS_POPUP | WS_VISIBLE, 0, 60, 80, 60, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(check != nullptr && edit != nullptr && list != nullptr);
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    SetWindowText(edit, "typed");
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    // Invalidating after the state is set makes each control paint with that state in place, so
    // the checks below see what survives a paint.
    for (HWND window : {check, edit, list}) InvalidateRect(window, nullptr, TRUE);
    test.DispatchPending();

    EXPECT_EQ(BST_CHECKED, SendMessage(check, BM_GETCHECK, 0, 0));
    char text[16] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("typed", text);
    EXPECT_EQ(1, SendMessage(list, LB_GETCOUNT, 0, 0));
    for (HWND window : {check, edit, list}) EXPECT_LT(1u, ColoursOf(window).size());
}

}  // namespace

extern const HINSTANCE DisplayTestResources;

namespace {

TEST_F(ControlsTest, ABitmapLabelShowsTheModulesBitmapItsTextNamesAndTakesItsSize) {
    // The text "#9" names the bitmap by number, and the instance argument says which module to
    // look in. The label asks for 50 by 50 but ends up 4 by 2, the bitmap's size.
    HWND label = CreateWindow(WC_STATIC, "#9", WS_POPUP | WS_VISIBLE | SS_BITMAP, 5, 5, 50, 50, nullptr,
                              nullptr, DisplayTestResources, nullptr);
    test.DispatchPending();
    RECT box{};
    GetWindowRect(label, &box);
    EXPECT_EQ(4, box.right - box.left);
    EXPECT_EQ(2, box.bottom - box.top);
    std::optional<platform::SurfaceView> view = platform::WindowSurface(label);
    ASSERT_TRUE(view.has_value());
    // The clip offset leads to the first client pixel; the check below reads one row down and
    // three columns right, the last pixel of the 4 by 2 image.
    EXPECT_EQ(249, view->top[view->clip.top * view->stride + view->clip.left]) << "red above";
    EXPECT_EQ(252, view->top[(view->clip.top + 1) * view->stride + view->clip.left + 3]) << "blue below";

    // An image given replaces the label's own, which is not handed back; the next gives back the first.
    const BYTE white[4] = {255, 255, 255, 255};
    HBITMAP given = CreateBitmap(2, 2, 1, 8, white);
    // The result is 0 although the label was showing a bitmap, so a caller never receives a handle
    // it did not supply.
    EXPECT_EQ(0, SendMessage(label, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(given)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(given), SendMessage(label, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // Setting a null image takes the given bitmap off the label and returns it.
    EXPECT_EQ(reinterpret_cast<LRESULT>(given), SendMessage(label, STM_SETIMAGE, IMAGE_BITMAP, 0));
    DestroyWindow(label);
    // The bitmap is still the test's own after the label is gone, so it is deleted here.
    DeleteObject(given);

    // A name the module does not hold leaves the label empty at the size it was made.
    HWND missing = CreateWindow(WC_STATIC, "#99", WS_POPUP | WS_VISIBLE | SS_BITMAP, 5, 5, 50, 50, nullptr,
                                nullptr, DisplayTestResources, nullptr);
    test.DispatchPending();
    EXPECT_EQ(0, SendMessage(missing, STM_GETIMAGE, IMAGE_BITMAP, 0));
    GetWindowRect(missing, &box);
    EXPECT_EQ(50, box.right - box.left);
}

// The box of the pixels where two pictures of the same window differ; nullopt when none does.
std::optional<RECT> DifferingBox(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int width) {
    std::optional<RECT> box;
    // Stopping at the shorter picture keeps the index in range when the sizes differ, but pixels
    // beyond it are not compared.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        // With a width of 70, index 145 is x 5, y 2. The width must be that of the rows in both
        // pictures.
        const LONG x = static_cast<LONG>(i) % width, y = static_cast<LONG>(i) / width;
        if (!box) box = RECT{x, y, x + 1, y + 1};
        // Right and bottom are exclusive, hence the + 1. A first difference at (5, 2) gives {5, 2,
        // 6, 3}; another at (3, 4) widens it to {3, 2, 6, 5}.
        box = RECT{std::min(box->left, x), std::min(box->top, y), std::max(box->right, x + 1),
                   std::max(box->bottom, y + 1)};
    }
    return box;
}

TEST_F(ControlsTest, AFocusedCheckBoxOrRadioButtonRingsItsTextWithoutCrossingIt) {
    // The popup has no border, so its client area is this wide as well and the same number serves
    // as the row width for DifferingBox.
    constexpr int kWidth = 70;
    for (DWORD kind : {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON})
        for (int height : {16, 24}) {
            // Four combinations run through the same checks; the trace tells which one failed.
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(height));
            HWND button = CreateWindow(WC_BUTTON, "", WS_POPUP | WS_VISIBLE | kind, 0, 0, kWidth, height,
                                       nullptr, nullptr, nullptr, nullptr);
            const auto pixels = [&] {
                // Each snapshot forces a full repaint first, so it shows the button's present
                // state and not an earlier picture.
                InvalidateRect(button, nullptr, TRUE);
                test.DispatchPending();
                return PixelsOf(button);
            };
            SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
            // A window of its own, the button has the keyboard once shown: it starts without.
            SendMessage(button, WM_KILLFOCUS, 0, 0);
            // The three snapshots differ by one step each: no text, then text, then focus. Blank
            // against plain isolates the letters, and plain against focused isolates the ring, so
            // the order matters.
            const std::vector<BYTE> blank = pixels();
            SetWindowText(button, "Drop");
            const std::vector<BYTE> plain = pixels();
            SendMessage(button, WM_SETFOCUS, 0, 0);
            const std::vector<BYTE> focused = pixels();
            const std::optional<RECT> ink = DifferingBox(blank, plain, kWidth);
            const std::optional<RECT> ring = DifferingBox(plain, focused, kWidth);
            // Both boxes must exist before they are dereferenced below, so these checks end the
            // test on failure.
            ASSERT_TRUE(ink.has_value());
            ASSERT_TRUE(ring.has_value()) << "no focus ring";
            // The comparisons are strict on all four sides: a ring sharing even its outermost row
            // or column with the letters fails.
            EXPECT_LT(ring->left, ink->left);
            EXPECT_LT(ring->top, ink->top);
            EXPECT_GT(ring->right, ink->right);
            EXPECT_GT(ring->bottom, ink->bottom);
            DestroyWindow(button);
        }
}

}  // namespace
