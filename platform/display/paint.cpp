// The pixels of windows: the buffer of each top-level window, the views and device contexts of its
// children, BeginPaint and EndPaint, and the default procedure's drawing (frame, caption, background,
// control colours).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/contextmenu.h"
#include "platform/display/gdidetail.h"
#include "platform/display/icons.h"
#include "platform/display/mdi.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

// The buffer of a top-level window, kept as large as the window, with the boxes written into it since the
// screen last took them.
struct TopLevelPixels : platform::WindowExtension {
    // One byte a pixel, row after row from the top, with `width` bytes to a row and no padding.
    std::vector<BYTE> pixels;
    int width = 0;
    int height = 0;
    // True from the start, so the first TakeDrawnBoxes hands over the whole window.
    bool wholeDrawn = true;
    // Surface views point at this vector, which therefore has to stay in place while they are in
    // use; only its contents are taken.
    std::vector<RECT> drawn;
};

// Right and bottom are exclusive. Boxes that only touch, such as {0,0,10,10} and {10,0,20,10},
// give the all-zero box, as do boxes lying apart.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
    return r;
}

// The client rectangle starts at 0,0, so its right and bottom are the size to add to the origin.
RECT ClientInScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Brings the buffer to the window's present size before handing it out. A resize moves the
// storage, so WindowSurface takes its pixel pointer only after this call.
TopLevelPixels& PixelsOf(platform::WindowRecord& top) {
    TopLevelPixels* pixels = &platform::ExtensionPart<TopLevelPixels>(top);
    // At least one pixel each way, so an empty window still has a buffer to point into.
    int width = std::max<LONG>(1, top.rect.right - top.rect.left);
    int height = std::max<LONG>(1, top.rect.bottom - top.rect.top);
    if (width != pixels->width || height != pixels->height) {
        // What still fits is kept: a resize repaints what it uncovers.
        std::vector<BYTE> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        // Rows are copied one by one because the row length changes: going from 100 by 50 to 80 by
        // 60 copies 80 bytes of each of 50 rows and leaves the last 10 rows zero.
        for (int y = 0; y < std::min(height, pixels->height); ++y)
            std::memcpy(
                resized.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                pixels->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels->width),
                static_cast<std::size_t>(std::min(width, pixels->width)));
        pixels->pixels = std::move(resized);
        pixels->width = width;
        pixels->height = height;
        // Boxes noted at the old size may lie outside the new one, so the whole window is marked
        // instead.
        pixels->wholeDrawn = true;
        pixels->drawn.clear();
    }
    return *pixels;
}

