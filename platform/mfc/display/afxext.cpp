// The status bar's window: it finds its object through the window's user data and draws its panes.
#include "platform/mfc/display/afxext.h"

#include <algorithm>

#include "platform/core/win32/input.h"
#include "platform/core/win32/resources.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "platform/mfc/display/afxcmn.h"

namespace {

// Implements two child windows of a frame, a status bar that lays out and paints its own text
// panes and a tool bar that places owner-drawn buttons. Each Create registers a window class,
// makes the window and then stores the object in the window's user data, from which the window
// procedure finds it again. WM_NCDESTROY clears m_hWnd, so an object can outlive its window.
// Status pane places are worked out afresh from the client area for each paint or pane update,
// while tool bar buttons are moved only by SetHorizontal, so Create has to come before SetButtons.
constexpr const char* kStatusBarClass = "VxStatusBar";
constexpr int kMargin = 3;  // inside a pane, either side of its text
constexpr int kGap = 2;     // between panes and at the bar's ends
constexpr int kTopBorder = 2;

// Draws a one-pixel edge that is dark above and to the left, light below and to the right, which
// makes the pane look pressed in. The light strips come last and so own the two corners they share
// with the dark ones.
void Sunken(HDC dc, const RECT& r) {
    const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &left, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &right, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

}  // namespace

LRESULT StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until Create has stored the pointer, so messages sent while CreateWindow is still
    // running get the default handling.
    auto* bar = reinterpret_cast<CStatusBar*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (bar != nullptr && message == WM_PAINT) {
        bar->Paint();
        return 0;
    }
    // Fixed panes hang from the right end, so a new width moves them and the whole bar has to be
    // redrawn.
    if (bar != nullptr && message == WM_SIZE) InvalidateRect(window, nullptr, TRUE);
    if (bar != nullptr && message == WM_NCDESTROY) bar->m_hWnd = nullptr;
    return DefWindowProc(window, message, wParam, lParam);
}

