// The MDI client window and the default procedures of MDI frames and children: children created and
// destroyed through the client, one of them active, maximised over the client or minimised to icons
// along its bottom, cascaded, tiled and arranged.
#include "platform/display/mdi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/controlstate.h"
#include "platform/display/menus.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "platform/display/wing.h"

namespace {

using platform::controls::StateOf;
using platform::controls::StyleOf;

struct Client : platform::WindowExtension {
    ~Client() override {
        for (HBITMAP glyph : glyphs)
            if (glyph != nullptr) DeleteObject(glyph);
    }
    HMENU windowMenu = nullptr;
    UINT firstChild = 0;
    HWND active = nullptr;
    HMENU listedIn = nullptr;  // the window menu that holds the list of children, and how many it lists
    UINT listed = 0;
    bool separatorListed = false;
    bool arranging = false;
    // The maximised active child whose items the frame's menu bar carries (in `shownIn`), and the
    // frame's own title from before.
    HWND shown = nullptr;
    HMENU shownIn = nullptr;
    HMENU systemMenu = nullptr;
    std::string frameTitle;
    bool showingItems = false;
    bool titling = false;             // the frame's title is being written here, not by its program
    std::array<HBITMAP, 4> glyphs{};  // the system item, minimise, restore and close, made once
};

// The window menu lists the first nine children by their ids, as "&1 Title" to "&9 Title".
constexpr UINT kListedChildren = 9;
// The system's class of the titles under the icons of minimised children.
constexpr const char* kIconTitleClass = "#32772";
constexpr int kIconTitleGap = 2;

// The client's children that are MDI children (its icon titles and scroll bars are not), top first.
std::vector<HWND> Children(HWND client) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(client, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0) children.push_back(child);
    return children;
}

bool IsIconTitle(HWND window) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    return record != nullptr && record->className == kIconTitleClass;
}

HWND IconTitleOf(HWND client, HWND child) {
    for (HWND other = GetWindow(client, GW_CHILD); other != nullptr; other = GetWindow(other, GW_HWNDNEXT))
        if (GetWindow(other, GW_OWNER) == child && IsIconTitle(other)) return other;
    return nullptr;
}

std::string TitleOf(HWND window) {
    char title[256] = {};
    GetWindowText(window, title, sizeof title);
    return title;
}

// Takes the list of children out of the menu that holds it, and lists them in the window menu again:
// a separator after the menu's own items, then one entry a child in the order of their ids, the
// active one checked.
void RefreshWindowMenu(HWND client) {
    Client* state = StateOf<Client>(client);
    if (state->listedIn != nullptr && IsMenu(state->listedIn)) {
        int first = -1;
        for (int i = 0; i < GetMenuItemCount(state->listedIn) && first < 0; ++i)
            if (GetMenuItemID(state->listedIn, i) == state->firstChild) first = i;
        for (UINT n = 0; n < state->listed; ++n)
            DeleteMenu(state->listedIn, state->firstChild + n, MF_BYCOMMAND);
        if (state->separatorListed && first > 0)
            DeleteMenu(state->listedIn, static_cast<UINT>(first - 1), MF_BYPOSITION);
    }
    state->listedIn = nullptr;
    state->listed = 0;
    state->separatorListed = false;
    HMENU menu = state->windowMenu;
    if (menu == nullptr || !IsMenu(menu)) return;
    std::vector<HWND> children = Children(client);
    std::vector<HWND> byId(std::min<std::size_t>(children.size(), kListedChildren), nullptr);
    for (HWND child : children) {
        UINT index = static_cast<UINT>(GetDlgCtrlID(child)) - state->firstChild;
        if (index < byId.size()) byId[index] = child;
    }
    if (byId.empty()) return;
    state->listedIn = menu;
    if (GetMenuItemCount(menu) > 0) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        state->separatorListed = true;
    }
    for (UINT n = 0; n < byId.size(); ++n) {
        std::string entry = "&" + std::to_string(n + 1) + " " + (byId[n] != nullptr ? TitleOf(byId[n]) : "");
        UINT checked = byId[n] != nullptr && byId[n] == state->active ? MF_CHECKED : MF_UNCHECKED;
        AppendMenu(menu, MF_STRING | checked, state->firstChild + n, entry.c_str());
        ++state->listed;
    }
}