// Looks at the window's own style bit alone; a hidden ancestor makes no difference here.
bool Shown(HWND window) {
    return (GetWindowLongPtr(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The places, in the coordinates of the top-level window's buffer, of the windows that a device
// context of `window` leaves alone: its shown children when it clips them (WS_CLIPCHILDREN), and the
// shown siblings above it, and above each of its ancestors, that clip their siblings (WS_CLIPSIBLINGS).
std::vector<RECT> ClippingWindows(HWND window) {
    std::vector<RECT> boxes;
    // Climbs the parents to the window without one, whose buffer sets the coordinates of the
    // answer.
    HWND top = window;
    for (platform::WindowRecord* record = platform::FindWindowRecord(top);
         record != nullptr && record->parent; record = platform::FindWindowRecord(top))
        top = record->parent;
    RECT topRect{};
    GetWindowRect(top, &topRect);
    auto add = [&](HWND other) {
        RECT box{};
        if (!Shown(other) || !GetWindowRect(other, &box)) return;
        boxes.push_back(RECT{box.left - topRect.left, box.top - topRect.top, box.right - topRect.left,
                             box.bottom - topRect.top});
    };
    if ((GetWindowLongPtr(window, GWL_STYLE) & WS_CLIPCHILDREN) != 0)
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            add(child);
    // Stops short of the top-level window: its siblings have buffers of their own and can't cover
    // pixels in this one.
    for (HWND at = window; at != nullptr && at != top; at = GetParent(at)) {
        // A level that doesn't clip its siblings is skipped, but the climb goes on, since an
        // ancestor may clip its own.
        if ((GetWindowLongPtr(at, GWL_STYLE) & WS_CLIPSIBLINGS) == 0) continue;
        // The sibling list runs from the topmost down, so those met before `at` are the ones above
        // it.
        for (HWND above = GetWindow(at, GW_HWNDFIRST); above != nullptr && above != at;
             above = GetWindow(above, GW_HWNDNEXT))
            add(above);
    }
    return boxes;
}

// Makes a device context on the window's part of the top-level buffer. `clipInClient` is in client
// coordinates and is moved by the view's origin: with the origin at 3,22, {10,10,20,20} becomes
// {13,32,23,42}. An empty box leaves nothing to draw on. Null when the window has no surface.
HDC SurfaceDC(HWND window, bool whole, const RECT* clipInClient) {
    std::optional<platform::SurfaceView> view = platform::WindowSurface(window, whole);
    if (!view) return nullptr;
    if (clipInClient != nullptr) {
        RECT clip{clipInClient->left + view->origin.x, clipInClient->top + view->origin.y,
                  clipInClient->right + view->origin.x, clipInClient->bottom + view->origin.y};
        view->clip = Intersect(view->clip, clip);
    }
    HDC dc = platform::CreateSurfaceDC(*view, window);
    // The clip is a single rectangle and can't leave out windows lying within it, so those are
    // passed separately.
    if (dc != nullptr) platform::SetSurfaceHidden(dc, ClippingWindows(window));
    return dc;
}

// These brushes belong to the system and must not be deleted by the caller.
HBRUSH SystemBrush(int colour) {
    return GetSysColorBrush(colour);
}

// A caption box: raised, or pushed with its glyph a pixel down and right; the glyph greyed when the
// box does nothing.
void DrawCaptionBox(HDC dc, RECT box, const platform::ButtonGlyph& glyph, bool pushed, bool enabled) {
    FillRect(dc, &box, SystemBrush(COLOR_BTNFACE));
    // One pixel short at the right and bottom, where the dark edge goes. On a raised box the
    // shadow strips below then cover most of this frame's own right and bottom sides; on a pushed
    // box they stay visible.
    RECT outer{box.left, box.top, box.right - 1, box.bottom - 1};
    FrameRect(dc, &outer, SystemBrush(pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    RECT bottom{box.left, box.bottom - 1, box.right, box.bottom};
    RECT right{box.right - 1, box.top, box.right, box.bottom};
    HBRUSH dark = SystemBrush(pushed ? COLOR_BTNHIGHLIGHT : COLOR_WINDOWFRAME);
    FillRect(dc, &bottom, dark);
    FillRect(dc, &right, dark);
    if (!pushed) {
        RECT shadowBottom{box.left + 1, box.bottom - 2, box.right - 1, box.bottom - 1};
        RECT shadowRight{box.right - 2, box.top + 1, box.right - 1, box.bottom - 1};
        FillRect(dc, &shadowBottom, SystemBrush(COLOR_BTNSHADOW));
        FillRect(dc, &shadowRight, SystemBrush(COLOR_BTNSHADOW));
    }
    LONG shift = pushed ? 1 : 0;
    // Centres the 8 by 8 glyph: in a box 16 wide it starts 4 pixels in, or 5 when pushed.
    LONG left = box.left + (box.right - box.left - 8) / 2 + shift;
    LONG top = box.top + (box.bottom - box.top - 8) / 2 + shift;
    HBRUSH ink = SystemBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x)
            if (glyph[static_cast<std::size_t>(y)][x] == '#') {
                RECT dot{left + x, top + y, left + x + 1, top + y + 1};
                FillRect(dc, &dot, ink);
            }
}

// The frame, caption bar and menu bar of a window, in its whole-window device context.
void DrawFrame(HWND window) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    if (record == nullptr) return;
    RECT insets = platform::NonClientInsets(*record);
    // Without a frame there is nothing to draw, and no device context is made.
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    RECT whole{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    // An MDI child shows its caption active when it is the client's active child.
    bool active =
        (record->exStyle & WS_EX_MDICHILD) != 0
            ? SendMessage(record->parent, WM_MDIGETACTIVE, 0, 0) == reinterpret_cast<LRESULT>(window)
            : GetActiveWindow() == window || (record->style & WS_CHILD) != 0;
    // The thickness comes from the side insets, because the caption and the menu bar take their
    // room at the top.
    LONG frame = std::min(insets.left, insets.right);
    RECT border = whole;
    // The outermost ring has the window frame colour; the rings inside it show whether the window
    // is active.
    for (LONG i = 0; i < frame; ++i) {
        FrameRect(
            dc, &border,
            SystemBrush(i == 0 ? COLOR_WINDOWFRAME : (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)));
        border = RECT{border.left + 1, border.top + 1, border.right - 1, border.bottom - 1};
    }
    LONG top = frame;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; testing for either alone would give a
    // plain bordered window a caption.
    if ((record->style & WS_CAPTION) == WS_CAPTION) {
        LONG height = GetSystemMetrics(SM_CYCAPTION);
        // One row short of the caption height; the last row is the dividing line drawn after the
        // title.
        RECT caption{frame, top, whole.right - frame, top + height - 1};
        FillRect(dc, &caption, SystemBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        LONG titleRight = caption.right - 4;
        // Each box present pulls the title's right edge to 2 pixels left of itself, so the text
        // never runs under a button. A box the window lacks has an empty rectangle and is passed
        // over.
        for (LRESULT box : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
            RECT where = platform::CaptionBoxRect(*record, box);
            if (where.right <= where.left) continue;
            titleRight = std::min(titleRight, where.left - 2);
            const auto& glyph = box == HTCLOSE                       ? platform::kCloseGlyph
                                : box == HTMINBUTTON                 ? platform::kMinimiseGlyph
                                : (record->style & WS_MAXIMIZE) != 0 ? platform::kRestoreGlyph
                                                                     : platform::kMaximiseGlyph;
            DrawCaptionBox(dc, where, glyph, record->pushedBox == box,
                           platform::CaptionBoxEnabled(*record, box));
        }
        RECT title{caption.left + 4, caption.top, titleRight, caption.bottom};
        DrawText(dc, record->title.c_str(), -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The title's font is taken out again before the context is released.
        SelectObject(dc, previous);
        RECT line{frame, top + height - 1, whole.right - frame, top + height};
        FillRect(dc, &line, SystemBrush(COLOR_WINDOWFRAME));
        top += height;
    }
    // Without a caption, `top` is still the border's thickness and the bar sits directly under the
    // border.
    if ((record->style & WS_CHILD) == 0 && record->menu != nullptr) {
        LONG height = GetSystemMetrics(SM_CYMENU);
        RECT bar{frame, top, whole.right - frame, top + height};
        platform::DrawMenuBarItems(dc, bar, record->menu, platform::TrackedMenuBarItem(window));
    }
    ReleaseDC(window, dc);
}

// The drawing and menu share of the default procedure. The cases here answer true once they have
// set `*result`, and false when they leave the message to further default handling, even if they
// acted on it, as WM_CANCELMODE does.
bool DisplayDefaults(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // Even with nothing to draw, the BeginPaint and EndPaint pair is needed: it validates
            // the window, which would otherwise keep being sent WM_PAINT.
            HDC dc = BeginPaint(window, &paint);
            // A minimised window shows its class's icon.
            platform::WindowRecord* record = platform::FindWindowRecord(window);
            if (dc != nullptr && record != nullptr && (record->style & WS_MINIMIZE) != 0 &&
                record->classIcon != nullptr)
                DrawIcon(dc, 0, 0, record->classIcon);
            EndPaint(window, &paint);
            *result = 0;
            return true;
        }
        case WM_CANCELMODE:
            platform::EndMenuOf(window);
            return false;
        case WM_NCDESTROY:
            // A window's menu bar goes with it, as its pop-ups go with the menu.
            if (HMENU menu = GetMenu(window)) DestroyMenu(menu);
            return false;
        case WM_NCPAINT:
            DrawFrame(window);
            *result = 0;
            return true;
        case WM_NCLBUTTONDOWN:
            // The point is in screen coordinates and each half is signed: 0xFFF6 means -10, a
            // place left of or above the primary screen's origin.
            if (wParam != HTMENU) return false;
            platform::TrackMenuBar(window,
                                   platform::MenuBarItemAt(window, POINT{static_cast<SHORT>(LOWORD(lParam)),
                                                                         static_cast<SHORT>(HIWORD(lParam))}),
                                   0);
            *result = 0;
            return true;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are for the system's own use and are masked
            // off before comparing. `lParam` carries the mnemonic, or 0 when Alt or F10 alone
            // opened the bar.
            if ((wParam & 0xFFF0) != SC_KEYMENU || GetMenu(window) == nullptr) return false;
            platform::TrackMenuBar(window, -1, static_cast<char>(lParam));
            *result = 0;
            return true;
        // The keys of a child window reach the menu bar of its top-level window.
        case WM_SYSKEYUP:
            // Alt or F10 alone enter the menu bar; Shift+F10 asked for the context menu.
            if ((wParam != VK_MENU && wParam != VK_F10) || platform::MenuBarWindowOf(window) == nullptr)
                return false;
            if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) != 0) return false;
            // Sent as a message rather than calling TrackMenuBar, so the top-level window's own
            // procedure sees the command first and can refuse it.
            SendMessage(platform::MenuBarWindowOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
            *result = 0;
            return true;
        case WM_SYSCHAR:
            // Space and the control characters are not taken as menu mnemonics.
            if (platform::MenuBarWindowOf(window) == nullptr || wParam <= ' ') return false;
            SendMessage(platform::MenuBarWindowOf(window), WM_SYSCOMMAND, SC_KEYMENU,
                        static_cast<LPARAM>(wParam));
            *result = 0;
            return true;
        case WM_ERASEBKGND: {
            platform::WindowRecord* record = platform::FindWindowRecord(window);
            // An icon stands on its parent's ground, not on its own window's.
            if (record != nullptr && (record->style & WS_MINIMIZE) != 0 && record->parent != nullptr)
                record = platform::FindWindowRecord(record->parent);
            auto dc = reinterpret_cast<HDC>(wParam);
            // The answer 0 says that nothing was erased; BeginPaint turns it into fErase TRUE.
            if (record == nullptr || record->classBackground == nullptr || dc == nullptr) {
                *result = 0;
                return true;
            }
            RECT client{};
            // The rectangle is that of the window itself, even when the brush comes from its
            // parent.
            GetClientRect(window, &client);
            FillRect(dc, &client, record->classBackground);
            *result = 1;
            return true;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            auto dc = reinterpret_cast<HDC>(wParam);
            // Edits and list boxes get the window colour, the others the button face. Text
            // background and brush match, so no boxes show behind the letters.
            bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
            *result = reinterpret_cast<LRESULT>(SystemBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
            return true;
        }
        default:
            return platform::ContextMenuDefaults(window, message, wParam, lParam, result);
    }
}

}  // namespace

namespace platform::display {

// The default procedure draws through this part (install.cpp).
void InstallPainting() {
    platform::SetDisplayDefaults(::DisplayDefaults);
}

}  // namespace platform::display

namespace platform {

namespace {
// A static inside the function is built at first use, so the hook can be set during start-up
// whatever the order of initialisation.
WindowDrawnHook& DrawnHook() {
    static WindowDrawnHook hook;
    return hook;
}
}  // namespace

void SetWindowDrawnHook(WindowDrawnHook hook) {
    // An empty hook switches the calls off, as the callers test it first.
    DrawnHook() = std::move(hook);
}

// Describes where a window lies in its top-level window's buffer: the origin of its area, and the
// clip that its ancestors leave of it. `whole` chooses the window rectangle with its frame,
// otherwise the client area. The view borrows the buffer and must not outlive it or a resize.
std::optional<SurfaceView> WindowSurface(HWND window, bool whole) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return std::nullopt;
    // Runs from the window up to its top-level window; for a top-level window it holds that one
    // alone.
    std::vector<HWND> chain{window};
    for (HWND parent = record->parent; parent != nullptr;) {
        chain.push_back(parent);
        WindowRecord* up = FindWindowRecord(parent);
        parent = up != nullptr ? up->parent : nullptr;
    }
    HWND top = chain.back();
    WindowRecord* topRecord = FindWindowRecord(top);
    TopLevelPixels& pixels = PixelsOf(*topRecord);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    auto local = [&topRect](RECT r) {
        return RECT{r.left - topRect.left, r.top - topRect.top, r.right - topRect.left,
                    r.bottom - topRect.top};
    };
    RECT clip{0, 0, pixels.width, pixels.height};
    // Begins at the parent: the window's own client area must not limit a view that includes its
    // frame.
    for (std::size_t i = 1; i < chain.size(); ++i) clip = Intersect(clip, local(ClientInScreen(chain[i])));
    RECT area{};
    if (whole) {
        GetWindowRect(window, &area);
    } else {
        area = ClientInScreen(window);
    }
    area = local(area);
    // Only the clip is cut, never the origin. A child 20 pixels left of a parent client that
    // starts at 3 has its origin at -17 and its clip from 3, so its drawing isn't shifted.
    clip = Intersect(clip, area);
    SurfaceView view;
    view.top = pixels.pixels.data();
    view.stride = pixels.width;
    view.width = pixels.width;
    view.height = pixels.height;
    view.origin = POINT{area.left, area.top};
    view.clip = clip;
    view.drawn = &pixels.drawn;
    return view;
}

// Hands over what was drawn since the last call and starts afresh, so each change is reported
// once. A child window or an unknown handle gives an empty answer.
DrawnBoxes TakeDrawnBoxes(HWND topLevel) {
    WindowRecord* record = FindWindowRecord(topLevel);
    if (record == nullptr || record->parent != nullptr) return {};
    TopLevelPixels& pixels = PixelsOf(*record);
    DrawnBoxes taken{pixels.wholeDrawn, std::move(pixels.drawn)};
    pixels.wholeDrawn = false;
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    pixels.drawn.clear();
    // One box for the whole window replaces the separate ones, which it covers.
    if (taken.whole) taken.boxes = {RECT{0, 0, pixels.width, pixels.height}};
    return taken;
}

}  // namespace platform

HDC GetDC(HWND window) {
    if (window == nullptr) return platform::ScreenDC();
    return SurfaceDC(window, false, nullptr);
}

HDC GetWindowDC(HWND window) {
    if (window == nullptr) return platform::ScreenDC();
    return SurfaceDC(window, true, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    if (dc == nullptr) return 0;
    // The screen's context is shared and is not deleted; releasing it just succeeds.
    if (dc == platform::ScreenDC()) return 1;
    // Read before DeleteDC, after which the record can no longer be asked whether the context
    // belonged to a window.
    const platform::gdi::Dc* record = platform::gdi::FindDc(dc);
    const bool window = record != nullptr && record->window != nullptr;
    if (!DeleteDC(dc)) return 0;
    // Called after the context is gone, when the drawing done through it is complete.
    if (window && platform::DrawnHook()) platform::DrawnHook()(false);
    return 1;
}

// The order is fixed: the frame, then the update box, validation, the clipped context, and last
// the background. Null for an unknown window or no `paint`.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    if (record == nullptr || paint == nullptr) return nullptr;
    if (record->frameNeeded) {
        // Cleared before the message goes out, so a request for the frame made while it is drawn
        // isn't lost.
        record->frameNeeded = false;
        SendMessage(window, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window, so the old pointer can't be used again.
        record = platform::FindWindowRecord(window);
        if (record == nullptr) return nullptr;
    }
    *paint = PAINTSTRUCT{};
    // The update box and the erase mark are read before ValidateRect, which leaves no update
    // region to ask about.
    GetUpdateRect(window, &paint->rcPaint, FALSE);
    bool erase = record->eraseNeeded;
    ValidateRect(window, nullptr);
    // Drawing is limited to the box that needed repainting, background included.
    paint->hdc = SurfaceDC(window, false, &paint->rcPaint);
    // fErase stays FALSE when no erase was due or the background was erased; TRUE leaves the
    // background to the painting code.
    if (erase && paint->hdc != nullptr)
        paint->fErase =
            SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    // Passes on a null context harmlessly, as ReleaseDC answers 0 for it; the paint still counts
    // as ended.
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

BOOL GdiFlush() {
    // True marks an explicit flush, where ReleaseDC passes false after ordinary drawing.
    if (platform::DrawnHook()) platform::DrawnHook()(true);
    return TRUE;
}
