// The list box (single or multiple selection, sorted, item data, scrolled by its own bar) and the combo
// box, whose list it keeps itself and shows in a pop-up window of its own while dropped down.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/dialogs.h"
#include "platform/display/popups.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

using platform::controls::ColoursFromParent;
using platform::controls::Notify;
using platform::controls::StateOf;
using platform::controls::StyleOf;

struct Entry {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

struct List : platform::WindowExtension {
    std::vector<Entry> entries;
    int current = LB_ERR;  // the selection of a single-selection list, the caret of a multiple one
    int top = 0;           // the first row shown
    bool focus = false;
    HFONT font = nullptr;
    platform::controls::BarTracker bar;  // the press on its own bar
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first entry from `after` + 1 (around the list) whose text starts with `text` (exact: equals it),
// without regard to case; LB_ERR when none does.
int FindEntry(const List& list, intptr_t after, const char* text, bool exact) {
    if (text == nullptr || list.entries.empty()) return LB_ERR;
    std::string wanted = Lower(text);
    auto count = static_cast<intptr_t>(list.entries.size());
    intptr_t start = after < 0 || after >= count ? 0 : after + 1;
    for (intptr_t i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>((start + i) % count);
        std::string candidate = Lower(list.entries[at].text);
        if (exact ? candidate == wanted : candidate.compare(0, wanted.size(), wanted) == 0)
            return static_cast<int>(at);
    }
    return LB_ERR;
}

// The font a list draws with: its own, or the system font.
HFONT ShownFont(HFONT font) {
    return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int ItemHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, ShownFont(font));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return std::max<int>(1, metrics.tmHeight);
}

bool Multiple(HWND list) {
    return (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// How many rows the box shows whole; at least one.
int RowsShown(HWND window, const List& list) {
    RECT client{};
    GetClientRect(window, &client);
    return std::max<int>(1, client.bottom / ItemHeight(list.font));
}

// The last row that can be the top one: from it on the rows fill the box.
int LastTop(HWND window, const List& list) {
    return std::max(0, static_cast<int>(list.entries.size()) - RowsShown(window, list));
}

// The range of the list's own bar: its positions are the rows, the top one shown being its position, and
// a page is as many rows as the box shows whole.
platform::controls::BarRange OwnBarRange(HWND window, const List& list) {
    return platform::controls::BarRange{0, static_cast<int>(list.entries.size()) - 1, list.top,
                                        RowsShown(window, list)};
}

// The top row a bar code (with its thumb position) takes rows to, `rows` of them shown whole from `top`
// and `last` the last top row; `top` for a code that moves nothing.
int ScrolledRow(int code, int position, int top, int rows, int last) {
    return static_cast<int>(platform::controls::ScrolledTop(code, position, static_cast<std::size_t>(top),
                                                            static_cast<std::size_t>(rows),
                                                            static_cast<std::size_t>(last))
                                .value_or(static_cast<std::size_t>(top)));
}

// Shows the rows from `top` on, as far as the rows go.
void ShowFrom(HWND window, List& list, int top) {
    top = std::clamp(top, 0, LastTop(window, list));
    if (top == list.top) return;
    list.top = top;
    InvalidateRect(window, nullptr, TRUE);
}

void PaintList(HWND window, List& list) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = ColoursFromParent(window, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, brush);
    HGDIOBJ previous = SelectObject(dc, ShownFont(list.font));
    int height = ItemHeight(list.font);
    bool multiple = Multiple(window);
    // A disabled list shows its rows greyed and no selection.
    const bool enabled = IsWindowEnabled(window) != FALSE;
    for (std::size_t i = static_cast<std::size_t>(std::max(0, list.top)); i < list.entries.size(); ++i) {
        int y = static_cast<int>(i - static_cast<std::size_t>(list.top)) * height;
        if (y >= client.bottom) break;
        RECT row{client.left, y, client.right, y + height};
        bool selected = multiple ? list.entries[i].selected : static_cast<int>(i) == list.current;
        SetBkMode(dc, TRANSPARENT);
        if (!enabled) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        } else if (selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        }
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        DrawText(dc, list.entries[i].text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (enabled && list.focus && static_cast<int>(i) == list.current)
            FrameRect(dc, &row, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, previous);
    EndPaint(window, &paint);
    platform::controls::DrawOwnBar(window, OwnBarRange(window, list));
}

// Makes `index` the selection (single) or the caret (multiple), scrolled into view.
void SetCurrent(HWND window, List& list, int index) {
    list.current = index;
    int rows = RowsShown(window, list);
    if (index >= 0 && index < list.top) ShowFrom(window, list, index);
    if (index >= list.top + rows) ShowFrom(window, list, index - rows + 1);
    InvalidateRect(window, nullptr, TRUE);
}

// `sortStyle` is the style bit that sorts this kind of list: a combo box's CBS_DROPDOWN shares LBS_SORT's
// bit.
LRESULT ListMessage(HWND window, List& list, UINT message, WPARAM wParam, LPARAM lParam, bool* handled,
                    LONG sortStyle) {
    *handled = true;
    auto index = static_cast<intptr_t>(wParam);
    auto count = static_cast<intptr_t>(list.entries.size());
    bool inRange = index >= 0 && index < count;
    switch (message) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            Entry entry{lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", 0, false};
            std::size_t at = list.entries.size();
            if (message == LB_INSERTSTRING && index >= 0) {
                if (index > count) return LB_ERR;
                at = static_cast<std::size_t>(index);
            } else if (message == LB_ADDSTRING && (StyleOf(window) & sortStyle) != 0) {
                std::string key = Lower(entry.text);
                at = static_cast<std::size_t>(
                    std::upper_bound(list.entries.begin(), list.entries.end(), key,
                                     [](const std::string& k, const Entry& e) { return k < Lower(e.text); }) -
                    list.entries.begin());
            }
            list.entries.insert(list.entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
            if (list.current >= static_cast<int>(at)) ++list.current;
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(at);
        }
        case LB_DELETESTRING:
            if (!inRange) return LB_ERR;
            list.entries.erase(list.entries.begin() + index);
            if (list.current == index) list.current = LB_ERR;
            if (list.current > index) --list.current;
            // Fewer rows than fill the box from the top one pull it back.
            ShowFrom(window, list, list.top);
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(list.entries.size());
        case LB_RESETCONTENT:
            list.entries.clear();
            list.current = LB_ERR;
            list.top = 0;
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case LB_GETCOUNT:
            return count;
        case LB_GETCURSEL:
            return Multiple(window) ? list.current : list.current;
        case LB_SETCURSEL:
            if (Multiple(window)) return LB_ERR;
            SetCurrent(window, list, inRange ? static_cast<int>(index) : LB_ERR);
            return inRange ? index : LB_ERR;
        case LB_GETTEXT: {
            if (!inRange || lParam == 0) return LB_ERR;
            const std::string& text = list.entries[static_cast<std::size_t>(index)].text;
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            return static_cast<LRESULT>(text.size());
        }
        case LB_GETTEXTLEN:
            return inRange ? static_cast<LRESULT>(list.entries[static_cast<std::size_t>(index)].text.size())
                           : LB_ERR;
        case LB_GETITEMDATA:
            return inRange ? list.entries[static_cast<std::size_t>(index)].data : LB_ERR;
        case LB_SETITEMDATA:
            if (!inRange) return LB_ERR;
            list.entries[static_cast<std::size_t>(index)].data = lParam;
            return 0;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return FindEntry(list, index, reinterpret_cast<const char*>(lParam),
                             message == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            int found = FindEntry(list, index, reinterpret_cast<const char*>(lParam), false);
            if (found != LB_ERR && !Multiple(window)) SetCurrent(window, list, found);
            return found;
        }
        case LB_SETSEL: {
            if (!Multiple(window)) return LB_ERR;
            auto target = static_cast<intptr_t>(lParam);
            for (intptr_t i = 0; i < count; ++i)
                if (target == -1 || target == i)
                    list.entries[static_cast<std::size_t>(i)].selected = wParam != 0;
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case LB_GETSEL: {
            if (!inRange) return LB_ERR;
            bool selected = Multiple(window) ? list.entries[static_cast<std::size_t>(index)].selected
                                             : list.current == index;
            return selected ? 1 : 0;
        }
        case LB_GETSELCOUNT: {
            if (!Multiple(window)) return LB_ERR;
            return std::count_if(list.entries.begin(), list.entries.end(),
                                 [](const Entry& e) { return e.selected; });
        }
        case LB_GETSELITEMS: {
            if (!Multiple(window) || lParam == 0) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int filled = 0;
            for (intptr_t i = 0; i < count && filled < static_cast<int>(wParam); ++i)
                if (list.entries[static_cast<std::size_t>(i)].selected) out[filled++] = static_cast<int>(i);
            return filled;
        }
        case LB_GETTOPINDEX:
            return list.top;
        case LB_SETTOPINDEX:
            // The row goes to the top, or as near to it as the rows after it let it.
            if (!inRange) return LB_ERR;
            ShowFrom(window, list, static_cast<int>(index));
            return 0;
        case LB_GETITEMHEIGHT:
            return ItemHeight(list.font);
        default:
            *handled = false;
            return 0;
    }
}

// A click or a key picked entry `index`: select it and tell the parent when asked to.
void Pick(HWND window, List& list, int index, bool toggle) {
    if (index < 0 || index >= static_cast<int>(list.entries.size())) return;
    if (Multiple(window) && toggle) list.entries[static_cast<std::size_t>(index)].selected ^= true;
    SetCurrent(window, list, index);
    if ((StyleOf(window) & LBS_NOTIFY) != 0) Notify(window, LBN_SELCHANGE);
}

}  // namespace

namespace platform::controls {

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    List& list = *StateOf<List>(window);
    bool handled = false;
    LRESULT result = ListMessage(window, list, message, wParam, lParam, &handled, LBS_SORT);
    if (handled) return result;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            list.font = reinterpret_cast<HFONT>(wParam);
            ShowFrom(window, list, list.top);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(list.font);
        case WM_SIZE:
            ShowFrom(window, list, list.top);
            break;
        case WM_PAINT:
            PaintList(window, list);
            return 0;
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_NCHITTEST:
            return platform::controls::HitOwnBar(window, lParam);
        case WM_NCLBUTTONDOWN:
            if (wParam != HTVSCROLL) break;
            platform::controls::PressOwnBar(window, list.bar, OwnBarRange(window, list), lParam);
            return 0;
        case WM_VSCROLL:
            ShowFrom(window, list,
                     ScrolledRow(LOWORD(wParam), HIWORD(wParam), list.top, RowsShown(window, list),
                                 LastTop(window, list)));
            return 0;
        case SBM_GETPOS:
            // As the window's own vertical bar (GetScrollPos).
            return LOWORD(wParam) == SB_VERT ? list.top : 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            if (!list.bar.dragging || GetCapture() != window) return 0;
            // Scrolled directly: WM_VSCROLL carries only 16 bits of the row.
            platform::controls::BarRange range = OwnBarRange(window, list);
            POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ShowFrom(window, list,
                     list.bar.DragTo(platform::controls::OwnBarParts(window, range, false), range, point));
            if (message == WM_LBUTTONUP) {
                list.bar.dragging = false;
                ReleaseCapture();
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            list.focus = message == WM_SETFOCUS;
            InvalidateRect(window, nullptr, TRUE);
            if ((StyleOf(window) & LBS_NOTIFY) != 0)
                Notify(window, list.focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            list.bar.dragging = false;
            SetFocus(window);
            int row = static_cast<SHORT>(HIWORD(lParam)) / ItemHeight(list.font) + list.top;
            if (row >= static_cast<int>(list.entries.size())) return 0;
            if (message == WM_LBUTTONDBLCLK) {
                if ((StyleOf(window) & LBS_NOTIFY) != 0) Notify(window, LBN_DBLCLK);
                return 0;
            }
            Pick(window, list, row, true);
            return 0;
        }
        case WM_KEYDOWN: {
            int last = static_cast<int>(list.entries.size()) - 1;
            int at = list.current;
            switch (wParam) {
                case VK_UP:
                    at = std::max(0, at - 1);
                    break;
                case VK_DOWN:
                    at = std::min(last, at + 1);
                    break;
                case VK_HOME:
                    at = 0;
                    break;
                case VK_END:
                    at = last;
                    break;
                case VK_SPACE:
                    if (Multiple(window)) Pick(window, list, list.current, true);
                    return 0;
                default:
                    return 0;
            }
            if (last >= 0 && at != list.current) Pick(window, list, at, false);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform::controls

namespace {

// The combo box: its entries, the selection shown in its field, and whether the list is dropped down. The
// dropped list is a pop-up window of its own, owned by the combo box's top-level window and shown over every
// window below the field (above it where the screen ends below), so that it shows whole whatever the size of
// the combo box's parent; the combo box keeps its state and answers the list's clicks.
struct Combo : platform::WindowExtension {
    List list;
    bool dropped = false;
    bool captured = false;  // the player's click dropped the list, and the combo box holds the mouse for it
    int fieldHeight = 0;
    int droppedHeight = 0;               // the room the dropped list may take
    int top = 0;                         // the first row the dropped list shows
    platform::controls::BarTracker bar;  // the press on the dropped list's bar
    HWND popup = nullptr;                // the dropped list's window while the list is dropped
};

const char* const kDroppedListClass = "ComboLBox";

// How many rows the dropped list shows whole; at least one.
int DroppedRows(const Combo& c) {
    return std::max(1, (c.droppedHeight - 1) / ItemHeight(c.list.font));
}

// The last row that can be the dropped list's top one; above 0 when its rows do not all fit, and it shows
// a bar.
int DroppedLastTop(const Combo& c) {
    return std::max(0, static_cast<int>(c.list.entries.size()) - DroppedRows(c));
}

// The dropped list's height: as many rows as it shows, its frame's last line below them.
int DroppedListHeight(const Combo& c) {
    int rows = std::min(DroppedRows(c), std::max(1, static_cast<int>(c.list.entries.size())));
    return rows * ItemHeight(c.list.font) + 1;
}

// The range of the dropped list's bar, whose positions are the rows, as the list box's own bar.
platform::controls::BarRange DroppedRange(const Combo& c) {
    return platform::controls::BarRange{0, static_cast<int>(c.list.entries.size()) - 1, c.top,
                                        DroppedRows(c)};
}

// The dropped list's bar, at the right of its rows inside its frame, in the list's coordinates.
platform::controls::BarParts DroppedBar(const Combo& c) {
    RECT list{};
    if (c.popup != nullptr) GetClientRect(c.popup, &list);
    RECT box{list.right - 1 - GetSystemMetrics(SM_CXVSCROLL), 1, list.right - 1, list.bottom - 1};
    return platform::controls::PartsOfBar(box, true, DroppedRange(c));
}

// A point in the combo box's client coordinates (the mouse message's `lParam`) in the dropped list's.
POINT InDroppedList(HWND combo, const Combo& c, LPARAM lParam) {
    POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    if (c.popup != nullptr) MapWindowPoints(combo, c.popup, &point, 1);
    return point;
}

void RedrawDroppedList(const Combo& c) {
    if (c.popup != nullptr) InvalidateRect(c.popup, nullptr, TRUE);
}

void ShowDroppedFrom(Combo& c, int top) {
    top = std::clamp(top, 0, DroppedLastTop(c));
    if (top == c.top) return;
    c.top = top;
    RedrawDroppedList(c);
}

// Scrolls the dropped list so that the choice shows.
void KeepChoiceInView(Combo& c) {
    int rows = DroppedRows(c);
    if (c.list.current >= 0 && c.list.current < c.top) ShowDroppedFrom(c, c.list.current);
    if (c.list.current >= c.top + rows) ShowDroppedFrom(c, c.list.current - rows + 1);
}

// Puts the dropped list below the field, or above it when the screen has no room below for it and has
// above, as wide as the field and kept wholly on the screen.
void PlaceDroppedList(HWND combo, const Combo& c) {
    if (c.popup == nullptr) return;
    RECT field{};
    GetWindowRect(combo, &field);
    const int width = field.right - field.left;
    const int height = DroppedListHeight(c);
    const RECT screen = platform::UsableScreenArea();
    POINT at{field.left, field.bottom};
    if (at.y + height > screen.bottom && field.top - height >= screen.top) at.y = field.top - height;
    at = platform::PopupOnScreen(at, SIZE{width, height});
    SetWindowPos(c.popup, HWND_TOP, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT DroppedListProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the dropped list's window, owned by the combo box's top-level window so that it stays above it
// and goes with it.
void OpenDroppedList(HWND combo, Combo& c) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DroppedListProc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kDroppedListClass;
    RegisterClass(&windowClass);  // fails harmlessly when the class is already known
    HWND owner = combo;
    while ((StyleOf(owner) & WS_CHILD) != 0 && GetParent(owner) != nullptr) owner = GetParent(owner);
    c.popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kDroppedListClass, "", WS_POPUP, 0, 0, 0, 0,
                             owner, nullptr, nullptr, nullptr);
    if (c.popup == nullptr) return;
    SetWindowLongPtr(c.popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(combo));
    PlaceDroppedList(combo, c);
}

void CloseDroppedList(Combo& c) {
    HWND popup = c.popup;
    c.popup = nullptr;
    if (popup != nullptr && IsWindow(popup)) DestroyWindow(popup);
}

// Drops the list or closes it. A list the player's click dropped (`byClick`) takes the mouse until it
// closes, so that a click anywhere reaches it and a click beside it closes it; a list its program shows
// dropped (for another machine's player, say) leaves the mouse alone.
void ShowDropped(HWND combo, Combo& c, bool dropped, bool byClick = false) {
    if (c.dropped == dropped) return;
    c.dropped = dropped;
    if (dropped) {
        KeepChoiceInView(c);
        OpenDroppedList(combo, c);
        if (byClick) {
            SetCapture(combo);
            c.captured = true;
        }
    } else {
        c.bar.dragging = false;
        c.captured = false;
        if (GetCapture() == combo) ReleaseCapture();
        CloseDroppedList(c);
    }
    InvalidateRect(combo, nullptr, TRUE);
    Notify(combo, dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void PaintCombo(HWND combo, Combo& c) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (dc == nullptr) return;
    RECT field{};
    GetClientRect(combo, &field);
    // A disabled combo box shows its field on the button face, its choice and arrow greyed.
    const bool enabled = IsWindowEnabled(combo) != FALSE;
    const bool highlighted = enabled && c.list.focus;
    FillRect(dc, &field, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    FrameRect(dc, &field, GetSysColorBrush(COLOR_WINDOWFRAME));
    int arrow = std::min<int>(16, c.fieldHeight);
    RECT button{field.right - arrow, 0, field.right, c.fieldHeight};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
    for (int row = 0; row < 4; ++row) {
        int mid = button.left + arrow / 2;
        RECT line{mid - 3 + row, c.fieldHeight / 2 - 2 + row, mid + 4 - row, c.fieldHeight / 2 - 1 + row};
        FillRect(dc, &line, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    HGDIOBJ previous = SelectObject(dc, ShownFont(c.list.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled      ? COLOR_GRAYTEXT
                                 : highlighted ? COLOR_HIGHLIGHTTEXT
                                               : COLOR_WINDOWTEXT));
    RECT text{2, 1, button.left - 1, c.fieldHeight - 1};
    if (highlighted) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (c.list.current >= 0 && c.list.current < static_cast<int>(c.list.entries.size()))
        DrawText(dc, c.list.entries[static_cast<std::size_t>(c.list.current)].text.c_str(), -1, &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(combo, &paint);
}

// The dropped list: its rows from the top one it shows, the choice highlighted, and its bar when the rows
// do not all fit.
void PaintDroppedList(HWND popup, const Combo& c) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(popup, &paint);
    if (dc == nullptr) return;
    RECT area{};
    GetClientRect(popup, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ previous = SelectObject(dc, ShownFont(c.list.font));
    SetBkMode(dc, TRANSPARENT);
    int height = ItemHeight(c.list.font);
    bool scrolls = DroppedLastTop(c) > 0;
    platform::controls::BarParts bar = DroppedBar(c);
    int right = scrolls ? static_cast<int>(bar.box.left) : area.right - 1;
    for (std::size_t i = static_cast<std::size_t>(c.top); i < c.list.entries.size(); ++i) {
        int y = static_cast<int>(i - static_cast<std::size_t>(c.top)) * height;
        RECT row{1, y, right, y + height};
        if (row.top >= area.bottom) break;
        bool selected = static_cast<int>(i) == c.list.current;
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT label{row.left + 2, row.top, row.right, row.bottom};
        DrawText(dc, c.list.entries[i].text.c_str(), -1, &label, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (scrolls) platform::controls::DrawBar(dc, bar);
    SelectObject(dc, previous);
    EndPaint(popup, &paint);
}

// The dropped list's window draws the combo box's list and hands a press on it to the combo box, in the
// combo box's coordinates. It never takes the activation or the focus, and while its combo box is
// disabled (a list shown for another machine's player) a press on it does nothing.
LRESULT DroppedListProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    auto combo = reinterpret_cast<HWND>(GetWindowLongPtr(popup, GWLP_USERDATA));
    const bool live = combo != nullptr && IsWindow(combo);
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            if (!live) {
                ValidateRect(popup, nullptr);
                return 0;
            }
            PaintDroppedList(popup, *StateOf<Combo>(combo));
            return 0;
        case WM_LBUTTONDOWN: {
            if (!live || !IsWindowEnabled(combo)) return 0;
            POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            MapWindowPoints(popup, combo, &point, 1);
            SendMessage(combo, WM_LBUTTONDOWN, wParam, MAKELPARAM(point.x, point.y));
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(popup, message, wParam, lParam);
}

UINT ListMessageOf(UINT message) {
    switch (message) {
        case CB_ADDSTRING:
            return LB_ADDSTRING;
        case CB_INSERTSTRING:
            return LB_INSERTSTRING;
        case CB_DELETESTRING:
            return LB_DELETESTRING;
        case CB_RESETCONTENT:
            return LB_RESETCONTENT;
        case CB_GETCOUNT:
            return LB_GETCOUNT;
        case CB_GETCURSEL:
            return LB_GETCURSEL;
        case CB_SETCURSEL:
            return LB_SETCURSEL;
        case CB_GETLBTEXT:
            return LB_GETTEXT;
        case CB_GETLBTEXTLEN:
            return LB_GETTEXTLEN;
        case CB_GETITEMDATA:
            return LB_GETITEMDATA;
        case CB_SETITEMDATA:
            return LB_SETITEMDATA;
        case CB_FINDSTRING:
            return LB_FINDSTRING;
        case CB_FINDSTRINGEXACT:
            return LB_FINDSTRINGEXACT;
        case CB_SELECTSTRING:
            return LB_SELECTSTRING;
        default:
            return 0;
    }
}

void ChooseInCombo(HWND combo, Combo& c, int index) {
    if (index < 0 || index >= static_cast<int>(c.list.entries.size()) || index == c.list.current) return;
    c.list.current = index;
    KeepChoiceInView(c);
    InvalidateRect(combo, nullptr, TRUE);
    RedrawDroppedList(c);
    Notify(combo, CBN_SELCHANGE);
}

}  // namespace

namespace platform::controls {

LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo& c = *StateOf<Combo>(combo);
    if (UINT listMessage = ListMessageOf(message)) {
        bool handled = false;
        LRESULT result = ListMessage(combo, c.list, listMessage, wParam, lParam, &handled, CBS_SORT);
        // The list's own top row means nothing here: the dropped list keeps its top row itself, and fits
        // its rows.
        ShowDroppedFrom(c, c.top);
        if (c.dropped) {
            PlaceDroppedList(combo, c);
            RedrawDroppedList(c);
        }
        return result == LB_ERR ? CB_ERR : result;
    }
    switch (message) {
        case WM_CREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The scroll bars a template gives a combo box are its dropped list's: the field keeps the
            // box's whole width.
            SetWindowLongPtr(combo, GWL_STYLE,
                             GetWindowLongPtr(combo, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
            c.fieldHeight = ItemHeight(nullptr) + 4;
            // The height given at creation is that of the field and its dropped list together.
            c.droppedHeight = std::max(0, create->cy - c.fieldHeight);
            SetWindowPos(combo, nullptr, 0, 0, create->cx, c.fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            return 0;
        }
        case WM_DESTROY:
            CloseDroppedList(c);
            break;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            // While the list is dropped, Enter and Escape close it rather than end the dialog.
            const auto* keys = reinterpret_cast<const MSG*>(lParam);
            if (c.dropped && keys != nullptr && keys->message == WM_KEYDOWN &&
                (keys->wParam == VK_RETURN || keys->wParam == VK_ESCAPE))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_SETFONT: {
            c.list.font = reinterpret_cast<HFONT>(wParam);
            // The field keeps the height the font needs, the dropped list the rest.
            int total = c.fieldHeight + c.droppedHeight;
            c.fieldHeight = ItemHeight(c.list.font) + 4;
            c.droppedHeight = std::max(0, total - c.fieldHeight);
            RECT rect{};
            GetWindowRect(combo, &rect);
            SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, c.fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (c.dropped) PlaceDroppedList(combo, c);
            return 0;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(c.list.font);
        case WM_PAINT:
            PaintCombo(combo, c);
            return 0;
        case WM_ENABLE:
            InvalidateRect(combo, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            c.list.focus = message == WM_SETFOCUS;
            if (!c.list.focus) ShowDropped(combo, c, false);
            InvalidateRect(combo, nullptr, TRUE);
            Notify(combo, c.list.focus ? CBN_SETFOCUS : CBN_KILLFOCUS);
            return 0;
        case CB_SHOWDROPDOWN:
            ShowDropped(combo, c, wParam != 0);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return c.dropped ? TRUE : FALSE;
        case CB_GETITEMHEIGHT:
            return static_cast<intptr_t>(wParam) == -1 ? c.fieldHeight : ItemHeight(c.list.font);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(combo);
            // A press on the field, or beside the dropped list, drops the list or closes it.
            POINT point = InDroppedList(combo, c, lParam);
            RECT list{};
            if (c.popup != nullptr) GetClientRect(c.popup, &list);
            const bool onList = c.dropped && c.popup != nullptr && point.x >= 0 && point.x < list.right &&
                                point.y >= 0 && point.y < list.bottom;
            // A quick second press on the dropped list, which holds the mouse, is a press as well; one on
            // the field leaves the list as the first press left it.
            if (message == WM_LBUTTONDBLCLK && !onList) return 0;
            if (!onList) {
                ShowDropped(combo, c, !c.dropped, true);
                return 0;
            }
            platform::controls::BarParts bar = DroppedBar(c);
            if (DroppedLastTop(c) > 0 && point.x >= bar.box.left) {
                int code = c.bar.Press(bar, point);
                if (code == SB_THUMBTRACK) {
                    SetCapture(combo);
                } else {
                    ShowDroppedFrom(c, ScrolledRow(code, 0, c.top, DroppedRows(c), DroppedLastTop(c)));
                }
            } else {
                ChooseInCombo(combo, c, point.y / ItemHeight(c.list.font) + c.top);
                Notify(combo, CBN_SELENDOK);
                ShowDropped(combo, c, false);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (!c.bar.dragging || GetCapture() != combo) break;
            ShowDroppedFrom(c, c.bar.DragTo(DroppedBar(c), DroppedRange(c), InDroppedList(combo, c, lParam)));
            if (message == WM_LBUTTONUP) {
                c.bar.dragging = false;
                // The mouse goes back as it was before the press: held still for a list the player dropped.
                if (!c.captured) ReleaseCapture();
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_DOWN) {
                int last = static_cast<int>(c.list.entries.size()) - 1;
                int at = c.list.current < 0
                             ? 0
                             : std::clamp(c.list.current + (wParam == VK_UP ? -1 : 1), 0, std::max(0, last));
                ChooseInCombo(combo, c, at);
            } else if (wParam == VK_F4) {
                ShowDropped(combo, c, !c.dropped);
            } else if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                ShowDropped(combo, c, false);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProc(combo, message, wParam, lParam);
}

}  // namespace platform::controls
