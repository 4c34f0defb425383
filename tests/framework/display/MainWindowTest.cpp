// The MDI frame and its children: command routing, closing with a child that refuses, the report of a
// child that went, the bars around the client, the status text, the window menu, and mouse input over the
// frame and the children's frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/MainWindow.h"
#include "framework/display/StatusBar.h"
#include "framework/display/Toolbar.h"
#include "framework/display/WindowMessages.h"
#include "framework/display/WindowsMenu.h"
#include "platform/display/mdi.h"
#include "platform/display/menus.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/WindowFixture.h"

namespace {

using Frame = fixtures::Recording<WindowsMainWindow>;

// A child that records its mouse events and answers the close question as told.
struct Child : fixtures::Recording<WindowsChildWindow> {
    // Each child is 120 by 80, so the tests vary only its place and title.
    Child(Point at, const char* title) : Recording(at, Dim(120, 80), title, nullptr, nullptr, nullptr) {}
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // In Win32 an answer of 0 to WM_QUERYENDSESSION means no. With refuse off the message
        // takes the real path, so a test can flip the flag between two closes of the same window.
        if (message == WM_QUERYENDSESSION && refuse) return 0;
        return WindowsChildWindow::HandleMessage(message, wParam, lParam);
    }
    bool refuse = false;
};

// A button that only notes the commands its toolbar passes on.
struct NotedButton : Button {
    // The button does not own the vector, so the vector must outlive the toolbar that owns the
    // button.
    explicit NotedButton(std::vector<int32_t>* noted) : Button("", "", 1, "", ""), noted(noted) {}
    void OnCommandExecuted(int32_t id) override { noted->push_back(id); }
    std::vector<int32_t>* noted;
};

// Bars with a window of their own, as the frame places them.
struct BarToolbar : WindowsWindow, Toolbar {
    // The height is needed twice: as the size given to the window base, and in the inherited
    // height member, which an initializer list cannot set and the body therefore assigns.
    explicit BarToolbar(int16_t barHeight)
        : WindowsWindow(Point(0, 0), Dim(10, barHeight), nullptr, nullptr, nullptr, "Toolbar window"),
          Toolbar(nullptr) {
        height = barHeight;
    }
    void ShowTip(int16_t) override {}
};

struct BarStatusBar : WindowsWindow, StatusBar {
    explicit BarStatusBar(int16_t barHeight)
        : WindowsWindow(Point(0, 0), Dim(10, barHeight), nullptr, nullptr, nullptr, "Status window"),
          StatusBar(2) {
        height = barHeight;
    }
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

// The frame is a member, so it is made after the base's application and platform and destroyed
// before them.
class MainWindowTest : public fixtures::WindowFixture {
  protected:
    MainWindowTest() {
        // The frame already has its window here, because members are constructed before this body
        // runs. Dispatching what is pending lets each test start from an empty queue.
        fixture.app.SetMainWindow(&frame);
        fixture.platform.DispatchPending();
    }
    // This body runs before the frame member is destroyed, so the application is not left pointing
    // at a dead frame.
    ~MainWindowTest() override { fixture.app.SetMainWindow(nullptr); }

    // A child opened in the frame.
    std::unique_ptr<Child> Opened(Point at, const char* title) {
        // The caller owns the Child object, which is separate from its window: several tests
        // destroy the window and go on using the object.
        auto child = std::make_unique<Child>(at, title);
        child->Open();
        fixture.platform.DispatchPending();
        return child;
    }

