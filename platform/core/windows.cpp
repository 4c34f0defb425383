// Windows as rectangles: geometry, z-order, show states, activation, focus, enabling, text, families,
// invalidation, the default window procedure, and the routing of mouse and keyboard input. Procedures
// are called with the state unlocked, as in user.cpp.
#include <algorithm>
#include <cstring>

#include "platform/core/userstate.h"

namespace {

using platform::WindowRecord;
using platform::detail::Clamp;
using platform::detail::State;
using platform::detail::UserState;
using Lock = std::lock_guard<std::mutex>;

// Whether a key other than Alt went down while Alt was held, since Alt last went down; kept under the
// state's lock.
bool altWithAnotherKey = false;

// Whether a key is held as of the input last given: as the key messages taken left it, and then as the key
// input not yet taken leaves it. Called under the state's lock.
bool HeldAsOfInput(const UserState& s, int virtualKey) {
    // The top bit of a key's state byte says it is down; the queued input is then replayed over
    // that starting value.
    bool held = (s.keys[static_cast<std::size_t>(virtualKey)] & 0x80) != 0;
    // The queue runs from oldest to newest, so the last message for the key decides: a WM_KEYDOWN
    // followed by a WM_KEYUP for VK_SHIFT ends as not held. WM_CHAR falls inside the tested number
    // range but carries a character code, which may equal a key code: character 0x11 is not
    // VK_CONTROL (also 0x11), so it has to be left out.
    for (const MSG& pending : s.input)
        if (pending.wParam == static_cast<WPARAM>(virtualKey) && pending.message >= WM_KEYDOWN &&
            pending.message <= WM_SYSKEYUP && pending.message != WM_CHAR && pending.message != WM_SYSCHAR)
            held = pending.message == WM_KEYDOWN || pending.message == WM_SYSKEYDOWN;
    return held;
}

// The screen's whole area and the part windows may take.
struct ScreenArea {
    // Both areas stand at the headless size until SetScreenArea stores another.
    RECT whole = platform::kHeadlessScreen;
    RECT usable = platform::kHeadlessScreen;
};
// Kept apart from the state's lock because GetSystemMetrics, which may take this one, is also
// called while the state is locked; a std::mutex cannot be locked twice by one thread.
std::mutex screenMutex;
ScreenArea screenArea;

// Gives a copy, so the caller reads a consistent pair of rectangles without holding the lock.
ScreenArea Screen() {
    std::lock_guard<std::mutex> lock(screenMutex);
    return screenArea;
}

// Where a maximised window of the style stands in `area`: its frame lies outside, so that the client area
// fills it (less the caption).
RECT MaximisedPlace(DWORD style, const RECT& area) {
    // A throwaway record lets NonClientInsets do the measuring from the style alone. The top moves
    // out by the left inset, the bare frame width, so the caption stays inside the area. With
    // WS_CAPTION and WS_THICKFRAME in an area of 800 by 600 the insets are 4, 23, 4 and 4, the
    // place is {-4, -4, 804, 604}, and the client area comes to 800 by 581.
    WindowRecord probe;
    probe.style = style;
    probe.exStyle = 0;
    const RECT insets = platform::NonClientInsets(probe);
    return RECT{area.left - insets.left, area.top - insets.left, area.right + insets.right,
                area.bottom + insets.bottom};
}
// The longest gap between two presses of a double click; SendMouseInput compares inclusively, so a
// gap of exactly 500 still counts.
constexpr DWORD kDoubleClickTime = 500;

// These hooks are optional. While they are null, DefWindowProc goes straight to its own switch,
// HandleDialogMessage dispatches the message itself and RegisterSystemClasses does nothing.
platform::DisplayDefaults displayDefaults = nullptr;
platform::DialogMessageHandler dialogMessages = nullptr;
platform::SystemClassRegistrar systemClasses = nullptr;

// Declared ahead because SendMouseInput needs it before the child search it builds on is defined.
HWND FromPoint(POINT point, const std::vector<HWND>& skip);

// The pointer leads into the shared state, so it is good only while the lock is held; after
// sending a message, callers look the window up again, since a handler may have destroyed it. The
// walks up parents and owners end when this gives null.
WindowRecord* Record(UserState& s, HWND window) {
    platform::detail::Window* found = s.Find(window);
    return found != nullptr ? &found->record : nullptr;
}

bool IsChildStyle(const WindowRecord& record) {
    return (record.style & WS_CHILD) != 0;
}

// Subtracted in 64 bits and then held to a LONG: from -2000000000 to 2000000000 gives 2147483647
// rather than a wrapped negative width.
LONG Width(const RECT& r) {
    return Clamp(int64_t{r.right} - r.left);
}
LONG Height(const RECT& r) {
    return Clamp(int64_t{r.bottom} - r.top);
}

// The right and bottom edges are outside, so two rectangles that share an edge do not both claim a
// point on it: 0 to 10 holds 9 but not 10.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// An inverted rectangle counts as empty too, which is what lets Intersection recognise rectangles
// that do not meet.
bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that do not overlap would give an inverted result here; it is replaced by zeros so
// that later sums start from a plain empty rectangle.
RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// Gives the smallest rectangle around both, which may take in pixels of neither: {10, 10, 20, 20}
// with {50, 50, 60, 60} gives {10, 10, 60, 60}. Empty operands are passed over, or a zero
// rectangle would stretch the result to the origin.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The screen position of the window's top-left corner.
// Screen coordinates are summed in 64 bits and held to what a LONG holds, so that windows and points
// near its limits stay at its limits instead of wrapping round.
POINT WindowOrigin(UserState& s, const WindowRecord& record) {
    // A child's rectangle is in its parent's client coordinates, so every step up adds the
    // parent's position and its left and top insets. A child at (10, 20) in a top-level window at
    // (100, 50) with insets 4 and 23 stands at (114, 93) on the screen.
    int64_t x = record.rect.left;
    int64_t y = record.rect.top;
    for (WindowRecord* parent = Record(s, record.parent); parent != nullptr;
         parent = Record(s, parent->parent)) {
        RECT insets = platform::NonClientInsets(*parent);
        x += int64_t{parent->rect.left} + insets.left;
        y += int64_t{parent->rect.top} + insets.top;
    }
    // Clamped once at the end, so that a large offset in one ancestor can still be cancelled by
    // another.
    return POINT{Clamp(x), Clamp(y)};
}

POINT ClientOrigin(UserState& s, const WindowRecord& record) {
    POINT origin = WindowOrigin(s, record);
    RECT insets = platform::NonClientInsets(record);
    return POINT{Clamp(int64_t{origin.x} + insets.left), Clamp(int64_t{origin.y} + insets.top)};
}

// The rectangle starts at (0, 0), and its size stops at zero when the window is smaller than its
// own frame: 6 pixels wide with a frame of 4 on both sides gives 0, not -2.
RECT ClientSize(const WindowRecord& record) {
    RECT insets = platform::NonClientInsets(record);
    return RECT{0, 0, std::max<LONG>(0, Width(record.rect) - insets.left - insets.right),
                std::max<LONG>(0, Height(record.rect) - insets.top - insets.bottom)};
}

// Climbs until a window has no parent. A handle without a record comes back unchanged, so callers
// that need a real window check it themselves. Owners are not followed: an owned pop-up is its own
// top level.
HWND TopLevelOf(UserState& s, HWND window) {
    for (WindowRecord* r = Record(s, window); r != nullptr && r->parent != nullptr; r = Record(s, r->parent))
        window = r->parent;
    return window;
}

// Adds `rect` (client coordinates of `window`) to its update area, and to the children it overlaps, at
// every depth, since parents and children share pixels: a parent's repaint covers its children.
void Invalidate(UserState& s, HWND window, RECT rect, bool erase) {
    // The update area is one rectangle per window. The call clips the new part to the client area,
    // merges it, then repeats for the visible children it touches; a child whose share is clipped
    // to nothing ends that branch.
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return;
    rect = Intersection(rect, ClientSize(*record));
    if (IsEmpty(rect)) return;
    // An update may be pending for the frame alone, as RedrawFrame leaves it. After a full
    // validation the stored rectangle is empty, and Union then gives just the new part.
    record->update = record->updatePending ? Union(record->update, rect) : rect;
    record->updatePending = true;
    // Once asked for, erasing stays asked for: a later call without it must not cancel an erase
    // that has not been done yet.
    record->eraseNeeded = record->eraseNeeded || erase;
    for (HWND child : s.ChildrenOf(window)) {
        WindowRecord* c = Record(s, child);
        // The child's rectangle and `rect` are both in this window's client coordinates, so they
        // can be compared directly. A hidden child covers nothing and is passed over with its
        // whole family.
        if ((c->style & WS_VISIBLE) == 0 || IsEmpty(Intersection(rect, c->rect))) continue;
        RECT insets = platform::NonClientInsets(*c);
        // The frame is marked here because the call below clips to the child's client area: a
        // rectangle that touches just the border would otherwise leave the border undrawn.
        if (insets.left != 0 || insets.top != 0 || insets.right != 0 || insets.bottom != 0) {
            c->frameNeeded = true;
            c->updatePending = true;
        }
        // Moves the rectangle into the child's client coordinates. For a child at (10, 20) with a
        // 1 pixel frame, {0, 0, 50, 50} becomes {-11, -21, 39, 29}, and the call clips the
        // negative part away.
        RECT inChild = Offset(rect, -c->rect.left - insets.left, -c->rect.top - insets.top);
        // Children erase whatever the caller asked for the parent, since the parent's painting
        // goes over their pixels and their old background is gone.
        Invalidate(s, child, inChild, true);
    }
}

// Where a window stood becomes part of its parent's update area (and its siblings', through the
// parent), so that what it covered is drawn again.
void InvalidateUncovered(UserState& s, const WindowRecord& record, RECT rect) {
    // `rect` is the old window rectangle, which for a child is already in the parent's client
    // coordinates. A top-level window has no parent here whose area could take it.
    if (record.parent != nullptr) Invalidate(s, record.parent, rect, true);
}

void PlaceInZOrder(UserState& s, HWND window, HWND after) {
    auto& order = s.stacking;
    // `stacking` is one list for windows of every family, topmost first. Taking the window out
    // before putting it back keeps it from being listed twice, and lets a window that is not
    // listed yet be placed the same way. The window must have a record, as the style changes below
    // write to it without a check.
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    WindowRecord* record = Record(s, window);
    // The two special handles change the lasting style bit as well as the place; HWND_TOP leaves
    // the bit as it is.
    if (after == HWND_TOPMOST) record->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) record->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    if (after == HWND_BOTTOM) {
        // Below the last sibling: before the first window after it that is not a sibling keeps the
        // siblings' order; the end is simplest and equivalent for sibling walks.
        order.push_back(window);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST ||
               Record(s, after) == nullptr || Record(s, after)->parent != record->parent) {
        // An `after` that is unknown or has another parent is treated as HWND_TOP, since a place
        // is meaningful among siblings alone.
        order.insert(order.begin(), window);
        // The windows it owns, and theirs, stay above it in their own order.
        const auto ownedByWindow = [&s, window](HWND other) {
            // Follows the owners upwards, so a pop-up owned by a pop-up of the window counts as
            // well as one owned directly.
            for (const WindowRecord* at = Record(s, other); at != nullptr && at->owner != nullptr;
                 at = Record(s, at->owner))
                if (at->owner == window) return true;
            return false;
        };
        // Keeps the order within both groups. With D owned by W, the list [W, A, D, B] becomes [D,
        // W, A, B].
        std::stable_partition(order.begin(), order.end(), ownedByWindow);
    } else {
        auto at = std::find(order.begin(), order.end(), after);
        order.insert(at + 1, window);
    }
    // Done last, whatever branch placed the window: a plain window put at HWND_TOP still ends
    // below those that are always on top.
    platform::detail::KeepTopmostOnTop(s);
}

