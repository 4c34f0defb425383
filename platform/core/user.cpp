// The window manager of the headless core: windows and classes, the message queue and loop, timers,
// the clock, key state, cursor, capture and beeps. Procedures are never called with the state locked,
// so they may use every function here, and other threads may post while the GUI thread waits.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/core/userstate.h"

// Keeps the windows, queues, timers, keys and cursor of one UserState and implements the Win32
// calls that act on it. Calls fetch the state in force through State() and lock its mutex for the
// shared fields; code that must run a window or timer procedure copies what it needs under the
// lock, releases it and then calls. Posted messages wait in the queue until GetMessage or
// PeekMessage takes them and DispatchMessage passes them to SendMessage, which runs the procedure
// at once on the calling thread. A class must be registered before CreateWindowEx can use it, and
// DestroyWindow removes what still refers to the window.
struct CursorObject {
    WORD id;
};

namespace platform::detail {

namespace {

// Window handles count up for the whole run, across test states, so none is ever reused.
std::atomic<uintptr_t> nextWindowHandle{0x10000};

// A cursor handle is the address of an entry here, so the array must keep its place for the whole
// run. The first entry is the cursor a new state starts with.
const std::array<CursorObject, 9> systemCursors{
    {{32512}, {32513}, {32514}, {32515}, {32516}, {32646}, {32648}, {32649}, {32650}}};

// Never destroyed: a program made to exit with windows still open (as when its display is lost and the
// display library ends the process) leaves them as a process ending leaves its windows, instead of
// destroying them after the drawing state they use is gone.
std::shared_ptr<UserState>& CurrentPointer() {
    // The first call builds a state whose clock is not driven. A function-local static is
    // initialised once even when two threads arrive together.
    static auto* current = new std::shared_ptr<UserState>(NewUserState(false, 0));
    return *current;
}

// Must be called with the state locked. Null and kThreadOnly name no window, so they skip the
// lookup. A handle the state does not know makes GetMessage answer -1 at once instead of waiting.
bool FilterIsValid(UserState& s, HWND filter) {
    return filter == nullptr || filter == kThreadOnly || s.Find(filter) != nullptr;
}

// Character of a key-down, as a US keyboard gives it with Shift and Ctrl as held; 0 when the key gives
// none.
int KeyCharacter(int key, bool shift, bool control) {
    if (key >= 'A' && key <= 'Z') {
        // Control wins over Shift and gives the control codes 1 to 26: for 'C' this is 67 - 65 + 1
        // = 3.
        if (control) return key - 'A' + 1;
        return shift ? key : key - 'A' + 'a';
    }
    // The string is indexed by the digit, so Shift with 3 reads index 3, '#', and Shift with 0
    // reads index 0, ')'.
    if (key >= '0' && key <= '9') return shift ? ")!@#$%^&*("[key - '0'] : key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return '0' + key - VK_NUMPAD0;
    // The punctuation keys: unshifted, then shifted.
    struct Punctuation {
        int key;
        char plain;
        char shifted;
    };
    static constexpr Punctuation kPunctuation[] = {
        {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
        {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_OEM_102, '<', '>'},
        {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
        {VK_DIVIDE, '/', '/'},    {VK_DECIMAL, '.', '.'},
    };
    // With Ctrl held these keys give 0, which TranslateMessage takes as no character.
    for (const Punctuation& entry : kPunctuation)
        if (entry.key == key) return control ? 0 : shift ? entry.shifted : entry.plain;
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

// Reads the key table, so the caller must hold the state's lock. Bit 0x80 of an entry means held
// and bit 0x01 means toggled on. With Caps Lock on, A gives 'A' and Shift+A gives 'a', while the 1
// key still gives '1'.
int CharacterOf(UserState& s, int key) {
    bool shift = (s.keys[VK_SHIFT] & 0x80) != 0;
    // Caps Lock on turns the letters the other way.
    if (key >= 'A' && key <= 'Z' && (s.keys[VK_CAPITAL] & 0x01) != 0) shift = !shift;
    return KeyCharacter(key, shift, (s.keys[VK_CONTROL] & 0x80) != 0);
}

// One source serves the whole process rather than one per UserState, so it stays installed when
// InstallUserState swaps states. The thread, source and waker belong together and are read and
// changed under this mutex, which is separate from the state's own.
struct InstalledSource {
    std::mutex mutex;
    std::thread::id thread;
    std::shared_ptr<const InputSource> source;
    InputWaker waker;
};

InstalledSource& Installed() {
    static InstalledSource installed;
    return installed;
}

}  // namespace

// Answers the source only on the thread that called SetInputSource; elsewhere the result is null
// and wakeable is left unwritten, so callers must give it a starting value. The shared pointer
// keeps the source alive for a caller still using it when SetInputSource replaces it.
std::shared_ptr<const InputSource> CurrentInputSource(bool* wakeable) {
    InstalledSource& installed = Installed();
    std::lock_guard lock(installed.mutex);
    if (installed.thread != std::this_thread::get_id()) return nullptr;
    if (wakeable != nullptr) *wakeable = installed.waker != nullptr;
    return installed.source;
}

void WakeInputWait() {
    InstalledSource& installed = Installed();
    // Under the lock, so that a source being removed is not woken after it is gone.
    std::lock_guard lock(installed.mutex);
    // The source's own thread notifies only between its waits, which look at the queue again anyway.
    if (installed.waker && installed.thread != std::this_thread::get_id()) installed.waker();
}

// The reference is to the state in force at the moment of the call. It must not be kept across
// InstallUserState, after which it may name a state that is no longer current or no longer exists.
UserState& State() {
    return *CurrentPointer();
}

// Builds a state without putting it in force; that takes InstallUserState. The start time matters
// to a driven clock, which then moves through SetDrivenTime.
std::shared_ptr<UserState> NewUserState(bool drivenClock, DWORD startTime) {
    auto state = std::make_shared<UserState>();
    state->driven = drivenClock;
    state->drivenTime = startTime;
    state->cursor = &systemCursors[0];
    return state;
}

// After the swap the parameter holds the former state, so the caller gets it back and can install
// it again later. The pointer itself has no lock, so states must be swapped while no other thread
// is calling into the platform.
std::shared_ptr<UserState> InstallUserState(std::shared_ptr<UserState> state) {
    std::swap(CurrentPointer(), state);
    return state;
}

// The clock and the timers it makes due change under one lock, so another thread cannot see the
// new time with the timers still uncollected.
void SetDrivenTime(DWORD time) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    s.drivenTime = time;
    s.CollectDueTimers(time);
}

bool NextTimerDue(DWORD* due) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    // The null window and zero range put no filter on the search, so timers of windows and of the
    // thread both count. The answer is false when there is no due time to give.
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

// Hands out the live list without a lock. MessageBeep appends to it, so the reference shows later
// beeps too, and it lasts only as long as the state it came from.
const std::vector<UINT>& BeepRecord() {
    return State().beeps;
}

}  // namespace platform::detail

namespace platform {

void SetKeyDown(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey > 255) return;
    detail::UserState& s = detail::State();
    std::lock_guard lock(s.mutex);
    s.SetKey(virtualKey, down);
}

// The lock covers the lookup but not the use of the record afterwards. The pointer is good until
// DestroyWindow removes the window, so it should be fetched again after a call that may run a
// procedure.
WindowRecord* FindWindowRecord(HWND window) {
    detail::UserState& s = detail::State();
    std::lock_guard lock(s.mutex);
    detail::Window* found = s.Find(window);
    return found != nullptr ? &found->record : nullptr;
}

std::vector<HWND> TopLevelWindows() {
    detail::UserState& s = detail::State();
    std::lock_guard lock(s.mutex);
    std::vector<HWND> windows;
    // Owned pop-ups are listed too, since only WS_CHILD excludes a window. One already being
    // destroyed is left out although its record exists until the end of DestroyWindow.
    for (auto& [value, window] : s.windows)
        if ((window->record.style & WS_CHILD) == 0 && !window->destroying)
            windows.push_back(reinterpret_cast<HWND>(value));
    return windows;
}

// Set when the display delivers typed text by itself; TranslateMessage then holds back printable
// characters so that they do not arrive twice.
void SetTypedCharacters(bool typed) {
    detail::UserState& s = detail::State();
    std::lock_guard lock(s.mutex);
    s.typedCharacters = typed;
}

// The calling thread becomes the source's thread: CurrentInputSource answers only there, and
// WakeInputWait calls the waker only from other threads. A null source removes both the source and
// the waker, whatever waker is passed.
void SetInputSource(InputSource source, InputWaker waker) {
    detail::InstalledSource& installed = detail::Installed();
    std::lock_guard lock(installed.mutex);
    installed.thread = std::this_thread::get_id();
    // Tested before the move below, because a moved-from function can no longer say whether it
    // held anything.
    const bool installing = source != nullptr;
    installed.source = installing ? std::make_shared<const InputSource>(std::move(source)) : nullptr;
    installed.waker = installing ? std::move(waker) : nullptr;
}

}  // namespace platform

using platform::detail::State;
using platform::detail::UserState;

DWORD GetTickCount() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.Now();
}

