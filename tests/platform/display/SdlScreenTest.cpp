// The SDL2 backend on a real X server (Xvfb, started here): the shown window equals the headless
// picture, and a click through the X server reaches the window under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"

// The X headers come last: their macros (None, Bool, Status) would change the names of the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef Status

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define VX_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_LEAK_CHECK 1
#endif
#endif
#ifdef VX_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// An X server of its own for the test's lifetime, named in DISPLAY.
class Xvfb {
  public:
    Xvfb() {
        name_ = ":" + std::to_string(50 + getpid() % 200);
        std::vector<std::string> words{kXvfb, name_, "-screen", "0", "640x480x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kXvfb, nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        for (int tries = 0; pid_ != 0 && tries < 200 && display_ == nullptr; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            display_ = XOpenDisplay(name_.c_str());
        }
        if (display_ != nullptr) setenv("DISPLAY", name_.c_str(), 1);
    }
    ~Xvfb() {
        if (display_ != nullptr) XCloseDisplay(display_);
        if (pid_ != 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display* display() const { return display_; }

  private:
    std::string name_;
    pid_t pid_ = 0;
    Display* display_ = nullptr;
};

// A top-level popup with a white client area holding one black child that reports a click on it to its
// parent as a command with its id, as a push button does.
const RECT kFrame{40, 30, 240, 150};
const RECT kButton{50, 40, 130, 70};  // in the frame's client area
constexpr int kButtonId = 7;
int commandSeen = 0;

// Paints the whole client area with a stock brush.
LRESULT PaintWith(HWND window, int brush) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT all{0, 0, kFrame.right - kFrame.left, kFrame.bottom - kFrame.top};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(brush)));
    EndPaint(window, &paint);
    return 0;
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commandSeen = LOWORD(wParam);
    if (message == WM_PAINT) return PaintWith(window, WHITE_BRUSH);
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP)
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(kButtonId, 0),
                    reinterpret_cast<LPARAM>(window));
    if (message == WM_PAINT) return PaintWith(window, BLACK_BRUSH);
    return DefWindowProc(window, message, wParam, lParam);
}

// Keeps pumping the backend's events and the queue until `done` or `most` has passed.
template <class Done>
bool Await(platform::TestPlatform& test, platform::SdlScreen& screen, Done done,
           std::chrono::milliseconds most = std::chrono::seconds(5)) {
    auto until = std::chrono::steady_clock::now() + most;
    while (std::chrono::steady_clock::now() < until) {
        screen.PumpEvents();
        test.DispatchPending();
        screen.Present();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(SdlScreen, ShowsTheHeadlessPictureAndTakesARealClick) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    Xvfb server;
    ASSERT_NE(nullptr, server.display()) << "Xvfb did not start";
    platform::TestPlatform test;
    platform::TestDisplay display;
    for (auto [name, proc] : {std::pair<LPCSTR, WNDPROC>{"SdlFrame", FrameProc},
                              std::pair<LPCSTR, WNDPROC>{"SdlButton", ButtonProc}}) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = proc;
        windowClass.lpszClassName = name;
        ASSERT_NE(0, RegisterClass(&windowClass));
    }
    HWND frame = CreateWindow("SdlFrame", "frame", WS_POPUP | WS_VISIBLE, kFrame.left, kFrame.top,
                              kFrame.right - kFrame.left, kFrame.bottom - kFrame.top, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, CreateWindow("SdlButton", "button", WS_CHILD | WS_VISIBLE, kButton.left, kButton.top,
                                    kButton.right - kButton.left, kButton.bottom - kButton.top, frame,
                                    nullptr, nullptr, nullptr));
    test.DispatchPending();
    std::optional<platform::SurfaceView> view = platform::WindowSurface(frame, true);
    ASSERT_TRUE(view);
    std::vector<uint32_t> headless(static_cast<std::size_t>(view->width * view->height));
    platform::ComposeRgb(*view, platform::SystemPalette(), headless.data());
    ASSERT_EQ(0xFFFFFFu, headless[0]);
    ASSERT_EQ(0u, headless[static_cast<std::size_t>(50 * view->width + 60)]);

#ifdef VX_LEAK_CHECK
    // SDL's video starts the system's message bus and loads the X libraries, which keep buffers past
    // their end; what is allocated from here on is not counted as a leak.
    __lsan::ScopedDisabler untracked;
#endif
    std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open(true);
    ASSERT_NE(nullptr, screen);
    Display* x = server.display();
    auto shot = [&] {
        std::vector<uint32_t> pixels;
        XImage* image =
            XGetImage(x, DefaultRootWindow(x), kFrame.left, kFrame.top, static_cast<unsigned>(view->width),
                      static_cast<unsigned>(view->height), AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        for (int row = 0; row < view->height; ++row)
            for (int column = 0; column < view->width; ++column)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    };
    EXPECT_TRUE(Await(test, *screen, [&] { return shot() == headless; }))
        << "the X server never showed the window as the headless picture";

    // The pointer moves there first, so that the window knows it is under the pointer when pressed.
    XTestFakeMotionEvent(x, 0, kFrame.left + kButton.left + 10, kFrame.top + kButton.top + 10, 0);
    XSync(x, 0);
    Await(
        test, *screen, [] { return false; }, std::chrono::milliseconds(200));
    XTestFakeButtonEvent(x, 1, 1, 0);
    XTestFakeButtonEvent(x, 1, 0, 0);
    XSync(x, 0);
    EXPECT_TRUE(Await(test, *screen, [] { return commandSeen == kButtonId; }))
        << "the click through the X server never reached the button";
    DestroyWindow(frame);
    screen->Present();
}

}  // namespace
