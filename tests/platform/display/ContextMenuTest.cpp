// WM_CONTEXTMENU: asked by a right click at the pointer's screen point and by Shift+F10 or the menu key
// with (-1, -1), handed from a child to its parents until one answers it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/contextmenu.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"

namespace {

// Records each WM_CONTEXTMENU that reaches three nested windows sharing one window procedure. The
// procedure notes the request, then either answers it or lets DefWindowProc hand it to the parent,
// so the order of the records is the order of the climb. The tests inject mouse or key input,
// dispatch it, and only then read the records. The records and the answering window are file-level
// state, which the fixture resets before it creates its windows.
struct Request {
    HWND receiver;
    HWND from;
    int x, y;
};
std::vector<Request> requests;
// While this is null nobody answers, and a request climbs all the way to the frame.
HWND answering = nullptr;  // the window that answers the request itself

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONTEXTMENU) {
        // The casts to SHORT keep the sign: a keyboard request's 0xFFFF halves read as -1, not
        // 65535.
        requests.push_back({window, reinterpret_cast<HWND>(wParam), static_cast<SHORT>(LOWORD(lParam)),
                            static_cast<SHORT>(HIWORD(lParam))});
        if (window == answering) return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class ContextMenu : public ::testing::Test {
  protected:
    ContextMenu() {
        requests.clear();
        answering = nullptr;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "ContextMenuTest";
        RegisterClass(&windowClass);
        frame = CreateWindow("ContextMenuTest", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
        middle = CreateWindow("ContextMenuTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, frame, nullptr,
                              nullptr, nullptr);
        inner = CreateWindow("ContextMenuTest", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, middle, nullptr,
                             nullptr, nullptr);
    }
    // Destroying the frame destroys its child and grandchild too, while the display member is
    // still alive.
    ~ContextMenu() override { DestroyWindow(frame); }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND frame = nullptr, middle = nullptr, inner = nullptr;
};

TEST_F(ContextMenu, ARightClickAsksAtTheScreenPointAndTheRequestClimbsToTheWindowThatAnswersIt) {
    // The inner window starts at (20, 20) of the middle one, so this point is (50, 60) there. It
    // lies inside all three windows, and the innermost gets the click.
    POINT at{30, 40};
    ClientToScreen(inner, &at);
    platform::SendMouseInput(WM_MOUSEMOVE, at, 0);
    platform::SendMouseInput(WM_RBUTTONDOWN, at, MK_RBUTTON);
    platform::SendMouseInput(WM_RBUTTONUP, at, 0);
    test.DispatchPending();
    ASSERT_EQ(3u, requests.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((std::vector<HWND>{inner, middle, frame})[i], requests[i].receiver);
        // The sender stays the clicked window however far the request has climbed.
        EXPECT_EQ(inner, requests[i].from);
        EXPECT_EQ(at.x, requests[i].x);
        EXPECT_EQ(at.y, requests[i].y);
    }

    requests.clear();
    answering = middle;
    // No move is needed, as the pointer still rests on the point.
    platform::SendMouseInput(WM_RBUTTONDOWN, at, MK_RBUTTON);
    platform::SendMouseInput(WM_RBUTTONUP, at, 0);
    test.DispatchPending();
    ASSERT_EQ(2u, requests.size()) << "the middle window answered; the frame never heard";
    EXPECT_EQ(middle, requests.back().receiver);
}

TEST_F(ContextMenu, ShiftF10AndTheMenuKeyAskFromTheFocusWithoutAPoint) {
    // Answering at once stops the climb, so each request leaves exactly one record.
    answering = inner;
    SetFocus(inner);
    const auto press = [this](std::initializer_list<int> keys) {
        // All keys go down before any comes up, so Shift is still held when F10 arrives.
        for (int key : keys) platform::SendKeyInput(key, true);
        test.DispatchPending();
        for (int key : keys) platform::SendKeyInput(key, false);
        test.DispatchPending();
    };
    press({VK_SHIFT, VK_F10});
    press({VK_APPS});
    press({VK_F10});  // F10 alone asks for no context menu
    ASSERT_EQ(2u, requests.size());
    for (const Request& request : requests) {
        EXPECT_EQ(inner, request.receiver);
        EXPECT_EQ(-1, request.x);
        EXPECT_EQ(-1, request.y);
    }
}

}  // namespace
