// Menus on the screen: the menu bar drawn in a window's frame, pop-up menu windows, and the modal
// loop that tracks them with the mouse and the keyboard until a choice or a dismissal.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/dialogs.h"
#include "platform/display/gdidetail.h"
#include "platform/display/menus.h"
#include "platform/display/popups.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

// The rule itself is one pixel high, 8 / 2 - 1 = 3 pixels below the row's top, which leaves space
// on both sides of it.
constexpr int kSeparatorHeight = 8;
// Stands on both sides of a bar title: a text 30 wide makes an item 42 wide. Pictures on the bar
// get no padding.
constexpr int kBarPadding = 6;
// Kept at both sides of a pop-up row. The left margin holds the check mark, the right one the
// submenu arrow, and the same width parts a text from its accelerator.
constexpr int kPopupMargin = 16;
// The room a bar break leaves between two columns of a pop-up, its line in the middle.
constexpr int kColumnGap = 4;

HFONT MenuFont() {
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The buffer takes 127 characters and the terminator, so a longer title is measured, drawn and
// searched for its mnemonic in its cut form.
std::string TextAt(HMENU menu, int index) {
    char text[128];
    GetMenuString(menu, static_cast<UINT>(index), text, sizeof text, MF_BYPOSITION);
    return text;
}

UINT StateAt(HMENU menu, int index) {
    return GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
}

// For an item with a submenu, GetMenuState returns the number of the submenu's items in the high
// byte, and eight of them look like MF_SEPARATOR (8 << 8 = 0x800). The test for a submenu keeps
// such an item from being taken for a separator.
bool Separator(HMENU menu, int index) {
    return (StateAt(menu, index) & MF_SEPARATOR) != 0 && GetSubMenu(menu, index) == nullptr;
}

// Tells whether a row may be chosen or its submenu opened. Highlighting is wider than this: the
// mouse and the arrow keys can stand on a grayed row, and Choose then refuses it.
bool Selectable(HMENU menu, int index) {
    return !Separator(menu, index) && (StateAt(menu, index) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// DT_CALCRECT measures without drawing. Since DT_NOPREFIX is not given, the mnemonic's ampersand
// adds no width, just as it takes none when DrawItemText draws the title.
SIZE Extent(HDC dc, const std::string& text) {
    RECT box{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

int LineHeight() {
    return GetSystemMetrics(SM_CYMENU) - 1;
}

// The size of a bitmap item's picture; none for another item.
std::optional<SIZE> ItemBitmapSize(HMENU menu, int index) {
    if ((StateAt(menu, index) & MF_BITMAP) == 0) return std::nullopt;
    auto* bitmap =
        platform::gdi::Find<platform::gdi::Bitmap>(platform::MenuItemBitmap(menu, index), OBJ_BITMAP);
    // A bitmap item whose picture is not found still answers a size, of nothing, so that callers
    // keep treating it as a picture and do not go on to read a title from it.
    if (bitmap == nullptr) return SIZE{0, 0};
    return SIZE{bitmap->width, bitmap->height};
}

// The width of a bar item: its picture as it stands, or its text with padding.
int BarItemWidth(HDC dc, HMENU menu, int index) {
    if (std::optional<SIZE> picture = ItemBitmapSize(menu, index)) return picture->cx;
    return Extent(dc, TextAt(menu, index)).cx + 2 * kBarPadding;
}

// The boxes of the bar's items, from the bar's left edge; the items from one with MF_HELP on stand at
// its right edge.
std::vector<RECT> BarBoxes(HDC dc, const RECT& bar, HMENU menu) {
    std::vector<RECT> boxes;
    int x = bar.left;
    int count = GetMenuItemCount(menu);
    // As long as this equals `count`, no MF_HELP item has been met; the first one sets it, so the
    // jump to the right edge happens once and the later items simply follow on.
    int right = count;
    for (int i = 0; i < count; ++i) {
        if (right == count && (StateAt(menu, i) & MF_HELP) != 0) {
            right = i;
            int rest = 0;
            for (int j = i; j < count; ++j) rest += BarItemWidth(dc, menu, j);
            // The maximum keeps the right-hand group from running over the items before it. With
            // items of 40 and 50 and a help item of 45, a bar 300 wide puts the help item at 255;
            // a bar 120 wide would give 75, so it stays at 90.
            x = std::max<int>(x, bar.right - rest);
        }
        int width = BarItemWidth(dc, menu, i);
        boxes.push_back(RECT{x, bar.top, x + width, bar.bottom});
        x += width;
    }
    return boxes;
}

// The item rows of a pop-up, from (0, 0), and its size. An item with MF_MENUBREAK or MF_MENUBARBREAK
// starts a new column at the top, the bar break with a line before it.
std::vector<RECT> PopupRows(HDC dc, HMENU menu, SIZE* size) {
    // Painting, hit testing and the window's size all come from this one layout, so a change here
    // moves them together. There is one rectangle for each item, separators included, so an index
    // into the rows is also the item's position in the menu.
    std::vector<RECT> rows;
    int left = 2;
    int width = 0;
    int y = 2;
    int bottom = y;
    std::size_t columnStart = 0;
    // A column's width is known once its last item is measured, so rows are stored with a right
    // edge of 0 and get the real one here, all the same, so that the highlight spans the column.
    auto endColumn = [&] {
        for (std::size_t i = columnStart; i < rows.size(); ++i) rows[i].right = left + width;
        columnStart = rows.size();
    };
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        UINT state = StateAt(menu, i);
        // A break on the first item is ignored, since there is no column before it to end.
        if (i > 0 && (state & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0) {
            endColumn();
            // After a first column 100 wide, which starts at 2, a plain break starts the next at
            // 102 and a bar break at 106.
            left += width + ((state & MF_MENUBARBREAK) != 0 ? kColumnGap : 0);
            width = 0;
            y = 2;
        }
        int height = Separator(menu, i) ? kSeparatorHeight : LineHeight();
        if (std::optional<SIZE> picture = ItemBitmapSize(menu, i)) {
            // A picture lower than a text line still gets a full line's height; a higher one makes
            // its row grow.
            height = std::max(height, picture->cy);
            width = std::max(width, picture->cx + 2 * kPopupMargin);
        } else {
            std::string text = TextAt(menu, i);
            std::size_t tab = text.find('\t');
            // Without a tab, substr(0, npos) is the whole title. With one, a text 30 wide and an
            // accelerator 40 wide need 30 + (40 + 16) + 2 * 16 = 118.
            int main = Extent(dc, text.substr(0, tab)).cx;
            int accelerator =
                tab == std::string::npos ? 0 : Extent(dc, text.substr(tab + 1)).cx + kPopupMargin;
            width = std::max(width, main + accelerator + 2 * kPopupMargin);
        }
        rows.push_back(RECT{left, y, 0, y + height});
        y += height;
        // Columns may differ in height, and the window has to hold the tallest.
        bottom = std::max(bottom, y);
    }
    endColumn();
    *size = SIZE{left + width + 2, bottom + 2};
    return rows;
}

// The rows of a pop-up as the menu font measures them.
std::vector<RECT> MeasuredRows(HMENU menu, SIZE* size) {
    // No window is needed for this: a memory device context with the menu font selected gives the
    // sizes that PaintPopup gets on the real window, so that hits fall on the rows drawn. The
    // former font goes back in before the context is deleted.
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(measure, MenuFont());
    std::vector<RECT> rows = PopupRows(measure, menu, size);
    SelectObject(measure, previous);
    DeleteDC(measure);
    return rows;
}

// The boxes of a window's menu bar items on the screen.
std::vector<RECT> BarBoxesOnScreen(HWND window) {
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    // No boxes means no item: MenuBarItemAt then answers -1, and OpenBarItem opens nothing.
    if (record == nullptr || GetMenu(window) == nullptr) return {};
    RECT insets = platform::NonClientInsets(*record);
    RECT rect{};
    GetWindowRect(window, &rect);
    // The bar is the lowest strip of the frame's top inset, one SM_CYMENU high and ending where
    // the client area begins. Repaint works out the same strip from the window's own corner, and
    // the two must agree.
    RECT bar{rect.left + insets.left, rect.top + insets.top - GetSystemMetrics(SM_CYMENU),
             rect.right - insets.right, rect.top + insets.top};
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(measure, MenuFont());
    std::vector<RECT> boxes = BarBoxes(measure, bar, GetMenu(window));
    SelectObject(measure, previous);
    DeleteDC(measure);
    return boxes;
}

void DrawItemText(HDC dc, const std::string& text, RECT box, UINT state, bool selected, bool popup) {
    bool grayed = (state & MF_GRAYED) != 0;
    SetBkMode(dc, TRANSPARENT);
    // Gray wins over the highlight's text colour, so a grayed item stays recognisable when it is
    // selected. An item that is just MF_DISABLED is drawn like an enabled one.
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::size_t tab = text.find('\t');
    RECT left = box;
    if (popup) left.left += kPopupMargin;
    DrawText(dc, text.substr(0, tab).c_str(), -1, &left,
             (popup ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos) {
        // The accelerator is set against the right edge, 16 / 2 = 8 pixels in from it, so that the
        // accelerators of a column line up at their ends.
        RECT right{box.left, box.top, box.right - kPopupMargin / 2, box.bottom};
        DrawText(dc, text.substr(tab + 1).c_str(), -1, &right, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

// Draws a bitmap item's picture at `x`, centred in the height of `box`.
void DrawItemBitmap(HDC dc, HMENU menu, int index, SIZE picture, int x, const RECT& box) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ before = SelectObject(source, platform::MenuItemBitmap(menu, index));
    // The picture is copied unscaled: one 13 high in a box 19 high starts 3 pixels below the box's
    // top.
    BitBlt(dc, x, box.top + (box.bottom - box.top - picture.cy) / 2, picture.cx, picture.cy, source, 0, 0,
           SRCCOPY);
    // A bitmap can be selected into one device context at a time, so it has to be let go here
    // before the next drawing of the same item.
    SelectObject(source, before);
    DeleteDC(source);
}

// Draws the whole pop-up straight onto its window, outside WM_PAINT. It lays the rows out afresh,
// so a changed item text shows at the next call, though the window keeps the size that Open gave
// it.
void PaintPopup(HWND window, HMENU menu, int selected) {
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    HGDIOBJ previous = SelectObject(dc, MenuFont());
    SIZE size{};
    std::vector<RECT> rows = PopupRows(dc, menu, &size);
    RECT whole{0, 0, size.cx, size.cy};
    FillRect(dc, &whole, GetSysColorBrush(COLOR_MENU));
    FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        RECT row = rows[static_cast<std::size_t>(i)];
        if (Separator(menu, i)) {
            RECT line{row.left + 1, row.top + kSeparatorHeight / 2 - 1, row.right - 1,
                      row.top + kSeparatorHeight / 2};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        UINT state = StateAt(menu, i);
        if (i > 0 && (state & MF_MENUBARBREAK) != 0) {
            // The line stands in the middle of the gap and runs the full height of the pop-up, not
            // just that of its column: with the new column at 106 it covers the pixel at 103.
            RECT line{row.left - kColumnGap / 2 - 1, 2, row.left - kColumnGap / 2, size.cy - 2};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        bool highlighted = i == selected;
        if (highlighted) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (std::optional<SIZE> picture = ItemBitmapSize(menu, i)) {
            DrawItemBitmap(dc, menu, i, *picture, row.left + kPopupMargin, row);
        } else {
            DrawItemText(dc, TextAt(menu, i), row, state, highlighted, true);
        }
        int colour = highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        if ((state & MF_CHECKED) != 0 && GetSubMenu(menu, i) == nullptr) {
            // The check mark is a square of 5 by 5 pixels in the left margin, centred in the
            // height of the row.
            RECT mark{row.left + 5, row.top + (row.bottom - row.top) / 2 - 2, row.left + 10,
                      row.top + (row.bottom - row.top) / 2 + 3};
            FillRect(dc, &mark, GetSysColorBrush(colour));
        }
        if (GetSubMenu(menu, i) != nullptr) {
            int middle = (row.top + row.bottom) / 2;
            // The arrow is built from four strips one pixel wide, 7, 5, 3 and 1 pixels high, so
            // that it narrows to a point at the right.
            for (int step = 0; step < 4; ++step) {
                RECT line{row.right - 10 + step, middle - 3 + step, row.right - 9 + step, middle + 4 - step};
                FillRect(dc, &line, GetSysColorBrush(colour));
            }
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        // MenuLoop::Repaint does the drawing, so this just marks the window as painted; otherwise
        // the system would go on producing WM_PAINT for it.
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

const char* const kPopupClass = "#32768";

// The menu bar being tracked and its selected item, so that the frame draws it selected too.
HWND trackedBar = nullptr;
// Written together with `trackedBar` by MenuLoop::Repaint; it is -1 whenever no bar item is
// selected, and Finish brings it back to that.
int trackedItem = -1;

// One open pop-up of the loop.
struct Level {
    HMENU menu;
    HWND window;
    // The highlighted row's position in the menu, -1 for none, as in a pop-up just opened.
    int selected;
};

// Holds one tracking session. The caller opens a pop-up or selects a bar item first and then calls
// Run, which feeds input to Mouse, Key and Mnemonic; these change the stack of open pop-ups
// through Open, CloseFrom and Select, and Choose or a dismissal sets `done_`. Outside a bar
// session the stack must not be empty while the loop runs, because Key and Mnemonic turn to the
// bar when it is.
class MenuLoop {
  public:
    MenuLoop(HWND owner, HWND barWindow) : owner_(owner), bar_(barWindow) {
        WNDCLASS windowClass{};
        windowClass.style = CS_SAVEBITS;
        windowClass.lpfnWndProc = PopupProc;
        windowClass.lpszClassName = kPopupClass;
        // Runs for each loop. Once the class exists a further registration fails, which does not
        // matter here, so the result is not looked at.
        RegisterClass(&windowClass);
    }

    // Opens a pop-up with its top-left corner at a screen point, kept wholly on the screen: a submenu
    // that would pass the screen's right edge opens with its right edge at `leftOfParent` instead, on the
    // other side of its parent, and any pop-up that would still pass an edge is moved in from it.
    void Open(HMENU menu, POINT at, int index, std::optional<LONG> leftOfParent = std::nullopt) {
        // Sent before measuring, so that items the owner adds, renames or removes in answer to it
        // are counted in the window's size.
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), index);
        SIZE size{};
        MeasuredRows(menu, &size);
        // On a screen ending at 640, a submenu 120 wide due at 600 would reach 720; with
        // `leftOfParent` at 500 it opens at 380 instead.
        if (leftOfParent && at.x + size.cx > platform::UsableScreenArea().right)
            at.x = *leftOfParent - size.cx;
        at = platform::PopupOnScreen(at, size);
        HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, at.x, at.y,
                                     size.cx, size.cy, owner_, nullptr, nullptr, nullptr);
        // Shown without being activated, so the owner's window keeps its active look and the
        // focus.
        ShowWindow(window, SW_SHOWNA);
        levels_.push_back(Level{menu, window, -1});
        Repaint();
    }

    // Leaves the first `level` pop-ups open and destroys the others from the innermost outwards: 0
    // closes all, `level + 1` keeps that level and drops its submenus. It repaints even when
    // nothing was closed.
    void CloseFrom(std::size_t level) {
        while (levels_.size() > level) {
            DestroyWindow(levels_.back().window);
            levels_.pop_back();
        }
        Repaint();
    }

    // The bar item under a screen point, -1 for none.
    int BarItemAt(POINT screen) const { return bar_ != nullptr ? platform::MenuBarItemAt(bar_, screen) : -1; }

    // Opens the bar item's pop-up below it.
    void OpenBarItem(int item) {
        CloseFrom(0);
        barSelected_ = item;
        HMENU menu = GetMenu(bar_);
        HMENU popup = GetSubMenu(menu, item);
        std::vector<RECT> boxes = BarBoxesOnScreen(bar_);
        if (popup != nullptr && item < static_cast<int>(boxes.size()))
            Open(popup,
                 POINT{boxes[static_cast<std::size_t>(item)].left,
                       boxes[static_cast<std::size_t>(item)].bottom},
                 item);
        // For an item without a pop-up nothing was opened, and this is what shows the new
        // selection.
        Repaint();
    }

    // The level and row under a screen point.
    bool RowAt(POINT screen, std::size_t* level, int* row) const {
        // Goes from the innermost level outwards, because a submenu overlaps its parent and the
        // one on top must win.
        for (std::size_t l = levels_.size(); l-- > 0;) {
            RECT rect{};
            GetWindowRect(levels_[l].window, &rect);
            if (screen.x < rect.left || screen.x >= rect.right || screen.y < rect.top ||
                screen.y >= rect.bottom)
                continue;
            SIZE size{};
            std::vector<RECT> rows = MeasuredRows(levels_[l].menu, &size);
            *level = l;
            *row = -1;
            POINT inside{screen.x - rect.left, screen.y - rect.top};
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (inside.x >= rows[i].left && inside.x < rows[i].right && inside.y >= rows[i].top &&
                    inside.y < rows[i].bottom)
                    *row = static_cast<int>(i);
            // A point on the border or in a column gap still belongs to the pop-up and answers
            // true with row -1, so Mouse neither tries the bar nor takes a press there as a
            // dismissal.
            return true;
        }
        return false;
    }

    void Select(std::size_t level, int row) {
        // Submenus of the row left behind go first. From here on the level is reached by index,
        // since Open appends to `levels_` and may move its elements.
        CloseFrom(level + 1);
        levels_[level].selected = row;
        HMENU popup = row >= 0 ? GetSubMenu(levels_[level].menu, row) : nullptr;
        if (popup != nullptr && Selectable(levels_[level].menu, row)) {
            RECT rect{};
            GetWindowRect(levels_[level].window, &rect);
            SIZE size{};
            std::vector<RECT> rows = MeasuredRows(levels_[level].menu, &size);
            // The submenu overlaps the row's right end by one pixel. It starts 2 pixels higher
            // than the row because its own first row begins at 2, which puts both rows at the same
            // height. The last argument is the edge to use when it has to open on the left.
            Open(popup,
                 POINT{rect.left + rows[static_cast<std::size_t>(row)].right - 1,
                       rect.top + rows[static_cast<std::size_t>(row)].top - 2},
                 row, rect.left + rows[static_cast<std::size_t>(row)].left + 1);
        }
        Repaint();
    }

    // A click or Enter on a row: a command ends the loop with it, a pop-up opens.
    void Choose(std::size_t level, int row) {
        // Grayed rows, separators and the empty row -1 are ignored, and the menu stays open.
        if (row < 0 || !Selectable(levels_[level].menu, row)) return;
        if (GetSubMenu(levels_[level].menu, row) != nullptr) {
            Select(level, row);
            // Select may have opened nothing new, so the depth is checked before the first row of
            // the submenu is highlighted.
            if (levels_.size() > level + 1)
                levels_.back().selected = FirstSelectable(levels_.back().menu, 0, 1);
            Repaint();
            return;
        }
        result_ = GetMenuItemID(levels_[level].menu, row);
        done_ = true;
    }

    // Searches from `from` in the direction of `step`, round the ends, for an item that is not a
    // separator; grayed items count as found. In a menu of 5, -1 becomes 4 and 5 becomes 0. A menu
    // that is empty or all separators gives -1.
    static int FirstSelectable(HMENU menu, int from, int step) {
        int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            int at = ((from + step * i) % count + count) % count;
            if (!Separator(menu, at)) return at;
        }
        return -1;
    }

    void Key(WPARAM key) {
        // No pop-up open means that the bar itself has the keyboard: the arrows move along it,
        // Down or Enter opens the selected item, and Escape, Alt or F10 ends the loop.
        if (levels_.empty()) {
            if (key == VK_LEFT || key == VK_RIGHT) {
                int count = GetMenuItemCount(GetMenu(bar_));
                // Adding `count` before the second remainder wraps to the left as well: with 3
                // items, left from 0 gives (-1 + 3) % 3 = 2.
                barSelected_ = ((barSelected_ + (key == VK_RIGHT ? 1 : -1)) % count + count) % count;
                Repaint();
            } else if (key == VK_DOWN || key == VK_RETURN) {
                OpenBarItem(barSelected_);
                if (!levels_.empty()) levels_.back().selected = FirstSelectable(levels_.back().menu, 0, 1);
                Repaint();
            } else if (key == VK_ESCAPE || key == VK_MENU || key == VK_F10) {
                done_ = true;
            }
            return;
        }
        // This reference is good until a call opens or closes a pop-up, so the cases below do not
        // touch it after such a call.
        Level& top = levels_.back();
        switch (key) {
            case VK_UP:
            case VK_DOWN:
                top.selected = FirstSelectable(top.menu, top.selected + (key == VK_DOWN ? 1 : -1),
                                               key == VK_DOWN ? 1 : -1);
                Repaint();
                break;
            case VK_RETURN:
                Choose(levels_.size() - 1, top.selected);
                break;
            case VK_RIGHT:
                if (top.selected >= 0 && GetSubMenu(top.menu, top.selected) != nullptr) {
                    Choose(levels_.size() - 1, top.selected);
                } else if (bar_ != nullptr) {
                    // On a row without a submenu, Right goes on to the next bar item. All pop-ups
                    // must be closed first, because the two keys that follow then act on the bar:
                    // one moves the selection, the other opens the new item's pop-up with its
                    // first row highlighted.
                    Key(VK_ESCAPE);
                    CloseFrom(0);
                    Key(VK_RIGHT);
                    Key(VK_DOWN);
                }
                break;
            case VK_LEFT:
            case VK_ESCAPE:
                // Left and Escape first close one submenu at a time. From the outermost pop-up of
                // a bar, Escape falls back to the bar with its item still selected, so a second
                // Escape is needed to leave, while Left opens the neighbour. Without a bar, both
                // end the loop.
                if (levels_.size() > 1) {
                    CloseFrom(levels_.size() - 1);
                } else if (bar_ != nullptr) {
                    CloseFrom(0);
                    if (key == VK_LEFT) {
                        Key(VK_LEFT);
                        Key(VK_DOWN);
                    }
                } else {
                    done_ = true;
                }
                break;
            default:
                break;
        }
    }

    // Answers whether an item has the letter.
    bool Mnemonic(char c) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        HMENU menu = levels_.empty() ? GetMenu(bar_) : levels_.back().menu;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            std::string text = TextAt(menu, i);
            std::size_t amp = text.find('&');
            // The letter is the one after the first ampersand, compared without regard to case, so
            // "E&xit" answers to x and X. An ampersand at the very end names no letter.
            if (amp == std::string::npos || amp + 1 >= text.size() ||
                std::tolower(static_cast<unsigned char>(text[amp + 1])) != c)
                continue;
            if (levels_.empty()) {
                OpenBarItem(i);
                if (!levels_.empty()) levels_.back().selected = FirstSelectable(levels_.back().menu, 0, 1);
                Repaint();
            } else {
                // The first item with the letter takes it, even when it is grayed; Choose then
                // does nothing, but the letter still counts as found and there is no beep.
                Choose(levels_.size() - 1, i);
            }
            return true;
        }
        MessageBeep(0);
        return false;
    }

    void Mouse(UINT message, POINT screen) {
        std::size_t level = 0;
        int row = -1;
        if (RowAt(screen, &level, &row)) {
            if (message == WM_MOUSEMOVE) {
                // Acts on a change of row alone, since Select closes the deeper levels and would
                // close and reopen the submenu at each small movement.
                if (levels_[level].selected != row) Select(level, row);
            } else if (message == WM_LBUTTONUP || (message == WM_LBUTTONDOWN && row >= 0 &&
                                                   GetSubMenu(levels_[level].menu, row) != nullptr)) {
                Choose(level, row);
            }
            return;
        }
        int item = BarItemAt(screen);
        if (item >= 0) {
            // A bar item without a pop-up is chosen where the press that selected it is let go.
            HMENU bar = GetMenu(bar_);
            if (message == WM_LBUTTONUP && item == barSelected_ && GetSubMenu(bar, item) == nullptr &&
                Selectable(bar, item)) {
                result_ = GetMenuItemID(bar, item);
                done_ = true;
                return;
            }
            // A press opens an item at any time, but moving along the bar opens the next one just
            // while a pop-up is already open.
            if (message == WM_LBUTTONDOWN ||
                (message == WM_MOUSEMOVE && item != barSelected_ && !levels_.empty()))
                OpenBarItem(item);
            return;
        }
        // A press outside the menus dismisses them and goes no further. Moves and releases there
        // change nothing, so the release of the click that opened a menu does not close it.
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) done_ = true;
    }

    // Runs until a choice or a dismissal; answers the command chosen, 0 for none.
    UINT Run() {
        capture_ = levels_.empty() ? bar_ : levels_.front().window;
        SetCapture(capture_);
        struct Innermost {
            // Loops can nest, when a message handler run from this one opens another menu. The
            // destructor puts the outer loop back on every way out of Run.
            explicit Innermost(MenuLoop* loop) : outer(running) { running = loop; }
            ~Innermost() { running = outer; }
            MenuLoop* outer;
        } innermost(this);
        while (!done_) {
            MSG msg;
            // With the queue empty the loop is about to wait, so the owner is first told that it
            // is idle, with the innermost pop-up's window.
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
                SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU,
                            reinterpret_cast<LPARAM>(levels_.empty() ? nullptr : levels_.back().window));
            // The owner's answer to WM_ENTERIDLE may have ended this loop through EndOf; without
            // this test GetMessage would wait for one more message with the menu already gone.
            if (done_) break;
            if (GetCapture() != capture_ && IsWindow(capture_)) SetCapture(capture_);
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                // WM_QUIT was meant for the program's own message loop, so it is posted again for
                // that one to find, and this loop ends without a command.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            const bool client = msg.message >= WM_MOUSEMOVE && msg.message <= WM_RBUTTONDBLCLK;
            // The pointer anywhere is the loop's, in a window's frame too (when the capture was taken from
            // it meanwhile): nothing reaches the windows below while a menu is open.
            if (client || (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP)) {
                // The casts to SHORT keep the sign: a pointer 5 pixels left of the origin arrives
                // as 0xFFFB and must become -5, not 65531.
                POINT screen{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
                if (client) ClientToScreen(msg.hwnd, &screen);
                // Client positions are turned into screen ones above, while frame messages already
                // carry them. The shift maps each frame message to its client twin, as
                // WM_NCLBUTTONDOWN 0x00A1 + 0x0160 = WM_LBUTTONDOWN 0x0201, so Mouse knows a
                // single set.
                UINT message = client ? msg.message : msg.message + (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
                Mouse(message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message, screen);
            } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                if (msg.wParam != VK_MENU || msg.message == WM_SYSKEYDOWN) Key(msg.wParam);
                // Key messages are not dispatched, but they must still be translated, as this
                // produces the WM_CHAR or WM_SYSCHAR that leads to Mnemonic.
                TranslateMessage(&msg);
            } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                // Enter, Escape, Tab and the space also arrive as characters; dropping them here
                // keeps Mnemonic from beeping at keys that name no item.
                if (msg.wParam > ' ') Mnemonic(static_cast<char>(msg.wParam));
            } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) {
                // Whatever is neither mouse nor keyboard input, such as painting and timers, still
                // reaches its window while the menu is open.
                DispatchMessage(&msg);
            }
        }
        Finish();
        return result_;
    }

    // Ends the loop of a menu open in `window` (see platform::EndMenuOf).
    static void EndOf(HWND window) {
        MenuLoop* loop = running;
        // The loop is ended when its owner is `window` or lies inside it. Loops further out are
        // not looked at.
        if (loop == nullptr || loop->done_ || (loop->owner_ != window && IsChild(window, loop->owner_) == 0))
            return;
        loop->done_ = true;
        loop->result_ = 0;
        // Takes the menu off the screen at once, since Run may not get control back until the
        // message handler that led here returns. Run then sees `done_`, and with the result at 0
        // no command follows.
        loop->Finish();
    }

    void SelectBar(int item) {
        barSelected_ = item;
        Repaint();
    }

  private:
    // Closes what the loop shows and lets its capture go; the owner hears of the end once.
    void Finish() {
        CloseFrom(0);
        barSelected_ = -1;
        // Another window may have taken the capture meanwhile, and it must keep it.
        if (GetCapture() == capture_) ReleaseCapture();
        Repaint();
        // A loop ended by EndOf comes here twice, once from there and once at the end of Run; the
        // flag keeps the closing WM_MENUSELECT to one.
        if (finished_) return;
        finished_ = true;
        // The loop is over: 0xFFFF in the flags and no menu.
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }

    // The innermost loop running, which a modal window opened from it (or under it) ends.
    static inline MenuLoop* running = nullptr;

    // WM_MENUSELECT to the owner whenever the item the loop stands on changes: a command by its id, a
    // pop-up by its position with MF_POPUP, each with its state and MF_HILITE, and the menu holding it.
    void Announce() {
        HMENU menu = nullptr;
        int row = -1;
        // The innermost level with a highlighted row counts. A submenu opened by the mouse has
        // none yet, so the parent's row stays the current one until the pointer enters the
        // submenu.
        for (std::size_t l = levels_.size(); l-- > 0 && menu == nullptr;)
            if (levels_[l].selected >= 0) {
                menu = levels_[l].menu;
                row = levels_[l].selected;
            }
        if (menu == nullptr && barSelected_ >= 0 && bar_ != nullptr) {
            menu = GetMenu(bar_);
            row = barSelected_;
        }
        // Repaint calls this each time it draws, so the comparison is what limits the messages to
        // real changes.
        if (menu == announcedMenu_ && row == announcedRow_) return;
        announcedMenu_ = menu;
        announcedRow_ = row;
        if (menu == nullptr) return;
        const UINT state = GetMenuState(menu, static_cast<UINT>(row), MF_BYPOSITION);
        const bool popup = GetSubMenu(menu, row) != nullptr;
        const UINT id = popup ? static_cast<UINT>(row) : GetMenuItemID(menu, row);
        const UINT flags = (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_SEPARATOR)) |
                           (popup ? MF_POPUP : 0) | MF_HILITE;
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
    }

    // Every change of selection or depth ends here, so that the owner's notice, the pop-ups, the
    // tracked bar item and the bar on the screen stay in step.
    void Repaint() {
        Announce();
        for (const Level& level : levels_) PaintPopup(level.window, level.menu, level.selected);
        // Set before the bar is drawn and also when its window has no record any more, so
        // TrackedMenuBarItem does not answer with an old selection.
        trackedBar = barSelected_ >= 0 ? bar_ : nullptr;
        trackedItem = barSelected_;
        if (bar_ != nullptr) {
            platform::WindowRecord* record = platform::FindWindowRecord(bar_);
            if (record == nullptr) return;
            HDC dc = GetWindowDC(bar_);
            RECT insets = platform::NonClientInsets(*record);
            RECT bar{insets.left, insets.top - GetSystemMetrics(SM_CYMENU),
                     record->rect.right - record->rect.left - insets.right, insets.top};
            platform::DrawMenuBarItems(dc, bar, GetMenu(bar_), barSelected_);
            ReleaseDC(bar_, dc);
        }
    }

    // Receives the loop's messages and owns its pop-up windows. For a menu bar it is the same
    // window as `bar_`.
    HWND owner_;
    // Null for a pop-up tracked without a bar; Left, Right and Escape then behave differently in
    // Key.
    HWND bar_;
    // The open pop-ups, outermost first; each one after the first is the submenu of the row
    // selected in the one before it.
    std::vector<Level> levels_;
    int barSelected_ = -1;
    UINT result_ = 0;
    bool done_ = false;
    bool finished_ = false;
    // The window chosen when Run starts, to which Run returns the capture if another window took
    // it and this one still exists.
    HWND capture_ = nullptr;
    HMENU announcedMenu_ = nullptr;
    int announcedRow_ = -1;
};

}  // namespace

namespace platform {

// Left and top edges belong to an item, right and bottom ones do not, so neighbours that share an
// edge do not both claim it.
int MenuBarItemAt(HWND window, POINT screen) {
    std::vector<RECT> boxes = BarBoxesOnScreen(window);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (screen.x >= boxes[i].left && screen.x < boxes[i].right && screen.y >= boxes[i].top &&
            screen.y < boxes[i].bottom)
            return static_cast<int>(i);
    return -1;
}

int TrackedMenuBarItem(HWND window) {
    return window == trackedBar ? trackedItem : -1;
}

void DrawMenuBarItems(HDC dc, const RECT& bar, HMENU menu, int highlighted) {
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ previous = SelectObject(dc, MenuFont());
    std::vector<RECT> boxes = BarBoxes(dc, bar, menu);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        bool selected = static_cast<int>(i) == highlighted;
        if (selected) FillRect(dc, &boxes[i], GetSysColorBrush(COLOR_HIGHLIGHT));
        if (std::optional<SIZE> picture = ItemBitmapSize(menu, static_cast<int>(i))) {
            DrawItemBitmap(dc, menu, static_cast<int>(i), *picture, boxes[i].left, boxes[i]);
        } else {
            DrawItemText(dc, TextAt(menu, static_cast<int>(i)), boxes[i], StateAt(menu, static_cast<int>(i)),
                         selected, false);
        }
    }
    SelectObject(dc, previous);
}

void EndMenuOf(HWND window) {
    MenuLoop::EndOf(window);
}

HWND MenuBarWindowOf(HWND window) {
    // Climbs out of the child windows first, because Win32 keeps a child's id where other windows
    // have their menu, and GetMenu says nothing useful about it.
    while (window != nullptr && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0)
        window = GetParent(window);
    return window != nullptr && GetMenu(window) != nullptr ? window : nullptr;
}

void TrackMenuBar(HWND window, int item, char mnemonic) {
    HMENU menu = GetMenu(window);
    if (menu == nullptr || GetMenuItemCount(menu) <= 0) return;
    // Sent once, before the loop exists, so the owner can bring the bar up to date;
    // WM_INITMENUPOPUP follows for each pop-up as it opens.
    SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    MenuLoop loop(window, window);
    // A letter goes before an item number. With neither, the first bar item is selected with no
    // pop-up open, and the arrow keys take it from there.
    if (mnemonic != 0) {
        // A letter no title has only beeps: the bar is not entered.
        if (!loop.Mnemonic(mnemonic)) return;
    } else if (item >= 0) {
        loop.OpenBarItem(item);
    } else {
        loop.SelectBar(0);
    }
    UINT chosen = loop.Run();
    // Posted rather than sent, so the command is handled after the loop has closed its windows and
    // this function has returned.
    if (chosen != 0) PostMessage(window, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

}  // namespace platform

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
    // With no bar, the loop ends when its outermost pop-up is left by Left or Escape.
    MenuLoop loop(owner, nullptr);
    loop.Open(menu, POINT{x, y}, 0);
    UINT chosen = loop.Run();
    // With TPM_RETURNCMD the command's id is the answer and no WM_COMMAND is posted, whatever the
    // other flags say; 0 means that nothing was chosen.
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
    if (chosen != 0 && (flags & TPM_NONOTIFY) == 0) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0 ? TRUE : FALSE;
}
