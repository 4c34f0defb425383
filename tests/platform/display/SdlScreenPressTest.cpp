// The pointer's button on the SDL2 backend through a real X server: a press taken with the focus change of
// a window just shown, a press on a window without the keyboard, a release on a window closed before the
// program took it, and a window dragged by its caption past its edge.
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

// The fixture comes last: it brings the X headers.
#include "tests/platform/display/SdlScreenFixture.h"

namespace sdlscreentest {
namespace {

// A visible top-level popup of the class `name`, made with `proc`, at each screen box; none when the class
// could not be made.
std::vector<HWND> MakePopups(const char* name, WNDPROC proc, const std::vector<RECT>& boxes) {
    if (!RegisterPopupClass(name, proc)) return {};
    std::vector<HWND> windows;
    for (const RECT& box : boxes)
        windows.push_back(CreateWindow(name, "", WS_POPUP | WS_VISIBLE, box.left, box.top,
                                       box.right - box.left, box.bottom - box.top, nullptr, nullptr, nullptr,
                                       nullptr));
    return windows;
}

// A window shown under the pointer gets the keyboard from the display; a program busy meanwhile takes the
// focus change and the player's press on the window at once, and the press is the player's click all the
// same.
TEST_F(SdlScreen, APressTakenWithTheFocusChangeOfAWindowJustShownIsAClick) {
    static int presses = 0;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_LBUTTONDOWN) ++presses;
        return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = "SdlPressed";
    ASSERT_NE(0, RegisterClass(&windowClass));
    HWND frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, kFrame) == Headless(frame); }));
    const RECT box{kFrame.left + 100, kFrame.top + 40, kFrame.left + 180, kFrame.top + 100};
    MovePointer(x, POINT{box.left + 20, box.top + 20});
    Settle();
    Window before = 0;
    int revert = 0;
    XGetInputFocus(x, &before, &revert);

    HWND shown = CreateWindow("SdlPressed", "shown", WS_POPUP | WS_VISIBLE, box.left, box.top,
                              box.right - box.left, box.bottom - box.top, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, shown);
    test.DispatchPending();
    screen->Present();
    // The press comes once the display has given the window the keyboard, before the program looks.
    Window focus = before;
    for (int tries = 0; tries < 200 && focus == before; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        XGetInputFocus(x, &focus, &revert);
    }
    ASSERT_NE(before, focus) << "the display never gave the window shown the keyboard";
    PressFirstButton(x);
    presses = 0;
    // Under a window manager the press comes once the manager, which takes it first, has let it through.
    Await([&] { return presses > 0; }, std::chrono::seconds(2));
    EXPECT_EQ(1, presses) << "the press taken with the focus change was dropped";
    DestroyWindow(shown);
    DestroyWindow(frame);
    screen->Present();
}

// A press on a window while another one has the keyboard: the pointer is where the player holds it all
// through the click, not at the edge of the window with the keyboard.
TEST_F(SdlScreen, APressOnAWindowWithoutTheKeyboardMovesThePointerNowhere) {
    static std::vector<POINT> moves;
    const auto proc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_MOUSEMOVE) {
            POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ClientToScreen(window, &at);
            moves.push_back(at);
        }
        return DefWindowProc(window, message, wParam, lParam);
    };
    const RECT pressedBox{20, 20, 140, 120}, keyboardBox{260, 20, 380, 120};
    const std::vector<HWND> windows = MakePopups("SdlMoves", proc, {pressedBox, keyboardBox});
    ASSERT_TRUE(windows.size() == 2 && windows[0] != nullptr && windows[1] != nullptr);
    HWND pressed = windows[0];
    HWND keyboard = windows[1];
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    SetActiveWindow(keyboard);
    ASSERT_TRUE(Await([&] { return Screenshot(x, keyboardBox) == Headless(keyboard); }));
    const POINT at{80, 70};
    MovePointer(x, at);
    Settle();
    moves.clear();
    PressFirstButton(x);
    Settle();
    ASSERT_EQ(pressed, GetActiveWindow()) << "the press never came";
    for (const POINT& move : moves)
        EXPECT_TRUE(move.x == at.x && move.y == at.y) << "the pointer moved to " << move.x << "," << move.y;
    DestroyWindow(keyboard);
    DestroyWindow(pressed);
    screen->Present();
}

