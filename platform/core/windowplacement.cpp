// Where windows stand and how they show: the z-order, moves and sizes, shown and hidden, minimised and
// maximised, and the place kept for a window's plain state.
#include <algorithm>

#include "platform/core/windowparts.h"

namespace {

// Where a window stood becomes part of its parent's update area (and its siblings', through the
// parent), so that what it covered is drawn again.
void InvalidateUncovered(UserState& s, const WindowRecord& record, RECT rect) {
    if (record.parent != nullptr) Invalidate(s, record.parent, rect, true);
}

}  // namespace

namespace platform::detail {

void PlaceInZOrder(UserState& s, HWND window, HWND after) {
    auto& order = s.stacking;
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    WindowRecord* record = Record(s, window);
    if (after == HWND_TOPMOST) record->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) record->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    if (after == HWND_BOTTOM) {
        // Below the last sibling: before the first window after it that is not a sibling keeps the
        // siblings' order; the end is simplest and equivalent for sibling walks.
        order.push_back(window);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST ||
               Record(s, after) == nullptr || Record(s, after)->parent != record->parent) {
        order.insert(order.begin(), window);
        // The windows it owns, and theirs, stay above it in their own order.
        const auto ownedByWindow = [&s, window](HWND other) {
            for (const WindowRecord* at = Record(s, other); at != nullptr && at->owner != nullptr;
                 at = Record(s, at->owner))
                if (at->owner == window) return true;
            return false;
        };
        std::stable_partition(order.begin(), order.end(), ownedByWindow);
    } else {
        auto at = std::find(order.begin(), order.end(), after);
        order.insert(at + 1, window);
    }
    platform::detail::KeepTopmostOnTop(s);
}

void KeepTopmostOnTop(UserState& s) {
    // A window owned by an always-on-top window is on top with it, as its owner's pop-ups must be.
    const auto topmost = [&s](HWND window) {
        const WindowRecord* record = Record(s, window);
        if (record == nullptr || IsChildStyle(*record)) return false;
        for (; record != nullptr; record = Record(s, record->owner))
            if ((record->exStyle & WS_EX_TOPMOST) != 0) return true;
        return false;
    };
    std::stable_partition(s.stacking.begin(), s.stacking.end(), topmost);
}

bool HasStyle(HWND window, DWORD bits) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    return record != nullptr && (record->style & bits) != 0;
}

}  // namespace platform::detail

BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    UserState& s = State();
    WINDOWPOS pos{window, after, x, y, std::max(0, width), std::max(0, height), flags};
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        if ((flags & SWP_NOMOVE) != 0) {
            pos.x = record->rect.left;
            pos.y = record->rect.top;
        }
        if ((flags & SWP_NOSIZE) != 0) {
            pos.cx = Width(record->rect);
            pos.cy = Height(record->rect);
        }
    }
    SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool activate = false;
    bool handOn = false;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        RECT before = record->rect;
        bool wasVisible = (record->style & WS_VISIBLE) != 0;
        RECT after{pos.x, pos.y, Clamp(int64_t{pos.x} + std::max(0, pos.cx)),
                   Clamp(int64_t{pos.y} + std::max(0, pos.cy))};
        bool moved = after.left != before.left || after.top != before.top;
        bool sized = Width(after) != Width(before) || Height(after) != Height(before);
        record->rect = after;
        if ((pos.flags & SWP_SHOWWINDOW) != 0) record->style |= WS_VISIBLE;
        if ((pos.flags & SWP_HIDEWINDOW) != 0) record->style &= ~WS_VISIBLE;
        if ((pos.flags & SWP_NOZORDER) == 0) PlaceInZOrder(s, window, pos.hwndInsertAfter);
        bool visible = (record->style & WS_VISIBLE) != 0;
        bool redraw = (pos.flags & SWP_NOREDRAW) == 0;
        if (redraw && wasVisible && (moved || sized || !visible)) InvalidateUncovered(s, *record, before);
        if (redraw && visible && (moved || sized || !wasVisible || (pos.flags & SWP_FRAMECHANGED) != 0)) {
            record->frameNeeded = true;
            record->updatePending = true;
            Invalidate(s, window, ClientSize(*record), true);
            if (record->parent != nullptr) Invalidate(s, record->parent, after, true);
        }
        activate = (pos.flags & SWP_NOACTIVATE) == 0 && visible && !IsChildStyle(*record) &&
                   s.active != window && (pos.flags & (SWP_SHOWWINDOW)) != 0;
        handOn = wasVisible && !visible && s.active == window;
    }
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (activate) SetActiveWindow(window);
    if (handOn) platform::detail::HandOnActivation(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND window, int command) {
    UserState& s = State();
    bool wasVisible = false;
    DWORD style = 0;
    RECT rect{};
    RECT restored{};
    bool restoreMaximised = false;
    RECT parentArea = Screen().usable;
    bool child = false;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        wasVisible = (record->style & WS_VISIBLE) != 0;
        style = record->style;
        rect = record->rect;
        restored = record->restored;
        restoreMaximised = record->restoreMaximised;
        child = IsChildStyle(*record);
        if (WindowRecord* parent = Record(s, record->parent)) parentArea = ClientSize(*parent);
    }
    bool show = command != SW_HIDE;
    bool activate = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                    command == SW_RESTORE;
    bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    bool maximize = command == SW_SHOWMAXIMIZED;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL ||
                   (command == SW_SHOWNOACTIVATE && (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0);
    // A top-level window minimised from maximised is restored maximised.
    if (command == SW_RESTORE && !child && (style & WS_MINIMIZE) != 0 && restoreMaximised) {
        maximize = true;
        restore = false;
    }
    if (show != wasVisible) SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    RECT target = rect;
    DWORD newStyle = style;
    bool wasPlain = (style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
    if (minimize && (style & WS_MINIMIZE) == 0) {
        if (wasPlain) restored = rect;
        newStyle = (style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        int size = GetSystemMetrics(SM_CXICON);
        // A minimised top-level window leaves the screen; a minimised child becomes an icon in the
        // bottom-left corner of its parent, where arranging the icons will place it properly.
        target = child ? RECT{0, parentArea.bottom - size, size, parentArea.bottom}
                       : RECT{-32000, -32000, -32000 + size, -32000 + size};
    } else if (maximize) {
        if (wasPlain) restored = rect;
        newStyle = (style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        // The window may take another place than the default, as a child of the multiple-document
        // client does to fill the client with its caption and frame outside it. Shown maximised again,
        // it takes that place anew, after its parent changed size.
        const RECT place = MaximisedPlace(style & ~static_cast<DWORD>(WS_MINIMIZE), parentArea);
        MINMAXINFO limits{};
        limits.ptMaxPosition = POINT{place.left, place.top};
        limits.ptMaxSize = POINT{Width(place), Height(place)};
        limits.ptMaxTrackSize = limits.ptMaxSize;
        SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        if (!IsWindow(window)) return FALSE;
        target =
            RECT{limits.ptMaxPosition.x, limits.ptMaxPosition.y, limits.ptMaxPosition.x + limits.ptMaxSize.x,
                 limits.ptMaxPosition.y + limits.ptMaxSize.y};
    } else if (restore && !wasPlain) {
        newStyle = style & ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = restored;
        // A top-level window comes back inside the part of the screen left to windows: moved in, and made
        // smaller only where it is larger.
        if (!child) {
            const LONG width = std::min(Width(target), Width(parentArea));
            const LONG height = std::min(Height(target), Height(parentArea));
            const LONG left = std::clamp(target.left, parentArea.left, parentArea.right - width);
            const LONG top = std::clamp(target.top, parentArea.top, parentArea.bottom - height);
            target = RECT{left, top, left + width, top + height};
        }
    }
    bool stateChanged = (newStyle & (WS_MINIMIZE | WS_MAXIMIZE)) != (style & (WS_MINIMIZE | WS_MAXIMIZE));
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        record->style =
            (record->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | (newStyle & (WS_MINIMIZE | WS_MAXIMIZE));
        record->restored = restored;
        if ((newStyle & WS_MINIMIZE) == 0)
            record->restoreMaximised = false;
        else if (minimize && (style & WS_MINIMIZE) == 0)
            record->restoreMaximised = (style & WS_MAXIMIZE) != 0;
    }
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                 (stateChanged ? SWP_FRAMECHANGED : 0) | (minimize && stateChanged ? SWP_NOCOPYBITS : 0);
    SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target), flags);
    if (!child && IsWindow(window)) {
        if (minimize || !show) {
            platform::detail::HandOnActivation(window);
        } else if (activate &&
                   (IsWindowEnabled(window) || platform::BringUpEnabledPopup(window) == nullptr)) {
            // A window disabled under a modal one activates that one in its place.
            SetActiveWindow(window);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    return s.IsVisible(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    return HasStyle(window, WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    return HasStyle(window, WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (placement == nullptr) return FALSE;
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    bool plain = (record->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
    placement->showCmd = (record->style & WS_VISIBLE) == 0    ? SW_HIDE
                         : (record->style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                         : (record->style & WS_MAXIMIZE) != 0 ? SW_SHOWMAXIMIZED
                                                              : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = plain ? record->rect : record->restored;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT) || !IsWindow(window))
        return FALSE;
    const RECT& normal = placement->rcNormalPosition;
    if (IsIconic(window) || IsZoomed(window)) {
        UserState& s = State();
        Lock lock(s.mutex);
        if (WindowRecord* record = Record(s, window)) record->restored = normal;
    } else {
        SetWindowPos(window, nullptr, normal.left, normal.top, Width(normal), Height(normal),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (IsWindow(window)) ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}
