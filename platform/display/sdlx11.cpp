// The SDL2 backend's use of the X connection beneath SDL's video.
#include "platform/display/sdlx11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_set>

// The X headers come last: their macros (None, Bool, Status) would change the names of the others.
#include <X11/Xlib.h>

namespace platform::sdlx11 {

namespace {

bool WindowInfo(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window != nullptr && SDL_GetWindowWMInfo(window, info) == SDL_TRUE &&
           info->subsystem == SDL_SYSWM_X11;
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The windows destroyed lately, the oldest first; the server numbers new windows on, so a number is not
// given again while it is remembered here.
struct Gone {
    static constexpr std::size_t kMost = 4096;
    std::mutex mutex;
    std::deque<unsigned long> order;
    std::unordered_set<unsigned long> windows;
    ErrorHandler before = nullptr;
    int installed = 0;
};

Gone& TheGone() {
    static Gone gone;
    return gone;
}

int OnError(Display* display, XErrorEvent* error) {
    Gone& gone = TheGone();
    ErrorHandler before = nullptr;
    bool ours = false;
    {
        std::lock_guard lock(gone.mutex);
        before = gone.before;
        ours = (error->error_code == BadWindow || error->error_code == BadDrawable) &&
               gone.windows.count(error->resourceid) != 0;
    }
    if (ours) {
        std::fprintf(stderr, "X error %d (request %d) about window 0x%lx, closed before: let pass\n",
                     error->error_code, error->request_code, error->resourceid);
        return 0;
    }
    return before != nullptr ? before(display, error) : 0;
}

}  // namespace

void* ConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return WindowInfo(window, &info) ? info.info.x11.display : nullptr;
}

unsigned long WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return WindowInfo(window, &info) ? info.info.x11.window : 0;
}

int ConnectionFile(void* connection) {
    return ConnectionNumber(static_cast<Display*>(connection));
}

bool EventsWaiting(void* connection) {
    return XEventsQueued(static_cast<Display*>(connection), QueuedAfterFlush) > 0;
}

// The X library's handler is set outside the lock: the library may hold its own while it calls the handler.
void InstallErrorHandler() {
    const ErrorHandler before = XSetErrorHandler(OnError);
    Gone& gone = TheGone();
    std::lock_guard lock(gone.mutex);
    ++gone.installed;
    if (before != OnError) gone.before = before;
}

void RemoveErrorHandler() {
    Gone& gone = TheGone();
    ErrorHandler before = nullptr;
    {
        std::lock_guard lock(gone.mutex);
        if (gone.installed == 0 || --gone.installed != 0) return;
        before = gone.before;
        gone.before = nullptr;
    }
    XSetErrorHandler(before);
}

void WindowGone(unsigned long window) {
    if (window == 0) return;
    Gone& gone = TheGone();
    std::lock_guard lock(gone.mutex);
    if (!gone.windows.insert(window).second) return;
    gone.order.push_back(window);
    if (gone.order.size() <= Gone::kMost) return;
    gone.windows.erase(gone.order.front());
    gone.order.pop_front();
}

}  // namespace platform::sdlx11
