// The block-art frame's art, and the frame drawn through it with the toolbar, the status bar, two
// children and a dialog, against a golden picture, headless and shown through the SDL2 backend on a real X
// server.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Dialog.h"
#include "framework/display/MerovinWindow.h"
#include "framework/display/WindowsPalette.h"
#include "framework/display/WindowsStatusBar.h"
#include "framework/display/WindowsToolbar.h"
#include "platform/display/sdl.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/TestApp.h"
#include "tests/fixtures/XServer.h"
#include "tests/framework/display/TemplateModule.h"
#include "tools/vxart/BlockArt.h"

namespace {

using vximageset::Picture;

uint32_t Rgb(const Picture& picture, int x, int y) {
    const size_t at = static_cast<size_t>((y * picture.width + x) * 4);
    return static_cast<uint32_t>(picture.rgba[at] << 16 | picture.rgba[at + 1] << 8 | picture.rgba[at + 2]);
}

// Four opaque tiles of one size whose mortar joints meet across tiles: a bed joint under each course, the
// upper course's head joint at the right edge and the lower course's in the middle (running bond).
TEST(BlockArt, TheBlocksAreOpaqueTilesLaidInRunningBond) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawBlockArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "Frame Blocks");
    ASSERT_EQ(manifest.groups.size(), 2u);
    EXPECT_EQ(manifest.groups[0].name, "Blocks");
    EXPECT_EQ(manifest.groups[1].name, "Logo");
    ASSERT_EQ(pictures[0].size(), 4u);
    ASSERT_EQ(pictures[1].size(), 1u);
    const uint32_t mortar = Rgb(pictures[0][0], 0, vxart::kBlockTileHeight - 1);
    const int w = vxart::kBlockTileWidth, h = vxart::kBlockTileHeight;
    for (const Picture& tile : pictures[0]) {
        ASSERT_EQ(tile.width, w);
        ASSERT_EQ(tile.height, h);
        for (size_t at = 3; at < tile.rgba.size(); at += 4) ASSERT_EQ(tile.rgba[at], 255) << at / 4;
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(mortar, Rgb(tile, x, h / 2 - 1)) << x;
            EXPECT_EQ(mortar, Rgb(tile, x, h - 1)) << x;
        }
        EXPECT_EQ(mortar, Rgb(tile, w - 1, 3));
        EXPECT_NE(mortar, Rgb(tile, w / 2 - 1, 3));
        EXPECT_EQ(mortar, Rgb(tile, w / 2 - 1, h / 2 + 3));
        EXPECT_NE(mortar, Rgb(tile, w - 1, h / 2 + 3));
    }
    // The tiles differ, so that the wall does not repeat every tile.
    EXPECT_NE(Rgb(pictures[0][0], 10, 6), Rgb(pictures[0][3], 10, 6));
    // A block of the lower course lies half in one tile and half in the one beside it, whichever tile that
    // is: its two halves are one stone, their mean colours no further apart than the grain's noise. The
    // tiles' tints ran through those blocks, half grey and half tan.
    const auto mean = [&](const Picture& tile, int from, int to) {
        double sum[3] = {};
        int count = 0;
        for (int y = h / 2 + 2; y < h - 3; ++y)
            for (int x = from; x < to; ++x, ++count)
                for (int c = 0; c < 3; ++c) sum[c] += (Rgb(tile, x, y) >> (16 - 8 * c)) & 0xFF;
        return std::array<double, 3>{sum[0] / count, sum[1] / count, sum[2] / count};
    };
    for (size_t left = 0; left < 4; ++left)
        for (size_t right = 0; right < 4; ++right) {
            const auto end = mean(pictures[0][left], w / 2 + 2, w - 2),
                       start = mean(pictures[0][right], 2, w / 2 - 3);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(end[c], start[c], 2.0)
                    << "tiles " << left << " and " << right << ", channel " << c;
        }
    for (size_t at = 3; at < pictures[1][0].rgba.size(); at += 4) ASSERT_EQ(pictures[1][0].rgba[at], 255);
}

constexpr int kFrameWidth = 520, kFrameHeight = 340;

// A small modeless dialog of the game's look, standing over the frame's lower left, and a menu bar of the
// test's own, so that the picture does not follow the game's menus.
HINSTANCE MusterTemplate() {
    static fixtures::TemplateModule templates(R"(
FrameMenu MENU
{
  POPUP "&Game"
  {
    MENUITEM "&Save", 226
  }
  POPUP "&Window"
  {
    MENUITEM "&Cascade", 104
  }
  POPUP "&Help"
  {
    MENUITEM "&Contents", 250
  }
}

Muster DIALOG 4, 96, 112, 52
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CLASS "MerovinDialog"
CAPTION "Muster"
FONT 8, "MS Sans Serif"
{
  LTEXT "The left wing stands ready.", -1, 6, 6, 100, 9
  DEFPUSHBUTTON "OK", 1, 6, 28, 46, 15
  PUSHBUTTON "Cancel", 2, 60, 28, 46, 15
}
)");
    return templates.Instance();
}

