// The bars' art: the items the toolbar and status bar read, each of the size they rely on, and the two bars
// drawn through it in a frame, with a tip showing, against a golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/display/WindowsPalette.h"
#include "framework/display/WindowsStatusBar.h"
#include "framework/display/WindowsToolbar.h"
#include "platform/core/backend.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/TestApp.h"
#include "tools/vxart/BarArt.h"

namespace {

using vximageset::Picture;

// The picture turned left to right.
Picture Mirrored(const Picture& picture) {
    // The copy supplies the width, the height and a buffer of the right size; the loops then
    // overwrite every pixel. All four channels move together, alpha included. In a picture 5 wide,
    // x = 0 reads from x = 4, and the middle column reads itself.
    Picture turned = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 4; ++c)
                turned.rgba[static_cast<size_t>((y * picture.width + x) * 4 + c)] =
                    picture.rgba[static_cast<size_t>((y * picture.width + picture.width - 1 - x) * 4 + c)];
    return turned;
}

// Holds the two toolbar tiles to being exact mirror images, pixel for pixel. The outer index of
// pictures is the group and the inner one the item, in the manifest's order, so the size checks on
// the manifest come before the indexing.
TEST(BarArt, TheToolbarTilesAreOneSizeOpaqueAndMirrorEachOther) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawToolbarArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "ToolbarArt");
    ASSERT_EQ(manifest.groups.size(), 1u);
    ASSERT_EQ(manifest.groups[0].items.size(), 2u);
    EXPECT_EQ(manifest.groups[0].items[0].name, "Mirror #1");
    EXPECT_EQ(manifest.groups[0].items[1].name, "Mirror #2");
    const Picture& first = pictures[0][0];
    const Picture& second = pictures[0][1];
    EXPECT_EQ(first.width, second.width);
    EXPECT_EQ(first.height, second.height);
    // A tile that is symmetrical in itself would pass the mirror check below even if both items
    // held the same picture, so the two must differ as well.
    EXPECT_NE(first.rgba, second.rgba);
    EXPECT_EQ(Mirrored(first).rgba, second.rgba);
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4; at / 4 turns
    // the byte offset back into a pixel number for the message.
    for (size_t at = 3; at < first.rgba.size(); at += 4)
        ASSERT_EQ(first.rgba[at], 255) << "opaque at " << at / 4;
}

TEST(BarArt, TheStatusBarItemsShareTheBarsHeight) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawStatusBarArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "StatusBarArt");
    ASSERT_EQ(manifest.groups.size(), 1u);
    EXPECT_EQ(manifest.groups[0].name, "sbArt");
    std::vector<std::string> names;
    for (const auto& item : manifest.groups[0].items) names.push_back(item.name);
    // The whole list is compared at once, so a missing, extra or reordered item fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"left", "center", "right", "separator"}));
    for (const Picture& picture : pictures[0]) {
        EXPECT_EQ(picture.height, pictures[0][0].height);
        EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
    }
}

}  // namespace

