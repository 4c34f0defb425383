// The SDL2 backend's windows, the palette conversion of their pixels, and the translation of its events.
#include "platform/display/sdl.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/detail.h"
#include "platform/display/contextmenu.h"
#include "platform/display/cursors.h"
#include "platform/display/dropfiles.h"
#include "platform/display/screen.h"
#include "platform/display/sdldesktop.h"
#include "platform/display/sdlx11.h"
#include "platform/display/window.h"

namespace platform {

struct SdlScreen::ShownCursor {
    HCURSOR handle = nullptr;
    int frame = -1;
    SDL_Cursor* cursor = nullptr;

    ~ShownCursor() {
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    }
};

namespace {

using sdldesktop::FirstUpOwners;
using sdldesktop::kVerifyEveryMs;
using sdldesktop::OwnerMinimised;
using sdldesktop::OwnerOf;
using sdldesktop::RecordOf;

SDL_SystemCursor SdlSystemCursor(WORD id) {
    switch (id) {
        case 32513:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case 32514:
            return SDL_SYSTEM_CURSOR_WAIT;
        case 32515:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case 32646:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case 32648:
            return SDL_SYSTEM_CURSOR_NO;
        case 32649:
            return SDL_SYSTEM_CURSOR_HAND;
        case 32650:
            return SDL_SYSTEM_CURSOR_WAITARROW;
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// The frame of the image the sequence shows at `now` (milliseconds), its steps lasting their rates in
// sixtieths of a second, and the milliseconds until its step ends (`left`).
int FrameAt(const CursorImage& image, DWORD now, uint64_t* left) {
    uint64_t cycle = 0;
    for (int rate : image.rates) cycle += static_cast<uint64_t>(std::max(rate, 1)) * 1000 / 60;
    uint64_t at = cycle == 0 ? 0 : now % cycle;
    for (std::size_t step = 0; step < image.sequence.size(); ++step) {
        uint64_t length = static_cast<uint64_t>(std::max(image.rates[step], 1)) * 1000 / 60;
        if (at < length) {
            *left = length - at;
            return image.sequence[step];
        }
        at -= length;
    }
    *left = 1;
    return image.sequence.front();
}

int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_KP_0:
            return VK_NUMPAD0;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_PAUSE:
            return VK_PAUSE;
        case SDLK_CAPSLOCK:
            return VK_CAPITAL;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDLK_KP_PLUS:
            return VK_ADD;
        case SDLK_KP_MINUS:
            return VK_SUBTRACT;
        case SDLK_KP_DIVIDE:
            return VK_DIVIDE;
        case SDLK_KP_PERIOD:
            return VK_DECIMAL;
        case SDLK_SEMICOLON:
        case SDLK_COLON:
            return VK_OEM_1;
        case SDLK_EQUALS:
        case SDLK_PLUS:
            return VK_OEM_PLUS;
        case SDLK_COMMA:
            return VK_OEM_COMMA;
        case SDLK_MINUS:
        case SDLK_UNDERSCORE:
            return VK_OEM_MINUS;
        case SDLK_PERIOD:
            return VK_OEM_PERIOD;
        case SDLK_SLASH:
        case SDLK_QUESTION:
            return VK_OEM_2;
        case SDLK_BACKQUOTE:
            return VK_OEM_3;
        case SDLK_LEFTBRACKET:
            return VK_OEM_4;
        case SDLK_BACKSLASH:
            return VK_OEM_5;
        case SDLK_RIGHTBRACKET:
            return VK_OEM_6;
        case SDLK_QUOTE:
        case SDLK_QUOTEDBL:
            return VK_OEM_7;
        case SDLK_LESS:
        case SDLK_GREATER:
            return VK_OEM_102;
        case SDLK_APPLICATION:
            return VK_APPS;
        default:
            return 0;
    }
}

WPARAM ButtonKeys(Uint32 state) {
    WPARAM keys = 0;
    if (state & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    return keys;
}

// The palette entries whose colours differ between two palettes; none when they show every pixel value
// alike.
struct ChangedEntries {
    std::array<bool, 256> marked{};
    int first = 256, last = -1;
    bool Any() const { return last >= first; }
};

ChangedEntries Recoloured(const SystemPaletteColours& before, const SystemPaletteColours& now) {
    ChangedEntries changed;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& a = before[static_cast<std::size_t>(i)];
        const PALETTEENTRY& b = now[static_cast<std::size_t>(i)];
        if (a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue) continue;
        changed.marked[static_cast<std::size_t>(i)] = true;
        changed.first = std::min(changed.first, i);
        changed.last = i;
    }
    return changed;
}

// The boxes of the view's first `width` x `height` pixels where a changed entry shows: each run of rows
// holding one, from its leftmost to its rightmost such pixel; one box round them all when there would be
// many.
std::vector<RECT> BoxesShowing(const SurfaceView& view, int width, int height,
                               const ChangedEntries& changed) {
    constexpr std::size_t kMostBoxes = 32;
    std::vector<RECT> boxes;
    if (!changed.Any()) return boxes;
    const auto first = static_cast<uint8_t>(changed.first);
    const auto span = static_cast<uint8_t>(changed.last - changed.first);
    bool open = false;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = view.top + static_cast<std::ptrdiff_t>(y) * view.stride;
        // Most rows hold no value of the changed range at all: told without a branch a pixel.
        bool near = false;
        for (int x = 0; x < width; ++x) near |= static_cast<uint8_t>(row[x] - first) <= span;
        int left = width, right = -1;
        if (near)
            for (int x = 0; x < width; ++x)
                if (changed.marked[row[x]]) {
                    left = std::min(left, x);
                    right = x;
                }
        if (right < 0) {
            open = false;
            continue;
        }
        if (open) {
            RECT& box = boxes.back();
            box.left = std::min<LONG>(box.left, left);
            box.right = std::max<LONG>(box.right, right + 1);
            box.bottom = y + 1;
        } else {
            boxes.push_back(RECT{left, y, right + 1, y + 1});
            open = true;
        }
    }
    if (boxes.size() > kMostBoxes) {
        RECT all = boxes.front();
        for (const RECT& box : boxes) {
            all.left = std::min(all.left, box.left);
            all.right = std::max(all.right, box.right);
            all.bottom = std::max(all.bottom, box.bottom);
        }
        boxes = {all};
    }
    return boxes;
}

// Composes the boxes of the view (in its coordinates, inside it) through the colours into the surface's
// own pixels at the same places: straight in where they hold 0x00RRGGBB values, through `rgb` and SDL's
// conversion for any other format. False when a box could not be shown.
bool ComposeBoxes(SDL_Surface* surface, const SurfaceView& view, const std::vector<SDL_Rect>& boxes,
                  const SystemPaletteColours& colours, std::vector<uint32_t>& rgb) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool shown = true;
    const bool straight = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
    for (const SDL_Rect& box : boxes) {
        SurfaceView part = view;
        part.top = view.top + box.y * view.stride + box.x;
        part.width = box.w;
        part.height = box.h;
        auto* at = static_cast<BYTE*>(surface->pixels) + static_cast<std::ptrdiff_t>(box.y) * surface->pitch;
        if (straight) {
            ComposeRgb(part, colours, reinterpret_cast<uint32_t*>(at) + box.x,
                       static_cast<std::size_t>(surface->pitch / 4));
            continue;
        }
        rgb.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
        ComposeRgb(part, colours, rgb.data());
        at += static_cast<std::ptrdiff_t>(box.x) * surface->format->BytesPerPixel;
        shown = SDL_ConvertPixels(box.w, box.h, SDL_PIXELFORMAT_RGB888, rgb.data(), box.w * 4,
                                  surface->format->format, at, surface->pitch) == 0 &&
                shown;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return shown;
}

// The part of the display its desktop leaves to windows is a question to the display server each time it
// is asked: asked again when the display's size changed, else at most this often; so is whether a window
// manager runs.
constexpr uint32_t kWorkAreaMs = 1000;

}  // namespace

