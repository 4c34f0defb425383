// The SDL2 backend: every visible top-level window shown as an SDL window with its pixels through the
// system palette, and the display's mouse, keyboard and window events turned into window messages.
// Without it (no display, or a test run) the platform stays headless.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/win32.h"
#include "platform/display/boxwindows.h"
#include "platform/display/screen.h"

struct SDL_MouseButtonEvent;
union SDL_Event;

namespace platform {

class SdlScreen {
  public:
    // Opens the display through SDL2's video; null when none can be opened. In a test run (VX_TEST set)
    // it stays headless and answers null unless `inTests`. The screen is the input source of the calling
    // thread's message waits (GetMessage, MsgWaitForMultipleObjects and the modal loops) until it is
    // destroyed: a wait with nothing to take shows the windows and takes the display's events. Meanwhile
    // the message boxes and file dialogs of that thread that no policy answers show as windows of their
    // own (ScreenDialogs).
    static std::unique_ptr<SdlScreen> Open(bool inTests = false);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Matches the SDL windows to the visible top-level windows (made, moved, resized, closed) and shows
    // each one's whole rectangle, frame included, as its pixels and the system palette give it now; and
    // shows the cursor SetCursor chose: a system cursor as the display's own of that kind, a loaded one as
    // its picture (an animated one at the frame its sequence has reached), none for a null cursor. Only
    // what changed since is composed and handed to the display: the boxes drawn into, a window made or
    // resized whole, where the entries of the system palette whose colours changed show, and a window
    // the display lost the picture of (uncovered) again as it was composed; nothing when nothing changed.
    void Present();
    // While the program is busy outside its message loop (nothing shown for a while), drawing into a
    // window shows the windows at once, as a display that shows what is drawn would; GdiFlush (`now`)
    // shows them whenever it comes.
    void OnWindowDrawn(bool now);
    // Hands every waiting display event on as window messages: pointer motion and buttons as mouse
    // input at the screen point, keys as key input, a close request as WM_CLOSE, gaining the focus as
    // WM_QUERYNEWPALETTE, a request from outside to end the program (SIGTERM, SIGINT) to the quit
    // handler. Answers the number of events taken.
    int PumpEvents();
    // The name the desktop lists the program's windows under (their class, which a task bar shows with the
    // icon of the main window's class), given before any window shows.
    void SetDesktopName(std::string name) { desktopName_ = std::move(name); }
    // What a request from outside to end the program does: the handler is called at the next pump of
    // events, and at each later one until it answers that it took the request. Without one such a
    // request is dropped.
    void SetQuitHandler(std::function<bool()> handler);

    // The pixels composed and handed to the display so far, every window and box counted.
    uint64_t ComposedPixels() const { return composedPixels_; }
    // The message waits that have waited for the display's events so far, and those of them another
    // thread ended (it posted or set a timer). With VX_SCREEN_TALLY naming a file, the screen writes both
    // there as it closes ("waits N woken M").
    uint64_t Waits() const { return waits_; }
    uint64_t Woken() const { return woken_; }

