// The scroll bar control, the up-down control and the progress bar: a position in a range, moved by
// clicks and keys, told to the parent as WM_HSCROLL or WM_VSCROLL, and drawn.
#include <algorithm>

#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/dialogs.h"
#include "platform/display/window.h"

#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115

namespace {

using platform::controls::ColoursFromParent;
using platform::controls::Notify;
using platform::controls::StateOf;
using platform::controls::StyleOf;

struct Range : platform::WindowExtension {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
    HWND buddy = nullptr;
};

int Clamp(const Range& r, int value) {
    return std::clamp(value, std::min(r.low, r.high), std::max(r.low, r.high));
}

void Tell(HWND control, bool vertical, int code, int position) {
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessage(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                    reinterpret_cast<LPARAM>(control));
}

// Common handling; answers true when the message was one of these.
bool RangeMessage(HWND window, UINT message, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_ERASEBKGND:
            *result = 1;
            return true;
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return true;
        default:
            return false;
    }
}

void PaintBar(HWND window, const Range& r, bool vertical, bool sunkenTrack) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(sunkenTrack ? COLOR_BTNFACE : COLOR_SCROLLBAR));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    int span = std::max(1, std::abs(r.high - r.low));
    int length = vertical ? client.bottom : client.right;
    int filled = static_cast<int>(static_cast<long long>(std::abs(r.position - r.low)) * (length - 2) / span);
    RECT bar = vertical ? RECT{1, client.bottom - 1 - filled, client.right - 1, client.bottom - 1}
                        : RECT{1, 1, 1 + filled, client.bottom - 1};
    if (sunkenTrack) {
        FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        int thumb = std::min(length / 3, 16);
        int at = 1 + static_cast<int>(static_cast<long long>(std::abs(r.position - r.low)) *
                                      (length - 2 - thumb) / span);
        RECT box =
            vertical ? RECT{1, at, client.right - 1, at + thumb} : RECT{at, 1, at + thumb, client.bottom - 1};
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    EndPaint(window, &paint);
}

}  // namespace

namespace platform::controls {

// A scroll bar moves nothing itself: it tells its parent, which sets the position back.
LRESULT ScrollBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    Range& r = *StateOf<Range>(bar);
    LRESULT result = 0;
    if (RangeMessage(bar, message, &result)) return result;
    bool vertical = (StyleOf(bar) & SBS_VERT) != 0;
    switch (message) {
        case SBM_SETPOS: {
            int previous = r.position;
            r.position = Clamp(r, static_cast<int>(wParam));
            if (lParam != 0) InvalidateRect(bar, nullptr, TRUE);
            return previous;
        }
        case SBM_GETPOS:
            return r.position;
        case SBM_SETRANGE:
            r.low = static_cast<int>(wParam);
            r.high = static_cast<int>(lParam);
            r.position = Clamp(r, r.position);
            InvalidateRect(bar, nullptr, TRUE);
            return 0;
        case SBM_GETRANGE:
            if (wParam != 0) *reinterpret_cast<int*>(wParam) = r.low;
            if (lParam != 0) *reinterpret_cast<int*>(lParam) = r.high;
            return 0;
        case WM_PAINT:
            PaintBar(bar, r, vertical, false);
            return 0;
        case WM_LBUTTONDOWN: {
            RECT client{};
            GetClientRect(bar, &client);
            int along = vertical ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<SHORT>(LOWORD(lParam));
            int length = vertical ? client.bottom : client.right;
            Tell(bar, vertical, along < length / 2 ? SB_PAGEUP : SB_PAGEDOWN, 0);
            Tell(bar, vertical, SB_ENDSCROLL, 0);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT || wParam == VK_UP) Tell(bar, vertical, SB_LINEUP, 0);
            if (wParam == VK_RIGHT || wParam == VK_DOWN) Tell(bar, vertical, SB_LINEDOWN, 0);
            return 0;
        default:
            break;
    }
    return DefWindowProc(bar, message, wParam, lParam);
}

