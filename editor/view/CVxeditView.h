// The scenario view: the map with its units and the selection outlines in one 16-bit image, and the
// mouse as the editor's three ways of working: painting hexes with the map painter, dropping units with
// the unit painter, and selecting hexes and dragging units.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/CVxeditDoc.h"
#include "editor/image/CDIB.h"
#include "platform/display/gdi.h"
#include "platform/mfc/display/afxview.h"

// What the view asks of the main frame: the painters' state and the status bar.
class ViewFrame {
  public:
    virtual ~ViewFrame() = default;
    virtual int GetMapPaintMode() = 0;
    virtual bool IsDropOn() = 0;
    // Pane 0 the unit, 1 the hex number, 2 the altitude.
    virtual void SetStatusText(int pane, const std::string& text) = 0;
};

class CVxeditView : public CScrollView {
  public:
    explicit CVxeditView(ViewFrame* frame);

    // The images every view draws with, from InstallPath + "\vxedit\": a missing file gives an empty image.
    static void LoadImages();
    static void FreeImages();

    void OnInitialUpdate();
    // The window the view is shown in (null: none), painted again after every change of the scenario.
    void SetWindow(HWND window) { window_ = window; }
    // "No map available" for a map without size, else the whole view image at the origin.
    void OnDraw(HDC dc) override;
    // Hint 1 redraws the hex the hint object names; any other rebuilds the whole image.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void ToggleHexSelection(int hex, bool add);
    void HighlightGroup(int16_t groupId);
    void OnClearHexProperties();
    // The document's selection becomes this view's, so that the commands act on what it outlines.
    void OnActivateView();
    // The units commands at a screen point ((-1, -1), the menu key, shows them at (200, 100)), chosen
    // commands going to `owner`; nothing while a context menu is open. `clicked` is the point of the view
    // image clicked, if any: the commands act on its hex, which becomes the selection unless it is
    // selected already.
    void OnContextMenu(HWND owner, POINT point, std::optional<POINT> clicked = std::nullopt);
    // The context menu: Unit Editor always, Add To Group with an active group and a selected unit, Remove
    // Units and the Reface arrows with a selected unit. The caller destroys it.
    HMENU BuildContextMenu();
    // The arrow bitmap of a Reface command (32797 to 32802); null for another id or before LoadImages.
    static HBITMAP RefaceBitmap(UINT command);

    // The mouse, at a point of the view image (the client point plus the scroll position).
    void OnLButtonDown(bool control, POINT point);
    void OnMouseMove(bool control, POINT point);
    void OnLButtonUp(POINT point);

    const std::vector<int>& GetSelection() const { return selection_; }
    const CDIB& GetViewImage() const { return viewImage_; }

  private:
    CVxeditDoc& Document() const { return *static_cast<CVxeditDoc*>(GetDocument()); }
    void RebuildAll();
    void RedrawHex(int hex);
    void DrawAllUnits();
    void DrawHexUnit(int hex);
    // The selection's outline round the hex, and round every selected hex.
    void DrawOutline(int hex);
    void DrawOutlines();
    void ClearSelection();
    // The top-left corner of the hex's box in the view image.
    POINT BoxCorner(int hex) const;
    // Where the dragged unit goes for a release on `hex`, or -1 when it stays.
    int DragTarget(int hex) const;
    // Whether the unit grabbed is still one of the scenario's (a command during the drag may remove it).
    bool GrabbedStillPlaced();

    std::vector<int> selection_;
    CDIB viewImage_{SIZE{0, 0}, true};
    CGameMap* map_ = nullptr;
    ViewFrame* frame_;
    bool buttonDown_ = false;
    bool painting_ = false;
    CBaseUnit* grabbed_ = nullptr;
    int lastHex_ = -1;
    bool menuOpen_ = false;
    bool grabbedByMainHex_ = false;
    HWND window_ = nullptr;
};
