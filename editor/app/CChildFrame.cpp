/*
 * Turns one child window's messages into scrolling, painting and calls on its view. Mouse points
 * gain the scroll offset before the view sees them, and painting shifts the drawing origin by the
 * same offset, so the view works in image coordinates throughout. The wanted position lives in
 * scroll_ and is limited to the current image and window sizes each time it is read. News for the
 * main frame is posted rather than sent, so it is handled after the current message is done.
 */
#include "editor/app/CChildFrame.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "editor/app/CMainFrame.h"
#include "platform/display/contextmenu.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/viewport.h"
#include "platform/display/window.h"

// The count includes this window, so a sibling needs at least two. Without a CMainFrame the answer
// is no, and closing then asks about unsaved changes.
bool CChildFrame::HasSiblingWindow() const {
    const auto* frame = dynamic_cast<const CMainFrame*>(GetMDIFrame());
    return frame != nullptr && frame->CountWindowsOf(GetDocument()) > 1;
}

// The frame answers kChildGone with ShowDocuments, which erases the child and so deletes this
// object. Sent instead of posted, that would happen while this call is still running.
void CChildFrame::OnWindowGone() {
    view_.SetWindow(nullptr);
    if (GetMDIFrame() != nullptr && GetMDIFrame()->m_hWnd != nullptr)
        PostMessage(GetMDIFrame()->m_hWnd, kChildGone, 0, 0);
}

void CChildFrame::TellTitle() const {
    if (GetMDIFrame() != nullptr && GetMDIFrame()->m_hWnd != nullptr)
        PostMessage(GetMDIFrame()->m_hWnd, kTitleChanged, 0, 0);
}

// The message packs signed 16-bit halves, and a captured pointer can lie left of or above the
// client area. A low word of 0xFFFB is -5, which at scroll 100 gives image x 95; read unsigned it
// would give 65631.
POINT CChildFrame::ImagePoint(LPARAM lParam) const {
    const POINT scroll = GetScrollPosition();
    return {static_cast<int16_t>(LOWORD(lParam)) + scroll.x, static_cast<int16_t>(HIWORD(lParam)) + scroll.y};
}

// An image 1000 wide in an area 600 wide scrolls up to 400; one that fits gives 0, never a
// negative limit, which the clamps on this result rely on.
POINT CChildFrame::LastScroll() const {
    const RECT area = ViewArea();
    const SIZE total = view_.GetTotalSize();
    return {std::max<LONG>(0, total.cx - area.right), std::max<LONG>(0, total.cy - area.bottom)};
}

POINT CChildFrame::GetScrollPosition() const {
    const POINT last = LastScroll();
    return {std::clamp<LONG>(scroll_.x, 0, last.x), std::clamp<LONG>(scroll_.y, 0, last.y)};
}

// The bars' room comes off even when the image fits. Left and top stay 0, so right and bottom also
// serve as width and height.
RECT CChildFrame::ViewArea() const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    client.right = std::max<LONG>(0, client.right - GetSystemMetrics(SM_CXVSCROLL));
    client.bottom = std::max<LONG>(0, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
    return client;
}

void CChildFrame::UpdateScrollBars() {
    if (m_hWnd == nullptr) return;
    // The bars are made on the first call that finds a window, with no size; the moves below place
    // them.
    if (horizontal_ == nullptr) {
        horizontal_ = CreateWindow(WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, m_hWnd,
                                   nullptr, nullptr, nullptr);
        vertical_ = CreateWindow(WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, m_hWnd,
                                 nullptr, nullptr, nullptr);
        if (horizontal_ == nullptr || vertical_ == nullptr) return;
    }
    const RECT area = ViewArea();
    MoveWindow(horizontal_, 0, area.bottom, area.right, GetSystemMetrics(SM_CYHSCROLL), TRUE);
    MoveWindow(vertical_, area.right, 0, GetSystemMetrics(SM_CXVSCROLL), area.bottom, TRUE);
    // The ranges go in before the positions, because a scroll bar holds its position within its
    // current range.
    const POINT last = LastScroll();
    const POINT shown = GetScrollPosition();
    ::SendMessage(horizontal_, SBM_SETRANGE, 0, last.x);
    ::SendMessage(vertical_, SBM_SETRANGE, 0, last.y);
    ::SendMessage(horizontal_, SBM_SETPOS, static_cast<WPARAM>(shown.x), TRUE);
    ::SendMessage(vertical_, SBM_SETPOS, static_cast<WPARAM>(shown.y), TRUE);
}