// Answers 1 for a message, 0 for WM_QUIT and -1 for a null msg or an invalid filter. A loop that
// tests only for nonzero would keep running on -1 with msg unfilled.
BOOL GetMessage(LPMSG msg, HWND filter, UINT min, UINT max) {
    if (msg == nullptr) return -1;
    UserState& s = State();
    // A unique_lock rather than a lock_guard, because WaitForMessage is handed the lock and other
    // threads must be able to post during the wait.
    std::unique_lock lock(s.mutex);
    if (!platform::detail::FilterIsValid(s, filter)) return -1;
    // Without a deadline the wait ends only when a message is there to take.
    s.WaitForMessage(lock, filter, min, max, nullptr, "GetMessage");
    s.Take(msg, filter, min, max, true);
    return msg->message == WM_QUIT ? 0 : 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeoutMs, DWORD) {
    // Waiting on handles is not supported, so a nonzero count fails at once. With no handles the
    // index for "a message is there" is 0, which is why success is plain WAIT_OBJECT_0.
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
    // Nothing here waits, so due timers and socket events are gathered first; otherwise a program
    // that only polls would not find them. Without PM_REMOVE the message stays for the next call.
    s.CollectDueTimers(s.Now());
    s.TakeSocketEvents();
    return s.Take(msg, filter, min, max, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UserState& s = State();
    {
        std::lock_guard lock(s.mutex);
        // A null window is allowed and posts a message to the thread itself; DispatchMessage later
        // answers 0 for it unless it is a timer message with a procedure.
        if (window != nullptr && s.Find(window) == nullptr) return FALSE;
        s.queue.push_back(MSG{window, message, wParam, lParam, s.Now(), {0, 0}});
    }
    // Notified after the lock is released, so a thread woken by it can take the lock straight
    // away.
    s.Notify();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    UserState& s = State();
    {
        std::lock_guard lock(s.mutex);
        // The quit is kept as a flag and a code, not as a queue entry, so a second call before it
        // is taken replaces the exit code instead of adding another WM_QUIT.
        s.quitPending = true;
        s.quitCode = exitCode;
    }
    s.Notify();
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    int character = platform::detail::CharacterOf(s, static_cast<int>(msg->wParam));
    if (character == 0) return FALSE;
    // Where the display types the characters itself, a key without Alt gives only the controls.
    if (s.typedCharacters && msg->message == WM_KEYDOWN && character >= ' ') return FALSE;
    // The character is the next message the loop takes, ahead of anything posted since.
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    s.queue.push_front(
        MSG{msg->hwnd, charMessage, static_cast<WPARAM>(character), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    // A timer message with a procedure never reaches the window's own procedure and answers 0 even
    // when the timer has been killed or given another procedure meanwhile. One with a zero lParam
    // goes on to the window like other messages.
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

// Bypasses the queue and runs the procedure before returning, so procedures can nest. The
// procedure is copied under the lock and called after it; it may destroy the window, so callers
// must check the handle again before relying on it. An unknown window answers 0.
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
    // A name can be registered once; a second attempt answers 0 and leaves the first class as it
    // was. The key goes through Lower here as in GetClassInfo and CreateWindowEx, so the three
    // agree on which spellings match.
    if (s.classes.count(key) != 0) return 0;
    platform::detail::WindowClass& entry = s.classes[key];
    entry.fields = *windowClass;
    entry.name = windowClass->lpszClassName;
    // A menu given as a resource number is kept as that number, since it is not a pointer to text.
    // Real names are copied into the entry and the fields pointed at the copies, so the caller may
    // free its strings after registering.
    if (IS_INTRESOURCE(windowClass->lpszMenuName)) {
        entry.fields.lpszMenuName = windowClass->lpszMenuName;
    } else {
        entry.menuName = windowClass->lpszMenuName;
        entry.fields.lpszMenuName = entry.menuName.c_str();
    }
    entry.fields.lpszClassName = entry.name.c_str();
    return s.nextAtom++;
}

namespace {

// The window whose client coordinates a child's WM_MOVE counts in; null (the screen) for a top level.
HWND GetAncestorOrNull(HWND window) {
    return (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(window) : nullptr;
}

}  // namespace

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* windowClass) {
    if (className == nullptr || windowClass == nullptr) return FALSE;
    UserState& s = State();
    std::string key = platform::detail::Lower(className);
    bool known = false;
    {
        std::lock_guard lock(s.mutex);
        known = s.classes.count(key) != 0;
    }
    // The lock is released around this call and the class looked up afresh afterwards, because the
    // table may have changed in between. The class pointers copied out below still point into the
    // entry's strings.
    if (!known) platform::detail::RegisterSystemClasses();
    std::lock_guard lock(s.mutex);
    auto found = s.classes.find(key);
    if (found == s.classes.end()) return FALSE;
    *windowClass = found->second.fields;
    return TRUE;
}

int GetClassName(HWND window, LPSTR name, int size) {
    if (name == nullptr || size <= 0) return 0;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    platform::detail::Window* found = s.Find(window);
    const std::string& className = found != nullptr ? found->record.className : std::string();
    // One place is kept for the terminating NUL: "Button" with size 4 gives "But" and answers 3.
    // An unknown window gives an empty string and 0.
    std::size_t copied = std::min(className.size(), static_cast<std::size_t>(size - 1));
    className.copy(name, copied);
    name[copied] = '\0';
    return static_cast<int>(copied);
}

// Answers null when the class or parent is unknown, when a child has no parent, when WM_CREATE
// answers -1, or when the window is destroyed while hearing its first messages. The record is
// stored before WM_CREATE, so the procedure can already use the handle.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (className == nullptr) return nullptr;
    UserState& s = State();
    bool known = false;
    {
        std::lock_guard lock(s.mutex);
        known = s.classes.count(platform::detail::Lower(className)) != 0;
    }
    if (!known) platform::detail::RegisterSystemClasses();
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
        // The window starts out restored; the minimised and maximised bits are dropped so that the
        // style agrees with the rectangle stored below.
        record.style = style & ~(WS_MINIMIZE | WS_MAXIMIZE);
        record.exStyle = exStyle;
        // A default x makes y count as 0 as well, and a default width does the same for height.
        // The sums are made in 64 bits so that left + w cannot overflow before Clamp brings it
        // back into range.
        int64_t left = x == CW_USEDEFAULT ? 0 : x;
        int64_t top = x == CW_USEDEFAULT ? 0 : y;
        int64_t w = width == CW_USEDEFAULT ? 0 : width;
        int64_t h = width == CW_USEDEFAULT ? 0 : height;
        record.rect = RECT{platform::detail::Clamp(left), platform::detail::Clamp(top),
                           platform::detail::Clamp(left + w), platform::detail::Clamp(top + h)};
        // Only a child has a parent; for any other window the given parent is its owner.
        bool child = (style & WS_CHILD) != 0;
        if (child && parent == nullptr) return nullptr;
        record.parent = child ? parent : nullptr;
        record.owner = child ? nullptr : parent;
        record.menu = menu;
        record.instance = instance;
        // The procedure is copied from the class, so replacing it through SetWindowLongPtr changes
        // this window and not others of the class.
        record.proc = found->second.fields.lpfnWndProc;
        record.classStyle = found->second.fields.style;
        record.classCursor = found->second.fields.hCursor;
        record.classBackground = found->second.fields.hbrBackground;
        record.classIcon = found->second.fields.hIcon;
        record.restored = record.rect;
        record.frameNeeded = true;
        window->extra.assign(static_cast<std::size_t>(found->second.fields.cbWndExtra), 0);
        uintptr_t value = platform::detail::nextWindowHandle++;
        handle = reinterpret_cast<HWND>(value);
        s.windows[value] = std::move(window);
        // Children join below their siblings, so that z-order is creation order (the dialog's tab order);
        // other windows come on top.
        if (child) {
            s.stacking.push_back(handle);
        } else {
            s.stacking.insert(s.stacking.begin(), handle);
            platform::detail::KeepTopmostOnTop(s);
        }
    }
    // Carries the arguments as the caller gave them, so WM_CREATE may see CW_USEDEFAULT or the
    // minimise bits that the record does not hold. The struct lives on this stack frame and must
    // not be kept by the procedure.
    CREATESTRUCT create{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                        title, className, exStyle};
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // As the system does, the new window hears its size and place once it is created.
    RECT client{};
    GetClientRect(handle, &client);
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    // The procedure may have destroyed the window during WM_CREATE or WM_SIZE. Sending to a dead
    // window does nothing, so one check here covers both, and the caller gets null instead of a
    // dead handle.
    if (!IsWindow(handle)) return nullptr;
    POINT origin{0, 0};
    MapWindowPoints(handle, GetAncestorOrNull(handle), &origin, 1);
    SendMessage(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!IsWindow(handle)) return nullptr;
    if ((style & WS_VISIBLE) != 0) {
        InvalidateRect(handle, nullptr, TRUE);
        if ((style & WS_CHILD) == 0) SetActiveWindow(handle);
    }
    return handle;
}

// Order matters: owned windows go first, then the window is hidden and gives up activation, then
// WM_DESTROY reaches it while its children still exist, then the children go, and WM_NCDESTROY is
// its last message. The record is erased after that, so the handle works throughout these calls.
BOOL DestroyWindow(HWND window) {
    UserState& s = State();
    {
        std::lock_guard lock(s.mutex);
        platform::detail::Window* found = s.Find(window);
        if (found == nullptr || found->destroying) return FALSE;
        // Marks the window before any procedure runs, so a procedure that calls DestroyWindow
        // again on the same window gets FALSE and the teardown happens once.
        found->destroying = true;
    }
    std::vector<HWND> owned;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [value, other] : s.windows)
            if (other->record.owner == window) owned.push_back(reinterpret_cast<HWND>(value));
    }
    // The handles were copied so that no lock is held here and the table may change during the
    // loop. A window that has gone in the meantime is simply refused.
    for (HWND other : owned) DestroyWindow(other);
    if (IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
    platform::detail::HandOnActivation(window);
    SendMessage(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(s.mutex);
        children = s.ChildrenOf(window);
    }
    for (HWND child : children) DestroyWindow(child);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    std::unique_ptr<platform::detail::Window> dead;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
        dead = std::move(it->second);
        s.windows.erase(it);
        // Messages and timers of the window are dropped with it, and capture, focus and active are
        // cleared, so nothing in the state keeps naming a dead handle.
        std::erase_if(s.queue, [window](const MSG& msg) { return msg.hwnd == window; });
        std::erase_if(s.input, [window](const MSG& msg) { return msg.hwnd == window; });
        std::erase_if(s.timers,
                      [window](const platform::detail::Timer& timer) { return timer.window == window; });
        if (s.capture == window) s.capture = nullptr;
        if (s.focus == window) s.focus = nullptr;
        if (s.active == window) s.active = nullptr;
        std::erase(s.stacking, window);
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
        case GWL_STYLE:
            return static_cast<LONG_PTR>(found->record.style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(found->record.exStyle);
        default:
            break;
    }
    // Other indices are byte offsets into the class's extra bytes, and the whole value must fit.
    // With eight-byte values and cbWndExtra of 16, offset 8 is the last allowed, since 9 + 8
    // exceeds 16. The negative test comes first because the cast would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > found->extra.size()) return 0;
    LONG_PTR value;
    std::memcpy(&value, found->extra.data() + index, sizeof value);
    return value;
}

