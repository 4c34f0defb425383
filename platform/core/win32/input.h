// Keyboard state and accelerators, dialog messages, cursors, mouse capture and beeps.
#pragma once

#include "platform/core/win32/messages.h"

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_DECIMAL 0x6E
// The punctuation keys, as on a US keyboard: ;: =+ ,< -_ .> /? `~ [{ \| ]} '" and the key beside the left
// Shift of a 102-key keyboard.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// High bit: the key is down; low bit: toggled by each press.
SHORT GetKeyState(int virtualKey);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// The accelerator table of that name (or MAKEINTRESOURCE number) in the module's resources, or null.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// A WM_KEYDOWN/WM_SYSKEYDOWN (virtual-key entries) or WM_CHAR/WM_SYSCHAR (character entries) that
// matches an entry, with exactly the entry's Shift, Ctrl and Alt state, sends WM_COMMAND with
// MAKEWPARAM(command, 1) to `window` and answers non-zero.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg);
// When the message is addressed to `dialog` or one of its descendants, dispatches it and answers TRUE.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)

// A null instance loads one of the system cursors above; a module's instance loads its CURSOR resource
// of that name or number through the display part (null without it, or when the resource is missing or
// damaged). A module's cursor is shared: loading it again answers the same handle.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The pointer's place on the screen, where the last mouse input left it ((0, 0) before any).
BOOL GetCursorPos(POINT* point);
// Answers the window that held the capture before.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL MessageBeep(UINT type);
