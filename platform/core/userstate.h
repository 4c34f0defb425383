// The state of the core's window manager, shared by its parts (queue and timers in user.cpp, the windows'
// geometry, placement, focus and painting in the files that share windowparts.h); not for other folders.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/core/testing.h"

namespace platform::detail {

using SteadyClock = std::chrono::steady_clock;
inline const SteadyClock::time_point programStart = SteadyClock::now();

inline const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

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

// The input source installed for the calling thread's waits; null when there is none. `wakeable` (when
// given) tells whether it has a waker.
std::shared_ptr<const InputSource> CurrentInputSource(bool* wakeable = nullptr);
// Ends the wait of the installed input source early, when it has a waker and is not the caller's own.
void WakeInputWait();

inline bool NotLater(DWORD a, DWORD b) {
    return static_cast<int32_t>(a - b) <= 0;
}

struct UserState {
    std::mutex mutex;
    std::condition_variable posted;
    // The waits watching the sockets at the moment (counted under the mutex): they hear of a message
    // queued meanwhile through WakeSocketWait.
    std::atomic<int> socketWaiters{0};
    // The same for the waits handed to an input source.
    std::atomic<int> inputWaiters{0};
    bool driven = false;
    DWORD drivenTime = 0;
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    std::map<std::string, WindowClass> classes;  // by lower-case name
    ATOM nextAtom = 0xC000;
    std::deque<MSG> queue;
    // Keyboard and mouse input, taken after the posted messages; a key message changes the key state
    // when it is taken, so that GetKeyState answers as of the message being handled.
    std::deque<MSG> input;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;  // in the order they were set
    std::array<BYTE, 256> keys{};
    // The printable characters come as character input (SendCharacterInput), not from TranslateMessage.
    bool typedCharacters = false;
    HCURSOR cursor = nullptr;  // the arrow, set by NewUserState
    POINT pointer{0, 0};       // on the screen, as the last mouse input left it
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    std::vector<HWND> stacking;  // every window, top of the z-order first (siblings keep their order)
    struct Click {
        HWND window = nullptr;
        UINT message = 0;
        DWORD time = 0;
        POINT point{0, 0};
    } lastClick;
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

    void SetKey(int virtualKey, bool down) {
        if (virtualKey < 0 || virtualKey > 255) return;
        BYTE& key = keys[static_cast<std::size_t>(virtualKey)];
        if (down && (key & 0x80) == 0) key ^= 0x01;
        key = static_cast<BYTE>(down ? key | 0x80 : key & ~0x80);
    }

    bool IsVisible(HWND window) {
        for (Window* w = Find(window); w != nullptr; w = Find(w->record.parent))
            if ((w->record.style & WS_VISIBLE) == 0) return false;
        return window != nullptr;
    }

    // The children of `parent` (null: the top-level windows), top of the z-order first.
    std::vector<HWND> ChildrenOf(HWND parent) {
        std::vector<HWND> children;
        for (HWND window : stacking) {
            Window* w = Find(window);
            if (w != nullptr && w->record.parent == parent) children.push_back(window);
        }
        return children;
    }