// The pictures of a maximised child's items on the frame's menu bar, 8 by 8 in a 16 by 14 box: '#'
// is black, 'w' white, anything else the button face. Buttons have a raised edge; the system item not.
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 14;
struct Glyph {
    bool button;
    std::array<const char*, 8> rows;
};
constexpr std::array<Glyph, 4> kGlyphs{{
    {false, {"........", "........", "........", "########", "#wwwwww#", "########", "........", "........"}},
    {true, platform::kMinimiseGlyph},
    {true, platform::kRestoreGlyph},
    {true, platform::kCloseGlyph},
}};
enum GlyphColour { kBlack, kFace, kWhite, kShadow };

HBITMAP MakeGlyph(const Glyph& glyph) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kGlyphWidth;
    info.bmiHeader.biHeight = -kGlyphHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    // The pixels are indices of the screen's static colours, which the bitmap's colour table names.
    static constexpr std::array<int, 4> kSystemColours{COLOR_WINDOWFRAME, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT,
                                                       COLOR_BTNSHADOW};
    std::array<BYTE, 4> index{};
    auto* palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    for (std::size_t colour = 0; colour < index.size(); ++colour) {
        COLORREF rgb = GetSysColor(kSystemColours[colour]);
        index[colour] = static_cast<BYTE>(GetNearestPaletteIndex(palette, rgb));
        info.bmiColors[index[colour]] = RGBQUAD{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb), 0};
    }
    HDC dc = WinGCreateDC();
    void* bits = nullptr;
    HBITMAP bitmap = WinGCreateBitmap(dc, &info, &bits);
    DeleteDC(dc);
    if (bitmap == nullptr) return nullptr;
    constexpr int kStride = (kGlyphWidth + 3) & ~3;
    auto* pixels = static_cast<BYTE*>(bits);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            int colour = kFace;
            if (glyph.button) {
                if (x == kGlyphWidth - 1 || y == kGlyphHeight - 1) {
                    colour = kBlack;
                } else if (x == 0 || y == 0) {
                    colour = kWhite;
                } else if (x == kGlyphWidth - 2 || y == kGlyphHeight - 2) {
                    colour = kShadow;
                }
            }
            int gx = x - (kGlyphWidth - 8) / 2;
            int gy = y - (kGlyphHeight - 8) / 2;
            if (gx >= 0 && gx < 8 && gy >= 0 && gy < 8) {
                char c = glyph.rows[static_cast<std::size_t>(gy)][gx];
                if (c == '#') colour = kBlack;
                if (c == 'w') colour = kWhite;
            }
            pixels[y * kStride + x] = index[static_cast<std::size_t>(colour)];
        }
    return bitmap;
}

HWND FrameOf(HWND client) {
    return GetParent(client);
}

// Where a maximised child stands in its client: its caption and frame lie outside the client, whose
// whole area it fills.
RECT MaximisedChildPlace(HWND client, HWND child) {
    RECT area{};
    GetClientRect(client, &area);
    const auto style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE)) & ~WS_MINIMIZE;
    AdjustWindowRectEx(&area, style, FALSE, static_cast<DWORD>(GetWindowLongPtr(child, GWL_EXSTYLE)));
    return area;
}

// The frame's title while `child` is maximised: "Frame - [Child]".
std::string MaximisedTitle(const std::string& frameTitle, HWND child) {
    return frameTitle + " - [" + TitleOf(child) + "]";
}

void SetFrameTitle(HWND client, const std::string& title) {
    Client* state = StateOf<Client>(client);
    state->titling = true;
    SetWindowText(FrameOf(client), title.c_str());
    state->titling = false;
}

// Takes the maximised child's items out of the menu bar that carries them and gives the frame back
// its own title.
void TakeMaximisedItems(HWND client) {
    Client* state = StateOf<Client>(client);
    if (state->shown == nullptr) return;
    HWND frame = FrameOf(client);
    HMENU menu = state->shownIn;
    HMENU systemMenu = state->systemMenu;
    state->shown = nullptr;
    state->shownIn = nullptr;
    state->systemMenu = nullptr;
    if (menu != nullptr && IsMenu(menu)) {
        if (GetSubMenu(menu, 0) == systemMenu) DeleteMenu(menu, 0, MF_BYPOSITION);
        for (UINT command : {SC_MINIMIZE, SC_RESTORE, SC_CLOSE}) DeleteMenu(menu, command, MF_BYCOMMAND);
        if (GetMenu(frame) == menu) DrawMenuBar(frame);
    }
    if (IsMenu(systemMenu)) DestroyMenu(systemMenu);
    if (IsWindow(frame)) SetFrameTitle(client, state->frameTitle);
}