std::unique_ptr<SdlScreen> SdlScreen::Open(bool inTests) {
    if (detail::InTestRun() && !inTests) return nullptr;
    // Closing the last window is the program's own affair (WM_CLOSE, which may ask first); SDL's quit
    // event then comes only from outside, SIGTERM or SIGINT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The windows' pixels go to the display as they are, box by box: through a texture SDL would hand over
    // and draw every window whole at each change, which a display without a graphics processor does on
    // the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A press is the player's click however soon after its window gained the keyboard: left to itself, SDL
    // drops a press it takes within a few milliseconds of a focus change, which a program that was busy
    // while a window was shown and the player clicked takes together. Whether a press on an inactive window
    // only activates it is the window's own answer (WM_MOUSEACTIVATE).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The display keeps the pointer with the window pressed until the button is let go. SDL would take it
    // besides for the window that has the keyboard, which need not be the one pressed, and report the
    // pointer at that window's edge meanwhile: a motion the player never made, that moved a pressed button's
    // click off it or an open menu to another title.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::unique_ptr<SdlScreen> screen(new SdlScreen());
    screen->FollowDisplay();
    // The display's wait is the screen's own. SDL's, whenever an event is queued while it waits (by another
    // thread, or by SDL itself as it takes the display's events), sends a wake-up to one of the windows on a
    // second connection to the display server, which may take it after the window's close that the program
    // sent later on the first: an error that ends the program. Another thread that posts or sets a timer
    // ends the wait through a file of the screen's own, which the wait watches beside the display's
    // connection.
    screen->wakeFile_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    InputWaker waker;
    if (screen->wakeFile_ >= 0)
        waker = [shown = screen.get()] {
            if (shown->wakePending_.exchange(true)) return;
            const uint64_t one = 1;
            if (write(shown->wakeFile_, &one, sizeof one) < 0) shown->wakePending_.store(false);
        };
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        screen->onX_ = true;
        sdlx11::InstallErrorHandler();
    }
    SetInputSource([shown = screen.get()](DWORD maxWaitMs) { shown->AwaitInput(maxWaitMs); },
                   std::move(waker));
    // Characters come as the display's keyboard layout types them.
    SDL_StartTextInput();
    SetTypedCharacters(true);
    SetWindowDrawnHook([shown = screen.get()](bool now) { shown->OnWindowDrawn(now); });
    SDL_AddEventWatch(&SdlScreen::WatchEvent, screen.get());
    return screen;
}