// A window closed between the display's press on it and the program's look at the release, as a dropped
// list closed by its press: the release still comes, at the pointer, and the next click is whole.
TEST_F(SdlScreen, AReleaseOnAWindowClosedBeforeTheProgramTookItIsNotLostNorIsTheNextPress) {
    static std::vector<std::pair<HWND, UINT>> buttons;
    const auto proc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) buttons.emplace_back(window, message);
        return DefWindowProc(window, message, wParam, lParam);
    };
    const RECT baseBox{20, 20, 380, 220}, listBox{200, 40, 300, 140};
    const std::vector<HWND> windows = MakePopups("SdlButtons", proc, {baseBox, listBox});
    ASSERT_TRUE(windows.size() == 2 && windows[0] != nullptr && windows[1] != nullptr);
    HWND base = windows[0];
    HWND list = windows[1];
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    ASSERT_TRUE(Await([&] { return Screenshot(x, listBox) == Headless(list); }));
    MovePointer(x, POINT{250, 90});
    Settle();
    buttons.clear();
    const auto take = [&] {
        screen->PumpEvents();
        test.DispatchPending();
    };
    XTestFakeButtonEvent(x, 1, 1, 0);
    XSync(x, 0);
    // Under a window manager the press comes once the manager, which takes it first, has let it through.
    Await([&] { return !buttons.empty(); }, std::chrono::seconds(2));
    ASSERT_EQ(buttons, (std::vector<std::pair<HWND, UINT>>{{list, WM_LBUTTONDOWN}}))
        << "the press never came";
    // Let go at once; the press closes the list before the program looks again.
    XTestFakeButtonEvent(x, 1, 0, 0);
    XSync(x, 0);
    DestroyWindow(list);
    screen->Present();
    take();
    EXPECT_EQ(buttons.back(), std::pair(base, static_cast<UINT>(WM_LBUTTONUP))) << "the release was lost";
    buttons.clear();
    MovePointer(x, POINT{100, 100});
    PressFirstButton(x);
    ASSERT_TRUE(Await([&] { return buttons.size() >= 2; }, std::chrono::seconds(2)));
    EXPECT_EQ(buttons, (std::vector<std::pair<HWND, UINT>>{{base, WM_LBUTTONDOWN}, {base, WM_LBUTTONUP}}))
        << "the next click lost its press";
    DestroyWindow(base);
    screen->Present();
}

// A window dragged by its caption follows the pointer wherever it goes in one motion, past the window's
// edge included, as a captured mouse does.
struct Drag {
    static Display* x;
    static POINT to;
    static bool moved;
    // Once the move loop waits, the pointer goes to `to` in one motion and the button is let go there.
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && wParam == MSGF_MOVE && !moved) {
            moved = true;
            MovePointer(x, to);
            XTestFakeButtonEvent(x, 1, 0, 0);
            XSync(x, 0);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};
Display* Drag::x = nullptr;
POINT Drag::to{};
bool Drag::moved = false;

TEST_F(SdlScreen, AWindowDraggedByItsCaptionFollowsThePointerPastItsEdge) {
    ASSERT_TRUE(RegisterPopupClass("SdlDragged", Drag::Proc));
    ASSERT_TRUE(OpenScreen());
    Display* x = XDisplay();
    Drag::x = x;
    const RECT box{200, 150, 400, 270};
    for (const POINT by : {POINT{0, -88}, POINT{-50, -50}, POINT{180, 140}}) {
        SCOPED_TRACE(::testing::Message() << "moved by " << by.x << "," << by.y);
        HWND window =
            CreateWindow("SdlDragged", "dragged", WS_POPUP | WS_CAPTION | WS_VISIBLE, box.left, box.top,
                         box.right - box.left, box.bottom - box.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(Await([&] { return Screenshot(x, box) == Headless(window); }));
        const POINT from{box.left + 60, box.top + 8};
        ASSERT_EQ(HTCAPTION, SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)));
        MovePointer(x, from);
        Settle();
        Drag::to = POINT{from.x + by.x, from.y + by.y};
        Drag::moved = false;
        // A move loop still waiting for the button's release after a while ends.
        SetTimer(window, 1, 3000, [](HWND, UINT, UINT_PTR, DWORD) { ReleaseCapture(); });
        XTestFakeButtonEvent(x, 1, 1, 0);
        XSync(x, 0);
        RECT now{};
        EXPECT_TRUE(Await([&] {
            GetWindowRect(window, &now);
            return Drag::moved && now.left == box.left + by.x && now.top == box.top + by.y;
        })) << "the window went to "
            << now.left << "," << now.top;
        DestroyWindow(window);
        screen->Present();
    }
}

}  // namespace
}  // namespace sdlscreentest
