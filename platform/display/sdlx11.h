// What the SDL2 backend asks of the X connection SDL opened where its video runs on X: the connection's
// file, for a wait of the backend's own that no other thread wakes by naming a window; an error handler
// that lets pass what the X server says about the backend's windows once they are gone; and what the
// desktop's window manager is told of each window, by the desktop's conventions (the window manager hints
// and the extended ones), so that it stacks, focuses and lists the windows as their owners and modality
// ask.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace platform::sdlx11 {

// The X connection SDL shows the window through (an Xlib Display*); null where SDL's video is not X's.
void* ConnectionOf(SDL_Window* window);
// The X window SDL made for the window; 0 where there is none.
unsigned long WindowOf(SDL_Window* window);
// The connection's file, readable when the server has sent something.
int ConnectionFile(void* connection);
// Hands the server every request the connection holds and reads what it sent meanwhile: whether events
// wait in the connection to be taken.
bool EventsWaiting(void* connection);

// Whether a window manager of the extended conventions runs on the connection's screen; false while one is
// being replaced (its check window gone).
bool ManagerRunning(void* connection);

// What a window is to the desktop.
enum class Kind {
    kMain,     // a window of its own, listed in the task bar
    kDialog,   // an owned window with a caption, or a modal one: kept above its owner, off the task bar
    kUtility,  // an owned window without a caption (the main menu over its frame, a dialog bar)
    kPopup,    // shown without activating (tool tips, menus, dropped lists): never managed nor focused
};

struct Relation {
    Kind kind = Kind::kMain;
    unsigned long owner = 0;  // the owner's X window, 0 when it has none shown
    bool modal = false;       // it runs modal: its owner is disabled under it
    bool operator==(const Relation&) const = default;
};

// The SDL window flags a window of the kind is made with: a pop-up is made override-redirect, which only
// its making can give it.
unsigned int WindowFlags(Kind kind);
// Tells the manager of a window not yet shown what it is: its owner (WM_TRANSIENT_FOR), its type, off the
// task bar when owned, modal, its class (`instance`, `className`) and, when `activated` is false, that it
// is not to take the focus as it shows: a window of its own by a user time of 0, an owned one by being one
// the manager never gives the keyboard (the program gives it as it activates the window), so that no
// manager takes it for a window calling for the person's attention.
void Describe(void* connection, unsigned long window, const Relation& relation, const std::string& instance,
              const std::string& className, bool activated);
// The owner or the modality of a shown window changed.
void Relate(void* connection, unsigned long window, const Relation& before, const Relation& now);
// Where the server has the window on the screen and its size, asked of it: a window manager may have put
// it elsewhere than it was asked to without a word. False when it cannot tell.
bool Placement(void* connection, unsigned long window, int* x, int* y, int* width, int* height);
// Whether the window manager keeps the window as its icon, by the state it gave it (WM_STATE): a window
// unmapped as its manager ends, or as another manager takes the screen and frames it anew, is not.
bool Iconic(void* connection, unsigned long window);
// Whether the keyboard's focus is on a window the connection did not make (another program's, the window
// manager's, the root), or on none: the program has lost it.
bool FocusElsewhere(void* connection);
// Whether the keyboard's focus is on a window of the window manager's own (its top window, a frame), with
// no other program's window active: the manager put it there by its own choice, as a window that had the
// keyboard unmaps, not for a window the person activated.
bool FocusWithManager(void* connection);
// Waits, for at most `most` milliseconds, until the window manager names the window active, as it takes in
// that the window has the keyboard; false where it does not meanwhile or the keyboard goes elsewhere.
bool AwaitActive(void* connection, unsigned long window, int most);
// Where the pointer is on the connection's screen, asked of the server; false when it cannot tell.
bool PointerAt(void* connection, int* x, int* y);
// An owned window just shown without the activation: a manager that chose not to focus it as it showed
// (its owner not having the keyboard, a box over the owner having it) marks it as calling for the
// person's attention and lists it in its task bar; the program never asks that, and the mark is taken off.
void Shown(void* connection, unsigned long window, const Relation& relation, bool activated);
// A shown window just sized through SDL, which raises a window of a fixed size as it sizes it: a manager
// that takes a raise of a window without the keyboard as the window asking for it (icewm) marks it as
// calling for the person's attention and lists it in its task bar until it has the keyboard; the program
// never asks that, and the mark is taken off. A pop-up is not managed.
void Sized(void* connection, unsigned long window, const Relation& relation);
// Raises the window over the others without asking that it take the focus.
void Raise(void* connection, unsigned long window);

// While installed (once for each open screen), an X error about a window the backend made and has
// destroyed since, about a window of another client (the window manager's, another program's, which may go
// at any moment), or a refused focus of one the manager has unmapped meanwhile, is written to the standard
// error and let pass; any other goes to the handler installed before, which ends the program.
// Only a screen whose video runs on X installs it. Removed, it hands back to the handler before it only
// where it is still the one in place.
void InstallErrorHandler();
void RemoveErrorHandler();
// How many X errors the handler has let pass since the program started.
uint64_t ErrorsLetPass();
// The X window is gone: the server may still answer requests made for it with an error.
void WindowGone(unsigned long window);
// Waits until the server has answered every request the connection sent.
void Sync(void* connection);

}  // namespace platform::sdlx11
