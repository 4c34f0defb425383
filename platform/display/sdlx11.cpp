// The SDL2 backend's use of the X connection beneath SDL's video.
#include "platform/display/sdlx11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

// The X headers come last: their macros (None, Bool, Status) would change the names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// The connection's range of resource ids.
#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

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
    uint64_t letPass = 0;
};

Gone& TheGone() {
    static Gone gone;
    return gone;
}

// Whether the connection made the resource: the server gives each client a range of ids of its own.
bool MadeBy(Display* display, XID resource) {
    return (resource & ~display->resource_mask) == display->resource_base;
}

int OnError(Display* display, XErrorEvent* error) {
    Gone& gone = TheGone();
    ErrorHandler before = nullptr;
    const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    // A window of another client (the window manager's, another program's) may go at any moment: one asked
    // about (the manager's check window, as a manager is replaced) may be gone by the time the server
    // takes the request.
    const bool foreign = aboutWindow && error->resourceid != 0 && !MadeBy(display, error->resourceid);
    bool ours = false;
    // The program focuses only windows of its own, and a window manager may unmap one (minimised with its
    // owner, say) before the server takes the request.
    const bool refusedFocus = error->error_code == BadMatch && error->request_code == X_SetInputFocus;
    {
        std::lock_guard lock(gone.mutex);
        before = gone.before;
        ours = aboutWindow && gone.windows.count(error->resourceid) != 0;
        if (ours || foreign || refusedFocus) ++gone.letPass;
    }
    if (ours || foreign || refusedFocus) {
        std::fprintf(stderr, "X error %d (request %d) %s window 0x%lx, %s: let pass\n", error->error_code,
                     error->request_code, refusedFocus ? "focusing" : "about", error->resourceid,
                     ours      ? "closed before"
                     : foreign ? "another client's"
                               : "not viewable");
        return 0;
    }
    return before != nullptr ? before(display, error) : 0;
}

