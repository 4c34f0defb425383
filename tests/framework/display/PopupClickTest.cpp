// A popup menu chosen by real clicks: a window shown through the SDL2 backend on an X server of its own, a
// right click over a tile opens the tile's popup, and a left click on one of its items posts the item's
// command on the window's bus.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/bus/Bus.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Tile.h"
#include "framework/display/Window.h"
#include "framework/display/WindowsMenu.h"
#include "platform/core/backend.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/fixtures/XServer.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/PopupTile.h"

namespace {

constexpr UINT_PTR kStepTimer = 1;
constexpr UINT_PTR kGiveUpTimer = 2;
constexpr Point kWindowAt(40, 30);

using fixtures::PopupTile;

// The application's main window. While a popup's loop waits, each tick of its timer takes the next step of
// a left click on the popup's second item, once the X server shows the popup as the headless picture; a
// loop still open when the give-up timer ticks is left with Escape.
struct ClickingWindow : WindowsWindow {
    explicit ClickingWindow(void* x)
        : WindowsWindow(kWindowAt, Dim(10, 10), "Battle", nullptr, nullptr, nullptr), x(x) {}

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERIDLE && lParam != 0) popup = reinterpret_cast<HWND>(lParam);
        if (message == WM_TIMER && wParam == kStepTimer) {
            Step();
            return 0;
        }
        if (message == WM_TIMER && wParam == kGiveUpTimer) {
            platform::SendKeyInput(VK_ESCAPE, true);
            platform::SendKeyInput(VK_ESCAPE, false);
            return 0;
        }
        return WindowsWindow::HandleMessage(message, wParam, lParam);
    }

    void Step() {
        if (pressed || popup == nullptr || !IsWindowVisible(popup)) return;
        if (moved) {
            fixtures::XClick(x, 1);
            pressed = true;
            return;
        }
        RECT rect{};
        GetWindowRect(popup, &rect);
        if (fixtures::XScreenshot(x, rect) != fixtures::HeadlessPicture(popup)) return;
        // Below the border and the first row, in the middle of the second.
        const int row = GetSystemMetrics(SM_CYMENU);
        fixtures::XMovePointer(x, POINT{rect.left + 20, rect.top + 2 + row + row / 2});
        moved = true;
    }

    void* x;
    HWND popup = nullptr;
    bool moved = false;
    bool pressed = false;
};

// Pumps the backend's events and the queue until `done`, for at most `most`.
template <class Done>
bool Await(fixtures::AppFixture& fixture, platform::SdlScreen& screen, Done done,
           std::chrono::milliseconds most = std::chrono::seconds(10)) {
    for (auto until = std::chrono::steady_clock::now() + most; std::chrono::steady_clock::now() < until;) {
        screen.PumpEvents();
        fixture.platform.DispatchPending();
        screen.Present();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(PopupClick, APopupChosenByARealClickPostsItsCommandOnTheBus) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    fixtures::XServer server;
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    fixtures::AppFixture fixture;
    platform::TestDisplay display;

    ClickingWindow window(server.Connection());
    ASSERT_EQ(1, window.Create(Dim(200, 120), "GenericWindow", WS_POPUP | WS_VISIBLE, nullptr));
    MainWindowHandle = window.GetHwnd();
    Bus bus;
    window.AttachToBus(&bus);
    auto* orders = new WindowsMenu(MenuKind::kPopup);
    orders->AddItem("&Hold");
    const MessageId charge = orders->AddItem("&Charge");
    PopupTile tile(Box(20, 20, 100, 60));
    fixtures::Attach(tile, window);
    tile.SetMenu(orders);
    fixtures::Trace trace;
    fixtures::Recorder recorder("rec", &trace, {charge});
    recorder.AttachToBus(&bus);
    RECT rect{};
    GetWindowRect(window.GetHwnd(), &rect);
    {
#ifdef VX_LEAK_CHECK
        // SDL's video and the X libraries keep buffers past their end.
        __lsan::ScopedDisabler untracked;
#endif
        std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open(true);
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(Await(fixture, *screen, [&] {
            return fixtures::XScreenshot(server.Connection(), rect) ==
                   fixtures::HeadlessPicture(window.GetHwnd());
        })) << "the X server never showed the window as the headless picture";
        // The pointer goes over the tile first, so that the window knows it is under it when pressed.
        fixtures::XMovePointer(server.Connection(), POINT{rect.left + 50, rect.top + 50});
        Await(
            fixture, *screen, [] { return false; }, std::chrono::milliseconds(200));
        SetTimer(window.GetHwnd(), kStepTimer, 100, nullptr);
        SetTimer(window.GetHwnd(), kGiveUpTimer, 10000, nullptr);
        fixtures::XClick(server.Connection(), 3);
        Await(fixture, *screen, [&] { return !trace.empty(); });
        KillTimer(window.GetHwnd(), kStepTimer);
        KillTimer(window.GetHwnd(), kGiveUpTimer);
        EXPECT_TRUE(window.pressed) << "the X server never showed the popup as the headless picture";
        EXPECT_EQ(trace, fixtures::Trace{"rec " + std::to_string(charge) + "/3=0"});
        tile.Detach();
        recorder.DetachFromBus();
        window.DetachFromBus();
        DestroyWindow(window.GetHwnd());
        screen->Present();
    }
    MainWindowHandle = nullptr;
}

}  // namespace
