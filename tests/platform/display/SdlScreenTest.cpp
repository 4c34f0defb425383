// The SDL2 backend on a real X server (Xvfb, started here): the shown window equals the headless
// picture, a click through the X server reaches the window under it, the X server shows the cursor
// SetCursor chose, the modal dialog of every control is shown as headless and ended by a real click, the
// message waits themselves take the display's input, with no one pumping it, and windows that come and go
// while other threads wake those waits, or that the X server still names in an error, never end the program.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/testing.h"
#include "platform/display/dialogs.h"
#include "platform/display/gdi.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/sdlx11.h"
#include "platform/display/window.h"
#include "tests/fixtures/ScreenTest.h"
#include "tests/platform/display/PaletteBlock.h"
#include "tests/platform/display/ScreenPicture.h"

// The X headers come last: their macros (None, Bool, Status) would change the names of the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

// The X server serves its clients in turns: the wake-up SDL sends a waiting thread on a connection of its own
// may be taken after requests the thread sent later on its main connection, such as a window's destruction.
// While a Sender is installed, SDL's wake-ups reach the server that much later: the Sender's thread sends
// each a while after SDL asked.
namespace late {

using Send = Status (*)(Display*, Window, Bool, long, XEvent*);

Send RealSend() {
    static const auto real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "XSendEvent"));
    return real;
}

class Sender {
  public:
    static constexpr auto kLate = std::chrono::milliseconds(2);
    Sender() : thread_([this] { Run(); }) {}
    // Sends what it holds yet, and waits for the server's answer to it.
    ~Sender() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void Hand(Display* display, Window window, const XEvent& event) {
        {
            std::lock_guard lock(mutex_);
            held_.push_back(Held{display, window, event, std::chrono::steady_clock::now() + kLate});
        }
        changed_.notify_all();
    }

  private:
    struct Held {
        Display* display;
        Window window;
        XEvent event;
        std::chrono::steady_clock::time_point due;
    };
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_ || !held_.empty()) {
            if (held_.empty()) {
                changed_.wait(lock);
                continue;
            }
            Held next = held_.front();
            if (!stop_ && std::chrono::steady_clock::now() < next.due) {
                changed_.wait_until(lock, next.due);
                continue;
            }
            held_.pop_front();
            lock.unlock();
            RealSend()(next.display, next.window, 0, NoEventMask, &next.event);
            XSync(next.display, 0);
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Held> held_;
    bool stop_ = false;
    std::thread thread_;
};

std::atomic<Sender*> installed{nullptr};

}  // namespace late

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event) {
    late::Sender* sender = late::installed.load();
    if (sender != nullptr && event->type == ClientMessage &&
        event->xclient.message_type == XInternAtom(display, "_SDL_WAKEUP", 0)) {
        sender->Hand(display, window, *event);
        return 1;
    }
    return late::RealSend()(display, window, propagate, mask, event);
}

#undef None
#undef Bool
#undef Status

extern const HINSTANCE DisplayTestResources;

namespace {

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

// The stock brush the frame paints its client area with.
int frameBrush = WHITE_BRUSH;

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commandSeen = LOWORD(wParam);
    if (message == WM_PAINT) return PaintWith(window, frameBrush);
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP)
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(kButtonId, 0),
                    reinterpret_cast<LPARAM>(window));
    if (message == WM_PAINT) return PaintWith(window, BLACK_BRUSH);
    return DefWindowProc(window, message, wParam, lParam);
}

std::vector<uint32_t> Screenshot(Display* x, const RECT& box) {
    return fixtures::XScreenshot(x, box);
}

std::vector<uint32_t> Headless(HWND window) {
    return fixtures::HeadlessPicture(window);
}

void MovePointer(Display* x, POINT at) {
    XTestFakeMotionEvent(x, 0, at.x, at.y, 0);
    XSync(x, 0);
}

void PressFirstButton(Display* x) {
    XTestFakeButtonEvent(x, 1, 1, 0);
    XTestFakeButtonEvent(x, 1, 0, 0);
    XSync(x, 0);
}

// A real click of the first button at a screen point: the pointer moves there first, so that the window
// knows it is under the pointer when pressed.
void RealClick(Display* x, POINT at, const std::function<void()>& settle) {
    MovePointer(x, at);
    settle();
    PressFirstButton(x);
}

// Registers the window class `name` with `proc`; whether it was.
bool RegisterPopupClass(const char* name, WNDPROC proc) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = name;
    return RegisterClass(&windowClass) != 0;
}

// A visible top-level popup of the class `name`, made with `proc`, at each screen box; none when the class
// could not be made.
std::vector<HWND> MakePopups(const char* name, WNDPROC proc, const std::vector<RECT>& boxes) {
    if (!RegisterPopupClass(name, proc)) return {};
    std::vector<HWND> windows;
    for (const RECT& box : boxes)
        windows.push_back(CreateWindow(name, "", WS_POPUP | WS_VISIBLE, box.left, box.top,
                                       box.right - box.left, box.bottom - box.top, nullptr, nullptr, nullptr,
                                       nullptr));
    return windows;
}

