// The person's mouse and keyboard input routed to windows: to the one under the pointer or holding the
// capture, to the focus or the active window, with the key flags as of the input.
#include <cstdlib>

#include "platform/core/windowparts.h"

namespace {

// Whether a key other than Alt went down while Alt was held, since Alt last went down; kept under the
// state's lock.
bool altWithAnotherKey = false;

// Whether a key is held as of the input last given: as the key messages taken left it, and then as the key
// input not yet taken leaves it. Called under the state's lock.
bool HeldAsOfInput(const UserState& s, int virtualKey) {
    bool held = (s.keys[static_cast<std::size_t>(virtualKey)] & 0x80) != 0;
    for (const MSG& pending : s.input)
        if (pending.wParam == static_cast<WPARAM>(virtualKey) && pending.message >= WM_KEYDOWN &&
            pending.message <= WM_SYSKEYUP && pending.message != WM_CHAR && pending.message != WM_SYSCHAR)
            held = pending.message == WM_KEYDOWN || pending.message == WM_SYSKEYDOWN;
    return held;
}

constexpr DWORD kDoubleClickTime = 500;

void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SendMessage(window, message, wParam, lParam);
}

}  // namespace

namespace platform {

void SendMouseInput(UINT message, POINT screen, WPARAM keys) {
    UserState& s = State();
    HWND target = nullptr;
    bool captured = false;
    {
        Lock lock(s.mutex);
        s.pointer = screen;
        target = s.capture;
        captured = target != nullptr;
    }
    bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    LRESULT hit = HTCLIENT;
    if (!captured) {
        std::vector<HWND> transparent;
        for (;;) {
            target = FromPoint(screen, transparent);
            if (target == nullptr) return;
            hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            if (hit != HTTRANSPARENT || GetParent(target) == nullptr) break;
            transparent.push_back(target);
        }
        HWND top = nullptr;
        {
            Lock lock(s.mutex);
            top = TopLevelOf(s, target);
        }
        if (!IsWindowEnabled(top)) {
            // A window disabled under a modal dialog refuses the pointer: a press is heard, and brings up
            // the dialog it waits for.
            Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTERROR, message));
            if (press) BringUpEnabledPopup(top);
            return;
        }
        Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
        LRESULT activation = MA_ACTIVATE;
        if (press && IsWindow(target))
            activation = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                     MAKELPARAM(hit, message));
        bool activate = activation != MA_NOACTIVATE && activation != MA_NOACTIVATEANDEAT;
        if (press && activate && GetActiveWindow() != top) SetActiveWindow(top);
        if (!IsWindow(target)) return;
        // The window asked takes the press for activation only and drops it.
        if (press && (activation == MA_ACTIVATEANDEAT || activation == MA_NOACTIVATEANDEAT)) return;
    }
    UINT delivered = message;
    POINT point = screen;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, target);
        if (record == nullptr) return;
        if (press) {
            UserState::Click& last = s.lastClick;
            DWORD now = s.Now();
            bool twice = last.window == target && last.message == message &&
                         now - last.time <= kDoubleClickTime &&
                         std::abs(last.point.x - screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(last.point.y - screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            // Outside the client area every window hears double clicks.
            if (twice && ((record->classStyle & CS_DBLCLKS) != 0 || hit != HTCLIENT)) {
                delivered = message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
                last = UserState::Click{};
            } else {
                last = UserState::Click{target, message, now, screen};
            }
        }
        if (hit == HTCLIENT) {
            POINT origin = ClientOrigin(s, *record);
            point = POINT{screen.x - origin.x, screen.y - origin.y};
            // The key flags tell the modifier keys held along with the buttons, as of this input.
            keys &= ~static_cast<WPARAM>(MK_CONTROL | MK_SHIFT);
            if (HeldAsOfInput(s, VK_CONTROL)) keys |= MK_CONTROL;
            if (HeldAsOfInput(s, VK_SHIFT)) keys |= MK_SHIFT;
        } else {
            delivered = delivered - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
            keys = static_cast<WPARAM>(hit);
        }
    }
    {
        Lock lock(s.mutex);
        if (Record(s, target) == nullptr) return;
        s.input.push_back(MSG{target, delivered, keys, MAKELPARAM(point.x, point.y), s.Now(), screen});
    }
    s.Notify();
}

void SendKeyInput(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey > 255) return;
    UserState& s = State();
    {
        Lock lock(s.mutex);
        HWND target = s.focus;
        // Alt is held if the last Alt input left it down: the input not yet taken counts.
        bool alt = HeldAsOfInput(s, VK_MENU);
        // Alt let go after another key was pressed with it comes as a plain key: only Alt pressed and let go
        // alone enters the menu bar.
        if (virtualKey == VK_MENU && down && !alt) altWithAnotherKey = false;
        if (virtualKey != VK_MENU && down && alt) altWithAnotherKey = true;
        const bool plainAltUp = virtualKey == VK_MENU && !down && altWithAnotherKey;
        if (virtualKey == VK_MENU) alt = down || alt;
        bool system = (virtualKey == VK_F10 || alt) && !plainAltUp;
        if (target == nullptr) {
            target = s.active;
            system = !plainAltUp;
        }
        if (target == nullptr) {
            s.SetKey(virtualKey, down);
            return;
        }
        UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        LPARAM flags = 1 | (down ? 0 : (LPARAM{3} << 30)) | (alt && !plainAltUp ? (LPARAM{1} << 29) : 0);
        s.input.push_back(MSG{target, message, static_cast<WPARAM>(virtualKey), flags, s.Now(), {0, 0}});
    }
    s.Notify();
}

void SendCharacterInput(unsigned char character) {
    UserState& s = State();
    {
        Lock lock(s.mutex);
        HWND target = s.focus != nullptr ? s.focus : s.active;
        if (target == nullptr) return;
        const UINT message = s.focus != nullptr ? WM_CHAR : WM_SYSCHAR;
        s.input.push_back(MSG{target, message, static_cast<WPARAM>(character), 1, s.Now(), {0, 0}});
    }
    s.Notify();
}

}  // namespace platform