// The frame (borders, caption) is drawn again at the next paint, as its text or its activation changed.
void RedrawFrame(UserState& s, HWND window) {
    // A null handle is accepted, which SetActiveWindow relies on when there is no former or no
    // next active window.
    WindowRecord* record = Record(s, window);
    if (record == nullptr || (record->style & WS_VISIBLE) == 0) return;
    const RECT insets = platform::NonClientInsets(*record);
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
    // The update is marked pending without enlarging its rectangle, so the border and caption are
    // drawn again while the client area need not be.
    record->frameNeeded = true;
    record->updatePending = true;
}

// Whether the activation may be handed to `window` when the active window goes: a shown, enabled top-level
// window, not minimised, not on its way out, not a tool window (a dropped list, a menu).
bool CanTakeActivation(UserState& s, HWND window) {
    // The whole window entry is fetched, not just its record, because the mark of a destruction
    // under way is kept outside the record.
    platform::detail::Window* found = s.Find(window);
    if (found == nullptr || found->destroying) return false;
    const WindowRecord& record = found->record;
    // Masking three bits and comparing with WS_VISIBLE tests in one step that the window is shown
    // and neither disabled nor minimised.
    return record.parent == nullptr &&
           (record.style & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE)) == WS_VISIBLE &&
           (record.exStyle & WS_EX_TOOLWINDOW) == 0;
}

void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SendMessage(window, message, wParam, lParam);
}

}  // namespace