// The headless picture of the frame with the dialog laid over it where it stands on the screen.
std::vector<uint32_t> FrameWithDialog(HWND frame, HWND dialog) {
    std::vector<uint32_t> rgb = fixtures::HeadlessPicture(frame);
    const std::vector<uint32_t> over = fixtures::HeadlessPicture(dialog);
    RECT frameRect{}, dialogRect{};
    GetWindowRect(frame, &frameRect);
    GetWindowRect(dialog, &dialogRect);
    const int width = dialogRect.right - dialogRect.left, height = dialogRect.bottom - dialogRect.top;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int fx = dialogRect.left - frameRect.left + x, fy = dialogRect.top - frameRect.top + y;
            if (fx >= 0 && fy >= 0 && fx < kFrameWidth && fy < kFrameHeight)
                rgb[static_cast<size_t>(fy * kFrameWidth + fx)] = over[static_cast<size_t>(y * width + x)];
        }
    return rgb;
}

// The frame of the game's look with the toolbar of a few buttons, the status bar with a text
// and a pane, two children cleared to the dialogs' parchment, clear of the logo, and a modeless dialog.
class BlockFrameTest : public ::testing::Test {
  protected:
    BlockFrameTest() {
        fixture.app.SetPalette(&palette);
        AppInstance = GameResources;
    }
    ~BlockFrameTest() override {
        fixture.app.SetMainWindow(nullptr);
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
        fixture.app.SetPalette(nullptr);
    }

    void Build() {
        frame = std::make_unique<MerovinMainWindow>(Point(10, 10), Dim(kFrameWidth - 40, kFrameHeight - 40),
                                                    "Vexillor", "Frame Blocks", SW_SHOWNORMAL, "Logo");
        fixture.app.SetMainWindow(frame.get());
        toolbar = std::make_unique<WindowsToolbar>(frame->GetHwnd(), "ToolbarArt");
        for (const char* group : {"CloseBattle", "FinishLeader", "GroupMove", "GroupAttack"})
            toolbar->AddButton(
                std::make_unique<Button>("Buttons 1", group, RegisterMessageName(group), "", ""));
        status = std::make_unique<WindowsStatusBar>("StatusBarArt", frame->GetHwnd(), Point(24, 5), 1);
        status->AddPane(BusMessage(1), 110);
        frame->SetToolbar(toolbar.get());
        frame->SetStatusBar(status.get());
        // The bars take their places at the client's next change of size.
        MoveWindow(frame->GetHwnd(), 10, 10, kFrameWidth, kFrameHeight, TRUE);
        // The frame is shown (and cascades its children) before any child is opened.
        fixture.platform.DispatchPending();
        fixture.app.SetStatusText("Now starting battle...", 1);
        status->OnSetItemText(SetTextData(BusMessage(1), "Unit: Hastati I", 1));
        for (Point at : {Point(12, 10), Point(330, 120)}) {
            auto child = std::make_unique<MerovinChildWindow>(at, Dim(150, 100), "Dialog Bitmaps", "Map",
                                                              nullptr, nullptr, nullptr);
            child->GetArt().SelectGroup("Intro");
            child->Open();
            child->Clear();
            child->Paint();
            children.push_back(std::move(child));
        }
        // The dialog's template and the menu bar come from a module of their own.
        AppInstance = MusterTemplate();
        frame->ReplaceMenu("FrameMenu");
        dialog = std::make_unique<Dialog>("Dialog Bitmaps", "Intro");
        dialog->Run("Muster", Dialog::kModeless, 0, frame->GetHwnd(), 1);
        AppInstance = GameResources;
        fixture.platform.DispatchPending();
        UpdateWindow(frame->GetHwnd());
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    // Before the palette, whose system object belongs to the display's state.
    platform::TestDisplay display;
    WindowsPalette palette{"palette.pal"};
    std::unique_ptr<MerovinMainWindow> frame;
    std::unique_ptr<WindowsToolbar> toolbar;
    std::unique_ptr<WindowsStatusBar> status;
    std::vector<std::unique_ptr<MerovinChildWindow>> children;
    std::unique_ptr<Dialog> dialog;
};

TEST_F(BlockFrameTest, TheFrameWithItsBarsTwoChildrenAndADialogOnTheBlocks) {
    Build();
    ASSERT_EQ(4, frame->BlockCount());
    ASSERT_NE(nullptr, frame->GetLogo());
    ASSERT_TRUE(dialog->IsActive());
    const std::vector<uint32_t> rgb = FrameWithDialog(frame->GetHwnd(), dialog->GetHwnd());
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("block_frame_with_a_dialog", kFrameWidth, kFrameHeight, rgb));
}

// The same frame shown through the SDL2 backend on an X server of its own, skipped without Xvfb.
TEST_F(BlockFrameTest, AnXServerShowsTheFrameAsTheHeadlessPicture) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    fixtures::XServer server;
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    Build();
    const std::vector<uint32_t> headless = FrameWithDialog(frame->GetHwnd(), dialog->GetHwnd());
    ASSERT_EQ(static_cast<size_t>(kFrameWidth * kFrameHeight), headless.size());
    RECT rect{};
    GetWindowRect(frame->GetHwnd(), &rect);
#ifdef VX_LEAK_CHECK
    // SDL's video starts the system's message bus and loads the X libraries, which keep buffers past
    // their end; what is allocated from here on is not counted as a leak.
    __lsan::ScopedDisabler untracked;
#endif
    std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open(true);
    ASSERT_NE(nullptr, screen);
    bool shown = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !shown && std::chrono::steady_clock::now() < until;) {
        screen->PumpEvents();
        fixture.platform.DispatchPending();
        screen->Present();
        shown = fixtures::XScreenshot(server.Connection(), rect) == headless;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(shown) << "the X server never showed the frame as the headless picture";
    dialog.reset();
    children.clear();
    status.reset();
    toolbar.reset();
    DestroyWindow(frame->GetHwnd());
    screen->Present();
}

}  // namespace
