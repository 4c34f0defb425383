// What the SDL2 backend's windows are to the desktop and its window manager: each display window made as
// what its window is (main window, dialog, utility window, pop-up) with its owner and modality, kept in the
// place the program has it or the program following where a manager keeps it, minimised and restored with
// the manager's icon, and the keyboard the manager gives taken as an activation.
#include "platform/display/sdldesktop.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/codepage.h"
#include "platform/display/cursors.h"
#include "platform/display/icons.h"
#include "platform/display/screen.h"
#include "platform/display/sdl.h"
#include "platform/display/sdlx11.h"
#include "platform/display/window.h"

namespace platform {

namespace sdldesktop {

const WindowRecord* RecordOf(HWND window) {
    return window != nullptr ? FindWindowRecord(window) : nullptr;
}

HWND OwnerOf(HWND window) {
    const WindowRecord* record = RecordOf(window);
    return record != nullptr ? DesktopOwnerOf(*record) : nullptr;
}

bool OwnerMinimised(HWND window) {
    return FirstUpOwners(OwnerOf(window), [](HWND owner) { return IsIconic(owner) != FALSE; }) != nullptr;
}

}  // namespace sdldesktop

namespace {

using sdldesktop::RecordOf;

// A focus the display reports this soon after the backend gave it is taken as the echo of that.
constexpr uint32_t kFocusEchoMs = 1000;
// How long a window with the keyboard waits to go until the manager has taken in where the keyboard went.
constexpr int kAwaitActiveMs = 100;
// How long after the program moved or sized a window the server is asked where it is.
constexpr uint32_t kVerifyMs = 3000;
// How often in a row a window is put back where the program has it, for at least kFollowMs, before the
// program follows the manager.
constexpr int kMostInsists = 4;
// How long a window minimised or restored by the window manager is left to the program to follow.
constexpr uint32_t kFollowMs = 1000;
// How long an owned window the manager minimised waits to see its owner go down too before it comes back.
constexpr uint32_t kOwnerGoesMs = 100;

// Whether the window runs modal: the window its loop keeps disabled is so.
bool RunsModal(const WindowRecord& record) {
    return record.blocks != nullptr && !IsWindowEnabled(record.blocks);
}

// What a window about to show is to the desktop, by what Windows knows of it: a caption-less tool window
// is a pop-up that shows without taking the activation (a tool tip, a menu, a dropped list); a window with
// an owner is a dialog when it has a caption or runs modal, else a utility window.
sdlx11::Kind KindOf(HWND window) {
    const WindowRecord* record = RecordOf(window);
    if (record == nullptr) return sdlx11::Kind::kMain;
    const bool captioned = (record->style & WS_CAPTION) == WS_CAPTION;
    if ((record->style & WS_POPUP) != 0 && !captioned && (record->exStyle & WS_EX_TOOLWINDOW) != 0)
        return sdlx11::Kind::kPopup;
    if (DesktopOwnerOf(*record) == nullptr) return sdlx11::Kind::kMain;
    return captioned || RunsModal(*record) ? sdlx11::Kind::kDialog : sdlx11::Kind::kUtility;
}

// The icon of the window's class, or else of its nearest owner's that has one.
HICON IconOf(HWND window) {
    const HWND with = sdldesktop::FirstUpOwners(window, [](HWND up) {
        const WindowRecord* record = RecordOf(up);
        return record != nullptr && record->classIcon != nullptr;
    });
    return with != nullptr ? RecordOf(with)->classIcon : nullptr;
}

}  // namespace

bool SdlScreen::Make(HWND window, Shown& shown, const RECT& rect, int width, int height,
                     const std::map<HWND, std::unique_ptr<Shown>>& kept) {
    const WindowRecord* record = RecordOf(window);
    shown.relation.kind = KindOf(window);
    shown.title = record != nullptr ? record->title : "";
    shown.window = SDL_CreateWindow(
        Utf8FromPage(shown.title).c_str(), rect.left, rect.top, width, height,
        SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | sdlx11::WindowFlags(shown.relation.kind));
    if (shown.window == nullptr) return false;
    shown.xWindow = sdlx11::WindowOf(shown.window);
    if (connection_ == nullptr) {
        connection_ = sdlx11::ConnectionOf(shown.window);
        managed_ = sdlx11::ManagerRunning(connection_);
        managerAskedAt_ = std::max<uint32_t>(SDL_GetTicks(), 1);
    }
    if (shown.relation.kind != sdlx11::Kind::kPopup) {
        if (const CursorFrame* icon = IconPicture(IconOf(window))) {
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(icon->pixels.data()), icon->width, icon->height, 32, icon->width * 4,
                SDL_PIXELFORMAT_ARGB8888);
            if (picture != nullptr) {
                SDL_SetWindowIcon(shown.window, picture);
                SDL_FreeSurface(picture);
            }
        }
    }
    Relate(window, shown, kept);
    sdlx11::Describe(connection_, shown.xWindow, shown.relation, program_invocation_short_name, desktopName_,
                     GetActiveWindow() == window);
    SDL_ShowWindow(shown.window);
    sdlx11::Shown(connection_, shown.xWindow, shown.relation, GetActiveWindow() == window);
    return true;
}

