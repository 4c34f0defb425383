// The menus of displays: a window's menu bar from a resource and its popup, a tile's own popup, and the
// menu messages that enable, disable, check and uncheck items of every display's menu on the bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Display.h"
#include "framework/display/Tile.h"
#include "framework/display/Window.h"
#include "framework/display/WindowsMenu.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/MenuKeys.h"
#include "tests/framework/display/PopupTile.h"
#include "tests/framework/display/ScriptModule.h"

namespace {

fixtures::ScriptModule& Module() {
    static fixtures::ScriptModule module(R"(
        Battle MENU
        {
            POPUP "&Leader"
            {
                MENUITEM "&Center On Leader", 209
                MENUITEM "&Finish Leader", 224, GRAYED
            }
            POPUP "&Game"
            {
                MENUITEM "&Save", 226
            }
        }
        Frame MENU
        {
            POPUP "&Window"
            {
                MENUITEM "&Cascade", 104
            }
        }
    )");
    return module;
}

// A window whose menus come from the resources, as the platform's windows build them.
struct MenuWindow : fixtures::RootWindow {
    MenuWindow() : RootWindow(Dim(100, 80)) {}
    Menu* LoadMenu(const std::string& name) override {
        return name.empty() ? nullptr : new WindowsMenu(name, MenuKind::kMenuBar);
    }
};

using fixtures::PopupTile;

// Counts the menus deleted.
struct CountedMenu : WindowsMenu {
    explicit CountedMenu(int* deleted) : WindowsMenu(MenuKind::kMenuBar), deleted(deleted) {}
    ~CountedMenu() override { ++*deleted; }
    int* deleted;
};

class DisplayMenuTest : public ::testing::Test {
  protected:
    DisplayMenuTest() { AppInstance = Module().Instance(); }
    ~DisplayMenuTest() override { AppInstance = nullptr; }

