// Windows as rectangles on the screen: geometry and z-order, show states, activation and focus,
// enabling, window text, the family of a window, invalidation and WM_PAINT. No pixels here: the display
// part of the platform paints into the rectangles.
#pragma once

#include "platform/core/win32/messages.h"

#define WS_MINIMIZE 0x20000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_ICONIC WS_MINIMIZE
#define WS_CHILDWINDOW WS_CHILD
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L

#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800

#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_QUERYENDSESSION 0x0011
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_PARENTNOTIFY 0x0210
// Sent to a window's owner while a modal loop waits for input: wParam says which loop (MSGF_DIALOGBOX,
// MSGF_MENU, MSGF_MOVE, MSGF_SIZE), lParam names the window it runs for. A display backend is served
// there.
#define WM_ENTERIDLE 0x0121
#define MSGF_MOVE 3
#define MSGF_SIZE 4

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Answers of WM_MOUSEACTIVATE: whether a press activates, and whether it is then dropped.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200

#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The metrics of an emulated 640 x 480 screen with the classic window frames; 0 for other indexes.
int GetSystemMetrics(int index);

// Grows the client rectangle by the frame, caption, scroll bars and (with `menu`) the menu bar of
// that style. FALSE for a null rectangle.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
inline BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}
// In screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// Always at (0, 0): the size of the client area.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Maps points from the client coordinates of `from` to those of `to` (null: the screen); answers the
// horizontal offset in its low word and the vertical in its high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// Sends WM_WINDOWPOSCHANGING with a WINDOWPOS the procedure may change, applies it, invalidates what
// it uncovers and sends WM_WINDOWPOSCHANGED (whose default handling sends WM_MOVE and WM_SIZE).
// `after` is a sibling, HWND_TOP or HWND_BOTTOM; widths and heights below 0 count as 0.
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Answers whether the window was visible before. Minimising a top-level window takes the activation
// away; maximising fills the parent's client area (the screen for a top-level window). The move to the
// icon's place comes with the flags SWP_NOCOPYBITS, SWP_SHOWWINDOW, SWP_FRAMECHANGED, SWP_NOACTIVATE and
// SWP_NOZORDER (0x0174), by which a window procedure tells it from other moves.
BOOL ShowWindow(HWND window, int command);
// Visible when it and every ancestor have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

#define WPF_SETMINPOSITION 0x0001
// Where a window stands and how it is shown: its rectangle when neither minimised nor maximised (in its
// parent's client coordinates, the screen's for a top-level window) and its show state; `length` holds
// the structure's size (44 bytes).
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
// showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL, or SW_HIDE for a hidden window; the
// minimised and maximised positions are (-1, -1), this system choosing them itself.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// Gives the window its normal rectangle (where a restore takes a minimised or maximised window) and
// then shows it with showCmd. Refused (FALSE, nothing changed) for a dead window or a length other
// than the structure's size.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
// Sends WM_ENABLE when the state changes; a window losing its enabling hears WM_CANCELMODE first (its
// default ends a menu open in the window), and loses the focus when it or one of its children had it.
// Answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Sends WM_KILLFOCUS to the window that loses the focus and then WM_SETFOCUS to the one that gets it,
// activating its top-level window first. Answers the previous focus; null (and no change) for a dead
// or disabled window. A null window takes the focus away.
HWND SetFocus(HWND window);
HWND GetFocus();
// Activates a top-level window (a child activates its top-level window): WM_ACTIVATE with WA_INACTIVE
// to the one losing the activation and WA_ACTIVE to the new one, whose default handling gives it the
// focus. Answers the previously active window.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
inline BOOL SetForegroundWindow(HWND window) {
    return SetActiveWindow(window) != nullptr || GetActiveWindow() == window;
}

// Through WM_SETTEXT and WM_GETTEXT, so that controls can keep their text their own way.
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Every descendant of the window, each window before its children, siblings in z-order from the top;
// stops when the callback answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
// Siblings in z-order (GW_HWNDFIRST is the top), the topmost child, or the owner.
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
// The deepest visible window under a screen point; a disabled child gives its parent.
HWND WindowFromPoint(POINT point);
// The visible child under a point of the parent's client area, the parent itself when none is.
HWND ChildWindowFromPoint(HWND parent, POINT point);

// Adds the rectangle (null: the whole client area) to the window's update area; the children it
// overlaps are invalidated as well, since they share their top-level window's pixels. `erase` asks for
// WM_ERASEBKGND at the next BeginPaint. While an update area is pending and nothing is posted, the
// message loop takes WM_PAINT for it (parents before their children).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Removes the rectangle (null: everything) from the update area; the area is kept as its bounding box,
// so only what lies outside the removed rectangle on some side stays.
BOOL ValidateRect(HWND window, const RECT* rect);
// The bounding box of the update area; FALSE when nothing is pending.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once to the window and then to its children that have an update area pending.
BOOL UpdateWindow(HWND window);