// A test of the backend on an X server of its own, skipped where there is no Xvfb.
class SdlScreen : public fixtures::ScreenTest {
  protected:
    Display* XDisplay() const { return static_cast<Display*>(server.Connection()); }
};

TEST_F(SdlScreen, ShowsTheHeadlessPictureAndTakesARealClick) {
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
    std::vector<uint32_t> headless = Headless(frame);
    ASSERT_EQ(static_cast<std::size_t>(200 * 120), headless.size());
    ASSERT_EQ(0xFFFFFFu, headless[0]);
    ASSERT_EQ(0u, headless[static_cast<std::size_t>(50 * 200 + 60)]);

    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    EXPECT_TRUE(Await([&] { return Screenshot(x, kFrame) == headless; }))
        << "the X server never showed the window as the headless picture";

    RealClick(x, POINT{kFrame.left + kButton.left + 10, kFrame.top + kButton.top + 10},
              [&] { Await([] { return false; }, std::chrono::milliseconds(200)); });
    EXPECT_TRUE(Await([] { return commandSeen == kButtonId; }))
        << "the click through the X server never reached the button";

    // The pointer is over the window: the module's cursor becomes the X server's, hot spot and picture.
    SetCursor(LoadCursor(DisplayTestResources, "Pointer"));
    auto shownCursor = [&] {
        XFixesCursorImage* image = XFixesGetCursorImage(x);
        if (image == nullptr) return std::string();
        std::string seen = std::to_string(image->width) + "x" + std::to_string(image->height) + " at " +
                           std::to_string(image->xhot) + "," + std::to_string(image->yhot);
        if (image->width == 16 && image->height == 16)
            for (int at : {1 * 16 + 1, 4 * 16 + 2, 15 * 16 + 15})
                seen += " " + std::to_string(image->pixels[at] & 0xFFFFFFFFu);
        XFree(image);
        return seen;
    };
    const std::string pointer = "16x16 at 1,1 4294967295 4278190080 0";
    EXPECT_TRUE(Await([&] { return shownCursor() == pointer; })) << shownCursor();
    DestroyWindow(frame);
    screen->Present();
}

// The modal dialog's owner: while the dialog's loop waits it shows the dialog through the backend,
// and once the X server shows what the headless picture holds, clicks the dialog's Cancel button
// through the X server. A dialog still open after some seconds is ended with -2.
struct RealDialog {
    static RealDialog* current;
    platform::SdlScreen* screen = nullptr;
    Display* x = nullptr;
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool shownAsHeadless = false;
    bool clicked = false;

    static LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_ENTERIDLE || current == nullptr)
            return DefWindowProc(window, message, wParam, lParam);
        RealDialog& real = *current;
        auto dialog = reinterpret_cast<HWND>(lParam);
        real.screen->PumpEvents();
        real.screen->Present();
        RECT rect{};
        GetWindowRect(dialog, &rect);
        if (!real.shownAsHeadless && Screenshot(real.x, rect) == Headless(dialog)) {
            real.shownAsHeadless = true;
            RECT button{};
            GetWindowRect(GetDlgItem(dialog, IDCANCEL), &button);
            RealClick(real.x, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}, [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                real.screen->PumpEvents();
            });
            real.clicked = true;
        }
        if (std::chrono::steady_clock::now() > real.until) EndDialog(dialog, -2);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(dialog, WM_NULL, 0, 0);
        return 0;
    }
};
RealDialog* RealDialog::current = nullptr;