LRESULT UpDownProc(HWND updown, UINT message, WPARAM wParam, LPARAM lParam) {
    Range& r = *StateOf<Range>(updown);
    LRESULT result = 0;
    if (RangeMessage(updown, message, &result)) return result;
    bool vertical = (StyleOf(updown) & UDS_HORZ) == 0;
    auto stepTo = [&](int delta) {
        int next = r.position + delta;
        if ((StyleOf(updown) & UDS_WRAP) != 0 &&
            (next > std::max(r.low, r.high) || next < std::min(r.low, r.high)))
            next = next > std::max(r.low, r.high) ? std::min(r.low, r.high) : std::max(r.low, r.high);
        next = Clamp(r, next);
        if (next == r.position) return;
        r.position = next;
        if (r.buddy != nullptr && (StyleOf(updown) & UDS_SETBUDDYINT) != 0)
            SetWindowText(r.buddy, std::to_string(r.position).c_str());
        Tell(updown, vertical, SB_THUMBPOSITION, r.position);
        InvalidateRect(updown, nullptr, TRUE);
    };
    switch (message) {
        case WM_CREATE:
            r.low = 100;
            r.high = 0;
            return 0;
        case UDM_SETRANGE:
            r.high = static_cast<SHORT>(LOWORD(lParam));
            r.low = static_cast<SHORT>(HIWORD(lParam));
            r.position = Clamp(r, r.position);
            return 0;
        case UDM_GETRANGE:
            return MAKELPARAM(r.high, r.low);
        case UDM_SETPOS: {
            int previous = r.position;
            r.position = Clamp(r, static_cast<SHORT>(LOWORD(lParam)));
            return previous;
        }
        case UDM_GETPOS:
            return r.position;
        case UDM_SETBUDDY: {
            HWND previous = r.buddy;
            r.buddy = reinterpret_cast<HWND>(wParam);
            return reinterpret_cast<LRESULT>(previous);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(r.buddy);
        case WM_GETDLGCODE:
            return (StyleOf(updown) & UDS_ARROWKEYS) != 0 ? DLGC_WANTARROWS : 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(updown, &paint);
            if (dc == nullptr) return 0;
            RECT client{};
            GetClientRect(updown, &client);
            RECT first = vertical ? RECT{0, 0, client.right, client.bottom / 2}
                                  : RECT{0, 0, client.right / 2, client.bottom};
            RECT second = vertical ? RECT{0, client.bottom / 2, client.right, client.bottom}
                                   : RECT{client.right / 2, 0, client.right, client.bottom};
            for (RECT* half : {&first, &second}) {
                FillRect(dc, half, GetSysColorBrush(COLOR_BTNFACE));
                FrameRect(dc, half, GetSysColorBrush(COLOR_WINDOWFRAME));
            }
            EndPaint(updown, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            RECT client{};
            GetClientRect(updown, &client);
            bool firstHalf = vertical ? static_cast<SHORT>(HIWORD(lParam)) < client.bottom / 2
                                      : static_cast<SHORT>(LOWORD(lParam)) < client.right / 2;
            // The upper (left) arrow goes toward the upper end of the range.
            stepTo(vertical == firstHalf ? (r.high >= r.low ? 1 : -1) : (r.high >= r.low ? -1 : 1));
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_RIGHT) stepTo(r.high >= r.low ? 1 : -1);
            if (wParam == VK_DOWN || wParam == VK_LEFT) stepTo(r.high >= r.low ? -1 : 1);
            return 0;
        default:
            break;
    }
    return DefWindowProc(updown, message, wParam, lParam);
}

LRESULT ProgressProc(HWND progress, UINT message, WPARAM wParam, LPARAM lParam) {
    Range& r = *StateOf<Range>(progress);
    LRESULT result = 0;
    if (RangeMessage(progress, message, &result)) return result;
    auto moveTo = [&](int value) {
        int previous = r.position;
        r.position = Clamp(r, value);
        if (previous != r.position) InvalidateRect(progress, nullptr, TRUE);
        return previous;
    };
    switch (message) {
        case PBM_SETRANGE: {
            LRESULT previous = MAKELPARAM(r.low, r.high);
            r.low = LOWORD(lParam);
            r.high = HIWORD(lParam);
            moveTo(r.position);
            return previous;
        }
        case PBM_SETPOS:
            return moveTo(static_cast<int>(wParam));
        case PBM_DELTAPOS:
            return moveTo(r.position + static_cast<int>(wParam));
        case PBM_SETSTEP: {
            int previous = r.step;
            r.step = static_cast<int>(wParam);
            return previous;
        }
        case PBM_STEPIT: {
            // Stepping past the end starts again from the beginning, as the control does.
            int next = r.position + r.step;
            if (next > r.high) next = r.low + (next - r.high);
            return moveTo(next);
        }
        case PBM_GETPOS:
            return r.position;
        case WM_PAINT:
            PaintBar(progress, r, (StyleOf(progress) & PBS_VERTICAL) != 0, true);
            return 0;
        default:
            break;
    }
    return DefWindowProc(progress, message, wParam, lParam);
}

}  // namespace platform::controls
