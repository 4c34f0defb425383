#include "framework/display/WindowsStatusBar.h"

#include <algorithm>

#include "platform/display/gdi.h"
#include "platform/display/text.h"

namespace {

constexpr const char* kStatusBarGroup = "sbArt";
constexpr int kLeastFreeWidth = 200;
// A pane's text stands this far left of where its separator and the bar's text origin would put it.
constexpr int kPaneTextShift = 20;
// The bar reaches this far below its last line, past the lower rim of the well the lines stand in.
constexpr int kLinesBottomMargin = 4;

// The item of the bar's group and its width, taken locked; released when it goes.
class Piece {
  public:
    Piece(Tessel<Bitmap>& art, const char* name)
        : art(art), name(name), item(art.GetItem(name, kStatusBarGroup)) {}
    ~Piece() {
        if (item != nullptr) art.ReleaseItem(name, kStatusBarGroup);
    }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    int Width() const { return item != nullptr ? item->GetWidth() : 0; }
    Bitmap* operator->() const { return item; }
    explicit operator bool() const { return item != nullptr; }
    Bitmap& operator*() const { return *item; }

  private:
    Tessel<Bitmap>& art;
    const char* name;
    Bitmap* item;
};

int PieceWidth(Tessel<Bitmap>& art, const char* name) {
    return Piece(art, name).Width();
}

int TextWidth(HDC dc, const std::string& text, std::size_t count) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(count), &size);
    return size.cx;
}

// The length of the longest start of the text that ends before a `gap` and fits the width, or 0.
std::size_t FittingStart(HDC dc, const std::string& text, const char* gap, int width) {
    for (std::size_t at = text.rfind(gap); at != std::string::npos; at = text.rfind(gap, at)) {
        const std::size_t end = text.find_last_not_of(' ', at);
        if (end == std::string::npos) return 0;
        if (TextWidth(dc, text, end + 1) <= width) return end + 1;
        at = end;
    }
    return 0;
}

// A line wider than its room ends at its last field that fits whole (fields stand two spaces apart, as
// "TQ: 6  Hits: 0"), else at its last word that fits whole, so that no figure shows cut short ("Size: 1"
// for "Size: 10"); a first word wider than the room is cut at the room's edge.
void WriteLine(HDC dc, int x, int y, int width, int lineHeight, const std::string& text) {
    if (width <= 0 || text.empty()) return;
    std::size_t count = text.size();
    if (TextWidth(dc, text, count) > width) {
        if (const std::size_t fields = FittingStart(dc, text, "  ", width); fields > 0)
            count = fields;
        else if (const std::size_t words = FittingStart(dc, text, " ", width); words > 0)
            count = words;
    }
    const RECT clip{x, y, x + width, y + lineHeight};
    ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(count), nullptr);
}

}  // namespace

WindowsStatusBar::WindowsStatusBar(const std::string& containerName, HWND parent, Point textOrigin,
                                   int16_t lineCount, const std::string& name)
    : StatusBar(lineCount, name),
      WindowsWindow(Point(0, 0), Dim(0, 0), nullptr, nullptr, nullptr, name.c_str()),
      art(containerName),
      textOrigin(textOrigin) {
    SetBkMode(wingDC, TRANSPARENT);
    font = CreateFont(-MulDiv(8, GetDeviceCaps(wingDC, LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0,
                      0, 0, "MS Sans Serif");
    previousFont = SelectObject(wingDC, font);
    {
        // As high as its art, and never too low for its lines: a line below the bar's edge is never seen.
        // Without its art (damaged) the bar has no height.
        const Piece left(art, "left");
        const int lines = textOrigin.y + lineCount * LineHeight() + kLinesBottomMargin;
        height = static_cast<int16_t>(left ? std::max<int>(left->GetHeight(), lines) : 0);
    }
    Create(Dim(0, 0), "GenericWindow", WS_CHILD | WS_VISIBLE, parent);
}

WindowsStatusBar::~WindowsStatusBar() {
    SelectObject(wingDC, previousFont);
    if (font != nullptr) DeleteObject(font);
}

void WindowsStatusBar::AttachToBus(Bus* newBus) {
    StatusBar::AttachToBus(newBus);
}

void WindowsStatusBar::DetachFromBus() {
    StatusBar::DetachFromBus();
}

void WindowsStatusBar::RegisterHandlers() {
    StatusBar::RegisterHandlers();
}

void WindowsStatusBar::Redraw() {
    DrawBar();
    WindowsWindow::Paint();
}

void WindowsStatusBar::AddPane(BusMessage id, int16_t width, const std::vector<std::string>& texts) {
    StatusBar::AddPane(id, static_cast<int16_t>(width + PieceWidth(art, "separator")), texts);
}

int WindowsStatusBar::LineHeight() {
    SIZE letter{};
    GetTextExtentPoint(wingDC, "A", 1, &letter);
    return letter.cy;
}

int16_t WindowsStatusBar::FreeWidth() {
    const int between = GetWidth() - PieceWidth(art, "left") - PieceWidth(art, "right");
    return static_cast<int16_t>(
        std::min(between, std::max(kLeastFreeWidth, between - OnThisBar(panesWidth))));
}

int WindowsStatusBar::OnThisBar(int paneWidth) const {
    return paneWidthsFor > 0 && GetWidth() > paneWidthsFor ? paneWidth * GetWidth() / paneWidthsFor
                                                           : paneWidth;
}

void WindowsStatusBar::DrawBar() {
    const Piece left(art, "left"), centre(art, "center"), right(art, "right"), separator(art, "separator");
    const int width = GetWidth();
    const int rightEdge = width - right.Width();
    const int free = FreeWidth();

    // Without its centre piece (damaged art), or with art lower than the bar, the bar is cleared, so that
    // texts do not pile up.
    if (!centre || !left || left->GetHeight() < GetHeight()) Window::Clear();
    if (left) Draw(Point(0, 0), *left, 1);
    if (centre.Width() > 0)
        for (int x = left.Width(); x < rightEdge; x += centre.Width())
            Draw(Point(static_cast<int16_t>(x), 0), *centre, 1);
    if (right && left.Width() < rightEdge) Draw(Point(static_cast<int16_t>(rightEdge), 0), *right, 1);

    const int lineHeight = LineHeight();
    // Each text ends where the next pane's separator starts (the right cap after the last), so that no
    // text runs into the pane beside it.
    auto separatorAt = [&](std::size_t k) {
        return k < panes.size() ? OnThisBar(panes[k]->X()) + free : rightEdge;
    };
    const int ownWidth = std::min(free + left.Width(), separatorAt(0) - textOrigin.x);
    for (int16_t line = 1; line <= lineCount; ++line)
        WriteLine(wingDC, textOrigin.x, textOrigin.y + (line - 1) * lineHeight, ownWidth, lineHeight,
                  GetText(line));

    for (std::size_t k = 0; k < panes.size(); ++k) {
        const Pane& pane = *panes[k];
        if (separator) Draw(Point(static_cast<int16_t>(separatorAt(k)), 0), *separator, 1);
        const int column = separatorAt(k) + separator.Width() + textOrigin.x - kPaneTextShift;
        const int columnWidth =
            std::min<int>({OnThisBar(pane.Width()), rightEdge - column, separatorAt(k + 1) - column});
        for (int16_t line = 1; line <= lineCount; ++line)
            WriteLine(wingDC, column, textOrigin.y + (line - 1) * lineHeight, columnWidth, lineHeight,
                      pane.GetLine(line));
    }
}