INT_PTR EndOnButtons(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

TEST_F(SdlScreen, ShowsTheDialogOfEveryControlAndARealClickEndsIt) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = RealDialog::OwnerProc;
    windowClass.lpszClassName = "SdlDialogOwner";
    ASSERT_NE(0, RegisterClass(&windowClass));
    // The owner stays hidden, so that only the dialog is shown.
    HWND owner = CreateWindow("SdlDialogOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenScreen());
    RealDialog real;
    real.screen = screen.get();
    real.x = XDisplay();
    RealDialog::current = &real;
    INT_PTR ended = DialogBoxParam(DisplayTestResources, "Every", owner, EndOnButtons, 0);
    RealDialog::current = nullptr;
    EXPECT_TRUE(real.shownAsHeadless) << "the X server never showed the dialog as the headless picture";
    EXPECT_EQ(IDCANCEL, ended) << "the click through the X server did not end the dialog with its button";
    DestroyWindow(owner);
    screen->Present();
}

// Clicks a window once the X server shows it as the headless picture, driven by a timer of the loop
// that waits: one tick moves the pointer there, so that the loop's wait takes the motion, and a later
// one presses.
struct ClickWhenShown {
    Display* x = nullptr;
    POINT at{};
    bool moved = false;
    bool pressed = false;

    void Step(HWND shown) {
        RECT rect{};
        if (pressed) return;
        if (moved) {
            PressFirstButton(x);
            pressed = true;
        } else if (GetWindowRect(shown, &rect) && Screenshot(x, rect) == Headless(shown)) {
            MovePointer(x, at);
            moved = true;
        }
    }
};

constexpr UINT_PTR kStepTimer = 1;
constexpr UINT_PTR kGiveUpTimer = 2;
constexpr UINT kStepMs = 100;
constexpr UINT kGiveUpMs = 10000;
constexpr INT_PTR kGaveUp = -2;
ClickWhenShown* clickOk = nullptr;

// Ends the dialog with the button pressed; a dialog still open after the give-up time ends with kGaveUp.
INT_PTR ClickOkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, kStepTimer, kStepMs, nullptr);
        SetTimer(dialog, kGiveUpTimer, kGiveUpMs, nullptr);
        // Without an owner the template's place puts the caption above the screen's top.
        SetWindowPos(dialog, nullptr, kFrame.left, kFrame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT button{};
        GetWindowRect(GetDlgItem(dialog, IDOK), &button);
        clickOk->at = POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        return TRUE;
    }
    if (message == WM_TIMER && wParam == kStepTimer) clickOk->Step(dialog);
    if (message == WM_TIMER && wParam == kGiveUpTimer) EndDialog(dialog, kGaveUp);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        EndDialog(dialog, LOWORD(wParam));
    return message == WM_TIMER || message == WM_COMMAND ? TRUE : FALSE;
}

TEST_F(SdlScreen, ARealClickEndsADialogWhoseOwnerDoesNotPump) {
    ASSERT_TRUE(OpenScreen());
    HRSRC found = FindResource(DisplayTestResources, "Every", RT_DIALOG);
    ASSERT_NE(nullptr, found);
    auto dialogTemplate =
        static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(DisplayTestResources, found)));
    ClickWhenShown click{XDisplay()};
    clickOk = &click;
    INT_PTR ended = DialogBoxIndirectParam(DisplayTestResources, dialogTemplate, nullptr, ClickOkProc, 0);
    clickOk = nullptr;
    EXPECT_TRUE(click.pressed) << "the X server never showed the dialog as the headless picture";
    EXPECT_EQ(IDOK, ended) << "the dialog's own wait never took the click through the X server";
    screen->Present();
}

// The white frame of the last tests, shown.
HWND MakeFrame() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = FrameProc;
    windowClass.lpszClassName = "SdlFrame";
    if (RegisterClass(&windowClass) == 0) return nullptr;
    return CreateWindow("SdlFrame", "frame", WS_POPUP | WS_VISIBLE, kFrame.left, kFrame.top,
                        kFrame.right - kFrame.left, kFrame.bottom - kFrame.top, nullptr, nullptr, nullptr,
                        nullptr);
}

TEST_F(SdlScreen, APlainMessageLoopGetsARealClick) {
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    const POINT client{150, 90};
    ClickWhenShown click{XDisplay(), POINT{kFrame.left + client.x, kFrame.top + client.y}};
    SetTimer(frame, kStepTimer, kStepMs, nullptr);
    SetTimer(frame, kGiveUpTimer, kGiveUpMs, nullptr);
    MSG msg{};
    bool pressed = false;
    while (!pressed && GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == kGiveUpTimer) break;
        if (msg.message == WM_TIMER && msg.wParam == kStepTimer) click.Step(frame);
        pressed = msg.message == WM_LBUTTONDOWN;
        DispatchMessage(&msg);
    }
    ASSERT_TRUE(pressed) << "GetMessage never took the click through the X server";
    EXPECT_EQ(frame, msg.hwnd);
    EXPECT_EQ(MAKELPARAM(client.x, client.y), msg.lParam);
    DestroyWindow(frame);
    screen->Present();
}

// A window shown under the pointer gets the keyboard from the display; a program busy meanwhile takes the
// focus change and the player's press on the window at once, and the press is the player's click all the
// same.
TEST_F(SdlScreen, APressTakenWithTheFocusChangeOfAWindowJustShownIsAClick) {
    static int presses = 0;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_LBUTTONDOWN) ++presses;
        return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = "SdlPressed";
    ASSERT_NE(0, RegisterClass(&windowClass));
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }));
    const RECT box{kFrame.left + 100, kFrame.top + 40, kFrame.left + 180, kFrame.top + 100};
    MovePointer(x, POINT{box.left + 20, box.top + 20});
    Settle();
    Window before = 0;
    int revert = 0;
    XGetInputFocus(x, &before, &revert);

    HWND shown = CreateWindow("SdlPressed", "shown", WS_POPUP | WS_VISIBLE, box.left, box.top,
                              box.right - box.left, box.bottom - box.top, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, shown);
    test.DispatchPending();
    screen->Present();
    // The press comes once the display has given the window the keyboard, before the program looks.
    Window focus = before;
    for (int tries = 0; tries < 200 && focus == before; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        XGetInputFocus(x, &focus, &revert);
    }
    ASSERT_NE(before, focus) << "the display never gave the window shown the keyboard";
    PressFirstButton(x);
    presses = 0;
    // Under a window manager the press comes once the manager, which takes it first, has let it through.
    Await([&] { return presses > 0; }, std::chrono::seconds(2));
    EXPECT_EQ(1, presses) << "the press taken with the focus change was dropped";
    DestroyWindow(shown);
    DestroyWindow(frame);
    screen->Present();
}

