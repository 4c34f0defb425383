// The loops a press on a window's frame runs: the window moved or sized with the pointer, and a caption box
// held down until the button is released.
#include <algorithm>

#include "platform/core/windowparts.h"

namespace {

// Runs two message loops of its own while the pointer is captured, one to move or size a window
// and one to hold a caption box down. Each loop goes on while the window exists and has the
// capture, handles the button release and pointer moves itself, swallows other mouse and key
// input, and dispatches the rest so that painting and the like continue. Sizes and positions go
// through SetWindowPos, while the caption box is redrawn through the window record and ends in a
// WM_SYSCOMMAND. The state's mutex is held just for short looks at the records, not while messages
// are handled.
bool IsMouseInput(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

bool IsKeyInput(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

}  // namespace

namespace platform::detail {

void TrackMoveOrSize(HWND window, UINT command, POINT start) {
    bool move = (command & 0xFFF0) == SC_MOVE;
    UINT edge = command & 0xF;
    if (!move && (edge < 1 || edge > 8)) return;
    UserState& s = State();
    RECT from{};
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return;
        from = record->rect;
    }
    // The low four bits number the edges in the order of the hit codes from HTLEFT on: 1 is
    // HTLEFT, and 8 is HTLEFT + 7, HTBOTTOMRIGHT. A corner sets two of the four flags below.
    LRESULT border = move ? HTCAPTION : HTLEFT + static_cast<LRESULT>(edge) - 1;
    bool left = border == HTLEFT || border == HTTOPLEFT || border == HTBOTTOMLEFT;
    bool right = border == HTRIGHT || border == HTTOPRIGHT || border == HTBOTTOMRIGHT;
    bool top = border == HTTOP || border == HTTOPLEFT || border == HTTOPRIGHT;
    bool bottom = border == HTBOTTOM || border == HTBOTTOMLEFT || border == HTBOTTOMRIGHT;
    const LONG narrowest = GetSystemMetrics(SM_CXMIN), lowest = GetSystemMetrics(SM_CYMIN);
    auto place = [&](const RECT& r, UINT flags) {
        SetWindowPos(window, nullptr, r.left, r.top, Width(r), Height(r),
                     flags | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    HWND idle = nullptr;
    {
        Lock lock(s.mutex);
        HWND top = TopLevelOf(s, window);
        WindowRecord* record = Record(s, top);
        // The idle messages go to the owner of the top-level window, or to that window itself when
        // it has no owner.
        idle = record != nullptr && record->owner != nullptr ? record->owner : top;
    }
    SetCapture(window);
    MSG msg{};
    while (IsWindow(window) && GetCapture() == window) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            SendMessage(idle, WM_ENTERIDLE, move ? MSGF_MOVE : MSGF_SIZE, reinterpret_cast<LPARAM>(window));
        // Asked again because the WM_ENTERIDLE handler may have destroyed the window or taken the
        // capture; GetMessage would then wait for input that is no longer ours.
        if (!IsWindow(window) || GetCapture() != window) break;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // GetMessage has taken WM_QUIT off the queue, so it is posted again for the outer loop
            // to end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            // Escape puts back the rectangle the window had at the start.
            place(from, move ? SWP_NOSIZE : 0);
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            // Measured from the press, not from the last step, so the window finds the pointer
            // again after a limit held it back. 64 bits keep the sums from overflowing.
            int64_t dx = int64_t{msg.pt.x} - start.x, dy = int64_t{msg.pt.y} - start.y;
            RECT to = from;
            if (move) {
                to = RECT{Clamp(from.left + dx), Clamp(from.top + dy), Clamp(from.right + dx),
                          Clamp(from.bottom + dy)};
            } else {
                // The moving edge stops where the least size is reached, and the opposite edge
                // stays put. With left 100, right 300, a least width of 112 and dx 150, left
                // becomes min(250, 188) = 188.
                if (left) to.left = Clamp(std::min(from.left + dx, int64_t{from.right} - narrowest));
                if (right) to.right = Clamp(std::max(from.right + dx, int64_t{from.left} + narrowest));
                if (top) to.top = Clamp(std::min(from.top + dy, int64_t{from.bottom} - lowest));
                if (bottom) to.bottom = Clamp(std::max(from.bottom + dy, int64_t{from.top} + lowest));
            }
            place(to, move ? SWP_NOSIZE : 0);
            continue;
        }
        if (IsMouseInput(msg.message) || IsKeyInput(msg.message)) continue;
        DispatchMessage(&msg);
    }
    if (GetCapture() == window) ReleaseCapture();
}

void TrackCaptionBox(HWND window, LRESULT box) {
    UserState& s = State();
    auto over = [&](POINT screen) {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return false;
        // The origin is looked up at each call, as the window may have moved while messages were
        // dispatched.
        POINT origin = WindowOrigin(s, *record);
        return Contains(Offset(platform::CaptionBoxRect(*record, box), origin.x, origin.y), screen);
    };
    auto push = [&](bool pushed) {
        {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return;
            record->pushedBox = pushed ? box : HTNOWHERE;
            record->frameNeeded = true;
            record->updatePending = true;
        }
        // Painted at once, after the lock is released, so that the box follows the pointer.
        UpdateWindow(window);
    };
    bool pushed = true, released = false;
    push(true);
    SetCapture(window);
    MSG msg{};
    while (IsWindow(window) && GetCapture() == window) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            released = over(msg.pt);
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            // Redrawn only when the pointer crosses the box's border, not at each move.
            if (bool now = over(msg.pt); now != pushed) push(pushed = now);
            continue;
        }
        if (IsMouseInput(msg.message) || IsKeyInput(msg.message)) continue;
        DispatchMessage(&msg);
    }
    if (GetCapture() == window) ReleaseCapture();
    if (!IsWindow(window)) return;
    // The box is drawn released before the command, which may close the window. Letting go outside
    // the box cancels the press.
    if (pushed) push(false);
    if (!released) return;
    WPARAM command = box == HTCLOSE       ? SC_CLOSE
                     : box == HTMINBUTTON ? SC_MINIMIZE
                     : IsZoomed(window)   ? SC_RESTORE
                                          : SC_MAXIMIZE;
    SendMessage(window, WM_SYSCOMMAND, command, MAKELPARAM(msg.pt.x, msg.pt.y));
}

}  // namespace platform::detail
