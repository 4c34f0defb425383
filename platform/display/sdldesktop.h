// The SDL2 backend's record of each window it shows, shared by the screen (sdl.cpp) and its relations to the
// desktop (sdldesktop.cpp), and the helpers both use.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "platform/display/sdl.h"
#include "platform/display/sdlx11.h"

namespace platform {

struct WindowRecord;

struct SdlScreen::Shown {
    SDL_Window* window = nullptr;
    unsigned long xWindow = 0;  // the X server's window, where the display is X's
    RECT rect{};
    std::vector<uint32_t> rgb;  // the composed picture, kept only for a display of another pixel format
    // The window's surface the picture was last composed into, and its size: another one (the window was
    // resized) holds nothing yet.
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // The display lost what it showed of the window (it was covered, or made): what the surface holds is
    // handed to it again.
    bool exposed = true;
    // What the window is to the desktop, as last told.
    sdlx11::Relation relation;
    // The title the display was given, in the windows' page.
    std::string title;
    // Hidden while an owner of its is minimised.
    bool hiddenWithOwner = false;
    // Minimised as the window manager's icon; and the system command (SC_MINIMIZE, SC_RESTORE) posted to
    // the window when the manager minimised or restored it, until the window follows, with when.
    bool iconified = false;
    // Until when (SDL's ticks) the server is asked where the window is.
    uint32_t verifyUntil = 0;
    // How often in a row the window was found elsewhere than the program has it, and put back, and since
    // when (SDL's ticks, 0: it is where the program has it).
    uint32_t elsewhereSince = 0;
    int insisted = 0;
    WPARAM following = 0;
    uint32_t followingSince = 0;
    // When (SDL's ticks; 0: it was not) the manager minimised this owned window by itself, its owner shown.
    uint32_t minimisedAloneSince = 0;

    ~Shown() {
        if (window == nullptr) return;
        // Known as gone first: the destroy itself may read the server's errors about the window.
        sdlx11::WindowGone(xWindow);
        SDL_DestroyWindow(window);
    }
};

namespace sdldesktop {

// How often the server is asked where a window is, while it is asked.
constexpr DWORD kVerifyEveryMs = 100;

const WindowRecord* RecordOf(HWND window);
// The window's owner on the desktop; null for none.
HWND OwnerOf(HWND window);
// The first of `window` and its owners up the desktop's owner chain that `take` takes, the window first;
// null where none does. The walk goes no more than 64 windows up, so that a chain that comes round to a
// window of its own again cannot hold it.
template <typename Take>
HWND FirstUpOwners(HWND window, Take take) {
    for (int depth = 0; window != nullptr && depth < 64; ++depth) {
        if (take(window)) return window;
        window = OwnerOf(window);
    }
    return nullptr;
}
// Whether an owner of the window, however far up, is minimised: its owned windows hide with it.
bool OwnerMinimised(HWND window);

}  // namespace sdldesktop

}  // namespace platform