// A press on a window while another one has the keyboard: the pointer is where the player holds it all
// through the click, not at the edge of the window with the keyboard.
TEST_F(SdlScreen, APressOnAWindowWithoutTheKeyboardMovesThePointerNowhere) {
    static std::vector<POINT> moves;
    const auto proc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_MOUSEMOVE) {
            POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ClientToScreen(window, &at);
            moves.push_back(at);
        }
        return DefWindowProc(window, message, wParam, lParam);
    };
    const RECT pressedBox{20, 20, 140, 120}, keyboardBox{260, 20, 380, 120};
    const std::vector<HWND> windows = MakePopups("SdlMoves", proc, {pressedBox, keyboardBox});
    ASSERT_TRUE(windows.size() == 2 && windows[0] != nullptr && windows[1] != nullptr);
    HWND pressed = windows[0];
    HWND keyboard = windows[1];
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    SetActiveWindow(keyboard);
    ASSERT_TRUE(Await([&] { return Screenshot(x, keyboardBox) == Headless(keyboard); }));
    const POINT at{80, 70};
    MovePointer(x, at);
    Settle();
    moves.clear();
    PressFirstButton(x);
    Settle();
    ASSERT_EQ(pressed, GetActiveWindow()) << "the press never came";
    for (const POINT& move : moves)
        EXPECT_TRUE(move.x == at.x && move.y == at.y) << "the pointer moved to " << move.x << "," << move.y;
    DestroyWindow(keyboard);
    DestroyWindow(pressed);
    screen->Present();
}

// A window closed between the display's press on it and the program's look at the release, as a dropped
// list closed by its press: the release still comes, at the pointer, and the next click is whole.
TEST_F(SdlScreen, AReleaseOnAWindowClosedBeforeTheProgramTookItIsNotLostNorIsTheNextPress) {
    static std::vector<std::pair<HWND, UINT>> buttons;
    const auto proc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) buttons.emplace_back(window, message);
        return DefWindowProc(window, message, wParam, lParam);
    };
    const RECT baseBox{20, 20, 380, 220}, listBox{200, 40, 300, 140};
    const std::vector<HWND> windows = MakePopups("SdlButtons", proc, {baseBox, listBox});
    ASSERT_TRUE(windows.size() == 2 && windows[0] != nullptr && windows[1] != nullptr);
    HWND base = windows[0];
    HWND list = windows[1];
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, listBox) == Headless(list); }));
    MovePointer(x, POINT{250, 90});
    Settle();
    buttons.clear();
    const auto take = [&] {
        screen->PumpEvents();
        test.DispatchPending();
    };
    XTestFakeButtonEvent(x, 1, 1, 0);
    XSync(x, 0);
    // Under a window manager the press comes once the manager, which takes it first, has let it through.
    Await([&] { return !buttons.empty(); }, std::chrono::seconds(2));
    ASSERT_EQ(buttons, (std::vector<std::pair<HWND, UINT>>{{list, WM_LBUTTONDOWN}}))
        << "the press never came";
    // Let go at once; the press closes the list before the program looks again.
    XTestFakeButtonEvent(x, 1, 0, 0);
    XSync(x, 0);
    DestroyWindow(list);
    screen->Present();
    take();
    EXPECT_EQ(buttons.back(), std::pair(base, static_cast<UINT>(WM_LBUTTONUP))) << "the release was lost";
    buttons.clear();
    MovePointer(x, POINT{100, 100});
    PressFirstButton(x);
    ASSERT_TRUE(Await([&] { return buttons.size() >= 2; }, std::chrono::seconds(2)));
    EXPECT_EQ(buttons, (std::vector<std::pair<HWND, UINT>>{{base, WM_LBUTTONDOWN}, {base, WM_LBUTTONUP}}))
        << "the next click lost its press";
    DestroyWindow(base);
    screen->Present();
}