// While the active child is maximised, the frame's menu bar carries its system menu at the left and
// its minimise, restore and close buttons at the right, and the frame's title names it:
// "Frame - [Child]". Otherwise they are gone.
void ShowMaximisedItems(HWND client) {
    Client* state = StateOf<Client>(client);
    // Redrawing the bar resizes the frame, which sizes the maximised child again.
    if (state->showingItems) return;
    state->showingItems = true;
    HWND frame = FrameOf(client);
    HWND child = state->active != nullptr && IsWindow(state->active) && IsZoomed(state->active)
                     ? state->active
                     : nullptr;
    HMENU menu = GetMenu(frame);
    if (child != state->shown || (child != nullptr && menu != state->shownIn)) {
        TakeMaximisedItems(client);
        if (child == nullptr) {
            state->showingItems = false;
            return;
        }
        state->frameTitle = TitleOf(frame);
        state->shown = child;
        if (menu != nullptr) {
            for (std::size_t i = 0; i < kGlyphs.size(); ++i)
                if (state->glyphs[i] == nullptr) state->glyphs[i] = MakeGlyph(kGlyphs[i]);
            auto picture = [&](std::size_t i) { return reinterpret_cast<LPCSTR>(state->glyphs[i]); };
            state->systemMenu = CreatePopupMenu();
            AppendMenu(state->systemMenu, MF_STRING, SC_RESTORE, "&Restore");
            AppendMenu(state->systemMenu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
            AppendMenu(state->systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenu(state->systemMenu, MF_STRING, SC_CLOSE, "&Close");
            InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP,
                       reinterpret_cast<UINT_PTR>(state->systemMenu), picture(0));
            AppendMenu(menu, MF_BITMAP | MF_HELP, SC_MINIMIZE, picture(1));
            AppendMenu(menu, MF_BITMAP, SC_RESTORE, picture(2));
            AppendMenu(menu, MF_BITMAP, SC_CLOSE, picture(3));
            state->shownIn = menu;
            DrawMenuBar(frame);
        }
    }
    if (child != nullptr) SetFrameTitle(client, MaximisedTitle(state->frameTitle, child));
    state->showingItems = false;
}

void RedrawIconTitle(HWND client, HWND child) {
    if (HWND title = child != nullptr ? IconTitleOf(client, child) : nullptr)
        InvalidateRect(title, nullptr, TRUE);
}

// A maximised state passes from the child that was active (or, with `wasMaximised`, one just
// destroyed) to the child activated.
void Activate(HWND client, HWND child, bool wasMaximised = false) {
    Client* state = StateOf<Client>(client);
    HWND previous = state->active;
    if (previous == child) return;
    bool previousMaximised = previous != nullptr && IsWindow(previous) && IsZoomed(previous);
    bool carry = child != nullptr && !IsZoomed(child) && (wasMaximised || previousMaximised);
    state->active = child;
    if (previous != nullptr && IsWindow(previous))
        SendMessage(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                    reinterpret_cast<LPARAM>(child));
    if (child != nullptr) {
        // The caption shows the activation: its frame is drawn again even where nothing covered it.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                    reinterpret_cast<LPARAM>(child));
        if (carry) {
            if (previousMaximised) ShowWindow(previous, SW_SHOWNOACTIVATE);
            ShowWindow(child, SW_SHOWMAXIMIZED);
        }
        if (!IsIconic(child)) SetFocus(child);
    }
    if (previous != nullptr && IsWindow(previous))
        SetWindowPos(previous, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawIconTitle(client, previous);
    RedrawIconTitle(client, child);
    RefreshWindowMenu(client);
    ShowMaximisedItems(client);
}

// A minimised child has its title under its icon, in a window the child owns; the others have none.
void PlaceIconTitle(HWND client, HWND child) {
    HWND title = IconTitleOf(client, child);
    if (!IsIconic(child) || !IsWindowVisible(child)) {
        if (title != nullptr) DestroyWindow(title);
        return;
    }
    if (title == nullptr) {
        title =
            CreateWindowEx(0, kIconTitleClass, "", WS_CHILD, 0, 0, 0, 0, client, nullptr, nullptr, nullptr);
        if (title == nullptr) return;
        // A child window has no owner of its own making: the title is tied to its child here, so that it
        // goes with it and closing all children passes it by.
        platform::FindWindowRecord(title)->owner = child;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT text{0, 0, GetSystemMetrics(SM_CXICONSPACING) - 2 * kIconTitleGap, 0};
    std::string name = TitleOf(child);
    DrawText(dc, name.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    DeleteDC(dc);
    int width = std::min<int>(text.right + 2 * kIconTitleGap, GetSystemMetrics(SM_CXICONSPACING));
    RECT icon{};
    GetWindowRect(child, &icon);
    POINT corner{icon.left, icon.bottom};
    ScreenToClient(client, &corner);
    int x = corner.x + (GetSystemMetrics(SM_CXICON) - width) / 2;
    SetWindowPos(title, HWND_TOP, x, corner.y + kIconTitleGap, width, text.bottom,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(title, nullptr, TRUE);
}

// Icons stand along the bottom of the client in rows of icon spacing, left to right, each with its
// title below it.
void ArrangeIcons(HWND client) {
    Client* state = StateOf<Client>(client);
    if (state->arranging) return;
    state->arranging = true;
    RECT area{};
    GetClientRect(client, &area);
    int spacing = GetSystemMetrics(SM_CXICONSPACING);
    int size = GetSystemMetrics(SM_CXICON);
    int perRow = std::max(1, static_cast<int>(area.right) / spacing);
    int index = 0;
    std::vector<HWND> children = Children(client);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!IsIconic(*it)) continue;
        int column = index % perRow;
        int row = index / perRow;
        int x = column * spacing + (spacing - size) / 2;
        int y = area.bottom - (row + 1) * GetSystemMetrics(SM_CYICONSPACING) + (spacing - size) / 2;
        SetWindowPos(*it, nullptr, x, y, size, size, SWP_NOZORDER | SWP_NOACTIVATE);
        ++index;
    }
    for (HWND child : children) PlaceIconTitle(client, child);
    state->arranging = false;
}

// The area left to windows that are not icons: above the rows of icons.
RECT OpenArea(HWND client) {
    RECT area{};
    GetClientRect(client, &area);
    int icons = 0;
    for (HWND child : Children(client))
        if (IsIconic(child)) ++icons;
    if (icons > 0) {
        int perRow = std::max(1, static_cast<int>(area.right) / GetSystemMetrics(SM_CXICONSPACING));
        int rows = (icons + perRow - 1) / perRow;
        area.bottom = std::max<LONG>(area.top, area.bottom - rows * GetSystemMetrics(SM_CYICONSPACING));
    }
    return area;
}

// A client made smaller keeps its restored children inside it, moved in and, where they are larger than it,
// made smaller, so that their frames and scroll bars stay in sight (a client with no room leaves them as
// they are).
void KeepChildrenInside(HWND client) {
    RECT area{};
    GetClientRect(client, &area);
    if (area.right <= 0 || area.bottom <= 0) return;
    for (HWND child : Children(client)) {
        if (IsIconic(child) || IsZoomed(child) || !IsWindowVisible(child)) continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rect), 2);
        const LONG width = std::min<LONG>(rect.right - rect.left, area.right);
        const LONG height = std::min<LONG>(rect.bottom - rect.top, area.bottom);
        const LONG x = std::clamp<LONG>(rect.left, 0, area.right - width);
        const LONG y = std::clamp<LONG>(rect.top, 0, area.bottom - height);
        if (x != rect.left || y != rect.top || width != rect.right - rect.left ||
            height != rect.bottom - rect.top)
            SetWindowPos(child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The children that cascading and tiling place: shown, not icons, and (with skipDisabled) enabled;
// bottom of the z-order first.
std::vector<HWND> Placed(HWND client, bool skipDisabled) {
    std::vector<HWND> placed;
    std::vector<HWND> children = Children(client);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!IsWindowVisible(*it) || IsIconic(*it)) continue;
        if (skipDisabled && !IsWindowEnabled(*it)) continue;
        placed.push_back(*it);
    }
    return placed;
}

void RestoreIfMaximised(HWND client) {
    for (HWND child : Children(client))
        if (IsZoomed(child)) ShowWindow(child, SW_SHOWNOACTIVATE);
}

void Cascade(HWND client, bool skipDisabled) {
    RestoreIfMaximised(client);
    ArrangeIcons(client);
    std::vector<HWND> placed = Placed(client, skipDisabled);
    if (placed.empty()) return;
    RECT area = OpenArea(client);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
    int count = static_cast<int>(placed.size());
    int width = std::max<int>(GetSystemMetrics(SM_CXMIN), area.right - step * (count - 1));
    int height = std::max<int>(GetSystemMetrics(SM_CYMIN), area.bottom - step * (count - 1));
    for (int i = 0; i < count; ++i)
        SetWindowPos(placed[static_cast<std::size_t>(i)], nullptr, i * step, i * step, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tiles in columns of rows (vertically: side by side first), as square a grid as the count allows.
void Tile(HWND client, UINT how) {
    RestoreIfMaximised(client);
    ArrangeIcons(client);
    std::vector<HWND> placed = Placed(client, (how & MDITILE_SKIPDISABLED) != 0);
    if (placed.empty()) return;
    RECT area = OpenArea(client);
    int count = static_cast<int>(placed.size());
    int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    int lines = (count + across - 1) / across;
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    // Horizontally the windows lie in rows one above the other; vertically in columns side by side.
    int major = horizontal ? lines : across;
    int index = 0;
    for (int m = 0; m < major; ++m) {
        int left = count - index;
        int inLine = std::max(1, (left + (major - m) - 1) / (major - m));
        for (int n = 0; n < inLine && index < count; ++n, ++index) {
            RECT box{};
            if (horizontal) {
                box = RECT{area.right * n / inLine, area.bottom * m / major, area.right * (n + 1) / inLine,
                           area.bottom * (m + 1) / major};
            } else {
                box = RECT{area.right * m / major, area.bottom * n / inLine, area.right * (m + 1) / major,
                           area.bottom * (n + 1) / inLine};
            }
            SetWindowPos(placed[static_cast<std::size_t>(index)], nullptr, box.left, box.top,
                         box.right - box.left, box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

HWND CreateChild(HWND client, const MDICREATESTRUCT* create) {
    Client* state = StateOf<Client>(client);
    RECT area{};
    GetClientRect(client, &area);
    int count = static_cast<int>(Children(client).size());
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
    int x = create->x == CW_USEDEFAULT ? (count * step) % std::max(1, static_cast<int>(area.right) / 2)
                                       : create->x;
    int y = create->y == CW_USEDEFAULT ? (count * step) % std::max(1, static_cast<int>(area.bottom) / 2)
                                       : create->y;
    int cx = create->cx == CW_USEDEFAULT ? area.right * 3 / 4 : create->cx;
    int cy = create->cy == CW_USEDEFAULT ? area.bottom * 3 / 4 : create->cy;
    DWORD style = create->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    bool maximise = (style & WS_MAXIMIZE) != 0;
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~(WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE);
    // Children's ids run on from the first without a gap, so that each has its entry in the window menu.
    UINT id = state->firstChild + static_cast<UINT>(Children(client).size());
    // The child's creation parameter is the MDICREATESTRUCT itself, as the system gives it.
    HWND child = CreateWindowEx(WS_EX_MDICHILD, create->szClass, create->szTitle, style, x, y, cx, cy, client,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                                static_cast<HINSTANCE>(create->hOwner), const_cast<MDICREATESTRUCT*>(create));
    if (child == nullptr) return nullptr;
    ShowWindow(child, maximise ? SW_SHOWMAXIMIZED : (visible ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE));
    if (!visible && !maximise) ShowWindow(child, SW_SHOW);
    Activate(client, child);
    return child;
}

void DestroyChild(HWND client, HWND child) {
    if (child == nullptr || GetParent(child) != client || !IsWindow(child)) return;
    Client* state = StateOf<Client>(client);
    bool wasActive = state->active == child;
    bool wasMaximised = IsZoomed(child) != FALSE;
    if (wasActive) {
        state->active = nullptr;
        SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
    auto freed = static_cast<UINT>(GetDlgCtrlID(child));
    DestroyWindow(child);
    // The child with the last id takes the freed one, so that the ids stay without a gap.
    std::vector<HWND> rest = Children(client);
    for (HWND other : rest)
        if (static_cast<UINT>(GetDlgCtrlID(other)) == state->firstChild + rest.size())
            SetWindowLongPtr(other, GWLP_ID, static_cast<LONG_PTR>(freed));
    if (wasActive) {
        Activate(client, rest.empty() ? nullptr : rest.front(), wasMaximised);
    } else {
        RefreshWindowMenu(client);
    }
    ShowMaximisedItems(client);
}

// A press on an icon's title activates its child.
LRESULT IconTitleProc(HWND title, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND child = GetWindow(title, GW_OWNER);
    HWND client = GetParent(title);
    switch (message) {
        case WM_MOUSEACTIVATE:
            if (child != nullptr) SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(title, &paint);
            if (dc == nullptr) return 0;
            bool active = child != nullptr &&
                          SendMessage(client, WM_MDIGETACTIVE, 0, 0) == reinterpret_cast<LRESULT>(child);
            RECT box{};
            GetClientRect(title, &box);
            FillRect(dc, &box, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_APPWORKSPACE));
            HGDIOBJ previous = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
            std::string name = child != nullptr ? TitleOf(child) : "";
            DrawText(dc, name.c_str(), -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, previous);
            EndPaint(title, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(title, message, wParam, lParam);
}

LRESULT ClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    Client* state = StateOf<Client>(client);
    switch (message) {
        case WM_CREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (create != nullptr && create->lpCreateParams != nullptr) {
                auto* settings = static_cast<const CLIENTCREATESTRUCT*>(create->lpCreateParams);
                state->windowMenu = settings->hWindowMenu;
                state->firstChild = settings->idFirstChild;
            }
            return 0;
        }
        case WM_MDICREATE:
            return reinterpret_cast<LRESULT>(
                CreateChild(client, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
        case WM_MDIDESTROY:
            DestroyChild(client, reinterpret_cast<HWND>(wParam));
            return 0;
        case WM_MDIACTIVATE: {
            auto child = reinterpret_cast<HWND>(wParam);
            if (child != nullptr && GetParent(child) == client) Activate(client, child);
            return 0;
        }
        case WM_MDIGETACTIVE:
            if (lParam != 0)
                *reinterpret_cast<BOOL*>(lParam) =
                    state->active != nullptr && IsZoomed(state->active) ? TRUE : FALSE;
            return reinterpret_cast<LRESULT>(state->active);
        case WM_MDIRESTORE:
            ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
            ShowMaximisedItems(client);
            return 0;
        case WM_MDIMAXIMIZE:
            ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
            ShowMaximisedItems(client);
            return 0;
        case WM_MDINEXT: {
            std::vector<HWND> children = Children(client);
            if (children.size() > 1) Activate(client, lParam != 0 ? children[1] : children.back());
            return 0;
        }
        case WM_MDICASCADE:
            Cascade(client, (wParam & MDITILE_SKIPDISABLED) != 0);
            return TRUE;
        case WM_MDITILE:
            Tile(client, static_cast<UINT>(wParam));
            return TRUE;
        case WM_MDIICONARRANGE:
            ArrangeIcons(client);
            return 0;
        case WM_MDISETMENU: {
            HWND frame = GetParent(client);
            HMENU previous = GetMenu(frame);
            // The maximised child's items leave the old bar and come to the new one.
            if (wParam != 0) {
                TakeMaximisedItems(client);
                SetMenu(frame, reinterpret_cast<HMENU>(wParam));
            }
            if (lParam != 0) state->windowMenu = reinterpret_cast<HMENU>(lParam);
            RefreshWindowMenu(client);
            ShowMaximisedItems(client);
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_MDIREFRESHMENU:
            RefreshWindowMenu(client);
            return reinterpret_cast<LRESULT>(GetMenu(GetParent(client)));
        case WM_SIZE:
            // Under a minimised frame the client's size says nothing of the room its children will have:
            // they keep their places, sizes and states for the frame's restore.
            if (IsIconic(GetParent(client))) return 0;
            for (HWND child : Children(client))
                if (IsZoomed(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
            ArrangeIcons(client);
            KeepChildrenInside(client);
            return 0;
        default:
            break;
    }
    return DefWindowProc(client, message, wParam, lParam);
}

HWND MdiClientOf(HWND child) {
    return GetParent(child);
}

}  // namespace

namespace platform::controls {

// The MDI client is a system class, registered with the others (controls.cpp).
void RegisterMdiClient() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ClientProc;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
    windowClass.lpszClassName = "MDICLIENT";
    RegisterClass(&windowClass);
    WNDCLASS titleClass{};
    titleClass.lpfnWndProc = IconTitleProc;
    titleClass.lpszClassName = kIconTitleClass;
    RegisterClass(&titleClass);
}

}  // namespace platform::controls

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    if (client != nullptr && IsWindow(client)) {
        Client* state = StateOf<Client>(client);
        switch (message) {
            case WM_COMMAND: {
                UINT id = LOWORD(wParam);
                // The maximised child's items on the menu bar are its system commands.
                if ((id == SC_MINIMIZE || id == SC_RESTORE || id == SC_CLOSE) && state->shown != nullptr) {
                    SendMessage(state->shown, WM_SYSCOMMAND, id, 0);
                    return 0;
                }
                if (id >= state->firstChild && state->firstChild != 0) {
                    for (HWND child : Children(client))
                        if (static_cast<UINT>(GetDlgCtrlID(child)) == id) {
                            if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
                            Activate(client, child);
                            return 0;
                        }
                }
                break;
            }
            case WM_SIZE:
                // A minimised frame has no room to lay out: the client keeps its size for the restore.
                if (wParam != SIZE_MINIMIZED) MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
                return 0;
            case WM_SETTEXT:
                // A title the program gives while a child is maximised is the frame's own: kept for the
                // restore, and shown with the child's name.
                if (state->shown != nullptr && !state->titling && lParam != 0) {
                    state->frameTitle = reinterpret_cast<LPCSTR>(lParam);
                    std::string shown = MaximisedTitle(state->frameTitle, state->shown);
                    return DefWindowProc(frame, message, wParam, reinterpret_cast<LPARAM>(shown.c_str()));
                }
                break;
            case WM_SETFOCUS:
                SetFocus(state->active != nullptr ? state->active : client);
                return 0;
            default:
                break;
        }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND client = MdiClientOf(child);
    switch (message) {
        case WM_CLOSE:
            SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    ShowWindow(child, SW_SHOWMINNOACTIVE);
                    ArrangeIcons(client);
                    ShowMaximisedItems(client);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(child, SW_SHOWMAXIMIZED);
                    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
                    ShowMaximisedItems(client);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(child, SW_RESTORE);
                    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
                    ShowMaximisedItems(client);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_SETFOCUS:
        case WM_CHILDACTIVATE:
            if (client != nullptr && StateOf<Client>(client)->active != child)
                SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case WM_MOUSEACTIVATE: {
            // A press anywhere in an inactive child, its frame or its icon makes it the active one.
            LRESULT answer = DefWindowProc(child, message, wParam, lParam);
            if (client != nullptr && StateOf<Client>(client)->active != child)
                SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            return answer;
        }
        case WM_SIZE:
            // Minimising gives the child its place among the icons; restoring takes its title away.
            if (client != nullptr) {
                if (wParam == SIZE_MINIMIZED) {
                    ArrangeIcons(client);
                } else {
                    PlaceIconTitle(client, child);
                }
                ShowMaximisedItems(client);
            }
            break;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            if (client != nullptr && limits != nullptr) {
                const RECT area = MaximisedChildPlace(client, child);
                limits->ptMaxPosition = POINT{area.left, area.top};
                limits->ptMaxSize = POINT{area.right - area.left, area.bottom - area.top};
                limits->ptMaxTrackSize = limits->ptMaxSize;
            }
            return 0;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            if (client != nullptr && IsZoomed(child) && position != nullptr &&
                (position->flags & (SWP_NOMOVE | SWP_NOSIZE)) == 0) {
                const RECT area = MaximisedChildPlace(client, child);
                position->x = area.left;
                position->y = area.top;
                position->cx = area.right - area.left;
                position->cy = area.bottom - area.top;
            }
            break;
        }
        case WM_SETTEXT: {
            LRESULT result = DefWindowProc(child, message, wParam, lParam);
            if (client != nullptr) {
                RefreshWindowMenu(client);
                if (IsIconic(child)) PlaceIconTitle(client, child);
                ShowMaximisedItems(client);
            }
            return result;
        }
        default:
            break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}
