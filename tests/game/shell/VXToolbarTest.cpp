// The battle toolbar in a real frame: its 24 buttons with their gaps, the commands disabled when it joins
// the bus, the enable and disable sequence of the blocking and movement messages, and the two-state
// overview button going round through the frame.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/MainWindow.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/VXUnit.h"
#include "game/presentation/PresentationMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/VXToolbar.h"
#include "platform/core/backend.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/model/TestUnits.h"

namespace {

// Builds button artwork on disk, a real frame window and a toolbar inside it, then checks button
// boxes and the enable and disable commands heard on the bus. The fixture writes the art before
// the application starts, joins a trace component to the bus ahead of the toolbar and resizes the
// frame once so that it has a size change with the bar in place. The tests then post messages or
// simulate clicks, drain the task queue and compare what was recorded. Undo state and the global
// window handles outlive a single test, so the fixture resets them.
constexpr uint8_t kMirror = 50, kButton = 20;

// The sizes of the drawn art: the bar's height, and the buttons' full and compact sides.
constexpr int kBarHeight = 32, kFull = 28, kCompact = 24;

// "ToolbarArt" with 3 x 32 mirror tiles and every button group of "Buttons 1" to "Buttons 3", 28 x 28 with
// compact pictures of 24 x 24.
void WriteArt(const std::string& folder) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and is complete before anything reads it.
    std::ofstream(folder + "bar.vxs", std::ios::binary)
        << fixtures::Container(fixtures::MirrorTiles(kBarHeight, kMirror)).file;
    // Each inner list becomes one container file. Together they hold 26 groups for 24 buttons,
    // because a two-state button needs a picture group for each of its states, such as
    // HideOverview and ShowOverview.
    const std::vector<std::vector<const char*>> groups = {
        {"CloseBattle", "FinishLeader", "CenterOnLeader", "GroupMove", "GroupAttack", "RotateLeft",
         "RotateRight", "AboutFace", "BackwardMovement", "MissileVolley"},
        {"RestoreCohesion", "Rally", "ViewDetails", "OpenMap", "HideOverview", "ShowOverview", "ShowHexGrid",
         "HideHexGrid"},
        {"ReverseView", "ZoomIn", "Normal", "ZoomOut", "TileVertical", "TileHorizontal", "Cascade", "Undo"}};
    std::vector<std::pair<std::string, std::string>> index{{"bar.vxs", "ToolbarArt"}};
    for (size_t set = 0; set < groups.size(); ++set) {
        std::vector<fixtures::GroupSketch> sketches;
        for (const char* group : groups[set]) {
            sketches.push_back({group, {}});
            // A group gets eight pictures: the four states at 28 x 28, and the same four names
            // behind the compact prefix at 24 x 24.
            for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"}) {
                sketches.back().items.push_back(fixtures::Glyph(item, kFull, 0, kFull, kButton));
                sketches.back().items.push_back(fixtures::Glyph(Button::kCompactPrefix + std::string(item),
                                                                kCompact, 0, kCompact, kButton));
            }
        }
        // Files and containers are numbered from 1 while the loop counts from 0: set 0 gives
        // "tb1.vxs" and "Buttons 1".
        const std::string file = "tb" + std::to_string(set + 1) + ".vxs";
        std::ofstream(folder + file, std::ios::binary) << fixtures::Container(sketches).file;
        index.emplace_back(file, "Buttons " + std::to_string(set + 1));
    }
    // The index is written last because it pairs every file written above with its container name.
    std::ofstream(folder + "tesselfile.map", std::ios::binary) << fixtures::IndexFile(index);
}

// Writing the art in a constructor lets a fixture member create the files during member
// initialisation, ahead of the members declared after it.
struct ArtFolder {
    explicit ArtFolder(const std::string& folder) : folder(folder) { WriteArt(folder); }
    std::string folder;
};

// Writes "+id" for every enable and "-id" for every disable it hears.
class MenuTrace : public Component {
  public:
    MenuTrace() : Component("Menu Trace") {}
    void RegisterHandlers() override {
        Subscribe<&MenuTrace::OnEnable>(msg::EnableMenuItem);
        Subscribe<&MenuTrace::OnDisable>(msg::DisableMenuItem);
    }
    void OnEnable(const BusMessage& command) { trace.push_back("+" + std::to_string(command.Id())); }
    void OnDisable(const BusMessage& command) { trace.push_back("-" + std::to_string(command.Id())); }
    // Enables and disables share one list, so a test can check their order relative to each other
    // as well as their ids.
    std::vector<std::string> trace;
};

