// Hooks through which the program and a display backend steer the headless core: the answers of
// message boxes and file dialogs, the key state, and the records behind window handles.
// Tests use testing.h instead, which installs all of these for the length of a test.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"

namespace platform {

// Decides the answer of a message box. Without one installed, a display's own window shows it (see
// DisplayDialogs); otherwise the default one writes caption and text to stderr and answers
// the choice that goes on safely (SafeMessageBoxAnswer); in a test run (VX_TEST set) it throws
// platform::TestError instead, so that an unexpected box fails the test.
using MessageBoxPolicy =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT flags)>;
// Installs a policy (null: the default one) and answers the previous one.
MessageBoxPolicy SetMessageBoxPolicy(MessageBoxPolicy policy);
// OK for MB_OK, No for Yes/No, Abort for Abort/Retry/Ignore, otherwise Cancel.
int SafeMessageBoxAnswer(UINT flags);

// Work of the program on each turn of a modal dialog's loop (message boxes and file dialogs included),
// before the loop looks for input; null: none. Only loops on the thread that installed it run it. The
// dialog's caller waits meanwhile, so the work must not reach into what it waits in. Answers the work
// installed before.
using ModalLoopWork = void (*)();
ModalLoopWork SetModalLoopWork(ModalLoopWork work);
// Runs the work installed, when this is its thread; the dialog manager's loop calls it.
void RunModalLoopWork();

// Decides the open-file dialog: a path, or nothing for Cancel. Without one installed, a display's own
// window shows it; otherwise the default one cancels (and throws platform::TestError in a test run).
using OpenFilePolicy = std::function<std::optional<std::string>(const OPENFILENAME& dialog)>;
OpenFilePolicy SetOpenFilePolicy(OpenFilePolicy policy);

// How a display shows message boxes and file dialogs as windows of its own. Where no policy is installed
// they come before the default one. Each answers false when it cannot show its window (no display on the
// calling thread), leaving the box to the default policy; otherwise it sets the answer: the button, or the
// chosen path (nothing for Cancel).
struct DisplayDialogs {
    std::function<bool(HWND owner, const std::string& text, const std::string& caption, UINT flags,
                       int* answer)>
        messageBox;
    std::function<bool(const OPENFILENAME& dialog, bool save, std::optional<std::string>* path)> chooseFile;
};
// Installs them (empty ones: none) and answers those installed before.
DisplayDialogs SetDisplayDialogs(DisplayDialogs dialogs);

// How a display shows WinHelpA's help viewer as a window of its own: answers false when it cannot show
// its window on the calling thread, leaving the help to the core's box; otherwise sets what WinHelpA
// answers. Installed by the display with its dialogs; null: none. Answers the viewer installed before.
using HelpViewer =
    std::function<bool(HWND owner, const std::string& file, UINT command, uintptr_t data, BOOL* answer)>;
HelpViewer SetHelpViewer(HelpViewer viewer);

// Key state as GetKeyState reports it: a press sets the down bit and flips the toggle bit.
void SetKeyDown(int virtualKey, bool down);

// What a display part attaches to a window: destroyed with the window.
struct WindowExtension {
    virtual ~WindowExtension() = default;
};

// The record behind a live window handle (also while it receives WM_DESTROY). Valid until the window
// is destroyed.
struct WindowRecord {
    std::string className;
    std::string title;
    DWORD style = 0;  // WS_VISIBLE, WS_DISABLED, WS_MINIMIZE and WS_MAXIMIZE carry the live states
    DWORD exStyle = 0;
    RECT rect{};      // the whole window, in the parent's client coordinates (the screen's for a top level)
    RECT restored{};  // where a minimised or maximised window goes back to
    bool restoreMaximised = false;  // minimised from maximised: restored, it is maximised again
    HWND parent = nullptr;
    HWND owner = nullptr;
    HWND blocks = nullptr;  // the window a modal loop of this one keeps disabled while it runs
    HMENU menu = nullptr;   // a child's control id
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    HBRUSH classBackground = nullptr;
    HICON classIcon = nullptr;
    RECT update{};               // bounding box of the update area, in client coordinates
    bool updatePending = false;  // also set when only the frame is to be drawn again
    bool eraseNeeded = false;
    bool frameNeeded = false;  // the frame (caption, borders, menu bar) is to be drawn again
    LRESULT pushedBox = 0;     // the caption box (HTCLOSE, HTMINBUTTON, HTMAXBUTTON) drawn pushed, or 0
    std::unique_ptr<WindowExtension> extension;
};

// The client area inside the window rectangle: the widths of the frame, caption, menu bar and scroll
// bars on each side.
RECT NonClientInsets(const WindowRecord& record);
// Where a caption box (HTCLOSE, HTMINBUTTON or HTMAXBUTTON) lies, in whole-window coordinates, or an
// empty rectangle where the window has none. WS_SYSMENU gives a caption the close box at its right;
// WS_MINIMIZEBOX or WS_MAXIMIZEBOX give it both the minimise and maximise boxes to its left.
RECT CaptionBoxRect(const WindowRecord& record, LRESULT box);
// Whether a drawn caption box works: the close box always, the others only with their style.
bool CaptionBoxEnabled(const WindowRecord& record, LRESULT box);