namespace platform {

// Works out how much the frame, caption, menu bar and scroll bars take from each side; client
// sizes, hit tests and screen positions all rest on it, so they agree with one another. A sizing
// window with caption and menu has 4 on the left, right and bottom and 4 + 19 + 19 = 42 at the
// top; WS_VSCROLL makes the right 20.
RECT NonClientInsets(const WindowRecord& record) {
    // An icon is all client area: it shows its picture, without frame or caption.
    if ((record.style & WS_MINIMIZE) != 0) return RECT{};
    LONG frame = 0;
    // The order matters because styles overlap: WS_CAPTION is made of WS_BORDER and WS_DLGFRAME. A
    // captioned window that cannot be sized must get the dialog frame of 3, not the thin border of
    // 1, and a sizing frame outranks both.
    if ((record.style & WS_THICKFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if ((record.style & WS_DLGFRAME) != 0 || (record.exStyle & WS_EX_DLGMODALFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if ((record.style & WS_BORDER) != 0) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    // The edge styles add to whichever frame was chosen, so a bordered control with
    // WS_EX_CLIENTEDGE has 1 + 2 = 3 on a side.
    if ((record.exStyle & WS_EX_CLIENTEDGE) != 0) frame += 2;
    if ((record.exStyle & WS_EX_STATICEDGE) != 0) frame += 1;
    RECT insets{frame, frame, frame, frame};
    // Compared with the full mask because WS_CAPTION has two bits: a window with just WS_BORDER
    // shares one of them and has no caption.
    if ((record.style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    // In a child the menu field holds its control number, as GetDlgCtrlID reads it, so a nonzero
    // value there must not be taken for a menu bar.
    if (!IsChildStyle(record) && record.menu != nullptr) insets.top += GetSystemMetrics(SM_CYMENU);
    if ((record.style & WS_VSCROLL) != 0) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((record.style & WS_HSCROLL) != 0) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// The rectangle is relative to the window's top-left corner, frame included; callers add
// WindowOrigin or compare with a point already made relative. An empty one means there is no such
// box, and Contains then fails for any point.
RECT CaptionBoxRect(const WindowRecord& record, LRESULT box) {
    if ((record.style & WS_CAPTION) != WS_CAPTION || (record.style & WS_SYSMENU) == 0 ||
        (record.style & WS_MINIMIZE) != 0)
        return RECT{};
    // Either sizing box brings both into the caption. The one whose style is absent still has a
    // rectangle, and CaptionBoxEnabled tells that it does not work.
    bool sizing = (record.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if ((box != HTCLOSE && !sizing) || (box != HTCLOSE && box != HTMINBUTTON && box != HTMAXBUTTON))
        return RECT{};
    LONG frame = NonClientInsets(record).left;
    // Each box stands a pixel inside the caption bar, whose last row is its dividing line; the pair of
    // sizing boxes keeps a gap from the close box.
    LONG width = GetSystemMetrics(SM_CXSIZE) - 2, height = GetSystemMetrics(SM_CYSIZE) - 2, gap = 2;
    // Counted from the right edge. In a window 200 wide with a frame of 4, boxes are 16 by 16:
    // close runs from 178 to 194, maximise from 160 to 176 and minimise from 144 to 160, with rows
    // 5 to 21. The two sizing boxes touch, and the gap of 2 stands before the close box.
    LONG right = record.rect.right - record.rect.left - frame - gap;
    LONG top = frame + 1;
    if (box == HTMAXBUTTON) right -= width + gap;
    if (box == HTMINBUTTON) right -= 2 * width + gap;
    return RECT{right - width, top, right, top + height};
}

// Goes by the box's own style, so a box that is shown merely as the other's partner does not work;
// a close box has no style of its own to ask about.
bool CaptionBoxEnabled(const WindowRecord& record, LRESULT box) {
    return box == HTCLOSE || (box == HTMINBUTTON && (record.style & WS_MINIMIZEBOX) != 0) ||
           (box == HTMAXBUTTON && (record.style & WS_MAXIMIZEBOX) != 0);
}

void SetDisplayDefaults(DisplayDefaults handler) {
    displayDefaults = handler;
}

void SetDialogMessageHandler(DialogMessageHandler handler) {
    dialogMessages = handler;
}

void SetSystemClasses(SystemClassRegistrar registrar) {
    systemClasses = registrar;
}

namespace detail {

void KeepTopmostOnTop(UserState& s) {
    // A window owned by an always-on-top window is on top with it, as its owner's pop-ups must be.
    const auto topmost = [&s](HWND window) {
        // Children are left among the rest even if they carry the bit, since being always on top
        // concerns top-level windows.
        const WindowRecord* record = Record(s, window);
        if (record == nullptr || IsChildStyle(*record)) return false;
        // Starts at the window itself and climbs its owners; one topmost window anywhere on that
        // chain is enough.
        for (; record != nullptr; record = Record(s, record->owner))
            if ((record->exStyle & WS_EX_TOPMOST) != 0) return true;
        return false;
    };
    // A stable partition, so the order inside both groups survives: [A, T1, B, T2] with T1 and T2
    // topmost becomes [T1, T2, A, B].
    std::stable_partition(s.stacking.begin(), s.stacking.end(), topmost);
}

// Picks who becomes active when `going` is hidden, minimised or otherwise leaves: its owner if
// that can take it, or else the highest window in the z-order that can. It is called with the
// state unlocked.
void HandOnActivation(HWND going) {
    UserState& s = State();
    HWND next = nullptr;
    {
        Lock lock(s.mutex);
        // A caller need not know whether the activation has moved on already: ShowWindow calls
        // this after SetWindowPos may have done the same, and the second call ends here.
        if (s.active != going) return;
        WindowRecord* record = Record(s, going);
        if (record != nullptr && CanTakeActivation(s, record->owner)) {
            next = record->owner;
        } else {
            for (HWND window : s.stacking)
                if (window != going && CanTakeActivation(s, window)) {
                    next = window;
                    break;
                }
        }
    }
    // Called after the lock is let go, since SetActiveWindow takes it and sends messages. With no
    // candidate `next` is null and the program is left without an active window.
    SetActiveWindow(next);
}

void RegisterSystemClasses() {
    if (systemClasses != nullptr) systemClasses();
}

// Without a hook the message is dispatched like any other and reported as handled, so that the
// caller does not dispatch it a second time.
BOOL HandleDialogMessage(HWND dialog, LPMSG msg) {
    if (dialogMessages != nullptr) return dialogMessages(dialog, msg);
    DispatchMessage(msg);
    return TRUE;
}

}  // namespace detail

// Finds the window for a pointer event, lets it set the cursor and take the activation, then
// queues the message for it. The hit test, cursor and activation messages are sent at once; the
// mouse message itself waits in the input queue.
void SendMouseInput(UINT message, POINT screen, WPARAM keys) {
    UserState& s = State();
    HWND target = nullptr;
    bool captured = false;
    {
        Lock lock(s.mutex);
        // Recorded before any early return, so the pointer position is current even when no window
        // takes the event.
        s.pointer = screen;
        target = s.capture;
        captured = target != nullptr;
    }
    bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    // A captured pointer skips the hit test and keeps this value, so the capturing window gets
    // client messages even while the pointer is outside it. It skips the cursor and activation
    // steps as well.
    LRESULT hit = HTCLIENT;
    if (!captured) {
        std::vector<HWND> transparent;
        // Every window that answers HTTRANSPARENT joins the skip list and the search is run again,
        // which reaches the sibling or parent underneath.
        for (;;) {
            target = FromPoint(screen, transparent);
            if (target == nullptr) return;
            hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            // The search must stop at a window without a parent: FromPoint does not apply the skip
            // list to top-level windows, so it would return the same one for ever.
            if (hit != HTTRANSPARENT || GetParent(target) == nullptr) break;
            transparent.push_back(target);
        }
        HWND top = nullptr;
        {
            Lock lock(s.mutex);
            top = TopLevelOf(s, target);
        }
        if (!IsWindowEnabled(top)) {
            // A window disabled under a modal dialog refuses the pointer: a press is heard, and brings up
            // the dialog it waits for.
            Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTERROR, message));
            // The popup is searched for from the top-level window, which is the one a modal dialog
            // disables, not from the child under the pointer.
            if (press) BringUpEnabledPopup(top);
            return;
        }
        Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
        // Stands when nothing is asked, as for a move; the tests below act on it for presses
        // alone.
        LRESULT activation = MA_ACTIVATE;
        if (press && IsWindow(target))
            activation = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                     MAKELPARAM(hit, message));
        bool activate = activation != MA_NOACTIVATE && activation != MA_NOACTIVATEANDEAT;
        // The activation comes before the press is queued, so by the time the window takes the
        // message it is already active.
        if (press && activate && GetActiveWindow() != top) SetActiveWindow(top);
        // The messages sent above run window code, which may have destroyed the target.
        if (!IsWindow(target)) return;
        // The window asked takes the press for activation only and drops it.
        if (press && (activation == MA_ACTIVATEANDEAT || activation == MA_NOACTIVATEANDEAT)) return;
    }
    UINT delivered = message;
    POINT point = screen;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, target);
        if (record == nullptr) return;
        if (press) {
            UserState::Click& last = s.lastClick;
            DWORD now = s.Now();
            // A second press pairs with the first if it hits the same window with the same button,
            // within the time limit and at most 4 / 2 = 2 pixels away on both axes.
            bool twice = last.window == target && last.message == message &&
                         now - last.time <= kDoubleClickTime &&
                         std::abs(last.point.x - screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(last.point.y - screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            // Outside the client area every window hears double clicks.
            if (twice && ((record->classStyle & CS_DBLCLKS) != 0 || hit != HTCLIENT)) {
                // The left and right button messages are spaced alike, so one difference serves
                // both: 0x201 + 2 is WM_LBUTTONDBLCLK and 0x204 + 2 is WM_RBUTTONDBLCLK.
                delivered = message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
                // Cleared so that a quick third press starts a new pair instead of making a second
                // double click with this one.
                last = UserState::Click{};
            } else {
                last = UserState::Click{target, message, now, screen};
            }
        }
        if (hit == HTCLIENT) {
            // Client messages carry client coordinates, which may be negative or beyond the client
            // area while the pointer is captured.
            POINT origin = ClientOrigin(s, *record);
            point = POINT{screen.x - origin.x, screen.y - origin.y};
            // The key flags tell the modifier keys held along with the buttons, as of this input.
            keys &= ~static_cast<WPARAM>(MK_CONTROL | MK_SHIFT);
            // The queue is consulted as well as the key state, or a Shift pressed just before this
            // click and not yet taken would be missed.
            if (HeldAsOfInput(s, VK_CONTROL)) keys |= MK_CONTROL;
            if (HeldAsOfInput(s, VK_SHIFT)) keys |= MK_SHIFT;
        } else {
            // The messages outside the client area run parallel to the client ones, 0x160 lower:
            // WM_LBUTTONDOWN 0x201 becomes WM_NCLBUTTONDOWN 0xA1. They carry the hit code in place
            // of the key flags, and the point stays in screen coordinates.
            delivered = delivered - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
            keys = static_cast<WPARAM>(hit);
        }
    }
    {
        // The lock was let go in between, so the target is looked up once more before a message is
        // queued for it.
        Lock lock(s.mutex);
        if (Record(s, target) == nullptr) return;
        s.input.push_back(MSG{target, delivered, keys, MAKELPARAM(point.x, point.y), s.Now(), screen});
    }
    s.Notify();
}

// The window that this one blocks outranks its owner; where the two differ, a dialog counts as
// belonging to what it blocks.
HWND DesktopOwnerOf(const WindowRecord& record) {
    return record.blocks != nullptr ? record.blocks : record.owner;
}

// Finds the highest window that belongs to `window`, directly or through others, and can be
// active; raises and activates it, and returns it. Null means there is none, which callers use to
// fall back on the window itself.
HWND BringUpEnabledPopup(HWND window) {
    UserState& s = State();
    HWND found = nullptr;
    {
        Lock lock(s.mutex);
        const auto ownedBy = [&s, window](HWND candidate) {
            const WindowRecord* record = Record(s, candidate);
            // The limit of 64 steps ends the walk even if the links form a loop, which blocked
            // windows and owners mixed could do.
            for (int depth = 0; record != nullptr && depth < 64; ++depth) {
                if (DesktopOwnerOf(*record) == window) return true;
                record = Record(s, DesktopOwnerOf(*record));
            }
            return false;
        };
        for (HWND candidate : s.stacking)
            if (candidate != window && CanTakeActivation(s, candidate) && ownedBy(candidate)) {
                found = candidate;
                break;
            }
    }
    if (found == nullptr) return nullptr;
    // Raised without activating, so the activation below happens once, and after the window is
    // known to have survived the messages sent here.
    SetWindowPos(found, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IsWindow(found) && GetActiveWindow() != found) SetActiveWindow(found);
    return found;
}

// Turns one key change into a queued message: it goes to the focus, or else to the active window,
// and becomes a system key when Alt is involved. The key state array is not touched here unless
// there is no window to send to.
void SendKeyInput(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey > 255) return;
    UserState& s = State();
    {
        Lock lock(s.mutex);
        HWND target = s.focus;
        // Alt is held if the last Alt input left it down: the input not yet taken counts.
        bool alt = HeldAsOfInput(s, VK_MENU);
        // Alt let go after another key was pressed with it comes as a plain key: only Alt pressed and let go
        // alone enters the menu bar.
        if (virtualKey == VK_MENU && down && !alt) altWithAnotherKey = false;
        // Any other key pressed under Alt spends it. Alt, F pressed, F released, Alt released
        // gives two WM_SYSKEYDOWN, a WM_SYSKEYUP for F and a plain WM_KEYUP for Alt; Alt alone
        // gives WM_SYSKEYDOWN and WM_SYSKEYUP.
        if (virtualKey != VK_MENU && down && alt) altWithAnotherKey = true;
        const bool plainAltUp = virtualKey == VK_MENU && !down && altWithAnotherKey;
        // Alt's own press counts as made with Alt held although the queue does not show it yet;
        // its release keeps what the queue says.
        if (virtualKey == VK_MENU) alt = down || alt;
        bool system = (virtualKey == VK_F10 || alt) && !plainAltUp;
        // With no focus the active window gets the key as a system key whatever the key is, except
        // for the release of an Alt that was used with another key.
        if (target == nullptr) {
            target = s.active;
            system = !plainAltUp;
        }
        if (target == nullptr) {
            // No message will carry this change, so the state is updated directly; otherwise a key
            // let go while no window is there would seem held later.
            s.SetKey(virtualKey, down);
            return;
        }
        UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        // The parts follow the Windows key message layout: a repeat count of 1 in the low bits,
        // bits 30 and 31 set for a release, and bit 29 set while Alt is held.
        LPARAM flags = 1 | (down ? 0 : (LPARAM{3} << 30)) | (alt && !plainAltUp ? (LPARAM{1} << 29) : 0);
        s.input.push_back(MSG{target, message, static_cast<WPARAM>(virtualKey), flags, s.Now(), {0, 0}});
    }
    s.Notify();
}

// Chooses the window a modal dialog should block. It climbs from a child to its top-level window,
// as a child cannot own a dialog.
HWND ModalOwnerOf(HWND owner) {
    while (owner != nullptr && (GetWindowLongPtr(owner, GWL_STYLE) & WS_CHILD) != 0) owner = GetParent(owner);
    if (owner != nullptr && IsWindowEnabled(owner)) return owner;
    // An owner that is disabled is probably under another dialog already, so the active window is
    // taken if it is enabled. Failing that, the owner is returned as found, which may be disabled
    // or null.
    HWND active = GetActiveWindow();
    return active != nullptr && IsWindowEnabled(active) ? active : owner;
}

void SendCharacterInput(unsigned char character) {
    UserState& s = State();
    {
        Lock lock(s.mutex);
        HWND target = s.focus != nullptr ? s.focus : s.active;
        // Without a focus and without an active window the character is dropped.
        if (target == nullptr) return;
        const UINT message = s.focus != nullptr ? WM_CHAR : WM_SYSCHAR;
        s.input.push_back(MSG{target, message, static_cast<WPARAM>(character), 1, s.Now(), {0, 0}});
    }
    s.Notify();
}

}  // namespace platform

// Just the four screen sizes depend on SetScreenArea and take the screen's lock; the rest are
// fixed numbers that NonClientInsets and the hit tests share. An index not listed gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return Screen().whole.right - Screen().whole.left;
        case SM_CYSCREEN:
            return Screen().whole.bottom - Screen().whole.top;
        case SM_CXFULLSCREEN:
            return Screen().usable.right - Screen().usable.left;
        case SM_CYFULLSCREEN:
            // The 19 is the caption height: a usable height of 600 gives 581, the client height of
            // a maximised window with a caption and no menu.
            return Screen().usable.bottom - Screen().usable.top - 19;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 16;
        case SM_CYCAPTION:
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING:
            return 75;
        default:
            return 0;
    }
}

// Grows a wanted client rectangle to the window rectangle around it, using the same insets that
// ClientSize takes away later.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    WindowRecord probe;
    // Scroll bars are left out, as the Windows function does; a caller who wants them adds their
    // size.
    probe.style = style & ~(WS_VSCROLL | WS_HSCROLL);
    probe.exStyle = exStyle;
    // Only a window that is not a child has a menu bar.
    probe.menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
    // With WS_CAPTION and WS_THICKFRAME and no menu, {0, 0, 200, 100} becomes {-4, -23, 204, 104}.
    RECT insets = platform::NonClientInsets(probe);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (rect == nullptr) return FALSE;
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    // The record keeps a child's rectangle relative to its parent, while the answer is in screen
    // coordinates; for a top-level window the two agree.
    POINT origin = WindowOrigin(s, *record);
    *rect = RECT{origin.x, origin.y, Clamp(int64_t{origin.x} + Width(record->rect)),
                 Clamp(int64_t{origin.y} + Height(record->rect))};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return FALSE;
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    *rect = ClientSize(*record);
    return TRUE;
}

// Shifts points from one window's client coordinates to another's by the difference of their
// screen origins. A null window stands for the screen, whose origin is (0, 0); an unknown window
// gives 0 and leaves the points alone.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    UserState& s = State();
    Lock lock(s.mutex);
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from != nullptr) {
        WindowRecord* record = Record(s, from);
        if (record == nullptr) return 0;
        fromOrigin = ClientOrigin(s, *record);
    }
    if (to != nullptr) {
        WindowRecord* record = Record(s, to);
        if (record == nullptr) return 0;
        toOrigin = ClientOrigin(s, *record);
    }
    // The difference of two LONG values may need 33 bits, so it is kept in 64 until the sum with
    // the point is clamped.
    int64_t dx = int64_t{fromOrigin.x} - toOrigin.x;
    int64_t dy = int64_t{fromOrigin.y} - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x = Clamp(points[i].x + dx);
        points[i].y = Clamp(points[i].y + dy);
    }
    // The return value packs the two shifts into 16 bits each. It is computed even when `points`
    // is null.
    return static_cast<int>(MAKELPARAM(Clamp(dx), Clamp(dy)));
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (point == nullptr || !IsWindow(window)) return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (point == nullptr || !IsWindow(window)) return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

