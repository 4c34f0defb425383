// The message queue and loop, and windows as message targets. One queue serves the program's one GUI
// thread; other threads may post to it. Windows have no pixels here; the display part gives them some.
#pragma once

#include "platform/core/win32/types.h"

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_USER 0x0400

#define SC_CLOSE 0xF060

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define QS_ALLINPUT 0x04FFu

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Takes the next message for `filter` (null: every window and thread message; (HWND)-1: thread
// messages only) within [min, max] (both 0: all), waiting for one when none is queued. Answers 0 for
// WM_QUIT, -1 when `filter` is not a window, otherwise non-zero. Due timers are generated while the
// queue is empty. On the driven test clock an empty queue moves the clock to the next due timer; with
// no timer at all it throws std::logic_error ("GetMessage would wait for ever"). Socket notifications
// (WSAAsyncSelect) are gathered while waiting, on the driven clock too: there, with no timer, the wait
// watches the real sockets for up to 10 s before it throws.
BOOL GetMessage(LPMSG msg, HWND filter, UINT min, UINT max);
// Waits until a message is waiting or `timeoutMs` (INFINITE: no limit) has passed. Only the message
// queue can be waited on here: any `count` but 0 answers WAIT_FAILED. Answers WAIT_OBJECT_0 when a
// message is waiting (at once when one already is), else WAIT_TIMEOUT. On the driven test clock the wait
// moves the clock to the next due timer or to the timeout, whichever comes first; with neither it throws
// std::logic_error, as GetMessage does.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
                                DWORD wakeMask);
// As GetMessage without waiting: FALSE when nothing matches. PM_REMOVE takes the message off the queue.
BOOL PeekMessage(LPMSG msg, HWND filter, UINT min, UINT max, UINT removeFlags);
// Queues a message for `window`, or a thread message when `window` is null. FALSE for a dead window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the loop to end: GetMessage answers WM_QUIT with this code once no posted message is waiting.
void PostQuitMessage(int exitCode);
// Queues WM_CHAR (or WM_SYSCHAR) for a WM_KEYDOWN (WM_SYSKEYDOWN) of a character key; TRUE when it did.
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure. A WM_TIMER whose lParam is the procedure of a live
// timer calls that procedure instead.
LRESULT DispatchMessage(const MSG* msg);
// Calls the window's procedure at once; 0 for a dead window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Windows: message targets with a class, a procedure, extra bytes and a parent. Handles are never
// reused while the program runs, so a stale handle is simply not a window.

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Registers a class under its name (compared without regard to case); 0 when the name is taken or the
// class has no name or no procedure.
ATOM RegisterClass(const WNDCLASS* windowClass);
// The fields of a registered class (the system's classes included); FALSE for an unknown name.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
// Copies the name of the window's class as it was registered, cut to fit `size` with its terminating
// zero, and answers the characters copied; 0 for a dead window.
int GetClassName(HWND window, LPSTR name, int size);
// Creates a window of a registered class and sends it WM_CREATE with a CREATESTRUCT; a procedure that
// answers -1 refuses the window (it is destroyed and the answer is null). Null for an unknown class or a
// dead parent.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}
// Sends WM_DESTROY to the window and then to its children; afterwards the handles are dead and their
// queued messages, timers and capture are gone. FALSE for a handle that is not a window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// WM_CLOSE destroys the window; WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE; everything else answers 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Index >= 0: a pointer-sized slot at that byte offset of the class's extra bytes; or one of the GWLP_
// values. Out-of-range indexes and dead windows answer 0 and change nothing.
LONG_PTR GetWindowLongPtr(HWND window, int index);
// Answers the previous value.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
HWND GetParent(HWND window);