SdlScreen::~SdlScreen() {
    SDL_DelEventWatch(&SdlScreen::WatchEvent, this);
    SetTypedCharacters(false);
    SetWindowDrawnHook(nullptr);
    // No waker runs once the source is gone.
    SetInputSource(nullptr);
    if (wakeFile_ >= 0) close(wakeFile_);
    shown_.clear();
    cursor_.reset();
    if (const char* tally = std::getenv("VX_SCREEN_TALLY")) {
        if (FILE* file = std::fopen(tally, "w")) {
            std::fprintf(file, "waits %llu woken %llu\n", static_cast<unsigned long long>(waits_),
                         static_cast<unsigned long long>(woken_));
            std::fclose(file);
        }
    }
    // What the server says of the windows just closed comes while the handler that lets it pass is still
    // there, which stays until SDL's video has shut down.
    if (onX_) sdlx11::Sync(connection_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (onX_) sdlx11::RemoveErrorHandler();
    SetScreenArea(kHeadlessScreen, kHeadlessScreen);
    // The last subsystem gone, SDL lets go of the services it started for them.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

int SdlScreen::WatchEvent(void* screen, SDL_Event* event) {
    // A window's size changes as SDL takes it, whether from the program or from the display, and SDL then
    // makes the window a new surface, which holds nothing yet though it may stand where the last one stood:
    // told at that moment, whatever call of SDL's takes the change.
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        static_cast<SdlScreen*>(screen)->resized_.push_back(event->window.windowID);
    return 0;
}

void SdlScreen::FollowDisplay() {
    SDL_Rect whole{};
    if (SDL_GetDisplayBounds(0, &whole) != 0 || whole.w <= 0 || whole.h <= 0) return;
    const RECT size{0, 0, whole.w, whole.h};
    const uint32_t now = SDL_GetTicks();
    const bool sameSize = size.right == followedWhole_.right && size.bottom == followedWhole_.bottom;
    if (!workAreaAsked_ || !sameSize || now - workAreaAskedAt_ >= kWorkAreaMs) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = whole;
        const int left = usable.x - whole.x, top = usable.y - whole.y;
        followedWhole_ = size;
        followedUsable_ = RECT{left, top, left + usable.w, top + usable.h};
        workAreaAskedAt_ = now;
        workAreaAsked_ = true;
    }
    SetScreenArea(followedWhole_, followedUsable_);
}

void SdlScreen::Present() {
    // The first colours show in every pixel, new colours of some entries where those entries show; a
    // palette realised again with the same ones changes nothing.
    bool firstColours = false;
    ChangedEntries changed;
    if (!colours_ || SystemPaletteVersion() != paletteVersion_) {
        paletteVersion_ = SystemPaletteVersion();
        SystemPaletteColours now = SystemPalette();
        firstColours = !colours_;
        if (colours_) changed = Recoloured(*colours_, now);
        colours_ = now;
    }
    std::map<HWND, std::unique_ptr<Shown>> kept;
    // The display puts a window it makes on top of the others.
    std::vector<HWND> made;
    if (connection_ != nullptr && (!managerAskedAt_ || SDL_GetTicks() - managerAskedAt_ >= kWorkAreaMs)) {
        managed_ = sdlx11::ManagerRunning(connection_);
        managerAskedAt_ = std::max<uint32_t>(SDL_GetTicks(), 1);
    }
    lookAgainSoon_ = false;
    const std::vector<HWND> windows = TopLevelWindows();
    // Every window keeps its display window first, so that a window made now knows its owner's.
    for (HWND window : windows) {
        auto found = shown_.find(window);
        if (found != shown_.end() && IsWindowVisible(window)) kept[window] = std::move(found->second);
    }
    // A window that does not show this time goes as one gone.
    const auto drop = [this, &kept](HWND window) {
        if (auto found = kept.find(window); found != kept.end()) {
            shown_[window] = std::move(found->second);
            kept.erase(found);
        }
    };
    for (HWND window : windows) {
        std::optional<SurfaceView> view = WindowSurface(window, true);
        RECT rect{};
        if (!IsWindowVisible(window) || !view || !GetWindowRect(window, &rect)) {
            drop(window);
            continue;
        }
        std::unique_ptr<Shown>& shown = kept[window];
        // A window whose owner is minimised hides with it, and shows again as it is restored, the same
        // window to the desktop; a window manager minimises and restores the windows it manages with their
        // owners itself (shown again by the program, they would be new windows that ask for the person's
        // attention).
        if (OwnerMinimised(window)) {
            if (shown == nullptr) {
                kept.erase(window);
            } else if (managed_ && shown->relation.kind != sdlx11::Kind::kPopup) {
                // Minimised with its owner: the manager shows it again with its owner.
                shown->minimisedAloneSince = 0;
            } else if (!shown->hiddenWithOwner) {
                SDL_HideWindow(shown->window);
                shown->hiddenWithOwner = true;
            }
            continue;
        }
        if (shown == nullptr) shown = std::make_unique<Shown>();
        if (shown->hiddenWithOwner) {
            shown->hiddenWithOwner = false;
            Relate(window, *shown, kept);
            sdlx11::Describe(connection_, shown->xWindow, shown->relation, program_invocation_short_name,
                             desktopName_, GetActiveWindow() == window);
            SDL_ShowWindow(shown->window);
            shown->exposed = true;
            focused_ = nullptr;
            raisedByDisplay_.push_back(window);
        }
        if (shown->window == nullptr) {
            if (!Make(window, *shown, rect, view->width, view->height, kept)) {
                kept.erase(window);
                continue;
            }
            made.push_back(window);
        } else {
            // The desktop lists a window by its title, as it reads now.
            if (const WindowRecord* record = RecordOf(window);
                record != nullptr && record->title != shown->title) {
                shown->title = record->title;
                SDL_SetWindowTitle(shown->window, Utf8FromPage(shown->title).c_str());
            }
            Relate(window, *shown, kept);
            if (FollowIconic(window, *shown)) continue;
            BringBackOwned(*shown);
            if (!Place(window, *shown, rect, view)) {
                drop(window);
                continue;
            }
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(shown->window, &width, &height);
        if (width != view->width || height != view->height) {
            SDL_SetWindowSize(shown->window, view->width, view->height);
            if (managed_) sdlx11::Sized(connection_, shown->xWindow, shown->relation);
            raisedByDisplay_.push_back(window);
        }
        shown->rect = rect;
        DrawnBoxes drawn = TakeDrawnBoxes(window);
        Shown& now = *shown;
        SDL_Surface* surface = SDL_GetWindowSurface(now.window);
        if (surface == nullptr) continue;
        // A window the display would not give the view's size shows the part that fits.
        const int fitWidth = std::min(view->width, surface->w);
        const int fitHeight = std::min(view->height, surface->h);
        const bool resized = std::erase(resized_, SDL_GetWindowID(now.window)) != 0;
        const bool whole = firstColours || drawn.whole || resized || surface != now.surface ||
                           surface->w != now.surfaceWidth || surface->h != now.surfaceHeight;
        std::vector<SDL_Rect> boxes;
        if (whole) {
            drawn.boxes = {RECT{0, 0, fitWidth, fitHeight}};
        } else if (changed.Any()) {
            const std::vector<RECT> recoloured = BoxesShowing(*view, fitWidth, fitHeight, changed);
            drawn.boxes.insert(drawn.boxes.end(), recoloured.begin(), recoloured.end());
        }
        for (const RECT& box : drawn.boxes) {
            const int left = std::max<int>(0, box.left), top = std::max<int>(0, box.top);
            const int right = std::min<int>(fitWidth, box.right),
                      bottom = std::min<int>(fitHeight, box.bottom);
            if (right > left && bottom > top)
                boxes.push_back(SDL_Rect{left, top, right - left, bottom - top});
        }
        if (!boxes.empty()) {
            now.surface = surface;
            now.surfaceWidth = surface->w;
            now.surfaceHeight = surface->h;
            if (!ComposeBoxes(surface, *view, boxes, *colours_, now.rgb)) {
                now.surface = nullptr;  // composed whole at the next try
                continue;
            }
            for (const SDL_Rect& box : boxes)
                composedPixels_ += static_cast<uint64_t>(box.w) * static_cast<uint64_t>(box.h);
        }
        if (now.exposed) {
            if (SDL_UpdateWindowSurface(now.window) == 0) now.exposed = false;
        } else if (!boxes.empty() && SDL_UpdateWindowSurfaceRects(now.window, boxes.data(),
                                                                  static_cast<int>(boxes.size())) != 0) {
            now.exposed = true;  // handed over whole at the next try
        }
    }
    // A window gone is taken off the display first, which hands over the events the display had for it
    // until then, and those are taken while SDL still knows the window: a release it threw away for a
    // window it no longer knew would leave the button held for SDL, and SDL would drop the next press.
    HandOnKeyboard(kept, made);
    bool gone = false;
    for (const auto& [window, shown] : shown_) {
        if (shown == nullptr || kept.count(window) != 0) continue;
        gone = true;
        SDL_HideWindow(shown->window);
        closed_[SDL_GetWindowID(shown->window)] = shown->rect;
    }
    if (gone) SDL_PumpEvents();
    shown_ = std::move(kept);
    if (gone)
        std::erase_if(resized_, [this](uint32_t id) {
            return std::none_of(shown_.begin(), shown_.end(), [id](const auto& shown) {
                return SDL_GetWindowID(shown.second->window) == id;
            });
        });
    std::erase_if(stacked_, [this](HWND window) { return shown_.count(window) == 0; });
    stacked_.insert(stacked_.begin(), made.rbegin(), made.rend());
    if (gone || !made.empty()) focused_ = nullptr;
    Restack();
    PresentCursor();
    lastPresent_ = SDL_GetTicks();
    presented_ = true;
}

void SdlScreen::Restack() {
    // The keyboard goes where the active window is: the display gives it to a window it shows anew, and
    // to none when the window that had it goes.
    HWND active = GetActiveWindow();
    auto found = shown_.find(active);
    if (active != focused_ && found != shown_.end()) {
        focused_ = active;
        if (SDL_GetKeyboardFocus() != found->second->window) {
            SDL_SetWindowInputFocus(found->second->window);
            focusGiven_[active] = std::max<uint32_t>(SDL_GetTicks(), 1);
            raisedByDisplay_.push_back(active);
        }
    }
    std::vector<HWND> order;
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT))
        if (shown_.count(window) != 0) order.push_back(window);
    // Raised from the bottom up, each comes above those raised before it: all when the order changed,
    // else those above the lowest window the display raised of itself.
    auto from = order.rbegin();
    if (order == stacked_) {
        from = order.rend();
        for (HWND raised : raisedByDisplay_)
            if (auto at = std::find(order.rbegin(), order.rend(), raised); at != order.rend())
                from = std::min(from, at + 1);
    }
    raisedByDisplay_.clear();
    // Raised without asking for the focus, which stays with the active window. A window manager keeps owned
    // windows above their owners itself, and takes a raise of a window without the focus as a call for the
    // person's attention: under one, only the active window, those that stay on top and the pop-ups, which
    // it does not manage, are raised. The active window's owned owners (a modal dialog under the box it
    // opened) are raised before it too: a manager restoring a frame puts the box above its owner but may
    // leave the owner under another owned window, the commentary over a modal dialog's buttons.
    const auto ownsActive = [active](HWND window) {
        return FirstUpOwners(OwnerOf(active), [window](HWND up) { return up == window; }) != nullptr;
    };
    for (auto at = from; at != order.rend(); ++at) {
        const Shown& shown = *shown_[*at];
        const WindowRecord* record = RecordOf(*at);
        const bool onTop = record != nullptr && (record->exStyle & WS_EX_TOPMOST) != 0;
        const bool owner = shown.relation.kind != sdlx11::Kind::kMain && ownsActive(*at);
        if (managed_ && *at != active && !onTop && !owner && shown.relation.kind != sdlx11::Kind::kPopup)
            continue;
        if (shown.xWindow != 0)
            sdlx11::Raise(connection_, shown.xWindow);
        else
            SDL_RaiseWindow(shown.window);
    }
    std::erase_if(focusGiven_, [this](const auto& given) { return shown_.count(given.first) == 0; });
    stacked_ = std::move(order);
}

