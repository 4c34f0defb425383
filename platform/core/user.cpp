// The window manager of the headless core: windows and classes, the message queue and loop, timers,
// the clock, key state, cursor, capture and beeps. Procedures are never called with the state locked,
// so they may use every function here, and other threads may post while the GUI thread waits.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/core/testing.h"

struct CursorObject {
    WORD id;
};

namespace platform::detail {

namespace {

using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point programStart = SteadyClock::now();

const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Window handles count up for the whole run, across test states, so none is ever reused.
std::atomic<uintptr_t> nextWindowHandle{0x10000};

const std::array<CursorObject, 9> systemCursors{
    {{32512}, {32513}, {32514}, {32515}, {32516}, {32646}, {32648}, {32649}, {32650}}};

struct Window {
    WindowRecord record;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    bool destroying = false;
};

// A registered class with its own copies of the names the caller gave.
struct WindowClass {
    WNDCLASS fields;
    std::string name;
    std::string menuName;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    DWORD due;
    bool pending;
    DWORD pendingTime;
};

bool NotLater(DWORD a, DWORD b) {
    return static_cast<int32_t>(a - b) <= 0;
}

}  // namespace

struct UserState {
    std::mutex mutex;
    std::condition_variable posted;
    bool driven = false;
    DWORD drivenTime = 0;
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    std::map<std::string, WindowClass> classes;  // by lower-case name
    ATOM nextAtom = 0xC000;
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;  // in the order they were set
    std::array<BYTE, 256> keys{};
    HCURSOR cursor = &systemCursors[0];
    HWND capture = nullptr;
    std::vector<UINT> beeps;

    DWORD Now() const {
        if (driven) return drivenTime;
        auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - programStart);
        return static_cast<DWORD>(elapsed.count());
    }

    Window* Find(HWND window) {
        auto it = windows.find(reinterpret_cast<uintptr_t>(window));
        return it == windows.end() ? nullptr : it->second.get();
    }

    Timer* FindTimer(HWND window, UINT_PTR id) {
        for (Timer& timer : timers)
            if (timer.window == window && timer.id == id) return &timer;
        return nullptr;
    }

    // Marks the timers that are due at `now`: at most one WM_TIMER pending each. A timer that fell
    // behind by several periods catches up with one message, as the system's timers do.
    void CollectDueTimers(DWORD now) {
        for (Timer& timer : timers) {
            if (!NotLater(timer.due, now)) continue;
            if (!timer.pending) {
                timer.pending = true;
                timer.pendingTime = timer.due;
            }
            timer.due += timer.elapse;
            if (NotLater(timer.due, now)) timer.due = now + timer.elapse;
        }
    }

    static bool InRange(UINT message, UINT min, UINT max) {
        return (min == 0 && max == 0) || message == WM_QUIT || (message >= min && message <= max);
    }
    static bool ForFilter(HWND target, HWND filter) {
        if (filter == nullptr) return true;
        if (filter == kThreadOnly) return target == nullptr;
        return target == filter;
    }

    // The next message for the filter, in the system's order: posted messages, then the quit request,
    // then due timers.
    bool Take(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!ForFilter(it->hwnd, filter) || !InRange(it->message, min, max)) continue;
            *msg = *it;
            if (remove) queue.erase(it);
            return true;
        }
        if (quitPending) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, Now(), {0, 0}};
            if (remove) quitPending = false;
            return true;
        }
        if (!InRange(WM_TIMER, min, max)) return false;
        Timer* first = nullptr;
        for (Timer& timer : timers)
            if (timer.pending && ForFilter(timer.window, filter) &&
                (first == nullptr || static_cast<int32_t>(timer.pendingTime - first->pendingTime) < 0))
                first = &timer;
        if (first == nullptr) return false;
        *msg = MSG{first->window,      WM_TIMER, first->id, reinterpret_cast<LPARAM>(first->proc),
                   first->pendingTime, {0, 0}};
        if (remove) first->pending = false;
        return true;
    }

    // Blocks, letting go of the lock meanwhile, until a message for the filter is waiting (true) or the
    // deadline has come (false); without a deadline it may wait for ever. On the driven clock nothing else
    // can happen meanwhile, so the wait moves the clock instead: to the filter's next timer or to the
    // deadline, whichever comes first. A wait that could never end throws TestError naming `waiter`.
    bool WaitForMessage(std::unique_lock<std::mutex>& lock, HWND filter, UINT min, UINT max,
                        const DWORD* deadline, const char* waiter) {
        for (;;) {
            DWORD now = Now();
            CollectDueTimers(now);
            MSG waiting;
            if (Take(&waiting, filter, min, max, false)) return true;
            if (deadline != nullptr && NotLater(*deadline, now)) return false;
            DWORD wake = 0;
            bool timer = NextDue(filter, min, max, &wake);
            if (deadline != nullptr && (!timer || NotLater(*deadline, wake))) {
                wake = *deadline;
                timer = true;
            }
            if (!timer && (driven || InTestRun()))
                throw TestError(std::string(waiter) +
                                " would wait for ever: nothing is queued for it and no timer is set");
            if (driven) {
                drivenTime = wake;
            } else if (timer) {
                posted.wait_for(lock, std::chrono::milliseconds(static_cast<int32_t>(wake - now)));
            } else {
                posted.wait(lock);
            }
        }
    }

    bool NextDue(HWND filter, UINT min, UINT max, DWORD* due) {
        if (!InRange(WM_TIMER, min, max)) return false;
        bool found = false;
        for (const Timer& timer : timers) {
            if (!ForFilter(timer.window, filter)) continue;
            if (!found || static_cast<int32_t>(timer.due - *due) < 0) *due = timer.due;
            found = true;
        }
        return found;
    }
};

