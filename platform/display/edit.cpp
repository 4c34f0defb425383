// The edit control, single- and multi-line: text, selection and caret, typing, the clipboard, the
// EM_ messages and notifications, and its drawing. The rich-edit class runs on it, with a character
// format for each character of its text.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/display/clipboard.h"
#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/dialogs.h"
#include "platform/display/richtext.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

using platform::controls::ColoursFromParent;
using platform::controls::Notify;
using platform::controls::StateOf;
using platform::controls::StyleOf;

using platform::controls::LaidLine;

struct Edit : platform::WindowExtension {
    std::unique_ptr<platform::controls::FormattedText> formats;  // the rich-edit class's only
    platform::controls::LineLayout layout;                       // its lines, kept between changes
    std::size_t firstLine = 0;                                   // the top line shown
    int left = 0;  // a single line that scrolls across: the width of its text scrolled out at the left
    platform::controls::BarTracker bar;  // the press on its own bar
    std::string text;
    std::size_t anchor = 0;  // the selection runs from the anchor to the caret
    std::size_t caret = 0;
    // The caret at the place where a line wraps stands at the start of the later line, not at the end of
    // the earlier one (after a move to that line's start).
    bool leading = false;
    std::size_t limit = 30000;
    bool modified = false;
    bool focus = false;
    HFONT font = nullptr;
};

bool Multi(HWND edit) {
    return (StyleOf(edit) & ES_MULTILINE) != 0;
}

// A multi-line box that does not scroll across wraps its lines at its width.
bool Wraps(HWND edit) {
    return Multi(edit) && (StyleOf(edit) & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
}

std::size_t SelStart(const Edit& e) {
    return std::min(e.anchor, e.caret);
}
std::size_t SelEnd(const Edit& e) {
    return std::max(e.anchor, e.caret);
}

// The start of each line: after each "\r\n" (or "\n") of the text.
std::vector<std::size_t> LineStarts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    return starts;
}

std::size_t LineOf(const std::vector<std::size_t>& starts, std::size_t at) {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
}

std::size_t LineEnd(const std::string& text, const std::vector<std::size_t>& starts, std::size_t line) {
    std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
    if (end > starts[line] && end <= text.size() && end > 0 && text[end - 1] == '\r') --end;
    return end;
}

void Select(HWND edit, Edit& e, std::size_t anchor, std::size_t caret) {
    e.anchor = std::min(anchor, e.text.size());
    e.caret = std::min(caret, e.text.size());
    e.leading = false;
    if (e.formats) e.formats->CaretMoved(e.caret);
    InvalidateRect(edit, nullptr, TRUE);
}

HFONT FontOf(const Edit& e) {
    return e.font != nullptr ? e.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int LineHeight(HDC dc) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    return std::max<int>(1, metrics.tmHeight);
}

int Width(HDC dc, const std::string& text, std::size_t from, std::size_t to) {
    SIZE size{};
    if (to > from) GetTextExtentPoint(dc, text.c_str() + from, static_cast<int>(to - from), &size);
    return size.cx;
}