void SdlScreen::Relate(HWND window, Shown& shown, const std::map<HWND, std::unique_ptr<Shown>>& kept) {
    const WindowRecord* record = RecordOf(window);
    sdlx11::Relation now{shown.relation.kind, 0, false};
    if (record != nullptr && DesktopOwnerOf(*record) != nullptr) {
        if (auto owner = kept.find(DesktopOwnerOf(*record)); owner != kept.end() && owner->second != nullptr)
            now.owner = owner->second->xWindow;
        now.modal = RunsModal(*record);
    }
    if (now == shown.relation) return;
    // A window not yet shown is described whole as it shows.
    if (shown.xWindow != 0 && (SDL_GetWindowFlags(shown.window) & SDL_WINDOW_HIDDEN) == 0)
        sdlx11::Relate(connection_, shown.xWindow, shown.relation, now);
    shown.relation = now;
}

bool SdlScreen::FollowIconic(HWND window, Shown& shown) {
    // Only a window of its own is an icon of the manager's: an owned one hides with its owner, and a
    // manager minimises a window's owners with it.
    if (!managed_ || shown.relation.kind != sdlx11::Kind::kMain) return false;
    const bool iconic = IsIconic(window) != FALSE;
    // A manager restoring a window shows its owned windows again stacked in an order of its own (icewm
    // puts a window shown before a modal dialog above it): the program's order is no longer known to be
    // the display's, and the windows are stacked anew, which raises the active window above the others
    // again. The manager takes that request after its restore, whenever it comes.
    if (shown.following != 0) {
        // The program has not yet done what the manager did: the window stays as the manager left it.
        const bool followed = iconic == (shown.following == SC_MINIMIZE);
        if (!followed && SDL_GetTicks() - shown.followingSince < kFollowMs) return true;
        if (followed && shown.following == SC_RESTORE) stacked_.clear();
        shown.following = 0;
    }
    if (iconic && !shown.iconified) {
        SDL_MinimizeWindow(shown.window);
        shown.iconified = true;
    } else if (!iconic && shown.iconified) {
        SDL_RestoreWindow(shown.window);
        shown.iconified = false;
        shown.exposed = true;
        focused_ = nullptr;
        stacked_.clear();
    }
    // A minimised window keeps its place and size on the display meanwhile.
    return iconic;
}

void SdlScreen::BringBackOwned(Shown& shown) {
    if (shown.minimisedAloneSince == 0) return;
    // A manager minimising a window takes its owned windows with it, and may take them first: the owner's
    // own minimise is given the time to come and reach the program, which then leaves them to the manager.
    if (SDL_GetTicks() - shown.minimisedAloneSince < kOwnerGoesMs ||
        sdlx11::Iconic(connection_, shown.relation.owner)) {
        lookAgainSoon_ = true;
        return;
    }
    shown.minimisedAloneSince = 0;
    if (!sdlx11::Iconic(connection_, shown.xWindow)) return;
    SDL_RestoreWindow(shown.window);
    shown.exposed = true;
    focused_ = nullptr;
    stacked_.clear();
}

void SdlScreen::FollowFocus(HWND window, Shown& shown) {
    if (!managed_ || shown.relation.kind == sdlx11::Kind::kPopup || SDL_GetKeyboardFocus() != shown.window)
        return;
    if (!IsWindowEnabled(window)) {
        // The keyboard goes back to the active window at the next showing.
        BringUpEnabledPopup(window);
        focused_ = nullptr;
        return;
    }
    const HWND active = GetActiveWindow();
    if (window == active) return;
    // A program deactivated since takes the keyboard back whoever gave it.
    if (auto given = focusGiven_.find(window);
        active != nullptr && given != focusGiven_.end() && SDL_GetTicks() - given->second < kFocusEchoMs)
        return;
    focused_ = window;
    SetActiveWindow(window);
}