// Mouse input at a screen point, as the pointing device reports it (WM_MOUSEMOVE and the button
// messages with the MK_ flags of the buttons held; those of Ctrl and Shift are set from the keys held as
// of this input, the key input not yet taken counting): goes to the window holding the capture, or else to
// the window under the point after WM_NCHITTEST and WM_SETCURSOR, in client coordinates (or as the WM_NC form
// with screen coordinates outside the client area). A press asks the window with WM_MOUSEACTIVATE (a child's
// default asks its parent first), then activates the top-level window unless told not to; a second press
// of the same button within the double-click time and distance becomes a double click for classes with
// CS_DBLCLKS. While the top-level window is disabled the press only brings up the window it waits for
// (BringUpEnabledPopup).
void SendMouseInput(UINT message, POINT screen, WPARAM keys);
// What a press on a top-level window disabled under a modal one does: the shown, enabled window it owns,
// directly or through other owned windows, that stands highest (the modal dialog it waits for) comes to the
// top and is activated. Answers that window, or null when there is none.
HWND BringUpEnabledPopup(HWND window);
// The desktop gave the keyboard to a window of another program, and the program is deactivated: the active
// window hears it is no longer active and the focus goes (a dropped list closes), then its modes are
// cancelled (WM_CANCELMODE: an open menu ends; what it draws meanwhile shows no window active), and the
// program's pop-ups still shown (caption-less tool windows: a tool tip) hide. The program has no active
// window until one of its windows is activated again.
void DeactivateProgram();
// The window a window stands over as the person sees it: the one its modal loop keeps disabled while it
// runs, or else its owner.
HWND DesktopOwnerOf(const WindowRecord& record);
// A key going down or up: sets the key state and posts WM_KEYDOWN/WM_KEYUP to the focus window, or
// WM_SYSKEYDOWN/WM_SYSKEYUP (with Alt held, or for F10) to it or, without a focus, the active window.
void SendKeyInput(int virtualKey, bool down);
// The window a modal dialog or message box of `owner` blocks while it is open: the owner's top-level
// window; or, when there is none or it is disabled already (under another modal window), the active window
// the person works in, so that modal windows do not pile up over one another.
HWND ModalOwnerOf(HWND owner);
// A character typed, as the display's keyboard layout makes it: WM_CHAR to the focus window, or
// WM_SYSCHAR to the active window without one, behind the input already queued.
void SendCharacterInput(unsigned char character);
// While set, the display types the printable characters itself (SendCharacterInput) and TranslateMessage
// makes only the control characters (Enter, Tab, Backspace, Escape, Ctrl with a letter) of WM_KEYDOWN, and
// every character of WM_SYSKEYDOWN (Alt with a letter, for the menus).
void SetTypedCharacters(bool typed);

// Where real input comes from while a message wait has nothing to take: called, without the core's
// lock held, with the most milliseconds it may block (INFINITE: until input or a wake comes), it waits
// for input for up to that long and hands what came on as input and messages; the wait rechecks its
// queue, timers and posts between calls. Only waits on the thread that installed it call it; without one
// a wait sleeps until a message is posted, as headless. On the driven clock each call moves the clock by
// its whole slice.
using InputSource = std::function<void(DWORD maxWaitMs)>;
// Ends the source's wait in progress (or the next one, if none is) soon; called from another thread when
// a message is posted, a window invalidated or a timer set there. With one, a wait on the real clock
// blocks in the source until the next timer is due, not in short slices (but in short slices still while
// a socket has a notification to come).
using InputWaker = std::function<void()>;
// Installs a source (null: none) for waits on the calling thread, with its waker if it has one.
void SetInputSource(InputSource source, InputWaker waker = nullptr);

// The display part's share of DefWindowProc (erasing, painting): answers true and sets `result` when
// it handled the message.
using DisplayDefaults = bool (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
void SetDisplayDefaults(DisplayDefaults handler);
// The dialog manager's IsDialogMessage; without one, a message for the dialog or one of its descendants
// is only dispatched.
using DialogMessageHandler = BOOL (*)(HWND dialog, LPMSG msg);
void SetDialogMessageHandler(DialogMessageHandler handler);
// Registers the system's window classes (dialogs and the standard controls) on the platform in force;
// CreateWindowEx calls it when it does not know a class.
using SystemClassRegistrar = void (*)();
void SetSystemClasses(SystemClassRegistrar registrar);

// Loads a module's cursor resource for LoadCursor (a non-null instance).
using ModuleCursorLoader = HCURSOR (*)(HINSTANCE instance, LPCSTR name);
void SetModuleCursorLoader(ModuleCursorLoader loader);
// The IDC_ number of a system cursor that LoadCursor answered; 0 for any other handle.
WORD SystemCursorId(HCURSOR cursor);

// Null for a handle that is not a window.
WindowRecord* FindWindowRecord(HWND window);

// The row order that WinGRecommendDIBFormat recommends: bottom-up (a positive height) or top-down, the
// default. Answers the previous order. A test platform starts top-down and puts the previous order back
// when it ends.
bool SetRecommendedBottomUp(bool bottomUp);

// The live windows without WS_CHILD, in the order they were created.
std::vector<HWND> TopLevelWindows();

// The screen the windows stand on: the display's size, and the part of it windows may take (what a
// maximised top-level window fills), in screen coordinates. Headless it is 640 x 480, all of it usable
// (kHeadlessScreen). A change places every maximised top-level window on the new part.
inline constexpr RECT kHeadlessScreen{0, 0, 640, 480};
void SetScreenArea(const RECT& whole, const RECT& usable);
// The part of the screen a maximised top-level window fills.
RECT UsableScreenArea();

}  // namespace platform