// A memory device context with the control's font, for measuring.
struct Measuring {
    HDC dc;
    HGDIOBJ previous;
    explicit Measuring(const Edit& e)
        : dc(CreateCompatibleDC(nullptr)), previous(SelectObject(dc, FontOf(e))) {}
    ~Measuring() {
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;
};

constexpr int kMargin = 2;

// Where the line starting at `from` wraps before `to` in `width` pixels: after the last space that fits, or
// where a word longer than the line no longer fits; spaces may run past the edge. `to` when all fits.
std::size_t WrapPoint(HDC dc, const std::string& text, std::size_t from, std::size_t to, int width) {
    std::size_t afterSpace = from;
    for (std::size_t at = from; at < to; ++at) {
        if (text[at] == ' ') {
            afterSpace = at + 1;
            continue;
        }
        if (at > from && Width(dc, text, from, at + 1) > width) return afterSpace > from ? afterSpace : at;
    }
    return to;
}

// The text as the control shows it, laid out in lines, and the lines in view.
struct View {
    std::string shown;  // a password shows as stars
    std::vector<LaidLine> lines;
    std::size_t first = 0;      // the top line shown
    std::size_t lastFirst = 0;  // the last line that can be the top one: from it on the lines fill the box
    int height = 0;             // the height the lines are shown in
};

// The view of the text in `dc`, which holds the control's font: the rich-edit control's lines wrapped
// at its width in their formats, the edit control's one for each line break, all of its font's height.
// A text that shrank pulls the top line back, so that the box stays filled.
View ViewOf(HWND edit, Edit& e, HDC dc) {
    View view;
    view.shown = e.text;
    if ((StyleOf(edit) & ES_PASSWORD) != 0 && !Multi(edit)) view.shown.assign(e.text.size(), '*');
    RECT client{};
    GetClientRect(edit, &client);
    view.height = client.bottom - 2 * kMargin;
    if (e.formats) {
        view.lines = e.layout.Lines(dc, e.text, *e.formats, FontOf(e), client.right - 2 * kMargin);
    } else {
        std::vector<std::size_t> starts = LineStarts(view.shown);
        const int height = LineHeight(dc);
        const bool wraps = Wraps(edit);
        for (std::size_t line = 0; line < starts.size(); ++line) {
            const std::size_t end = LineEnd(view.shown, starts, line);
            std::size_t from = starts[line];
            for (;;) {
                const std::size_t cut =
                    wraps ? WrapPoint(dc, view.shown, from, end, client.right - 2 * kMargin) : end;
                const int top = static_cast<int>(view.lines.size()) * height;
                view.lines.push_back(LaidLine{from, cut, top, height, 0});
                if (cut >= end) break;
                from = cut;
            }
        }
    }
    view.lastFirst = view.lines.size() - 1;
    int bottom = view.lines.back().top + view.lines.back().height;
    while (view.lastFirst > 0 && bottom - view.lines[view.lastFirst - 1].top <= view.height) --view.lastFirst;
    e.firstLine = std::min(e.firstLine, view.lastFirst);
    view.first = e.firstLine;
    return view;
}

View MeasuredView(HWND edit, Edit& e) {
    Measuring measuring(e);
    return ViewOf(edit, e, measuring.dc);
}

// The line that shows the place `at`; where a line wraps, the end of the line before.
std::size_t LineShowing(const View& view, std::size_t at) {
    std::size_t line = 0;
    while (line + 1 < view.lines.size() && view.lines[line + 1].from <= at && view.lines[line].to < at)
        ++line;
    return line;
}

// The line the caret shows on.
std::size_t CaretLine(const View& view, const Edit& e) {
    std::size_t line = LineShowing(view, e.caret);
    if (e.leading && line + 1 < view.lines.size() && view.lines[line].to == e.caret &&
        view.lines[line + 1].from == e.caret)
        ++line;
    return line;
}

// How many lines show whole from the top one on; at least one.
std::size_t LinesInView(const View& view) {
    std::size_t count = 1;
    int top = view.lines[view.first].top;
    while (view.first + count < view.lines.size() &&
           view.lines[view.first + count].top + view.lines[view.first + count].height - top <= view.height)
        ++count;
    return count;
}

// The distance from a line's start to the place before its character at `at`, in `dc` with the
// control's font.
int OffsetIn(HDC dc, Edit& e, const View& view, const LaidLine& line, std::size_t at) {
    if (e.formats) return platform::controls::OffsetInLine(dc, e.text, *e.formats, FontOf(e), line, at);
    return Width(dc, view.shown, line.from, at);
}

// The place in a line nearest to `x` pixels from its start.
std::size_t PositionIn(HDC dc, Edit& e, const View& view, const LaidLine& line, int x) {
    if (e.formats) return platform::controls::PositionInLine(dc, e.text, *e.formats, FontOf(e), line, x);
    std::size_t at = line.from;
    while (at < line.to && Width(dc, view.shown, line.from, at) + Width(dc, view.shown, at, at + 1) / 2 < x)
        ++at;
    return at;
}

// The text position nearest to a client point, through the lines in view; `leading` tells whether it is
// the start of a line that another wrapped into.
std::size_t PositionAt(HWND edit, Edit& e, POINT point, bool* leading) {
    Measuring measuring(e);
    View view = ViewOf(edit, e, measuring.dc);
    std::size_t line = view.first;
    if (Multi(edit)) {
        int y = point.y - kMargin + view.lines[view.first].top;
        while (line + 1 < view.lines.size() && view.lines[line + 1].top <= y) ++line;
        while (line > 0 && y < view.lines[line].top) --line;
    }
    const std::size_t at = PositionIn(measuring.dc, e, view, view.lines[line], point.x - kMargin + e.left);
    *leading = line > 0 && at == view.lines[line].from && view.lines[line - 1].to == at;
    return at;
}

// A single line that scrolls across keeps its caret in view: past either edge, the text moves so that the
// caret stands a quarter of the box in from it.
void KeepCaretAcross(HWND edit, Edit& e, HDC dc, const View& view, int width) {
    if (Multi(edit) || (StyleOf(edit) & ES_AUTOHSCROLL) == 0) {
        e.left = 0;
        return;
    }
    const int x = OffsetIn(dc, e, view, view.lines[CaretLine(view, e)], e.caret);
    width = std::max(1, width);
    if (x < e.left)
        e.left = std::max(0, x - width / 4);
    else if (x >= e.left + width)
        e.left = x - width + width / 4 + 1;
}

// The caret, a bar as tall as its line, where the control has the focus and no selection.
void DrawCaret(HDC dc, Edit& e, const View& view) {
    if (!e.focus || e.anchor != e.caret) return;
    std::size_t line = CaretLine(view, e);
    if (line < view.first) return;
    const LaidLine& shown = view.lines[line];
    int x = kMargin + OffsetIn(dc, e, view, shown, e.caret) - e.left;
    int y = kMargin + shown.top - view.lines[view.first].top;
    RECT caret{x, y, x + 1, y + shown.height};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
}

// The range of the control's own bar: its positions are the lines, the top one shown being its position,
// and a page is as many lines as fill the box at the end of the text.
platform::controls::BarRange OwnBarRange(const View& view) {
    return platform::controls::BarRange{0, static_cast<int>(view.lines.size()) - 1,
                                        static_cast<int>(view.first),
                                        static_cast<int>(view.lines.size() - view.lastFirst)};
}

void Paint(HWND edit, Edit& e) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(edit, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(edit, &client);
    bool readOnly = (StyleOf(edit) & ES_READONLY) != 0;
    bool enabled = IsWindowEnabled(edit) != FALSE;
    UINT colourMessage = readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = ColoursFromParent(edit, dc, colourMessage);
    FillRect(dc, &client, brush);
    HGDIOBJ previous = SelectObject(dc, FontOf(e));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    View view = ViewOf(edit, e, dc);
    KeepCaretAcross(edit, e, dc, view, client.right - 2 * kMargin);
    const std::string& shown = view.shown;
    std::size_t selStart = SelStart(e);
    std::size_t selEnd = SelEnd(e);
    bool showSelection = e.focus || (StyleOf(edit) & ES_NOHIDESEL) != 0;
    for (std::size_t n = view.first; n < view.lines.size(); ++n) {
        const LaidLine& line = view.lines[n];
        int y = kMargin + line.top - view.lines[view.first].top;
        if (y > client.bottom) break;
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, kMargin - e.left, y, shown.c_str() + line.from, static_cast<int>(line.to - line.from));
        std::size_t a = std::max(line.from, selStart);
        std::size_t b = std::min(line.to, selEnd);
        if (showSelection && a < b) {
            int x = kMargin - e.left + Width(dc, shown, line.from, a);
            RECT box{x, y, x + Width(dc, shown, a, b), y + line.height};
            COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
            ExtTextOut(dc, x, y, ETO_OPAQUE, &box, shown.c_str() + a, static_cast<UINT>(b - a), nullptr);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
        }
    }
    DrawCaret(dc, e, view);
    SelectObject(dc, previous);
    EndPaint(edit, &paint);
    platform::controls::DrawOwnBar(edit, OwnBarRange(view));
}