CStatusBar::~CStatusBar() {
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        // Cutting the link first keeps the messages of the destruction, WM_NCDESTROY among them,
        // away from an object that is going.
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

BOOL CStatusBar::Create(HWND parent, UINT id) {
    if (m_hWnd != nullptr) return FALSE;
    WNDCLASS barClass{};
    barClass.lpfnWndProc = StatusBarProc;
    // Windows takes a system colour index plus one in place of a brush handle.
    barClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    barClass.lpszClassName = kStatusBarClass;
    RegisterClass(&barClass);
    // The window starts with no width; whoever lays out the frame gives it its place.
    HWND window = CreateWindow(kStatusBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, GetHeight(), parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (window == nullptr) return FALSE;
    m_hWnd = window;
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return TRUE;
}

HFONT CStatusBar::Font() const {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    // The new panes are gathered aside, so a missing string leaves the bar's present panes as they
    // were.
    std::vector<Pane> panes;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    bool found = true;
    // Null ids skip the loop, which leaves the bar with no panes and still answers TRUE.
    for (int i = 0; i < count && ids != nullptr; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (pane.id != ID_SEPARATOR) {
            char text[128] = {};
            // A missing string is only noted here, so that the device context is still restored
            // and released below.
            if (LoadString(AfxGetResourceHandle(), pane.id, text, sizeof text) <= 0) found = false;
            SIZE size{};
            GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
            // The width is fixed by the indicator string; SetPaneText later changes the text but
            // not the room it has.
            pane.width = size.cx;
            // The indicator's pane shows its string while its key is on.
            if (pane.id == ID_INDICATOR_SCRL) pane.text = text;
        }
        panes.push_back(std::move(pane));
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (!found) return FALSE;
    panes_ = std::move(panes);
    if (m_hWnd != nullptr) InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const {
    // An index out of range answers 0, the same value as ID_SEPARATOR.
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].id : 0;
}

BOOL CStatusBar::SetPaneText(int index, const std::string& text, BOOL update) {
    if (index < 0 || index >= GetCount()) return FALSE;
    panes_[static_cast<std::size_t>(index)].text = text;
    if (m_hWnd != nullptr) {
        RECT box{};
        GetItemRect(index, &box);
        // Only this pane's box is marked for painting. Without the update the new text appears
        // when the next WM_PAINT is handled.
        InvalidateRect(m_hWnd, &box, TRUE);
        if (update) UpdateWindow(m_hWnd);
    }
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : std::string();
}

int CStatusBar::GetHeight() const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Text height, a margin above and below, the top border and two pixels more: a 13-pixel font
    // gives 13 + 6 + 2 + 2 = 23.
    return metrics.tmHeight + 2 * kMargin + kTopBorder + 2;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    if (rect == nullptr) return;
    *rect = RECT{0, 0, 0, 0};
    // The layout hangs on the client width, so without a window the rectangle stays empty.
    if (index < 0 || index >= GetCount() || m_hWnd == nullptr) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The fixed panes from the right end, the pane of messages in what they leave.
    int right = client.right - kGap;
    int messagesRight = right;
    std::vector<RECT> boxes(panes_.size());
    // Goes from the last pane to the first, each ending two pixels left of its neighbour. In a bar
    // 300 wide, a single fixed pane with a 40-pixel text spans 252 to 298, and messages may then
    // reach as far as 250.
    for (std::size_t i = panes_.size(); i-- > 0;) {
        if (panes_[i].id == ID_SEPARATOR) continue;
        const int left = std::max(0, right - panes_[i].width - 2 * kMargin);
        boxes[i] = RECT{left, kTopBorder + 1, right, client.bottom - 1};
        right = left - kGap;
        messagesRight = right;
    }
    int left = kGap;
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == ID_SEPARATOR) {
            // When the fixed panes use up the bar, max makes this box empty instead of turning it
            // inside out. The first separator takes all the remaining room, so a further one gets
            // no width.
            boxes[i] = RECT{left, kTopBorder + 1, std::max(left, messagesRight), client.bottom - 1};
            left = boxes[i].right + kGap;
        }
    *rect = boxes[static_cast<std::size_t>(index)];
}

void CStatusBar::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const RECT border{0, 0, client.right, 1};
    FillRect(dc, &border, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetCount(); ++i) {
        RECT box{};
        GetItemRect(i, &box);
        Sunken(dc, box);
        const Pane& pane = panes_[static_cast<std::size_t>(i)];
        // The low bit of GetKeyState is the toggle, not whether the key is held down. The sunken
        // box is already drawn, so the pane stays visible but blank while scroll lock is off.
        if (pane.id == ID_INDICATOR_SCRL && (GetKeyState(VK_SCROLL) & 1) == 0) continue;
        RECT text{box.left + kMargin, box.top, box.right - kMargin, box.bottom};
        DrawText(dc, pane.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    EndPaint(m_hWnd, &paint);
}

namespace {
constexpr const char* kToolBarClass = "VxToolBar";
}  // namespace

// Buttons notify their own parent, which is the bar, so the bar passes WM_COMMAND and WM_DRAWITEM
// one level up and hands back the parent's answer. The remaining messages get the default
// handling.
LRESULT ToolBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = reinterpret_cast<CToolBar*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // The buttons' commands and drawing are the parent's.
    if (bar != nullptr && (message == WM_COMMAND || message == WM_DRAWITEM))
        return SendMessage(GetParent(window), message, wParam, lParam);
    if (bar != nullptr && message == WM_NCDESTROY) bar->m_hWnd = nullptr;
    return DefWindowProc(window, message, wParam, lParam);
}

CToolBar::~CToolBar() {
    // The user data still points here, so ToolBarProc clears m_hWnd on WM_NCDESTROY while the
    // object's members still exist.
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

BOOL CToolBar::Create(HWND parent, UINT id) {
    if (m_hWnd != nullptr) return FALSE;
    {
        // Once a platform: registering again leaves the class as it is.
        WNDCLASS barClass{};
        barClass.lpfnWndProc = ToolBarProc;
        barClass.lpszClassName = kToolBarClass;
        barClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        RegisterClass(&barClass);
    }
    m_hWnd = CreateWindow(kToolBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (m_hWnd == nullptr) return FALSE;
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    if (m_hWnd == nullptr || ids == nullptr || count < 0) return FALSE;
    // Separators are kept in the list too, as they mark the gaps for the layout.
    ids_.assign(ids, ids + count);
    for (UINT id : ids_) {
        if (id == ID_SEPARATOR) continue;
        // The command id doubles as the control id, by which SetHorizontal finds the button again.
        if (CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, kButtonWidth,
                         kButtonHeight, m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                         nullptr) == nullptr)
            return FALSE;
    }
    // The buttons were all made at (0, 0); this gives them their places.
    SetHorizontal(horizontal_);
    return TRUE;
}

// Adds up the same steps that SetHorizontal takes, so the two must change together. Three buttons
// and a separator make 6 + 69 + 8 = 83 by 28 in a row, or 29 by 6 + 66 + 8 = 80 in a column.
SIZE CToolBar::CalcFixedLayout(bool horizontal) const {
    int along = 2 * kBorder;
    for (UINT id : ids_)
        along += id == ID_SEPARATOR ? kSeparator : (horizontal ? kButtonWidth : kButtonHeight);
    return horizontal ? SIZE{along, kButtonHeight + 2 * kBorder} : SIZE{kButtonWidth + 2 * kBorder, along};
}

// Walks the ids in order with a running offset. A separator has no window and only moves the
// offset on: in a row of button, separator, button, the buttons stand at 3 and at 3 + 23 + 8 = 34.
void CToolBar::SetHorizontal(bool horizontal) {
    horizontal_ = horizontal;
    int at = kBorder;
    for (UINT id : ids_) {
        if (id == ID_SEPARATOR) {
            at += kSeparator;
            continue;
        }
        HWND button = GetDlgItem(m_hWnd, static_cast<int>(id));
        if (horizontal)
            MoveWindow(button, at, kBorder, kButtonWidth, kButtonHeight, TRUE);
        else
            MoveWindow(button, kBorder, at, kButtonWidth, kButtonHeight, TRUE);
        at += horizontal ? kButtonWidth : kButtonHeight;
    }
}