namespace {

std::shared_ptr<UserState>& CurrentPointer() {
    static std::shared_ptr<UserState> current = NewUserState(false, 0);
    return current;
}

UserState& State() {
    return *CurrentPointer();
}

bool FilterIsValid(UserState& s, HWND filter) {
    return filter == nullptr || filter == kThreadOnly || s.Find(filter) != nullptr;
}

// Character of a key-down, as a US keyboard gives it; 0 when the key gives none.
int CharacterOf(UserState& s, int key) {
    bool shift = (s.keys[VK_SHIFT] & 0x80) != 0;
    bool control = (s.keys[VK_CONTROL] & 0x80) != 0;
    if (key >= 'A' && key <= 'Z') {
        if (control) return key - 'A' + 1;
        return shift ? key : key - 'A' + 'a';
    }
    if (key >= '0' && key <= '9') return shift ? ")!@#$%^&*("[key - '0'] : key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return '0' + key - VK_NUMPAD0;
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_BACK:
            return '\b';
        case VK_TAB:
            return '\t';
        case VK_ESCAPE:
            return 0x1B;
        default:
            return 0;
    }
}

LONG Clamp(int64_t value) {
    return static_cast<LONG>(
        std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

std::shared_ptr<UserState> NewUserState(bool drivenClock, DWORD startTime) {
    auto state = std::make_shared<UserState>();
    state->driven = drivenClock;
    state->drivenTime = startTime;
    return state;
}

std::shared_ptr<UserState> InstallUserState(std::shared_ptr<UserState> state) {
    std::swap(CurrentPointer(), state);
    return state;
}

void SetDrivenTime(DWORD time) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    s.drivenTime = time;
    s.CollectDueTimers(time);
}

bool NextTimerDue(DWORD* due) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.NextDue(nullptr, 0, 0, due);
}

std::size_t LiveTimerCount() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.timers.size();
}

HCURSOR CurrentCursor() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.cursor;
}

const std::vector<UINT>& BeepRecord() {
    return State().beeps;
}

}  // namespace platform::detail

namespace platform {

void SetKeyDown(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey > 255) return;
    detail::UserState& s = detail::State();
    std::lock_guard lock(s.mutex);
    BYTE& key = s.keys[static_cast<std::size_t>(virtualKey)];
    if (down && (key & 0x80) == 0) key ^= 0x01;
    key = static_cast<BYTE>(down ? key | 0x80 : key & ~0x80);
}

WindowRecord* FindWindowRecord(HWND window) {
    detail::UserState& s = detail::State();
    std::lock_guard lock(s.mutex);
    detail::Window* found = s.Find(window);
    return found != nullptr ? &found->record : nullptr;
}

}  // namespace platform

using platform::detail::State;
using platform::detail::UserState;

DWORD GetTickCount() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.Now();
}