// The rich-edit control's drawing: each run in its format, the lines wrapped, from the top line shown.
void PaintFormatted(HWND edit, Edit& e) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(edit, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(edit, &client);
    // The rich-edit control asks its parent for no colours: its ground is the window colour, read-only
    // or not.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(IsWindowEnabled(edit) != FALSE ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    View view = ViewOf(edit, e, dc);
    bool showSelection = e.focus || (StyleOf(edit) & ES_NOHIDESEL) != 0;
    platform::controls::DrawFormatted(dc, kMargin, kMargin, e.text, *e.formats, FontOf(e), view.lines,
                                      view.first, showSelection ? SelStart(e) : 0,
                                      showSelection ? SelEnd(e) : 0);
    DrawCaret(dc, e, view);
    EndPaint(edit, &paint);
    platform::controls::DrawOwnBar(edit, OwnBarRange(view));
}

// Shows the lines from `first` on.
void ShowFrom(HWND edit, Edit& e, std::size_t first) {
    if (first == e.firstLine) return;
    e.firstLine = first;
    InvalidateRect(edit, nullptr, TRUE);
}

// Scrolls the text so that the caret's line shows.
void ScrollToCaret(HWND edit, Edit& e) {
    View view = MeasuredView(edit, e);
    std::size_t line = CaretLine(view, e);
    std::size_t first = std::min(view.first, line);
    while (first < line &&
           view.lines[line].top + view.lines[line].height - view.lines[first].top > view.height)
        ++first;
    ShowFrom(edit, e, first);
}