void SdlScreen::OnWindowDrawn(bool now) {
    // A loop that waits shows the windows itself, more often than this.
    constexpr uint32_t kBusyMs = 50;
    if (std::this_thread::get_id() != owner_) return;
    if (!now && presented_ && SDL_GetTicks() - lastPresent_ < kBusyMs) return;
    Present();
}

void SdlScreen::PresentCursor() {
    HCURSOR handle = GetCursor();
    const CursorImage* image = CursorImageOf(handle);
    uint64_t left = INFINITE;
    int frame = image != nullptr ? FrameAt(*image, GetTickCount(), &left) : 0;
    cursorFrameLeft_ = image != nullptr && image->sequence.size() > 1 ? static_cast<DWORD>(left) : INFINITE;
    if (cursor_ && cursor_->handle == handle && cursor_->frame == frame) return;
    auto shown = std::make_unique<ShownCursor>();
    shown->handle = handle;
    shown->frame = frame;
    if (image != nullptr) {
        const CursorFrame& picture = image->frames[static_cast<std::size_t>(frame)];
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(picture.pixels.data()),
                                                        picture.width, picture.height, 32, picture.width * 4,
                                                        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        if (surface != nullptr) {
            shown->cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
            SDL_FreeSurface(surface);
        }
    } else if (handle != nullptr) {
        shown->cursor = SDL_CreateSystemCursor(SdlSystemCursor(SystemCursorId(handle)));
    }
    SDL_ShowCursor(handle != nullptr ? SDL_ENABLE : SDL_DISABLE);
    if (shown->cursor != nullptr) SDL_SetCursor(shown->cursor);
    // The cursor shown before is let go only once another one has taken its place.
    cursor_ = std::move(shown);
}