    // The size given here is that of the area inside the frame: the first test finds an MDI client
    // of 400 by 300, not an outer window of that size.
    Frame frame{Point(10, 10), Dim(400, 300), "Frame", nullptr,
                "AppIcon",     "ChildIcon",   nullptr, SW_SHOWNORMAL};
};

TEST_F(MainWindowTest, TheFrameMakesItsClientShowsItselfAndCoversTheClientWithItsSurface) {
    HWND hwnd = frame.GetHwnd();
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(hwnd, MainWindowHandle);
    EXPECT_EQ(frame.GetClient(), MDIClientHandle);
    char name[16] = {};
    GetClassName(frame.GetClient(), name, sizeof name);
    EXPECT_STREQ("SUPERMDI", name);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT client{};
    // GetWindowRect answers in screen coordinates, so only the differences between the edges can
    // be compared with the size.
    GetWindowRect(frame.GetClient(), &client);
    EXPECT_EQ(Dim(400, 300), Dim(static_cast<int16_t>(client.right - client.left),
                                 static_cast<int16_t>(client.bottom - client.top)));
    EXPECT_EQ(Dim(400, 300), frame.GetSize());
}

// One command and its expected route. In "rec 102/3=5" the recorder's name comes first, then the
// command's id, and the code that came with it after the equals sign.
struct RouteCase {
    std::string what;
    uint16_t id;
    bool withChild;
    std::string heard;  // what the bus heard, "" for nothing
    bool toolbarTold;
};

class CommandRouteTest : public MainWindowTest, public ::testing::WithParamInterface<RouteCase> {};

// The frame's own commands return at once; child activations and system commands are left to the
// default procedure; every other command goes to the active child (which posts it with code 0) or else on
// the bus with the code it came with, and then to the toolbar.
TEST_P(CommandRouteTest, RoutesTheCommand) {
    const RouteCase& c = GetParam();
    fixtures::Trace trace;
    // The recorder takes only the id under test, so whatever else goes over the bus cannot disturb
    // the comparison.
    fixtures::Recorder recorder("rec", &trace, {c.id});
    recorder.AttachToBus(&fixture.app);
    std::vector<int32_t> noted;
    // No window is created for this toolbar and its height is 0, since only the passing on of
    // commands matters here.
    BarToolbar toolbar(0);
    toolbar.AddButton(std::make_unique<NotedButton>(&noted));
    frame.SetToolbar(&toolbar);
    frame.AttachToBus(&fixture.app);
    std::unique_ptr<Child> child;
    if (c.withChild) {
        child = Opened(Point(10, 10), "Map");
        // The child needs the bus as well as the frame, because a command given to an active child
        // is posted by the child itself.
        child->AttachToBus(&fixture.app);
    }
    // The low word is the id and the high word the code. Code 5 tells the two routes apart: 102
    // without a child is heard as "=5" from the frame, 250 with a child as "=0" from the child.
    SendMessage(frame.GetHwnd(), WM_COMMAND, MAKEWPARAM(c.id, 5), 0);
    // A posted command is delivered when the application's tasks run, so the trace is compared
    // only after this.
    fixture.app.RunAllTasks();
    EXPECT_EQ(c.heard.empty() ? fixtures::Trace{} : fixtures::Trace{c.heard}, trace);
    EXPECT_EQ(c.toolbarTold ? std::vector<int32_t>{c.id} : std::vector<int32_t>{}, noted);
    // The toolbar and the child are locals while the frame lives on until the fixture goes, so the
    // frame has to let go of the toolbar before this function returns.
    if (child) child->DetachFromBus();
    frame.DetachFromBus();
    frame.SetToolbar(nullptr);
}

// The ids sit on the edges of the ranges: 2999 and 4000 are commands on either side of the child
// activations 3000 to 3999. The frame's own commands 104 and 108 reach neither the bus nor the
// toolbar.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRouteTest,
    ::testing::Values(RouteCase{"102 without a child goes on the bus", 102, false, "rec 102/3=5", true},
                      RouteCase{"250 with a child goes to the child", 250, true, "rec 250/3=0", true},
                      RouteCase{"2999 is a command", 2999, false, "rec 2999/3=5", true},
                      RouteCase{"3000 activates a child", 3000, true, "", false},
                      RouteCase{"3999 activates a child", 3999, false, "", false},
                      RouteCase{"4000 is a command", 4000, true, "rec 4000/3=0", true},
                      RouteCase{"0xF000 is a system command", 0xF000, false, "", false},
                      RouteCase{"0xF060 is a system command", 0xF060, true, "", false},
                      RouteCase{"104 cascades", 104, true, "", false},
                      RouteCase{"108 closes the children", 108, false, "", false}),
    fixtures::NameFromWhat());

// The message carries only the id 260 and no code, so the frame routes it with 0. The recorder
// listens for 260 itself and not for the message that brought it.
TEST_F(MainWindowTest, TheToolbarsCommandMessageIsRoutedWithCodeZero) {
    fixtures::Trace trace;
    fixtures::Recorder recorder("rec", &trace, {260});
    recorder.AttachToBus(&fixture.app);
    frame.AttachToBus(&fixture.app);
    fixtures::Sender button;
    button.AttachToBus(&fixture.app);
    button.Post(msg::Command, BusMessage(260));
    fixture.app.RunAllTasks();
    EXPECT_EQ(fixtures::Trace{"rec 260/3=0"}, trace);
    frame.DetachFromBus();
}

