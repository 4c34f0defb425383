// The menus of displays: a window's menu bar from a resource and its popup, a tile's own popup, and the
// menu messages that enable, disable, check and uncheck items of every display's menu on the bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Display.h"
#include "framework/display/Tile.h"
#include "framework/display/WindowsMenu.h"
#include "platform/core/testing.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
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

struct PopupTile : Tile {
    explicit PopupTile(Box box) : Tile(box, "Popup Tile") {}
    void OnAttached() override {}
};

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

}  // namespace