    fixtures::AppFixture fixture;
    MenuWindow window;
};

TEST_F(DisplayMenuTest, AWindowOwnsItsMenuAndItsPopupIsTheFirstSubmenu) {
    EXPECT_EQ(window.GetMenu(), nullptr);
    EXPECT_EQ(window.GetPopupMenu(), nullptr);
    window.LoadMenuByName("Battle");
    ASSERT_NE(window.GetMenu(), nullptr);
    EXPECT_EQ(window.GetPopupMenu(), window.GetMenu()->FindSubmenu("Leader"));

    int deleted = 0;
    window.SetMenu(new CountedMenu(&deleted));
    window.SetMenu(window.GetMenu());
    EXPECT_EQ(deleted, 0);
    window.LoadMenuByName("");
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(window.GetMenu(), nullptr);
}

TEST_F(DisplayMenuTest, ATileShowsItsOwnPopupAndLoadsMenusThroughItsWindow) {
    PopupTile tile(Box(10, 10, 20, 20));
    EXPECT_EQ(tile.LoadMenu("Frame"), nullptr);
    fixtures::Attach(tile, window);
    std::unique_ptr<Menu> frame(tile.LoadMenu("Frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->FindSubmenu("Window"), nullptr);

    window.LoadMenuByName("Battle");
    EXPECT_EQ(window.FindPopupTarget(Point(15, 15)), &window);
    tile.SetMenu(window.GetMenu()->FindSubmenu("Game")->Clone());
    EXPECT_EQ(tile.GetPopupMenu(), tile.GetMenu());
    EXPECT_EQ(window.FindPopupTarget(Point(15, 15)), &tile);
    EXPECT_EQ(window.FindPopupTarget(Point(5, 5)), &window);
}

TEST_F(DisplayMenuTest, MenuMessagesChangeTheItemsOfEveryDisplaysMenuById) {
    Bus bus;
    window.AttachToBus(&bus);
    window.LoadMenuByName("Battle");
    // A tile with a copy of the window's "&Leader" popup hears the same messages; a display without a
    // menu ignores them.
    PopupTile tile(Box(0, 0, 10, 10));
    tile.SetMenu(window.GetMenu()->FindSubmenu("Leader")->Clone());
    tile.AttachToBus(&bus);
    MenuWindow bare;
    bare.AttachToBus(&bus);
    Menu& menu = *window.GetMenu();
    Menu& copy = *tile.GetMenu();

    bus.Post(msg::DisableMenuItem, BusMessage(209));
    EXPECT_TRUE(menu.IsDisabled(209));
    EXPECT_TRUE(copy.IsDisabled(209));
    EXPECT_EQ(GetMenuState(menu.GetHandle(), 209, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED | MF_GRAYED));
    bus.Post(msg::EnableMenuItem, BusMessage(WithKind(224, POST_KIND)));
    EXPECT_TRUE(menu.IsEnabled(224));
    EXPECT_TRUE(copy.IsNotGrayed(224));
    bus.Post(msg::CheckMenuItem, BusMessage(226));
    EXPECT_TRUE(menu.IsChecked(226));
    EXPECT_EQ(GetMenuState(menu.GetHandle(), 226, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    bus.Post(msg::UncheckMenuItem, BusMessage(226));
    EXPECT_TRUE(menu.IsUnchecked(226));

    // A payload of another type is reported by each display and changes nothing.
    for (int display = 0; display < 3; ++display) fixture.platform.ScriptMessageBox(IDNO);
    bus.Post(ENABLE_MENU_ITEM, Container<short>(209));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 3u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message to function  Abort?");
    EXPECT_TRUE(menu.IsDisabled(209));
    window.DetachFromBus();
    tile.DetachFromBus();
    bare.DetachFromBus();
}

// A window that presses the keys it was given when a menu loop it owns waits.
struct KeyedWindow : WindowsWindow {
    KeyedWindow() : WindowsWindow(Point(20, 30), Dim(10, 10), "Battle", "Battle", nullptr, nullptr) {}
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_ENTERIDLE) return WindowsWindow::HandleMessage(message, wParam, lParam);
        fixtures::PressWaitingKeys(keys, hwnd);
        return 0;
    }
    std::vector<int> keys;
};

TEST_F(DisplayMenuTest, AWindowShowsItsMenuBarAndARightClickTracksThePopupOfTheTileUnderIt) {
    platform::TestDisplay screen;
    KeyedWindow main;
    ASSERT_EQ(main.Create(Dim(120, 80), "GenericWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr), 1);
    MainWindowHandle = main.GetHwnd();
    ASSERT_NE(main.GetMenu(), nullptr);
    EXPECT_EQ(GetMenu(main.GetHwnd()), main.GetMenu()->GetHandle());
    RECT client{};
    GetClientRect(main.GetHwnd(), &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 80);

    Bus bus;
    main.AttachToBus(&bus);
    fixtures::Trace trace;
    fixtures::Recorder recorder("rec", &trace, {209, 226});
    recorder.AttachToBus(&bus);
    PopupTile tile(Box(10, 10, 40, 40));
    fixtures::Attach(tile, main);
    tile.SetMenu(main.GetMenu()->FindSubmenu("Leader")->Clone());
    // Over the tile its popup shows; the first arrow selects "&Center On Leader", which Enter chooses.
    main.keys = {VK_DOWN, VK_RETURN};
    SendMessage(main.GetHwnd(), WM_RBUTTONDOWN, 0, MAKELPARAM(15, 15));
    fixture.platform.DispatchPending();
    EXPECT_EQ(trace, fixtures::Trace{"rec 209/3=0"});
    // Over the window itself its first popup, "&Leader", shows; Escape chooses nothing.
    main.keys = {VK_ESCAPE};
    SendMessage(main.GetHwnd(), WM_RBUTTONDOWN, 0, MAKELPARAM(70, 70));
    fixture.platform.DispatchPending();
    EXPECT_EQ(trace.size(), 1u);

    // A replaced menu is the one the window shows.
    main.ReplaceMenu("Frame");
    EXPECT_EQ(GetMenu(main.GetHwnd()), main.GetMenu()->GetHandle());
    EXPECT_NE(main.GetMenu()->FindSubmenu("Window"), nullptr);
    tile.Detach();
    main.DetachFromBus();
    recorder.DetachFromBus();
    MainWindowHandle = nullptr;
}

}  // namespace