BOOL GetMessage(LPMSG msg, HWND filter, UINT min, UINT max) {
    if (msg == nullptr) return -1;
    UserState& s = State();
    std::unique_lock lock(s.mutex);
    if (!platform::detail::FilterIsValid(s, filter)) return -1;
    // Without a deadline the wait ends only when a message is there to take.
    s.WaitForMessage(lock, filter, min, max, nullptr, "GetMessage");
    s.Take(msg, filter, min, max, true);
    return msg->message == WM_QUIT ? 0 : 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeoutMs, DWORD) {
    if (count != 0) return WAIT_FAILED;
    UserState& s = State();
    std::unique_lock lock(s.mutex);
    // Clock times are compared by their signed difference, which holds for half the range.
    DWORD deadline = s.Now() + std::min<DWORD>(timeoutMs, 0x7FFFFFFF);
    bool woken = s.WaitForMessage(lock, nullptr, 0, 0, timeoutMs == INFINITE ? nullptr : &deadline,
                                  "MsgWaitForMultipleObjects");
    return woken ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL PeekMessage(LPMSG msg, HWND filter, UINT min, UINT max, UINT removeFlags) {
    if (msg == nullptr) return FALSE;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    if (!platform::detail::FilterIsValid(s, filter)) return FALSE;
    s.CollectDueTimers(s.Now());
    return s.Take(msg, filter, min, max, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UserState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (window != nullptr && s.Find(window) == nullptr) return FALSE;
        s.queue.push_back(MSG{window, message, wParam, lParam, s.Now(), {0, 0}});
    }
    s.posted.notify_all();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    UserState& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.quitPending = true;
        s.quitCode = exitCode;
    }
    s.posted.notify_all();
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    int character = platform::detail::CharacterOf(s, static_cast<int>(msg->wParam));
    if (character == 0) return FALSE;
    // The character is the next message the loop takes, ahead of anything posted since.
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    s.queue.push_front(
        MSG{msg->hwnd, charMessage, static_cast<WPARAM>(character), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        TIMERPROC proc = nullptr;
        {
            UserState& s = State();
            std::lock_guard lock(s.mutex);
            // Only the procedure of a live timer is called: a posted lParam is never trusted as code.
            platform::detail::Timer* timer = s.FindTimer(msg->hwnd, msg->wParam);
            if (timer != nullptr && reinterpret_cast<LPARAM>(timer->proc) == msg->lParam) proc = timer->proc;
        }
        if (proc != nullptr) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        UserState& s = State();
        std::lock_guard lock(s.mutex);
        platform::detail::Window* found = s.Find(window);
        if (found == nullptr) return 0;
        proc = found->record.proc;
    }
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr || windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0)
        return 0;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    std::string key = platform::detail::Lower(windowClass->lpszClassName);
    if (s.classes.count(key) != 0) return 0;
    platform::detail::WindowClass& entry = s.classes[key];
    entry.fields = *windowClass;
    entry.name = windowClass->lpszClassName;
    if (IS_INTRESOURCE(windowClass->lpszMenuName)) {
        entry.fields.lpszMenuName = windowClass->lpszMenuName;
    } else {
        entry.menuName = windowClass->lpszMenuName;
        entry.fields.lpszMenuName = entry.menuName.c_str();
    }
    entry.fields.lpszClassName = entry.name.c_str();
    return s.nextAtom++;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (className == nullptr) return nullptr;
    UserState& s = State();
    HWND handle = nullptr;
    {
        std::lock_guard lock(s.mutex);
        auto found = s.classes.find(platform::detail::Lower(className));
        if (found == s.classes.end()) return nullptr;
        if (parent != nullptr && s.Find(parent) == nullptr) return nullptr;
        auto window = std::make_unique<platform::detail::Window>();
        platform::WindowRecord& record = window->record;
        record.className = found->second.name;
        record.title = title != nullptr ? title : "";
        record.style = style;
        record.exStyle = exStyle;
        int64_t left = x == CW_USEDEFAULT ? 0 : x;
        int64_t top = x == CW_USEDEFAULT ? 0 : y;
        int64_t w = width == CW_USEDEFAULT ? 0 : width;
        int64_t h = width == CW_USEDEFAULT ? 0 : height;
        record.rect = RECT{platform::detail::Clamp(left), platform::detail::Clamp(top),
                           platform::detail::Clamp(left + w), platform::detail::Clamp(top + h)};
        record.parent = parent;
        record.menu = menu;
        record.instance = instance;
        record.proc = found->second.fields.lpfnWndProc;
        window->extra.assign(static_cast<std::size_t>(found->second.fields.cbWndExtra), 0);
        uintptr_t value = platform::detail::nextWindowHandle++;
        handle = reinterpret_cast<HWND>(value);
        s.windows[value] = std::move(window);
    }
    CREATESTRUCT create{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                        title, className, exStyle};
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    UserState& s = State();
    {
        std::lock_guard lock(s.mutex);
        platform::detail::Window* found = s.Find(window);
        if (found == nullptr || found->destroying) return FALSE;
        found->destroying = true;
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [value, child] : s.windows)
            if (child->record.parent == window) children.push_back(reinterpret_cast<HWND>(value));
    }
    for (HWND child : children) DestroyWindow(child);
    std::unique_ptr<platform::detail::Window> dead;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
        dead = std::move(it->second);
        s.windows.erase(it);
        std::erase_if(s.queue, [window](const MSG& msg) { return msg.hwnd == window; });
        std::erase_if(s.timers,
                      [window](const platform::detail::Timer& timer) { return timer.window == window; });
        if (s.capture == window) s.capture = nullptr;
    }
    // The extension goes last, outside the lock, since its destructor may call back into the platform.
    dead.reset();
    return TRUE;
}

