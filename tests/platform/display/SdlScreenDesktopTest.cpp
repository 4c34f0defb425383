// The SDL2 backend's windows to the desktop and its window manager on a real X server: a menu ends when the
// manager activates another program's window, an owned window shown without the activation asks icewm for
// no attention, the keyboard stays with the program as a box closes unless another program is activated, a
// box the manager minimised alone comes back, and an owned window stays above its frame through each
// change of the frame's size.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/menus.h"
#include "tests/platform/display/ScreenPicture.h"

// The fixture comes last: it brings the X headers.
#include "tests/platform/display/SdlScreenFixture.h"

namespace sdlscreentest {
namespace {

// A menu open while the window manager activates another program's window (its task bar, a click on that
// window) ends: it would float over that window, and the program stay in its menu loop.
struct Elsewhere {
    static fixtures::XServer* server;
    static unsigned long other;
    static bool activated;
    static int idles;
    static std::chrono::steady_clock::time_point until;
    static bool gaveUp;
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            // Once the menu shows, a few looks later.
            if (!activated && ++idles > 5) {
                activated = true;
                server->Activate(other);
            } else if (std::chrono::steady_clock::now() > until) {
                gaveUp = true;
                SendMessage(window, WM_CANCELMODE, 0, 0);
            }
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};
fixtures::XServer* Elsewhere::server = nullptr;
unsigned long Elsewhere::other = 0;
bool Elsewhere::activated = false;
int Elsewhere::idles = 0;
std::chrono::steady_clock::time_point Elsewhere::until{};
bool Elsewhere::gaveUp = false;

TEST_F(SdlScreen, AMenuEndsWhenAnotherProgramsWindowIsActivated) {
    ASSERT_TRUE(RegisterPopupClass("SdlMenuFrame", Elsewhere::Proc));
    HWND frame = CreateWindow("SdlMenuFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    // Another program's window beside the program's.
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 360, 40, 200, 150, 0, 0, 0xFFFFFF);
    XMapWindow(x, other);
    XSync(x, 0);
    ASSERT_TRUE(Await([&] {
        return server.Focus() != 0 && server.Focus() != other && GetActiveWindow() == frame;
    })) << "the program's window never had the keyboard";
    Elsewhere::server = &server;
    Elsewhere::other = other;
    Elsewhere::activated = false;
    Elsewhere::idles = 0;
    Elsewhere::gaveUp = false;
    Elsewhere::until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop looks again this often, whatever comes.
    SetTimer(frame, 1, 50, nullptr);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 9, "&Details");
    const UINT chosen = TrackPopupMenu(popup, TPM_RETURNCMD, 60, 60, 0, frame, nullptr);
    DestroyMenu(popup);
    KillTimer(frame, 1);
    EXPECT_EQ(0u, chosen);
    EXPECT_FALSE(Elsewhere::gaveUp) << "the menu stayed open over the other program's window";
    EXPECT_EQ(other, server.Focus());
    EXPECT_EQ(nullptr, GetActiveWindow());
    // The program's window activated again through the manager is the active window again.
    fixtures::XWindow shown = 0;
    for (const fixtures::TopLevel& top : server.MappedTopLevels())
        if (top.client != other && !top.overrideRedirect) shown = top.client;
    server.Activate(shown);
    EXPECT_TRUE(Await([&] { return GetActiveWindow() == frame; }));
    XDestroyWindow(x, other);
    DestroyWindow(frame);
    screen->Present();
}

bool HasState(const std::vector<std::string>& states, const char* state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// A window owned by the frame and shown without the activation (a battle's commentary, shown as the battle
// starts) is neither listed in the task bar nor calls for attention, and the keyboard goes back to the
// frame: shown with the frame active, and shown while a box over the frame has the keyboard (a network
// battle's first question, or a wait for the other players), which the manager takes as a window it
// chose not to focus.
TEST_F(SdlScreenUnderIcewm, AnOwnedWindowShownWithoutTheActivationAsksNoAttention) {
    HWND frame = ShowFrame("SdlOwner", 500, 400);
    ASSERT_NE(nullptr, frame);
    struct Case {
        const char* title;
        bool underBox;
    };
    for (const Case& each : {Case{"Commentary", false}, Case{"Chat", true}}) {
        SCOPED_TRACE(each.title);
        HWND box = nullptr;
        if (each.underBox) {
            box = CreateWindow("SdlOwner", "Question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 150, 80,
                               frame, nullptr, nullptr, nullptr);
            EnableWindow(frame, FALSE);
            SetActiveWindow(box);
            ASSERT_TRUE(
                Await([&] { return Client("Question") != 0 && server.Focus() == Client("Question"); }));
        }
        HWND owned = CreateWindow("SdlOwner", each.title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  300, 200, 200, 120, frame, nullptr, nullptr, nullptr);
        ShowWindow(owned, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(Await([&] { return Client(each.title) != 0; }));
        // Long enough for a manager to mark it.
        Settle(std::chrono::milliseconds(800));
        if (box != nullptr) {
            EnableWindow(frame, TRUE);
            SetActiveWindow(frame);
            DestroyWindow(box);
            Settle();
        }
        const std::vector<std::string> states = server.States(Client(each.title));
        EXPECT_FALSE(HasState(states, "_NET_WM_STATE_DEMANDS_ATTENTION"));
        EXPECT_TRUE(HasState(states, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(Await([&] { return server.Focus() == Client("Battle"); }));
        EXPECT_EQ(frame, GetActiveWindow());
        DestroyWindow(owned);
    }
    DestroyWindow(frame);
}

// As a box over the frame closes, the manager may put the keyboard elsewhere before it has taken in that the
// program gave it to the frame: on a window of the manager's own (icewm's policy as a focused window
// unmaps), which leaves the frame active and takes the keyboard back to it; on another program's window
// it activated, which deactivates the program.
TEST_F(SdlScreenUnderIcewm, AsABoxClosesTheKeyboardStaysUnlessAnotherProgramIsActivated) {
    ASSERT_TRUE(RegisterPopupClass("SdlBoxOwner", DefWindowProc));
    HWND frame = CreateWindow("SdlBoxOwner", "Battle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    auto* x = static_cast<Display*>(server.Connection());
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 420, 40, 150, 100, 0, 0, 0xFFFFFF);
    XMapWindow(x, other);
    XSync(x, 0);
    ASSERT_TRUE(Await([&] { return Client("Battle") != 0 && server.Focus() == Client("Battle"); }));
    // The manager's frame around the program's window: a window of the manager's own.
    fixtures::XWindow managers = 0;
    for (const fixtures::TopLevel& top : server.MappedTopLevels())
        if (top.client == Client("Battle")) managers = top.window;
    ASSERT_NE(0u, managers);
    ASSERT_NE(Client("Battle"), managers);
    struct Case {
        const char* taker;
        bool anotherProgram;
    };
    for (const Case& each : {Case{"the manager's own window", false}, Case{"another program's window", true},
                             Case{"the manager's own window, the program active again", false}}) {
        SCOPED_TRACE(each.taker);
        if (GetActiveWindow() != frame) {
            server.Activate(Client("Battle"));
            ASSERT_TRUE(Await([&] { return GetActiveWindow() == frame; }));
        }
        HWND box = CreateWindow("SdlBoxOwner", "Question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 150,
                                80, frame, nullptr, nullptr, nullptr);
        EnableWindow(frame, FALSE);
        SetActiveWindow(box);
        ASSERT_TRUE(Await([&] { return Client("Question") != 0 && server.Focus() == Client("Question"); }));
        EnableWindow(frame, TRUE);
        SetActiveWindow(frame);
        DestroyWindow(box);
        screen->Present();
        if (each.anotherProgram) {
            server.Activate(other);
        } else {
            XSetInputFocus(x, managers, RevertToPointerRoot, CurrentTime);
            XSync(x, 0);
        }
        if (each.anotherProgram) {
            EXPECT_TRUE(Await([&] { return server.Focus() == other && GetActiveWindow() == nullptr; }));
        } else {
            EXPECT_TRUE(Await([&] { return server.Focus() == Client("Battle"); }));
            EXPECT_EQ(frame, GetActiveWindow());
        }
    }
    XDestroyWindow(x, other);
    DestroyWindow(frame);
    screen->Present();
}

// A box has no minimise button, and nothing shows it again once the manager has minimised it alone (icewm's
// Alt+F9 on the window with the keyboard): its frame would stay disabled under a box the player cannot
// reach. The box comes back at once with the keyboard, also to a program that only waits for input;
// minimised with its frame, it stays down until the frame comes back.
TEST_F(SdlScreenUnderIcewm, ABoxMinimisedAloneComesBackWithTheKeyboard) {
    RealClock clock;
    HWND frame = ShowFrame("SdlModalOwner", 400, 300);
    ASSERT_NE(nullptr, frame);
    HWND box =
        CreateWindow("SdlModalOwner", "Leader Control", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100,
                     100, 180, 100, frame, nullptr, nullptr, nullptr);
    EnableWindow(frame, FALSE);
    SetActiveWindow(box);
    ASSERT_TRUE(
        Await([&] { return Client("Leader Control") != 0 && server.Focus() == Client("Leader Control"); }));
    const fixtures::XWindow boxClient = Client("Leader Control");
    const auto up = [&] {
        return Client("Leader Control") == boxClient &&
               !HasState(server.States(boxClient), "_NET_WM_STATE_HIDDEN") && server.Focus() == boxClient;
    };
    // The second time, the program only waits for input, as one does with nothing drawing: no timer and no
    // other event wakes it, and the box comes back all the same, well before its wait would end.
    for (const bool idle : {false, true}) {
        SCOPED_TRACE(idle ? "waiting for input" : "busy");
        server.Iconify(boxClient);
        ASSERT_TRUE(server.ManagerCaughtUp());
        if (idle) {
            // Another thread watches the server, and ends the wait once the box is back or it gave up.
            std::atomic<bool> back = false;
            std::thread watcher([&] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!(back = up()) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                PostMessage(frame, WM_NULL, 0, 0);
            });
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, 0);
            watcher.join();
            EXPECT_TRUE(back);
        } else {
            EXPECT_TRUE(Await(up));
        }
        // Stays up: the manager's minimise is not taken again later.
        Settle();
        EXPECT_TRUE(up());
        EXPECT_FALSE(IsIconic(box));
        EXPECT_FALSE(IsIconic(frame));
        EXPECT_EQ(box, GetActiveWindow());
    }
    // The frame minimised takes the box with it; shown again, both are back and the box has the keyboard.
    const fixtures::XWindow frameClient = Client("Battle");
    server.Iconify(frameClient);
    EXPECT_TRUE(Await([&] { return IsIconic(frame) != FALSE && Client("Leader Control") == 0; }));
    Settle();
    EXPECT_EQ(0u, Client("Leader Control"));
    server.Activate(frameClient);
    EXPECT_TRUE(Await([&] { return IsIconic(frame) == FALSE && up(); }));
    EnableWindow(frame, TRUE);
    DestroyWindow(box);
    DestroyWindow(frame);
    screen->Present();
}

// A maximised frame with a window it owns over it, restored, maximised again and activated: the display
// shows at every step what the program's own order and pictures show, the owned window above the frame
// and the frame drawn whole in its new size as soon as the display has taken it, also where the display
// takes a size the program has already changed again.
TEST_F(SdlScreen, AnOwnedWindowStaysAboveItsFrameWhichShowsWholeAfterEachChangeOfSize) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT all{};
        GetClientRect(window, &all);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    };
    windowClass.lpszClassName = "SdlSized";
    ASSERT_NE(0, RegisterClass(&windowClass));
    ASSERT_TRUE(RegisterPopupClass("SdlOwned", ButtonProc));
    HWND frame = CreateWindow("SdlSized", "frame", WS_OVERLAPPEDWINDOW, 40, 30, 360, 260, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    const RECT ownedBox{120, 110, 300, 200};
    HWND owned = CreateWindow("SdlOwned", "owned", WS_POPUP | WS_VISIBLE, ownedBox.left, ownedBox.top,
                              ownedBox.right - ownedBox.left, ownedBox.bottom - ownedBox.top, frame, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, owned);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    const RECT whole{0, 0, 640, 480};
    ASSERT_TRUE(Await([&] { return Screenshot(x, whole) == platform::testing::ScreenPicture(whole); }))
        << "the X server never showed the maximised frame and its window";
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"restored", [&] { ShowWindow(frame, SW_RESTORE); }},
        {"maximised", [&] { ShowWindow(frame, SW_MAXIMIZE); }},
        {"with the owned window active", [&] { SetActiveWindow(owned); }},
        {"with the frame active", [&] { SetActiveWindow(frame); }},
        {"restored again", [&] { ShowWindow(frame, SW_RESTORE); }},
        {"maximised and restored before the display answers",
         [&] {
             for (int show : {SW_MAXIMIZE, SW_RESTORE}) {
                 ShowWindow(frame, show);
                 test.DispatchPending();
                 screen->Present();
             }
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // The display's answers to the change come and are taken.
        Settle(std::chrono::milliseconds(150));
        RECT frameBox{};
        GetWindowRect(frame, &frameBox);
        EXPECT_EQ(Screenshot(x, ownedBox), Headless(owned))
            << "the owned window is not on top with the frame " << name;
        const RECT below{std::max<LONG>(frameBox.left, 0), std::max<LONG>(frameBox.top, 0),
                         std::min<LONG>(frameBox.right, whole.right), ownedBox.top};
        EXPECT_EQ(Screenshot(x, below), platform::testing::ScreenPicture(below))
            << "the frame " << name << " is not drawn";
    }
    DestroyWindow(owned);
    DestroyWindow(frame);
    screen->Present();
}

}  // namespace
}  // namespace sdlscreentest
