// The default window procedure, and the display part's hooks it and the dialogs ask first: its own
// defaults, the dialog manager and the system classes.
#include <algorithm>
#include <cstring>

#include "platform/core/windowparts.h"

namespace {

// Each hook may be null, and its caller then falls back: DefWindowProc to its own switch,
// HandleDialogMessage to plain dispatch, RegisterSystemClasses to nothing.
platform::DisplayDefaults displayDefaults = nullptr;
platform::DialogMessageHandler dialogMessages = nullptr;
platform::SystemClassRegistrar systemClasses = nullptr;

// The sizing border a point of a window's frame lies on (HTLEFT to HTBOTTOMRIGHT, its ends counting as
// the corners), or HTNOWHERE off it or for a window that cannot be sized.
LRESULT SizingBorderAt(const WindowRecord& record, POINT windowOrigin, POINT point) {
    // A minimised or maximised window keeps its WS_THICKFRAME bit but offers no border to drag.
    if ((record.style & WS_THICKFRAME) == 0 || (record.style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0)
        return HTNOWHERE;
    // The subtraction is done in 64 bits, because the difference of two LONGs may not fit in one.
    LONG x = Clamp(int64_t{point.x} - windowOrigin.x), y = Clamp(int64_t{point.y} - windowOrigin.y);
    LONG width = Width(record.rect), height = Height(record.rect);
    // The left inset holds the frame alone, with no caption or menu in it, so it serves as the
    // thickness of all four sides.
    LONG frame = platform::NonClientInsets(record).left;
    LONG corner = GetSystemMetrics(SM_CXSIZE);
    bool left = x < frame, right = x >= width - frame, top = y < frame, bottom = y >= height - frame;
    if (!left && !right && !top && !bottom) return HTNOWHERE;
    // On the top or bottom edge the corners reach further along than the frame is thick. With a
    // frame of 4 and a corner of 18, the point (10, 2) is on the top edge and counts as HTTOPLEFT.
    if (top || bottom) {
        left = left || x < corner;
        right = right || x >= width - corner;
    } else {
        // On a side edge neither flag is set yet, so they are worked out anew with the corner's
        // length.
        top = y < corner;
        bottom = y >= height - corner;
    }
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
}

}  // namespace

namespace platform {

void SetDisplayDefaults(DisplayDefaults handler) {
    displayDefaults = handler;
}

void SetDialogMessageHandler(DialogMessageHandler handler) {
    dialogMessages = handler;
}

void SetSystemClasses(SystemClassRegistrar registrar) {
    systemClasses = registrar;
}

namespace detail {

void RegisterSystemClasses() {
    if (systemClasses != nullptr) systemClasses();
}

// With no dialog manager installed the message is dispatched like any other and reported as
// handled.
BOOL HandleDialogMessage(HWND dialog, LPMSG msg) {
    if (dialogMessages != nullptr) return dialogMessages(dialog, msg);
    DispatchMessage(msg);
    return TRUE;
}

}  // namespace detail

}  // namespace platform

// The display's defaults see each message first, and a nonzero return from them ends the matter
// with the result they stored. What they decline goes through the switch, where several cases only
// translate a message into another one sent to the same window, so that the program's own
// procedure can step in at each stage.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (displayDefaults != nullptr) {
        LRESULT result = 0;
        if (displayDefaults(window, message, wParam, lParam, &result)) return result;
    }
    UserState& s = State();
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits may carry a border or hit code, so they are masked off before
            // comparing: SC_SIZE + 4 still matches SC_SIZE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessage(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(window, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    break;
                case SC_MOVE:
                case SC_SIZE:
                    // The command goes on with its low bits intact, since they tell which border
                    // was pressed. The coordinates are cast through SHORT to keep their sign, as a
                    // point left of or above the screen's origin is negative.
                    TrackMoveOrSize(
                        window, static_cast<UINT>(wParam & 0xFFFF),
                        POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SETTEXT: {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return FALSE;
            // A null text clears the title.
            record->title = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            // WS_CAPTION is made of two style bits, so both must be present; a window with a plain
            // border has only one of them.
            if ((record->style & WS_CAPTION) == WS_CAPTION) RedrawFrame(s, window);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            // Refusing a zero size also keeps `wParam - 1` below from wrapping round.
            if (buffer == nullptr || wParam == 0) return 0;
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return 0;
            // The size in wParam counts the terminator: a buffer of 5 takes "Wind" from "Window",
            // and the answer is 4.
            std::size_t length = std::min(record->title.size(), static_cast<std::size_t>(wParam - 1));
            std::memcpy(buffer, record->title.data(), length);
            buffer[length] = '\0';
            return static_cast<LRESULT>(length);
        }
        case WM_GETTEXTLENGTH: {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            return record != nullptr ? static_cast<LRESULT>(record->title.size()) : 0;
        }
        // Turns one notice of a changed position into the WM_MOVE and WM_SIZE that programs
        // handle.
        case WM_WINDOWPOSCHANGED: {
            RECT client{};
            POINT origin{};
            DWORD style = 0;
            {
                // What the messages need is copied out here. They are sent after this block, and
                // their handlers may change or destroy the window, so `record` must not be used
                // beyond it.
                Lock lock(s.mutex);
                WindowRecord* record = Record(s, window);
                if (record == nullptr) return 0;
                client = ClientSize(*record);
                RECT insets = platform::NonClientInsets(*record);
                origin = POINT{record->rect.left + insets.left, record->rect.top + insets.top};
                style = record->style;
            }
            auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            // Without a WINDOWPOS the window counts as both moved and sized.
            if (pos == nullptr || (pos->flags & SWP_NOMOVE) == 0)
                SendMessage(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
            // A changed frame can alter the client area while the window's outer size stays the
            // same, so it calls for WM_SIZE even with SWP_NOSIZE.
            if (pos == nullptr || (pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0) {
                // The minimised bit is tested first because a window minimised from its maximised
                // state can carry both.
                WPARAM kind = (style & WS_MINIMIZE) != 0   ? SIZE_MINIMIZED
                              : (style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                           : SIZE_RESTORED;
                SendMessage(window, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
            }
            return 0;
        }
        case WM_PAINT:
            // Marks the whole client area as painted; an area left invalid would go on asking for
            // WM_PAINT.
            ValidateRect(window, nullptr);
            return 0;
        case WM_ACTIVATE:
            // A nonzero high word means the window is minimised, and an icon takes no focus.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(window);
            return 0;
        // The order of the tests settles overlaps: client area, sizing border, caption boxes,
        // caption, menu, and HTBORDER for whatever remains.
        case WM_NCHITTEST: {
            POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return HTNOWHERE;
            POINT origin = ClientOrigin(s, *record);
            RECT client = Offset(ClientSize(*record), origin.x, origin.y);
            // An icon answers as a caption would: a double click on it restores its window.
            if ((record->style & WS_MINIMIZE) != 0) return Contains(client, point) ? HTCAPTION : HTNOWHERE;
            if (Contains(client, point)) return HTCLIENT;
            RECT insets = platform::NonClientInsets(*record);
            POINT windowOrigin = WindowOrigin(s, *record);
            if (LRESULT border = SizingBorderAt(*record, windowOrigin, point); border != HTNOWHERE)
                return border;
            // Caption boxes and the bands below are measured from the window's own corner, so the
            // screen point is moved there first.
            POINT inWindow{Clamp(int64_t{point.x} - windowOrigin.x),
                           Clamp(int64_t{point.y} - windowOrigin.y)};
            for (LRESULT box : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
                if (Contains(platform::CaptionBoxRect(*record, box), inWindow)) return box;
            LONG y = inWindow.y;
            LONG frame = insets.left;
            // The caption lies directly below the top frame: with a frame of 4 and a caption
            // height of 19 it covers y from 4 to 22.
            if ((record->style & WS_CAPTION) == WS_CAPTION && y >= frame &&
                y < frame + GetSystemMetrics(SM_CYCAPTION))
                return HTCAPTION;
            // Caption rows have already been answered, so what is left between the frame and the
            // top inset is the menu bar. Child windows are excluded from having one.
            if (!IsChildStyle(*record) && record->menu != nullptr && y >= frame && y < insets.top)
                return HTMENU;
            return HTBORDER;
        }
        // The parent is asked first, and a nonzero answer means it has set the cursor. A parent
        // that uses this procedure asks its own parent in turn.
        case WM_SETCURSOR: {
            HWND parent = GetParent(window);
            if (parent != nullptr && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0 &&
                SendMessage(parent, WM_SETCURSOR, wParam, lParam) != 0)
                return TRUE;
            // HTERROR is negative, so the low word must be sign-extended before it is compared.
            auto hit = static_cast<SHORT>(LOWORD(lParam));
            if (hit == HTERROR) {
                // Once, by the window under the pointer, not again by each parent it asked.
                UINT mouse = HIWORD(lParam);
                if ((mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN) &&
                    reinterpret_cast<HWND>(wParam) == window)
                    MessageBeep(0);
                return FALSE;
            }
            if (hit != HTCLIENT) {
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
                return FALSE;
            }
            HCURSOR cursor = nullptr;
            {
                Lock lock(s.mutex);
                WindowRecord* record = Record(s, reinterpret_cast<HWND>(wParam));
                // wParam names the window under the pointer. A parent asked on behalf of a child
                // fails this test and answers FALSE, which leaves the child free to show its own
                // class cursor.
                if (record != nullptr && reinterpret_cast<HWND>(wParam) == window)
                    cursor = record->classCursor;
            }
            if (cursor != nullptr) {
                SetCursor(cursor);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NCLBUTTONDBLCLK:
            // A double click on the caption restores an icon, and maximises or restores a window that has a
            // maximise box.
            if (wParam == HTCAPTION && (IsIconic(window) || HasStyle(window, WS_MAXIMIZEBOX)))
                SendMessage(window, WM_SYSCOMMAND,
                            IsIconic(window) || IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            // On a window's own scroll bar a quick second press is a press: each steps the bar.
            if (wParam == HTVSCROLL || wParam == HTHSCROLL)
                return SendMessage(window, WM_NCLBUTTONDOWN, wParam, lParam);
            return 0;
        // A border code becomes SC_SIZE plus 1 to 8, which relies on HTLEFT to HTBOTTOMRIGHT being
        // consecutive: HTTOPLEFT is 13 and HTLEFT 10, giving SC_SIZE + 4.
        case WM_NCLBUTTONDOWN:
            // A press on the caption moves the window, one on a sizing border moves that border; one on
            // a caption box that works holds it until the release.
            if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON) {
                bool enabled = false;
                {
                    // The lock covers only the look at the record; it is released before tracking
                    // starts, which lasts until the button is let go.
                    Lock lock(s.mutex);
                    WindowRecord* record = Record(s, window);
                    enabled = record != nullptr &&
                              platform::CaptionBoxEnabled(*record, static_cast<LRESULT>(wParam));
                }
                if (enabled) TrackCaptionBox(window, static_cast<LRESULT>(wParam));
            } else if (wParam == HTCAPTION && !IsIconic(window) && !IsZoomed(window))
                SendMessage(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)
                SendMessage(window, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + 1), lParam);
            return 0;
        case WM_MOUSEACTIVATE: {
            // A child asks its parent first, so that a window holding it can take the press.
            HWND parent = GetParent(window);
            if (parent != nullptr && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0) {
                // Through nested children that use this default the question climbs to the
                // top-level window, and the first nonzero answer comes back down unchanged.
                LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
                if (answer != 0) return answer;
            }
            return MA_ACTIVATE;
        }
        // Agrees to the end of the session; a program with unsaved work has to answer this message
        // itself.
        case WM_QUERYENDSESSION:
            return TRUE;
        default:
            return 0;
    }
}
