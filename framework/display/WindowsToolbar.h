// WindowsToolbar: the toolbar as a child window of the frame, its background two alternating tiles of its
// art, and the tool tip: a small bordered popup on a pale yellow ground that shows the text of the button
// under the resting pointer, gone when the pointer leaves the bar, after a click and after a system key.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/display/Toolbar.h"
#include "framework/display/Window.h"

class WindowsToolbar : public Toolbar, public WindowsWindow {
  public:
    // A child window of `parent`, 0 x 0 at (0, 0) until the frame lays it out, as high as the item
    // "Mirror #1" of the art's current group.
    WindowsToolbar(HWND parent, const std::string& containerName);
    // Takes the tip window and the buttons away; the bar's own window stays with its parent.
    ~WindowsToolbar() override;

    // The bar joins a bus through its toolbar part; its window part takes nothing from the bus.
    void AttachToBus(Bus* newBus) override;
    void DetachFromBus() override;
    Bus* GetBus() const { return Toolbar::GetBus(); }
    // The bar's height, not its surface's.
    using Toolbar::GetHeight;
    void RegisterHandlers() override;

    // While tips are shown, the new text shows at once.
    void SetTipText(const std::string& text) override;
    void ShowTip(int16_t show) override;
    void KillTips() override;
    // "Mirror #2" and "Mirror #1" by turns from the left edge across the bar.
    virtual void DrawBackground();
    void Clear() override { DrawBackground(); }
    // A move over the bar to a new point gives the tips back after a kill; a move off it hides the tip.
    virtual void TrackMouse(Point point);
    void OnMouseMove(Point p) override { TrackMouse(p); }
    // A new surface with the background drawn and the buttons on it, fitted to its width.
    void Resize(Dim newSize) override;

    // Null while no tip window exists.
    HWND GetTipWindow() const { return tipWindow; }

  private:
    void DestroyTipWindow();
    bool CursorOverBar() const;
    static LRESULT TipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND tipWindow = nullptr;
    Point lastMousePoint{0, 0};
    Tessel<Bitmap> art;
};