// A program busy outside its message loop, as at start-up: what it draws into a window is shown although
// no wait ever comes.
TEST_F(SdlScreen, DrawingIntoAWindowIsShownWhileTheProgramIsBusyOutsideItsLoop) {
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    const RECT inside{kFrame.left + 20, kFrame.top + 20, kFrame.left + 60, kFrame.top + 50};
    const auto shows = [&](uint32_t colour) {
        for (int tries = 0; tries < 100; ++tries) {
            const std::vector<uint32_t> seen = Screenshot(x, inside);
            bool all = !seen.empty();
            for (uint32_t pixel : seen) all = all && (pixel & 0xFFFFFFu) == colour;
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    const auto draw = [frame](int brush) {
        HDC dc = GetDC(frame);
        RECT all{0, 0, kFrame.right - kFrame.left, kFrame.bottom - kFrame.top};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(brush)));
        ReleaseDC(frame, dc);
    };
    for (const auto& [brush, colour] : {std::pair{WHITE_BRUSH, 0xFFFFFFu}, std::pair{BLACK_BRUSH, 0u}}) {
        // Longer than a waiting loop takes to show the windows again.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        draw(brush);
        EXPECT_TRUE(shows(colour)) << "the window drawn " << colour << " was never shown";
    }
    // Drawn again at once, the window shows when GdiFlush asks for it.
    draw(WHITE_BRUSH);
    GdiFlush();
    EXPECT_TRUE(shows(0xFFFFFFu)) << "the last drawing was never shown";
    DestroyWindow(frame);
    screen->Present();
}

// A window dragged by its caption follows the pointer wherever it goes in one motion, past the window's
// edge included, as a captured mouse does.
struct Drag {
    static Display* x;
    static POINT to;
    static bool moved;
    // Once the move loop waits, the pointer goes to `to` in one motion and the button is let go there.
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && wParam == MSGF_MOVE && !moved) {
            moved = true;
            MovePointer(x, to);
            XTestFakeButtonEvent(x, 1, 0, 0);
            XSync(x, 0);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};
Display* Drag::x = nullptr;
POINT Drag::to{};
bool Drag::moved = false;

TEST_F(SdlScreen, AWindowDraggedByItsCaptionFollowsThePointerPastItsEdge) {
    ASSERT_TRUE(RegisterPopupClass("SdlDragged", Drag::Proc));
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    Drag::x = x;
    const RECT box{200, 150, 400, 270};
    for (const POINT by : {POINT{0, -88}, POINT{-50, -50}, POINT{180, 140}}) {
        SCOPED_TRACE(::testing::Message() << "moved by " << by.x << "," << by.y);
        HWND window =
            CreateWindow("SdlDragged", "dragged", WS_POPUP | WS_CAPTION | WS_VISIBLE, box.left, box.top,
                         box.right - box.left, box.bottom - box.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(Await([&] { return Screenshot(x, box) == Headless(window); }));
        const POINT from{box.left + 60, box.top + 8};
        ASSERT_EQ(HTCAPTION, SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)));
        MovePointer(x, from);
        Settle();
        Drag::to = POINT{from.x + by.x, from.y + by.y};
        Drag::moved = false;
        // A move loop still waiting for the button's release after a while ends.
        SetTimer(window, 1, 3000, [](HWND, UINT, UINT_PTR, DWORD) { ReleaseCapture(); });
        XTestFakeButtonEvent(x, 1, 1, 0);
        XSync(x, 0);
        RECT now{};
        EXPECT_TRUE(Await([&] {
            GetWindowRect(window, &now);
            return Drag::moved && now.left == box.left + by.x && now.top == box.top + by.y;
        })) << "the window went to "
            << now.left << "," << now.top;
        DestroyWindow(window);
        screen->Present();
    }
}

// A menu open while the window manager activates another program's window (its task bar, a click on that
// window) ends: it would float over that window, and the program stay in its menu loop.
struct Elsewhere {
    static fixtures::XServer* server;
    static unsigned long other;
    static bool activated;
    static int idles;
    static std::chrono::steady_clock::time_point until;
    static bool gaveUp;
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            // Once the menu shows, a few looks later.
            if (!activated && ++idles > 5) {
                activated = true;
                server->Activate(other);
            } else if (std::chrono::steady_clock::now() > until) {
                gaveUp = true;
                SendMessage(window, WM_CANCELMODE, 0, 0);
            }
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};
fixtures::XServer* Elsewhere::server = nullptr;
unsigned long Elsewhere::other = 0;
bool Elsewhere::activated = false;
int Elsewhere::idles = 0;
std::chrono::steady_clock::time_point Elsewhere::until{};
bool Elsewhere::gaveUp = false;

