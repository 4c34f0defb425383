// The editor's main frame: the menus, the map painter along the top and the unit painter on the right
// of the scenario windows, the commands of the menus routed to the frame, the active scenario and its
// view, and a child frame for each scenario the template holds.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/CChildFrame.h"
#include "editor/bars/CGroupPainterBar.h"
#include "editor/bars/CMapPainterBar.h"
#include "editor/bars/CUnitPainterBar.h"
#include "editor/dialogs/DialogQuestions.h"
#include "platform/display/controls.h"
#include "platform/mfc/afxdoc.h"
#include "platform/mfc/display/afxext.h"

class CMainFrame : public CMDIFrameWnd,
                   public DialogQuestionsAs<DocumentFrame>,
                   public ViewFrame,
                   public PainterFrame {
  public:
    // The scenarios of `scenarios` are shown in the frame's child windows.
    explicit CMainFrame(CDocTemplate& scenarios) : scenarios_(scenarios) {}
    ~CMainFrame() override;

    // Makes the window with menu 128, its class with icon 128, and the painter bars; FALSE when a window
    // cannot be made.
    BOOL LoadFrame(HINSTANCE resources);
    // A child frame for every scenario that has none, and none left for a scenario that is gone.
    void ShowDocuments();
    // Destroys the child frames, leaving the scenarios open.
    void DestroyChildren() { children_.clear(); }

    BOOL OnCommand(UINT id, UINT code) override;
    CChildFrame* GetActiveChild() const;
    // The scenario's windows that are open.
    int CountWindowsOf(const CDocument* document) const;

    int GetMapPaintMode() override { return m_wndMapBar.GetMode(); }
    int GetPaintAltitude() override { return m_wndMapBar.GetTypedAltitude(); }
    const CBaseUnit* GetUnitToDrop() override { return m_wndUnitBar.GetUnitToDrop(); }
    bool IsDropOn() override { return m_wndUnitBar.IsDropOn(); }
    void SetStatusText(int pane, const std::string& text) override;
    const std::string& GetStatusText(int pane) const { return status_[static_cast<std::size_t>(pane)]; }
    HWND GetStatusBar() const { return m_wndStatusBar.m_hWnd; }

    void SetUnitPainterList(CUnitList& units) override { m_wndUnitBar.SetUnitList(&units); }
    void ForgetUnitPainterList(CUnitList& units) override { m_wndUnitBar.ForgetUnitList(units); }
    void EnablePainters() override;
    void DisablePainters() override;
    void SetGroupBarDocView(CVxeditDoc* document, CView* view) override;
    void SetGroupList(std::vector<std::unique_ptr<CGroup>>* groups) override;
    void HighlightGroup() override;
    void RefreshGroups() override;
    void SelectGroupOfLeader(const CLeader* leader) override;
    void RefreshUnitPainter() override;
    void AttachPlanDialog(CVxeditDoc* document) override { planDocument_ = document; }
    void DestroyPlanDialog() override { planDocument_ = nullptr; }
    // The A/I Plan dialog over the attached scenario's active group, modal.
    void RunPlanDialog(CGroup& group) override;
    void ClearUnitDrop() override { m_wndUnitBar.ClearDrop(); }
    void ResetMapPainter() override { m_wndMapBar.Reset(); }

    // The side (CBRS_ALIGN_LEFT, _TOP, _RIGHT or _BOTTOM) the bar whose window is `bar` is docked on; 0
    // for another window.
    DWORD GetDockSide(HWND bar) const;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CMapPainterBar m_wndMapBar;
    CUnitPainterBar m_wndUnitBar;
    CGroupPainterBar m_wndGroupBar;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND DialogOwner() override { return m_hWnd; }

  private:
    // The document's commands it enables greyed or not in a menu about to open.
    void UpdateMenu(HMENU popup);
    // The recent files in place of the File menu's recent-file items, or a greyed "Recent File" while the
    // list is empty.
    void UpdateRecentFiles(HMENU popup);
    // A tool button's picture on its face, raised or pushed.
    void DrawToolButton(const DRAWITEMSTRUCT& item);
    // The pointer is over `under`: a tool button shows its tip and its prompt in the status bar, any other
    // window hides them.
    void ShowToolTip(HWND under);
    void OpenRecentFile(int index);
    // The client between the bars and the status bar.
    void Layout();
    bool IsToolBarShown() const;
    // The status bar's first pane while a menu is open: the prompt of the item the menu stands on, and
    // "Ready" again once it closes.
    void ShowMenuPrompt(UINT item, UINT flags, bool open);
    // A line of the command's string: 0 its prompt, 1 its tip; empty when it has none.
    std::string CommandText(UINT command, int line) const;
    // Checks a View item in both menus while its bar shows.
    void CheckViewItem(UINT id, bool shown);
    // Menu 129 while a scenario is active, 128 otherwise.
    void ShowMenu();
    void OpenFile();
    // Another window on the active scenario, with a view of its own.
    void OpenNewWindow();
    // The commands of the menus, the tool bar and the accelerators; TRUE when handled.
    BOOL RouteCommand(UINT id, UINT code);
    // Each scenario window titled with its scenario's name, numbered ":1", ":2"... while it has several.
    void UpdateFrameTitles();
    // Asks for a packed scenario file and unpacks it beside itself; Cancel does nothing.
    void OnFileUnpack();

    CDocTemplate& scenarios_;
    HINSTANCE resources_ = nullptr;
    HMENU noDocumentMenu_ = nullptr;
    HMENU documentMenu_ = nullptr;
    std::vector<std::unique_ptr<CChildFrame>> children_;
    std::array<std::string, 3> status_{"Ready", "", ""};
    // A bar docked on a side of the frame, the sides it may dock on, and the gripper beside it by which
    // it is dragged to another side.
    struct Dock {
        HWND window = nullptr;
        DWORD allowed = 0;
        DWORD side = 0;
        RECT grip{0, 0, 0, 0};
        // The bar's size as its template makes it, before any docking stretched it.
        SIZE size{0, 0};
    };
    void DockControlBar(HWND bar, DWORD allowed, DWORD side);
    // The side of the frame's room nearest to a client point.
    DWORD SideAt(POINT client) const;
    void PaintGrips();
    // The bars in docking order: along a side the first is outermost.
    std::vector<Dock> docks_;
    // The print preview's window last opened, which follows the frame's size while it is open.
    HWND previewWindow_ = nullptr;
    // The bar being dragged by its gripper, or -1.
    int dragging_ = -1;
    HBITMAP toolImages_ = nullptr;
    // The tip under the tool button the pointer is over (tipButton_), or hidden.
    HWND toolTip_ = nullptr;
    HWND tipButton_ = nullptr;
    CVxeditDoc* planDocument_ = nullptr;
};
