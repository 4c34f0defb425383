// The help viewer's window: the topic laid out as rows of wrapped text and links on a page that scrolls,
// the history that Back walks, and the keys and clicks that move about it.
#include "platform/display/helpwindow.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/helpfile.h"
#include "platform/core/win32/modules.h"
#include "platform/display/boxwindows.h"
#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace platform {

namespace {

// Shows one help topic at a time in a modal dialog whose child page paints its own text, links and
// scroll bar. RunHelpWindow reads the file and either hands it to the viewer already open on the
// thread or runs a dialog around a new Viewer. Show puts a topic on the page: Layout builds rows
// and links in content coordinates, and only then can the scroll be clamped, since its limit comes
// from the height Layout leaves. PageProc and ViewerProc turn input into Follow, Back, Pick or
// Scroll, and Paint subtracts the scroll from the stored places.
constexpr int kClientWidth = 480;
constexpr int kClientHeight = 400;
constexpr int kGap = 8;
constexpr int kPageMargin = 8;    // inside the page, around its text
constexpr int kLinkIndent = 16;   // of a link's row below its label
constexpr int kTitleHeight = 16;  // the title's font, in pixels
const char* const kPageClass = "VxHelpPage";
const COLORREF kLinkColour = RGB(0, 0, 128);

enum class Face { Body, Label, Title };

struct Row {
    int x = 0;
    int y = 0;
    Face face = Face::Body;
    std::string text;
    int link = -1;  // the index of the link this row shows, or -1
};

struct Viewer {
    HelpFile file;
    std::string caption;
    // Comes from a lookup in `file`, so it has to be looked up again whenever `file` is replaced.
    const HelpTopic* topic = nullptr;
    // Topics are kept by key, not by pointer, and Back looks each one up again in the current
    // file.
    std::vector<std::pair<std::string, int>> history;  // earlier topics' keys and scrolls
    HWND dialog = nullptr;
    HWND page = nullptr;
    HFONT bold = nullptr;
    HFONT title = nullptr;
    std::vector<Row> rows;
    std::vector<HelpPage::Link> links;  // places in the page's content, before scrolling
    // Measured anew by Layout from the body font, and never less than 13.
    int lineHeight = 13;
    int contentHeight = 0;
    // The content row at the top of the page, kept between 0 and MostScroll.
    int scroll = 0;
    // An index into `links`, or -1 for none; Layout resets it because a new topic has other links.
    int selected = -1;
    int pressed = -1;  // the link a press of the left button began on
    controls::BarTracker bar;
};

// The viewer open on this thread's screen, if any: WinHelpA turns it to another topic or closes it.
thread_local Viewer* openViewer = nullptr;

// The font belongs to the dialog, so the viewer doesn't delete it as it does `bold` and `title`.
HFONT BodyFont(const Viewer& v) {
    return reinterpret_cast<HFONT>(SendMessage(v.dialog, WM_GETFONT, 0, 0));
}

HFONT FontOf(const Viewer& v, Face face) {
    switch (face) {
        case Face::Title:
            return v.title;
        case Face::Label:
            return v.bold;
        default:
            return BodyFont(v);
    }
}

int PageHeight(const Viewer& v) {
    // A client rectangle starts at 0, so its bottom is the height.
    RECT client{};
    GetClientRect(v.page, &client);
    return client.bottom;
}

int MostScroll(const Viewer& v) {
    // Content 900 high on a page of 350 can scroll by 550; content shorter than the page gives 0,
    // not a negative limit.
    return std::max(0, v.contentHeight - PageHeight(v));
}

// Measures in the font selected into `dc`, so the caller must select the font the text will be
// drawn in.
int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The words of a paragraph as rows no wider than `width`; a numbered step ("3. ...") hangs its later
// rows under the first word after its number.
void WrapParagraph(Viewer& v, HDC dc, const std::string& line, int width, int& y) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    int hang = 0;
    // A step needs a word after its number, and only digits before the full stop: "12. Press"
    // hangs, while "12." alone or "a. Press" doesn't.
    if (words.size() > 1 && words[0].size() >= 2 && words[0].back() == '.' &&
        std::all_of(words[0].begin(), words[0].end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
        hang = TextWidth(dc, words[0] + " ");
    std::string row;
    int indent = 0;
    for (const std::string& word : words) {
        const std::string longer = row.empty() ? word : row + " " + word;
        // A row is broken only when it already holds a word, so a single word wider than the page
        // gets a row to itself and is not split. The width left shrinks by the indent once the
        // hanging rows begin.
        if (!row.empty() && TextWidth(dc, longer) > width - indent) {
            v.rows.push_back({kPageMargin + indent, y, Face::Body, row, -1});
            y += v.lineHeight;
            row = word;
            // Only rows after the first are indented; the first one starts at the margin with the
            // number itself.
            indent = hang;
        } else {
            row = longer;
        }
    }
    // The last row is still pending when the words run out. A line without words, such as one of
    // tabs alone, comes out as one empty row.
    v.rows.push_back({kPageMargin + indent, y, Face::Body, row, -1});
    y += v.lineHeight;
}

// Lays the topic out for the page's width: the title, then each line of its text as a wrapped paragraph,
// a blank line as a gap, and a line of links as its label with one link a row below it.
void Layout(Viewer& v) {
    // Rows, links and the two link indexes go together: an index kept from the former topic would
    // point at another link or past the end.
    v.rows.clear();
    v.links.clear();
    v.selected = -1;
    v.pressed = -1;
    RECT client{};
    GetClientRect(v.page, &client);
    // The margin is taken from both sides, so a client 400 wide leaves 384 for text; the floor of
    // 40 keeps the width positive on a very narrow page.
    const int width = std::max(40, static_cast<int>(client.right) - 2 * kPageMargin);
    // A memory context is enough to measure text, so laying out doesn't have to wait for a paint.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, BodyFont(v));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    v.lineHeight = std::max<int>(13, metrics.tmHeight + metrics.tmExternalLeading);
    int y = kPageMargin;
    v.rows.push_back({kPageMargin, y, Face::Title, v.topic->title, -1});
    // The title takes one row and is not wrapped. With a line height of 13 the text starts at 8 +
    // 16 + 13 = 37.
    y += kTitleHeight + v.lineHeight;
    std::istringstream lines(v.topic->text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(' ') == std::string::npos) {
            // With a line height of 13 a blank line adds 6 pixels.
            y += v.lineHeight / 2;
        } else if (const std::optional<HelpLinkLine> links = LinksOfHelpLine(line)) {
            v.rows.push_back({kPageMargin, y, Face::Label, links->label, -1});
            y += v.lineHeight + 2;
            for (const std::string& title : links->titles) {
                // Taken before the link is added, so it is the place the link gets in `links`,
                // which Paint uses to find its rectangle.
                const int index = static_cast<int>(v.links.size());
                const int x = kPageMargin + kLinkIndent;
                // The rectangle is a little larger than the text, for the highlight and the mouse.
                // With a line height of 13 it runs from y - 1 to y + 14, and the next link, 16
                // further down, starts at y + 15, so neighbours don't overlap.
                v.links.push_back(
                    {title, RECT{x - 2, y - 1, x + TextWidth(dc, title) + 2, y + v.lineHeight + 1}});
                v.rows.push_back({x, y, Face::Body, title, index});
                y += v.lineHeight + 3;
            }
        } else {
            WrapParagraph(v, dc, line, width, y);
        }
    }
    // The old font goes back before the context is deleted, as GDI expects of a context with a
    // borrowed object selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The bottom margin counts as content, so the last row can be scrolled clear of the page's
    // edge.
    v.contentHeight = y + kPageMargin;
}

void ScrollTo(Viewer& v, int scroll) {
    // Callers may pass a place beyond either end; line, page and link moves rely on being cut off
    // here.
    scroll = std::clamp(scroll, 0, MostScroll(v));
    // A move that changes nothing, such as a line up at the top, causes no repaint.
    if (scroll == v.scroll) return;
    v.scroll = scroll;
    InvalidateRect(v.page, nullptr, TRUE);
}

// Shows a topic from its top (or at `scroll`), keeping the one it replaces for Back when `remember`.
void Show(Viewer& v, const HelpTopic* topic, bool remember, int scroll = 0) {
    // Must run before the topic is replaced, as it saves that topic's key and scroll. Asking for
    // the topic already shown adds nothing, so Contents pressed twice doesn't need Back twice.
    if (remember && v.topic != nullptr && v.topic != topic) v.history.emplace_back(v.topic->key, v.scroll);
    v.topic = topic;
    Layout(v);
    // Set directly instead of through ScrollTo, as the page is repainted below whether or not the
    // number changes.
    v.scroll = std::clamp(scroll, 0, MostScroll(v));
    // Back is enabled just while there is a topic to return to, and Show is where the button is
    // brought up to date.
    EnableWindow(GetDlgItem(v.dialog, kHelpBackId), v.history.empty() ? FALSE : TRUE);
    InvalidateRect(v.page, nullptr, TRUE);
}

void Follow(Viewer& v, int link) {
    // Enter passes `selected` as it is, so -1 for no link picked ends here.
    if (link < 0 || link >= static_cast<int>(v.links.size())) return;
    const std::string title = v.links[static_cast<size_t>(link)].title;
    const HelpTopic* topic = v.file.ByTitle(title);
    if (topic == nullptr) {
        MessageBox(v.dialog, ("The topic \"" + title + "\" is not in the help file.").c_str(),
                   v.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Show(v, topic, true);
}

void Back(Viewer& v) {
    while (!v.history.empty()) {
        // A copy, because pop_back destroys the entry before its key and scroll are used.
        const auto [key, scroll] = v.history.back();
        v.history.pop_back();
        // An entry whose key the file doesn't have is dropped and the one before it is tried.
        if (const HelpTopic* topic = v.file.ByKey(key)) {
            // Not remembered, or Back would add the topic it leaves and go to and fro between two
            // topics.
            Show(v, topic, false, scroll);
            return;
        }
    }
}

void ShowContents(Viewer& v) {
    const HelpTopic* contents = v.file.ByKey("contents");
    if (contents == nullptr || contents->title.empty()) {
        MessageBox(v.dialog, "The help file has no contents.", v.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Show(v, contents, true);
}

// Picks the next (or previous) link and scrolls it into view; past the last one, Tab leaves the page
// for the buttons.
void Pick(Viewer& v, bool previous) {
    const int count = static_cast<int>(v.links.size());
    const int height = PageHeight(v);
    int next = v.selected + (previous ? -1 : 1);
    if (v.selected < 0) {
        // The first pick is the first link in view (or the last one, going back).
        next = previous ? count - 1 : 0;
        // Going forward, the first match ends the search; going back, the loop runs on so that the
        // last match wins. With the scroll at 100 and links at 60, 120 and 180, Tab picks the one
        // at 120.
        for (int i = 0; i < count; ++i) {
            const RECT& place = v.links[static_cast<size_t>(i)].place;
            if (!previous && place.top >= v.scroll) {
                next = i;
                break;
            }
            if (previous && place.bottom <= v.scroll + height) next = i;
        }
    }
    // Also taken when the topic has no links: `next` is then 0 or -1, and both are out of range.
    // The page asked for Tab itself, so it has to pass the focus on itself.
    if (next < 0 || next >= count) {
        v.selected = -1;
        InvalidateRect(v.page, nullptr, TRUE);
        if (HWND other = GetNextDlgTabItem(v.dialog, v.page, previous ? TRUE : FALSE)) SetFocus(other);
        return;
    }
    v.selected = next;
    const RECT& place = v.links[static_cast<size_t>(next)].place;
    if (place.top - kPageMargin < v.scroll) ScrollTo(v, place.top - kPageMargin);
    // Reads the scroll the line above may have changed. A link ending at 500 on a page 350 high
    // needs 500 + 8 - 350 = 158.
    if (place.bottom + kPageMargin > v.scroll + height) ScrollTo(v, place.bottom + kPageMargin - height);
    // Needed even when nothing scrolled, since the highlight has moved.
    InvalidateRect(v.page, nullptr, TRUE);
}

int LinkAt(const Viewer& v, LPARAM lParam) {
    // The coordinates are signed because a captured mouse can be left of or above the page. Adding
    // the scroll gives a content position: 40 down the page at scroll 100 is 140.
    const POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)) + v.scroll};
    for (size_t i = 0; i < v.links.size(); ++i)
        if (const RECT& r = v.links[i].place;
            point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return static_cast<int>(i);
    return -1;
}

// What the bar's code (with its thumb's position) does to the page: a line, a page less a line, the
// thumb's place, the top or the end.
void Scroll(Viewer& v, int code, int position) {
    // One line stays in view as a reader pages: 350 high with lines of 13 moves by 337. The step
    // is never less than a line.
    const int page = std::max(v.lineHeight, PageHeight(v) - v.lineHeight);
    switch (code) {
        case SB_LINEUP:
        case SB_LINEDOWN:
            ScrollTo(v, v.scroll + (code == SB_LINEUP ? -v.lineHeight : v.lineHeight));
            break;
        case SB_PAGEUP:
        case SB_PAGEDOWN:
            ScrollTo(v, v.scroll + (code == SB_PAGEUP ? -page : page));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(v, position);
            break;
        case SB_TOP:
            ScrollTo(v, 0);
            break;
        case SB_BOTTOM:
            ScrollTo(v, MostScroll(v));
            break;
        default:
            break;
    }
}

// Keys are turned into the bar's codes so that both go through Scroll; none of them is a thumb
// code, so the position passed with them is not used.
constexpr std::pair<int, int> kScrollKeys[] = {{VK_UP, SB_LINEUP},    {VK_DOWN, SB_LINEDOWN},
                                               {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
                                               {VK_HOME, SB_TOP},     {VK_END, SB_BOTTOM}};

controls::BarRange RangeOf(const Viewer& v) {
    // The range includes its last value, hence the -1. Content 900 high on a page of 350 gives 0
    // to 899, and 899 - 350 + 1 = 550 is the limit MostScroll gives.
    return controls::BarRange{0, std::max(0, v.contentHeight - 1), v.scroll, PageHeight(v)};
}

void Paint(Viewer& v) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(v.page, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(v.page, &client);
    // The whole client area is filled here because WM_ERASEBKGND leaves the background alone.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, BodyFont(v));
    // The picked link is highlighted only while the page has the focus, which is why gaining or
    // losing it repaints the page.
    const bool focused = GetFocus() == v.page;
    for (const Row& row : v.rows) {
        const int y = row.y - v.scroll;
        // Rows wholly out of view are skipped; the two line heights of slack keep a title, taller
        // than a body line, while its lower part still shows.
        if (y > client.bottom || y + 2 * v.lineHeight < 0) continue;
        SelectObject(dc, FontOf(v, row.face));
        COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
        if (row.link >= 0) {
            RECT place = v.links[static_cast<size_t>(row.link)].place;
            place.top -= v.scroll;
            place.bottom -= v.scroll;
            colour = kLinkColour;
            if (row.link == v.selected && focused) {
                FillRect(dc, &place, GetSysColorBrush(COLOR_HIGHLIGHT));
                colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
            } else {
                // Links are underlined, as a reader of help expects.
                RECT line{place.left + 2, y + v.lineHeight - 1, place.right - 2, y + v.lineHeight};
                HBRUSH brush = CreateSolidBrush(kLinkColour);
                FillRect(dc, &line, brush);
                DeleteObject(brush);
            }
        }
        SetTextColor(dc, colour);
        TextOut(dc, row.x, y, row.text.c_str(), static_cast<int>(row.text.size()));
    }
    SelectObject(dc, old);
    EndPaint(v.page, &paint);
    // Drawn with each paint, so a repaint after scrolling also moves the thumb.
    controls::DrawOwnBar(v.page, RangeOf(v));
}

Viewer* ViewerOf(HWND window) {
    HWND dialog = GetParent(window);
    return dialog != nullptr ? reinterpret_cast<Viewer*>(GetWindowLongPtr(dialog, DWLP_USER)) : nullptr;
}

LRESULT PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Viewer* viewer = ViewerOf(window);
    // While the page is being created its handle is not yet in `page`, so its first messages go to
    // the default procedure.
    if (viewer == nullptr || viewer->page != window) return DefWindowProc(window, message, wParam, lParam);
    Viewer& v = *viewer;
    switch (message) {
        case WM_GETDLGCODE: {
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            const bool enter = msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
            // Enter is claimed only when a link is picked; otherwise it is left to the dialog
            // manager.
            return DLGC_WANTARROWS | DLGC_WANTTAB | (enter && v.selected >= 0 ? DLGC_WANTMESSAGE : 0);
        }
        case WM_PAINT:
            Paint(v);
            return 0;
        case WM_ERASEBKGND:
            // Tells Windows the background is done, which avoids a flash before Paint fills it.
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_TAB:
                    Pick(v, GetKeyState(VK_SHIFT) < 0);
                    break;
                case VK_RETURN:
                    Follow(v, v.selected);
                    break;
                case VK_BACK:
                    Back(v);
                    break;
                default:
                    // The keys that scroll move the page as its bar does.
                    for (const auto& [key, code] : kScrollKeys)
                        if (wParam == static_cast<WPARAM>(key)) Scroll(v, code, 0);
                    break;
            }
            return 0;
        case WM_VSCROLL:
            Scroll(v, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case SBM_GETPOS:
            return LOWORD(wParam) == SB_VERT ? v.scroll : 0;
        case WM_NCHITTEST:
            return controls::HitOwnBar(window, lParam);
        case WM_NCLBUTTONDOWN:
            if (wParam != HTVSCROLL) break;
            controls::PressOwnBar(window, v.bar, RangeOf(v), lParam);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            v.pressed = LinkAt(v, lParam);
            // Capture brings the release here even when the mouse has left the page, so `pressed`
            // is always cleared by it.
            if (v.pressed >= 0) SetCapture(window);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            // A drag of the thumb comes before links: while it lasts, moves and the release belong
            // to the bar.
            if (v.bar.dragging && GetCapture() == window) {
                // Scrolled directly: WM_VSCROLL carries only 16 bits of the position.
                const controls::BarRange range = RangeOf(v);
                const POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
                ScrollTo(v, v.bar.DragTo(controls::OwnBarParts(window, range, false), range, point));
                if (message == WM_LBUTTONUP) {
                    v.bar.dragging = false;
                    ReleaseCapture();
                }
                return 0;
            }
            if (message == WM_LBUTTONUP && v.pressed >= 0) {
                const int link = LinkAt(v, lParam);
                const bool same = link == v.pressed;
                // Cleared, and the capture let go, before Follow, which can show a message box
                // with its own message loop.
                v.pressed = -1;
                ReleaseCapture();
                // A link is followed when the button is let go over the link it was pressed on.
                if (same) Follow(v, link);
            }
            return 0;
        }
        case WM_SETCURSOR: {
            POINT point{};
            // WM_SETCURSOR carries no position, only the hit code, so the cursor's place is asked
            // for and packed as LinkAt expects it.
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            if (LOWORD(lParam) == HTCLIENT &&
                LinkAt(v, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))) >= 0) {
                SetCursor(LoadCursor(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void AddWindow(Viewer& v) {
    WNDCLASS page{};
    page.lpfnWndProc = PageProc;
    page.lpszClassName = kPageClass;
    page.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&page);  // fails harmlessly when the class is already known
    int x = kGap;
    for (const auto& [id, label] : {std::pair{kHelpContentsId, "&Contents"}, std::pair{kHelpBackId, "&Back"},
                                    std::pair{IDCANCEL, "C&lose"}}) {
        boxes::AddControl(v.dialog, WC_BUTTON, label, BS_PUSHBUTTON | WS_TABSTOP,
                          RECT{x, kGap, x + boxes::kButtonWidth, kGap + boxes::kButtonHeight}, id);
        x += boxes::kButtonWidth + kGap / 2;
    }
    const int top = kGap + boxes::kButtonHeight + kGap;
    // Created after the buttons, so it follows them in the dialog's Tab order.
    v.page = boxes::AddControl(v.dialog, kPageClass, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP,
                               RECT{kGap, top, kClientWidth - kGap, kClientHeight - kGap}, kHelpPageId);
    // A negative height asks for the height of the characters, without the internal leading.
    v.bold = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    v.title = CreateFont(-kTitleHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    boxes::SizeAndCentre(v.dialog, kClientWidth, kClientHeight);
}

INT_PTR ViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* v = reinterpret_cast<Viewer*>(lParam);
        // Must be set before AddWindow, which creates its controls in this dialog.
        v->dialog = dialog;
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        AddWindow(*v);
        const HelpTopic* first = v->topic;
        v->topic = nullptr;
        Show(*v, first, false);
        SetFocus(v->page);
        // FALSE keeps the focus just given to the page; TRUE would let the dialog manager choose a
        // control.
        return FALSE;
    }
    auto* v = reinterpret_cast<Viewer*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG find no viewer. Escape's IDCANCEL passes too, since
    // its high word is 0, the value of BN_CLICKED.
    if (v == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case kHelpContentsId:
            ShowContents(*v);
            SetFocus(v->page);
            return TRUE;
        case kHelpBackId:
            Back(*v);
            // The focus returns to the page so its keys work again, and doesn't stay on a Back
            // button that Show may have just disabled.
            SetFocus(v->page);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

std::string BaseName(const std::string& path) {
    // Either kind of slash ends the folder part: "help\game.hlp" gives "game.hlp", and a path
    // without one is returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BOOL RunHelpWindow(HWND owner, const std::string& file, UINT command, uintptr_t data) {
    if (command == HELP_QUIT) {
        if (openViewer != nullptr) EndDialog(openViewer->dialog, IDCANCEL);
        return TRUE;
    }
    const std::string key = HelpKey(command, data);
    // A command that gives no key is refused quietly, without a message box.
    if (key.empty()) return FALSE;
    std::string error;
    std::optional<HelpFile> read = ReadHelpFile(file, &error);
    const HelpTopic* topic = read ? read->ByKey(key) : nullptr;
    if (read && topic == nullptr) {
        error = "The help file " + BaseName(file) +
                (key == "contents" ? " has no contents." : " has no topic for this (context " + key + ").");
    } else if (topic != nullptr && topic->title.empty()) {
        error = "The help file " + BaseName(file) + " is damaged: it ends before the title of the topic " +
                key + ".";
    }
    // Beyond this point `read` holds a file and the topic has a title. That relies on ReadHelpFile
    // filling `error` whenever it returns nothing.
    if (!error.empty()) {
        MessageBox(owner, error.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const HelpTopic* contents = read->ByKey("contents");
    // Copied out before `read` is moved into the viewer below.
    const std::string caption = contents != nullptr && !contents->title.empty() ? contents->title : "Help";
    if (openViewer != nullptr) {
        // One viewer at a time: the open one takes the file and turns to the topic.
        Viewer& v = *openViewer;
        // Key and scroll are saved before the file is replaced, as the topic belongs to the old
        // one.
        const std::string previous = v.topic != nullptr ? v.topic->key : std::string();
        const int scroll = v.scroll;
        v.file = std::move(*read);
        v.caption = caption;
        v.history.clear();
        // The earlier history is dropped, but Back can still return to the topic that was showing
        // if the new file has its key.
        if (const HelpTopic* before = v.file.ByKey(previous)) v.history.emplace_back(before->key, scroll);
        v.topic = nullptr;
        Show(v, v.file.ByKey(key), false);
        SetWindowText(v.dialog, caption.c_str());
        return TRUE;
    }
    Viewer v;
    v.file = std::move(*read);
    v.caption = caption;
    // Looked up again in the viewer's own file, since the earlier pointer was found before the
    // move.
    v.topic = v.file.ByKey(key);
    // Forgotten and its fonts deleted however the window's loop ends.
    struct Open {
        Viewer& v;
        explicit Open(Viewer& viewer) : v(viewer) { openViewer = &v; }
        // Runs after the dialog's loop has returned, when the page no longer paints with these
        // fonts.
        ~Open() {
            openViewer = nullptr;
            if (v.bold != nullptr) DeleteObject(v.bold);
            if (v.title != nullptr) DeleteObject(v.title);
        }
        // A copy would delete the same fonts a second time.
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open(v);
    // The viewer's address reaches ViewerProc as the lParam of WM_INITDIALOG; `v` outlives the
    // dialog because this call returns only when it has ended.
    boxes::RunEmptyDialog(owner, caption, ViewerProc, reinterpret_cast<LPARAM>(&v));
    return TRUE;
}

std::optional<HelpPage> HelpWindowPage(HWND window) {
    if (openViewer == nullptr || openViewer->dialog != window || openViewer->topic == nullptr)
        return std::nullopt;
    const Viewer& v = *openViewer;
    HelpPage page;
    page.key = v.topic->key;
    page.title = v.topic->title;
    page.scroll = v.scroll;
    page.mostScroll = MostScroll(v);
    page.selected = v.selected;
    // Each link is copied, so turning its place into client coordinates leaves the viewer's own in
    // content coordinates.
    for (HelpPage::Link link : v.links) {
        link.place.top -= v.scroll;
        link.place.bottom -= v.scroll;
        page.links.push_back(link);
    }
    return page;
}

}  // namespace platform