void CChildFrame::Scroll(bool vertical, int code, int thumb) {
    const RECT area = ViewArea();
    const int page = vertical ? area.bottom : area.right;
    constexpr int kLine = 16;
    // Steps start from the position shown, not from scroll_. With scroll_ at 400 but only 250
    // reachable, a line up goes to 234; counted from 400 it would be 384, clamped back to 250, and
    // nothing would move.
    const POINT shown = GetScrollPosition();
    const POINT last = LastScroll();
    int position = static_cast<int>(vertical ? shown.y : shown.x);
    switch (code) {
        case SB_LINEUP:
            position -= kLine;
            break;
        case SB_LINEDOWN:
            position += kLine;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = thumb;
            break;
        case SB_TOP:
            position = 0;
            break;
        case SB_BOTTOM:
            // Any value past the end will do, as the clamp below brings it down to the last
            // position.
            position = std::numeric_limits<int>::max() / 2;
            break;
        default:
            return;
    }
    (vertical ? scroll_.y : scroll_.x) = std::clamp<LONG>(position, 0, vertical ? last.y : last.x);
    UpdateScrollBars();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CChildFrame::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc == nullptr) return;
    // The image may have changed its size since the last paint.
    UpdateScrollBars();
    const RECT area = ViewArea();
    // Beyond the picture the window's own background; with no picture the view writes its text on it.
    const SIZE total = view_.GetViewImage().GetSize();
    const POINT scroll = GetScrollPosition();
    // FillRect takes a system colour index plus one in place of a brush handle.
    HBRUSH background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
    const RECT right{total.cx - scroll.x, 0, area.right, area.bottom};
    const RECT below{0, total.cy - scroll.y, area.right, area.bottom};
    FillRect(dc, &right, background);
    FillRect(dc, &below, background);
    // Image point (scroll.x, scroll.y) now lands on the client's top-left corner. The origin must
    // go back to 0 afterwards, since the corner square is given in client coordinates.
    SetViewportOrgEx(dc, -scroll.x, -scroll.y, nullptr);
    view_.OnDraw(dc);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // The square between the two bars is theirs, not the picture's.
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const RECT corner{area.right, area.bottom, client.right, client.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(m_hWnd, &paint);
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE: {
            // The base class handles the new size first. The title follows because maximising and
            // restoring arrive here too, and the frame's title leaves out a maximised window.
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            UpdateScrollBars();
            TellTitle();
            return result;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            Scroll(message == WM_VSCROLL, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
            return 0;
        case WM_LBUTTONDOWN:
            // Capture keeps the moves and the release coming when a drag leaves the window.
            SetCapture(m_hWnd);
            view_.OnLButtonDown((wParam & MK_CONTROL) != 0, ImagePoint(lParam));
            InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            view_.OnMouseMove((wParam & MK_CONTROL) != 0, ImagePoint(lParam));
            // Only a drag repaints; moving with the button up does not.
            if ((wParam & MK_LBUTTON) != 0) InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            view_.OnLButtonUp(ImagePoint(lParam));
            InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        case WM_CLOSE:
            // A modified scenario asks first when this is its last window; Cancel keeps the window.
            if (view_.GetDocument() != nullptr && !HasSiblingWindow() && !view_.GetDocument()->SaveModified())
                return 0;
            break;
        case WM_CONTEXTMENU: {
            // The units commands at the pointer (or, from the keyboard, where the view puts them), chosen
            // ones going to the main frame.
            const POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            // A click names the hex the commands act on; the keys name none.
            std::optional<POINT> clicked;
            if (at.x != -1 || at.y != -1) {
                // Converted in a copy, because the view is also given the original point in screen
                // coordinates.
                POINT client = at;
                ScreenToClient(m_hWnd, &client);
                const POINT scroll = GetScrollPosition();
                clicked = POINT{client.x + scroll.x, client.y + scroll.y};
            }
            if (GetMDIFrame() != nullptr) view_.OnContextMenu(GetMDIFrame()->m_hWnd, at, clicked);
            return 0;
        }
        // Both the window being left and the one being activated get this message; lParam names
        // the latter, so only that one activates its view.
        case WM_MDIACTIVATE:
            if (reinterpret_cast<HWND>(lParam) == m_hWnd && view_.GetDocument() != nullptr)
                view_.OnActivateView();
            TellTitle();
            break;
        default:
            break;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}
