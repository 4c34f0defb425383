// The scroll bar control, the up-down control and the progress bar: a position in a range, moved by
// clicks and keys, told to the parent as WM_HSCROLL or WM_VSCROLL, and drawn. The scroll bar's parts,
// drawing and pointer handling serve the own bars of the edit controls and the list box as well.
#include <algorithm>

#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/dialogs.h"
#include "platform/display/window.h"

namespace {

using platform::controls::ColoursFromParent;
using platform::controls::Inside;
using platform::controls::Notify;
using platform::controls::StateOf;
using platform::controls::StyleOf;

// One state for three window procedures, fetched by each through StateOf. The low end may hold the
// larger number, as it does in a fresh up-down control (100 to 0), so code that compares a
// position with the ends must not assume low <= high.
struct Range : platform::WindowExtension {
    int low = 0;
    int high = 100;
    int position = 0;
    // Used by the progress bar's PBM_STEPIT; the up-down control moves by one and the scroll bar
    // leaves the amount to its parent.
    int step = 10;
    // The window whose text shows the up-down control's position; null when there is none, which
    // stepTo checks before reading or writing text.
    HWND buddy = nullptr;
    platform::controls::BarTracker tracker;  // the scroll bar's
};

// Sorts the ends first because std::clamp is undefined when its lower bound is above its upper
// one. With low 100 and high 0, a value of 120 gives 100 and -5 gives 0.
int Clamp(const Range& r, int value) {
    return std::clamp(value, std::min(r.low, r.high), std::max(r.low, r.high));
}

// SendMessage returns after the parent has handled the message, so the parent may already have
// changed this control's position by the time the caller goes on. The position travels in the high
// word of wParam, so its low 16 bits are what arrive: -5 is received as 65531 unless the parent
// reads it as a signed short.
void Tell(HWND control, bool vertical, int code, int position) {
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessage(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                    reinterpret_cast<LPARAM>(control));
}

// Common handling; answers true when the message was one of these.
bool RangeMessage(HWND window, UINT message, LRESULT* result) {
    *result = 0;
    // Called first by the three window procedures. A true answer means they return *result at
    // once; a false one lets them go on to their own messages.
    switch (message) {
        // The paint code fills the client area itself, so claiming the erase as done avoids a
        // flash of background between erasing and painting.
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

// The number a buddy's text shows: an optional minus and the digits, thousands separators skipped; 0 when
// there is none.
int BuddyInt(HWND buddy) {
    // Zeroed, so the scan below ends at a terminator even if no text is copied. Longer text is cut
    // to 31 characters.
    char text[32] = {};
    GetWindowText(buddy, text, sizeof text);
    const char* at = text;
    while (*at == ' ') ++at;
    const bool negative = *at == '-';
    if (negative) ++at;
    long long value = 0;
    // Stops at the first character that is neither digit nor comma: "1,250" gives 1250 and "12 px"
    // gives 12. The cap of 65536 applies after each digit, so a long run of digits can't overflow.
    // It still lies beyond the signed 16-bit ends UDM_SETRANGE can set, so Clamp brings such a
    // number to the end of the range.
    for (; (*at >= '0' && *at <= '9') || *at == ','; ++at)
        if (*at != ',') value = std::min<long long>(value * 10 + (*at - '0'), 1 << 16);
    return static_cast<int>(negative ? -value : value);
}

// The progress bar: the track filled from the low end up to the position.
void PaintProgress(HWND window, const Range& r, bool vertical) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    // At least 1, since an empty range would otherwise divide by zero below.
    int span = std::max(1, std::abs(r.high - r.low));
    int length = vertical ? client.bottom : client.right;
    // The frame takes one pixel at both ends, hence length - 2. In a bar 202 pixels long with
    // range 0 to 100, position 25 fills 25 * 200 / 100 = 50 pixels. The product is taken in 64
    // bits because a wide range times a long bar could exceed an int.
    int filled = static_cast<int>(static_cast<long long>(std::abs(r.position - r.low)) * (length - 2) / span);
    // A vertical bar grows upward from the bottom, a horizontal one rightward from the left, both
    // inside the one-pixel frame.
    RECT bar = vertical ? RECT{1, client.bottom - 1 - filled, client.right - 1, client.bottom - 1}
                        : RECT{1, 1, 1 + filled, client.bottom - 1};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    EndPaint(window, &paint);
}

// The shortest thumb of a bar whose thumb shows the share of its page.
constexpr int kShortestThumb = 8;

// For the thumb, an empty rectangle is the sign that a bar has nothing to scroll; DrawBar and
// BarTracker::Press both test for it.
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// How many steps the thumb can take, and which way the positions run from low.
struct Steps {
    // Zero means there is nothing to scroll: PartsOfBar then places no thumb and DragTo hands back
    // the position it was given.
    int count = 0;
    int sign = 1;
};

// With a page, the last position is the one that shows the final page: range 0 to 99 with page 10
// ends at 90, giving 90 steps. Without one, positions run right up to high, and a range of 100
// down to 0 gives 100 steps with sign -1.
Steps StepsOf(const platform::controls::BarRange& range) {
    int last = range.page > 0 ? range.high - range.page + 1 : range.high;
    // A page at least as large as the range leaves nothing to scroll.
    if (range.page > 0 && last <= range.low) return Steps{};
    return Steps{std::abs(last - range.low), last >= range.low ? 1 : -1};
}

int Start(const RECT& r, bool vertical) {
    return vertical ? r.top : r.left;
}

int Length(const RECT& r, bool vertical) {
    return vertical ? r.bottom - r.top : r.right - r.left;
}

// An arrow button, its triangle pointing toward its end of the bar, as many rows deep as a `share` of the
// button's shorter side.
void DrawArrow(HDC dc, const RECT& button, bool vertical, bool towardLow, bool active, int share = 4) {
    if (Empty(button)) return;
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
    // A 16 by 16 button with share 4 gets four rows, 1, 3, 5 and 7 pixels wide. A tiny button
    // still gets a single dot.
    int size = std::max(1, std::min(button.right - button.left, button.bottom - button.top) / share);
    int centreX = (button.left + button.right) / 2;
    int centreY = (button.top + button.bottom) / 2;
    HBRUSH ink = GetSysColorBrush(active ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < size; ++row) {
        // Row 0 is the tip; each row further from it is two pixels wider.
        int along = towardLow ? row - size / 2 : size / 2 - row;
        RECT line = vertical ? RECT{centreX - row, centreY + along, centreX + row + 1, centreY + along + 1}
                             : RECT{centreX + along, centreY - row, centreX + along + 1, centreY + row + 1};
        FillRect(dc, &line, ink);
    }
}

}  // namespace

namespace platform::controls {

// Works in the coordinates of the box it is given, so drawing and hit testing agree as long as
// both pass the same box and range. For a vertical box 16 wide and 116 high at the origin, range 0
// to 100 with no page and position 50: arrows of 16 leave a track from 16 to 100, the thumb is 16
// long with 68 pixels to travel, and it starts at 16 + 50 * 68 / 100 = 50.
BarParts PartsOfBar(const RECT& box, bool vertical, const BarRange& range) {
    BarParts parts;
    parts.box = box;
    parts.vertical = vertical;
    int start = Start(box, vertical);
    int length = std::max(0, Length(box, vertical));
    int thickness = std::max(0, Length(box, !vertical));
    // The arrows are square, and share a bar too short for two squares.
    int arrow = std::min(thickness, length / 2);
    // Cuts a stretch along the bar at its full thickness, so the rest of the function can work
    // along one axis for both directions.
    auto piece = [&](int from, int to) {
        return vertical ? RECT{box.left, from, box.right, to} : RECT{from, box.top, to, box.bottom};
    };
    int trackFrom = start + arrow;
    int trackTo = start + length - arrow;
    parts.before = piece(start, trackFrom);
    parts.after = piece(trackTo, start + length);
    parts.track = piece(trackFrom, trackTo);
    Steps steps = StepsOf(range);
    int free = trackTo - trackFrom;
    // Returns with the thumb untouched; callers rely on it being empty then. This also keeps the
    // division by steps.count below away from zero.
    if (steps.count == 0 || free <= 0) return parts;
    // Without a page the thumb is square. With one, it takes the page's share of the track: a 200
    // pixel track, range 0 to 99 and page 25 give 200 * 25 / 100 = 50.
    long long thumb = thickness;
    if (range.page > 0)
        thumb = std::max<long long>(kShortestThumb, static_cast<long long>(free) * range.page /
                                                        (static_cast<long long>(range.high) - range.low + 1));
    // Must come after the minimum length is applied, or a short track would get a thumb reaching
    // over the arrow.
    thumb = std::min<long long>(thumb, free);
    // The distance from low, made positive by the sign for a descending range. Clamping keeps the
    // thumb on the track when the position lies outside the range.
    long long done = std::clamp<long long>((static_cast<long long>(range.position) - range.low) * steps.sign,
                                           0, steps.count);
    auto at = static_cast<int>(trackFrom + done * (free - thumb) / steps.count);
    parts.thumb = piece(at, at + static_cast<int>(thumb));
    return parts;
}

// The thumb goes on last because it lies over the track. Without a thumb the arrows are drawn
// grey.
void DrawBar(HDC dc, const BarParts& parts) {
    FillRect(dc, &parts.box, GetSysColorBrush(COLOR_SCROLLBAR));
    FrameRect(dc, &parts.box, GetSysColorBrush(COLOR_BTNSHADOW));
    bool active = !Empty(parts.thumb);
    DrawArrow(dc, parts.before, parts.vertical, true, active);
    DrawArrow(dc, parts.after, parts.vertical, false, active);
    if (!active) return;
    FillRect(dc, &parts.thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &parts.thumb, GetSysColorBrush(COLOR_WINDOWFRAME));
}

// Returns the scroll code for the part under the point, or -1 for none. SB_LINEUP is 0, so callers
// must test for code >= 0 rather than for a nonzero code. On SB_THUMBTRACK a drag has begun and
// the caller has to capture the mouse so that later moves reach it.
int BarTracker::Press(const BarParts& parts, POINT point) {
    dragging = false;
    // A bar with nothing to scroll does nothing.
    if (Empty(parts.thumb)) return -1;
    int along = parts.vertical ? point.y : point.x;
    if (Inside(parts.before, point)) return SB_LINEUP;
    if (Inside(parts.after, point)) return SB_LINEDOWN;
    // Tested before the track, which contains the thumb; the other way round a press on the thumb
    // would page.
    if (Inside(parts.thumb, point)) {
        dragging = true;
        // Remembers how far into the thumb it was caught, so that DragTo keeps that spot under the
        // pointer and the thumb doesn't jump at the first move.
        grab = along - Start(parts.thumb, parts.vertical);
        return SB_THUMBTRACK;
    }
    if (Inside(parts.track, point))
        return along < Start(parts.thumb, parts.vertical) ? SB_PAGEUP : SB_PAGEDOWN;
    return -1;
}

// The inverse of the thumb placement in PartsOfBar. It uses the lengths of track and thumb but not
// where the thumb now stands, so a parent that sets the position during the drag doesn't disturb
// it.
int BarTracker::DragTo(const BarParts& parts, const BarRange& range, POINT point) const {
    Steps steps = StepsOf(range);
    int free = Length(parts.track, parts.vertical) - Length(parts.thumb, parts.vertical);
    // A thumb that fills the track can't move; returning here also avoids dividing by zero.
    if (steps.count == 0 || free <= 0) return range.position;
    int along = (parts.vertical ? point.y : point.x) - grab - Start(parts.track, parts.vertical);
    // A pointer dragged beyond the track holds the thumb at that end.
    long long offset = std::clamp(along, 0, free);
    // Adding half of free rounds to the nearest step. With 68 pixels of travel and 100 steps,
    // offset 34 gives (3400 + 34) / 68 = 50 and offset 33 gives 49.
    return range.low + steps.sign * static_cast<int>((offset * steps.count + free / 2) / free);
}

std::optional<std::size_t> ScrolledTop(int code, int position, std::size_t first, std::size_t page,
                                       std::size_t last) {
    std::size_t to = first;
    switch (code) {
        case SB_LINEUP:
            to = first - std::min<std::size_t>(first, 1);
            break;
        case SB_LINEDOWN:
            to = first + 1;
            break;
        case SB_PAGEUP:
            // The same guard for a page: first 3 with page 10 goes to 0.
            to = first - std::min(first, page);
            break;
        case SB_PAGEDOWN:
            to = first + page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // A negative position would become a huge unsigned number, so it counts as 0.
            to = static_cast<std::size_t>(std::max(0, position));
            break;
        case SB_TOP:
            to = 0;
            break;
        case SB_BOTTOM:
            to = last;
            break;
        default:
            return std::nullopt;
    }
    return std::min(to, last);
}

// The bar is a vertical strip just right of the client area and as high as it. With inWindow the
// box is measured from the window's top left corner, as a window DC needs; without it, from the
// client area's corner, as a point from ScreenToClient needs.
BarParts OwnBarParts(HWND window, const BarRange& range, bool inWindow) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    if (inWindow) {
        RECT frame{};
        GetWindowRect(window, &frame);
        ClientToScreen(window, &origin);
        // The client corner's distance from the window's corner, which is the width of whatever
        // frame lies to the left and above.
        origin = POINT{origin.x - frame.left, origin.y - frame.top};
    }
    RECT box{origin.x + client.right, origin.y, origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL),
             origin.y + client.bottom};
    return PartsOfBar(box, true, range);
}