// Style bits that SetWindowLongPtr leaves alone. A shown window with style 0x10000000 (WS_VISIBLE)
// that is given style 0 keeps 0x10000000.
constexpr DWORD kLiveStates = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;

// Answers the previous value, or 0 on failure, so a 0 may also mean that the old value was 0. No
// message is sent for the change.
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
        // The states that carry messages of their own (shown, enabled, minimised, maximised) keep
        // their value: ShowWindow and EnableWindow change them.
        case GWL_STYLE:
            previous = static_cast<LONG_PTR>(found->record.style);
            found->record.style =
                (static_cast<DWORD>(value) & ~kLiveStates) | (found->record.style & kLiveStates);
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(found->record.exStyle);
            found->record.exStyle = static_cast<DWORD>(value);
            return previous;
        default:
            break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > found->extra.size()) return 0;
    // memcpy is used because the offset need not be aligned for a LONG_PTR. The old value is read
    // before the new one overwrites it.
    std::memcpy(&previous, found->extra.data() + index, sizeof previous);
    std::memcpy(found->extra.data() + index, &value, sizeof value);
    return previous;
}

HWND GetParent(HWND window) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    platform::detail::Window* found = s.Find(window);
    if (found == nullptr) return nullptr;
    // As the system does, a pop-up window answers its owner.
    return (found->record.style & WS_POPUP) != 0 ? found->record.owner : found->record.parent;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    BYTE key = s.keys[static_cast<std::size_t>(virtualKey)];
    // Held becomes the top bit, which makes the SHORT negative, and toggled stays in the lowest
    // bit. A held key that is toggled on gives 0x8001.
    return static_cast<SHORT>(((key & 0x80) != 0 ? 0x8000u : 0u) | (key & 0x01u));
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (msg == nullptr || dialog == nullptr || msg->hwnd == nullptr || !IsWindow(dialog)) return FALSE;
    // Climbs from the message's window until it meets the dialog, and declines the message if the
    // chain ends first. GetParent answers the owner for a pop-up, so a pop-up owned by the dialog
    // counts as inside it. No lock is held when HandleDialogMessage runs.
    HWND target = msg->hwnd;
    while (target != nullptr && target != dialog) target = GetParent(target);
    if (target == nullptr) return FALSE;
    return platform::detail::HandleDialogMessage(dialog, msg);
}

