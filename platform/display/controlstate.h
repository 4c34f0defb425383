// What the standard controls share: their state, kept as a part of the window's extension so that it goes
// with the window, their style, their notifications to the parent, the colours the parent gives them, and the
// scroll bar drawn and run alike by the scroll bar control and the own bars of the edit controls and the list
// box.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/core/backend.h"
#include "platform/display/window.h"

namespace platform::controls {

template <typename State>
State* StateOf(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        // Procedures run for live windows only; a dead one gets a state that is thrown away.
        thread_local State scratch;
        scratch = State{};
        return &scratch;
    }
    return &ExtensionPart<State>(*record);
}

inline DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
}

// Whether the point lies in the rectangle; its right and bottom edges lie outside.
inline bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// WM_COMMAND with the control's id and the notification code, to its parent.
inline void Notify(HWND control, int code) {
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                    reinterpret_cast<LPARAM>(control));
}

// The brush (and, in `dc`, the colours) the parent gives with a WM_CTLCOLOR... message; the default
// procedure's when the parent gives none.
inline HBRUSH ColoursFromParent(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    auto wParam = reinterpret_cast<WPARAM>(dc);
    auto lParam = reinterpret_cast<LPARAM>(control);
    LRESULT brush = parent != nullptr ? SendMessage(parent, message, wParam, lParam) : 0;
    if (brush == 0) brush = DefWindowProc(control, message, wParam, lParam);
    return reinterpret_cast<HBRUSH>(brush);
}

// A scroll bar's range: the positions low..high, `page` of them shown at once, so that the thumb stands
// for position..position + page - 1 and the last position is high - page + 1. A page of 0 is a bar of
// single positions, whose thumb is as long as the bar is thick. low may lie above high.
struct BarRange {
    int low = 0;
    int high = 0;
    int position = 0;
    int page = 0;
};

// A bar's parts, in the coordinates of the box it fills: an arrow at each end, the track between them,
// and the thumb on the track (empty when the range leaves nothing to scroll).
struct BarParts {
    RECT box{};
    RECT before{};
    RECT after{};
    RECT track{};
    RECT thumb{};
    bool vertical = false;
};

BarParts PartsOfBar(const RECT& box, bool vertical, const BarRange& range);
// Draws the bar: its ground, the arrows (grey when there is nothing to scroll) and the thumb.
void DrawBar(HDC dc, const BarParts& parts);

// A press on a bar, and the drag of its thumb that may follow it.
struct BarTracker {
    bool dragging = false;
    int grab = 0;  // how far into the thumb the press was, along the bar

    // What a press at `point` asks: SB_LINEUP or SB_LINEDOWN on an arrow, SB_PAGEUP or SB_PAGEDOWN on
    // the track before or after the thumb, SB_THUMBTRACK on the thumb (the drag starts), -1 elsewhere.
    int Press(const BarParts& parts, POINT point);
    // The position the thumb stands for when the pointer that grabbed it is at `point`.
    int DragTo(const BarParts& parts, const BarRange& range, POINT point) const;
};

// Where a WM_VSCROLL code takes a view of lines whose top line is `first`, `page` lines showing at once,
// and whose top line may be 0 to `last`: a line or a page up or down, the thumb's `position`, the top or
// the end, held to 0..last. Nothing for a code that moves nothing (SB_ENDSCROLL).
std::optional<std::size_t> ScrolledTop(int code, int position, std::size_t first, std::size_t page,
                                       std::size_t last);

// A control's own vertical bar: the strip WS_VSCROLL keeps right of its client area, as tall as it, drawn
// over the control's frame after it paints and pressed through the non-client messages. The control
// answers the WM_VSCROLL the bar sends, and SBM_GETPOS (SB_VERT in the low word of wParam) for
// GetScrollPos.

// The bar's parts in client coordinates or, `inWindow`, in the window's.
BarParts OwnBarParts(HWND window, const BarRange& range, bool inWindow);
// Draws the bar; nothing for a window without WS_VSCROLL.
void DrawOwnBar(HWND window, const BarRange& range);
// WM_NCHITTEST: HTVSCROLL on the bar, the default answer elsewhere.
LRESULT HitOwnBar(HWND window, LPARAM lParam);
// WM_NCLBUTTONDOWN on HTVSCROLL at the screen point in `lParam`: an arrow or the track sends the window
// WM_VSCROLL with its code; the thumb captures the pointer and starts a drag, which the window follows on
// WM_MOUSEMOVE and WM_LBUTTONUP with `tracker.DragTo` on OwnBarParts(window, range, false).
void PressOwnBar(HWND window, BarTracker& tracker, const BarRange& range, LPARAM lParam);

}  // namespace platform::controls