// Whether the view follows the caret as text is put in.
bool FollowsCaret(HWND edit) {
    return Multi(edit) && (StyleOf(edit) & ES_AUTOVSCROLL) != 0;
}

// Scrolls by a WM_VSCROLL code, as far as the text goes.
void Scroll(HWND edit, Edit& e, int code, int position) {
    View view = MeasuredView(edit, e);
    if (std::optional<std::size_t> to =
            platform::controls::ScrolledTop(code, position, view.first, LinesInView(view), view.lastFirst))
        ShowFrom(edit, e, *to);
}

// Puts `insert` in place of the selection, as far as the limit lets it; answers whether the text changed.
bool Replace(HWND edit, Edit& e, std::string insert) {
    DWORD style = StyleOf(edit);
    std::string filtered;
    for (char c : insert) {
        auto u = static_cast<unsigned char>(c);
        if ((style & ES_NUMBER) != 0 && !std::isdigit(u)) {
            MessageBeep(0);
            continue;
        }
        if (!Multi(edit) && (c == '\r' || c == '\n')) continue;
        filtered += (style & ES_UPPERCASE) != 0   ? static_cast<char>(std::toupper(u))
                    : (style & ES_LOWERCASE) != 0 ? static_cast<char>(std::tolower(u))
                                                  : c;
    }
    std::size_t start = SelStart(e);
    std::size_t end = SelEnd(e);
    std::size_t room = e.limit - std::min(e.limit, e.text.size() - (end - start));
    if (filtered.size() > room) {
        filtered.resize(room);
        Notify(edit, EN_MAXTEXT);
    }
    if (filtered.empty() && start == end) return false;
    if (e.formats) e.formats->Replace(start, end - start, filtered.size(), e.caret);
    e.text.replace(start, end - start, filtered);
    e.caret = e.anchor = start + filtered.size();
    e.modified = true;
    InvalidateRect(edit, nullptr, TRUE);
    if (FollowsCaret(edit)) ScrollToCaret(edit, e);
    Notify(edit, EN_UPDATE);
    Notify(edit, EN_CHANGE);
    return true;
}

// A caret move by key, kept in view; Shift keeps the anchor.
void Move(HWND edit, Edit& e, std::size_t to, bool leading = false) {
    bool extend = GetKeyState(VK_SHIFT) < 0;
    Select(edit, e, extend ? e.anchor : to, to);
    e.leading = leading;
    if (Multi(edit)) ScrollToCaret(edit, e);
}

// Home, End, Up, Down, Page Up and Page Down in a multi-line box, along the lines shown: to the start or
// the end of the caret's line, or to the place nearest the caret's of the line above or below, or of the
// line as many lines up or down as the box shows, the view turning that page with it.
void MoveAlongLines(HWND edit, Edit& e, WPARAM key) {
    Measuring measuring(e);
    const View view = ViewOf(edit, e, measuring.dc);
    const std::size_t line = CaretLine(view, e);
    const std::size_t last = view.lines.size() - 1;
    const std::size_t page = key == VK_PRIOR || key == VK_NEXT ? LinesInView(view) : 1;
    std::size_t target = line;
    if (key == VK_UP || key == VK_PRIOR) target = line - std::min(line, page);
    if (key == VK_DOWN || key == VK_NEXT) target = std::min(last, line + page);
    if (key == VK_PRIOR) e.firstLine = view.first - std::min(view.first, page);
    if (key == VK_NEXT) e.firstLine = std::min(view.lastFirst, view.first + page);
    const LaidLine& to = view.lines[target];
    std::size_t at = key == VK_HOME ? to.from : to.to;
    if (key != VK_HOME && key != VK_END)
        at =
            PositionIn(measuring.dc, e, view, to, OffsetIn(measuring.dc, e, view, view.lines[line], e.caret));
    // The end of a line that wraps is the start of the next, where the caret stays on the line it is on.
    Move(edit, e, at, key != VK_END && target > 0 && at == to.from && view.lines[target - 1].to == at);
}

}  // namespace