void SdlScreen::SetQuitHandler(std::function<bool()> handler) {
    quitHandler_ = std::move(handler);
}

void SdlScreen::AwaitInput(DWORD maxWaitMs) {
    // The display may have changed its size since (SDL keeps what it knows of it as its events come).
    FollowDisplay();
    Present();
    ++waits_;
    // An animated cursor shows its next frame on time; a request to end that nothing took yet is offered
    // again soon.
    constexpr DWORD kQuitRetryMs = 10;
    DWORD most = std::min(maxWaitMs, cursorFrameLeft_);
    // Where a window's place is still being asked of the server, or a window minimised by itself waits to
    // come back, the windows are shown again soon.
    if (lookAgainSoon_) most = std::min(most, kVerifyEveryMs);
    if (quitRequested_) most = std::min(most, kQuitRetryMs);
    const int timeout = most == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(most, 0x7FFFFFFF));
    const bool came = WaitForEvents(timeout);
    // A wake asked for from now on ends the next wait.
    uint64_t wakes = 0;
    if (wakeFile_ >= 0 && read(wakeFile_, &wakes, sizeof wakes) == sizeof wakes) ++woken_;
    wakePending_.store(false);
    if (came || quitRequested_) PumpEvents();
}

bool SdlScreen::WaitForEvents(int timeoutMs) {
    // Without the connection's file (no window made yet, or a display other than X) the display is looked
    // at again this often.
    constexpr int kSliceMs = 10;
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
        // What SDL asked of the server on the way is sent, and what came meanwhile taken first.
        if (connection_ != nullptr && sdlx11::EventsWaiting(connection_)) continue;
        int left = timeoutMs;
        if (timeoutMs >= 0) {
            const uint32_t spent = SDL_GetTicks() - start;
            if (spent >= static_cast<uint32_t>(timeoutMs)) return false;
            left = timeoutMs - static_cast<int>(spent);
        }
        pollfd files[2] = {{wakeFile_, POLLIN, 0}, {-1, POLLIN, 0}};
        if (connection_ != nullptr)
            files[1].fd = sdlx11::ConnectionFile(connection_);
        else
            left = left < 0 ? kSliceMs : std::min(left, kSliceMs);
        const int ready = poll(files, 2, left);
        if (ready > 0 && (files[0].revents & POLLIN) != 0) return false;
        // Interrupted by a signal, the pump turns a request to end into an event.
        if (ready < 0 && errno != EINTR) return false;
    }
}

