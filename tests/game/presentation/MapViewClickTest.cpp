// The battle in a real window: the game's frame with a map window showing the test battlefield, shown
// through the SDL2 backend on an X server of its own. The X server shows the frame as the headless picture,
// and a real click on a hex selects that hex.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"
#include "tests/fixtures/XServer.h"
#include "tests/game/presentation/MapViewFixture.h"

namespace {

// Pumps the backend's events, the queue and the buses' tasks until `done`, for at most `most`.
template <class Done>
bool Await(fixtures::Battlefield& field, platform::SdlScreen& screen, Done done,
           std::chrono::milliseconds most = std::chrono::seconds(10)) {
    for (auto until = std::chrono::steady_clock::now() + most; std::chrono::steady_clock::now() < until;) {
        screen.PumpEvents();
        field.fixture.platform.DispatchPending();
        field.fixture.app.RunAllTasks();
        screen.Present();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(MapViewClick, ARealClickOnAHexOfTheShownBattlefieldSelectsThatHex) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    fixtures::XServer server;
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    platform::TestDisplay display;
    // The frame and its borders lie wholly on the X server's screen of 640 x 480.
    fixtures::Battlefield field(Point(20, 50), Dim(560, 380));
    fixtures::Trace trace;
    fixtures::Recorder recorder("root", &trace, {REGION_SELECTED});
    recorder.AttachToBus(&field.root);
    VXMapWindow& window = field.Open();
    RECT frame{};
    GetWindowRect(field.frame.GetHwnd(), &frame);
    // The hex and a point of its block, on the screen.
    constexpr int16_t kHex = 405;
    const Point3D at = field.primary.GetLandscape(1)->GetRegionLocation(kHex);
    const Point origin = window.GetTile()->GetOrigin();
    POINT click{at.x - origin.x, at.y - origin.y};
    ClientToScreen(window.GetHwnd(), &click);
    {
#ifdef VX_LEAK_CHECK
        // SDL's video and the X libraries keep buffers past their end.
        __lsan::ScopedDisabler untracked;
#endif
        std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open(true);
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(Await(field, *screen, [&] {
            return fixtures::XScreenshot(server.Connection(), frame) ==
                   fixtures::HeadlessPicture(field.frame.GetHwnd());
        })) << "the X server never showed the frame as the headless picture";
        fixtures::XMovePointer(server.Connection(), click);
        Await(
            field, *screen, [] { return false; }, std::chrono::milliseconds(200));
        fixtures::XClick(server.Connection(), 1);
        Await(field, *screen, [&] { return !trace.empty(); });
        EXPECT_EQ(fixtures::Trace{"root " + std::to_string(REGION_SELECTED) + "/3=" + std::to_string(kHex)},
                  trace);
        recorder.DetachFromBus();
        field.primary.CloseGame();
        screen->Present();
    }
}

}  // namespace