// Works in three steps: complete the request under the lock, let the window change it through
// WM_WINDOWPOSCHANGING, then apply what is left of it under the lock and report it. Moves, sizes,
// showing and z-order changes in this code go through here.
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    UserState& s = State();
    WINDOWPOS pos{window, after, x, y, std::max(0, width), std::max(0, height), flags};
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        // The current values replace those the caller asked to ignore, so the handler sees true
        // numbers and the later step can apply `pos` without looking at these flags again.
        if ((flags & SWP_NOMOVE) != 0) {
            pos.x = record->rect.left;
            pos.y = record->rect.top;
        }
        if ((flags & SWP_NOSIZE) != 0) {
            pos.cx = Width(record->rect);
            pos.cy = Height(record->rect);
        }
    }
    SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool activate = false;
    bool handOn = false;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        // The handler of WM_WINDOWPOSCHANGING may have destroyed the window, so the earlier record
        // pointer cannot be kept.
        if (record == nullptr) return FALSE;
        RECT before = record->rect;
        bool wasVisible = (record->style & WS_VISIBLE) != 0;
        // The size is held to zero a second time because the handler may have written a negative
        // one; from here on `pos`, including its flags, counts and not the arguments.
        RECT after{pos.x, pos.y, Clamp(int64_t{pos.x} + std::max(0, pos.cx)),
                   Clamp(int64_t{pos.y} + std::max(0, pos.cy))};
        bool moved = after.left != before.left || after.top != before.top;
        bool sized = Width(after) != Width(before) || Height(after) != Height(before);
        record->rect = after;
        if ((pos.flags & SWP_SHOWWINDOW) != 0) record->style |= WS_VISIBLE;
        if ((pos.flags & SWP_HIDEWINDOW) != 0) record->style &= ~WS_VISIBLE;
        if ((pos.flags & SWP_NOZORDER) == 0) PlaceInZOrder(s, window, pos.hwndInsertAfter);
        bool visible = (record->style & WS_VISIBLE) != 0;
        bool redraw = (pos.flags & SWP_NOREDRAW) == 0;
        // The old place needs drawing when the window left it, changed its size or was hidden.
        // This must use `before`, as the record already holds the new rectangle.
        if (redraw && wasVisible && (moved || sized || !visible)) InvalidateUncovered(s, *record, before);
        // Pixels are not carried along with a move: any move, size, showing or frame change
        // repaints the whole client area and the frame.
        if (redraw && visible && (moved || sized || !wasVisible || (pos.flags & SWP_FRAMECHANGED) != 0)) {
            record->frameNeeded = true;
            record->updatePending = true;
            Invalidate(s, window, ClientSize(*record), true);
            // Marks the new place in the parent, through which overlapping siblings are reached
            // too, as Invalidate goes down to the children.
            if (record->parent != nullptr) Invalidate(s, record->parent, after, true);
        }
        // Decided under the lock and carried out after it. Activation here needs SWP_SHOWWINDOW:
        // moving or raising a visible window does not activate it.
        activate = (pos.flags & SWP_NOACTIVATE) == 0 && visible && !IsChildStyle(*record) &&
                   s.active != window && (pos.flags & (SWP_SHOWWINDOW)) != 0;
        // Hiding the active window must pass the activation on, or a window nobody sees would go
        // on receiving the keys.
        handOn = wasVisible && !visible && s.active == window;
    }
    // DefWindowProc answers this with WM_MOVE and WM_SIZE, so a window that keeps the message from
    // it does not hear those two.
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (activate) SetActiveWindow(window);
    if (handOn) platform::detail::HandOnActivation(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // A false `repaint` marks neither the new place nor the uncovered one for drawing.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Turns a show command into a new minimised or maximised state and a target rectangle, stores the
// state, and leaves the move and the visibility to SetWindowPos. The result tells whether the
// window was visible before, not whether the command worked.
BOOL ShowWindow(HWND window, int command) {
    UserState& s = State();
    bool wasVisible = false;
    DWORD style = 0;
    RECT rect{};
    RECT restored{};
    bool restoreMaximised = false;
    // The room to maximise in or come back to: the usable screen for a top-level window, the
    // parent's client area for a child.
    RECT parentArea = Screen().usable;
    bool child = false;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        wasVisible = (record->style & WS_VISIBLE) != 0;
        style = record->style;
        rect = record->rect;
        restored = record->restored;
        restoreMaximised = record->restoreMaximised;
        child = IsChildStyle(*record);
        if (WindowRecord* parent = Record(s, record->parent)) parentArea = ClientSize(*parent);
    }
    bool show = command != SW_HIDE;
    // The commands that show without activating, and those that minimise, are absent here.
    bool activate = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                    command == SW_RESTORE;
    bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    bool maximize = command == SW_SHOWMAXIMIZED;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL ||
                   (command == SW_SHOWNOACTIVATE && (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0);
    // A top-level window minimised from maximised is restored maximised.
    if (command == SW_RESTORE && !child && (style & WS_MINIMIZE) != 0 && restoreMaximised) {
        maximize = true;
        restore = false;
    }
    // Sent when the visibility is about to change and before it does, with the state unlocked, so
    // the handler still finds the old state.
    if (show != wasVisible) SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    RECT target = rect;
    DWORD newStyle = style;
    bool wasPlain = (style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
    if (minimize && (style & WS_MINIMIZE) == 0) {
        // Remembered from the plain state alone. Minimising a maximised window keeps the older
        // plain rectangle, so restoring later does not bring back the maximised size as the normal
        // one.
        if (wasPlain) restored = rect;
        newStyle = (style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // With a parent client area 300 high, a minimised child's icon stands at {0, 268, 32,
        // 300}.
        int size = GetSystemMetrics(SM_CXICON);
        // A minimised top-level window leaves the screen; a minimised child becomes an icon in the
        // bottom-left corner of its parent, where arranging the icons will place it properly.
        target = child ? RECT{0, parentArea.bottom - size, size, parentArea.bottom}
                       : RECT{-32000, -32000, -32000 + size, -32000 + size};
    } else if (maximize) {
        // Maximising a window that is minimised or maximised already leaves the remembered plain
        // rectangle as it was.
        if (wasPlain) restored = rect;
        newStyle = (style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        // The window may take another place than the default, as a child of the multiple-document
        // client does to fill the client with its caption and frame outside it. Shown maximised again,
        // it takes that place anew, after its parent changed size.
        const RECT place = MaximisedPlace(style & ~static_cast<DWORD>(WS_MINIMIZE), parentArea);
        // The default place is offered in the structure, and the window may overwrite it while
        // answering WM_GETMINMAXINFO; whatever position and size come back are used.
        MINMAXINFO limits{};
        limits.ptMaxPosition = POINT{place.left, place.top};
        limits.ptMaxSize = POINT{Width(place), Height(place)};
        limits.ptMaxTrackSize = limits.ptMaxSize;
        SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        // The window may have been destroyed while it answered.
        if (!IsWindow(window)) return FALSE;
        target =
            RECT{limits.ptMaxPosition.x, limits.ptMaxPosition.y, limits.ptMaxPosition.x + limits.ptMaxSize.x,
                 limits.ptMaxPosition.y + limits.ptMaxSize.y};
    } else if (restore && !wasPlain) {
        newStyle = style & ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = restored;
        // A top-level window comes back inside the part of the screen left to windows: moved in, and made
        // smaller only where it is larger.
        if (!child) {
            // In a usable area of 800 by 600, a remembered {700, 500, 1100, 800} keeps its 400 by
            // 300 and moves to {400, 300, 800, 600}. Cutting the size first also keeps the upper
            // bound of both clamps from falling below the lower one, which std::clamp requires.
            const LONG width = std::min(Width(target), Width(parentArea));
            const LONG height = std::min(Height(target), Height(parentArea));
            const LONG left = std::clamp(target.left, parentArea.left, parentArea.right - width);
            const LONG top = std::clamp(target.top, parentArea.top, parentArea.bottom - height);
            target = RECT{left, top, left + width, top + height};
        }
    }
    bool stateChanged = (newStyle & (WS_MINIMIZE | WS_MAXIMIZE)) != (style & (WS_MINIMIZE | WS_MAXIMIZE));
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        // Just the two state bits are replaced, since the messages sent above may have changed
        // other styles in the meantime. WS_VISIBLE is left to SetWindowPos.
        record->style =
            (record->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | (newStyle & (WS_MINIMIZE | WS_MAXIMIZE));
        record->restored = restored;
        // The mark lasts as long as the window stays minimised. It is set at the moment of
        // minimising, from the style before it, and minimising an icon again does not alter it.
        if ((newStyle & WS_MINIMIZE) == 0)
            record->restoreMaximised = false;
        else if (minimize && (style & WS_MINIMIZE) == 0)
            record->restoreMaximised = (style & WS_MAXIMIZE) != 0;
    }
    // A change of state asks for SWP_FRAMECHANGED so that the frame is redrawn, and WM_SIZE sent,
    // even if the rectangle stays the same. The activation is kept out and settled below.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                 (stateChanged ? SWP_FRAMECHANGED : 0) | (minimize && stateChanged ? SWP_NOCOPYBITS : 0);
    // For a plain show or hide the target is the rectangle read at the start, so nothing but the
    // visibility changes.
    SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target), flags);
    if (!child && IsWindow(window)) {
        // HandOnActivation returns at once unless this window is the active one, so no test is
        // needed here.
        if (minimize || !show) {
            platform::detail::HandOnActivation(window);
        } else if (activate &&
                   (IsWindowEnabled(window) || platform::BringUpEnabledPopup(window) == nullptr)) {
            // A window disabled under a modal one activates that one in its place.
            SetActiveWindow(window);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    return s.IsVisible(window) ? TRUE : FALSE;
}

namespace {

// Takes the state's lock itself, so it must not be called with the lock held.
bool HasStyle(HWND window, DWORD bits) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    return record != nullptr && (record->style & bits) != 0;
}

}  // namespace

BOOL IsIconic(HWND window) {
    return HasStyle(window, WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    return HasStyle(window, WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (placement == nullptr) return FALSE;
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    bool plain = (record->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
    // Visibility is tested first: a hidden window reports SW_HIDE even if it is minimised or
    // maximised.
    placement->showCmd = (record->style & WS_VISIBLE) == 0    ? SW_HIDE
                         : (record->style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                         : (record->style & WS_MAXIMIZE) != 0 ? SW_SHOWMAXIMIZED
                                                              : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // For a minimised or maximised window this is the rectangle it would come back to, not the one
    // it occupies.
    placement->rcNormalPosition = plain ? record->rect : record->restored;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT) || !IsWindow(window))
        return FALSE;
    const RECT& normal = placement->rcNormalPosition;
    // A minimised or maximised window does not move now: just its remembered rectangle changes,
    // and the ShowWindow call below uses it if the command restores the window.
    if (IsIconic(window) || IsZoomed(window)) {
        UserState& s = State();
        Lock lock(s.mutex);
        if (WindowRecord* record = Record(s, window)) record->restored = normal;
    } else {
        SetWindowPos(window, nullptr, normal.left, normal.top, Width(normal), Height(normal),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // SetWindowPos sends messages, so the window may be gone by now.
    if (IsWindow(window)) ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

// The result tells whether the window was disabled before the call, so an unknown window and one
// that was enabled both give FALSE.
BOOL EnableWindow(HWND window, BOOL enable) {
    UserState& s = State();
    bool wasDisabled = false;
    bool loseFocus = false;
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        wasDisabled = (record->style & WS_DISABLED) != 0;
        // Nothing changes and no message is sent when the window is already as asked.
        if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
        if (enable) {
            record->style &= ~WS_DISABLED;
        } else {
            record->style |= WS_DISABLED;
            // Climbs from the focus to its ancestors: disabling a window takes the focus from any
            // of its descendants too.
            for (HWND f = s.focus; f != nullptr; f = Record(s, f) ? Record(s, f)->parent : nullptr)
                if (f == window) loseFocus = true;
        }
        if ((record->style & WS_VISIBLE) != 0) Invalidate(s, window, ClientSize(*record), true);
    }
    // Done after the lock is let go, since SetFocus takes it and sends WM_KILLFOCUS.
    if (loseFocus) SetFocus(nullptr);
    // A modal window that blocks this one ends the modes it was in (a menu open in it) before it opens.
    if (!enable) SendMessage(window, WM_CANCELMODE, 0, 0);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Moves the focus, activating the window's top level first when needed. Returns the window that
// had it, or null when the request is refused because the window is unknown or disabled.
HWND SetFocus(HWND window) {
    UserState& s = State();
    HWND previous = nullptr;
    HWND top = nullptr;
    {
        Lock lock(s.mutex);
        previous = s.focus;
        if (window != nullptr) {
            WindowRecord* record = Record(s, window);
            if (record == nullptr || (record->style & WS_DISABLED) != 0) return nullptr;
            top = TopLevelOf(s, window);
        }
        if (previous == window) return previous;
    }
    if (top != nullptr && GetActiveWindow() != top) {
        SetActiveWindow(top);
        // Activation gives the window the focus by default; the explicit one goes on from there.
        Lock lock(s.mutex);
        // DefWindowProc gives the focus to the top-level window itself on WM_ACTIVATE. If that was
        // the window wanted, the messages have been sent already and must not be sent again.
        if (s.focus == window) return previous;
        // The activation may have moved the focus, so the window that holds it now is the one to
        // be told of the loss.
        previous = s.focus;
    }
    {
        Lock lock(s.mutex);
        // Stored before the messages, so that GetFocus gives the new window inside their handlers.
        s.focus = window;
    }
    if (previous != nullptr) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A handler of WM_KILLFOCUS may have moved the focus elsewhere; then this window must not be
    // told that it has it.
    if (window != nullptr && GetFocus() == window)
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    UserState& s = State();
    Lock lock(s.mutex);
    return s.focus;
}

// Makes the window's top level active, raises it and tells both sides through WM_ACTIVATE, the old
// one first. Null leaves the program without an active window. Returns the former one, or null for
// an unknown window.
HWND SetActiveWindow(HWND window) {
    UserState& s = State();
    HWND previous = nullptr;
    {
        Lock lock(s.mutex);
        if (window != nullptr) {
            if (Record(s, window) == nullptr) return nullptr;
            window = TopLevelOf(s, window);
        }
        previous = s.active;
        if (previous == window) return previous;
        // Changed before any message is sent, so handlers that ask for the active window get the
        // new one, and a nested call for the same window ends at the test above.
        s.active = window;
        // Raising brings the windows it owns up with it, while those always on top stay above.
        if (window != nullptr) PlaceInZOrder(s, window, HWND_TOP);
        RedrawFrame(s, previous);
        RedrawFrame(s, window);
    }
    s.Notify();
    if (previous != nullptr && IsWindow(previous)) {
        // Noted before the message, to tell afterwards whether the handler moved the focus itself.
        HWND focus = GetFocus();
        bool inside = focus == previous || IsChild(previous, focus);
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous)),
                    reinterpret_cast<LPARAM>(window));
        // If the focus was in the old window and still is, it is taken away; a focus the handler
        // has already moved is left alone. Passing null here activates nothing, so this does not
        // turn into a loop.
        if (inside && GetFocus() == focus) SetFocus(nullptr);
    }
    // The high word says whether the window is minimised, in which case DefWindowProc does not
    // give it the focus.
    if (window != nullptr)
        SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window)),
                    reinterpret_cast<LPARAM>(previous));
    return previous;
}

namespace platform {

void DeactivateProgram() {
    HWND active = GetActiveWindow();
    if (active == nullptr) return;
    // The program is inactive before its modes end: what a mode draws as it ends (a menu bar's last redraw)
    // is shown with no window active, and a display gives the keyboard only to the active window.
    SetActiveWindow(nullptr);
    if (IsWindow(active)) SendMessage(active, WM_CANCELMODE, 0, 0);
    // Closes what should not outlast the activation, such as menus and dropped lists: visible
    // pop-ups marked as tool windows. Those with a caption are palettes the user placed, and they
    // stay.
    for (HWND window : TopLevelWindows()) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE));
        if ((style & WS_VISIBLE) != 0 && (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION &&
            (exStyle & WS_EX_TOOLWINDOW) != 0)
            ShowWindow(window, SW_HIDE);
    }
}

}  // namespace platform