    // The first visible window of the filter with an update area pending, in painting order: a window
    // before its children, and siblings from the bottom of the z-order up, so that what lies on top of
    // the shared pixels is drawn last.
    HWND NextToPaint(HWND filter, HWND parent = nullptr) {
        std::vector<HWND> children = ChildrenOf(parent);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Window* w = Find(*it);
            if ((w->record.style & WS_VISIBLE) == 0) continue;
            if (w->record.updatePending && ForFilter(*it, filter)) return *it;
            HWND inside = NextToPaint(filter, *it);
            if (inside != nullptr) return inside;
        }
        return nullptr;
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
        for (auto it = input.begin(); it != input.end(); ++it) {
            if (!ForFilter(it->hwnd, filter) || !InRange(it->message, min, max)) continue;
            *msg = *it;
            if (remove) {
                input.erase(it);
                if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP && msg->message != WM_CHAR &&
                    msg->message != WM_SYSCHAR)
                    SetKey(static_cast<int>(msg->wParam),
                           msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
            }
            return true;
        }
        if (quitPending) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, Now(), {0, 0}};
            if (remove) quitPending = false;
            return true;
        }
        // WM_PAINT stays until the window validates its update area.
        if (InRange(WM_PAINT, min, max) && filter != kThreadOnly) {
            HWND paint = NextToPaint(filter);
            if (paint != nullptr) {
                *msg = MSG{paint, WM_PAINT, 0, 0, Now(), {0, 0}};
                return true;
            }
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

    // Queues the socket notifications due now for live windows; false when no socket has any to come.
    bool TakeSocketEvents() {
        std::vector<MSG> events;
        bool watched = CollectSocketEvents(0, &events);
        QueueSocketEvents(events);
        return watched;
    }
    // Wakes the waits for what was just queued, after the mutex was let go.
    void Notify() {
        posted.notify_all();
        if (socketWaiters.load() > 0) WakeSocketWait();
        if (inputWaiters.load() > 0) WakeInputWait();
    }
    void QueueSocketEvents(const std::vector<MSG>& events) {
        for (MSG msg : events) {
            if (Find(msg.hwnd) == nullptr) continue;
            msg.time = Now();
            queue.push_back(msg);
        }
    }

    // Blocks, letting go of the lock meanwhile, until a message for the filter is waiting (true) or the
    // deadline has come (false); without a deadline it may wait for ever. On the driven clock nothing else
    // can happen meanwhile, so the wait moves the clock instead: to the filter's next timer or to the
    // deadline, whichever comes first. Sockets are real on either clock: while one has a notification to
    // come and no timer or deadline is nearer (on the driven clock: none at all), the wait watches the
    // sockets in short slices, which a post from another thread ends at once. A wait that could never end
    // throws TestError naming `waiter`; so does, in a test run, a wait on the sockets alone that sees
    // nothing for kSocketTestWait. With an input source for this thread the wait hands its time to the
    // source instead and never throws, since real input may come at any time: on the real clock, with a
    // source that can be woken and no socket to watch, until the next timer or the deadline (for ever
    // without either), a post from another thread waking it; otherwise in short slices bounded by them.
    bool WaitForMessage(std::unique_lock<std::mutex>& lock, HWND filter, UINT min, UINT max,
                        const DWORD* deadline, const char* waiter) {
        constexpr int kSocketSliceMs = 10;
        constexpr int kInputSliceMs = 10;
        constexpr auto kSocketTestWait = std::chrono::seconds(10);
        auto socketWaitStart = SteadyClock::now();
        for (;;) {
            DWORD now = Now();
            CollectDueTimers(now);
            bool sockets = TakeSocketEvents();
            MSG waiting;
            if (Take(&waiting, filter, min, max, false)) return true;
            if (deadline != nullptr && NotLater(*deadline, now)) return false;
            DWORD wake = 0;
            bool timer = NextDue(filter, min, max, &wake);
            if (deadline != nullptr && (!timer || NotLater(*deadline, wake))) {
                wake = *deadline;
                timer = true;
            }
            bool wakeable = false;
            if (std::shared_ptr<const InputSource> source = CurrentInputSource(&wakeable)) {
                DWORD slice = kInputSliceMs;
                if (wakeable && !driven && !sockets) {
                    // A timer not yet due is at least a millisecond away.
                    slice = timer ? static_cast<DWORD>(std::max<int32_t>(static_cast<int32_t>(wake - now), 1))
                                  : INFINITE;
                } else if (timer) {
                    slice =
                        static_cast<DWORD>(std::clamp(static_cast<int32_t>(wake - now), 0, kInputSliceMs));
                }
                ++inputWaiters;
                lock.unlock();
                (*source)(slice);
                lock.lock();
                --inputWaiters;
                if (driven) drivenTime += slice;
                continue;
            }
            if (sockets && !(driven && timer)) {
                int slice = kSocketSliceMs;
                if (timer) slice = std::clamp(static_cast<int32_t>(wake - now), 0, kSocketSliceMs);
                if (!timer && (driven || InTestRun()) &&
                    SteadyClock::now() - socketWaitStart > kSocketTestWait)
                    throw TestError(std::string(waiter) +
                                    " would wait for ever: no socket notification came within 10 s");
                std::vector<MSG> events;
                ++socketWaiters;
                lock.unlock();
                CollectSocketEvents(slice, &events);
                lock.lock();
                --socketWaiters;
                QueueSocketEvents(events);
                continue;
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

// The state in force: the program's, or the innermost test's.
UserState& State();

// A coordinate summed in 64 bits, held to what a LONG holds.
inline LONG Clamp(int64_t value) {
    return static_cast<LONG>(
        std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}
// The display part's system classes and dialog manager, when it is linked in.
void RegisterSystemClasses();
BOOL HandleDialogMessage(HWND dialog, LPMSG msg);

}  // namespace platform::detail