void SdlScreen::TypeText(const char* text) {
    // UTF-8 in, the characters of the single-byte page out.
    const std::string_view typed(text);
    for (std::size_t at = 0; at < typed.size();) {
        const unsigned char c = platform::PageByte(platform::NextUtf8(typed, at));
        if (c >= 0x20 && c != 0x7F) SendCharacterInput(c);
    }
}

int SdlScreen::PumpEvents() {
    int taken = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        ++taken;
        Uint32 id = 0;
        switch (event.type) {
            case SDL_MOUSEMOTION:
                id = event.motion.windowID;
                mouseButtons_ = event.motion.state;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                id = event.button.windowID;
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    mouseButtons_ |= SDL_BUTTON(event.button.button);
                else
                    mouseButtons_ &= ~SDL_BUTTON(event.button.button);
                break;
            case SDL_WINDOWEVENT:
                id = event.window.windowID;
                break;
            case SDL_QUIT:
                quitRequested_ = true;
                continue;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyModifiers_ = event.key.keysym.mod;
                if (int key = VirtualKeyOf(event.key.keysym.sym))
                    SendKeyInput(key, event.type == SDL_KEYDOWN);
                continue;
            case SDL_TEXTINPUT:
                // With Ctrl or Alt (at the key just before) the key is a command or a menu's letter, which
                // the key itself gives.
                if ((keyModifiers_ & (KMOD_CTRL | KMOD_ALT)) == 0 || (keyModifiers_ & KMOD_MODE) != 0)
                    TypeText(event.text.text);
                continue;
            case SDL_DROPFILE:
                // A file from the desktop, let go where the pointer is.
                if (event.drop.file != nullptr) {
                    int x = 0, y = 0;
                    SDL_GetGlobalMouseState(&x, &y);
                    DropFiles(POINT{x, y}, {event.drop.file});
                    SDL_free(event.drop.file);
                }
                continue;
            default:
                continue;
        }
        HWND window = nullptr;
        Shown* shown = nullptr;
        for (auto& [handle, candidate] : shown_)
            if (SDL_GetWindowID(candidate->window) == id) {
                window = handle;
                shown = candidate.get();
            }
        if (shown == nullptr && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)) {
            // A button on a window closed since, or on none SDL knew the pointer in, still comes: where the
            // pointer was in the closed window, or where it is now.
            POINT at{};
            if (auto closed = closed_.find(id); closed != closed_.end()) {
                at = POINT{closed->second.left + event.button.x, closed->second.top + event.button.y};
            } else {
                int x = 0, y = 0;
                SDL_GetGlobalMouseState(&x, &y);
                at = POINT{x, y};
            }
            SendButton(event.button, at);
            continue;
        }
        if (shown == nullptr) continue;
        if (event.type == SDL_MOUSEMOTION) {
            // A window holding the capture takes the pointer wherever it goes, as it leaves the window too.
            const bool held = event.motion.state != 0 || GetCapture() != nullptr;
            const POINT at = PointerIn(*shown, event.motion.x, event.motion.y, held);
            SendMouseInput(WM_MOUSEMOVE, at, ButtonKeys(event.motion.state));
        } else if (event.type == SDL_MOUSEBUTTONUP) {
            // The button let go was held until then.
            SendButton(event.button, PointerIn(*shown, event.button.x, event.button.y, true));
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            SendButton(event.button,
                       POINT{shown->rect.left + event.button.x, shown->rect.top + event.button.y});
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            PostMessage(window, WM_CLOSE, 0, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focusLost_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            SendMessage(window, WM_QUERYNEWPALETTE, 0, 0);
            FollowFocus(window, *shown);
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   event.window.event == SDL_WINDOWEVENT_RESTORED) {
            // Minimised or restored by the window manager (its task bar, its keys): the program follows.
            // SDL takes any unmapping of the window for a minimise, as when its manager ends or another
            // takes the screen and frames the window anew: only a window the manager has made its icon is
            // minimised.
            const bool minimised = (SDL_GetWindowFlags(shown->window) & SDL_WINDOW_MINIMIZED) != 0;
            if (managed_ && shown->relation.kind != sdlx11::Kind::kMain &&
                shown->relation.kind != sdlx11::Kind::kPopup) {
                // An owned window the manager shows again after its owner's restore may come above the
                // active window (icewm maps a frame's owned windows one by one): the windows are stacked
                // anew.
                if (event.window.event == SDL_WINDOWEVENT_RESTORED) stacked_.clear();
                // One minimised comes back unless its owner goes too (BringBackOwned). Whether the manager
                // made it its icon is asked then: a manager may name it hidden before it sets its WM_STATE.
                const bool alone = minimised && event.window.event == SDL_WINDOWEVENT_MINIMIZED;
                shown->minimisedAloneSince = alone ? std::max<uint32_t>(1, SDL_GetTicks()) : 0;
                continue;
            }
            if (!managed_ || shown->relation.kind != sdlx11::Kind::kMain || minimised == shown->iconified ||
                minimised != (event.window.event == SDL_WINDOWEVENT_MINIMIZED) ||
                (minimised && connection_ != nullptr && !sdlx11::Iconic(connection_, shown->xWindow)))
                continue;
            shown->iconified = minimised;
            if (minimised == (IsIconic(window) != FALSE)) continue;
            shown->following = minimised ? SC_MINIMIZE : SC_RESTORE;
            shown->followingSince = SDL_GetTicks();
            PostMessage(window, WM_SYSCOMMAND, shown->following, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            shown->exposed = true;
        }
    }
    // Every event of the windows closed before was taken.
    closed_.clear();
    FollowDeactivation();
    if (quitRequested_ && (!quitHandler_ || quitHandler_())) quitRequested_ = false;
    return taken;
}

POINT SdlScreen::PointerIn(const Shown& shown, int x, int y, bool held) const {
    const POINT at{shown.rect.left + x, shown.rect.top + y};
    if (!held || connection_ == nullptr) return at;
    // The server hands the pointer held down to the window pressed wherever it goes, but SDL, its own
    // capture being off, reports it on the window's edge once it is past it: there it is asked of the
    // server, so that a window dragged or a thumb held follows the pointer as a captured mouse does.
    int width = 0, height = 0;
    SDL_GetWindowSize(shown.window, &width, &height);
    if (x > 0 && y > 0 && x < width - 1 && y < height - 1) return at;
    int pointerX = 0, pointerY = 0;
    if (!sdlx11::PointerAt(connection_, &pointerX, &pointerY)) return at;
    return POINT{pointerX, pointerY};
}

void SdlScreen::SendButton(const SDL_MouseButtonEvent& button, POINT at) {
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    if (button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    if (message != 0) SendMouseInput(message, at, ButtonKeys(mouseButtons_));
}

}  // namespace platform
