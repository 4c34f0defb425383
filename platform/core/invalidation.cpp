// Update areas: what of a window is to be drawn again, and the paint that draws it.
#include <algorithm>

#include "platform/core/windowparts.h"

namespace {

// Keeps for a window one rectangle still to be drawn, in client coordinates, with flags for
// erasing and for the frame, and sends WM_PAINT where something is pending. InvalidateRect grows
// that rectangle and hands the area down to visible children, ValidateRect cuts it down or clears
// it, and UpdateWindow has the pending windows painted at once. All of them work on the window
// records shared through the UserState. Invalidate takes no lock itself and relies on its caller
// to hold the state's mutex, as InvalidateRect does.
bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT Union(const RECT& a, const RECT& b) {
    // An empty side is left out, as its zero corner would stretch the result: {0,0,0,0} with
    // {50,50,60,60} must give the second, not {0,0,60,60}.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

namespace platform::detail {

void Invalidate(UserState& s, HWND window, RECT rect, bool erase) {
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return;
    rect = Intersection(rect, ClientSize(*record));
    if (IsEmpty(rect)) return;
    // One bounding box is kept, not a list: {0,0,10,10} and {90,90,100,100} become {0,0,100,100}.
    record->update = record->updatePending ? Union(record->update, rect) : rect;
    record->updatePending = true;
    record->eraseNeeded = record->eraseNeeded || erase;
    for (HWND child : s.ChildrenOf(window)) {
        WindowRecord* c = Record(s, child);
        if ((c->style & WS_VISIBLE) == 0 || IsEmpty(Intersection(rect, c->rect))) continue;
        RECT insets = platform::NonClientInsets(*c);
        if (insets.left != 0 || insets.top != 0 || insets.right != 0 || insets.bottom != 0) {
            c->frameNeeded = true;
            c->updatePending = true;
        }
        // The child's rectangle lies in the parent's client coordinates, so its corner and its
        // insets are taken off: for a child at x 20 with an inset of 2, the parent's x 30 is its
        // own 8. The call below clips the result to the child's client area.
        RECT inChild = Offset(rect, -c->rect.left - insets.left, -c->rect.top - insets.top);
        Invalidate(s, child, inChild, true);
    }
}

void RedrawFrame(UserState& s, HWND window) {
    WindowRecord* record = Record(s, window);
    if (record == nullptr || (record->style & WS_VISIBLE) == 0) return;
    const RECT insets = platform::NonClientInsets(*record);
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
    record->frameNeeded = true;
    // The update rectangle stays as it is: a frame alone can be pending with nothing of the client
    // area to draw.
    record->updatePending = true;
}

}  // namespace platform::detail

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    UserState& s = State();
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        Invalidate(s, window, rect != nullptr ? *rect : ClientSize(*record), erase != FALSE);
    }
    s.Notify();
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    if (!record->updatePending) return TRUE;
    RECT& update = record->update;
    RECT cut = rect != nullptr ? *rect : update;
    bool spansWidth = cut.left <= update.left && cut.right >= update.right;
    bool spansHeight = cut.top <= update.top && cut.bottom >= update.bottom;
    // What is left must still be one rectangle, so only a cut across the full width or height
    // shortens it. From {0,0,100,100}, cutting {0,0,100,40} leaves {0,40,100,100}; cutting a
    // corner or a middle band changes nothing.
    if (spansWidth && spansHeight) {
        record->updatePending = false;
        record->eraseNeeded = false;
        record->frameNeeded = false;
        update = RECT{0, 0, 0, 0};
    } else if (spansWidth && cut.top <= update.top && cut.bottom > update.top) {
        update.top = cut.bottom;
    } else if (spansWidth && cut.bottom >= update.bottom && cut.top < update.bottom) {
        update.bottom = cut.top;
    } else if (spansHeight && cut.left <= update.left && cut.right > update.left) {
        update.left = cut.right;
    } else if (spansHeight && cut.right >= update.right && cut.left < update.right) {
        update.right = cut.left;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    if (rect != nullptr) *rect = record->updatePending ? record->update : RECT{0, 0, 0, 0};
    return record->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    UserState& s = State();
    std::vector<HWND> order;
    {
        Lock lock(s.mutex);
        if (Record(s, window) == nullptr) return FALSE;
        order.push_back(window);
        Descendants(s, window, order);
    }
    for (HWND w : order) {
        bool pending = false;
        {
            Lock lock(s.mutex);
            // Looked up anew for each window, since an earlier WM_PAINT may have destroyed it or
            // validated it. The message is sent after this lock is released.
            WindowRecord* record = Record(s, w);
            pending = record != nullptr && record->updatePending && s.IsVisible(w);
        }
        if (pending) SendMessage(w, WM_PAINT, 0, 0);
    }
    return TRUE;
}
