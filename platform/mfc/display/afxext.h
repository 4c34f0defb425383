// The frame's status bar: a row of panes along the bottom of a frame window, the first showing the
// program's messages and the others each as wide as the text of its indicator string.
#pragma once

#include <string>
#include <vector>

#include "platform/display/gdi.h"
#include "platform/mfc/afxwin.h"

#define ID_SEPARATOR 0
#define ID_INDICATOR_SCRL 0xE703
#define AFX_IDW_STATUS_BAR 0xE801
#define VK_SCROLL 0x91
#define AFX_IDW_TOOLBAR 0xE800

// The sides of a frame a bar docks on.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L

class CStatusBar : public CWnd {
  public:
    CStatusBar() = default;
    // Destroys the window.
    ~CStatusBar() override;

    // The bar's window, a child of `parent` with the id `id` and a border along its top; FALSE when it
    // cannot be made or is made already.
    BOOL Create(HWND parent, UINT id = AFX_IDW_STATUS_BAR);
    // The panes, one an id: ID_SEPARATOR for the pane of messages, which takes the room the others
    // leave; any other for a pane as wide as the resources' string of that id (FALSE when there is no such
    // string). The scroll-lock indicator shows its text only while scroll lock is on.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(panes_.size()); }
    UINT GetItemID(int index) const;
    // FALSE for a pane that does not exist; `update` repaints the pane at once.
    BOOL SetPaneText(int index, const std::string& text, BOOL update = TRUE);
    std::string GetPaneText(int index) const;
    // The pane's place in the bar's client area; empty for a pane that does not exist.
    void GetItemRect(int index, RECT* rect) const;
    // The height the bar takes along the bottom of its frame.
    int GetHeight() const;

  private:
    struct Pane {
        UINT id = 0;
        int width = 0;  // the text's width; 0 for the pane of messages
        std::string text;
    };
    friend LRESULT StatusBarProc(HWND, UINT, WPARAM, LPARAM);
    void Paint();
    HFONT Font() const;

    std::vector<Pane> panes_;
};

// The frame's tool bar: a row of buttons, or a column while it is docked on a left or right side, each
// sending its command to the bar's parent, which also draws them (WM_DRAWITEM) and answers the pointer
// over them (WM_SETCURSOR).
class CToolBar : public CWnd {
  public:
    static constexpr int kButtonWidth = 23;
    static constexpr int kButtonHeight = 22;
    static constexpr int kSeparator = 8;
    static constexpr int kBorder = 3;

    CToolBar() = default;
    // Destroys the window.
    ~CToolBar() override;

    // The bar's window, a child of `parent` with the id `id`; FALSE when it cannot be made or is made
    // already.
    BOOL Create(HWND parent, UINT id = AFX_IDW_TOOLBAR);
    // One owner-drawn button a command id, with a gap for ID_SEPARATOR; FALSE when a button cannot be made.
    BOOL SetButtons(const UINT* ids, int count);
    // The buttons in a row (horizontal) or a column, and the size the bar then takes.
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return horizontal_; }
    SIZE CalcFixedLayout(bool horizontal) const;

  private:
    friend LRESULT ToolBarProc(HWND, UINT, WPARAM, LPARAM);

    std::vector<UINT> ids_;
    bool horizontal_ = true;
};