HWND GetActiveWindow() {
    UserState& s = State();
    Lock lock(s.mutex);
    return s.active;
}

BOOL SetWindowText(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0
               ? TRUE
               : FALSE;
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // The buffer holds a valid empty string even if the window does not answer WM_GETTEXT.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetDlgItem(HWND dialog, int id) {
    UserState& s = State();
    Lock lock(s.mutex);
    // Searches the direct children alone. A control's number lives in its menu field and may have
    // been stored as 16 bits or in full, so both forms are compared: -1 matches a stored 65535 as
    // well as a stored -1.
    if (Record(s, dialog) == nullptr) return nullptr;
    for (HWND child : s.ChildrenOf(dialog))
        if (reinterpret_cast<intptr_t>(Record(s, child)->menu) ==
                static_cast<intptr_t>(static_cast<WORD>(id)) ||
            reinterpret_cast<intptr_t>(Record(s, child)->menu) == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    return record != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(record->menu)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        // A missing control still leaves a terminated string, so the caller can use the buffer
        // without looking at the result.
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}

namespace {

void Descendants(UserState& s, HWND parent, std::vector<HWND>& out) {
    // Goes down a whole branch before the next sibling. With children A and B, and A1 in A, the
    // result is A, A1, B.
    for (HWND child : s.ChildrenOf(parent)) {
        out.push_back(child);
        Descendants(s, child, out);
    }
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    if (callback == nullptr) return FALSE;
    // The handles are gathered under the lock and the callback runs without it, since it may call
    // any window function. Windows created on the way are not visited.
    std::vector<HWND> all;
    {
        UserState& s = State();
        Lock lock(s.mutex);
        if (Record(s, parent) == nullptr) return FALSE;
        Descendants(s, parent, all);
    }
    for (HWND child : all) {
        // A callback may destroy windows on the way: those are skipped.
        if (!IsWindow(child)) continue;
        // The first callback that returns zero ends the walk, and the caller sees FALSE.
        if (!callback(child, lParam)) return FALSE;
    }
    return TRUE;
}

HWND GetWindow(HWND window, UINT relation) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return nullptr;
    if (relation == GW_OWNER) return record->owner;
    if (relation == GW_CHILD) {
        std::vector<HWND> children = s.ChildrenOf(window);
        return children.empty() ? nullptr : children.front();
    }
    // For a top-level window the parent is null, and the siblings are the other top-level windows.
    // The list runs from the top of the z-order down, so the next window is the one below.
    std::vector<HWND> siblings = s.ChildrenOf(record->parent);
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return at + 1 < siblings.end() ? *(at + 1) : nullptr;
        case GW_HWNDPREV:
            return at != siblings.begin() ? *(at - 1) : nullptr;
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    if (window != nullptr && Record(s, window) == nullptr) return nullptr;
    std::vector<HWND> children = s.ChildrenOf(window);
    return children.empty() ? nullptr : children.front();
}

BOOL IsChild(HWND parent, HWND window) {
    UserState& s = State();
    Lock lock(s.mutex);
    // Needed because top-level windows have a null parent: without this test any window would
    // match a null `parent`.
    if (parent == nullptr) return FALSE;
    // The parent links are compared, not the window itself, so a window is not its own child.
    for (WindowRecord* r = Record(s, window); r != nullptr; r = Record(s, r->parent))
        if (r->parent == parent) return TRUE;
    return FALSE;
}

namespace {

// The deepest visible descendant of `window` under the screen point; `window` itself when none is.
// Windows in `skip` (those that answered HTTRANSPARENT) let the point through to what lies below.
HWND DeepestAt(UserState& s, HWND window, POINT screen, const std::vector<HWND>& skip) {
    // Children come topmost first, and the first one that holds the point decides; those below it
    // are reached only if it is in the skip list.
    for (HWND child : s.ChildrenOf(window)) {
        WindowRecord* c = Record(s, child);
        if ((c->style & WS_VISIBLE) == 0 || std::find(skip.begin(), skip.end(), child) != skip.end())
            continue;
        POINT origin = WindowOrigin(s, *c);
        RECT area{origin.x, origin.y, Clamp(int64_t{origin.x} + Width(c->rect)),
                  Clamp(int64_t{origin.y} + Height(c->rect))};
        if (!Contains(area, screen)) continue;
        // A disabled child does not take the pointer: its parent gets it, even if another child
        // lies beneath.
        if ((c->style & WS_DISABLED) != 0) return window;
        return DeepestAt(s, child, screen, skip);
    }
    return window;
}

HWND FromPoint(POINT point, const std::vector<HWND>& skip) {
    UserState& s = State();
    Lock lock(s.mutex);
    // A top-level rectangle is already in screen coordinates and needs no conversion. The skip
    // list is applied to the descendants and not to these windows.
    for (HWND top : s.ChildrenOf(nullptr)) {
        WindowRecord* r = Record(s, top);
        if ((r->style & WS_VISIBLE) == 0 || !Contains(r->rect, point)) continue;
        return DeepestAt(s, top, point, skip);
    }
    return nullptr;
}

}  // namespace

HWND WindowFromPoint(POINT point) {
    return FromPoint(point, {});
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, parent);
    // The point is in the parent's client coordinates, unlike the one WindowFromPoint takes, and
    // outside the client area the answer is null. Direct children alone are tried, and disabled
    // ones count.
    if (record == nullptr || !Contains(ClientSize(*record), point)) return nullptr;
    for (HWND child : s.ChildrenOf(parent)) {
        WindowRecord* c = Record(s, child);
        if ((c->style & WS_VISIBLE) != 0 && Contains(c->rect, point)) return child;
    }
    return parent;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    UserState& s = State();
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return FALSE;
        // A null rectangle stands for the whole client area; anything outside it is clipped away
        // by Invalidate.
        Invalidate(s, window, rect != nullptr ? *rect : ClientSize(*record), erase != FALSE);
    }
    s.Notify();
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    if (!record->updatePending) return TRUE;
    RECT& update = record->update;
    // Null means everything pending. This also settles an update pending for the frame alone,
    // where the rectangle is empty and spans itself.
    RECT cut = rect != nullptr ? *rect : update;
    // What remains must again be one rectangle, so a part can be cut off only if it reaches across
    // the full width or height at one end. From {0, 0, 100, 100}, cutting {0, 0, 100, 40} leaves
    // {0, 40, 100, 100}; a piece from the middle changes nothing, and more is repainted than
    // needed.
    bool spansWidth = cut.left <= update.left && cut.right >= update.right;
    bool spansHeight = cut.top <= update.top && cut.bottom >= update.bottom;
    if (spansWidth && spansHeight) {
        record->updatePending = false;
        record->eraseNeeded = false;
        // The erase and the frame are settled together with the last of the area; a partial cut
        // leaves both wanted.
        record->frameNeeded = false;
        update = RECT{0, 0, 0, 0};
    } else if (spansWidth && cut.top <= update.top && cut.bottom > update.top) {
        update.top = cut.bottom;
    } else if (spansWidth && cut.bottom >= update.bottom && cut.top < update.bottom) {
        update.bottom = cut.top;
    } else if (spansHeight && cut.left <= update.left && cut.right > update.left) {
        update.left = cut.right;
    } else if (spansHeight && cut.right >= update.right && cut.left < update.right) {
        update.right = cut.left;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    UserState& s = State();
    Lock lock(s.mutex);
    WindowRecord* record = Record(s, window);
    if (record == nullptr) return FALSE;
    // The result tells whether anything is pending, which may be the frame alone: TRUE can come
    // with an empty rectangle.
    if (rect != nullptr) *rect = record->updatePending ? record->update : RECT{0, 0, 0, 0};
    return record->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    UserState& s = State();
    std::vector<HWND> order;
    {
        Lock lock(s.mutex);
        if (Record(s, window) == nullptr) return FALSE;
        // The window comes before its descendants, so parents paint first and children paint over
        // them.
        order.push_back(window);
        Descendants(s, window, order);
    }
    for (HWND w : order) {
        bool pending = false;
        {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, w);
            // Asked again at each window's turn, because the painting of an earlier one may have
            // destroyed, hidden or invalidated it.
            pending = record != nullptr && record->updatePending && s.IsVisible(w);
        }
        if (pending) SendMessage(w, WM_PAINT, 0, 0);
    }
    return TRUE;
}

