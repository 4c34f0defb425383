// The tests of the SDL2 backend on a real X server (Xvfb, started by each test): their fixture, the white
// frame with a black button most of them show, what the X server and the headless display show of a box,
// and the pointer moved and pressed through the X server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/detail.h"
#include "platform/display/gdi.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/ScreenTest.h"

// The X headers come last: their macros (None, Bool, Status) would change the names of the others. Those
// three are undefined after them, for the files compiled after these in one batch.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#undef None
#undef Bool
#undef Status

namespace sdlscreentest {

// A top-level popup with a white client area holding one black child that reports a click on it to its
// parent as a command with its id, as a push button does.
inline const RECT kFrame{40, 30, 240, 150};
inline const RECT kButton{50, 40, 130, 70};  // in the frame's client area
constexpr int kButtonId = 7;
inline int commandSeen = 0;

// Paints the whole client area with a stock brush.
inline LRESULT PaintWith(HWND window, int brush) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT all{0, 0, kFrame.right - kFrame.left, kFrame.bottom - kFrame.top};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(brush)));
    EndPaint(window, &paint);
    return 0;
}

// The stock brush the frame paints its client area with.
inline int frameBrush = WHITE_BRUSH;

inline LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commandSeen = LOWORD(wParam);
    if (message == WM_PAINT) return PaintWith(window, frameBrush);
    return DefWindowProc(window, message, wParam, lParam);
}

inline LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP)
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(kButtonId, 0),
                    reinterpret_cast<LPARAM>(window));
    if (message == WM_PAINT) return PaintWith(window, BLACK_BRUSH);
    return DefWindowProc(window, message, wParam, lParam);
}

inline std::vector<uint32_t> Screenshot(Display* x, const RECT& box) {
    return fixtures::XScreenshot(x, box);
}

inline std::vector<uint32_t> Headless(HWND window) {
    return fixtures::HeadlessPicture(window);
}

inline void MovePointer(Display* x, POINT at) {
    XTestFakeMotionEvent(x, 0, at.x, at.y, 0);
    XSync(x, 0);
}

inline void PressFirstButton(Display* x) {
    XTestFakeButtonEvent(x, 1, 1, 0);
    XTestFakeButtonEvent(x, 1, 0, 0);
    XSync(x, 0);
}

// Registers the window class `name` with `proc`; whether it was.
inline bool RegisterPopupClass(const char* name, WNDPROC proc) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = name;
    return RegisterClass(&windowClass) != 0;
}

// The white frame of the tests, shown.
inline HWND MakeFrame() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = FrameProc;
    windowClass.lpszClassName = "SdlFrame";
    if (RegisterClass(&windowClass) == 0) return nullptr;
    return CreateWindow("SdlFrame", "frame", WS_POPUP | WS_VISIBLE, kFrame.left, kFrame.top,
                        kFrame.right - kFrame.left, kFrame.bottom - kFrame.top, nullptr, nullptr, nullptr,
                        nullptr);
}

// The window manager on the real clock, as the program runs it, for the body of a test, in place of the
// test platform's driven one.
class RealClock {
  public:
    RealClock() : saved_(platform::detail::InstallUserState(platform::detail::NewUserState(false, 0))) {}
    ~RealClock() { platform::detail::InstallUserState(saved_); }
    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;

  private:
    std::shared_ptr<platform::detail::UserState> saved_;
};

// The timer that steps a test's own loop.
constexpr UINT_PTR kStepTimer = 1;

// A test of the backend on an X server of its own, skipped where there is no Xvfb.
class SdlScreen : public fixtures::ScreenTest {
  protected:
    Display* XDisplay() const { return static_cast<Display*>(server.Connection()); }
};

// The backend on a server of its own under icewm, which lists in its task bar and marks as calling for
// attention a window it takes as such.
class SdlScreenUnderIcewm : public fixtures::ScreenTest {
  protected:
    SdlScreenUnderIcewm() : ScreenTest(0, 640, 480, fixtures::WindowManager::kIcewm) {}
    // The client X window of the managed window with the title.
    fixtures::XWindow Client(const std::string& title) {
        for (const fixtures::TopLevel& top : server.MappedTopLevels())
            if (top.title == title) return top.client;
        return 0;
    }
    // The frame "Battle" at the screen's corner, of the size and of the window class `className`
    // (registered here with DefWindowProc), shown on the screen opened for it and given the keyboard by
    // the manager; nullptr where any of that failed.
    HWND ShowFrame(const char* className, int width, int height) {
        if (!RegisterPopupClass(className, DefWindowProc)) return nullptr;
        HWND frame = CreateWindow(className, "Battle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, nullptr, nullptr);
        if (frame == nullptr || !OpenScreen() ||
            !Await([&] { return Client("Battle") != 0 && server.Focus() == Client("Battle"); }))
            return nullptr;
        return frame;
    }
};

}  // namespace sdlscreentest