TEST_F(SdlScreen, AMenuEndsWhenAnotherProgramsWindowIsActivated) {
    ASSERT_TRUE(RegisterPopupClass("SdlMenuFrame", Elsewhere::Proc));
    HWND frame = CreateWindow("SdlMenuFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    // Another program's window beside the program's.
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 360, 40, 200, 150, 0, 0, 0xFFFFFF);
    XMapWindow(x, other);
    XSync(x, 0);
    ASSERT_TRUE(Await([&] {
        return server.Focus() != 0 && server.Focus() != other && GetActiveWindow() == frame;
    })) << "the program's window never had the keyboard";
    Elsewhere::server = &server;
    Elsewhere::other = other;
    Elsewhere::activated = false;
    Elsewhere::idles = 0;
    Elsewhere::gaveUp = false;
    Elsewhere::until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop looks again this often, whatever comes.
    SetTimer(frame, 1, 50, nullptr);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 9, "&Details");
    const UINT chosen = TrackPopupMenu(popup, TPM_RETURNCMD, 60, 60, 0, frame, nullptr);
    DestroyMenu(popup);
    KillTimer(frame, 1);
    EXPECT_EQ(0u, chosen);
    EXPECT_FALSE(Elsewhere::gaveUp) << "the menu stayed open over the other program's window";
    EXPECT_EQ(other, server.Focus());
    EXPECT_EQ(nullptr, GetActiveWindow());
    // The program's window activated again through the manager is the active window again.
    fixtures::XWindow shown = 0;
    for (const fixtures::TopLevel& top : server.MappedTopLevels())
        if (top.client != other && !top.overrideRedirect) shown = top.client;
    server.Activate(shown);
    EXPECT_TRUE(Await([&] { return GetActiveWindow() == frame; }));
    XDestroyWindow(x, other);
    DestroyWindow(frame);
    screen->Present();
}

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
};

bool HasState(const std::vector<std::string>& states, const char* state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// A window owned by the frame and shown without the activation (a battle's commentary, shown as the battle
// starts) is neither listed in the task bar nor calls for attention, and the keyboard goes back to the
// frame: shown with the frame active, and shown while a box over the frame has the keyboard (a network
// battle's first question, or a wait for the other players), which the manager takes as a window it
// chose not to focus.
TEST_F(SdlScreenUnderIcewm, AnOwnedWindowShownWithoutTheActivationAsksNoAttention) {
    ASSERT_TRUE(RegisterPopupClass("SdlOwner", DefWindowProc));
    HWND frame = CreateWindow("SdlOwner", "Battle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    ASSERT_TRUE(Await([&] { return Client("Battle") != 0 && server.Focus() == Client("Battle"); }));
    struct Case {
        const char* title;
        bool underBox;
    };
    for (const Case& each : {Case{"Commentary", false}, Case{"Chat", true}}) {
        SCOPED_TRACE(each.title);
        HWND box = nullptr;
        if (each.underBox) {
            box = CreateWindow("SdlOwner", "Question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 150, 80,
                               frame, nullptr, nullptr, nullptr);
            EnableWindow(frame, FALSE);
            SetActiveWindow(box);
            ASSERT_TRUE(
                Await([&] { return Client("Question") != 0 && server.Focus() == Client("Question"); }));
        }
        HWND owned = CreateWindow("SdlOwner", each.title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  300, 200, 200, 120, frame, nullptr, nullptr, nullptr);
        ShowWindow(owned, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(Await([&] { return Client(each.title) != 0; }));
        // Long enough for a manager to mark it.
        Settle(std::chrono::milliseconds(800));
        if (box != nullptr) {
            EnableWindow(frame, TRUE);
            SetActiveWindow(frame);
            DestroyWindow(box);
            Settle();
        }
        const std::vector<std::string> states = server.States(Client(each.title));
        EXPECT_FALSE(HasState(states, "_NET_WM_STATE_DEMANDS_ATTENTION"));
        EXPECT_TRUE(HasState(states, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(Await([&] { return server.Focus() == Client("Battle"); }));
        EXPECT_EQ(frame, GetActiveWindow());
        DestroyWindow(owned);
    }
    DestroyWindow(frame);
}

// Pumps the backend's events and the queue and shows the windows `times` times, at once.
void PumpTimes(platform::TestPlatform& test, platform::SdlScreen& screen, int times) {
    for (int i = 0; i < times; ++i) {
        screen.PumpEvents();
        test.DispatchPending();
        screen.Present();
    }
}

using platform::testing::PaletteBlock;

TEST_F(SdlScreen, OnlyWhatChangedIsComposedAndTheScreenStaysTheHeadlessPicture) {
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    const auto showsHeadless = [&] {
        return Await([&] { return Screenshot(x, kFrame) == Headless(frame); });
    };
    ASSERT_TRUE(showsHeadless()) << "the X server never showed the window as the headless picture";

    // Nothing drawn: nothing composed.
    uint64_t composed = screen->ComposedPixels();
    PumpTimes(test, *screen, 20);
    EXPECT_EQ(composed, screen->ComposedPixels());

    // A box painted: that box alone.
    frameBrush = BLACK_BRUSH;
    const RECT box{30, 20, 70, 45};
    InvalidateRect(frame, &box, FALSE);
    UpdateWindow(frame);
    screen->Present();
    EXPECT_EQ(composed + 40 * 25, screen->ComposedPixels());
    EXPECT_TRUE(showsHeadless()) << "the box painted black was not shown";
    frameBrush = WHITE_BRUSH;

    // The colour of a palette entry the window shows animated, with no pixel drawn: where it shows.
    PaletteBlock block{};
    block.header.palVersion = 0x300;
    block.header.palNumEntries = 256;
    PALETTEENTRY* entries = block.header.palPalEntry;
    GetSystemPaletteEntries(platform::ScreenDC(), 0, 256, entries);
    entries[41] = PALETTEENTRY{200, 40, 40, PC_RESERVED};
    entries[42] = PALETTEENTRY{40, 40, 200, PC_RESERVED};
    HPALETTE palette = CreatePalette(&block.header);
    HDC dc = GetDC(frame);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HBRUSH animated = CreateSolidBrush(PALETTEINDEX(41));
    FillRect(dc, &box, animated);
    ReleaseDC(frame, dc);
    ASSERT_TRUE(showsHeadless()) << "the box in the palette's colour was not shown";
    PumpTimes(test, *screen, 5);
    composed = screen->ComposedPixels();
    const PALETTEENTRY green{40, 200, 40, PC_RESERVED};
    AnimatePalette(palette, 41, 1, &green);
    screen->Present();
    EXPECT_EQ(composed + 40 * 25, screen->ComposedPixels());
    EXPECT_EQ(0x28C828u, Headless(frame)[static_cast<std::size_t>(30 * 200 + 50)]);
    EXPECT_TRUE(showsHeadless()) << "the animated colour was not shown";
    // One the window does not show: nothing.
    composed = screen->ComposedPixels();
    const PALETTEENTRY yellow{200, 200, 40, PC_RESERVED};
    AnimatePalette(palette, 42, 1, &yellow);
    screen->Present();
    EXPECT_EQ(composed, screen->ComposedPixels());
    EXPECT_TRUE(showsHeadless());
    DestroyWindow(frame);
    DeleteObject(animated);
    DeleteObject(palette);
    screen->Present();
}

TEST_F(SdlScreen, AWindowUncoveredShowsItsPictureAgain) {
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(RegisterPopupClass("SdlCover", ButtonProc));
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }));
    // A black window over part of the frame, shown and gone again: the frame shows whole, though nothing
    // was drawn into it.
    const RECT cover{kFrame.left + 60, kFrame.top + 30, kFrame.left + 160, kFrame.top + 90};
    HWND over =
        CreateWindow("SdlCover", "cover", WS_POPUP | WS_VISIBLE, cover.left, cover.top,
                     cover.right - cover.left, cover.bottom - cover.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, over);
    ASSERT_TRUE(Await([&] { return Screenshot(x, cover) == Headless(over); }))
        << "the X server never showed the covering window";
    DestroyWindow(over);
    EXPECT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }))
        << "the uncovered part of the frame was not shown again";
    DestroyWindow(frame);
    screen->Present();
}