Atom AtomOf(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

void SetAtoms(Display* display, Window window, const char* property, const std::vector<Atom>& values) {
    XChangeProperty(display, window, AtomOf(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void SetOwnerOf(Display* display, Window window, unsigned long owner) {
    if (owner != 0)
        XSetTransientForHint(display, window, owner);
    else
        XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
}

// Whether the manager gives the window the keyboard (the input hint): an owned window shown without the
// activation is one the program gives the keyboard itself, when it is activated. A manager asked not to
// focus a window it would focus (a user time of 0) marks it as calling for the person's attention and lists
// it in its task bar, whatever else it is.
void TakesFocusFromManager(Display* display, Window window, bool takes) {
    XWMHints* hints = XGetWMHints(display, window);
    XWMHints now = hints != nullptr ? *hints : XWMHints{};
    if (hints != nullptr) XFree(hints);
    now.flags |= InputHint;
    now.input = takes ? True : False;
    XSetWMHints(display, window, &now);
}

// Asks the manager to take off the window's mark of calling for the person's attention, which the
// program never asks.
void TakeOffAttention(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = AtomOf(display, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;  // remove
    event.xclient.data.l[1] = static_cast<long>(AtomOf(display, "_NET_WM_STATE_DEMANDS_ATTENTION"));
    event.xclient.data.l[3] = 1;  // asked by an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &event);
    XFlush(display);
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
    // Another handler put in place since (SDL's video, handing back its own as it shut down) stays.
    const ErrorHandler now = XSetErrorHandler(before);
    if (now != OnError) XSetErrorHandler(now);
}

uint64_t ErrorsLetPass() {
    Gone& gone = TheGone();
    std::lock_guard lock(gone.mutex);
    return gone.letPass;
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

namespace platform::sdlx11 {

namespace {

// The window the property of the window names; 0 where it names none.
Window Named(Display* display, Window on, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, on, AtomOf(display, property), 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &left, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        found = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return found;
}

// The window with the keyboard's focus, or None or PointerRoot.
Window FocusOf(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

}  // namespace

bool ManagerRunning(void* connection) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr) return false;
    // The manager names a window of its own on the root, which names itself back.
    const Window manager = Named(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    return manager != 0 && Named(display, manager, "_NET_SUPPORTING_WM_CHECK") == manager;
}

bool FocusWithManager(void* connection) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr) return false;
    const Window focus = FocusOf(display);
    // The server gives every client a range of ids of its own: a window in the range of the manager's
    // check window is the manager's, whatever it is.
    const Window root = DefaultRootWindow(display);
    const Window manager = Named(display, root, "_NET_SUPPORTING_WM_CHECK");
    const auto mask = static_cast<Window>(display->resource_mask);
    if (focus == None || focus == PointerRoot || manager == 0 || (focus & ~mask) != (manager & ~mask))
        return false;
    // A manager that activated another program's window and keeps the keyboard on a window of its own
    // for it (one that takes no keyboard) names that window active.
    const Window active = Named(display, root, "_NET_ACTIVE_WINDOW");
    return active == 0 || MadeBy(display, active);
}

unsigned int WindowFlags(Kind kind) {
    switch (kind) {
        case Kind::kMain:
            return 0;
        case Kind::kDialog:
            return SDL_WINDOW_SKIP_TASKBAR;
        case Kind::kUtility:
            return SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
        case Kind::kPopup:
            return SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    }
    return 0;
}

void Describe(void* connection, unsigned long window, const Relation& relation, const std::string& instance,
              const std::string& className, bool activated) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0) return;
    if (!className.empty()) {
        XClassHint hint{};
        std::string name = instance, type = className;
        hint.res_name = name.data();
        hint.res_class = type.data();
        XSetClassHint(display, window, &hint);
    }
    // A pop-up is never managed: what a manager reads does not apply to it.
    if (relation.kind == Kind::kPopup) return;
    SetOwnerOf(display, window, relation.owner);
    const char* type = relation.kind == Kind::kDialog    ? "_NET_WM_WINDOW_TYPE_DIALOG"
                       : relation.kind == Kind::kUtility ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                         : "_NET_WM_WINDOW_TYPE_NORMAL";
    SetAtoms(display, window, "_NET_WM_WINDOW_TYPE", {AtomOf(display, type)});
    std::vector<Atom> states;
    if (relation.kind != Kind::kMain) {
        states.push_back(AtomOf(display, "_NET_WM_STATE_SKIP_TASKBAR"));
        states.push_back(AtomOf(display, "_NET_WM_STATE_SKIP_PAGER"));
    }
    if (relation.modal) states.push_back(AtomOf(display, "_NET_WM_STATE_MODAL"));
    SetAtoms(display, window, "_NET_WM_STATE", states);
    // A window shown without activating it: the manager leaves the focus where it is.
    if (!activated && relation.kind == Kind::kMain) {
        const long never = 0;
        XChangeProperty(display, window, AtomOf(display, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
    } else {
        XDeleteProperty(display, window, AtomOf(display, "_NET_WM_USER_TIME"));
    }
    TakesFocusFromManager(display, window, activated || relation.kind == Kind::kMain);
}

void Relate(void* connection, unsigned long window, const Relation& before, const Relation& now) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0 || now.kind == Kind::kPopup) return;
    if (before.owner != now.owner) SetOwnerOf(display, window, now.owner);
    if (before.modal != now.modal) {
        // A shown window's state is the manager's: asked of it through the root.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = AtomOf(display, "_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = now.modal ? 1 : 0;  // add, or remove
        event.xclient.data.l[1] = static_cast<long>(AtomOf(display, "_NET_WM_STATE_MODAL"));
        event.xclient.data.l[3] = 1;  // asked by an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &event);
    }
    XFlush(display);
}

void Shown(void* connection, unsigned long window, const Relation& relation, bool activated) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0 || activated || relation.kind == Kind::kMain ||
        relation.kind == Kind::kPopup)
        return;
    // The manager took the map before it showed the window, so the mark it made then is gone after this.
    TakeOffAttention(display, window);
}

void Sized(void* connection, unsigned long window, const Relation& relation) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0 || relation.kind == Kind::kPopup) return;
    // The manager took the raise before this, so the mark it made then is gone after this.
    TakeOffAttention(display, window);
}

bool Placement(void* connection, unsigned long window, int* x, int* y, int* width, int* height) {
    auto* display = static_cast<Display*>(connection);
    XWindowAttributes attributes{};
    Window child = 0;
    if (display == nullptr || window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, attributes.root, 0, 0, x, y, &child) == 0)
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool Iconic(void* connection, unsigned long window) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0) return false;
    const Atom state = AtomOf(display, "WM_STATE");
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &count, &left,
                           &data) == Success &&
        type == state && format == 32 && count >= 1 && data != nullptr)
        iconic = *reinterpret_cast<long*>(data) == IconicState;
    if (data != nullptr) XFree(data);
    return iconic;
}

bool FocusElsewhere(void* connection) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr) return false;
    const Window focus = FocusOf(display);
    return focus == None || focus == PointerRoot || !MadeBy(display, focus);
}

bool AwaitActive(void* connection, unsigned long window, int most) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0) return false;
    const Window root = DefaultRootWindow(display);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(most);
    for (;;) {
        if (Named(display, root, "_NET_ACTIVE_WINDOW") == window) return true;
        if (std::chrono::steady_clock::now() >= until || FocusOf(display) != window) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool PointerAt(void* connection, int* x, int* y) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr) return false;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY,
                         &buttons) != 0;
}

void Raise(void* connection, unsigned long window) {
    auto* display = static_cast<Display*>(connection);
    if (display == nullptr || window == 0) return;
    XRaiseWindow(display, window);
    XFlush(display);
}

void Sync(void* connection) {
    if (connection != nullptr) XSync(static_cast<Display*>(connection), False);
}

}  // namespace platform::sdlx11
