// Pointer input to a control as a person gives it, in the control's client coordinates and through the
// platform's input routing, where a caption box lies, and the row height of the system font the control tests
// measure with.
#pragma once

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/text.h"

namespace platform::testing {

// A press at `from` and a release at `to`, with a move there first when the two differ. Each drag comes a
// second after the last, so that no two make a double click.
inline void Drag(TestPlatform& test, HWND window, POINT from, POINT to) {
    ClientToScreen(window, &from);
    ClientToScreen(window, &to);
    test.AdvanceTime(1000);
    SendMouseInput(WM_LBUTTONDOWN, from, MK_LBUTTON);
    test.DispatchPending();
    if (to.x != from.x || to.y != from.y) SendMouseInput(WM_MOUSEMOVE, to, MK_LBUTTON);
    SendMouseInput(WM_LBUTTONUP, to, 0);
    test.DispatchPending();
}

inline void Click(TestPlatform& test, HWND window, int x, int y) {
    Drag(test, window, POINT{x, y}, POINT{x, y});
}

// Two clicks at one point, the second at once after the first: a double click to the window.
inline void DoubleClick(TestPlatform& test, HWND window, int x, int y) {
    Click(test, window, x, y);
    POINT point{x, y};
    ClientToScreen(window, &point);
    SendMouseInput(WM_LBUTTONDOWN, point, MK_LBUTTON);
    SendMouseInput(WM_LBUTTONUP, point, 0);
    test.DispatchPending();
}

// The centre of a window's caption box (HTCLOSE, HTMINBUTTON, HTMAXBUTTON) on the screen.
inline POINT CaptionBoxCentre(HWND window, LRESULT box) {
    RECT where = CaptionBoxRect(*FindWindowRecord(window), box);
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{rect.left + (where.left + where.right) / 2, rect.top + (where.top + where.bottom) / 2};
}

inline int SystemFontHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    DeleteDC(dc);
    return metrics.tmHeight;
}

}  // namespace platform::testing