// The same frame is closed three times: one child refuses, then the application refuses, then
// nobody does. Only the last close may take the windows away.
TEST_F(MainWindowTest, ARefusingChildKeepsTheFrameOpenAndTheFrameGoesOnceEveryChildHasGone) {
    auto willing = Opened(Point(10, 10), "Willing");
    auto refusing = Opened(Point(40, 40), "Refusing");
    refusing->refuse = true;
    HWND hwnd = frame.GetHwnd();
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindow(refusing->GetHwnd()));
    // The application may refuse too, before any child is asked.
    refusing->refuse = false;
    // An answer of 0 stops the close. The frame's address marks whose callback this is, and the
    // removal below finds it by that address.
    fixture.app.AddCloseQueryCallback(Callback{
        &frame,
        [](void*, int32_t, const ContainerBase*) -> ContainerBase* { return new Container<short>(0); }});
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(refusing->GetHwnd()));
    // If the callback stayed, the application would refuse the third close too.
    fixture.app.RemoveCloseQueryCallbacksOf(&frame);

    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(refusing->GetHwnd()));
    EXPECT_FALSE(IsWindow(hwnd));
    MSG quit{};
    // The filter looks at WM_QUIT alone, and PM_REMOVE takes it out so that it does not stay in
    // the queue and end a later message loop.
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The window goes during the SendMessage, but the log is still empty right after it: the report
// arrives only once pending messages and tasks have run. It carries the ChildWindow object, which
// the test still owns, and not the window's handle.
TEST_F(MainWindowTest, AChildThatWentIsReportedAfterItsWindowIsGone) {
    frame.AttachToBus(&fixture.app);
    fixtures::PayloadLog log("log", {}, {VIEWPORT_DESTROYED});
    log.AttachToBus(&fixture.app);
    auto child = Opened(Point(10, 10), "Map");
    HWND window = child->GetHwnd();
    SendMessage(frame.GetClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(log.All<ChildWindow*>("VIEWPORT_DESTROYED").empty());
    fixture.platform.DispatchPending();
    fixture.app.RunAllTasks();
    EXPECT_EQ(std::vector<ChildWindow*>{child.get()}, log.All<ChildWindow*>("VIEWPORT_DESTROYED"));
    frame.DetachFromBus();
}

TEST_F(MainWindowTest, TheBarsTakeTheTopAndBottomOfTheClientAreaWhenItsSizeChanges) {
    // The two heights differ so that swapped bars would show. With 20 above and 16 below, the
    // client starts at 20 and loses 36 of the height.
    BarToolbar toolbar(20);
    BarStatusBar statusBar(16);
    // The bars are real child windows of the frame, so their places can be read back relative to
    // it.
    ASSERT_EQ(1, toolbar.Create(Dim(10, 20), "GenericWindow", WS_CHILD | WS_VISIBLE, frame.GetHwnd()));
    ASSERT_EQ(1, statusBar.Create(Dim(10, 16), "GenericWindow", WS_CHILD | WS_VISIBLE, frame.GetHwnd()));
    frame.SetToolbar(&toolbar);
    frame.SetStatusBar(&statusBar);
    HWND hwnd = frame.GetHwnd();
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // Growing the window by 10 each way makes the size change that lays the bars out. SWP_NOMOVE
    // means the zeros for the position are ignored.
    SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left + 10, outer.bottom - outer.top + 10,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT area{};
    GetClientRect(hwnd, &area);
    // Turns a window's screen rectangle into its parent's client coordinates, the system in which
    // the bars and the client are laid out.
    auto placed = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(GetParent(window), &corner);
        return Box(static_cast<int16_t>(corner.x), static_cast<int16_t>(corner.y),
                   static_cast<int16_t>(rect.right - rect.left),
                   static_cast<int16_t>(rect.bottom - rect.top));
    };
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    const auto width = static_cast<int16_t>(area.right);
    const auto height = static_cast<int16_t>(area.bottom);
    EXPECT_EQ(Box(0, 0, width, 20), placed(toolbar.GetHwnd()));
    EXPECT_EQ(Box(0, static_cast<int16_t>(height - 16), width, 16), placed(statusBar.GetHwnd()));
    EXPECT_EQ(Box(0, 20, width, static_cast<int16_t>(height - 36)), placed(frame.GetClient()));
    EXPECT_EQ(Dim(width, static_cast<int16_t>(height - 36)), frame.GetSize());
    // A move of the client alone keeps it between the bars.
    SetWindowPos(frame.GetClient(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // This asks for the whole client area, bars included, and the client must still end up at 20
    // with a height 36 less than asked.
    MoveWindow(frame.GetClient(), 0, 0, width, height, TRUE);
    EXPECT_EQ(Box(0, 20, width, static_cast<int16_t>(height - 36)), placed(frame.GetClient()));

    // The application's status text reaches the frame's status bar; a line it lacks is ignored.
    fixture.app.SetStatusText("Hex: 1204", 2);
    fixture.app.SetStatusText("ignored", 3);
    EXPECT_EQ("Hex: 1204", statusBar.GetText(2));
    frame.SetStatusBar(nullptr);
    frame.SetToolbar(nullptr);
    fixture.app.SetStatusText("nothing", 1);
    EXPECT_EQ("", statusBar.GetText(1));
}

TEST_F(MainWindowTest, TheWindowMenuIsTheSecondLastPopupOfTheBar) {
    auto child = Opened(Point(10, 10), "Map");
    // With three popups the window menu is the one at index 1. With a single popup the index would
    // be 3 - 2 less two, that is -1, so no popup may receive the list.
    for (int popups : {3, 1}) {
        HMENU bar = CreateMenu();
        std::vector<HMENU> menus;
        for (int i = 0; i < popups; ++i) {
            menus.push_back(CreatePopupMenu());
            AppendMenu(menus.back(), MF_STRING, 500 + i, "Item");
            AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menus.back()), "Popup");
        }
        HMENU old = GetMenu(frame.GetHwnd());
        SetMenu(frame.GetHwnd(), bar);
        // SetMenu does not destroy the menu it replaces, so the old bar is destroyed by hand, once
        // the window has let go of it.
        if (old != nullptr) DestroyMenu(old);
        frame.ShowMenu(nullptr);
        // The client lists its children after a separator in the window menu, and nowhere else.
        for (int i = 0; i < popups; ++i)
            EXPECT_EQ(i == popups - 2 ? 3 : 1, GetMenuItemCount(menus[static_cast<size_t>(i)]))
                << popups << " popups, popup " << i;
    }
    HMENU last = GetMenu(frame.GetHwnd());
    // The bar is taken off the window before it is destroyed, so the frame never holds a dead
    // handle.
    SetMenu(frame.GetHwnd(), nullptr);
    DestroyMenu(last);
}

