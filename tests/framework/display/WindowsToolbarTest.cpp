// The toolbar as a child window of a frame, driven by pointer and key input on the driven clock: the tip
// after the hover delay and where it appears, none while another program is active, the tip following the
// pointer from button to button, gone when it leaves the bar, after a click and after a system key; the
// tip's size for its text; and the background tiles taking turns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/WindowsToolbar.h"
#include "platform/core/backend.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"

extern const HINSTANCE GameResources;

namespace {

using fixtures::PixelAt;
using ::testing::ElementsAre;

constexpr int32_t kAdvance = 300, kToolbarHalt = 301;
constexpr uint8_t kMirror1 = 50, kMirror2 = 51;

// Art of the bars: "Bar Art" with 3-wide mirror tiles, "Even Bar Art" with 2-wide ones, "Bare Art" with
// neither; buttons "Advance" and "Halt" 10 x 8 in the groups of "Toolbar Art".
void WriteToolbarArt(const std::string& folder) {
    auto mirrors = [](int width) {
        return std::vector<fixtures::GroupSketch>{
            {"Toolbar",
             {fixtures::Glyph("Mirror #1", width, 0, 16, kMirror1, 1),
              fixtures::Glyph("Mirror #2", width, 0, 16, kMirror2, 1)}}};
    };
    std::vector<fixtures::GroupSketch> buttons;
    for (const char* group : {"Advance", "Halt"}) {
        buttons.push_back({group, {}});
        for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"})
            buttons.back().items.push_back(fixtures::Glyph(item, 10, 0, 8, 20));
    }
    std::ofstream(folder + "bar.vxs", std::ios::binary) << fixtures::Container(mirrors(3)).file;
    std::ofstream(folder + "even.vxs", std::ios::binary) << fixtures::Container(mirrors(2)).file;
    std::ofstream(folder + "bare.vxs", std::ios::binary)
        << fixtures::Container({{"Toolbar", {fixtures::Glyph("Other", 4, 0, 4, 9, 1)}}}).file;
    std::ofstream(folder + "buttons.vxs", std::ios::binary) << fixtures::Container(buttons).file;
    std::ofstream(folder + "tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"bar.vxs", "Bar Art"},
                                {"even.vxs", "Even Bar Art"},
                                {"bare.vxs", "Bare Art"},
                                {"buttons.vxs", "Toolbar Art"}});
}

// The width and height of the text in the tip's font, measured without the tip's own code.
SIZE TipTextExtent(const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            "MS Sans Serif");
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return size;
}