// A maximised frame with a window it owns over it, restored, maximised again and activated: the display
// shows at every step what the program's own order and pictures show, the owned window above the frame
// and the frame drawn whole in its new size as soon as the display has taken it, also where the display
// takes a size the program has already changed again.
TEST_F(SdlScreen, AnOwnedWindowStaysAboveItsFrameWhichShowsWholeAfterEachChangeOfSize) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT all{};
        GetClientRect(window, &all);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    };
    windowClass.lpszClassName = "SdlSized";
    ASSERT_NE(0, RegisterClass(&windowClass));
    ASSERT_TRUE(RegisterPopupClass("SdlOwned", ButtonProc));
    HWND frame = CreateWindow("SdlSized", "frame", WS_OVERLAPPEDWINDOW, 40, 30, 360, 260, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    const RECT ownedBox{120, 110, 300, 200};
    HWND owned = CreateWindow("SdlOwned", "owned", WS_POPUP | WS_VISIBLE, ownedBox.left, ownedBox.top,
                              ownedBox.right - ownedBox.left, ownedBox.bottom - ownedBox.top, frame, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, owned);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    const RECT whole{0, 0, 640, 480};
    ASSERT_TRUE(Await([&] { return Screenshot(x, whole) == platform::testing::ScreenPicture(whole); }))
        << "the X server never showed the maximised frame and its window";
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"restored", [&] { ShowWindow(frame, SW_RESTORE); }},
        {"maximised", [&] { ShowWindow(frame, SW_MAXIMIZE); }},
        {"with the owned window active", [&] { SetActiveWindow(owned); }},
        {"with the frame active", [&] { SetActiveWindow(frame); }},
        {"restored again", [&] { ShowWindow(frame, SW_RESTORE); }},
        {"maximised and restored before the display answers",
         [&] {
             for (int show : {SW_MAXIMIZE, SW_RESTORE}) {
                 ShowWindow(frame, show);
                 test.DispatchPending();
                 screen->Present();
             }
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // The display's answers to the change come and are taken.
        Settle(std::chrono::milliseconds(150));
        RECT frameBox{};
        GetWindowRect(frame, &frameBox);
        EXPECT_EQ(Screenshot(x, ownedBox), Headless(owned))
            << "the owned window is not on top with the frame " << name;
        const RECT below{std::max<LONG>(frameBox.left, 0), std::max<LONG>(frameBox.top, 0),
                         std::min<LONG>(frameBox.right, whole.right), ownedBox.top};
        EXPECT_EQ(Screenshot(x, below), platform::testing::ScreenPicture(below))
            << "the frame " << name << " is not drawn";
    }
    DestroyWindow(owned);
    DestroyWindow(frame);
    screen->Present();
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

// On the real clock a wait with nothing to do waits in the display until something happens, instead of
// looking again and again: a message another thread posts, a timer falling due and the wait's own time
// running out each end it within a wait or two, and nothing is composed meanwhile.
TEST_F(SdlScreen, AnIdleWaitLastsUntilAPostATimerOrItsTimeAndComposesNothing) {
    RealClock clock;
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }))
        << "the X server never showed the window as the headless picture";
    // Long enough for waits in short slices to come back many times over.
    static constexpr UINT kIdleMs = 300;
    static constexpr UINT kPosted = WM_USER + 1;
    constexpr uint64_t kMostWaits = 3;
    const uint64_t composed = screen->ComposedPixels();
    MSG msg{};

    uint64_t before = screen->Waits();
    std::thread poster([frame] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        PostMessage(frame, kPosted, 1, 0);
    });
    ASSERT_GT(GetMessage(&msg, nullptr, 0, 0), 0);
    poster.join();
    EXPECT_EQ(kPosted, msg.message) << "the wait ended without the post";
    EXPECT_LE(screen->Waits() - before, kMostWaits) << "the wait for another thread's post";

    before = screen->Waits();
    SetTimer(frame, kStepTimer, kIdleMs, nullptr);
    ASSERT_GT(GetMessage(&msg, nullptr, 0, 0), 0);
    KillTimer(frame, kStepTimer);
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message) << "the wait ended without the timer";
    EXPECT_LE(screen->Waits() - before, kMostWaits) << "the wait for a timer";

    before = screen->Waits();
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMs, 0));
    EXPECT_LE(screen->Waits() - before, kMostWaits) << "the wait for its own time";

    EXPECT_EQ(composed, screen->ComposedPixels()) << "pixels were composed while nothing was drawn";
    DestroyWindow(frame);
    screen->Present();
}

