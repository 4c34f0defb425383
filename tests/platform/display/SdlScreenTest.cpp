// The SDL2 backend on a real X server (Xvfb, started here): the shown window equals the headless
// picture, a click through the X server reaches the window under it, the X server shows the cursor
// SetCursor chose, and the modal dialog of every control is shown as headless and ended by a real click, the
// message waits themselves taking the display's input, with no one pumping it.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/display/dialogs.h"

// The fixture comes last: it brings the X headers.
#include "tests/platform/display/SdlScreenFixture.h"

extern const HINSTANCE DisplayTestResources;

namespace sdlscreentest {
namespace {

// A real click of the first button at a screen point: the pointer moves there first, so that the window
// knows it is under the pointer when pressed.
void RealClick(Display* x, POINT at, const std::function<void()>& settle) {
    MovePointer(x, at);
    settle();
    PressFirstButton(x);
}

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

}  // namespace
}  // namespace sdlscreentest