// A menu bar of one popup with one item.
WindowsMenu* Bar(const std::string& title) {
    auto* popup = new WindowsMenu(MenuKind::kPopup);
    popup->AddItem(title + " item");
    auto* bar = new WindowsMenu(MenuKind::kMenuBar);
    bar->AddPopup(title, popup);
    return bar;
}

TEST_F(MainWindowTest, AnActiveChildShowsItsMenuBarAndTheFramesReturnsWhenNoChildIsActive) {
    frame.SetMenu(Bar("Frame"));
    // The method above gives the frame its WindowsMenu; this Win32 function puts the handle on the
    // window, so that the frame starts out showing its own bar.
    SetMenu(frame.GetHwnd(), frame.GetMenu()->GetHandle());
    auto child = std::make_unique<Child>(Point(10, 10), "Map");
    // The menu must be set before Open, because opening activates the child and that is when its
    // bar is shown. The Opened helper would be too late for this.
    child->SetMenu(Bar("Map"));
    child->Open();
    EXPECT_EQ(child->GetMenu()->GetHandle(), GetMenu(frame.GetHwnd()));
    // Closing the only child leaves none active. The check follows without dispatching anything,
    // so the bar has to change back during this call.
    SendMessage(frame.GetClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child->GetHwnd()), 0);
    EXPECT_EQ(frame.GetMenu()->GetHandle(), GetMenu(frame.GetHwnd()));
}