namespace {

bool IsMouseInput(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

// The range takes in the character messages as well, so a tracking loop that drops keys drops
// their characters too.
bool IsKeyInput(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

// The sizing border a point of a window's frame lies on (HTLEFT to HTBOTTOMRIGHT, its ends counting as
// the corners), or HTNOWHERE off it or for a window that cannot be sized.
LRESULT SizingBorderAt(const WindowRecord& record, POINT windowOrigin, POINT point) {
    if ((record.style & WS_THICKFRAME) == 0 || (record.style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0)
        return HTNOWHERE;
    // Made relative to the window's corner. The point is expected not to be in the client area,
    // which WM_NCHITTEST tests first.
    LONG x = Clamp(int64_t{point.x} - windowOrigin.x), y = Clamp(int64_t{point.y} - windowOrigin.y);
    LONG width = Width(record.rect), height = Height(record.rect);
    LONG frame = platform::NonClientInsets(record).left;
    LONG corner = GetSystemMetrics(SM_CXSIZE);
    bool left = x < frame, right = x >= width - frame, top = y < frame, bottom = y >= height - frame;
    if (!left && !right && !top && !bottom) return HTNOWHERE;
    if (top || bottom) {
        // The corners reach 18 pixels along the border, as a frame of 4 would be hard to hit. In a
        // window of 200 by 100, (10, 2) gives HTTOPLEFT, (100, 2) gives HTTOP and (198, 50) gives
        // HTRIGHT.
        left = left || x < corner;
        right = right || x >= width - corner;
    } else {
        // Here the point is on the left or right border, and nearness to an end turns the side
        // into a corner.
        top = y < corner;
        bottom = y >= height - corner;
    }
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
}

// Moves the window with the pointer (SC_MOVE), or its edges (SC_SIZE plus 1 to 8, the borders HTLEFT to
// HTBOTTOMRIGHT), from the press at `start` until the button is released; Escape puts it back. Other
// input is dropped meanwhile; everything else is dispatched as it comes. While it waits, the owner of
// the window's top-level window (or that window itself) hears WM_ENTERIDLE.
void TrackMoveOrSize(HWND window, UINT command, POINT start) {
    bool move = (command & 0xFFF0) == SC_MOVE;
    // The low four bits name the border in a size command; in a move command they are not looked
    // at.
    UINT edge = command & 0xF;
    if (!move && (edge < 1 || edge > 8)) return;
    UserState& s = State();
    RECT from{};
    {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return;
        // Every step is worked out anew from this rectangle and `start`, not from the last step,
        // so limits reached on the way leave no drift and Escape can put it back exactly.
        from = record->rect;
    }
    // Edge 1 is HTLEFT (10) and edge 8 is HTBOTTOMRIGHT (17), in the order of the hit codes.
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
        idle = record != nullptr && record->owner != nullptr ? record->owner : top;
    }
    // The capture brings the pointer here from anywhere on the screen, and it is also the sign
    // that the loop goes on: whoever takes it away ends the tracking.
    SetCapture(window);
    MSG msg{};
    while (IsWindow(window) && GetCapture() == window) {
        // Looks without removing, so the idle message goes out just before GetMessage would wait.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            SendMessage(idle, WM_ENTERIDLE, move ? MSGF_MOVE : MSGF_SIZE, reinterpret_cast<LPARAM>(window));
        // The idle handler may have destroyed the window or taken the capture, and the loop must
        // not then wait for a message.
        if (!IsWindow(window) || GetCapture() != window) break;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message was taken by this inner loop, so it is posted again for the
            // program's own loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The window stays where the last move put it; the release does not place it again.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            place(from, move ? SWP_NOSIZE : 0);
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            int64_t dx = int64_t{msg.pt.x} - start.x, dy = int64_t{msg.pt.y} - start.y;
            RECT to = from;
            if (move) {
                to = RECT{Clamp(from.left + dx), Clamp(from.top + dy), Clamp(from.right + dx),
                          Clamp(from.bottom + dy)};
            } else {
                // The dragged edge stops where the window would become narrower than the minimum,
                // and the opposite edge stays. For 100 to 300 with the left edge dragged by 150,
                // min(250, 300 - 112) stops it at 188.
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
    // Released only if still held, so a capture another window has taken meanwhile is not
    // disturbed.
    if (GetCapture() == window) ReleaseCapture();
}

// Holds a caption box pushed while the pointer presses it over the box, and sends the box's command
// when the button is released over it; a release elsewhere does nothing. Other input is dropped
// meanwhile; everything else is dispatched as it comes.
void TrackCaptionBox(HWND window, LRESULT box) {
    UserState& s = State();
    // The box is measured anew at every call, as the window may move or change its styles while
    // messages are dispatched.
    auto over = [&](POINT screen) {
        Lock lock(s.mutex);
        WindowRecord* record = Record(s, window);
        if (record == nullptr) return false;
        POINT origin = WindowOrigin(s, *record);
        return Contains(Offset(platform::CaptionBoxRect(*record, box), origin.x, origin.y), screen);
    };
    // Sets the look of the box and paints it at once, since waiting for the next idle paint would
    // make it lag behind the pointer. UpdateWindow takes the lock and sends WM_PAINT, so it is
    // called after the block that holds it.
    auto push = [&](bool pushed) {
        {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return;
            record->pushedBox = pushed ? box : HTNOWHERE;
            record->frameNeeded = true;
            record->updatePending = true;
        }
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
            // Judged by the point of the release itself, not by the last move.
            released = over(msg.pt);
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            // Repaints just when the pointer crosses the edge of the box.
            if (bool now = over(msg.pt); now != pushed) push(pushed = now);
            continue;
        }
        if (IsMouseInput(msg.message) || IsKeyInput(msg.message)) continue;
        DispatchMessage(&msg);
    }
    // The capture is given back before the command is sent, so a command that opens a dialog or
    // starts another loop does not run under it.
    if (GetCapture() == window) ReleaseCapture();
    // A message dispatched in the loop may have destroyed the window.
    if (!IsWindow(window)) return;
    if (pushed) push(false);
    if (!released) return;
    // The maximise box serves both ways: on a maximised window it restores.
    WPARAM command = box == HTCLOSE       ? SC_CLOSE
                     : box == HTMINBUTTON ? SC_MINIMIZE
                     : IsZoomed(window)   ? SC_RESTORE
                                          : SC_MAXIMIZE;
    SendMessage(window, WM_SYSCOMMAND, command, MAKELPARAM(msg.pt.x, msg.pt.y));
}

}  // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The hook sees every message first, and a true answer ends the handling with the result it
    // stored; nothing below runs then.
    if (displayDefaults != nullptr) {
        LRESULT result = 0;
        if (displayDefaults(window, message, wParam, lParam, &result)) return result;
    }
    UserState& s = State();
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits may carry a hit code or border number, as in SC_MOVE | HTCAPTION,
            // so they are masked off before the comparison.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessage(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(window, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    break;
                case SC_MOVE:
                case SC_SIZE:
                    // The command goes on whole, because its low bits name the border. The
                    // coordinates are read as signed 16 bits, or a point left of the screen's
                    // origin, such as 0xFFFF for -1, would come out as 65535.
                    TrackMoveOrSize(
                        window, static_cast<UINT>(wParam & 0xFFFF),
                        POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SETTEXT: {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return FALSE;
            record->title = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            // The lock is held here, as RedrawFrame needs; without a caption the text does not
            // show in the frame, and nothing is marked.
            if ((record->style & WS_CAPTION) == WS_CAPTION) RedrawFrame(s, window);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return 0;
            // `wParam` counts the terminator: a size of 5 for "Windows" copies "Wind" and returns
            // 4. The test for zero above keeps the subtraction from wrapping.
            std::size_t length = std::min(record->title.size(), static_cast<std::size_t>(wParam - 1));
            std::memcpy(buffer, record->title.data(), length);
            buffer[length] = '\0';
            return static_cast<LRESULT>(length);
        }
        case WM_GETTEXTLENGTH: {
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            return record != nullptr ? static_cast<LRESULT>(record->title.size()) : 0;
        }
        case WM_WINDOWPOSCHANGED: {
            RECT client{};
            POINT origin{};
            DWORD style = 0;
            {
                Lock lock(s.mutex);
                WindowRecord* record = Record(s, window);
                if (record == nullptr) return 0;
                // The numbers are copied under the lock and the messages are sent after it is
                // released, as their handlers may call back into the state.
                client = ClientSize(*record);
                RECT insets = platform::NonClientInsets(*record);
                // Where the client area starts, in the coordinates of the window's rectangle: the
                // parent's client area for a child, the screen for a top-level window.
                origin = POINT{record->rect.left + insets.left, record->rect.top + insets.top};
                style = record->style;
            }
            auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (pos == nullptr || (pos->flags & SWP_NOMOVE) == 0)
                SendMessage(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
            // A changed frame sends WM_SIZE even when the window keeps its size, since the client
            // area inside it may have changed.
            if (pos == nullptr || (pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0) {
                WPARAM kind = (style & WS_MINIMIZE) != 0   ? SIZE_MINIMIZED
                              : (style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                           : SIZE_RESTORED;
                SendMessage(window, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
            }
            return 0;
        }
        case WM_PAINT:
            // A window that does not paint must still clear its update, or it would stay pending
            // and be asked to paint again.
            ValidateRect(window, nullptr);
            return 0;
        case WM_ACTIVATE:
            // A nonzero high word means minimised, and an icon does not take the focus.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(window);
            return 0;
        case WM_NCHITTEST: {
            POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            Lock lock(s.mutex);
            WindowRecord* record = Record(s, window);
            if (record == nullptr) return HTNOWHERE;
            // The tests run from the inside outwards, and the first match wins: client area,
            // sizing border, caption boxes, caption, menu bar, then HTBORDER for what is left.
            POINT origin = ClientOrigin(s, *record);
            RECT client = Offset(ClientSize(*record), origin.x, origin.y);
            // An icon answers as a caption would: a double click on it restores its window.
            if ((record->style & WS_MINIMIZE) != 0) return Contains(client, point) ? HTCAPTION : HTNOWHERE;
            if (Contains(client, point)) return HTCLIENT;
            RECT insets = platform::NonClientInsets(*record);
            POINT windowOrigin = WindowOrigin(s, *record);
            if (LRESULT border = SizingBorderAt(*record, windowOrigin, point); border != HTNOWHERE)
                return border;
            POINT inWindow{Clamp(int64_t{point.x} - windowOrigin.x),
                           Clamp(int64_t{point.y} - windowOrigin.y)};
            // Tested before the caption, as the boxes lie within it. A box that does not work
            // answers too, so a press on it does not start a move.
            for (LRESULT box : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
                if (Contains(platform::CaptionBoxRect(*record, box), inWindow)) return box;
            LONG y = inWindow.y;
            LONG frame = insets.left;
            // With a frame of 4 the caption takes rows 4 to 22, and a menu bar below it rows 23 to
            // 41.
            if ((record->style & WS_CAPTION) == WS_CAPTION && y >= frame &&
                y < frame + GetSystemMetrics(SM_CYCAPTION))
                return HTCAPTION;
            if (!IsChildStyle(*record) && record->menu != nullptr && y >= frame && y < insets.top)
                return HTMENU;
            return HTBORDER;
        }
        case WM_SETCURSOR: {
            // The request goes up to the parents first, and one that returns nonzero has set the
            // cursor for the child.
            HWND parent = GetParent(window);
            if (parent != nullptr && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0 &&
                SendMessage(parent, WM_SETCURSOR, wParam, lParam) != 0)
                return TRUE;
            // Read as signed because HTERROR is negative.
            auto hit = static_cast<SHORT>(LOWORD(lParam));
            if (hit == HTERROR) {
                // Once, by the window under the pointer, not again by each parent it asked.
                UINT mouse = HIWORD(lParam);
                if ((mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN) &&
                    reinterpret_cast<HWND>(wParam) == window)
                    MessageBeep(0);
                return FALSE;
            }
            if (hit != HTCLIENT) {
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
                return FALSE;
            }
            HCURSOR cursor = nullptr;
            {
                Lock lock(s.mutex);
                WindowRecord* record = Record(s, reinterpret_cast<HWND>(wParam));
                // A parent asked on behalf of its child finds another window in `wParam` and
                // answers FALSE, so its own class cursor does not replace the child's.
                if (record != nullptr && reinterpret_cast<HWND>(wParam) == window)
                    cursor = record->classCursor;
            }
            if (cursor != nullptr) {
                SetCursor(cursor);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NCLBUTTONDBLCLK:
            // A double click on the caption restores an icon, and maximises or restores a window that has a
            // maximise box.
            if (wParam == HTCAPTION && (IsIconic(window) || HasStyle(window, WS_MAXIMIZEBOX)))
                SendMessage(window, WM_SYSCOMMAND,
                            IsIconic(window) || IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            // On a window's own scroll bar a quick second press is a press: each steps the bar.
            if (wParam == HTVSCROLL || wParam == HTHSCROLL)
                return SendMessage(window, WM_NCLBUTTONDOWN, wParam, lParam);
            return 0;
        case WM_NCLBUTTONDOWN:
            // A press on the caption moves the window, one on a sizing border moves that border; one on
            // a caption box that works holds it until the release.
            if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON) {
                bool enabled = false;
                {
                    // Just the question is asked under the lock; TrackCaptionBox runs a message
                    // loop and must start without it.
                    Lock lock(s.mutex);
                    WindowRecord* record = Record(s, window);
                    enabled = record != nullptr &&
                              platform::CaptionBoxEnabled(*record, static_cast<LRESULT>(wParam));
                }
                if (enabled) TrackCaptionBox(window, static_cast<LRESULT>(wParam));
            } else if (wParam == HTCAPTION && !IsIconic(window) && !IsZoomed(window))
                SendMessage(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)
                SendMessage(window, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + 1), lParam);
            return 0;
        case WM_MOUSEACTIVATE: {
            // A child asks its parent first, so that a window holding it can take the press.
            HWND parent = GetParent(window);
            // GetParent gives the owner for a pop-up window, so the style is tested as well: an
            // owner has no say in the activation of its pop-up.
            if (parent != nullptr && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0) {
                LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
                // Zero is not one of the activation answers, so it is taken as no decision, and
                // the default applies.
                if (answer != 0) return answer;
            }
            return MA_ACTIVATE;
        }
        case WM_QUERYENDSESSION:
            // The default of 0 would refuse the end of the session on behalf of a window that has
            // no opinion.
            return TRUE;
        default:
            return 0;
    }
}

namespace platform {

// Stores the new areas and moves the maximised top-level windows to fit. Windows in their plain
// state stay where they are.
void SetScreenArea(const RECT& whole, const RECT& usable) {
    {
        std::lock_guard<std::mutex> lock(screenMutex);
        // Reporting the same areas again ends here, so windows are not sent needless position
        // messages.
        if (std::memcmp(&screenArea.whole, &whole, sizeof whole) == 0 &&
            std::memcmp(&screenArea.usable, &usable, sizeof usable) == 0)
            return;
        // The lock ends with this block, before any window is moved: SetWindowPos runs window
        // code, which may ask GetSystemMetrics for the screen size and so take the same lock.
        screenArea = ScreenArea{whole, usable};
    }
    for (HWND window : TopLevelWindows()) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
        // A window minimised from maximised does not carry this bit; ShowWindow measures its place
        // anew when it is restored.
        if ((style & WS_MAXIMIZE) == 0) continue;
        const RECT place = MaximisedPlace(style, usable);
        SetWindowPos(window, nullptr, place.left, place.top, Width(place), Height(place),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

RECT UsableScreenArea() {
    return Screen().usable;
}

}  // namespace platform
