#include "editor/app/CMainFrame.h"

#include <algorithm>
#include <map>

#include "editor/app/CAboutDlg.h"
#include "editor/app/ToolBarImages.h"
#include "editor/dialogs/CAIPlanDlg.h"
#include "editor/model/EditorTables.h"
#include "editor/package/CPackage.h"
#include "platform/core/codepage.h"
#include "platform/display/controls.h"
#include "platform/display/dropfiles.h"
#include "platform/display/icons.h"
#include "platform/display/menus.h"
#include "platform/display/popups.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "platform/mfc/display/afxdlgs.h"

namespace {

enum : UINT {
    kFileNew = 57600,
    kFileOpen = 57601,
    kFileClose = 57602,
    kAppAbout = 57664,
    kAppExit = 57665,
    kWindowArrange = 57649,
    kWindowCascade = 57650,
    kWindowTile = 57651,
    kWindowNew = 57648,
    kFilePrint = 57607,
    kFileRecentFirst = 57616,
    kFileRecentLast = 57631,
    kFilePrintDirect = 57608,
    kFilePrintPreview = 57609,
    kClearHexProperties = 32794,
    kFileUnpack = 32796,
    kViewToolBar = 59392,
    kViewStatusBar = 59393,
};

// The status bar's panes: messages, the hex number, the altitude and the scroll-lock indicator, the
// fixed ones as wide as their strings "8888" and "Alt: 88".
constexpr UINT kIndicators[] = {ID_SEPARATOR, 105, 109, ID_INDICATOR_SCRL};
// The width of the gripper beside each docked bar.
constexpr int kGrip = 6;

// The tool bar's buttons: each one's command and its picture's place in the strip; the string of the
// command gives the prompt the status bar shows while the pointer is over it and, on its second line,
// the tip. A separator follows Save.
struct ToolButton {
    UINT command;
    int image;
};
constexpr ToolButton kToolButtons[] = {{57600, 0}, {57601, 1}, {57603, 2},
                                       {57664, 3}, {32790, 4}, {32794, 5}};
constexpr UINT kToolBarLayout[] = {57600, 57601, 57603, ID_SEPARATOR, 57664, 32790, 32794};
constexpr DWORD kHorizontalSides = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;

// The tip's window: its text on the tips' colour. A window class of its own, for a label takes its
// colours from its parent, which a tip of the top level has not.
constexpr const char* kTipClass = "VxeditToolTip";
constexpr int kTipHeight = 18;

LRESULT TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return 0;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawText(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
}

const ToolButton* ToolButtonOf(UINT command) {
    for (const ToolButton& button : kToolButtons)
        if (button.command == command) return &button;
    return nullptr;
}

// The window menu is the second-last popup of the scenario menu.
HMENU WindowMenu(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    return count >= 2 ? GetSubMenu(menu, count - 2) : nullptr;
}

}  // namespace

CMainFrame::~CMainFrame() {
    children_.clear();
    if (toolTip_ != nullptr && IsWindow(toolTip_)) DestroyWindow(toolTip_);
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
    if (toolImages_ != nullptr) DeleteObject(toolImages_);
    if (documentMenu_ != nullptr && GetMenu(m_hWnd) != documentMenu_) DestroyMenu(documentMenu_);
    if (noDocumentMenu_ != nullptr) DestroyMenu(noDocumentMenu_);
}