TEST_F(MainWindowTest, PointerMovesOverTheFramesReachTheDisplaysInClientCoordinates) {
    auto child = Opened(Point(10, 10), "Map");
    child->EnableMouseEvent(kMouseMove);
    frame.EnableMouseEvent(kMouseMove);
    // A negative y lies above the child's client area, in its caption. Non-client mouse messages
    // carry screen coordinates, so the point is converted for sending and must come back as 3, -4.
    POINT overCaption{3, -4};
    ClientToScreen(child->GetHwnd(), &overCaption);
    SendMessage(child->GetHwnd(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(overCaption.x, overCaption.y));
    EXPECT_EQ((std::vector<fixtures::MouseEvent>{{kMouseMove, Point(3, -4)}}), child->events);
    // For the frame the point is relative to the MDI client and not to the frame's own client
    // area.
    POINT overFrame{7, -2};
    ClientToScreen(frame.GetClient(), &overFrame);
    SendMessage(frame.GetHwnd(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(overFrame.x, overFrame.y));
    // Over the client's background the frame's display takes the client's moves as they come.
    SendMessage(frame.GetClient(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
    EXPECT_EQ((std::vector<fixtures::MouseEvent>{{kMouseMove, Point(7, -2)}, {kMouseMove, Point(200, 100)}}),
              frame.events);
}

// At -1, -1 the client chooses the place, so the test asks only that it is not negative, while 30,
// 40 must be used exactly as given.
TEST_F(MainWindowTest, ChildrenArePlacedByTheClientAtMinusOneAndMinimiseOnCloseWhenAsked) {
    auto placed = Opened(Point(-1, -1), "Placed");
    auto kept = Opened(Point(30, 40), "Kept");
    RECT rect{};
    GetWindowRect(placed->GetHwnd(), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(frame.GetClient(), &corner);
    EXPECT_GE(corner.x, 0);
    EXPECT_GE(corner.y, 0);
    EXPECT_EQ(Point(30, 40), kept->GetWindowPosition());
    kept->SetMinimizeOnClose(true);
    // The same command goes to both children: the one with the flag is minimised and keeps its
    // window, the other loses it.
    SendMessage(kept->GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(kept->GetHwnd()));
    EXPECT_TRUE(IsIconic(kept->GetHwnd()));
    SendMessage(placed->GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(placed->GetHwnd()));
}

TEST_F(MainWindowTest, CascadeAndTileLeaveADisabledChildWhereItIs) {
    auto moving = Opened(Point(30, 40), "Moving");
    auto still = Opened(Point(70, 90), "Still");
    // Being disabled is the only thing that sets this child apart from the other, so it must be
    // what exempts it from the arranging.
    EnableWindow(still->GetHwnd(), FALSE);
    const struct {
        const char* what;
        void (WindowsMainWindow::*arrange)();
    } arrangements[] = {{"cascade", &WindowsMainWindow::Cascade},
                        {"tile horizontally", &WindowsMainWindow::TileHorizontally},
                        {"tile vertically", &WindowsMainWindow::TileVertically}};
    auto corner = [this](HWND child) {
        RECT rect{};
        GetWindowRect(child, &rect);
        POINT at{rect.left, rect.top};
        ScreenToClient(frame.GetClient(), &at);
        return Point(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
    };
    for (const auto& arrangement : arrangements) {
        // The moving child goes back to 30, 40 before each arrangement; otherwise a move made by
        // the previous one could pass for a move made by this one.
        SetWindowPos(moving->GetHwnd(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        (frame.*arrangement.arrange)();
        EXPECT_EQ(Point(70, 90), corner(still->GetHwnd())) << arrangement.what;
        EXPECT_NE(Point(30, 40), corner(moving->GetHwnd())) << arrangement.what;
    }
}

TEST_F(MainWindowTest, TheMediaNotificationIsAskedOnTheBus) {
    fixtures::Trace trace;
    const int32_t notify = msg::MCINotify.Id();
    fixtures::Recorder recorder("rec", &trace, {notify});
    recorder.AttachToBus(&fixture.app);
    // The frame joins the bus only after this send, so the trace must hold a single entry, from
    // the second one.
    SendMessage(frame.GetHwnd(), 0x03B9, 1, 0);  // dropped: the frame has no bus
    frame.AttachToBus(&fixture.app);
    SendMessage(frame.GetHwnd(), 0x03B9, 1, 0);
    // No tasks are run before this check: unlike a posted command, the question is answered while
    // SendMessage is still running. The 1 after the equals sign is the wParam that was sent.
    EXPECT_EQ(fixtures::Trace{"rec " + std::to_string(notify) + "/1=1"}, trace);
    frame.DetachFromBus();
}

}  // namespace