class ToolbarWindowTest : public ::testing::Test {
  protected:
    ToolbarWindowTest() {
        WriteToolbarArt(folder);
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        frame.Create(Dim(200, 100), "GenericWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
        MainWindowHandle = frame.GetHwnd();
        SetActiveWindow(frame.GetHwnd());
        SetFocus(frame.GetHwnd());
        frame.AttachToBus(&fixture.app);
        AddTimerCallback(&fixture.app, &Application::HoverTickCallback, 2);
    }
    ~ToolbarWindowTest() override {
        RemoveTimerCallback(&fixture.app, &Application::HoverTickCallback);
        frame.DetachFromBus();
        MainWindowHandle = nullptr;
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
    }

    // A bar of the art with the two buttons 4 pixels apart, laid across the frame's top as the frame does.
    std::unique_ptr<WindowsToolbar> MakeBar(const std::string& art = "Bar Art") {
        auto bar = std::make_unique<WindowsToolbar>(frame.GetHwnd(), art);
        bar->AddButton(std::make_unique<Button>("Toolbar Art", "Advance", kAdvance, "", "Advance the line"));
        bar->AddSpace(4);
        bar->AddButton(std::make_unique<Button>("Toolbar Art", "Halt", kToolbarHalt, "", "Halt"));
        bar->AttachToBus(&fixture.app);
        MoveWindow(bar->GetHwnd(), 0, 0, 200, bar->GetHeight(), TRUE);
        fixture.platform.DispatchPending();
        return bar;
    }

    // Pointer input at a point of the bar's client area.
    POINT OnScreen(HWND window, Point p) {
        POINT screen{p.x, p.y};
        ClientToScreen(window, &screen);
        return screen;
    }
    void MoveTo(Point p) {
        platform::SendMouseInput(WM_MOUSEMOVE, OnScreen(bar->GetHwnd(), p), 0);
        fixture.platform.DispatchPending();
    }
    void Press(UINT message) {
        POINT at{};
        GetCursorPos(&at);
        platform::SendMouseInput(message, at, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0);
        fixture.platform.DispatchPending();
    }
    // Long enough for the hover's two ticks of the twice-a-second clock.
    void Rest() { fixture.platform.RunFor(1100); }

    // The tip window's size and place on the screen.
    RECT TipRect() const {
        RECT rect{};
        GetWindowRect(bar->GetTipWindow(), &rect);
        return rect;
    }
    bool ShowsTipOf(const std::string& text) const {
        if (bar->GetTipWindow() == nullptr || !IsWindowVisible(bar->GetTipWindow())) return false;
        const SIZE extent = TipTextExtent(" " + text + " ");
        const RECT rect = TipRect();
        return rect.right - rect.left == extent.cx + 2 * GetSystemMetrics(SM_CXBORDER) &&
               rect.bottom - rect.top == extent.cy + 2 * GetSystemMetrics(SM_CYBORDER);
    }

    const std::string folder = fixtures::TestFolder("vx-toolbar-window");
    fixtures::AppFixture fixture{folder};
    platform::TestDisplay display;
    fixtures::ShiftPalette palette;
    WindowsWindow frame{Point(20, 30), Dim(10, 10), "Frame", nullptr, nullptr, nullptr};
    std::unique_ptr<WindowsToolbar> bar;
};

// The first button spans x 0 to 9 and y 4 to 11 of the 16-high bar; the second x 14 to 23.
constexpr Point kOnAdvance{3, 6}, kOnHalt{18, 6}, kBetween{12, 6}, kPastButtons{100, 6};

TEST_F(ToolbarWindowTest, TheBarIsAChildAsHighAsItsArtWithTheButtonsCentred) {
    bar = MakeBar();
    EXPECT_EQ(bar->GetHeight(), 16);
    EXPECT_EQ(GetParent(bar->GetHwnd()), frame.GetHwnd());
    EXPECT_EQ(bar->GetSize(), Dim(200, 16));
    EXPECT_EQ(bar->GetButton(0)->GetBox(), Box(0, 4, 10, 8));
    EXPECT_EQ(bar->GetButton(1)->GetBox(), Box(14, 4, 10, 8));
    EXPECT_EQ(PixelAt(*bar, 5, 5), 20) << "the buttons are drawn over the background";
    EXPECT_EQ(PixelAt(*bar, 10, 5), kMirror1);
}

TEST_F(ToolbarWindowTest, ATipAppearsBelowTheRestingPointerAfterTheHoverDelay) {
    bar = MakeBar();
    MoveTo(kOnAdvance);
    fixture.platform.RunFor(900);
    EXPECT_EQ(bar->GetTipWindow(), nullptr) << "one tick is not enough";
    fixture.platform.RunFor(200);
    ASSERT_NE(bar->GetTipWindow(), nullptr);
    EXPECT_TRUE(ShowsTipOf("Advance the line"));
    EXPECT_EQ(bar->GetTipMode(), 1);
    EXPECT_EQ(GetCapture(), bar->GetHwnd());

    const POINT cursor = OnScreen(bar->GetHwnd(), kOnAdvance);
    const int drop = GetSystemMetrics(SM_CYCURSOR) / 2 + 2;
    EXPECT_EQ(TipRect().left, cursor.x - drop / 4);
    EXPECT_EQ(TipRect().top, cursor.y + drop);
    EXPECT_EQ(GetWindow(bar->GetTipWindow(), GW_OWNER), bar->GetHwnd());
    char title[16] = {};
    GetWindowText(bar->GetTipWindow(), title, sizeof title);
    EXPECT_STREQ(title, "Tip") << "the text is drawn, the title stays";
}

TEST_F(ToolbarWindowTest, TheTipFollowsThePointerToTheNextButtonAndGoesWhenItLeavesTheBar) {
    bar = MakeBar();
    MoveTo(kOnAdvance);
    Rest();
    ASSERT_TRUE(ShowsTipOf("Advance the line"));

    // Between the buttons the tip goes but tip mode stays; the next button's tip comes on entering it.
    MoveTo(kBetween);
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    EXPECT_EQ(bar->GetTipMode(), 1);
    MoveTo(kOnHalt);
    EXPECT_TRUE(ShowsTipOf("Halt"));
    MoveTo(kPastButtons);
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    EXPECT_EQ(bar->GetTipMode(), 1);

    // Off the bar, over the frame below it: the bar gives up the pointer.
    MoveTo(Point(50, 40));
    EXPECT_EQ(bar->GetTipMode(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    Rest();
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
}

struct FocusCase {
    std::string what;
    bool otherWindow;  // the focus is on a window of another program, else on none
};

class InactiveToolbarTest : public ToolbarWindowTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(InactiveToolbarTest, NoTipAndNoCaptureWhileAnotherProgramIsActive) {
    bar = MakeBar();
    HWND other = CreateWindowEx(0, "GenericWindow", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 50,
                                50, nullptr, nullptr, AppInstance, nullptr);
    SetFocus(GetParam().otherWindow ? other : nullptr);
    MoveTo(kOnAdvance);
    Rest();
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    EXPECT_EQ(bar->GetTipMode(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(Focus, InactiveToolbarTest,
                         ::testing::Values(FocusCase{"OnAnotherWindow", true},
                                           FocusCase{"OnNoWindow", false}),
                         fixtures::NameFromWhat());

TEST_F(ToolbarWindowTest, AClickKillsTheTipUntilThePointerMovesToAnotherPoint) {
    bar = MakeBar();
    fixtures::Trace trace;
    fixtures::Recorder commands("commands", &trace, {msg::Command.Id()});
    commands.AttachToBus(&fixture.app);
    MoveTo(kOnAdvance);
    Rest();
    ASSERT_NE(bar->GetTipWindow(), nullptr);

    Press(WM_LBUTTONDOWN);
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    EXPECT_EQ(bar->GetTipsKilled(), 1);
    EXPECT_EQ(GetCapture(), bar->GetHwnd()) << "the button holds the pointer for its press";
    Press(WM_LBUTTONUP);
    EXPECT_EQ(trace.size(), 1u) << "the click still posts its command";

    // Resting again at the same point shows nothing.
    MoveTo(kOnAdvance);
    Rest();
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    // One pixel further the tips are back.
    MoveTo(Point(kOnAdvance.x + 1, kOnAdvance.y));
    EXPECT_EQ(bar->GetTipsKilled(), 0);
    Rest();
    EXPECT_TRUE(ShowsTipOf("Advance the line"));
    commands.DetachFromBus();
}

TEST_F(ToolbarWindowTest, ASystemKeyKillsTheTip) {
    bar = MakeBar();
    MoveTo(kOnHalt);
    Rest();
    ASSERT_NE(bar->GetTipWindow(), nullptr);
    platform::SendKeyInput(VK_MENU, true);
    fixture.platform.DispatchPending();
    platform::SendKeyInput(VK_MENU, false);
    fixture.platform.DispatchPending();
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    EXPECT_EQ(bar->GetTipMode(), 0);
    EXPECT_EQ(bar->GetTipsKilled(), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ToolbarWindowTest, ATipAskedForWhileAButtonIsPressedWaitsForTheNextHover) {
    bar = MakeBar();
    MoveTo(kOnAdvance);
    Press(WM_LBUTTONDOWN);
    // The hover's request was queued before the press and arrives during it.
    fixtures::Sender sender;
    sender.AttachToBus(&fixture.app);
    sender.Post(msg::ToolTipEnable, short{1});
    fixture.platform.DispatchPending();
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    EXPECT_EQ(bar->GetTipMode(), 0);
    EXPECT_EQ(bar->GetTipWindow(), nullptr);
    EXPECT_EQ(GetCapture(), bar->GetHwnd());
    Press(WM_LBUTTONUP);
    sender.DetachFromBus();
}

struct TipTextCase {
    std::string what;
    std::string tip;
    std::string shown;  // between its spaces, as far as the tip's buffer holds
};

class TipTextTest : public ToolbarWindowTest, public ::testing::WithParamInterface<TipTextCase> {};

TEST_P(TipTextTest, TheTipIsAsLargeAsItsTextBetweenTwoSpaces) {
    bar = MakeBar();
    MoveTo(kOnAdvance);
    Rest();
    bar->SetTipText(GetParam().tip);
    const SIZE extent = TipTextExtent(GetParam().shown);
    const RECT rect = TipRect();
    EXPECT_EQ(rect.right - rect.left, extent.cx + 2 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(rect.bottom - rect.top, extent.cy + 2 * GetSystemMetrics(SM_CYBORDER));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TipTextTest,
    ::testing::Values(TipTextCase{"Short", "Go", " Go "},
                      TipTextCase{"Ampersand", "Save & Quit", " Save & Quit "},
                      TipTextCase{"ThirtySevenFits", std::string(37, 'w'), " " + std::string(37, 'w') + " "},
                      TipTextCase{"LongerIsCut", std::string(30, 'w') + std::string(20, 'i'),
                                  " " + std::string(30, 'w') + std::string(8, 'i')}),
    fixtures::NameFromWhat());

TEST_F(ToolbarWindowTest, TheTipShowsItsTextOnAPaleYellowGround) {
    bar = MakeBar();
    MoveTo(kOnAdvance);
    Rest();
    std::optional<platform::SurfaceView> view = platform::WindowSurface(bar->GetTipWindow());
    ASSERT_TRUE(view.has_value());
    std::vector<uint32_t> rgb(static_cast<size_t>(view->width * view->height));
    platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
    // The ground inside the border, in the leading space; the text in another colour somewhere.
    const uint32_t ground = rgb[static_cast<size_t>(view->width + 1)];

    const int red = ground >> 16 & 0xFF, green = ground >> 8 & 0xFF, blue = ground & 0xFF;
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 200);
    EXPECT_LT(blue, 180);
    EXPECT_NE(std::count(rgb.begin(), rgb.end(), ground), static_cast<long>(rgb.size()));
}

// The frame moved so that the resting pointer stands near the screen's right edge, its bottom edge or both:
// the tip keeps its size and is moved in from each edge it would pass, and only from those.
TEST_F(ToolbarWindowTest, ATipNearTheScreensEdgesLiesWhollyOnTheScreen) {
    bar = MakeBar();
    const RECT screen = platform::UsableScreenArea();
    struct Case {
        const char* edges;
        POINT pointer;
        bool right, bottom;
    };
    for (const Case& c : {Case{"right", {screen.right - 8, 200}, true, false},
                          Case{"bottom", {100, screen.bottom - 3}, false, true},
                          Case{"both", {screen.right - 8, screen.bottom - 3}, true, true}}) {
        SCOPED_TRACE(c.edges);
        MoveTo(Point(100, 40));  // off the bar: the last tip goes
        const POINT now = OnScreen(bar->GetHwnd(), kOnAdvance);
        RECT frameBox{};
        GetWindowRect(frame.GetHwnd(), &frameBox);
        SetWindowPos(frame.GetHwnd(), nullptr, frameBox.left + c.pointer.x - now.x,
                     frameBox.top + c.pointer.y - now.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        fixture.platform.DispatchPending();
        MoveTo(kOnAdvance);
        Rest();
        ASSERT_TRUE(ShowsTipOf("Advance the line"));
        const RECT rect = TipRect();
        EXPECT_GE(rect.left, screen.left);
        EXPECT_GE(rect.top, screen.top);
        EXPECT_LE(rect.right, screen.right);
        EXPECT_LE(rect.bottom, screen.bottom);
        const int drop = GetSystemMetrics(SM_CYCURSOR) / 2 + 2;
        if (c.right)
            EXPECT_EQ(rect.right, screen.right);
        else
            EXPECT_EQ(rect.left, c.pointer.x - drop / 4);
        if (c.bottom)
            EXPECT_EQ(rect.bottom, screen.bottom);
        else
            EXPECT_EQ(rect.top, c.pointer.y + drop);
    }
}

struct MirrorCase {
    std::string what;
    std::string art;
    int width;
};

class MirrorTest : public ToolbarWindowTest, public ::testing::WithParamInterface<MirrorCase> {};

// Whatever the tiles' width, "Mirror #2" comes first and the two take turns.
TEST_P(MirrorTest, TheBackgroundTilesTakeTurnsByTheirPlace) {
    bar = MakeBar(GetParam().art);
    std::vector<uint8_t> tiles;
    for (int x = 0; x < 6 * GetParam().width; x += GetParam().width) tiles.push_back(PixelAt(*bar, x, 0));
    EXPECT_THAT(tiles, ElementsAre(kMirror2, kMirror1, kMirror2, kMirror1, kMirror2, kMirror1));
}

INSTANTIATE_TEST_SUITE_P(Widths, MirrorTest,
                         ::testing::Values(MirrorCase{"Odd", "Bar Art", 3},
                                           MirrorCase{"Even", "Even Bar Art", 2}),
                         fixtures::NameFromWhat());

TEST_F(ToolbarWindowTest, ABarWithoutItsTilesIsClearedAndHasNoHeight) {
    bar = MakeBar("Bare Art");
    EXPECT_EQ(bar->GetHeight(), 0);
    MoveWindow(bar->GetHwnd(), 0, 0, 200, 12, TRUE);
    EXPECT_EQ(bar->GetSize(), Dim(200, 12));
    EXPECT_EQ(PixelAt(*bar, 150, 6), 0);
}

TEST_F(ToolbarWindowTest, TheBarTakesItsTipWindowAlongWhenItGoes) {
    bar = MakeBar();
    MoveTo(kOnAdvance);
    Rest();
    HWND tip = bar->GetTipWindow();
    ASSERT_TRUE(IsWindow(tip));
    HWND window = bar->GetHwnd();
    bar.reset();
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_TRUE(IsWindow(window)) << "the bar's own window stays with its parent";
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
