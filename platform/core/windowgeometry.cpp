// The sizes of the screen and of the system's parts, and where windows and their client areas stand:
// frames and caption boxes, origins, and points mapped from one window to another.
#include <algorithm>
#include <cstring>

#include "platform/core/windowparts.h"

namespace {

// Guards screenArea apart from the window state's mutex. It is not recursive, so it is held just
// long enough to copy or replace the areas, never while windows are being called.
std::mutex screenMutex;
ScreenArea screenArea;

}  // namespace

namespace platform::detail {

ScreenArea Screen() {
    std::lock_guard<std::mutex> lock(screenMutex);
    return screenArea;
}

RECT MaximisedPlace(DWORD style, const RECT& area) {
    WindowRecord probe;
    probe.style = style;
    probe.exStyle = 0;
    const RECT insets = platform::NonClientInsets(probe);
    // The frame hangs outside the area so that the client part and caption fill it. The top moves
    // by the left inset, since the top inset also counts the caption, which has to stay on screen.
    // A WS_THICKFRAME window without scroll bars on an area of 0,0,800,600 gets -4,-4,804,604.
    return RECT{area.left - insets.left, area.top - insets.left, area.right + insets.right,
                area.bottom + insets.bottom};
}

bool IsChildStyle(const WindowRecord& record) {
    return (record.style & WS_CHILD) != 0;
}

LONG Width(const RECT& r) {
    // Subtracted in 64 bits, since edges far apart can differ by more than a LONG holds.
    return Clamp(int64_t{r.right} - r.left);
}
LONG Height(const RECT& r) {
    return Clamp(int64_t{r.bottom} - r.top);
}

// The right and bottom edges lie outside: a rect from 0 to 10 holds 9 but not 10, and an empty one
// holds no point.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT Offset(RECT r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Adds up the rects of the window and its ancestors, plus each ancestor's left and top insets,
// because a child's rect starts at its parent's client area. A child at (10,20) in a top-level
// window at (100,50) with insets 4 and 23 stands at (114,93). The sum is clamped once at the end;
// the caller holds s.mutex.
POINT WindowOrigin(UserState& s, const WindowRecord& record) {
    int64_t x = record.rect.left;
    int64_t y = record.rect.top;
    for (WindowRecord* parent = Record(s, record.parent); parent != nullptr;
         parent = Record(s, parent->parent)) {
        RECT insets = platform::NonClientInsets(*parent);
        x += int64_t{parent->rect.left} + insets.left;
        y += int64_t{parent->rect.top} + insets.top;
    }
    return POINT{Clamp(x), Clamp(y)};
}

POINT ClientOrigin(UserState& s, const WindowRecord& record) {
    POINT origin = WindowOrigin(s, record);
    RECT insets = platform::NonClientInsets(record);
    return POINT{Clamp(int64_t{origin.x} + insets.left), Clamp(int64_t{origin.y} + insets.top)};
}

// Starts at 0,0 whatever the window's place. A window smaller than its frame gets a size of 0, not
// a negative one: 20 high with insets 23 and 4 would be -7.
RECT ClientSize(const WindowRecord& record) {
    RECT insets = platform::NonClientInsets(record);
    return RECT{0, 0, std::max<LONG>(0, Width(record.rect) - insets.left - insets.right),
                std::max<LONG>(0, Height(record.rect) - insets.top - insets.bottom)};
}

}  // namespace platform::detail

