// What the SDL2 backend shows on a real X server: a window drawn into while the program is busy outside its
// loop, only what changed composed anew, an animated palette colour where the window shows it, and a window
// uncovered shown again.
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "platform/display/sdl.h"
#include "tests/platform/display/PaletteBlock.h"

// The fixture comes last: it brings the X headers.
#include "tests/platform/display/SdlScreenFixture.h"

namespace sdlscreentest {
namespace {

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

}  // namespace
}  // namespace sdlscreentest
