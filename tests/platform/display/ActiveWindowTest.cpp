// The activation handed on: when the active window is hidden, minimised or destroyed, its owner or another
// top-level window that can take the activation takes it, and every caption shows whether its window is
// the active one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"

namespace {

constexpr DWORD kActivationFrame = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

LRESULT ActivationPlain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

void ActivationRegister() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ActivationPlain;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = "ActivationPlain";
    RegisterClass(&windowClass);
}

HWND ActivationMake(DWORD style, HWND owner, int at) {
    return CreateWindowEx(0, "ActivationPlain", "Window", kActivationFrame | style, 20 + at * 7, 20 + at * 5,
                          160, 90, owner, nullptr, nullptr, nullptr);
}

// A window the system may hand the activation to.
bool ActivationCanTake(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window) && !IsIconic(window);
}

// The colour shown at the left end of the window's caption bar, as 0x00BBGGRR.
COLORREF ActivationCaptionColour(HWND window) {
    std::optional<platform::SurfaceView> view = platform::WindowSurface(window, true);
    if (!view) return CLR_INVALID;
    const int inset = GetSystemMetrics(SM_CXFRAME) + 1;
    platform::SurfaceView pixel = *view;
    pixel.top += inset * view->stride + inset;
    pixel.width = 1;
    pixel.height = 1;
    uint32_t rgb = 0;
    platform::ComposeRgb(pixel, platform::SystemPalette(), &rgb);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// What must hold after every step: while some window can take the activation, a shown window has it and
// the focus is none or that window's; each shown window's caption is drawn in the colours of its state.
std::string ActivationBroken(const std::vector<HWND>& windows) {
    HWND active = GetActiveWindow();
    bool anyCanTake = false;
    for (HWND window : windows) anyCanTake = anyCanTake || ActivationCanTake(window);
    if (anyCanTake && (active == nullptr || !IsWindowVisible(active))) return "no shown window is active";
    if (GetFocus() != nullptr && GetFocus() != active) return "the focus is outside the active window";
    for (HWND window : windows) {
        if (!IsWindowVisible(window) || IsIconic(window)) continue;
        const COLORREF want = GetSysColor(window == active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        if (ActivationCaptionColour(window) != want)
            return std::string("a caption is drawn ") + (window == active ? "inactive" : "active");
    }
    return "";
}

TEST(ActiveWindow, TheLastWindowGoneHandsItToTheOwnerAndTheCaptionsFollow) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    ActivationRegister();
    HWND main = ActivationMake(WS_VISIBLE, nullptr, 0);
    HWND other = ActivationMake(WS_VISIBLE, nullptr, 1);
    HWND dialog = ActivationMake(WS_VISIBLE, main, 2);
    test.DispatchPending();
    EXPECT_EQ(dialog, GetActiveWindow());
    DestroyWindow(dialog);
    test.DispatchPending();
    EXPECT_EQ(main, GetActiveWindow()) << "the owner, although another window lies above it";
    EXPECT_EQ(main, GetFocus());
    EXPECT_EQ("", ActivationBroken({main, other}));
    ShowWindow(main, SW_HIDE);
    test.DispatchPending();
    EXPECT_EQ(other, GetActiveWindow());
    EXPECT_EQ("", ActivationBroken({main, other}));
    ShowWindow(other, SW_MINIMIZE);
    test.DispatchPending();
    EXPECT_EQ(nullptr, GetActiveWindow()) << "nothing left that can take it";
    EXPECT_EQ(nullptr, GetFocus());
}

// Any sequence of making, showing, hiding, minimising, restoring, activating and destroying top-level
// windows, some owned and some disabled, keeps the law above.
TEST(ActiveWindow, EverySequenceLeavesAShownWindowActiveWithItsCaption) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        platform::TestPlatform test;
        platform::TestDisplay display;
        ActivationRegister();
        std::mt19937 random(seed);
        std::vector<HWND> windows;
        const auto any = [&] { return windows[random() % windows.size()]; };
        for (int step = 0; step < 80; ++step) {
            const unsigned choice = windows.size() < 2 ? 0 : random() % 8;
            std::string what;
            if (choice == 0) {
                HWND owner = !windows.empty() && random() % 3 == 0 ? any() : nullptr;
                // A disabled window is made hidden and only ever shown without activation.
                const bool disabled = random() % 6 == 0;
                const DWORD style = disabled ? WS_DISABLED : random() % 3 != 0 ? WS_VISIBLE : 0;
                windows.push_back(ActivationMake(style, owner, static_cast<int>(windows.size() % 9)));
                what = "make";
            } else {
                HWND window = any();
                const bool enabled = IsWindowEnabled(window);
                switch (choice) {
                    case 1:
                        ShowWindow(window, enabled ? SW_SHOW : SW_SHOWNOACTIVATE);
                        what = "show";
                        break;
                    case 2:
                        // With no window active, a window shown without activation stays inactive.
                        ShowWindow(window,
                                   enabled && GetActiveWindow() == nullptr ? SW_SHOW : SW_SHOWNOACTIVATE);
                        what = "show without activation";
                        break;
                    case 3:
                    case 4:
                        ShowWindow(window, SW_HIDE);
                        what = "hide";
                        break;
                    case 5:
                        ShowWindow(window, random() % 2 == 0 ? SW_MINIMIZE
                                           : enabled         ? SW_RESTORE
                                                             : SW_SHOWNOACTIVATE);
                        what = "minimise or restore";
                        break;
                    case 6:
                        if (ActivationCanTake(window)) SetActiveWindow(window);
                        what = "activate";
                        break;
                    default:
                        DestroyWindow(window);
                        what = "destroy";
                        break;
                }
            }
            std::erase_if(windows, [](HWND window) { return !IsWindow(window); });
            test.DispatchPending();
            const std::string broken = ActivationBroken(windows);
            ASSERT_EQ("", broken) << "seed " << seed << ", step " << step << " (" << what << ")";
        }
    }
}

}  // namespace