namespace platform {

namespace {
std::atomic<ModuleCursorLoader> moduleCursors{nullptr};
}  // namespace

void SetModuleCursorLoader(ModuleCursorLoader loader) {
    moduleCursors = loader;
}

WORD SystemCursorId(HCURSOR cursor) {
    // Compares addresses and does not read through the handle, so a cursor from a module's loader,
    // or null, gives 0.
    for (const CursorObject& system : detail::systemCursors)
        if (&system == cursor) return system.id;
    return 0;
}

}  // namespace platform

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr) {
        // Read once into a local, so the null test and the call use the same loader even if
        // another thread sets a new one in between.
        platform::ModuleCursorLoader loader = platform::moduleCursors;
        return loader != nullptr && name != nullptr ? loader(instance, name) : nullptr;
    }
    if (!IS_INTRESOURCE(name)) return nullptr;
    // Without a module the name must be a resource number stored in the pointer itself, whose low
    // 16 bits are the id. An id not in the table, which includes the 0 of a null name, answers
    // null.
    auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    for (const CursorObject& cursor : platform::detail::systemCursors)
        if (cursor.id == id) return &cursor;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    // After the swap the parameter holds the cursor that was set before, which is what the caller
    // gets back.
    std::swap(s.cursor, cursor);
    return cursor;
}

