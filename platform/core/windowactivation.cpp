// Which window is active, which has the keyboard focus and which are enabled: the activation handed on as
// the active window goes, and the pop-up a disabled window waits for brought up in its place.
#include "platform/core/windowparts.h"

namespace {

// Whether the activation may be handed to `window` when the active window goes: a shown, enabled top-level
// window, not minimised, not on its way out, not a tool window (a dropped list, a menu).
bool CanTakeActivation(UserState& s, HWND window) {
    platform::detail::Window* found = s.Find(window);
    if (found == nullptr || found->destroying) return false;
    const WindowRecord& record = found->record;
    return record.parent == nullptr &&
           (record.style & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE)) == WS_VISIBLE &&
           (record.exStyle & WS_EX_TOOLWINDOW) == 0;
}

}  // namespace

namespace platform {

namespace detail {

void HandOnActivation(HWND going) {
    UserState& s = State();
    HWND next = nullptr;
    {
        Lock lock(s.mutex);
        if (s.active != going) return;
        WindowRecord* record = Record(s, going);
        if (record != nullptr && CanTakeActivation(s, record->owner)) {
            next = record->owner;
        } else {
            for (HWND window : s.stacking)
                if (window != going && CanTakeActivation(s, window)) {
                    next = window;
                    break;
                }
        }
    }
    SetActiveWindow(next);
}

}  // namespace detail

HWND DesktopOwnerOf(const WindowRecord& record) {
    return record.blocks != nullptr ? record.blocks : record.owner;
}

HWND BringUpEnabledPopup(HWND window) {
    UserState& s = State();
    HWND found = nullptr;
    {
        Lock lock(s.mutex);
        const auto ownedBy = [&s, window](HWND candidate) {
            const WindowRecord* record = Record(s, candidate);
            for (int depth = 0; record != nullptr && depth < 64; ++depth) {
                if (DesktopOwnerOf(*record) == window) return true;
                record = Record(s, DesktopOwnerOf(*record));
            }
            return false;
        };
        for (HWND candidate : s.stacking)
            if (candidate != window && CanTakeActivation(s, candidate) && ownedBy(candidate)) {
                found = candidate;
                break;
            }
    }
    if (found == nullptr) return nullptr;
    SetWindowPos(found, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IsWindow(found) && GetActiveWindow() != found) SetActiveWindow(found);
    return found;
}

HWND ModalOwnerOf(HWND owner) {
    while (owner != nullptr && (GetWindowLongPtr(owner, GWL_STYLE) & WS_CHILD) != 0) owner = GetParent(owner);
    if (owner != nullptr && IsWindowEnabled(owner)) return owner;
    HWND active = GetActiveWindow();
    return active != nullptr && IsWindowEnabled(active) ? active : owner;
}

void DeactivateProgram() {
    HWND active = GetActiveWindow();
    if (active == nullptr) return;
    // The program is inactive before its modes end: what a mode draws as it ends (a menu bar's last redraw)
    // is shown with no window active, and a display gives the keyboard only to the active window.
    SetActiveWindow(nullptr);
    if (IsWindow(active)) SendMessage(active, WM_CANCELMODE, 0, 0);
    for (HWND window : TopLevelWindows()) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE));
        if ((style & WS_VISIBLE) != 0 && (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION &&
            (exStyle & WS_EX_TOOLWINDOW) != 0)
            ShowWindow(window, SW_HIDE);
    }
}

}  // namespace platform

BOOL EnableWindow(HWND window, BOOL enable) {
    UserState& s = State();
    bool wasDisabled = false;
    bool loseFocus = false;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        wasDisabled = (record->style & WS_DISABLED) != 0;
        if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
        if (enable) {
            record->style &= ~WS_DISABLED;
        } else {
            record->style |= WS_DISABLED;
            for (HWND f = s.focus; f != nullptr; f = Record(s, f) ? Record(s, f)->parent : nullptr)
                if (f == window) loseFocus = true;
        }
        if ((record->style & WS_VISIBLE) != 0) Invalidate(s, window, ClientSize(*record), true);
    }
    if (loseFocus) SetFocus(nullptr);
    // A modal window that blocks this one ends the modes it was in (a menu open in it) before it opens.
    if (!enable) SendMessage(window, WM_CANCELMODE, 0, 0);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

HWND SetFocus(HWND window) {
    UserState& s = State();
    HWND previous = nullptr;
    HWND top = nullptr;
    {
        Lock lock(s.mutex);
        previous = s.focus;
        if (window != nullptr) {
            WindowRecord* record = Record(s, window);
            if (record == nullptr || (record->style & WS_DISABLED) != 0) return nullptr;
            top = TopLevelOf(s, window);
        }
        if (previous == window) return previous;
    }
    if (top != nullptr && GetActiveWindow() != top) {
        SetActiveWindow(top);
        // Activation gives the window the focus by default; the explicit one goes on from there.
        Lock lock(s.mutex);
        if (s.focus == window) return previous;
        previous = s.focus;
    }
    {
        Lock lock(s.mutex);
        s.focus = window;
    }
    if (previous != nullptr) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr && GetFocus() == window)
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    UserState& s = State();
    Lock lock(s.mutex);
    return s.focus;
}

HWND SetActiveWindow(HWND window) {
    UserState& s = State();
    HWND previous = nullptr;
    {
        Lock lock(s.mutex);
        if (window != nullptr) {
            if (Record(s, window) == nullptr) return nullptr;
            window = TopLevelOf(s, window);
        }
        previous = s.active;
        if (previous == window) return previous;
        s.active = window;
        if (window != nullptr) PlaceInZOrder(s, window, HWND_TOP);
        RedrawFrame(s, previous);
        RedrawFrame(s, window);
    }
    s.Notify();
    if (previous != nullptr && IsWindow(previous)) {
        HWND focus = GetFocus();
        bool inside = focus == previous || IsChild(previous, focus);
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous)),
                    reinterpret_cast<LPARAM>(window));
        if (inside && GetFocus() == focus) SetFocus(nullptr);
    }
    if (window != nullptr)
        SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window)),
                    reinterpret_cast<LPARAM>(previous));
    return previous;
}

HWND GetActiveWindow() {
    UserState& s = State();
    Lock lock(s.mutex);
    return s.active;
}