class VXToolbarTest : public ::testing::Test {
  protected:
    // The setup order matters: the palette is set before the frame is created, the frame's handle
    // is needed to create the bar, and the bar is handed to the frame before either joins the bus.
    VXToolbarTest() {
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        frame = std::make_unique<WindowsMainWindow>(Point(10, 10), Dim(750, 200), "Frame", nullptr, "AppIcon",
                                                    "ChildIcon", nullptr, SW_SHOWNORMAL);
        fixture.app.SetMainWindow(frame.get());
        fixture.platform.DispatchPending();
        bar = std::make_unique<VXToolbar>(frame->GetHwnd());
        frame->SetToolbar(bar.get());
        // The trace joins before the bar, so it is already listening when the bar sends the
        // disable commands that the first test compares.
        menus.AttachToBus(&fixture.app);
        bar->AttachToBus(&fixture.app);
        frame->AttachToBus(&fixture.app);
        fixture.app.RunAllTasks();
        RECT outer{};
        GetWindowRect(frame->GetHwnd(), &outer);
        // Windows reports a size change only when the size really differs, so the frame is made 10
        // pixels wider now that it has its toolbar. SWP_NOMOVE makes the two zeros for the
        // position irrelevant.
        SetWindowPos(frame->GetHwnd(), nullptr, 0, 0, outer.right - outer.left + 10, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        fixture.platform.DispatchPending();
        // This flag is static in VXUnit and shared by all tests in the process, so it is cleared
        // here and again in the destructor.
        VXUnit::SetUndoBlocked(0);
    }
    ~VXToolbarTest() override {
        VXUnit::SetUndoBlocked(0);
        frame->DetachFromBus();
        bar->DetachFromBus();
        menus.DetachFromBus();
        // The frame gives up its pointer to the bar before the bar is destroyed, and likewise the
        // application gives up the frame below before the frame goes.
        frame->SetToolbar(nullptr);
        bar.reset();
        fixture.app.SetMainWindow(nullptr);
        frame.reset();
        // The palette member is declared after the application fixture and so is destroyed before
        // it; without this the application would hold a pointer to a dead palette.
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
    }

    // Posts one message and runs the queue until it and what it triggers are delivered, so the
    // trace is complete on return. The sender is on the bus just for the call, which lets a test
    // attach it by hand in between.
    void Send(const Message<NoData>& message) {
        sender.AttachToBus(&fixture.app);
        sender.Post(message);
        fixture.app.RunAllTasks();
        sender.DetachFromBus();
    }
    // Presses and releases the left button 2 pixels inside the button's corner. Button 14 lies at
    // x = 28 * 14 + 5 * 4 = 412 and y = 2, so the point is (414, 4) on the bar, converted to
    // screen coordinates for the input call. Window messages are dispatched first, since handling
    // them is what puts the command on the bus for RunAllTasks to deliver.
    void Click(int16_t index) {
        const Box box = bar->GetButton(index)->GetBox();
        POINT on{box.x + 2, box.y + 2};
        ClientToScreen(bar->GetHwnd(), &on);
        platform::SendMouseInput(WM_LBUTTONDOWN, on, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, on, 0);
        fixture.platform.DispatchPending();
        fixture.app.RunAllTasks();
    }

    // Members are built in declaration order, so the art must stay above the application fixture,
    // which is given its folder on construction.
    ArtFolder art{fixtures::TestFolder("vx-battle-toolbar")};
    fixtures::AppFixture fixture{art.folder};
    platform::TestDisplay display;
    fixtures::ShiftPalette palette;
    std::unique_ptr<WindowsMainWindow> frame;
    std::unique_ptr<VXToolbar> bar;
    MenuTrace menus;
    fixtures::Sender sender;
};

// Builds the expected trace for a run of disables: {211, 224} becomes "-211", "-224".
std::vector<std::string> Disabled(std::initializer_list<int> ids) {
    std::vector<std::string> out;
    for (int id : ids) out.push_back("-" + std::to_string(id));
    return out;
}

// The gaps of 5 before a button: before the first and after buttons 1, 5, 13, 17, 20 and 23.
int GapsBefore(int16_t button) {
    // Indexed from 0, whereas the comment above counts buttons from 1. Index 5 has three gaps
    // before it, so its full-size x is 28 * 5 + 5 * 3 = 155.
    const std::vector<int> gaps = {1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7};
    return gaps[static_cast<size_t>(button)];
}

TEST_F(VXToolbarTest, TheButtonsLieWithTheirGapsAndEveryCommandStartsDisabled) {
    ASSERT_EQ(bar->ButtonCount(), 24);
    for (int16_t i = 0; i < 24; ++i) {
        EXPECT_EQ(bar->GetButton(i)->GetBox(),
                  Box(static_cast<int16_t>(kFull * i + 5 * GapsBefore(i)), 2, kFull, kFull))
            << i;
        EXPECT_EQ(bar->GetButton(i)->GetFlags() & Button::kEnabled, 0) << "button " << i << " is disabled";
    }
    EXPECT_EQ(bar->GetButton(8)->GetCommandId(), 246);
    EXPECT_EQ(bar->GetButton(4)->GetStatusText(), "Attempt a Group Attack with the currently active leader");
    EXPECT_EQ(bar->GetButton(12)->GetToolTipText(), "View Details");
    EXPECT_EQ(bar->GetButton(23)->GetStatusText(), "Undo the last unit action");
    // The trace holds 26 ids for 24 buttons, since a two-state button has two commands; button 14
    // accounts for both 250 and 251. The comparison also fixes the order in which they are sent.
    EXPECT_EQ(menus.trace, Disabled({211, 224, 209, 212, 259, 220, 221, 235, 246, 219, 213, 214, 225,
                                     255, 254, 251, 250, 257, 258, 223, 218, 217, 216, 107, 106, 104}));
}

// Maximised on the 640 x 480 screen, the frame is too narrow for the row of full buttons (707 pixels): the
// buttons show their compact pictures, every one wholly on the bar, and the frame's client area still
// starts below the bar. Restored and made wider again, the full pictures return where they were.
TEST_F(VXToolbarTest, OnTheSmallestScreenEveryButtonLiesWhollyOnTheBar) {
    ShowWindow(frame->GetHwnd(), SW_MAXIMIZE);
    fixture.platform.DispatchPending();
    RECT client{};
    GetClientRect(frame->GetHwnd(), &client);
    // The positions expected below are for a 640 pixel bar, so the test stops here if the width
    // differs.
    ASSERT_EQ(client.right, 640);
    EXPECT_EQ(bar->GetSize(), Dim(640, kBarHeight));
    const Box onBar(0, 0, 640, kBarHeight);
    for (int16_t i = 0; i < 24; ++i) {
        const Box box = bar->GetButton(i)->GetBox();
        // The gaps stay 5 wide and only the pictures shrink. The last button starts at 24 * 23 + 5
        // * 7 = 587 and ends at 611, within 640. The y of 4 centres 24 pixels in a bar of 32, as 2
        // does for 28.
        EXPECT_EQ(box, Box(static_cast<int16_t>(kCompact * i + 5 * GapsBefore(i)), 4, kCompact, kCompact))
            << "button " << i;
        // The far corner tested is the last pixel covered, hence the - 1: for the last button that
        // is x = 610.
        EXPECT_TRUE(onBar.ContainsPoint(box.Origin()) &&
                    onBar.ContainsPoint(Point(static_cast<int16_t>(box.x + box.width - 1),
                                              static_cast<int16_t>(box.y + box.height - 1))))
            << "button " << i << " (" << bar->GetButton(i)->GetToolTipText() << ") passes the bar's edge";
    }
    RECT mdi{};
    GetWindowRect(frame->GetClient(), &mdi);
    POINT barTop{0, 0};
    // GetWindowRect gives screen coordinates, so the bar's origin is converted to the same system
    // before the two are compared.
    ClientToScreen(bar->GetHwnd(), &barTop);
    EXPECT_EQ(mdi.top, barTop.y + kBarHeight) << "the client area starts below the bar";

    ShowWindow(frame->GetHwnd(), SW_RESTORE);
    // A width of 770 leaves room for the 707 pixel row, so the full pictures fit again.
    SetWindowPos(frame->GetHwnd(), nullptr, 0, 0, 770, 240, SWP_NOZORDER);
    fixture.platform.DispatchPending();
    for (int16_t i = 0; i < 24; ++i)
        EXPECT_EQ(bar->GetButton(i)->GetBox(),
                  Box(static_cast<int16_t>(kFull * i + 5 * GapsBefore(i)), 2, kFull, kFull))
            << "button " << i;
}

TEST_F(VXToolbarTest, BlockingAndMovementSwitchTheSaveLeaderViewAndUndoCommands) {
    // Drops the 26 disables recorded while the fixture was set up.
    menus.trace.clear();
    // Blocked from the start: movement touches neither the save commands nor Finish Leader.
    Send(msg::Movement);
    Send(msg::NoMovement);
    // Nothing is moving at this point, so each unblock enables its commands at once: 226 and 227
    // here, 224 for the leader menu.
    Send(msg::UnblockSaveMenu);
    Send(msg::UnblockLeaderMenu);
    Send(msg::Movement);
    Send(msg::NoMovement);
    // Blocking is wider than unblocking: it disables five commands, while the unblock above
    // enabled 224 alone. The next stop therefore brings back 226, 227 and 223 but not 224.
    Send(msg::BlockLeaderMenu);
    Send(msg::Movement);
    Send(msg::NoMovement);
    Send(msg::BlockSaveMenu);
    // One comparison covers all ten messages, so a command that is extra, absent or out of order
    // fails the test.
    EXPECT_EQ(menus.trace, (std::vector<std::string>{
                               "-223", "+223",                                  // blocked: the view only
                               "+226", "+227", "+224",                          // both unblocked
                               "-226", "-227", "-224", "-223",                  // moving
                               "+226", "+227", "+224", "+223",                  // stopped
                               "-224", "-212", "-248", "-259", "-260",          // leader blocked
                               "-226", "-227", "-223", "+226", "+227", "+223",  // Finish Leader stays off
                               "-226", "-227"}));
}

TEST_F(VXToolbarTest, UndoIsHeldWhileFiguresMoveOnlyWhenThereIsSomethingToUndo) {
    menus.trace.clear();
    Send(msg::Movement);
    Send(msg::NoMovement);
    EXPECT_EQ(menus.trace, (std::vector<std::string>{"-223", "+223"})) << "nothing to undo";
    doubles::UnitOptions options;
    options.hex = 1204;
    doubles::StubCombat unit(options);
    // Puts one entry on the undo list, which the next assertion confirms was empty before; with
    // it, movement also disables 255 and stopping enables it again.
    unit.PushUndoState();
    ASSERT_EQ(VXUnit::GetUndoCount(), 1);
    menus.trace.clear();
    Send(msg::Movement);
    Send(msg::NoMovement);
    // The list is static and would outlast this test, so it is emptied while the unit still
    // exists.
    VXUnit::ClearUndoList();
    EXPECT_EQ(menus.trace, (std::vector<std::string>{"-223", "-255", "+223", "+255"}));
}

TEST_F(VXToolbarTest, TheOverviewButtonAlternatesBetweenItsTwoCommands) {
    fixtures::PayloadLog commands("commands", {"Command"});
    commands.AttachToBus(&fixture.app);
    Send(msg::Movement);  // nothing of this reaches the overview button
    sender.AttachToBus(&fixture.app);
    // Both commands start disabled, so both are enabled before clicking. Send takes messages
    // without data, and these carry an id, so the sender is attached and used directly.
    for (int id : {250, 251}) sender.DirectQuery(msg::EnableMenuItem, BusMessage(id));
    sender.DetachFromBus();
    auto* overview = static_cast<MultiStateButton*>(bar->GetButton(14));
    // Three clicks send 250, 251 and 250 again. An odd number leaves the button in its other
    // state, which tells a working toggle from one that never changes.
    for (int click = 0; click < 3; ++click) Click(14);
    EXPECT_EQ(overview->GetCurrentState(), 1);
    std::vector<int> sent;
    for (const BusMessage& command : commands.All<BusMessage>("Command")) sent.push_back(command.Id());
    EXPECT_EQ(sent, (std::vector<int>{250, 251, 250}));
    // The log is a local that dies before the application does, so it leaves the bus first.
    commands.DetachFromBus();
}

}  // namespace