HCURSOR GetCursor() {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    return s.cursor;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    *point = s.pointer;
    return TRUE;
}

HWND SetCapture(HWND window) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    HWND previous = s.capture;
    // A handle the state does not know leaves the capture where it was. The answer is the earlier
    // holder either way, so it does not tell whether the call took effect.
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
    // Makes no sound; the type is only recorded, in order, for BeepRecord.
    s.beeps.push_back(type);
    return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    if (window != nullptr && s.Find(window) == nullptr) return 0;
    // Periods outside the system's limits are brought to the nearest one, so a period of 0 becomes
    // USER_TIMER_MINIMUM and cannot fall due endlessly at one instant.
    UINT elapse = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // Setting a live timer again replaces it, with its period counted afresh from now. A thread
    // timer asked for with id 0 is always a new one.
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
    s.Notify();
    return window != nullptr && id == 0 ? 1 : id;
}

// Both window and id must match, so the same id on another window is untouched. If a WM_TIMER with
// a procedure has already been taken from the queue, DispatchMessage no longer finds the timer and
// does not call it.
BOOL KillTimer(HWND window, UINT_PTR id) {
    UserState& s = State();
    std::lock_guard lock(s.mutex);
    auto before = s.timers.size();
    std::erase_if(s.timers, [&](const platform::detail::Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    return s.timers.size() != before ? TRUE : FALSE;
}