namespace platform::controls {

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    Edit& e = *StateOf<Edit>(edit);
    bool readOnly = (StyleOf(edit) & ES_READONLY) != 0;
    switch (message) {
        case WM_CREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (create != nullptr && create->lpszName != nullptr) e.text = create->lpszName;
            if (platform::WindowRecord* record = platform::FindWindowRecord(edit);
                record != nullptr && record->className == RICHEDIT_CLASS) {
                e.formats = std::make_unique<platform::controls::FormattedText>();
                e.formats->Reset(e.text.size());
            }
            return 0;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            auto* msg = reinterpret_cast<const MSG*>(lParam);
            // Escape is the dialog's, to close it, whatever keys the box takes.
            const bool escape = msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
            if (Multi(edit) && (StyleOf(edit) & ES_WANTRETURN) != 0 && !escape) code |= DLGC_WANTALLKEYS;
            // Enter in a multi-line edit of a dialog breaks the line only with ES_WANTRETURN.
            if (Multi(edit) && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
                (StyleOf(edit) & ES_WANTRETURN) != 0)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_SETFONT:
            e.font = reinterpret_cast<HFONT>(wParam);
            if (lParam != 0) InvalidateRect(edit, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(e.font);
        case WM_SETTEXT: {
            const char* text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            e.text.assign(text, std::min(std::strlen(text), e.limit));
            if (e.formats) e.formats->Reset(e.text.size());
            e.anchor = e.caret = 0;
            e.firstLine = 0;
            e.modified = false;
            InvalidateRect(edit, nullptr, TRUE);
            Notify(edit, EN_CHANGE);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            std::size_t length = std::min(e.text.size(), static_cast<std::size_t>(wParam - 1));
            std::memcpy(buffer, e.text.data(), length);
            buffer[length] = '\0';
            return static_cast<LRESULT>(length);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(e.text.size());
        case WM_PAINT:
            if (e.formats) {
                PaintFormatted(edit, e);
            } else {
                Paint(edit, e);
            }
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            e.focus = message == WM_SETFOCUS;
            InvalidateRect(edit, nullptr, TRUE);
            Notify(edit, e.focus ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            InvalidateRect(edit, nullptr, TRUE);
            return 0;
        case WM_NCHITTEST:
            return platform::controls::HitOwnBar(edit, lParam);
        case WM_NCLBUTTONDOWN:
            if (wParam != HTVSCROLL) break;
            platform::controls::PressOwnBar(edit, e.bar, OwnBarRange(MeasuredView(edit, e)), lParam);
            return 0;
        case WM_VSCROLL:
            Scroll(edit, e, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case SBM_GETPOS:
            // As the window's own vertical bar (GetScrollPos).
            return LOWORD(wParam) == SB_VERT ? static_cast<LRESULT>(MeasuredView(edit, e).first) : 0;
        case WM_LBUTTONDOWN: {
            e.bar.dragging = false;
            SetFocus(edit);
            bool leading = false;
            std::size_t at = PositionAt(
                edit, e, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))},
                &leading);
            Select(edit, e, (wParam & MK_SHIFT) != 0 ? e.anchor : at, at);
            e.leading = leading;
            SetCapture(edit);
            return 0;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            if (GetCapture() != edit) return 0;
            POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            if (e.bar.dragging) {
                View view = MeasuredView(edit, e);
                // Scrolled directly: WM_VSCROLL carries only 16 bits of the line.
                platform::controls::BarRange range = OwnBarRange(view);
                Scroll(edit, e, message == WM_MOUSEMOVE ? SB_THUMBTRACK : SB_THUMBPOSITION,
                       e.bar.DragTo(platform::controls::OwnBarParts(edit, range, false), range, point));
            } else if (message == WM_MOUSEMOVE) {
                bool leading = false;
                const std::size_t at = PositionAt(edit, e, point, &leading);
                Select(edit, e, e.anchor, at);
                e.leading = leading;
            }
            if (message == WM_LBUTTONUP) {
                e.bar.dragging = false;
                ReleaseCapture();
            }
            return 0;
        }
        case WM_KEYDOWN: {
            switch (wParam) {
                case VK_LEFT:
                    Move(edit, e,
                         e.caret > 0
                             ? e.caret - 1 -
                                   (e.caret >= 2 && e.text[e.caret - 1] == '\n' && e.text[e.caret - 2] == '\r'
                                        ? 1
                                        : 0)
                             : 0);
                    return 0;
                case VK_RIGHT:
                    Move(
                        edit, e,
                        std::min(e.text.size(), e.caret + (e.text.compare(e.caret, 2, "\r\n") == 0 ? 2 : 1)));
                    return 0;
                case VK_HOME:
                case VK_END:
                    // With Ctrl, and in a single line, to the start or the end of the whole text.
                    if (Multi(edit) && GetKeyState(VK_CONTROL) >= 0)
                        MoveAlongLines(edit, e, wParam);
                    else
                        Move(edit, e, wParam == VK_HOME ? 0 : e.text.size());
                    return 0;
                case VK_UP:
                case VK_DOWN:
                case VK_PRIOR:
                case VK_NEXT:
                    if (Multi(edit)) MoveAlongLines(edit, e, wParam);
                    return 0;
                case VK_DELETE:
                    if (readOnly) return 0;
                    if (SelStart(e) == SelEnd(e) && e.caret < e.text.size())
                        e.caret += e.text.compare(e.caret, 2, "\r\n") == 0 ? 2 : 1;
                    Replace(edit, e, "");
                    return 0;
                default:
                    return 0;
            }
        }
        case WM_CHAR: {
            auto c = static_cast<char>(wParam);
            switch (c) {
                case 1:
                    Select(edit, e, 0, e.text.size());
                    return 0;
                case 3:
                    SendMessage(edit, WM_COPY, 0, 0);
                    return 0;
                case 22:
                    SendMessage(edit, WM_PASTE, 0, 0);
                    return 0;
                case 24:
                    SendMessage(edit, WM_CUT, 0, 0);
                    return 0;
                case '\b':
                    if (readOnly) return 0;
                    if (SelStart(e) == SelEnd(e) && e.caret > 0)
                        e.anchor =
                            e.caret - (e.caret >= 2 && e.text.compare(e.caret - 2, 2, "\r\n") == 0 ? 2 : 1);
                    Replace(edit, e, "");
                    return 0;
                case '\r':
                case '\n':
                    // Enter and a typed line feed (Ctrl+Enter) both break the line.
                    if (!readOnly && Multi(edit)) Replace(edit, e, "\r\n");
                    return 0;
                case '\t':
                    if (!readOnly && Multi(edit)) Replace(edit, e, "\t");
                    return 0;
                default:
                    if (!readOnly && static_cast<unsigned char>(c) >= ' ')
                        Replace(edit, e, std::string(1, c));
                    return 0;
            }
        }
        case WM_COPY:
        case WM_CUT:
            if (SelStart(e) == SelEnd(e) || (StyleOf(edit) & ES_PASSWORD) != 0) return 0;
            // A cut whose text the clipboard did not take keeps it.
            if (!platform::SetClipboardText(e.text.substr(SelStart(e), SelEnd(e) - SelStart(e)))) return 0;
            if (message == WM_CUT && !readOnly) Replace(edit, e, "");
            return 0;
        case WM_PASTE:
            if (!readOnly) Replace(edit, e, platform::ClipboardText());
            return 0;
        case WM_CLEAR:
            if (!readOnly) Replace(edit, e, "");
            return 0;
        case EM_GETSEL:
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(e));
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(e));
            return MAKELPARAM(std::min<std::size_t>(SelStart(e), 0xFFFF),
                              std::min<std::size_t>(SelEnd(e), 0xFFFF));
        case EM_SETSEL: {
            auto start = static_cast<intptr_t>(wParam);
            auto end = static_cast<intptr_t>(lParam);
            // -1 as the start takes the selection away; as the end it means the end of the text.
            if (start < 0) {
                Select(edit, e, e.caret, e.caret);
                return 0;
            }
            std::size_t last = end < 0 ? e.text.size() : static_cast<std::size_t>(end);
            Select(edit, e, static_cast<std::size_t>(start), last);
            return 0;
        }
        case EM_EXGETSEL: {
            auto* range = reinterpret_cast<CHARRANGE*>(lParam);
            if (range != nullptr)
                *range = CHARRANGE{static_cast<LONG>(SelStart(e)), static_cast<LONG>(SelEnd(e))};
            return 0;
        }
        case EM_EXSETSEL: {
            auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            if (range == nullptr) return 0;
            if (range->cpMin < 0) {
                Select(edit, e, e.caret, e.caret);
            } else {
                Select(edit, e, static_cast<std::size_t>(range->cpMin),
                       range->cpMax < 0 ? e.text.size() : static_cast<std::size_t>(range->cpMax));
            }
            return static_cast<LRESULT>(SelEnd(e));
        }
        case EM_STREAMIN: {
            auto* stream = reinterpret_cast<EDITSTREAM*>(lParam);
            if (stream == nullptr || stream->pfnCallback == nullptr) return 0;
            std::string bytes;
            for (;;) {
                BYTE chunk[4096] = {};
                LONG read = 0;
                stream->dwError = stream->pfnCallback(stream->dwCookie, chunk, sizeof chunk, &read);
                // A callback that claims more than it was given is not believed past the buffer.
                read = std::clamp<LONG>(read, 0, static_cast<LONG>(sizeof chunk));
                if (stream->dwError != 0 || read == 0) break;
                if (bytes.size() + static_cast<std::size_t>(read) > platform::kLongestStream) {
                    stream->dwError = platform::kStreamDamaged;
                    break;
                }
                bytes.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(read));
            }
            if ((wParam & SFF_SELECTION) == 0) {
                e.anchor = 0;
                e.caret = e.text.size();
            }
            // Rich text starts in the format typing at the caret takes, or streamed in whole, the default.
            platform::controls::CharacterFormat base;
            if (e.formats)
                base = e.formats->Format((wParam & SFF_SELECTION) != 0 ? e.formats->InsertionFormat(e.caret)
                                                                       : e.formats->Default());
            platform::controls::RichText read;
            if ((wParam & SF_RTF) != 0) {
                read = platform::controls::ReadRichText(bytes, base);
                if (!read.error.empty() && stream->dwError == 0) stream->dwError = platform::kStreamDamaged;
            } else {
                read.text = std::move(bytes);
                read.runs.emplace_back(0, base);
            }
            std::size_t start = SelStart(e);
            // Streaming in is the program's own doing: a read-only control takes it too.
            Replace(edit, e, read.text);
            if (e.formats) {
                // The text the limit let in ends at the caret.
                for (std::size_t run = 0; run < read.runs.size(); ++run) {
                    std::size_t to = run + 1 < read.runs.size() ? read.runs[run + 1].first : read.text.size();
                    e.formats->Set(start + read.runs[run].first, std::min(start + to, e.caret),
                                   e.formats->Intern(read.runs[run].second));
                }
            }
            if ((wParam & SFF_SELECTION) == 0) {
                // A document streamed in whole is shown from its start, as text set whole is.
                Select(edit, e, 0, 0);
                e.firstLine = 0;
            } else if (e.formats && FollowsCaret(edit)) {
                // The lines it follows the caret through are laid out in the formats read.
                ScrollToCaret(edit, e);
            }
            return static_cast<LRESULT>(read.text.size());
        }
        case EM_SETCHARFORMAT: {
            auto* change = reinterpret_cast<const CHARFORMAT*>(lParam);
            if (!e.formats || change == nullptr || change->cbSize != sizeof(CHARFORMAT)) return 0;
            if ((wParam & SCF_ALL) != 0) {
                e.formats->Apply(0, e.text.size(), *change);
                e.formats->ApplyToDefault(*change);
            } else if ((wParam & SCF_SELECTION) != 0) {
                if (SelStart(e) == SelEnd(e)) {
                    platform::controls::CharacterFormat typed =
                        e.formats->Format(e.formats->InsertionFormat(e.caret));
                    e.formats->SetInsertion(e.caret,
                                            e.formats->Intern(platform::controls::Applied(typed, *change)));
                } else {
                    e.formats->Apply(SelStart(e), SelEnd(e), *change);
                }
            } else {
                e.formats->ApplyToDefault(*change);
            }
            InvalidateRect(edit, nullptr, TRUE);
            return TRUE;
        }
        case EM_GETCHARFORMAT: {
            auto* answer = reinterpret_cast<CHARFORMAT*>(lParam);
            if (!e.formats || answer == nullptr || answer->cbSize != sizeof(CHARFORMAT)) return 0;
            // The selection's format is its first character's, or with an empty selection what typing
            // takes; the mask names the fields every selected character shares.
            std::size_t first = wParam == 0                ? e.formats->Default()
                                : SelStart(e) == SelEnd(e) ? e.formats->InsertionFormat(e.caret)
                                                           : e.formats->FormatAt(SelStart(e));
            *answer = platform::controls::Described(e.formats->Format(first));
            if (wParam != 0)
                for (std::size_t i = SelStart(e); i < SelEnd(e); ++i) {
                    const platform::controls::CharacterFormat& a = e.formats->Format(first);
                    const platform::controls::CharacterFormat& b = e.formats->Format(e.formats->FormatAt(i));
                    if (a.bold != b.bold) answer->dwMask &= ~static_cast<DWORD>(CFM_BOLD);
                    if (a.autoColour != b.autoColour || a.colour != b.colour)
                        answer->dwMask &= ~static_cast<DWORD>(CFM_COLOR);
                    if (a.height != b.height) answer->dwMask &= ~static_cast<DWORD>(CFM_SIZE);
                    if (a.offset != b.offset) answer->dwMask &= ~static_cast<DWORD>(CFM_OFFSET);
                    if (a.face != b.face) answer->dwMask &= ~static_cast<DWORD>(CFM_FACE);
                }
            return static_cast<LRESULT>(answer->dwMask);
        }
        case EM_SETPARAFORMAT: {
            auto* change = reinterpret_cast<const PARAFORMAT*>(lParam);
            if (!e.formats || change == nullptr || change->cbSize != sizeof(PARAFORMAT)) return 0;
            if ((change->dwMask & PFM_TABSTOPS) == 0) return TRUE;
            if (change->cTabCount < 0 || change->cTabCount > MAX_TAB_STOPS) return 0;
            std::vector<LONG> stops(change->rgxTabs, change->rgxTabs + change->cTabCount);
            for (std::size_t i = 0; i < stops.size(); ++i)
                if (stops[i] <= 0 || (i > 0 && stops[i] <= stops[i - 1])) return 0;
            e.formats->SetTabStops(e.text, SelStart(e), SelEnd(e), stops);
            InvalidateRect(edit, nullptr, TRUE);
            return TRUE;
        }
        case EM_SCROLLCARET:
            ScrollToCaret(edit, e);
            return 0;
        case EM_REPLACESEL:
            Replace(edit, e, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case EM_LIMITTEXT:
            e.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(e.limit);
        case EM_SETREADONLY:
            SetWindowLongPtr(edit, GWL_STYLE,
                             static_cast<LONG_PTR>(wParam != 0 ? StyleOf(edit) | ES_READONLY
                                                               : StyleOf(edit) & ~ES_READONLY));
            InvalidateRect(edit, nullptr, TRUE);
            return TRUE;
        case EM_GETMODIFY:
            return e.modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            e.modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(LineStarts(e.text).size());
        case EM_LINEINDEX: {
            std::vector<std::size_t> starts = LineStarts(e.text);
            auto line = static_cast<intptr_t>(wParam);
            std::size_t index = line < 0 ? LineOf(starts, e.caret) : static_cast<std::size_t>(line);
            return index < starts.size() ? static_cast<LRESULT>(starts[index]) : -1;
        }
        case EM_LINEFROMCHAR: {
            auto at = static_cast<intptr_t>(wParam);
            return static_cast<LRESULT>(LineOf(
                LineStarts(e.text),
                at < 0 ? e.caret : std::min<std::size_t>(static_cast<std::size_t>(at), e.text.size())));
        }
        case EM_LINELENGTH: {
            std::vector<std::size_t> starts = LineStarts(e.text);
            auto at = static_cast<intptr_t>(wParam);
            std::size_t line =
                LineOf(starts,
                       at < 0 ? e.caret : std::min<std::size_t>(static_cast<std::size_t>(at), e.text.size()));
            return static_cast<LRESULT>(LineEnd(e.text, starts, line) - starts[line]);
        }
        case EM_GETLINE: {
            std::vector<std::size_t> starts = LineStarts(e.text);
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam >= starts.size()) return 0;
            // The first word of the buffer holds its size; the line is not terminated.
            WORD size = 0;
            std::memcpy(&size, buffer, sizeof size);
            std::size_t length =
                std::min<std::size_t>(LineEnd(e.text, starts, wParam) - starts[wParam], size);
            std::memcpy(buffer, e.text.data() + starts[wParam], length);
            return static_cast<LRESULT>(length);
        }
        default:
            break;
    }
    return DefWindowProc(edit, message, wParam, lParam);
}

}  // namespace platform::controls
