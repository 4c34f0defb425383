// Families of windows (parents and children, a dialog's items found by their ids), their text, and the
// window under a point of the screen.
#include <algorithm>

#include "platform/core/windowparts.h"

namespace {

// The deepest visible descendant of `window` under the screen point; `window` itself when none is.
// Windows in `skip` (those that answered HTTRANSPARENT) let the point through to what lies below.
HWND DeepestAt(UserState& s, HWND window, POINT screen, const std::vector<HWND>& skip) {
    // ChildrenOf must list the topmost child first, because the first one that holds the point
    // wins. A child in `skip` is passed over with all its descendants, and the search goes on with
    // the siblings below it.
    for (HWND child : s.ChildrenOf(window)) {
        WindowRecord* c = Record(s, child);
        if ((c->style & WS_VISIBLE) == 0 || std::find(skip.begin(), skip.end(), child) != skip.end())
            continue;
        POINT origin = WindowOrigin(s, *c);
        // A child's rect is relative to its parent's client area while the point is in screen
        // coordinates, so the rect is moved to the child's screen origin before the test.
        RECT area{origin.x, origin.y, Clamp(int64_t{origin.x} + Width(c->rect)),
                  Clamp(int64_t{origin.y} + Height(c->rect))};
        if (!Contains(area, screen)) continue;
        // A disabled child hands the point to its parent; siblings beneath it are not tried.
        if ((c->style & WS_DISABLED) != 0) return window;
        return DeepestAt(s, child, screen, skip);
    }
    return window;
}

}  // namespace

namespace platform::detail {

// The pointer reaches into the shared state, so callers hold s.mutex while they use it. The loops
// that climb through parents end on the null given for a handle Find does not know.
WindowRecord* Record(UserState& s, HWND window) {
    platform::detail::Window* found = s.Find(window);
    return found != nullptr ? &found->record : nullptr;
}

// Climbs until a window has no parent. An unknown handle comes back unchanged, so a caller that
// must reject one looks it up with Record first.
HWND TopLevelOf(UserState& s, HWND window) {
    for (WindowRecord* r = Record(s, window); r != nullptr && r->parent != nullptr; r = Record(s, r->parent))
        window = r->parent;
    return window;
}

// Appends to `out` without clearing it, each child directly before its own descendants: children A
// (holding A1) and B give A, A1, B.
void Descendants(UserState& s, HWND parent, std::vector<HWND>& out) {
    for (HWND child : s.ChildrenOf(parent)) {
        out.push_back(child);
        Descendants(s, child, out);
    }
}

HWND FromPoint(POINT point, const std::vector<HWND>& skip) {
    UserState& s = State();
    Lock lock(s.mutex);
    // Top-level rects are already in screen coordinates and need no shift. The topmost visible
    // window under the point settles the search, even when none of its children is hit.
    for (HWND top : s.ChildrenOf(nullptr)) {
        WindowRecord* r = Record(s, top);
        if ((r->style & WS_VISIBLE) == 0 || !Contains(r->rect, point)) continue;
        return DeepestAt(s, top, point, skip);
    }
    return nullptr;
}

}  // namespace platform::detail

// The text goes through the window's own procedure, so a control can store it in its own way; null
// text is sent as an empty string.
BOOL SetWindowText(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0
               ? TRUE
               : FALSE;
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Emptied first, so the caller has a terminated string even when the window leaves WM_GETTEXT
    // unanswered.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetDlgItem(HWND dialog, int id) {
    UserState& s = State();
    Lock lock(s.mutex);
    if (Record(s, dialog) == nullptr) return nullptr;
    // A child window keeps its id in the menu field. The id matches either whole or cut to 16
    // bits: asking for -1 finds a child whose id is -1 or 65535. Only direct children are looked
    // at, and with duplicate ids the first in ChildrenOf order wins.
    for (HWND child : s.ChildrenOf(dialog))
        if (reinterpret_cast<intptr_t>(Record(s, child)->menu) ==
                static_cast<intptr_t>(static_cast<WORD>(id)) ||
            reinterpret_cast<intptr_t>(Record(s, child)->menu) == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    return record != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(record->menu)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowText(item, text) : FALSE;
}

// A missing item leaves an empty string and answers 0, just as an item without text does.
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    if (callback == nullptr) return FALSE;
    // The handles are gathered under the lock and the callbacks run after it is released, so they
    // can call back into the window functions. Windows created meanwhile are not visited.
    std::vector<HWND> all;
    {
        UserState& s = State();
        Lock lock(s.mutex);
        if (Record(s, parent) == nullptr) return FALSE;
        Descendants(s, parent, all);
    }
    for (HWND child : all) {
        // A callback may destroy windows on the way: those are skipped.
        if (!IsWindow(child)) continue;
        if (!callback(child, lParam)) return FALSE;
    }
    return TRUE;
}

HWND GetWindow(HWND window, UINT relation) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return nullptr;
    if (relation == GW_OWNER) return record->owner;
    if (relation == GW_CHILD) {
        std::vector<HWND> children = s.ChildrenOf(window);
        return children.empty() ? nullptr : children.front();
    }
    // For a top-level window the parent is null, and its siblings are the other top-level windows.
    // The cases below count on the window being in this list: front and back need an entry, and
    // `at` must not be the end.
    std::vector<HWND> siblings = s.ChildrenOf(record->parent);
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return at + 1 < siblings.end() ? *(at + 1) : nullptr;
        case GW_HWNDPREV:
            return at != siblings.begin() ? *(at - 1) : nullptr;
        default:
            return nullptr;
    }
}

// Null asks for the topmost of the top-level windows.
HWND GetTopWindow(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    if (window != nullptr && Record(s, window) == nullptr) return nullptr;
    std::vector<HWND> children = s.ChildrenOf(window);
    return children.empty() ? nullptr : children.front();
}

// True at any depth below `parent`, but a window is not its own child.
BOOL IsChild(HWND parent, HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    if (parent == nullptr) return FALSE;
    for (WindowRecord* r = Record(s, window); r != nullptr; r = Record(s, r->parent))
        if (r->parent == parent) return TRUE;
    return FALSE;
}

HWND WindowFromPoint(POINT point) {
    return FromPoint(point, {});
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, parent);
    if (record == nullptr || !Contains(ClientSize(*record), point)) return nullptr;
    // The point is in the parent's client coordinates, as the children's rects are, so they
    // compare directly. Unlike DeepestAt, this goes one level down and also answers disabled
    // children.
    for (HWND child : s.ChildrenOf(parent)) {
        WindowRecord* c = Record(s, child);
        if ((c->style & WS_VISIBLE) != 0 && Contains(c->rect, point)) return child;
    }
    return parent;
}
