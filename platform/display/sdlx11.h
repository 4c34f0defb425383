// What the SDL2 backend asks of the X connection SDL opened where its video runs on X: the connection's
// file, for a wait of the backend's own that no other thread wakes by naming a window, and an error handler
// that lets pass what the X server says about the backend's windows once they are gone.
#pragma once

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

// While installed (once for each open screen), an X error about a window the backend made and has
// destroyed since is written to the standard error and let pass; any other goes to the handler installed
// before, which ends the program. Only a screen whose video runs on X installs it.
void InstallErrorHandler();
void RemoveErrorHandler();
// The X window is gone: the server may still answer requests made for it with an error.
void WindowGone(unsigned long window);

}  // namespace platform::sdlx11