namespace {

constexpr int16_t kBarFrameWidth = 480, kBarFrameHeight = 120;

// Sets up the application, palette and main frame that the bars need. Members are built in the
// order they are declared and destroyed in reverse, so the frame goes first and the application
// fixture last.
class GameBarsTest : public ::testing::Test {
  protected:
    GameBarsTest() {
        fixture.app.SetPalette(&palette);
        // The resource instance is set before the frame is created and stays set until the
        // destructor clears it.
        AppInstance = GameResources;
        frame.Create(Dim(kBarFrameWidth, kBarFrameHeight), "GenericWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                     nullptr);
        MainWindowHandle = frame.GetHwnd();
        SetFocus(frame.GetHwnd());
        // Hover ticks come from this timer; the test's wait for a tip relies on it. The destructor
        // removes it with the same object and callback.
        AddTimerCallback(&fixture.app, &Application::HoverTickCallback, 2);
    }
    // This body runs before any member is destroyed, so the timer, the window handle and the
    // palette pointer are let go while the objects behind them still exist.
    ~GameBarsTest() override {
        RemoveTimerCallback(&fixture.app, &Application::HoverTickCallback);
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
        fixture.app.SetPalette(nullptr);
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    // Before the palette, whose system object belongs to the display's state.
    platform::TestDisplay display;
    WindowsPalette palette{"palette.pal"};
    WindowsWindow frame{Point(10, 10), Dim(10, 10), "Vexillor", nullptr, nullptr, nullptr};
};

// The frame with the toolbar across its top (a disabled button among them, the pointer resting on one with
// its tip below) and the status bar with two panes across its bottom.
TEST_F(GameBarsTest, TheBarsInTheGamesArtWithATip) {
    // The toolbar and the status bar are locals of the test, so they are destroyed before the
    // fixture's frame, which is their parent window.
    WindowsToolbar toolbar(frame.GetHwnd(), "ToolbarArt");
    // Registered by the same name as the button's group below, so that the disable command further
    // down carries the id the button was given.
    const int32_t finish = RegisterMessageName("FinishLeader");
    auto add = [&](const char* container, const char* group, const char* tip) {
        toolbar.AddButton(std::make_unique<Button>(container, group, RegisterMessageName(group), "", tip));
    };
    add("Buttons 1", "CloseBattle", "Close the battle");
    add("Buttons 1", "FinishLeader", "Finish this leader");
    toolbar.AddSpace(8);
    add("Buttons 1", "GroupMove", "Move the group");
    add("Buttons 1", "GroupAttack", "Attack with the group");
    add("Buttons 1", "RotateLeft", "Turn left");
    add("Buttons 1", "RotateRight", "Turn right");
    toolbar.AddSpace(8);
    add("Buttons 3", "ZoomIn", "Zoom in");
    add("Buttons 3", "ZoomOut", "Zoom out");
    toolbar.AttachToBus(&fixture.app);
    MoveWindow(toolbar.GetHwnd(), 0, 0, kBarFrameWidth, toolbar.GetHeight(), TRUE);
    // Index 1 is the second button added, "FinishLeader", which therefore appears disabled in the
    // golden picture.
    toolbar.GetButton(1)->OnDisableCommand(finish);

    WindowsStatusBar status("StatusBarArt", frame.GetHwnd(), Point(24, 5), 1);
    status.AddPane(BusMessage(1), 110);
    status.AddPane(BusMessage(2), 50);
    // Placed by its own height so that its lower edge meets the bottom of the 120 pixel frame: a
    // bar 20 high would start at y = 100.
    MoveWindow(status.GetHwnd(), 0, kBarFrameHeight - status.GetHeight(), kBarFrameWidth, status.GetHeight(),
               TRUE);
    status.SetText("Now starting battle...", 1);
    status.OnSetItemText(SetTextData(BusMessage(1), "Unit: Hastati I", 1));
    status.OnSetItemText(SetTextData(BusMessage(2), "Alt: 3", 1));

    // The pointer rests on "GroupMove" until its tip shows.
    POINT rest{90, 14};
    // The resting point is given in the toolbar's client coordinates, while the mouse input is
    // sent at a screen position.
    ClientToScreen(toolbar.GetHwnd(), &rest);
    platform::SendMouseInput(WM_MOUSEMOVE, rest, 0);
    // Lets the hover timer tick long enough for the tip to appear. The check that follows is fatal
    // because the tip's window is read further down.
    fixture.platform.RunFor(1100);
    ASSERT_NE(toolbar.GetTipWindow(), nullptr);
    fixture.platform.DispatchPending();

    std::optional<platform::SurfaceView> view = platform::WindowSurface(frame.GetHwnd(), true);
    ASSERT_TRUE(view.has_value());
    std::vector<uint32_t> rgb(static_cast<size_t>(view->width * view->height));
    platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
    // The tip is a window of its own on the screen: laid over the frame where it stands.
    std::optional<platform::SurfaceView> tipView = platform::WindowSurface(toolbar.GetTipWindow(), true);
    ASSERT_TRUE(tipView.has_value());
    std::vector<uint32_t> tip(static_cast<size_t>(tipView->width * tipView->height));
    platform::ComposeRgb(*tipView, platform::SystemPalette(), tip.data());
    RECT frameRect{}, tipRect{};
    GetWindowRect(frame.GetHwnd(), &frameRect);
    GetWindowRect(toolbar.GetTipWindow(), &tipRect);
    for (int y = 0; y < tipView->height; ++y)
        for (int x = 0; x < tipView->width; ++x) {
            // Both rectangles are in screen coordinates, so their difference gives the tip's place
            // in the frame's picture. With the frame at (10, 10) and a tip at (70, 45), the tip's
            // first pixel lands at (60, 35).
            const int fx = tipRect.left - frameRect.left + x, fy = tipRect.top - frameRect.top + y;
            if (fx < view->width && fy < view->height)
                rgb[static_cast<size_t>(fy * view->width + fx)] =
                    tip[static_cast<size_t>(y * tipView->width + x)];
        }
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("bars_with_a_tip", view->width, view->height, rgb));
    // Undoes AttachToBus while the toolbar still exists.
    toolbar.DetachFromBus();
}

}  // namespace
