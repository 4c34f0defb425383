// The SDL2 backend's windows sized while another window of the program has the keyboard, under icewm: the
// display raises a window of a fixed size as it sizes it, which icewm takes as a window asking to be
// focused, and marks as calling for the person's attention and lists in its task bar.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// The fixture comes last: it brings the X headers.
#include "tests/platform/display/SdlScreenFixture.h"

namespace sdlscreentest {
namespace {

class SdlScreenSizedUnderIcewm : public SdlScreenUnderIcewm {
  protected:
    // Where the managed window with the title stands among the shown ones, the bottom first; -1 where it
    // is not shown.
    int Level(const std::string& title) {
        const std::vector<fixtures::TopLevel> tops = server.MappedTopLevels();
        for (std::size_t at = 0; at < tops.size(); ++at)
            if (tops[at].title == title) return static_cast<int>(at);
        return -1;
    }
    bool CallsForAttention(const std::string& title) {
        const std::vector<std::string> states = server.States(Client(title));
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_DEMANDS_ATTENTION") != states.end();
    }
};

// A network battle's chat, owned by the frame and shown without the activation, is moved to its place and
// sized as the battle opens while the first box over the frame has the keyboard; the frame is sized under
// a box too. Neither calls for attention, the box stays above both and keeps the keyboard.
TEST_F(SdlScreenSizedUnderIcewm, AWindowSizedUnderABoxWithTheKeyboardAsksNoAttention) {
    HWND frame = ShowFrame("SdlSizedOwner", 500, 400);
    ASSERT_NE(nullptr, frame);
    HWND chat = CreateWindow("SdlSizedOwner", "Chat", WS_POPUP | WS_CAPTION | WS_SYSMENU, 250, 150, 200, 120,
                             frame, nullptr, nullptr, nullptr);
    ShowWindow(chat, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(Await([&] { return Client("Chat") != 0; }));
    struct Case {
        HWND window;
        const char* title;
        RECT to;
    };
    for (const Case& each :
         {Case{chat, "Chat", {300, 10, 620, 200}}, Case{frame, "Battle", {0, 0, 560, 440}}}) {
        SCOPED_TRACE(each.title);
        // The box stands over the chat, as the battle's first question stands over the battle.
        HWND box = CreateWindow("SdlSizedOwner", "Question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 100,
                                220, 160, frame, nullptr, nullptr, nullptr);
        EnableWindow(frame, FALSE);
        SetActiveWindow(box);
        ASSERT_TRUE(Await([&] { return Client("Question") != 0 && server.Focus() == Client("Question"); }));
        SetWindowPos(each.window, nullptr, each.to.left, each.to.top, each.to.right - each.to.left,
                     each.to.bottom - each.to.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Long enough for the manager to take the change and mark the window.
        Settle(std::chrono::milliseconds(800));
        EXPECT_FALSE(CallsForAttention(each.title));
        EXPECT_GT(Level("Question"), Level(each.title)) << "the box is not above the sized window";
        EXPECT_EQ(Client("Question"), server.Focus());
        EnableWindow(frame, TRUE);
        SetActiveWindow(frame);
        DestroyWindow(box);
        EXPECT_TRUE(Await([&] { return Client("Question") == 0; }));
    }
    EXPECT_FALSE(CallsForAttention("Chat"));
    DestroyWindow(chat);
    DestroyWindow(frame);
}

}  // namespace
}  // namespace sdlscreentest