BOOL IsWindow(HWND window) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.Find(window) != nullptr ? TRUE : FALSE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    platform::detail::Window* found = s.Find(window);
    if (found == nullptr) return 0;
    switch (index) {
        case GWLP_USERDATA:
            return found->userData;
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(found->record.proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(found->record.instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(found->record.parent);
        case GWLP_ID:
            return reinterpret_cast<LONG_PTR>(found->record.menu);
        default:
            break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > found->extra.size()) return 0;
    LONG_PTR value;
    std::memcpy(&value, found->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    platform::detail::Window* found = s.Find(window);
    if (found == nullptr) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_USERDATA:
            previous = found->userData;
            found->userData = value;
            return previous;
        case GWLP_WNDPROC:
            // A window without a procedure could never answer: refuse the null one.
            if (value == 0) return 0;
            previous = reinterpret_cast<LONG_PTR>(found->record.proc);
            found->record.proc = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_ID:
            previous = reinterpret_cast<LONG_PTR>(found->record.menu);
            found->record.menu = reinterpret_cast<HMENU>(value);
            return previous;
        default:
            break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > found->extra.size()) return 0;
    std::memcpy(&previous, found->extra.data() + index, sizeof previous);
    std::memcpy(found->extra.data() + index, &value, sizeof value);
    return previous;
}

HWND GetParent(HWND window) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    platform::detail::Window* found = s.Find(window);
    return found != nullptr ? found->record.parent : nullptr;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    BYTE key = s.keys[static_cast<std::size_t>(virtualKey)];
    return static_cast<SHORT>(((key & 0x80) != 0 ? 0x8000u : 0u) | (key & 0x01u));
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (msg == nullptr || dialog == nullptr || msg->hwnd == nullptr || !IsWindow(dialog)) return FALSE;
    HWND target = msg->hwnd;
    while (target != nullptr && target != dialog) target = GetParent(target);
    if (target == nullptr) return FALSE;
    DispatchMessage(msg);
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
    auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    for (const CursorObject& cursor : platform::detail::systemCursors)
        if (cursor.id == id) return &cursor;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    std::swap(s.cursor, cursor);
    return cursor;
}

HWND SetCapture(HWND window) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    HWND previous = s.capture;
    if (s.Find(window) != nullptr) s.capture = window;
    return previous;
}

BOOL ReleaseCapture() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    s.capture = nullptr;
    return TRUE;
}

HWND GetCapture() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.capture;
}

BOOL MessageBeep(UINT type) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    s.beeps.push_back(type);
    return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    if (window != nullptr && s.Find(window) == nullptr) return 0;
    UINT elapse = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    platform::detail::Timer* existing = window != nullptr || id != 0 ? s.FindTimer(window, id) : nullptr;
    if (window == nullptr && existing == nullptr) {
        // Callers keep the id in 16 bits: handing out fresh ids would overflow them after enough restarts.
        id = 1;
        while (s.FindTimer(nullptr, id) != nullptr) ++id;
    }
    DWORD now = s.Now();
    if (existing != nullptr) {
        *existing = platform::detail::Timer{window, id, elapse, proc, now + elapse, false, 0};
    } else {
        s.timers.push_back(platform::detail::Timer{window, id, elapse, proc, now + elapse, false, 0});
    }
    s.posted.notify_all();
    return window != nullptr && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    auto before = s.timers.size();
    std::erase_if(s.timers, [&](const platform::detail::Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    return s.timers.size() != before ? TRUE : FALSE;
}