namespace platform {

RECT NonClientInsets(const WindowRecord& record) {
    // An icon is all client area: it shows its picture, without frame or caption.
    if ((record.style & WS_MINIMIZE) != 0) return RECT{};
    LONG frame = 0;
    // The widest frame is tested first and just one is taken. WS_CAPTION is made of WS_BORDER and
    // WS_DLGFRAME, so a sizable window with a caption would otherwise get the dialog frame.
    if ((record.style & WS_THICKFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if ((record.style & WS_DLGFRAME) != 0 || (record.exStyle & WS_EX_DLGMODALFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if ((record.style & WS_BORDER) != 0) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    if ((record.exStyle & WS_EX_CLIENTEDGE) != 0) frame += 2;
    if ((record.exStyle & WS_EX_STATICEDGE) != 0) frame += 1;
    RECT insets{frame, frame, frame, frame};
    // Both bits must be set, as either alone is merely a border style. WS_CAPTION with WS_VSCROLL
    // gives left 3, top 22, right 19, bottom 3.
    if ((record.style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    // A child's menu field holds its id, which must not be counted as a menu bar.
    if (!IsChildStyle(record) && record.menu != nullptr) insets.top += GetSystemMetrics(SM_CYMENU);
    if ((record.style & WS_VSCROLL) != 0) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((record.style & WS_HSCROLL) != 0) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// The rect is relative to the window's own top left corner, not to the screen; an empty one means
// the box is not shown.
RECT CaptionBoxRect(const WindowRecord& record, LRESULT box) {
    if ((record.style & WS_CAPTION) != WS_CAPTION || (record.style & WS_SYSMENU) == 0 ||
        (record.style & WS_MINIMIZE) != 0)
        return RECT{};
    // Either style brings both sizing boxes; CaptionBoxEnabled tells which of them works.
    bool sizing = (record.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if ((box != HTCLOSE && !sizing) || (box != HTCLOSE && box != HTMINBUTTON && box != HTMAXBUTTON))
        return RECT{};
    LONG frame = NonClientInsets(record).left;
    // Each box stands a pixel inside the caption bar, whose last row is its dividing line; the pair of
    // sizing boxes keeps a gap from the close box.
    LONG width = GetSystemMetrics(SM_CXSIZE) - 2, height = GetSystemMetrics(SM_CYSIZE) - 2, gap = 2;
    // In a window 200 wide with a frame of 4, the close box spans 178 to 194, the maximise box 160
    // to 176 and the minimise box 144 to 160, so the sizing boxes touch each other.
    LONG right = record.rect.right - record.rect.left - frame - gap;
    LONG top = frame + 1;
    if (box == HTMAXBUTTON) right -= width + gap;
    if (box == HTMINBUTTON) right -= 2 * width + gap;
    return RECT{right - width, top, right, top + height};
}

bool CaptionBoxEnabled(const WindowRecord& record, LRESULT box) {
    return box == HTCLOSE || (box == HTMINBUTTON && (record.style & WS_MINIMIZEBOX) != 0) ||
           (box == HTMAXBUTTON && (record.style & WS_MAXIMIZEBOX) != 0);
}

void SetScreenArea(const RECT& whole, const RECT& usable) {
    {
        std::lock_guard<std::mutex> lock(screenMutex);
        // Unchanged areas end here, so repeated reports of the same screen move no windows.
        if (std::memcmp(&screenArea.whole, &whole, sizeof whole) == 0 &&
            std::memcmp(&screenArea.usable, &usable, sizeof usable) == 0)
            return;
        screenArea = ScreenArea{whole, usable};
    }
    // Runs after screenMutex is released, because a window being moved may ask for the screen's
    // size and would wait on it forever. Maximised windows are fitted to the new usable area; the
    // others stay where they are.
    for (HWND window : TopLevelWindows()) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
        if ((style & WS_MAXIMIZE) == 0) continue;
        const RECT place = MaximisedPlace(style, usable);
        SetWindowPos(window, nullptr, place.left, place.top, Width(place), Height(place),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

RECT UsableScreenArea() {
    return Screen().usable;
}

}  // namespace platform

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return Screen().whole.right - Screen().whole.left;
        case SM_CYSCREEN:
            return Screen().whole.bottom - Screen().whole.top;
        case SM_CXFULLSCREEN:
            return Screen().usable.right - Screen().usable.left;
        case SM_CYFULLSCREEN:
            // The 19 equals the SM_CYCAPTION height below: a usable height of 600 answers 581.
            return Screen().usable.bottom - Screen().usable.top - 19;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 16;
        case SM_CYCAPTION:
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        // NonClientInsets builds its margins from these frame widths, so changing one moves every
        // client area that has that frame.
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING:
            return 75;
        default:
            return 0;
    }
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    WindowRecord probe;
    // Scroll bars are left out of the result, as in the Windows call, so a caller that wants them
    // adds their size itself.
    probe.style = style & ~(WS_VSCROLL | WS_HSCROLL);
    probe.exStyle = exStyle;
    // Only a window that is not a child has a menu bar.
    probe.menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
    // `rect` comes in as the wanted client area and leaves as the window around it: 0,0,100,50
    // with WS_CAPTION and a menu becomes -3,-41,103,53.
    RECT insets = platform::NonClientInsets(probe);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (rect == nullptr) return FALSE;
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    // The stored rect is relative to the parent, so a child's is rebuilt from its screen origin
    // and size.
    POINT origin = WindowOrigin(s, *record);
    *rect = RECT{origin.x, origin.y, Clamp(int64_t{origin.x} + Width(record->rect)),
                 Clamp(int64_t{origin.y} + Height(record->rect))};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return FALSE;
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    *rect = ClientSize(*record);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    UserState& s = State();
    Lock lock(s.mutex);
    // A null window stands for the screen, whose origin stays 0,0. Both windows are looked up
    // before any point changes, so a failure leaves the points as they were.
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from != nullptr) {
        WindowRecord* record = Record(s, from);
        if (record == nullptr) return 0;
        fromOrigin = ClientOrigin(s, *record);
    }
    if (to != nullptr) {
        WindowRecord* record = Record(s, to);
        if (record == nullptr) return 0;
        toOrigin = ClientOrigin(s, *record);
    }
    int64_t dx = int64_t{fromOrigin.x} - toOrigin.x;
    int64_t dy = int64_t{fromOrigin.y} - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x = Clamp(points[i].x + dx);
        points[i].y = Clamp(points[i].y + dy);
    }
    // The shift is packed with x in the low word and y in the high one: (114,93) gives 0x005D0072.
    // A shift of nothing also answers 0, the same as an unknown window.
    return static_cast<int>(MAKELPARAM(Clamp(dx), Clamp(dy)));
}

BOOL ClientToScreen(HWND window, POINT* point) {
    // The window is checked here because the 0 from MapWindowPoints cannot tell failure from a
    // zero shift.
    if (point == nullptr || !IsWindow(window)) return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (point == nullptr || !IsWindow(window)) return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}
