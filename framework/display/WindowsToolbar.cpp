/*
 * Runs a toolbar that is its own child window, tiles its background and shows a tip popup. ShowTip
 * turns tip mode on, captures the mouse, creates the popup and sends it the text; TipWindowProc
 * then measures, places and shows it. While the mode lasts, SetTipText passes a new text along the
 * same way. TrackMouse hides the tip when the pointer is off the bar. KillTips ends the mode and
 * blocks ShowTip until TrackMouse sees a real move. The flags tipMode, tipWindowPending and
 * tipsKilled carry this state between the calls.
 */
#include "framework/display/WindowsToolbar.h"

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/WindowMessages.h"
#include "platform/display/gdi.h"
#include "platform/display/popups.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

constexpr const char* kWindowsToolbarSource = "..\\BASALT\\WINTBAR";
constexpr const char* kTipClass = "ToolTipWin";
// The tip shows its text between two spaces, cut to what its buffer holds.
constexpr size_t kTipTextCapacity = 39;
constexpr COLORREF kTipGround = RGB(250, 250, 100);

// The text the tip window draws; there is one tip at a time. Each tip window keeps its font in its extra
// bytes.
std::string& TipText() {
    static std::string text;
    return text;
}

HFONT TipFont(HWND window) {
    return reinterpret_cast<HFONT>(GetWindowLongPtr(window, 0));
}

}  // namespace

WindowsToolbar::WindowsToolbar(HWND parent, const std::string& containerName)
    : Toolbar(nullptr),
      WindowsWindow(Point(0, 0), Dim(0, 0), nullptr, nullptr, nullptr, nullptr),
      art(containerName) {
    // The Toolbar base is built before the window base, so it is passed null and gets this object
    // as its surface here.
    surface = this;
    WNDCLASS tipClass{};
    // The tip class is registered once per program. It starts as a copy of GenericWindow's class,
    // whose extra window bytes must have room for the font handle TipWindowProc stores there.
    if (!GetClassInfo(AppInstance, kTipClass, &tipClass) &&
        GetClassInfo(AppInstance, "GenericWindow", &tipClass)) {
        tipClass.style = CS_SAVEBITS;
        tipClass.lpfnWndProc = &WindowsToolbar::TipWindowProc;
        tipClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        tipClass.lpszClassName = kTipClass;
        RegisterWindowClass(tipClass, "Out of resources. Please close some applications and try again.",
                            kWindowsToolbarSource, 35);
    }
    if (const Bitmap* first = art.GetItemInGroup("Mirror #1")) {
        height = first->GetHeight();
        art.ReleaseItemInGroup("Mirror #1");
    }
    Create(Dim(0, 0), "GenericWindow", WS_CHILD | WS_VISIBLE, parent);
}

WindowsToolbar::~WindowsToolbar() {
    DestroyTipWindow();
    // The capture may belong to another window by now, so it is given up only when this bar holds
    // it.
    if (GetCaptureHolder() == this) ReleaseMouse();
    // The buttons leave the surface while it is still there.
    buttons.clear();
}

void WindowsToolbar::AttachToBus(Bus* newBus) {
    Toolbar::AttachToBus(newBus);
}

void WindowsToolbar::DetachFromBus() {
    Toolbar::DetachFromBus();
}

void WindowsToolbar::RegisterHandlers() {
    // A call through a pointer to a virtual member reaches the override, so KillTips of this class
    // runs.
    Toolbar::Subscribe<&Toolbar::KillTips>(msg::SystemKeyPressed);
    Toolbar::Subscribe<&Toolbar::KillTips>(msg::ToolTipKill);
    Toolbar::RegisterHandlers();
}

void WindowsToolbar::SetTipText(const std::string& text) {
    // The base call goes first, because ShowTip sends the stored tip text.
    Toolbar::SetTipText(text);
    if (tipMode) ShowTip(1);
}

void WindowsToolbar::ShowTip(int16_t show) {
    // After a kill both showing and hiding are ignored until TrackMouse clears the flag.
    if (tipsKilled) return;
    if (show != 0) {
        if (!tipMode) {
            // No tip while another program is the active one, nor while a press holds the mouse.
            HWND focus = GetFocus();
            if (focus == nullptr || (focus != MainWindowHandle && !IsChild(MainWindowHandle, focus))) return;
            if (GetCaptureHolder() != nullptr) return;
            tipMode = 1;
            tipWindowPending = 1;
            // With the mouse captured, moves outside the bar still arrive here, which is how
            // TrackMouse notices that the pointer has left.
            CaptureMouse();
            EnableMouseEvent(kMouseMove);
        }
        if (tipWindowPending) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            // With a cursor 32 high, drop is 32 / 2 + 2 = 18, so the tip starts 18 below the
            // pointer and 18 / 4 = 4 to its left.
            const int drop = GetSystemMetrics(SM_CYCURSOR) / 2 + 2;
            // Created hidden and without size; the WM_SETTEXT sent below gives it its size and
            // shows it.
            tipWindow = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTipClass, "Tip",
                                       WS_POPUP | WS_BORDER, cursor.x - drop / 4, cursor.y + drop, 0, 0, hwnd,
                                       nullptr, AppInstance, nullptr);
            tipWindowPending = 0;
        }
        if (tipWindow != nullptr) SetWindowText(tipWindow, tipText.c_str());
        return;
    }
    if (!tipMode) return;
    // The window is destroyed, not hidden, so that the next tip is created at the pointer's new
    // place.
    DestroyTipWindow();
    tipWindowPending = 1;
    // Over the bar the next button's tip follows at once.
    if (CursorOverBar()) return;
    if (GetCaptureHolder() == this) ReleaseMouse();
    tipMode = 0;
    DisableMouseEvent(kMouseMove);
}

