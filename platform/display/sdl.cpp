// The SDL2 backend's windows, the palette conversion of their pixels, and the translation of its events.
#include "platform/display/sdl.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/display/contextmenu.h"
#include "platform/display/cursors.h"
#include "platform/display/dropfiles.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"

namespace platform {

struct SdlScreen::Shown {
    SDL_Window* window = nullptr;
    RECT rect{};
    std::vector<uint32_t> rgb;  // the composed picture, kept only for a display of another pixel format

    ~Shown() {
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

struct SdlScreen::ShownCursor {
    HCURSOR handle = nullptr;
    int frame = -1;
    SDL_Cursor* cursor = nullptr;

    ~ShownCursor() {
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    }
};

namespace {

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
// sixtieths of a second.
int FrameAt(const CursorImage& image, DWORD now) {
    uint64_t cycle = 0;
    for (int rate : image.rates) cycle += static_cast<uint64_t>(std::max(rate, 1)) * 1000 / 60;
    uint64_t at = cycle == 0 ? 0 : now % cycle;
    for (std::size_t step = 0; step < image.sequence.size(); ++step) {
        uint64_t length = static_cast<uint64_t>(std::max(image.rates[step], 1)) * 1000 / 60;
        if (at < length) return image.sequence[step];
        at -= length;
    }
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
        case SDLK_MINUS:
            return VK_OEM_MINUS;
        case SDLK_PERIOD:
            return VK_OEM_PERIOD;
        case SDLK_SLASH:
            return VK_OEM_2;
        case SDLK_BACKSLASH:
            return VK_OEM_5;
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

// Composes the view through the colours into the window's own pixels: straight in where they hold
// 0x00RRGGBB values, through `rgb` and SDL's conversion for any other format. A window the display
// would not give the view's size shows the part that fits. False when the window has no pixels.
bool ShowPixels(SDL_Window* window, const SurfaceView& view, const SystemPaletteColours& colours,
                std::vector<uint32_t>& rgb) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return false;
    SurfaceView fits = view;
    fits.width = std::min(view.width, surface->w);
    fits.height = std::min(view.height, surface->h);
    if (fits.width <= 0 || fits.height <= 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool shown = true;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0) {
        ComposeRgb(fits, colours, static_cast<uint32_t*>(surface->pixels),
                   static_cast<std::size_t>(surface->pitch / 4));
    } else {
        rgb.resize(static_cast<std::size_t>(fits.width) * static_cast<std::size_t>(fits.height));
        ComposeRgb(fits, colours, rgb.data());
        shown = SDL_ConvertPixels(fits.width, fits.height, SDL_PIXELFORMAT_RGB888, rgb.data(), fits.width * 4,
                                  surface->format->format, surface->pixels, surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return shown;
}

}  // namespace

std::unique_ptr<SdlScreen> SdlScreen::Open(bool inTests) {
    if (detail::InTestRun() && !inTests) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::unique_ptr<SdlScreen> screen(new SdlScreen());
    SetInputSource([shown = screen.get()](DWORD maxWaitMs) { shown->AwaitInput(maxWaitMs); });
    SetWindowDrawnHook([shown = screen.get()](bool now) { shown->OnWindowDrawn(now); });
    return screen;
}

SdlScreen::~SdlScreen() {
    SetWindowDrawnHook(nullptr);
    SetInputSource(nullptr);
    shown_.clear();
    cursor_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last subsystem gone, SDL lets go of the services it started for them.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void SdlScreen::Present() {
    std::map<HWND, std::unique_ptr<Shown>> kept;
    SystemPaletteColours colours = SystemPalette();
    for (HWND window : TopLevelWindows()) {
        std::optional<SurfaceView> view = WindowSurface(window, true);
        RECT rect{};
        if (!IsWindowVisible(window) || !view || !GetWindowRect(window, &rect)) continue;
        auto found = shown_.find(window);
        std::unique_ptr<Shown> shown =
            found != shown_.end() ? std::move(found->second) : std::make_unique<Shown>();
        if (shown->window == nullptr) {
            WindowRecord* record = FindWindowRecord(window);
            shown->window =
                SDL_CreateWindow(record != nullptr ? record->title.c_str() : "", rect.left, rect.top,
                                 view->width, view->height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
            if (shown->window == nullptr) continue;
        } else if (rect.left != shown->rect.left || rect.top != shown->rect.top) {
            SDL_SetWindowPosition(shown->window, rect.left, rect.top);
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(shown->window, &width, &height);
        if (width != view->width || height != view->height)
            SDL_SetWindowSize(shown->window, view->width, view->height);
        shown->rect = rect;
        if (ShowPixels(shown->window, *view, colours, shown->rgb)) SDL_UpdateWindowSurface(shown->window);
        kept[window] = std::move(shown);
    }
    shown_ = std::move(kept);
    PresentCursor();
    lastPresent_ = SDL_GetTicks();
    presented_ = true;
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
    int frame = image != nullptr ? FrameAt(*image, GetTickCount()) : 0;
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

void SdlScreen::AwaitInput(DWORD maxWaitMs) {
    Present();
    // Without an event pointer the wait leaves the event queued for PumpEvents.
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(maxWaitMs)) != 0) PumpEvents();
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
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                id = event.button.windowID;
                break;
            case SDL_WINDOWEVENT:
                id = event.window.windowID;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (int key = VirtualKeyOf(event.key.keysym.sym))
                    SendKeyInput(key, event.type == SDL_KEYDOWN);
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
        if (shown == nullptr) continue;
        if (event.type == SDL_MOUSEMOTION) {
            POINT at{shown->rect.left + event.motion.x, shown->rect.top + event.motion.y};
            SendMouseInput(WM_MOUSEMOVE, at, ButtonKeys(event.motion.state));
        } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            UINT message = 0;
            if (event.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (event.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            if (message == 0) continue;
            POINT at{shown->rect.left + event.button.x, shown->rect.top + event.button.y};
            SendMouseInput(message, at, ButtonKeys(SDL_GetMouseState(nullptr, nullptr)));
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            PostMessage(window, WM_CLOSE, 0, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            SendMessage(window, WM_QUERYNEWPALETTE, 0, 0);
        }
    }
    return taken;
}

}  // namespace platform
