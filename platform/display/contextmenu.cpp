// WM_CONTEXTMENU from the mouse and the keyboard, and its way up to the parents.
#include "platform/display/contextmenu.h"

#include "platform/core/backend.h"
#include "platform/display/window.h"

namespace platform {

namespace {

// Turns a right button release, the menu key or Shift+F10 into WM_CONTEXTMENU, and passes that
// message on from child to parent. The input messages are sent to the window itself first, so its
// own procedure may answer; only if the message comes back to the default handling does it climb.
// This value has -1 in both 16-bit halves, which tells a keyboard request from a point.
constexpr LPARAM kFromKeyboard = static_cast<LPARAM>(static_cast<DWORD>(-1));

bool ShiftDown() {
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

}  // namespace

bool ContextMenuDefaults(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_RBUTTONUP: {
            // The halves are signed: with the mouse captured the pointer may be left of or above
            // the window, and 0xFFFB must read as -5.
            POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            // The button message counts from the client area, WM_CONTEXTMENU from the screen.
            ClientToScreen(window, &at);
            SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(at.x, at.y));
            *result = 0;
            return true;
        }
        case WM_KEYUP:
            if (wParam != VK_APPS) return false;
            SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), kFromKeyboard);
            *result = 0;
            return true;
        case WM_SYSKEYDOWN:
            if (wParam != VK_F10 || !ShiftDown()) return false;
            SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), kFromKeyboard);
            *result = 0;
            return true;
        case WM_CONTEXTMENU: {
            // Each send reaches the parent's procedure, which may land here again one level up.
            // wParam stays the window the request began in, and the climb ends at the first window
            // that is no child, with the result 0.
            const WindowRecord* record = FindWindowRecord(window);
            if (record != nullptr && (record->style & WS_CHILD) != 0 && record->parent != nullptr)
                *result = SendMessage(record->parent, WM_CONTEXTMENU, wParam, lParam);
            else
                *result = 0;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