void SdlScreen::FollowDeactivation() {
    const bool lost = std::exchange(focusLost_, false);
    const HWND active = GetActiveWindow();
    if (!lost || !managed_ || active == nullptr || !sdlx11::FocusElsewhere(connection_)) return;
    // A manager that has not yet taken in the keyboard the backend gave the active window lately, as a
    // window that had the keyboard unmaps (a box closing), puts it on a window of its own by its own
    // choice (icewm): no other program was activated, and the active window takes the keyboard back. The
    // time it was given is kept, so that a manager insisting deactivates the program after all.
    const auto given = focusGiven_.find(active);
    const auto shown = shown_.find(active);
    if (given != focusGiven_.end() && SDL_GetTicks() - given->second < kFocusEchoMs &&
        shown != shown_.end() && shown->second != nullptr && !shown->second->iconified &&
        sdlx11::FocusWithManager(connection_) && SDL_SetWindowInputFocus(shown->second->window) == 0)
        return;
    focused_ = nullptr;
    DeactivateProgram();
}

void SdlScreen::HandOnKeyboard(const std::map<HWND, std::unique_ptr<Shown>>& kept,
                               const std::vector<HWND>& made) {
    SDL_Window* keyboard = SDL_GetKeyboardFocus();
    if (!managed_ || keyboard == nullptr) return;
    const bool leaving = std::any_of(shown_.begin(), shown_.end(), [&](const auto& was) {
        return was.second != nullptr && kept.count(was.first) == 0 && was.second->window == keyboard;
    });
    if (!leaving) return;
    const HWND to = sdldesktop::FirstUpOwners(GetActiveWindow(), [&kept, &made](HWND up) {
        const auto shown = kept.find(up);
        return shown != kept.end() && shown->second != nullptr && shown->second->window != nullptr &&
               std::find(made.begin(), made.end(), up) == made.end();
    });
    if (to == nullptr) return;
    SDL_SetWindowInputFocus(kept.at(to)->window);
    // A manager that sees the window with the keyboard unmap before it has taken in where the keyboard
    // went gives it to a window of its own choosing, another program's even, raised over the program's:
    // the window goes only once the manager has taken it in, or after a while at most.
    sdlx11::AwaitActive(connection_, kept.at(to)->xWindow, kAwaitActiveMs);
    // Given to the active window, it is the keyboard the active window takes back from a manager that
    // did not take it in before the window that had it went.
    if (to == GetActiveWindow()) focusGiven_[to] = std::max<uint32_t>(SDL_GetTicks(), 1);
}

bool SdlScreen::Place(HWND window, Shown& shown, RECT& rect, std::optional<SurfaceView>& view) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(shown.window, &x, &y);
    SDL_GetWindowSize(shown.window, &width, &height);
    const bool moved = rect.left != shown.rect.left || rect.top != shown.rect.top;
    const bool sized = shown.rect.right - shown.rect.left != view->width ||
                       shown.rect.bottom - shown.rect.top != view->height;
    // A manager may keep a window elsewhere without a word to SDL: for a while after the program showed it
    // maximised, moved or sized it, the server is asked where it is. Told by SDL alone, a window put back
    // where the program has it would seem there until the manager moved it again, and the program would
    // go on putting it back without ever asking, the window where the manager keeps it the while.
    const bool maximisedAnew = shown.verifyUntil == 0 && IsZoomed(window);
    if (managed_ && (moved || sized || maximisedAnew))
        shown.verifyUntil = std::max<uint32_t>(SDL_GetTicks() + kVerifyMs, 1);
    if (managed_ && !SDL_TICKS_PASSED(SDL_GetTicks(), shown.verifyUntil)) {
        sdlx11::Placement(connection_, shown.xWindow, &x, &y, &width, &height);
        lookAgainSoon_ = true;
    }
    const bool elsewhere = x != rect.left || y != rect.top || width != view->width || height != view->height;
    if (moved || !elsewhere) {
        shown.insisted = 0;
        shown.elsewhereSince = 0;
    } else if (shown.elsewhereSince == 0) {
        shown.elsewhereSince = std::max<uint32_t>(SDL_GetTicks(), 1);
    } else if (++shown.insisted > kMostInsists && SDL_GetTicks() - shown.elsewhereSince >= kFollowMs) {
        shown.insisted = 0;
        shown.elsewhereSince = 0;
        // Within the part of the screen left to windows, where the manager keeps windows.
        if (followedUsable_.right > x) width = std::min<int>(width, followedUsable_.right - x);
        if (followedUsable_.bottom > y) height = std::min<int>(height, followedUsable_.bottom - y);
        SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        view = WindowSurface(window, true);
        if (!view || !GetWindowRect(window, &rect)) return false;
    }
    if (moved || x != rect.left || y != rect.top) {
        SDL_SetWindowPosition(shown.window, rect.left, rect.top);
        raisedByDisplay_.push_back(window);
    }
    return true;
}

}  // namespace platform
