// Menus, keys, typing, overlapping windows and modality through the SDL2 backend on a real X server
// (Xvfb, started here), by real keys and clicks as a person gives them: moving between menu titles leaves
// one pop-up open and Escape closes it, a letter with Alt, sent in one burst, opens its title from a child
// window and a letter in the open menu chooses its item, every printable character typed reaches an edit
// control after another window closed, a click lands on the window drawn on top, an always-on-top pop-up
// stays above windows activated after it, and a message box blocks the window it belongs to.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/boxwindows.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/window.h"
#include "tests/fixtures/ScreenTest.h"

namespace {

using RealInputClock = std::chrono::steady_clock;

class RealInput : public fixtures::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(OpenScreen());
    }

    void* x() const { return server.Connection(); }
};

// The windows of the tests: each paints its client area with its stock brush and notes what reaches it.
struct InputSeen {
    std::vector<UINT> commands;
    std::vector<HWND> pressed;
    std::vector<WPARAM> pressedKeys;  // the button flags each press came with
    std::string typed;                // the characters that reached a window
    std::function<void()> idle;       // a step of the script, called while a modal loop waits
};
InputSeen* inputSeen = nullptr;

LRESULT InputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc, &client,
                     static_cast<HBRUSH>(
                         GetStockObject(static_cast<int>(GetWindowLongPtr(window, GWLP_USERDATA)))));
            EndPaint(window, &paint);
            return 0;
        }
        case WM_COMMAND:
            if (inputSeen != nullptr) inputSeen->commands.push_back(LOWORD(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            if (inputSeen != nullptr) inputSeen->pressed.push_back(window);
            if (inputSeen != nullptr) inputSeen->pressedKeys.push_back(wParam);
            return 0;
        case WM_CHAR:
            if (inputSeen != nullptr) inputSeen->typed += static_cast<char>(wParam);
            return 0;
        case WM_ENTERIDLE:
            if (inputSeen != nullptr && inputSeen->idle) inputSeen->idle();
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

HWND MakeInputWindow(const RECT& place, DWORD style, int brush, HWND parent = nullptr) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = InputWindowProc;
    windowClass.lpszClassName = "RealInputWindow";
    RegisterClass(&windowClass);
    HWND window =
        CreateWindow("RealInputWindow", "input", style & ~WS_VISIBLE, place.left, place.top,
                     place.right - place.left, place.bottom - place.top, parent, nullptr, nullptr, nullptr);
    SetWindowLongPtr(window, GWLP_USERDATA, brush);
    if ((style & WS_VISIBLE) != 0) ShowWindow(window, SW_SHOW);
    // A modal loop that waits calls the script again at each tick.
    SetTimer(window, 1, 50, nullptr);
    return window;
}

// The open pop-up menus.
int OpenPopups() {
    int open = 0;
    for (HWND window : platform::TopLevelWindows()) {
        char name[16] = {};
        GetClassName(window, name, sizeof name);
        if (std::string(name) == "#32768" && IsWindowVisible(window)) ++open;
    }
    return open;
}

// The middle of a title of the window's menu bar on the screen.
POINT RealMenuTitle(HWND window, int item) {
    RECT rect{};
    GetWindowRect(window, &rect);
    for (LONG y = rect.top; y < rect.bottom; y += 2)
        for (LONG x = rect.left; x < rect.right; x += 2)
            if (platform::MenuBarItemAt(window, POINT{x, y}) == item) {
                LONG right = x;
                while (platform::MenuBarItemAt(window, POINT{right + 1, y}) == item) ++right;
                return POINT{(x + right) / 2, y + GetSystemMetrics(SM_CYMENU) / 2};
            }
    return POINT{-1, -1};
}

// A menu bar of three titles with their letters, each with items of their own letters; the Unit title's
// letter is also an item's in its menu.
HMENU MakeRealInputMenuBar() {
    HMENU bar = CreateMenu();
    const std::vector<std::pair<const char*, std::vector<std::pair<const char*, UINT>>>> titles{
        {"&Game", {{"&Save", 11}, {"E&xit", 12}}},
        {"&Leader", {{"&Move", 21}}},
        {"&Unit", {{"Centre On &Unit", 33}, {"&Rally", 31}, {"&Volley", 32}}},
    };
    for (const auto& [title, items] : titles) {
        HMENU popup = CreatePopupMenu();
        for (const auto& [text, id] : items) AppendMenu(popup, MF_STRING, id, text);
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    return bar;
}

// A script run step by step while a modal loop waits: each step once the one before it is `gapMs` old.
class InputScript {
  public:
    InputScript(std::vector<std::function<void()>> steps, int gapMs)
        : steps_(std::move(steps)), gapMs_(gapMs) {}
    void operator()() {
        if (next_ >= steps_.size() || RealInputClock::now() - last_ < std::chrono::milliseconds(gapMs_))
            return;
        last_ = RealInputClock::now();
        steps_[next_++]();
    }
    bool Done() const { return next_ >= steps_.size(); }

  private:
    std::vector<std::function<void()>> steps_;
    int gapMs_;
    std::size_t next_ = 0;
    RealInputClock::time_point last_ = RealInputClock::now();
};

TEST_F(RealInput, MovingBetweenMenuTitlesLeavesOnePopupOpenAndEscapeClosesIt) {
    InputSeen seen;
    inputSeen = &seen;
    HWND frame =
        MakeInputWindow(RECT{40, 30, 400, 250}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, WHITE_BRUSH);
    SetMenu(frame, MakeRealInputMenuBar());
    Settle();
    std::vector<int> open;
    // The program's own code lets go of the pointer while the menu is open, as a timer of the game does.
    InputScript script(
        {[&] { ReleaseCapture(); }, [&] { fixtures::XMovePointer(x(), RealMenuTitle(frame, 1)); },
         [&] {
             open.push_back(OpenPopups());
             fixtures::XMovePointer(x(), RealMenuTitle(frame, 2));
         },
         [&] { fixtures::XClick(x(), 1); },
         [&] {
             open.push_back(OpenPopups());
             fixtures::XPressKeys(x(), {"Escape"});
         },
         [&] {
             open.push_back(OpenPopups());
             fixtures::XPressKeys(x(), {"Escape"});
         }},
        300);
    const auto until = RealInputClock::now() + std::chrono::seconds(10);
    seen.idle = [&] {
        script();
        // A loop still open after the script ends is closed, so that the test ends.
        if (script.Done() && RealInputClock::now() > until) fixtures::XPressKeys(x(), {"Escape"});
    };
    fixtures::XMovePointer(x(), RealMenuTitle(frame, 0));
    Settle();
    fixtures::XClick(x(), 1);
    EXPECT_TRUE(Await([&] { return script.Done(); }, std::chrono::seconds(15)));
    EXPECT_TRUE(Await([] { return OpenPopups() == 0; }));
    seen.idle = nullptr;
    // Hovering to the next title and clicking the one after it leave one pop-up each; the first Escape
    // closes it, the second leaves the bar.
    EXPECT_EQ((std::vector<int>{1, 1, 0}), open);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(seen.commands.empty());
    inputSeen = nullptr;
    DestroyWindow(frame);
}

TEST_F(RealInput, AltAndALetterInOneBurstOpenTheTitleFromAChildAndALetterChoosesTheItem) {
    InputSeen seen;
    inputSeen = &seen;
    HWND frame =
        MakeInputWindow(RECT{40, 30, 400, 250}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, WHITE_BRUSH);
    SetMenu(frame, MakeRealInputMenuBar());
    HWND child = MakeInputWindow(RECT{10, 10, 100, 100}, WS_CHILD | WS_VISIBLE, GRAY_BRUSH, frame);
    SetFocus(child);
    Settle();
    int open = -1;
    InputScript script({[&] {
                           open = OpenPopups();
                           fixtures::XPressKeys(x(), {"r"});
                       }},
                       300);
    const auto until = RealInputClock::now() + std::chrono::seconds(8);
    seen.idle = [&] {
        script();
        if (script.Done() && RealInputClock::now() > until) fixtures::XPressKeys(x(), {"Escape"});
    };
    // Alt down, U down, U up, Alt up with no pause, all with the display before the program takes any.
    fixtures::XPressKeys(x(), {"Alt_L", "u"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Await([&] { return !seen.commands.empty(); }));
    seen.idle = nullptr;
    EXPECT_EQ(1, open) << "Alt+U did not open the Unit menu";
    EXPECT_EQ((std::vector<UINT>{31}), seen.commands);
    EXPECT_EQ("", seen.typed) << "the menu's letter was typed as well";
    EXPECT_EQ(0, OpenPopups());
    inputSeen = nullptr;
    DestroyWindow(frame);
}

TEST_F(RealInput, EveryPrintableCharacterTypedReachesTheEditAfterAnotherWindowClosed) {
    HWND frame = MakeInputWindow(RECT{40, 30, 400, 150}, WS_POPUP | WS_VISIBLE, WHITE_BRUSH);
    HWND edit = CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24, frame,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    // A window shown over the frame and closed again, as a dialog is: the keyboard comes back.
    HWND other = MakeInputWindow(RECT{100, 200, 300, 300}, WS_POPUP | WS_VISIBLE, BLACK_BRUSH);
    Settle();
    DestroyWindow(other);
    SetFocus(edit);
    Settle();
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    fixtures::XType(x(), printable);
    auto text = [edit] {
        std::string typed(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
        typed.resize(
            static_cast<std::size_t>(GetWindowText(edit, typed.data(), static_cast<int>(typed.size()))));
        return typed;
    };
    Await([&] { return text().size() >= printable.size(); });
    EXPECT_EQ(printable, text());
    DestroyWindow(frame);
}

TEST_F(RealInput, AClickLandsOnTheWindowDrawnOnTop) {
    InputSeen seen;
    inputSeen = &seen;
    HWND white = MakeInputWindow(RECT{40, 30, 240, 150}, WS_POPUP | WS_VISIBLE, WHITE_BRUSH);
    HWND black = MakeInputWindow(RECT{140, 90, 340, 210}, WS_POPUP | WS_VISIBLE, BLACK_BRUSH);
    const POINT overlap{190, 120};
    const RECT pixel{overlap.x, overlap.y, overlap.x + 1, overlap.y + 1};
    // Each brought to the top in turn, the one drawn there takes the click.
    for (auto [top, colour] :
         {std::pair{white, 0xFFFFFFu}, std::pair{black, 0u}, std::pair{white, 0xFFFFFFu}}) {
        SetActiveWindow(top);
        const std::vector<uint32_t> drawn{colour};
        EXPECT_TRUE(Await([&] { return fixtures::XScreenshot(x(), pixel) == drawn; }))
            << "the window on top in the z-order is not the one drawn on top";
        seen.pressed.clear();
        fixtures::XMovePointer(x(), overlap);
        Settle();
        fixtures::XClick(x(), 1);
        EXPECT_TRUE(Await([&] { return !seen.pressed.empty(); }));
        EXPECT_EQ((std::vector<HWND>{top}), seen.pressed);
    }
    // Each click comes as one burst, pressed and let go: the press holds the button all the same.
    for (WPARAM keys : seen.pressedKeys) EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), keys);
    inputSeen = nullptr;
    DestroyWindow(black);
    DestroyWindow(white);
}

TEST_F(RealInput, AnAlwaysOnTopWindowIsDrawnAndClickedAboveWindowsActivatedAfterIt) {
    InputSeen seen;
    inputSeen = &seen;
    HWND frame = MakeInputWindow(RECT{20, 20, 400, 300}, WS_POPUP | WS_VISIBLE, GRAY_BRUSH);
    // A pop-up that stays on top, as a menu or a dropped list does, of the frame's class.
    HWND popup = CreateWindowEx(WS_EX_TOPMOST, "RealInputWindow", "on top", WS_POPUP, 60, 60, 150, 100, frame,
                                nullptr, nullptr, nullptr);
    SetWindowLongPtr(popup, GWLP_USERDATA, WHITE_BRUSH);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    const POINT overlap{120, 110};
    const RECT pixel{overlap.x, overlap.y, overlap.x + 1, overlap.y + 1};
    const std::vector<uint32_t> white{0xFFFFFFu};
    // The frame activated again, then a window made and shown over the pop-up: it stays drawn on top and
    // takes the click.
    std::vector<HWND> later;
    for (int step = 0; step < 2; ++step) {
        if (step == 0)
            SetActiveWindow(frame);
        else
            later.push_back(MakeInputWindow(RECT{80, 80, 300, 250}, WS_POPUP | WS_VISIBLE, BLACK_BRUSH));
        EXPECT_TRUE(Await([&] { return fixtures::XScreenshot(x(), pixel) == white; }))
            << "step " << step << ": the pop-up is not drawn on top";
        seen.pressed.clear();
        fixtures::XMovePointer(x(), overlap);
        Settle();
        fixtures::XClick(x(), 1);
        EXPECT_TRUE(Await([&] { return !seen.pressed.empty(); }));
        EXPECT_EQ((std::vector<HWND>{popup}), seen.pressed) << "step " << step;
    }
    // Where the pop-up does not reach, the window made last is on top.
    seen.pressed.clear();
    fixtures::XMovePointer(x(), POINT{250, 200});
    Settle();
    fixtures::XClick(x(), 1);
    EXPECT_TRUE(Await([&] { return !seen.pressed.empty(); }));
    EXPECT_EQ(later, seen.pressed);
    inputSeen = nullptr;
    for (HWND window : later) DestroyWindow(window);
    DestroyWindow(popup);
    DestroyWindow(frame);
}

TEST_F(RealInput, AMessageBoxBlocksTheWindowItBelongsTo) {
    InputSeen seen;
    inputSeen = &seen;
    HWND frame = MakeInputWindow(RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE, GRAY_BRUSH);
    // A modal dialog of the frame's is open: the frame is disabled under it, the dialog is where the person
    // works. A box the program raises for the frame blocks that dialog.
    HWND dialog = MakeInputWindow(RECT{20, 20, 200, 120}, WS_POPUP | WS_VISIBLE, WHITE_BRUSH, frame);
    EnableWindow(frame, FALSE);
    SetActiveWindow(dialog);
    Settle();
    bool dialogEnabled = true;
    InputScript script({[&] {
                            dialogEnabled = IsWindowEnabled(dialog) != FALSE;
                            fixtures::XMovePointer(x(), POINT{40, 60});
                        },
                        [&] { fixtures::XClick(x(), 1); }, [&] { fixtures::XPressKeys(x(), {"Return"}); }},
                       300);
    const auto until = RealInputClock::now() + std::chrono::seconds(8);
    seen.idle = [&] {
        script();
        // A box Enter did not reach is closed, so that the test ends.
        for (HWND window : platform::TopLevelWindows()) {
            char title[16] = {};
            GetWindowText(window, title, sizeof title);
            if (script.Done() && RealInputClock::now() > until && std::string(title) == "Save")
                PostMessage(window, WM_COMMAND, IDOK, 0);
        }
    };
    const int answer = platform::RunMessageBoxWindow(frame, "Not saved.", "Save", MB_OK);
    seen.idle = nullptr;
    EXPECT_EQ(IDOK, answer);
    EXPECT_FALSE(dialogEnabled) << "the dialog under the box stayed enabled";
    EXPECT_TRUE(seen.pressed.empty()) << "a click reached the dialog under the box";
    EXPECT_TRUE(IsWindowEnabled(dialog));
    EXPECT_EQ(dialog, GetActiveWindow());
    inputSeen = nullptr;
    DestroyWindow(frame);
}

}  // namespace
