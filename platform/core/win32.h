// Our stand-in for the Windows kernel and user services the game calls: types, constants, the message
// queue and loop, message-target windows, timers, message boxes, files, registry and resources.
// Drawing, GDI and real on-screen windows live in the display part of the platform, not here.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using SHORT = int16_t;
using BOOL = int;
using CHAR = char;
using ATOM = WORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
// 64-bit: message parameters and results are pointer-sized.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct WindowObject;  // a message target; the display part gives windows pixels
using HWND = WindowObject*;
struct ModuleObject;  // a program's compiled resources
using HINSTANCE = const ModuleObject*;
using HMODULE = HINSTANCE;
struct AcceleratorTable;
using HACCEL = const AcceleratorTable*;
struct CursorObject;
using HCURSOR = const CursorObject*;
struct IconObject;
using HICON = const IconObject*;
struct BrushObject;
using HBRUSH = BrushObject*;
struct MenuObject;
using HMENU = MenuObject*;
struct RegistryKey;
using HKEY = RegistryKey*;
using PHKEY = HKEY*;
using HFILE = int;
using REGSAM = DWORD;
using LSTATUS = LONG;

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

#define LOWORD(l) (static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF))
#define MAKEWPARAM(lo, hi)                                           \
    (static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(lo)) | \
                         (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))
#define MAKELPARAM(lo, hi)                                           \
    (static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(lo)) | \
                         (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))

// Resource names are either texts or small integers carried in the pointer.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)

// Messages and the message loop. One queue serves the program's one GUI thread; other threads may
// post to it.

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
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Takes the next message for `filter` (null: every window and thread message; (HWND)-1: thread
// messages only) within [min, max] (both 0: all), waiting for one when none is queued. Answers 0 for
// WM_QUIT, -1 when `filter` is not a window, otherwise non-zero. Due timers are generated while the
// queue is empty. On the driven test clock an empty queue moves the clock to the next due timer; with
// no timer at all it throws std::logic_error ("GetMessage would wait for ever").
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

// Keyboard, accelerators, dialogs, cursors, capture.

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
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

// A null instance loads one of the system cursors above; a module's own cursors are not compiled yet.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// Answers the window that held the capture before.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL MessageBeep(UINT type);

// Time. Milliseconds since the program started, or the driven clock of the tests.

DWORD GetTickCount();

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// A window's timer is known by (window, id) and is replaced when set again; with a null window the
// answer is `id` itself when it names a live thread timer, which is then replaced, and otherwise the
// lowest id that no live thread timer has, so that an id freed by KillTimer is handed out again.
// A due timer has at most one WM_TIMER pending, delivered when no posted message is waiting; 0 on
// failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// Removes the timer and its pending WM_TIMER.
BOOL KillTimer(HWND window, UINT_PTR id);

// Message boxes and the open-file dialog. Which answer a box gets is decided by the installed policy
// (see backend.h and testing.h).

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONSTOP 0x00000010u
#define MB_ICONERROR MB_ICONSTOP
#define MB_ICONHAND MB_ICONSTOP
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040u
#define MB_ICONASTERISK MB_ICONINFORMATION
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
int BWCCMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

#define OFN_READONLY 0x00000001
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of description and pattern, each NUL-terminated, ended by an empty text
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;  // in: initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the chosen name without its folder, when given
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

// TRUE when a file was chosen and its path fits lpstrFile; FALSE when cancelled or too long.
BOOL GetOpenFileName(OPENFILENAME* dialog);

// Files. Paths may be Windows-style; they are mapped as platform::MapPath does (files.h).

#define OF_READ 0x00000000
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_EXIST 0x00004000
#define OFS_MAXPATHNAME 128
#define HFILE_ERROR (static_cast<HFILE>(-1))

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_WRITE_FAULT 29L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;  // an ERROR_ code when the open failed
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];  // the mapped path, cut to fit
};

// OF_READ opens for reading (sharing flags are accepted and mean nothing here); OF_EXIST only tells
// whether the file can be opened (the answer is not an open handle). Other styles and folders are
// refused. HFILE_ERROR on failure.
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
// Bytes read, or HFILE_ERROR as UINT for a handle that OpenFile did not give.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
// 0, or HFILE_ERROR for a handle that OpenFile did not give.
HFILE _lclose(HFILE file);

// Registry: keys of typed values in two hives. Key and value names are compared without regard to case.

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define READ_CONTROL 0x00020000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define KEY_READ (STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY)
#define KEY_WRITE (STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY)
#define KEY_ALL_ACCESS 0x000F003FL

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// A null or empty sub-key opens the key itself again. ERROR_FILE_NOT_FOUND for a missing key.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the sub-key, creating it and every missing key on the way; `disposition` (may be null) tells
// which happened.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                       LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// Null `data` asks only for the type and size. A buffer that is too small answers ERROR_MORE_DATA with the
// size needed in *size. A text comes back with its terminating NUL, counted in *size.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// REG_SZ (up to the first NUL within `size`), REG_DWORD (size 4) or REG_BINARY. The change is saved
// before the answer; when it cannot be saved the value is left as it was and the answer is
// ERROR_WRITE_FAULT.
LSTATUS RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegCloseKey(HKEY key);

inline LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    return RegOpenKeyEx(key, subKey, options, access, result);
}
inline LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                               REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                               LPDWORD disposition) {
    return RegCreateKeyEx(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}
inline LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
    return RegQueryValueEx(key, name, reserved, type, data, size);
}
inline LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD size) {
    return RegSetValueEx(key, name, reserved, type, data, size);
}

// Resources compiled into the program (see resources.h for their layout).

// Copies at most size - 1 characters of the text and terminates it; answers the number copied, 0 for
// a missing id (the buffer then holds an empty text).
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// Device-independent bitmap format of the back buffers.

#define BI_RGB 0L

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Fills the header with the recommended format: 8 bits per pixel, top-down (biHeight -1). FALSE for null.
BOOL WinGRecommendDIBFormat(BITMAPINFO* format);
