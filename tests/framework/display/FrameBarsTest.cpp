// The toolbar and the status bar in a real frame: laid out around the client, a click on a multi-state
// button going round through the frame's command routing back to the button, and the application's status
// text reaching the bar on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/display/Button.h"
#include "framework/display/MainWindow.h"
#include "framework/display/WindowsStatusBar.h"
#include "framework/display/WindowsToolbar.h"
#include "platform/core/backend.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/framework/display/WindowFixture.h"

extern const HINSTANCE GameResources;

namespace {

constexpr int32_t kMarch = 250, kHalt = 251;
constexpr uint8_t kMirror = 50, kStone = 61, kButton = 20;

// "Bar Art" with 3 x 16 mirror tiles, "Bar Pieces" with the status bar's pieces 20 high, and the button
// groups "March" and "Halt" of "Toolbar Art", 10 x 8.
void WriteArt(const std::string& folder) {
    std::ofstream(folder + "bar.vxs", std::ios::binary)
        << fixtures::Container(fixtures::MirrorTiles(16, kMirror)).file;
    std::ofstream(folder + "pieces.vxs", std::ios::binary)
        << fixtures::Container({{"sbArt",
                                 {fixtures::Glyph("left", 4, 0, 20, kStone, 1),
                                  fixtures::Glyph("center", 8, 0, 20, kStone, 1),
                                  fixtures::Glyph("right", 4, 0, 20, kStone, 1),
                                  fixtures::Glyph("separator", 6, 0, 20, kStone, 1)}}})
               .file;
    std::vector<fixtures::GroupSketch> buttons;
    for (const char* group : {"March", "Halt"}) {
        buttons.push_back({group, {}});
        for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"})
            buttons.back().items.push_back(fixtures::Glyph(item, 10, 0, 8, kButton));
    }
    std::ofstream(folder + "buttons.vxs", std::ios::binary) << fixtures::Container(buttons).file;
    std::ofstream(folder + "tesselfile.map", std::ios::binary) << fixtures::IndexFile(
        {{"bar.vxs", "Bar Art"}, {"pieces.vxs", "Bar Pieces"}, {"buttons.vxs", "Toolbar Art"}});
}

struct ArtFolder {
    explicit ArtFolder(const std::string& folder) : folder(folder) { WriteArt(folder); }
    std::string folder;
};

class FrameBarsTest : public ::testing::Test {
  protected:
    FrameBarsTest() {
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        frame = std::make_unique<WindowsMainWindow>(Point(10, 10), Dim(300, 200), "Frame", nullptr, "AppIcon",
                                                    "ChildIcon", nullptr, SW_SHOWNORMAL);
        fixture.app.SetMainWindow(frame.get());
        fixture.platform.DispatchPending();
    }
    ~FrameBarsTest() override {
        fixture.app.SetMainWindow(nullptr);
        frame.reset();
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
    }

    // The frame grown by a step, which lays the bars out again.
    void Grow() {
        RECT outer{};
        GetWindowRect(frame->GetHwnd(), &outer);
        SetWindowPos(frame->GetHwnd(), nullptr, 0, 0, outer.right - outer.left + 10,
                     outer.bottom - outer.top + 10, SWP_NOMOVE | SWP_NOZORDER);
        fixture.platform.DispatchPending();
    }

    ArtFolder art{fixtures::TestFolder("vx-frame-bars")};
    fixtures::AppFixture fixture{art.folder};
    platform::TestDisplay display;
    fixtures::ShiftPalette palette;
    std::unique_ptr<WindowsMainWindow> frame;
};

TEST_F(FrameBarsTest, AClickOnAMultiStateButtonComesBackThroughTheFrameAndStepsIt) {
    WindowsToolbar toolbar(frame->GetHwnd(), "Bar Art");
    auto made = std::make_unique<MultiStateButton>(2, "Toolbar Art", "March", kMarch, "", "March");
    made->DefineState(1, "Halt", kHalt, "", "Halt");
    MultiStateButton* button = made.get();
    toolbar.AddButton(std::move(made));
    WindowsStatusBar status("Bar Pieces", frame->GetHwnd(), Point(24, 3), 1);
    frame->SetToolbar(&toolbar);
    frame->SetStatusBar(&status);
    toolbar.AttachToBus(&fixture.app);
    status.AttachToBus(&fixture.app);
    frame->AttachToBus(&fixture.app);
    Grow();

    RECT client{};
    GetClientRect(frame->GetHwnd(), &client);
    EXPECT_EQ(toolbar.GetSize(), Dim(static_cast<int16_t>(client.right), 16));
    EXPECT_EQ(status.GetSize(), Dim(static_cast<int16_t>(client.right), 20));
    EXPECT_EQ(fixtures::PixelAt(toolbar, 50, 2), kMirror);
    EXPECT_EQ(fixtures::PixelAt(toolbar, 5, 6), kButton);

    POINT on{5, 8};
    ClientToScreen(toolbar.GetHwnd(), &on);
    platform::SendMouseInput(WM_LBUTTONDOWN, on, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, on, 0);
    fixture.platform.DispatchPending();
    fixture.app.RunAllTasks();
    EXPECT_EQ(button->GetCurrentState(), 1);
    EXPECT_EQ(button->GetCommandId(), kHalt);

    // The application's status text reaches the bar and its window.
    fixture.app.SetStatusText("Ave", 1);
    EXPECT_EQ(status.GetText(1), "Ave");
    std::optional<platform::SurfaceView> view = platform::WindowSurface(status.GetHwnd());
    ASSERT_TRUE(view.has_value());
    int text = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 60; ++x) text += fixtures::At(*view, x, y) == 0;
    EXPECT_GT(text, 0);

    frame->DetachFromBus();
    status.DetachFromBus();
    toolbar.DetachFromBus();
    frame->SetToolbar(nullptr);
    frame->SetStatusBar(nullptr);
}

// The pointer going from a toolbar button straight onto a child window the platform draws (as the
// commentary's rich text box under the bar) leaves the button, whose prompt goes from the status bar; the
// frame's own surface does the same.
TEST_F(FrameBarsTest, APromptGoesWhenThePointerLeavesItsButtonForAPlainChildWindow) {
    WindowsToolbar toolbar(frame->GetHwnd(), "Bar Art");
    toolbar.AddButton(std::make_unique<Button>("Toolbar Art", "March", kMarch, "March on", "March"));
    WindowsStatusBar status("Bar Pieces", frame->GetHwnd(), Point(24, 3), 1);
    frame->SetToolbar(&toolbar);
    frame->SetStatusBar(&status);
    toolbar.AttachToBus(&fixture.app);
    status.AttachToBus(&fixture.app);
    Grow();
    HWND plain = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 40, 40, 60, 20, MDIClientHandle, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    const auto move = [this](HWND window, POINT at) {
        ClientToScreen(window, &at);
        platform::SendMouseInput(WM_MOUSEMOVE, at, 0);
        fixture.platform.DispatchPending();
        fixture.app.RunAllTasks();
    };
    for (HWND away : {plain, MDIClientHandle}) {
        move(toolbar.GetHwnd(), POINT{5, 8});
        EXPECT_EQ(status.GetText(1), "March on");
        move(away, POINT{10, 10});
        EXPECT_EQ(status.GetText(1), "") << (away == plain ? "the plain child" : "the frame's surface");
    }

    DestroyWindow(plain);
    status.DetachFromBus();
    toolbar.DetachFromBus();
    frame->SetToolbar(nullptr);
    frame->SetStatusBar(nullptr);
}

}  // namespace
