// The list box (single or multiple selection, sorted, item data, scrolled by its own bar) and the combo
// box, whose list is a list box it keeps inside itself and shows below its field while dropped down.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/dialogs.h"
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

int ItemHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous =
        SelectObject(dc, font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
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
    HGDIOBJ previous =
        SelectObject(dc, list.font != nullptr ? list.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    int height = ItemHeight(list.font);
    bool multiple = Multiple(window);
    for (std::size_t i = static_cast<std::size_t>(std::max(0, list.top)); i < list.entries.size(); ++i) {
        int y = static_cast<int>(i - static_cast<std::size_t>(list.top)) * height;
        if (y >= client.bottom) break;
        RECT row{client.left, y, client.right, y + height};
        bool selected = multiple ? list.entries[i].selected : static_cast<int>(i) == list.current;
        SetBkMode(dc, TRANSPARENT);
        if (selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        }
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        DrawText(dc, list.entries[i].text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (list.focus && static_cast<int>(i) == list.current)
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

// The combo box: its entries, the selection shown in its field, and whether the list is dropped down
// (drawn below the field, inside the combo box's own rectangle, which grows while it is down).
struct Combo : platform::WindowExtension {
    List list;
    bool dropped = false;
    int fieldHeight = 0;
    int droppedHeight = 0;
    int top = 0;                         // the first row the dropped list shows
    platform::controls::BarTracker bar;  // the press on the dropped list's bar
};

// How many rows the dropped list shows whole; at least one.
int DroppedRows(const Combo& c) {
    return std::max(1, (c.droppedHeight - 1) / ItemHeight(c.list.font));
}

// The last row that can be the dropped list's top one; above 0 when its rows do not all fit, and it shows
// a bar.
int DroppedLastTop(const Combo& c) {
    return std::max(0, static_cast<int>(c.list.entries.size()) - DroppedRows(c));
}

// The range of the dropped list's bar, whose positions are the rows, as the list box's own bar.
platform::controls::BarRange DroppedRange(const Combo& c) {
    return platform::controls::BarRange{0, static_cast<int>(c.list.entries.size()) - 1, c.top,
                                        DroppedRows(c)};
}

// The dropped list's bar, at the right of its rows inside its frame.
platform::controls::BarParts DroppedBar(HWND combo, const Combo& c) {
    RECT client{};
    GetClientRect(combo, &client);
    RECT box{client.right - 1 - GetSystemMetrics(SM_CXVSCROLL), c.fieldHeight + 1, client.right - 1,
             client.bottom - 1};
    return platform::controls::PartsOfBar(box, true, DroppedRange(c));
}

void ShowDroppedFrom(HWND combo, Combo& c, int top) {
    top = std::clamp(top, 0, DroppedLastTop(c));
    if (top == c.top) return;
    c.top = top;
    InvalidateRect(combo, nullptr, TRUE);
}

// Scrolls the dropped list so that the choice shows.
void KeepChoiceInView(HWND combo, Combo& c) {
    int rows = DroppedRows(c);
    if (c.list.current >= 0 && c.list.current < c.top) ShowDroppedFrom(combo, c, c.list.current);
    if (c.list.current >= c.top + rows) ShowDroppedFrom(combo, c, c.list.current - rows + 1);
}

void ShowDropped(HWND combo, Combo& c, bool dropped) {
    if (c.dropped == dropped) return;
    c.dropped = dropped;
    if (dropped) KeepChoiceInView(combo, c);
    if (!dropped) c.bar.dragging = false;
    if (!dropped && GetCapture() == combo) ReleaseCapture();
    RECT rect{};
    GetWindowRect(combo, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(GetParent(combo), &corner);
    int height = dropped ? c.fieldHeight + c.droppedHeight : c.fieldHeight;
    SetWindowPos(combo, dropped ? HWND_TOP : nullptr, corner.x, corner.y, rect.right - rect.left, height,
                 SWP_NOACTIVATE | (dropped ? 0 : SWP_NOZORDER));
    Notify(combo, dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void PaintCombo(HWND combo, Combo& c) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(combo, &client);
    RECT field{0, 0, client.right, c.fieldHeight};
    FillRect(dc, &field, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &field, GetSysColorBrush(COLOR_WINDOWFRAME));
    int arrow = std::min<int>(16, c.fieldHeight);
    RECT button{field.right - arrow, 0, field.right, c.fieldHeight};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
    for (int row = 0; row < 4; ++row) {
        int mid = button.left + arrow / 2;
        RECT line{mid - 3 + row, c.fieldHeight / 2 - 2 + row, mid + 4 - row, c.fieldHeight / 2 - 1 + row};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
    HGDIOBJ previous = SelectObject(
        dc, c.list.font != nullptr ? c.list.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(c.list.focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text{2, 1, button.left - 1, c.fieldHeight - 1};
    if (c.list.focus) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (c.list.current >= 0 && c.list.current < static_cast<int>(c.list.entries.size()))
        DrawText(dc, c.list.entries[static_cast<std::size_t>(c.list.current)].text.c_str(), -1, &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (c.dropped) {
        int height = ItemHeight(c.list.font);
        RECT area{0, c.fieldHeight, client.right, client.bottom};
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
        bool scrolls = DroppedLastTop(c) > 0;
        platform::controls::BarParts bar = DroppedBar(combo, c);
        int right = scrolls ? static_cast<int>(bar.box.left) : client.right - 1;
        for (std::size_t i = static_cast<std::size_t>(c.top); i < c.list.entries.size(); ++i) {
            int y = c.fieldHeight + static_cast<int>(i - static_cast<std::size_t>(c.top)) * height;
            RECT row{1, y, right, y + height};
            if (row.top >= client.bottom) break;
            bool selected = static_cast<int>(i) == c.list.current;
            if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            RECT label{row.left + 2, row.top, row.right, row.bottom};
            DrawText(dc, c.list.entries[i].text.c_str(), -1, &label, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (scrolls) platform::controls::DrawBar(dc, bar);
    }
    SelectObject(dc, previous);
    EndPaint(combo, &paint);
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
    KeepChoiceInView(combo, c);
    InvalidateRect(combo, nullptr, TRUE);
    Notify(combo, CBN_SELCHANGE);
}

}  // namespace

namespace platform::controls {

LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo& c = *StateOf<Combo>(combo);
    if (UINT listMessage = ListMessageOf(message)) {
        bool handled = false;
        LRESULT result = ListMessage(combo, c.list, listMessage, wParam, lParam, &handled, CBS_SORT);
        // The list's own top row means nothing here: the dropped list keeps its top row itself.
        ShowDroppedFrom(combo, c, c.top);
        return result == LB_ERR ? CB_ERR : result;
    }
    switch (message) {
        case WM_CREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            c.fieldHeight = ItemHeight(nullptr) + 4;
            // The height given at creation is that of the field and its dropped list together.
            c.droppedHeight = std::max(0, create->cy - c.fieldHeight);
            SetWindowPos(combo, nullptr, 0, 0, create->cx, c.fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT: {
            c.list.font = reinterpret_cast<HFONT>(wParam);
            // The field keeps the height the font needs, the dropped list the rest.
            int total = c.fieldHeight + c.droppedHeight;
            c.fieldHeight = ItemHeight(c.list.font) + 4;
            c.droppedHeight = std::max(0, total - c.fieldHeight);
            RECT rect{};
            GetWindowRect(combo, &rect);
            if (!c.dropped)
                SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, c.fieldHeight,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(c.list.font);
        case WM_PAINT:
            PaintCombo(combo, c);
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
        case WM_LBUTTONDOWN: {
            SetFocus(combo);
            POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            platform::controls::BarParts bar = DroppedBar(combo, c);
            RECT client{};
            GetClientRect(combo, &client);
            const bool inside = point.x >= 0 && point.x < client.right && point.y < client.bottom;
            if (!c.dropped || point.y < c.fieldHeight || !inside) {
                ShowDropped(combo, c, !c.dropped);
                // A list the player dropped takes the mouse wherever it is, so that its rows reach past a
                // parent smaller than the list, and a click beside it closes it. (A list another machine's
                // player shows dropped leaves this player's mouse alone.)
                if (c.dropped) SetCapture(combo);
            } else if (DroppedLastTop(c) > 0 && point.x >= bar.box.left) {
                int code = c.bar.Press(bar, point);
                if (code == SB_THUMBTRACK) {
                    SetCapture(combo);
                } else {
                    ShowDroppedFrom(combo, c, ScrolledRow(code, 0, c.top, DroppedRows(c), DroppedLastTop(c)));
                }
            } else {
                ChooseInCombo(combo, c, (point.y - c.fieldHeight) / ItemHeight(c.list.font) + c.top);
                Notify(combo, CBN_SELENDOK);
                ShowDropped(combo, c, false);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (!c.bar.dragging || GetCapture() != combo) break;
            ShowDroppedFrom(
                combo, c,
                c.bar.DragTo(DroppedBar(combo, c), DroppedRange(c),
                             POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}));
            if (message == WM_LBUTTONUP) {
                c.bar.dragging = false;
                ReleaseCapture();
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