void DrawOwnBar(HWND window, const BarRange& range) {
    if ((StyleOf(window) & WS_VSCROLL) == 0) return;
    // The strip lies outside the client area, where a client DC would clip the drawing away.
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    DrawBar(dc, OwnBarParts(window, range, true));
    ReleaseDC(window, dc);
}

// Answering HTVSCROLL makes the system deliver a press there as a non-client message for the
// scroll bar instead of one for the border.
LRESULT HitOwnBar(HWND window, LPARAM lParam) {
    LRESULT hit = DefWindowProc(window, WM_NCHITTEST, 0, lParam);
    if (hit != HTBORDER || (StyleOf(window) & WS_VSCROLL) == 0) return hit;
    // Screen coordinates can be negative on a monitor left of or above the main one, so the words
    // must be widened as signed values.
    POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ScreenToClient(window, &point);
    RECT client{};
    GetClientRect(window, &client);
    bool onBar = point.x >= client.right && point.x < client.right + GetSystemMetrics(SM_CXVSCROLL) &&
                 point.y >= 0 && point.y < client.bottom;
    return onBar ? HTVSCROLL : hit;
}

// Expects screen coordinates in lParam, as non-client mouse messages carry them. The point is
// turned into client coordinates and the parts are asked for in the same ones.
void PressOwnBar(HWND window, BarTracker& tracker, const BarRange& range, LPARAM lParam) {
    POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ScreenToClient(window, &point);
    int code = tracker.Press(OwnBarParts(window, range, false), point);
    if (code == SB_THUMBTRACK) {
        // The tracker is already dragging; capture brings the following moves and the release to
        // this window even when the pointer leaves the strip.
        SetCapture(window);
    } else if (code >= 0) {
        // Sent to the window itself, with a zero lParam as for a window's own bar, so that its
        // WM_VSCROLL handling does the scrolling.
        SendMessage(window, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    }
}

// A scroll bar moves nothing itself: it tells its parent, which sets the position back.
LRESULT ScrollBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    Range& r = *StateOf<Range>(bar);
    LRESULT result = 0;
    if (RangeMessage(bar, message, &result)) return result;
    bool vertical = (StyleOf(bar) & SBS_VERT) != 0;
    // Worked out afresh from the current size and position at each use, so no stored layout can go
    // stale. The page is 0, so the control's thumb is square.
    auto parts = [&]() {
        RECT client{};
        GetClientRect(bar, &client);
        return PartsOfBar(client, vertical, BarRange{r.low, r.high, r.position, 0});
    };
    auto point = [lParam]() {
        return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    };
    switch (message) {
        // Returns the position held before. The value is clamped, and lParam decides whether the
        // bar is repainted.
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
            // The old position may lie outside the new range, and SBM_GETPOS would report it until
            // the next set.
            r.position = Clamp(r, r.position);
            InvalidateRect(bar, nullptr, TRUE);
            return 0;
        case SBM_GETRANGE:
            // Either pointer may be null when the sender wants one end alone.
            if (wParam != 0) *reinterpret_cast<int*>(wParam) = r.low;
            if (lParam != 0) *reinterpret_cast<int*>(lParam) = r.high;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(bar, &paint);
            if (dc != nullptr) DrawBar(dc, parts());
            EndPaint(bar, &paint);
            return 0;
        }
        // A quick second press is a press as well: each steps the bar.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            int code = r.tracker.Press(parts(), point());
            // Catching the thumb tells the parent nothing yet; the first message follows with a
            // mouse move or the release.
            if (code == SB_THUMBTRACK) {
                SetCapture(bar);
            } else if (code >= 0) {
                Tell(bar, vertical, code, 0);
                Tell(bar, vertical, SB_ENDSCROLL, 0);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            // Capture is checked as well because another window can take it in mid-drag, leaving
            // the dragging flag set.
            if (r.tracker.dragging && GetCapture() == bar)
                Tell(bar, vertical, SB_THUMBTRACK,
                     r.tracker.DragTo(parts(), BarRange{r.low, r.high, r.position, 0}, point()));
            return 0;
        case WM_LBUTTONUP:
            if (r.tracker.dragging && GetCapture() == bar) {
                // The drag is ended before the parent is told, because its handler runs inside
                // Tell and may pump further mouse messages. DragTo still works afterwards, as it
                // reads the grab offset and not the flag.
                r.tracker.dragging = false;
                ReleaseCapture();
                Tell(bar, vertical, SB_THUMBPOSITION,
                     r.tracker.DragTo(parts(), BarRange{r.low, r.high, r.position, 0}, point()));
                Tell(bar, vertical, SB_ENDSCROLL, 0);
            }
            return 0;
        case WM_KEYDOWN:
            // Both pairs of arrow keys work whichever way the bar lies.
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
    // One step by an arrow or key: take the buddy's number, move, wrap or clamp, then write the
    // text and tell the parent. The text is written first, so a parent that reads the buddy in its
    // handler finds the new number.
    auto stepTo = [&](int delta) {
        // A buddy that shows the position holds it as text, which the player may have typed over.
        if (r.buddy != nullptr && (StyleOf(updown) & UDS_SETBUDDYINT) != 0)
            r.position = Clamp(r, BuddyInt(r.buddy));
        int next = r.position + delta;
        // Wrapping has to be decided before clamping, which would hide the overshoot. In a range
        // of 0 to 10, a step from 10 to 11 goes to 0 with UDS_WRAP; without it, 11 is clamped back
        // to 10.
        if ((StyleOf(updown) & UDS_WRAP) != 0 &&
            (next > std::max(r.low, r.high) || next < std::min(r.low, r.high)))
            next = next > std::max(r.low, r.high) ? std::min(r.low, r.high) : std::max(r.low, r.high);
        next = Clamp(r, next);
        // At an end without wrapping nothing has moved, so the parent hears nothing.
        if (next == r.position) return;
        r.position = next;
        if (r.buddy != nullptr && (StyleOf(updown) & UDS_SETBUDDYINT) != 0)
            SetWindowText(r.buddy, std::to_string(r.position).c_str());
        Tell(updown, vertical, SB_THUMBPOSITION, r.position);
        InvalidateRect(updown, nullptr, TRUE);
    };
    switch (message) {
        case WM_CREATE:
            // Until a range is set the ends are reversed, so the up arrow lowers the number.
            r.low = 100;
            r.high = 0;
            // The window made just before it, as a dialog's template lists it, is its buddy.
            if ((StyleOf(updown) & UDS_AUTOBUDDY) != 0) r.buddy = GetWindow(updown, GW_HWNDPREV);
            return 0;
        case UDM_SETRANGE:
            // The upper end is in the low word and the lower end in the high word, both signed;
            // UDM_GETRANGE packs them the same way.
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
            // Tells the dialog's keyboard handling to pass the arrow keys on to this control
            // instead of moving the focus with them.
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
            // Its halves are half as deep as a scroll bar's arrows: their triangles take a third.
            const bool active = IsWindowEnabled(updown) != FALSE;
            DrawArrow(dc, first, vertical, true, active, 3);
            DrawArrow(dc, second, vertical, false, active, 3);
            EndPaint(updown, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            RECT client{};
            GetClientRect(updown, &client);
            // The comparison with vertical below is true for the top half of a vertical control
            // and the right half of a horizontal one, and these step toward high; the other two
            // step toward low. In a range from 100 to 0, toward high means -1.
            bool firstHalf = vertical ? static_cast<SHORT>(HIWORD(lParam)) < client.bottom / 2
                                      : static_cast<SHORT>(LOWORD(lParam)) < client.right / 2;
            // The upper (left) arrow goes toward the upper end of the range.
            stepTo(vertical == firstHalf ? (r.high >= r.low ? 1 : -1) : (r.high >= r.low ? -1 : 1));
            return 0;
        }
        case WM_KEYDOWN:
            // Up and right move toward high whatever the numeric order of the ends, so they agree
            // with the top and right arrows.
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
    // Changes to the position go through here: it clamps, repaints when the value differs, and
    // returns the old position, which PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT answer with.
    auto moveTo = [&](int value) {
        int previous = r.position;
        r.position = Clamp(r, value);
        if (previous != r.position) InvalidateRect(progress, nullptr, TRUE);
        return previous;
    };
    switch (message) {
        case PBM_SETRANGE: {
            LRESULT previous = MAKELPARAM(r.low, r.high);
            // Both ends are unsigned words here, 0 to 65535, with low in the low word, the
            // opposite of the up-down control's packing.
            r.low = LOWORD(lParam);
            r.high = HIWORD(lParam);
            moveTo(r.position);
            return previous;
        }
        case PBM_SETPOS:
            return moveTo(static_cast<int>(wParam));
        case PBM_DELTAPOS:
            // The cast lets a negative amount move the bar back.
            return moveTo(r.position + static_cast<int>(wParam));
        case PBM_SETSTEP: {
            int previous = r.step;
            r.step = static_cast<int>(wParam);
            return previous;
        }
        case PBM_STEPIT: {
            // Stepping past the end starts again from the beginning, as the control does.
            int next = r.position + r.step;
            // The overshoot is carried over: in a range of 0 to 100 with step 10, position 95 goes
            // to 105 and then to 5. Landing exactly on high stays there, so a full bar is shown
            // before the next step starts over.
            if (next > r.high) next = r.low + (next - r.high);
            return moveTo(next);
        }
        case PBM_GETPOS:
            return r.position;
        case WM_PAINT:
            PaintProgress(progress, r, (StyleOf(progress) & PBS_VERTICAL) != 0);
            return 0;
        default:
            break;
    }
    return DefWindowProc(progress, message, wParam, lParam);
}

}  // namespace platform::controls

int GetScrollPos(HWND window, int bar) {
    DWORD style = platform::controls::StyleOf(window);
    // With SB_CTL the window is the scroll bar control itself, so its own styles don't matter.
    if (bar == SB_CTL) return static_cast<int>(SendMessage(window, SBM_GETPOS, 0, 0));
    // A window without the bar asked for answers 0 and is sent no message.
    if ((bar == SB_VERT && (style & WS_VSCROLL) == 0) || (bar == SB_HORZ && (style & WS_HSCROLL) == 0))
        return 0;
    // A window that draws its own bar answers for it as the scroll bar control does; the low word of
    // wParam names the bar.
    return static_cast<int>(SendMessage(window, SBM_GETPOS, static_cast<WPARAM>(bar), 0));
}