// Tool tips come and go while other threads keep posting to the program, each post waking the display's
// wait: however late the X server takes a wake-up, the program lives on, and the posts end the waits.
TEST_F(SdlScreen, PopupsComeAndGoWhileOtherThreadsWakeTheWait) {
    RealClock clock;
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(RegisterPopupClass("SdlTip", DefWindowProc));
    ASSERT_TRUE(OpenScreen());
    const uint64_t woken = screen->Woken();
    late::Sender sender;
    late::installed = &sender;
    static constexpr UINT kPosted = WM_USER + 2;
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (unsigned poster = 0; poster < 2; ++poster)
        posters.emplace_back([&stop, frame, poster] {
            for (unsigned step = 0; !stop.load(); ++step) {
                PostMessage(frame, kPosted, 0, 0);
                std::this_thread::sleep_for(
                    std::chrono::microseconds(500 + (step * 379 + poster * 1013) % 2500));
            }
        });
    const auto takeAll = [] {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        HWND tip =
            CreateWindow("SdlTip", "", WS_POPUP | WS_VISIBLE, 260 + (round * 13) % 200,
                         200 + (round * 7) % 150, 60 + round % 40, 18, frame, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, tip);
        // The waits show the tip and wait for a post or their time; the next takes the tip off the display.
        for (int wait = 0; wait < 3; ++wait) {
            takeAll();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, 0);
        }
        DestroyWindow(tip);
        takeAll();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, 0);
    }
    stop = true;
    for (std::thread& poster : posters) poster.join();
    late::installed = nullptr;
    takeAll();
    DestroyWindow(frame);
    screen->Present();
    EXPECT_GE(screen->Woken() - woken, static_cast<uint64_t>(kRounds / 3)) << "the posts woke few waits";
}

// An X error about a window the program closed, as the server may still send one, is let pass: the program
// lives on.
TEST_F(SdlScreen, AnXErrorAboutAWindowTheProgramClosedLetsItLiveOn) {
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }));
    // The frame's own X window, in a frame of the manager's or not.
    fixtures::XWindow closed = 0;
    for (const fixtures::TopLevel& shown : server.MappedTopLevels())
        if (shown.title == "frame") closed = shown.client;
    ASSERT_NE(closed, 0u);
    const uint64_t letPass = platform::sdlx11::ErrorsLetPass();
    DestroyWindow(frame);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 8;
    // Sent from a connection of the test's own, the event may reach the server before the program's
    // destruction of the window does: until then it is the window's, and no error comes.
    EXPECT_TRUE(Await([&] {
        XSendEvent(x, closed, 0, NoEventMask, &event);
        XSync(x, 0);
        return platform::sdlx11::ErrorsLetPass() > letPass;
    })) << "no error about the closed window was let pass";
}

}  // namespace
