// The MDI frame and its child frames: the client made with the frame, a failed creation leaving no
// window, commands reaching the frame, children made, activated, closed and destroyed with their objects
// left without windows, the frame's destruction taking its children's windows, and the frame's class
// taking the program's icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/icons.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "platform/mfc/display/afxmdi.h"

namespace {

class Frame : public CMDIFrameWnd {
  public:
    int created = 0;
    bool refuse = false;
    std::vector<UINT> commands;
    int OnCreate() override {
        ++created;
        return refuse ? -1 : 0;
    }
    BOOL OnCommand(UINT id, UINT) override {
        if (id != 57664) return FALSE;
        commands.push_back(id);
        return TRUE;
    }
};

class Child : public CMDIChildWnd {
  public:
    int gone = 0;
    void OnWindowGone() override { ++gone; }
};

class MdiFrameTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    platform::TestDisplay display;
};

TEST_F(MdiFrameTest, MakesItsClientOrNoWindowAtAll) {
    Frame frame;
    ASSERT_TRUE(frame.Create("VXLR vxedit", WS_OVERLAPPEDWINDOW, nullptr, nullptr));
    EXPECT_NE(nullptr, frame.m_hWnd);
    EXPECT_NE(nullptr, frame.m_hWndMDIClient);
    EXPECT_EQ(frame.m_hWnd, GetParent(frame.m_hWndMDIClient));
    EXPECT_EQ(1, frame.created);
    EXPECT_EQ("VXLR vxedit", frame.GetWindowText());
    EXPECT_FALSE(frame.Create("again", WS_OVERLAPPEDWINDOW, nullptr, nullptr));

    // Commands the frame handles reach it; the others go on to the platform.
    SendMessage(frame.m_hWnd, WM_COMMAND, 57664, 0);
    SendMessage(frame.m_hWnd, WM_COMMAND, 57665, 0);
    EXPECT_EQ(std::vector<UINT>{57664}, frame.commands);

    Frame refused;
    refused.refuse = true;
    EXPECT_FALSE(refused.Create("VXLR vxedit", WS_OVERLAPPEDWINDOW, nullptr, nullptr));
    EXPECT_EQ(nullptr, refused.m_hWnd);
    Child child;
    EXPECT_FALSE(child.Create("Scenar1", &refused));
    EXPECT_FALSE(child.Create("Scenar1", nullptr));
}

TEST_F(MdiFrameTest, ChildrenAreActivatedClosedAndDestroyed) {
    Frame frame;
    ASSERT_TRUE(frame.Create("VXLR vxedit", WS_OVERLAPPEDWINDOW, nullptr, nullptr));
    EXPECT_EQ(nullptr, frame.MDIGetActive());
    Child first;
    Child second;
    ASSERT_TRUE(first.Create("Scenar1", &frame));
    ASSERT_TRUE(second.Create("Scenar2", &frame));
    EXPECT_EQ(&second, frame.MDIGetActive());
    EXPECT_EQ(&frame, second.GetMDIFrame());
    EXPECT_EQ(frame.m_hWndMDIClient, GetParent(first.m_hWnd));
    frame.MDIActivate(&first);
    EXPECT_EQ(&first, frame.MDIGetActive());

    // The user closes the active child: its object stays without a window and the other is active.
    SendMessage(first.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, first.m_hWnd);
    EXPECT_EQ(1, first.gone);
    EXPECT_EQ(&second, frame.MDIGetActive());
    first.MDIDestroy();
    frame.MDIActivate(&first);
    EXPECT_EQ(&second, frame.MDIGetActive());

    {
        Child third;
        ASSERT_TRUE(third.Create("Scenar3", &frame));
        EXPECT_EQ(&third, frame.MDIGetActive());
    }
    EXPECT_EQ(&second, frame.MDIGetActive());
}

TEST_F(MdiFrameTest, AFrameGoingTakesItsChildrensWindows) {
    auto child = std::make_unique<Child>();
    {
        Frame frame;
        ASSERT_TRUE(frame.Create("VXLR vxedit", WS_OVERLAPPEDWINDOW, nullptr, nullptr));
        ASSERT_TRUE(child->Create("Scenar1", &frame));
    }
    EXPECT_EQ(nullptr, child->m_hWnd);
    EXPECT_EQ(1, child->gone);
    child.reset();
}

TEST_F(MdiFrameTest, TheFramesClassTakesTheIconItIsMadeWith) {
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(nullptr, icon);
    Frame frame;
    ASSERT_TRUE(frame.Create("VXLR vxedit", WS_OVERLAPPEDWINDOW, nullptr, nullptr, icon));
    char name[32] = {};
    ASSERT_GT(GetClassName(frame.m_hWnd, name, sizeof name), 0);
    WNDCLASS frameClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, name, &frameClass));
    EXPECT_EQ(icon, frameClass.hIcon);
}

}  // namespace
