// A message box that no policy answers, shown through the SDL2 backend on a real X server (Xvfb, started
// here) as its headless picture, and answered by a click through the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "tests/fixtures/ScreenTest.h"

namespace {

// The box's owner: while the box's loop waits it shows the windows, and once the X server shows the box
// as its headless picture, clicks its No button through the X server. A box still open after some
// seconds is ended with Yes, which the test does not expect.
struct ClickNo {
    static ClickNo* current;
    platform::SdlScreen* screen = nullptr;
    void* x = nullptr;
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool shownAsHeadless = false;

    static LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_ENTERIDLE || current == nullptr)
            return DefWindowProc(window, message, wParam, lParam);
        ClickNo& self = *current;
        auto box = reinterpret_cast<HWND>(lParam);
        self.screen->PumpEvents();
        self.screen->Present();
        RECT rect{};
        GetWindowRect(box, &rect);
        if (!self.shownAsHeadless && fixtures::XScreenshot(self.x, rect) == fixtures::HeadlessPicture(box)) {
            self.shownAsHeadless = true;
            RECT button{};
            GetWindowRect(GetDlgItem(box, IDNO), &button);
            fixtures::XMovePointer(self.x,
                                   POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            self.screen->PumpEvents();
            fixtures::XClick(self.x, 1);
        }
        if (std::chrono::steady_clock::now() > self.until) EndDialog(box, IDYES);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(box, WM_NULL, 0, 0);
        return 0;
    }
};
ClickNo* ClickNo::current = nullptr;

class BoxWindowOnScreen : public fixtures::ScreenTest {};

TEST_F(BoxWindowOnScreen, AnUnansweredBoxIsShownAndTakesARealClick) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ClickNo::OwnerProc;
    windowClass.lpszClassName = "BoxOwner";
    ASSERT_NE(0, RegisterClass(&windowClass));
    // The owner stays hidden, so that the box is centred on the screen and shown alone.
    HWND owner = CreateWindow("BoxOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(OpenScreen());
    platform::SetMessageBoxPolicy(nullptr);
    ClickNo click;
    click.screen = screen.get();
    click.x = server.Connection();
    ClickNo::current = &click;
    const int answer = MessageBox(owner, "Leave the battle and lose the day?", "Vexillor", MB_YESNO);
    ClickNo::current = nullptr;
    EXPECT_TRUE(click.shownAsHeadless) << "the X server never showed the box as its headless picture";
    EXPECT_EQ(IDNO, answer) << "the click through the X server did not answer the box";
    DestroyWindow(owner);
    screen->Present();
}

}  // namespace
