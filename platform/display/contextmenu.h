// The context menu request: a right button released over a window, Shift+F10 or the menu key ask the
// window under the pointer (or the focus) for its context menu with WM_CONTEXTMENU, which the default
// procedure hands from a child to its parent until a window answers it.
#pragma once

#include "platform/core/win32.h"

// wParam: the window the request began in; lParam: the screen point, or (-1, -1) from the keyboard.
#define WM_CONTEXTMENU 0x007B
#define VK_APPS 0x5D

namespace platform {

// The default procedure's part: answers true with `result` set when it handled the message.
bool ContextMenuDefaults(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace platform
