// The game's menus in the MDI frame: the frame shows its own menu bar, an active child's bar takes its place
// with the child listed in that bar's window menu, and the frame's bar returns when no child is left.
#include <gtest/gtest.h>

#include <memory>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/MainWindow.h"
#include "framework/display/WindowsMenu.h"
#include "platform/display/mdi.h"
#include "platform/display/menus.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/WindowFixture.h"

namespace {

class FrameMenuTest : public fixtures::WindowFixture {
  protected:
    FrameMenuTest() {
        fixture.app.SetMainWindow(&frame);
        fixture.platform.DispatchPending();
    }

    HMENU Shown() const { return ::GetMenu(frame.GetHwnd()); }

    WindowsMainWindow frame{Point(10, 10), Dim(400, 300), "Frame", "AppMenu",
                            "AppIcon",     "ChildIcon",   nullptr, SW_SHOWNORMAL};
};

TEST_F(FrameMenuTest, AnActiveChildsMenuBarTakesTheFramesPlaceAndListsTheChildInItsWindowMenu) {
    ASSERT_NE(frame.GetMenu(), nullptr);
    EXPECT_EQ(Shown(), frame.GetMenu()->GetHandle());
    const Menu* childWindows = nullptr;
    {
        WindowsChildWindow child(Point(10, 10), Dim(120, 80), "Landscape View", "ChildMenu", nullptr,
                                 nullptr);
        child.Open();
        fixture.platform.DispatchPending();
        ASSERT_NE(child.GetMenu(), nullptr);
        EXPECT_EQ(Shown(), child.GetMenu()->GetHandle());
        childWindows = child.GetMenu()->FindSubmenu("Window");
        ASSERT_NE(childWindows, nullptr);
        // The client adds a separator and the child after the menu's own items.
        EXPECT_EQ(GetMenuItemCount(childWindows->GetHandle()), childWindows->Items().Count() + 2);
        SendMessage(frame.GetClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child.GetHwnd()), 0);
        fixture.platform.DispatchPending();
        EXPECT_EQ(Shown(), frame.GetMenu()->GetHandle());
    }
    // The menu messages reach the frame's own bar.
    Bus bus;
    frame.AttachToBus(&bus);
    frame.Post(msg::DisableMenuItem, BusMessage(104));
    EXPECT_TRUE(frame.GetMenu()->IsDisabled("WindowCascade"));
    frame.DetachFromBus();
}

TEST_F(FrameMenuTest, AnAcceleratorGivesNoCommandWhileItsItemIsGreyed) {
    Bus bus;
    frame.AttachToBus(&bus);
    fixtures::PayloadLog commands{"commands", {}, {226}};
    commands.AttachToBus(&bus);
    const auto saveKey = [&] { SendMessage(frame.GetHwnd(), WM_COMMAND, MAKEWPARAM(226, 1), 0); };
    saveKey();
    EXPECT_EQ(commands.names.size(), 1u);
    frame.Post(msg::DisableMenuItem, BusMessage(226));
    saveKey();
    EXPECT_EQ(commands.names.size(), 1u) << "Save is greyed";
    frame.Post(msg::EnableMenuItem, BusMessage(226));
    saveKey();
    EXPECT_EQ(commands.names.size(), 2u);
    commands.DetachFromBus();
    frame.DetachFromBus();
}

}  // namespace