  private:
    SdlScreen() = default;
    // The input source: shows the windows, then waits up to `maxWaitMs` (INFINITE: no limit; no longer
    // than an animated cursor's frame lasts) for a display event or a wake and hands on every one waiting.
    void AwaitInput(DWORD maxWaitMs);
    // Takes the display's events into SDL's queue until one is there (true), another thread wakes the
    // wait or `timeoutMs` has passed (-1: no limit).
    bool WaitForEvents(int timeoutMs);
    // The first display's size and the part of it its desktop leaves to windows become the screen's.
    void FollowDisplay();
    struct Shown;
    struct ShownCursor;
    void PresentCursor();
    // The text typed (UTF-8) as characters for the focus window.
    void TypeText(const char* text);
    // The screen point of the pointer SDL reports at (`x`, `y`) in the shown window, a button or the capture
    // `held`: where the server has it, when SDL may have stopped it at the window's edge.
    POINT PointerIn(const Shown& shown, int x, int y, bool held) const;
    // A press or release of the left or right button as mouse input at the screen point.
    void SendButton(const SDL_MouseButtonEvent& button, POINT at);
    // Gives the keyboard to the active window's display window when it changed, and matches the display's
    // stacking of the windows to their z-order: all of it when the z-order changed, else above any window
    // the display may have raised of itself.
    void Restack();
    // The display's window of a window that shows, made hidden as what the window is to the desktop asks,
    // told to the window manager (its owner among the windows `kept`) and shown; false when the display
    // would not make it.
    bool Make(HWND window, Shown& shown, const RECT& rect, int width, int height,
              const std::map<HWND, std::unique_ptr<Shown>>& kept);
    // What the window is to the desktop now: its kind as it was made, its owner's display window among
    // those `kept`, whether it runs modal.
    void Relate(HWND window, Shown& shown, const std::map<HWND, std::unique_ptr<Shown>>& kept);
    // A window minimised under a window manager is the manager's icon, restored through it: whether the
    // window is left as it is this time (minimised, or waiting for the program to follow the manager).
    bool FollowIconic(HWND window, Shown& shown);
    // An owned window has no entry in the task bar to be shown again from: one the manager minimised by
    // itself (icewm's Alt+F9 on a dialog with the keyboard) is shown again once it is plain that its owner
    // is not going down with it, and takes the keyboard back when it is the active window.
    void BringBackOwned(Shown& shown);
    // The window manager gave the keyboard to one of the windows: a window disabled under a modal one
    // brings that one up instead, and another one becomes the active window, unless the focus is the echo
    // of one the backend gave lately.
    void FollowFocus(HWND window, Shown& shown);
    // A window lost the keyboard to a window that is not the program's (another program's, activated
    // through the window manager): the program is deactivated, which ends what floats over the other
    // windows (menus, dropped lists, tool tips). Only a window manager gives the keyboard away so. A
    // manager putting it on a window of its own just after the backend gave it to the active window has
    // activated nothing else: the active window takes it back.
    void FollowDeactivation();
    // The keyboard passes from a shown window about to go (not among those `kept`) to the active window
    // first, or, where that is made just now (`made`) and may not show yet, to its nearest owner shown
    // before: a window manager that saw the window with the keyboard go would give the keyboard to a
    // window of its own choosing, another program's even, and raise that over the program's windows.
    void HandOnKeyboard(const std::map<HWND, std::unique_ptr<Shown>>& kept, const std::vector<HWND>& made);
    // A window manager may put a window elsewhere than the program has it (as it restores it, say): it is
    // put back, and where the manager keeps it there the program follows, so that the pointer finds what
    // the window shows where it shows it. `rect` and `view` are the window's as the program has it after;
    // false when it no longer shows.
    bool Place(HWND window, Shown& shown, RECT& rect, std::optional<SurfaceView>& view);
    std::map<HWND, std::unique_ptr<Shown>> shown_;
    std::unique_ptr<ShownCursor> cursor_;
    std::thread::id owner_ = std::this_thread::get_id();
    uint32_t lastPresent_ = 0;
    bool presented_ = false;
    // The colours the windows were last composed with, and the palette's version then.
    std::optional<SystemPaletteColours> colours_;
    uint64_t paletteVersion_ = 0;
    uint64_t composedPixels_ = 0;
    // The display as last followed, and when the part left to windows was last asked.
    RECT followedWhole_{};
    RECT followedUsable_{};
    uint32_t workAreaAskedAt_ = 0;
    bool workAreaAsked_ = false;
    uint64_t waits_ = 0;
    uint64_t woken_ = 0;
    // The file the waker writes to, and whether it did and no wait has ended since.
    int wakeFile_ = -1;
    std::atomic<bool> wakePending_{false};
    // The display's X connection (an Xlib Display*), once a window shows where SDL's video is X's; and
    // whether it is, and the screen's X error handler installed.
    void* connection_ = nullptr;
    bool onX_ = false;
    // How long the animated cursor's frame shown lasts yet (INFINITE: the cursor is still).
    DWORD cursorFrameLeft_ = INFINITE;
    // The modifier keys (SDL's KMOD_ flags) and the mouse buttons (SDL_BUTTON masks) held as of the last
    // key or mouse event taken: SDL's own state is that after every event of the batch.
    uint16_t keyModifiers_ = 0;
    uint32_t mouseButtons_ = 0;
    std::function<bool()> quitHandler_;
    bool quitRequested_ = false;
    // The shown windows as the display stacks them, top first, and the active window it last gave the
    // keyboard to.
    std::vector<HWND> stacked_;
    // The shown windows the display may have raised of itself since they were last stacked: SDL on X
    // may raise a window it moves, resizes or gives the keyboard.
    std::vector<HWND> raisedByDisplay_;
    // SDL's numbers of the windows whose size SDL took since they were last composed whole.
    std::vector<uint32_t> resized_;
    static int WatchEvent(void* screen, SDL_Event* event);
    // The windows closed since the events were last taken, by SDL's number, where each stood: SDL may
    // still hand on events it had for them.
    std::map<uint32_t, RECT> closed_;
    HWND focused_ = nullptr;
    // A shown window lost the keyboard since the events were last taken.
    bool focusLost_ = false;
    // When the backend last gave each window the keyboard (SDL's ticks).
    std::map<HWND, uint32_t> focusGiven_;
    // Whether a window manager runs on the display, as last asked, and when.
    bool managed_ = false;
    // Whether the last showing left something to look at again soon: a window's place it asked of the
    // server and will ask again, or a window minimised by itself that waits to come back.
    bool lookAgainSoon_ = false;
    uint32_t managerAskedAt_ = 0;
    std::string desktopName_;
    ScreenDialogs dialogs_;
};

}  // namespace platform