BOOL CMainFrame::LoadFrame(HINSTANCE resources) {
    resources_ = resources;
    noDocumentMenu_ = LoadMenu(resources, MAKEINTRESOURCE(128));
    documentMenu_ = LoadMenu(resources, MAKEINTRESOURCE(129));
    if (noDocumentMenu_ == nullptr || documentMenu_ == nullptr) return FALSE;
    // The frame's class takes the program's icon, numbered as the menu.
    if (!Create("VXLR vxedit", WS_OVERLAPPEDWINDOW, noDocumentMenu_, nullptr,
                LoadIcon(resources, MAKEINTRESOURCE(128))))
        return FALSE;
    if (!m_wndMapBar.Create(m_hWnd, CMapPainterBar::kTemplate, CMapPainterBar::kBarId) ||
        !m_wndUnitBar.Create(m_hWnd, CUnitPainterBar::kTemplate, CUnitPainterBar::kBarId) ||
        !m_wndGroupBar.Create(m_hWnd, CGroupPainterBar::kTemplate, CGroupPainterBar::kBarId))
        return FALSE;
    m_wndMapBar.Init(this);
    m_wndUnitBar.Init(this);
    m_wndGroupBar.Init();
    toolImages_ = vxedit::DrawToolBarImages();
    // The tool bar's buttons send their commands to the frame, which draws them.
    if (!m_wndToolBar.Create(m_hWnd) ||
        !m_wndToolBar.SetButtons(kToolBarLayout, static_cast<int>(std::size(kToolBarLayout))))
        return FALSE;
    for (const ToolButton& button : kToolButtons)
        ::SetWindowText(::GetDlgItem(m_wndToolBar.m_hWnd, static_cast<int>(button.command)),
                        CommandText(button.command, 1).c_str());
    DockControlBar(m_wndToolBar.m_hWnd, CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
    DockControlBar(m_wndMapBar.m_hWnd, kHorizontalSides, CBRS_ALIGN_TOP);
    DockControlBar(m_wndGroupBar.m_hWnd, kHorizontalSides, CBRS_ALIGN_TOP);
    DockControlBar(m_wndUnitBar.m_hWnd, CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, CBRS_ALIGN_RIGHT);
    if (!m_wndStatusBar.Create(m_hWnd) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return FALSE;
    for (int pane = 0; pane < 3; ++pane) SetStatusText(pane, status_[static_cast<std::size_t>(pane)]);
    Layout();
    return TRUE;
}

std::string CMainFrame::CommandText(UINT command, int line) const {
    char text[256] = {};
    LoadString(resources_, command, text, sizeof text);
    std::string lines = text;
    for (; line > 0; --line) {
        const std::size_t end = lines.find('\n');
        lines = end == std::string::npos ? std::string() : lines.substr(end + 1);
    }
    return lines.substr(0, lines.find('\n'));
}

void CMainFrame::ShowMenuPrompt(UINT item, UINT flags, bool open) {
    if (!open && flags == 0xFFFF) {
        SetStatusText(0, "Ready");
        return;
    }
    // A command's prompt is its string's first line; a pop-up, a separator or a command without a string
    // leaves the pane empty.
    SetStatusText(0, (flags & (MF_POPUP | MF_SEPARATOR)) == 0 ? CommandText(item, 0) : std::string());
}

bool CMainFrame::IsToolBarShown() const {
    return m_wndToolBar.m_hWnd != nullptr && ::IsWindowVisible(m_wndToolBar.m_hWnd);
}

void CMainFrame::DockControlBar(HWND bar, DWORD allowed, DWORD side) {
    RECT box{};
    GetWindowRect(bar, &box);
    docks_.push_back(Dock{bar, allowed, side, RECT{}, SIZE{box.right - box.left, box.bottom - box.top}});
}

DWORD CMainFrame::GetDockSide(HWND bar) const {
    for (const Dock& dock : docks_)
        if (dock.window == bar) return dock.side;
    return 0;
}

DWORD CMainFrame::SideAt(POINT client) const {
    RECT room{};
    GetClientRect(m_hWnd, &room);
    if (m_wndStatusBar.m_hWnd != nullptr && ::IsWindowVisible(m_wndStatusBar.m_hWnd))
        room.bottom = std::max<LONG>(0, room.bottom - m_wndStatusBar.GetHeight());
    const std::pair<LONG, DWORD> distances[] = {{client.x - room.left, CBRS_ALIGN_LEFT},
                                                {client.y - room.top, CBRS_ALIGN_TOP},
                                                {room.right - client.x, CBRS_ALIGN_RIGHT},
                                                {room.bottom - client.y, CBRS_ALIGN_BOTTOM}};
    return std::ranges::min(distances, {}, &std::pair<LONG, DWORD>::first).second;
}

void CMainFrame::PaintGrips() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc == nullptr) return;
    // Two raised ridges along each gripper.
    for (const Dock& dock : docks_) {
        if (dock.window == nullptr || !::IsWindowVisible(dock.window)) continue;
        const RECT& grip = dock.grip;
        const bool across = (dock.side & kHorizontalSides) != 0;
        for (int ridge = 0; ridge < 2; ++ridge) {
            const int at = 1 + 3 * ridge;
            const RECT light = across
                                   ? RECT{grip.left + at, grip.top + 2, grip.left + at + 1, grip.bottom - 2}
                                   : RECT{grip.left + 2, grip.top + at, grip.right - 2, grip.top + at + 1};
            const RECT dark = across ? RECT{light.left + 1, light.top, light.right + 1, light.bottom}
                                     : RECT{light.left, light.top + 1, light.right, light.bottom + 1};
            FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    EndPaint(m_hWnd, &paint);
}

void CMainFrame::CheckViewItem(UINT id, bool shown) {
    const UINT check = shown ? MF_CHECKED : MF_UNCHECKED;
    CheckMenuItem(documentMenu_, id, MF_BYCOMMAND | check);
    CheckMenuItem(noDocumentMenu_, id, MF_BYCOMMAND | check);
}

void CMainFrame::Layout() {
    if (m_hWnd == nullptr || m_hWndMDIClient == nullptr) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const RECT whole = client;
    if (m_wndStatusBar.m_hWnd != nullptr && ::IsWindowVisible(m_wndStatusBar.m_hWnd)) {
        const int height = m_wndStatusBar.GetHeight();
        client.bottom = std::max<LONG>(0, client.bottom - height);
        MoveWindow(m_wndStatusBar.m_hWnd, 0, client.bottom, client.right, height, TRUE);
    }
    // The bars of the left and right sides down the whole height, then those of the top and bottom across
    // the width they leave, each beside its gripper; the scenario windows take the room in the middle. When
    // a top or bottom bar would not fit whole beside the side bars (a small screen), the top and bottom
    // bars go first across the whole width and the side bars stand in the height they leave.
    RECT room{0, 0, client.right, client.bottom};
    const auto shown = [](const Dock& dock) {
        return dock.window != nullptr && ::IsWindowVisible(dock.window);
    };
    const auto isAcross = [](const Dock& dock) { return (dock.side & kHorizontalSides) != 0; };
    const auto sizeOf = [&](const Dock& dock) {
        return dock.window == m_wndToolBar.m_hWnd ? m_wndToolBar.CalcFixedLayout(isAcross(dock)) : dock.size;
    };
    LONG sides = 0, widest = 0;
    for (const Dock& dock : docks_) {
        if (!shown(dock)) continue;
        if (isAcross(dock))
            widest = std::max<LONG>(widest, sizeOf(dock).cx + kGrip);
        else
            sides += sizeOf(dock).cx;
    }
    const bool acrossFirst = widest > room.right - sides;
    const auto place = [&](Dock& dock) {
        const bool across = isAcross(dock);
        if (dock.window == m_wndToolBar.m_hWnd) m_wndToolBar.SetHorizontal(across);
        const SIZE size = sizeOf(dock);
        const LONG thick = across ? size.cy : size.cx;
        RECT band{};
        switch (dock.side) {
            case CBRS_ALIGN_TOP:
                band = RECT{room.left, room.top, room.right, room.top + thick};
                room.top = band.bottom;
                break;
            case CBRS_ALIGN_BOTTOM:
                band = RECT{room.left, room.bottom - thick, room.right, room.bottom};
                room.bottom = band.top;
                break;
            case CBRS_ALIGN_LEFT:
                band = RECT{room.left, room.top, room.left + thick, room.bottom};
                room.left = band.right;
                break;
            default:
                band = RECT{room.right - thick, room.top, room.right, room.bottom};
                room.right = band.left;
                break;
        }
        dock.grip = across ? RECT{band.left, band.top, band.left + kGrip, band.bottom}
                           : RECT{band.left, band.top, band.right, band.top + kGrip};
        if (across)
            MoveWindow(dock.window, band.left + kGrip, band.top,
                       std::max<LONG>(0, band.right - band.left - kGrip), band.bottom - band.top, TRUE);
        else
            MoveWindow(dock.window, band.left, band.top + kGrip, band.right - band.left,
                       std::max<LONG>(0, band.bottom - band.top - kGrip), TRUE);
    };
    for (const bool across : {acrossFirst, !acrossFirst})
        for (Dock& dock : docks_)
            if (shown(dock) && isAcross(dock) == across) place(dock);
    // The unit painter keeps its Drop box in the height it was given.
    if (m_wndUnitBar.m_hWnd != nullptr) m_wndUnitBar.FitToHeight();
    MoveWindow(m_hWndMDIClient, room.left, room.top, std::max<LONG>(0, room.right - room.left),
               std::max<LONG>(0, room.bottom - room.top), TRUE);
    InvalidateRect(m_hWnd, nullptr, TRUE);

    // A print preview covers the whole client.
    if (previewWindow_ != nullptr && IsWindow(previewWindow_))
        MoveWindow(previewWindow_, 0, 0, whole.right, whole.bottom, TRUE);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            Layout();
            return result;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item == nullptr || item->CtlType != ODT_BUTTON || ToolButtonOf(item->CtlID) == nullptr) break;
            DrawToolButton(*item);
            return TRUE;
        }
        case WM_SETCURSOR:
            // Over a frame disabled under a dialog no tip shows.
            ShowToolTip(static_cast<SHORT>(LOWORD(lParam)) == HTERROR ? nullptr
                                                                      : reinterpret_cast<HWND>(wParam));
            break;
        case WM_COMMAND:
            // A command given hides the tip, as a press on its button does: the dialog it opens may stand
            // where the tip was.
            ShowToolTip(nullptr);
            break;
        case WM_PAINT:
            PaintGrips();
            return 0;
        case WM_LBUTTONDOWN: {
            // A press on a bar's gripper takes the bar up until the button is let go.
            const POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            for (std::size_t i = 0; i < docks_.size(); ++i)
                if (::IsWindowVisible(docks_[i].window) && at.x >= docks_[i].grip.left &&
                    at.x < docks_[i].grip.right && at.y >= docks_[i].grip.top &&
                    at.y < docks_[i].grip.bottom) {
                    dragging_ = static_cast<int>(i);
                    SetCapture(m_hWnd);
                    return 0;
                }
            break;
        }
        case WM_BARCAPTIONDOWN:
            // A painter's caption takes it up as its gripper does.
            for (std::size_t i = 0; i < docks_.size(); ++i)
                if (docks_[i].window == reinterpret_cast<HWND>(wParam)) {
                    dragging_ = static_cast<int>(i);
                    SetCapture(m_hWnd);
                    return TRUE;
                }
            return FALSE;
        case WM_LBUTTONUP: {
            if (dragging_ < 0) break;
            // Let go near a side the bar may dock on, it docks there; elsewhere it stays where it was.
            Dock& dock = docks_[static_cast<std::size_t>(dragging_)];
            dragging_ = -1;
            ReleaseCapture();
            const DWORD side =
                SideAt(POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
            if ((dock.allowed & side) != 0 && side != dock.side) {
                // The bar goes outermost on its new side.
                Dock moved = dock;
                moved.side = side;
                std::erase_if(docks_, [&](const Dock& each) { return each.window == moved.window; });
                docks_.insert(docks_.begin(), moved);
                Layout();
            }
            return 0;
        }
        case WM_INITMENUPOPUP:
            UpdateMenu(reinterpret_cast<HMENU>(wParam));
            break;
        case WM_MENUSELECT:
            ShowMenuPrompt(LOWORD(wParam), HIWORD(wParam), lParam != 0);
            return 0;
        case WM_DROPFILES: {
            // Each scenario file let go on the frame opens as a scenario of its own.
            auto drop = reinterpret_cast<HDROP>(wParam);
            const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
            std::vector<std::string> paths;
            for (UINT i = 0; i < count; ++i) {
                std::string path(DragQueryFile(drop, i, nullptr, 0), '\0');
                DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
                paths.push_back(std::move(path));
            }
            DragFinish(drop);
            SetForegroundWindow(m_hWnd);
            for (const std::string& path : paths)
                if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path.c_str());
            ShowDocuments();
            return 0;
        }
        case CChildFrame::kChildGone:
            ShowDocuments();
            return 0;
        case CChildFrame::kTitleChanged:
            UpdateFrameTitles();
            return 0;
        case WM_CLOSE: {
            // Every modified scenario asks first, once however many windows show it; Cancel keeps the
            // program.
            std::vector<CDocument*> asked;
            for (const auto& child : children_) {
                CDocument* document = child->GetDocument();
                if (document == nullptr || std::ranges::find(asked, document) != asked.end()) continue;
                asked.push_back(document);
                if (!document->SaveModified()) return 0;
            }
            DestroyWindow(m_hWnd);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        default:
            break;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::ShowDocuments() {
    // Children whose window or scenario went. A scenario goes with the last of its windows; a window
    // closed beside others of its scenario takes only its own view.
    std::erase_if(children_, [&](const std::unique_ptr<CChildFrame>& child) {
        bool held = false;
        for (int i = 0; i < scenarios_.GetDocumentCount(); ++i)
            held = held || scenarios_.GetDocument(i) == child->GetDocument();
        if (held && child->m_hWnd != nullptr) return false;
        if (!held) return true;
        if (CountWindowsOf(child->GetDocument()) > 0)
            scenarios_.RemoveView(&child->GetView());
        else
            scenarios_.CloseDocument(child->GetDocument());
        return true;
    });
    for (int i = 0; i < scenarios_.GetDocumentCount(); ++i) {
        CDocument* document = scenarios_.GetDocument(i);
        auto* view = dynamic_cast<CVxeditView*>(scenarios_.GetView(document));
        if (view == nullptr || std::ranges::any_of(children_, [&](const auto& child) {
                return child->GetDocument() == document;
            }))
            continue;
        auto child = std::make_unique<CChildFrame>(*view);
        view->OnInitialUpdate();
        if (!child->Create(document->GetTitle().c_str(), this)) {
            scenarios_.CloseDocument(document);
            --i;
            continue;
        }
        view->SetWindow(child->m_hWnd);
        view->OnActivateView();
        children_.push_back(std::move(child));
    }
    UpdateFrameTitles();
    ShowMenu();
}

void CMainFrame::ShowMenu() {
    HMENU wanted = children_.empty() ? noDocumentMenu_ : documentMenu_;
    if (GetMenu(m_hWnd) != wanted) MDISetMenu(wanted, children_.empty() ? nullptr : WindowMenu(wanted));
    DrawMenuBar(m_hWnd);
}

int CMainFrame::CountWindowsOf(const CDocument* document) const {
    return static_cast<int>(std::ranges::count_if(children_, [&](const std::unique_ptr<CChildFrame>& child) {
        return child->m_hWnd != nullptr && child->GetDocument() == document;
    }));
}

void CMainFrame::OpenNewWindow() {
    CChildFrame* active = GetActiveChild();
    CDocument* document = active != nullptr ? active->GetDocument() : nullptr;
    if (document == nullptr) return;
    auto* view = dynamic_cast<CVxeditView*>(scenarios_.CreateNewView(document));
    if (view == nullptr) return;
    view->OnInitialUpdate();
    auto child = std::make_unique<CChildFrame>(*view);
    const std::string title = document->GetTitle() + ":" + std::to_string(CountWindowsOf(document) + 1);
    if (!child->Create(title.c_str(), this)) {
        scenarios_.RemoveView(view);
        return;
    }
    view->SetWindow(child->m_hWnd);
    view->OnActivateView();
    children_.push_back(std::move(child));
    UpdateFrameTitles();
}

CChildFrame* CMainFrame::GetActiveChild() const {
    return dynamic_cast<CChildFrame*>(MDIGetActive());
}

void CMainFrame::OpenFile() {
    CFileDialog dialog(TRUE, "scn", nullptr, OFN_HIDEREADONLY, "Scenario Files (*.scn)|*.scn||", m_hWnd);
    if (dialog.DoModal() != IDOK) return;
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(dialog.GetPathName().c_str());
}

void CMainFrame::OnFileUnpack() {
    CFileDialog dialog(TRUE, "psf", nullptr, OFN_HIDEREADONLY, "Packed Scenario Files|*.psf||", m_hWnd);
    if (dialog.DoModal() != IDOK) return;
    CPackage package;
    package.SetFiles(dialog.GetPathName(), "", "", "", "");
    package.SetMode(false);
    package.DoModal();
}

BOOL CMainFrame::OnCommand(UINT id, UINT code) {
    const BOOL handled = RouteCommand(id, code);
    // A command may have renamed a scenario (Save As) or opened or closed its windows.
    UpdateFrameTitles();
    return handled;
}

void CMainFrame::UpdateFrameTitles() {
    std::map<const CDocument*, int> numbers;
    for (const auto& child : children_) {
        const CDocument* document = child->GetDocument();
        if (child->m_hWnd == nullptr || document == nullptr) continue;
        // Each window of a scenario shown in several is numbered in the order they were opened.
        std::string title = document->GetTitle();
        if (CountWindowsOf(document) > 1) title += ":" + std::to_string(++numbers[document]);
        char shown[256] = {};
        ::GetWindowText(child->m_hWnd, shown, sizeof shown);
        if (title != shown) ::SetWindowText(child->m_hWnd, title.c_str());
    }
    // The frame names the active scenario's window after its own title; a maximised window is named by the
    // MDI frame itself, in brackets.
    std::string title = EditorTitle;
    const CChildFrame* active = GetActiveChild();
    if (active != nullptr && active->m_hWnd != nullptr && !::IsZoomed(active->m_hWnd)) {
        char child[256] = {};
        ::GetWindowText(active->m_hWnd, child, sizeof child);
        title += std::string(" - ") + child;
    }
    char shown[256] = {};
    ::GetWindowText(m_hWnd, shown, sizeof shown);
    if (title != shown) ::SetWindowText(m_hWnd, title.c_str());
}

BOOL CMainFrame::RouteCommand(UINT id, UINT code) {
    (void)code;
    CChildFrame* active = GetActiveChild();
    auto* document = active != nullptr ? dynamic_cast<CVxeditDoc*>(active->GetDocument()) : nullptr;
    switch (id) {
        case kFileNew:
            scenarios_.OpenDocumentFile(nullptr);
            break;
        case kFileOpen:
            OpenFile();
            break;
        case kFileUnpack:
            OnFileUnpack();
            return TRUE;
        case kFileClose:
            if (active != nullptr) ::SendMessage(active->m_hWnd, WM_CLOSE, 0, 0);
            break;
        case kAppAbout: {
            CAboutDlg about(m_hWnd);
            about.DoModal();
            break;
        }
        case kAppExit:
            PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            return TRUE;
        case CMapPainterBar::kBarId:
        case CUnitPainterBar::kBarId:
        case CGroupPainterBar::kBarId: {
            // Shows or hides the bar, checking its item while it shows.
            HWND bar = id == CMapPainterBar::kBarId    ? m_wndMapBar.m_hWnd
                       : id == CUnitPainterBar::kBarId ? m_wndUnitBar.m_hWnd
                                                       : m_wndGroupBar.m_hWnd;
            ::ShowWindow(bar, ::IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
            CheckViewItem(id, ::IsWindowVisible(bar) != FALSE);
            Layout();
            return TRUE;
        }
        case kViewToolBar:
        case kViewStatusBar: {
            // Shows or hides the bar, checking its item while it shows.
            const bool show =
                id == kViewToolBar ? !IsToolBarShown() : !::IsWindowVisible(m_wndStatusBar.m_hWnd);
            ::ShowWindow(id == kViewToolBar ? m_wndToolBar.m_hWnd : m_wndStatusBar.m_hWnd,
                         show ? SW_SHOW : SW_HIDE);
            CheckViewItem(id, show);
            Layout();
            return TRUE;
        }
        case kWindowNew:
            OpenNewWindow();
            return TRUE;
        case kWindowArrange:
            MDIIconArrange();
            return TRUE;
        case kWindowCascade:
            MDICascade();
            return TRUE;
        case kWindowTile:
            MDITile();
            return TRUE;
        case kFileRecentFirst:
        case kFileRecentFirst + 1:
        case kFileRecentFirst + 2:
        case kFileRecentFirst + 3:
            OpenRecentFile(static_cast<int>(id - kFileRecentFirst));
            break;
        case kFilePrint:
        case kFilePrintDirect:
            // The active scenario's picture, to a file.
            if (active == nullptr) return FALSE;
            active->GetView().OnFilePrint(id == kFilePrintDirect, m_hWnd);
            return TRUE;
        case kFilePrintPreview:
            if (active == nullptr) return FALSE;
            active->GetView().OnFilePrintPreview(m_hWnd);
            previewWindow_ = active->GetView().GetPreviewWindow();
            return TRUE;
        case kClearHexProperties:
            if (active == nullptr) return FALSE;
            active->GetView().OnClearHexProperties();
            break;
        default:
            if (document == nullptr || !document->IsCommandEnabled(id) || !document->OnCommand(id))
                return FALSE;
            break;
    }
    ShowDocuments();
    if (CChildFrame* shown = GetActiveChild()) InvalidateRect(shown->m_hWnd, nullptr, FALSE);
    return TRUE;
}

void CMainFrame::DrawToolButton(const DRAWITEMSTRUCT& item) {
    const ToolButton* button = ToolButtonOf(item.CtlID);
    HDC dc = item.hDC;
    const RECT box = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    // A raised edge, sunk while pushed.
    const auto line = [dc](int x0, int y0, int x1, int y1, int colour) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    const int light = pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    const int dark = pushed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    line(box.left, box.bottom - 1, box.left, box.top, light);
    line(box.left, box.top, box.right - 1, box.top, light);
    line(box.right - 1, box.top, box.right - 1, box.bottom - 1, dark);
    line(box.right - 1, box.bottom - 1, box.left - 1, box.bottom - 1, dark);
    if (toolImages_ == nullptr || button == nullptr) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, toolImages_);
    const int shift = pushed ? 1 : 0;
    BitBlt(dc, box.left + (box.right - box.left - vxedit::kToolImageWidth) / 2 + shift,
           box.top + (box.bottom - box.top - vxedit::kToolImageHeight) / 2 + shift, vxedit::kToolImageWidth,
           vxedit::kToolImageHeight, memory, button->image * vxedit::kToolImageWidth, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CMainFrame::ShowToolTip(HWND under) {
    const bool tool = under != nullptr && GetParent(under) == m_wndToolBar.m_hWnd &&
                      ToolButtonOf(static_cast<UINT>(::GetDlgCtrlID(under))) != nullptr;
    if (under == tipButton_) return;
    tipButton_ = tool ? under : nullptr;
    if (!tool) {
        if (toolTip_ != nullptr) ::ShowWindow(toolTip_, SW_HIDE);
        SetStatusText(0, "Ready");
        return;
    }
    const ToolButton* button = ToolButtonOf(static_cast<UINT>(::GetDlgCtrlID(under)));
    // Fly-by help in the status bar, and the tip just below the button.
    SetStatusText(0, CommandText(button->command, 0));
    const std::string tip = CommandText(button->command, 1);
    RECT box{};
    GetWindowRect(under, &box);
    const int width = 8 + 7 * static_cast<int>(tip.size());
    if (toolTip_ == nullptr) {
        WNDCLASS tipClass{};
        tipClass.lpfnWndProc = TipProc;
        tipClass.lpszClassName = kTipClass;
        RegisterClass(&tipClass);
        toolTip_ = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTipClass, "", WS_POPUP | WS_BORDER, 0, 0,
                                  0, 0, m_hWnd, nullptr, nullptr, nullptr);
    }
    if (toolTip_ == nullptr) return;
    ::SetWindowText(toolTip_, tip.c_str());
    // Above the button where the screen ends below it (a bar docked at the bottom), and moved in from the
    // screen's edge where it would pass it (a button at the right end of the bar).
    LONG top = box.bottom + 2;
    if (top + kTipHeight > platform::UsableScreenArea().bottom) top = box.top - 2 - kTipHeight;
    const POINT at = platform::PopupOnScreen(POINT{box.left, top}, SIZE{width, kTipHeight});
    SetWindowPos(toolTip_, nullptr, at.x, at.y, width, kTipHeight, SWP_NOACTIVATE | SWP_NOZORDER);
    ::ShowWindow(toolTip_, SW_SHOWNOACTIVATE);
}

void CMainFrame::UpdateRecentFiles(HMENU popup) {
    // The entries (or the greyed placeholder) stand where the first of them stands.
    int at = -1;
    for (int position = GetMenuItemCount(popup) - 1; position >= 0; --position) {
        const UINT id = GetMenuItemID(popup, position);
        if (id < kFileRecentFirst || id > kFileRecentLast) continue;
        DeleteMenu(popup, static_cast<UINT>(position), MF_BYPOSITION);
        at = position;
    }
    if (at == -1) return;
    CWinApp* app = AfxGetApp();
    const int count = app != nullptr ? app->GetRecentFileCount() : 0;
    if (count == 0) {
        InsertMenu(popup, static_cast<UINT>(at), MF_BYPOSITION | MF_STRING | MF_GRAYED, kFileRecentFirst,
                   "Recent File");
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The list holds the system's UTF-8 paths; a menu shows the windows' page, and an '&' of the path
        // doubled so that it shows as itself rather than marking a shortcut.
        std::string text = "&" + std::to_string(i + 1) + " ";
        for (char c : platform::PageFromUtf8(app->GetRecentFile(i)))
            text += c == '&' ? "&&" : std::string(1, c);
        InsertMenu(popup, static_cast<UINT>(at + i), MF_BYPOSITION | MF_STRING,
                   kFileRecentFirst + static_cast<UINT>(i), text.c_str());
    }
}

void CMainFrame::OpenRecentFile(int index) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || index >= app->GetRecentFileCount()) return;
    // A file that no longer opens leaves the list.
    if (app->OpenDocumentFile(app->GetRecentFile(index).c_str()) == nullptr) app->RemoveRecentFile(index);
}

void CMainFrame::UpdateMenu(HMENU popup) {
    UpdateRecentFiles(popup);
    // The Reface items show as arrows, each time their menu opens.
    for (UINT id = CVxeditDoc::ID_REFACE_W; id < CVxeditDoc::ID_REFACE_W + 6; ++id)
        if (HBITMAP arrow = CVxeditView::RefaceBitmap(id);
            arrow != nullptr && GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            ModifyMenu(popup, id, MF_BYCOMMAND | MF_BITMAP, id, reinterpret_cast<LPCSTR>(arrow));
    CChildFrame* active = GetActiveChild();
    auto* document = active != nullptr ? dynamic_cast<CVxeditDoc*>(active->GetDocument()) : nullptr;
    for (UINT id :
         {CVxeditDoc::ID_HEX_PROPERTIES, CVxeditDoc::ID_CLEAR_HEX_PROPERTIES, CVxeditDoc::ID_ADD_TO_GROUP}) {
        const bool enabled = document != nullptr && document->IsCommandEnabled(id);
        EnableMenuItem(popup, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

void CMainFrame::SetStatusText(int pane, const std::string& text) {
    if (pane < 0 || pane >= static_cast<int>(status_.size())) return;
    status_[static_cast<std::size_t>(pane)] = text;
    m_wndStatusBar.SetPaneText(pane, text);
}

void CMainFrame::EnablePainters() {
    if (m_wndUnitBar.m_hWnd != nullptr) m_wndUnitBar.Enable();
    if (m_wndGroupBar.m_hWnd != nullptr) m_wndGroupBar.Enable();
}

void CMainFrame::DisablePainters() {
    if (m_wndUnitBar.m_hWnd != nullptr) m_wndUnitBar.Disable();
    if (m_wndGroupBar.m_hWnd != nullptr) m_wndGroupBar.Disable();
}

void CMainFrame::SetGroupBarDocView(CVxeditDoc* document, CView* view) {
    if (m_wndGroupBar.m_hWnd != nullptr) m_wndGroupBar.SetDocView(document, view);
}

void CMainFrame::SetGroupList(std::vector<std::unique_ptr<CGroup>>* groups) {
    if (m_wndGroupBar.m_hWnd == nullptr) return;
    if (groups != nullptr)
        m_wndGroupBar.SetGroupList(groups);
    else
        m_wndGroupBar.ClearGroupList();
}

void CMainFrame::HighlightGroup() {
    if (m_wndGroupBar.m_hWnd != nullptr) m_wndGroupBar.Highlight();
}

void CMainFrame::RefreshGroups() {
    if (m_wndGroupBar.m_hWnd != nullptr) m_wndGroupBar.RefreshGroups();
}

void CMainFrame::SelectGroupOfLeader(const CLeader* leader) {
    if (m_wndGroupBar.m_hWnd != nullptr) m_wndGroupBar.SelectGroupOfLeader(leader);
}

void CMainFrame::RefreshUnitPainter() {
    if (m_wndUnitBar.m_hWnd != nullptr) m_wndUnitBar.Refill();
}

void CMainFrame::RunPlanDialog(CGroup& group) {
    (void)group;  // the dialog shows the scenario's active group, which this is
    if (planDocument_ == nullptr) return;
    CAIPlanDlg plan(m_hWnd);
    plan.SetDocument(&planDocument_->GetScenario());
    plan.DoModal();
}