// Unlike ShowTip(0), this leaves tip mode even with the pointer over the bar. Move events stay
// enabled, since TrackMouse needs them to clear tipsKilled. Outside tip mode a kill has no effect.
void WindowsToolbar::KillTips() {
    if (!tipMode || tipsKilled) return;
    if (GetCaptureHolder() == this) ReleaseMouse();
    tipMode = 0;
    tipsKilled = 1;
    // Only a move away from here gives the tips back, not a move the system reports where the pointer rests.
    lastMousePoint = GetCursorPos();
    if (tipWindow != nullptr) {
        DestroyTipWindow();
        tipWindowPending = 1;
    }
}

// After a kill at (10, 5), a repeated report of (10, 5) keeps the tips off, while a move to (11,
// 5) allows them again.
void WindowsToolbar::TrackMouse(Point point) {
    if (!Box::FromDim(GetSize()).ContainsPoint(point))
        ShowTip(0);
    else if (point != lastMousePoint)
        tipsKilled = 0;
    lastMousePoint = point;
}

void WindowsToolbar::DrawBackground() {
    Bitmap* first = art.GetItemInGroup("Mirror #1");
    Bitmap* second = art.GetItemInGroup("Mirror #2");
    // The width of the first tile is the step for both. A step of 0 would keep the loop below from
    // ending.
    const int16_t step = first != nullptr ? first->GetWidth() : 0;
    if (step <= 0) {
        Window::Clear();
    } else {
        // The tiles take turns by their place in the row, whatever their width.
        int index = 0;
        for (int x = 0; x < GetWidth(); x += step, ++index) {
            // With a step of 32 and a bar 100 wide, tiles start at 0, 32, 64 and 96 as second,
            // first, second, first. Without a second tile the first fills every place.
            Bitmap* tile = index % 2 == 0 && second != nullptr ? second : first;
            Draw(Point(static_cast<int16_t>(x), 0), *tile, 1);
        }
    }
    art.ReleaseItemInGroup("Mirror #1");
    art.ReleaseItemInGroup("Mirror #2");
}

void WindowsToolbar::Resize(Dim newSize) {
    // The window part is resized first, so the buttons are fitted and redrawn on the new size.
    WindowsWindow::Resize(newSize);
    FitButtons(newSize.width);
    Window::Redraw();
}

void WindowsToolbar::DestroyTipWindow() {
    if (tipWindow == nullptr) return;
    // DestroyWindow sends WM_DESTROY before it returns, and TipWindowProc frees the font there.
    DestroyWindow(tipWindow);
    tipWindow = nullptr;
}

bool WindowsToolbar::CursorOverBar() const {
    POINT cursor{};
    RECT bar{};
    // Both values are in screen coordinates. A failed query counts as not over the bar, so
    // ShowTip(0) then leaves tip mode.
    if (!::GetCursorPos(&cursor) || !GetWindowRect(hwnd, &bar)) return false;
    return cursor.x >= bar.left && cursor.x < bar.right && cursor.y >= bar.top && cursor.y < bar.bottom;
}

LRESULT WindowsToolbar::TipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::string& text = TipText();
    switch (message) {
        case WM_CREATE: {
            HDC dc = GetDC(window);
            const int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
            ReleaseDC(window, dc);
            // Eight points as a character height: at 96 pixels per inch 8 * 96 / 72 rounds to 11,
            // passed as -11.
            HFONT font = CreateFont(-MulDiv(8, pixelsPerInch, 72), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    "MS Sans Serif");
            SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(font));
            return 1;
        }
        case WM_DESTROY:
            if (HFONT font = TipFont(window)) DeleteObject(font);
            SetWindowLongPtr(window, 0, 0);
            return 1;
        case WM_SETTEXT: {
            const auto* given = reinterpret_cast<LPCSTR>(lParam);
            text = " " + std::string(given != nullptr ? given : "") + " ";
            // A text of up to 37 characters fits with its two spaces; a longer one loses its end
            // and the closing space.
            if (text.size() > kTipTextCapacity) text.resize(kTipTextCapacity);
            // Measured as it is drawn: one line, an ampersand as itself.
            HDC dc = GetDC(window);
            HGDIOBJ previous = SelectObject(dc, TipFont(window));
            RECT extent{0, 0, 0, 0};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &extent,
                     DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, previous);
            ReleaseDC(window, dc);
            RECT place{};
            GetWindowRect(window, &place);
            // The border takes its width on both sides, so a text of 80 x 13 with a border of 1
            // needs a window of 82 x 15.
            const SIZE size{extent.right - extent.left + 2 * GetSystemMetrics(SM_CXBORDER),
                            extent.bottom - extent.top + 2 * GetSystemMetrics(SM_CYBORDER)};
            // Below the pointer, moved in from the screen's edge where the text would pass it.
            const POINT at = platform::PopupOnScreen(POINT{place.left, place.top}, size);
            MoveWindow(window, at.x, at.y, size.cx, size.cy, TRUE);
            InvalidateRect(window, nullptr, TRUE);
            // Shown without activation, so the keyboard focus stays where it was.
            ShowWindow(window, SW_SHOWNA);
            return 1;
        }
        // The text is drawn while erasing. The window is as large as its text, so the opaque text
        // background colours the ground, and returning 1 keeps the class's white brush out.
        case WM_ERASEBKGND: {
            auto dc = reinterpret_cast<HDC>(wParam);
            HGDIOBJ previous = SelectObject(dc, TipFont(window));
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, kTipGround);
            TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
            SelectObject(dc, previous);
            return 1;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}
